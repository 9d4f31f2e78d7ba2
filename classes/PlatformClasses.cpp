/*
 * Builds the markup and the command handlers for the platform's online classes offered by grade,
 * its video courses and joining a webinar. Each handler sends a request through form_.Requester
 * and keeps the rows it needs in SOnlClssMemTable, ownClasses_ or videoCourses_. It then writes
 * freshly built markup into page elements by id and pushes a navigation place, so the back step
 * closes what was opened. The course filter, the details sheet and the audience count all read
 * SOnlClssMemTable, so SOnlClssGetList must have filled it first. Joining a class or webinar goes
 * through meetings_, the school's online-classes feature: CreateMeetingThen, OnlineClassIsCreated
 * and OpenOnlClassURL.
 */
#include "classes/PlatformClasses.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequest.h"
#include "net/RowId.h"
#include "screens/CourseChoice.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/F7TypeDef.h"
#include "web/FrameWork7Functions.h"
#include "web/FrameWork7HtmlCreate.h"
#include "web/Functions.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// The selector of the class details sheet, with its '#'; both the navigation's closing rule and
// OpenSheet are given it.
constexpr const char* kSheet = "#SOnlClssSheet";
// The page's own sheet frame; the client writes its toolbar and content.
constexpr const char* kSheetContent = "SOnlClssSheet-pageContent";
// The holder around the class list: a filter change replaces only its content, so the filter
// selects above it keep their choice.
constexpr const char* kClassList = "SOnlClssList";
constexpr const char* kVideoList = "VideoCoursesList";
// The sessions popup and its title and content elements, filled by VideoSessionsList.
constexpr const char* kSessionsPopup = "edit1-popup";
constexpr const char* kSessionsTitle = "edit1-popup-title";
constexpr const char* kSessionsContent = "edit1-popup-pagecontent";
// The webinar popup, filled by Webinar.
constexpr const char* kRegistryPopup = "KelvoRegistry";
constexpr const char* kRegistryTitle = "KelvoRegistry-title";
constexpr const char* kRegistryContent = "KelvoRegistry-popup-pagecontent";

constexpr const char* kNoClassesOfGrade = "کلاس آنلاینی برای این پایه تعریف نشده است.";
constexpr const char* kNoOwnClasses = "کلاس آنلاینی برای شما ثبت نشده است!";
constexpr const char* kNoCoursesOfGrade = "درسی برای این پایه تحصیلی تعریف نشده است.";
constexpr const char* kNoVideosOfGrade = "برای این پایه تحصیلی فیلم آموزشی ثبت نشده است.";
constexpr const char* kNoVideosOfCourse =
    "برای این درس در این پایه تحصیلی فیلم آموزشی ثبت نشده است.";
constexpr const char* kNoSessions = "فیلم آموزشی برای نمایش وجود ندارد.";
constexpr const char* kBadWebinarCode = "لطفا کد وبینار را درست وارد نمایید.";

// Users who teach or attend; the host (1) and attendees (3) of a webinar.
constexpr int kWebinarHost = 1;
constexpr int kWebinarAttendee = 3;

// Negative numbers clamp to 0, and a number shorter than width gets leading zeros: Padded(930, 4)
// is "0930", Padded(-5, 4) is "0000". A wider number is kept whole.
std::string Num(std::int64_t n) {
  return std::to_string(n);
}

