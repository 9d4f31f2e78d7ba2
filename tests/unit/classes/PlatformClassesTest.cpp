// The service-wide classes, video courses and webinars against a real form,
// the loopback API server, a loopback conferencing server and a recording
// page and desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Navigation.h"
#include "classes/PlatformClasses.h"
#include "support/SafeMarkup.h"
#include "unit/classes/FakeConference.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// Prefixes the text with "_" because every server answer in this file starts that way, so the same
// parser reads both; a parse failure fails the current test and prints the JSON, but the table is
// still returned.
TMemTable Table(const std::string& json) {
  TMemTable t;
  std::string text = "_" + json;
  EXPECT_TRUE(FillTableFromJson(text, t)) << json;
  return t;
}

// Ignores the picture's element id and maps the name under ../local/, so a test can see exactly
// which name a builder asked for (u.png becomes ../local/u.png).
std::string LocalPicture(const std::string& pic, const std::string&) {
  return "../local/" + pic;
}

// One class row; the fields a case cares about are given, the rest fixed.
std::string ClassRow(int id, int course, int teacher, const std::string& extra = "") {
  // Fixed values give known outputs: date 14051001 is shown as 1405/10/01, time 930 as 09:30,
  // capacity 30 minus audience "12" leaves 18 places, cost 0 is free, and the user is not
  // registered. The extra text goes after the fixed keys, and the tests expect the later copy of a
  // repeated key to win (row 4 below shows "<i>x" and not T9).
  return "{\"SOnlClssId\":" + std::to_string(id) + ",\"SOnlClssTitle\":\"Class " +
         std::to_string(id) + "\",\"SOnlClssTchUserId\":" + std::to_string(teacher) +
         ",\"UserSname\":\"T" + std::to_string(teacher) +
         "\",\"UserLname\":\"L\",\"UserPic\":\"u.png\",\"SOnlClssCourseId\":" +
         std::to_string(course) + ",\"CrsName\":\"C" + std::to_string(course) +
         "\",\"SOnlClssDate\":14051001,\"SOnlClssTime\":930,\"SOnlClssDuration\":60,"
         "\"SOnlClssCapacity\":30,\"AudienceCount\":\"12\",\"SOnlClssCost\":0,"
         "\"SabtnamKarde\":\"0\",\"SOnlClassDesc\":\"\"" +
         extra + "}";
}

// The comma goes before every row but the first, since out is just "[" at that point; an empty
// list gives "[]".
std::string Rows(std::initializer_list<std::string> rows) {
  std::string out = "[";
  for (const auto& r : rows) out += (out.size() > 1 ? "," : "") + r;
  return out + "]";
}

// ---- builders ----

using test::CommandsIn;
using test::HostileFaults;

bool Contains(const std::vector<std::string>& all, const std::string& one) {
  return std::find(all.begin(), all.end(), one) != all.end();
}

// The five rows hold four grade numbers (7, 8, 10 twice, 12) and five EduBId values, so this
// checks that grades are deduplicated while majors are not.
TEST(PlatformGrades, EveryGradeOnceMajorsInTheirGradesSelectAndThreeEvenTiles) {
  TMemTable t = Table(
      "[{\"EduBId\":7,\"EduBGradeNum\":7,\"EduBGradeName\":\"هفتم\",\"EduBDegreeName\":\"\"},"
      "{\"EduBId\":8,\"EduBGradeNum\":8,\"EduBGradeName\":\"<b>8</b>\",\"EduBDegreeName\":\"\"},"
      "{\"EduBId\":10,\"EduBGradeNum\":10,\"EduBGradeName\":\"دهم\",\"EduBDegreeName\":\"ریاضی\"},"
      "{\"EduBId\":11,\"EduBGradeNum\":10,\"EduBGradeName\":\"دهم\",\"EduBDegreeName\":\"تجربی\"},"
      "{\"EduBId\":16,\"EduBGradeNum\":12,\"EduBGradeName\":\"دوازدهم\","
      "\"EduBDegreeName\":\"x'y\"}]");
  const std::string html = SOnlClssCreateEBFilter(t).Str();
  // The first row's grade is a grade like any other; its id rides along for the page.
  EXPECT_TRUE(Has(html, "<option value=\"7\" data-edub=\"7\">هفتم</option>"));
  // Markup in a grade name is escaped, not rendered.
  EXPECT_TRUE(Has(html, "data-edub=\"8\">&lt;b&gt;8&lt;/b&gt;</option>"));
  // Grade 10 comes from two rows but appears as one grade option.
  EXPECT_EQ(Count(html, ">دهم</option>"), 1u);
  // Each major is an option valued by its own row's EduBId (10 and 11), in row order.
  EXPECT_TRUE(Has(html, "<option value=\"10\">ریاضی</option><option value=\"11\">تجربی</option>"));
  EXPECT_TRUE(Has(html, "id=\"SOCEduBId-11\"")) << html;
  // At least one select is rendered disabled and empty.
  EXPECT_TRUE(Has(html, "disabled></select>"));
  // An apostrophe in a major name becomes &#39;, so it cannot end a quoted attribute.
  EXPECT_TRUE(Has(html, "<option value=\"16\">x&#39;y</option>"));
  // The tiles: one grid, picture above words, no inline look of their own.
  EXPECT_EQ(Count(html, "class=\"kv-course-tile\""), 3u);
  // No inline style attribute appears anywhere in the output.
  EXPECT_FALSE(Has(html, "style="));
  // CommandsIn lists every command in the markup in document order, so this exact list also proves
  // that no other handler is present.
  EXPECT_EQ(CommandsIn(html),
            (std::vector<std::string>{"SOnlClssEBSelectOnChange()",
                                      "EducationalBaseSelect(\"SOnlClssGetList\")",
                                      "EducationalBaseSelect(\"VideoCoursesCrsSelect\")",
                                      "EducationalBaseSelect(\"SOnlClssListUserDefinedCall\")"}));
}

