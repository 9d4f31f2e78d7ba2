// Grades against a real form, the loopback API server and a recording page:
// the entry screen, single and list entry, the archive, changing and deleting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/Navigation.h"
#include "classwork/Grades.h"
#include "net/MemTable.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The commands and page calls of the markup; a list row without one keeps
// an empty handler.
std::vector<std::string> Handlers(const std::string& markup) {
  std::vector<std::string> out = CommandsIn(markup);
  std::erase(out, "");
  return out;
}

// ---- reading and builders ----

TEST(GradeText, TypedNumbersPersianDigitsAndRefusals) {
  // Each case pairs typed text with the number ReadGradeNumber must give, or with no number when
  // the text is refused.
  struct Case {
    std::string typed;
    std::optional<double> number;
  };
  const Case cases[] = {
      {"17", 17},  {"۱۸", 18},  {"۱۸٫۵", 18.5}, {"١٩", 19},   {" 12.25 ", 12.25},
      {"abc", {}}, {"", {}},    {"1.2.3", {}},  {"-3", {}},   {"12a", {}},
      {".", {}},   {"1e3", {}}, {"0", 0},       {"۱۲/۵", {}},
  };
  // Persian digits ("۱۸"), Arabic-Indic digits ("١٩") and the Persian decimal separator ("۱۸٫۵"
  // gives 18.5) all read as plain numbers, and surrounding spaces are trimmed. Zero is accepted. A
  // sign, an exponent, trailing letters, a lone dot, two dots, a slash and empty text give no
  // number. Streaming c.typed names the failing case.
  for (const auto& c : cases) EXPECT_EQ(ReadGradeNumber(c.typed), c.number) << c.typed;
}

