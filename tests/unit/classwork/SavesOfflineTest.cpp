// The teacher's and manager's saves while the server is out of reach: each
// says that a connection is needed and sends nothing, so the form keeps what
// was typed; once the server answers again they go as before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/SendQueue.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::Contains;

class SavesOfflineTest : public ScreenTest {
 protected:
  SavesOfflineTest() {
    SignIn(1, kAll);
    WithClasses();
  }
  // A request that finds no server: from now the requester knows it is out
  // of reach, until one reaches it.
  void LoseTheServer() {
    server.Unreachable(true);
    form.Requester.Request({"BadgeCountSelect", {{"UserId", "17"}}, kKindOp}).Quiet().Send();
    Settle();
    server.Unreachable(false);
    ASSERT_TRUE(form.Requester.OutOfReach());
  }
};

struct Save {
  const char* command;
  std::vector<std::string> args;
  const char* procedure;
};

const Save kSaves[] = {
    {"SabteNomre", {"31", "201", "14", "1405/09/21", "18"}, "GradeInsert"},
    {"GradeInsertList",
     {R"([{"id":"31","grade":"17"}])", "201", "14", "1405/09/21"},
     "GradeInsert"},
    {"GradeUpdate", {"9", "19", "1"}, "GradUpdate"},
    {"GradeDelete", {"9"}, "GradDelete"},
    {"UpdateHozourGhiyabStatus", {"7", "0", "1405/09/22", "13", "3"}, "HozourGhiyaDailyUpdate2"},
    {"EntExitUpdate", {"1", "1", "-1", "1405/09/21"}, "EntExtInsertDeleteStudent"},
    {"SabteTaklif", {"T", "D", "1402/07/15"}, "HomwrkIn"},
    {"UpdateHomeWork", {"T", "D", "1402/08/01", "32", "Null"}, "HomerkUpdateforAndroid"},
    {"DeleteHomework", {"31"}, "HomeworkDeleteV2"},
    {"SabteEtelaiye", {"1", "T", "D", "1405/09/21"}, "ReleaseIn"},
    {"UpdateEtelaiye", {"1", "T", "D", "1405/09/21", "Null"}, "ReleaseUpdate"},
    {"DeleteReleas", {"7"}, "ReleaseDelet"},
};

TEST_F(SavesOfflineTest, EverySaveSaysAConnectionIsNeededAndSendsNothing) {
  LoseTheServer();
  for (const Save& save : kSaves) {
    page.calls.clear();
    Dispatch(save.command, save.args);
    EXPECT_THAT(Toasts(), Contains(std::string(kConnectionNeededText))) << save.command;
    // Nothing of the form is touched: no input emptied, nothing drawn.
    EXPECT_TRUE(page.CallsOf("JsRunSetInputValue").empty()) << save.command;
  }
  EXPECT_EQ(server.Hits(), 0u);
}

TEST_F(SavesOfflineTest, OnceTheServerAnswersAgainASaveIsSent) {
  LoseTheServer();
  Serve("BadgeCountSelect", "[]");
  form.Requester.Request({"BadgeCountSelect", {{"UserId", "17"}}, kKindOp}).Quiet().Send();
  Settle();
  Serve("GradeInsert", "OK");
  page.calls.clear();
  Dispatch("SabteNomre", {"31", "201", "14", "1405/09/21", "18"});
  EXPECT_EQ(Last("GradeInsert").Field("Value"), "18");
  EXPECT_THAT(Toasts(), ::testing::Not(Contains(std::string(kConnectionNeededText))));
}

}  // namespace
}  // namespace kelvo::test
