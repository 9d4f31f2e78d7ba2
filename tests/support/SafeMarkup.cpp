/*
 * Parses markup with gumbo as a div's content and walks its elements depth first, so every check
 * sees them in document order. MarkupShape keeps only each element's tag and attribute names.
 * UnsafeMarkup flags script elements, javascript: links, styles beyond plain sizes, and event
 * handlers that a small reader (Literal, Identifier, Expect, Literals, Call, SafeScript) cannot
 * read as calls with literal arguments. CommandsIn turns each handler into Name(args). The readers
 * share one position passed by reference; once any of them fails, the whole read is abandoned, so
 * a part-moved position is never used again.
 */
#include "SafeMarkup.h"

#include <gumbo.h>

#include <cctype>
#include <functional>
#include <regex>

namespace kelvo::test {
namespace {

// Only element and template nodes are visited and descended into; text, comment and whitespace
// nodes end the walk there. Recursion depth follows the nesting depth.
void Walk(const GumboNode* node, const std::function<void(const GumboElement&)>& visit) {
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
  visit(node->v.element);
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    Walk(static_cast<const GumboNode*>(children.data[i]), visit);
}

// The parse output is destroyed as soon as the walk ends, so `visit` must copy whatever it keeps;
// the GumboElement it receives is gone once EachElement returns.
template <typename Visit>
void EachElement(std::string_view markup, Visit&& visit) {
  // Parsed as the content of a body, which is where the page puts it.
  GumboOptions options = kGumboDefaultOptions;
  // With no fragment context, gumbo builds a whole document and adds html, head and body elements,
  // which would then appear in every shape.
  options.fragment_context = GUMBO_TAG_DIV;
  GumboOutput* out = gumbo_parse_with_options(&options, markup.data(), markup.size());
  Walk(out->root, [&](const GumboElement& e) { visit(e); });
  gumbo_destroy_output(&options, out);
}

// Known tags come back in their normalized lowercase form. Unknown and custom tags have no
// normalized name, so the name is cut from the tag's source text as it was written.
std::string TagName(const GumboElement& e) {
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  GumboStringPiece piece = e.original_tag;
  gumbo_tag_from_original_text(&piece);
  return std::string(piece.data, piece.length);
}

// A script literal at `at`: a JSON string, a number, or this / this.value /
// this.checked. Moves `at` past it.
bool Literal(std::string_view s, std::size_t& at) {
  // String branch: reads a JSON string up to its closing quote. `at` moves only on success.
  if (at >= s.size()) return false;
  if (s[at] == '"') {
    for (std::size_t i = at + 1; i < s.size(); ++i) {
      const unsigned char c = s[i];
      if (c == '\\') {
        if (i + 1 >= s.size()) return false;
        const char n = s[i + 1];
        if (n == 'u') {
          if (i + 5 >= s.size()) return false;
          for (int k = 2; k < 6; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(s[i + k]))) return false;
          i += 5;
        } else if (std::string_view("\"\\/bfnrt").find(n) != std::string_view::npos) {
          ++i;
        } else {
          return false;
        }
      } else if (c == '"') {
        at = i + 1;
        return true;
      } else if (c < 0x20 || c == 0x7f) {
        return false;
      }
      // A raw U+2028 / U+2029 would end the line in older readers.
      if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
          (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8)
        return false;
    }
    // The input ran out before any closing quote was found.
    return false;
  }
  // The regex is searched from `at`, and ^ pins the match to that position. Alternation takes the
  // first branch that matches, so this.value is tried before the bare this. A longer name such as
  // this.valueX matches only its this.value prefix, and the caller then refuses the X, which is
  // neither a comma nor a closing bracket.
  static const std::regex kBare(R"(^(-?[0-9]+(\.[0-9]+)?(e-?[0-9]+)?|this\.value|this\.checked|this))");
  std::cmatch m;
  if (!std::regex_search(s.data() + at, s.data() + s.size(), m, kBare)) return false;
  at += m.length(0);
  return true;
}

// Accepts letters, digits, _ and $, but not a leading digit. `at` moves even when the read fails,
// so callers drop the position in that case.
bool Identifier(std::string_view s, std::size_t& at) {
  const std::size_t start = at;
  while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_' || s[at] == '$'))
    ++at;
  return at > start && !std::isdigit(static_cast<unsigned char>(s[start]));
}

// substr stops at the end of the string, so a tail shorter than `what` compares unequal and `at`
// stays where it was.
bool Expect(std::string_view s, std::size_t& at, std::string_view what) {
  if (s.substr(at, what.size()) != what) return false;
  at += what.size();
  return true;
}

// Reads a comma-separated list of literals but leaves `close` for the caller to consume. An empty
// list passes only when `close` comes first. A trailing comma fails, because Literal then meets
// `close`.
bool Literals(std::string_view s, std::size_t& at, char close) {
  if (at < s.size() && s[at] == close) return true;
  while (true) {
    if (!Literal(s, at)) return false;
    if (at < s.size() && s[at] == ',') {
      ++at;
      continue;
    }
    return at < s.size() && s[at] == close;
  }
}

// One call: KelvoCommand("Name",[lits]) or name(lits).
bool Call(std::string_view s, std::size_t& at) {
  if (Expect(s, at, "KelvoCommand(")) {
    std::size_t nameAt = at;
    if (!Literal(s, at)) return false;
    std::size_t inName = nameAt + 1;
    if (!Identifier(s, inName) || inName != at - 1) return false;
    // No spaces are allowed anywhere: the exact text ",[" and "])" must follow the name and the
    // list.
    if (!Expect(s, at, ",[") || !Literals(s, at, ']')) return false;
    return Expect(s, at, "])");
  }
  // A page-function call: an identifier, "(", literals, and the closing ")".
  if (!Identifier(s, at) || !Expect(s, at, "(") || !Literals(s, at, ')')) return false;
  return Expect(s, at, ")");
}

// A handler is an optional stopPropagation prefix followed by calls separated by ";", with no
// trailing ";". The whole value must be used up; an empty value fails at the first Call.
bool SafeScript(std::string_view s) {
  std::size_t at = 0;
  Expect(s, at, "event.stopPropagation();");
  while (true) {
    if (!Call(s, at)) return false;
    if (at == s.size()) return true;
    if (!Expect(s, at, ";")) return false;
  }
}

}  // namespace

