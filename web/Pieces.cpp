/*
 * Builds the screens' standard pieces (headings, buttons, cards, lists, form rows, chips, progress
 * bars, tables and state panels) on Element and Html, which do the escaping. Lists work
 * differently: each ListRow becomes a Tf7ListRow record whose text fields are escaped here. The
 * shared builder F7ListAppend then writes the whole list, and its output is taken as Trusted. Form
 * pieces share FieldInput for the control and FieldRow for the label and wrapper around it.
 * Actions reach the markup through Element::On, which writes nothing for an empty one.
 */
#include "web/Pieces.h"

#include <algorithm>
#include <cmath>

#include "util/RequiredFuncPackage.h"
#include "web/FrameWork7HtmlCreate.h"

namespace kelvo {
namespace {

// The class strings are fixed constants that Element::Class checks name by name; the value after
// the switch covers a kind outside the listed ones.
std::string_view ButtonClasses(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Primary: return "button button-fill kv-btn kv-btn-primary";
    case ButtonKind::Secondary: return "button button-outline kv-btn kv-btn-secondary";
    case ButtonKind::Destructive: return "button button-outline kv-btn kv-btn-destructive";
    case ButtonKind::Link: return "link kv-btn-link";
  }
  return "button";
}

std::string_view ToneClass(Tone tone) {
  switch (tone) {
    case Tone::Neutral: return "kv-tone-neutral";
    case Tone::Accent: return "kv-tone-accent";
    case Tone::Good: return "kv-tone-good";
    case Tone::Warn: return "kv-tone-warn";
    case Tone::Bad: return "kv-tone-bad";
  }
  return "kv-tone-neutral";
}

// A list row's script for the shared list builder, which writes it inside a
// single-quoted attribute.
std::string RowScript(const std::optional<Action>& action) {
  // A row without a tap action gets an empty script; otherwise the script is escaped because the
  // builder places it inside a quoted attribute.
  return action ? AttributeEscaped(action->Script()) : std::string();
}

Tf7ListRow RowRecord(const ListRow& r, bool media) {
  Tf7ListRow row;
  const bool link = r.onTap.has_value();
  // The row kind is picked from two flags: whether the list is a media list and whether the row
  // has a tap action.
  row.ALikind = media ? (link ? 6 : 7) : (link ? 0 : 3);
  row.ALiId = AttributeEscaped(r.id);
  row.AClassLi = "kv-row";
  row.ATitle = EscapeUserText(r.title);
  row.AHeader = EscapeUserText(r.header);
  row.AFooter = EscapeUserText(r.footer);
  // The after text is escaped through Text, and the trailing Html follows it unchanged.
  row.AAfter = (Text(r.after) + r.trailing).Str();
  row.ASubTitle = EscapeUserText(r.subtitle);
  row.AOnClick = RowScript(r.onTap);
  // A row text becomes the record's single text row, with its count set to 1 to match.
  if (!r.text.empty()) {
    row.ATextRowCount = 1;
    row.ATextRow.push_back({});
    row.ATextRow[0].ATitleClass = "kv-row-text";
    row.ATextRow[0].ATitle = EscapeUserText(r.text);
  }
  // The icon wins: when both an icon and a picture are set, the picture is left out.
  if (!r.icon.empty()) {
    row.AIcon.AKind = 1;
    row.AIcon.AClass = "kv-row-icon";
    row.AIcon.AName = AttributeEscaped(r.icon);
  } else if (!r.picture.empty()) {
    row.AImg.AClass = "kv-row-picture";
    row.AImg.ASrc = AttributeEscaped(r.picture);
    row.AImg.AId = AttributeEscaped(r.pictureId);
  }
  return row;
}

Element FieldInput(const Field& f, std::string_view tag) {
  Element in(tag);
  in.Id(f.id);
  // Only an input takes type and value attributes; a text area gets its value as its body instead,
  // in TextArea.
  if (tag == "input") in.Attr("type", f.type);
  if (!f.value.empty() && tag == "input") in.Attr("value", f.value);
  if (!f.placeholder.empty()) in.Attr("placeholder", f.placeholder);
  if (!f.label.empty()) in.Attr("aria-label", f.label);
  if (f.maxLength > 0) in.Attr("maxlength", std::to_string(f.maxLength));
  in.Flag("disabled", f.disabled).Flag("required", f.required);
  in.ClassIf(f.ltr, "kv-ltr");
  if (f.onInput) in.On("input", *f.onInput);
  if (f.onTap) in.On("click", *f.onTap);
  return in;
}

// A form row: the label over the field, as Framework7 lays out inputs.
Html FieldRow(const Field& f, const Html& input, std::string_view wrapClass = "item-input-wrap") {
  Element title("div");
  title.Class("item-title item-label");
  // The title div is written even without a label; a label's for attribute points at the field's
  // id, so a tap on the label focuses the field.
  if (!f.label.empty()) title.Child(Element("label").Attr("for", f.id).Add(f.label));
  return Element("li")
      .Class("item-content item-input kv-field")
      .Child(Element("div")
                 .Class("item-inner")
                 .Child(title)
                 .Child(Element("div").Class(wrapClass).Child(input)));
}

}  // namespace

