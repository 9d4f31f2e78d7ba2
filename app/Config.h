#pragma once
// Settings of the running client: where the API and FTP servers are, the
// folder the program starts in, and switches for tests. Defaults point to the
// local reference server; the environment overrides them, the command line
// overrides both.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct TKelvoConfig {
  std::string ApiPrimary = "http://127.0.0.1:8610/Api";
  std::string ApiFallback = "http://127.0.0.1:8611/Api";
  std::string FtpHost = "127.0.0.1";
  // The server listens on 12345; tests point the client at a server of their own.
  std::string FtpPort = "12345";
  std::string BaseDir;                // the process's current directory
  // The longest a request to the API may take in all, both endpoints
  // included, in milliseconds; tests of failing servers shorten it.
  std::string ApiDeadlineMs = "20000";
  // How often the school part asks for new messages and badge counts, in
  // milliseconds; a measured session shortens it to live a school day in
  // minutes.
  std::string PollIntervalMs = "5000";
  // Where the page bundle, the settings file and the stored data live when
  // they do not follow BaseDir's one-folder layout: an installed program finds
  // its bundle beside its executable and keeps its files where the desktop
  // keeps every program's (XDG folders). Empty: BaseDir's layout.
  std::string UiDir;
  std::string SettingsDir;
  std::string DataDir;
  std::string SupportPhone = "021-91000000";
  // Replaces the web engine's own version when set (tests inject "9").
  std::string WebEngineVersion;
  bool Automation = false;
  // When set, the window saves the loaded first page as a PNG here and quits.
  std::string Screenshot;
  // A page of the bundle's html folder opened in place of the first page
  // (the style page, to look at or picture the screens' pieces).
  std::string Page;
  // The bus map's tiles: a URL template with {z}, {x} and {y}; empty for none.
  std::string MapTiles = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
  // The page's style: "auto" follows the desktop, "dark" or "light" fixes it.
  std::string Style = "auto";

  // In the one-folder layout the page bundle lies two levels above BaseDir.
  std::string KelvoAppUIFolder() const;
  std::string FirstPagePath() const;
  std::string MainPagePath() const;
  std::string SettingsFolder() const;
  std::string SettingsFilePath() const;  // "TMKelvoSet.ini" in SettingsFolder
  // The buffers and the folder of downloaded copies: the base folder's, never
  // the bundle's, which every base folder shares.
  std::string DataFolder() const;
  // Downloaded copies, under their remote names ("files" in DataFolder).
  std::string LocalFilesFolder() const;
  // ApiDeadlineMs as read, kept between 1 s and 10 min; the default when
  // unreadable.
  long ApiDeadline() const;
  // PollIntervalMs as read, from 20 ms to 10 min; anything else is logged
  // and the default taken.
  int PollInterval() const;
};

struct ConfigParseResult {
  TKelvoConfig config;
  bool showHelp = false;
  std::vector<std::string> errors;  // unknown options, missing values
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// args without the program name. cwd fills BaseDir unless a setting does.
// With the executable's path and no base folder set, the bundle is looked for
// beside the executable and the settings and data go to the XDG folders.
ConfigParseResult ParseConfig(const std::vector<std::string>& args, const EnvLookup& env,
                              const std::string& cwd, const std::string& exePath = "");
// The bundle folder for a program at exePath: installed (<prefix>/bin beside
// <prefix>/share/kelvo) or in the build tree (platform/ beside run/). The
// first that holds a first page; else the installed one, for the message.
std::string BundleBesideProgram(const std::string& exePath);
// The process's own arguments, environment and current directory.
ConfigParseResult ParseConfigFromProcess(int argc, char** argv);

std::string ConfigHelpText();

// Makes the settings and data folders (owner only) when missing. The folders
// that cannot be made or written, each with the reason: the program runs on
// without storing anything there.
std::vector<std::string> PrepareStorageFolders(const TKelvoConfig& config);

}  // namespace kelvo
