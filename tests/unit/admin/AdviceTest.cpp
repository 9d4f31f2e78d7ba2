// Advice tickets against a real form, the loopback API server and a recording
// page: the list, the new-ticket form with its topic label, sending, and the
// help tab's button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "admin/Advice.h"
#include "app/Places.h"
#include "net/TableJson.h"
#include "screens/Support.h"
#include "support/PageText.h"
#include "unit/admin/AdminMarkup.h"
#include "unit/screens/ScreenFixture.h"
#include "web/PageElements.h"

namespace kelvo::test {
namespace {

// Id of the popup body that the list, the form and the load-failure card are written into.
constexpr const char* kContent = "edit-popup-pagecontent";
// Holds a comma, both quote kinds, parentheses and a tag. A title that leaked into a script or
// into markup would show up as changed commands or as text that was not escaped.
constexpr const char* kTrickyTitle = "Choice, \"A\" (9th) <b>x</b> it's";

// Goes through RowsFrom so the JSON fills a table the same way a server answer does.
std::vector<TAdviceTicket> TicketsFrom(const std::string& json) {
  TMemTable t = RowsFrom(json);
  return ReadAdviceTickets(t);
}

std::vector<TAdviceTopic> TopicsFrom(const std::string& json) {
  TMemTable t = RowsFrom(json);
  return ReadAdviceTopics(t);
}

// "null" and 0 count as unanswered; any other number, negative numbers included, counts as
// answered.
TEST(AdviceList, AnyNonZeroFlagCountsAsAnsweredAndTheStateIsSaidInWords) {
  struct Case {
    const char* flag;
    bool answered;
  };
  for (const Case& c : {Case{"0", false}, Case{"1", true}, Case{"2", true}, Case{"-1", true},
                        Case{"null", false}}) {
    // The flag is spliced in without quotes, so it reaches the table as a JSON number or null.
    const auto tickets = TicketsFrom(std::string("[{\"AdvcTcktQstTxt\":\"q\",\"AdvcTpcTitle\":"
                                                 "\"t\",\"AdvcTcktShowFlg\":") +
                                     c.flag + "}]");
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].Answered, c.answered) << c.flag;
    const std::string html = AdvieTicketsCreate(tickets).Str();
    EXPECT_EQ(Has(html, "kv-tone-good\"><span class=\"chip-label\">پاسخ داده شده"), c.answered)
        << c.flag;
    EXPECT_EQ(Has(html, "فعلا پاسخ داده نشده"), !c.answered) << c.flag;
  }
}

TEST(AdviceList, TextAndTitlesShowAsTextInTheirOrderWithTheirLineBreaks) {
  const auto tickets = TicketsFrom(
      "[{\"AdvcTcktQstTxt\":\"first\\r\\nline 2\",\"AdvcTpcTitle\":\"a 'b'\","
      "\"AdvcTcktShowFlg\":0},"
      "{\"AdvcTcktQstTxt\":\"second\",\"AdvcTpcTitle\":\"t2\",\"AdvcTcktShowFlg\":1}]");
  const std::string html = AdvieTicketsCreate(tickets).Str();
  // The CRLF pair becomes a single <br>.
  EXPECT_TRUE(Has(html, "first<br>line 2"));
  EXPECT_TRUE(Has(html, "a &#39;b&#39;"));
  // Tickets are shown in the order of the rows.
  EXPECT_LT(html.find("line 2"), html.find("second"));
  // The items open nothing.
  EXPECT_TRUE(Sent(html).empty());
}

// Radios are numbered by position, 1 to 3, while their value and AdviceTopicShow carry the topic
// id (7, 3, 12). With three topics there is no AdviceTopic-4. The save call carries 3 here, and 2
// in the fixture test below where two topics are shown.
TEST(AdviceForm, RadiosNameTheirTopicByIdAndTheTitleOnlyShows) {
  const std::string html =
      AdvieTicketsNewCreateContent({{7, "Study"}, {3, kTrickyTitle}, {12, "Family"}}).Str();
  EXPECT_TRUE(Has(html, "id=\"AdviceTopic-1\""));
  EXPECT_TRUE(Has(html, "id=\"AdviceTopic-3\""));
  EXPECT_FALSE(Has(html, "id=\"AdviceTopic-4\""));
  EXPECT_TRUE(Has(html, "value=\"12\""));
  EXPECT_EQ(
      CommandsIn(html),
      (std::vector<std::string>{"Accordion(\"#AcAdT\")", "AdviceTopicShow(7)", "AdviceTopicShow(3)",
                                "AdviceTopicShow(12)", "height(\"AdvieTicketDescription\")",
                                "KeyPad(\"#AdvieTicketDescription\")", "AdvieTicketSabt(3)"}));
  // The title stands once, as text, and in no script.
  EXPECT_EQ(Count(html, "Choice, &quot;A&quot; (9th) &lt;b&gt;x&lt;/b&gt; it&#39;s"), 1u);
  EXPECT_TRUE(Has(html, "id=\"AdviceTopicLable\""));
  EXPECT_TRUE(Has(html, "id=\"AdvieTicketDescription\""));
}