Html SectionHeader(std::string_view text) {
  return Element("div").Class("block-title kv-section").Attr("role", "heading").Add(text);
}

Html Paragraph(std::string_view text) {
  // NewLineToBr runs before Text, so its line breaks show as breaks while everything else in the
  // text stays escaped.
  return Element("p").Class("kv-text").Child(Text(NewLineToBr(text, true)));
}

Html Meta(std::string_view text) {
  return Element("span").Class("kv-meta").Add(text);
}

Html LabelValue(std::string_view label, std::string_view value) {
  return Element("div")
      .Class("kv-label-value")
      .Child(Element("span").Class("kv-label").Add(label))
      .Child(Element("span").Class("kv-value").Add(value));
}

Html Facts(const Html& rows) {
  return Element("div").Class("kv-facts").Child(rows);
}

Html Icon(std::string_view ligature) {
  return Element("i").Class("material-icons kv-icon").Attr("aria-hidden", "true").Add(ligature);
}

Html ButtonHtml(const Button& b) {
  Element e("button");
  // type="button" keeps the button from submitting an enclosing form.
  e.Class(ButtonClasses(b.kind)).ClassIf(b.small, "kv-btn-small").Attr("type", "button");
  if (!b.id.empty()) e.Id(b.id);
  // An empty action writes no onclick, and a false disabled writes no flag.
  e.Flag("disabled", b.disabled).On("click", b.action);
  if (!b.icon.empty()) e.Child(Icon(b.icon));
  return e.Child(Element("span").Add(b.label));
}

Html IconButton(std::string_view ligature, std::string_view name, const Action& action,
                std::string_view id, ButtonKind kind) {
  // Icon buttons have one look, whatever their kind; a destructive one is
  // in the colour of danger.
  Element e("button");
  // The Secondary and Link kinds add no class of their own; the name serves as both the accessible
  // label and the hover title.
  e.Class("kv-icon-btn").ClassIf(kind == ButtonKind::Destructive, "kv-icon-btn-destructive")
      .ClassIf(kind == ButtonKind::Primary, "kv-icon-btn-primary")
      .Attr("type", "button").Attr("aria-label", name).Attr("title", name);
  if (!id.empty()) e.Id(id);
  return e.On("click", action).Child(Icon(ligature));
}

Html ButtonRow(const std::vector<Html>& buttons) {
  return Element("div").Class("kv-btn-row").Children(buttons);
}

