// Online classes against a real form, the loopback API server, a loopback
// conferencing server and a recording page and desktop: the builders, the
// XML readers, the browser choice, joining with the waiting room, recordings
// and the running meetings.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/Navigation.h"
#include "classes/OnlineClasses.h"
#include "support/SafeMarkup.h"
#include "unit/classes/FakeConference.h"
#include "unit/screens/ScreenFixture.h"
#include "util/UShamsiDate.h"

namespace kelvo::test {
namespace {

// The leading "_" matches the API server's answers, which the fixture's handlers also start with
// "_[". A parse failure is recorded against the test, but the table is still returned, possibly
// empty.
TMemTable Table(const std::string& json) {
  TMemTable t;
  std::string text = "_" + json;
  EXPECT_TRUE(FillTableFromJson(text, t)) << json;
  return t;
}

// One online class row of the list answer, as JSON.
std::string Row(int id, const std::string& title, int cls, const std::string& className, int crs,
                const std::string& crsName, long from = 14050101, long to = 14051229,
                long today = 14050920, const std::string& cancelled = "") {
  // Only the title goes through nlohmann's dump, so its quotes and CR/LF come out escaped.
  // className and crsName are spliced in raw and must not hold quotes. An empty cancelled writes
  // JSON null; any other value is pasted in unquoted, so it must be a number. With the default
  // numbers, today's 14050920 lies between 14050101 and 14051229. The meeting id "kelvo-" plus the
  // id is what classUrl and the running-meetings tests name.
  return "{\"OnlClssId\":" + std::to_string(id) +
         ",\"OnlClssTitle\":" + nlohmann::json(title).dump() +
         ",\"OnlClssStartDay\":2,\"OnlClssStartTime\":930,\"OnlClssDuration\":45,"
         "\"OnlClssStartDate\":" +
         std::to_string(from) + ",\"OnlClssStopDate\":" + std::to_string(to) +
         ",\"OnlClssClassId\":" + std::to_string(cls) + ",\"ClassName\":\"" + className +
         "\",\"CrsId\":" + std::to_string(crs) + ",\"CrsName\":\"" + crsName +
         "\",\"OnlClssTeacherId\":17,\"TeacherName\":\"T <b>\",\"TmpDate\":" +
         std::to_string(today) + ",\"OCCtDate\":" + (cancelled.empty() ? "null" : cancelled) +
         ",\"CheckStartClass\":\"CHECK\",\"AllRecordsUrl\":\"RECORDS\","
         "\"OnlClssBBMeetingID\":\"kelvo-" +
         std::to_string(id) + "\"}";
}

// ---- builders ----

using test::CommandsIn;
using test::HostileFaults;

bool Contains(const std::vector<std::string>& all, const std::string& one) {
  return std::find(all.begin(), all.end(), one) != all.end();
}
// The commands of the markup; the shared list writes an empty handler on rows without one.
std::vector<std::string> Commands(const std::string& markup) {
  std::vector<std::string> out = CommandsIn(markup);
  // Removes every empty entry, so the comparisons see only the handlers that rows really carry.
  std::erase(out, std::string());
  return out;
}

TEST(OnlineClassLists, TeacherListGroupsRowsOfOneClass) {
  // Three rows share id 7 and make one card; rows 8 and 9 make two more, for three cards. Row 8's
  // dates end before TmpDate 14050920, and row 9's start after it.
  TMemTable t = Table("[" + Row(7, "Math\r\nline 2", 101, "A", 201, "X") + "," +
                      Row(7, "", 101, "A", 202, "Y") + "," + Row(7, "", 102, "B", 202, "Y") + "," +
                      Row(8, "Old", 101, "A", 201, "X", 14040101, 14040601) + "," +
                      Row(9, "Later", 101, "A", 201, "X", 14060101, 14061229) + "]");
  // -1 takes every class, and role 4 shows the teacher line and the staff buttons.
  const std::string staff = OnlineClassListCreateForTeacher(t, -1, 4).Str();
  EXPECT_EQ(Count(staff, "id='OnlClssId-"), 3u);
  EXPECT_TRUE(Has(staff, "کلاس : A، B"));
  EXPECT_TRUE(Has(staff, "درس : X، Y <"));  // the repeated course Y adds nothing
  EXPECT_TRUE(Has(staff, "دبیر : T &lt;b&gt;"));
  // A class out of its dates says so in words, on its tone.
  EXPECT_TRUE(Has(staff, ">انقضاء تاریخ<"));
  EXPECT_TRUE(Has(staff, ">تاریخ شروع فرا نرسیده<"));
  // Weekdays in words, the time and the length with their units.
  EXPECT_TRUE(Has(staff, "روز : یکشنبه · شروع : 09:30 · مدت : 45 دقیقه"));
  EXPECT_TRUE(Has(staff, "id=\"OnlClssIdSheet\""));
  // The action sheet is given the title itself, as a literal argument.
  EXPECT_TRUE(Has(staff, "OnlClssVerticalButtonsDialog(4,7,&quot;Math\\u000d\\u000aline 2&quot;)"));
  EXPECT_TRUE(Contains(CommandsIn(staff), "OnlineClassOpenUrl(7,1)"));  // the practice card

  // With role 1 the teacher line is left out. The handler below is the decoded form of the same
  // kind of call, with role 1 as its first argument.
  EXPECT_FALSE(Has(OnlineClassListCreateForTeacher(t, -1, 1).Str(), "دبیر :"));
  EXPECT_TRUE(Contains(CommandsIn(OnlineClassListCreateForTeacher(t, -1, 1).Str()),
                       "OnlClssVerticalButtonsDialog(1,8,\"Old\")"));

  // Only the grouped card for id 7 includes class 102, so a single card remains.
  const std::string onlyB = OnlineClassListCreateForTeacher(t, 102, 4).Str();
  EXPECT_EQ(Count(onlyB, "id='OnlClssId-"), 1u);
  // When no row has class 555, the output is an empty string, with no frame around it.
  EXPECT_EQ(OnlineClassListCreateForTeacher(t, 555, 4).Str(), "");
  // The same table drawn again with -1 still gives three cards, so filtering by class leaves no
  // state behind in the table.
  EXPECT_EQ(Count(OnlineClassListCreateForTeacher(t, -1, 4).Str(), "id='OnlClssId-"), 3u);
}

TEST(OnlineClassLists, OthersSeeEveryClassWithItsButtonsAndTheCancelledMark) {
  // Only row 4 has an OCCtDate, so only it carries the cancelled mark.
  TMemTable t =
      Table("[" + Row(3, "Sci", 101, "A", 201, "X") + "," +
            Row(4, "Art", 101, "A", 202, "Y", 14050101, 14051229, 14050920, "14050920") + "]");
  const std::string html = OnlineClassListCreateForOthers(t).Str();
  EXPECT_EQ(Count(html, "id=\"OnlClssId-"), 2u);
  EXPECT_EQ(Count(html, ">لغو برگزاری<"), 1u);
  // Each row gives its join and then its recordings handler, in row order. Non-staff get 0 as the
  // join's second argument.
  EXPECT_EQ(CommandsIn(html),
            (std::vector<std::string>{"OnlineClassOpenUrl(3,0)", "OnlineClassRecordedUrl(3)",
                                      "OnlineClassOpenUrl(4,0)", "OnlineClassRecordedUrl(4)"}));
  // The cancelled date 14050920 is shown with slashes.
  EXPECT_TRUE(Has(html, "1405/09/20"));
  // One look: the join is the primary action, the recordings a secondary one.
  EXPECT_EQ(Count(html, "kv-btn-primary"), 2u);
  EXPECT_EQ(Count(html, "kv-btn-secondary"), 2u);
}

TEST(OnlineClassForm, EditingShowsTheClassAndTheClassesInOneTable) {
  // Quotes and angle brackets become entities, and both the CR LF pair and the lone final LF come
  // out as &#13;&#10;.
  EXPECT_EQ(TextAreaText("a, \"b\"\r\nc<d>\n"), "a, &quot;b&quot;&#13;&#10;c&lt;d&gt;&#13;&#10;");
  TMemTable teachers = Table(
      "[{\"TeachId\":17,\"UserId\":17,\"UserSname\":\"Ali\",\"UserLname\":\"<R>\"},"
      "{\"TeachId\":18,\"UserId\":18,\"UserSname\":\"Sara\",\"UserLname\":\"K\"}]");
  TMemTable classes =
      Table("[{\"ClassId\":101,\"ClassName\":\"A\"},{\"ClassId\":102,\"ClassName\":\"B\"}]");
  TMemTable rows = Table("[" + Row(7, "T1\nT2", 101, "A", 201, "X") + "]");
  // A non-empty row list means editing. The selected day (2) and teacher (17) come from the row,
  // not from the day argument 5 or the user id 99.
  const std::string edit =
      CreateNewOnlineClass(teachers, classes, rows.AllRows(), rows, 4, 99, 5).Str();
  EXPECT_TRUE(Has(edit, ">T1\nT2</textarea>"));
  EXPECT_TRUE(Has(edit, "<option value=\"2\" selected>یکشنبه</option>"));
  EXPECT_TRUE(Has(edit, "<option value=\"17\" selected>Ali &lt;R&gt;</option>"));
  EXPECT_TRUE(Has(edit, "id=\"OnlClssId\">7</label>"));
  EXPECT_TRUE(Has(edit, "max=\"181\""));
  EXPECT_TRUE(Has(edit, "حداکثر 180 دقیقه"));
  // The classes' table is the shared one, with the design's colours only.
  EXPECT_TRUE(Has(edit, "kv-table"));
  EXPECT_FALSE(Has(edit, "style="));
  EXPECT_FALSE(Has(edit, "#fce4d4"));
  // An empty row list means a new class, so the day argument 5 is selected and the id label reads
  // -1.
  const std::string fresh = CreateNewOnlineClass(teachers, classes, {}, rows, 1, 18, 5).Str();
  EXPECT_TRUE(Has(fresh, "<option value=\"5\" selected>چهارشنبه</option>"));
  // The prefix also matches value="18", so the two hits are day 1 and the only teacher, user 18.
  EXPECT_EQ(Count(fresh, "<option value=\"1"), 2u);  // a teacher offers only himself (and day 1)
  EXPECT_TRUE(Has(fresh, "<option value=\"18\">Sara K</option>"));
  EXPECT_TRUE(Has(fresh, "id=\"OnlClssId\">-1</label>"));
  const auto commands = CommandsIn(fresh);
  // Each class in the classes table gets its own checkbox handler, keyed by ClassId.
  EXPECT_TRUE(Contains(commands, "OnlineClassCheckBox(102)"));
  EXPECT_TRUE(Contains(commands, "CheckAll(\"OLNCCheckBox\",\"OnlineClassCheckBox\")"));
  EXPECT_TRUE(Contains(commands, "OnlineClassSabtOrEdit()"));
}

TEST(OnlineClassCancellations, PastDatesHaveNoDeleteButton) {
  // Relative to TodayDate 14050920, row 1 is past, row 2 is today and row 3 is ahead.
  TMemTable t = Table(
      "[{\"OCCTId\":1,\"OCCtDate\":14050913,\"TodayDate\":14050920},"
      "{\"OCCTId\":2,\"OCCtDate\":14050920,\"TodayDate\":14050920},"
      "{\"OCCTId\":3,\"OCCtDate\":14050927,\"TodayDate\":14050920}]");
  const std::string html = OnlineClassCanceledDateListCreate("7", t).Str();
  EXPECT_TRUE(Has(html, "id='OCCtDate1'"));
  // The weekday, then its date, as the attendance dates read.
  EXPECT_TRUE(Has(html, "جمعه 1405/09/13"));
  // Only rows 2 and 3 get a delete handler; Commands drops the empty one of the past row.
  EXPECT_EQ(Commands(html), (std::vector<std::string>{"OnlineClassCancelTimeDelete(2)",
                                                      "OnlineClassCancelTimeDelete(3)"}));
  // The cancel form's button reloads the list, with the class id passed as a quoted string.
  EXPECT_EQ(CommandsIn(OnlineClassCancelDateCreate("7").Str()),
            std::vector<std::string>{"OnlineClassCanceledDateList(\"7\")"});
}

TEST(OnlineClassAccess, BarredAndAdmittedRowsSayItInWords) {
  // A non-null OnlClssDndUsrId marks user 5 as barred, and a null one marks user 6 as admitted.
  TMemTable t = Table(
      "[{\"UserId\":5,\"OnlClssId\":7,\"UserSname\":\"<i>A\",\"UserLname\":\"B\","
      "\"OnlClssDndUsrId\":3},"
      "{\"UserId\":6,\"OnlClssId\":7,\"UserSname\":\"C\",\"UserLname\":\"D\",\"OnlClssDndUsrId\":"
      "null}]");
  const std::string html = OnlineClassDeniedUserCreate(t).Str();
  EXPECT_TRUE(Has(html, "class=\"kv-access kv-barred\""));
  // A barred user's checkbox is left unchecked; an admitted one is checked.
  EXPECT_TRUE(Has(html, "id=\"OCDU5\">"));
  EXPECT_TRUE(Has(html, "id=\"OCDU6\" checked>"));
  EXPECT_TRUE(Has(html, ">غیر مجاز</span>"));
  EXPECT_TRUE(Has(html, ">مجاز</span>"));
  EXPECT_FALSE(Has(html, "style="));
  EXPECT_EQ(CommandsIn(html), (std::vector<std::string>{"ChangeOnlineClassDeniedUserStatus(7,5)",
                                                        "ChangeOnlineClassDeniedUserStatus(7,6)"}));
  // The first name is escaped and joined to the last name with a space.
  EXPECT_TRUE(Has(html, "&lt;i&gt;A B"));
}

TEST(OnlineClassAttendance, TheLastDateIsChosenAndPeopleShowTheirTime) {
  TMemTable dates = Table(
      "[{\"OnlClssPrtcpntOnClssId\":7,\"OnlClssPrtcpntLoginDate\":14050906},"
      "{\"OnlClssPrtcpntOnClssId\":7,\"OnlClssPrtcpntLoginDate\":14050913}]");
  const std::string card = OnlineClassParticipantDatesCreate(dates).Str();
  EXPECT_TRUE(Has(card, "<option value=\"14050906\">جمعه 1405/09/06</option>"));
  // Of the two login dates, 14050913 is the later one and comes preselected.
  EXPECT_TRUE(Has(card, "<option value=\"14050913\" selected>جمعه 1405/09/13</option>"));
  EXPECT_EQ(CommandsIn(card), std::vector<std::string>{"OnlineClassDateSelectOnChange(7)"});
  TMemTable people = Table(
      "[{\"UserId\":5,\"UserPic\":\"p'5.png\",\"UserSname\":\"A\",\"UserLname\":\"B\","
      "\"OnlClssPrtcpntLoginTime\":805}]");
  const std::string list =
      OnlineClassParticipantListCreate(people, [](const std::string& pic, const std::string& id) {
        return id + "/" + pic;
      }).Str();
  // The single quote of the picture becomes &#39;, since the attribute is single-quoted.
  EXPECT_TRUE(Has(list, "src='img-5/p&#39;5.png'"));
  EXPECT_TRUE(Has(list, "id='img-5'"));
  // The login time 805 is shown as 08:05.
  EXPECT_TRUE(Has(list, "ساعت ورود : 08:05"));
}

// Every text and id field the server fills, in every builder of the screen.
TEST(OnlineClassBuilders, OutsideTextNeverBecomesMarkupOrScript) {
  // One row holds every field that any builder reads, and every text field is set to the hostile
  // value v.
  const auto table = [](const std::string& v) {
    nlohmann::json row = {{"OnlClssId", 7},
                          {"OnlClssTitle", v},
                          {"OnlClssStartDay", 2},
                          {"OnlClssStartTime", 930},
                          {"OnlClssDuration", 45},
                          {"OnlClssStartDate", 14050101},
                          {"OnlClssStopDate", 14051229},
                          {"OnlClssClassId", 101},
                          {"ClassName", v},
                          {"ClassId", 101},
                          {"CrsId", 201},
                          {"CrsName", v},
                          {"TeacherName", v},
                          {"TmpDate", 14050920},
                          {"OCCtDate", v},
                          {"TeachId", 17},
                          {"UserId", 17},
                          {"UserSname", v},
                          {"UserLname", v},
                          {"UserPic", v},
                          {"OnlClssDuration", v},
                          {"OCCTId", 3},
                          {"TodayDate", 14050920},
                          {"OnlClssPrtcpntOnClssId", 7},
                          {"OnlClssPrtcpntLoginDate", 14050906},
                          {"OnlClssPrtcpntLoginTime", 805},
                          {"OnlClssDndUsrId", v}};
    // Two identical rows mean that builders which group or loop handle more than one row.
    return Table(nlohmann::json::array({row, row}).dump());
  };
  // The picture callback hands the value back unchanged, so a hostile picture reaches the markup
  // as it is.
  const auto pic = [](const std::string& p, const std::string&) { return p; };
  const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
      builders{
          {"day select",
           [&](const std::string& v) {
             return OnlineClassListDaySelectCreate(2, true, table(v)).Str();
           }},
          {"teacher list",
           [&](const std::string& v) {
             TMemTable t = table(v);
             return OnlineClassListCreateForTeacher(t, -1, 4).Str();
           }},
          {"others' list",
           [&](const std::string& v) {
             TMemTable t = table(v);
             return OnlineClassListCreateForOthers(t).Str();
           }},
          {"form",
           [&](const std::string& v) {
             TMemTable t = table(v);
             return CreateNewOnlineClass(t, t, t.AllRows(), t, 4, 17, 2).Str();
           }},
          {"cancel date",
           [](const std::string& v) { return OnlineClassCancelDateCreate(v).Str(); }},
          {"cancelled dates",
           [&](const std::string& v) {
             TMemTable t = table(v);
             return OnlineClassCanceledDateListCreate(v, t).Str();
           }},
          {"attendance dates",
           [&](const std::string& v) {
             TMemTable t = table(v);
             return OnlineClassParticipantDatesCreate(t).Str();
           }},
          {"attendance",
           [&](const std::string& v) {
             TMemTable t = table(v);
             return OnlineClassParticipantListCreate(t, pic).Str();
           }},
          {"access",
           [&](const std::string& v) {
             TMemTable t = table(v);
             return OnlineClassDeniedUserCreate(t).Str();
           }},
          {"recordings",
           [](const std::string& v) {
             return OnlClssRecordsList({{v, v, v, v, v, v}}).Str();
           }},
          {"running",
           [](const std::string& v) {
             return OnlineClassesStatusCreate({{v, v, v, 2, 1, true}}, {v}).Str();
           }},
          {"waiting", [](const std::string& v) { return OnlineClassWaitingCard(v, v).Str(); }},
      };
  // EXPECT rather than ASSERT lets every builder be checked even after one fails, and the name
  // says which builder produced the faults.
  for (const auto& [name, build] : builders) {
    const auto faults = HostileFaults(build);
    EXPECT_TRUE(faults.empty()) << name << ":\n" << testing::PrintToString(faults);
  }
}

TEST(OnlineClassBuilders, ARowWhoseIdIsNoNumberIsLeftOut) {
  // The ids cover a script fragment, an empty string, digits followed by letters, and zero; each
  // one is to be refused as an id.
  for (const char* id : {"\"7); alert(1\"", "\"\"", "\"12abc\"", "0"}) {
    TMemTable t = Table(std::string("[{\"OnlClssId\":") + id + ",\"OCCTId\":" + id +
                        ",\"UserId\":" + id + ",\"ClassId\":" + id + ",\"TeachId\":" + id +
                        ",\"OnlClssTitle\":\"x\",\"ClassName\":\"c\"}]");
    EXPECT_EQ(OnlineClassListCreateForTeacher(t, -1, 4).Str(), "") << id;
    EXPECT_TRUE(CommandsIn(OnlineClassListCreateForOthers(t).Str()).empty()) << id;
    EXPECT_TRUE(Commands(OnlineClassCanceledDateListCreate("7", t).Str()).empty()) << id;
    EXPECT_TRUE(CommandsIn(OnlineClassDeniedUserCreate(t).Str()).empty()) << id;
    // A class whose ClassId is refused is not offered in the day select.
    EXPECT_FALSE(Has(OnlineClassListDaySelectCreate(1, true, t).Str(), ">c</option>")) << id;
    // rfind with position 0 tests the prefix, so no command may start with the checkbox handler.
    for (const std::string& c : CommandsIn(CreateNewOnlineClass(t, t, {}, t, 4, 1, 1).Str()))
      EXPECT_NE(c.rfind("OnlineClassCheckBox(", 0), 0u) << id << " " << c;
  }
}

// ---- the conferencing server's answers ----

TEST(ConferenceXml, ReadersTakeTheNamedElementsAndRefuseDtdsAndBrokenText) {
  EXPECT_TRUE(ReadMeetingRunning("<response><running>true</running></response>"));
  EXPECT_FALSE(ReadMeetingRunning("<response><running>false</running></response>"));
  const std::string refused[] = {
      "",
      "not xml",
      "<response><returncode>SUCCESS</returncode></response>",  // no "running"
      "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
      "<response><running>&x;</running></response>",
      "<!DOCTYPE r [<!ENTITY a 'true'>]><response><running>&a;</running></response>",
      "<!DOCTYPE response SYSTEM 'http://127.0.0.1:1/evil.dtd'><response><running>true</running>"
      "</response>",
  };
  // Each case throws, including internal entities, external entities and a DTD fetched from a
  // loopback port.
  for (const auto& xml : refused) EXPECT_THROW(ReadMeetingRunning(xml), ConferenceError) << xml;
  // A DOCTYPE is refused even when it declares nothing.
  EXPECT_THROW(ReadRecordings("<!DOCTYPE r><r><recordings/></r>"), ConferenceError);
  // An answer without a meetings element throws instead of giving an empty list.
  EXPECT_THROW(ReadMeetings("<r><nomeetings/></r>"), ConferenceError);

  // r2 has no playback but is still listed. In r1, &amp; is decoded, and the raw startTime fills
  // both RcrdDate and RcrdTime.
  const auto recordings = ReadRecordings(
      "<response><recordings><recording><recordID>r1</recordID><startTime>1700000000000"
      "</startTime><playback><format><url>https://c/p?a=1&amp;b=2</url><size>2048</size>"
      "<length>58</length></format></playback></recording><recording><recordID>r2</recordID>"
      "</recording></recordings></response>");
  ASSERT_EQ(recordings.size(), 2u);
  EXPECT_EQ(recordings[0].RcrdId, "r1");
  EXPECT_EQ(recordings[0].RcrdUrl, "https://c/p?a=1&b=2");
  EXPECT_EQ(recordings[0].RcrdSize, "2048");
  EXPECT_EQ(recordings[0].RcrdLngth, "58");
  EXPECT_EQ(recordings[0].RcrdDate, "1700000000000");
  EXPECT_EQ(recordings[0].RcrdTime, "1700000000000");
  EXPECT_TRUE(ReadRecordings("<response><recordings/></response>").empty());

  const auto meetings = ReadMeetings(
      "<response><meetings><meeting><meetingID>m1</meetingID><meetingName>One</meetingName>"
      "<participantCount>3</participantCount><moderatorCount>1</moderatorCount><recording>true"
      "</recording><attendees><attendee><fullName>First</fullName><role>MODERATOR</role>"
      "</attendee><attendee><fullName>S</fullName><role>VIEWER</role></attendee><attendee>"
      "<fullName>Last</fullName><role>MODERATOR</role></attendee></attendees></meeting>"
      "<meeting><meetingID>m2</meetingID><participantCount>x</participantCount></meeting>"
      "</meetings></response>");
  ASSERT_EQ(meetings.size(), 2u);
  // Of the two moderators, the one listed last, "Last", is taken as the teacher.
  EXPECT_EQ(meetings[0].teacher, "Last");
  EXPECT_EQ(meetings[0].participantCount, 3);
  EXPECT_TRUE(meetings[0].recording);
  // With no attendees the teacher is "-", and the unreadable count "x" becomes 0.
  EXPECT_EQ(meetings[1].teacher, "-");
  EXPECT_EQ(meetings[1].participantCount, 0);
}

TEST(ConferenceXml, RecordingDateIsReadFromTheFirstTenDigitsAsUtcSeconds) {
  // 1700000000 s is 2023-11-14 22:13 UTC.
  EXPECT_EQ(RecordingShamsiDate("1700000000000"), MiladiStrToShamsiStr("2023/11/14"));
  // A ten-digit value gives the same date as the thirteen-digit millisecond form, since only the
  // first ten digits are read.
  EXPECT_EQ(RecordingShamsiDate("1700000000"), MiladiStrToShamsiStr("2023/11/14"));
  // Text without digits, and empty text, give an empty date.
  EXPECT_EQ(RecordingShamsiDate("abc"), "");
  EXPECT_EQ(RecordingShamsiDate(""), "");
  std::vector<KlvOnlClssRecrdList> list = {{"r'1", "u", "1048576", "5", "1700000000000", ""}};
  const std::string html = OnlClssRecordsList(list).Str();
  // The recording's own id travels whole, as text.
  EXPECT_EQ(CommandsIn(html), std::vector<std::string>{"OnLClssRecordedUrlOpen(\"r'1\")"});
  EXPECT_TRUE(Has(html, MiladiStrToShamsiStr("2023/11/14")));
}

TEST(ConferenceXml, RunningViewSkipsMeetingsItDoesNotKnowAndCountsTheRest) {
  // "foreign" is not in the known-id list, so its 50 people are left out. The totals are 2 classes
  // and 4 + 2 = 6 people.
  std::vector<TRunningMeeting> meetings = {
      {"kelvo-1", "One", "T1", 4, 1, true},
      {"foreign", "Not ours", "X", 50, 1, true},
      {"kelvo-2", "<Two>", "-", 2, 0, false},
  };
  const std::string html = OnlineClassesStatusCreate(meetings, {"kelvo-1", "kelvo-2"}).Str();
  EXPECT_TRUE(Has(html, "تعداد کلاس : 2"));
  EXPECT_TRUE(Has(html, "تعداد کل حاضرین : 6"));
  EXPECT_FALSE(Has(html, "Not ours"));
  EXPECT_TRUE(Has(html, "&lt;Two&gt;"));
  // Whether the teacher is in and the meeting recorded: each one sentence,
  // said in words on its tone.
  const auto chip = [](const std::string& tone, const std::string& words) {
    return "kv-tone-" + tone + "\"><span class=\"chip-label\">" + words + "<";
  };
  EXPECT_TRUE(Has(html, chip("good", "معلم حضور دارد")));
  EXPECT_TRUE(Has(html, chip("bad", "معلم حضور ندارد")));
  EXPECT_TRUE(Has(html, chip("good", "جلسه ضبط میشود")));
  EXPECT_TRUE(Has(html, chip("bad", "جلسه ضبط نمی شود")));
  EXPECT_EQ(CommandsIn(html), std::vector<std::string>{"OnlineClassesStatusUrlGet()"});
  // When no id is known, every meeting is skipped and the empty message is shown.
  EXPECT_TRUE(Has(OnlineClassesStatusCreate(meetings, {}).Str(),
                  "در حال حاضر هیچ کلاسی در حال برگزاری نمی باشد."));
}

TEST(ClassBrowser, ChromeOrFirefoxTheLaterWinsAndArgumentsStayWhole) {
  struct Case {
    std::vector<TInstalledBrowser> installed;
    std::string chosen;  // program, "" for none
  };
  // Names other than Chrome or Firefox are ignored. Among Chrome and Firefox, the later entry
  // wins, as with firefox-esr and /opt/chrome. An entry with an empty name or an empty program is
  // never chosen.
  const Case cases[] = {
      {{}, ""},
      {{{"Epiphany", "epiphany"}}, ""},
      {{{"Google Chrome", "google-chrome"}}, "google-chrome"},
      {{{"Google Chrome", "google-chrome"}, {"Firefox ESR", "firefox-esr"}}, "firefox-esr"},
      {{{"Mozilla Firefox", "firefox"}, {"Google Chrome", "/opt/chrome"}, {"Web", "web"}},
       "/opt/chrome"},
      {{{"", "nameless"}, {"Google Chrome", ""}}, ""},
  };
  for (const auto& c : cases) {
    FakeShell shell;
    shell.browsers = c.installed;
    TWebBrowsers browsers;
    browsers.ReadFromSystem(shell);
    const auto chosen = ChooseClassBrowser(browsers);
    // When ChooseClassBrowser finds nothing, the result is compared as an empty program.
    EXPECT_EQ(chosen ? chosen->FProgram : "", c.chosen);
  }
  const std::string url = "https://c/j?a=1&b=x y;$(rm -rf ~)";
  // The address with spaces, ; and $( ) stays a single argument after the program, so nothing
  // splits or runs it.
  EXPECT_EQ(BrowserArguments(TWebBrowser("Google Chrome", "google-chrome"), url),
            (std::vector<std::string>{"google-chrome", url}));
}

// ---- handlers ----

class OnlineClassesTest : public ScreenTest {
 protected:
  // Dereferences the form's TOnlineClasses feature.
  TOnlineClasses& online() { return *form.Feature<TOnlineClasses>(); }
  // The loop goes function by function, so a match in a later name in the list wins over an
  // earlier one, whichever was called last. at(1) throws if a call has fewer than two arguments.
  std::string Content(const std::string& place) const {
    std::string last;
    for (const char* fn : {"JsRunSimple", "JsRun", "AddTextToDivConcat"})
      for (const auto& c : page.CallsOf(fn))
        if (c.args.at(1) == place) last = c.args.at(0);
    return last;
  }
  // Unlike the fixture's, a request never sent is no failure here.
  ReceivedRequest Last(const std::string& procedure) {
    // If no such request was sent, a default ReceivedRequest is returned, and its SP field reads
    // "<missing>".
    ReceivedRequest last;
    for (const auto& r : server.Received())
      if (r.Field("SP") == procedure) last = r;
    return last;
  }
  // Gives the ELFuncName of each ErrorLogInsert, in the order received.
  std::vector<std::string> ErrorLabels() {
    std::vector<std::string> out;
    for (const auto& r : server.Received())
      if (r.Field("SP") == "ErrorLogInsert") out.push_back(r.Field("ELFuncName"));
    return out;
  }
  // Signed in with today's class in the loaded list; the conferencing
  // addresses point at the fake.
  void WithList(int role) {
    SignIn(role, kAll);
    WithClasses();
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceOnlineClasses});
    // The class is moved to today's weekday, so the join, the waiting room and the
    // running-meetings view treat it as today's class.
    const int today = GetDayOfWeek("", ui, {form.UTCH, form.UTCM});
    std::string row = Row(7, "Math", 5, "7A", 201, "X");
    auto replace = [&row](const std::string& from, const std::string& to) {
      // The text must appear in row; otherwise find gives npos and replace throws.
      row.replace(row.find(from), from.size(), to);
    };
    replace("\"OnlClssStartDay\":2", "\"OnlClssStartDay\":" + std::to_string(today));
    // The check and recordings addresses are rewritten to the fake conferencing server.
    replace("CHECK", conference.Url("/running"));
    replace("RECORDS", conference.Url("/recordings"));
    const std::string answer = "_[" + row + "]";
    server.On("OnlineClassListForKelvoApp", [answer](const ReceivedRequest&) { return answer; });
    // Draws today's list through the list request that the handler above answers.
    online().OnlineClassListDrow(today, true);
    Settle();
  }
  void JoinAnswer(const std::string& create, const std::string& url, int exec = 1,
                  const std::string& msg = "") {
    // create and url are spliced into the JSON raw, so they must not contain double quotes. An
    // empty create means no meeting is created, and exec 0 refuses the join with msg.
    const std::string answer = "_[{\"ExecFlag\":" + std::to_string(exec) +
                               ",\"OnlClssUrlCreateClass\":\"" + create + "\",\"OnlClssUrl\":\"" +
                               url + "\",\"ToastFlag\":1,\"Msg\":\"" + msg + "\"}]";
    // The same answer serves both the join (second argument 0) and the practice start (second
    // argument 1).
    server.On("OnlineClassCheckStartTime", [answer](const ReceivedRequest&) { return answer; });
    server.On("OnlineClassTestStart", [answer](const ReceivedRequest&) { return answer; });
  }
  // Runs posts until the fake conferencing server's answers are in.
  void SettleFetches() {
    // About 50 rounds of Settle with 2 ms sleeps between them let the loopback fetches finish on
    // their threads and their posted results run.
    for (int i = 0; i < 50; ++i) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Each test gets its own server on a new port, and it stops when the fixture is destroyed.
  FakeConference conference;
  // meetingID kelvo-7 matches the meeting id that Row gives class 7.
  const std::string classUrl = "https://meet.example/join?meetingID=kelvo-7&userID=17";
};

TEST_F(OnlineClassesTest, ListRequestCarriesRoleClassAndDayAndFailureOffersTheTileAgain) {
  WithList(2);
  form.CurentStudentId = "1003";
  // A failed list answer replaces the list with a card that retries the tile.
  server.On("OnlineClassListForKelvoApp", [](const ReceivedRequest&) { return "Err"; });
  online().OnlineClassListDrow(3, true);
  Settle();
  const ReceivedRequest r = Last("OnlineClassListForKelvoApp");
  EXPECT_EQ(r.Field("Rool"), "2");
  // For role 2, the ClassId field carries form.CurentStudentId.
  EXPECT_EQ(r.Field("ClassId"), "1003");
  EXPECT_EQ(r.Field("Day"), "3");
  EXPECT_EQ(r.Field("SchId"), "5");
  const std::string card = Content("OnlClsListPlcHolder");
  EXPECT_EQ(CommandsIn(card), std::vector<std::string>{"HomeListClick(1,1)"}) << card;
  EXPECT_FALSE(Has(card, "HomeListClick(2,1)"));

  // A student's class comes from his class details, not the staff's selector.
  SignIn(3, kAll);
  // With CurentClassId cleared, the only source left is the ClassListMemTable row, so its ClassId
  // 101 is expected.
  form.CurentClassId = 0;
  Fill(form.ClassListMemTable, "[{\"ClassId\":101,\"ClassName\":\"7A\",\"StdUserId\":17}]");
  online().OnlineClassListDrow(3, true);
  Settle();
  EXPECT_EQ(Last("OnlineClassListForKelvoApp").Field("ClassId"), "101");
}

TEST_F(OnlineClassesTest, RetryThroughTheTileDoesNotEnterThePlaceTwice) {
  WithList(3);
  form.StdID = 5;
  // WithList already put kPlaceOnlineClasses on top; retrying through the tile must not push it
  // again.
  Dispatch("HomeListClick", {"1", "1"});
  EXPECT_EQ(nav().Top(), kPlaceOnlineClasses);
  EXPECT_EQ(std::count(form.Stack.Codes().begin(), form.Stack.Codes().end(), kPlaceOnlineClasses),
            1);
}

TEST_F(OnlineClassesTest, StaffGetTheButtonsAndEmptyListsShowThePracticeCard) {
  WithList(4);
  // Staff get both FAB actions, [4,5] and [4,6], on the first draw.
  EXPECT_TRUE(Has(Content("FirstTabFab"), "&quot;FabClick&quot;,[4,5]"));
  EXPECT_TRUE(Has(Content("FirstTabFab"), "&quot;FabClick&quot;,[4,6]"));
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "id=\"ClassSelect\""));
  server.On("OnlineClassListForKelvoApp", [](const ReceivedRequest&) { return "_[]"; });
  // Redraws day 1, which the handler above now answers with an empty list.
  online().OnlineClassCall(1);
  Settle();
  // An empty list shows only the practice card (second argument 1), and the [4,6] action goes
  // away.
  EXPECT_TRUE(Has(Content("OnlClsListPlcHolder"), "OnlineClassOpenUrl&quot;,[0,1]"));
  EXPECT_TRUE(Has(Content("FirstTabFab"), "&quot;FabClick&quot;,[4,5]"));
  EXPECT_FALSE(Has(Content("FirstTabFab"), "&quot;FabClick&quot;,[4,6]"));
}

