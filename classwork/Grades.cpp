/*
 * Builds and runs the grades screens: entering marks for a class, the teacher's and staff's
 * student list, and a month-by-month archive with a year chart and a spread chart of just-saved
 * marks. Free functions turn the server's tables into grade records, check typed numbers and
 * dates, and build HTML and chart JSON; the methods of TGrades chain server requests and put the
 * results on the page. Typing grades caches types_ and students_, which the later send and check
 * steps look up. A list of grades is sent one at a time from queue_, and failures collect in
 * notSaved_ for one closing report. Every archive view shares FDMemTableTmp, which holds the
 * course list that PickerValue later searches by name.
 */
#include "classwork/Grades.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "classwork/Homework.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "net/RowId.h"
#include "net/SendQueue.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/Chart.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Element ids shared with the page: the popup and its parts, the archive's list holder, and the
// holders of both charts.
constexpr const char* kGradePopup = "Grade-popup";
constexpr const char* kGradePopupTitle = "Grade-popup-title";
constexpr const char* kGradePopupContent = "GradePopupContent";
constexpr const char* kKarname = "Karname";
// The picker's first choice and the course id sent for it; DrowArchiveGrade treats the id "-1" as
// every course of the range.
constexpr const char* kAllCourses = "همه دروس";
constexpr const char* kAllCoursesId = "-1";

// Messages shown in cards or dialogs; each is picked by the case that calls it, e.g.
// kNoGradesThisMonth when the archive showed all courses and kNoGradesThisCourse when it showed
// one.
constexpr const char* kNoCoursesInClass = "درسی برای شما در این کلاس ارائه نشده است";
constexpr const char* kNoStudentsForTeacher = "در این کلاس دانش آموزی برای شما ثبت نشده است";
constexpr const char* kNoStudents = "در این کلاس دانش آموزی ثبت نشده است";
constexpr const char* kNoCourseDefined = "برای  شما درسی تعریف نشده است!";
constexpr const char* kNoGradesThisMonth =
    "در این ماه نمره ای ثبت نشده است. برای مشاهده نمرات ماه های دیگر از قسمت انتخاب ماه ودرس، ماه "
    "ودرس مورد نظر خود را انتخاب کنید.";
constexpr const char* kNoGradesThisCourse =
    "در این ماه نمره ای  برای این درس ثبت نشده است. برای مشاهده نمرات ماه های دیگر از قسمت انتخاب "
    "ماه ودرس، ماه ودرس مورد نظر خود را انتخاب کنید.";
constexpr const char* kNotANumber = "لطفا نمره را به عدد وارد نمایید.";
constexpr const char* kNoDate = "لطفا تاریخ را انتخاب نمایید.";
constexpr const char* kNothingTyped = "نمره ای وارد نشده است.";
constexpr const char* kNotSavedFor = "نمره این دانش آموزان ثبت نشد، دوباره تلاش کنید: ";
constexpr const char* kDeleted = "حذف شد";
// The entry row's mark while its value is refused or was not saved.
constexpr const char* kRefusedRow = "kv-grade-error";
constexpr const char* kYearChart = "GradeYearChart";
constexpr const char* kSpreadChart = "GradeSpreadChart";
constexpr const char* kSpreadHolder = "GradeSpread";
constexpr const char* kYearChartFailed = "نمودار نمرات بارگیری نشد.";
// The top of the chart scale; a percentage mark is scaled onto it.
constexpr double kOutOfTwenty = 20;
// The number of equal bands the spread chart splits a numeric range into.
constexpr int kSpreadBands = 10;

// One descriptive level: value is both the select's option value and the number stored for the
// grade, and the two texts differ only in wording.
struct TDescriptive {
  int value;
  const char* entry;    // the entry select's text
  const char* archive;  // the archive's text
};
// The levels in order 1 to 4; DescriptiveGradeText and the spread chart index this table by value
// - 1, so the values must stay consecutive from 1.
constexpr TDescriptive kDescriptive[] = {
    {1, "خیلی خوب", "خیلی خوب"},
    {2, "خوب", "خوب"},
    {3, "قابل قبول", "قابل قبول"},
    {4, "نیازبه آموزش بیشتر", "نیاز به آموزش"},
};

// Shamsi months 1-12 at index month-1; the school year starts at index 6.
constexpr const char* kMonthNames[] = {"فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور",
                                       "مهر",     "آبان",     "آذر",   "دی",  "بهمن",  "اسفند"};

// True for class levels 0 to kLastDescriptiveLevel, which are graded by level; -1, which
// CurrentClassLevel returns when no class matches, is numeric.
bool Descriptive(int classLevel) {
  return classLevel >= 0 && classLevel <= kLastDescriptiveLevel;
}

// Months of the school year from مهر (0) to شهریور (11), of a Shamsi month 1-12.
int SchoolMonthIndex(int shamsiMonth) {
  // Month 7 gives (7+5)%12 = 0, month 6 gives 11, month 1 gives 6.
  return (shamsiMonth + 5) % 12;
}
// The Shamsi year of month m in the school year that holds today.
int SchoolYearOfMonth(int todayYear, int todayMonth, int month) {
  // The school year starts in month 7: on 1402/03 the year started in 1401, so month 9 lies in
  // 1401 and month 2 in 1402.
  const int firstYear = todayMonth >= 7 ? todayYear : todayYear - 1;
  return month >= 7 ? firstYear : firstYear + 1;
}

// Strips carriage returns and line feeds so that a server text cannot break a one-line list or
// label.
std::string OneLine(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }),
          s.end());
  return s;
}

// A bare integer with an optional leading minus: "-1" and "42" pass, "", "-" and "4.2" do not.
bool IsInteger(const std::string& s) {
  const std::size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
  return s.size() > from && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Persian and Arabic-Indic digits and the Persian decimal separator, as typed
// on a Persian keyboard, in ASCII.
std::string AsciiNumberText(const std::string& typed) {
  // NumberToAscii runs first; the loop below then converts any two-byte UTF-8 sequences beginning
  // with 0xD9 that are still in the text.
  std::string s = NumberToAscii(typed);
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Only a lead byte 0xD9 with a following byte is looked at; every other byte, including a lone
    // trailing 0xD9, is copied as it is.
    if (c == 0xD9 && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0xA0 && d <= 0xA9) {  // U+0660..U+0669
        out += static_cast<char>('0' + (d - 0xA0));
        i += 2;
        continue;
      }
      if (d == 0xAB) {  // U+066B, the Persian decimal separator
        out += '.';
        i += 2;
        continue;
      }
    }
    out += s[i++];
  }
  // Trimmed, so that spaces around a typed number do not make ReadGradeNumber reject it.
  return Trimmed(out);
}

}  // namespace

// Today's Shamsi date from the form's clock and UTC offset, or "" if the conversion throws; every
// range helper below gives empty bounds for "".
std::string TodayShamsi(TMainForm& form) {
  try {
    return MiladiStrToShamsiStr(TodayMiladiStr(form.Services().Clock, {form.UTCH, form.UTCM}));
  } catch (const std::exception&) {
    return "";
  }
}