std::string Padded(std::int64_t n, std::size_t width) {
  std::string s = std::to_string(n < 0 ? 0 : n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}
// The date mask is always given eight digits, as yyyymmdd.
std::string ShownDate(std::int64_t yyyymmdd) {
  return DateMask(Padded(yyyymmdd, 8), true);
}
// The time mask is always given four digits: 930 becomes "0930".
std::string ShownTime(std::int64_t hhmm) {
  return TimeMask(Padded(hhmm, 4), true);
}
// A one-line title: its line breaks dropped.
std::string Line(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

std::string TeacherName(const TMemTable& t) {
  return t.AsString("UserSname") + " " + t.AsString("UserLname");
}

// A count the server sends as text; anything but a whole number is none.
std::int64_t CountOf(const std::string& text) {
  // Text over 18 characters is refused, so stoll cannot overflow: 18 digits stay below the largest
  // 64-bit value, about 9.22e18. A sign or any other non-digit gives 0, so "-3" and "12a" both
  // count as none.
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return 0;
  return std::stoll(text);
}

std::string Minutes(std::int64_t n) {
  return Num(n) + " دقیقه";
}
std::string People(std::int64_t n) {
  return Num(n) + " نفر";
}
// A cost of zero shows the word for free instead of an amount.
std::string Cost(std::int64_t rials) {
  return rials == 0 ? std::string("رایگان") : Money(rials);
}

// One option per run of equal values of column, in table order: a value
// that comes back after another one is listed again.
template <class TextOf>
std::vector<Option> RunOptions(TMemTable& t, std::string_view column, TextOf text) {
  // The first option, "-1", is selected and matches every row in SOnlClssCourseAndTeacherFilter.
  // Because previous also starts at -1, a row whose value is -1 adds no option of its own.
  std::vector<Option> out{{"-1", "همه", true}};
  std::int64_t previous = -1;
  for (const auto& row : t.AllRows()) {
    const std::int64_t value = t.ValueIn(row, column).AsInteger();
    if (value == previous) continue;
    previous = value;
    out.push_back({Num(value), text(row)});
  }
  return out;
}

// The grade page's three ways on: picture above its words, in one even grid.
struct GradeTile {
  const char* handler;
  const char* picture;
  const char* caption;
};
// Each tile's handler name goes as the argument of the EducationalBaseSelect page action, and also
// forms its button id.
constexpr GradeTile kGradeTiles[] = {
    {"SOnlClssGetList", "../svg/online-learning.svg", "لیست کلاس های آنلاین"},
    {"VideoCoursesCrsSelect", "../svg/MoviePlayer.svg", "فیلم های آموزشی"},
    {"SOnlClssListUserDefinedCall", "../svg/MySOnlClassIcon.svg", "کلاس های من"},
};

// The buttons are built in kGradeTiles' order.
Html GradeTiles() {
  Element grid("div");
  grid.Class("kv-course-tiles");
  for (const GradeTile& tile : kGradeTiles)
    grid.Child(Element("button")
                   .Class("kv-course-tile")
                   .Attr("type", "button")
                   .Id(std::string("SOnlClssBtn-") + tile.handler)
                   .On("click", Action::Page("EducationalBaseSelect", {tile.handler}))
                   .Child(Picture(tile.picture, ""))
                   .Child(Element("span").Add(tile.caption)));
  return grid;
}

// The grade select: each option carries its grade's id for the page.
Html GradeRow(TMemTable& t) {
  Element select("select");
  select.Id("SOCEduBGradeNum")
      .Attr("aria-label", "پایه")
      .On("change", Action::Page("SOnlClssEBSelectOnChange"));
  // Rows of one grade follow each other, so each run of equal grade numbers gives one option. For
  // rows (10, a) and (10, b) there is one option 10, and its data-edub is a, the first row's id.
  std::int64_t previous = -1;
  // Every grade gets its option, the first row's too: the rows are grades.
  for (const auto& row : t.AllRows()) {
    const std::int64_t grade = t.ValueIn(row, "EduBGradeNum").AsInteger();
    if (grade == previous) continue;
    previous = grade;
    select.Child(Element("option")
                     .Attr("value", Num(grade))
                     .Attr("data-edub", Num(t.ValueIn(row, "EduBId").AsInteger()))
                     .Add(t.ValueIn(row, "EduBGradeName").AsString()));
  }
  return Element("li")
      .Class("item-content item-input kv-field")
      .Child(Element("div")
                 .Class("item-inner")
                 .Child(Element("div").Class("item-title item-label").Add("پایه"))
                 .Child(Element("div").Class("item-input-wrap input-dropdown-wrap").Child(select)));
}

// Grades 10 to 12 are chosen by their major: a select each, shown for its grade.
Html MajorRow(TMemTable& t) {
  // One select per grade from 10 to 12, indexed grade - 10, with ids SOCEduBId-10 to SOCEduBId-12.
  // All start hidden and disabled, like the row that holds them.
  std::array<Element, 3> majors{Element("select"), Element("select"), Element("select")};
  for (int g = 10; g <= 12; ++g)
    majors[g - 10]
        .Id("SOCEduBId-" + Num(g))
        .Class("display-none")
        .Attr("aria-label", "رشته")
        .Flag("disabled");
  // Rows of any other grade add nothing here; those grades are served by the grade select alone.
  for (const auto& row : t.AllRows()) {
    const std::int64_t grade = t.ValueIn(row, "EduBGradeNum").AsInteger();
    if (grade >= 10 && grade <= 12)
      majors[grade - 10].Child(Element("option")
                                   .Attr("value", Num(t.ValueIn(row, "EduBId").AsInteger()))
                                   .Add(t.ValueIn(row, "EduBDegreeName").AsString()));
  }
  Element wrap("div");
  wrap.Class("item-input-wrap input-dropdown-wrap");
  for (const Element& m : majors) wrap.Child(m);
  return Element("li")
      .Id("SOCMajorRow")
      .Class("item-content item-input kv-field display-none")
      .Child(Element("div")
                 .Class("item-inner")
                 .Child(Element("div").Class("item-title item-label").Add("رشته"))
                 .Child(wrap));
}

Html Detail(std::string_view label, std::string_view value) {
  return LabelValue(label, value);
}

// A digits field is a tel field, capped at 20 characters, the same limit IsWebinarCode keeps.
// Tapping the field opens the KeyPad page with the field's selector.
Html WebinarInput(const std::string& id, const std::string& label, bool digits) {
  return TextField({.id = id,
                    .label = label,
                    .placeholder = label,
                    .type = digits ? "tel" : "text",
                    .maxLength = digits ? 20 : 0,
                    .ltr = digits,
                    .onTap = Action::Page("KeyPad", {"#" + id})});
}

}  // namespace

// ---- builders ----

std::int64_t SOnlClssRemaining(const TMemTable& t) {
  // Capacity minus the registered count, never below zero: capacity 30 with a count of "32" gives
  // 0. An unreadable count counts as none, so the same capacity gives 30.
  return std::max<std::int64_t>(
      0, t.AsInteger("SOnlClssCapacity") - CountOf(t.AsString("AudienceCount")));
}

std::string SOnlClssRemainingText(std::int64_t remaining) {
  return "ظرفیت باقیمانده : " + People(remaining);
}

TMemTable::RowFilter SOnlClssCourseAndTeacherFilter(std::int64_t CourseId, std::int64_t TeacherId) {
  // The ids are captured by value; -1 for either one lets every row through on that side.
  return [CourseId, TeacherId](const TMemTable& t, const TMemTable::Row& row) {
    return (CourseId == -1 || t.ValueIn(row, "SOnlClssCourseId").AsInteger() == CourseId) &&
           (TeacherId == -1 || t.ValueIn(row, "SOnlClssTchUserId").AsInteger() == TeacherId);
  };
}

// ASCII digits only, 1 to 20 of them; WebinarOpenUrl checks the code after converting it with
// NumberToAscii.
bool IsWebinarCode(const std::string& code) {
  return !code.empty() && code.size() <= 20 &&
         std::all_of(code.begin(), code.end(),
                     [](unsigned char c) { return c >= '0' && c <= '9'; });
}

Html SOnlClssCreateEBFilter(TMemTable& t) {
  // The grade and major selects form one form list, and the three tiles follow it.
  return FormList({GradeRow(t), MajorRow(t)}) + GradeTiles();
}

Html SOnlClssCreateFilter(TMemTable& t) {
  const auto courses = RunOptions(t, "SOnlClssCourseId", [&t](const TMemTable::Row& row) {
    return t.ValueIn(row, "CrsName").AsString();
  });
  // The teacher's id is what the filter compares, so it is the option's value.
  const auto teachers = RunOptions(t, "SOnlClssTchUserId", [&t](const TMemTable::Row& row) {
    return t.ValueIn(row, "UserSname").AsString() + " " + t.ValueIn(row, "UserLname").AsString();
  });
  // Both selects send the same page action, which reads both choices.
  const Action changed = Action::Page("SOnlClssCourseAndTecherSelectOnChange");
  return Element("div")
      .Class("kv-course-filter")
      .Child(FormList({
          Select({.id = "CourseSelect", .label = "درس"}, courses, changed),
          Select({.id = "TeacherSelect", .label = "مدرس"}, teachers, changed),
      }));
}

// The back button runs the BackFunc command. Because RegisterPlaces ties kPlaceServiceClassSheet
// to kSheet, stepping back closes the sheet.
Html SOnlClssSheetCreate(const Html& details) {
  // The same way back as the other sheets: the arrow on the right, pointing right.
  return Element("div")
             .Class("toolbar kv-sheet-bar")
             .Child(Element("div")
                        .Class("toolbar-inner")
                        .Child(IconButton("arrow_forward", "بازگشت", Action::Command("BackFunc"))))
             .Done() +
         Element("div")
             .Class("sheet-modal-inner")
             .Id("SOnlClssSheet-sheet-modal-inner")
             .Child(details);
}

Html SOnlClssCreateList(TMemTable& t, const TPictureSource& pic) {
  std::vector<ListRow> rows;
  int k = 0;
  // The walk moves the table's cursor; it is set back to the first row afterwards rather than left
  // past the end.
  for (t.First(); !t.Eof(); t.Next()) {
    // A row without a usable id is skipped, with IdOf naming this builder.
    const auto checked = IdOf(t, "SOnlClssId", "SOnlClssCreateList");
    if (!checked) continue;
    const std::int64_t id = *checked;
    // Pictures are numbered by a counter over the rows kept, not by class id, so each list's ids
    // run SOCimg-1, SOCimg-2, and so on.
    const std::string img = "SOCimg-" + Num(++k);
    // CountAudience rewrites this span by its id, "Audience" + id, after a registration changes.
    Html trailing = Element("span")
                        .Id("Audience" + Num(id))
                        .Class("kv-meta")
                        .Add(SOnlClssRemainingText(SOnlClssRemaining(t)));
    // The free chip goes in front of the remaining capacity.
    if (t.AsInteger("SOnlClssCost") == 0) trailing = Chip("رایگان", Tone::Good) + trailing;
    rows.push_back({.title = Line(t.AsString("SOnlClssTitle")),
                    .subtitle = "مدرس : " + TeacherName(t),
                    .text = "درس : " + Line(t.AsString("CrsName")) +
                            " · تاریخ : " + ShownDate(t.AsInteger("SOnlClssDate")),
                    .picture = pic(t.AsString("UserPic"), img),
                    .pictureId = img,
                    .onTap = Action::Page("SOnlClssSheet", {id}),
                    .trailing = trailing});
  }
  t.First();
  return List(rows, {.media = true});
}

Html SOnlClssDetailsCreate(TMemTable& t, const TPictureSource& pic, std::int64_t userId) {
  // Reads the current row of t, the one SOnlClssSheet located.
  const auto checked = IdOf(t, "SOnlClssId", "SOnlClssDetailsCreate");
  if (!checked) return EmptyState("اطلاعات این کلاس در دسترس نیست.");
  const std::int64_t id = *checked;
  // Not "SOCimg-" + id: the list names its pictures SOCimg-1, -2, ... and a
  // class id among those numbers would give two elements one id, so that a
  // downloaded picture could land in the other one.
  const std::string img = "SOCSheetImg-" + Num(id);
  Html button;
  // The class's own teacher gets no button.
  if (t.AsInteger("SOnlClssTchUserId") != userId) {
    // A registered user gets the withdrawal button with flag 0, anyone else the registration
    // button with flag 1. These are the only two flags KelvoOnlClssAudienceInUp accepts.
    const bool registered = t.AsString("SabtnamKarde") == "1";
    button =
        ButtonHtml({.kind = registered ? ButtonKind::Destructive : ButtonKind::Primary,
                    .label = registered ? "انصراف از ثبت نام" : "ثبت نام",
                    .action = Action::Page("SOnlClssSabtNameOrEnseraf", {id, registered ? 0 : 1}),
                    .id = "SOnlClssSabtBtn"});
  }
  const std::string desc = t.AsString("SOnlClassDesc");
  Html head =
      Element("div")
          .Class("kv-course-head")
          .Child(Picture(pic(t.AsString("UserPic"), img), TeacherName(t), img))
          .Child(
              Element("div")
                  .Child(Element("div").Class("kv-section").Add(Line(t.AsString("SOnlClssTitle"))))
                  .Child(Detail("مدرس :", TeacherName(t)))
                  .Child(Detail("درس :", Line(t.AsString("CrsName"))))
                  .Child(Detail("هزینه :", Cost(t.AsInteger("SOnlClssCost")))));
  Element body("div");
  body.Class("block kv-course-details").Child(head);
  body.Child(Facts(Detail("تاریخ برگزاری :", ShownDate(t.AsInteger("SOnlClssDate"))) +
                   Detail("زمان شروع :", ShownTime(t.AsInteger("SOnlClssTime"))) +
                   Detail("مدت زمان برگزاری :", Minutes(t.AsInteger("SOnlClssDuration"))) +
                   Detail("ظرفیت :", People(t.AsInteger("SOnlClssCapacity"))) +
                   Detail("ظرفیت باقیمانده :", People(SOnlClssRemaining(t)))));
  // The description heading and text appear only when there is a description, and the button row
  // only when a button was built.
  if (!desc.empty())
    body.Child(Element("div").Class("kv-label").Add("توضیحات :")).Child(Paragraph(desc));
  if (!button.Empty()) body.Child(ButtonRow({button}));
  return body;
}

Html SOnlClssListUserDefinedCreate(TMemTable& t) {
  std::vector<Html> cards;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto id = IdOf(t, "SOnlClssId", "SOnlClssListUserDefinedCreate");
    if (!id) continue;
    // The teacher id goes with the start command, and SOnlClssOpenUrl compares it with the user to
    // choose between starting and joining.
    const std::int64_t teacher = t.AsInteger("SOnlClssTchUserId");
    cards.push_back(CardHtml(
        {.id = "OnlClssId-" + Num(*id),
         .title = Line(t.AsString("SOnlClssTitle")),
         .body =
             Facts(Detail("دبیر :", TeacherName(t)) + Detail("درس :", Line(t.AsString("CrsName"))) +
                   Detail("تاریخ برگزاری :", ShownDate(t.AsInteger("SOnlClssDate"))) +
                   Detail("ساعت شروع :", ShownTime(t.AsInteger("SOnlClssTime"))) +
                   Detail("مدت زمان :", Minutes(t.AsInteger("SOnlClssDuration")))),
         .footer = ButtonHtml({.label = "شروع کلاس",
                               .action = Action::Command("SOnlClssOpenUrl", {*id, teacher}),
                               .id = "SOnlClssStart-" + Num(*id),
                               .small = true})}));
  }
  t.First();
  return Join(cards);
}