TEST_F(OnlineClassesTest, StudentBeforeTheTeacherWaitsAndTheClassOpensOnceItRuns) {
  shell.browsers = {{"Google Chrome", "/usr/bin/google-chrome"}};
  WithList(3);
  conference.Answer("/running", kNotRunning);
  // An empty create address means the student only asks whether the meeting runs.
  JoinAnswer("", classUrl);
  Dispatch("OnlineClassOpenUrl", {"7", "0"});
  SettleFetches();
  EXPECT_EQ(Last("OnlineClassCheckStartTime").Field("OnlClssId"), "7");
  EXPECT_EQ(Last("OnlineClassCheckStartTime").Field("UserId"), "17");
  ASSERT_TRUE(online().Waiting());
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "id=\"OnlClssWaitingCard\""));
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "09:30"));
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
  EXPECT_TRUE(shell.started.empty());
  // Joining asks /running once and then keeps waiting, since the answer is not running.
  EXPECT_EQ(conference.Hits("/running"), 1u);

  // Not more often than every 5 s.
  ui.AdvanceBy(std::chrono::milliseconds(kWaitingRoomPollMs - 1));
  SettleFetches();
  EXPECT_EQ(conference.Hits("/running"), 1u);
  ui.AdvanceBy(std::chrono::milliseconds(1));
  SettleFetches();
  EXPECT_EQ(conference.Hits("/running"), 2u);
  EXPECT_TRUE(shell.started.empty());

  // Once the meeting runs, the next poll starts the browser with classUrl, ends the wait and goes
  // back to the list.
  conference.Answer("/running", kRunning);
  ui.AdvanceBy(std::chrono::milliseconds(kWaitingRoomPollMs));
  SettleFetches();
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0], (std::vector<std::string>{"/usr/bin/google-chrome", classUrl}));
  EXPECT_FALSE(online().Waiting());
  EXPECT_EQ(nav().Top(), kPlaceOnlineClasses);
  // Three more periods add no hits beyond the third, so polling stopped once the class opened.
  ui.AdvanceBy(std::chrono::milliseconds(3 * kWaitingRoomPollMs));
  SettleFetches();
  EXPECT_EQ(conference.Hits("/running"), 3u);
  EXPECT_EQ(shell.started.size(), 1u);
}