// Finds the class level of the current view: for a parent the row of the current student, for a
// student the first row, for other roles the row of CurentClassId.
int CurrentClassLevel(TMainForm& form) {
  const TMemTable& classes = form.ClassListMemTable;
  const int role = form.CurentUser;
  for (const auto& row : classes.AllRows()) {
    const bool current =
        role == kParent ? classes.ValueIn(row, "StdUserId").AsString() == form.CurentStudentId
        : role == kStudent
            ? true
            : classes.ValueIn(row, "ClassId").AsString() == std::to_string(form.CurentClassId);
    // Column names ignore case: the lists say "Classlev", the workbook "ClassLev".
    if (current) return static_cast<int>(classes.ValueIn(row, "ClassLev").AsInteger());
  }
  // No matching row: -1, which every caller treats as a numeric class.
  return -1;
}

// Reads a grade typed with any digits: unsigned digits with at most one dot, e.g. "18.5" gives
// 18.5, while "-3", "1.2.3", "." and "" give nullopt, so negative marks are never read.
std::optional<double> ReadGradeNumber(const std::string& typed) {
  const std::string s = AsciiNumberText(typed);
  if (s.empty()) return std::nullopt;
  int dots = 0;
  for (char c : s) {
    if (c == '.')
      ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c)))
      return std::nullopt;
  }
  // A lone dot passes the loop with one dot but is no number.
  if (dots > 1 || s == ".") return std::nullopt;
  double value = 0;
  // from_chars must also use up the whole text; a result that stops early is treated as no number.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Shortest fixed notation, so 20.0 prints as "20" and 18.50 as "18.5"; if formatting fails, "0" is
// shown.
std::string GradeNumberText(double value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

// The archive text of the level whose [value, value+1) holds the number: 2.7 falls under level 2,
// and 0.5 or 5 gives "".
std::string DescriptiveGradeText(double value) {
  for (const auto& d : kDescriptive)
    if (value >= d.value && value < d.value + 1) return d.archive;
  return "";
}

// The text shown for a stored grade. Descriptive classes show the level's word, or nothing if the
// value is not a number; numeric classes show the normalized number, or the raw text if it does
// not read as one.
std::string GradeTitleText(const std::string& value, int classLevel, const std::string& type) {
  const auto number = ReadGradeNumber(value);
  std::string text;
  if (classLevel >= 0 && classLevel <= kLastDescriptiveLevel) {
    text = number ? DescriptiveGradeText(*number) : "";
  } else {
    text = number ? GradeNumberText(*number) : value;
  }
  // A percent sign is added to every type except the out-of-twenty one, e.g. "18.50" shows as
  // "18.5" for that type and as "18.5%" for the others.
  return Trimmed(type) == kGradeTypeOutOfTwenty ? text : text + "%";
}

// Reads the page's JSON list of {"id", "grade"} objects. Non-array text gives nullopt; entries
// that are not objects or lack either string are dropped, so "[]" and a list of blanks both give
// an empty vector.
std::optional<std::vector<TGradeItem>> ReadGradeItems(const std::string& list) {
  // With exceptions off, bad JSON comes back as a discarded value, which fails the array test
  // below.
  const auto json = nlohmann::json::parse(list, nullptr, /*allow_exceptions=*/false);
  if (!json.is_array()) return std::nullopt;
  auto text = [](const nlohmann::json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? Trimmed(found->get<std::string>())
                                                      : std::string();
  };
  std::vector<TGradeItem> items;
  for (const auto& entry : json) {
    if (!entry.is_object()) continue;
    TGradeItem item{text(entry, "id"), text(entry, "grade")};
    if (!item.studentId.empty() && !item.grade.empty()) items.push_back(std::move(item));
  }
  return items;
}

// The first and last day of today's month as yyyymmdd: "14020315" gives {"14020301", "14020331"};
// day 31 is used for every month and serves only as an upper bound.
std::pair<std::string, std::string> ArchiveMonthRange(const std::string& todayShamsi) {
  const std::string digits = DateForServer(todayShamsi);
  if (digits.size() != 8) return {"", ""};
  const std::string month = digits.substr(0, 6);
  return {month + "01", month + "31"};
}

// The month name of a date: "14020716" gives kMonthNames[6]; a date that does not come out as 8
// digits gives "".
std::string ShamsiMonthName(const std::string& shamsi) {
  const std::string digits = DateForServer(shamsi);
  if (digits.size() != 8) return "";
  const int month = std::stoi(digits.substr(4, 2));
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
}

// The whole school year that holds today: on 14020315 the year began in 1401, so the range is
// {"14010701", "14020631"}.
std::pair<std::string, std::string> SchoolYearRange(const std::string& todayShamsi) {
  const std::string digits = DateForServer(todayShamsi);
  if (digits.size() != 8) return {"", ""};
  const int year = std::stoi(digits.substr(0, 4));
  const int first = SchoolYearOfMonth(year, std::stoi(digits.substr(4, 2)), 7);
  return {std::to_string(first) + "0701", std::to_string(first + 1) + "0631"};
}

namespace {

// Where a mark stands on the chart's scale: a descriptive level 1-4, or out
// of twenty (the percentages scaled); nullopt off the scale.
std::optional<double> ChartValue(double value, bool descriptive, const std::string& type,
                                 bool level) {
  if (descriptive) {
    // Levels run 1 to 4, so any descriptive value outside [1, 5) is left off the chart.
    if (value < 1 || value >= 5) return std::nullopt;
    // A mark is its level; the class's average stands between levels.
    return level ? std::floor(value) : value;
  }
  // A percentage is scaled to twenty, e.g. 85 becomes 17; anything that ends up outside 0-20 is
  // dropped.
  const double y = Trimmed(type) == kGradeTypeOutOfTwenty ? value : value * kOutOfTwenty / 100;
  if (y < 0 || y > kOutOfTwenty) return std::nullopt;
  return y;
}

// A date yyyymmdd as its place on the school year's axis: the month's index
// and the day's share of it.
std::optional<double> SchoolYearPlace(const std::string& date) {
  const std::string digits = DateForServer(date);
  if (digits.size() != 8 || !IsInteger(digits)) return std::nullopt;
  const int month = std::stoi(digits.substr(4, 2)), day = std::stoi(digits.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // A day's share of its month uses 31 days for every month: 14020716 gives 0 + 15/31, about 0.48.
  return SchoolMonthIndex(month) + (day - 1) / 31.0;
}

// Axis labels for a descriptive chart, in level order; a numeric chart gets an empty list and so
// falls back to numbers.
nlohmann::json Levels(bool descriptive) {
  nlohmann::json levels = nlohmann::json::array();
  if (descriptive)
    for (const auto& d : kDescriptive) levels.push_back(d.archive);
  return levels;
}

}  // namespace

// Builds the year chart's JSON: per course a series of marks and a series of class averages, each
// point with its place in the school year, its value on the chart scale, a shown text and a date.
// Rows whose value or date cannot be placed are left out, and so is their average.
nlohmann::json GradeYearChartData(const std::vector<TGradeRow>& rows, int classLevel) {
  const bool descriptive = Descriptive(classLevel);
  std::vector<const TGradeRow*> sorted;
  for (const auto& r : rows) sorted.push_back(&r);
  // Sorted by date so that each course's points run left to right; stable_sort keeps the server's
  // order for marks of the same day.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TGradeRow* a, const TGradeRow* b) {
    return DateForServer(a->date) < DateForServer(b->date);
  });
  // Courses in the order of their first mark of the year.
  std::vector<std::string> names;
  // Keyed by course name; names keeps first-mark order, because a map would list the courses
  // alphabetically.
  std::map<std::string, nlohmann::json> marks, averages;
  for (const TGradeRow* r : sorted) {
    const auto value = ReadGradeNumber(r->value);
    const auto x = SchoolYearPlace(r->date);
    const auto y = value ? ChartValue(*value, descriptive, r->type, true) : std::nullopt;
    if (!x || !y) continue;
    // A course is added to names only when its first placeable mark is seen.
    if (!marks.count(r->course)) names.push_back(r->course);
    const std::string date = ShamsiDateText(DateForServer(r->date));
    marks[r->course].push_back({{"id", r->id},
                                {"x", *x},
                                {"y", *y},
                                {"text", GradeTitleText(r->value, classLevel, r->type)},
                                {"date", date}});
    const auto average = ReadGradeNumber(r->classAverage);
    const auto ay = average ? ChartValue(*average, descriptive, r->type, false) : std::nullopt;
    if (!ay) continue;
    // A descriptive average is shown as a number to two places (3.456 becomes 3.46), since a level
    // word would hide its spread; a numeric average uses the grade's own text.
    const std::string shown = descriptive ? GradeNumberText(std::round(*average * 100) / 100)
                                          : GradeTitleText(r->classAverage, classLevel, r->type);
    averages[r->course].push_back({{"x", *x}, {"y", *ay}, {"text", shown}, {"date", date}});
  }
  nlohmann::json courses = nlohmann::json::array();
  for (const auto& name : names) {
    nlohmann::json course{{"name", name}, {"marks", marks[name]}};
    // A course whose rows have no readable average still gets an empty series, so the page always
    // finds the key.
    course["average"] = averages.count(name) ? averages[name] : nlohmann::json::array();
    courses.push_back(std::move(course));
  }
  nlohmann::json months = nlohmann::json::array();
  // Axis labels from index 6 onward, so label i lines up with SchoolMonthIndex: i = 0 is month 7.
  for (int i = 0; i < 12; ++i) months.push_back(kMonthNames[(i + 6) % 12]);
  return {{"months", months}, {"levels", Levels(descriptive)}, {"courses", courses}};
}