Html CardHtml(const Card& c) {
  Element card("div");
  card.Class("card kv-card");
  if (!c.id.empty()) card.Id(c.id);
  // A tappable card is reachable by keyboard through role button and tabindex 0, and its click
  // runs onTap.
  if (c.onTap) card.Class("kv-tappable").Attr("role", "button").Attr("tabindex", "0").On("click", *c.onTap);
  // The header is drawn when there is a title or extra header content; with only extra content,
  // the title span is written empty.
  if (!c.title.empty() || !c.headerExtra.Empty())
    card.Child(Element("div")
                   .Class("card-header kv-card-header")
                   .Child(Element("span").Class("kv-card-title").Add(c.title))
                   .Child(c.headerExtra));
  card.Child(Element("div").Class("card-content card-content-padding").Child(c.body));
  if (!c.footer.Empty()) card.Child(Element("div").Class("card-footer kv-card-footer").Child(c.footer));
  return card;
}

Html ListRows(const std::vector<ListRow>& rows, bool media) {
  // The shared builder writes a whole list; its rows are what lies between
  // the list's opening and closing.
  const Html whole = List(rows, ListOptions{.media = media});
  const std::string& s = whole.Str();
  const std::size_t open = s.find("<ul>");
  const std::size_t close = s.rfind("</ul>");
  // If the builder wrote no "<ul>" or "</ul>", or wrote them out of order, no rows come back; the
  // search needs the opening tag exactly as "<ul>", with no attributes.
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  // The 4 is the length of "<ul>": the result runs from just after it to just before the last
  // "</ul>".
  return Trusted(s.substr(open + 4, close - open - 4));
}

Html List(const std::vector<ListRow>& rows, const ListOptions& options) {
  TF7List list;
  list.Akind = options.media ? 1 : 0;
  list.Aid = AttributeEscaped(options.id);
  list.AClass = options.inset ? "kv-list inset" : "kv-list";
  list.ARow.reserve(rows.size());
  for (const ListRow& r : rows) list.ARow.push_back(RowRecord(r, options.media));
  // The builder's count is 16 bits wide, so it is capped at 0xFFFF: with 70000 rows the count
  // reads 65535 while all 70000 records stay in ARow.
  list.Acount = static_cast<std::uint16_t>(std::min<std::size_t>(list.ARow.size(), 0xFFFF));
  std::string out;
  F7ListAppend(list, out);
  return Trusted(std::move(out));
}

Html AccordionHeading(std::string_view title, const Html& after) {
  Html cells = Element("div").Class("item-title").Add(title);
  // The after cell is added only when there is something to show in it.
  if (!after.Empty()) cells += Element("div").Class("item-after").Child(after);
  return cells;
}

Html AccordionRow(const AccordionItem& item) {
  // A link without an address is no stop for Tab: the heading says what it
  // is, and the page works it with Enter and Space.
  Element heading("a");
  heading.Class("item-content item-link")
      .Attr("role", "button")
      .Attr("tabindex", "0")
      .Attr("aria-expanded", "false");
  if (!item.icon.empty()) heading.Child(Element("div").Class("item-media kv-row-icon").Child(Icon(item.icon)));
  Element row("li");
  row.Id(item.id).Class("accordion-item");
  // With foldOnChoice, a click anywhere in the row calls the page's Accordion function with the
  // row id as a "#" selector, e.g. id "r1" gives Accordion("#r1").
  if (item.foldOnChoice) row.On("click", Action::Page("Accordion", {"#" + item.id}));
  return row.Child(heading.Child(Element("div").Class("item-inner").Child(item.heading)))
      .Child(Element("div").Class("accordion-item-content").Child(item.content));
}

Html AccordionList(const std::vector<AccordionItem>& items, std::string_view extraClass) {
  Element list("div");
  list.Class("list accordion-list").ClassIf(!extraClass.empty(), extraClass);
  Element rows("ul");
  for (const AccordionItem& item : items) rows.Child(AccordionRow(item));
  return list.Child(rows);
}

