// Workbooks against a real form, the loopback API server and a recording
// page: marks and their descriptive labels, the report card's tables, and
// the student, parent, manager and teacher screens.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

#include "admin/Workbook.h"
#include "app/Navigation.h"
#include "unit/admin/AdminMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// Reads a JSON array of rows into a memory table.
TMemTable Table(const std::string& json) {
  return RowsFrom(json);
}

TEST(WorkbookMarks, DescriptiveLevelsForPrimaryGradesAndTextOtherwise) {
  struct Case {
    std::string mark;
    int level;
    bool onCard;
    std::string shown;
  };
  const Case cases[] = {
      {"1", 3, false, "خیلی خوب"},
      {"2.5", 6, false, "خوب"},
      {"2.5", 6, true, "خوب"},
      {"3.99", 1, true, "قابل قبول"},
      {"4.5", 6, false, "نیاز به آموزش"},
      {"4.5", 6, true, "نیاز به آموزش بیشتر"},
      {"5", 6, true, ""},
      {"0.5", 6, true, ""},
      {"", 6, true, ""},
      {"x", 6, true, ""},
      {"2.5", 7, true, "2.5"},
      {"18.25", 0, false, "18.25"},
      {"19.0", 8, true, "19"},
      {"20.00", 8, true, "20"},
      {"19.05", 8, true, "19.05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WorkbookMark(c.mark, c.level, c.onCard), c.shown)
        << c.mark << " level " << c.level << (c.onCard ? " card" : " list");
  }
  // The three cases fit a shift of five modulo twelve: (7 + 5) % 12 = 0, (1 + 5) % 12 = 6 and (6 +
  // 5) % 12 = 11.
  EXPECT_EQ(SchoolMonthOfShamsiMonth(7), 0);   // مهر
  EXPECT_EQ(SchoolMonthOfShamsiMonth(1), 6);   // فروردین
  EXPECT_EQ(SchoolMonthOfShamsiMonth(6), 11);  // شهریور
}

constexpr const char* kCell = "<td>";

TEST(WorkbookCard, HistoryFillsOnlyTheMonthsItHasAndRanksComeFromTheLastRow) {
  auto history = Table(
      "[{\"WrkType\":2,\"WrkTotalAverage\":17,\"ClassRank\":3,\"LevelRank\":9,"
      "\"countclass\":20,\"countLevel\":60},"
      "{\"WrkType\":0,\"WrkTotalAverage\":18.5,\"ClassRank\":2,\"LevelRank\":7,"
      "\"countclass\":21,\"countLevel\":61}]");
  // The second argument picks the table (1 header, 2 courses, 3 history), and the third is the
  // class level that decides between labels and numbers.
  const std::string html = WorkbookCreate(history, 3, 8).Str();
  const std::string cell = kCell;
  // مهر and آذر filled whatever the rows' order, the other six left empty.
  EXPECT_TRUE(Has(html, cell + "معدل دوره</td>" + cell + "18.5</td>" + cell + "</td>" + cell +
                            "17</td>" + cell + "</td>"));
  // Six empty cells in each of two rows: only months 0 and 2 have data.
  EXPECT_EQ(Count(html, cell + "</td>"), 2u * 6u);
  // Counts and ranks come from the last row (21, 2), not the first (20, 3).
  EXPECT_TRUE(Has(html, cell + "کلاس </td>" + cell + "21</td>" + cell + "2</td>"));
  EXPECT_TRUE(Has(html, cell + "پایه </td>" + cell + "61</td>" + cell + "7</td>"));
}

TEST(WorkbookCard, ACourseOutsideTheLevelsShowsAnEmptyMarkNotThePreviousLabel) {
  auto courses = Table(
      "[{\"CrsName\":\"Art <i>\",\"CrsUnit\":1,\"CrsAvg\":2,\"StdClassRank\":1,"
      "\"StdLevelRank\":2,\"WrkTotalAverage\":2.5},"
      "{\"CrsName\":\"Music\",\"CrsUnit\":1,\"CrsAvg\":7,\"StdClassRank\":4,"
      "\"StdLevelRank\":5,\"WrkTotalAverage\":2.5}]");
  // At level 6, course average 2 shows as the good label, while 7 lies outside the labels and
  // leaves its cell empty.
  const std::string html = WorkbookCreate(courses, 2, 6).Str();
  const std::string cell = kCell;
  EXPECT_TRUE(Has(html, cell + "Art &lt;i&gt;</td>" + cell + "1</td>" + cell + "خوب</td>"));
  EXPECT_TRUE(Has(html, cell + "Music</td>" + cell + "1</td>" + cell + "</td>"));
  EXPECT_TRUE(Has(html, "<strong class=\"workbook-total\">خوب</strong>"));
  // One empty cell is Music's mark, and four more are elsewhere in the card.
  EXPECT_EQ(Count(html, cell + "</td>"), 1u + 4u);
}

// Sci has no marks (tedad 0) and is left out. Max is 20 and min is 12. The average is (16.5 +
// 17.25) / 2 = 16.875, shown as 16.88, and the count is 10 + 5 = 15.
TEST(WorkbookTeacher, SummaryCountsOnlyCoursesWithMarks) {
  auto rows = Table(
      "[{\"CrsName\":\"Math\",\"ClassName\":\"7A\",\"maxgrade\":19,\"average\":16.5,"
      "\"mingrade\":12,\"tedad\":10},"
      "{\"CrsName\":\"Sci\",\"ClassName\":\"7A\",\"maxgrade\":0,\"average\":0,"
      "\"mingrade\":0,\"tedad\":0},"
      "{\"CrsName\":\"Art\",\"ClassName\":\"8B\",\"maxgrade\":20,\"average\":17.25,"
      "\"mingrade\":14,\"tedad\":5}]");
  const std::string html = WorkbookCreateTeacher(rows, "Ali <b>", "School").Str();
  EXPECT_TRUE(Has(html, std::string(kCell) + "Ali &lt;b&gt;</td>"));
  const std::string total = "<td><strong class=\"workbook-total\">";
  EXPECT_TRUE(Has(html, total + "20</strong></td>" + total + "16.88</strong></td>" + total +
                            "12</strong></td>" + total + "15</strong></td>"));
  auto none = Table(
      "[{\"CrsName\":\"Sci\",\"ClassName\":\"7A\",\"maxgrade\":0,"
      "\"average\":0,\"mingrade\":0,\"tedad\":0}]");
  // With only markless courses, no total row is drawn.
  EXPECT_FALSE(Has(WorkbookCreateTeacher(none, "A", "S").Str(), "میانگین کل نمرات دبیر"));
}

// A student whose id is no number was sent on as text: the row is left out.
TEST(WorkbookManager, AStudentWhoseIdIsNoNumberIsLeftOut) {
  auto rows = Table(
      "[{\"WrkType\":1,\"UserId\":\"1003);x(//\",\"UserSname\":\"Bad\"},"
      "{\"WrkType\":1,\"UserId\":1004,\"UserSname\":\"Reza\",\"WrkTotalAverage\":17}]");
  // The row with a non-numeric UserId is dropped, and only 1004's command is sent.
  const std::string html = WorkBookStdListCreate(rows, 8).Str();
  EXPECT_FALSE(Has(html, "Bad"));
  EXPECT_EQ(Sent(html),
            std::vector<std::string>{
                "OpenPopUpM(\".edit-popup\");KelvoCommand(\"WorkbookDrow\",[1,1,1004])"});
}

// Every text the server sends, in each builder.
TEST(WorkbookMarkup, NoValueChangesTheMarkupOrItsHandlers) {
  // Builds two identical rows with the probe in the given columns. WrkType, WrkTypeId and UserId
  // stay numeric so that the rows are not dropped as bad ids.
  const auto table = [](const std::vector<std::string>& columns, const std::string& v) {
    nlohmann::json row;
    for (const auto& c : columns) row[c] = v;
    row["WrkType"] = 1;
    row["WrkTypeId"] = 1;
    row["UserId"] = 1003;
    return Table(nlohmann::json::array({row, row}).dump());
  };
  ExpectSafe({
      {"list",
       [&](const std::string& v) {
         auto t = table({"WrkTypeName", "WrkTotalAverage"}, v);
         return WorkbookListCreate(t).Str();
       }},
      {"header",
       [&](const std::string& v) {
         auto t = table(
             {"schlName", "UserSname", "UserLname", "StdFathername", "ClassName", "Classlevel"}, v);
         return WorkbookCreate(t, 1, 8).Str();
       }},
      {"courses",
       [&](const std::string& v) {
         auto t = table(
             {"CrsName", "CrsUnit", "CrsAvg", "StdClassRank", "StdLevelRank", "WrkTotalAverage"},
             v);
         return WorkbookCreate(t, 2, 8).Str();
       }},
      {"history",
       [&](const std::string& v) {
         auto t =
             table({"WrkTotalAverage", "ClassRank", "countclass", "countLevel", "LevelRank"}, v);
         return WorkbookCreate(t, 3, 8).Str();
       }},
      {"months",
       [&](const std::string& v) {
         auto t = table({"WrkTypeName"}, v);
         return WorkbookMonthComboCreate(t, 1).Str();
       }},
      {"students",
       [&](const std::string& v) {
         auto t = table({"UserSname", "UserLname", "WrkTotalAverage"}, v);
         return WorkBookStdListCreate(t, 8).Str();
       }},
      {"teacher",
       [&](const std::string& v) {
         auto t = table({"CrsName", "ClassName", "maxgrade", "average", "mingrade", "tedad"}, v);
         return WorkbookCreateTeacher(t, v, v).Str();
       }},
  });
}

// A list whose month name holds every byte a command address would break on.
TEST(WorkbookChart, MonthlyTotalsInSchoolOrderOnTheLatestCardsScale) {
  // Out of order, one total no number, one card of a primary class before
  // the student moved up.
  auto t = Table(R"([{"WrkType":2,"WrkTypeName":"Azar","WrkTotalAverage":17.5,"ClassLev":7},
    {"WrkType":0,"WrkTypeName":"Mehr <b>","WrkTotalAverage":18.25,"ClassLev":7},
    {"WrkType":1,"WrkTypeName":"Aban","WrkTotalAverage":"x","ClassLev":7},
    {"WrkType":11,"WrkTypeName":"Shahrivar","WrkTotalAverage":2,"ClassLev":6}])");
  // The last card's class is primary: only its card, on the levels.
  nlohmann::json d = WorkbookChartData(t);
  // By school order the latest card is WrkType 11 at class level 6. Only that card is charted, its
  // 2 as the good label, together with the four descriptive levels.
  EXPECT_EQ(d["labels"], nlohmann::json({"Shahrivar"}));
  EXPECT_EQ(d["texts"], nlohmann::json({"خوب"}));
  EXPECT_EQ(d["levels"].size(), 4u);
  auto numbers = Table(R"([{"WrkType":2,"WrkTypeName":"Azar","WrkTotalAverage":17.5,"ClassLev":7},
    {"WrkType":0,"WrkTypeName":"Mehr <b>","WrkTotalAverage":18.25,"ClassLev":7},
    {"WrkType":1,"WrkTypeName":"Aban","WrkTotalAverage":"x","ClassLev":7}])");
  // All cards are at level 7. They are ordered by WrkType 0, 1, 2 whatever the row order, the
  // unreadable total becomes null, and no levels are given.
  d = WorkbookChartData(numbers);
  EXPECT_EQ(d["labels"], nlohmann::json({"Mehr <b>", "Aban", "Azar"}));
  EXPECT_EQ(d["values"], nlohmann::json({18.25, nullptr, 17.5}));
  EXPECT_TRUE(d["levels"].empty());
  TMemTable none;
  // An empty table gives empty values.
  EXPECT_TRUE(WorkbookChartData(none)["values"].empty());
}