TEST(GradeText, TitleByClassLevelAndType) {
  struct Case {
    std::string value;
    int level;
    std::string type, shown;
  };
  // Type "14" at level 9 shows the number as typed, and every other type here gains a percent sign
  // ("85" becomes "85%"). Levels 0, 3, 5 and 6 turn the value into one of the level words: 2.5
  // gives the second word and 4.9 the fourth. At level 3 the values 0 and 5 fall outside every
  // level and show nothing. Level -1, which CurrentClassLevel returns for an unknown class, shows
  // the raw value.
  const Case cases[] = {
      {"18.5", 9, "14", "18.5"},
      {"85", 9, "1", "85%"},
      {"2.5", 5, "14", "خوب"},
      {"1", 0, "2", "خیلی خوب%"},
      {"4.9", 6, "14", "نیاز به آموزش"},
      {"0", 3, "14", ""},
      {"5", 3, "14", ""},
      {"2.5", -1, "14", "2.5"},
      // Text, escaped where it goes into markup.
      {"<b>", 9, "14", "<b>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GradeTitleText(c.value, c.level, c.type), c.shown) << c.value << " " << c.level;
}

// Each grade stays what was typed into its own field: separators of the
// old "id*grade|" text inside a grade never make another student's entry.
TEST(GradeText, ListEntriesKeepEachTypedGradeWhole) {
  using Items = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string list;
    std::optional<Items> items;
  };
  // ReadGradeItems needs a JSON array of objects whose "id" and "grade" are both strings. Grades
  // are trimmed, and entries with an empty id or an empty grade are dropped. Non-string fields and
  // items that are not objects are skipped. "[]" is an empty list, while the old joined text, a
  // bare object and empty text give no list at all.
  const Case cases[] = {
      {R"([{"id":"3","grade":"18"},{"id":"4","grade":"17"}])", Items{{"3", "18"}, {"4", "17"}}},
      {R"([{"id":"31","grade":"18|32*20"}])", Items{{"31", "18|32*20"}}},
      {R"([{"id":"3","grade":" 18 "},{"id":"4","grade":""},{"id":"","grade":"9"}])",
       Items{{"3", "18"}}},
      // Not text, not an object: skipped.
      {R"([{"id":3,"grade":"18"},{"id":"4","grade":17},"5*12",{"id":"6","grade":"12"}])",
       Items{{"6", "12"}}},
      {"[]", Items{}},
      {"3*18|4*17|", std::nullopt},
      {R"({"id":"3","grade":"18"})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto read = ReadGradeItems(c.list);
    // This is an ASSERT so a mismatch stops here. Otherwise *c.items below would be read while it
    // holds no value.
    ASSERT_EQ(read.has_value(), c.items.has_value()) << c.list;
    if (!read) continue;
    Items got;
    for (const auto& item : *read) got.push_back({item.studentId, item.grade});
    EXPECT_EQ(got, *c.items) << c.list;
  }
}

TEST(GradeText, ArchiveMonthAlwaysEndsOnDay31) {
  // The range is always day 01 to day 31 of the given month in compact digits, even for a month
  // that ends on the 29th, such as month 12 of 1403.
  EXPECT_EQ(ArchiveMonthRange("1405/07/09"),
            (std::pair<std::string, std::string>{"14050701", "14050731"}));
  EXPECT_EQ(ArchiveMonthRange("1403/12/29"),
            (std::pair<std::string, std::string>{"14031201", "14031231"}));
  EXPECT_EQ(ArchiveMonthRange(""), (std::pair<std::string, std::string>{"", ""}));
  // The name is picked by the month digits "09".
  EXPECT_EQ(ShamsiMonthName("1405/09/21"), "آذر");
}

TEST(GradeText, SchoolYearAndPickedMonthsBelongToTodaysSchoolYear) {
  using Range = std::pair<std::string, std::string>;
  // A school year runs from month 07 day 01 to month 06 day 31 of the next year. A date in months
  // 07–12 starts it in the same year (1405/09/23 gives 14050701–14060631), and a date in months
  // 01–06 places it in the year before (1405/06/31 gives 14040701–14050631). Both sides of the
  // boundary are checked.
  EXPECT_EQ(SchoolYearRange("1405/09/23"), (Range{"14050701", "14060631"}));
  EXPECT_EQ(SchoolYearRange("1405/07/01"), (Range{"14050701", "14060631"}));
  EXPECT_EQ(SchoolYearRange("1405/06/31"), (Range{"14040701", "14050631"}));
  EXPECT_EQ(SchoolYearRange("1405/01/01"), (Range{"14040701", "14050631"}));
  EXPECT_EQ(SchoolYearRange(""), (Range{"", ""}));
  // A month picked in spring is of the school year that began last autumn,
  // one picked in autumn of the year to come, as the picker lists them.
  struct Case {
    std::string today, text, from;
  };
  // Only the two leading digits of the picked text matter. With today 1405/09/23 the school year
  // is 1405–1406, so "08" gives 14050801 and "02" gives 14060201. With today 1405/03/10 it is
  // 1404–1405, so "08" gives 14040801 and "02" gives 14050201.
  const Case cases[] = {
      {"1405/09/23", "08 X", "14050801"}, {"1405/09/23", "02 X", "14060201"},
      {"1405/03/10", "08 X", "14040801"}, {"1405/03/10", "02 X", "14050201"},
      {"1405/07/01", "06 X", "14060601"}, {"1405/06/31", "07 X", "14040701"},
  };
  for (const auto& c : cases) {
    const auto pick = ReadArchivePick(c.text, c.today);
    ASSERT_TRUE(pick) << c.text;
    EXPECT_EQ(pick->from, c.from) << c.today << " " << c.text;
    // The end of a pick is its own month with day 31, the same rule ArchiveMonthRange keeps.
    EXPECT_EQ(pick->to, c.from.substr(0, 6) + "31");
  }
}

// A row of the year: id, value, type, date, course and the class's average.
TGradeRow YearRow(std::string id, std::string value, std::string type, std::string date,
                  std::string course, std::string average = "") {
  // The fourth field, which the archive shows in parentheses, is fixed to "T" because the chart
  // tests never look at it.
  return {id, value, type, "T", date, course, average};
}

TEST(GradeCharts, YearLinesPerCourseInDateOrderOutOfTwenty) {
  // As the server sends them: newest first.
  const std::vector<TGradeRow> rows{
      YearRow("5", "17", "14", "14050921", "Sci"),
      YearRow("4", "85", "1", "14050903", "Math", "77.5"),
      YearRow("3", "abc", "14", "14050815", "Math"),  // no number: no point
      YearRow("2", "150", "1", "14050810", "Math"),   // off the scale
      YearRow("7", "12", "14", "1405", "Math"),       // no date
      YearRow("1", "16", "14", "14050708", "Math", "15"),
  };
  // Level 9 charts numbers, so the "levels" list stays empty. The twelve month labels start at
  // month 07 and end at month 06.
  const nlohmann::json d = GradeYearChartData(rows, 9);
  EXPECT_EQ(d["months"].size(), 12u);
  EXPECT_EQ(d["months"][0], "مهر");
  EXPECT_EQ(d["months"][11], "شهریور");
  EXPECT_TRUE(d["levels"].empty());
  ASSERT_EQ(d["courses"].size(), 2u);
  // Within a course, marks run oldest first even though the rows come newest first. Rows with a
  // non-numeric value, a value off the 0–100 scale of type "1" (150), or a date too short to read
  // ("1405") give no point, so Math keeps two marks.
  const auto& math = d["courses"][0];
  EXPECT_EQ(math["name"], "Math");
  ASSERT_EQ(math["marks"].size(), 2u);
  EXPECT_EQ(math["marks"][0]["id"], "1");
  // x counts months from month 07 plus the day's share of 31. For 1405/07/08 that is 0 + 7/31, and
  // for 1405/09/03 it is 2 + 2/31.
  EXPECT_DOUBLE_EQ(math["marks"][0]["x"].get<double>(), 7 / 31.0);
  EXPECT_DOUBLE_EQ(math["marks"][0]["y"].get<double>(), 16);
  EXPECT_EQ(math["marks"][0]["date"], "1405/07/08");
  // A percentage stands out of twenty; its text stays as the list shows it.
  EXPECT_DOUBLE_EQ(math["marks"][1]["x"].get<double>(), 2 + 2 / 31.0);
  // Type "1" is out of 100, so 85 is drawn at 85 × 20 / 100 = 17.
  EXPECT_DOUBLE_EQ(math["marks"][1]["y"].get<double>(), 17);
  EXPECT_EQ(math["marks"][1]["text"], "85%");
  ASSERT_EQ(math["average"].size(), 2u);
  EXPECT_DOUBLE_EQ(math["average"][0]["y"].get<double>(), 15);
  // The class average is scaled by its own row's type, so "77.5" on a type "1" row becomes 15.5,
  // while "15" on a type "14" row stays 15.
  EXPECT_DOUBLE_EQ(math["average"][1]["y"].get<double>(), 15.5);
  EXPECT_EQ(math["average"][1]["text"], "77.5%");
  // No average given: none drawn.
  EXPECT_EQ(d["courses"][1]["name"], "Sci");
  EXPECT_TRUE(d["courses"][1]["average"].empty());
}

TEST(GradeCharts, PrimaryClassesChartTheirLevels) {
  const std::vector<TGradeRow> rows{
      YearRow("1", "2.5", "1", "14050722", "Art", "1.5"),
      YearRow("2", "0", "1", "14050801", "Art"),  // no level
      YearRow("3", "4", "1", "14050901", "Art", "9"),
  };
  // Level 5 is charted on the level scale, and the four level words become the axis labels.
  const nlohmann::json d = GradeYearChartData(rows, 5);
  EXPECT_EQ(d["levels"], nlohmann::json({"خیلی خوب", "خوب", "قابل قبول", "نیاز به آموزش"}));
  const auto& art = d["courses"].at(0);
  ASSERT_EQ(art["marks"].size(), 2u);
  // A mark is drawn at the level its text names: 2.5 shows the second word and sits at 2, not 2.5.
  // The value 0 names no level, so it gives no point.
  EXPECT_DOUBLE_EQ(art["marks"][0]["y"].get<double>(), 2);
  EXPECT_EQ(art["marks"][0]["text"], "خوب%");
  EXPECT_DOUBLE_EQ(art["marks"][1]["y"].get<double>(), 4);
  // The class's average stands between the levels; one off the scale is none.
  ASSERT_EQ(art["average"].size(), 1u);
  // The average keeps its fraction (1.5), and "9" lies outside the four levels, so only one
  // average point remains.
  EXPECT_DOUBLE_EQ(art["average"][0]["y"].get<double>(), 1.5);
  // No rows give an empty courses array rather than a missing key.
  EXPECT_TRUE(GradeYearChartData({}, 9)["courses"].empty());
}

TEST(GradeCharts, SpreadCountsEachBandAndTheAverage) {
  const TGradeType twenty{"14", "Of twenty", 0, 20};
  // For a type of 0–20 at level 9 there are ten bands, each 2 wide. 0 falls in the first band,
  // 9.99 in the fifth (8–10), and 18.5 and 20 in the last, so the top edge belongs to the last
  // band.
  nlohmann::json d = GradeSpreadChartData({20, 18.5, 0, 9.99}, &twenty, 9);
  EXPECT_EQ(d["labels"].size(), 10u);
  EXPECT_EQ(d["labels"][0], "0–2");
  EXPECT_EQ(d["labels"][9], "18–20");
  EXPECT_EQ(d["counts"], nlohmann::json({1, 0, 0, 0, 1, 0, 0, 0, 0, 2}));
  // The average is (20 + 18.5 + 0 + 9.99) / 4 = 12.1225, given to two decimals as 12.12.
  EXPECT_DOUBLE_EQ(d["average"].get<double>(), 12.12);
  const TGradeType percent{"1", "Quiz", 0, 100};
  d = GradeSpreadChartData({55, 100}, &percent, 9);
  // For 0–100 each band is 10 wide: 55 lands in 50–60, and 100 lands in the last band.
  EXPECT_EQ(d["labels"][5], "50–60");
  EXPECT_EQ(d["counts"][5], 1);
  EXPECT_EQ(d["counts"][9], 1);
  // At level 3 the bands follow the four levels instead of the type's range. Values 1, 2, 2 and 4
  // count as {1, 2, 0, 1}, and the average 9 / 4 = 2.25 is shown with the second level word.
  d = GradeSpreadChartData({1, 2, 2, 4}, &percent, 3);
  EXPECT_EQ(d["labels"].size(), 4u);
  EXPECT_EQ(d["counts"], nlohmann::json({1, 2, 0, 1}));
  EXPECT_EQ(d["averageText"], "2.25 (خوب)");
  // With no values there is no "average" key at all, not a zero.
  EXPECT_FALSE(GradeSpreadChartData({}, &twenty, 9).contains("average"));
}

TEST(GradeBuilders, EntryRowsSendTheirStudentAsANumber) {
  const std::vector<TGradeStudent> students = {{"3", "Sara Rad", "p.png"}};
  // For an editable row, the ids of the input ("GrdIn-"), the row ("grdli-") and the picture
  // ("ImgGrade-") each end in the student id.
  const std::string entry = CreateRecordGrade2(students, true, 9, {});
  EXPECT_TRUE(Has(entry, "id=\"GrdIn-3\""));
  EXPECT_TRUE(Has(entry, "id='grdli-3'")) << entry;
  EXPECT_TRUE(Has(entry, "id='ImgGrade-3'")) << entry;
  // The save handler takes the id unquoted, as a number. A read-only row (false) keeps only the
  // archive handler.
  EXPECT_THAT(Handlers(entry),
              ElementsAre("KeyPad(\"#GrdIn-3\")", "SabtNomre(3)", "TeacherArchivGrade(3)"));
  EXPECT_THAT(Handlers(CreateRecordGrade2(students, false, 9, {})),
              ElementsAre("TeacherArchivGrade(3)"));
  // Only numeric ids join the save-all list, separated by "|", so "x" drops out and the result is
  // "3|12".
  EXPECT_THAT(Handlers(SaveAllGradesButton({{"3", "a", ""}, {"x", "b", ""}, {"12", "c", ""}})),
              ElementsAre("SabtHameNomre(\"3|12\")"));
  // A primary class gets the four levels, with nothing chosen at first.
  const std::string primary = CreateRecordGrade2(students, true, 5, {});
  // A primary level gets a select whose first, empty option is chosen, followed by the level
  // options, and no keypad.
  EXPECT_TRUE(Has(primary, "<option value=\"\">—</option>"));
  EXPECT_TRUE(Has(primary, "نیازبه آموزش بیشتر"));
  EXPECT_FALSE(Has(primary, "KeyPad"));
}

TEST(GradeBuilders, ArchiveItemsAreTheirGradesWithTheTeachersActions) {
  const std::vector<TGradeRow> rows = {{"3", "18", "14", "Final\r\n", "14050910", "Math"}};
  // The row's type name "Final\r\n" is shown trimmed inside parentheses, and the date 14050910 is
  // shown as 1405/09/10.
  const std::string archive = CreateArchiveGrade(rows, true, 9, true);
  // The item's id never meets a student's entry field of the same number.
  EXPECT_TRUE(Has(archive, "id=\"GrdItem-3\""));
  EXPECT_TRUE(Has(archive, "id=\"Grd-3\""));
  EXPECT_TRUE(Has(archive, "(Final)"));
  EXPECT_TRUE(Has(archive, "1405/09/10"));
  EXPECT_TRUE(Has(archive, "Math"));
  // The update handler carries the id, the value quoted as text, the class level and the type id.
  EXPECT_THAT(Handlers(archive), ElementsAre("GradeUpdate(3,\"18\",9,14)", "GradeDelete(3)"));
  // With both flags false, neither the delete handler nor the course name appears.
  EXPECT_FALSE(Has(CreateArchiveGrade(rows, false, 9, false), "GradeDelete"));
  EXPECT_FALSE(Has(CreateArchiveGrade(rows, false, 9, false), "Math"));
}

// An id that is no number never reaches markup: its row is left out.
TEST(GradeBuilders, RowsWhoseIdIsNoNumberAreLeftOut) {
  // None of these ids is a plain non-negative integer. An entry row with such an id drops the
  // whole student, so even the name is absent, and an archive row with it gets no handler. Used as
  // a type id, it never appears as a quoted update argument.
  for (const std::string id : {"3\");alert(1);//", "", "3 4", "-3", "1e3", "x"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Has(CreateRecordGrade2({{id, "Sara", "p.png"}}, true, 9, {}), "Sara"));
    EXPECT_FALSE(Has(CreateRecordGrade2({{id, "Sara", "p.png"}}, false, 9, {}), "Sara"));
    EXPECT_TRUE(
        Handlers(CreateArchiveGrade({{id, "18", "14", "T", "14050910", "M"}}, true, 9, true))
            .empty());
    EXPECT_FALSE(Has(CreateArchiveGrade({{"3", "18", id, "T", "14050910", "M"}}, true, 9, true),
                     "GradeUpdate(3,\"18\",9,\""))
        << "a type id is a number too";
  }
}

TEST(GradeBuilders, ServerTextNeverBecomesMarkup) {
  // Each builder puts the same probe text into every text field it takes. They cover editable rows
  // at levels 9 and 4, read-only rows, archive rows at levels 9 and 3, and the course and type
  // form. HostileFaults must report nothing for any of them.
  const std::function<std::string(const std::string&)> builders[] = {
      [](const std::string& v) {
        return CreateRecordGrade2({{"3", v, v}}, true, 9, {});
      },
      [](const std::string& v) {
        return CreateRecordGrade2({{"3", v, v}}, true, 4, {});
      },
      [](const std::string& v) {
        return CreateRecordGrade2({{"3", v, v}}, false, 9, {});
      },
      [](const std::string& v) {
        return CreateArchiveGrade({{"3", v, "1", v, v, v}}, true, 9, true);
      },
      [](const std::string& v) {
        return CreateArchiveGrade({{"3", v, "14", v, v, v}}, true, 3, true);
      },
      [](const std::string& v) {
        TMemTable courses;
        // The course list is built the way server answers arrive here, with "_" before the JSON
        // array, so the name passes through FillTableFromJson before it reaches the markup.
        std::string json = "_" + nlohmann::json::array({{{"CrsId", 201}, {"CrsName", v}}}).dump();
        FillTableFromJson(json, courses);
        return CreateRecordGrade1(courses, {{"1", v, 0, 20}});
      },
  };
  for (std::size_t i = 0; i < std::size(builders); ++i)
    EXPECT_THAT(HostileFaults(builders[i]), IsEmpty()) << "builder " << i;
}

// ---- handlers ----

const char* kTypes =
    "_[{\"GradTypeId\":1,\"GradTypeName\":\"Quiz\",\"GradTypeMinValue\":0,"
    "\"GradTypeMaxValue\":100},{\"GradTypeId\":14,\"GradTypeName\":\"Of twenty\","
    "\"GradTypeMinValue\":0,\"GradTypeMaxValue\":20}]";
// Server order is by first name. The entry screen reorders these students by last name.
const char* kStudents =
    "_[{\"UserId\":32,\"UserSname\":\"Reza\",\"UserLname\":\"Zand\",\"UserPic\":\"a.png\"},"
    "{\"UserId\":31,\"UserSname\":\"Sara\",\"UserLname\":\"Amini\",\"UserPic\":\"b.png\"},"
    "{\"UserId\":33,\"UserSname\":\"Ali\",\"UserLname\":\"Bahar\",\"UserPic\":\"c.png\"}]";

class GradesTest : public ScreenTest {
 protected:
  // This dereferences the form's TGrades feature without a check.
  TGrades& grades() { return *form.Feature<TGrades>(); }
  // Role 1 with the classes loaded and Grades on top of the navigation stack. The three list
  // procedures are answered, and the screen is drawn for teacher 17 and class 5.
  void TeacherWithEntryScreen() {
    SignIn(1, kAll);
    WithClasses();
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceGrades});
    server.On("teacherCourseClass",
              [](const ReceivedRequest&) { return "_[{\"CrsId\":201,\"CrsName\":\"Math\"}]"; });
    server.On("GradTypeList", [](const ReceivedRequest&) { return kTypes; });
    server.On("StudentList", [](const ReceivedRequest&) { return kStudents; });
    grades().DrowRecordGrade1(1, "17", "5");
    Settle();
    // Forget runs after Settle, so the requests made while drawing count as seen and Recent
    // reports only what a test does next.
    Forget();
  }
  // What the page and the server got from now on.
  void Forget() {
    // Received() only grows, so the stored count stays a valid start for Recent. Clearing
    // page.calls makes Lines, Marks and Dialogs see only later calls.
    seen = server.Received().size();
    page.calls.clear();
  }
  std::vector<ReceivedRequest> Recent() {
    auto all = server.Received();
    // The cast is needed because iterator arithmetic takes a signed difference.
    return {all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()};
  }
  std::vector<std::string> RecentProcedures() {
    std::vector<std::string> out;
    // "SP" names the stored procedure each request asked for.
    for (const auto& r : Recent()) out.push_back(r.Field("SP"));
    return out;
  }
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf(name)) {
      std::string line = name + ":";
      // Arguments are joined with "|" after the name. JsRunSetInputValue with "" and "GrdIn-31"
      // reads "JsRunSetInputValue:|GrdIn-31".
      for (std::size_t i = 0; i < c.args.size(); ++i) line += (i ? "|" : "") + c.args[i];
      out.push_back(line);
    }
    return out;
  }
  // This stays 0 until the first Forget, so Recent starts by returning every request.
  std::size_t seen = 0;
  // The entry rows marked refused (+) or cleared (-), in order.
  std::vector<std::string> Marks() const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf("AddOrRemoveClass"))
      if (c.args.at(1) == "kv-grade-error")
        out.push_back(c.args.at(2) + (c.args.at(0) == "1" ? "+" : "-"));
    return out;
  }
  std::vector<std::string> Sent(const std::string& procedure, const std::string& field) {
    std::vector<std::string> out;
    for (const auto& r : Recent())
      if (r.Field("SP") == procedure) out.push_back(r.Field(field));
    return out;
  }
};

