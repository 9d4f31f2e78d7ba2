#pragma once
// The id of a server row as the number it must be. A row whose id is anything
// else is refused by its screen: such text never reaches markup or a handler.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "net/MemTable.h"
#include "util/Log.h"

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

// The id in a column of the table's current row; a row without one is
// logged under `where`, for its screen to leave out.
inline std::optional<long long> RowIdIn(TMemTable& t, std::string_view column,
                                        std::string_view where) {
  const auto id = t.FindField(column) ? RowId(t.AsString(column)) : std::nullopt;
  if (!id)
    LogError(std::string(where), "a row whose " + std::string(column) + " is no number was left out");
  return id;
}

}  // namespace kelvo