// Ids 7 and "12" are read as numbers and kept in row order. The script-shaped id and the empty id
// drop out of the list entirely.
TEST(AdviceForm, ATopicWhoseIdIsNoNumberIsLeftOut) {
  const auto topics = TopicsFrom(
      "[{\"AdvcTpcId\":7,\"AdvcTpcTitle\":\"Study\"},"
      "{\"AdvcTpcId\":\"3);alert(1);//\",\"AdvcTpcTitle\":\"Bad\"},"
      "{\"AdvcTpcId\":\"\",\"AdvcTpcTitle\":\"None\"},"
      "{\"AdvcTpcId\":\"12\",\"AdvcTpcTitle\":\"Family\"}]");
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0].Id, 7);
  EXPECT_EQ(topics[1].Id, 12);
  EXPECT_EQ(topics[1].Title, "Family");
}

// Every text that comes from the server or the user, in each builder.
TEST(AdviceMarkup, NoValueChangesTheMarkupOrItsHandlers) {
  // Each builder gets the value in every field. Tickets are tried both answered and unanswered, so
  // both chip branches see it.
  ExpectSafe({
      {"tickets",
       [](const std::string& v) {
         return AdvieTicketsCreate({{v, v, false}, {v, v, true}}).Str();
       }},
      {"form",
       [](const std::string& v) {
         return AdvieTicketsNewCreateContent({{4, v}}).Str();
       }},
  });
  // The head takes no values, but its handlers must still read as plain calls.
  EXPECT_TRUE(UnsafeMarkup(AdvieTicketsHead().Str()).empty());
}

// A leading "_" followed by the rows is the form of a successful answer; "Err" further down is a
// failure.
const char* kTickets =
    "_[{\"AdvcTcktQstTxt\":\"When, \\\"exactly\\\"?\",\"AdvcTpcTitle\":\"Study\","
    "\"AdvcTcktShowFlg\":0},"
    "{\"AdvcTcktQstTxt\":\"Old one\",\"AdvcTpcTitle\":\"Family\",\"AdvcTcktShowFlg\":1}]";

class AdviceTest : public ScreenTest {
 protected:
  // Role 2, which the help-tab test below shows is offered the advice button.
  AdviceTest() { SignIn(2, kAll); }
  TAdvice& advice() { return *form.Feature<TAdvice>(); }
  // What the page's element holds last; "" when nothing was written there.
  std::string Content(const std::string& place) const {
    std::string last;
    for (const auto& c : page.CallsOf("JsRunSimple"))
      if (c.args.at(1) == place) last = c.args.at(0);
    return last;
  }
  std::size_t Writes(const std::string& place) const {
    std::size_t n = 0;
    for (const auto& c : page.CallsOf("JsRunSimple")) n += c.args.at(1) == place;
    return n;
  }
  // Also checks that the list request carries user id 17. Settle runs after the draw so the answer
  // is applied before the test reads the page.
  void Draw(const char* answer) {
    // Captures the pointer only, so `answer` must outlive the handler; the string literals passed
    // in do.
    server.On("AdvieTicketsSelect", [answer](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("UserId"), "17");
      return answer;
    });
    advice().AdvieTicketsDrow();
    Settle();
  }
  // Opens the form with two topics; the second one's title is kTrickyTitle.
  void WithTopics() {
    server.On("AdviceTopicSelect", [](const ReceivedRequest&) {
      return "_[{\"AdvcTpcId\":7,\"AdvcTpcTitle\":\"Study\"},"
             "{\"AdvcTpcId\":3,\"AdvcTpcTitle\":\"Choice, \\\"A\\\" (9th) <b>x</b> it's\"}]";
    });
    Dispatch("AdviceTopicSelect", {});
  }
};

TEST_F(AdviceTest, TheListStandsUnderTheNewTicketButtonInThePopup) {
  Draw(kTickets);
  const std::string list = Content(kContent);
  EXPECT_TRUE(Has(list, "مشاوره جدید"));
  EXPECT_EQ(Sent(list), std::vector<std::string>{"AdviceTopicSelect()"});
  EXPECT_LT(list.find("مشاوره جدید"), list.find("When, &quot;exactly&quot;?"));
  EXPECT_TRUE(Has(list, "فعلا پاسخ داده نشده"));
  EXPECT_TRUE(Has(list, "پاسخ داده شده"));
  // The popup is emptied first, so another screen's leftovers never show
  // while the list loads.
  EXPECT_EQ(page.CallsOf("JsRunSimple").front().args, (std::vector<std::string>{"", kContent}));
}

