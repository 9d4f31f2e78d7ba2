// The help tab's support panel against a real form: its sections, the archive
// and common questions as drawn, what the loopback server receives, and the
// contact addresses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/Navigation.h"
#include "net/TableJson.h"
#include "screens/Support.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Every support test starts as a teacher with every permission bit set, on the home tab stack.
class SupportTest : public ScreenTest {
 protected:
  SupportTest() {
    SignIn(1, 0xffffff);
    form.Feature<TNavigation>()->ResetStack({0, 1, 2});
  }
};

TEST_F(SupportTest, TabShowsFourButtonsEachOpeningItsSection) {
  form.Feature<TSupport>()->CreatePanelPoshtibani();
  const std::string tab = ArgOf("JsRun", "tab-4");
  EXPECT_EQ(test::CommandsIn(tab),
            (std::vector<std::string>{"CreatePanelPoshtibaniButtons(1)", "CreatePanelPoshtibaniButtons(2)",
                                      "CreatePanelPoshtibaniButtons(3)", "CreatePanelPoshtibaniButtons(4)"}));
  EXPECT_THAT(tab, AllOf(HasSubstr("data-popup=\".poshtibanimap\""), HasSubstr("از من بپرس")));

  struct Case {
    int index;
    int place;
    std::string title;
  };
  const Case cases[] = {{3, 43, "نظرات و پیشنهادات"}, {4, 44, "<none>"}};
  for (const auto& c : cases) {
    // Cleared and reset so ArgOf and Stack reflect only this press.
    page.Clear();
    form.Feature<TNavigation>()->ResetStack({0, 1, 2});
    Dispatch("CreatePanelPoshtibaniButtons", {std::to_string(c.index)});
    EXPECT_EQ(form.Stack.back(), c.place);
    EXPECT_EQ(ArgOf("JsRunSimple", "panel-popup-title"), c.title);
  }
}

// Questions are the user's text and answers the team's: both escaped, the
// answer's web address a link; no earlier question, no archive title.
TEST_F(SupportTest, AskSectionShowsTheArchiveOnlyWithQuestions) {
  // The question carries markup and a CRLF, the answer a web address, and the date is eight
  // digits. The checks expect the question escaped, the line break turned into br, the address
  // turned into an OpenURL link, and the date drawn with slashes after the year and the month.
  Serve("AskMeQuestionsAnswers",
        "[{\"Text\":\"<img src=x onerror=alert(1)>\\r\\nline\",\"Answer\":\"see "
        "https://kelvo.example/a\",\"QuestionDate\":\"14040512\"}]");
  Dispatch("CreatePanelPoshtibaniButtons", {"1"});
  EXPECT_EQ(ArgOf("JsRunSimple", "panel-popup-title"), "از من بپرس");
  EXPECT_EQ(form.Stack.back(), 41);
  // The question list is asked for the signed-in user id 17.
  EXPECT_EQ(server.Received().back().Field("Id"), "17");
  const std::string html = ArgOf("JsRun", "panel-popup-page");
  EXPECT_THAT(html, AllOf(HasSubstr("آرشیو سوالات"), HasSubstr("&lt;img src=x"),
                          Not(HasSubstr("<img src=x")), HasSubstr("<br>line"),
                          HasSubstr("OpenURL"), HasSubstr("1404/05/12"),
                          HasSubstr("id=\"AskMeQuestion\"")));
  page.Clear();
  // Not answered yet: said in words, not by an empty answer line.
  Serve("AskMeQuestionsAnswers",
        "[{\"Text\":\"q\",\"Answer\":\" \",\"QuestionDate\":\"14040512\"}]");
  Dispatch("CreatePanelPoshtibaniButtons", {"1"});
  EXPECT_THAT(ArgOf("JsRun", "panel-popup-page"),
              AllOf(HasSubstr("فعلا پاسخ داده نشده"), Not(HasSubstr("پاسخ: "))));
  page.Clear();
  // With no earlier questions, the ask form is still drawn, but without the archive title.
  Serve("AskMeQuestionsAnswers", "[]");
  Dispatch("CreatePanelPoshtibaniButtons", {"1"});
  EXPECT_THAT(ArgOf("JsRun", "panel-popup-page"),
              AllOf(HasSubstr("id=\"AskMeQuestion\""), Not(HasSubstr("آرشیو سوالات"))));
}

