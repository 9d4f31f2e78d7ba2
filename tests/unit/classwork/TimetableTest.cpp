// The class timetable: the grid's walk over the rows, the week count, and the
// section against a real form and the loopback API server.
#include <gtest/gtest.h>

#include "classwork/Timetable.h"
#include "net/MemTable.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// The cells of the day's row (day 1 Saturday .. 7 Friday).
std::string DayRow(const std::string& html, int day) {
  std::size_t at = html.find("<tbody>");
  for (int d = 1; d <= day; ++d) at = html.find("<tr", at + 1);
  return html.substr(at, html.find("</tr>", at) - at);
}

TTimetableRow Row(int day, int zang, int odd, std::string course, std::string start = "730",
                  std::string end = "815") {
  return {day, zang, odd, std::move(start), std::move(end), std::move(course), "T", "R"};
}

TEST(TimetableGrid, ColumnsHeadersGapsAndDaysWithoutRows) {
  const std::vector<TTimetableRow> rows = {Row(1, 1, 0, "Math"), Row(1, 2, 0, "Art", "830", "915"),
                                           Row(2, 6, 0, "Gym", "1300", "x"),
                                           Row(3, 2, 0, "Sci", "1000", "1045")};
  const std::string html = ClassroomApp(rows, {});
  // Six period columns for every day; period 3 occurs on no day.
  EXPECT_EQ(Count(DayRow(html, 1), "<td"), 7u);
  EXPECT_EQ(Count(DayRow(html, 7), ">-</td>"), 6u);
  EXPECT_TRUE(Has(html, ">07:30 - 08:15</th>"));
  EXPECT_TRUE(Has(html, ">08:30 - 09:15</th>"));  // the first row of period 2, whatever its day
  EXPECT_TRUE(Has(html, ">-</th>"));
  EXPECT_TRUE(Has(html, ">13:00 - 00:00</th>"));
  EXPECT_EQ(Count(DayRow(html, 2), ">-</td>"), 5u);
}

TEST(TimetableGrid, AlternatingAndRepeatedSlotsNeverStopTheWeek) {
  struct Case {
    const char* what;
    std::vector<TTimetableRow> rows;
    std::size_t mathOnMonday;
  };
  const Case cases[] = {
      {"alternating pair", {Row(1, 1, 1, "Odd"), Row(1, 1, 2, "Even"), Row(3, 1, 0, "Math")}, 1},
      {"every-week row twice", {Row(1, 1, 0, "Art"), Row(1, 1, 0, "Art"), Row(3, 1, 0, "Math")}, 1},
      {"alternating row repeated",
       {Row(1, 1, 1, "Odd"), Row(1, 1, 1, "Odd"), Row(1, 1, 2, "Even"), Row(3, 1, 0, "Math")},
       1},
      // The last row alternates with nothing after it.
      {"alternating at the end", {Row(3, 1, 0, "Math"), Row(5, 1, 1, "Odd")}, 1},
  };
  for (const auto& c : cases) {
    const std::string html = ClassroomApp(c.rows, {});
    EXPECT_EQ(Count(DayRow(html, 3), "Math"), c.mathOnMonday) << c.what;
    EXPECT_LE(Count(html, "Art"), 1u) << c.what;
    EXPECT_LE(Count(html, "Odd"), 1u) << c.what;
  }
  const std::string pair = ClassroomApp(cases[0].rows, {1, false});
  EXPECT_LT(pair.find("Odd"), pair.find("border-top: 2px solid lightgrey"));
  EXPECT_LT(pair.find("border-top: 2px solid lightgrey"), pair.find("Even"));
  // The even week's entry is this week's; today's row is marked.
  EXPECT_LT(pair.find("kelvo-this-week"), pair.find("Even"));
  EXPECT_GT(pair.find("kelvo-this-week"), pair.find("Odd"));
  EXPECT_TRUE(Has(DayRow(pair, 1), "kelvo-today"));
  EXPECT_FALSE(Has(DayRow(pair, 2), "kelvo-today"));
}

TEST(TimetableGrid, ServerTextIsEscaped) {
  std::vector<TTimetableRow> rows = {Row(1, 1, 0, "<img src=x onerror=alert(1)>")};
  rows[0].room = "R'1";
  const std::string html = ClassroomApp(rows, {});
  EXPECT_FALSE(Has(html, "<img"));
  EXPECT_TRUE(Has(html, "R&#39;1"));
}

TEST(TimetableWeek, ShamsiWeeksRunSaturdayToFridayFromTheNewYear) {
  struct Case {
    std::string date;
    int week;
  };
  const Case cases[] = {
      {"1405/01/01", 1},                     // a Saturday
      {"1405/01/07", 1},                     // the Friday after it
      {"1405/01/08", 2}, {"1404/01/01", 1},  // a Friday: its week began in the year before
      {"1404/01/02", 2}, {"1405/09/21", 39}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ShamsiWeekOfYear(c.date), c.week) << c.date;
  EXPECT_EQ(WeekText("1405/09/21"), "(هفته فرد)");
  EXPECT_EQ(WeekText("1405/01/08"), "(هفته زوج)");
}

// ---- the section ----

class TimetableTest : public ScreenTest {
 protected:
  TTimetable& timetable() { return *form.Feature<TTimetable>(); }
};

TEST_F(TimetableTest, FetchedOnceUntilTheSelectionChanges) {
  SignIn(2, kAll);
  form.CurentStudentId = "31";
  int asked = 0;
  server.On("BarnameClassi", [&asked](const ReceivedRequest& r) {
    ++asked;
    EXPECT_EQ(r.Field("Rool"), "2");
    EXPECT_EQ(r.Field("studentUserId"), "31");
    return "_[{\"TtableDay\":1,\"TtableZang\":1,\"TtableOddEnent\":0,\"TtableTimeStart\":730,"
           "\"TtableTimeEnd\":815,\"CrsName\":\"Math\",\"UserLname\":\"T\",\"RoomName\":\"R\"}]";
  });
  timetable().DrowClassProgram("17", 2);
  Settle();
  // 1405/09/21, the test clock's day, is a Saturday of an odd week.
  EXPECT_EQ(Content("FirstTab-title"), "برنامه کلاسی (هفته فرد)");
  EXPECT_TRUE(Has(DayRow(Content("FirstTab-pagecontent"), 1), "kelvo-today"));
  timetable().DrowClassProgram("17", 2);
  Settle();
  EXPECT_EQ(asked, 1);
  form.BarnameClasiMemTable.EmptyDataSet();
  timetable().DrowClassProgram("17", 2);
  Settle();
  EXPECT_EQ(asked, 2);
}

TEST_F(TimetableTest, ManagerSeesTheChosenClassAndFailuresAskAgain) {
  SignIn(4, kAll);
  WithClasses();
  form.ClassName = "7<A>";
  server.On("BarnameClassiCelasHa", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ClassId"), "5");
    return "Err";
  });
  timetable().DrowClassProgram("17", 4);
  Settle();
  EXPECT_EQ(Content("FirstTab-title"), "برنامه کلاسی کلاس 7&lt;A&gt;");
  EXPECT_TRUE(form.BarnameClasiMemTable.IsEmpty());
  const auto failed = Procedures().size();
  server.On("BarnameClassiCelasHa", [](const ReceivedRequest&) { return "_[]"; });
  timetable().DrowClassProgram("17", 4);
  Settle();
  EXPECT_EQ(Procedures().size(), failed + 1);
}

}  // namespace
}  // namespace kelvo::test