// Builds the spread chart's JSON from saved marks: counts per level or per band, their labels, and
// the rounded average when there are marks. type gives the numeric range; without it the range is
// 0-20.
nlohmann::json GradeSpreadChartData(const std::vector<double>& marks, const TGradeType* type,
                                    int classLevel) {
  const bool descriptive = Descriptive(classLevel);
  nlohmann::json labels = nlohmann::json::array();
  std::vector<int> counts;
  double sum = 0;
  if (descriptive) {
    counts.assign(std::size(kDescriptive), 0);
    for (const auto& d : kDescriptive) labels.push_back(d.archive);
    // A descriptive mark counts toward its whole level, e.g. 3.6 goes to counts[2]; marks outside
    // [1, 5) are not counted.
    for (double m : marks)
      if (m >= 1 && m < 5) ++counts[static_cast<std::size_t>(m) - 1];
  } else {
    const double low = type ? type->min : 0;
    // A type whose maximum is not above its minimum falls back to twenty as the top, so width is
    // never zero or negative.
    const double high = type && type->max > low ? type->max : kOutOfTwenty;
    // With 0-20 each of the ten bands is 2 wide, labelled "0–2", "2–4", and so on.
    const double width = (high - low) / kSpreadBands;
    counts.assign(kSpreadBands, 0);
    for (int i = 0; i < kSpreadBands; ++i)
      labels.push_back(GradeNumberText(low + i * width) + "–" +
                       GradeNumberText(low + (i + 1) * width));
    for (double m : marks) {
      // The top of the range falls into the last band.
      const int band = static_cast<int>(std::floor((m - low) / width));
      if (m >= low && m <= high)
        ++counts[static_cast<std::size_t>(std::min(band, kSpreadBands - 1))];
    }
  }
  // The average uses every mark, including those the bands did not count.
  for (double m : marks) sum += m;
  nlohmann::json data{{"labels", labels}, {"counts", counts}};
  if (!marks.empty()) {
    // Rounded to two places: marks 18, 17 and 15 give 16.67.
    const double average = std::round(sum / static_cast<double>(marks.size()) * 100) / 100;
    data["average"] = average;
    data["averageText"] =
        descriptive ? GradeNumberText(average) + " (" + DescriptiveGradeText(average) + ")"
                    : GradeNumberText(average);
  }
  return data;
}

// Reads the grade types, skipping rows whose id RowIdIn does not accept, and rewinds the table so
// that the next reader starts at the top.
std::vector<TGradeType> ReadGradeTypes(TMemTable& t) {
  std::vector<TGradeType> types;
  for (t.First(); !t.Eof(); t.Next())
    if (const auto id = RowIdIn(t, "GradTypeId", "grades"))
      types.push_back({std::to_string(*id), OneLine(t.AsString("GradTypeName")),
                       t.AsFloat("GradTypeMinValue"), t.AsFloat("GradTypeMaxValue")});
  t.First();
  return types;
}

// Reads the students as id, full name (first part, space, last part) and picture, skipping rows
// with an unusable id, then rewinds the table.
std::vector<TGradeStudent> ReadGradeStudents(TMemTable& t) {
  std::vector<TGradeStudent> students;
  for (t.First(); !t.Eof(); t.Next())
    if (const auto id = RowIdIn(t, "UserId", "grades"))
      students.push_back({std::to_string(*id),
                          t.AsString("UserSname") + " " + t.AsString("UserLname"),
                          t.AsString("UserPic")});
  t.First();
  return students;
}

// Reads grade rows, dropping any row whose grade id or type id is unusable; the class average
// column is optional and is read as "" when the table lacks it.
std::vector<TGradeRow> ReadGradeRows(TMemTable& t) {
  std::vector<TGradeRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto id = RowIdIn(t, "GrdId", "grades");
    const auto type = RowIdIn(t, "GrdType", "grades");
    if (!id || !type) continue;
    rows.push_back({std::to_string(*id), t.AsString("GrdValue"), std::to_string(*type),
                    OneLine(t.AsString("GradTypeName")), t.AsString("GrdRegDate"),
                    t.AsString("CrsName"),
                    t.FindField("GrdClassAvg") ? t.AsString("GrdClassAvg") : std::string()});
  }
  t.First();
  return rows;
}

// ---- builders ----

std::string GradeInputId(const std::string& studentId) {
  // Element ids built from a student id or a grade id; the builders and TGrades use the same
  // functions, so that later updates find what was drawn.
  return "GrdIn-" + studentId;
}

std::string GradeItemId(const std::string& gradeId) {
  return "GrdItem-" + gradeId;
}

std::string GradeRowId(const std::string& studentId) {
  return "grdli-" + studentId;
}