TEST_F(OnlineClassesTest, ClosingTheWaitingRoomStopsAsking) {
  WithList(2);
  conference.Answer("/running", kNotRunning);
  JoinAnswer("", classUrl);
  Dispatch("OnlineClassOpenUrl", {"7", "0"});
  SettleFetches();
  ASSERT_TRUE(online().Waiting());
  // Going back closes the waiting room.
  nav().BackFunc();
  Settle();
  EXPECT_FALSE(online().Waiting());
  conference.Answer("/running", kRunning);
  // Even though the meeting now runs, four periods bring no new hit and start no browser.
  ui.AdvanceBy(std::chrono::milliseconds(4 * kWaitingRoomPollMs));
  SettleFetches();
  EXPECT_EQ(conference.Hits("/running"), 1u);
  EXPECT_TRUE(shell.started.empty());
}

TEST_F(OnlineClassesTest, TeacherCreatesTheMeetingThenOpensAtOnce) {
  shell.browsers = {{"Mozilla Firefox", "firefox"}};
  WithList(1);
  // The create address answers SUCCESS; for this teacher join, /running is never asked.
  conference.Answer("/create", "<response><returncode>SUCCESS</returncode></response>");
  JoinAnswer(conference.Url("/create"), classUrl);
  Dispatch("OnlineClassOpenUrl", {"7", "0"});
  SettleFetches();
  // The only hit is the create address; the class opens right after it.
  EXPECT_EQ(conference.AllHits(), (std::vector<std::string>{"/create"}));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0], (std::vector<std::string>{"firefox", classUrl}));
  EXPECT_FALSE(online().Waiting());
}