TEST_F(GradesTest, TeacherEntryScreenLoadsCoursesTypesAndStudentsByLastName) {
  TeacherWithEntryScreen();
  // The screen is drawn again after the fixture's Forget, so Recent holds exactly one round in the
  // order courses, types, students.
  grades().DrowRecordGrade1(1, "17", "5");
  Settle();
  EXPECT_EQ(RecentProcedures(),
            (std::vector<std::string>{"teacherCourseClass", "GradTypeList", "StudentList"}));
  const std::string html = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(html, "<option value=\"201\">Math</option>"));
  // A type's option value joins id, minimum and maximum with "/", for example "14/0/20".
  EXPECT_TRUE(Has(html, "<option value=\"14/0/20\">Of twenty</option>"));
  // Ordered by last name: Amini, Bahar, Zand; class 5 is of level 9: numbers.
  EXPECT_LT(html.find("GrdIn-31"), html.find("GrdIn-33"));
  EXPECT_LT(html.find("GrdIn-33"), html.find("GrdIn-32"));
  EXPECT_TRUE(Has(html, "inputmode=\"decimal\""));
  // The save-all list follows the drawn order 31, 33, 32 and not the server's order.
  EXPECT_THAT(Handlers(Content("ButtonSabtHame")), ElementsAre("SabtHameNomre(\"31|33|32\")"));
}