// Month 0 is at level 7 with 18.17, and month 1 is at level 6 with 2.5. The first name carries a
// comma, parentheses, quotes and a tag.
const char* kList =
    "_[{\"WrkType\":0,\"WrkTypeName\":\"Mehr, (1) 'x' <b>\",\"WrkTotalAverage\":18.17,"
    "\"ClassLev\":7},"
    "{\"WrkType\":1,\"WrkTypeName\":\"Aban\",\"WrkTotalAverage\":2.5,\"ClassLev\":6}]";

class WorkbookTest : public ScreenTest {
 protected:
  TWorkbook& workbook() { return *form.Feature<TWorkbook>(); }
  // The last content put into place, by either call.
  // Noon in Tehran on a Gregorian day.
  void Today(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    // sys_days is midnight UTC, and nine hours later stays on the same calendar day, both in UTC
    // and locally.
    ui.SetNow(sys_days{year{y} / month{m} / day{d}} + hours{9});
  }
  void OpenCard() {
    // The header has class level 6 and a last name needing escapes, and the one course has CrsAvg
    // 1 with total 2.5; the history request fails.
    server.On("stdworkbookSpecification", [](const ReceivedRequest&) {
      return "_[{\"schlName\":\"S\",\"UserSname\":\"Sara\",\"UserLname\":\"<R>\","
             "\"StdFathername\":\"Ali\",\"ClassName\":\"7A\",\"Classlevel\":\"7\","
             "\"ClassLev\":6}]";
    });
    server.On("stdworkbook", [](const ReceivedRequest&) {
      return "_[{\"CrsName\":\"Math\",\"CrsUnit\":4,\"CrsAvg\":1,\"StdClassRank\":1,"
             "\"StdLevelRank\":1,\"WrkTotalAverage\":2.5}]";
    });
    server.On("WorkbookHistory", [](const ReceivedRequest&) { return "Err: down"; });
  }
};

