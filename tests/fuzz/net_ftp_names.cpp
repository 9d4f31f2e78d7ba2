// Remote names and size answers come from the server and the page: whatever
// they hold, splitting, checking and reading them must stay within bounds and
// never let a separator through as a plain name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/KelvoFtpCmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& name : kelvo::SplitRemoteNames(text)) {
    if (name.find(',') != std::string::npos) std::abort();
    if (kelvo::IsPlainRemoteName(name) &&
        (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
         name == ".." || name.find('\0') != std::string::npos))
      std::abort();
  }
  if (kelvo::SizeFromResponses(text) < -1) std::abort();
  if (size >= 16) {
    std::int64_t a, b;
    __builtin_memcpy(&a, data, 8);
    __builtin_memcpy(&b, data + 8, 8);
    int p = kelvo::TransferPercent(a, b);
    if (p < 0 || p > 100) std::abort();
  }
  return 0;
}
