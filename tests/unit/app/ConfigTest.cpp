/*
 * Checks how ParseConfig merges command-line options, an injected environment lookup and built-in
 * defaults into a TKelvoConfig. Bad arguments are reported in the result's errors list rather than
 * thrown. The tests then check the paths the config derives for the bundle, pages, settings and
 * data, either from a base folder or from the program's own location. They also cover the help
 * text, the poll interval (checked only when read), and PrepareStorageFolders making owner-only
 * folders. The environment is always a FakeEnv map, so no real variable can change an outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/Config.h"
#include "support/TempFolder.h"
#include "util/Log.h"

namespace kelvo {
namespace {

// The map is captured by value, so the lookup stays valid after the caller's map is gone. A
// missing name gives nullopt, which is not the same as a name set to an empty string; the XDG case
// below relies on that difference.
EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

TEST(Config, DefaultsPointToTheLocalReferenceServer) {
  // With no options and no variables, the third argument becomes BaseDir.
  const auto r = ParseConfig({}, FakeEnv({}), "/home/u/kelvo/bin/run");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_FALSE(r.showHelp);
  EXPECT_EQ(r.config.ApiPrimary, "http://127.0.0.1:8610/Api");
  EXPECT_EQ(r.config.ApiFallback, "http://127.0.0.1:8611/Api");
  EXPECT_EQ(r.config.FtpHost, "127.0.0.1");
  EXPECT_EQ(r.config.BaseDir, "/home/u/kelvo/bin/run");
  EXPECT_FALSE(r.config.Automation);
  // The bundle is found two levels above BaseDir: "/home/u/kelvo/bin/run" gives
  // "/home/u/kelvo/KelvoAppUI". The settings file stays inside BaseDir itself.
  EXPECT_EQ(r.config.FirstPagePath(), "/home/u/kelvo/KelvoAppUI/html/FirstPage.html");
  EXPECT_EQ(r.config.MainPagePath(), "/home/u/kelvo/KelvoAppUI/html/MainPage.html");
  EXPECT_EQ(r.config.KelvoAppUIFolder(), "/home/u/kelvo/KelvoAppUI");
  EXPECT_EQ(r.config.SettingsFilePath(), "/home/u/kelvo/bin/run/TMKelvoSet.ini");
}

TEST(Config, CommandLineOverridesEnvironmentOverridesDefaults) {
  // Precedence is checked one field at a time. ApiPrimary is set both here and in
  // KELVO_API_PRIMARY, and the command line wins. ApiFallback is set only in the environment, so
  // the environment beats the default. With BaseDir "/srv/a/b", the first page is two levels up,
  // under "/srv".
  const auto r = ParseConfig({"--api-primary=http://127.0.0.1:9000/Api", "--web-engine-version=9",
                              "--automation", "--base-dir=/srv/a/b"},
                             FakeEnv({{"KELVO_API_PRIMARY", "http://env/Api"},
                                      {"KELVO_API_FALLBACK", "http://env-fallback/Api"},
                                      {"KELVO_FTP_HOST", "127.0.0.2"},
                                      {"KELVO_SUPPORT_PHONE", "021-1"}}),
                             "/cwd");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.config.ApiPrimary, "http://127.0.0.1:9000/Api");
  EXPECT_EQ(r.config.ApiFallback, "http://env-fallback/Api");
  EXPECT_EQ(r.config.FtpHost, "127.0.0.2");
  EXPECT_EQ(r.config.SupportPhone, "021-1");
  EXPECT_EQ(r.config.WebEngineVersion, "9");
  EXPECT_EQ(r.config.BaseDir, "/srv/a/b");
  EXPECT_TRUE(r.config.Automation);
  EXPECT_EQ(r.config.FirstPagePath(), "/srv/KelvoAppUI/html/FirstPage.html");
}

TEST(Config, AutomationFromTheEnvironment) {
  // "1" turns automation on and "0" leaves it off; other spellings are not covered here.
  EXPECT_TRUE(ParseConfig({}, FakeEnv({{"KELVO_AUTOMATION", "1"}}), "/").config.Automation);
  EXPECT_FALSE(ParseConfig({}, FakeEnv({{"KELVO_AUTOMATION", "0"}}), "/").config.Automation);
}

TEST(Config, ReportsUnknownOptionsAndMissingValuesAndKeepsTheDefaults) {
  // "--api-primary" without "=" lacks a value, "--colour=red" is unknown, and "stray" is not an
  // option at all. Each gives one error, in argument order, and each error names its argument.
  // "--help" only sets showHelp. No bad argument changes the config, so ApiPrimary keeps the
  // TKelvoConfig default.
  const auto r =
      ParseConfig({"--api-primary", "--colour=red", "stray", "--help"}, FakeEnv({}), "/");
  EXPECT_TRUE(r.showHelp);
  EXPECT_THAT(r.errors, ::testing::ElementsAre(::testing::HasSubstr("--api-primary"),
                                               ::testing::HasSubstr("--colour=red"),
                                               ::testing::HasSubstr("stray")));
  EXPECT_EQ(r.config.ApiPrimary, TKelvoConfig{}.ApiPrimary);
}

TEST(Config, HelpListsEveryOptionWithItsVariable) {
  // The help text must name every option beside its variable, and it must show the default primary
  // address.
  const std::string help = ConfigHelpText();
  for (const char* word :
       {"--api-primary=", "KELVO_API_PRIMARY", "--api-fallback=", "KELVO_API_FALLBACK",
        "--ftp-host=", "KELVO_FTP_HOST", "--ftp-port=", "KELVO_FTP_PORT", "--base-dir=", "KELVO_BASE_DIR",
        "--support-phone=", "KELVO_SUPPORT_PHONE",
        "--web-engine-version=", "KELVO_WEB_ENGINE_VERSION", "--automation", "KELVO_AUTOMATION",
        "--screenshot=", "KELVO_SCREENSHOT", "--poll-interval-ms=", "KELVO_POLL_INTERVAL_MS", "--help", "http://127.0.0.1:8610/Api"}) {
    EXPECT_THAT(help, ::testing::HasSubstr(word));
  }
}

// A poll interval the program cannot use (a typo, a unit written after the
// number, a value that would poll without pause or hardly ever) is said in
// the log, and the polls keep their five seconds.
TEST(Config, PollIntervalReadsMillisecondsWithinItsRangeAndLogsTheRest) {
  // interval is what PollInterval() should return. logged says whether exactly one log line is
  // expected while reading it.
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int interval;
    bool logged;
  };
  // Accepted values run from 20 to 600000 inclusive, so 19 and 600001 fall back to 5000. An
  // overflowing number, a unit suffix, an exponent and an empty value all fall back as well. The
  // "60" over "250" row shows the option beating the variable.
  const Case cases[] = {
      {{}, {}, 5000, false},
      {{"--poll-interval-ms=50"}, {}, 50, false},
      {{}, {{"KELVO_POLL_INTERVAL_MS", "250"}}, 250, false},
      {{"--poll-interval-ms=60"}, {{"KELVO_POLL_INTERVAL_MS", "250"}}, 60, false},
      {{"--poll-interval-ms=20"}, {}, 20, false},
      {{"--poll-interval-ms=600000"}, {}, 600000, false},
      {{"--poll-interval-ms=19"}, {}, 5000, true},
      {{"--poll-interval-ms=0"}, {}, 5000, true},
      {{"--poll-interval-ms=-50"}, {}, 5000, true},
      {{"--poll-interval-ms=600001"}, {}, 5000, true},
      {{"--poll-interval-ms=99999999999999999999"}, {}, 5000, true},
      {{"--poll-interval-ms=50ms"}, {}, 5000, true},
      {{"--poll-interval-ms=5e3"}, {}, 5000, true},
      {{"--poll-interval-ms="}, {}, 5000, true},
      {{}, {{"KELVO_POLL_INTERVAL_MS", "fast"}}, 5000, true},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseConfig(c.args, FakeEnv(c.env), "/");
    const std::string name = c.args.empty() ? "environment" : c.args[0];
    // A rejected interval is never a parse error: ParseConfig keeps the raw text, and the check
    // happens only when PollInterval() runs.
    ASSERT_TRUE(parsed.errors.empty()) << name;
    std::vector<std::string> logged;
    // The sink is set only around PollInterval(), which shows the warning is written at read time,
    // not during parsing.
    SetLogSink([&](LogLevel, const std::string&, const std::string& m) { logged.push_back(m); });
    EXPECT_EQ(parsed.config.PollInterval(), c.interval) << name;
    SetLogSink({});
    if (c.logged) {
      // The single line names the option and quotes the raw text, for example "50ms" in quotes.
      EXPECT_THAT(logged, ::testing::ElementsAre(::testing::AllOf(
                              ::testing::HasSubstr("poll-interval-ms"),
                              ::testing::HasSubstr("\"" + parsed.config.PollIntervalMs + "\""))))
          << name;
    } else {
      EXPECT_TRUE(logged.empty()) << name;
    }
  }
}

// Where an installed program or one started from the build tree keeps its
// bundle, settings and data, and how a base folder keeps today's layout.
TEST(Config, PlacesFollowTheProgramAndTheDesktopUnlessABaseFolderIsGiven) {
  test::TempFolder root;
  const std::string r = root.Root();
  // A bundle counts as present here only where html/FirstPage.html exists under the temporary
  // root.
  const auto bundleAt = [&](const std::string& folder) {
    std::filesystem::create_directories(r + folder + "/html");
    std::ofstream(r + folder + "/html/FirstPage.html") << "<html></html>";
  };
  bundleAt("/usr/share/kelvo/KelvoAppUI");
  bundleAt("/build/run/KelvoAppUI");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string exe, ui, settings, data;
  };
  const std::map<std::string, std::string> xdg = {{"HOME", "/home/u"},
                                                   {"XDG_CONFIG_HOME", "/cfg"},
                                                   {"XDG_DATA_HOME", "/dat"}};
  // An executable at usr/bin finds its bundle in the sibling usr/share/kelvo. One at
  // build/platform finds build/run. A relative XDG value ("cfg") or an empty one falls back to
  // HOME/.config and HOME/.local/share. With no bundle, the installed place is still named. A base
  // folder "/p/work/cwd" puts the bundle two levels up at "/p/KelvoAppUI", and holds both settings
  // and data.
  const Case cases[] = {
      {"installed, XDG set", {}, xdg, r + "/usr/bin/kelvo", r + "/usr/share/kelvo/KelvoAppUI",
       "/cfg/kelvo/TMKelvoSet.ini", "/dat/kelvo"},
      {"build tree, HOME only", {}, {{"HOME", "/home/u"}}, r + "/build/platform/kelvo",
       r + "/build/run/KelvoAppUI", "/home/u/.config/kelvo/TMKelvoSet.ini",
       "/home/u/.local/share/kelvo"},
      {"relative XDG values are ignored", {},
       {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}},
       r + "/usr/bin/kelvo", r + "/usr/share/kelvo/KelvoAppUI",
       "/home/u/.config/kelvo/TMKelvoSet.ini", "/home/u/.local/share/kelvo"},
      {"no bundle: the installed place, to name it", {}, xdg, r + "/opt/bin/kelvo",
       r + "/opt/share/kelvo/KelvoAppUI", "/cfg/kelvo/TMKelvoSet.ini", "/dat/kelvo"},
      {"--base-dir keeps one folder", {"--base-dir=/p/work/cwd"}, xdg, r + "/usr/bin/kelvo",
       "/p/KelvoAppUI", "/p/work/cwd/TMKelvoSet.ini", "/p/work/cwd"},
      {"KELVO_BASE_DIR likewise", {},
       {{"HOME", "/home/u"}, {"KELVO_BASE_DIR", "/p/work/cwd"}}, r + "/usr/bin/kelvo",
       "/p/KelvoAppUI", "/p/work/cwd/TMKelvoSet.ini", "/p/work/cwd"},
  };
  for (const Case& c : cases) {
    // The working folder "/somewhere/else" appears in no expected path, so once an executable path
    // is given, places never follow the working folder.
    const auto parsed = ParseConfig(c.args, FakeEnv(c.env), "/somewhere/else", c.exe);
    ASSERT_TRUE(parsed.errors.empty()) << c.name;
    EXPECT_EQ(parsed.config.KelvoAppUIFolder(), c.ui) << c.name;
    EXPECT_EQ(parsed.config.FirstPagePath(), c.ui + "/html/FirstPage.html") << c.name;
    EXPECT_EQ(parsed.config.SettingsFilePath(), c.settings) << c.name;
    EXPECT_EQ(parsed.config.DataFolder(), c.data) << c.name;
    EXPECT_EQ(parsed.config.LocalFilesFolder(), c.data + "/files") << c.name;
  }
}

TEST(Config, StorageFoldersAreMadeForTheOwnerAloneOrReported) {
  test::TempFolder root;
  TKelvoConfig config;
  config.SettingsDir = root.Root() + "/cfg/kelvo";
  config.DataDir = root.Root() + "/data/kelvo";
  // The first call creates both folders. The loop below checks their permission bits are exactly
  // 0700.
  EXPECT_TRUE(PrepareStorageFolders(config).empty());
  for (const std::string& folder : {config.SettingsDir, config.DataDir}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  // Folders that already exist produce no problem either.
  EXPECT_TRUE(PrepareStorageFolders(config).empty()) << "a second start finds them";

  // A data folder that cannot be made (a file stands in its way) is
  // reported, once, and the settings folder still works.
  std::ofstream(root.Root() + "/blocked") << "x";
  // "blocked" is a regular file, so no folder can be made beneath it. The result is exactly one
  // problem, it contains the failing path, and the settings folder is not reported.
  config.DataDir = root.Root() + "/blocked/kelvo";
  const auto problems = PrepareStorageFolders(config);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(config.DataDir), std::string::npos);
}

}  // namespace
}  // namespace kelvo