TEST_F(GradesTest, LevelComesFromTheCurrentClassRowWhateverTheCursor) {
  SignIn(1, kAll);
  WithClasses();  // 5 has level 9, 9 has level 5
  // The cursor is moved away on purpose, so the lookup must search by CurentClassId instead of
  // reading the current row.
  form.ClassListMemTable.Last();
  form.CurentClassId = 5;
  EXPECT_EQ(CurrentClassLevel(form), 9);
  form.CurentClassId = 9;
  form.ClassListMemTable.First();
  EXPECT_EQ(CurrentClassLevel(form), 5);
  form.CurentClassId = 77;
  // A class id with no row gives -1.
  EXPECT_EQ(CurrentClassLevel(form), -1);
  // Another spelling of the column reads the same.
  Fill(form.ClassListMemTable, "[{\"ClassId\":9,\"ClassLev\":3}]");
  form.CurentClassId = 9;
  EXPECT_EQ(CurrentClassLevel(form), 3);
  // A parent's level is the chosen child's class.
  SignIn(2, kAll);
  // For role 2 the row is matched on StdUserId against CurentStudentId, so student 32 gives level
  // 4.
  Fill(form.ClassListMemTable,
       "[{\"ClassId\":5,\"Classlev\":9,\"StdUserId\":31},{\"ClassId\":9,\"Classlev\":4,"
       "\"StdUserId\":32}]");
  form.CurentStudentId = "32";
  EXPECT_EQ(CurrentClassLevel(form), 4);
}