// Courses run 5, 6, 5, 5 and teachers run 9, 9, 4, 9. An option is written each time the value
// differs from the previous row's, not once per distinct value.
TEST(PlatformClassList, FilterOptionsFollowRunsAndCarryTheTeachersId) {
  TMemTable t = Table(Rows({ClassRow(1, 5, 9), ClassRow(2, 6, 9), ClassRow(3, 5, 4),
                            ClassRow(4, 5, 9, ",\"UserSname\":\"<i>x\"")}));
  const std::string html = SOnlClssCreateFilter(t).Str();
  // Course 5 comes back after course 6: listed again.
  EXPECT_EQ(Count(html, "<option value=\"5\">C5</option>"), 2u);
  EXPECT_EQ(Count(html, "<option value=\"6\">C6</option>"), 1u);
  // Teacher 9 appears twice: rows 1–2 form one run, and row 4 starts another after teacher 4. Its
  // escaped override name shows that the option takes that row's name.
  EXPECT_TRUE(Has(html,
                  "<option value=\"9\">T9 L</option><option value=\"4\">T4 L</option><option "
                  "value=\"9\">&lt;i&gt;x L</option>"));
  // The sheet is the page's own: no second element of its id.
  EXPECT_FALSE(Has(html, "SOnlClssSheet"));
}

// Row 2 is paid and has a count that is not a number. Row 3 has a newline in its title and more
// audience than places.
TEST(PlatformClassList, CostsPlacesAndOutsideText) {
  TMemTable t = Table(Rows({
      ClassRow(1, 5, 9),
      ClassRow(2, 5, 9, ",\"SOnlClssCost\":150000,\"AudienceCount\":\"many\""),
      ClassRow(3, 5, 9, ",\"SOnlClssTitle\":\"title\\nline 2\",\"AudienceCount\":\"45\""),
  }));
  const std::string html = SOnlClssCreateList(t, LocalPicture).Str();
  // 30 places minus 12 in the audience gives 18.
  EXPECT_TRUE(Has(html, "id=\"Audience1\">ظرفیت باقیمانده : 18 نفر")) << html;
  // A count that is not a number is none; more than the places is no place.
  EXPECT_TRUE(Has(html, "id=\"Audience2\">ظرفیت باقیمانده : 30 نفر"));
  EXPECT_TRUE(Has(html, "id=\"Audience3\">ظرفیت باقیمانده : 0 نفر"));
  // Rows 1 and 3 have cost 0; row 2 costs 150000 and is not shown as free.
  EXPECT_EQ(Count(html, ">رایگان<"), 2u);
  // The newline is removed, not turned into a break.
  EXPECT_TRUE(Has(html, "titleline 2"));
  EXPECT_TRUE(Has(html, "id='SOCimg-3'"));
  EXPECT_TRUE(Has(html, "src='../local/u.png'"));
  // The eight-digit date is split as four, two and two digits.
  EXPECT_TRUE(Has(html, "تاریخ : 1405/10/01"));
  EXPECT_TRUE(Contains(CommandsIn(html), "SOnlClssSheet(2)"));
}

// The table is one row, class 1, taught by user 9. user is the viewer's id, so 9 is the viewer
// being the class's own teacher.
TEST(PlatformClassSheet, CostButtonAndDescriptionByCase) {
  struct Case {
    const char* name;
    std::string extra;
    std::int64_t user;
    std::vector<std::string> present, absent, commands;
  } cases[] = {
      {"free, not registered",
       "",
       17,
       {"رایگان", ">ثبت نام<", "kv-btn-primary"},
       {"انصراف"},
       {"SOnlClssSabtNameOrEnseraf(1,1)"}},
      // The amount grouped with its currency, as every amount is shown.
      {"paid, registered",
       ",\"SOnlClssCost\":150000,\"SabtnamKarde\":\"1\"",
       17,
       {"150,000 ریال", ">انصراف از ثبت نام<", "kv-btn-destructive"},
       {"150000"},
       {"SOnlClssSabtNameOrEnseraf(1,0)"}},
      {"its own teacher", "", 9, {"رایگان"}, {"SabtBtn"}, {}},
      {"description",
       ",\"SOnlClassDesc\":\"a <b>\\r\\nb\"",
       17,
       {"a &lt;b&gt;<br>b", "09:30", "18 نفر"},
       {"<b>"},
       {"SOnlClssSabtNameOrEnseraf(1,1)"}},
  };
  // Each case rebuilds the table, so no case sees another case's extra fields.
  for (const auto& c : cases) {
    TMemTable t = Table(Rows({ClassRow(1, 5, 9, c.extra)}));
    const std::string html = SOnlClssDetailsCreate(t, LocalPicture, c.user).Str();
    for (const auto& part : c.present) EXPECT_TRUE(Has(html, part)) << c.name << ": " << part;
    for (const auto& part : c.absent) EXPECT_FALSE(Has(html, part)) << c.name << ": " << part;
    // The second argument is 1 to register and 0 to withdraw. This follows SabtnamKarde, and the
    // teacher gets no command at all.
    EXPECT_EQ(CommandsIn(html), c.commands) << c.name;
  }
}

