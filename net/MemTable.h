#pragma once
// The in-memory result table: columns found by name ignoring case, rows held in
// memory, a current row, and readers that never throw. Filled from server
// answers (FillTableFromJson) or, for the local buffers, kept with fixed
// columns and saved to a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvo {

enum class FieldType { Text, Integer, Float, Boolean };

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Text;
  // Display width of a text column; values longer than it are kept whole, so a
  // long stored request is never cut.
  int size = 0;
  bool operator==(const FieldDef&) const = default;
};

// One cell: absent (null) or a value kept as text with the type it came with.
struct FieldValue {
  enum class Kind : std::uint8_t { Null, Text, Integer, Float, Boolean };
  Kind kind = Kind::Null;
  std::string text;
  bool operator==(const FieldValue&) const = default;

  static FieldValue Null() { return {}; }
  static FieldValue Text(std::string s) { return {Kind::Text, std::move(s)}; }
  static FieldValue Integer(std::int64_t v) { return {Kind::Integer, std::to_string(v)}; }
  static FieldValue Float(double v);
  static FieldValue Boolean(bool v) { return {Kind::Boolean, v ? "True" : "False"}; }

  // Never throw: text that is not a number reads as 0, as false when boolean.
  const std::string& AsString() const { return text; }
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  bool IsNull() const { return kind == Kind::Null; }
};

class TMemTable {
 public:
  using Row = std::vector<FieldValue>;

  TMemTable() = default;
  explicit TMemTable(std::vector<FieldDef> fields) { SetFields(std::move(fields)); }

  // Replaces the columns and drops every row.
  void SetFields(std::vector<FieldDef> fields);
  const std::vector<FieldDef>& Fields() const { return fields_; }
  std::optional<std::size_t> FindField(std::string_view name) const;
  // Adds a column unless one of that name (ignoring case) exists; its index.
  std::size_t AddField(FieldDef def);

  // A table is open once it has columns (a fill or fixed fields).
  bool Active() const { return !fields_.empty(); }
  // Rows that pass the filter (all rows when the filter is off).
  std::size_t RecordCount() const;
  bool IsEmpty() const { return RecordCount() == 0; }

  // Navigation over the visible rows.
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const { return bof_; }
  // Index of the current row among the visible rows; -1 when there is none.
  int RecNo() const;
  // Moves to the first visible row whose column equals value (as text); the
  // current row stays put when none does.
  bool Locate(std::string_view column, std::string_view value);

  // Readers of the current row (of the edit buffer while editing). A missing
  // column, an empty table or a null cell read as "", 0, 0.0, false.
  const FieldValue& Field(std::string_view column) const;
  std::string AsString(std::string_view column) const { return Field(column).AsString(); }
  std::int64_t AsInteger(std::string_view column) const { return Field(column).AsInteger(); }
  double AsFloat(std::string_view column) const { return Field(column).AsFloat(); }
  bool AsBoolean(std::string_view column) const { return Field(column).AsBoolean(); }

  // Filter: a predicate on a row; Filtered switches it on or off.
  using RowFilter = std::function<bool(const TMemTable&, const Row&)>;
  void SetFilter(RowFilter filter);
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  // Reads a column of any row, for filters and loops that need no cursor.
  const FieldValue& ValueIn(const Row& row, std::string_view column) const;

  // Editing: Append or Edit opens a buffer, the setters write it, Post stores
  // it, Cancel drops it. Setting an unknown column returns false.
  void Append();
  bool Edit();
  bool SetValue(std::string_view column, FieldValue value);
  bool SetString(std::string_view column, std::string v);
  bool SetInteger(std::string_view column, std::int64_t v);
  bool SetFloat(std::string_view column, double v);
  bool SetBoolean(std::string_view column, bool v);
  void Post();
  void Cancel();
  bool Editing() const { return editing_ != EditState::None; }
  // Deletes the current row; the next one becomes current.
  bool Delete();
  // Drops every row, keeps the columns.
  void EmptyDataSet();

  // Every row, ignoring the filter and the cursor (for saving and tests).
  const std::vector<Row>& AllRows() const { return rows_; }
  // Replaces columns and rows at once (a fill); the first row becomes current.
  void Assign(std::vector<FieldDef> fields, std::vector<Row> rows);

  // The local buffers' file form (XML). Saving writes a temporary file and
  // renames it over the old one, so a crash leaves the old or the new file.
  // Loading a missing or broken file returns false and leaves the table as it
  // was. Both log their failures.
  bool SaveToFile(const std::string& path) const;
  bool LoadFromFile(const std::string& path);

 private:
  enum class EditState { None, Insert, Modify };
  bool Visible(std::size_t index) const;
  std::optional<std::size_t> NextVisible(std::size_t from) const;
  std::optional<std::size_t> PriorVisible(std::size_t before) const;
  void RebuildIndex();
  void MoveTo(std::optional<std::size_t> row);

  std::vector<FieldDef> fields_;
  std::unordered_map<std::string, std::size_t> index_;  // lower-case name -> column
  std::vector<Row> rows_;
  std::optional<std::size_t> current_;  // index into rows_, always a visible row
  bool eof_ = true;
  bool bof_ = true;
  RowFilter filter_;
  bool filtered_ = false;
  EditState editing_ = EditState::None;
  Row buffer_;
};

// Lower-cases ASCII letters; column names are compared this way.
std::string FoldName(std::string_view name);

}  // namespace kelvo