// Built once and returned by reference. The 10000-character entry tries length; the others try
// quote, tag, script-end, line-separator and bidi-override break-outs.
const std::vector<std::string>& HostileValues() {
  static const std::vector<std::string> values{
      "\");alert(1);//",
      "'-alert(1)-'",
      "<img src=x onerror=alert(1)>",
      "&quot;",
      "</script><script>alert(1)</script>",
      "a\u2028b",
      "\u202Egnp.exe",
      std::string(10000, 'x'),
      "\" onmouseover=\"alert(1)",
      "' onmouseover='alert(1)",
      "\\\"",
  };
  return values;
}

// Attribute values are dropped, so only elements or attributes that a value added or removed
// change the shape. Names keep the order gumbo stores them in.
std::vector<std::string> MarkupShape(std::string_view markup) {
  std::vector<std::string> shape;
  EachElement(markup, [&](const GumboElement& e) {
    std::string one = TagName(e);
    for (unsigned i = 0; i < e.attributes.length; ++i)
      one += std::string(" ") + static_cast<const GumboAttribute*>(e.attributes.data[i])->name;
    shape.push_back(std::move(one));
  });
  return shape;
}

std::vector<std::string> UnsafeMarkup(std::string_view markup) {
  std::vector<std::string> faults;
  // A style must be zero or more "name:number[unit];" pieces, each ending in ";".
  // "width:12px;height:50%;" passes and an empty style passes, while "width:12px" without its ";"
  // does not.
  static const std::regex kSizes(R"(^([a-z-]+:-?[0-9.]+(px|%|em|rem)?;)*$)");
  EachElement(markup, [&](const GumboElement& e) {
    const std::string tag = TagName(e);
    if (tag == "script") faults.push_back("a script element");
    for (unsigned i = 0; i < e.attributes.length; ++i) {
      const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
      const std::string_view name = a->name;
      const std::string_view value = a->value;
      // Only names longer than "on" that start with it count as handlers. An empty handler is
      // allowed. Quoted values are cut to 120 characters to keep each line short.
      if (name.size() > 2 && name.substr(0, 2) == "on" && !value.empty() && !SafeScript(value))
        faults.push_back("<" + tag + "> " + std::string(name) + "=" + std::string(value.substr(0, 120)));
      if (name == "style" && !std::regex_match(value.begin(), value.end(), kSizes))
        faults.push_back("<" + tag + "> style=" + std::string(value.substr(0, 120)));
      // Matches that exact lowercase prefix at the very start of the value.
      if ((name == "href" || name == "src") && value.substr(0, 11) == "javascript:")
        faults.push_back("<" + tag + "> " + std::string(name) + " runs script");
    }
  });
  return faults;
}

// The regex must match the whole script. The greedy (.*) runs to the final "])", so for
// KelvoCommand("Open",[3,"a"]) group 1 is Open and group 2 is 3,"a", which gives Open(3,"a"). A
// script that does not match, such as a page call or an empty handler, is kept as written.
std::vector<std::string> CommandsIn(std::string_view markup) {
  std::vector<std::string> commands;
  static const std::regex kCommand(R"re(KelvoCommand\("([A-Za-z_$][\w$]*)",\[(.*)\]\)$)re");
  EachElement(markup, [&](const GumboElement& e) {
    for (unsigned i = 0; i < e.attributes.length; ++i) {
      const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
      const std::string_view name = a->name;
      if (name.size() <= 2 || name.substr(0, 2) != "on") continue;
      std::string script = a->value;
      const std::string stop = "event.stopPropagation();";
      // rfind at position 0 is a starts-with test; the prefix is removed so that it does not block
      // the anchored match.
      if (script.rfind(stop, 0) == 0) script.erase(0, stop.size());
      std::smatch m;
      if (std::regex_match(script, m, kCommand))
        commands.push_back(m[1].str() + "(" + m[2].str() + ")");
      else
        commands.push_back(script);
    }
  });
  return commands;
}

}  // namespace kelvo::test