Html TimelineItem(std::string_view date, const Html& body) {
  return Element("div")
      .Class("timeline-item kv-timeline-item")
      .Child(Element("div").Class("timeline-item-date kv-meta").Add(date))
      .Child(Element("div").Class("timeline-item-divider"))
      .Child(Element("div").Class("timeline-item-content").Child(body));
}

Html Timeline(const std::vector<Html>& items) {
  return Element("div").Class("timeline kv-timeline").Children(items);
}

Html TextField(const Field& f) {
  // The input is closed by Done and followed by the clear-button span, a fixed fragment taken as
  // Trusted.
  return FieldRow(f, FieldInput(f, "input").Done() +
                         Trusted("<span class=\"input-clear-button\"></span>"));
}

Html TextArea(const Field& f) {
  // The value goes in through FieldText, escaped but with its digits untouched, because it is sent
  // back with the form.
  return FieldRow(f, FieldInput(f, "textarea").Class("resizable").Child(FieldText(f.value)));
}

Html Select(const Field& f, const std::vector<Option>& options, std::optional<Action> onChange) {
  Element select("select");
  select.Id(f.id).Flag("disabled", f.disabled);
  if (!f.label.empty()) select.Attr("aria-label", f.label);
  if (onChange) select.On("change", *onChange);
  // Each option's value is escaped as an attribute and its text through Text; the code does not
  // limit how many options are marked selected.
  for (const Option& o : options)
    select.Child(Element("option").Attr("value", o.value).Flag("selected", o.selected).Add(o.text));
  return FieldRow(f, select, "item-input-wrap input-dropdown-wrap");
}

Html DateField(const Field& f) {
  Field date = f;
  // The copy forces left-to-right layout for the date without changing the caller's field.
  date.ltr = true;
  Element in = FieldInput(date, "input");
  // readonly keeps typed input out, so the date is entered only through the picker or a script.
  in.Flag("readonly").Class("kv-date");
  // A field with its own onTap already got that action from FieldInput; otherwise a click opens
  // CalendarShow with the field's id, e.g. CalendarShow("due").
  if (!f.onTap) in.On("click", Action::Page("CalendarShow", {f.id}));
  return FieldRow(f, in);
}

Html FileField(const Field& f, const Action& choose) {
  // The chosen file's name shows in a span that carries the field's id; a non-empty placeholder
  // labels the choose button in place of the fixed default text.
  return FieldRow(f, Element("div")
                         .Class("kv-file")
                         .Child(Element("span").Id(f.id).Class("kv-meta").Attr("dir", "auto").Add(f.value))
                         .Child(ButtonHtml({.kind = ButtonKind::Secondary,
                                            .label = f.placeholder.empty() ? "انتخاب فایل"
                                                                           : f.placeholder,
                                            .action = choose,
                                            .icon = "attach_file",
                                            .small = true})));
}

Html CheckRow(const Field& f, bool checked, bool radio, std::optional<Action> onChange) {
  Element in("input");
  in.Attr("type", radio ? "radio" : "checkbox").Id(f.id).Flag("checked", checked).Flag("disabled", f.disabled);
  if (!f.value.empty()) in.Attr("value", f.value);
  // The placeholder serves as the input's name, and inputs sharing a name form one radio group.
  if (!f.placeholder.empty()) in.Attr("name", f.placeholder);
  if (onChange) in.On("change", *onChange);
  const std::string_view kind = radio ? "radio" : "checkbox";
  return Element("li").Child(
      Element("label")
          .Class(radio ? "item-radio item-content kv-check" : "item-checkbox item-content kv-check")
          .Child(in)
          .Child(Element("i").Class(radio ? "icon icon-radio" : "icon icon-checkbox"))
          .Child(Element("div").Class("item-inner").Child(
              Element("div").Class("item-title").Attr("data-kind", kind).Add(f.label))));
}

Html FormList(const std::vector<Html>& rows, std::string_view id) {
  Element list("div");
  list.Class("list no-hairlines-md kv-form");
  if (!id.empty()) list.Id(id);
  return list.Child(Element("ul").Children(rows));
}

