#pragma once
// Checks on text that travels inside one double-quoted page-call argument;
// header-only so that fuzz targets, which do not link the test fakes, share it.

#include <cstddef>
#include <string>

namespace kelvo::test {

// Only doubled quotes survive inside the argument; a lone quote would split it.
inline bool QuotesPaired(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '"') continue;
    if (i + 1 >= s.size() || s[i + 1] != '"') return false;
    ++i;
  }
  return true;
}

}  // namespace kelvo::test
