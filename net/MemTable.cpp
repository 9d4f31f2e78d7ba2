/*
 * Gives the in-memory table its cell conversions and its cursor. Cells hold text together with a
 * kind, and AsInteger, AsFloat and AsBoolean parse that text on each read, falling back to 0 or
 * false. Rows live in rows_, and current_ indexes them; the cursor moves only through the
 * visible-row searches, so the filter runs on every step, on every RecordCount and on every RecNo.
 * Edits go to a separate buffer_, which Post stores in rows_ and Cancel drops; Append, Edit and
 * Delete first end any edit in progress.
 */
#include "net/MemTable.h"

#include <charconv>
#include <cmath>

namespace kelvo {
namespace {

const FieldValue& NullValue() {
  // Readers return a reference to this cell for missing columns, so it must outlive every call,
  // which a function-local static does.
  static const FieldValue null;
  return null;
}

// Only spaces and tabs are trimmed; a newline stays and makes the parse fail.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<double> ParseDouble(std::string_view s) {
  s = Trim(s);
  // from_chars takes no leading "+", so it is removed here: "+1.5" reads as 1.5.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed, so "12abc" fails. from_chars also accepts "inf" and "nan",
  // which isfinite turns away.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

FieldValue FieldValue::Float(double v) {
  // Shortest text that reads back as the same double.
  char buf[32];
  // 32 bytes hold any shortest double form; if conversion still fails, the cell reads "0".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return {Kind::Float, ec == std::errc() ? std::string(buf, end) : "0"};
}

std::int64_t FieldValue::AsInteger() const {
  // Boolean cells hold the "True" or "False" that Boolean() writes.
  if (kind == Kind::Boolean) return text == "True" ? 1 : 0;
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc() && end == s.data() + s.size()) return v;
  // "12.0" from a float column still reads as 12.
  if (auto d = ParseDouble(text); d && std::fabs(*d) < 9.2e18) return static_cast<std::int64_t>(*d);
  return 0;
}

double FieldValue::AsFloat() const {
  if (kind == Kind::Boolean) return text == "True" ? 1.0 : 0.0;
  return ParseDouble(text).value_or(0.0);
}

bool FieldValue::AsBoolean() const {
  const std::string lowered = FoldName(Trim(text));
  if (lowered == "true" || lowered == "t" || lowered == "yes" || lowered == "y") return true;
  // "false", "no" and other words fail the parse and read false; "0.0" reads false.
  if (auto d = ParseDouble(lowered)) return *d != 0;  // "-1" and "1" are true
  return false;
}

void TMemTable::SetFields(std::vector<FieldDef> fields) {
  Assign(std::move(fields), {});
}

void TMemTable::Assign(std::vector<FieldDef> fields, std::vector<Row> rows) {
  fields_ = std::move(fields);
  rows_ = std::move(rows);
  // Each row is padded with null cells, or cut, to the column count.
  for (auto& row : rows_) row.resize(fields_.size());
  editing_ = EditState::None;
  RebuildIndex();
  First();
}

void TMemTable::RebuildIndex() {
  index_.clear();
  // emplace keeps the first of two names that are equal ignoring case, so the later column cannot
  // be reached by name.
  for (std::size_t i = 0; i < fields_.size(); ++i) index_.emplace(FoldName(fields_[i].name), i);
}

std::optional<std::size_t> TMemTable::FindField(std::string_view name) const {
  auto it = index_.find(FoldName(name));
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::size_t TMemTable::AddField(FieldDef def) {
  // An existing column is returned as it is; its type and size stay unchanged.
  if (auto at = FindField(def.name)) return *at;
  fields_.push_back(std::move(def));
  index_.emplace(FoldName(fields_.back().name), fields_.size() - 1);
  for (auto& row : rows_) row.resize(fields_.size());
  // Keeps the buffer the same length as the columns, so the index SetValue uses stays valid.
  if (Editing()) buffer_.resize(fields_.size());
  return fields_.size() - 1;
}

bool TMemTable::Visible(std::size_t index) const {
  // The filter applies only when it is both switched on and set.
  return !filtered_ || !filter_ || filter_(*this, rows_[index]);
}

std::optional<std::size_t> TMemTable::NextVisible(std::size_t from) const {
  for (std::size_t i = from; i < rows_.size(); ++i)
    if (Visible(i)) return i;
  return std::nullopt;
}

std::optional<std::size_t> TMemTable::PriorVisible(std::size_t before) const {
  // Counts down from before - 1 to 0; a before of 0 finds nothing.
  for (std::size_t i = before; i-- > 0;)
    if (Visible(i)) return i;
  return std::nullopt;
}

std::size_t TMemTable::RecordCount() const {
  if (!filtered_ || !filter_) return rows_.size();
  std::size_t n = 0;
  // Calls the filter once per row on each call.
  for (std::size_t i = 0; i < rows_.size(); ++i) n += Visible(i) ? 1 : 0;
  return n;
}

void TMemTable::MoveTo(std::optional<std::size_t> row) {
  current_ = row;
  // No row means both ends are reached, as on an empty table.
  eof_ = !row;
  bof_ = !row;
}

void TMemTable::First() {
  MoveTo(NextVisible(0));
  // bof_ is true even when a first row exists.
  bof_ = true;
}

void TMemTable::Last() {
  MoveTo(PriorVisible(rows_.size()));
  eof_ = !current_;
}

void TMemTable::Next() {
  bof_ = false;
  if (!current_) {
    eof_ = true;
    return;
  }
  // Past the last visible row the cursor stays on it and only eof_ turns true, so Field still
  // reads that row while Eof is true.
  if (auto next = NextVisible(*current_ + 1)) {
    current_ = next;
  } else {
    eof_ = true;
  }
}

void TMemTable::Prior() {
  eof_ = false;
  if (!current_) {
    bof_ = true;
    return;
  }
  if (auto prior = PriorVisible(*current_)) {
    current_ = prior;
  } else {
    bof_ = true;
  }
}

bool TMemTable::Eof() const {
  return eof_ || !current_;
}

int TMemTable::RecNo() const {
  if (!current_) return -1;
  int n = 0;
  // Zero-based: the first visible row gives 0.
  for (std::size_t i = 0; i < *current_; ++i) n += Visible(i) ? 1 : 0;
  return n;
}

bool TMemTable::Locate(std::string_view column, std::string_view value) {
  auto col = FindField(column);
  if (!col) return false;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Byte-for-byte and case-sensitive; a null cell's text is empty, so "" matches null cells.
    if (Visible(i) && rows_[i][*col].text == value) {
      MoveTo(i);
      return true;
    }
  }
  return false;
}

const FieldValue& TMemTable::ValueIn(const Row& row, std::string_view column) const {
  auto col = FindField(column);
  if (!col || *col >= row.size()) return NullValue();
  return row[*col];
}

const FieldValue& TMemTable::Field(std::string_view column) const {
  // While editing, reads come from the buffer even with no current row, as after Append on an
  // empty table.
  if (Editing()) return ValueIn(buffer_, column);
  if (!current_) return NullValue();
  return ValueIn(rows_[*current_], column);
}

void TMemTable::SetFilter(RowFilter filter) {
  filter_ = std::move(filter);
  // With the filter off, the cursor stays where it is.
  if (filtered_) First();
}

void TMemTable::SetFiltered(bool on) {
  filtered_ = on;
  First();
}

void TMemTable::Append() {
  // A pending edit is stored, not dropped.
  if (Editing()) Post();
  buffer_.assign(fields_.size(), FieldValue{});
  editing_ = EditState::Insert;
}

bool TMemTable::Edit() {
  if (Editing()) Post();
  // Returns false, after storing any pending edit, when there is no current row.
  if (!current_) return false;
  buffer_ = rows_[*current_];
  editing_ = EditState::Modify;
  return true;
}

bool TMemTable::SetValue(std::string_view column, FieldValue value) {
  auto col = FindField(column);
  if (!col || !Editing()) return false;
  // The value's kind is not checked against the column's FieldDef type.
  buffer_[*col] = std::move(value);
  return true;
}

bool TMemTable::SetString(std::string_view column, std::string v) {
  return SetValue(column, FieldValue::Text(std::move(v)));
}
bool TMemTable::SetInteger(std::string_view column, std::int64_t v) {
  return SetValue(column, FieldValue::Integer(v));
}
bool TMemTable::SetFloat(std::string_view column, double v) {
  return SetValue(column, FieldValue::Float(v));
}
bool TMemTable::SetBoolean(std::string_view column, bool v) {
  return SetValue(column, FieldValue::Boolean(v));
}

void TMemTable::Post() {
  if (editing_ == EditState::Insert) {
    // Inserted rows always go at the end, wherever the cursor is.
    rows_.push_back(std::move(buffer_));
    editing_ = EditState::None;
    // A new row hidden by the filter leaves the cursor where it was.
    if (Visible(rows_.size() - 1)) MoveTo(rows_.size() - 1);
  } else if (editing_ == EditState::Modify && current_) {
    rows_[*current_] = std::move(buffer_);
    editing_ = EditState::None;
    if (!Visible(*current_)) {
      auto next = NextVisible(*current_ + 1);
      // An edited row that the filter now hides moves the cursor to the next visible row, else the
      // prior one, else to no row with Eof and Bof both true.
      MoveTo(next ? next : PriorVisible(*current_));
    }
  }
  // A Modify with no current row also ends here: the buffer is dropped and nothing is stored.
  editing_ = EditState::None;
  buffer_.clear();
}

void TMemTable::Cancel() {
  editing_ = EditState::None;
  buffer_.clear();
}

bool TMemTable::Delete() {
  // A pending edit is dropped, not posted.
  Cancel();
  if (!current_) return false;
  const std::size_t at = *current_;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
  // After the erase, index at holds the row that followed. Deleting row 3 of rows 0..3 finds no
  // next row and moves to row 2.
  auto next = NextVisible(at);
  MoveTo(next ? next : PriorVisible(at));
  return true;
}

void TMemTable::EmptyDataSet() {
  Cancel();
  // Columns and filter stay as they were.
  rows_.clear();
  MoveTo(std::nullopt);
}

}  // namespace kelvo