TEST_F(AdviceTest, NoTicketsShowTheEmptyCardUnderTheButton) {
  Draw("_[]");
  const std::string popup = Content(kContent);
  EXPECT_TRUE(Has(popup, "مشاوره جدید"));
  // The list writes an empty placeholder, and the empty-list card is written into that placeholder
  // separately.
  EXPECT_TRUE(Has(popup, "<div id=\"CardDoesNotExistCreate\"></div>"));
  EXPECT_TRUE(Has(Content("CardDoesNotExistCreate"), "سوالی پرسیده نشده است."));
}

TEST_F(AdviceTest, AFailedListShowsItsCardInThePopupNotInTheTilesList) {
  Draw("Err");
  EXPECT_TRUE(Has(Content(kContent), std::string(kListLoadFailed)));
  // The tiles list is left as it was.
  EXPECT_EQ(Writes("FirstTab-pagecontent"), 0u);
}

TEST_F(AdviceTest, ChoosingATopicShowsItsTitleFromTheRowsShown) {
  WithTopics();
  EXPECT_EQ(Content("edit-popup-title"), "فرم مشاوره");
  // The save button's call is the last command in the form.
  EXPECT_EQ(CommandsIn(Content(kContent)).back(), "AdvieTicketSabt(2)");
  ASSERT_EQ(advice().Topics().size(), 2u);

  Dispatch("AdviceTopicShow", {"3"});
  EXPECT_EQ(Content("AdviceTopicLable"),
            "Choice, &quot;A&quot; (9th) &lt;b&gt;x&lt;/b&gt; it&#39;s");
  Dispatch("AdviceTopicShow", {"7"});
  EXPECT_EQ(Content("AdviceTopicLable"), "Study");
  // An id the form did not show, or one shown before sign-out, names nothing.
  Dispatch("AdviceTopicShow", {"99"});
  advice().SignOut();
  Dispatch("AdviceTopicShow", {"3"});
  EXPECT_EQ(Writes("AdviceTopicLable"), 2u);
}

// WithTopics first shows a working form. The handler is then replaced, so the next dispatch's
// answer has to replace that form.
TEST_F(AdviceTest, NoTopicsOrAFailureReplaceTheForm) {
  struct Case {
    const char* answer;
    const char* card;
  };
  for (const Case& c : {Case{"_[]", "موضوعی  برای مشاوره ثبت نشده است."},
                        Case{"Err", "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید."}}) {
    WithTopics();
    server.On("AdviceTopicSelect", [answer = c.answer](const ReceivedRequest&) { return answer; });
    Dispatch("AdviceTopicSelect", {});
    EXPECT_TRUE(Has(Content(kContent), c.card)) << c.answer;
    EXPECT_FALSE(Has(Content(kContent), "AdvieTicketSabt")) << c.answer;
  }
  EXPECT_EQ(Writes("FirstTab-pagecontent"), 0u);
}

TEST_F(AdviceTest, TypedTextReachesTheServerWholeAndTheFormStays) {
  WithTopics();
  // Quotes, parentheses, %, |, ;, CRLF, non-Latin text, an emoji, an entity and a tag: any
  // separator or escaping applied on the way would show as a mismatch.
  const std::string text = "Help, \"now\" (please) 100% | a;b\r\nسلام 🙂 &amp; <i>";
  server.On("AdvieTicketsInsert", [](const ReceivedRequest&) { return "OK"; });
  Dispatch("AdvieTicketsSabt", {"3", text});
  const auto sent = Last("AdvieTicketsInsert");
  EXPECT_EQ(sent.Field("UserId"), "17");
  EXPECT_EQ(sent.Field("AdvcTcktQstTopic"), "3");
  EXPECT_EQ(sent.Field("AdvcTcktQstTxt"), text);
  EXPECT_EQ(Toasts().back(), "با موفقیت ثبت شد");

  server.On("AdvieTicketsInsert", [](const ReceivedRequest&) { return "Err: no such topic"; });
  // Counted before the failed send, so the comparison below sees only what the failure wrote.
  const auto writes = Writes(kContent);
  Dispatch("AdvieTicketsSabt", {"", ""});
  // An empty topic id is still sent, as an empty field.
  EXPECT_EQ(Last("AdvieTicketsInsert").Field("AdvcTcktQstTopic"), "");
  EXPECT_EQ(Toasts().back(), "دوباره تلاش کنید");
  // Neither answer touches the form or reloads the list.
  EXPECT_EQ(Writes(kContent), writes);
  const auto procedures = Procedures();
  // Neither the successful nor the failed send reloads the list.
  EXPECT_EQ(std::count(procedures.begin(), procedures.end(), "AdvieTicketsSelect"), 0);
}