TEST_F(OnlineClassesTest, AFailedMeetingCreationIsLoggedAndTheClassStillOpens) {
  shell.browsers = {{"Google Chrome", "chrome"}};
  WithList(4);
  // The error log is answered so that the logged failure can be read back.
  server.On("ErrorLogInsert", [](const ReceivedRequest&) { return "OK"; });
  // This path has no answer, so the fake returns 404 and creation fails.
  JoinAnswer(conference.Url("/no-such-address"), classUrl);
  Dispatch("OnlineClassOpenUrl", {"7", "0"});
  SettleFetches();
  // The failure is logged once under OnlineClassUrlCreateClass, and the browser still starts.
  EXPECT_EQ(ErrorLabels(), (std::vector<std::string>{"OnlineClassUrlCreateClass"}));
  EXPECT_EQ(shell.started.size(), 1u);
}

TEST_F(OnlineClassesTest, WithoutABrowserTheInstallDialogOffersTheDefaultBrowser) {
  // No browser is set for this test, so ChooseClassBrowser finds none.
  WithList(1);
  JoinAnswer("", "https://meet.example/j?a=1&b='x'");
  Dispatch("OnlineClassOpenUrl", {"7", "1"});
  Settle();
  EXPECT_TRUE(shell.started.empty());
  const auto dialogs = page.CallsOf("KelvoCustomDialog");
  ASSERT_EQ(dialogs.size(), 1u);
  // Arguments 2 and 3 are the two button labels, and arguments 4 and 5 are the bridge addresses
  // the buttons dispatch.
  EXPECT_EQ(dialogs[0].args.at(2), "نصب");
  EXPECT_EQ(dialogs[0].args.at(3), "بعدا");
  // Both addresses reach OpenURL through the bridge; a quote arrives
  // percent-encoded, the same address to a browser.
  for (auto [arg, url] : {std::pair{4, std::string("https://www.google.com/chrome/")},
                          std::pair{5, std::string("https://meet.example/j?a=1&b=%27x%27")}}) {
    shell.opened.clear();
    // Each address must dispatch through the bridge and open exactly one URL. The single quotes
    // arrive as %27.
    ASSERT_TRUE(form.Bridge.DispatchAddress(dialogs[0].args.at(arg)));
    Settle();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{url})) << arg;
  }
  // Argument 1 of the join sends the practice start, which carries the user id 17.
  EXPECT_EQ(Last("OnlineClassTestStart").Field("UserId"), "17");
}

