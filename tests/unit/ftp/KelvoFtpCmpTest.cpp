/*
 * Tests the FTP layer from its pure helpers up to threaded transfers. The helpers cover
 * remote-name checks, percentages, splitting name lists and reading SIZE answers. TFtpClient and
 * the simple download and upload functions run synchronously against a local test server.
 * TKelvoFtpCmp runs transfers on its own threads and delivers each progress code through WorkProc
 * on the test dispatcher, which stands in for the UI thread. FtpTest supplies a temporary local
 * folder and a server built in SetUp; ThreadedFtpTest adds parameters and a report log, and
 * SlowFtpTest passes server options that keep transfers in flight long enough to act on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "net/KelvoFtpCmp.h"
#include "support/Fakes.h"
#include "support/FtpServer.h"
#include "support/TempFolder.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using test::FtpServer;

// A plain name is one non-empty file name with no dot-only form, no separator of either kind, no
// drive colon, no NUL and no CR or LF, since CR LF would end the command line sent to the server.
TEST(RemoteNames, OnlyPlainFileNamesPass) {
  struct Case {
    std::string name;
    bool plain;
  } cases[] = {
      {"12-261212093000123.pdf", true},
      {"m1.png", true},
      {"عکس.jpg", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x.pdf", false},
      {"/etc/passwd", false},
      {"a\\b", false},
      {"C:x", false},
      {std::string("a\0b", 3), false},
      {"a\r\nDELE b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainRemoteName(c.name), c.plain) << c.name;
}

// The percent is count × 100 / total, rounded half to even and clamped to 0..100. For example
// 1/200 = 0.5 → 0, 3/200 = 1.5 → 2, 5/200 = 2.5 → 2, 7/200 = 3.5 → 4. A total of 0 gives 0, and a
// negative count gives 0.
TEST(TransferPercentTest, RoundsHalfToEvenAndStaysInRange) {
  struct Case {
    std::int64_t count, total;
    int percent;
  } cases[] = {
      {0, 0, 0},   {10, 0, 0},  {50, 100, 50},   {1, 200, 0},  {3, 200, 2},
      {5, 200, 2}, {7, 200, 4}, {300, 100, 100}, {-5, 100, 0}, {1000, 1000, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransferPercent(c.count, c.total), c.percent) << c.count << "/" << c.total;
}

// Only a trailing empty item is dropped; an empty item in the middle is kept, so "a,,b" stays
// three items.
TEST(SplitRemoteNamesTest, DropsOnlyAnEmptyLastItem) {
  EXPECT_EQ(SplitRemoteNames("a.pdf,b.pdf,"), (std::vector<std::string>{"a.pdf", "b.pdf"}));
  EXPECT_EQ(SplitRemoteNames("a.pdf"), (std::vector<std::string>{"a.pdf"}));
  EXPECT_EQ(SplitRemoteNames(""), (std::vector<std::string>{}));
  EXPECT_EQ(SplitRemoteNames("a,,b"), (std::vector<std::string>{"a", "", "b"}));
}

// Only 213 lines count, and the last one wins ("213 7" then "213 9" gives 9). A 550 line, empty
// text, non-digits or a value too big for int64 give -1.
TEST(SizeFromResponsesTest, TakesTheLastSizeAnswerThatFits) {
  struct Case {
    std::string responses;
    std::int64_t size;
  } cases[] = {
      {"230 Login successful.\r\n213 1234\r\n", 1234},
      {"213 0\r\n", 0},
      {"550 No such file.\r\n", -1},
      {"213 7\r\n213 9\r\n", 9},
      {"213 99999999999999999999\r\n", -1},
      {"213 abc\r\n", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeFromResponses(c.responses), c.size) << c.responses;
}

class FtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(local());
    // The server is created here rather than in the constructor so the virtual serverOptions
    // reaches the subclass's override.
    server = std::make_unique<FtpServer>(tmp.Path("server"), serverOptions());
  }
  virtual FtpServer::Options serverOptions() { return {}; }

  // The trailing slash lets callers append a file name directly.
  std::string local() { return tmp.Path("local") + "/"; }
  FtpAccount account() {
    return FtpAccount{"127.0.0.1", server->Port(), kFtpUsername, kFtpPassword};
  }
  void WriteServerFile(const std::string& name, const std::string& content) {
    test::WriteFile(server->Root() + "/" + name, content);
  }
  std::string ServerFile(const std::string& name) {
    return test::ReadFile(server->Root() + "/" + name);
  }
  // Everything in the local folder, hidden files included.
  std::vector<std::string> LocalNames() {
    std::vector<std::string> names;
    // directory_iterator lists hidden entries too, so a leftover partial or temporary file would
    // show up and fail the checks.
    for (const auto& e : fs::directory_iterator(local())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempFolder tmp;
  std::unique_ptr<FtpServer> server;
};

// One connection serves every call: SIZE gives -1 for a missing file, Get writes only the named
// file, and Put then Delete round-trip a second file.
TEST_F(FtpTest, ClientSizesFetchesStoresAndDeletes) {
  WriteServerFile("a.bin", std::string(3000, 'x'));
  TFtpClient client(account(), kSimpleFtpTimeouts);
  client.Connect();
  EXPECT_EQ(client.Size("a.bin"), 3000);
  EXPECT_EQ(client.Size("missing.bin"), -1);

  client.Get("a.bin", local() + "a.bin", 3000);
  EXPECT_EQ(test::ReadFile(local() + "a.bin"), std::string(3000, 'x'));
  EXPECT_EQ(LocalNames(), std::vector<std::string>{"a.bin"});

  test::WriteFile(local() + "up.txt", "answer");
  client.Put(local() + "up.txt", "b.txt");
  EXPECT_EQ(ServerFile("b.txt"), "answer");
  client.Delete("b.txt");
  EXPECT_FALSE(fs::exists(server->Root() + "/b.txt"));
}

TEST_F(FtpTest, MissingRemoteFileLeavesNothingLocally) {
  TFtpClient client(account(), kSimpleFtpTimeouts);
  client.Connect();
  // A failed Get throws FtpError and must not leave an empty or partial file behind.
  EXPECT_THROW(client.Get("missing.bin", local() + "missing.bin", -1), FtpError);
  EXPECT_TRUE(LocalNames().empty());
}

// The missing name is skipped. The callback gets the size of each file fetched (4, then 6), and
// lastCompletePath is the last one stored.
TEST_F(FtpTest, SimpleDownloadFetchesEachNameOnceAndSkipsMissingOnes) {
  WriteServerFile("a.pdf", "aaaa");
  WriteServerFile("b.pdf", "bbbbbb");
  std::vector<std::int64_t> sizes;
  TFtpClient client(account(), kSimpleFtpTimeouts);
  auto result = FtpSimpleDownload(client, SplitRemoteNames("a.pdf,gone.pdf,b.pdf,"), local(),
                                  [&](std::int64_t s) { sizes.push_back(s); });
  EXPECT_FALSE(result.connectFailed);
  EXPECT_EQ(result.lastCompletePath, local() + "b.pdf");
  EXPECT_EQ(LocalNames(), (std::vector<std::string>{"a.pdf", "b.pdf"}));
  EXPECT_EQ(sizes, (std::vector<std::int64_t>{4, 6}));
}

// A local copy of the same size as the server's is kept even though its bytes differ. Only the
// 3-byte a.pdf, against the server's 6, is replaced, so the callback sees 6 alone.
TEST_F(FtpTest, SimpleDownloadReplacesAStaleCopyAndKeepsAComplete) {
  WriteServerFile("a.pdf", "fresh!");
  WriteServerFile("b.pdf", "same");
  test::WriteFile(local() + "a.pdf", "old");
  test::WriteFile(local() + "b.pdf", "SAME");  // equal size counts as complete
  TFtpClient client(account(), kSimpleFtpTimeouts);
  std::vector<std::int64_t> fetched;
  FtpSimpleDownload(client, {"a.pdf", "b.pdf"}, local(),
                    [&](std::int64_t s) { fetched.push_back(s); });
  EXPECT_EQ(test::ReadFile(local() + "a.pdf"), "fresh!");
  EXPECT_EQ(test::ReadFile(local() + "b.pdf"), "SAME");
  EXPECT_EQ(fetched, std::vector<std::int64_t>{6});
}

TEST_F(FtpTest, SimpleDownloadRefusesHostileNamesWithoutTouchingTheirPaths) {
  WriteServerFile("ok.pdf", "ok");
  fs::create_directories(tmp.Path("outside"));
  TFtpClient client(account(), kSimpleFtpTimeouts);
  // A null callback is accepted. Each name fails the plain-name check, so nothing is fetched and
  // no path under or outside the folder is created.
  auto result = FtpSimpleDownload(
      client, {"../outside/x.pdf", "/etc/hostname", "..", "a\\b", std::string("n\0ul", 4)}, local(),
      nullptr);
  EXPECT_EQ(result.lastCompletePath, "");
  EXPECT_TRUE(LocalNames().empty());
  EXPECT_TRUE(fs::is_empty(tmp.Path("outside")));
}

// A refused connection is reported as connectFailed by the download and as Unreached by the
// upload, neither of which throws.
TEST(FtpRefused, SimpleTransfersReportTheFailedConnection) {
  TFtpClient client(FtpAccount{"127.0.0.1", test::UnusedLoopbackPort()}, kSimpleFtpTimeouts);
  EXPECT_TRUE(FtpSimpleDownload(client, {"a.pdf"}, "/nonexistent/", nullptr).connectFailed);
  TFtpClient uploader(FtpAccount{"127.0.0.1", test::UnusedLoopbackPort()}, kSimpleFtpTimeouts);
  EXPECT_EQ(FtpSimpleUpload(uploader, "/nonexistent/a.pdf", "a.pdf"), SimpleUploadResult::Unreached);
}

// A second client is used because each simple upload takes its own client. The existing file gives
// AlreadyOnServer and keeps "theirs"; a new name gives Sent.
TEST_F(FtpTest, SimpleUploadLeavesAnExistingRemoteFile) {
  WriteServerFile("taken.pdf", "theirs");
  test::WriteFile(local() + "mine.pdf", "mine");
  TFtpClient first(account(), kSimpleFtpTimeouts);
  EXPECT_EQ(FtpSimpleUpload(first, local() + "mine.pdf", "taken.pdf"),
            SimpleUploadResult::AlreadyOnServer);
  EXPECT_EQ(ServerFile("taken.pdf"), "theirs");
  TFtpClient second(account(), kSimpleFtpTimeouts);
  EXPECT_EQ(FtpSimpleUpload(second, local() + "mine.pdf", "new.pdf"), SimpleUploadResult::Sent);
  EXPECT_EQ(ServerFile("new.pdf"), "mine");
}

// ---- the threaded path ----

struct Report {
  // One report as WorkProc received it: the place, the code, the field name, the mode and the
  // image element id.
  int placeId;
  int code;
  std::string fieldName;
  TWorkMode mode;
  std::string img;
};

class ThreadedFtpTest : public FtpTest {
 protected:
  // FieldName mirrors the destination, so reports can be matched to their transfer. Every transfer
  // shares the fixture's list, so tests can check that it is emptied once they end.
  TFtpParams Params(std::string source, std::string destination, int placeId = 7) {
    TFtpParams p;
    p.Host = "127.0.0.1";
    p.Port = server->Port();
    p.Username = kFtpUsername;
    p.Password = kFtpPassword;
    p.SourceFile = std::move(source);
    p.DestinationFile = std::move(destination);
    p.PlaceId = placeId;
    p.FieldName = p.DestinationFile;
    p.ImgShowPlaceId = "img1";
    p.DwnStrList = list;
    // Besides recording the report, the handler checks that it runs on the dispatcher's thread.
    p.WorkProc = [this](int place, int code, const std::string& field, TWorkMode mode,
                        const std::string& img) {
      // Every code but 113 and a refusal comes from a transfer thread, and is
      // delivered on the UI thread all the same.
      EXPECT_TRUE(ui.IsUiThread());
      reports.push_back({place, code, field, mode, img});
    };
    return p;
  }
  std::vector<int> Codes() {
    std::vector<int> codes;
    for (const auto& r : reports) codes.push_back(r.code);
    return codes;
  }
  // A transfer has ended once either end code arrives, whether success or failure.
  bool Ended() {
    return std::any_of(reports.begin(), reports.end(), [](const Report& r) {
      return r.code == kFtpThreadEnded || r.code == kFtpThreadFailed;
    });
  }

  test::TestDispatcher ui;
  std::shared_ptr<TFtpDwnStrList> list = std::make_shared<TFtpDwnStrList>();
  std::vector<Report> reports;
};

// 3 MiB gives many progress steps. Codes between 1 and 100 must rise with no repeat and end at
// 100. The 105 and kFtpWorkEnded codes must appear, the last code must be kFtpThreadEnded, and
// every report must carry this transfer's place, field, read mode and image id.
TEST_F(ThreadedFtpTest, DownloadReportsChangedPercentagesThenEnds) {
  const std::int64_t size = 3 * 1024 * 1024;
  WriteServerFile("big.bin", std::string(size, 'k'));
  TKelvoFtpCmp cmp(ui);
  cmp.FileDownlod(Params("big.bin", local() + "big.bin"));
  ASSERT_TRUE(ui.RunUntil([&] { return Ended(); }));

  auto codes = Codes();
  EXPECT_EQ(codes.back(), kFtpThreadEnded);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 105), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), kFtpWorkEnded), codes.end());
  std::vector<int> percents;
  std::copy_if(codes.begin(), codes.end(), std::back_inserter(percents),
               [](int c) { return c >= 1 && c <= 100; });
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end())
      << "a percentage was reported twice in a row";
  for (const auto& r : reports) {
    EXPECT_EQ(r.placeId, 7);
    EXPECT_EQ(r.fieldName, local() + "big.bin");
    EXPECT_EQ(r.mode, TWorkMode::wmRead);
    EXPECT_EQ(r.img, "img1");
  }
  EXPECT_EQ(fs::file_size(local() + "big.bin"), static_cast<std::uintmax_t>(size));
  EXPECT_EQ(list->Count(), 0u);
  EXPECT_EQ(cmp.RunningCount(), 0u);
}

// The threaded upload replaces a longer existing file completely, and its reports carry write
// mode.
TEST_F(ThreadedFtpTest, UploadReplacesAnExistingRemoteFile) {
  WriteServerFile("pic.png", "old picture, longer than the new one");
  test::WriteFile(local() + "pic.png", "new picture");
  TKelvoFtpCmp cmp(ui);
  cmp.FileUpload(Params(local() + "pic.png", "pic.png"));
  ASSERT_TRUE(ui.RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Codes().back(), kFtpThreadEnded);
  EXPECT_EQ(reports.back().mode, TWorkMode::wmWrite);
  EXPECT_EQ(ServerFile("pic.png"), "new picture");
}

// A missing remote file ends in failure with no local file left and the shared list emptied.
TEST_F(ThreadedFtpTest, MissingRemoteFileEndsWith103) {
  TKelvoFtpCmp cmp(ui);
  cmp.FileDownlod(Params("gone.pdf", local() + "gone.pdf"));
  ASSERT_TRUE(ui.RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Codes().back(), kFtpThreadFailed);
  EXPECT_TRUE(LocalNames().empty());
  EXPECT_EQ(list->Count(), 0u);
}

// Both refusals are reported during the calls themselves, before the dispatcher runs, and no
// thread or list entry is left.
TEST_F(ThreadedFtpTest, HostileNamesAreRefusedWith103AndStartNothing) {
  TKelvoFtpCmp cmp(ui);
  cmp.FileDownlod(Params("../escape.pdf", local() + "../escape.pdf"));
  test::WriteFile(local() + "a.pdf", "x");
  cmp.FileUpload(Params(local() + "a.pdf", "/abs.pdf"));
  EXPECT_EQ(Codes(), (std::vector<int>{kFtpThreadFailed, kFtpThreadFailed}));
  EXPECT_EQ(cmp.RunningCount(), 0u);
  EXPECT_EQ(list->Count(), 0u);
}

class SlowFtpTest : public ThreadedFtpTest {
 protected:
  // Both options are 128 KiB, keeping 256 KiB and 1 MiB transfers in flight.
  FtpServer::Options serverOptions() override { return {128 * 1024, 128 * 1024}; }
};

// The second start of a source already running is answered at once with kFtpAlreadyRunning,
// carrying the second call's place 2, while the first keeps running. Once the first has ended,
// place 3 starts cleanly.
TEST_F(SlowFtpTest, SecondStartOfASourceInFlightGets113) {
  WriteServerFile("slow.bin", std::string(256 * 1024, 's'));
  TKelvoFtpCmp cmp(ui);
  cmp.FileDownlod(Params("slow.bin", local() + "slow.bin", 1));
  cmp.FileDownlod(Params("slow.bin", local() + "slow.bin", 2));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, kFtpAlreadyRunning);
  EXPECT_EQ(reports[0].placeId, 2);
  EXPECT_EQ(cmp.RunningCount(), 1u);
  ASSERT_TRUE(ui.RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Codes().back(), kFtpThreadEnded);
  // Once it has ended, the same source may start again.
  reports.clear();
  cmp.FileDownlod(Params("slow.bin", local() + "slow.bin", 3));
  ASSERT_TRUE(ui.RunUntil([&] { return Ended(); }));
  auto codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kFtpAlreadyRunning), 0);
}

TEST_F(SlowFtpTest, ATransferCutOffLeavesNoFileThatLooksComplete) {
  WriteServerFile("cut.bin", std::string(1024 * 1024, 'c'));
  TKelvoFtpCmp cmp(ui);
  cmp.FileDownlod(Params("cut.bin", local() + "cut.bin"));
  // The server is stopped only after a percentage between 5 and 100, so the cut falls mid-file.
  ASSERT_TRUE(ui.RunUntil([&] {
    return std::any_of(reports.begin(), reports.end(),
                       [](const Report& r) { return r.code >= 5 && r.code <= 100; });
  }));
  server->Stop();
  ASSERT_TRUE(ui.RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Codes().back(), kFtpThreadFailed);
  // The failed transfer must remove what it had written, leaving no file that could pass for
  // complete.
  EXPECT_TRUE(LocalNames().empty());
}

// A download and an upload run side by side until progress shows, then Close stops both.
TEST_F(SlowFtpTest, ClosingAbortsRunningTransfersAndDropsTheirReports) {
  WriteServerFile("long.bin", std::string(1024 * 1024, 'l'));
  test::WriteFile(local() + "up.bin", std::string(1024 * 1024, 'u'));
  auto cmp = std::make_unique<TKelvoFtpCmp>(ui);
  cmp->FileDownlod(Params("long.bin", local() + "long.bin"));
  cmp->FileUpload(Params(local() + "up.bin", "up.bin"));
  ASSERT_TRUE(ui.RunUntil([&] {
    return std::any_of(reports.begin(), reports.end(),
                       [](const Report& r) { return r.code >= 1 && r.code <= 100; });
  }));
  cmp->Close();
  EXPECT_EQ(cmp->RunningCount(), 0u);
  // Reports already queued on the dispatcher must be dropped once the component is gone, so
  // RunPending adds none and no end code appears.
  cmp.reset();
  size_t before = reports.size();
  ui.RunPending();
  EXPECT_EQ(reports.size(), before);
  EXPECT_FALSE(Ended());
  // Only the upload's source remains; the aborted download left no partial long.bin.
  EXPECT_EQ(LocalNames(), std::vector<std::string>{"up.bin"});
}

TEST(FtpRefused, ThreadedTransferEndsWith103) {
  test::TestDispatcher ui;
  std::vector<int> codes;
  TKelvoFtpCmp cmp(ui);
  // No user name or password is set; the connection is refused before any login.
  TFtpParams p;
  p.Host = "127.0.0.1";
  p.Port = test::UnusedLoopbackPort();
  p.SourceFile = "a.pdf";
  p.DestinationFile = "/nonexistent/a.pdf";
  p.WorkProc = [&](int, int code, const std::string&, TWorkMode, const std::string&) {
    codes.push_back(code);
  };
  cmp.FileDownlod(p);
  // The refusal must still arrive as kFtpThreadFailed, or a caller waiting for an end would wait
  // forever.
  ASSERT_TRUE(ui.RunUntil([&] { return !codes.empty() && codes.back() == kFtpThreadFailed; }));
}

}  // namespace
}  // namespace kelvo
