// The buffer tables' file form. Only this client reads it:
//   <KelvoTable version="1">
//     <Fields><Field name=".." type="Text|Integer|Float|Boolean" size=".."/>..</Fields>
//     <Rows><Row><V k="s|i|f|b|n">text</V>..</Row>..</Rows>
//   </KelvoTable>

#include <array>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>

#include "net/AtomicFile.h"
#include "net/MemTable.h"
#include "util/Log.h"

namespace kelvo {
namespace {

// One table serves both directions, so every type name written is one TypeFromName accepts back.
constexpr std::array<std::pair<FieldType, std::string_view>, 4> kTypeNames = {{
    {FieldType::Text, "Text"},
    {FieldType::Integer, "Integer"},
    {FieldType::Float, "Float"},
    {FieldType::Boolean, "Boolean"},
}};

// The single-character codes written in each cell's k attribute, one per value kind.
constexpr std::array<std::pair<FieldValue::Kind, char>, 5> kKindCodes = {{
    {FieldValue::Kind::Null, 'n'},
    {FieldValue::Kind::Text, 's'},
    {FieldValue::Kind::Integer, 'i'},
    {FieldValue::Kind::Float, 'f'},
    {FieldValue::Kind::Boolean, 'b'},
}};

// A type missing from the table is written as Text.
std::string_view TypeName(FieldType t) {
  for (const auto& [type, name] : kTypeNames)
    if (type == t) return name;
  return "Text";
}

std::optional<FieldType> TypeFromName(std::string_view n) {
  for (const auto& [type, name] : kTypeNames)
    if (name == n) return type;
  return std::nullopt;
}

// A kind missing from the table is written as 'n', so it reads back as null.
char KindCode(FieldValue::Kind k) {
  for (const auto& [kind, code] : kKindCodes)
    if (kind == k) return code;
  return 'n';
}

// The code must be exactly one character: "" and "ss" both give nullopt.
std::optional<FieldValue::Kind> KindFromCode(std::string_view c) {
  for (const auto& [kind, code] : kKindCodes)
    if (c.size() == 1 && c[0] == code) return kind;
  return std::nullopt;
}

// Thrown only inside LoadFromFile, to reach its one catch, which logs the reason and returns
// false.
class BadTableFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

bool TMemTable::SaveToFile(const std::string& path) const {
  pugi::xml_document doc;
  auto root = doc.append_child("KelvoTable");
  root.append_attribute("version") = 1;
  auto fields = root.append_child("Fields");
  for (const auto& f : fields_) {
    auto node = fields.append_child("Field");
    // The size attribute is written for every field, so LoadFromFile reads back the same
    // definitions.
    node.append_attribute("name") = f.name.c_str();
    node.append_attribute("type") = std::string(TypeName(f.type)).c_str();
    node.append_attribute("size") = f.size;
  }
  auto rows = root.append_child("Rows");
  for (const auto& row : rows_) {
    auto r = rows.append_child("Row");
    for (const auto& v : row) {
      auto cell = r.append_child("V");
      // A value is stored as its kind code plus its text and rebuilt from those two.
      cell.append_attribute("k") = std::string(1, KindCode(v.kind)).c_str();
      // Text nodes keep every character; line ends and controls are escaped
      // on output, so they read back unchanged.
      if (!v.text.empty()) cell.append_child(pugi::node_pcdata).set_value(v.text.c_str());
    }
  }
  std::ostringstream out;
  // With format_raw no indentation or line breaks are added, so text nodes read back without
  // padding.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // The write's result is returned; TKeptRows::Save ignores it.
  return AtomicWriteFile(path, out.str());
}

// Either the whole file loads and replaces the table through Assign at the end, or the table is
// untouched and false is returned.
bool TMemTable::LoadFromFile(const std::string& path) {
  std::string content;
  if (!ReadWholeFile(path, content)) {
    LogError("LoadFromFile", path + ": cannot be read");
    return false;
  }
  try {
    pugi::xml_document doc;
    // No eol normalisation: "\r" in a value was written as a reference.
    const auto parsed =
        doc.load_buffer(content.data(), content.size(), pugi::parse_default & ~pugi::parse_eol,
                        pugi::encoding_utf8);
    if (!parsed) throw BadTableFile(parsed.description());
    const auto root = doc.child("KelvoTable");
    // A missing version attribute reads as 0 and is refused.
    if (!root || root.attribute("version").as_int() != 1) throw BadTableFile("not a table file");
    std::vector<FieldDef> fields;
    for (const auto& node : root.child("Fields").children("Field")) {
      const auto type = TypeFromName(node.attribute("type").value());
      const std::string name = node.attribute("name").value();
      if (!type || name.empty()) throw BadTableFile("bad field");
      // A missing size reads as 0.
      fields.push_back({name, *type, node.attribute("size").as_int()});
    }
    if (fields.empty()) throw BadTableFile("no fields");
    std::vector<Row> rows;
    for (const auto& r : root.child("Rows").children("Row")) {
      Row row;
      for (const auto& cell : r.children("V")) {
        const auto kind = KindFromCode(cell.attribute("k").value());
        // A row with more cells than fields is refused; with 4 fields, a fifth V throws. A row
        // with fewer cells is kept as it is, shorter than the field list.
        if (!kind || row.size() == fields.size()) throw BadTableFile("bad cell");
        row.push_back({*kind, cell.text().get()});
      }
      rows.push_back(std::move(row));
    }
    Assign(std::move(fields), std::move(rows));
    return true;
  } catch (const std::exception& e) {
    LogError("LoadFromFile", path + ": " + e.what());
    return false;
  }
}

}  // namespace kelvo
