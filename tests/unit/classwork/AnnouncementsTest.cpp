// Announcements against a real form: the list per role, the cards' escaping
// and long texts, the form's value list, and record, edit, update and delete
// as the loopback server receives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/Navigation.h"
#include "classwork/Announcements.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The fake page answers this exact script with whatever `Send` stores under it, so the test
// decides the form's value list. `RecordSendsTypedTextWholeAndRedrawsFormAndList` expects it to be
// the only script run during a record.
constexpr const char* kValuesScript = "document.getElementById('FScriptGateEventEval').textContent";
// Separator between the form's values. `ReadEventValues` accepts four joined values when its
// second argument is false and five when it is true; any other count yields nothing.
const std::string kSep = "\u0006";

// Two announcements; the first one's text in the table differs from the
// array's, as a long text cut short in a table would.
const std::string kList =
    "[{\"RLId\":7,\"RLtitle\":\"Sports <b>day</b>\",\"RLtext\":\"Line one\\r\\nsee "
    "https://kelvo.example/a?b=1&c=2 "
    "\\\"now\\\"\",\"RLdate\":14050918,\"RLImg\":\"Event-sport.png\","
    "\"RLtype\":2},"
    "{\"RLId\":9,\"RLtitle\":\"Rules\",\"RLtext\":\"full long text\",\"RLdate\":\"soon\","
    "\"RLImg\":\"\",\"RLtype\":4}]";

// Builds on `ScreenTest` (form, fake page, loopback server). The helpers open the list, serve its
// answer, count list fetches and submit the form, so each test states only the step it checks.
class AnnouncementsTest : public ScreenTest {
 protected:
  // Dereferences without a check, so it assumes the form holds a `TAnnouncements`.
  TAnnouncements& feature() { return *form.Feature<TAnnouncements>(); }

  void ServeList(const std::string& json) {
    // A successful answer is prefixed with "_". `ListPerRoleAndAnswer` sends "Err" bare and then
    // expects the failure card "kv-failed".
    server.On("ReleaseNotices", [json](const ReceivedRequest&) { return "_" + json; });
  }
  // The list is open, as the home tile leaves it.
  void OpenList(int role, const std::string& json = kList) {
    // Signs in under the role given; every case that checks the request sees school id 5 sent as a
    // result.
    SignIn(role, 0xffffff);
    ServeList(json);
    // The stack the home tile leaves. Later tests expect the form to push 201 or 202 on top of it,
    // an update to return to it, and Back to pop its last entry.
    nav().ResetStack({0, 1, 2, 20});
    feature().DrowEvent(17);
    // Lets the pending `ReleaseNotices` request complete before any assertion looks at the page.
    Settle();
  }
  // Counts list fetches among the procedures the server received, so a test can show that a failed
  // update triggers no fresh list.
  long Lists() {
    const auto procedures = Procedures();
    return std::count(procedures.begin(), procedures.end(), "ReleaseNotices");
  }
  std::string List() { return ArgOf("JsRunSimple", "FirstTab-pagecontent"); }
  // Flag 1 records and flag 2 updates: the tests see `ReleaseIn` after `Send(1)` and
  // `ReleaseUpdate` after `Send(2)`. The values are set first because the dispatched command reads
  // them through `kValuesScript`.
  void Send(int flag, const std::string& values) {
    page.scriptResults[kValuesScript] = values;
    ASSERT_TRUE(form.Commands().Dispatch({"EventGetParamSabtorEdit", {std::to_string(flag)}}));
    Settle();
  }
  std::vector<std::string> Dialogs() {
    std::vector<std::string> out;
    // Keeps only each dialog's first argument, in call order, so two identical failures show up as
    // two entries.
    for (const auto& c : page.CallsOf("ShowDialogMsg")) out.push_back(c.args.at(0));
    return out;
  }
};