// Common question text is escaped. With no rows, the title is set but no page markup is written. A
// failed request shows a dialog.
TEST_F(SupportTest, CommonQuestionsByAnswer) {
  Serve("SelectCommonQuestions", "[{\"QsText\":\"Q <b>1</b>\",\"Answer\":\"A\"}]");
  Dispatch("CreatePanelPoshtibaniButtons", {"2"});
  EXPECT_EQ(server.Received().back().Field("SP"), "SelectCommonQuestions");
  EXPECT_EQ(ArgOf("JsRunSimple", "panel-popup-title"), "پرسش های متداول");
  EXPECT_THAT(ArgOf("JsRun", "panel-popup-page"), HasSubstr("Q &lt;b&gt;1"));

  page.Clear();
  Serve("SelectCommonQuestions", "[]");
  Dispatch("CreatePanelPoshtibaniButtons", {"2"});
  EXPECT_EQ(ArgOf("JsRunSimple", "panel-popup-title"), "پرسش های متداول");
  EXPECT_EQ(ArgOf("JsRun", "panel-popup-page"), "<none>");

  page.Clear();
  Serve("SelectCommonQuestions", "Err");
  Dispatch("CreatePanelPoshtibaniButtons", {"2"});
  EXPECT_THAT(Dialogs(), Contains("مشکل در برقراری ارتباط"));
}

TEST_F(SupportTest, QuestionAndSuggestionReachTheServerWhole) {
  // The text holds a comma, quotes, parentheses, a percent sign, a pipe, a semicolon, a newline
  // and an emoji. The checks expect it to reach the server field unchanged, with none of these
  // characters splitting or altering it.
  const std::string text = "سلام, \"x\" (y) 50% | a;b\nline 😀";
  Serve("AskMeQuestionsInsertQuestions", "OK");
  Serve("AskMeQuestionsAnswers", "[]");
  Dispatch("AskMeQuestionInsert", {text});
  const auto asked = server.Received();
  EXPECT_EQ(asked.at(0).Field("AskMeQuestion"), text);
  EXPECT_THAT(Dialogs(), Contains(HasSubstr("پرسش شما با موفقیت ثبت شد")));

  Serve("SugestionIn", "OK");
  // The suggestion's title and text also arrive whole, together with the user id.
  Dispatch("SuggestionIn", {"t, (1)", text});
  EXPECT_EQ(server.Received().back().Field("Title"), "t, (1)");
  EXPECT_EQ(server.Received().back().Field("Text"), text);
  EXPECT_EQ(server.Received().back().Field("ID"), "17");
  EXPECT_THAT(Toasts(), Contains("با موفقیت ثبت شد"));

  page.Clear();
  Serve("SugestionIn", "Err");
  Dispatch("SuggestionIn", {"t", "x"});
  EXPECT_THAT(Dialogs(), Contains("دوباره تلاش کنید"));
}

// A question asked while the server is out of reach waits on disk: the
// form empties and the archive shows it as waiting; once the server answers
// again it goes once, under its send id, and shows no more as waiting.
TEST_F(SupportTest, AQuestionAskedOfflineWaitsInTheArchiveAndGoesOnce) {
  Serve("AskMeQuestionsAnswers", "[]");
  // The ask section is opened first, so the archive is on screen to redraw after the offline send.
  Dispatch("CreatePanelPoshtibaniButtons", {"1"});
  server.Unreachable(true);
  page.Clear();
  Dispatch("AskMeQuestionInsert", {"offline <b>question</b>"});
  EXPECT_THAT(Toasts(), Contains(HasSubstr("پس از اتصال")));
  EXPECT_THAT(ArgOf("JsRun", "panel-popup-page"),
              AllOf(HasSubstr("offline &lt;b&gt;question"), HasSubstr("در انتظار ارسال"),
                    HasSubstr("id=\"AskMeQuestion\"")));

  server.Unreachable(false);
  Serve("AskMeQuestionsInsertQuestions", "OK");
  // ServerBackFeatures sends the waiting question. The checks expect exactly one insert, carrying
  // the original text and a 32-character ClientSendId.
  form.ServerBackFeatures();
  Settle();
  const auto procedures = Procedures();
  EXPECT_EQ(std::count(procedures.begin(), procedures.end(), "AskMeQuestionsInsertQuestions"), 1);
  EXPECT_EQ(Last("AskMeQuestionsInsertQuestions").Field("AskMeQuestion"), "offline <b>question</b>");
  EXPECT_EQ(Last("AskMeQuestionsInsertQuestions").Field("ClientSendId").size(), 32u);
  page.Clear();
  Dispatch("CreatePanelPoshtibaniButtons", {"1"});
  EXPECT_THAT(ArgOf("JsRun", "panel-popup-page"), Not(HasSubstr("offline")));
}

