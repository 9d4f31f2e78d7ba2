// The month calendar of a student's absences and lates: its weeks, the marks
// of a day, the months it steps through and what it says without records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "classwork/AbsenceCalendar.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr TMonthSpan kWideSpan{{1400, 1}, {1410, 12}};

// The cells of the month's weeks, in document order: "_" for a blank, the
// day's number otherwise.
std::vector<std::string> Cells(const std::string& html) {
  std::vector<std::string> cells;
  for (std::size_t at = html.find("<td"); at != std::string::npos; at = html.find("<td", at + 1)) {
    if (html.compare(at, 27, "<td class=\"kv-cal-blank\"></") == 0) {
      cells.push_back("_");
      continue;
    }
    const std::size_t number = html.find("kv-cal-number\">", at) + 15;
    cells.push_back(html.substr(number, html.find('<', number) - number));
  }
  return cells;
}

TEST(AbsenceCalendar, AMonthsWeeksStartOnSaturdayAndHoldEveryDay) {
  struct Case {
    TShamsiMonth month;
    std::size_t blanksBefore, days, weeks;
  };
  const Case cases[] = {
      {{1405, 1}, 0, 31, 5},   // begins on a Saturday
      {{1404, 1}, 6, 31, 6},   // begins on a Friday, the last column
      {{1405, 7}, 4, 30, 5},   // Mehr, from a Wednesday
      {{1403, 12}, 4, 30, 5},  // Esfand of a leap year has its 30th
      {{1404, 12}, 6, 29, 5},  // and of a common year ends on the 29th
  };
  for (const auto& c : cases) {
    const std::string date = std::to_string(c.month.year * 10000 + c.month.month * 100 + 1);
    const std::string html = AbsenceCalendarMonth({{date, 1, false, false}}, kWideSpan, c.month);
    const auto cells = Cells(html);
    ASSERT_EQ(cells.size() % 7, 0u) << date;
    EXPECT_EQ(cells.size() / 7, c.weeks) << date;
    const auto first = std::find(cells.begin(), cells.end(), "1");
    EXPECT_EQ(static_cast<std::size_t>(first - cells.begin()), c.blanksBefore) << date;
    EXPECT_EQ(std::count(cells.begin(), cells.end(), "_"), static_cast<long>(cells.size() - c.days))
        << date;
    EXPECT_EQ(cells[c.blanksBefore + c.days - 1], std::to_string(c.days)) << date;
  }
  // The columns' heads, Saturday first; a reader hears the whole name.
  const std::string html =
      AbsenceCalendarMonth({{"14050101", 1, false, false}}, kWideSpan, {1405, 1});
  EXPECT_LT(html.find("abbr=\"شنبه\""), html.find("abbr=\"جمعه\""));
}

TEST(AbsenceCalendar, TheMarksOfADay) {
  struct Case {
    const char* what;
    std::vector<TAbsence> records;
    bool wholeDay;
    int absent, late;
  };
  const Case cases[] = {
      {"two periods", {{"14050903", 2, false, false}, {"14050903", 4, false, false}}, false, 2, 0},
      {"one period twice",
       {{"14050903", 2, false, false}, {"14050903", 2, false, false}},
       false,
       1,
       0},
      {"late and absent",
       {{"14050903", 1, false, true}, {"14050903", 3, false, false}},
       false,
       1,
       1},
      {"late to a period missed",
       {{"14050903", 3, false, true}, {"14050903", 3, false, false}},
       false,
       1,
       0},
      {"a day missed whole",
       {{"14050903", 0, true, false}, {"14050903", 1, false, true}, {"14050903", 2, false, false}},
       true,
       0,
       0},
      {"a period out of the day",
       {{"14050903", 99, false, false}, {"14050903", -3, false, true}},
       false,
       1,
       1},
  };
  for (const auto& c : cases) {
    const auto marks = MarksOfMonth(c.records, {1405, 9});
    ASSERT_EQ(marks.size(), 1u) << c.what;
    const TDayMarks& m = marks.at(3);
    EXPECT_EQ(m.wholeDay, c.wholeDay) << c.what;
    EXPECT_EQ(m.absentPeriods, c.absent) << c.what;
    EXPECT_EQ(m.latePeriods, c.late) << c.what;
  }
  // Only the month's own days, and only dates that exist.
  const std::vector<TAbsence> others{{"14050803", 1, false, false},
                                     {"14050931", 1, false, false},
                                     {"1405093", 1, false, false},
                                     {"x", 1, false, false}};
  EXPECT_THAT(MarksOfMonth(others, {1405, 9}), IsEmpty());
}

