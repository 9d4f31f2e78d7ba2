// Free text from the server and from users through the link and escaping
// helpers: no crash, escaped text carries no markup of its own, and a text
// grown to 1 MB still takes one pass (a quadratic step would hit the time-out).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/RequiredFuncPackage.h"

namespace {

void CheckEscaped(const std::string& escaped) {
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == '"' || c == '\'' || c == '>') {
      if (c == '>' && i >= 3 && escaped.compare(i - 3, 4, "<br>") == 0) continue;
      std::abort();
    }
    if (c == '<' && escaped.compare(i, 4, "<br>") != 0) std::abort();
  }
}

void RunAll(const std::string& text) {
  // The list builders copy a text as it is when it needs no links.
  const std::string linked = kelvo::TextUrlsToLinks(text);
  if (!kelvo::TextNeedsLinks(text) && linked != text) std::abort();
  (void)kelvo::convert(text);
  (void)kelvo::SafeText(text, false);
  (void)kelvo::SafeText(text, true);
  CheckEscaped(kelvo::EscapeUserText(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  RunAll(input);
  (void)kelvo::IsUrl(input);
  (void)kelvo::NumberToAscii(input);
  // Some inputs that start with two zero bytes, repeated up to 1 MB: rare
  // enough to leave the fuzzer its speed.
  static unsigned bigRuns = 0;
  if (size > 2 && data[0] == 0 && data[1] == 0 && bigRuns++ % 32 == 0) {
    std::string big;
    big.reserve(1 << 20);
    while (big.size() + size <= (1u << 20)) big += input;
    RunAll(big);
  }
  return 0;
}