TEST_F(WorkbookTest, ParentListsTheChildsWorkbooksAndOpensOneByMonth) {
  SignIn(2, kAll);
  form.CurentStudentId = "1003";
  server.On("stdworkbooklist", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("stdid"), "1003");
    return kList;
  });
  workbook().WorkbookListDrow();
  Settle();
  const std::string list = Content("FirstTab-pagecontent");
  const std::string open = "OpenPopUpM(\".edit-popup\");KelvoCommand(\"WorkbookDrow\",";
  // Parents' commands end in -1; the student is taken from the form, not from the command.
  EXPECT_EQ(Sent(list), (std::vector<std::string>{open + "[0,0,-1])", open + "[1,1,-1])"}));
  EXPECT_TRUE(Has(list, "Mehr, (1) &#39;x&#39; &lt;b&gt;") || Has(list, "Mehr, (1) &#x27;x&#x27;"))
      << list;
  EXPECT_FALSE(Has(list, "<b>"));
  // Primary totals show their level.
  EXPECT_TRUE(Has(list, "kv-ltr\">18.17</strong>"));
  EXPECT_TRUE(Has(list, "kv-ltr\">خوب</strong>"));
  // The chart above the list draws the months' totals.
  EXPECT_TRUE(Has(list, "id=\"WorkbookChart\""));
  const auto chart = page.CallsOf("WorkbookChart");
  ASSERT_EQ(chart.size(), 1u);
  // The latest card, month 1, is primary, so only it is charted.
  EXPECT_EQ(nlohmann::json::parse(chart[0].args.at(1))["labels"], nlohmann::json({"Aban"}));

  OpenCard();
  // The second and third arguments are deliberately bogus; the requests below show they are not
  // used.
  Dispatch("WorkbookDrow", {"0", "whatever", "77"});
  // The parent's child, not the id in the command.
  EXPECT_EQ(Last("stdworkbookSpecification").Field("stdUid"), "1003");
  EXPECT_EQ(Last("stdworkbook").Field("WType"), "0");
  EXPECT_EQ(Last("WorkbookHistory").Field("stdUid"), "1003");
  EXPECT_EQ(nav().Top(), kPlaceWorkbookDetails);
  // The name from the list's row, whole; the failed history left out.
  EXPECT_TRUE(Has(Content("edit-popup-title"), " کارنامه Mehr, (1) "));
  EXPECT_FALSE(Has(Content("edit-popup-title"), "<b>"));
  const std::string card = Content("edit-popup-pagecontent");
  EXPECT_TRUE(Has(card, "Sara &lt;R&gt;"));
  // CrsAvg 1 shows the very-good label, and total 2.5 shows the good label.
  EXPECT_TRUE(Has(card, ">خیلی خوب</td>"));
  EXPECT_TRUE(Has(card, ">خوب</strong>"));
  EXPECT_FALSE(Has(card, "سوابق"));
  nav().BackFunc();
  // Going back closes the edit popup.
  EXPECT_TRUE(Has(page.CallLines("ClosePopUpM").back(), "edit-popup"));
}

