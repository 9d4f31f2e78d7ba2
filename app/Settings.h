#pragma once
// The settings file: the remembered credentials and the chosen account, the
// page's zoom and the window's place and size, each
// value encrypted with the field cipher, in section "Set" of an INI file in
// the base folder. A read never fails (a missing, unreadable or undecryptable
// value is the empty text) and a write replaces the whole file or nothing.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kelvo {

inline constexpr const char* kSettingsFileName = "TMKelvoSet";
inline constexpr const char* kSettingsSection = "Set";
inline constexpr const char* kSettingsUser = "User";
inline constexpr const char* kSettingsPass = "Pass";
inline constexpr const char* kSettingsUId = "UId";
// The desktop's own: the page's zoom in percent, and the window's place and
// size when it last closed (WinMax "1" when it filled the screen).
inline constexpr const char* kSettingsZoom = "Zoom";
inline constexpr const char* kSettingsWinX = "WinX";
inline constexpr const char* kSettingsWinY = "WinY";
inline constexpr const char* kSettingsWinW = "WinW";
inline constexpr const char* kSettingsWinH = "WinH";
inline constexpr const char* kSettingsWinMax = "WinMax";

class TSettings {
 public:
  // folder: where "<base name>.ini" lies (the process's base folder).
  explicit TSettings(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Reads (writeFlag false) or writes (writeFlag true) key of section "Set" of
  // folder/baseName.ini. Reading returns the decrypted value, or `value` when
  // the key is missing or empty, or "" when it does not decrypt. Writing stores
  // newValue encrypted and returns it; a failed write keeps the old file.
  std::string SettingsValue(const std::string& baseName, const std::string& key,
                            const std::string& value, bool writeFlag,
                            const std::string& newValue) const;

  // The decrypted value of key in "TMKelvoSet.ini", "" when there is none.
  std::string Read(const std::string& key) const;
  // Encrypts and stores several keys in one replacement of the file. The empty
  // text is stored as the empty text. False (and the old file kept) on failure.
  bool Write(const std::vector<std::pair<std::string, std::string>>& plainValues) const;

  // The stored password, decrypted.
  std::string GetCurentPass() const { return Read(kSettingsPass); }

  std::filesystem::path PathOf(const std::string& baseName) const {
    return folder_ / (baseName + ".ini");
  }

 private:
  std::string ReadRaw(const std::string& baseName, const std::string& key) const;
  bool WriteTo(const std::string& baseName,
               const std::vector<std::pair<std::string, std::string>>& plainValues) const;

  std::filesystem::path folder_;
};

// Parses an INI text and returns the raw (still encrypted) value of key in
// section "Set", "" when absent. Exposed for the fuzz target.
std::string RawSettingsValue(const std::string& iniText, const std::string& key);

}  // namespace kelvo