namespace {

// The entry field of one student: the four levels for a primary class, else
// a number typed with either digits.
Html GradeField(const std::string& id, const std::string& name, int classLevel) {
  // Both kinds of field share the id from GradeInputId, which the page reads when sending and
  // SendGrade clears after a save.
  const std::string input = GradeInputId(id);
  if (Descriptive(classLevel)) {
    // A descriptive class picks a level, and the option value is the level number that is stored.
    Element select("select");
    select.Id(input).Class("kv-grade-input").Attr("aria-label", "نمره " + name);
    // The empty first choice: a student nobody graded is not sent at all.
    select.Child(Element("option").Attr("value", "").Add("—"));
    for (const auto& d : kDescriptive)
      select.Child(Element("option").Attr("value", std::to_string(d.value)).Add(d.entry));
    return select;
  }
  return Element("input")
      .Id(input)
      .Class("kv-grade-input kv-ltr")
      .Attr("type", "text")
      .Attr("inputmode", "decimal")
      .Attr("aria-label", "نمره " + name)
      .On("click", Action::Page("KeyPad", {"#" + input}));
}

// Shown by the stylesheet only while the row's value is refused, beside the
// field's outline: an icon that says "wrong", never the colour alone.
Html RefusedMark() {
  // role "img" with a label, so that a screen reader announces the refusal too.
  return Element("span")
      .Class("kv-grade-refused")
      .Attr("role", "img")
      .Attr("aria-label", "نادرست")
      .Attr("title", "نادرست")
      .Child(Icon("error"));
}

// A teacher's row: the refusal mark, the entry field, a save button for this student, and a button
// that opens the student's archive.
ListRow TeacherStudentRow(const TGradeStudent& s, long long id, int classLevel,
                          const std::string& picture) {
  const std::string sid = std::to_string(id);
  return {.id = GradeRowId(sid),
          .title = s.name,
          .picture = picture,
          .pictureId = "ImgGrade-" + sid,
          .trailing =
              Element("div")
                  .Class("kv-grade-entry")
                  .Child(RefusedMark())
                  .Child(GradeField(sid, s.name, classLevel))
                  .Child(ButtonHtml({.kind = ButtonKind::Primary,
                                     .label = "ثبت",
                                     .action = Action::Page("SabtNomre", {id}),
                                     .small = true}))
                  .Child(IconButton("folder", "آرشیو", Action::Command("TeacherArchivGrade", {id}),
                                    "GrdArchive-" + sid, ButtonKind::Secondary))};
}

// A staff row has no entry field: tapping it opens the student's grade archive.
ListRow StaffStudentRow(const TGradeStudent& s, long long id, const std::string& picture) {
  const std::string sid = std::to_string(id);
  return {.id = GradeRowId(sid),
          .title = "نمرات " + s.name,
          .picture = picture,
          .pictureId = "ImgGrade-" + sid,
          .onTap = Action::Command("TeacherArchivGrade", {id}),
          .trailing = Icon("folder")};
}

// One archive entry: the shown grade, the course name when all courses are listed, the type name,
// and for a teacher edit and delete buttons.
Html ArchiveItem(const TGradeRow& r, long long id, bool all, int classLevel, bool teacher) {
  const std::string sid = std::to_string(id);
  Element body("div");
  body.Class("kv-grade-item")
      .Child(Element("div")
                 .Id("Grd-" + sid)
                 .Class("kv-grade-value kv-ltr")
                 .Add(GradeTitleText(r.value, classLevel, r.type)));
  // The course is named only in the all-courses view, because a single-course view already says
  // which course it is.
  if (all) body.Child(LabelValue("درس:", r.course));
  body.Child(Meta("(" + OneLine(r.typeName) + ")"));
  if (teacher) {
    // The edit page gets the normalized number ("" if unreadable), the class level and the type id
    // (0 if not numeric), which GradeUpdate later checks against types_.
    const auto number = ReadGradeNumber(r.value);
    const auto type = RowId(r.type);
    body.Child(ButtonRow(
        {IconButton("edit", "ویرایش",
                    Action::Page("GradeUpdate", {id, number ? GradeNumberText(*number) : "",
                                                 classLevel, type ? *type : 0}),
                    {}, ButtonKind::Secondary),
         IconButton("delete", "حذف", Action::Page("GradeDelete", {id}), {},
                    ButtonKind::Destructive)}));
  }
  // The item's own element: a deleted grade's whole step goes.
  return Element("div").Id(GradeItemId(sid)).Child(TimelineItem(HomeworkDateText(r.date), body));
}

}  // namespace

// The top of the entry screen: a form for course, date and type, an empty holder for the spread
// chart, and the list header with a holder for the save-all button.
std::string CreateRecordGrade1(TMemTable& courses, const std::vector<TGradeType>& types) {
  std::vector<Option> courseOptions;
  for (courses.First(); !courses.Eof(); courses.Next())
    if (const auto id = RowIdIn(courses, "CrsId", "grades"))
      courseOptions.push_back({std::to_string(*id), courses.AsString("CrsName")});
  courses.First();
  std::vector<Option> typeOptions;
  // Each type option's value packs id, minimum and maximum, e.g. "5/0/20", so that the page has
  // the range without asking again.
  for (const auto& t : types)
    if (RowId(t.id))
      typeOptions.push_back(
          {t.id + "/" + GradeNumberText(t.min) + "/" + GradeNumberText(t.max), OneLine(t.name)});
  // Changing the course runs the page's changeGrade.
  const Html form = FormList({
      Select({.id = "mySelect", .label = "انتخاب درس :"}, courseOptions,
             Action::Page("changeGrade")),
      DateField({.id = kDateInput, .label = " تاریخ :", .placeholder = "تاریخ را انتخاب کنید"}),
      Select({.id = "grade", .label = "نوع نمره:"}, typeOptions),
  });
  const Html head = Element("div")
                        .Class("kv-grade-head searchbar-hide-on-search")
                        .Child(SectionHeader("لیست دانش آموزان"))
                        .Child(Element("div").Id("ButtonSabtHame"));
  // The spread of the marks the list saves is drawn here once it has.
  const Html spread =
      Element("div").Id(kSpreadHolder).Class("kv-grade-spread searchbar-hide-on-search");
  // Order on the page: the form card, then the spread chart's holder, then the list header.
  return (Element("div").Class("searchbar-hide-on-search").Child(CardHtml({.body = form})).Done() +
          spread + head)
      .Str();
}

// The save-all button carries every usable student id joined by "|", e.g. "12|15|20"; students
// with an unusable id are left out, as in the list.
std::string SaveAllGradesButton(const std::vector<TGradeStudent>& students) {
  std::string ids;
  for (const auto& s : students)
    if (const auto id = RowId(s.id)) ids += (ids.empty() ? "" : "|") + std::to_string(*id);
  return ButtonHtml({.kind = ButtonKind::Primary,
                     .label = "ثبت همه نمرات",
                     .action = Action::Page("SabtHameNomre", {ids}),
                     .icon = "done_all"})
      .Str();
}

// The student list: teacher rows with entry fields or staff rows that open archives. picture, when
// given, maps a stored picture and an element id to the shown picture; without it the stored value
// is used.
std::string CreateRecordGrade2(
    const std::vector<TGradeStudent>& students, bool teacher, int classLevel,
    const std::function<std::string(const std::string&, const std::string&)>& picture) {
  std::vector<ListRow> rows;
  for (const auto& s : students) {
    const auto id = RowId(s.id);
    if (!id) continue;
    const std::string sid = std::to_string(*id);
    const std::string pic = picture ? picture(s.pic, "ImgGrade-" + sid) : s.pic;
    rows.push_back(teacher ? TeacherStudentRow(s, *id, classLevel, pic)
                           : StaffStudentRow(s, *id, pic));
  }
  return Element("div")
      .Class("searchbar-found kv-grade-list")
      .Child(List(rows, {.media = true, .inset = true}))
      .Done()
      .Str();
}