TEST_F(WorkbookTest, FailuresTakeTheirCards) {
  SignIn(3, kAll);
  server.On("stdworkbooklist", [](const ReceivedRequest& r) {
    // With role 3 the list is asked for the signed-in user's own id, 17.
    EXPECT_EQ(r.Field("stdid"), "17");
    return "_[]";
  });
  workbook().WorkbookListDrow();
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "برای شما کارنامه ای ثبت نشده است!"));
  server.On("stdworkbooklist", [](const ReceivedRequest&) { return "Err: down"; });
  workbook().WorkbookListDrow();
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "اتصال به اینترنت"));

  for (const char* sp : {"stdworkbookSpecification", "stdworkbook", "WorkbookHistory"})
    server.On(sp, [](const ReceivedRequest&) { return "Err: down"; });
  // When all three card requests fail, the support message fills the card.
  Dispatch("WorkbookDrow", {"1", "x", "-1"});
  EXPECT_EQ(Last("stdworkbook").Field("stdUid"), "17");
  EXPECT_TRUE(Has(Content("edit-popup-pagecontent"), "مشکلی پیش اومده لطفا با پشتیبانی"));
  // Without a list the month's own name titles the card.
  OpenCard();
  Dispatch("WorkbookDrow", {"1", "x", "-1"});
  // With no list rows loaded, the title uses the month's own name for WrkType 1.
  EXPECT_EQ(Content("edit-popup-title"), " کارنامه آبان ماه");
}