// The picture callback records the element id it is given. The list names pictures SOCimg-<id>,
// and the sheet uses a separate SOCSheetImg- prefix.
TEST(PlatformClassSheet, ThePictureIdIsNotOneOfTheListsWhoseClassIdIsARowNumber) {
  TMemTable t = Table(Rows({ClassRow(1, 5, 9), ClassRow(2, 5, 9)}));
  std::vector<std::string> ids;
  auto pic = [&ids](const std::string& name, const std::string& id) {
    ids.push_back(id);
    return name;
  };
  SOnlClssCreateList(t, pic).Str();
  // The list builder walks the table to its end, and the sheet reads the current row, so the
  // cursor goes back to row 1. Only one sheet id is recorded.
  t.First();
  SOnlClssDetailsCreate(t, pic, 17).Str();
  EXPECT_EQ(ids, (std::vector<std::string>{"SOCimg-1", "SOCimg-2", "SOCSheetImg-1"}));
}

// Every text field the server fills, and the typed-in names, in every builder.
TEST(PlatformBuilders, OutsideTextNeverBecomesMarkupOrScript) {
  // Every text field carries the same probe value v. The numeric ids stay valid so that no builder
  // drops the row before the text is used.
  const auto table = [](const std::string& v) {
    nlohmann::json row = {{"SOnlClssId", 3},
                          {"SOnlClssTitle", v},
                          {"SOnlClssTchUserId", 9},
                          {"UserSname", v},
                          {"UserLname", v},
                          {"UserPic", v},
                          {"SOnlClssCourseId", 5},
                          {"CrsName", v},
                          {"SOnlClssDate", 14051001},
                          {"SOnlClssTime", 930},
                          {"SOnlClssDuration", 60},
                          {"SOnlClssCapacity", 30},
                          {"AudienceCount", v},
                          {"SOnlClssCost", 0},
                          {"SabtnamKarde", v},
                          {"SOnlClassDesc", v},
                          {"EduBId", 10},
                          {"EduBGradeNum", 10},
                          {"EduBGradeName", v},
                          {"EduBDegreeName", v},
                          {"Id", 601},
                          {"Title", v},
                          {"Cover", v},
                          {"Teacher", v},
                          {"Description", v},
                          {"Session", v},
                          {"Chapter", v},
                          {"ReviewCount", v},
                          {"Rate", v}};
    return Table(nlohmann::json::array({row}).dump());
  };
  // Returning the name unchanged lets any unescaped picture name reach the markup, where the check
  // would see it.
  const auto pic = [](const std::string& p, const std::string&) { return p; };
  // The sheet is checked inside SOnlClssSheetCreate, so the wrapper's own markup is covered as
  // well as the details.
  const std::vector<std::pair<const char*, std::function<std::string(TMemTable&)>>> builders{
      {"grades", [](TMemTable& t) { return SOnlClssCreateEBFilter(t).Str(); }},
      {"filter", [](TMemTable& t) { return SOnlClssCreateFilter(t).Str(); }},
      {"list", [&](TMemTable& t) { return SOnlClssCreateList(t, pic).Str(); }},
      {"sheet",
       [&](TMemTable& t) { return SOnlClssSheetCreate(SOnlClssDetailsCreate(t, pic, 17)).Str(); }},
      {"own classes", [](TMemTable& t) { return SOnlClssListUserDefinedCreate(t).Str(); }},
      {"video courses", [&](TMemTable& t) { return VideoCoursesListCreate(t, pic).Str(); }},
      {"video sessions", [](TMemTable& t) { return VideoSessionsListCreate(t).Str(); }},
  };
  for (const auto& [name, build] : builders) {
    // HostileFaults is given a function from a field value to markup and returns the faults it
    // finds; an empty result is the pass. First() puts the cursor on the row, because the sheet
    // builder reads the current row.
    const auto faults = HostileFaults([&](const std::string& v) {
      TMemTable t = table(v);
      t.First();
      return build(t);
    });
    EXPECT_TRUE(faults.empty()) << name << ":\n" << testing::PrintToString(faults);
  }
  // The webinar page takes no data, so only its fixed markup is checked.
  EXPECT_TRUE(test::UnsafeMarkup(WebinarPageCreate().Str()).empty());
}

TEST(PlatformBuilders, ARowWhoseIdIsNoNumberIsLeftOut) {
  // The ids are script text, an empty string, digits followed by letters, zero and a negative
  // number. Each one must keep the row out of every builder, so only a positive whole number
  // counts as an id.
  for (const char* id : {"\"7); alert(1\"", "\"\"", "\"12abc\"", "0", "-4"}) {
    const std::string rows = std::string("[{\"SOnlClssId\":") + id + ",\"Id\":" + id +
                             ",\"SOnlClssTitle\":\"x\",\"Title\":\"x\"}]";
    TMemTable t = Table(rows);
    const auto pic = [](const std::string& p, const std::string&) { return p; };
    EXPECT_TRUE(CommandsIn(SOnlClssCreateList(t, pic).Str()).empty()) << id;
    EXPECT_FALSE(Has(SOnlClssListUserDefinedCreate(t).Str(), "OnlClssId-")) << id;
    EXPECT_FALSE(Has(VideoCoursesListCreate(t, pic).Str(), "VideoCourse-")) << id;
    EXPECT_FALSE(Has(VideoSessionsListCreate(t).Str(), "VS-")) << id;
    // The earlier builders moved the cursor, and the details builder reads the current row.
    t.First();
    EXPECT_TRUE(CommandsIn(SOnlClssDetailsCreate(t, pic, 17).Str()).empty()) << id;
  }
}