// Role 4 gets the add button and edit commands on its cards; roles 2 and 3 get neither. An empty
// array gives the "no announcement" text and an unprefixed answer gives the failure card.
TEST_F(AnnouncementsTest, ListPerRoleAndAnswer) {
  struct Case {
    int role;
    std::string answer;
    bool fab;
    std::string listHas;
  };
  const Case cases[] = {
      {4, kList, true, "EditReleas&quot;,[7]"}, {2, kList, false, "Sports"},
      {4, "[]", true, "اطلاعیه ای موجود نیست"}, {3, "[]", false, "اطلاعیه ای موجود نیست"},
      {3, "Err", false, "kv-failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.role) + " " + c.answer);
    // Clears earlier cases' calls so `ArgOf` and `List` read only this case's output.
    page.Clear();
    server.On("ReleaseNotices",
              [a = c.answer](const ReceivedRequest&) { return a == "Err" ? a : "_" + a; });
    SignIn(c.role, 0xffffff);
    feature().DrowEvent(17);
    Settle();
    // `back()` is the list request, carrying the school id and the role as "Rool".
    EXPECT_EQ(server.Received().back().Field("SchlId"), "5");
    EXPECT_EQ(server.Received().back().Field("Rool"), std::to_string(c.role));
    EXPECT_EQ(ArgOf("JsRunSimple", "FirstTab-title"), "اطلاعیه");
    EXPECT_THAT(List(), HasSubstr(c.listHas));
    const std::string fab = ArgOf("JsRunSimple", "FirstTabFab");
    if (c.fab)
      EXPECT_THAT(fab, HasSubstr("FabClick"));
    else
      EXPECT_THAT(fab, Not(HasSubstr("FabClick")));
  }
}

// The card's long text comes from the second argument's array, not the table's `RLtext` ("cut",
// which must not appear). CRLF becomes `<br>`, tags are escaped, the link becomes an `OpenURL`
// command and a zero date prints as 0000/00/00.
TEST_F(AnnouncementsTest, StaffCardsEscapeTextKeepLinksAndReadTheLongText) {
  TMemTable table;
  Fill(table,
       "[{\"RLId\":7,\"RLtitle\":\"<img src=x onerror=alert(1)>\",\"RLtext\":\"cut\","
       "\"RLdate\":0,\"RLImg\":\"Event-sport.png\",\"RLtype\":9}]");
  std::vector<std::string> asked;
  // The callback receives the picture name and its element id and returns the source path; here it
  // logs "pic@id" so the test can check it was asked exactly once.
  const std::string html = CreateEvent(
      table,
      "[{\"RLtext\":\"a\\r\\nb <script>x()</script> 'q' \\\"d\\\" https://kelvo.example/x\"}]",
      true, [&](const std::string& pic, const std::string& id) {
        asked.push_back(pic + "@" + id);
        return "/files/" + pic;
      });
  EXPECT_THAT(html, AllOf(HasSubstr("&lt;img src=x onerror=alert(1)&gt;"),
                          Not(HasSubstr("<script>")), HasSubstr("a<br>b &lt;script&gt;"),
                          Not(HasSubstr("\r")), Not(HasSubstr("cut")), HasSubstr("OpenURL"),
                          HasSubstr("0000/00/00"), HasSubstr("id=\"EventRol-7\"></span>")));
  // The picture has an id of its own, which the fetch of a missing copy fills.
  EXPECT_THAT(asked, ElementsAre("Event-sport.png@EventImg-7"));
  // The `src` is the callback's return value, and `alt` is empty next to the picture's own id.
  EXPECT_THAT(html, HasSubstr("src=\"/files/Event-sport.png\" alt=\"\" id=\"EventImg-7\""));
  // Edit and delete are named icon buttons; the delete asks first (deleteEvent).
  EXPECT_THAT(CommandsIn(html), ::testing::IsSupersetOf({"EditReleas(7)", "deleteEvent(7)"}));
  EXPECT_THAT(html, HasSubstr("aria-label=\"حذف\""));
  // The add button floats over the staff's list: room under its end.
  EXPECT_THAT(html, HasSubstr("kv-fab-room"));
}

// Server text anywhere on the announcement cards stays text.
TEST_F(AnnouncementsTest, ServerTextNeverBecomesMarkup) {
  for (const bool staff : {true, false}) {
    // Puts the hostile value in the title, the picture name, the long text and the picture path
    // the callback returns, so every server-fed spot is probed.
    const auto build = [staff](const std::string& v) {
      TMemTable table;
      std::string json =
          "_" + nlohmann::json::array(
                    {{{"RLId", 3}, {"RLtitle", v}, {"RLdate", 1}, {"RLImg", v}, {"RLtype", 1}}})
                    .dump();
      // The row goes in through the same "_"-prefixed answer format the server sends.
      FillTableFromJson(json, table);
      return CreateEvent(table, nlohmann::json::array({{{"RLtext", v}}}).dump(), staff,
                         [v](const std::string&, const std::string&) { return v; });
    };
    // `HostileFaults` lists the inputs that leaked as markup; an empty list means none did, for
    // both the staff and the other view.
    EXPECT_THAT(HostileFaults(build), ::testing::IsEmpty()) << staff;
  }
}

// A non-numeric date prints as zeros. A .pdf name becomes an `AttachedFiles` command with no
// `<img>`. An upper-case .JPG name stays an image, with no attachment command. Without staff
// rights no card offers `EditReleas`.
TEST_F(AnnouncementsTest, CardsOfEdgeRows) {
  struct Case {
    std::string row;
    std::string has;
    std::string hasNot;
  };
  const Case cases[] = {
      {"\"RLdate\":\"x1\",\"RLImg\":\"\"", "0000/00/00", "<img"},
      {"\"RLdate\":14050102,\"RLImg\":\"Attach-demo.pdf\"",
       "AttachedFiles&quot;,[&quot;Attach-demo.pdf&quot;]", "<img"},
      {"\"RLdate\":14050102,\"RLImg\":\"p.JPG\"", "1405/01/02", "AttachedFiles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TMemTable table;
    Fill(table, "[{\"RLId\":3,\"RLtitle\":\"t\"," + c.row + ",\"RLtype\":0}]");
    const std::string html = CreateEvent(table, "[{\"RLtext\":\"x\"}]", false, {});
    EXPECT_THAT(html, HasSubstr(c.has));
    EXPECT_THAT(html, Not(HasSubstr(c.hasNot)));
    EXPECT_THAT(html, Not(HasSubstr("EditReleas")));
  }
  // Unparsable long texts leave only the empty container, even with a row in the table.
  TMemTable table;
  Fill(table, "[{\"RLId\":3}]");
  EXPECT_EQ(CreateEvent(table, "not json", false, {}), "<div class=\"kv-events\"></div>");
}

TEST_F(AnnouncementsTest, AudienceTexts) {
  // Type 4 has no audience text and -1 has no radio id; both come back as the empty string.
  EXPECT_EQ(EventGetRLtype(0), "همه");
  EXPECT_EQ(EventGetRLtype(2), "والدین");
  EXPECT_EQ(EventGetRLtype(5), "رانندگان");
  EXPECT_EQ(EventGetRLtype(4), "");
  EXPECT_EQ(EventAudienceRadio(3), "Student");
  EXPECT_EQ(EventAudienceRadio(-1), "");
}

// A record needs exactly four values and an update exactly five (the fifth is the attachment,
// where "Null" means none); an empty list is refused.
TEST_F(AnnouncementsTest, ValueListNeedsItsFourOrFiveValues) {
  const std::string four = "2" + kSep + "T & U" + kSep + "x" + kSep + "1405/09/20";
  ASSERT_TRUE(ReadEventValues(four, false));
  EXPECT_EQ(ReadEventValues(four, false)->Title, "T & U");
  EXPECT_FALSE(ReadEventValues(four, true));
  EXPECT_EQ(ReadEventValues(four + kSep + "Null", true)->EventFileName, "Null");
  EXPECT_FALSE(ReadEventValues(four + kSep + "Null", false));
  EXPECT_FALSE(ReadEventValues("", false));
}

TEST_F(AnnouncementsTest, RecordSendsTypedTextWholeAndRedrawsFormAndList) {
  OpenList(4);
  // The stack as it stands with the new-announcement form (201) open.
  nav().ResetStack({0, 1, 2, 20, 201});
  server.On("ReleaseIn", [](const ReceivedRequest&) { return "OK"; });
  // Commas, quotes, a percent sign, an ampersand, a newline and an emoji must all reach the server
  // unchanged in one field.
  const std::string text = "a, b; (c) 50% | \"q\" 'r' &amp\nسلام 😀";
  page.Clear();
  Send(1, "2" + kSep + "Title, one" + kSep + text + kSep + "۱۴۰۵/۰۹/۲۰");

  EXPECT_THAT(page.scripts, ElementsAre(kValuesScript));
  const auto received = server.Received();
  // The next-to-last request is the record, because a list fetch follows a successful record.
  const auto& in = received.at(received.size() - 2);
  EXPECT_EQ(in.Field("SP"), "ReleaseIn");
  EXPECT_EQ(in.Field("schlID"), "5");
  EXPECT_EQ(in.Field("Topic"), "Title, one");
  EXPECT_EQ(in.Field("Text"), text);
  // The date was typed with Persian digits and slashes but is sent as eight plain digits.
  EXPECT_EQ(in.Field("Date"), "14050920");
  EXPECT_EQ(in.Field("type"), "2");
  EXPECT_EQ(in.Field("RLImg"), "");
  EXPECT_EQ(server.Received().back().Field("SP"), "ReleaseNotices");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"با موفقیت ثبت شد"});
  EXPECT_EQ(ArgOf("JsRunSimple", "edit-popup-title"), "اطلاعیه جدید");
  // The form stays open for a further announcement.
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2, 20, 201}));
}