class WorkbookManagerTest : public WorkbookTest {
 protected:
  // Signs in as role 4 with classes, sets the day, serves the twelve month types with ids 0 to 11
  // in school order, then draws the picker.
  void Open(int y, unsigned m, unsigned d) {
    SignIn(4, kAll);
    WithClasses();
    Today(y, m, d);
    server.On("WrkTypeSelect", [](const ReceivedRequest&) {
      std::string rows = "_[";
      const char* names[] = {"مهر",     "آبان",     "آذر",   "دی",  "بهمن",  "اسفند",
                             "فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور"};
      for (int i = 0; i < 12; ++i)
        rows += std::string(i ? "," : "") + "{\"WrkTypeId\":" + std::to_string(i) +
                ",\"WrkTypeName\":\"" + names[i] + "\"}";
      return rows + "]";
    });
    workbook().WTypeDrowForManager();
    Settle();
  }
};

const char* kStudents =
    "_[{\"WrkType\":11,\"WrkTypeName\":\"شهریور\",\"WrkTotalAverage\":17.5,\"ClassLev\":9,"
    "\"UserId\":1003,\"UserSname\":\"Sara\",\"UserLname\":\"<R>\"}]";

TEST_F(WorkbookManagerTest, TodaysMonthIsSelectedAndItsStudentsListed) {
  server.On("ShowMonthlyWorkbook", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ClassId"), "5");
    return kStudents;
  });
  // A Gregorian day in Shahrivar maps to school month 11, which is both selected and requested.
  Open(2026, 9, 1);  // شهریور
  const std::string picker = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(picker, "<option value=\"11\" selected>شهریور</option>"));
  EXPECT_EQ(Count(picker, " selected"), 1u);
  EXPECT_EQ(Last("ShowMonthlyWorkbook").Field("WType"), "11");
  const std::string students = Content("WorkBookStdList");
  // The command may sit in markup with escaped quotes, so both forms are accepted.
  EXPECT_TRUE(Has(Sent(students).at(0), "&quot;WorkbookDrow&quot;,[11,11,1003]") ||
              Has(Sent(students).at(0), "\"WorkbookDrow\",[11,11,1003]"));
  EXPECT_TRUE(Has(students, "Sara &lt;R&gt;"));
  EXPECT_TRUE(Has(students, ">17.5</strong>"));
  // Deleting the month's cards asks first, from a destructive button.
  EXPECT_EQ(Sent(Content("WorkBookCreateDeleteCard")),
            std::vector<std::string>{"WorkBookDeleteConfirm(11)"});
  EXPECT_TRUE(Has(Content("WorkBookCreateDeleteCard"), "kv-btn-destructive"));
}

