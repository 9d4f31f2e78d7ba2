/*
 * Builds page markup as strings wrapped in Html, and only a few functions can turn raw text into
 * one: Text and FieldText escape it, Trusted takes it as written, and Element assembles tags from
 * checked names and escaped values. Event handlers come from Action, whose script is a call built
 * from a checked identifier and ScriptValue literals. EventAttribute then writes that script into
 * an attribute, escaped for the double quote. An Element keeps its classes, attributes, inline
 * sizes and body in separate strings as the builder calls come, and Done joins them in a fixed
 * order. A name that fails its check throws std::invalid_argument at the call that gave it.
 */
#include "web/Markup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "util/Display.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommaText.h"

namespace kelvo {
namespace {

// Throws std::invalid_argument naming the kind of name and its text, so a wrong constant stops the
// build of the markup at the call that gave it.
void RequireIdentifier(std::string_view what, std::string_view text) {
  if (!IsScriptIdentifier(text))
    throw std::invalid_argument(std::string(what) + " is not an identifier: " + std::string(text));
}

// Tag, attribute and class names: lower-case letters, digits and "-".
bool IsMarkupName(std::string_view name) {
  // The loop accepts letters of either case, digits, "-" and "_"; an empty name is refused.
  if (name.empty()) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          (c >= 'A' && c <= 'Z') || c == '_'))
      return false;
  return true;
}

void RequireMarkupName(std::string_view what, std::string_view name) {
  if (!IsMarkupName(name))
    throw std::invalid_argument(std::string(what) + " is not a markup name: " + std::string(name));
}

