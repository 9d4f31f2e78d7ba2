/*
 * Checks FillTableFromJson, which drops the first character of the caller's string, a whole UTF-8
 * character rather than one byte, then reads a JSON array of objects into the table. Columns come
 * from member names across all rows, matched regardless of case, in the order first seen; nested
 * objects and arrays give empty values. On failure the table keeps its earlier rows and columns,
 * though the string has still lost its first character, and a successful fill replaces rows and
 * columns completely.
 */
#include <gtest/gtest.h>

#include "net/TableJson.h"

namespace kelvo {
namespace {

TEST(FillTableFromJson, LoadsRowsAndDropsTheLeadingCharacter) {
  // The leading "x" is the character to be dropped; the second row reorders members, adds Extra
  // and repeats Id as "id".
  std::string text =
      "x[{\"Id\":1,\"Name\":\"علی\",\"Ok\":true,\"Avg\":17.25,\"Note\":null},"
      "{\"Name\":\"Sara\",\"Id\":2,\"Extra\":\"e\",\"id\":3}]";
  TMemTable t;
  ASSERT_TRUE(FillTableFromJson(text, t));
  EXPECT_EQ(text.front(), '[');
  ASSERT_EQ(t.RecordCount(), 2u);
  std::vector<std::string> names;
  for (const auto& f : t.Fields()) names.push_back(f.name);
  // Five columns come from the first row and Extra from the second; "id" matches Id, so it adds no
  // column.
  EXPECT_EQ(names, (std::vector<std::string>{"Id", "Name", "Ok", "Avg", "Note", "Extra"}));
  EXPECT_EQ(t.AsInteger("ID"), 1);
  EXPECT_EQ(t.AsString("Name"), "علی");
  EXPECT_TRUE(t.AsBoolean("Ok"));
  EXPECT_EQ(t.AsString("Avg"), "17.25");  // the number as the server wrote it
  EXPECT_EQ(t.AsString("Note"), "");
  EXPECT_EQ(t.AsString("Extra"), "");  // a member the row lacks
  t.Next();
  EXPECT_EQ(t.AsString("Name"), "Sara");
  EXPECT_EQ(t.AsInteger("Id"), 3);  // "id" is the same column; the later member wins
  EXPECT_EQ(t.AsString("Extra"), "e");
}

TEST(FillTableFromJson, LeadingCharacterIsAWholeCharacter) {
  // "ب" takes two bytes in UTF-8, so removing one byte would leave half a character before "[".
  std::string text = "ب[]";
  TMemTable t;
  FillTableFromJson(text, t);
  EXPECT_EQ(text, "[]");
}

TEST(FillTableFromJson, NestedValuesAreNotExpanded) {
  // A holds an object and D an array, so the three columns are A, D and E, and A and D read as
  // empty.
  std::string text = "x[{\"A\":{\"B\":[1,{\"C\":2}]},\"D\":[1,2],\"E\":5}]";
  TMemTable t;
  ASSERT_TRUE(FillTableFromJson(text, t));
  EXPECT_EQ(t.Fields().size(), 3u);
  EXPECT_EQ(t.AsString("A"), "");
  EXPECT_EQ(t.AsString("D"), "");
  EXPECT_EQ(t.AsInteger("E"), 5);
}

TEST(FillTableFromJson, FailuresLeaveTheTableAsItWas) {
  struct Case {
    std::string text;
    std::string after;  // the caller's variable afterwards
  };
  // Every case must fail: "Err" is not JSON once its first letter goes, then an object, arrays of
  // numbers or arrays, an unclosed array, trailing text, an invalid byte 0xff inside a string, and
  // 100000 nested brackets.
  const Case cases[] = {
      {"Err", "rr"},
      {"", ""},
      {"x", ""},
      {"x{\"A\":1}", "{\"A\":1}"},
      {"x[1,2]", "[1,2]"},
      {"x[[1]]", "[[1]]"},
      {"x[{\"A\":1}", "[{\"A\":1}"},
      {"x[{\"A\":1}] trailing", "[{\"A\":1}] trailing"},
      {"x[{\"A\":\"\xff\"}]", "[{\"A\":\"\xff\"}]"},
      {"x" + std::string(100000, '['), std::string(100000, '[')},
  };
  for (const auto& c : cases) {
    TMemTable t;
    // Each case first fills the table with a row holding Old 7, which the failed fill must leave
    // readable.
    std::string keep = "x[{\"Old\":7}]";
    ASSERT_TRUE(FillTableFromJson(keep, t));
    std::string text = c.text;
    EXPECT_FALSE(FillTableFromJson(text, t)) << c.text.substr(0, 40);
    EXPECT_EQ(text, c.after);
    EXPECT_NE(text, "[]");
    EXPECT_EQ(t.AsInteger("Old"), 7) << c.text.substr(0, 40);
  }
}

TEST(FillTableFromJson, RefillReplacesRowsAndColumns) {
  TMemTable t;
  std::string first = "x[{\"A\":1},{\"A\":2}]";
  ASSERT_TRUE(FillTableFromJson(first, t));
  std::string second = "x[{\"B\":\"b\"}]";
  ASSERT_TRUE(FillTableFromJson(second, t));
  EXPECT_EQ(t.RecordCount(), 1u);
  EXPECT_FALSE(t.FindField("A"));
  EXPECT_EQ(t.AsString("B"), "b");
  // An empty array succeeds and leaves no rows from the fill before it.
  std::string empty = "x[]";
  FillTableFromJson(empty, t);
  EXPECT_EQ(empty, "[]");
  EXPECT_EQ(t.RecordCount(), 0u);  // no stale rows after an empty answer
}

}  // namespace
}  // namespace kelvo
