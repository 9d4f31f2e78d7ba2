/*
 * Turns server ids into numbers: IdOf reads text, and RowId reads a table column through IdOf,
 * logging each refused row under its screen name.
 */
#include "admin/RowId.h"

#include <charconv>
#include <string>

#include "util/Log.h"

namespace kelvo {

std::optional<long long> IdOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Only blanks are trimmed: " 42 " gives 42, while "4x", "-1", "" and a value too large for long
  // long give nothing.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0)
    return std::nullopt;
  return v;
}

std::optional<long long> RowId(const TMemTable& table, std::string_view column,
                               std::string_view screen) {
  const std::string text = table.FindField(column) ? table.AsString(column) : std::string();
  std::optional<long long> id = IdOf(text);
  if (!id)
    LogError(std::string(screen),
             "a row whose " + std::string(column) + " is not a number (\"" + text.substr(0, 40) +
                 "\") is left out");
  return id;
}

}  // namespace kelvo