// Rows are (id, course, teacher): (1,5,9), (2,5,4), (3,6,9), (4,5,9).
TEST(PlatformClassList, FilterKeepsRowsOfTheChosenCourseAndTeacher) {
  TMemTable t =
      Table(Rows({ClassRow(1, 5, 9), ClassRow(2, 5, 4), ClassRow(3, 6, 9), ClassRow(4, 5, 9)}));
  struct Case {
    int course, teacher;
    std::vector<std::int64_t> kept;
  } cases[] = {
      {5, 9, {1, 4}}, {-1, -1, {1, 2, 3, 4}}, {5, -1, {1, 2, 4}}, {-1, 9, {1, 3, 4}}, {7, -1, {}}};
  for (const auto& c : cases) {
    // The filter text only takes effect once filtering is switched on. The walk below then visits
    // only matching rows.
    t.SetFilter(SOnlClssCourseAndTeacherFilter(c.course, c.teacher));
    t.SetFiltered(true);
    std::vector<std::int64_t> kept;
    for (t.First(); !t.Eof(); t.Next()) kept.push_back(t.AsInteger("SOnlClssId"));
    EXPECT_EQ(kept, c.kept) << c.course << "/" << c.teacher;
  }
}

// Leading zeros are kept and 20 digits are accepted.
TEST(PlatformWebinar, CodesAreDigitStringsOfAnyLength) {
  for (const char* code : {"0012345", "7", "12345678901234567890"})
    EXPECT_TRUE(IsWebinarCode(code)) << code;
  // The rejects are empty text, signs, decimal points, exponents, spaces, 21 digits and non-ASCII
  // digits. So a code is one to twenty ASCII digits.
  for (const char* code : {"", "12a", "-1", "1.5", "1e5", " 12", "123456789012345678901", "۱۲"})
    EXPECT_FALSE(IsWebinarCode(code)) << code;
}

// A cover is fetched from the file server like every other picture: the
// server's text never becomes the source itself, and only a plain file name
// is asked for.
TEST(PlatformVideos, ACoverIsAFileServerPictureNeverAnAddress) {
  struct Case {
    std::string cover;
    std::string src;
  };
  // Only the first case is a bare file name. The rest are addresses with schemes,
  // protocol-relative or absolute paths, parent-directory paths, inline data and empty text, and
  // each falls back to the placeholder.
  const Case cases[] = {
      {"cover-601.png", "local:cover-601.png"},
      {"file:///etc/passwd", kCoverPlaceholder},
      {"javascript:alert(1)", kCoverPlaceholder},
      {"https://evil.example/c.png", kCoverPlaceholder},
      {"//evil.example/c.png", kCoverPlaceholder},
      {"../svg/MoviePlayer.svg", kCoverPlaceholder},
      {"/home/user/.ssh/id_rsa", kCoverPlaceholder},
      {"data:image/svg+xml,<svg onload=alert(1)>", kCoverPlaceholder},
      {"", kCoverPlaceholder},
  };
  for (const auto& c : cases) {
    nlohmann::json row = {{"Id", 601}, {"Title", "T"}, {"Cover", c.cover}};
    TMemTable courses = Table(nlohmann::json::array({row}).dump());
    std::vector<std::string> asked;
    // The callback records name@element-id for every picture requested and answers with a
    // recognizable "local:" source.
    const std::string list =
        VideoCoursesListCreate(courses, [&asked](const std::string& pic, const std::string& id) {
          asked.push_back(pic + "@" + id);
          return "local:" + pic;
        }).Str();
    EXPECT_TRUE(Has(list, "src='" + c.src + "'")) << c.cover << "\n" << list;
    // The file server is asked exactly when the cover is accepted. A rejected cover never reaches
    // the callback.
    EXPECT_EQ(asked.empty(), c.src == kCoverPlaceholder) << c.cover;
    if (!asked.empty()) {
      // The element id is SOCimg-1 for course 601, so here it follows the row position, not the
      // course id.
      EXPECT_EQ(asked, std::vector<std::string>{c.cover + "@SOCimg-1"});
    }
  }
}

TEST(PlatformVideos, CoursesAndSessionsSendTheirIds) {
  // Course 601's title has a newline, which is dropped (A\nB becomes AB).
  TMemTable courses = Table("[{\"Id\":601,\"Title\":\"A\\nB\",\"Cover\":\"c.png\"}]");
  const std::string list =
      VideoCoursesListCreate(courses, [](const std::string& pic, const std::string&) {
        return pic;
      }).Str();
  EXPECT_EQ(CommandsIn(list), std::vector<std::string>{"VideoSessions(601)"});
  EXPECT_TRUE(Has(list, "id='VideoCourse-601'"));
  EXPECT_TRUE(Has(list, "AB"));

  // Session 6101 has a fractional rate, which is expected verbatim as 8.5.
  TMemTable sessions = Table(
      "[{\"Id\":6101,\"Title\":\"S1\",\"Session\":1,\"Chapter\":\"F1\",\"ReviewCount\":154,"
      "\"Rate\":8.5,\"Description\":\"d\"}]");
  const std::string html = VideoSessionsListCreate(sessions).Str();
  EXPECT_TRUE(Has(html, "id=\"VS-6101\""));
  EXPECT_TRUE(Has(html, "8.5"));
  EXPECT_EQ(CommandsIn(html), std::vector<std::string>{"VideoSessionLink(6101)"});
}

// ---- handlers ----