TEST_F(AnnouncementsTest, ValueListOfTheWrongSizeSendsNothing) {
  OpenList(4);
  const std::size_t before = server.Received().size();
  // Five values under the record flag and an empty list under the update flag: both are refused
  // before any request, each with its own retry dialog.
  Send(1, "2" + kSep + "T" + kSep + "x" + kSep + "1405/09/20" + kSep + "extra");
  Send(2, "");
  EXPECT_EQ(server.Received().size(), before);
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"دوباره تلاش کنید", "دوباره تلاش کنید"}));
}

TEST_F(AnnouncementsTest, RecordRefusedKeepsFormAndList) {
  OpenList(4);
  server.On("ReleaseIn", [](const ReceivedRequest&) { return "Err"; });
  page.Clear();
  Send(1, "0" + kSep + "T" + kSep + "x" + kSep + "1405/09/20");
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"دوباره تلاش کنید"});
  EXPECT_EQ(server.Received().back().Field("SP"), "ReleaseIn");
  // A refused record redraws no list, so no call targets the list pane.
  EXPECT_EQ(List(), "<none>");
}

// The description comes from the array's long text with CRLF turned into "\n". Date 14050918 shows
// as 1405/09/18 and type 2 checks "Parent". The form opens as 202 with `SabtEtelaiye(2)` as its
// button.
TEST_F(AnnouncementsTest, EditFillsTheFormFromTheLongText) {
  OpenList(4);
  page.Clear();
  ASSERT_TRUE(form.Commands().Dispatch({"EditReleas", {"7"}}));
  EXPECT_EQ(ArgOf("JsRunSetInputValue", "Description"),
            "Line one\nsee https://kelvo.example/a?b=1&c=2 \"now\"");
  EXPECT_EQ(ArgOf("JsRunSetInputValue", "Title"), "Sports <b>day</b>");
  EXPECT_EQ(ArgOf("JsRunSetInputValue", "demo-jcalendar-default"), "1405/09/18");
  EXPECT_EQ(ArgOf("JsRunSimple", "edit-popup-title"), "ویرایش اطلاعیه");
  EXPECT_EQ(ArgOf("JsRunSimple", "EventFileName"), "Event-sport.png");
  EXPECT_EQ(ArgOf("JsRunSimple", "EventAudienceLable"), "والدین");
  EXPECT_THAT(ArgOf("JsRunSimple", "SabtOrEditBtn"), HasSubstr("SabtEtelaiye(2)"));
  EXPECT_THAT(page.CallsOf("SetCheckBoxchecked"),
              ElementsAre(FakePageHost::Call{"SetCheckBoxchecked", {"Parent", "1"}}));
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2, 20, 202}));
}

