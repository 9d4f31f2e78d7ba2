#pragma once
// Values the administration screens read from the server.
//
// Ids stand in markup and in commands as numbers. A row whose id is not a
// whole number is refused: left out of the screen, with an error in the log,
// never written into markup as text.

#include <optional>
#include <string>
#include <string_view>

#include "net/MemTable.h"

namespace kelvo {

// The current row's `column` as a non-negative whole number; nothing (and the
// row named in the log under `screen`) when it holds anything else.
std::optional<long long> RowId(const TMemTable& table, std::string_view column,
                               std::string_view screen);

// The same for a value that came as text (a command's argument, a stored id).
std::optional<long long> IdOf(std::string_view text);

// A Solar Hijri date stored as the digits yyyymmdd (leading zeros may be
// missing; Persian digits read too) as "yyyy/mm/dd"; "0000/00/00" for text
// that is no such date.
std::string ShamsiDateText(std::string_view yyyymmdd);

// The digits of a date the page sends ("1405/09/25", Persian digits too),
// as the server stores it: "14050925".
std::string DateDigits(std::string_view pageDate);

}  // namespace kelvo
