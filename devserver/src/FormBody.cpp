/*
 * Splits a URL-encoded body on "&", decodes the name and value of each piece with FormDecode, and
 * keeps the fields in body order. One malformed piece rejects the whole body instead of being
 * dropped.
 */
#include "devserver/src/FormBody.h"

namespace kelvo::devserver {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%" must be followed by two hex digits of either case, so "a%2Bb" gives "a+b". The NUL test runs
// after decoding, so it catches "%00" as well as a literal NUL.
std::optional<std::string> FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A digit past the end counts as -1, so a trailing "%" or "%4" fails the value.
      const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<FormField>> ParseFormBody(std::string_view body) {
  std::vector<FormField> fields;
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view piece = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    auto name = FormDecode(piece.substr(0, eq));
    auto value = FormDecode(piece.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    // Decoding comes first, so "=x" is dropped but "=%zz" still fails the body.
    if (name->empty()) continue;
    fields.push_back({std::move(*name), std::move(*value)});
  }
  return fields;
}

}  // namespace kelvo::devserver
