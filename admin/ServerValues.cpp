/*
 * Reads ids and Solar Hijri dates from server and page text. IdOf and RowId accept only a
 * non-negative whole number, and the two date helpers convert between the stored digits and the
 * page's slashed form.
 */
#include "admin/ServerValues.h"

#include <charconv>
#include <string>

#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

std::optional<long long> IdOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0)
    return std::nullopt;
  return v;
}

std::optional<long long> RowId(const TMemTable& table, std::string_view column,
                               std::string_view screen) {
  const std::string text = table.FindField(column) ? table.AsString(column) : std::string();
  std::optional<long long> id = IdOf(text);
  if (!id)
    LogError(std::string(screen), "a row whose " + std::string(column) + " is not a number (\"" +
                                      text.substr(0, 40) + "\") is left out");
  return id;
}

std::string ShamsiDateText(std::string_view yyyymmdd) {
  std::string digits = WesternDigits(yyyymmdd);
  const auto first = digits.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "0000/00/00";
  digits = digits.substr(first, digits.find_last_not_of(" \t\r\n") - first + 1);
  if (digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string::npos)
    return "0000/00/00";
  // Short input is padded with leading zeros to eight digits, so "140509" becomes "00140509"; more
  // than eight digits or any non-digit gives the zero date instead.
  return DateMask(std::string(8 - digits.size(), '0') + digits, true);
}

std::string DateDigits(std::string_view pageDate) {
  std::string out;
  // Each character that is not a digit after WesternDigits is dropped, so "1405/09/25" gives
  // "14050925" and a text without digits gives "".
  for (char c : WesternDigits(pageDate))
    if (c >= '0' && c <= '9') out += c;
  return out;
}

}  // namespace kelvo
