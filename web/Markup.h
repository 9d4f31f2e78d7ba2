#pragma once
// Markup that is safe to hand to the page, by construction. A screen is
// written from Html values: text from the server or the user becomes Html
// only through Text (escaped), and the program's own markup only through
// Trusted, a word a reader sees at the call. Elements are written by Element,
// which escapes every attribute value and makes event attributes only from
// an Action: a command or page function by name with literal arguments.
//
// The pieces a screen is drawn from (card, list row, button, field...) are
// in web/Pieces.h; they are built on what is here.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

class Html {
 public:
  Html() = default;
  const std::string& Str() const& { return markup_; }
  std::string Take() && { return std::move(markup_); }
  bool Empty() const { return markup_.empty(); }
  Html& operator+=(const Html& more) {
    markup_ += more.markup_;
    return *this;
  }
  friend Html operator+(Html a, const Html& b) { return a += b; }

 private:
  explicit Html(std::string markup) : markup_(std::move(markup)) {}
  friend Html Text(std::string_view text);
  friend Html FieldText(std::string_view text);
  friend Html Trusted(std::string markup);
  friend class Element;
  std::string markup_;
};

// Text from the server or a user, shown as text: no tag, attribute or script
// can come of it. As everywhere in the client, the line-break tag "<br>" of
// stored texts and their entities ("&amp;") keep showing as they did. Its
// digits show in the screens' one system (Western), as typed in either.
Html Text(std::string_view text);
// A field's own value (a text area's content), escaped but kept as written,
// digits included: it goes back to the server when the form is sent.
Html FieldText(std::string_view text);
// Markup the program wrote itself (a fixed fragment, an icon's ligature) or
// that a builder which escapes its own input made (linkified message text).
// Never server or user text.
Html Trusted(std::string markup);
Html Join(const std::vector<Html>& parts);

// A literal argument of an action: numbers stay numbers, text becomes a
// JSON string literal. The few values of the element itself that handlers
// read (the element, its value, its checked state) have names of their own.
class ScriptValue {
 public:
  ScriptValue(int number);                // NOLINT: numbers read as themselves
  ScriptValue(long number);               // NOLINT
  ScriptValue(long long number);          // NOLINT
  ScriptValue(double number);             // NOLINT
  ScriptValue(std::string_view text);     // NOLINT
  ScriptValue(const std::string& text);   // NOLINT
  ScriptValue(const char* text);          // NOLINT
  static ScriptValue ThisElement();       // this
  static ScriptValue ThisValue();         // this.value
  static ScriptValue ThisChecked();       // this.checked
  const std::string& Literal() const { return literal_; }

 private:
  struct Raw {};
  ScriptValue(Raw, std::string literal) : literal_(std::move(literal)) {}
  std::string literal_;
};

// What an event runs. A command goes to the client as a message with its
// arguments whole (KelvoCommand); a page function is one of the bundle's own
// script functions. Names are the program's constants; a name that is not an
// identifier is a programming error and throws.
class Action {
 public:
  Action() = default;  // does nothing: an element without the event
  bool Empty() const { return script_.empty(); }
  static Action Command(std::string_view name, std::initializer_list<ScriptValue> args = {});
  static Action Page(std::string_view function, std::initializer_list<ScriptValue> args = {});
  // The event goes no further up (a button inside a tappable row).
  Action& StopPropagation();
  // Another action after this one, in the same event.
  Action& Then(const Action& next);
  // The script text, e.g. KelvoCommand("EditReleas",[12])
  const std::string& Script() const { return script_; }

 private:
  std::string script_;
};

// A whole event attribute, double-quoted and escaped for its quote:
//   onclick="KelvoCommand(&quot;EditReleas&quot;,[12])"
std::string EventAttribute(std::string_view event, const Action& action);

// One element. Tag, attribute and class names are the program's constants;
// every value is escaped. No "on..." or "style" attribute goes through Attr:
// events through On, a computed size through Size.
class Element {
 public:
  explicit Element(std::string_view tag);
  Element& Id(std::string_view id);
  Element& Class(std::string_view names);  // one or more fixed class names
  Element& ClassIf(bool on, std::string_view names) { return on ? Class(names) : *this; }
  Element& Attr(std::string_view name, std::string_view value);
  Element& Flag(std::string_view name, bool on = true);  // disabled, checked, ...
  Element& On(std::string_view event, const Action& action);
  // A size the program computed (a bar's width, a picture's height):
  // property from a short fixed set, value a number and its unit.
  Element& Size(std::string_view property, double value, std::string_view unit);
  Element& Child(const Html& child);
  Element& Children(const std::vector<Html>& children);
  Element& Add(std::string_view text) { return Child(Text(text)); }
  Html Done() const;
  operator Html() const { return Done(); }  // NOLINT

 private:
  std::string tag_;
  std::string attrs_;
  std::string classes_;
  std::string styles_;
  std::string body_;
  bool isVoid_ = false;
};

// The attribute values an Element writes, escaped for a double quote.
std::string AttributeEscaped(std::string_view value);

}  // namespace kelvo
