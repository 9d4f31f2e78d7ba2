#pragma once
// The client posts its fields as an ordered URL-encoded form. cpp-httplib's own
// form reader keeps them in a sorted map, which loses the order that tells the
// procedure name from its parameters, so the body is read here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::devserver {

struct FormField {
  std::string name;
  std::string value;
  bool operator==(const FormField&) const = default;
};

// Fields in body order; "+" is a space, "%XY" a byte. Empty pieces between two
// "&" are skipped. Nothing at all when a piece has no "=", an empty name, a
// broken escape or a NUL byte: such a body did not come from the client.
std::optional<std::vector<FormField>> ParseFormBody(std::string_view body);

}  // namespace kelvo::devserver
