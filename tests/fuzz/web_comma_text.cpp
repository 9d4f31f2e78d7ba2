// Page-call texts carry server and user text into the page: reading them
// must survive any bytes, and every argument must stay a string literal in
// the script that calls the page function.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "web/CommaText.h"
#include "web/PageCallScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  kelvo::ParseCommaText(input);
  const auto call = kelvo::ParsePageCall("F(" + input + ")");
  if (!call || call->name != "F") std::abort();

  const std::string script = kelvo::BuildPageCallScript(call->name, call->args);
  const std::string open = "f.apply(window,";
  const size_t start = script.find(open) + open.size();
  const size_t end = script.rfind(");return r===undefined");
  const auto args = nlohmann::json::parse(script.substr(start, end - start), nullptr, false);
  if (!args.is_array() || args.size() != call->args.size()) std::abort();
  if (script.find("</") != std::string::npos || script.find("\u2028") != std::string::npos) {
    std::abort();
  }
  return 0;
}