// The archive timeline, one item per row whose grade id is usable, in the order the rows came.
std::string CreateArchiveGrade(const std::vector<TGradeRow>& rows, bool AllFlag, int classLevel,
                               bool teacher) {
  std::vector<Html> items;
  for (const auto& r : rows)
    if (const auto id = RowId(r.id))
      items.push_back(ArchiveItem(r, *id, AllFlag, classLevel, teacher));
  return Element("div")
      .Class("kv-grade-archive")
      .Child(CardHtml({.body = Timeline(items)}))
      .Done()
      .Str();
}

// The archive frame: the month-and-course picker, the year chart's card and the empty kKarname
// holder that each month's list is written into.
std::string CreateArchiveGradePicker() {
  const Html picker = Element("input")
                          .Id("demo-picker-describe")
                          .Class("kv-picker")
                          .Attr("type", "text")
                          .Flag("readonly")
                          .Attr("placeholder", "انتخاب ماه و درس")
                          .Attr("aria-label", "انتخاب ماه و درس");
  // The year at a glance above the month's list; a point opens its grade.
  const Html chart = CardHtml({.title = "روند نمرات سال تحصیلی",
                               .body = ChartCanvas(kYearChart, "نمودار نمرات سال تحصیلی")});
  return (CardHtml(
              {.body =
                   Element("div").Class("kv-picker-row").Child(Icon("date_range")).Child(picker)}) +
          Element("div").Class("kv-grade-year").Child(chart) + Element("div").Id(kKarname).Done())
      .Str();
}

// ---- the feature ----

TGrades::TGrades(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files) {
  // Commands and sections are registered once, bound to this object, so it must live as long as
  // the form may call them.
  RegisterCommands();
  RegisterSections();
  // Leaving the archive place also closes the grade popup.
  navigation_.SetClosesPopup({kPlaceGradeArchive}, kGradePopup);
}

// Reads the picker's "MM course" text against today as "yyyy/mm/dd". E.g. "09 X" on "1402/03/15"
// puts month 9 in the school year begun in 1401 and gives {"14010901", "14010931", "X"}. Text
// without a space, a month that is not two digits, a blank course or a today not 10 long gives
// nullopt.
std::optional<TArchivePick> ReadArchivePick(std::string_view text, std::string_view today) {
  const auto space = text.find(' ');
  // The course is everything after the first space, so a name may itself hold spaces.
  if (space == std::string_view::npos || today.size() != 10) return std::nullopt;
  const std::string_view month = text.substr(0, space);
  const std::string_view course = text.substr(space + 1);
  const bool twoDigits = month.size() == 2 && std::isdigit(static_cast<unsigned char>(month[0])) &&
                         std::isdigit(static_cast<unsigned char>(month[1]));
  if (!twoDigits || course.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
  int todayYear = 0, todayMonth = 0;
  // The year and month are read from fixed places, which is why today must be exactly 10
  // characters.
  std::from_chars(today.data(), today.data() + 4, todayYear);
  std::from_chars(today.data() + 5, today.data() + 7, todayMonth);
  // The month is not range-checked here; the range is built from its two digits as typed.
  const int m = (month[0] - '0') * 10 + (month[1] - '0');
  // A month from 7 on belongs to the year the school year started in, an earlier one to the next
  // year.
  const std::string year = std::to_string(SchoolYearOfMonth(todayYear, todayMonth, m));
  return TArchivePick{year + std::string(month) + "01", year + std::string(month) + "31",
                      std::string(course)};
}

// Runs when the archive picker changes: turns its text into a date range and course id and redraws
// the list.
void TGrades::PickerValue(const std::string& iStr) {
  const std::string today =
      MiladiStrToShamsiStr(TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM}));
  const auto pick = ReadArchivePick(iStr, today);
  if (!pick) {
    LogError("PickerValue", "not a month and a course: " + iStr);
    return;
  }
  // "-1" asks for every course; any other name is looked up in the course list the archive loaded
  // into FDMemTableTmp.
  std::string courseId = "-1";
  if (pick->courseName != kAllCourses) {
    TMemTable& courses = FDMemTableTmp;
    if (!courses.Locate("CrsName", pick->courseName)) {
      LogError("PickerValue", "no course " + pick->courseName);
      return;
    }
    // Locate left the table on the found row, so the id is read from it.
    courseId = courses.AsString("CrsId");
  }
  // In the order of the archive's arguments: range, course, user, role.
  const int role = form_.CurentUser;
  // A teacher or other class-teaching role views a picked student's archive as role 3; everyone
  // else views their own under their own role.
  if (TeachesClasses(role)) {
    form_.Sections.Run("DrowArchiveGrade",
                       {pick->from, pick->to, courseId, form_.CurentStudentId, "3"});
  } else {
    form_.Sections.Run("DrowArchiveGrade", {pick->from, pick->to, courseId,
                                            std::to_string(form_.UserID), std::to_string(role)});
  }
}

// Command names as the page sends them; each forwards its arguments to the matching method.
void TGrades::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("PickerValue", this, &TGrades::PickerValue);
  c.Register("SabteNomre", this, &TGrades::SabteNomre);
  c.Register("GradeInsertList", this, &TGrades::GradeInsertList);
  c.Register("TeacherArchivGrade", this, &TGrades::TeacherArchivGrade);
  c.Register("GradeUpdate", this, &TGrades::GradeUpdate);
  c.Register("GradeDelete", this, &TGrades::GradeDelete);
}

// Sections run by name from other screens or from PickerValue.
void TGrades::RegisterSections() {
  TSectionCalls& s = form_.Sections;
  // A missing argument becomes "", so a short call still reaches the method, whose own checks then
  // decide.
  auto arg = [](const TSectionArgs& a, std::size_t i) {
    return i < a.size() ? a[i] : std::string();
  };
  s.Set("DrowRecordGrade1", [this, arg](const TSectionArgs& a) {
    DrowRecordGrade1(CommandArgToInt(arg(a, 0)), arg(a, 1), arg(a, 2));
  });
  s.Set("DrowArchiveGrade", [this, arg](const TSectionArgs& a) {
    DrowArchiveGrade(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4));
  });
  s.Set("GraidDrowForStd", [this](const TSectionArgs&) { GraidDrowForStd(); });
}

// Drops all state tied to the signed-out user, stops a running list so a new one can start, and
// empties the shared course table.
void TGrades::SignOut() {
  types_.clear();
  students_.clear();
  queue_.clear();
  notSaved_.clear();
  listRunning_ = false;
  FDMemTableTmp.EmptyDataSet();
}

// The cached type with this id, or nullptr. The pointer lives inside types_ and is only good until
// LoadTeacherEntry replaces the cache.
const TGradeType* TGrades::TypeOf(const std::string& kind) const {
  for (const auto& t : types_)
    if (t.id == kind) return &t;
  return nullptr;
}

