/*
 * Checks the in-memory table: FieldValue readers that turn any stored value into text, integer,
 * float or boolean without throwing, and TMemTable's case-insensitive column lookup, cursor
 * navigation, Locate, filtering and the edit cycle. Most tests start from Classes(), a three-row
 * table whose cursor sits on the first row, so reads before any move see ClassId 1. Writes follow
 * one pattern: Append or Edit opens a buffer, the Set calls fill it, Post commits it and Cancel
 * drops it.
 */
#include <gtest/gtest.h>

#include "net/MemTable.h"

namespace kelvo {
namespace {

// Rows (1, A), (2, B), (3, A) let a filter on "A" keep two rows and put row 2 between two others
// for the delete steps; First() leaves the cursor on ClassId 1.
TMemTable Classes() {
  TMemTable t({{"ClassId", FieldType::Integer}, {"ClassLev", FieldType::Text}});
  for (auto [id, lev] : {std::pair{1, "A"}, {2, "B"}, {3, "A"}}) {
    t.Append();
    t.SetInteger("ClassId", id);
    t.SetString("ClassLev", lev);
    t.Post();
  }
  t.First();
  return t;
}

TEST(FieldValue, ReadersNeverThrow) {
  struct Case {
    FieldValue v;
    std::string text;
    std::int64_t i;
    double f;
    bool b;
  };
  // Each case gives a value and what every reader must return: text that is not a number reads as
  // 0, "12.5" reads as integer 12, a too-large integer text reads as 0 yet as float 1e23, and
  // "true" as text is a true boolean but integer 0.
  const Case cases[] = {
      {FieldValue::Null(), "", 0, 0, false},
      {FieldValue::Text("42"), "42", 42, 42, true},
      {FieldValue::Text(" 7 "), " 7 ", 7, 7, true},
      {FieldValue::Text("-1"), "-1", -1, -1, true},
      {FieldValue::Text("0"), "0", 0, 0, false},
      {FieldValue::Text("12.5"), "12.5", 12, 12.5, true},
      {FieldValue::Text("abc"), "abc", 0, 0, false},
      {FieldValue::Text("99999999999999999999999"), "99999999999999999999999", 0, 1e23, true},
      {FieldValue::Text("true"), "true", 0, 0, true},
      {FieldValue::Boolean(true), "True", 1, 1, true},
      {FieldValue::Boolean(false), "False", 0, 0, false},
      {FieldValue::Float(0.1), "0.1", 0, 0.1, true},
      {FieldValue::Text("nan"), "nan", 0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.AsString(), c.text);
    EXPECT_EQ(c.v.AsInteger(), c.i) << c.text;
    EXPECT_DOUBLE_EQ(c.v.AsFloat(), c.f) << c.text;
    EXPECT_EQ(c.v.AsBoolean(), c.b) << c.text;
  }
}

TEST(MemTable, ColumnsByNameIgnoringCase) {
  TMemTable t = Classes();
  EXPECT_EQ(t.AsString("Classlev"), "A");
  EXPECT_EQ(t.AsInteger("CLASSID"), 1);
  // A missing column reads as empty text rather than failing.
  EXPECT_EQ(t.AsString("Missing"), "");
  EXPECT_FALSE(t.SetString("Missing", "x"));  // not editing, and no such column
}

// With no rows there is no current row, so RecNo is -1, reads give empty values, and Delete and
// Edit refuse; a table built with no columns is not Active and its reads still give 0.
TEST(MemTable, EmptyTableReadsAsEmptyValues) {
  TMemTable t({{"Name"}});
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), -1);
  EXPECT_EQ(t.AsString("Name"), "");
  EXPECT_FALSE(t.Delete());
  EXPECT_FALSE(t.Edit());
  TMemTable closed;
  EXPECT_FALSE(closed.Active());
  EXPECT_EQ(closed.AsInteger("x"), 0);
}

TEST(MemTable, NavigatesLocatesAndFilters) {
  TMemTable t = Classes();
  std::vector<std::int64_t> seen;
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.AsInteger("ClassId"));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));

  // The column name matches regardless of case, and the integer column is compared with the text
  // "2"; on success the cursor moves to that row.
  EXPECT_TRUE(t.Locate("classid", "2"));
  EXPECT_EQ(t.AsString("ClassLev"), "B");
  EXPECT_FALSE(t.Locate("ClassId", "9"));
  EXPECT_EQ(t.AsString("ClassLev"), "B");  // a failed locate keeps the row

  // The filter gets the table with each row so it can read columns by name through ValueIn; it
  // only applies after SetFiltered(true), and RecordCount then counts visible rows, 2 of 3.
  t.SetFilter([](const TMemTable& table, const TMemTable::Row& row) {
    return table.ValueIn(row, "ClassLev").AsString() == "A";
  });
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 2u);
  seen.clear();
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.AsInteger("ClassId"));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 3}));
  EXPECT_FALSE(t.Locate("ClassId", "2"));  // hidden by the filter
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 3u);
}

TEST(MemTable, EditsPostCancelAndDelete) {
  TMemTable t = Classes();
  t.Locate("ClassId", "2");
  ASSERT_TRUE(t.Edit());
  t.SetString("ClassLev", "C");
  EXPECT_EQ(t.AsString("ClassLev"), "C");  // the buffer is what reads while editing
  t.Cancel();
  EXPECT_EQ(t.AsString("ClassLev"), "B");
  t.Edit();
  t.SetString("ClassLev", "C");
  t.Post();
  EXPECT_EQ(t.AsString("ClassLev"), "C");

  EXPECT_TRUE(t.Delete());
  // Row 2, now holding C, is removed and row 3 takes its place; deleting row 3 then leaves only
  // row 1.
  EXPECT_EQ(t.AsInteger("ClassId"), 3);  // the next row becomes current
  EXPECT_TRUE(t.Delete());
  EXPECT_EQ(t.AsInteger("ClassId"), 1);  // no next row: the one before
  EXPECT_EQ(t.RecordCount(), 1u);

  t.Append();
  t.SetInteger("ClassId", 4);
  // Cancel after Append drops the unposted row, so the count stays at 1.
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 1u);

  // EmptyDataSet removes the rows but not the columns.
  t.EmptyDataSet();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Active());  // columns stay
}

}  // namespace
}  // namespace kelvo
