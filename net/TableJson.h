#pragma once
// Server answers of kind Op into result tables.

#include <string>

#include "net/MemTable.h"

namespace kelvo {

// Drops the first character (a whole UTF-8 character) of the caller's text,
// then loads the rest, a JSON array of objects, into the table: columns
// recreated from the member names (first appearance order, case ignored),
// one row per element. Nested arrays and objects are not expanded: such a
// member reads as empty. Returns whether the table is open afterwards; "[]"
// leaves it closed and empty. Text that is not an array of objects returns
// false and leaves the table as it was. Never throws.
bool FillTableFromJson(std::string& text, TMemTable& table);

// The first UTF-8 character of text removed in place.
void DropFirstCharacter(std::string& text);

}  // namespace kelvo
