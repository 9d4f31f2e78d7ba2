#include "app/Config.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace kelvo {
namespace {

struct Setting {
  const char* option;  // --option=value
  const char* env;     // KELVO_...
  std::string TKelvoConfig::*field;
  const char* help;
};

const Setting kSettings[] = {
    {"api-primary", "KELVO_API_PRIMARY", &TKelvoConfig::ApiPrimary, "API address tried first"},
    {"api-fallback", "KELVO_API_FALLBACK", &TKelvoConfig::ApiFallback,
     "API address tried after a failure"},
    {"ftp-host", "KELVO_FTP_HOST", &TKelvoConfig::FtpHost, "FTP server host"},
    {"ftp-port", "KELVO_FTP_PORT", &TKelvoConfig::FtpPort, "FTP server port (12345)"},
    {"base-dir", "KELVO_BASE_DIR", &TKelvoConfig::BaseDir,
     "folder the paths start from (default: the current directory)"},
    {"support-phone", "KELVO_SUPPORT_PHONE", &TKelvoConfig::SupportPhone,
     "support phone number shown after failed sign-ins"},
    {"web-engine-version", "KELVO_WEB_ENGINE_VERSION", &TKelvoConfig::WebEngineVersion,
     "web engine version to report instead of the real one"},
    {"screenshot", "KELVO_SCREENSHOT", &TKelvoConfig::Screenshot,
     "save the first page as a PNG once it has loaded, then quit"},
    {"map-tiles", "KELVO_MAP_TILES", &TKelvoConfig::MapTiles,
     "tile server of the bus map, a URL template with {z}, {x} and {y} (empty: none)"},
};

constexpr const char* kAutomationOption = "automation";
constexpr const char* kAutomationEnv = "KELVO_AUTOMATION";

bool IsTrueText(std::string_view v) {
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

std::string Join(const std::string& base, const char* relative) {
  return (std::filesystem::path(base) / relative).lexically_normal().string();
}

}  // namespace

std::string TKelvoConfig::KelvoAppUIFolder() const {
  return Join(BaseDir, "../../KelvoAppUI");
}
std::string TKelvoConfig::FirstPagePath() const {
  return Join(BaseDir, "../../KelvoAppUI/html/FirstPage.html");
}
std::string TKelvoConfig::MainPagePath() const {
  return Join(BaseDir, "../../KelvoAppUI/html/MainPage.html");
}
std::string TKelvoConfig::DataFolder() const {
  return std::filesystem::path(BaseDir).lexically_normal().string();
}
std::string TKelvoConfig::LocalFilesFolder() const {
  return Join(BaseDir, "files");
}
std::string TKelvoConfig::SettingsFilePath() const {
  return Join(BaseDir, "TMKelvoSet.ini");
}

ConfigParseResult ParseConfig(const std::vector<std::string>& args, const EnvLookup& env,
                              const std::string& cwd) {
  ConfigParseResult result;
  TKelvoConfig& config = result.config;
  config.BaseDir = cwd;

  for (const Setting& s : kSettings) {
    if (auto value = env ? env(s.env) : std::nullopt) config.*s.field = *value;
  }
  if (auto value = env ? env(kAutomationEnv) : std::nullopt) config.Automation = IsTrueText(*value);

  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      result.showHelp = true;
      continue;
    }
    if (arg == std::string("--") + kAutomationOption) {
      config.Automation = true;
      continue;
    }
    const Setting* match = nullptr;
    std::string value;
    for (const Setting& s : kSettings) {
      const std::string prefix = std::string("--") + s.option;
      if (arg == prefix) {
        result.errors.push_back("Option " + prefix + " needs a value: " + prefix + "=...");
        match = &s;
        break;
      }
      if (arg.rfind(prefix + "=", 0) == 0) {
        match = &s;
        value = arg.substr(prefix.size() + 1);
        config.*s.field = value;
        break;
      }
    }
    if (!match) result.errors.push_back("Unknown option: " + arg);
  }
  if (config.BaseDir.empty()) config.BaseDir = cwd;
  return result;
}

ConfigParseResult ParseConfigFromProcess(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return ParseConfig(
      args,
      [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
      },
      cwd);
}

std::string ConfigHelpText() {
  std::string text = "Usage: kelvo [options]\n\nOptions (each also read from the environment):\n";
  const auto line = [&](const std::string& option, const std::string& env,
                        const std::string& help) {
    text += "  " + option + "\n      " + help + " [" + env + "]\n";
  };
  const TKelvoConfig defaults;
  for (const Setting& s : kSettings) {
    const std::string& def = defaults.*s.field;
    line(std::string("--") + s.option + "=VALUE", s.env,
         std::string(s.help) + (def.empty() ? "" : " (default: " + def + ")"));
  }
  line(std::string("--") + kAutomationOption, kAutomationEnv,
       "let WebDriver drive the window through WebKit's automation session");
  line("--help", "-", "show this text");
  return text;
}

}  // namespace kelvo