// Whether an id belongs to the list that LoadTeacherEntry or ShowEntryScreen last read.
bool TGrades::IsListedStudent(const std::string& id) const {
  return std::any_of(students_.begin(), students_.end(),
                     [&id](const TGradeStudent& s) { return s.id == id; });
}

// Falls back to the id itself, so a report still names a student who is not on the list.
std::string TGrades::StudentName(const std::string& id) const {
  for (const auto& s : students_)
    if (s.id == id) return s.name;
  return id;
}

// Adds the row mark when refused is true and removes it otherwise, on the row with GradeRowId's
// id.
void TGrades::MarkRefused(const std::string& studentId, bool refused) {
  form_.Functions.AddOrRemoveClass(refused, kRefusedRow, GradeRowId(studentId));
}

std::string TGrades::NotSavedText() const {
  // What was wrong with a refused value, one student a line; the students
  // whose grade the server did not take, together, to send again.
  std::string refused, failed;
  for (const auto& n : notSaved_) {
    if (n.why.empty())
      failed += (failed.empty() ? "" : "، ") + StudentName(n.id);
    else
      refused += (refused.empty() ? "" : "\n") + StudentName(n.id) + ": " + n.why;
  }
  // With no failed sends only the refusal lines are returned; otherwise the failed students follow
  // on a line of their own after kNotSavedFor, joined by commas.
  if (failed.empty()) return refused;
  return refused + (refused.empty() ? "" : "\n") + kNotSavedFor + failed;
}

// Why a grade can't be sent, or "" if it can: a text that is not a number, or a number outside the
// range of its known type. An unknown type is checked only for being a number.
std::string TGrades::RefusalOf(const std::string& grade, const std::string& kind) const {
  const auto number = ReadGradeNumber(grade);
  if (!number) return kNotANumber;
  if (const TGradeType* type = TypeOf(kind)) {
    if (*number < type->min || *number > type->max)
      return "نمره " + type->name + " باید بین " + GradeNumberText(type->min) + " و " +
             GradeNumberText(type->max) + " باشد.";
  }
  return "";
}

// ---- entry ----