TEST_F(GradesTest, OneGradeIsSentWithAsciiDigitsAndItsFieldEmptied) {
  TeacherWithEntryScreen();
  server.On("GradeInsert", [](const ReceivedRequest&) { return "OK"; });
  // The arguments are student, course, type, date and grade. Both the date and the grade are typed
  // with Persian digits.
  Dispatch("SabteNomre", {"31", "201", "14", "۱۴۰۵/۰۹/۲۱", "۱۸٫۵"});
  ASSERT_EQ(RecentProcedures(), std::vector<std::string>{"GradeInsert"});
  const auto r = Recent().front();
  EXPECT_EQ(r.Field("Value"), "18.5");
  EXPECT_EQ(r.Field("Date"), "14050921");
  EXPECT_EQ(r.Field("StdId"), "31");
  // Class and teacher are not arguments: they come from the screen drawn for teacher 17 and class
  // 5.
  EXPECT_EQ(r.Field("Class"), "5");
  EXPECT_EQ(r.Field("TeacherID"), "17");
  // After "OK" only that student's field is set to empty text, and one toast follows.
  EXPECT_EQ(Lines("JsRunSetInputValue"), std::vector<std::string>{"JsRunSetInputValue:|GrdIn-31"});
  EXPECT_EQ(Toasts(), std::vector<std::string>{"با موفقیت ثبت شد"});
}