// Refused when it went by itself, the question is held in the archive, never
// sent again by itself, until its user deletes it.
TEST_F(SupportTest, AQuestionRefusedLaterIsHeldUntilDeleted) {
  Serve("AskMeQuestionsAnswers", "[]");
  server.Unreachable(true);
  Dispatch("AskMeQuestionInsert", {"refused later"});
  server.Unreachable(false);
  // Any answer other than OK counts as a refusal here. A second ServerBackFeatures call sends
  // nothing more.
  Serve("AskMeQuestionsInsertQuestions", "Err: empty question");
  form.ServerBackFeatures();
  Settle();
  const auto tries = Procedures().size();
  form.ServerBackFeatures();
  Settle();
  EXPECT_EQ(Procedures().size(), tries) << "a held question is not sent by itself";

  page.Clear();
  Dispatch("CreatePanelPoshtibaniButtons", {"1"});
  const std::string archive = ArgOf("JsRun", "panel-popup-page");
  EXPECT_THAT(archive, AllOf(HasSubstr("refused later"), HasSubstr("ارسال نشد")));
  const auto commands = test::CommandsIn(archive);
  const auto del = std::find_if(commands.begin(), commands.end(), [](const std::string& c) {
    return c.rfind("SupportUnsentDelete(", 0) == 0;
  });
  ASSERT_NE(del, commands.end());
  // The id is cut out of the delete command by dropping the 20 characters of
  // "SupportUnsentDelete(" and the closing parenthesis.
  Dispatch("SupportUnsentDelete", {del->substr(20, del->size() - 21)});
  page.Clear();
  Dispatch("CreatePanelPoshtibaniButtons", {"1"});
  EXPECT_THAT(ArgOf("JsRun", "panel-popup-page"), Not(HasSubstr("refused later")));
}

TEST_F(SupportTest, ContactEntriesOpenTheirAddressAndOthersNothing) {
  // Flag 3 builds its address from the phone number: the dash is dropped, and the leading zero is
  // replaced by 98, so 021-91000000 becomes 982191000000.
  EXPECT_EQ(SupportContactUrl(3, "021-91000000"), "https://wa.me/982191000000");
  for (int flag : {1, 2, 3}) EXPECT_THAT(SupportContactUrl(flag, "0"), HasSubstr("https://"));
  // Flags outside 1 to 3 make the shell open nothing.
  for (int flag : {0, 4, -1}) {
    const std::size_t opened = shell.opened.size();
    Dispatch("openPostibaniURL", {std::to_string(flag)});
    EXPECT_EQ(shell.opened.size(), opened) << flag;
  }
  // Flag 1 opens the site's address through the shell.
  Dispatch("openPostibaniURL", {"1"});
  ASSERT_FALSE(shell.opened.empty());
  EXPECT_THAT(shell.opened.back(), HasSubstr("https://kelvo.example/"));
}

// Questions, answers and their dates from the server stay text (an
// answer's links are the linkifier's own markup).
TEST(SupportMarkupTest, HostileValuesStayText) {
  // HostileFaults passes each value through the renderer and returns the faults it finds, so an
  // empty result means none. Each value is JSON-encoded, so any string fills every column as valid
  // JSON.
  EXPECT_TRUE(test::HostileFaults([](const std::string& v) {
                const std::string j = nlohmann::json(v).dump();
                std::string answer = "_[{\"Text\":" + j + ",\"QsText\":" + j + ",\"Answer\":" + j +
                                     ",\"QuestionDate\":" + j + "}]";
                TMemTable rows;
                // The leading underscore matches the answer format that FillTableFromJson reads.
                // Its result is not checked here.
                FillTableFromJson(answer, rows);
                // Both renderers are checked against the same rows.
                return QuestionArchive(rows) + CommonQuestionCards(rows);
              }).empty());
}

}  // namespace
}  // namespace kelvo::test
