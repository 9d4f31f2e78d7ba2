// The class timetable: the grid's walk over the rows, the week count, and the
// section against a real form and the loopback API server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "classwork/Timetable.h"
#include "net/MemTable.h"
#include "net/TableJson.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"
#include "web/PageElements.h"

namespace kelvo::test {
namespace {

// The card of the day (day 1 Saturday .. 7 Friday).
std::string DayRow(const std::string& html, int day) {
  std::size_t at = 0;
  for (int d = 1; d <= day; ++d) at = html.find("kv-tt-day", at + 1);
  return html.substr(at, html.find("kv-tt-day", at + 1) - at);
}

constexpr const char* kPeriod = "class=\"kv-period\"";

TTimetableRow Row(int day, int zang, int odd, std::string course, std::string start = "730",
                  std::string end = "815") {
  return {day, zang, odd, std::move(start), std::move(end), std::move(course), "T", "R"};
}

TEST(TimetableGrid, PeriodsTimesGapsAndDaysWithoutClasses) {
  const std::vector<TTimetableRow> rows = {Row(1, 1, 0, "Math"), Row(1, 2, 0, "Art", "830", "915"),
                                           Row(2, 6, 0, "Gym", "1300", "x"),
                                           Row(3, 2, 0, "Sci", "1000", "1045")};
  const std::string html = ClassroomApp(rows, {}).Str();
  // A card a day, no table to scroll sideways.
  EXPECT_EQ(Count(html, "kv-tt-day"), 7u);
  EXPECT_FALSE(Has(html, "<table"));
  // Periods 1, 2 and 6 on each day that has a class; 3 to 5 occur on no day.
  const std::string saturday = DayRow(html, 1);
  EXPECT_EQ(Count(saturday, kPeriod), 3u);
  EXPECT_TRUE(Has(saturday, ">07:30 - 08:15<"));
  EXPECT_TRUE(Has(saturday, ">08:30 - 09:15<"));
  // A free period shows the time the period has on another day.
  EXPECT_TRUE(Has(saturday, ">13:00 - 00:00<"));
  EXPECT_EQ(Count(saturday, ">-<"), 1u);
  // A slot's own times, not the first day's.
  EXPECT_TRUE(Has(DayRow(html, 3), ">10:00 - 10:45<"));
  // A day without classes says so, in words.
  EXPECT_EQ(Count(DayRow(html, 7), kPeriod), 0u);
  EXPECT_TRUE(Has(DayRow(html, 7), "کلاسی ندارد"));
  EXPECT_FALSE(Has(DayRow(html, 1), "کلاسی ندارد"));
  // Every day in words, Saturday first.
  const char* days[] = {"شنبه",     "یکشنبه",  "دوشنبه", "سه‌شنبه",
                        "چهارشنبه", "پنجشنبه", "جمعه"};
  for (int d = 1; d <= 7; ++d) EXPECT_TRUE(Has(DayRow(html, d), days[d - 1])) << d;
  EXPECT_FALSE(Has(html, "2شنبه"));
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
    const std::string html = ClassroomApp(c.rows, {}).Str();
    EXPECT_EQ(Count(DayRow(html, 3), "Math"), c.mathOnMonday) << c.what;
    EXPECT_LE(Count(html, "Art"), 1u) << c.what;
    EXPECT_LE(Count(html, "Odd"), 1u) << c.what;
  }
  const std::string pair = ClassroomApp(cases[0].rows, {1, false}).Str();
  EXPECT_LT(pair.find("Odd"), pair.find("kv-other-week"));
  EXPECT_LT(pair.find("kv-other-week"), pair.find("Even"));
  // The even week's entry is this week's; today's row is marked.
  EXPECT_LT(pair.find("kelvo-this-week"), pair.find("Even"));
  EXPECT_GT(pair.find("kelvo-this-week"), pair.find("Odd"));
  EXPECT_TRUE(Has(DayRow(pair, 1), "kelvo-today"));
  EXPECT_FALSE(Has(DayRow(pair, 2), "kelvo-today"));
}

TEST(TimetableGrid, ServerTextNeverBecomesMarkup) {
  const auto build = [](const std::string& v) {
    TTimetableRow odd{1, 1, 1, v, v, v, v, v};
    TTimetableRow even = odd;
    even.oddEven = 2;
    return ClassroomApp({odd, even, {2, 2, 0, v, v, v, v, v}}, {1, true}).Str();
  };
  EXPECT_THAT(HostileFaults(build), ::testing::IsEmpty());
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

// A day or period outside the grid, or more rows than a week holds, is a
// broken answer: the grid is sized by its own bounds, never by the server's
// numbers (a period of 2^31 - 1 once looped on the UI thread for ever).
TEST(TimetableRead, RowsOutsideTheGridAreABrokenAnswer) {
  auto tableOf = [](const std::string& rows) {
    TMemTable t;
    std::string text = "_[" + rows + "]";
    EXPECT_TRUE(FillTableFromJson(text, t));
    return t;
  };
  auto row = [](const std::string& day, const std::string& zang) {
    return "{\"TtableDay\":" + day + ",\"TtableZang\":" + zang + ",\"TtableOddEnent\":0}";
  };
  struct Case {
    const char* what;
    std::string day, zang;
    bool read;
  };
  const Case cases[] = {
      {"first slot", "1", "1", true},
      {"last slot", "7", "20", true},
      {"period 2^31 - 1", "1", "2147483647", false},
      {"period 2^32 + 1, period 1 once narrowed", "1", "4294967297", false},
      {"period 21", "1", "21", false},
      {"period 0", "1", "0", false},
      {"negative period", "1", "-3", false},
      {"period not a number", "1", "\"x\"", false},
      {"day 8", "8", "1", false},
      {"day 0", "0", "1", false},
  };
  for (const auto& c : cases) {
    TMemTable t = tableOf(row("1", "1") + "," + row(c.day, c.zang));
    EXPECT_EQ(ReadTimetable(t).has_value(), c.read) << c.what;
  }
  std::string many = row("1", "1");
  for (std::size_t i = 1; i <= kMaxTimetableRows; ++i) many += "," + row("1", "1");
  TMemTable tooMany = tableOf(many);
  EXPECT_FALSE(ReadTimetable(tooMany).has_value());
}

TEST(TimetableGrid, RowsOutsideTheGridAreLeftOut) {
  const std::string html =
      ClassroomApp({Row(1, 1, 0, "Math"), Row(1, 2147483647, 0, "Far"), Row(9, 1, 0, "Nowhere")},
                   {})
          .Str();
  EXPECT_EQ(Count(DayRow(html, 1), kPeriod), 1u);
  EXPECT_FALSE(Has(html, "Far"));
  EXPECT_FALSE(Has(html, "Nowhere"));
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
  form.Feature<TTimetable>()->BarnameClasiMemTable.EmptyDataSet();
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
  EXPECT_TRUE(form.Feature<TTimetable>()->BarnameClasiMemTable.IsEmpty());
  const auto failed = Procedures().size();
  server.On("BarnameClassiCelasHa", [](const ReceivedRequest&) { return "_[]"; });
  timetable().DrowClassProgram("17", 4);
  Settle();
  EXPECT_EQ(Procedures().size(), failed + 1);
}

TEST_F(TimetableTest, AnOutOfRangeAnswerShowsTheFailureCardAndIsAskedAgain) {
  SignIn(3, kAll);
  int asked = 0;
  server.On("BarnameClassi", [&asked](const ReceivedRequest&) {
    ++asked;
    return "_[{\"TtableDay\":1,\"TtableZang\":2147483647,\"TtableOddEnent\":0,"
           "\"CrsName\":\"Math\",\"UserLname\":\"T\",\"RoomName\":\"R\"}]";
  });
  timetable().DrowClassProgram("17", 3);
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), std::string(kListLoadFailed)));
  EXPECT_FALSE(Has(Content("FirstTab-pagecontent"), "Math"));
  EXPECT_TRUE(form.Feature<TTimetable>()->BarnameClasiMemTable.IsEmpty());
  timetable().DrowClassProgram("17", 3);
  Settle();
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace kelvo::test
