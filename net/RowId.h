#pragma once
// The id of a row the server sent, read as the number it must be. A row
// whose id is not a whole positive number is refused by its screen: never
// written into markup as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/MemTable.h"
#include "util/Log.h"

namespace kelvo {

// The value's text must be the number itself: "12abc", "" and "0" are no ids.
inline std::optional<std::int64_t> CheckedId(const FieldValue& value, std::string_view column,
                                             std::string_view screen) {
  const std::string text = value.AsString();
  const std::int64_t id = value.AsInteger();
  if (id > 0 && std::to_string(id) == text) return id;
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
