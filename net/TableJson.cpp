#include "net/TableJson.h"

#include <nlohmann/json.hpp>

#include "util/Log.h"

namespace kelvo {
namespace {

// Builds columns and rows straight from the parser's events: no document tree,
// so an answer of many megabytes costs one pass and nested input cannot
// exhaust the stack.
class TableBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  using Row = TMemTable::Row;

  bool null() override { return Scalar(FieldValue::Null()); }
  bool boolean(bool v) override { return Scalar(FieldValue::Boolean(v)); }
  bool number_integer(number_integer_t v) override { return Scalar(FieldValue::Integer(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    return Scalar({FieldValue::Kind::Integer, std::to_string(v)});
  }
  bool number_float(number_float_t, const string_t& raw) override {
    return Scalar({FieldValue::Kind::Float, raw});
  }
  bool string(string_t& v) override { return Scalar(FieldValue::Text(std::move(v))); }
  bool binary(binary_t&) override { return Scalar(FieldValue::Null()); }

  bool start_object(std::size_t) override {
    if (depth_ == 1) {
      rows_.emplace_back(fields_.size());
      memberIndex_ = 0;
    } else if (depth_ == 0) {
      return Fail("the answer is an object, not an array");
    }
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 2) return Scalar(FieldValue::Null());  // a nested object as a column
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 1) return Fail("an array element is not an object");
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    if (depth_ == 2) return Scalar(FieldValue::Null());
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 2) column_ = ColumnFor(name);
    return true;
  }
  bool parse_error(std::size_t pos, const std::string&,
                   const nlohmann::detail::exception& e) override {
    error_ = "at " + std::to_string(pos) + ": " + e.what();
    return false;
  }

  std::vector<FieldDef> TakeFields() { return std::move(fields_); }
  std::vector<Row> TakeRows() { return std::move(rows_); }
  const std::string& Error() const { return error_; }

 private:
  // A scalar lands in a row only as a member of a row object; elsewhere it is
  // either inside a nested value (ignored) or a top-level/array element that
  // makes the answer invalid.
  bool Scalar(FieldValue v) {
    if (depth_ == 0) return Fail("the answer is not an array");
    if (depth_ == 1) return Fail("an array element is not an object");
    if (depth_ > 2) return true;
    Row& row = rows_.back();
    if (row.size() <= column_) row.resize(fields_.size());
    if (fields_[column_].type == FieldType::Text && rows_.size() == 1) {
      fields_[column_].type = TypeOf(v.kind);
    }
    row[column_] = std::move(v);
    return true;
  }

  static FieldType TypeOf(FieldValue::Kind k) {
    switch (k) {
      case FieldValue::Kind::Integer:
        return FieldType::Integer;
      case FieldValue::Kind::Float:
        return FieldType::Float;
      case FieldValue::Kind::Boolean:
        return FieldType::Boolean;
      default:
        return FieldType::Text;
    }
  }

  // Rows of one answer repeat their members in the same order, so the column
  // of the n-th member of the previous row is tried before the name lookup.
  std::size_t ColumnFor(const std::string& name) {
    const std::size_t at = memberIndex_++;
    if (at < order_.size() && fields_[order_[at]].name == name) return order_[at];
    std::size_t col;
    const std::string folded = FoldName(name);
    if (auto it = byName_.find(folded); it != byName_.end()) {
      col = it->second;
    } else {
      col = fields_.size();
      fields_.push_back({name, FieldType::Text, 0});
      byName_.emplace(folded, col);
    }
    if (at < order_.size()) {
      order_[at] = col;
    } else {
      order_.push_back(col);
    }
    return col;
  }

  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  int depth_ = 0;
  std::size_t column_ = 0;
  std::size_t memberIndex_ = 0;
  std::vector<std::size_t> order_;
  std::unordered_map<std::string, std::size_t> byName_;
  std::vector<FieldDef> fields_;
  std::vector<Row> rows_;
  std::string error_;
};

}  // namespace

void DropFirstCharacter(std::string& text) {
  if (text.empty()) return;
  std::size_t n = 1;
  while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  text.erase(0, n);
}

bool FillTableFromJson(std::string& text, TMemTable& table) {
  DropFirstCharacter(text);
  try {
    TableBuilder builder;
    if (!nlohmann::json::sax_parse(text, &builder)) {
      if (!builder.Error().empty()) LogInfo("FillTableFromJson", builder.Error());
      return false;
    }
    table.Assign(builder.TakeFields(), builder.TakeRows());
    return table.Active();
  } catch (const std::exception& e) {
    LogError("FillTableFromJson", e.what());
    return false;
  }
}

}  // namespace kelvo
