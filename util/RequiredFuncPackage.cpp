#include "util/RequiredFuncPackage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "util/Display.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvo {
namespace {

constexpr std::string_view kBr = "<br>";

bool StartsWithAt(std::string_view text, std::size_t i, std::string_view what) {
  return text.substr(i, what.size()) == what;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t hit; (hit = text.find(from, start)) != std::string::npos;
       start = hit + from.size()) {
    out.append(text, start, hit - start);
    out.append(to);
  }
  out.append(text, start);
  text.swap(out);
}

void AppendEscaped(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && StartsWithAt(text, i, kBr)) {
      out.append(kBr);
      i += kBr.size() - 1;
      continue;
    }
    switch (text[i]) {
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      case '\'':
        out.append("&#39;");
        break;
      default:
        out.push_back(text[i]);
    }
  }
}

// Word characters of the URL pattern: ASCII letters, digits and "_".
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsHostChar(char c) {
  return IsWordChar(c) || c == '.' || c == '-';
}
bool IsTailChar(char c) {
  return IsHostChar(c) || std::string_view("_~:/?#[]@!$&()*+,;=").find(c) != std::string_view::npos;
}

// The URL pattern after its optional scheme: a host part of word characters,
// dots and dashes with a dot inside it, then at least one more character,
// all of them from the tail class. Checked in one pass instead of through a
// regular expression, whose backtracking grows with the token.
bool MatchesHostAndTail(std::string_view x) {
  if (x.size() < 4) return false;
  std::size_t hostRun = 0;
  while (hostRun < x.size() && IsHostChar(x[hostRun])) ++hostRun;
  for (std::size_t i = hostRun; i < x.size(); ++i)
    if (!IsTailChar(x[i])) return false;
  // The host part may take at most all but the last character; its dot needs
  // a character on each side inside it.
  const std::size_t host = std::min(hostRun, x.size() - 1);
  for (std::size_t i = 1; i + 2 <= host; ++i)
    if (x[i] == '.') return true;
  return false;
}

// A link that opens the address through the client: the command OpenURL
// with the address and an empty package name, sent as a command message
// (KelvoCommand), since an address holding "," ")" or a final ";" would be
// cut by the command-address grammar. A token without a scheme is opened as
// http. The onclick value is single-quoted and holds no literal quote, its
// script's quotes written as entities, so the markup passes through any
// page-call quoting unchanged; the URL tokens hold no quote, backslash or
// blank that could end the script string. "&" is written "&amp;": an entity
// in the text such as "&#39;" must not turn back into a quote there.
void AppendLink(std::string_view token, std::string& out) {
  out.append(
      "<a class='link text-color-blue no-ripple' "
      "onclick='KelvoCommand(&quot;OpenURL&quot;,[&quot;");
  if (!StartsWithAt(token, 0, "http://") && !StartsWithAt(token, 0, "https://"))
    out.append("http://");
  for (char c : token) {
    if (c == '&')
      out.append("&amp;");
    else
      out.push_back(c);
  }
  out.append("&quot;,&quot;&quot;])'>");
  out.append(token);
  out.append("</a>");
}

using UrlTest = bool (*)(std::string_view);

// One pass over the text: tokens that pass the test become links (the first
// kMaxLinksPerText of them), the rest is copied, escaped when asked; line
// feeds become "<br>" and carriage returns vanish. Every occurrence of a URL
// token is its own link, so a URL that stands twice is linked in both places,
// and the work stays linear in the text's length.
void AppendLinked(std::string_view text, UrlTest isUrl, bool escape, std::string& out) {
  std::size_t links = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '\n' || c == '\r') {
      if (c == '\n') out.append(kBr);
      ++i;
      continue;
    }
    if (c == '<' && StartsWithAt(text, i, kBr)) {
      out.append(kBr);
      i += kBr.size();
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\r' &&
           !(text[end] == '<' && StartsWithAt(text, end, kBr)))
      ++end;
    const std::string_view token = text.substr(i, end - i);
    if (links < kMaxLinksPerText && isUrl(token)) {
      AppendLink(token, out);
      ++links;
    } else if (escape) {
      AppendEscaped(token, out);
    } else {
      out.append(token);
    }
    i = end;
  }
}