Html VideoCoursesListCreate(TMemTable& t, const TPictureSource& pic) {
  std::vector<ListRow> rows;
  int k = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto checked = IdOf(t, "Id", "VideoCoursesListCreate");
    if (!checked) continue;
    const std::int64_t id = *checked;
    const std::string img = "SOCimg-" + Num(++k);
    // The cover is a file of the file server, fetched into the local folder
    // like every other picture; an address or a path never becomes a source.
    const std::string cover = t.AsString("Cover");
    // Tapping a course opens the VideoSessions page with its id.
    rows.push_back(
        {.id = "VideoCourse-" + Num(id),
         .title = Line(t.AsString("Title")),
         .subtitle = "مدرس : " + t.AsString("Teacher") + " · درس : " + t.AsString("CrsName"),
         .text = t.AsString("Description"),
         .picture = IsLocalCopyName(cover) ? pic(cover, img) : kCoverPlaceholder,
         .pictureId = img,
         .onTap = Action::Page("VideoSessions", {id})});
  }
  t.First();
  return List(rows, {.media = true});
}

Html VideoSessionsListCreate(TMemTable& t) {
  std::vector<Html> cards;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto checked = IdOf(t, "Id", "VideoSessionsListCreate");
    if (!checked) continue;
    const std::int64_t id = *checked;
    // Session, view count and rate are shown as the server sends them. The button's command,
    // VideoSessionLink, fetches the session's address.
    cards.push_back(
        CardHtml({.id = "VS-" + Num(id),
                  .title = Line(t.AsString("Title")),
                  .body = Detail("جلسه :", t.AsString("Session")) +
                          Detail("فصل :", Line(t.AsString("Chapter"))) +
                          Detail("تعداد مشاهده :", t.AsString("ReviewCount")) +
                          Detail("امتیاز از 10 :", t.AsString("Rate")) +
                          Paragraph(t.AsString("Description")),
                  .footer = ButtonHtml({.label = "مشاهده فیلم این جلسه",
                                        .action = Action::Command("VideoSessionLink", {id}),
                                        .id = "VideoSessionBtn-" + Num(id),
                                        .icon = "play_circle",
                                        .small = true})}));
  }
  t.First();
  return Join(cards);
}