TEST_F(OnlineClassesTest, OnlyWebAddressesAreOpenedAndAFailedStartOffersTheDialog) {
  shell.browsers = {{"Google Chrome", "chrome"}};
  WithList(1);
  for (const std::string url :
       {"file:///etc/passwd", "javascript:alert(1)", "-x https://a", "https://a\nb"}) {
    // File and javascript schemes, a text starting like an option, and one with a newline are
    // refused before any start or dialog.
    EXPECT_FALSE(online().OpenOnlClassURL(url)) << url;
  }
  EXPECT_TRUE(shell.started.empty());
  EXPECT_TRUE(page.CallsOf("KelvoCustomDialog").empty());
  // Once starting fails, even an accepted https address returns false and shows the install dialog
  // once.
  shell.startSucceeds = false;
  EXPECT_FALSE(online().OpenOnlClassURL("https://a/b"));
  EXPECT_EQ(page.CallsOf("KelvoCustomDialog").size(), 1u);
}

TEST_F(OnlineClassesTest, RefusedJoinShowsTheServersMessageAndStartsNothing) {
  shell.browsers = {{"Google Chrome", "chrome"}};
  WithList(3);
  // ExecFlag 0 refuses the join, and the server's Msg is shown as the toast.
  JoinAnswer("", classUrl, 0, "جلسه امروز این کلاس لغو شده است.");
  Dispatch("OnlineClassOpenUrl", {"7", "0"});
  SettleFetches();
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"جلسه امروز این کلاس لغو شده است."}));
  EXPECT_TRUE(shell.started.empty());
  // A refused join contacts the conferencing server neither to create nor to check.
  EXPECT_EQ(conference.AllHits().size(), 0u);
  // A class no longer in the list: the list is drawn afresh.
  Dispatch("OnlineClassOpenUrl", {"99", "0"});
  // Id 99 is not in the loaded list, so the join fails with the connection toast.
  EXPECT_EQ(Toasts().back(), "عدم برقراری ارتباط لطفا دوباره تلاش کنید.");
}