Html Chip(std::string_view text, Tone tone) {
  return Element("span").Class("chip kv-chip").Class(ToneClass(tone)).Child(
      Element("span").Class("chip-label").Add(text));
}

Html Badge(std::string_view text, Tone tone) {
  return Element("span").Class("badge kv-badge").Class(ToneClass(tone)).Add(text);
}

Html Segmented(const std::vector<Segment>& segments, std::size_t active) {
  Element row("div");
  row.Class("segmented segmented-strong kv-segmented").Attr("role", "tablist");
  // An active index at or past the end marks no segment.
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    Element b("button");
    b.Class("button kv-segment").ClassIf(i == active, "button-active").Attr("type", "button")
        .Attr("role", "tab").Attr("aria-selected", i == active ? "true" : "false");
    if (!s.id.empty()) b.Id(s.id);
    row.Child(b.On("click", s.action).Add(s.label));
  }
  return row;
}

Html Progress(double fraction, std::string_view label) {
  // A non-finite fraction counts as 0, and others are clamped to [0, 1]: 0.25 gives width:25% and
  // aria-valuenow 25, and 1.7 gives 100.
  const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  return Element("div")
      .Class("kv-progress")
      .Attr("role", "progressbar")
      .Attr("aria-label", label)
      .Attr("aria-valuenow", std::to_string(static_cast<int>(std::lround(f * 100))))
      .Attr("aria-valuemin", "0")
      .Attr("aria-valuemax", "100")
      .Child(Element("span").Class("kv-progress-fill").Size("width", f * 100, "%"));
}

Html Picture(std::string_view src, std::string_view name, std::string_view id) {
  Element img("img");
  img.Class("kv-picture").Attr("src", src).Attr("alt", name);
  if (!id.empty()) img.Id(id);
  return img;
}

Html Avatar(std::string_view src, std::string_view name) {
  return Element("img").Class("kv-avatar").Attr("src", src).Attr("alt", name);
}

Html TableHtml(const Table& t) {
  Element head("tr");
  // Header cells are escaped text; body cells are Html from the caller, added as they are.
  for (const std::string& h : t.headers) head.Child(Element("th").Attr("scope", "col").Add(h));
  Element body("tbody");
  for (const auto& row : t.rows) {
    Element tr("tr");
    for (const Html& cell : row) tr.Child(Element("td").Child(cell));
    body.Child(tr);
  }
  Element table("table");
  if (!t.id.empty()) table.Id(t.id);
  return Element("div").Class("data-table kv-table").Child(
      table.Child(Element("thead").Child(head)).Child(body));
}

Html EmptyState(std::string_view text, std::string_view icon) {
  return Element("div").Class("kv-empty").Attr("role", "status").Child(Icon(icon)).Child(
      Element("p").Add(text));
}

Html FailedState(std::string_view text, const Action& retry) {
  Element card("div");
  card.Class("kv-empty kv-failed").Attr("role", "alert").Child(Icon("cloud_off")).Child(
      Element("p").Child(Text(NewLineToBr(text, true))));
  // With an empty retry action no button is drawn, leaving only the icon and the message.
  if (!retry.Empty())
    card.Child(Element("button")
                   .Class("button button-fill kv-btn kv-btn-primary kelvo-retry")
                   .Attr("type", "button")
                   .On("click", retry)
                   .Add("تلاش دوباره"));
  return card;
}

Html LoadingState(std::string_view text) {
  return Element("div").Class("kv-empty kv-loading").Attr("role", "status").Child(
      Element("span").Class("kelvo-wait-spinner")).Child(Element("p").Add(text));
}

std::string DialogText(std::string_view text) {
  // Returns a plain escaped string rather than Html, with line breaks converted before escaping,
  // in the same order as Paragraph.
  return EscapeUserText(NewLineToBr(text, true));
}

}  // namespace kelvo