class PlatformClassesTest : public ScreenTest {
 protected:
  // The feature object belongs to the form; this returns a reference to it without null checks.
  TPlatformClasses& platform() { return *form.Feature<TPlatformClasses>(); }
  // Returns the last markup written into a place. JsRunSimple's argument 0 is the markup and
  // argument 1 the place; the result is empty if that place was never written.
  std::string Content(const std::string& place) const {
    std::string last;
    for (const auto& c : page.CallsOf("JsRunSimple"))
      if (c.args.at(1) == place) last = c.args.at(0);
    return last;
  }
  // Popups are opened by class selector, so the name is matched with a leading dot.
  bool Opened(const std::string& popup) const {
    for (const auto& c : page.CallsOf("OpenPopUpM"))
      if (c.args.at(0) == "." + popup) return true;
    return false;
  }
  // A student on the work-mode page with grade 7's classes listed.
  void WithList() {
    // Role 3. The requests below carry user id 17 whichever role signs in.
    SignIn(3, kAll);
    // The class page is on top, so the list handler has somewhere to push its own place.
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceOnlineClasses});
    // Classes 1 and 3 are course 5 with teacher 9. Class 2 is course 6 with teacher 4, and the
    // user is already registered in it.
    const std::string answer =
        "_" +
        Rows({ClassRow(1, 5, 9), ClassRow(2, 6, 4, ",\"SabtnamKarde\":\"1\""), ClassRow(3, 5, 9)});
    server.On("SOnlClssSelect", [answer](const ReceivedRequest&) { return answer; });
    Dispatch("SOnlClssGetList", {"7"});
  }
  // exec 1 is an accepted change with message "done"; exec 0 is a refusal with message "full".
  // Both ask for a toast.
  void AudienceAnswer(int exec) {
    const std::string answer = "_[{\"ExecFlag\":" + std::to_string(exec) +
                               ",\"ToastFlag\":1,\"Msg\":\"" + (exec ? "done" : "full") + "\"}]";
    server.On("SOnlClssAudienceInUp", [answer](const ReceivedRequest&) { return answer; });
  }
  // Reads every row of the feature's table regardless of filter or cursor. It returns
  // "audience/registered" for the class, or empty if the id is absent.
  std::string Audience(std::int64_t id) {
    TMemTable& t = form.Feature<TPlatformClasses>()->SOnlClssMemTable;
    for (const auto& row : t.AllRows())
      if (t.ValueIn(row, "SOnlClssId").AsInteger() == id)
        return t.ValueIn(row, "AudienceCount").AsString() + "/" +
               t.ValueIn(row, "SabtnamKarde").AsString();
    return "";
  }
  // Settle alone does not wait for the background fetches to the conferencing server. Fifty rounds
  // with 2 ms sleeps give them at least about 100 ms to finish and be handled.
  void SettleFetches() {
    for (int i = 0; i < 50; ++i) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  FakeConference conference;
};

// An empty grade answer is treated as a failure. It only toasts, and the stack stays on the main
// page.
TEST_F(PlatformClassesTest, GradePageOpensInTheListPopupAndAFailureOnlyToasts) {
  SignIn(1, kAll);
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage});
  server.On("SOnlClssEducationalBaseSelect", [](const ReceivedRequest&) { return "_[]"; });
  Dispatch("SOnlClssGetEducationalBase", {});
  EXPECT_EQ(Toasts().back(), "عدم برقراری ارتباط لطفا دوباره تلاش کنید.");
  EXPECT_EQ(nav().Top(), kPlaceMainPage);

  server.On("SOnlClssEducationalBaseSelect", [](const ReceivedRequest&) {
    return "_[{\"EduBId\":7,\"EduBGradeNum\":7,\"EduBGradeName\":\"هفتم\",\"EduBDegreeName\":\"\"}"
           "]";
  });
  Dispatch("SOnlClssGetEducationalBase", {});
  // Success writes the title and grade markup into the first tab, opens its popup and pushes the
  // class place. BackFunc pops it again.
  EXPECT_EQ(Content("FirstTab-title"), "کلاس آنلاین کلوو");
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "id=\"SOCEduBGradeNum\""));
  EXPECT_TRUE(Opened("FirstTab-popup"));
  EXPECT_EQ(nav().Top(), kPlaceOnlineClasses);
  nav().BackFunc();
  Settle();
  EXPECT_EQ(nav().Top(), kPlaceMainPage);
}

// The request carries the chosen grade, the signed-in user and the role.
TEST_F(PlatformClassesTest, ClassListCarriesGradeUserAndRoleAndAnEmptyGradeSaysSo) {
  WithList();
  const ReceivedRequest r = Last("SOnlClssSelect");
  EXPECT_EQ(r.Field("SOnlClssEduBId"), "7");
  EXPECT_EQ(r.Field("UserId"), "17");
  EXPECT_EQ(r.Field("Rol"), "3");
  EXPECT_EQ(Content("edit-popup-title"), "کلاس های آنلاین کلوو");
  const std::string html = Content("edit-popup-pagecontent");
  EXPECT_TRUE(Has(html, "id=\"SOnlClssList\""));
  EXPECT_EQ(Count(html, "SOnlClssSheet("), 3u);
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);

  // An empty list toasts and keeps the current place; no empty list is drawn.
  server.On("SOnlClssSelect", [](const ReceivedRequest&) { return "_[]"; });
  Dispatch("SOnlClssGetList", {"9"});
  EXPECT_EQ(Toasts().back(), "کلاس آنلاینی برای این پایه تعریف نشده است.");
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
}

