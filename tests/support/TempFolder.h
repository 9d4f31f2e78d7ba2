/*
 * Owns a uniquely named folder under the system temp folder: the constructor makes it with mkdtemp
 * and the destructor removes it with everything inside. Copying is deleted, so exactly one object
 * removes the folder.
 */
#pragma once
// A fresh folder under the system's temp folder per test, removed afterwards,
// and whole-file helpers for fixtures.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kelvo::test {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-XXXXXX").string();
    // mkdtemp fills in the six X's inside the string's own buffer, so `tmpl` holds the new path
    // when the call succeeds.
    if (!::mkdtemp(tmpl.data()))
      throw std::filesystem::filesystem_error("mkdtemp", std::error_code());
    root_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
};

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kelvo::test
