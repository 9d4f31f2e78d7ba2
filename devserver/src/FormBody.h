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
// "&" are skipped, and so are fields without a name: the client's requests
// for procedures without parameters carry one ("=" and a blank), which names
// nothing a procedure could bind. Nothing at all when a piece has no "=", a
// broken escape or a NUL byte: such a body did not come from the client.
std::optional<std::vector<FormField>> ParseFormBody(std::string_view body);

}  // namespace kelvo::devserver
