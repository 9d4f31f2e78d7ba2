#pragma once
// The id of a row the server sent, read as the number it must be. A row
// whose id is not a whole positive number is refused by its screen: never
// written into markup as text.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/MemTable.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

// Decimal digits (Persian ones too) with blanks around; nullopt for anything else.
inline std::optional<long long> RowId(std::string_view raw) {
  const std::string ascii = NumberToAscii(raw);
  std::string_view text = ascii;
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
inline std::optional<long long> RowIdIn(const TMemTable& t, std::string_view column,
                                        std::string_view where) {
  const auto id = t.FindField(column) ? RowId(t.AsString(column)) : std::nullopt;
  if (!id)
    LogError(std::string(where), "a row whose " + std::string(column) + " is no number was left out");
  return id;
}

// An id the server sends as text, read as a number; text that is none is
// refused with an error in the log naming `where`.
inline std::optional<std::int64_t> ServerId(std::string_view text, std::string_view where) {
  if (const auto id = RowId(text)) return *id;
  LogError(std::string(where), "a row whose id is not a number was left out");
  return std::nullopt;
}

// A positive id: "12abc", "" and "0" are none.
inline std::optional<std::int64_t> CheckedId(const FieldValue& value, std::string_view column,
                                             std::string_view screen) {
  const std::string text = value.AsString();
  const auto id = RowId(text);
  if (id && *id > 0) return *id;
  LogError(std::string(screen), "row refused, its " + std::string(column) +
                                    " is not a number: " + text.substr(0, 40));
  return std::nullopt;
}

inline std::optional<std::int64_t> IdOf(const TMemTable& t, const TMemTable::Row& row,
                                        std::string_view column, std::string_view screen) {
  return CheckedId(t.ValueIn(row, column), column, screen);
}

// The same for the current row.
inline std::optional<std::int64_t> IdOf(const TMemTable& t, std::string_view column,
                                        std::string_view screen) {
  return CheckedId(t.Field(column), column, screen);
}

}  // namespace kelvo