TEST(AbsenceCalendar, ADaysMarkIsSaidInWordsAndLettersNotColourAlone) {
  const std::string html = AbsenceCalendarMonth({{"14050703", 0, true, false},
                                                 {"14050705", 2, false, false},
                                                 {"14050705", 1, false, true},
                                                 {"14050706", 1, false, true}},
                                                kWideSpan, {1405, 7});
  EXPECT_TRUE(Has(html, "aria-label=\"3 مهر: غیبت تمام روز\""));
  EXPECT_TRUE(Has(html, "aria-label=\"5 مهر: غیبت یک زنگ، تأخیر\""));
  EXPECT_TRUE(Has(html, "aria-label=\"6 مهر: تأخیر\""));
  // Three marked days, each with its letters, each a way to its row in the
  // list; the legend names the letters.
  EXPECT_EQ(Count(html, ">غ</span>"), 4u);
  EXPECT_EQ(Count(html, ">ت</span>"), 3u);
  EXPECT_THAT(CommandsIn(html),
              ElementsAre("AbsenceCalendarStep(-1)", "AbsenceCalendarStep(1)",
                          "ShowAndMark(\"AbsDay-14050703\")", "ShowAndMark(\"AbsDay-14050705\")",
                          "ShowAndMark(\"AbsDay-14050706\")"));
  EXPECT_EQ(AbsenceRowId(" ۱۴۰۵۰۷۰۳"), "AbsDay-14050703");
}

// From the earliest record's month to the latest's, or to today's when
// today is in the same school year; the calendar opens on the last.
TEST(AbsenceCalendar, MonthsStepWithinTheSpan) {
  struct Case {
    const char* what;
    std::vector<std::string> dates;
    const char* today;
    TShamsiMonth first, last;
  };
  const Case cases[] = {
      {"records to this month", {"14050912", "14050705"}, "14050923", {1405, 7}, {1405, 9}},
      {"on to today", {"14050705"}, "14050923", {1405, 7}, {1405, 9}},
      {"across the new year", {"14051120"}, "14060210", {1405, 11}, {1406, 2}},
      {"today in the next school year", {"14051120"}, "14060710", {1405, 11}, {1405, 11}},
      {"a record after today", {"14050705", "14051005"}, "14050923", {1405, 7}, {1405, 10}},
      {"a record that is no date", {"14050705", "14051305"}, "", {1405, 7}, {1405, 7}},
  };
  for (const auto& c : cases) {
    std::vector<TAbsence> records;
    for (const auto& d : c.dates) records.push_back({d, 1, false, false});
    const auto span = CalendarSpan(records, c.today);
    ASSERT_TRUE(span) << c.what;
    EXPECT_EQ(span->first, c.first) << c.what;
    EXPECT_EQ(span->last, c.last) << c.what;
    TAbsenceCalendar calendar;
    calendar.Load(records, c.today);
    EXPECT_EQ(calendar.Shown(), c.last) << c.what;
  }

  TAbsenceCalendar calendar;
  calendar.Load({{"14051120", 1, false, false}}, "14060210");
  std::vector<std::pair<bool, int>> steps;
  for (int by : {1, -1, -1, -1, -1, INT_MIN, INT_MAX, 3, 1}) {
    const bool moved = calendar.Step(by);
    steps.push_back({moved, calendar.Shown().year * 100 + calendar.Shown().month});
  }
  EXPECT_THAT(
      steps,
      ElementsAre(std::pair{false, 140602}, std::pair{true, 140601}, std::pair{true, 140512},
                  std::pair{true, 140511}, std::pair{false, 140511}, std::pair{false, 140511},
                  std::pair{false, 140511}, std::pair{true, 140602}, std::pair{false, 140602}));
  // The ends of the span have their step off.
  const std::string last = calendar.Month();
  auto off = [&last](const std::string& id) {
    const std::size_t at = last.find("id=\"" + id + "\"");
    return last.substr(at, last.find('>', at) - at).find("disabled") != std::string::npos;
  };
  EXPECT_FALSE(off("AbsenceCalendarPrev"));
  EXPECT_TRUE(off("AbsenceCalendarNext"));
  EXPECT_THAT(CommandsIn(last), ElementsAre("AbsenceCalendarStep(-1)", "AbsenceCalendarStep(1)"));
}

TEST(AbsenceCalendar, WithoutRecordsItSaysSoInWords) {
  // A month of the span without a record: words, no empty grid.
  const std::string month =
      AbsenceCalendarMonth({{"14050705", 1, false, false}}, {{1405, 7}, {1405, 9}}, {1405, 8});
  EXPECT_TRUE(Has(month, "در آبان 1405 غیبت یا تأخیری ثبت نشده است."));
  EXPECT_FALSE(Has(month, "kv-cal-grid"));
  EXPECT_TRUE(Has(month, "آبان 1405"));
  // No record that holds a date: no calendar at all (the list says it).
  TAbsenceCalendar calendar;
  calendar.Load({{"x", 1, false, false}}, "14050923");
  EXPECT_TRUE(calendar.Empty());
  EXPECT_EQ(calendar.Card(), "");
  EXPECT_FALSE(calendar.Step(-1));
}

TEST(AbsenceCalendar, ServerTextNeverBecomesMarkup) {
  EXPECT_THAT(HostileFaults([](const std::string& v) {
                return AbsenceCalendarMonth({{v, 1, false, false}, {"14050705", 2, false, true}},
                                            {{1405, 7}, {1405, 9}}, {1405, 7});
              }),
              IsEmpty());
  EXPECT_THAT(HostileFaults([](const std::string& v) {
                TAbsenceCalendar calendar;
                calendar.Load({{"14050705", 1, false, false}, {v, 1, true, false}}, v);
                return calendar.Card();
              }),
              IsEmpty());
}

}  // namespace
}  // namespace kelvo::test