TEST_F(PlatformClassesTest, FilteringRedrawsTheListWithTheChosenTeachersClasses) {
  WithList();
  // Arguments are course then teacher, with -1 for any. Teacher 4 leaves only class 2.
  Dispatch("SOnlClssFilterCrsAndTeach", {"-1", "4"});
  std::string list = Content("SOnlClssList");
  EXPECT_TRUE(Has(list, "SOnlClssSheet(2)"));
  EXPECT_FALSE(Has(list, "SOnlClssSheet(1)"));
  Dispatch("SOnlClssFilterCrsAndTeach", {"-1", "-1"});
  EXPECT_EQ(Count(Content("SOnlClssList"), "SOnlClssSheet("), 3u);
  // A new list starts unfiltered.
  Dispatch("SOnlClssFilterCrsAndTeach", {"6", "-1"});
  // Reloading replaces the table, so all three classes are present again even though course 6
  // would keep only one.
  Dispatch("SOnlClssGetList", {"7"});
  EXPECT_EQ(form.Feature<TPlatformClasses>()->SOnlClssMemTable.RecordCount(), 3u);
}

TEST_F(PlatformClassesTest, RegisteringUpdatesTheClassWhoseIdWentOutAndClosesOnlyTheSheet) {
  WithList();
  // Opening the same sheet twice leaves one sheet place on the stack.
  Dispatch("SOnlClssSheet", {"1"});
  Dispatch("SOnlClssSheet", {"1"});
  EXPECT_EQ(
      std::count(form.Stack.Codes().begin(), form.Stack.Codes().end(), kPlaceServiceClassSheet), 1);
  EXPECT_TRUE(Has(Content("SOnlClssSheet-pageContent"),
                  "id=\"SOnlClssSheet-sheet-modal-inner\"><div class=\"block"));
  EXPECT_TRUE(Has(Content("SOnlClssSheet-pageContent"), "SOnlClssSabtNameOrEnseraf(1,1)"));
  EXPECT_EQ(page.CallsOf("OpenSheet").back().args.at(0), "#SOnlClssSheet");

  AudienceAnswer(1);
  // Class 3's sheet is made current before class 1's answer is read.
  ASSERT_TRUE(form.Commands().Dispatch({"KelvoOnlClssAudienceInUp", {"1", "1"}}));
  form.Feature<TPlatformClasses>()->SOnlClssMemTable.Locate("SOnlClssId", "3");
  Settle();
  const ReceivedRequest r = Last("SOnlClssAudienceInUp");
  EXPECT_EQ(r.Field("UserId"), "17");
  EXPECT_EQ(r.Field("SOnlClssId"), "1");
  EXPECT_EQ(r.Field("ParticipationFlag"), "1");
  // The answer updates class 1, whose id was sent, not the current row (class 3): the audience
  // goes 12 to 13 and registered goes to 1.
  EXPECT_EQ(Audience(1), "13/1");
  EXPECT_EQ(Audience(3), "12/0");
  // The list's remaining places are redrawn too: 30 minus 13 gives 17. The sheet is closed, so the
  // edit place is back on top.
  EXPECT_EQ(Content("Audience1"), "ظرفیت باقیمانده : 17 نفر");
  EXPECT_EQ(Toasts().back(), "done");
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);

  // Withdrawing while another place lies over the sheet leaves that place.
  Dispatch("SOnlClssSheet", {"2"});
  nav().StackPush(kPlaceVideoSessions);
  // Class 2 starts at 12 and registered. Withdrawing gives 11/0, and the place pushed over the
  // sheet stays on top.
  Dispatch("KelvoOnlClssAudienceInUp", {"2", "0"});
  EXPECT_EQ(Audience(2), "11/0");
  EXPECT_EQ(nav().Top(), kPlaceVideoSessions);
}

// A refusal leaves the row untouched, shows the server's message and keeps the sheet open.
TEST_F(PlatformClassesTest, ARefusedRegistrationChangesNothingAndBadArgumentsSendNothing) {
  WithList();
  Dispatch("SOnlClssSheet", {"1"});
  AudienceAnswer(0);
  Dispatch("KelvoOnlClssAudienceInUp", {"1", "1"});
  EXPECT_EQ(Audience(1), "12/0");
  EXPECT_EQ(Toasts().back(), "full");
  EXPECT_EQ(nav().Top(), kPlaceServiceClassSheet);
  // Flag 2, a non-numeric id and an unknown class 99 are each rejected before any request is sent.
  const auto sent = server.Received().size();
  Dispatch("KelvoOnlClssAudienceInUp", {"1", "2"});
  Dispatch("KelvoOnlClssAudienceInUp", {"x", "1"});
  Dispatch("SOnlClssSheet", {"99"});
  EXPECT_EQ(server.Received().size(), sent);
  EXPECT_EQ(nav().Top(), kPlaceServiceClassSheet);
  nav().BackFunc();
  Settle();
  // Going back from the sheet closes it by id and returns to the list place.
  EXPECT_EQ(page.CallsOf("CloseSheet").back().args.at(0), "#SOnlClssSheet");
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
}