Html WebinarPageCreate() {
  const Html form =
      // The page's script answers the form's submit (the Enter key) itself.
      Element("form")
          .Id("RgstList")
          .Class("list kv-form")
          .Child(Element("ul")
                     .Child(WebinarInput("RgstSName", "نام", false))
                     .Child(WebinarInput("RgstLName", "نام خانوادگی", false))
                     .Child(WebinarInput("RgstSchlcode", "کد وبینار", true)));
  // The form also opens from the first page, which has none of this area's
  // styles: the logo's size goes with it.
  const Html logo = Element("img")
                        .Attr("src", "../img/logo.png")
                        .Attr("alt", "کلوو")
                        .Size("width", 90, "px")
                        .Size("height", 90, "px");
  return Element("div").Class("block text-align-center").Child(logo).Done() +
         Element("div")
             .Id("RgstListBox")
             .Child(form)
             .Child(Element("p")
                        .Class("block kv-meta")
                        .Add("*لطفا کدی را  که از طرف برگزار کننده وبینار دریافت کرده اید، را وارد "
                             "نمایید.")) +
         Element("div").Id("ClassListCard") +
         Element("div").Class("display-none").Id("FScriptGateRgstUser") +
         // In line with the fields and the hint above them.
         Element("div")
             .Id("RgstBtns")
             .Child(ButtonRow({
                 ButtonHtml({.label = "تایید",
                             .action = Action::Page("WebinarJoin"),
                             .id = "WebinarJoinBtn"}),
                 ButtonHtml({.kind = ButtonKind::Secondary,
                             .label = "بازگشت",
                             .action = Action::Command("BackFunc")}),
             }));
}

