#pragma once
// The id of a server row as the number it must be. A row whose id is anything
// else is refused by its screen: such text never reaches markup or a handler.

#include <charconv>
#include <optional>
#include <string_view>

namespace kelvo {

// Decimal digits with blanks around; nullopt for anything else.
inline std::optional<long long> RowId(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  long long id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

}  // namespace kelvo