TEST_F(PlatformClassesTest, OwnClassesOpenAtOnceForTheTeacherAndWaitForOthers) {
  // The desktop shell reports one browser; the class must be started with that browser's command.
  shell.browsers = {{"Google Chrome", "chrome"}};
  SignIn(1, kAll);
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceOnlineClasses});
  const std::string mine = "_" + Rows({ClassRow(501, 5, 17, ",\"SOnlClssTitle\":\"Fractions\"")});
  server.On("SOnlClssListUserDefined", [mine](const ReceivedRequest&) { return mine; });
  // The user's own classes for grade 7: class 501, taught by user 17, who is also the signed-in
  // user.
  Dispatch("SOnlClssListUserDefinedCall", {"7"});
  EXPECT_EQ(Content("edit-popup-title"), "کلاس های آنلاین من");
  EXPECT_TRUE(
      Has(Content("edit-popup-pagecontent"), "KelvoCommand(&quot;SOnlClssOpenUrl&quot;,[501,17])"));
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);

  const std::string classUrl = "https://meet.example/join?meetingID=kelvo-p501";
  conference.Answer("/create", "<response/>");
  conference.Answer("/running", kNotRunning);
  const std::string teacher = "_[{\"ExecFlag\":1,\"SOnlClssUrlCreateClass\":\"" +
                              conference.Url("/create") + "\",\"SOnlClssUrl\":\"" + classUrl +
                              "\",\"CheckStartClass\":\"" + conference.Url("/running") +
                              "\",\"ToastFlag\":1,\"Msg\":\"\"}]";
  server.On("KelvoOnlClassLinkCreate", [teacher](const ReceivedRequest&) { return teacher; });
  // The teacher matches the user, so the meeting is created through the create address and the
  // class address is opened at once. The running check is never called.
  Dispatch("SOnlClssOpenUrl", {"501", "17"});
  SettleFetches();
  EXPECT_EQ(Last("KelvoOnlClassLinkCreate").Field("TeacherUserId"), "17");
  EXPECT_EQ(conference.AllHits(), (std::vector<std::string>{"/create"}));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0], (std::vector<std::string>{"chrome", classUrl}));

  // Somebody else asks whether it runs and waits, the card naming the class.
  form.UserID = 18;
  Dispatch("SOnlClssListUserDefinedCall", {"7"});
  Dispatch("SOnlClssOpenUrl", {"501", "17"});
  SettleFetches();
  EXPECT_EQ(conference.Hits("/running"), 1u);
  EXPECT_EQ(shell.started.size(), 1u);
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "OnlClssWaitingCard"));
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "Fractions"));
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "09:30"));
  EXPECT_TRUE(form.Feature<TOnlineClasses>()->Waiting());
}

TEST_F(PlatformClassesTest, VideoCoursesOfAGradeWithCardsForNoneAndForFailures) {
  SignIn(3, kAll);
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceOnlineClasses});
  server.On("CourseSelectByEduBId",
            [](const ReceivedRequest&) { return "_[{\"CrsId\":9001,\"CrsName\":\"ریاضی\"}]"; });
  server.On("VideoCoursesSelectForKelvo", [](const ReceivedRequest&) { return "_[]"; });
  // The grade's courses fill a select whose change handler carries the grade. Option values are
  // id/name.
  Dispatch("VideoCoursesCrsSelect", {"7"});
  EXPECT_EQ(Last("CourseSelectByEduBId").Field("EduBId"), "7");
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "onchange=\"VideoCoursesSelect(7)\""));
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "value=\"9001/ریاضی\""));
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
  const ReceivedRequest all = Last("VideoCoursesSelectForKelvo");
  // The first load asks for every course and school of the grade, with -1 for each.
  EXPECT_EQ(all.Field("CourseId"), "-1");
  EXPECT_EQ(all.Field("SchoolId"), "-1");
  EXPECT_EQ(all.Field("EduBId"), "7");
  EXPECT_TRUE(Has(Content("VideoCoursesList"), "برای این پایه تحصیلی فیلم آموزشی ثبت نشده است."));

  // An empty answer for a chosen course gets its own card. The "Err" answer gets the
  // connection-failure card. Both stay on the same place.
  Dispatch("VideoCoursesList", {"9001", "7"});
  EXPECT_TRUE(Has(Content("VideoCoursesList"),
                  "برای این درس در این پایه تحصیلی فیلم آموزشی ثبت نشده است."));
  server.On("VideoCoursesSelectForKelvo", [](const ReceivedRequest&) { return "Err"; });
  Dispatch("VideoCoursesList", {"9001", "7"});
  EXPECT_TRUE(Has(Content("VideoCoursesList"), "عدم برقراری ارتباط"));
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
}

TEST_F(PlatformClassesTest, ASessionsVideoOpensInTheDesktopsBrowserAndOnlyAWebAddress) {
  SignIn(3, kAll);
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceOnlineClasses, kPlaceOnlineClassEdit});
  server.On("VideoCoursesSelectForKelvo", [](const ReceivedRequest&) {
    return "_[{\"Id\":601,\"Title\":\"Math 7\",\"Cover\":\"c.svg\",\"Teacher\":\"M\","
           "\"CrsName\":\"ریاضی\",\"Description\":\"\"}]";
  });
  server.On("GetVideoSessions", [](const ReceivedRequest&) {
    return "_[{\"Id\":6101,\"Title\":\"S1\",\"Session\":1,\"Chapter\":\"F1\",\"ReviewCount\":3,"
           "\"Rate\":9,\"Description\":\"d\"}]";
  });
  // Loads course 601 so that its title can name the sessions popup.
  Dispatch("VideoCoursesList", {"-1", "7"});
  Dispatch("VideoSessionsList", {"601"});
  EXPECT_EQ(Last("GetVideoSessions").Field("VideoCourseId"), "601");
  EXPECT_EQ(Content("edit1-popup-title"), "Math 7");
  EXPECT_TRUE(Opened("edit1-popup"));
  EXPECT_EQ(nav().Top(), kPlaceVideoSessions);

  struct Case {
    std::string link;
    std::vector<std::string> opened;
  } cases[] = {{"https://video.example/watch?v=1&u=2", {"https://video.example/watch?v=1&u=2"}},
               {"file:///etc/passwd", {}},
               {"javascript:alert(1)", {}}};
  for (const auto& c : cases) {
    shell.opened.clear();
    const std::string answer = "_[{\"Link\":\"" + c.link + "\"}]";
    server.On("GetVideoSessionLink", [answer](const ReceivedRequest&) { return answer; });
    Dispatch("VideoSessionLink", {"6101"});
    EXPECT_EQ(shell.opened, c.opened) << c.link;
    EXPECT_TRUE(shell.started.empty()) << c.link;
  }
  EXPECT_EQ(Last("GetVideoSessionLink").Field("UserId"), "17");
  // Going back closes the sessions popup by class selector.
  nav().BackFunc();
  Settle();
  EXPECT_EQ(page.CallsOf("ClosePopUpM").back().args.at(0), ".edit1-popup");
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);

  // No sessions: a toast, and the stack is unchanged.
  server.On("GetVideoSessions", [](const ReceivedRequest&) { return "_[]"; });
  Dispatch("VideoSessionsList", {"603"});
  EXPECT_EQ(Toasts().back(), "فیلم آموزشی برای نمایش وجود ندارد.");
  EXPECT_EQ(nav().Top(), kPlaceOnlineClassEdit);
}