TEST_F(GradesTest, GradesThatAreNoNumberOrOutOfRangeAreNeverSent) {
  TeacherWithEntryScreen();
  struct Case {
    const char* grade;
    const char* said;
  };
  // Range messages use the name and the bounds from kTypes for type 14 (0 to 20). "۲۵" reads as
  // 25, so it is refused for range, not for being no number.
  const Case cases[] = {{"abc", "لطفا نمره را به عدد وارد نمایید."},
                        {"21", "نمره Of twenty باید بین 0 و 20 باشد."},
                        {"۲۵", "باید بین 0 و 20"}};
  for (const auto& c : cases) {
    // Calls are cleared for each case, so each refusal must bring exactly one dialog and one mark.
    page.calls.clear();
    Dispatch("SabteNomre", {"31", "201", "14", "1405/09/21", c.grade});
    ASSERT_EQ(Dialogs().size(), 1u) << c.grade;
    EXPECT_TRUE(Has(Dialogs()[0], c.said)) << Dialogs()[0];
    EXPECT_EQ(Marks(), std::vector<std::string>{"grdli-31+"}) << c.grade;
  }
  // "x" is no number, so the update is refused before any request. The emptiness check below
  // covers this call and the three refused entries together.
  Dispatch("GradeUpdate", {"7", "x", "14"});
  EXPECT_TRUE(Recent().empty());
}

// The dialog shows markup: a type's name from the server is shown as text.
TEST_F(GradesTest, ARangeRefusalShowsTheTypesNameAsText) {
  TeacherWithEntryScreen();
  server.On("GradTypeList", [](const ReceivedRequest&) {
    return "_[{\"GradTypeId\":14,\"GradTypeName\":\"<img src=x onerror=alert(1)>\","
           "\"GradTypeMinValue\":0,\"GradTypeMaxValue\":20}]";
  });
  // The screen is drawn again so the type list holds the server's new name before the grade is
  // checked against it.
  grades().DrowRecordGrade1(1, "17", "5");
  Settle();
  page.calls.clear();
  Dispatch("SabteNomre", {"31", "201", "14", "1405/09/21", "25"});
  ASSERT_EQ(Dialogs().size(), 1u);
  // The angle brackets of the name reach the dialog as entities, while the rest of the sentence is
  // kept as is.
  EXPECT_EQ(Dialogs()[0], "نمره &lt;img src=x onerror=alert(1)&gt; باید بین 0 و 20 باشد.");
}

