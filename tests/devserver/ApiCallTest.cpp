// The client's ApiCall against the real kelvo-devserver process on loopback.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "net/ApiRequest.h"
#include "net/HttpConnection.h"
#include "net/MemTable.h"
#include "net/TableJson.h"
#include "tests/devserver/ServerProcess.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using test::ServerProcess;

// Each argument is wrapped in single quotes so that paths with spaces stay one word, and stdout is
// dropped. std::system's status is 0 only when the command exited with code 0.
int RunToEnd(const std::vector<std::string>& args) {
  std::string command;
  for (const auto& a : args) command += "'" + a + "' ";
  return std::system((command + "> /dev/null").c_str());
}

class DevserverApiCall : public ::testing::Test {
 protected:
  // This runs once for the suite, so all tests share one server and one database. Changes one test
  // makes, such as the stored error or the new password, stay for the tests after it.
  static void SetUpTestSuite() {
    // The pid keeps parallel runs apart, and the folder is wiped first in case an earlier run with
    // the same pid left it.
    dir_ = fs::temp_directory_path() / ("kelvo-apicall-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "ftp");
    // The procedures are copied so that the extra read-back script can be added without touching
    // the source folder.
    fs::copy(fs::path(KELVO_DEVSERVER_DIR) / "procedures", dir_ / "procedures");
    // A read-back the real procedures do not offer, so a stored value can be
    // compared with what was sent.
    std::ofstream(dir_ / "procedures" / "TestLastError.sql")
        << "SELECT ELUserId, ELError, ELFuncName FROM ErrorLog ORDER BY ELId DESC LIMIT 1;\n";
    // A file of 1234 bytes for GetFileSize to report.
    std::ofstream(dir_ / "ftp" / "u1001.png", std::ios::binary) << std::string(1234, 'x');

    const std::string db = (dir_ / "kelvo.db").string();
    // The database is built from the seed in a separate run before the server starts. An ASSERT in
    // this static function only returns from it.
    ASSERT_EQ(RunToEnd({KELVO_DEVSERVER_BIN, "--db", db, "--init-db",
                        std::string(KELVO_DEVSERVER_DIR) + "/seed"}),
              0);
    // Two --port 0 options make the server take two free ports; it prints one listening line for
    // each and then ready.
    server_ = new ServerProcess({KELVO_DEVSERVER_BIN, "--db", db, "--procedures",
                                 (dir_ / "procedures").string(), "--files", (dir_ / "ftp").string(),
                                 "--port", "0", "--port", "0"});
    const std::string prefix = "listening on ";
    // The first printed address becomes primary_ and the second fallback_. Each line must start
    // with the prefix.
    for (std::string* url : {&primary_, &fallback_}) {
      const std::string line = server_->ReadLine();
      ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
      *url = line.substr(prefix.size());
    }
    // Waiting for ready before any test runs means the server is already serving when the tests
    // connect.
    ASSERT_EQ(server_->ReadLine(), "ready");
  }

  static void TearDownTestSuite() {
    // Stop sends SIGTERM; a non-zero status or an abnormal exit fails the suite.
    if (server_) EXPECT_EQ(server_->Stop(), 0) << "the server did not stop cleanly";
    delete server_;
    server_ = nullptr;
    fs::remove_all(dir_);
  }

  static ApiRequest Login(const std::string& user, const std::string& password) {
    return {"Login",
            {{"UserName", user},
             {"UserPass", password},
             {"UserAppVersion", "601"},
             {"UserDevice", "Win (IE-Version 605.1.15)"}},
            "Op"};
  }

  // An Op answer as a handler reads it: the text with its first character
  // dropped by the fill, and the table.
  struct Filled {
    std::string text;
    TMemTable table;
    bool ok = false;
  };
  Filled Fill(const ApiRequest& request) {
    Filled f;
    f.text = connection_.ApiCall(request);
    f.ok = FillTableFromJson(f.text, f.table);
    return f;
  }

  // This member reads the static addresses, so it relies on SetUpTestSuite having filled them
  // before each fixture object is built.
  HttpConnection connection_{{primary_, fallback_}, {2000, 5000}};

  static inline fs::path dir_;
  static inline ServerProcess* server_ = nullptr;
  static inline std::string primary_;
  static inline std::string fallback_;
};

TEST_F(DevserverApiCall, LoginWithTheRightPasswordFillsTheLoginTable) {
  auto [text, table, ok] = Fill(Login("2222222222", "parent1"));
  ASSERT_TRUE(ok) << text;
  ASSERT_EQ(table.RecordCount(), 1u);
  EXPECT_EQ(table.AsInteger("UserId"), 1002);
  EXPECT_EQ(table.AsInteger("UserRol"), 2);
  EXPECT_EQ(table.AsString("UserSname"), "علی");
  EXPECT_EQ(table.AsString("schlName"), "دبیرستان نمونه کلوو");
  EXPECT_TRUE(table.AsBoolean("UserRgstFlag"));
  // Only the bits under mask 0xfe0000 are checked; the other permission bits may be anything.
  EXPECT_EQ(table.AsInteger("schlPermision") & 0xfe0000, 0xfe0000);
  EXPECT_EQ(table.AsInteger("WinAppVersion"), 601);
  EXPECT_FALSE(table.AsBoolean("WinForceDownloadFlag"));
  EXPECT_EQ(table.AsInteger("BgNews"), 2);
}

TEST_F(DevserverApiCall, LoginAnswersOneRowPerAccountOfThePerson) {
  auto [text, table, ok] = Fill(Login("7777777777", "twoschools1"));
  ASSERT_TRUE(ok) << text;
  ASSERT_EQ(table.RecordCount(), 2u);
  EXPECT_EQ(table.AsInteger("UserSchlId"), 1);
  // The person's accounts come in school order: school 1 first, then school 3.
  table.Next();
  EXPECT_EQ(table.AsInteger("UserSchlId"), 3);
  EXPECT_EQ(table.AsInteger("UserRol"), 4);
}

TEST_F(DevserverApiCall, LoginWithAWrongPasswordLeavesAnEmptyArray) {
  // A wrong password is not a failure: the answer is an empty JSON array.
  EXPECT_EQ(Fill(Login("2222222222", "parent2")).text, "[]");
}

TEST_F(DevserverApiCall, ExProcedureAnswersOkAndStoresPersianTextIntact) {
  // A comma and a semicolon travel intact in the typed request.
  const std::string error = "فایل پیدا نشد؛ دوباره، تلاش کنید";
  // An Ex procedure answers the plain text OK rather than rows.
  const ApiRequest report{"ErrorLogInsert",
                          {{"ELUserId", "1002"},
                           {"ELError", error},
                           {"ELFuncName", "SetBadge"},
                           {"ELVersion", "601"},
                           {"ELDevice", "Win (IE-Version 605.1.15)"}},
                          "Ex"};
  EXPECT_EQ(connection_.ApiCall(report), "OK");

  // The stored row is read back through the test-only procedure and compared byte for byte with
  // what was sent.
  auto [text, table, ok] = Fill(ApiRequest{"TestLastError", {}, "Op"});
  ASSERT_TRUE(ok) << text;
  EXPECT_EQ(table.AsString("ELError"), error);
  EXPECT_EQ(table.AsInteger("ELUserId"), 1002);
}

// An unknown procedure and a Login missing UserPass must both give a failure text that differs
// from [], so a handler can tell a failure from no rows.
TEST_F(DevserverApiCall, UnknownProcedureAndMissingParameterTakeTheFailureCase) {
  for (const ApiRequest& request : {ApiRequest{"NoSuchProcedure", {{"ID", "1"}}, "Op"},
                                    ApiRequest{"Login", {{"UserName", "2222222222"}}, "Op"}}) {
    const Filled answer = Fill(request);
    EXPECT_FALSE(answer.ok) << request.procedure;
    EXPECT_NE(answer.text, "[]");
  }
  EXPECT_NE(connection_.ApiCall(ApiRequest{"NoSuchProcedure", {}, "Ex"}), "OK");
}

// This changes user 1001's password in the shared database. The first call sends the current
// password and must be refused; the second is kept, and afterwards only the new password logs in.
TEST_F(DevserverApiCall, PasswordChangeIsRefusedForTheCurrentPasswordAndKeptOtherwise) {
  const auto result = [&](const std::string& pass) {
    // The request is built from its semicolon-separated text form, with the kind in lower case.
    return Fill(ParseRequestText("ChengPass;UserId,1001,Pass," + pass + ",;op;"))
        .table.AsInteger("Result");
  };
  EXPECT_EQ(result("teacher1"), 0);
  EXPECT_EQ(result("teacher9"), 1);
  EXPECT_EQ(Fill(Login("1111111111", "teacher1")).text, "[]");
  EXPECT_EQ(Fill(Login("1111111111", "teacher9")).table.RecordCount(), 1u);
}

TEST_F(DevserverApiCall, ProceduresWithoutParametersAnswerTheirRequestString) {
  // ";,;" posts one field without a name, which the server must take.
  for (const char* request : {"SelectCommonQuestions;,;Op;", "AdviceTopicSelect;,;Op;"}) {
    auto [text, table, ok] = Fill(ParseRequestText(request));
    ASSERT_TRUE(ok) << request << " -> " << text;
    EXPECT_GT(table.RecordCount(), 0u) << request;
  }
}

TEST_F(DevserverApiCall, GetFileSizeAnswersTheSizeOrNotANumber) {
  // The file name itself is the parameter, and the answer is its size as decimal text.
  EXPECT_EQ(connection_.ApiCall("GetFileSize;u1001.png;Op;"), "1234");
  // A missing file and a name that climbs out of the files folder must both answer something that
  // is not a number: either empty text or text with a character other than a digit or a minus
  // sign.
  for (const char* missing : {"GetFileSize;u9999.png;Op;", "GetFileSize;../kelvo.db;Op;"}) {
    const std::string text = connection_.ApiCall(missing);
    EXPECT_TRUE(text.empty() || text.find_first_not_of("-0123456789") != std::string::npos)
        << missing << " -> " << text;
  }
}

}  // namespace
}  // namespace kelvo