TEST_F(OnlineClassesTest, RecordingsEmptyAnswerNoneOrAListToOpen) {
  shell.browsers = {{"Google Chrome", "chrome"}};
  WithList(3);
  // The empty answer below is logged, so the error log needs an answer.
  server.On("ErrorLogInsert", [](const ReceivedRequest&) { return "OK"; });
  // An empty body is unreadable XML: the connection toast plus one error log entry under
  // OnlineClassRecordedUrl1.
  conference.Answer("/recordings", "");
  Dispatch("OnlineClassRecordedUrl", {"7"});
  SettleFetches();
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"عدم برقراری ارتباط لطفا دوباره تلاش کنید."}));
  EXPECT_EQ(ErrorLabels(), (std::vector<std::string>{"OnlineClassRecordedUrl1"}));

  // A recordings element with no entries gives the no-recordings dialog instead of an error.
  conference.Answer("/recordings", "<response><recordings/></response>");
  Dispatch("OnlineClassRecordedUrl", {"7"});
  SettleFetches();
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"برای این کلاس فایل ضبط شده ای وجود ندارد."}));

  conference.Answer("/recordings",
                    "<response><recordings><recording><recordID>r,1</recordID><startTime>"
                    "1700000000000</startTime><playback><format><url>https://rec.example/p?id=1"
                    "</url><size>1024</size></format></playback></recording></recordings>"
                    "</response>");
  Dispatch("OnlineClassRecordedUrl", {"7"});
  SettleFetches();
  // The list opens in the edit popup, titled with the class title Math.
  EXPECT_TRUE(Has(Content("edit-popup-title"), "جلسات کلاس آنلاین Math"));
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
  // The id with a comma arrives as one argument and opens its own playback URL in the browser.
  Dispatch("OnLClssRecordedUrlOpen", {"r,1"});
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].at(1), "https://rec.example/p?id=1");
}

