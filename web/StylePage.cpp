/*
 * Builds one standalone HTML page that shows sample instances of the screen pieces from Pieces.h,
 * filled with sample texts. Each builder in the anonymous namespace returns the Html for one group
 * of pieces. StylePageDocument wraps each group with Part, joins the groups in a fixed order, and
 * places the result between a fixed head string and the closing tags. The builders share no state,
 * so they can run in any order; only the concatenation order decides how the page is laid out.
 */
#include "web/StylePage.h"

#include "web/Pieces.h"

namespace kelvo {
namespace {

// The section header sits outside the kv-style-part div, and the div wraps only the body.
Html Part(std::string_view title, const Html& body) {
  return SectionHeader(title) + Element("div").Class("kv-style-part").Child(body).Done();
}

Html Buttons() {
  // One default-constructed Action is reused for every button sample on this row set.
  const Action none;
  // The first row shows one button each of Primary, Secondary, Destructive and Link at default
  // settings. The second row shows the small and disabled flags, then three IconButtons.
  return ButtonRow({ButtonHtml({.kind = ButtonKind::Primary, .label = "ثبت", .action = none}),
                    ButtonHtml({.kind = ButtonKind::Secondary, .label = "انصراف", .action = none}),
                    ButtonHtml({.kind = ButtonKind::Destructive, .label = "حذف", .action = none,
                                .icon = "delete"}),
                    ButtonHtml({.kind = ButtonKind::Link, .label = "بیشتر", .action = none})}) +
         ButtonRow({ButtonHtml({.kind = ButtonKind::Primary, .label = "کوچک", .action = none,
                                .small = true}),
                    ButtonHtml({.kind = ButtonKind::Primary, .label = "غیرفعال", .action = none,
                                .disabled = true}),
                    IconButton("edit", "ویرایش", none), IconButton("delete", "حذف", none),
                    IconButton("refresh", "تلاش دوباره", none)});
}

Html Cards() {
  // The body joins a paragraph, whose text contains an embedded newline, with a label-value pair.
  // The footer's delete IconButton passes two empty arguments so it can reach the fifth parameter
  // and set ButtonKind::Destructive.
  return CardHtml({.title = "اطلاعیه اردوی علمی",
                   .headerExtra = Chip("جدید", Tone::Accent),
                   .body = Paragraph("اردوی علمی پایه هشتم روز دوشنبه 1405/09/23 برگزار می‌شود.\n"
                                     "لطفا رضایت نامه را تا پایان هفته ارسال کنید.") +
                           LabelValue("مخاطب اطلاعیه:", "والدین"),
                   .footer = Meta("1405/09/20 10:05") +
                             ButtonRow({IconButton("edit", "ویرایش", {}),
                                        IconButton("delete", "حذف", {}, {},
                                                   ButtonKind::Destructive)})});
}

Html Lists() {
  // Only rows that set onTap get this page action, so each list also shows a row without a tap
  // target.
  const Action open = Action::Page("void0");
  // Both lists are inset. The second one also sets media, and its rows use subtitle, text and a
  // trailing Badge.
  return List({{.title = "ریاضی", .after = "18.5", .footer = "1405/09/20", .icon = "school", .onTap = open},
               {.title = "علوم", .after = "17", .footer = "1405/09/18", .icon = "science", .onTap = open},
               {.title = "ادبیات فارسی", .after = "19.25", .icon = "menu_book"}},
              {.inset = true}) +
         List({{.title = "سارا رضایی", .subtitle = "دانش آموز هشتم ب",
                .text = "تکلیف فصل سوم را فرستاد.", .after = "10:05", .icon = "person",
                .onTap = open, .trailing = Badge("3")},
               {.title = "علی رضایی", .subtitle = "ولی", .text = "سلام، ممنون از پیگیری شما.",
                .after = "دیروز", .icon = "person"}},
              {.media = true, .inset = true});
}

Html Forms() {
  // One sample of each field builder. The Select options are triples whose bool is true only for
  // the first option. The two CheckRow calls differ in their extra trailing argument.
  return FormList({TextField({.id = "s-name", .label = "عنوان", .placeholder = "عنوان تکلیف"}),
                   TextArea({.id = "s-text", .label = "متن", .value = "متن نمونه"}),
                   Select({.id = "s-course", .label = "درس"},
                          {{"1", "ریاضی", true}, {"2", "علوم", false}}),
                   DateField({.id = "s-date", .label = "تاریخ تحویل", .value = "1405/09/28"}),
                   FileField({.id = "s-file", .label = "فایل پیوست", .value = "تمرین.pdf"}, Action()),
                   CheckRow({.id = "s-check", .label = "ارسال پیامک به والدین"}, true),
                   CheckRow({.id = "s-radio", .label = "همه", .placeholder = "aud"}, true, true)});
}

Html Smalls() {
  // A Chip with no Tone argument takes the default. Segmented gets 1 as its second argument.
  // Progress is wrapped in the same kv-style-part class that Part uses.
  return ButtonRow({Chip("حاضر", Tone::Good), Chip("تاخیر", Tone::Warn), Chip("غایب", Tone::Bad),
                    Chip("عادی"), Chip("ویژه", Tone::Accent), Badge("12")}) +
         Segmented({{"امروز", {}, ""}, {"این هفته", {}, ""}, {"همه", {}, ""}}, 1) +
         Element("div").Class("kv-style-part").Child(Progress(0.62, "پیشرفت آزمون")).Done() +
         Timeline({TimelineItem("1405/09/20", Paragraph("ثبت نام اردو")),
                   TimelineItem("1405/09/23", Paragraph("برگزاری اردو"))});
}

Html Tables() {
  // Each row holds three Text cells, matching the three headers.
  return TableHtml({.headers = {"درس", "نمره", "میانگین کلاس"},
                    .rows = {{Text("ریاضی"), Text("18.5"), Text("16.25")},
                             {Text("علوم"), Text("17"), Text("15.5")}}});
}

Html States() {
  return EmptyState("تکلیفی موجود نیست") +
         FailedState("اتصال به سرور برقرار نشد. لطفا اتصال اینترنت خود را بررسی کنید.", Action()) +
         Avatar("../img/logo.png", "نشان کلوو");
}

}  // namespace

std::string StylePageDocument() {
  // The stylesheet paths are relative and start with "../", so they resolve against the folder
  // above the one this document is served from.
  static constexpr const char* kHead =
      "<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\" class=\"kv-style-html md device-desktop\"><head><meta charset=\"utf-8\">"
      "<title>Kelvo style page</title>"
      "<link rel=\"stylesheet\" href=\"../lib/framework7/css/framework7.bundle.rtl.min.css\">"
      "<link rel=\"stylesheet\" href=\"../lib/material-icons/iconfont/material-icons.css\">"
      "<link rel=\"stylesheet\" href=\"../lib/vazirmatn/Vazirmatn-font-face.css\">"
      "<link rel=\"stylesheet\" href=\"../css/tokens.css\">"
      "<link rel=\"stylesheet\" href=\"../css/kelvo.css\">"
      "</head><body class=\"kv-style-page\">";
  // The order of the Part calls is the order in which the sections appear on the page.
  const Html body = Part("دکمه‌ها", Buttons()) + Part("کارت", Cards()) + Part("فهرست‌ها", Lists()) +
                    Part("فرم", Forms()) + Part("برچسب، شمارنده، انتخاب و پیشرفت", Smalls()) +
                    Part("جدول", Tables()) + Part("خالی، خطا و تصویر", States());
  return std::string(kHead) + body.Str() + "</body></html>";
}

}  // namespace kelvo