TEST_F(PlatformClassesTest, WebinarCodesTravelAsTypedAndEachRoleJoinsItsWay) {
  shell.browsers = {{"Mozilla Firefox", "firefox"}};
  // The webinar page is reached from the first page, which is listed twice on the stack.
  nav().ResetStack({kPlaceFirstPage, kPlaceFirstPage});
  Dispatch("Webinar", {});
  EXPECT_EQ(Content("KelvoRegistry-title"), "وبینار کلوو");
  EXPECT_TRUE(Has(Content("KelvoRegistry-popup-pagecontent"), "id=\"RgstSchlcode\""));
  EXPECT_TRUE(Opened("KelvoRegistry"));
  EXPECT_EQ(nav().Top(), kPlaceWebinar);

  // Not digits: nothing is sent.
  for (const char* code : {"", "12-3", "1e5"}) {
    Dispatch("WebinarOpenUrl", {code, "A", "B"});
    EXPECT_EQ(Toasts().back(), "لطفا کد وبینار را درست وارد نمایید.") << code;
  }
  EXPECT_TRUE(server.Received().empty());

  const std::string url = "https://meet.example/join?meetingID=kelvo-w1";
  conference.Answer("/running", kNotRunning);
  conference.Answer("/create", "<response/>");
  // role is the UserRol the server assigns; second is the address asked before opening, either the
  // running check or the create address.
  auto answer = [&](int role, const std::string& second) {
    const std::string text = "_[{\"ExecFlag\":1,\"UserRol\":" + std::to_string(role) +
                             ",\"OnlClssUrlCreateClass\":\"" + second + "\",\"OnlClssUrl\":\"" +
                             url + "\",\"ToastFlag\":1,\"Msg\":\"\"}]";
    server.On("WebinarUrl", [text](const ReceivedRequest&) { return text; });
  };
  // An attendee whose webinar has not begun is told so in the webinar's words.
  answer(3, conference.Url("/running"));
  const std::string first = "نام، \"الف\" (1)";
  const std::string last = "O'Brien | 50%";
  // A code typed in non-ASCII digits is sent as ASCII digits with its leading zeros ("0012345").
  // Names with quotes, commas, pipes and percent signs are sent unchanged.
  Dispatch("WebinarOpenUrl", {"۰۰۱۲۳۴۵", first, last});
  SettleFetches();
  const ReceivedRequest r = Last("WebinarUrl");
  EXPECT_EQ(r.Field("OnlClssCode"), "0012345");
  EXPECT_EQ(r.Field("UserFirstName"), first);
  EXPECT_EQ(r.Field("UserLastName"), last);
  ASSERT_FALSE(Dialogs().empty());
  EXPECT_EQ(Dialogs().back(),
            "وبینار مدنظر هنوز آغاز نشده است. لطفا چند لحظه بعد دوباره تلاش نمایید.");
  EXPECT_TRUE(shell.started.empty());
  // Unlike a class, a webinar that has not begun shows a dialog and starts no waiting.
  EXPECT_FALSE(form.Feature<TOnlineClasses>()->Waiting());

  // The host creates the meeting, then opens it at once.
  answer(1, conference.Url("/create"));
  Dispatch("WebinarOpenUrl", {"7001001", "A", "B"});
  SettleFetches();
  EXPECT_EQ(conference.Hits("/create"), 1u);
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0], (std::vector<std::string>{"firefox", url}));

  // A wrong code: the server's message, nothing opened.
  server.On("WebinarUrl", [](const ReceivedRequest&) {
    return "_[{\"ExecFlag\":0,\"UserRol\":0,\"OnlClssUrlCreateClass\":\"\",\"OnlClssUrl\":\"\","
           "\"ToastFlag\":1,\"Msg\":\"wrong code\"}]";
  });
  Dispatch("WebinarOpenUrl", {"999", "A", "B"});
  SettleFetches();
  EXPECT_EQ(Toasts().back(), "wrong code");
  EXPECT_EQ(shell.started.size(), 1u);
  nav().BackFunc();
  Settle();
  EXPECT_EQ(page.CallsOf("ClosePopUpM").back().args.at(0), ".KelvoRegistry");
}

// Signing out closes the table and clears its filter, so a later user never sees the old list
// filtered.
TEST_F(PlatformClassesTest, SignOutForgetsTheListAndItsFilter) {
  WithList();
  Dispatch("SOnlClssFilterCrsAndTeach", {"6", "-1"});
  platform().SignOut();
  EXPECT_FALSE(form.Feature<TPlatformClasses>()->SOnlClssMemTable.Active());
  EXPECT_FALSE(form.Feature<TPlatformClasses>()->SOnlClssMemTable.Filtered());
}

}  // namespace
}  // namespace kelvo::test
