/*
 * Tests TSettings, which keeps key/value pairs in an ini file under a folder and stores each value
 * encrypted with the field cipher, decrypting it again on read. The fixture gives each test an
 * empty per-process folder and removes it afterwards. WriteIni and IniText read and write the raw
 * file bytes, so tests can plant foreign or broken content and check exactly what was stored. The
 * cases cover file mode, encryption round trips, empty values, defaults, values that fail to
 * decrypt, failed writes and files of unusual shape.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Settings.h"
#include "net/FieldCipher.h"
#include "util/Log.h"

namespace kelvo::test {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    // Clearing first drops anything a previous run with the same process id left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~SettingsTest() override {
    // The sink is reset because one test installs a lambda that captures a local vector by
    // reference.
    SetLogSink({});
    fs::remove_all(folder);
  }
  // Binary mode keeps "\r\n" and raw bytes exactly as given, and the stream truncates any earlier
  // file.
  void WriteIni(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string IniText() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The process id keeps parallel test processes out of each other's folders.
  fs::path folder = fs::temp_directory_path() / ("kelvo-settings-" + std::to_string(::getpid()));
  fs::path file = folder / "TMKelvoSet.ini";
  // Members initialise in declaration order, so folder and file are set before settings is built;
  // the directory itself is created later, in the constructor body.
  TSettings settings{folder};
};

// The file holds the user name and a password anyone could decrypt.
TEST_F(SettingsTest, OnlyTheUserMayReadTheFileEvenWhenAnOlderOneWasOpen) {
  WriteIni("[Set]\n");
  fs::permissions(file, fs::perms(0644));
  // A stale 0666 temporary file and a 0644 target check that the saved file takes neither mode.
  std::ofstream(file.string() + ".tmp") << "left by a killed save";
  fs::permissions(file.string() + ".tmp", fs::perms(0666));
  ASSERT_TRUE(settings.Write({{"User", "0012345678"}, {"Pass", "secret"}}));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Masking with 0777 drops the file-type bits so only the permission bits are compared.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, ValuesAreStoredEncryptedAndReadBackPlain) {
  ASSERT_TRUE(settings.Write({{"User", "0012345678"}, {"Pass", "رمز۱23"}}));
  const std::string text = IniText();
  EXPECT_EQ(text.find("0012345678"), std::string::npos) << text;
  EXPECT_NE(text.find("[Set]"), std::string::npos) << text;
  // RawSettingsValue gives the stored text, and DecryptField of it must give the plain value back.
  EXPECT_EQ(DecryptField(RawSettingsValue(text, "User")), "0012345678");
  EXPECT_EQ(settings.Read("User"), "0012345678");
  EXPECT_EQ(settings.GetCurentPass(), "رمز۱23");
  // A later write of one key keeps the others.
  settings.SettingsValue("TMKelvoSet", "UId", "", true, "77");
  EXPECT_EQ(settings.Read("UId"), "77");
  EXPECT_EQ(settings.Read("User"), "0012345678");
}

TEST_F(SettingsTest, TheEmptyTextIsStoredAsIs) {
  ASSERT_TRUE(settings.Write({{"User", "a"}, {"Pass", "b"}}));
  // The second write replaces the first, and empty values stay empty in the file rather than being
  // encrypted.
  ASSERT_TRUE(settings.Write({{"User", ""}, {"Pass", ""}}));
  EXPECT_EQ(RawSettingsValue(IniText(), "User"), "");
  EXPECT_EQ(RawSettingsValue(IniText(), "Pass"), "");
  EXPECT_EQ(settings.Read("Pass"), "");
}

TEST_F(SettingsTest, MissingFileAndMissingKeyReadAsTheDefault) {
  EXPECT_EQ(settings.Read("User"), "");
  EXPECT_EQ(settings.SettingsValue("TMKelvoSet", "User", "none", false, ""), "none");
  // Reading alone must not create the file.
  EXPECT_FALSE(fs::exists(file));
  WriteIni("[Other]\nUser=x\n");
  // The key exists only in another section, so the default is returned.
  EXPECT_EQ(settings.SettingsValue("TMKelvoSet", "User", "none", false, ""), "none");
}

TEST_F(SettingsTest, AValueThatDoesNotDecryptReadsEmptyAndIsLogged) {
  std::vector<std::string> logged;
  SetLogSink([&](LogLevel, const std::string&, const std::string& m) { logged.push_back(m); });
  // Each of the four strings fails to decrypt, so each read gives "" and adds one log entry, four
  // in all, while Pass still decrypts.
  for (const char* bad : {"plain-text", "QUJD", "%%%", "AAAAAAAAAAAAAAAAAAAAAAAA"}) {
    WriteIni(std::string("[Set]\nUser=") + bad + "\nPass=" + EncryptField("kept") + "\n");
    EXPECT_EQ(settings.Read("User"), "") << bad;
    EXPECT_EQ(settings.Read("Pass"), "kept");
  }
  EXPECT_EQ(logged.size(), 4u);
}

TEST_F(SettingsTest, AFailedWriteLeavesTheOldFile) {
  ASSERT_TRUE(settings.Write({{"User", "old"}, {"Pass", "old-pass"}}));
  const std::string before = IniText();
  // The temporary file cannot be created where a folder of its name stands.
  fs::create_directory(folder / "TMKelvoSet.ini.tmp");
  SetLogSink([](LogLevel, const std::string&, const std::string&) {});
  EXPECT_FALSE(settings.Write({{"User", "new"}, {"Pass", "new-pass"}}));
  // The write flag still returns the passed value even though the save fails.
  EXPECT_EQ(settings.SettingsValue("TMKelvoSet", "Pass", "", true, "x"), "x");
  EXPECT_EQ(IniText(), before);
  EXPECT_EQ(settings.GetCurentPass(), "old-pass");
}

TEST_F(SettingsTest, AFileOfAnotherShapeIsNeitherFatalNorClobbered) {
  // The file has a UTF-8 byte order mark, a comment line, CRLF line ends, blanks around "=" and an
  // extra section.
  WriteIni(std::string("\xEF\xBB\xBF") + "; note\n[Set]\r\nUser = " + EncryptField("bom") +
           "\r\n[Window]\r\nLeft=3\r\n");
  EXPECT_EQ(settings.Read("User"), "bom");
  // Writing only Pass must keep User and the Window section.
  ASSERT_TRUE(settings.Write({{"Pass", "p"}}));
  EXPECT_EQ(settings.Read("User"), "bom");
  EXPECT_NE(IniText().find("Left"), std::string::npos);
  // The explicit length of 16 keeps the leading NUL byte and everything after it in the string.
  WriteIni(std::string("\0\xff\xfe garbage [[[ =", 16));
  EXPECT_EQ(settings.Read("User"), "");
}

}  // namespace
}  // namespace kelvo::test
