#include "web/PageCallScript.h"

#include <cstdint>

namespace kelvo {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  size_t len;
  std::uint32_t cp;
  // ASCII is one byte; lead bytes C0, C1, F5 and above, and stray continuation bytes all reach the
  // last branch and are refused.
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused rather than read past the end.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Two-byte overlongs are already excluded by starting at C2; a three-byte one such as E0 80 80
  // decodes to 0, below 0x800, and is refused.
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return len;
}

void AppendUnicodeEscape(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
}

}  // namespace

std::string JsonQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t len = Utf8SequenceLength(text, i);
    // An invalid byte becomes U+FFFD and only that one byte is consumed, so the following byte is
    // examined afresh.
    if (len == 0) {
      AppendUnicodeEscape(out, 0xFFFD);
      ++i;
      continue;
    }
    if (len == 3 && c == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
         static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      AppendUnicodeEscape(out, static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
    } else if (len > 1) {
      out.append(text.substr(i, len));
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
      AppendUnicodeEscape(out, c);
    } else {
      out.push_back(static_cast<char>(c));
    }
    i += len;
  }
  out.push_back('"');
  return out;
}

std::string BuildPageCallScript(const std::string& name, const std::vector<std::string>& args) {
  const std::string quotedName = JsonQuote(name);
  std::string argList;
  for (const auto& arg : args) {
    if (!argList.empty()) argList.push_back(',');
    argList += JsonQuote(arg);
  }
  // For name "Show" and args {"a"}, this gives (function(){var
  // f=window["Show"];...f.apply(window,["a"]);...})(). A null or undefined result comes back as an
  // empty string, and any other result as String(r).
  return "(function(){var f=window[" + quotedName + "];if(typeof f!=='function')throw new Error(" +
         JsonQuote(kMissingPageFunction) + "+" + quotedName + ");var r=f.apply(window,[" + argList +
         "]);return r===undefined||r===null?'':String(r);})()";
}

}  // namespace kelvo
