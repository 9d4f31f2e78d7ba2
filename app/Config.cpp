/*
 * Reads the client's settings from the environment and then the command line, and derives the
 * folders and page paths from them. One table of settings drives both readings and the help text,
 * writing each value into its config field through a member pointer. ParseConfig starts from the
 * defaults, lets variables replace them, lets --option=value replace them again and collects the
 * errors. When no base folder came, it takes the current directory and, given the executable's
 * path, switches to the installed layout. The path getters prefer UiDir, SettingsDir and DataDir,
 * and fall back to BaseDir.
 */
#include "app/Config.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "util/Log.h"

namespace kelvo {
namespace {

// One row ties an option and a variable to the TKelvoConfig string field it fills, so adding a
// setting takes one row here and its field.
struct Setting {
  const char* option;  // --option=value
  const char* env;     // KELVO_...
  std::string TKelvoConfig::*field;
  const char* help;
};

// Help lists settings in this order, and option matching walks it too.
const Setting kSettings[] = {
    {"api-primary", "KELVO_API_PRIMARY", &TKelvoConfig::ApiPrimary, "API address tried first"},
    {"api-fallback", "KELVO_API_FALLBACK", &TKelvoConfig::ApiFallback,
     "API address tried after a failure"},
    {"api-deadline-ms", "KELVO_API_DEADLINE_MS", &TKelvoConfig::ApiDeadlineMs,
     "longest wait for an API answer in all, both addresses included (20000)"},
    {"poll-interval-ms", "KELVO_POLL_INTERVAL_MS", &TKelvoConfig::PollIntervalMs,
     "how often the school part asks for new messages and badge counts (5000)"},
    {"ftp-host", "KELVO_FTP_HOST", &TKelvoConfig::FtpHost, "FTP server host"},
    {"ftp-port", "KELVO_FTP_PORT", &TKelvoConfig::FtpPort, "FTP server port (12345)"},
    {"base-dir", "KELVO_BASE_DIR", &TKelvoConfig::BaseDir,
     "keep the settings and data in this folder and take the page bundle from "
     "DIR/../../KelvoAppUI (default: the bundle beside the program, settings in "
     "$XDG_CONFIG_HOME/kelvo, data in $XDG_DATA_HOME/kelvo)"},
    {"support-phone", "KELVO_SUPPORT_PHONE", &TKelvoConfig::SupportPhone,
     "support phone number shown after failed sign-ins"},
    {"web-engine-version", "KELVO_WEB_ENGINE_VERSION", &TKelvoConfig::WebEngineVersion,
     "web engine version to report instead of the real one"},
    {"screenshot", "KELVO_SCREENSHOT", &TKelvoConfig::Screenshot,
     "save the first page as a PNG once it has loaded, then quit"},
    {"page", "KELVO_PAGE", &TKelvoConfig::Page,
     "open this page of the bundle's html folder in place of the first page "
     "(StylePage.html: every piece of the screens on one page)"},
    {"map-tiles", "KELVO_MAP_TILES", &TKelvoConfig::MapTiles,
     "tile server of the bus map, an http(s) URL template with {z}, {x} and {y} "
     "(none: a plain background)"},
    {"style", "KELVO_STYLE", &TKelvoConfig::Style,
     "the page's style: auto (as the desktop prefers), dark or light (auto)"},
};

constexpr const char* kAutomationOption = "automation";
constexpr const char* kAutomationEnv = "KELVO_AUTOMATION";

bool IsTrueText(std::string_view v) {
  // Only these four lowercase spellings count as true. Any other value in KELVO_AUTOMATION, "TRUE"
  // included, turns automation off.
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

// A number of milliseconds, the whole text read; nullopt for anything else.
// Past the range of long it reads as the nearest end of it.
std::optional<long> Milliseconds(const std::string& text) {
  char* end = nullptr;
  // strtol skips leading blanks and takes a sign, so "  250" reads 250 and "-5" reads -5. For
  // empty text end already points at the terminator, hence the separate empty check.
  const long ms = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return std::nullopt;
  return ms;
}

std::string Join(const std::string& base, const char* relative) {
  // Purely lexical: "/usr/bin" joined with "../share/kelvo/KelvoAppUI" gives
  // "/usr/share/kelvo/KelvoAppUI" without touching the disk.
  return (std::filesystem::path(base) / relative).lexically_normal().string();
}

std::string Normal(const std::string& folder) {
  // lexically_normal keeps a trailing slash ("/a/b/" stays "/a/b/"); dropping it lets the folder
  // comparison in PrepareStorageFolders match "/a/b". "/" itself is kept.
  std::string out = std::filesystem::path(folder).lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

long TKelvoConfig::ApiDeadline() const {
  constexpr long kDefault = 20000, kLeast = 1000, kMost = 600000;
  // Out-of-range values are clamped silently: "500" gives 1000, "900000" gives 600000, "abc" gives
  // 20000.
  return std::clamp(Milliseconds(ApiDeadlineMs).value_or(kDefault), kLeast, kMost);
}

int TKelvoConfig::PollInterval() const {
  constexpr long kDefault = 5000, kLeast = 20, kMost = 600000;
  const std::optional<long> ms = Milliseconds(PollIntervalMs);
  // Unlike ApiDeadline, a value outside the range is not clamped: "10" is logged and polling runs
  // every 5000 ms.
  if (ms && *ms >= kLeast && *ms <= kMost) return static_cast<int>(*ms);
  LogError("config", "poll-interval-ms \"" + PollIntervalMs + "\" is not a number from " +
                         std::to_string(kLeast) + " to " + std::to_string(kMost) +
                         "; polling every " + std::to_string(kDefault) + " ms");
  return static_cast<int>(kDefault);
}

std::string TKelvoConfig::KelvoAppUIFolder() const {
  // With BaseDir "/home/u/work/run/a" the bundle is "/home/u/work/KelvoAppUI".
  return UiDir.empty() ? Join(BaseDir, "../../KelvoAppUI") : Normal(UiDir);
}
std::string TKelvoConfig::FirstPagePath() const {
  // A page name only: nothing outside the bundle's html folder.
  if (!Page.empty() && Page.find('/') == std::string::npos && Page != "." && Page != "..")
    return Join(KelvoAppUIFolder(), ("html/" + Page).c_str());
  // Any other Page, such as "sub/x.html" or "..", silently falls back to the first page.
  return Join(KelvoAppUIFolder(), "html/FirstPage.html");
}
std::string TKelvoConfig::MainPagePath() const {
  return Join(KelvoAppUIFolder(), "html/MainPage.html");
}
std::string TKelvoConfig::DataFolder() const {
  // Normal, so that a data folder equal to the settings folder compares equal whatever its
  // trailing slash.
  return Normal(DataDir.empty() ? BaseDir : DataDir);
}
std::string TKelvoConfig::LocalFilesFolder() const {
  return Join(DataFolder(), "files");
}
std::string TKelvoConfig::SettingsFolder() const {
  return Normal(SettingsDir.empty() ? BaseDir : SettingsDir);
}
std::string TKelvoConfig::SettingsFilePath() const {
  return Join(SettingsFolder(), "TMKelvoSet.ini");
}

std::string BundleBesideProgram(const std::string& exePath) {
  // For "/usr/bin/kelvo" the candidates are "/usr/share/kelvo/KelvoAppUI" and
  // "/usr/run/KelvoAppUI". An error while checking a file counts as not found.
  const std::filesystem::path bin = std::filesystem::path(exePath).parent_path();
  const std::string candidates[] = {Join(bin.string(), "../share/kelvo/KelvoAppUI"),
                                    Join(bin.string(), "../run/KelvoAppUI")};
  for (const std::string& folder : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(Join(folder, "html/FirstPage.html"), ec)) return folder;
  }
  return candidates[0];
}

namespace {

// $XDG_..._HOME when it names an absolute folder, else the default under
// $HOME; empty when neither is known.
std::string XdgFolder(const EnvLookup& env, const char* variable, const char* underHome) {
  // A relative value such as "cfg" is passed over, as XDG paths must be absolute. Without it, HOME
  // "/home/u" gives "/home/u/.config".
  if (auto value = env(variable); value && !value->empty() && (*value)[0] == '/') return *value;
  if (auto home = env("HOME"); home && !home->empty()) return Join(*home, underHome);
  return {};
}

// An installed program's places: the bundle beside the executable, the
// settings and the data in the desktop's folders for them.
void UseDesktopFolders(TKelvoConfig& config, const EnvLookup& env, const std::string& exePath) {
  const std::string configHome = XdgFolder(env, "XDG_CONFIG_HOME", ".config");
  const std::string dataHome = XdgFolder(env, "XDG_DATA_HOME", ".local/share");
  // UiDir is always set here. Settings and data move only when their home is known; otherwise the
  // getters keep using BaseDir.
  config.UiDir = BundleBesideProgram(exePath);
  if (!configHome.empty()) config.SettingsDir = Join(configHome, "kelvo");
  if (!dataHome.empty()) config.DataDir = Join(dataHome, "kelvo");
}

}  // namespace

ConfigParseResult ParseConfig(const std::vector<std::string>& args, const EnvLookup& env,
                              const std::string& cwd, const std::string& exePath) {
  ConfigParseResult result;
  TKelvoConfig& config = result.config;
  config.BaseDir.clear();

  for (const Setting& s : kSettings) {
    // The environment goes first so that options overwrite it. A variable set but empty still
    // replaces a default with empty text, and a null env skips the environment altogether.
    if (auto value = env ? env(s.env) : std::nullopt) config.*s.field = *value;
  }
  if (auto value = env ? env(kAutomationEnv) : std::nullopt) config.Automation = IsTrueText(*value);

  // Arguments apply in order, so a repeated option keeps its last value. --help does not stop the
  // reading.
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
      // A bare "--ftp-port" records one error and counts as matched, so it is not reported as
      // unknown too; the field keeps its value.
      if (arg == prefix) {
        result.errors.push_back("Option " + prefix + " needs a value: " + prefix + "=...");
        match = &s;
        break;
      }
      if (arg.rfind(prefix + "=", 0) == 0) {
        match = &s;
        value = arg.substr(prefix.size() + 1);
        // "--ftp-port=" sets the field to empty text.
        config.*s.field = value;
        break;
      }
    }
    if (!match) result.errors.push_back("Unknown option: " + arg);
  }
  // A base folder given by a variable or an option keeps the one-folder layout. The desktop
  // folders are used only when neither gave one and the executable's path and an environment are
  // known.
  if (config.BaseDir.empty()) {
    config.BaseDir = cwd;
    if (!exePath.empty() && env) UseDesktopFolders(config, env, exePath);
  }
  return result;
}

ConfigParseResult ParseConfigFromProcess(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::error_code ec;
  // Either failure leaves an empty path. An empty cwd leaves BaseDir empty, and an empty exe keeps
  // the one-folder layout; ec is simply reused.
  std::string cwd = std::filesystem::current_path(ec).string();
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  return ParseConfig(
      args,
      [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
      },
      cwd, exe);
}

std::string ConfigHelpText() {
  std::string text = "Usage: kelvo [options]\n\nOptions (each also read from the environment):\n";
  const auto line = [&](const std::string& option, const std::string& env,
                        const std::string& help) {
    text += "  " + option + "\n      " + help + " [" + env + "]\n";
  };
  // Defaults come from a fresh TKelvoConfig, so settings with empty defaults, such as base-dir or
  // page, print no "(default: ...)".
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

std::vector<std::string> PrepareStorageFolders(const TKelvoConfig& config) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems;
  for (const std::string& folder : {config.SettingsFolder(), config.DataFolder()}) {
    std::error_code ec;
    // A folder this program makes, or its own folder in the desktop's
    // places, is its owner's alone; a base folder given on the command line
    // keeps what its owner chose.
    const bool made = fs::create_directories(folder, ec);
    if (!ec && (made || !config.SettingsDir.empty()))
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    // ec may come from making the folder or from setting its permissions; either one is reported.
    if (ec) {
      problems.push_back(folder + ": " + ec.message());
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      problems.push_back(folder + ": not writable");
    }
  }
  // When settings and data share one folder, both entries report the same folder, so it is named
  // once.
  if (problems.size() == 2 && config.SettingsFolder() == config.DataFolder()) problems.pop_back();
  return problems;
}

}  // namespace kelvo
