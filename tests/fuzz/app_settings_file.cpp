// The settings file as it may lie on disk: reading never fails or throws, and
// a value written over any such file reads back as written.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Settings.h"
#include "util/Log.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() /
             ("kelvo-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    kelvo::SetLogSink([](kelvo::LogLevel, const std::string&, const std::string&) {});
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kelvo::TSettings settings(Folder());
  {
    std::ofstream out(settings.PathOf(kelvo::kSettingsFileName),
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const char* key : {kelvo::kSettingsUser, kelvo::kSettingsPass, kelvo::kSettingsUId})
    (void)settings.Read(key);
  if (settings.Write({{kelvo::kSettingsUId, "1234"}}) &&
      settings.Read(kelvo::kSettingsUId) != "1234")
    std::abort();
  return 0;
}