// ---- the feature ----

TPlatformClasses::TPlatformClasses(const TFeatureShell& shell, TOnlineClasses& meetings)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files), meetings_(meetings) {
  // Handlers and places are registered when the object is built; meetings_ is a reference, so that
  // feature must outlive this one.
  RegisterHandlers();
  RegisterPlaces();
}

TPlatformClasses::~TPlatformClasses() = default;

// The builders' Action::Command names, such as SOnlClssOpenUrl and VideoSessionLink, reach these
// registrations by name, so renaming one side breaks the buttons.
void TPlatformClasses::RegisterHandlers() {
  CommandTable& c = form_.Commands();
  c.Register("SOnlClssGetEducationalBase", this, &TPlatformClasses::SOnlClssGetEducationalBase);
  c.Register("SOnlClssGetList", this, &TPlatformClasses::SOnlClssGetList);
  c.Register("SOnlClssFilterCrsAndTeach", this, &TPlatformClasses::SOnlClssFilterCrsAndTeach);
  c.Register("SOnlClssSheet", this, &TPlatformClasses::SOnlClssSheet);
  c.Register("KelvoOnlClssAudienceInUp", this, &TPlatformClasses::KelvoOnlClssAudienceInUp);
  c.Register("SOnlClssListUserDefinedCall", this, &TPlatformClasses::SOnlClssListUserDefinedCall);
  c.Register("SOnlClssOpenUrl", this, &TPlatformClasses::SOnlClssOpenUrl);
  c.Register("VideoCoursesCrsSelect", this, &TPlatformClasses::VideoCoursesCrsSelect);
  c.Register("VideoCoursesList", this, &TPlatformClasses::VideoCoursesList);
  c.Register("VideoSessionsList", this, &TPlatformClasses::VideoSessionsList);
  c.Register("VideoSessionLink", this, &TPlatformClasses::VideoSessionLink);
  c.Register("Webinar", this, &TPlatformClasses::Webinar);
  c.Register("WebinarOpenUrl", this, &TPlatformClasses::WebinarOpenUrl);
}

