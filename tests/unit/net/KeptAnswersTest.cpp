#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/KeptAnswers.h"
#include "support/TempFolder.h"

namespace kelvo {
namespace {

const ApiRequest kHomework{"StudentHomwork", {{"ID", "1002"}, {"Course", "-1"}}, kKindOp};
const ApiRequest kOtherCourse{"StudentHomwork", {{"ID", "1002"}, {"Course", "201"}}, kKindOp};
const ApiRequest kSend{"MessageInsert", {{"Text", "salam"}}, kKindOp};

unsigned ModeOf(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class KeptAnswersTest : public ::testing::Test {
 protected:
  test::TempFolder temp;
  TKeptAnswers kept{temp.Path("kept")};
  void SetUp() override { kept.SetAccount("1", "1002"); }
};

TEST_F(KeptAnswersTest, KeepsEachReadingRequestsLastAnswerAndNoChange) {
  kept.Keep(kHomework, "[{\"ID\":1}]", 100);
  kept.Keep(kHomework, "[{\"ID\":2}]", 200);
  kept.Keep(kOtherCourse, "[]", 300);
  kept.Keep(kSend, "[{\"ExecFlag\":true}]", 400);
  ASSERT_TRUE(kept.Find(kHomework));
  EXPECT_EQ(kept.Find(kHomework)->text, "[{\"ID\":2}]");
  EXPECT_EQ(kept.Find(kHomework)->savedAt, 200);
  EXPECT_EQ(kept.Find(kOtherCourse)->text, "[]");
  EXPECT_FALSE(kept.Find(kSend)) << "a change is never answered from memory";
  EXPECT_FALSE(IsKeptReading("GradeInsert"));
  EXPECT_TRUE(IsKeptReading("ChatHistorylist"));
}

// One account's answers are none of another's, and only the account that
// leaves loses its own.
TEST_F(KeptAnswersTest, EachAccountReadsOnlyItsOwn) {
  kept.Keep(kHomework, "parent", 1);
  kept.SetAccount("1", "1003");
  EXPECT_FALSE(kept.Find(kHomework));
  kept.Keep(kHomework, "student", 2);
  kept.SetAccount("2", "1002");
  EXPECT_FALSE(kept.Find(kHomework)) << "the same user in another school";
  kept.SetAccount("", "");
  EXPECT_FALSE(kept.Find(kHomework)) << "signed out";
  kept.Keep(kHomework, "nobody's", 3);
  kept.Forget("1", "1002");
  kept.SetAccount("1", "1002");
  EXPECT_FALSE(kept.Find(kHomework));
  kept.SetAccount("1", "1003");
  ASSERT_TRUE(kept.Find(kHomework));
  EXPECT_EQ(kept.Find(kHomework)->text, "student");
}

// Owner-only, and no parameter of a request (a password) in any file.
TEST_F(KeptAnswersTest, FilesAreTheOwnersAloneAndHoldNoParameter) {
  ::umask(0022);
  const ApiRequest signIn{"Login", {{"UserName", "0012345678"}, {"Pass", "secret-pass"}}, kKindOp};
  kept.Keep(kHomework, "[]", 1);
  const std::string path = kept.PathOf(kHomework);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ModeOf(std::filesystem::path(path).parent_path().string()), 0700u);
  EXPECT_EQ(test::ReadFile(path).find("1002"), std::string::npos);
  kept.SetAccount("", "");
  kept.Keep(signIn, "[{\"UserId\":1002}]", 2);
  ASSERT_TRUE(kept.Find(signIn)) << "the sign-in comes before any account";
  const std::string signInFile = test::ReadFile(kept.PathOf(signIn));
  EXPECT_EQ(signInFile.find("secret-pass"), std::string::npos);
  EXPECT_EQ(signInFile.find("0012345678"), std::string::npos);
  kept.Forget("1", "1002");
  EXPECT_FALSE(kept.Find(signIn)) << "leaving takes the way in too";
}

// A file cut short, of another layout, or of another request under the same
// name gives no answer rather than a wrong one; a write's leftover beside it
// changes nothing.
TEST_F(KeptAnswersTest, ABrokenFileIsNoAnswer) {
  kept.Keep(kHomework, "[{\"ID\":1}]", 5);
  const std::string path = kept.PathOf(kHomework);
  const std::string good = test::ReadFile(path);
  test::WriteFile(path + ".tmp", good.substr(0, 9));
  EXPECT_EQ(kept.Find(kHomework)->text, "[{\"ID\":1}]");
  // The header as written, and its request's key.
  const std::string head = good.substr(0, good.find('\n', 12) + 1);
  const std::string key = good.substr(head.size() + 3, 64);
  for (const std::string& broken :
       {good.substr(0, 14), std::string("not kept at all"), head + "500\n" + key,
        "KelvoKept 1\nfive\n64\n" + key + "[]",
        head + "64\n" + std::string(64, '0') + "[{\"ID\":1}]"}) {
    test::WriteFile(path, broken);
    EXPECT_FALSE(kept.Find(kHomework)) << broken;
  }
}

class ScriptedApi : public IApiCaller {
 public:
  std::string ApiCall(const ApiRequest&) override { return "Err"; }
  ApiResult Call(const ApiRequest& request, const std::atomic<bool>*) override {
    if (during) during();
    return results[request.procedure];
  }
  std::map<std::string, ApiResult> results;
  std::function<void()> during;  // while the request is on the wire
};

// Kept while the server answers; given, with its time, only while the
// server cannot be reached. An error the server answers with is its word.
TEST_F(KeptAnswersTest, TheCallerAnswersFromMemoryOnlyWhenTheServerIsOutOfReach) {
  auto api = std::make_shared<ScriptedApi>();
  auto store = std::make_shared<TKeptAnswers>(temp.Path("kept"));
  store->SetAccount("1", "1002");
  std::int64_t now = 1000;
  TKeepingApiCaller caller(api, store, [&now] { return now; });

  api->results["StudentHomwork"] = {"[{\"ID\":7}]"};
  EXPECT_EQ(caller.Call(kHomework, nullptr).keptAt, 0);
  now = 2000;
  api->results["StudentHomwork"] = {"Err", FailureKind::NoConnection};
  const ApiResult offline = caller.Call(kHomework, nullptr);
  EXPECT_TRUE(offline.Ok());
  EXPECT_EQ(offline.text, "[{\"ID\":7}]");
  EXPECT_EQ(offline.keptAt, 1000);
  EXPECT_EQ(caller.Call(kOtherCourse, nullptr).failure, FailureKind::NoConnection)
      << "nothing kept for that one";

  api->results["StudentHomwork"] = {"Err", FailureKind::ServerError, 500};
  EXPECT_EQ(caller.Call(kHomework, nullptr).failure, FailureKind::ServerError);
  api->results["MessageInsert"] = {"Err", FailureKind::NoConnection};
  EXPECT_EQ(caller.Call(kSend, nullptr).failure, FailureKind::NoConnection);
}

// Another account chosen while a request was on the wire: its answer is kept
// for neither, and the new account is not given the old one's.
TEST_F(KeptAnswersTest, AnAnswerNeverCrossesIntoAnotherAccount) {
  auto api = std::make_shared<ScriptedApi>();
  auto store = std::make_shared<TKeptAnswers>(temp.Path("kept"));
  TKeepingApiCaller caller(api, store, [] { return std::int64_t{7}; });
  store->SetAccount("1", "1002");
  api->results["StudentHomwork"] = {"[{\"ID\":7}]"};
  EXPECT_TRUE(caller.Call(kHomework, nullptr).Ok());
  api->during = [&] { store->SetAccount("1", "1003"); };
  api->results["StudentHomwork"] = {"[{\"ID\":8}]"};
  caller.Call(kHomework, nullptr);
  EXPECT_FALSE(store->Find(kHomework)) << "1003 was given 1002's answer";
  api->during = [&] { store->SetAccount("1", "1002"); };
  api->results["StudentHomwork"] = {"Err", FailureKind::NoConnection};
  EXPECT_EQ(caller.Call(kHomework, nullptr).failure, FailureKind::NoConnection)
      << "1003's request answered from 1002's memory";
  EXPECT_EQ(store->Find(kHomework)->text, "[{\"ID\":7}]");
}

}  // namespace
}  // namespace kelvo