TEST_F(GradesTest, WholeListGoesInOrderAndNamesTheStudentsNotSaved) {
  TeacherWithEntryScreen();
  // Only student 32 fails on the server.
  server.On("GradeInsert",
            [](const ReceivedRequest& r) { return r.Field("StdId") == "32" ? "Err" : "OK"; });
  Dispatch("GradeInsertList", {R"([{"id":"31","grade":"۱۷"},{"id":"33","grade":"abc"},)"
                               R"({"id":"32","grade":"19"}])",
                               "201", "14", "1405/09/21"});
  // A failed post is tried once more, on the other endpoint.
  EXPECT_EQ(Sent("GradeInsert", "StdId"), (std::vector<std::string>{"31", "32", "32"}));
  EXPECT_EQ(Sent("GradeInsert", "Value"), (std::vector<std::string>{"17", "19", "19"}));
  // Only the saved one is emptied; the others keep what was typed, in red.
  EXPECT_EQ(Lines("JsRunSetInputValue"), std::vector<std::string>{"JsRunSetInputValue:|GrdIn-31"});
  // The marks follow list order: the saved row is cleared, the refused row and the failed row are
  // marked.
  EXPECT_EQ(Marks(), (std::vector<std::string>{"grdli-31-", "grdli-33+", "grdli-32+"}));
  // The dialog says what was wrong with the refused value, and who to send again.
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_EQ(Dialogs()[0],
            "Ali Bahar: لطفا نمره را به عدد وارد نمایید.<br>"
            "نمره این دانش آموزان ثبت نشد، دوباره تلاش کنید: Reza Zand");
  // When something was refused or failed, the dialog replaces the success toast.
  EXPECT_TRUE(Toasts().empty());

  page.calls.clear();
  server.On("GradeInsert", [](const ReceivedRequest&) { return "OK"; });
  // Only 32 is sent this time, and it succeeds: a toast and no dialog.
  Dispatch("GradeInsertList", {R"([{"id":"32","grade":"19"}])", "201", "14", "1405/09/21"});
  EXPECT_EQ(Toasts(), std::vector<std::string>{"با موفقیت ثبت شد"});
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(GradesTest, ASavedListDrawsTheSpreadOfWhatWasSaved) {
  TeacherWithEntryScreen();
  server.On("GradeInsert",
            [](const ReceivedRequest& r) { return r.Field("StdId") == "32" ? "Err" : "OK"; });
  Dispatch("GradeInsertList", {R"([{"id":"31","grade":"۱۷"},{"id":"33","grade":"19.5"},)"
                               R"({"id":"32","grade":"3"}])",
                               "201", "14", "1405/09/21"});
  EXPECT_TRUE(Has(Content("GradeSpread"), "id=\"GradeSpreadChart\""));
  const auto calls = page.CallsOf("GradeSpreadChart");
  ASSERT_EQ(calls.size(), 1u);
  // The second argument of the chart call is the chart's JSON data.
  const auto d = nlohmann::json::parse(calls[0].args.at(1));
  // The mark the server did not take is not among them.
  EXPECT_EQ(d["counts"], nlohmann::json({0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_DOUBLE_EQ(d["average"].get<double>(), 18.25);
  // A list that saved nothing draws nothing.
  page.calls.clear();
  server.On("GradeInsert", [](const ReceivedRequest&) { return "Err"; });
  Dispatch("GradeInsertList", {R"([{"id":"32","grade":"3"}])", "201", "14", "1405/09/21"});
  EXPECT_TRUE(page.CallsOf("GradeSpreadChart").empty());
}

// "18|32*20" typed into student 31's field once saved 20 for student 32.
TEST_F(GradesTest, SeparatorsTypedInAGradeNeverReachAnotherStudent) {
  TeacherWithEntryScreen();
  server.On("GradeInsert", [](const ReceivedRequest&) { return "OK"; });
  // "18|32*20" is no number, so 31 is refused as a whole and only 33's 15 is sent. Nothing goes to
  // 32.
  Dispatch("GradeInsertList", {R"([{"id":"31","grade":"18|32*20"},{"id":"33","grade":"15"}])",
                               "201", "14", "1405/09/21"});
  EXPECT_EQ(Sent("GradeInsert", "StdId"), std::vector<std::string>{"33"});
  EXPECT_EQ(Sent("GradeInsert", "Value"), std::vector<std::string>{"15"});
  EXPECT_EQ(Marks(), (std::vector<std::string>{"grdli-31+", "grdli-33-"}));
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_TRUE(Has(Dialogs()[0], "Sara Amini"));

  // A student who is not on the list gets nothing, and is not called saved.
  Forget();
  // 99 is not among the loaded students, so it is reported in a dialog without any request.
  Dispatch("GradeInsertList", {R"([{"id":"99","grade":"12"}])", "201", "14", "1405/09/21"});
  // Joined text is not JSON, so ReadGradeItems gives no list and a toast says no grade was
  // entered. The emptiness check below covers both calls.
  Dispatch("GradeInsertList", {"31*18|", "201", "14", "1405/09/21"});
  EXPECT_TRUE(Recent().empty());
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_TRUE(Has(Dialogs()[0], "99"));
  // The old joined text is no list at all.
  EXPECT_EQ(Toasts(), std::vector<std::string>{"نمره ای وارد نشده است."});
}

TEST_F(GradesTest, TeacherArchiveOpensThePopupWithTheMonthOfTheStudent) {
  TeacherWithEntryScreen();
  server.On("teacherCourseClass", [](const ReceivedRequest&) {
    // A course name containing a comma must stay one picker option.
    return "_[{\"CrsId\":201,\"CrsName\":\"Math, A\"},{\"CrsId\":202,\"CrsName\":\"Sci\"}]";
  });
  server.On("GetGrade", [](const ReceivedRequest&) {
    return "_[{\"GrdId\":9,\"GrdValue\":18,\"GrdType\":14,\"GradTypeName\":\"T\","
           "\"GrdRegDate\":14050910,\"CrsName\":\"Math, A\"}]";
  });
  // The teacher asks for student 33's archive: the archive place goes on top, and CurentStudentId
  // is set to "33".
  Dispatch("TeacherArchivGrade", {"33"});
  EXPECT_EQ(nav().Top(), kPlaceGradeArchive);
  EXPECT_EQ(form.CurentStudentId, "33");
  EXPECT_EQ(Lines("OpenPopUpM"), std::vector<std::string>{"OpenPopUpM:.Grade-popup"});
  EXPECT_TRUE(Has(Content("Grade-popup-title"), "Ali Bahar"));
  const auto picker = page.CallsOf("JsRunPicker");
  ASSERT_EQ(picker.size(), 1u);
  EXPECT_EQ(picker[0].args.at(1), "GradePopupContent");
  // The picker's options are the all-courses entry, then each course name, joined with newlines.
  // The label is month 09's name, the month of the fixture's today.
  EXPECT_EQ(picker[0].args.at(2), "همه دروس\nMath, A\nSci");
  EXPECT_EQ(picker[0].args.at(3), "آذر ماه");
  // The month's list and the school year's chart, both of the student.
  EXPECT_THAT(Sent("GetGrade", "StartTim"),
              ::testing::UnorderedElementsAre("14050901", "14050701"));
  EXPECT_THAT(Sent("GetGrade", "EndTime"), ::testing::UnorderedElementsAre("14050931", "14060631"));
  EXPECT_THAT(Sent("GetGrade", "ID"), ElementsAre("33", "33"));
  EXPECT_THAT(Sent("GetGrade", "Rool"), ElementsAre("3", "3"));
  EXPECT_THAT(Sent("GetGrade", "Course"), ElementsAre("-1", "-1"));
  const std::string archive = Content("Karname");
  EXPECT_THAT(Handlers(archive), ::testing::Contains("GradeDelete(9)"));
  EXPECT_TRUE(Has(archive, "Math, A"));

  // The picker's choice finds the course in the archive's own list.
  sections.clear();
  Dispatch("PickerValue", {"08 Sci"});
  // The text "08 Sci" becomes month 08 of the school year that started in 1405, 14050801 to
  // 14050831. The name "Sci" is found as course 202, and the request is for student 33 with role
  // 3.
  EXPECT_EQ(sections, std::vector<std::string>{"DrowArchiveGrade(14050801,14050831,202,33,3)"});

  // Going back pops the archive, and the last popup call closes the grade popup.
  nav().BackFunc();
  Settle();
  EXPECT_EQ(Lines("ClosePopUpM").back(), "ClosePopUpM:.Grade-popup");
}

TEST_F(GradesTest, ChangingAndDeletingAGrade) {
  TeacherWithEntryScreen();
  server.On("GradUpdate", [](const ReceivedRequest&) { return "OK"; });
  server.On("GradDelete", [](const ReceivedRequest&) { return "OK"; });
  // The update arguments are id, value and type. The Persian "۱۹" is sent as "19".
  Dispatch("GradeUpdate", {"9", "۱۹", "1"});
  EXPECT_EQ(Sent("GradUpdate", "GradeValue"), std::vector<std::string>{"19"});
  // The value cell is set to "19%" because type "1" takes a percent sign.
  EXPECT_EQ(Content("Grd-9"), "19%");
  // This id is no number, so only the following call with "9" reaches the server.
  Dispatch("GradeDelete", {"9);alert(1"});
  Dispatch("GradeDelete", {"9"});
  EXPECT_EQ(Sent("GradDelete", "ID"), std::vector<std::string>{"9"});
  // Removal targets the item's id, not its value cell "Grd-9".
  EXPECT_EQ(Lines("JsRunSimple").back(), "JsRunSimple:|GrdItem-9");
}

TEST_F(GradesTest, ManagerListsTheStudentsAndOpensTheirArchive) {
  SignIn(4, kAll);
  WithClasses();
  // Role 4 loads the class's students through a staff procedure and gets no entry fields.
  server.On("StudentListForManager", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ClassId"), "5");
    return kStudents;
  });
  server.On("COURSELIST", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ID"), "31");
    EXPECT_EQ(r.Field("Rool"), "3");
    return "_[{\"CrsId\":201,\"CrsName\":\"Math\"}]";
  });
  server.On("GetGrade", [](const ReceivedRequest&) {
    return "_[{\"GrdId\":9,\"GrdValue\":18,\"GrdType\":1,\"GradTypeName\":\"T\","
           "\"GrdRegDate\":14050910,\"CrsName\":\"Math\"}]";
  });
  grades().DrowRecordGrade1(4, "17", "5");
  Settle();
  EXPECT_EQ(Content("FirstTab-title"), "لیست دانش آموزان");
  const std::string list = Content("FirstTab-pagecontent");
  EXPECT_THAT(Handlers(list), ::testing::Contains("TeacherArchivGrade(31)"));
  EXPECT_FALSE(Has(list, "GrdIn-"));
  // An id that is no number opens nothing and asks nothing.
  Forget();
  // A non-numeric id sends no request and opens no popup.
  Dispatch("TeacherArchivGrade", {"31\");alert(1);//"});
  EXPECT_TRUE(Recent().empty());
  EXPECT_TRUE(page.CallsOf("OpenPopUpM").empty());
  // Student 31's course list is asked with ID 31 and role 3. The grade of type "1" shows as "18%".
  Dispatch("TeacherArchivGrade", {"31"});
  EXPECT_TRUE(Has(Content("Grade-popup-title"), "Sara Amini"));
  EXPECT_TRUE(Has(Content("Karname"), "18%"));
  // Staff read grades; only a teacher changes them.
  EXPECT_FALSE(Has(Content("Karname"), "GradeDelete"));
}

TEST_F(GradesTest, ParentArchiveAsksForTheChildsGradesOfTheMonth) {
  SignIn(2, kAll);
  form.CurentStudentId = "31";
  // For role 2 the course list and both grade requests name the chosen child, 31. GetGrade also
  // sends ID "17".
  server.On("COURSELIST", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("StudentUserId"), "31");
    EXPECT_EQ(r.Field("Rool"), "2");
    return "_[{\"CrsId\":201,\"CrsName\":\"Math\"}]";
  });
  server.On("GetGrade", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ID"), "17");
    EXPECT_EQ(r.Field("StudentUserId"), "31");
    return "_[]";
  });
  grades().GraidDrowForStd();
  Settle();
  // The course list comes first, then the month's grades and the year's grades.
  EXPECT_EQ(RecentProcedures(), (std::vector<std::string>{"COURSELIST", "GetGrade", "GetGrade"}));
  // A year without grades says so on the chart.
  const auto chart = page.CallsOf("GradeYearChart");
  ASSERT_EQ(chart.size(), 1u);
  EXPECT_EQ(chart[0].args.at(0), "GradeYearChart");
  // An empty year still draws the chart, with an empty courses array.
  EXPECT_TRUE(nlohmann::json::parse(chart[0].args.at(1))["courses"].empty());
  // For a parent the picker lives in the main tab, not in a popup.
  EXPECT_EQ(page.CallsOf("JsRunPicker").at(0).args.at(1), "FirstTab-pagecontent");
  EXPECT_FALSE(Has(Content("Karname"), "GradeDelete"));
  // A course filter that is not a number asks nothing.
  Forget();
  // The course filter "x" is no number, so nothing is asked.
  grades().DrowArchiveGrade("14050901", "14050931", "x", "17", "2");
  Settle();
  EXPECT_TRUE(Recent().empty());
}

}  // namespace
}  // namespace kelvo::test
