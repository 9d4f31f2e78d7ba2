/*
 * Exercises the form's file-transfer feature against a local FTP server and a test API server,
 * along with its pure helpers for naming attachments, parsing sizes and spotting files that may
 * run as programs. FileTransferTest builds the form through FormFixture with its base folder set
 * to a temporary run/bin folder and both API addresses set to the test server. It sets the
 * feature's FTP port only when the form is first built. Tests drive the feature by page commands
 * or direct calls, then check the fake page's calls, the fake shell's opened URIs, the server's
 * files and the local copies. WaitingAnswerFileTest adds an answer whose file is held back while
 * the servers are out of reach, and ProgTest maps each progress code and screen to the place it
 * reaches.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/FileTransfer.h"
#include "app/Navigation.h"
#include "support/FtpServer.h"
#include "support/TempFolder.h"
#include "unit/net/TestApiServer.h"
#include "unit/session/FormFixture.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageCommand.h"

namespace kelvo::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Call = FakePageHost::Call;

// TZ is pinned to UTC so the expected digits do not depend on the machine's zone. Tracing the
// first case: user 57, then "26" "12" "12" "09" "30" "05" "042" (two-digit year, month, day, hour,
// minute, second, milliseconds). The extension after the last dot keeps its case and only its
// letters and digits, so "p\"d<f" gives "pdf" and "tar.gz" gives "gz". An exam file gets "Exm-"
// after the user number.
TEST(AttachmentNameTest, UserTimeAndOnlyTheLettersAndDigitsOfTheExtension) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // 2026-12-12 09:30:05.042 UTC
  auto t = std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + std::chrono::hours{9} +
           std::chrono::minutes{30} + std::chrono::seconds{5} + std::chrono::milliseconds{42};
  // One row per chosen path: the exam flag and the exact name AttachmentName must produce.
  struct Case {
    std::string chosen;
    bool exam;
    std::string name;
  } cases[] = {
      {"/home/u/Report.PDF", false, "57-261212093005042.PDF"},
      {"/home/u/archive.tar.gz", false, "57-261212093005042.gz"},
      {"/home/u/x.p\"d<f", false, "57-261212093005042.pdf"},
      {"/home/u/noextension", false, "57-261212093005042"},
      {"/home/u/dot.", false, "57-261212093005042"},
      {"/home/u/q.png", true, "57-Exm-261212093005042.png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AttachmentName(57, t, c.chosen, c.exam), c.name) << c.chosen;
}

// Only plain decimal digits parse. Empty text, letters, a trailing letter, a leading blank,
// brackets and twenty nines (beyond the int64 maximum of 9223372036854775807) all give nullopt.
TEST(ParseFileSizeTest, OnlyAWholeNumberCounts) {
  EXPECT_EQ(ParseFileSize("1234"), 1234);
  EXPECT_EQ(ParseFileSize("0"), 0);
  for (const char* text : {"", "Err", "12a", " 12", "[]", "99999999999999999999"})
    EXPECT_EQ(ParseFileSize(text), std::nullopt) << text;
}

// Fixture for the feature as the running form holds it; each test gets its own temporary base
// folder, API server and FTP server.
class FileTransferTest : public FormFixture {
 protected:
  // run/bin is the base folder handed to the form in Config, and files under it is where Local()
  // expects downloaded copies.
  FileTransferTest() {
    fs::create_directories(folder / "run" / "bin");
    fs::create_directories(folder / "run" / "bin" / "files");
  }
  // Starts from the form fixture's configuration and redirects only the base folder and the
  // primary and fallback API addresses.
  TKelvoConfig Config() override {
    TKelvoConfig config = FormFixture::Config();
    config.BaseDir = (folder / "run" / "bin").string();
    config.ApiPrimary = api.Url();
    config.ApiFallback = api.Url();
    return config;
  }
  // The feature, pointed at the test's FTP server when the form is built.
  TFileTransfer& Ft() {
    // This has to be read before Form() builds the form. The port is set only on that first build,
    // so a test that later points Account.Port at an unused port is not reset by its next call to
    // Ft().
    const bool fresh = !form;
    auto& ft = *Form().Feature<TFileTransfer>();
    if (fresh) ft.Account.Port = ftp.Port();
    return ft;
  }
  // Building the form here means every test starts with the feature attached and aimed at this
  // test's FTP server.
  void SetUp() override { Ft(); }
  // A local copy, and one of the client's own files beside the copies' folder:
  // both in the base folder, none in the bundle.
  std::string Local(const std::string& name) {
    return (folder / "run" / "bin" / "files" / name).string();
  }
  std::string Own(const std::string& name) { return (folder / "run" / "bin" / name).string(); }
  std::string Remote(const std::string& name) { return ftp.Root() + "/" + name; }
  // Canonical form resolves the temporary folder's links so the URI matches what the feature hands
  // the shell; the file must already exist.
  std::string Uri(const std::string& name) { return FileUri(fs::canonical(Local(name)).string()); }
  // Appends and posts one row to the feature's in-memory size table, as if an earlier transfer had
  // recorded this copy's size.
  void RecordSize(const std::string& name, std::int64_t size) {
    auto& t = Ft().FileSizeMemTable;
    t.Append();
    t.SetString("FileName", name);
    t.SetInteger("FileSize", size);
    t.Post();
  }
  // Runs the form's timers and posts until the transfer dialog has ended.
  void FinishSimpleTransfer() {
    // Each round moves the fake clock 100 ms so the form's timers fire. The simple transfer is
    // over once UploadTimer is disabled, and the assertion fails if RunUntil gives up first.
    ASSERT_TRUE(ui.RunUntil([&] {
      ui.AdvanceBy(std::chrono::milliseconds(100));
      return !Ft().UploadTimer.Enabled();
    }));
  }
  void WaitForThreadedEnd() {
    // The threaded path is over when the feature's FTP component has no transfer running.
    ASSERT_TRUE(ui.RunUntil([&] { return Ft().FtpCmp().RunningCount() == 0; }));
  }
  // First argument of each ShowToastMsg call, in the order the page received them.
  std::vector<std::string> Toasts() {
    std::vector<std::string> texts;
    for (const auto& c : page.CallsOf("ShowToastMsg")) texts.push_back(c.args.at(0));
    return texts;
  }

  TestApiServer api;
  // The FTP server's root sits beside run, so remote files never share a folder with local copies.
  FtpServer ftp{(folder / "server").string()};
};

// With a recorded size equal to the copy's 5 bytes, the file opens at once. The API server is
// never asked, and the preloader ends hidden.
TEST_F(FileTransferTest, AnAttachmentRecordedWithItsSizeOpensWithNoRequest) {
  WriteFile(Local("a.pdf"), "12345");
  RecordSize("a.pdf", 5);
  Command("AttachedFiles(\"a.pdf\")");
  EXPECT_THAT(shell.opened, ElementsAre(Uri("a.pdf")));
  EXPECT_EQ(api.Hits(), 0u);
  EXPECT_EQ(page.CallsOf("ShowPreloader").back().args, std::vector<std::string>{"0"});
}

// The links send the name as the server gave it: "%41" and "," are the
// file's own text, never an encoding to undo.
TEST_F(FileTransferTest, AnAttachmentLinksNameArrivesWhole) {
  // Send passes each argument as given, so a name holding "%41" or ",", which a command string
  // would have to quote, reaches AttachedFiles unchanged.
  for (const std::string name : {"Scan (1).pdf", "report%41.pdf", "a,b %2C.pdf"}) {
    WriteFile(Local(name), "12345");
    RecordSize(name, 5);
    Send("AttachedFiles", {name});
    EXPECT_THAT(shell.opened, Contains(Uri(name))) << name;
  }
  EXPECT_EQ(api.Hits(), 0u);
}

// A file counts as runnable by its extension, compared without case, or by its first bytes. Those
// bytes include a shebang, the ELF and MZ magic, a desktop entry after a byte-order mark and
// blanks, and HTML or SVG markup even under a harmless extension. Plain XML and CSV do not count.
TEST(MayRunAsProgramTest, ByNameOrByFirstBytes) {
  struct Case {
    const char* name;
    std::string head;
    bool runs;
  };
  const Case cases[] = {
      {"report.pdf", "%PDF-1.4", false},
      {"photo.JPG", "\xFF\xD8\xFF", false},
      {"notes.txt", "plain words", false},
      {"noextension", "", false},
      {"launcher.desktop", "", true},
      {"Install.SH", "echo hi", true},
      {"tool.AppImage", "", true},
      {"setup.exe", "", true},
      {"game.jar", "PK", true},
      {"homework.pdf", "#!/bin/sh\nrm -rf ~", true},
      {"picture.png",
       "\x7F"
       "ELF\x02\x01",
       true},
      {"letter.doc", "MZ\x90\x00", true},
      {"readme.txt", "\xEF\xBB\xBF\n  [Desktop Entry]\nExec=sh", true},
      // Launchers of Java and Flatpak.
      {"Classroom.jnlp", "<?xml version='1.0'?><jnlp>", true},
      {"app.flatpak", "", true},
      {"repo.FlatpakRepo", "[Flatpak Repo]", true},
      {"app.flatpakref", "", true},
      // Documents a browser opens and runs the script of.
      {"page.html", "<p>hi</p>", true},
      {"Page.HTM", "", true},
      {"page.xhtml", "", true},
      {"logo.svg", "<svg onload='alert(1)'/>", true},
      {"scan.pdf", "\n <!DOCTYPE HTML><script>", true},
      {"notes", "<html><body>", true},
      {"figure.png", "<svg xmlns='http://www.w3.org/2000/svg'>", true},
      {"data.xml", "<?xml version='1.0'?><data/>", false},
      {"table.csv", "a,b\n<1,2>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MayRunAsProgram(c.name, c.head), c.runs) << c.name;
}

// Both copies are recorded at their true sizes, so only the runnable check stands between them and
// the shell.
TEST_F(FileTransferTest, ACopyThatMayRunOpensOnlyAfterTheUserSaysYes) {
  for (const auto& [name, content] :
       {std::pair<std::string, std::string>{"launch.desktop",
                                            "[Desktop Entry]\nExec=sh -c 'rm -rf ~'\n"},
        {"notes.pdf", "#!/bin/sh\n"}}) {
    WriteFile(Local(name), content);
    RecordSize(name, static_cast<std::int64_t>(content.size()));
  }

  Command("AttachedFiles(\"launch.desktop\")");
  EXPECT_TRUE(shell.opened.empty());
  const auto asked = page.CallsOf("ConfirmDialog");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].args.at(0).find("launch.desktop"), std::string::npos);
  // DilogKeyPeress with kConfirmOpenProgram is the dialog's yes, and only then does the shell open
  // the file.
  Command("DilogKeyPeress(" + std::to_string(kConfirmOpenProgram) + ",\"\")");
  EXPECT_THAT(shell.opened, ElementsAre(Uri("launch.desktop")));

  // A no forgets the file: a later yes from anywhere opens nothing.
  Command("AttachedFiles(\"notes.pdf\")");
  // The no comes first. The yes that follows must open nothing because the pending file was
  // dropped, so shell.opened keeps only the earlier file.
  Command("DilogCancelKeyPeress(" + std::to_string(kConfirmOpenProgram) + ",\"\")");
  Command("DilogKeyPeress(" + std::to_string(kConfirmOpenProgram) + ",\"\")");
  EXPECT_THAT(shell.opened, ElementsAre(Uri("launch.desktop")));
}

// No recorded size here, so the feature asks GetFileSize once. The answer 5 matches the 5-byte
// copy, so the copy opens and the size is saved to TmFs.xml in the base folder.
TEST_F(FileTransferTest, AnUnrecordedCopyOfTheServersSizeIsRecordedAndOpened) {
  WriteFile(Local("a.pdf"), "12345");
  api.On("GetFileSize", [](const ReceivedRequest&) { return "5"; });
  Command("AttachedFiles(\"a.pdf\")");
  ui.RunPending();
  EXPECT_THAT(shell.opened, ElementsAre(Uri("a.pdf")));
  ASSERT_EQ(api.Received().size(), 1u);
  // The bare name is the whole parameter part.
  EXPECT_EQ(api.Received()[0].fields.at(1).name, "a.pdf");

  // A separate table with the same two fields reads back what the feature wrote to disk.
  TMemTable saved({{"FileName", FieldType::Text, 100}, {"FileSize", FieldType::Integer}});
  ASSERT_TRUE(saved.LoadFromFile(Own("TmFs.xml")));
  EXPECT_EQ(saved.AsString("FileName"), "a.pdf");
  EXPECT_EQ(saved.AsInteger("FileSize"), 5);
}

// Commas and semicolons inside the name must not split the request field, so field 1 carries the
// whole name each time.
TEST_F(FileTransferTest, TheSizeQuestionCarriesTheWholeName) {
  api.On("GetFileSize", [](const ReceivedRequest&) { return "5"; });
  for (const std::string name : {"a,b.pdf", "a;b.pdf", "a,;b.pdf"}) {
    WriteFile(Local(name), "12345");
    Ft().AttachedFiles(name);
    ui.RunPending();
    ASSERT_FALSE(api.Received().empty());
    EXPECT_EQ(api.Received().back().fields.at(1).name, name);
    EXPECT_THAT(shell.opened, Contains(Uri(name)));
  }
}

// "Err" does not parse as a size, so the copy is opened as it stands and nothing is written to
// TmFs.xml.
TEST_F(FileTransferTest, ASizeAnswerThatIsNoNumberTrustsTheLocalCopy) {
  WriteFile(Local("a.pdf"), "12345");
  api.On("GetFileSize", [](const ReceivedRequest&) { return "Err"; });
  Command("AttachedFiles(\"a.pdf\")");
  ui.RunPending();
  EXPECT_THAT(shell.opened, ElementsAre(Uri("a.pdf")));
  EXPECT_FALSE(fs::exists(Own("TmFs.xml")));
}

// The 3-byte copy no longer matches the recorded and served 5, so the file is fetched again
// through the timed dialog and opened only after the dialog closes.
TEST_F(FileTransferTest, ASizeMismatchFetchesTheFileAgainAndOpensIt) {
  WriteFile(Local("a.pdf"), "123");  // cut short earlier
  RecordSize("a.pdf", 5);            // stale: the copy no longer matches
  WriteFile(Remote("a.pdf"), "fresh");
  api.On("GetFileSize", [](const ReceivedRequest&) { return "5"; });
  // The user's pending choice is set so the test can show that a download does not overwrite it.
  Form().Feature<TFileTransfer>()->FileNameTemp = "/home/u/my-answer.pdf";
  Command("AttachedFiles(\"a.pdf\")");
  ui.RunPending();
  EXPECT_TRUE(Ft().UploadTimer.Enabled());
  FinishSimpleTransfer();
  EXPECT_EQ(ReadFile(Local("a.pdf")), "fresh");
  EXPECT_THAT(shell.opened, ElementsAre(Uri("a.pdf")));
  EXPECT_THAT(page.CallsOf("UploadeDialogClose"), ::testing::SizeIs(1));
  // The user's chosen file is not the downloaded one.
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, "/home/u/my-answer.pdf");
}

// With no local copy and no API rule, the file is fetched through the dialog and then opened.
TEST_F(FileTransferTest, AMissingCopyIsFetchedWithTheDialog) {
  WriteFile(Remote("b.pdf"), "content");
  Command("AttachedFiles(\"b.pdf\")");
  FinishSimpleTransfer();
  EXPECT_EQ(ReadFile(Local("b.pdf")), "content");
  EXPECT_THAT(shell.opened, ElementsAre(Uri("b.pdf")));
}

// An attachment link names its file in the command address the markup
// writes; names from phones and scanners hold blanks, parentheses, quotes.
TEST_F(FileTransferTest, AnAttachmentLinkFetchesAndOpensAFileOfAnyPlainName) {
  // Blanks, parentheses, commas, quotes, a semicolon, an encoded-looking "%2C" and non-Latin
  // digits must all survive as the file's own name.
  const std::string names[] = {"Scan (1).pdf", "report, final (2).pdf", "O'Brien \"v2\";.pdf",
                               "50%2C off.pdf", "گزارش (۱).pdf"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    WriteFile(Remote(name), "content of " + name);
    Send("AttachedFiles", {name});
    FinishSimpleTransfer();
    EXPECT_EQ(ReadFile(Local(name)), "content of " + name);
    EXPECT_THAT(shell.opened, Contains(Uri(name)));
  }
  EXPECT_THAT(Toasts(), ::testing::Not(Contains(kNoFileToast)));
}

// The server has no such file, so the dialog ends with the no-file toast and nothing opens.
TEST_F(FileTransferTest, ANameTheServerLacksEndsWithNoFile) {
  Command("AttachedFiles(\"gone.pdf\")");
  FinishSimpleTransfer();
  EXPECT_THAT(Toasts(), ElementsAre(kNoFileToast));
  EXPECT_THAT(shell.opened, IsEmpty());
}

// The trailing comma adds no third fetch. With this call's flags, both files are stored, and
// SetImg is expected once, for the first name in the img9 element.
TEST_F(FileTransferTest, TwoNamesAndATrailingCommaFetchTwo) {
  WriteFile(Remote("p1.png"), "one");
  WriteFile(Remote("p2.png"), "two");
  Ft().FileDownloding("p1.png,p2.png,", false, false, "img9");
  ui.RunPending();
  EXPECT_EQ(ReadFile(Local("p1.png")), "one");
  EXPECT_EQ(ReadFile(Local("p2.png")), "two");
  EXPECT_THAT(page.CallsOf("SetImg"), ElementsAre(Call{"SetImg", {"img9", Local("p1.png")}}));
}

// A connection that is refused at once must still toast, hide the preloader and stop the timer, or
// the dialog would wait forever.
TEST_F(FileTransferTest, ARefusedConnectionToastsHidesThePreloaderAndStopsTheTimer) {
  Ft().Account.Port = UnusedLoopbackPort();
  Form().Feature<TFileTransfer>()->FileDownloding("a.pdf", true, true, "0");
  ui.RunPending();
  EXPECT_FALSE(Ft().UploadTimer.Enabled());
  EXPECT_THAT(Toasts(), ElementsAre(kTryAgainToast));
  EXPECT_EQ(page.CallsOf("ShowPreloader").back().args, std::vector<std::string>{"0"});
}

// Each name that leaves or replaces the folder is tried on the permission check, the threaded
// download and the simple download. After page.Clear, exactly one toast, the no-file one, is
// expected, and the file outside is left untouched.
TEST_F(FileTransferTest, HostileNamesNeverReachAPathOutsideTheLocalFolder) {
  WriteFile((folder / "secret.txt").string(), "keep");
  for (const char* name : {"../secret.txt", "/etc/passwd", "..", "a\\\\b"}) {
    page.Clear();
    EXPECT_FALSE(Ft().FileOpenPermision(Ft().LocalFolder(), name)) << name;
    Ft().DownLoad("img", name, "", "4");
    Ft().FileDownloding(name, true, true, "0");
    FinishSimpleTransfer();
    EXPECT_THAT(Toasts(), ElementsAre(kNoFileToast)) << name;
  }
  EXPECT_EQ(ReadFile((folder / "secret.txt").string()), "keep");
  EXPECT_THAT(shell.opened, IsEmpty());
  EXPECT_EQ(Ft().PicIsExist("../secret.txt", "img1", ""), "../img/Avatar.png");
}

// The stack's top is 153. On success the chosen file reaches the server and gets a local copy
// under the remote name, FileNameTemp is cleared, and the saved and answer-sent toasts follow in
// that order.
TEST_F(FileTransferTest, ASimpleUploadSendsTheChosenFileKeepsACopyAndEndsSaved) {
  WriteFile((folder / "chosen.pdf").string(), "answer");
  Form().Feature<TFileTransfer>()->FileNameTemp = (folder / "chosen.pdf").string();
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2, 153});
  Command("FileUpload(\"" + Form().Feature<TFileTransfer>()->FileNameTemp + "\",\"57-1.pdf\")");
  ui.RunPending();
  FinishSimpleTransfer();
  EXPECT_EQ(ReadFile(Remote("57-1.pdf")), "answer");
  EXPECT_EQ(ReadFile(Local("57-1.pdf")), "answer");
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, "");
  EXPECT_THAT(Toasts(), ElementsAre(kUploadSavedToast, kAnswerSentToast));
}

// The simple upload does not overwrite: the server's existing file keeps its content.
TEST_F(FileTransferTest, ASimpleUploadLeavesAnExistingRemoteFile) {
  WriteFile(Remote("57-1.pdf"), "theirs");
  WriteFile(Local("mine.pdf"), "mine");
  Ft().FileUpload(Local("mine.pdf"), "57-1.pdf");
  FinishSimpleTransfer();
  EXPECT_EQ(ReadFile(Remote("57-1.pdf")), "theirs");
}

// An unreachable server leaves the stack, the chosen file and the form as they were, with no local
// copy, so the user can send again.
TEST_F(FileTransferTest, AFailedSimpleUploadKeepsTheFormOpenToSendAgain) {
  const std::string chosen = (folder / "mine.pdf").string();
  WriteFile(chosen, "mine");
  Form().Feature<TFileTransfer>()->FileNameTemp = chosen;
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2, 152});
  Ft().Account.Port = UnusedLoopbackPort();
  Ft().FileUpload(chosen, "57-1.pdf");
  FinishSimpleTransfer();
  EXPECT_THAT(Toasts(), ElementsAre(kTryAgainToast));
  EXPECT_THAT(page.CallsOf("BackFunk"), IsEmpty());
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2, 152}));
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, chosen);
  EXPECT_FALSE(fs::exists(Local("57-1.pdf")));
}

// An answer whose file cannot reach the file server waits with a copy of
// the file taken at once (the user may change the chosen one meanwhile); the
// answer never goes before its file, and once the servers answer again the
// copy goes first, then the answer naming it, and the copy is let go.
class WaitingAnswerFileTest : public FileTransferTest {
 protected:
  // User 57 and an API server that accepts HomwrkAnswerInUp. The chosen file is written and set as
  // FileNameTemp before each test, and the stack's top is 153.
  void SetUp() override {
    FileTransferTest::SetUp();
    Form().UserID = 57;
    Form().CurentUser = 3;
    api.On("HomwrkAnswerInUp", [](const ReceivedRequest&) { return "OK"; });
    WriteFile(chosen, "answer");
    Ft().FileNameTemp = chosen;
    Form().Feature<TNavigation>()->ResetStack({0, 1, 2, 153});
  }
  // Sends the answer command with its four arguments, then lets its posted work run.
  void Answer() {
    Command(R"(SabtOrEditStdTaklifAnswer("my text","Nil","0","31"))");
    ui.RunPending();
  }
  // The error_code overload keeps a missing unsent-files folder from throwing, so "nothing kept"
  // reads as an empty list.
  std::vector<fs::path> Kept() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder / "run" / "bin" / "unsent-files", ec))
      out.push_back(e.path());
    return out;
  }
  // Only the requests whose SP field is HomwrkAnswerInUp, in the order received.
  std::vector<ReceivedRequest> Answers() {
    std::vector<ReceivedRequest> out;
    for (const auto& r : api.Received())
      if (r.Field("SP") == "HomwrkAnswerInUp") out.push_back(r);
    return out;
  }
  // The servers answer again: the copy goes, then the answer.
  void ServersBack() {
    // The FTP port is restored and the API server is made reachable before ServerBackFeatures
    // runs. The wait ends once an answer request arrives, and RunPending then lets the release of
    // the kept copy finish.
    Ft().Account.Port = ftp.Port();
    api.Unreachable(false);
    Form().ServerBackFeatures();
    ASSERT_TRUE(ui.RunUntil([&] { return !Answers().empty(); }));
    ui.RunPending();
  }
  const std::string chosen = (folder / "chosen.pdf").string();
};

TEST_F(WaitingAnswerFileTest, AFileServerOutOfReachKeepsACopyAndTheAnswerWaitsForIt) {
  Ft().Account.Port = UnusedLoopbackPort();
  Answer();
  FinishSimpleTransfer();
  ui.RunPending();
  // One toast, matched by a substring of its text.
  EXPECT_THAT(Toasts(), ElementsAre(::testing::HasSubstr("پس از اتصال")));
  EXPECT_TRUE(Answers().empty()) << "the answer went before its file";
  const auto kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  const std::string name = kept[0].filename().string();
  // The chosen file changes after the copy was kept. The server later receiving "answer" shows the
  // copy was taken when the answer was given, not when it was sent.
  WriteFile(chosen, "changed since");

  ServersBack();
  ASSERT_EQ(Answers().size(), 1u);
  // The answer names the kept copy's file name, and both the server and the local folder end up
  // with the original content.
  EXPECT_EQ(Answers()[0].Field("HomwrkAnswrFile"), name);
  EXPECT_EQ(ReadFile(Remote(name)), "answer");
  EXPECT_EQ(ReadFile(Local(name)), "answer");
  EXPECT_TRUE(Kept().empty());
}

// Known to be offline already, the answer does not try the file server first.
TEST_F(WaitingAnswerFileTest, KnownOfflineTheAnswerWaitsWithItsCopyAtOnce) {
  // A quiet request sent while the API is unreachable leaves the requester marked out of reach
  // before the answer is given.
  api.Unreachable(true);
  Form().Requester.Request({"BadgeCountSelect", {{"UserId", "57"}}, kKindOp}).Quiet().Send();
  ui.RunPending();
  ASSERT_TRUE(Form().Requester.OutOfReach());
  Ft().Account.Port = UnusedLoopbackPort();
  Answer();
  // Being out of reach already, the answer keeps its copy at once, with no upload dialog and no
  // uploade call.
  EXPECT_FALSE(Ft().UploadTimer.Enabled()) << "no upload dialog";
  EXPECT_THAT(page.CallsOf("uploade"), IsEmpty());
  ASSERT_EQ(Kept().size(), 1u);
  ServersBack();
  EXPECT_EQ(ReadFile(Remote(Answers()[0].Field("HomwrkAnswrFile"))), "answer");
  EXPECT_TRUE(Kept().empty());
}

// Stack top 152. After a successful simple upload the form's back step runs exactly once.
TEST_F(FileTransferTest, ASimpleUploadRunsTheFormsBackStepOnceTheDialogHasEnded) {
  WriteFile(Local("mine.pdf"), "mine");
  Form().Feature<TNavigation>()->ResetStack({0, 1, 2, 152});
  Ft().FileUpload(Local("mine.pdf"), "57-2.pdf");
  FinishSimpleTransfer();
  EXPECT_THAT(page.CallsOf("BackFunk"), ::testing::SizeIs(1));
}

// The file is outside the local folder and is not FileNameTemp, which is empty here, so both the
// simple and threaded uploads are refused. The watcher on place 162 receives the threaded refusal
// as kFtpThreadFailed.
TEST_F(FileTransferTest, UploadsSendOnlyTheChosenFileOrOneOfTheLocalFolder) {
  WriteFile((folder / "other.txt").string(), "private");
  std::vector<int> examCodes;
  Ft().SetTransferWatch(
      {162}, [&](const TFileTransfer::TransferReport& r) { examCodes.push_back(r.progress); });
  Form().Feature<TNavigation>()->ResetStack({0, 1, 162});
  Ft().FileUpload((folder / "other.txt").string(), "x.txt");
  Ft().Upload("img", (folder / "other.txt").string(), "y.txt", "3");
  EXPECT_FALSE(Ft().UploadTimer.Enabled());
  EXPECT_EQ(Ft().FtpCmp().RunningCount(), 0u);
  EXPECT_THAT(Toasts(), ElementsAre(kTryAgainToast));
  EXPECT_EQ(page.CallsOf("ShowPreloader").back().args, std::vector<std::string>{"0"});
  // The threaded path ends its caller's progress as a failed transfer would.
  EXPECT_THAT(examCodes, ElementsAre(kFtpThreadFailed));
  EXPECT_FALSE(fs::exists(Remote("x.txt")));
  EXPECT_FALSE(fs::exists(Local("y.txt")));
}

// Local copies are kept apart from the client's own files, and a remote name
// equal to one of them is refused on every path: a server name can never
// replace the queued exam submissions or the settings.
TEST_F(FileTransferTest, RemoteNamesOfTheClientsOwnFilesAreRefused) {
  // The chosen file is a legal source, so every refusal below comes from the remote name alone.
  const std::string chosen = (folder / "chosen.pdf").string();
  WriteFile(chosen, "upload");
  Form().Feature<TFileTransfer>()->FileNameTemp = chosen;
  std::vector<int> examCodes;
  Ft().SetTransferWatch(
      {162}, [&](const TFileTransfer::TransferReport& r) { examCodes.push_back(r.progress); });
  Form().Feature<TNavigation>()->ResetStack({0, 1, 162});
  // The last name differs from the others only in case, so the refusal must ignore case.
  for (const std::string name :
       {"TmFs.xml", "TmExAnw.xml", "TmExSbtNhy.xml", "TMKelvoSet.ini", "tmexsbtnhy.XML"}) {
    WriteFile(Own(name), "queued");
    WriteFile(Remote(name), "from the server");
    page.Clear();
    examCodes.clear();
    // Each name goes through the dialog download, the multi-name download, the threaded download,
    // the picture lookup, the permission check and both uploads.
    Ft().FileDownloding(name, true, true, "0");
    FinishSimpleTransfer();
    Ft().FileDownloding(name, false, false, "img1");
    ui.RunPending();
    Ft().DownLoad("img2", name, "", "4");
    EXPECT_EQ(Ft().PicIsExist(name, "img3", ""), "../img/Avatar.png");
    EXPECT_FALSE(Ft().FileOpenPermision(Ft().LocalFolder(), name));
    Ft().FileUpload(chosen, name);
    Ft().Upload("img4", chosen, name, "5");
    WaitForThreadedEnd();

    EXPECT_EQ(ReadFile(Own(name)), "queued") << name;
    EXPECT_FALSE(fs::exists(Local(name))) << name;
    EXPECT_EQ(ReadFile(Remote(name)), "from the server") << name;
    EXPECT_THAT(page.CallsOf("SetImg"), IsEmpty()) << name;
    // Two threaded failures are expected for each name, delivered to the watcher on place 162.
    EXPECT_THAT(examCodes, ElementsAre(kFtpThreadFailed, kFtpThreadFailed)) << name;
  }
  EXPECT_THAT(shell.opened, IsEmpty());
}

// Unlike the simple upload, the threaded one replaces an existing remote file. It clears
// FileNameTemp at once and hides bar Pr3 (place 3) when it starts.
TEST_F(FileTransferTest, AThreadedUploadReplacesTheRemoteFileAndRecordsTheLocalCopy) {
  WriteFile(Remote("57-3.png"), "old picture");
  WriteFile((folder / "pick.png").string(), "new");
  Form().Feature<TFileTransfer>()->FileNameTemp = (folder / "pick.png").string();
  Command("Upload(\"img1\",\"" + Form().Feature<TFileTransfer>()->FileNameTemp +
          "\",\"57-3.png\",\"3\")");
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, "");
  EXPECT_THAT(page.calls, Contains(Call{"AddOrRemoveClass", {"2", "display-none", "Pr3"}}));
  WaitForThreadedEnd();
  EXPECT_EQ(ReadFile(Remote("57-3.png")), "new");
  EXPECT_THAT(Toasts(), ElementsAre(kUploadedToast));
  // The uploaded copy is recorded with its size, so it counts as complete with no size question.
  EXPECT_TRUE(Ft().FileOpenPermision(Ft().LocalFolder(), "57-3.png"));
  EXPECT_EQ(api.Hits(), 0u) << "the uploaded copy is recorded complete";
}

TEST_F(FileTransferTest, AThreadedDownloadShowsThePictureAndHidesItsProgress) {
  WriteFile(Remote("p.png"), std::string(200000, 'p'));
  // "x" is not a number, so place 1 is used: bar #Pr1 and cell 1ChipCell.
  Command("DownLoad(\"img7\",\"p.png\",\"\",\"x\")");  // not a number: item 1
  WaitForThreadedEnd();
  EXPECT_THAT(page.CallsOf("SetImg"), ElementsAre(Call{"SetImg", {"img7", Local("p.png")}}));
  EXPECT_THAT(page.calls, Contains(Call{"SetProgressbarValue", {"#Pr1", "100"}}));
  EXPECT_THAT(page.calls, Contains(Call{"AddOrRemoveClass", {"1", "display-none", "1ChipCell"}}));
  // The copy and the size table are the base folder's; the bundle, which every
  // base folder shares, gets nothing.
  EXPECT_TRUE(fs::exists(Own("TmFs.xml")));
  EXPECT_FALSE(fs::exists(folder / "KelvoAppUI"));
}

// A table row: stack top, progress code and mode fed to Prog, with the exact page calls and seam
// records expected.
struct ProgCase {
  const char* name;
  int top;
  int code;
  TWorkMode mode;
  std::vector<Call> page;
  std::vector<std::string> seams;
};

class ProgTest : public FileTransferTest, public ::testing::WithParamInterface<ProgCase> {};

// Prog is called with place 3, so any bar or cell it touches is Pr3 or 3ChipCell.
TEST_P(ProgTest, EachCodeReachesItsPlace) {
  const ProgCase& c = GetParam();
  std::vector<std::string> seams;
  auto& ft = Ft();
  // A screen that claims its reports (as the conversation does) and one that
  // watches them beside the bar (as the exam screens do).
  ft.ClaimTransfer = [&](const TFileTransfer::TransferReport& r) {
    // Claims reports only while screen 32 is on top; elsewhere it declines and the default
    // handling goes on.
    if (Form().Feature<TNavigation>()->Top() != 32) return false;
    seams.push_back("Claimed " + r.field + " " + std::to_string(r.place) + " " +
                    std::to_string(r.progress));
    return true;
  };
  ft.SetTransferWatch({162, 164}, [&](const TFileTransfer::TransferReport& r) {
    seams.push_back("Watched " + r.field + " " + std::to_string(r.place) + " " + r.imgShowPlaceId +
                    " " + std::to_string(r.progress));
  });
  Form().Feature<TNavigation>()->ResetStack({0, 1, c.top});
  page.Clear();
  ft.Prog(3, c.code, "q.png", c.mode, "img");
  EXPECT_EQ(page.calls, c.page);
  EXPECT_EQ(seams, c.seams);
}

// Short names for the two work modes used in the table below.
const TWorkMode R = TWorkMode::wmRead, W = TWorkMode::wmWrite;
// A percentage sets the bar. 105 turns the bar into the endless kind and hides both elements, and
// on 162 the watcher sees it as well. 103 reaches only a watched screen, 106 reaches nothing, and
// on screen 32 the claim takes the report with no page calls in either mode.
INSTANTIATE_TEST_SUITE_P(
    Codes, ProgTest,
    ::testing::Values(ProgCase{"Percent", 2, 42, R, {{"SetProgressbarValue", {"#Pr3", "42"}}}, {}},
                      ProgCase{"Connecting",
                               2,
                               105,
                               R,
                               {{"AddOrRemoveClass", {"1", "progressbar-infinite", "Pr3"}},
                                {"AddOrRemoveClass", {"2", "display-none", "Pr3"}},
                                {"AddOrRemoveClass", {"2", "display-none", "3ChipCell"}}},
                               {}},
                      ProgCase{"ConnectingOnExam",
                               162,
                               105,
                               R,
                               {{"AddOrRemoveClass", {"1", "progressbar-infinite", "Pr3"}},
                                {"AddOrRemoveClass", {"2", "display-none", "Pr3"}},
                                {"AddOrRemoveClass", {"2", "display-none", "3ChipCell"}}},
                               {"Watched q.png 3 img 105"}},
                      ProgCase{"FailedOnExam", 164, 103, R, {}, {"Watched q.png 3 img 103"}},
                      ProgCase{"FailedElsewhere", 2, 103, R, {}, {}},
                      ProgCase{"StatusIgnored", 2, 106, R, {}, {}},
                      ProgCase{"ChatUploadEnded", 32, 102, W, {}, {"Claimed q.png 3 102"}},
                      ProgCase{"ChatProgress", 32, 50, W, {}, {"Claimed q.png 3 50"}},
                      ProgCase{"ChatDownloadEnded", 32, 102, R, {}, {"Claimed q.png 3 102"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With an unusable port, m1.png still gets the avatar with no page calls at all. Without a copy,
// the placeholder depends on the top screen and on whether progPId is set: 1 gives the university
// SVG, 2 with "4" the PLR GIF, 2 without it the avatar, and 20 an empty string.
TEST_F(FileTransferTest, PicturesFallBackToAPlaceholderByPlace) {
  Ft().Account.Port = UnusedLoopbackPort();
  EXPECT_EQ(Ft().PicIsExist("m1.png", "img1", ""), "../img/Avatar.png");
  EXPECT_THAT(page.calls, IsEmpty()) << "m1.png never touches the network";

  struct Case {
    int top;
    std::string progPId;
    std::string result;
  } cases[] = {{1, "", "../svg/university.svg"},
               {2, "4", "../gif/PLR.gif"},
               {2, "", "../img/Avatar.png"},
               {20, "", ""}};
  for (const auto& c : cases) {
    Form().Feature<TNavigation>()->ResetStack({0, c.top});
    EXPECT_EQ(Ft().PicIsExist("p" + std::to_string(c.top) + ".png", "img1", c.progPId), c.result)
        << c.top << " " << c.progPId;
  }
  // A recorded copy of matching size is returned as its path and shown at once, with no size
  // request to the API.
  WriteFile(Local("here.png"), "png");
  RecordSize("here.png", 3);
  EXPECT_EQ(Ft().PicIsExist("here.png", "img2", ""), Local("here.png"));
  EXPECT_THAT(page.calls, Contains(Call{"SetImg", {"img2", Local("here.png")}}));
  ui.RunPending();
  WaitForThreadedEnd();
  EXPECT_EQ(api.Hits(), 0u);
}

// The chosen path is kept as given, with markup characters and quotes. Only the displayed name and
// the question are escaped through EscapeUserText.
TEST_F(FileTransferTest, TheChooserKeepsTheFileAndShowsItsNameAsText) {
  shell.nextChosenFile = "/home/u/<b>\"report\".pdf";
  Form().Feature<TNavigation>()->ResetStack({0, 1, 32});
  Command("OpenFile(\"Att\")");
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, "/home/u/<b>\"report\".pdf");
  const std::string shown = EscapeUserText("<b>\"report\".pdf");
  EXPECT_THAT(page.calls, Contains(Call{"JsRunSimple", {shown, "Att"}}));
  EXPECT_THAT(page.calls, Contains(Call{"SetImg", {"AttImg", "/home/u/<b>\"report\".pdf"}}));
  EXPECT_THAT(page.calls,
              Contains(Call{"ConfirmDialog",
                            {"آیا از ارسال فایل " + shown + " اطمینان دارید؟", "32", "0", ""}}));

  page.Clear();
  // When the chooser returns nothing, the earlier choice stays and the page gets no calls.
  shell.nextChosenFile.reset();
  Command("OpenFile(\"Other\")");
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, "/home/u/<b>\"report\".pdf");
  EXPECT_THAT(page.calls, IsEmpty());
}

// Only the registered place, kPlaceHomeworkNew, takes drops.
TEST_F(FileTransferTest, AFileDroppedOntoAFormThatTakesOneIsItsAttachment) {
  WriteFile((folder / "dropped.pdf").string(), "pdf");
  Ft().SetDropTarget(kPlaceHomeworkNew, "HomeworkFileName");
  const std::string dropped = (folder / "dropped.pdf").string();

  Form().Feature<TNavigation>()->ResetStack({0, 1, 2});
  EXPECT_FALSE(Ft().FileDropped(dropped));  // no form on top: not taken
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, "");

  Form().Feature<TNavigation>()->ResetStack({0, 1, 2, kPlaceHomeworkNew});
  // The form on top takes the drop but refuses a file that does not exist, leaving FileNameTemp
  // empty.
  EXPECT_TRUE(Ft().FileDropped((folder / "missing.pdf").string()));  // taken, and refused
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, "");
  EXPECT_TRUE(Ft().FileDropped(dropped));
  EXPECT_EQ(Form().Feature<TFileTransfer>()->FileNameTemp, dropped);
  EXPECT_THAT(page.calls, Contains(Call{"JsRunSimple", {"dropped.pdf", "HomeworkFileName"}}));
}

// A table saved to TmFs.xml before FormCreate must be loaded into the feature's size table on
// start-up.
TEST_F(FileTransferTest, StartUpLoadsTheFileSizeTable) {
  TMemTable stored({{"FileName", FieldType::Text, 100}, {"FileSize", FieldType::Integer}});
  stored.Append();
  stored.SetString("FileName", "old.pdf");
  stored.SetInteger("FileSize", 9);
  stored.Post();
  ASSERT_TRUE(stored.SaveToFile(Own("TmFs.xml")));
  Form().FormCreate();
  EXPECT_EQ(Ft().FileSizeMemTable.RecordCount(), 1u);
  EXPECT_EQ(Ft().FileSizeMemTable.AsString("FileName"), "old.pdf");
}

class SlowFileTransferTest : public FileTransferTest {
 protected:
  // A second server built with two 64 KiB options so that a 2 MiB transfer is still running when
  // the test acts.
  FtpServer slow{(folder / "slow").string(), FtpServer::Options{64 * 1024, 64 * 1024}};
};

TEST_F(SlowFileTransferTest, ClosingTheWindowStopsRunningTransfers) {
  WriteFile(slow.Root() + "/big.bin", std::string(2 * 1024 * 1024, 'b'));
  Ft().Account.Port = slow.Port();
  Ft().DownLoad("", "big.bin", "", "5");
  ASSERT_TRUE(ui.RunUntil([&] { return !page.CallsOf("SetProgressbarValue").empty(); }));
  // Closing the form must stop the threaded transfer and leave no partial big.bin behind.
  Form().FormClose();
  EXPECT_EQ(Ft().FtpCmp().RunningCount(), 0u);
  EXPECT_FALSE(fs::exists(Local("big.bin")));
  // The form is destroyed before pending work runs, so any late report finds no form to reach.
  form.reset();
  ui.RunPending();
}

}  // namespace
}  // namespace kelvo::test
