// The screen vocabulary: whatever text or id a piece is given, the markup
// keeps its shape and its handlers stay calls with literal arguments.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "support/SafeMarkup.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

using test::HostileFaults;
using test::UnsafeMarkup;

// Pairs a label for the failure message with a builder that puts one value into a piece's text, id
// and action-argument slots.
struct PieceCase {
  const char* name;
  std::function<Html(const std::string&)> build;
};

// Every text and id field of every piece, each filled with the value.
const std::vector<PieceCase>& Pieces() {
  // Built once, on the first call. Each builder feeds the same value to every slot it fills, so
  // one probe reaches each place where the piece writes it.
  static const std::vector<PieceCase> cases{
      {"SectionHeader", [](const std::string& v) { return SectionHeader(v); }},
      {"Paragraph", [](const std::string& v) { return Paragraph(v); }},
      {"Meta", [](const std::string& v) { return Meta(v); }},
      {"LabelValue", [](const std::string& v) { return LabelValue(v, v); }},
      {"Facts", [](const std::string& v) { return Facts(LabelValue(v, v) + Meta(v)); }},
      {"Button",
       [](const std::string& v) {
         // The value lands both as content and as a command argument, so one probe covers escaping
         // for markup and for handlers.
         return ButtonHtml({.label = v, .action = Action::Command("Open", {v, 3}), .id = v});
       }},
      {"IconButton",
       [](const std::string& v) { return IconButton("delete", v, Action::Page("deleteEvent", {v}), v); }},
      {"Card",
       [](const std::string& v) {
         return CardHtml({.id = v, .title = v, .body = Paragraph(v), .footer = Meta(v),
                          .onTap = Action::Command("Open", {v})});
       }},
      {"List",
       [](const std::string& v) {
         ListRow row{.id = v, .title = v, .subtitle = v, .text = v, .after = v, .header = v,
                     .footer = v, .picture = v, .pictureId = v,
                     .onTap = Action::Command("Row", {v, 1})};
         // Two copies of the row with media set, so the row markup is drawn more than once.
         return List({row, row}, {.id = v, .media = true});
       }},
      {"ListRows",
       [](const std::string& v) {
         return ListRows({{.id = v, .title = v, .after = v, .icon = v}});
       }},
      {"Timeline", [](const std::string& v) { return Timeline({TimelineItem(v, Paragraph(v))}); }},
      {"Accordion",
       [](const std::string& v) {
         return AccordionList({{.id = v, .icon = v, .heading = AccordionHeading(v, Text(v)),
                                .content = Paragraph(v)}},
                              "kv-x");
       }},
      {"TextField",
       [](const std::string& v) {
         return TextField({.id = v, .label = v, .value = v, .placeholder = v,
                           .onInput = Action::Page("height", {v})});
       }},
      {"TextArea",
       [](const std::string& v) { return TextArea({.id = v, .label = v, .value = v}); }},
      {"Select",
       [](const std::string& v) {
         // ThisValue stands for the select's own value in the script, so this argument becomes a
         // script expression rather than a literal.
         return Select({.id = v, .label = v}, {{v, v, true}, {v, v, false}},
                       Action::Command("Pick", {ScriptValue::ThisValue()}));
       }},
      {"DateField", [](const std::string& v) { return DateField({.id = v, .label = v, .value = v}); }},
      {"FileField",
       [](const std::string& v) {
         return FileField({.id = v, .label = v, .value = v, .placeholder = v},
                          Action::Command("Attach", {v}));
       }},
      {"CheckRow",
       [](const std::string& v) {
         return CheckRow({.id = v, .label = v, .value = v, .placeholder = v}, true, true,
                         Action::Page("Check", {v, ScriptValue::ThisChecked()}));
       }},
      {"Chip", [](const std::string& v) { return Chip(v, Tone::Good); }},
      {"Badge", [](const std::string& v) { return Badge(v); }},
      {"Segmented",
       [](const std::string& v) {
         return Segmented({{v, Action::Command("Seg", {v}), v}, {v, Action::Command("Seg", {2}), ""}}, 0);
       }},
      {"Progress", [](const std::string& v) { return Progress(0.5, v); }},
      {"Picture", [](const std::string& v) { return Picture(v, v, v) + Avatar(v, v); }},
      {"Table",
       [](const std::string& v) {
         return TableHtml({.id = v, .headers = {v, v}, .rows = {{Text(v), Text(v)}}});
       }},
      {"EmptyState", [](const std::string& v) { return EmptyState(v); }},
      {"DialogText", [](const std::string& v) { return Trusted(DialogText(v)); }},
  };
  return cases;
}

// HostileFaults drives each builder and collects faults as text. An empty list passes; otherwise
// the first fault is shown after the piece's name.
TEST(Pieces, HostileValuesStayTextAndLiterals) {
  for (const PieceCase& c : Pieces()) {
    // Str renders the markup to the plain string that the checker reads.
    const auto faults = HostileFaults([&](const std::string& v) { return c.build(v).Str(); });
    EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults.front());
  }
}