void TGrades::DrowRecordGrade1(int AIndex, const std::string& UserId, const std::string& ClassId) {
  // The tab title depends on the role: the manager gets the list title, every other role the entry
  // title.
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(AIndex == kManager ? "لیست دانش آموزان" : "ثبت نمره", kFirstTabTitle);
  // A teacher gets the entry screen; other roles get a read-only list from the manager's student
  // request.
  if (AIndex == kTeacher) {
    LoadTeacherEntry(UserId, ClassId);
    return;
  }
  // Staff rows are built with teacher false, so they open archives and have no entry fields.
  form_.Requester.Request({"StudentListForManager", {{"ClassId", ClassId}}, kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoStudents, kFirstTabContent, ""); })
      .OnRows([this, &f, AIndex](TMemTable& t) {
        ShowEntryScreen(t, false);
        // The title is set again once the list is drawn.
        f.SimpleJsRun(AIndex == kManager ? "لیست دانش آموزان" : "ثبت نمره", kFirstTabTitle);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

// Loads the teacher's entry screen in three steps, each started only when the previous one has
// rows: the teacher's courses in this class, then the grade types, then the students. A failure or
// an empty answer at any step puts a card in the tab and stops.
void TGrades::LoadTeacherEntry(const std::string& UserId, const std::string& ClassId) {
  TFunctions& f = form_.Functions;
  // Shared so that the course table outlives this call and stays filled until the types callback
  // builds the form from it.
  auto courses = std::make_shared<TMemTable>();
  form_.Requester
      .Request({"teacherCourseClass", {{"TeacherID", UserId}, {"ClassID", ClassId}}, kKindOp})
      .Into(*courses)
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoCoursesInClass, kFirstTabContent, ""); })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .OnRows([this, &f, courses, UserId, ClassId](TMemTable&) {
        form_.Requester.Request({"GradTypeList", {}, kKindOp})
            .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
            .OnEmpty([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
            .OnRows([this, &f, courses, UserId, ClassId](TMemTable& types) {
              // The types are cached before the form is built, since RefusalOf and the spread
              // chart read them later.
              types_ = ReadGradeTypes(types);
              const std::string head = CreateRecordGrade1(*courses, types_);
              form_.Requester
                  .Request({"StudentList", {{"ID", UserId}, {"ClassId", ClassId}}, kKindOp})
                  .OnEmpty(
                      [&f] { f.CardConnectproblemCreate(kNoStudentsForTeacher, kFirstTabContent); })
                  .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
                  .OnRows([this, head](TMemTable& students) {
                    students_ = ReadGradeStudents(students);
                    // Sorts by the text after the first space in the name, i.e. the last name when
                    // the first name has no space; a name without a space sorts on its whole text.
                    std::stable_sort(students_.begin(), students_.end(),
                                     [](const TGradeStudent& a, const TGradeStudent& b) {
                                       return a.name.substr(a.name.find(' ') + 1) <
                                              b.name.substr(b.name.find(' ') + 1);
                                     });
                    TFunctions& fn = form_.Functions;
                    fn.JsRun(head + CreateRecordGrade2(
                                        students_, true, CurrentClassLevel(form_),
                                        [this](const std::string& p, const std::string& id) {
                                          return files_.PictureFor(p, id);
                                        }),
                             kFirstTabContent, true, true);
                    fn.SearchBar("#searchbar1", ".list", ".item-title");
                    // The save-all button goes into the holder CreateRecordGrade1 left, and only
                    // after the list exists.
                    fn.SimpleJsRun(SaveAllGradesButton(students_), "ButtonSabtHame");
                  })
                  .Send();
            })
            .Send();
      })
      .Send();
}

// Draws the student list without the entry form, caching the students so later look-ups by id
// work.
void TGrades::ShowEntryScreen(TMemTable& students, bool teacher) {
  TFunctions& f = form_.Functions;
  students_ = ReadGradeStudents(students);
  f.JsRun(CreateRecordGrade2(students_, teacher, CurrentClassLevel(form_),
                             [this](const std::string& p, const std::string& id) {
                               return files_.PictureFor(p, id);
                             }),
          kFirstTabContent, true, true);
  f.SearchBar("#searchbar1", ".list", ".item-title");
}

// Saves one student's grade. A value that is refused, or a date that does not come out as 8
// digits, stops it with a dialog before anything is sent.
void TGrades::SabteNomre(const std::string& StudentId, const std::string& CrsId,
                         const std::string& Kind, const std::string& Date,
                         const std::string& Grade) {
  // With no connection SaidConnectionNeeded has already told the user, and nothing else happens.
  if (SaidConnectionNeeded(form_.Requester)) return;
  TFunctions& f = form_.Functions;
  const std::string refusal = RefusalOf(Grade, Kind);
  if (!refusal.empty()) {
    // Nothing is sent: the value stays for the teacher to correct.
    f.Dialog(DialogText(refusal));
    MarkRefused(StudentId, true);
    return;
  }
  if (DateForServer(Date).size() != 8) {
    f.Dialog(kNoDate);
    return;
  }
  // No done callback: SendGrade shows its own toast.
  SendGrade({{StudentId, Grade}, CrsId, Kind, Date}, nullptr);
}

// Sends one grade and reports back. With done it calls done(saved) and shows nothing itself;
// without it, it shows a toast. On success the field is cleared and unmarked; on failure the row
// is marked and the typed value kept.
void TGrades::SendGrade(const TEntry& entry, std::function<void(bool saved)> done) {
  TFunctions& f = form_.Functions;
  const std::string id = entry.item.studentId;
  // The grade goes as ASCII digits and the date in the server's 8-digit form; the class is the
  // form's current class.
  form_.Requester
      .Request({"GradeInsert",
                {{"TeacherID", std::to_string(form_.UserID)},
                 {"StdId", entry.item.studentId},
                 {"Type", entry.kind},
                 {"Value", AsciiNumberText(entry.item.grade)},
                 {"Course", entry.course},
                 {"Class", std::to_string(form_.CurentClassId)},
                 {"Date", DateForServer(entry.date)}},
                kKindEx})
      .OnOk([this, &f, id, done] {
        f.JsRunSetInputValue("", GradeInputId(id), false);
        MarkRefused(id, false);
        if (done)
          done(true);
        else
          f.Toast(std::string(kSavedToast));
      })
      .OnFail([this, &f, id, done] {
        // The typed value stays, marked, so that it can be sent again.
        MarkRefused(id, true);
        if (done)
          done(false);
        else
          f.Toast(std::string(kTryAgainDialog));
      })
      .Send();
}

// Saves the grades typed in the whole list. Valid items join queue_; students not on the list are
// reported as not saved. Empty or unreadable input, or a date that does not come out as 8 digits,
// stops with a message before anything is queued.
void TGrades::GradeInsertList(const std::string& StdAndGradeList, const std::string& CrsId,
                              const std::string& Kind, const std::string& Date) {
  if (SaidConnectionNeeded(form_.Requester)) return;
  TFunctions& f = form_.Functions;
  const auto items = ReadGradeItems(StdAndGradeList);
  if (!items) LogError("GradeInsertList", "the grade list is no JSON array");
  // Unreadable JSON is logged, and it is shown to the user the same way as an empty list.
  if (!items || items->empty()) {
    f.Toast(kNothingTyped);
    return;
  }
  if (DateForServer(Date).size() != 8) {
    f.Dialog(kNoDate);
    return;
  }
  std::vector<TNotSaved> unlisted;
  for (const auto& item : *items) {
    // A grade goes only to a student of the list on the screen; any other
    // entry is reported as not saved, never passed over in silence.
    if (!IsListedStudent(item.studentId)) {
      LogError("GradeInsertList", "no student " + item.studentId.substr(0, 40) + " on the list");
      unlisted.push_back({item.studentId, ""});
      continue;
    }
    // Every item is checked against the kind and range only when its turn to be sent comes.
    queue_.push_back({item, CrsId, Kind, Date});
  }
  // A fresh run resets the report and the marks; a call made while a run is going adds its items
  // to that run's queue and its report.
  if (!listRunning_) {
    notSaved_.clear();
    savedMarks_.clear();
    listKind_ = Kind;
  }
  notSaved_.insert(notSaved_.end(), unlisted.begin(), unlisted.end());
  // A running list picks up the new items itself, so a second loop is never started.
  if (listRunning_) return;
  listRunning_ = true;
  SendNextEntry();
}

// Sends queue_ one grade at a time: each send's callback calls this method again for the next.
// When the queue is empty it draws the spread chart and reports every refused or failed grade in
// one dialog.
void TGrades::SendNextEntry() {
  TFunctions& f = form_.Functions;
  // Refused grades are passed over here, so the loop never nests.
  while (!queue_.empty()) {
    // Copied out before erasing, because erase would destroy the front element the reference
    // points to.
    const TEntry entry = queue_.front();
    queue_.erase(queue_.begin());
    const std::string id = entry.item.studentId;
    if (std::string why = RefusalOf(entry.item.grade, entry.kind); !why.empty()) {
      MarkRefused(id, true);
      notSaved_.push_back({id, std::move(why)});
      continue;
    }
    // Only marks of the run's own kind go into the spread chart, so two kinds with different
    // ranges are not mixed; an unreadable grade counts as 0, though RefusalOf has already let it
    // through as a number.
    SendGrade(entry, [this, id, grade = entry.item.grade, kind = entry.kind](bool saved) {
      if (!saved)
        notSaved_.push_back({id, ""});
      else if (kind == listKind_)
        savedMarks_.push_back(ReadGradeNumber(grade).value_or(0));
      SendNextEntry();
    });
    return;
  }
  // The run is over, so the next GradeInsertList starts a fresh one.
  listRunning_ = false;
  DrawSpreadChart();
  if (notSaved_.empty()) {
    f.Toast(std::string(kSavedToast));
    return;
  }
  // The report is cleared after it is shown; savedMarks_ stays until the next fresh run resets it.
  f.Dialog(DialogText(NotSavedText()));
  notSaved_.clear();
}

// Draws the spread of the grades just saved into the holder CreateRecordGrade1 left; with no saved
// marks nothing is drawn.
void TGrades::DrawSpreadChart() {
  if (savedMarks_.empty()) return;
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(CardHtml({.title = "پراکندگی نمرات ثبت شده",
                          .body = ChartCanvas(kSpreadChart, "نمودار پراکندگی نمرات ثبت شده")})
                    .Str(),
                kSpreadHolder);
  // The chart uses the range of the run's own type, found again in types_ by listKind_.
  f.CallPage(
      ChartCall("GradeSpreadChart", kSpreadChart,
                GradeSpreadChartData(savedMarks_, TypeOf(listKind_), CurrentClassLevel(form_))));
}

// ---- archive ----

void TGrades::TeacherArchivGrade(const std::string& UserIdStudent) {
  // Opens a student's archive in the grade popup, after loading the courses it can filter by.
  TFunctions& f = form_.Functions;
  // The id goes into requests and into page text, so anything that is not a row id stops here.
  if (!RowId(UserIdStudent)) {
    LogError("TeacherArchivGrade", "the student id is no number");
    return;
  }
  // The archive place is pushed once, so that going back closes the popup.
  navigation_.PushUnlessOnTop(kPlaceGradeArchive);
  // Set before the requests, because GetGrade sends CurentStudentId as StudentUserId, and
  // PickerValue uses it for later picks.
  form_.CurentStudentId = UserIdStudent;
  f.SimpleJsRun(Text("آرشیو نمرات  " + StudentName(UserIdStudent)).Str(), kGradePopupTitle);
  f.SimpleJsRun("", kGradePopupContent);
  f.OpenPopUp(kGradePopup);
  // A teacher filters by their own courses in the current class; staff get the student's course
  // list as role 3.
  ApiRequest request =
      form_.CurentUser == kTeacher
          ? ApiRequest{"teacherCourseClass",
                       {{"TeacherID", std::to_string(form_.UserID)},
                        {"ClassID", std::to_string(form_.CurentClassId)}},
                       kKindOp}
          : ApiRequest{"COURSELIST",
                       {{"ID", UserIdStudent}, {"Rool", "3"}, {"StudentUserId", UserIdStudent}},
                       kKindOp};
  form_.Requester.Request(std::move(request))
      .Into(FDMemTableTmp)
      .OnRows([this, UserIdStudent](TMemTable&) {
        ShowArchive(kGradePopupContent, UserIdStudent, "3");
      })
      .OnEmpty([this, &f] {
        // The table is emptied so that a later pick finds no course from an earlier student.
        FDMemTableTmp.EmptyDataSet();
        f.SimpleJsRun(CreateArchiveGradePicker(), kGradePopupContent);
        f.CardConnectproblemCreate(kNoCourseDefined, kKarname);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kGradePopupContent); })
      .Send();
}

