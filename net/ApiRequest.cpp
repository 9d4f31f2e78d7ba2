/*
 * Converts ApiRequest between its typed form, the semicolon-and-comma request-string text, and a
 * JSON form for storage. ToStoredText picks the text form only when parsing it back gives the same
 * request. ParseStoredText tells the two forms apart by a leading brace.
 */
#include "net/ApiRequest.h"

#include <nlohmann/json.hpp>

#include "util/Log.h"

namespace kelvo {
namespace {

// Splits at every separator; one trailing separator adds no empty item, and the
// empty text has no items.
std::vector<std::string_view> SplitItems(std::string_view text, char sep) {
  std::vector<std::string_view> items;
  if (text.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) items.push_back(text.substr(start));
      break;
    }
    items.push_back(text.substr(start, at - start));
    start = at + 1;
    // Examples: "a;b;" gives a and b; "a;;b" gives a, an empty item and b.
    if (start == text.size()) break;
  }
  return items;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool ApiRequest::IsOp() const {
  return EqualsIgnoreCase(kind, kKindOp);
}

std::string ApiRequest::ToText() const {
  // Example: procedure P with one parameter a = 1 and kind Op gives "P;a,1,;Op;"; a lone field x
  // gives "P;x,;Op;".
  std::string text = procedure + ";";
  if (loneField) {
    text += *loneField + ",";
  } else {
    for (const auto& p : params) text += p.name + "," + p.value + ",";
  }
  return text + ";" + kind + ";";
}

bool ApiRequest::HasExactText() const {
  return ParseRequestText(ToText()) == *this;
}

std::string ApiRequest::ToStoredText() const {
  if (HasExactText()) return ToText();
  nlohmann::json stored = {{"SP", procedure}, {"OE", kind}, {"P", nlohmann::json::array()}};
  for (const auto& p : params) stored["P"].push_back({p.name, p.value});
  if (loneField) stored["Lone"] = *loneField;
  // Invalid UTF-8 in a value is replaced rather than failing the save.
  return stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ApiRequest ParseStoredText(std::string_view text) {
  // Empty text and text not starting with a brace go to the request-string parser.
  if (text.empty() || text.front() != '{') return ParseRequestText(text);
  try {
    const auto stored = nlohmann::json::parse(text);
    ApiRequest request;
    request.procedure = stored.at("SP").get<std::string>();
    request.kind = stored.at("OE").get<std::string>();
    for (const auto& p : stored.at("P")) {
      request.params.push_back({p.at(0).get<std::string>(), p.at(1).get<std::string>()});
    }
    if (stored.contains("Lone")) request.loneField = stored["Lone"].get<std::string>();
    return request;
  } catch (const std::exception& e) {
    LogError("ParseStoredText", e.what());
    return {};
  }
}

ApiRequest ParseRequestText(std::string_view text) {
  ApiRequest request;
  const auto items = SplitItems(text, ';');
  // Anything but three items yields the empty request.
  if (items.size() != 3) return request;
  request.procedure = items[0];
  request.kind = items[2];
  // An empty block has no elements, so it gives neither parameters nor a lone field.
  const auto elements = SplitItems(items[1], ',');
  if (elements.size() == 1) {
    request.loneField = std::string(elements[0]);
    return request;
  }
  // Elements pair up as name and value, and an odd last one is dropped: "a,1,b" gives only a = 1.
  for (std::size_t i = 0; i + 1 < elements.size(); i += 2) {
    request.params.push_back({std::string(elements[i]), std::string(elements[i + 1])});
  }
  return request;
}

}  // namespace kelvo