// A question asked while the server is out of reach waits on disk, heads
// the list as waiting, and goes once the server answers again (here the
// list's own load), once, under the send id it was given.
TEST_F(AdviceTest, AQuestionAskedOfflineWaitsAndGoesWhenTheServerIsBack) {
  WithTopics();
  server.Unreachable(true);
  Dispatch("AdvieTicketsSabt", {"3", "offline, \"question\""});
  EXPECT_TRUE(Has(Toasts().back(), "پس از اتصال"));
  server.Unreachable(false);
  server.On("AdvieTicketsInsert", [](const ReceivedRequest&) { return "OK"; });
  // With the server reachable again, loading the list also sends the waiting question.
  Draw("_[]");
  EXPECT_TRUE(Has(Content(kContent), "offline, &quot;question&quot;"));
  EXPECT_TRUE(Has(Content(kContent), "در انتظار ارسال"));
  EXPECT_TRUE(Has(Content(kContent), "Choice, &quot;A&quot;"));
  const auto sent = Last("AdvieTicketsInsert");
  EXPECT_EQ(sent.Field("AdvcTcktQstTxt"), "offline, \"question\"");
  // The send id is 32 characters long.
  EXPECT_EQ(sent.Field("ClientSendId").size(), 32u);

  // A later server-back signal does not send the question again: the insert count stays at 1.
  form.ServerBackFeatures();
  Settle();
  const auto procedures = Procedures();
  EXPECT_EQ(std::count(procedures.begin(), procedures.end(), "AdvieTicketsInsert"), 1);
  Draw("_[]");
  // Once sent, the question no longer heads the list.
  EXPECT_FALSE(Has(Content(kContent), "offline"));
}

// Refused once it went by itself, the question is held in the list, not sent
// again, until its user deletes it.
TEST_F(AdviceTest, AQuestionRefusedLaterIsHeldUntilDeleted) {
  WithTopics();
  server.Unreachable(true);
  Dispatch("AdvieTicketsSabt", {"3", "refused later"});
  server.Unreachable(false);
  server.On("AdvieTicketsInsert", [](const ReceivedRequest&) { return "Err: no such topic"; });
  Draw("_[]");
  // Taken after the refusal, so any later automatic resend would raise the count.
  const auto tries = Procedures().size();
  form.ServerBackFeatures();
  Settle();
  EXPECT_EQ(Procedures().size(), tries) << "a held question is not sent by itself";
  Draw("_[]");
  const std::string list = Content(kContent);
  EXPECT_TRUE(Has(list, "refused later"));
  EXPECT_TRUE(Has(list, "ارسال نشد"));
  const auto commands = CommandsIn(list);
  const auto del = std::find_if(commands.begin(), commands.end(), [](const std::string& c) {
    return c.rfind("AdviceUnsentDelete(", 0) == 0;
  });
  ASSERT_NE(del, commands.end());
  // "AdviceUnsentDelete(" is 19 characters long. For "AdviceUnsentDelete(5)", size 21, substr(19,
  // 1) gives "5".
  const std::string number = del->substr(19, del->size() - 20);
  Dispatch("AdviceUnsentDelete", {number});
  // The held question's own element is emptied.
  EXPECT_EQ(ArgOf("JsRunSimple", "AdviceUnsent" + number), "");
  Draw("_[]");
  EXPECT_FALSE(Has(Content(kContent), "refused later"));
}

TEST_F(AdviceTest, TheHelpTabOffersTheButtonToParentsAndStudents) {
  struct Case {
    int role;
    bool offered;
  };
  // Only roles 2 and 3 are offered the button, and every role gets SupportBtn1.
  for (const Case& c :
       {Case{1, false}, Case{2, true}, Case{3, true}, Case{4, false}, Case{5, false}}) {
    SignIn(c.role, kAll);
    page.Clear();
    form.Feature<TSupport>()->CreatePanelPoshtibani();
    const auto runs = page.CallsOf("JsRun");
    ASSERT_FALSE(runs.empty());
    const std::string tab = runs.back().args.at(0);
    // The button's command sits inside an attribute, with its quotes written as entities; its
    // arguments are the role and 4.
    EXPECT_EQ(Has(tab, "&quot;FabClick&quot;,[" + std::to_string(c.role) + ",4]"), c.offered) << c.role;
    EXPECT_EQ(Has(tab, "headset_mic"), c.offered) << c.role;
    EXPECT_TRUE(Has(tab, "SupportBtn1")) << c.role;
  }
}

}  // namespace
}  // namespace kelvo::test