TEST_F(WorkbookManagerTest, CreatesDeletesAndRetriesAMonth) {
  server.On("ShowMonthlyWorkbook", [](const ReceivedRequest&) { return "_[]"; });
  // A day in Aban selects month 1. With no students, the card offers creation instead of deletion.
  Open(2026, 11, 1);  // آبان
  EXPECT_EQ(Sent(Content("WorkBookCreateDeleteCard")),
            std::vector<std::string>{"WorkBookCreate(1)"});

  server.On("MonthlyWorkbook", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("OE"), "op");
    EXPECT_EQ(r.Field("WType"), "1");
    return kStudents;
  });
  // Creation sends OE "op" and the month. The returned students are listed, and the card switches
  // to deletion.
  Dispatch("WorkBookCreate", {"1"});
  EXPECT_TRUE(Has(Content("WorkBookStdList"), "Sara"));
  EXPECT_EQ(Sent(Content("WorkBookCreateDeleteCard")),
            std::vector<std::string>{"WorkBookDeleteConfirm(1)"});

  server.On("WorkbookDelete", [](const ReceivedRequest&) { return "Err: locked"; });
  // A refused delete shows the retry toast and keeps the list.
  Dispatch("WorkBookDelete", {"1"});
  EXPECT_EQ(Toasts().back(), "لطفا دوباره تلاش نمایید.");
  EXPECT_TRUE(Has(Content("WorkBookStdList"), "Sara"));
  server.On("WorkbookDelete", [](const ReceivedRequest&) { return "OK"; });
  Dispatch("WorkBookDelete", {"1"});
  EXPECT_EQ(Content("WorkBookStdList"), "");
  EXPECT_EQ(Sent(Content("WorkBookCreateDeleteCard")),
            std::vector<std::string>{"WorkBookCreate(1)"});

  server.On("MonthlyWorkbook", [](const ReceivedRequest&) { return "Err: down"; });
  Dispatch("WorkBookCreate", {"1"});
  EXPECT_EQ(Toasts().back(), "عدم برقراری ارتباط لطفا دوباره تلاش کنید.");

  server.On("ShowMonthlyWorkbook", [](const ReceivedRequest&) { return "Err: down"; });
  // When changing month fails, the list holds a retry command for that month and the create/delete
  // card is cleared.
  Dispatch("ChangeWrkType", {"3"});
  EXPECT_EQ(Sent(Content("WorkBookStdList")), std::vector<std::string>{"ChangeWrkType(3)"});
  EXPECT_EQ(Content("WorkBookCreateDeleteCard"), "");
}

TEST_F(WorkbookManagerTest, AMonthListThatCannotBeReadOffersTheTileAgain) {
  SignIn(4, kAll);
  server.On("WrkTypeSelect", [](const ReceivedRequest&) { return "Err: down"; });
  workbook().WTypeDrowForManager();
  Settle();
  // A failed month list leaves only the tile's own command, so it can be opened again.
  EXPECT_EQ(Sent(Content("FirstTab-pagecontent")), std::vector<std::string>{"HomeListClick(0,8)"});
  EXPECT_EQ(Last("WrkTypeSelect").Field("OE"), "Op");
}

TEST_F(WorkbookTest, TeacherSeesTheMonthsStatisticsOrNothingInSummer) {
  SignIn(1, kAll);
  // A day in Mordad gives the teacher the no-workbook message without any request to the server.
  Today(2026, 8, 1);  // مرداد
  workbook().WorkbookDrowTeacher(-1);
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "کارنامه ای موجود نمیباشد."));
  EXPECT_TRUE(server.Received().empty());

  Today(2026, 11, 1);  // آبان
  server.On("ShowMonthlyTeacherWorkbook", [](const ReceivedRequest& r) {
    // TeacherId is "0", and TeacherUserId is the signed-in user's 17.
    EXPECT_EQ(r.Field("TeacherId"), "0");
    EXPECT_EQ(r.Field("TeacherUserId"), "17");
    return "_[{\"CrsName\":\"Math\",\"ClassName\":\"7A\",\"maxgrade\":19,\"average\":16.5,"
           "\"mingrade\":12,\"tedad\":10}]";
  });
  workbook().WorkbookDrowTeacher(-1);
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "<option value=\"1\" selected>آبان</option>"));
  EXPECT_EQ(Last("ShowMonthlyTeacherWorkbook").Field("WType"), "1");
  EXPECT_TRUE(Has(Content("WorkBookTeacher"), ">Ali Rad</td>"));
  EXPECT_TRUE(Has(Content("WorkBookTeacher"), ">16.5</td>"));

  server.On("ShowMonthlyTeacherWorkbook", [](const ReceivedRequest&) { return "_[]"; });
  // Picking month 4 requests it and selects Bahman in the picker; an empty reply shows the
  // no-workbook message in the teacher's area.
  Dispatch("WorkbookDrowTeacher", {"4"});
  EXPECT_EQ(Last("ShowMonthlyTeacherWorkbook").Field("WType"), "4");
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "<option value=\"4\" selected>بهمن</option>"));
  EXPECT_TRUE(Has(Content("WorkBookTeacher"), "کارنامه ای موجود نمیباشد."));
  server.On("ShowMonthlyTeacherWorkbook", [](const ReceivedRequest&) { return "Err: down"; });
  // A failed request shows the connection message in the same area.
  Dispatch("WorkbookDrowTeacher", {"4"});
  EXPECT_TRUE(Has(Content("WorkBookTeacher"), "اتصال به اینترنت"));
}

}  // namespace
}  // namespace kelvo::test
