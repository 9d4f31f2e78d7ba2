// The client's FTP client against the demo's file server.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "net/KelvoFtpCmp.h"
#include "tests/devserver/ServerProcess.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// The whole file is read as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DemoFileServer : public ::testing::Test {
 protected:
  // Each test gets a fresh copy of the demo files and its own server, because the test writes into
  // the file root.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelvo-ftp-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "local");
    fs::copy(fs::path(KELVO_DEVSERVER_DIR) / "files", dir_ / "ftp");
    server_ = std::make_unique<test::ServerProcess>(std::vector<std::string>{
        "/usr/bin/python3", std::string(KELVO_DEVSERVER_DIR) + "/ftpserver.py", "--root",
        (dir_ / "ftp").string(), "--port", "0"});
    const std::string line = server_->ReadLine();
    const std::string prefix = "listening on ftp://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // The port is parsed from the tail of the line; the other fields of account_ keep their
    // defaults.
    account_.Port = std::stoi(line.substr(prefix.size()));
    ASSERT_EQ(server_->ReadLine(), "ready");
  }
  void TearDown() override {
    if (server_) EXPECT_EQ(server_->Stop(), 0);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::unique_ptr<test::ServerProcess> server_;
  // The client's own account: user, password and host as it ships.
  FtpAccount account_;
};

TEST_F(DemoFileServer, TheClientReadsSizesFetchesAndStoresButNeverReplaces) {
  TFtpClient ftp(account_, kThreadedFtpTimeouts);
  ftp.Connect();
  const auto picture = dir_ / "ftp" / "u1001.png";
  EXPECT_EQ(ftp.Size("u1001.png"), static_cast<std::int64_t>(fs::file_size(picture)));
  // A missing file reports size -1 instead of throwing.
  EXPECT_EQ(ftp.Size("no-such-file.png"), -1);

  ftp.Get("Attach-demo.pdf", (dir_ / "local" / "Attach-demo.pdf").string(), -1);
  EXPECT_EQ(ReadFile(dir_ / "local" / "Attach-demo.pdf"),
            ReadFile(dir_ / "ftp" / "Attach-demo.pdf"));

  const std::string answer = "1003-261212093000123.pdf";
  std::ofstream(dir_ / "local" / "answer.pdf", std::ios::binary) << "%PDF-1.4 answer";
  ftp.Put((dir_ / "local" / "answer.pdf").string(), answer);
  // The stored file holds exactly the bytes that were put.
  EXPECT_EQ(ReadFile(dir_ / "ftp" / answer), "%PDF-1.4 answer");

  // The shared account only adds: a stored name is neither deleted nor
  // written again, and the client hears a failure.
  EXPECT_THROW(ftp.Delete(answer), FtpError);
  std::ofstream(dir_ / "local" / "other.pdf", std::ios::binary) << "%PDF-1.4 other";
  EXPECT_THROW(ftp.Put((dir_ / "local" / "other.pdf").string(), answer), FtpError);
  // The first upload is still intact after the refused overwrite.
  EXPECT_EQ(ReadFile(dir_ / "ftp" / answer), "%PDF-1.4 answer");
  ftp.Disconnect();
}

}  // namespace
}  // namespace kelvo
