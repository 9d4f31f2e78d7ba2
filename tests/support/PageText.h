#pragma once
// Checks on generated markup; header-only so that fuzz targets, which do not
// link the test fakes, share it.

#include <cstddef>
#include <string>

namespace kelvo::test {

// Every attribute the builders write opens and closes its quote, and data
// inside markup carries its quotes as entities: so each quote character
// occurs an even number of times. A lone one would swallow the markup after
// it into an attribute.
inline bool QuotesBalanced(const std::string& s) {
  std::size_t single = 0, dbl = 0;
  for (const char c : s) {
    single += c == '\'';
    dbl += c == '"';
  }
  return single % 2 == 0 && dbl % 2 == 0;
}

}  // namespace kelvo::test