// The checker itself must catch what the old hand-written handlers did:
// a value escaped for markup inside a script string inside an attribute.
TEST(Pieces, CheckerCatchesAnEscapedValueInsideAScriptString) {
  // The value is already markup-escaped, so the attribute parser turns &quot; back into a quote
  // inside the script string, which closes it and lets the rest run.
  const std::string v = "&quot;);alert(1);//";
  const std::string markup = "<a onclick='GradeUpdate(\"" + v + "\")'>x</a>";
  EXPECT_FALSE(UnsafeMarkup(markup).empty());
  // The checker also reports this inline style.
  EXPECT_FALSE(UnsafeMarkup("<div style='color:red'></div>").empty());
  // This is the accepted form: a double-quoted handler calling KelvoCommand with a name and an
  // array of literals, its JSON quotes written as &quot;.
  EXPECT_TRUE(UnsafeMarkup("<a onclick=\"KelvoCommand(&quot;A&quot;,[1,&quot;x&quot;])\">x</a>").empty());
}

// Framework7 folds a row clicked on its heading; only a row that folds on
// a choice inside it carries a handler, and that names the row itself.
TEST(Pieces, AccordionRowsFoldOnAChoiceOnlyWhenAsked) {
  // Renders one row whose id holds a double quote and collects the calls its handlers make.
  const auto commands = [](bool fold) {
    return test::CommandsIn(
        AccordionRow({.id = "Ac\"1", .heading = AccordionHeading("t"), .foldOnChoice = fold})
            .Str());
  };
  // The quoted id comes back as one JSON string argument with a leading #, so the quote cannot end
  // the selector early.
  EXPECT_EQ(commands(true), std::vector<std::string>{R"(Accordion("#Ac\"1"))"});
  EXPECT_TRUE(commands(false).empty());
}

TEST(Pieces, ActionsWriteNumbersAsNumbersAndTextAsJson) {
  struct Case {
    Action action;
    const char* script;
  } cases[] = {
      {Action::Command("EditReleas", {12}), R"(KelvoCommand("EditReleas",[12]))"},
      {Action::Command("Open", {"a\"b\\c", -3}), R"(KelvoCommand("Open",["a\"b\\c",-3]))"},
      {Action::Page("KeyPad", {"#x"}), R"(KeyPad("#x"))"},
      {Action::Page("Pick", {ScriptValue::ThisValue(), 1.5}), "Pick(this.value,1.5)"},
      {Action::Page("Pick", {"line\nnext\u2028"}), R"(Pick("line\u000anext\u2028"))"},
      {Action::Command("Row", {}).StopPropagation(), R"(event.stopPropagation();KelvoCommand("Row",[]))"},
  };
  // Script gives the handler body only; the attribute wrapping is checked separately below.
  for (const Case& c : cases) EXPECT_EQ(c.action.Script(), c.script);
  // EventAttribute takes the event name without its on prefix and wraps the script in double
  // quotes, escaping quotes as &quot; and the apostrophe as &#39;.
  EXPECT_EQ(EventAttribute("click", Action::Command("A", {"'"})),
            R"x(onclick="KelvoCommand(&quot;A&quot;,[&quot;&#39;&quot;])")x");
}

// Names and attributes the program writes itself are checked when built. An action name must be a
// bare name, and event names must come without the on prefix. Handler and style attributes cannot
// be set as text, class values cannot hold quotes, and Size refuses color as a property.
TEST(Pieces, ProgramConstantsThatAreNotNamesStopTheBuild) {
  EXPECT_THROW(Action::Command("a(1)"), std::invalid_argument);
  EXPECT_THROW(Action::Page("alert(1);x"), std::invalid_argument);
  EXPECT_THROW(Element("div").Attr("onclick", "x"), std::invalid_argument);
  EXPECT_THROW(EventAttribute("onclick", Action::Command("A")), std::invalid_argument);
  EXPECT_THROW(Element("div").Attr("style", "color:red"), std::invalid_argument);
  EXPECT_THROW(Element("div").Class("a\"b"), std::invalid_argument);
  EXPECT_THROW(Element("div").Size("color", 1, "px"), std::invalid_argument);
}

// One digit system on every screen: text typed with Persian digits shows
// Western ones, in plain and in linked text alike.
TEST(Pieces, ShownTextReadsInOneDigitSystem) {
  // Persian digits in shown text become Western ones, so both paragraphs render to the same
  // markup.
  EXPECT_EQ(Paragraph("ساعت ۱۰ و ۳۰ دقیقه").Str(), Paragraph("ساعت 10 و 30 دقیقه").Str());
  // Digit conversion and markup escaping happen in the same call.
  EXPECT_EQ(Text("کلاس ۱۲ <b>").Str(), "کلاس 12 &lt;b&gt;");
  // convert applies the same digit conversion to a plain string.
  EXPECT_EQ(convert("صفحه ۲۴"), "صفحه 24");
  // A field's own value goes back to the server as it was written.
  EXPECT_NE(TextArea({.id = "t", .value = "ساعت ۱۰"}).Str().find("ساعت ۱۰"), std::string::npos);
}

// Fractions below zero, above one and NaN must still yield markup the checker accepts, with no
// negative width and no nan written out.
TEST(Pieces, ProgressFillsOnlyWithinItsBar) {
  for (const double f : {-1.0, 0.25, 7.0, std::numeric_limits<double>::quiet_NaN()}) {
    const std::string m = Progress(f, "x").Str();
    EXPECT_TRUE(UnsafeMarkup(m).empty()) << m;
    EXPECT_EQ(m.find("width:-"), std::string::npos) << m;
    EXPECT_EQ(m.find("nan"), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace kelvo