TEST_F(AnnouncementsTest, EditOfAnIdNotInTheListStops) {
  OpenList(4);
  page.Clear();
  // An id with no row makes no page call and pushes nothing.
  ASSERT_TRUE(form.Commands().Dispatch({"EditReleas", {"99"}}));
  EXPECT_TRUE(page.calls.empty());
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2, 20}));
}

TEST_F(AnnouncementsTest, UpdateGoesToTheEditedAnnouncementAndRedrawsTheList) {
  OpenList(4);
  ASSERT_TRUE(form.Commands().Dispatch({"EditReleas", {"9"}}));
  // Another screen moving the shared table's cursor does not move the edit.
  form.Feature<TAnnouncements>()->TmpMemTable.First();
  server.On("ReleaseUpdate", [](const ReceivedRequest&) { return "OK"; });
  page.Clear();
  // A fifth value of "Null" reaches the server as an empty `RLImg`.
  Send(2, "3" + kSep + "New & title" + kSep + "t" + kSep + "1405/09/21" + kSep + "Null");

  const auto received = server.Received();
  const auto& up = received.at(received.size() - 2);
  EXPECT_EQ(up.Field("SP"), "ReleaseUpdate");
  EXPECT_EQ(up.Field("RLId"), "9");
  EXPECT_EQ(up.Field("Topic"), "New & title");
  EXPECT_EQ(up.Field("RLImg"), "");
  EXPECT_EQ(up.Field("type"), "3");
  EXPECT_EQ(server.Received().back().Field("SP"), "ReleaseNotices");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"با موفقیت ثبت شد"});
  // A successful update pops 202 and closes the popup, unlike a record, which keeps its form open.
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2, 20}));
  EXPECT_THAT(page.CallsOf("ClosePopUpM"),
              Contains(FakePageHost::Call{"ClosePopUpM", {".edit-popup"}}));
}

