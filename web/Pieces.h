#pragma once
// The pieces every screen is drawn from, one look for all of them: the
// classes they write are styled once, by the design tokens of
// KelvoAppUI/css/kelvo.css (".kv-..."), on top of Framework7's own.
// Every piece takes plain values and escapes them (web/Markup.h); a child
// that is already markup comes in as Html.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/Markup.h"

namespace kelvo {

// --- Text ---------------------------------------------------------------

// A titled group's heading (above a list or a form).
Html SectionHeader(std::string_view text);
// A paragraph of server or user text; line breaks kept.
Html Paragraph(std::string_view text);
// Metadata in the one quiet colour: a date, an author, a count.
Html Meta(std::string_view text);
// A label and its value on one line ("مخاطب اطلاعیه: والدین").
Html LabelValue(std::string_view label, std::string_view value);
// Label and value rows whose values all start at one edge, however long
// their labels; anything else among them spans the whole width.
Html Facts(const Html& rows);
// An icon of the Material font by its ligature (the program's constant); a
// reader does not say it: whatever it stands for is said by its control.
Html Icon(std::string_view ligature);

// --- Buttons --------------------------------------------------------------

enum class ButtonKind { Primary, Secondary, Destructive, Link };
struct Button {
  ButtonKind kind = ButtonKind::Primary;
  std::string label;
  Action action;
  std::string id;
  std::string icon;  // a ligature before the label, optional
  bool disabled = false;
  bool small = false;  // a button inside a row or a card's footer
};
Html ButtonHtml(const Button& button);
// A button that is only an icon; `name` is what a screen reader says.
Html IconButton(std::string_view ligature, std::string_view name, const Action& action,
                std::string_view id = {}, ButtonKind kind = ButtonKind::Link);
// Buttons side by side, the first at the reading start.
Html ButtonRow(const std::vector<Html>& buttons);

// --- Cards ----------------------------------------------------------------

struct Card {
  std::string id;
  std::string title;  // the header's text; empty for no header
  Html headerExtra;   // after the title (a chip, an icon button)
  Html body;
  Html footer;        // actions and metadata
  std::optional<Action> onTap;
};
Html CardHtml(const Card& card);

// --- Lists ----------------------------------------------------------------

// One row: picture or icon at the start, title over subtitle and text, a
// trailing value at the end. A row with onTap is a link with a chevron.
struct ListRow {
  std::string id;           // the <li>'s id
  std::string title;
  std::string subtitle;
  std::string text;         // below the subtitle, up to two lines
  std::string after;        // trailing value (a grade, a date, a count)
  std::string header;       // small text above the title
  std::string footer;       // small text below the title
  std::string picture;      // picture source (file URI or bundle path)
  std::string pictureId;    // the picture's id, where a download replaces it later
  std::string icon;         // or an icon ligature
  std::optional<Action> onTap;
  Html trailing;            // markup at the row's end (a badge, a button)
};
struct ListOptions {
  std::string id;
  bool media = false;   // rows with pictures and subtitles
  bool inset = false;   // rounded, inside the content's margins
};
// Rows through the shared list builders (web/FrameWork7HtmlCreate.h).
Html List(const std::vector<ListRow>& rows, const ListOptions& options = {});
// The same rows as markup to append to a list the page already shows.
Html ListRows(const std::vector<ListRow>& rows, bool media = false);

// --- Folding rows ---------------------------------------------------------

// A row that opens to show what it holds. Framework7 folds it when its
// heading is clicked; with foldOnChoice a click anywhere inside (a radio
// chosen from it) folds it again, so a choice closes its list.
struct AccordionItem {
  std::string id;           // the <li>'s id
  std::string icon;         // an icon ligature at the heading's start
  Html heading;             // the heading's cells: AccordionHeading, or a builder's own
  Html content;
  bool foldOnChoice = true;
};
// The heading's usual cells: a title and a trailing value.
Html AccordionHeading(std::string_view title, const Html& after = {});
Html AccordionRow(const AccordionItem& item);
// The rows as one list; extraClass names the list for its stylesheet.
Html AccordionList(const std::vector<AccordionItem>& items, std::string_view extraClass = {});

// One step of a timeline: the date on the start, the body beside it.
Html TimelineItem(std::string_view date, const Html& body);
Html Timeline(const std::vector<Html>& items);

// --- Forms ----------------------------------------------------------------

struct Field {
  std::string id;
  std::string label;        // said by a reader; shown above the field
  std::string value;
  std::string placeholder;
  std::string type = "text";  // text, password, tel, number, email
  int maxLength = 0;
  bool disabled = false;
  bool required = false;
  bool ltr = false;         // digits, codes, user names, addresses
  std::optional<Action> onInput;
  std::optional<Action> onTap;
};
// A labelled field as a list row of a form (inside FormList).
Html TextField(const Field& field);
Html TextArea(const Field& field);
struct Option {
  std::string value;
  std::string text;
  bool selected = false;
};
Html Select(const Field& field, const std::vector<Option>& options,
            std::optional<Action> onChange = std::nullopt);
// A Solar Hijri date picked with the page's calendar: read-only, opens it.
Html DateField(const Field& field);
// A file choice: the label and a button that asks the client for a file.
Html FileField(const Field& field, const Action& choose);
// A check box or a radio row with its title.
Html CheckRow(const Field& field, bool checked, bool radio = false,
              std::optional<Action> onChange = std::nullopt);
// The form's rows in one list.
Html FormList(const std::vector<Html>& rows, std::string_view id = {});

// --- Small pieces ---------------------------------------------------------

enum class Tone { Neutral, Accent, Good, Warn, Bad };
// A short label on a coloured ground; the tone is never all it says.
Html Chip(std::string_view text, Tone tone = Tone::Neutral);
// A count on a tile or a row.
Html Badge(std::string_view text, Tone tone = Tone::Bad);
// One segmented control: the buttons of one choice, `active` pressed.
struct Segment {
  std::string label;
  Action action;
  std::string id;
};
Html Segmented(const std::vector<Segment>& segments, std::size_t active);
// A bar that fills from the reading start: fraction 0..1.
Html Progress(double fraction, std::string_view label);
// A picture; `name` is what a reader says ("" for a decorative one).
Html Picture(std::string_view src, std::string_view name, std::string_view id = {});
// A person's round picture.
Html Avatar(std::string_view src, std::string_view name);

struct Table {
  std::string id;
  std::vector<std::string> headers;
  std::vector<std::vector<Html>> rows;
};
Html TableHtml(const Table& table);

// Nothing to show: the words say why.
Html EmptyState(std::string_view text, std::string_view icon = "inbox");
// Something failed to load: the words say what, and a retry when there is one.
Html FailedState(std::string_view text, const Action& retry);
// Still loading.
Html LoadingState(std::string_view text);

// Text for the page's dialog, which shows markup: escaped, line breaks kept.
std::string DialogText(std::string_view text);

}  // namespace kelvo