TEST(OnlineClassRecordings, SizesAre64BitAndAnUnreadableOneIsUnknown) {
  struct Case {
    std::string size, shown;
  };
  // 3221225472 is 3 × 1073741824, so it reads 3 gigabytes. 1000 stays in bytes, and " 2048 " is
  // trimmed to 2 kilobytes. Empty, negative, suffixed or over-64-bit sizes read as unknown.
  const Case cases[] = {
      {"1000", "1000 بایت"},
      {"3221225472", "3 گیگابایت"},  // past 2 GiB
      {"9223372036854775807", "8589934592 گیگابایت"},
      {" 2048 ", "2 کیلوبایت"},
      {"", "نامشخص"},
      {"-5", "نامشخص"},
      {"12MB", "نامشخص"},
      {"99999999999999999999", "نامشخص"},  // past 64 bits
  };
  for (const auto& c : cases) EXPECT_EQ(RecordingSizeText(c.size), c.shown) << c.size;
}

// One recording with a size the list cannot read never hides the others.
TEST_F(OnlineClassesTest, RecordingsWithLargeOrMissingSizesAreAllListed) {
  WithList(3);
  auto recording = [](const std::string& id, const std::string& size) {
    return "<recording><recordID>" + id +
           "</recordID><startTime>1700000000000</startTime>"
           "<playback><format><url>https://rec.example/" +
           id + "</url><size>" + size + "</size></format></playback></recording>";
  };
  // The sizes "" and "x" cannot be read, and the list must still show all four in order.
  conference.Answer("/recordings", "<response><recordings>" + recording("big", "3221225472") +
                                       recording("empty", "") + recording("odd", "x") +
                                       recording("small", "2048") + "</recordings></response>");
  Dispatch("OnlineClassRecordedUrl", {"7"});
  SettleFetches();
  const std::string list = Content("edit-popup-pagecontent");
  EXPECT_EQ(CommandsIn(list),
            (std::vector<std::string>{
                "OnLClssRecordedUrlOpen(\"big\")", "OnLClssRecordedUrlOpen(\"empty\")",
                "OnLClssRecordedUrlOpen(\"odd\")", "OnLClssRecordedUrlOpen(\"small\")"}));
  EXPECT_TRUE(Has(list, "حجم : 3 گیگابایت"));
  EXPECT_TRUE(Has(list, "حجم : 2 کیلوبایت"));
  // The two unreadable sizes both show as unknown.
  EXPECT_EQ(Count(list, "حجم : نامشخص"), 2u);
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
}

TEST_F(OnlineClassesTest, RunningClassesOnlyForTodaysList) {
  WithList(4);
  // The status answer supplies the fake's /meetings address.
  server.On("OnlineClassesStatus", [this](const ReceivedRequest&) {
    return "_[{\"ExecFlag\":1,\"OnlClssStatusUrl\":\"" + conference.Url("/meetings") +
           "\",\"ToastFlag\":1,\"Msg\":\"\"}]";
  });
  // Meeting "other" is not one of the listed classes, so only kelvo-7 counts, with its 5
  // participants.
  conference.Answer("/meetings",
                    "<response><meetings><meeting><meetingID>other</meetingID></meeting><meeting>"
                    "<meetingID>kelvo-7</meetingID><meetingName>Math</meetingName>"
                    "<participantCount>5</participantCount><moderatorCount>1</moderatorCount>"
                    "</meeting></meetings></response>");
  Dispatch("OnlineClassesStatusUrlGet", {});
  SettleFetches();
  const std::string view = Content("edit-popup-pagecontent");
  EXPECT_TRUE(Has(view, "تعداد کلاس : 1"));
  EXPECT_TRUE(Has(view, "تعداد کل حاضرین : 5"));
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);

  // The next weekday wraps around: 7 becomes 1 and 3 becomes 4.
  const int tomorrow = online().ListedDay() % 7 + 1;
  server.On("OnlineClassListForKelvoApp", [](const ReceivedRequest&) { return "_[]"; });
  // Once a day other than today is listed, the status request is refused with a dialog that asks
  // for today.
  online().OnlineClassCall(tomorrow);
  Settle();
  Dispatch("OnlineClassesStatusUrlGet", {});
  EXPECT_TRUE(Has(Dialogs().back(), "امروز را انتخاب نموده"));
}