// Only the first two characters are compared, ignoring case, so "onclick", "ONCLICK" and any name
// such as "open" all count as event names.
bool StartsWithOn(std::string_view name) {
  return name.size() >= 2 && (name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N');
}

// A JSON string literal that a script reads back as the same text.
std::string JsonLiteral(std::string_view text) {
  // Bytes that are neither escaped nor the two separators are copied unchanged, including every
  // byte of other multi-byte UTF-8 characters.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      // The line and paragraph separators end a line in older script readers.
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      // Skips the two continuation bytes already written as part of the escape.
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

std::string NumberLiteral(double value) {
  // Infinity and NaN have no literal that a script or a style reads back, so they are written as
  // 0.
  if (!std::isfinite(value)) return "0";
  std::array<char, 32> buf{};
  // With no format given, to_chars writes the shortest text that reads back as the same double,
  // e.g. 0.5 as "0.5"; any error falls back to "0".
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return ec == std::errc() ? std::string(buf.data(), end) : "0";
}

std::string CallScript(std::string_view function, std::string_view args) {
  std::string s(function);
  s.push_back('(');
  s += args;
  s.push_back(')');
  return s;
}

// Joins already-quoted literals with commas and no blanks, e.g. {12, "a"} gives 12,"a".
std::string ArgList(std::initializer_list<ScriptValue> args) {
  std::string out;
  bool first = true;
  for (const ScriptValue& a : args) {
    if (!first) out.push_back(',');
    out += a.Literal();
    first = false;
  }
  return out;
}

constexpr std::array<std::string_view, 14> kVoidTags{"area", "base", "br",   "col",   "embed",
                                                      "hr",   "img",  "input", "link", "meta",
                                                      "param", "source", "track", "wbr"};

constexpr std::array<std::string_view, 6> kSizeProperties{"width",     "height",    "max-width",
                                                          "min-height", "max-height", "--kv-fill"};

}  // namespace

Html Text(std::string_view text) {
  // Every screen reads in one digit system, whatever the writer typed.
  return Html(EscapeUserText(WesternDigits(text)));
}

Html FieldText(std::string_view text) {
  return Html(EscapeUserText(text));
}

Html Trusted(std::string markup) {
  return Html(std::move(markup));
}

Html Join(const std::vector<Html>& parts) {
  Html out;
  for (const Html& p : parts) out += p;
  return out;
}

// Integers are written in decimal, so they reach the script as numbers, not as strings.
ScriptValue::ScriptValue(int number) : literal_(std::to_string(number)) {}
ScriptValue::ScriptValue(long number) : literal_(std::to_string(number)) {}
ScriptValue::ScriptValue(long long number) : literal_(std::to_string(number)) {}
ScriptValue::ScriptValue(double number) : literal_(NumberLiteral(number)) {}
ScriptValue::ScriptValue(std::string_view text) : literal_(JsonLiteral(text)) {}
ScriptValue::ScriptValue(const std::string& text) : ScriptValue(std::string_view(text)) {}
ScriptValue::ScriptValue(const char* text) : ScriptValue(std::string_view(text)) {}
// The Raw constructor stores its text without quoting; only these three fixed expressions use it.
ScriptValue ScriptValue::ThisElement() {
  return {Raw{}, "this"};
}
ScriptValue ScriptValue::ThisValue() {
  return {Raw{}, "this.value"};
}
ScriptValue ScriptValue::ThisChecked() {
  return {Raw{}, "this.checked"};
}

Action Action::Command(std::string_view name, std::initializer_list<ScriptValue> args) {
  RequireIdentifier("command", name);
  Action a;
  // The name goes in as a JSON string and the arguments as an array, e.g. Command("Open",{7,"x"})
  // gives KelvoCommand("Open",[7,"x"]).
  a.script_ = CallScript("KelvoCommand", JsonLiteral(name) + ",[" + ArgList(args) + "]");
  return a;
}

Action Action::Page(std::string_view function, std::initializer_list<ScriptValue> args) {
  RequireIdentifier("page function", function);
  Action a;
  // The function name itself becomes the callee, which is why it must pass the identifier check:
  // Page("CalendarShow",{"d"}) gives CalendarShow("d").
  a.script_ = CallScript(function, ArgList(args));
  return a;
}

Action& Action::StopPropagation() {
  // Prepended, so it runs before the action's own calls, including any added afterwards with Then.
  script_ = "event.stopPropagation();" + script_;
  return *this;
}

Action& Action::Then(const Action& next) {
  // Statements join with ";": A.Then(B) gives A;B, both run in order by the same handler.
  script_ += ";" + next.script_;
  return *this;
}

// Escapes the five characters that could end a quoted attribute or open markup; every other byte,
// non-ASCII included, passes through.
std::string AttributeEscaped(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string EventAttribute(std::string_view event, const Action& action) {
  RequireIdentifier("event", event);
  // "click", not "onclick": the attribute's "on" is written here.
  if (StartsWithOn(event)) throw std::invalid_argument("event named with its on: " + std::string(event));
  // E.g. event "click" with script f("a") gives onclick="f(&quot;a&quot;)"; the browser turns the
  // entities back into quotes before running the script.
  return "on" + std::string(event) + "=\"" + AttributeEscaped(action.Script()) + "\"";
}

Element::Element(std::string_view tag) : tag_(tag) {
  RequireMarkupName("tag", tag);
  // An exact, case-sensitive match against the void list; a void element never gets a closing tag.
  for (const std::string_view v : kVoidTags) isVoid_ = isVoid_ || v == tag;
}

Element& Element::Id(std::string_view id) {
  return Attr("id", id);
}

Element& Element::Class(std::string_view names) {
  // Splits at single blanks; a run of blanks yields empty pieces, which are skipped, so "a  b"
  // adds "a b" after any classes added earlier.
  std::size_t at = 0;
  while (at < names.size()) {
    const std::size_t end = std::min(names.find(' ', at), names.size());
    const std::string_view one = names.substr(at, end - at);
    if (!one.empty()) {
      RequireMarkupName("class", one);
      if (!classes_.empty()) classes_.push_back(' ');
      classes_ += one;
    }
    // When no further blank is found, end equals the size, so at passes the end and the loop
    // stops.
    at = end + 1;
  }
  return *this;
}

Element& Element::Attr(std::string_view name, std::string_view value) {
  RequireMarkupName("attribute", name);
  // These names have their own calls (On, Size, Class) that check their values, so through Attr no
  // event or style can carry unchecked text.
  if (StartsWithOn(name) || name == "style" || name == "class")
    throw std::invalid_argument("attribute through its own call: " + std::string(name));
  attrs_ += ' ';
  attrs_ += name;
  attrs_ += "=\"";
  attrs_ += AttributeEscaped(value);
  attrs_ += '"';
  return *this;
}

Element& Element::Flag(std::string_view name, bool on) {
  RequireMarkupName("attribute", name);
  if (StartsWithOn(name)) throw std::invalid_argument("event as a flag: " + std::string(name));
  // A false flag writes nothing; a true one writes the bare name, e.g. " disabled".
  if (on) {
    attrs_ += ' ';
    attrs_ += name;
  }
  return *this;
}

Element& Element::On(std::string_view event, const Action& action) {
  // An empty Action adds no attribute, so callers may pass one that does nothing without checking
  // it; the event name is not checked in that case.
  if (action.Empty()) return *this;
  attrs_ += ' ';
  attrs_ += EventAttribute(event, action);
  return *this;
}

Element& Element::Size(std::string_view property, double value, std::string_view unit) {
  bool known = false;
  for (const std::string_view p : kSizeProperties) known = known || p == property;
  // Only the listed properties, and only px, %, em, rem or no unit, are accepted: Size("width",
  // 25, "%") appends "width:25%;".
  if (!known || !(unit == "px" || unit == "%" || unit == "em" || unit == "rem" || unit.empty()))
    throw std::invalid_argument("not an inline size: " + std::string(property));
  styles_ += property;
  styles_ += ':';
  styles_ += NumberLiteral(value);
  styles_ += unit;
  styles_ += ';';
  return *this;
}

Element& Element::Child(const Html& child) {
  body_ += child.Str();
  return *this;
}

Element& Element::Children(const std::vector<Html>& children) {
  for (const Html& c : children) body_ += c.Str();
  return *this;
}

Html Element::Done() const {
  std::string out;
  // The extra 24 covers the fixed syntax around the parts: brackets, the class and style attribute
  // text and their quotes.
  out.reserve(tag_.size() * 2 + attrs_.size() + classes_.size() + styles_.size() + body_.size() +
              24);
  out.push_back('<');
  out += tag_;
  // The class comes first, then the attributes in call order, then the style, whatever order the
  // builder calls came in.
  if (!classes_.empty()) out += " class=\"" + classes_ + '"';
  out += attrs_;
  if (!styles_.empty()) out += " style=\"" + styles_ + '"';
  out.push_back('>');
  // A void element ends at its opening tag; a body added to it is not written.
  if (isVoid_) return Html(std::move(out));
  out += body_;
  out += "</";
  out += tag_;
  out.push_back('>');
  return Html(std::move(out));
}

}  // namespace kelvo
