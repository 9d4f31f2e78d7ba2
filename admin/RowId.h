#pragma once
// Ids the server sends stand in markup and in commands as numbers. A row
// whose id is not a whole number is refused: left out of the screen, with an
// error in the log, never written into markup as text.

#include <optional>
#include <string_view>

#include "net/MemTable.h"

namespace kelvo {

// The current row's `column` as a non-negative whole number; nothing (and the
// row named in the log under `screen`) when it holds anything else.
std::optional<long long> RowId(const TMemTable& table, std::string_view column,
                               std::string_view screen);

// The same for a value that came as text (a command's argument, a stored id).
std::optional<long long> IdOf(std::string_view text);

}  // namespace kelvo
