// Any file where a kept answer should be gives that request's answer only when
// it says it is that request's, and what it gives is kept and read back whole.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "net/KeptAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = "/tmp/kelvo-fuzz-kept-" + std::to_string(::getpid());
  static kelvo::TKeptAnswers kept(folder);
  static const kelvo::ApiRequest request{"StudentHomwork", {{"ID", "1002"}}, kelvo::kKindOp};
  kept.SetAccount("1", "1002");
  kept.Keep(request, "[]", 1);
  const std::string path = kept.PathOf(request);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto found = kept.Find(request);
  if (!found) return 0;
  kept.Keep(request, found->text, found->savedAt);
  const auto back = kept.Find(request);
  if (!back || back->text != found->text || back->savedAt != found->savedAt) std::abort();
  return 0;
}
