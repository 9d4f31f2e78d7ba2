#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/Config.h"

namespace kelvo {
namespace {

EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

TEST(Config, DefaultsPointToTheLocalReferenceServer) {
  const auto r = ParseConfig({}, FakeEnv({}), "/home/u/kelvo/bin/run");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_FALSE(r.showHelp);
  EXPECT_EQ(r.config.ApiPrimary, "http://127.0.0.1:8610/Api");
  EXPECT_EQ(r.config.ApiFallback, "http://127.0.0.1:8611/Api");
  EXPECT_EQ(r.config.FtpHost, "127.0.0.1");
  EXPECT_EQ(r.config.BaseDir, "/home/u/kelvo/bin/run");
  EXPECT_FALSE(r.config.Automation);
  EXPECT_EQ(r.config.FirstPagePath(), "/home/u/kelvo/KelvoAppUI/html/FirstPage.html");
  EXPECT_EQ(r.config.MainPagePath(), "/home/u/kelvo/KelvoAppUI/html/MainPage.html");
  EXPECT_EQ(r.config.KelvoAppUIFolder(), "/home/u/kelvo/KelvoAppUI");
  EXPECT_EQ(r.config.SettingsFilePath(), "/home/u/kelvo/bin/run/TMKelvoSet.ini");
}

TEST(Config, CommandLineOverridesEnvironmentOverridesDefaults) {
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
  EXPECT_TRUE(ParseConfig({}, FakeEnv({{"KELVO_AUTOMATION", "1"}}), "/").config.Automation);
  EXPECT_FALSE(ParseConfig({}, FakeEnv({{"KELVO_AUTOMATION", "0"}}), "/").config.Automation);
}

TEST(Config, ReportsUnknownOptionsAndMissingValuesAndKeepsTheDefaults) {
  const auto r =
      ParseConfig({"--api-primary", "--colour=red", "stray", "--help"}, FakeEnv({}), "/");
  EXPECT_TRUE(r.showHelp);
  EXPECT_THAT(r.errors, ::testing::ElementsAre(::testing::HasSubstr("--api-primary"),
                                               ::testing::HasSubstr("--colour=red"),
                                               ::testing::HasSubstr("stray")));
  EXPECT_EQ(r.config.ApiPrimary, TKelvoConfig{}.ApiPrimary);
}

TEST(Config, HelpListsEveryOptionWithItsVariable) {
  const std::string help = ConfigHelpText();
  for (const char* word :
       {"--api-primary=", "KELVO_API_PRIMARY", "--api-fallback=", "KELVO_API_FALLBACK",
        "--ftp-host=", "KELVO_FTP_HOST", "--ftp-port=", "KELVO_FTP_PORT", "--base-dir=", "KELVO_BASE_DIR",
        "--support-phone=", "KELVO_SUPPORT_PHONE",
        "--web-engine-version=", "KELVO_WEB_ENGINE_VERSION", "--automation", "KELVO_AUTOMATION",
        "--screenshot=", "KELVO_SCREENSHOT", "--help", "http://127.0.0.1:8610/Api"}) {
    EXPECT_THAT(help, ::testing::HasSubstr(word));
  }
}

}  // namespace
}  // namespace kelvo