std::string Linked(std::string_view text, UrlTest isUrl, bool escape) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendLinked(text, isUrl, escape, out);
  return out;
}

#ifdef __SSE2__
// The sixteen bytes from `at`, each all ones where a '.', '\n' or '\r' stands.
__m128i DotsAndLineEnds(const char* at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')),
                      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                   _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
}
#endif

bool IsDotOrLineEnd(char c) {
  return c == '.' || c == '\n' || c == '\r';
}

// Where the first '.', '\n' or '\r' at or after `from` lies, or the text's
// size. Every text of every list row passes through here, and most hold
// none of them, so the scan takes sixteen bytes a step where it can.
std::size_t FindDotOrLineEnd(std::string_view text, std::size_t from) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
#ifdef __SSE2__
  auto hits = [s](std::size_t at) { return _mm_movemask_epi8(DotsAndLineEnds(s + at)); };
  for (; i + 16 <= n; i += 16)
    if (const int mask = hits(i)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  // The rest in one last step over the final sixteen bytes, minus those
  // before i.
  if (i < n && n >= 16) {
    const std::size_t last = n - 16;
    const int mask = hits(last) & (0xFFFF << (i - last));
    return mask ? last + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  for (; i < n; ++i)
    if (IsDotOrLineEnd(s[i])) return i;
  return n;
}

// Whether the text holds a '.', '\n' or '\r' at all. Most list titles and
// names hold none, and this answers without a stop at every block.
bool HasDotOrLineEnd(std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
#ifdef __SSE2__
  if (n >= 16) {
    __m128i any = DotsAndLineEnds(s + n - 16);
    for (std::size_t i = 0; i + 16 < n; i += 16) any = _mm_or_si128(any, DotsAndLineEnds(s + i));
    return _mm_movemask_epi8(any) != 0;
  }
#endif
  for (std::size_t i = 0; i < n; ++i)
    if (IsDotOrLineEnd(s[i])) return true;
  return false;
}

// What a text needs before it goes into a page. Every URL token has a dot
// with a host character on each side; most list titles and names have none,
// and skip the token pass.
struct TextMarks {
  bool mayHoldAddress = false;
  bool hasLineEnd = false;
};

TextMarks MarksOf(std::string_view text) {
  TextMarks marks;
  for (std::size_t at = FindDotOrLineEnd(text, 0); at < text.size();
       at = FindDotOrLineEnd(text, at + 1)) {
    if (text[at] != '.') {
      marks.hasLineEnd = true;
    } else if (at > 0 && at + 1 < text.size() && IsHostChar(text[at - 1]) &&
               IsHostChar(text[at + 1])) {
      marks.mayHoldAddress = true;
      break;
    }
  }
  return marks;
}

std::string FormatWithMask(std::string_view text, std::size_t digits,
                           std::initializer_list<std::size_t> cutsFromRight, char sep) {
  long long value = 0;
  try {
    value = StrToInt(text);
  } catch (const ConvertError&) {
    value = 0;
  }
  std::string out = value < 0 ? "-" : "";
  std::string number = std::to_string(value < 0 ? -value : value);
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  for (std::size_t cut : cutsFromRight) number.insert(number.size() - cut, 1, sep);
  return out + number;
}

std::string WithoutChar(std::string_view text, char c) {
  std::string out;
  for (char x : text)
    if (x != c) out.push_back(x);
  return out;
}

}  // namespace

std::string EscapeUserText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(text, out);
  return out;
}

std::string NewLineToBr(std::string_view text, bool toBr) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (toBr) out.append(kBr);
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string DateMask(std::string_view text, bool toDisplay) {
  // Cuts count from the right of the text as it grows: "yyyymm/dd", then "yyyy/mm/dd".
  return toDisplay ? FormatWithMask(text, 8, {2, 5}, '/') : WithoutChar(text, '/');
}

std::string TimeMask(std::string_view text, bool toDisplay) {
  return toDisplay ? FormatWithMask(text, 4, {2}, ':') : WithoutChar(text, ':');
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerPrefix[i])
      return false;
  }
  return true;
}

