#pragma once
// What the administration screens' tests share: the server's rows, the
// commands a screen's markup sends, and the hostile-value check over its
// builders.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/MemTable.h"
#include "net/TableJson.h"
#include "support/SafeMarkup.h"

namespace kelvo::test {

// The commands the markup sends, in order; the shared list builder writes an
// empty handler on rows that open nothing, which sends nothing.
inline std::vector<std::string> Sent(const std::string& markup) {
  std::vector<std::string> sent = CommandsIn(markup);
  std::erase(sent, "");
  return sent;
}

// The rows of a JSON array, as the server's answer fills a table.
inline TMemTable RowsFrom(const std::string& json) {
  TMemTable t;
  std::string answer = "_" + json;
  EXPECT_TRUE(FillTableFromJson(answer, t)) << json;
  return t;
}

// A screen builder, given one value for every text and id field that comes
// from the server or the user.
struct BuilderCase {
  const char* name;
  std::function<std::string(const std::string&)> build;
};

// No value changes any builder's markup or its handlers.
inline void ExpectSafe(const std::vector<BuilderCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(HostileFaults(c.build), std::vector<std::string>{}) << c.name;
}

}  // namespace kelvo::test
