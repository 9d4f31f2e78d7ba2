#pragma once
// Text and number helpers used wherever user or server text is put into
// generated HTML, into a script argument or into a request string.
//
// Text is UTF-8. Which helpers escape markup: EscapeUserText, SafeText and
// convert. TextUrlsToLinks and NewLineToBr do not: they also run over markup
// written by the client itself (list titles, headings), so server and user
// text must go through EscapeUserText (or SafeText / convert) first.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo {

// At most this many links are made per text; further URL tokens stay text.
inline constexpr std::size_t kMaxLinksPerText = 100;

// Text from the server or another user is data: every "<", ">", '"' and "'"
// becomes an entity so that it shows as text and can never open a tag, leave
// an attribute or break a page-call argument. The line-break tag "<br>" that
// stored texts carry is kept, and "&" is left alone because stored texts carry
// entities that must keep showing as before.
std::string EscapeUserText(std::string_view text);

std::string NewLineToBr(std::string_view text, bool toBr);
std::string DateMask(std::string_view text, bool toDisplay);
std::string TimeMask(std::string_view text, bool toDisplay);

bool IsUrl(std::string_view token);
// Whether text starts with lowerPrefix, ASCII letters of text compared in any
// case (schemes: "KelvoSch:", "HTTP://", "file://").
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix);

// An address the OpenURL command may hand to the desktop's browser: http or
// https (scheme in any case) followed by something, and no control character,
// which could split it into two where the desktop's opener hands it on.
bool IsHttpAddress(std::string_view address);
// The same test under the name the e-mail fields use; it checks no e-mail syntax.
bool ValidateEmail(std::string_view emailAddress);

// URL tokens (separated by blanks, line feeds, carriage returns and "<br>")
// become links that send the OpenURL command; then line feeds become "<br>"
// and carriage returns vanish. The text around the links is not escaped.
std::string TextUrlsToLinks(std::string_view text);
// The same, written onto the end of out.
void AppendTextUrlsToLinks(std::string_view text, std::string& out);
// Whether TextUrlsToLinks changes the text at all: most texts hold no
// address and no line end, and a caller may copy those as they are.
bool TextNeedsLinks(std::string_view text);
// For server text: escapes it as EscapeUserText does, makes links as above and
// turns line feeds into "<br>".
std::string convert(std::string_view Text);

// Replaces the characters that break single-quoted attributes, script strings
// and the request string by look-alikes, and escapes "<" and ">" (keeping
// "<br>"). forEditor: "<br>" becomes a textarea line break; otherwise URLs
// become links as in TextUrlsToLinks.
std::string SafeText(std::string_view text, bool forEditor);

std::string FileSizeText(std::int64_t n);

// Extended Arabic-Indic (Persian) digits to ASCII digits; nothing else changes.
std::string NumberToAscii(std::string_view AData);

// One or more ASCII digits and nothing else (no sign, no blank).
bool IsDigits(std::string_view text);
// The text without blanks (spaces, tabs, line ends) at either end.
std::string Trimmed(std::string_view text);

// --- code-point helpers for the fixed-position readers -----------------

// The code points from 1-based position `pos`, at most `count` of them.
std::string CodePointCopy(std::string_view text, std::size_t pos, std::size_t count);
std::size_t CodePointLength(std::string_view text);

// Reads a decimal integer as the fixed-position readers do: leading blanks and
// one sign allowed, nothing else. Throws ConvertError otherwise.
class ConvertError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
int StrToInt(std::string_view text);

}  // namespace kelvo