// 700 and 701 are the school's online classes' places too, and their back
// steps (closing the list popup and the edit popup) serve this area as well.
void TPlatformClasses::RegisterPlaces() {
  // Popping the sheet's place closes the sheet, and popping the sessions' place closes the
  // sessions popup.
  navigation_.SetClosesSheet({kPlaceServiceClassSheet}, kSheet);
  navigation_.SetClosesPopup({kPlaceVideoSessions}, kSessionsPopup);
}

void TPlatformClasses::SignOut() {
  // The list's filter is turned off before its predicate is dropped. Then the fields of all three
  // tables this feature fills are set to none.
  TMemTable& t = SOnlClssMemTable;
  t.SetFiltered(false);
  t.SetFilter({});
  t.SetFields({});
  videoCourses_.SetFields({});
  ownClasses_.SetFields({});
}

void TPlatformClasses::ConnectionToast() {
  form_.Functions.Toast(std::string(kConnectionFailedToast));
}

void TPlatformClasses::SOnlClssGetEducationalBase() {
  // On rows, the first tab gets its title, the grade filter and an empty action button before its
  // popup opens. An empty answer counts as a connection failure.
  form_.Requester.Request({"SOnlClssEducationalBaseSelect", {}, kKindOp})
      .OnRows([this](TMemTable& t) {
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("کلاس آنلاین کلوو", kFirstTabTitle);
        f.SimpleJsRun(SOnlClssCreateEBFilter(t).Str(), kFirstTabContent);
        f.SimpleJsRun("", kFirstTabFab);
        // PushUnlessOnTop keeps a repeated call from stacking the same place twice.
        navigation_.PushUnlessOnTop(kPlaceOnlineClasses);
        f.OpenPopUp(kFirstTabPopup);
        form_.SetStatuseBarColor(0);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TPlatformClasses::SOnlClssGetList(int SOnlClssEduBId) {
  TMemTable& table = SOnlClssMemTable;
  form_.Requester
      .Request({"SOnlClssSelect",
                {{"SOnlClssEduBId", Num(SOnlClssEduBId)},
                 {"UserId", Num(form_.UserID)},
                 {"Rol", Num(form_.CurentUser)}},
                kKindOp})
      .Into(table)
      .OnRows([this](TMemTable& t) {
        // A new list starts unfiltered, whatever the last one was left with.
        t.SetFiltered(false);
        t.SetFilter({});
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("کلاس های آنلاین کلوو", kEditPopupTitle);
        // The filter selects are built from the whole new table, and the list goes inside the
        // kClassList holder that later filter changes replace.
        f.SimpleJsRun(
            (SOnlClssCreateFilter(t) +
             Element("div").Id(kClassList).Child(SOnlClssCreateList(t, files_.Pictures())))
                .Str(),
            kEditPopupContent);
        navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
        f.OpenPopUp(kEditPopup);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoClassesOfGrade); })
      .Send();
}

void TPlatformClasses::SOnlClssFilterCrsAndTeach(int CourseId, int TeacherId) {
  TMemTable& t = SOnlClssMemTable;
  // Filtering is switched off before the predicate changes, then back on only when a choice is not
  // -1. The pair (-1, -1) leaves the table unfiltered; (5, -1) keeps the rows of course 5.
  t.SetFiltered(false);
  t.SetFilter(SOnlClssCourseAndTeacherFilter(CourseId, TeacherId));
  t.SetFiltered(CourseId != -1 || TeacherId != -1);
  form_.Functions.SimpleJsRun(SOnlClssCreateList(t, files_.Pictures()).Str(), kClassList);
}

void TPlatformClasses::SOnlClssSheet(const std::string& SOnlClssId) {
  const std::int64_t id = CommandArgToInt(SOnlClssId);
  TMemTable& t = SOnlClssMemTable;
  // Refuses an id of zero or less, a table not yet loaded, or an id that is not in the table; the
  // log keeps at most 40 characters of the argument. A successful Locate makes the class the
  // current row, which SOnlClssDetailsCreate reads.
  if (id <= 0 || !t.Active() || !t.Locate("SOnlClssId", Num(id))) {
    LogError("SOnlClssSheet", "no class " + SOnlClssId.substr(0, 40) + " in the list shown");
    return;
  }
  // The place is pushed before the sheet opens, so the back step closes it.
  navigation_.PushUnlessOnTop(kPlaceServiceClassSheet);
  form_.Functions.SimpleJsRun(
      SOnlClssSheetCreate(SOnlClssDetailsCreate(t, files_.Pictures(), form_.UserID)).Str(),
      kSheetContent);
  OpenSheet(form_.Functions, kSheet);
}

void TPlatformClasses::CountAudience(std::int64_t id, const std::string& flag) {
  TMemTable& t = SOnlClssMemTable;
  // The filter state is saved here and restored on every way out, the early return included.
  const bool filtered = t.Filtered();
  // The class whose id went out, not whichever row is current by now.
  t.SetFiltered(false);
  if (!t.Locate("SOnlClssId", Num(id))) {
    t.SetFiltered(filtered);
    return;
  }
  // Flag "0" takes one off and "1" adds one, never below zero: "4" with "1" gives 5, and "0" with
  // "0" stays 0. SabtnamKarde takes the flag, so the details sheet's button flips on its next
  // showing.
  const std::int64_t count = CountOf(t.AsString("AudienceCount")) + (flag == "0" ? -1 : 1);
  t.Edit();
  t.SetString("AudienceCount", Num(std::max<std::int64_t>(0, count)));
  t.SetString("SabtnamKarde", flag);
  t.Post();
  // Computed before the filter comes back, since restoring it may move the current row.
  const std::int64_t remaining = SOnlClssRemaining(t);
  t.SetFiltered(filtered);
  // The class's row is current again if the filter keeps it; otherwise the cursor goes to the
  // first row, when there is one.
  if (t.RecordCount() > 0 && !t.Locate("SOnlClssId", Num(id))) t.First();
  form_.Functions.SimpleJsRun(SOnlClssRemainingText(remaining), "Audience" + Num(id));
}

void TPlatformClasses::KelvoOnlClssAudienceInUp(const std::string& SOnlClssId,
                                                const std::string& ParticipationFlag) {
  const std::int64_t id = CommandArgToInt(SOnlClssId);
  // Anything but a positive id and a flag of "0" or "1" is logged, shortened, and never sent.
  if (id <= 0 || (ParticipationFlag != "0" && ParticipationFlag != "1")) {
    LogError("KelvoOnlClssAudienceInUp",
             "refused: " + SOnlClssId.substr(0, 40) + " " + ParticipationFlag.substr(0, 8));
    return;
  }
  form_.Requester
      .Request({"SOnlClssAudienceInUp",
                {{"UserId", Num(form_.UserID)},
                 {"SOnlClssId", Num(id)},
                 {"ParticipationFlag", ParticipationFlag}},
                kKindOp})
      .OnMessage("ExecFlag",
                 [this, id, ParticipationFlag] {
                   CountAudience(id, ParticipationFlag);
                   // Only the sheet closes; another place the user opened
                   // meanwhile stays.
                   if (navigation_.Top() == kPlaceServiceClassSheet) navigation_.BackFunc();
                 })
      .Send();
}

void TPlatformClasses::SOnlClssListUserDefinedCall(int SOnlClssEduBId) {
  form_.Requester
      .Request({"SOnlClssListUserDefined",
                {{"SOnlClssEduBId", Num(SOnlClssEduBId)},
                 {"UserId", Num(form_.UserID)},
                 {"Rol", Num(form_.CurentUser)}},
                kKindOp})
      .Into(ownClasses_)
      .OnRows([this](TMemTable& t) {
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("کلاس های آنلاین من", kEditPopupTitle);
        f.SimpleJsRun(SOnlClssListUserDefinedCreate(t).Str(), kEditPopupContent);
        navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
        f.OpenPopUp(kEditPopup);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoOwnClasses); })
      .Send();
}

void TPlatformClasses::SOnlClssOpenUrl(int SOnlClssId, int TeacherUserId) {
  // The waiting room names the class; its row is in the list shown.
  std::pair<std::string, std::string> joining;
  // When the class is not found, both strings stay empty.
  if (ownClasses_.Active() && ownClasses_.Locate("SOnlClssId", Num(SOnlClssId)))
    joining = {ownClasses_.AsString("SOnlClssTitle"),
               ShownTime(ownClasses_.AsInteger("SOnlClssTime"))};
  form_.Requester
      .Request({"KelvoOnlClassLinkCreate",
                {{"SOnlClssId", Num(SOnlClssId)},
                 {"UserId", Num(form_.UserID)},
                 {"TeacherUserId", Num(TeacherUserId)}},
                kKindOp})
      .OnRows([this, TeacherUserId, joining](TMemTable& t) {
        // The answer is shown by ShowMessageAnswer whether or not it succeeded. On success it is
        // shown as soon as the meeting creation has been started, while the next step runs later.
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        if (answer.Success) {
          const std::string url = t.AsString("SOnlClssUrl");
          const std::string check = t.AsString("CheckStartClass");
          const bool teaches = form_.UserID == TeacherUserId;
          // The meeting-creation address is fetched first. The class's own teacher then opens the
          // class address directly; anyone else first passes the running check, which may hold
          // them in the waiting room.
          meetings_.CreateMeetingThen(t.AsString("SOnlClssUrlCreateClass"),
                                      [this, url, check, teaches, joining] {
                                        if (teaches) {
                                          meetings_.OpenOnlClassURL(url);
                                          return;
                                        }
                                        meetings_.SetJoining(joining.first, joining.second);
                                        meetings_.OnlineClassIsCreated(url, check, false);
                                      });
        }
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TPlatformClasses::VideoCoursesCrsSelect(int EduBId) {
  form_.Requester.Request({"CourseSelectByEduBId", {{"EduBId", Num(EduBId)}}, kKindOp})
      .OnRows([this, EduBId](TMemTable& t) {
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("فیلم آموزشی", kEditPopupTitle);
        // The course chooser's action carries the grade id, and an empty holder follows it for the
        // video list.
        f.SimpleJsRun(CreateParentHomeworkCourse(t, Action::Page("VideoCoursesSelect", {EduBId})) +
                          Element("div").Id(kVideoList).Done().Str(),
                      kEditPopupContent);
        navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
        f.OpenPopUp(kEditPopup);
        // The grade's videos of every course (-1) fill the holder at once.
        VideoCoursesList(-1, EduBId);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoCoursesOfGrade); })
      .Send();
}

void TPlatformClasses::VideoCoursesList(int CrsId, int EduBId) {
  TFunctions& f = form_.Functions;
  // SchoolId is always sent as "-1". The rows land in videoCourses_, where VideoSessionsList looks
  // up the course title.
  form_.Requester
      .Request({"VideoCoursesSelectForKelvo",
                {{"CourseId", Num(CrsId)}, {"SchoolId", "-1"}, {"EduBId", Num(EduBId)}},
                kKindOp})
      .Into(videoCourses_)
      .OnRows([this, &f](TMemTable& t) {
        f.SimpleJsRun(VideoCoursesListCreate(t, files_.Pictures()).Str(), kVideoList);
      })
      .OnEmpty([&f, CrsId] {
        // The empty message depends on the course: -1 gives the grade's message, a course id the
        // course's message.
        f.CardDoesNotExistCreate(CrsId == -1 ? kNoVideosOfGrade : kNoVideosOfCourse, kVideoList,
                                 "");
      })
      .OnFail([&f] { f.CardConnectproblemCreate(std::string(kConnectionFailedToast), kVideoList); })
      .Send();
}

void TPlatformClasses::VideoSessionsList(int VideoCourseId) {
  form_.Requester.Request({"GetVideoSessions", {{"VideoCourseId", Num(VideoCourseId)}}, kKindOp})
      .OnRows([this, VideoCourseId](TMemTable& t) {
        TFunctions& f = form_.Functions;
        // The generic title stays when the course is not in the last list loaded.
        std::string title = "جلسات فیلم آموزشی";
        if (videoCourses_.Active() && videoCourses_.Locate("Id", Num(VideoCourseId)))
          title = Line(videoCourses_.AsString("Title"));
        f.SimpleJsRun(title, kSessionsTitle);
        f.SimpleJsRun(VideoSessionsListCreate(t).Str(), kSessionsContent);
        navigation_.PushUnlessOnTop(kPlaceVideoSessions);
        f.OpenPopUp(kSessionsPopup);
      })
      .OnEmpty([this] { form_.Functions.Toast(kNoSessions); })
      .Send();
}

void TPlatformClasses::VideoSessionLink(int VideoSessioanId) {
  form_.Requester
      .Request({"GetVideoSessionLink",
                {{"VideoSessioanId", Num(VideoSessioanId)}, {"UserId", Num(form_.UserID)}},
                kKindOp})
      .OnRows([this](TMemTable& t) {
        const std::string link = t.AsString("Link");
        // A video is a web page like any other: the desktop's own browser,
        // never a program started from what the server sent.
        if (!IsHttpAddress(link)) {
          // The log keeps at most 200 characters of what was sent.
          LogError("VideoSessionLink", "not a web address: " + link.substr(0, 200));
          ConnectionToast();
          return;
        }
        // A three-second loading toast, then the desktop browser opens the address.
        form_.Functions.ToastWithIcon("در حال بارگذاری...", "center", 3000, "cached",
                                      "material-icons", false);
        form_.OpenURL(link, "");
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TPlatformClasses::Webinar() {
  TFunctions& f = form_.Functions;
  form_.SetStatuseBarColor(0);
  // The popup is opened before its content is written.
  f.SimpleJsRun("وبینار کلوو", kRegistryTitle);
  f.OpenPopUp(kRegistryPopup);
  navigation_.PushUnlessOnTop(kPlaceWebinar);
  f.SimpleJsRun(WebinarPageCreate().Str(), kRegistryContent);
}

void TPlatformClasses::WebinarOpenUrl(const std::string& OnlClssCode,
                                      const std::string& UserFirstName,
                                      const std::string& UserLastName) {
  // Persian digits are the same code; a code stays the digits typed.
  const std::string code = NumberToAscii(OnlClssCode);
  if (!IsWebinarCode(code)) {
    form_.Functions.Toast(kBadWebinarCode);
    return;
  }
  form_.Requester
      .Request({"WebinarUrl",
                {{"OnlClssCode", code},
                 {"UserFirstName", UserFirstName},
                 {"UserLastName", UserLastName}},
                kKindOp})
      .OnRows([this](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        if (answer.Success) {
          // A host creates the meeting before opening it, an attendee waits for the running check,
          // and any other role opens the address directly.
          const int role = static_cast<int>(t.AsInteger("UserRol"));
          const std::string create = t.AsString("OnlClssUrlCreateClass");
          const std::string url = t.AsString("OnlClssUrl");
          // For an attendee the second address tells whether the meeting runs.
          auto open = [this, role, url, create] {
            if (role == kWebinarAttendee)
              meetings_.OnlineClassIsCreated(url, create, true);
            else
              meetings_.OpenOnlClassURL(url);
          };
          if (role == kWebinarHost)
            meetings_.CreateMeetingThen(create, open);
          else
            open();
        }
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

}  // namespace kelvo