bool IsHttpAddress(std::string_view address) {
  // Something must follow the scheme.
  auto hasScheme = [address](std::string_view scheme) {
    return address.size() > scheme.size() && StartsWithNoCase(address, scheme);
  };
  if (!hasScheme("http://") && !hasScheme("https://")) return false;
  return std::none_of(address.begin(), address.end(),
                      [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; });
}

bool IsUrl(std::string_view token) {
  if (token.empty()) return false;
  for (std::string_view scheme : {"https://", "http://"})
    if (token.substr(0, scheme.size()) == scheme && MatchesHostAndTail(token.substr(scheme.size())))
      return true;
  return MatchesHostAndTail(token);
}

bool ValidateEmail(std::string_view emailAddress) {
  return IsUrl(emailAddress);
}

void AppendTextUrlsToLinks(std::string_view text, std::string& out) {
  const TextMarks marks = MarksOf(text);
  if (marks.mayHoldAddress) {
    AppendLinked(text, &IsUrl, false, out);
    return;
  }
  if (!marks.hasLineEnd) {
    out.append(text);
    return;
  }
  for (char c : text) {
    if (c == '\n')
      out.append(kBr);
    else if (c != '\r')
      out.push_back(c);
  }
}

bool TextNeedsLinks(std::string_view text) {
  if (!HasDotOrLineEnd(text)) return false;
  const TextMarks marks = MarksOf(text);
  return marks.mayHoldAddress || marks.hasLineEnd;
}

std::string TextUrlsToLinks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendTextUrlsToLinks(text, out);
  return out;
}

std::string convert(std::string_view Text) {
  // Shown text reads in the screens' one digit system, as typed in either.
  return Linked(WesternDigits(Text), &ValidateEmail, true);
}

std::string SafeText(std::string_view text, bool forEditor) {
  std::string s(text);
  ReplaceAll(s, "\"", "\u201D");
  ReplaceAll(s, "'", "\u2018");
  ReplaceAll(s, ";", "\u061B");
  ReplaceAll(s, ",", "\u060C");
  if (!forEditor) return Linked(s, &IsUrl, true);
  s = EscapeUserText(s);
  ReplaceAll(s, kBr, "&#13;&#10;");
  return s;
}

std::string FileSizeText(std::int64_t n) {
  static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
  int e = 0;
  while (e < 8 && static_cast<double>(n) > static_cast<double>(std::pow(1024.0f, float(e + 1))))
    ++e;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(n) / std::pow(1024.0, e));
  std::string number = buf;
  // "###0.##": at most two decimals, no trailing zeros, no lone point.
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  if (number == "-0") number = "0";
  return number + " " + kUnits[e];
}

std::string NumberToAscii(std::string_view AData) {
  std::string out;
  out.reserve(AData.size());
  for (std::size_t i = 0; i < AData.size(); ++i) {
    // U+06F0..U+06F9 are the bytes DB B0..DB B9.
    const auto lead = static_cast<unsigned char>(AData[i]);
    if (lead == 0xDB && i + 1 < AData.size()) {
      const auto next = static_cast<unsigned char>(AData[i + 1]);
      if (next >= 0xB0 && next <= 0xB9) {
        out.push_back(static_cast<char>('0' + (next - 0xB0)));
        ++i;
        continue;
      }
    }
    out.push_back(AData[i]);
  }
  return out;
}

std::string CodePointCopy(std::string_view text, std::size_t pos, std::size_t count) {
  std::size_t index = 0;  // 1-based position of the code point that starts at i
  std::size_t begin = text.size(), end = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    ++index;
    if (index == pos) begin = i;
    if (pos >= 1 && index == pos + count) {
      end = i;
      break;
    }
  }
  if (pos == 0 || begin >= end) return {};
  return std::string(text.substr(begin, end - begin));
}

std::size_t CodePointLength(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

int StrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) throw ConvertError("'" + std::string(text) + "' is not a valid integer");
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || value > INT_MAX)
      throw ConvertError("'" + std::string(text) + "' is not a valid integer");
    value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN)
    throw ConvertError("'" + std::string(text) + "' is not a valid integer");
  return static_cast<int>(value);
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

}  // namespace kelvo
