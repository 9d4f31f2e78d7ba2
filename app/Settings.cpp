/*
 * Reads and writes encrypted values in section "Set" of INI files kept in the settings folder,
 * using SimpleIni. A read goes from ReadRaw, which loads the file text and pulls out the raw
 * value, to SettingsValue, which decrypts it. A write goes through WriteTo, which parses the
 * existing file, sets each value encrypted and replaces the whole file with AtomicWriteFile. A
 * file that exists but cannot be read or parsed is never written over.
 */
#include "app/Settings.h"

// Debian builds SimpleIni's text conversion on ICU.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <stdexcept>
#include <system_error>

#include "net/AtomicFile.h"
#include "net/FieldCipher.h"
#include "util/Log.h"

namespace kelvo {

namespace {

constexpr const char* kWhere = "Settings";

// The file's text; a missing file is an empty one. False only when an existing
// file cannot be read, so that a write never replaces what it could not see.
bool ReadSettingsText(const std::filesystem::path& path, std::string& text) {
  text.clear();
  std::error_code ec;
  // Only a clean "does not exist" answer counts as an empty file; when exists itself reports an
  // error, the read below is tried and its failure is reported.
  if (!std::filesystem::exists(path, ec) && !ec) return true;
  if (ReadWholeFile(path.string(), text)) return true;
  LogError(kWhere, "cannot read " + path.string());
  return false;
}

bool ParseIni(const std::string& text, CSimpleIniA& ini) {
  ini.SetUnicode(true);
  // LoadData returns a negative error code on failure; SetUnicode makes it take the text as UTF-8.
  return ini.LoadData(text) >= 0;
}

}  // namespace

std::string RawSettingsValue(const std::string& iniText, const std::string& key) {
  CSimpleIniA ini;
  // Text that does not parse gives "", the same as a missing key.
  if (!ParseIni(iniText, ini)) return {};
  const char* raw = ini.GetValue(kSettingsSection, key.c_str(), "");
  return raw ? raw : "";
}

std::string TSettings::ReadRaw(const std::string& baseName, const std::string& key) const {
  std::string text;
  if (!ReadSettingsText(PathOf(baseName), text)) return {};
  return RawSettingsValue(text, key);
}

bool TSettings::WriteTo(const std::string& baseName,
                        const std::vector<std::pair<std::string, std::string>>& plainValues) const {
  const auto path = PathOf(baseName);
  std::string text;
  CSimpleIniA ini;
  // Stopping here keeps a damaged or unreadable file from being replaced by one holding only the
  // new keys.
  if (!ReadSettingsText(path, text) || !ParseIni(text, ini)) {
    LogError(kWhere, path.string() + " left as it is");
    return false;
  }
  for (const auto& [key, plain] : plainValues)
    ini.SetValue(kSettingsSection, key.c_str(), EncryptField(plain).c_str());
  text.clear();
  if (ini.Save(text) < 0) return false;
  return AtomicWriteFile(path.string(), text);
}

std::string TSettings::SettingsValue(const std::string& baseName, const std::string& key,
                                     const std::string& value, bool writeFlag,
                                     const std::string& newValue) const {
  if (writeFlag) {
    // The write's result is not checked, so newValue comes back even when the old file was kept.
    WriteTo(baseName, {{key, newValue}});
    return newValue;
  }
  const std::string raw = ReadRaw(baseName, key);
  // A missing or empty value gives the caller's default; Read passes "", so for it a missing key
  // is "".
  if (raw.empty()) return value;
  try {
    return DecryptField(raw);
  } catch (const std::exception& e) {
    LogError(kWhere, "value of " + key + " does not decrypt: " + e.what());
    // An undecryptable value gives "" rather than the default.
    return {};
  }
}

std::string TSettings::Read(const std::string& key) const {
  return SettingsValue(kSettingsFileName, key, "", false, "");
}

bool TSettings::Write(const std::vector<std::pair<std::string, std::string>>& plainValues) const {
  return WriteTo(kSettingsFileName, plainValues);
}

}  // namespace kelvo