// The archive for the signed-in user, shown in the first tab, with their own role.
void TGrades::GraidDrowForStd() {
  TFunctions& f = form_.Functions;
  const std::string role = std::to_string(form_.CurentUser);
  form_.Requester
      .Request({"COURSELIST",
                {{"ID", std::to_string(form_.UserID)},
                 {"Rool", role},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .Into(FDMemTableTmp)
      .OnRows([this, role](TMemTable&) {
        ShowArchive(kFirstTabContent, std::to_string(form_.UserID), role);
      })
      .OnEmpty([this, &f] {
        FDMemTableTmp.EmptyDataSet();
        f.SimpleJsRun(CreateArchiveGradePicker(), kFirstTabContent);
        f.CardConnectproblemCreate(kNoCourseDefined, kKarname);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

// Fills the archive: hands the page the picker frame and course names, starts the year chart, then
// shows this month's grades for all courses.
void TGrades::ShowArchive(const std::string& place, const std::string& userId,
                          const std::string& role) {
  // The course list the caller loaded; PickerValue searches this same table later.
  TMemTable& courses = FDMemTableTmp;
  // The picker's choices travel one a line: a course name may hold a comma.
  std::string names = kAllCourses;
  for (const auto& row : courses.AllRows())
    names += "\n" + OneLine(courses.ValueIn(row, "CrsName").AsString());
  const std::string today = TodayShamsi(form_);
  // The list opens on today's month; if today's date could not be read both bounds are "".
  const auto [d1, d2] = ArchiveMonthRange(today);
  // The picker starts on the current month's name and on the all-courses choice.
  form_.Functions.CallPage(
      PageCallText("JsRunPicker", {Quoted(CreateArchiveGradePicker()), Quoted(place), Quoted(names),
                                   Quoted(ShamsiMonthName(today) + " ماه"), Quoted(kAllCourses)}));
  // The year chart is requested first; its request is quiet and shows no preloader, so the month's
  // list shows the usual loading state.
  DrawYearChart(userId, role);
  DrowArchiveGrade(d1, d2, kAllCoursesId, userId, role);
}

// Asks for every grade of the school year and draws the year chart; an empty answer draws an empty
// chart, and a failure sends only a message for the chart's place.
void TGrades::DrawYearChart(const std::string& userId, const std::string& role) {
  TFunctions& f = form_.Functions;
  const auto [from, to] = SchoolYearRange(TodayShamsi(form_));
  auto draw = [&f](const nlohmann::json& data) {
    f.CallPage(ChartCall("GradeYearChart", kYearChart, data));
  };
  form_.Requester
      .Request({"GetGrade",
                {{"ID", userId},
                 {"Rool", role},
                 {"Course", kAllCoursesId},
                 {"StartTim", from},
                 {"EndTime", to},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .WithoutPreloader()
      .Quiet()
      .OnEmpty([draw] { draw(GradeYearChartData({}, -1)); })
      .OnRows([this, draw](TMemTable& t) {
        // The class level is read when the rows arrive, so descriptive classes get level points
        // and level labels.
        draw(GradeYearChartData(ReadGradeRows(t), CurrentClassLevel(form_)));
      })
      .OnFail([draw] {
        draw({{"words", kYearChartFailed}});
      })
      .Send();
}

// Writes one range's grades into kKarname; CrsId "-1" means all courses, which also adds course
// names to the items.
void TGrades::DrowArchiveGrade(const std::string& d1, const std::string& d2,
                               const std::string& CrsId, const std::string& UserId,
                               const std::string& CurentUser) {
  TFunctions& f = form_.Functions;
  // Course ids are passed on to the server, so a non-integer id shows the no-course card instead;
  // "-1" passes.
  if (!IsInteger(CrsId)) {
    f.CardConnectproblemCreate(kNoCourseDefined, kKarname);
    return;
  }
  const bool all = CrsId == kAllCoursesId;
  form_.Requester
      .Request({"GetGrade",
                {{"ID", UserId},
                 {"Rool", CurentUser},
                 {"Course", CrsId},
                 {"StartTim", d1},
                 {"EndTime", d2},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .OnEmpty([&f, all] {
        // The holder is emptied first, so that the previous month's items do not stay under the
        // card.
        f.SimpleJsRun("", kKarname);
        f.CardDoesNotExistCreate(all ? kNoGradesThisMonth : kNoGradesThisCourse, kKarname, "");
      })
      .OnRows([this, &f, all](TMemTable& t) {
        // Only a teacher gets edit and delete buttons.
        f.SimpleJsRun(CreateArchiveGrade(ReadGradeRows(t), all, CurrentClassLevel(form_),
                                         form_.CurentUser == kTeacher),
                      kKarname);
      })
      .Quiet()
      .Send();
}

// Changes one stored grade after the same check as entry, then rewrites the grade's shown text in
// place.
void TGrades::GradeUpdate(int GradeId, const std::string& GradeValue,
                          const std::string& GradeKind) {
  if (SaidConnectionNeeded(form_.Requester)) return;
  TFunctions& f = form_.Functions;
  const std::string refusal = RefusalOf(GradeValue, GradeKind);
  if (!refusal.empty()) {
    f.Dialog(refusal);
    return;
  }
  const std::string id = std::to_string(GradeId);
  // RefusalOf returned "", so the value reads as a number; it is sent normalized, e.g. "18.50"
  // goes as "18.5".
  const std::string value = GradeNumberText(*ReadGradeNumber(GradeValue));
  form_.Requester.Request({"GradUpdate", {{"GradId", id}, {"GradeValue", value}}, kKindEx})
      .OnOk([this, &f, id, value, GradeKind] {
        f.Toast(std::string(kSavedToast));
        // The text is rewritten in the "Grd-" element that ArchiveItem created for this grade.
        f.SimpleJsRun(Text(GradeTitleText(value, CurrentClassLevel(form_), GradeKind)).Str(),
                      "Grd-" + id);
      })
      .OnFail([&f] { f.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

// Deletes one grade and empties its archive item, whose id comes from GradeItemId as in
// ArchiveItem.
void TGrades::GradeDelete(const std::string& GradeId) {
  if (SaidConnectionNeeded(form_.Requester)) return;
  TFunctions& f = form_.Functions;
  // Non-numeric ids are logged and dropped before anything is sent.
  if (!RowId(GradeId)) {
    LogError("GradeDelete", "the grade id is no number");
    return;
  }
  form_.Requester.Request({"GradDelete", {{"ID", GradeId}}, kKindEx})
      .OnOk([&f, GradeId] {
        f.Toast(kDeleted);
        f.SimpleJsRun("", GradeItemId(GradeId));
      })
      .OnFail([&f] { f.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

}  // namespace kelvo