TEST_F(OnlineClassesTest, SavingSendsTypedTextWholeAndNeedsAClass) {
  WithList(4);
  const std::string title = "ریاضی، \"ویژه\" (1) 100% | a,b;c\nخط دوم 🙂";
  Dispatch("OnlineClassSabtOrEdit",
           {"-1", title, "3", "9:05", "45", "17", "|", "1405/09/01", "1405/12/29"});
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"لطفا کلاس و درس مربوطه را انتخاب نمایید."}));
  EXPECT_EQ(Last("OnlineClassInsert").Field("SP"), "<missing>");

  server.On("OnlineClassInsert", [](const ReceivedRequest&) {
    return "_[{\"Msg\":\"saved\",\"ToastFlag\":1,\"InsertFlag\":1}]";
  });
  // The edit place is pushed so that a successful save can pop back to the list.
  nav().StackPush(kPlaceOnlineClassEdit);
  Dispatch("OnlineClassSabtOrEdit",
           {"-1", title, "3", "9:05", "45", "17", "5:201|9:203|", "1405/09/01", "۱۴۰۵/۱۲/۲۹"});
  const ReceivedRequest r = Last("OnlineClassInsert");
  EXPECT_EQ(r.Field("OnlClssTitle"), title);
  // "9:05" is sent as 905, hours times 100 plus minutes.
  EXPECT_EQ(r.Field("OnlClssStartTime"), "905");
  EXPECT_EQ(r.Field("OnlClssCrsAndClassLists"), "5:201|9:203");
  EXPECT_EQ(r.Field("OnlClssStartDate"), "14050901");
  EXPECT_EQ(r.Field("OnlClssStopDate"), "14051229");
  EXPECT_EQ(r.Field("OnlClssSchlId"), "5");
  EXPECT_EQ(Toasts().back(), "saved");
  EXPECT_EQ(nav().Top(), kPlaceOnlineClasses);
  // After saving, the list is redrawn for the day sent, 3.
  EXPECT_EQ(Last("OnlineClassListForKelvoApp").Field("Day"), "3");
}

// A start time the form's wheels did not make (an unread wheel, a typed
// word) is refused before it is stored as some other hour.
TEST_F(OnlineClassesTest, SavingNeedsAStartTimeOfTheDay) {
  WithList(4);
  server.On("OnlineClassInsert", [](const ReceivedRequest&) {
    return "_[{\"Msg\":\"saved\",\"ToastFlag\":1,\"InsertFlag\":1}]";
  });
  struct Case {
    std::string typed, sent;  // sent "" for refused
  };
  const Case cases[] = {
      {"8:00", "800"}, {"23:55", "2355"}, {"۱۰:۳۰", "1030"}, {"undefined:30", ""},
      {"", ""},        {"24:00", ""},     {"9:60", ""},      {"10:300", ""},
  };
  // Counts inserts across everything received, so each case compares the count before and after
  // it.
  const auto inserts = [this] {
    const auto all = server.Received();
    return std::count_if(all.begin(), all.end(), [](const ReceivedRequest& r) {
      return r.Field("SP") == "OnlineClassInsert";
    });
  };
  for (const Case& c : cases) {
    // Clearing the page keeps Dialogs to this case's dialog only.
    page.Clear();
    const auto before = inserts();
    Dispatch("OnlineClassSabtOrEdit",
             {"-1", "t", "3", c.typed, "45", "17", "5:201|", "1405/09/01", "1405/12/29"});
    if (c.sent.empty()) {
      EXPECT_EQ(inserts(), before) << c.typed;
      EXPECT_EQ(Dialogs(), std::vector<std::string>{"لطفا ساعت شروع کلاس را انتخاب نمایید."})
          << c.typed;
    } else {
      EXPECT_EQ(inserts(), before + 1) << c.typed;
      EXPECT_EQ(Last("OnlineClassInsert").Field("OnlClssStartTime"), c.sent) << c.typed;
    }
  }
}

TEST_F(OnlineClassesTest, CancellingADateAsksOnlyOnTheClassesWeekday) {
  WithList(4);
  Dispatch("OnlClssCanselSheet", {"7"});
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassCancelSheet);
  // After WithList, the class's start day is today's weekday.
  const int day = form.Feature<TOnlineClasses>()->OnlineClassMemTable.AsInteger("OnlClssStartDay");
  // 1405/09/21 is Saturday 12 December 2026, the first day (1) of its week.
  auto dateOf = [](int weekday) { return "1405/09/" + std::to_string(20 + weekday); };
  // With day 3, for example, the date is 1405/09/23, and the prompt gets 7 and 14050923.
  Dispatch("OnlineClassCancel", {"7", dateOf(day)});
  const auto prompts = page.CallsOf("OnlClssCanselPromptDateDialog");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].args, (std::vector<std::string>{"7", "1405092" + std::to_string(day)}));
  // The day after and the day before.
  for (const std::string& offDay : {dateOf(day % 7 + 1), dateOf((day + 5) % 7 + 1)}) {
    Dispatch("OnlineClassCancel", {"7", offDay});
    EXPECT_EQ(Toasts().back(), "کلاس Math در این تاریخ تعریف نشده است. ") << offDay;
  }
  // The off-day dates add no prompt, so the count stays at one.
  EXPECT_EQ(page.CallsOf("OnlClssCanselPromptDateDialog").size(), 1u);

  server.On("OnlineClassCancelTimeInsertUpdate", [](const ReceivedRequest&) {
    return "_[{\"Msg\":\"ok\",\"ToastFlag\":1,\"ExecFlag\":1}]";
  });
  // A description with a comma, quotes and a newline is sent whole.
  Dispatch("OnlineClassCancelTimeInsertUpdate", {"-1", "7", "14050922", "تعطیل، \"رسمی\"\nx"});
  EXPECT_EQ(Last("OnlineClassCancelTimeInsertUpdate").Field("OCCTDesc"), "تعطیل، \"رسمی\"\nx");
  EXPECT_EQ(nav().Top(), kPlaceOnlineClasses);
  // The page closes the list's own sheet; "#OnlClssIdSheet" would name the
  // page's empty frame once the sheet has been opened.
  EXPECT_EQ(page.CallsOf("OnlClssCanselSheetClose").size(), 1u);
  EXPECT_TRUE(page.CallsOf("CloseSheet").empty());
}

}  // namespace
}  // namespace kelvo::test
