// The reference server reads every request body with its own form reader,
// whoever sends it: any bytes must give fields or a refusal, never a crash,
// and what it accepts must read back the same after encoding it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "devserver/src/FormBody.h"

namespace {

std::string Encoded(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto fields = kelvo::devserver::ParseFormBody(body);
  if (!fields) return 0;
  std::string again;
  for (const auto& field : *fields) {
    if (field.name.empty() || field.name.find('\0') != std::string::npos ||
        field.value.find('\0') != std::string::npos)
      std::abort();
    again += Encoded(field.name) + "=" + Encoded(field.value) + "&";
  }
  const auto reread = kelvo::devserver::ParseFormBody(again);
  if (!reread || *reread != *fields) std::abort();
  return 0;
}