TEST_F(AnnouncementsTest, UpdateKeepsTheShownAttachmentAndFailureStaysInTheForm) {
  OpenList(4);
  ASSERT_TRUE(form.Commands().Dispatch({"EditReleas", {"7"}}));
  server.On("ReleaseUpdate", [](const ReceivedRequest&) { return "Err"; });
  const long lists = Lists();
  page.Clear();
  // The attachment name shown in the form is sent back as `RLImg` unchanged.
  Send(2, "2" + kSep + "T" + kSep + "t" + kSep + "1405/09/21" + kSep + "Event-sport.png");
  EXPECT_EQ(server.Received().back().Field("RLImg"), "Event-sport.png");
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"دوباره تلاش کنید"});
  EXPECT_EQ(Lists(), lists);
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2, 20, 202}));
}

TEST_F(AnnouncementsTest, UpdateWithoutAnEditOpenSendsNothing) {
  OpenList(4);
  const std::size_t before = server.Received().size();
  // Called directly without a prior `EditReleas`, so there is no edited id and nothing is sent.
  feature().UpdateEtelaiye("0", "T", "t", "1405/09/21", "Null");
  Settle();
  EXPECT_EQ(server.Received().size(), before);
}

TEST_F(AnnouncementsTest, DeleteEmptiesTheCardOrKeepsIt) {
  OpenList(4);
  // Only id 7 is accepted, so a single run shows both outcomes.
  server.On("ReleaseDelet",
            [](const ReceivedRequest& r) { return r.Field("RLId") == "7" ? "OK" : "Err"; });
  page.Clear();
  ASSERT_TRUE(form.Commands().Dispatch({"DeleteReleas", {"7"}}));
  ASSERT_TRUE(form.Commands().Dispatch({"DeleteReleas", {"9"}}));
  Settle();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"حذف شد"});
  EXPECT_EQ(ArgOf("JsRunSimple", "7"), "");
  EXPECT_EQ(ArgOf("JsRunSimple", "9"), "<none>");
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"دوباره تلاش کنید"});
}

TEST_F(AnnouncementsTest, LeavingTheListForgetsItsRows) {
  OpenList(2);
  ASSERT_FALSE(feature().jsMatnBoland.empty());
  // Back clears the long texts and the table's rows and pops 20 off the stack.
  nav().BackFunc();
  EXPECT_TRUE(feature().jsMatnBoland.empty());
  EXPECT_TRUE(form.Feature<TAnnouncements>()->TmpMemTable.AllRows().empty());
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2}));
}

TEST_F(AnnouncementsTest, NewFormHasItsFieldsAndToday) {
  // The date field starts at 1405/09/21, which the test name calls today.
  EXPECT_TRUE(feature().CreateNewEvent());
  const std::string html = ArgOf("JsRunSimple", "edit-popup-pagecontent");
  for (const char* id :
       {"All", "Teacher", "Student", "Parent", "driver", "Title", "Description", "EventFileName",
        "demo-jcalendar-default", "FScriptGateEventEval", "EventAudienceLable", "AcNewEvent"})
    EXPECT_THAT(html, HasSubstr("id=\"" + std::string(id) + "\""));
  EXPECT_THAT(CommandsIn(html),
              ::testing::IsSupersetOf(
                  {"SabtEtelaiye(1)", "OpenFile(\"EventFileName\")", "EventAudiencechange(2)"}));
  EXPECT_EQ(ArgOf("JsRunSetInputValue", "demo-jcalendar-default"), "1405/09/21");
}

}  // namespace
}  // namespace kelvo::test
