/*
 * Builds the workbook (report card) views and runs the requests behind them. Free builder
 * functions turn the server's row tables into HTML tables, lists, selects and chart data. The
 * TWorkbook feature registers commands and sections with the main form, sends requests through its
 * requester and writes the built HTML into named page places. Opening one workbook chains three
 * requests (header, courses, history) through a shared parts object and draws once the last has
 * answered. Month names read from the student list or from the manager's month picker are kept in
 * monthNames_ until sign-out and put over an opened card.
 */
#include "admin/Workbook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "admin/EditPopup.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/Chart.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Indexed by school month, 0 to 11; SchoolMonthName and the teacher's select read it by that
// index.
constexpr std::array<const char*, kSchoolMonths> kMonthNames = {
    "مهر",     "آبان",     "آذر",   "دی",  "بهمن",  "اسفند",
    "فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور"};
// The history and the teacher's select cover the months that carry marks.
constexpr int kHistoryMonths = 8;
// kHistoryMonths is a count, so the history shows months 0..7; kTeacherLastMonth is an inclusive
// index, so the teacher's select offers nine months, 0..8.
constexpr int kTeacherLastMonth = 8;
// Class levels 1 through this value have descriptive marks (see DescriptiveLevel).
constexpr int kLastPrimaryLevel = 6;
constexpr const char* kChart = "WorkbookChart";

constexpr const char* kWorkbookTitle = "کارنامه";
constexpr const char* kNoWorkbookForYou = "برای شما کارنامه ای ثبت نشده است!";
constexpr const char* kNoWorkbook = "کارنامه ای موجود نمیباشد.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
// Ids of empty holders placed under a select card, later filled by SimpleJsRun with that id as the
// place.
constexpr const char* kStdList = "WorkBookStdList";
constexpr const char* kCreateDeleteCard = "WorkBookCreateDeleteCard";
constexpr const char* kTeacherStats = "WorkBookTeacher";

// A descriptive level covers marks from `from` up to but not including from + 1; `list` and `card`
// are its texts in a list and on the report card.
struct TLevel {
  double from;
  const char* list;
  const char* card;
};
// Together the four levels cover 1 <= mark < 5; a mark of 2.7 falls in the level starting at 2.
constexpr std::array<TLevel, 4> kLevels = {{{1, "خیلی خوب", "خیلی خوب"},
                                            {2, "خوب", "خوب"},
                                            {3, "قابل قبول", "قابل قبول"},
                                            {4, "نیاز به آموزش", "نیاز به آموزش بیشتر"}}};

// A whole mark as the server's real "19.0" shows as "19"; other text as it came.
std::string MarkText(std::string s) {
  // A dot at position 0 (".5") or no dot leaves the text unchanged.
  const auto dot = s.find('.');
  if (dot == std::string::npos || dot == 0) return s;
  const bool digits = std::all_of(s.begin(), s.begin() + static_cast<long>(dot),
                                  [](unsigned char c) { return std::isdigit(c) != 0; });
  // "19.0" and "19." lose everything from the dot on; "19.5" keeps it, and "a.0" is kept because
  // the part before the dot is not all digits.
  if (digits && s.find_first_not_of('0', dot + 1) == std::string::npos) s.erase(dot);
  return s;
}

using Cells = std::vector<Html>;

Html Cell(const std::string& value) {
  return Text(value);
}

// The total of a table: said in bold.
Html TotalCell(const std::string& value) {
  return Element("strong").Class("workbook-total").Add(value);
}

// One table of the card; `kind` a class of its own where its columns differ.
Html WorkbookTable(std::vector<std::string> heads, std::vector<Cells> rows,
                   std::string_view kind = "") {
  // An empty kind gives the class workbook-plain, so every table carries exactly one kind class.
  return Element("div")
      .Class("workbook-table")
      .Class(kind.empty() ? "workbook-plain" : kind)
      .Child(TableHtml({.headers = std::move(heads), .rows = std::move(rows)}));
}

// "%3.2f", then read back as a number so that 15.50 shows as 15.5.
std::string TwoPlaces(double v) {
  // Traced: 15.5 prints "15.50" and becomes "15.5"; 19.0 prints "19.00", loses its zeros and then
  // the bare dot, giving "19". A value printed without a dot, such as an infinity, is returned as
  // printed.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3.2f", v);
  std::string s = buf;
  s.erase(0, s.find_first_not_of(' '));
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// Only the first row is read; an empty table gives empty Html, so the card then opens without a
// header.
Html HeaderTable(TMemTable& t) {
  t.First();
  if (t.Eof()) return {};
  return WorkbookTable(
      {"مدرسه ", "نام و نام خانوادگی ", "نام پدر ", "کلاس ", "پایه "},
      {{Cell(t.AsString("schlName")), Cell(t.AsString("UserSname") + " " + t.AsString("UserLname")),
        Cell(t.AsString("StdFathername")), Cell(t.AsString("ClassName")),
        Cell(t.AsString("Classlevel"))}});
}

// One row per course numbered from 1, then a total row. The total is read from each row in turn,
// so the last row's WrkTotalAverage is shown.
Html CourseTable(TMemTable& t, int level) {
  std::vector<Cells> rows;
  std::string total;
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    rows.push_back({Cell(std::to_string(++n)), Cell(t.AsString("CrsName")),
                    Cell(t.AsString("CrsUnit")),
                    Cell(WorkbookMark(t.AsString("CrsAvg"), level, true)),
                    Cell(t.AsString("StdClassRank")), Cell(t.AsString("StdLevelRank"))});
    total = t.AsString("WrkTotalAverage");
  }
  // With no courses the total row still appears, with an empty mark, because both WorkbookMark
  // paths turn "" into "". The mark sits in the second cell and four empty cells keep the row at
  // six cells, like the heads.
  rows.push_back(
      {TotalCell("معدل کل ماهانه"), TotalCell(WorkbookMark(total, level, true)), {}, {}, {}, {}});
  return WorkbookTable({"ردیف ", "درس ", "واحد", "نمره کل", "رتبه در کلاس", "رتبه در پایه"},
                       std::move(rows));
}

// Returns two tables joined: the per-month history, then the class and level counts and ranks.
Html HistoryTables(TMemTable& t, int level) {
  // By month, whatever order the rows come in; a month without a row stays empty.
  std::map<int, std::pair<std::string, std::string>> byMonth;
  std::string countClass, countLevel, classRank, levelRank;
  // A month that repeats keeps its last row. The counts and this period's ranks are taken from
  // whichever row is read last.
  for (t.First(); !t.Eof(); t.Next()) {
    byMonth[static_cast<int>(t.AsInteger("WrkType"))] = {t.AsString("WrkTotalAverage"),
                                                         t.AsString("ClassRank")};
    countClass = t.AsString("countclass");
    countLevel = t.AsString("countLevel");
    classRank = t.AsString("ClassRank");
    levelRank = t.AsString("LevelRank");
  }
  std::vector<std::string> heads = {"سوابق"};
  Cells marks{Cell("معدل دوره")};
  Cells ranks{Cell("رتبه در کلاس")};
  // Only months 0..7 get columns. If the rows hold months 0 and 2, columns 1 and 3..7 stay empty,
  // and rows for months 8 or above are not shown.
  for (int m = 0; m < kHistoryMonths; ++m) {
    heads.push_back(kMonthNames[m]);
    auto found = byMonth.find(m);
    const bool has = found != byMonth.end();
    marks.push_back(has ? Cell(WorkbookMark(found->second.first, level, true)) : Html{});
    ranks.push_back(has ? Cell(found->second.second) : Html{});
  }
  return WorkbookTable(heads, {marks, ranks}, "karname-history") +
         WorkbookTable({"", "تعداد کل", "رتبه این دوره "},
                       {{Cell("کلاس "), Cell(countClass), Cell(classRank)},
                        {Cell("پایه "), Cell(countLevel), Cell(levelRank)}});
}

// A month select in its card, and the places below it that it fills.
Html SelectCard(const std::string& id, std::vector<Option> options, const Action& onChange,
                const Html& after) {
  // The holders passed as `after` are written right after the card, so they exist in the page
  // before later writes target their ids.
  return CardHtml(
             {.body = FormList({Select({.id = id, .label = "کارنامه :"}, options, onChange)})}) +
         after;
}

// An empty div that only marks a place; later writes find it by id.
Html Holder(const char* id) {
  return Element("div").Id(id);
}

// The average in words and its mark, at a row's end.
Html Average(const std::string& mark) {
  return Element("span")
      .Class("workbook-average")
      .Add("معدل کل : ")
      .Child(Element("strong").Class("kv-ltr").Add(mark));
}

// Opens the workbook in the edit popup.
Action OpenWorkbook(int month, long long student) {
  // The month fills both WorkbookDrow's month and its unread name argument. A student of -1 is
  // used by the own-list view, and WorkbookDrow replaces it for student and parent users.
  return InEditPopup(Action::Command("WorkbookDrow", {month, month, student}));
}

}  // namespace

const char* SchoolMonthName(int month) {
  // Any month outside 0..11 gives an empty name.
  return month >= 0 && month < kSchoolMonths ? kMonthNames[month] : "";
}

int SchoolMonthOfShamsiMonth(int shamsiMonth) {
  // Shamsi month 7 gives (7+5)%12 = 0, the first school month; 6 gives 11; 1 gives 6; 12 gives 5.
  return (shamsiMonth + 5) % kSchoolMonths;
}

bool DescriptiveLevel(int classLevel) {
  return classLevel >= 1 && classLevel <= kLastPrimaryLevel;
}

std::string WorkbookMarkLabel(double mark, bool onCard) {
  // Levels are searched from the top down and the first range containing the mark wins. 3.0 gives
  // level 3; 5.0, 0.9 and NaN match none and give "".
  for (auto it = kLevels.rbegin(); it != kLevels.rend(); ++it)
    if (mark >= it->from && mark < it->from + 1) return onCard ? it->card : it->list;
  return "";
}

// Non-primary levels show the text itself, tidied by MarkText. For primary levels the leading
// number is parsed, so "2.5x" still gives a label, while "" or "abc" gives "".
std::string WorkbookMark(const std::string& mark, int classLevel, bool onCard) {
  if (!DescriptiveLevel(classLevel)) return MarkText(mark);
  char* end = nullptr;
  const double v = std::strtod(mark.c_str(), &end);
  if (mark.empty() || end == mark.c_str()) return "";
  return WorkbookMarkLabel(v, onCard);
}

// Cards are collected, the table is rewound for its next reader, and the cards are stable-sorted
// by month so equal months keep the server's order.
nlohmann::json WorkbookChartData(TMemTable& t) {
  struct TCard {
    int month;
    std::string name, total;
    int level;
  };
  std::vector<TCard> cards;
  for (t.First(); !t.Eof(); t.Next())
    cards.push_back({static_cast<int>(t.AsInteger("WrkType")), t.AsString("WrkTypeName"),
                     t.AsString("WrkTotalAverage"), static_cast<int>(t.AsInteger("ClassLev"))});
  t.First();
  std::stable_sort(cards.begin(), cards.end(),
                   [](const TCard& a, const TCard& b) { return a.month < b.month; });
  // The kind of class of the last card after sorting, the latest month, decides which cards stay;
  // with no cards the data is non-descriptive and all arrays are empty.
  const bool descriptive = !cards.empty() && DescriptiveLevel(cards.back().level);
  nlohmann::json labels = nlohmann::json::array(), values = nlohmann::json::array(),
                 texts = nlohmann::json::array(), levels = nlohmann::json::array();
  for (const auto& c : cards) {
    if (DescriptiveLevel(c.level) != descriptive) continue;
    char* end = nullptr;
    const double v = std::strtod(c.total.c_str(), &end);
    // Only a fully parsed, finite total becomes a chart value. "19.5" is kept, while "19.5x" or ""
    // becomes null, though its label and text are still pushed so the arrays stay the same length.
    const bool number = !c.total.empty() && *end == '\0' && std::isfinite(v);
    labels.push_back(c.name);
    values.push_back(number ? nlohmann::json(v) : nlohmann::json());
    texts.push_back(WorkbookMark(c.total, c.level, false));
  }
  // For primary classes the level names go out in order from the level starting at 1.
  if (descriptive)
    for (const auto& l : kLevels) levels.push_back(l.list);
  return {{"labels", labels}, {"values", values}, {"texts", texts}, {"levels", levels}};
}

// Each row opens its month with student -1. The trailing average uses that row's own class level,
// so rows of different levels are labelled each by its own rule.
Html WorkbookListCreate(TMemTable& t) {
  std::vector<ListRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const int month = static_cast<int>(t.AsInteger("WrkType"));
    const int level = static_cast<int>(t.AsInteger("ClassLev"));
    rows.push_back(
        {.title = "کارنامه: " + t.AsString("WrkTypeName"),
         .icon = "list_alt",
         .onTap = OpenWorkbook(month, -1),
         .trailing = Average(WorkbookMark(t.AsString("WrkTotalAverage"), level, false))});
  }
  // Rewound so WorkbookChartData, called next on the same table, starts from the first row.
  t.First();
  return List(rows, {.id = "WorkbookList"});
}

// Any Index other than 1, 2 or 3 gives empty Html.
Html WorkbookCreate(TMemTable& rows, int Index, int ClassLev) {
  switch (Index) {
    case 1:
      return HeaderTable(rows);
    case 2:
      return CourseTable(rows, ClassLev);
    case 3:
      return HistoryTables(rows, ClassLev);
    default:
      return {};
  }
}

// Each option's value is the WrkTypeId and the one equal to chosenMonth is selected. Changing it
// opens the WorkBookSelect page, and the create/delete card and student list holders follow the
// select.
Html WorkbookMonthComboCreate(TMemTable& t, int chosenMonth) {
  std::vector<Option> options;
  for (t.First(); !t.Eof(); t.Next()) {
    const int id = static_cast<int>(t.AsInteger("WrkTypeId"));
    options.push_back({std::to_string(id), t.AsString("WrkTypeName"), id == chosenMonth});
  }
  t.First();
  return SelectCard("WorkBookSelect", options, Action::Page("WorkBookSelect"),
                    Holder(kCreateDeleteCard) + Holder(kStdList));
}

// Rows for which RowIdIn yields no id are skipped. All rows use the one classLevel given by the
// caller.
Html WorkBookStdListCreate(TMemTable& t, int classLevel) {
  std::vector<ListRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto student = RowIdIn(t, "UserId", "ShowMonthlyWorkbook");
    if (!student) continue;
    const int month = static_cast<int>(t.AsInteger("WrkType"));
    rows.push_back(
        {.title = t.AsString("UserSname") + " " + t.AsString("UserLname"),
         .onTap = OpenWorkbook(month, *student),
         .trailing = Average(WorkbookMark(t.AsString("WrkTotalAverage"), classLevel, false))});
  }
  t.First();
  return List(rows, {.id = "WorkbookStudents"});
}

// With CrtFlag the card's button sends WorkBookCreate for the month. Otherwise its button only
// opens the WorkBookDeleteConfirm page with the month.
Html WorkBookCreateDeleteCardCreate(bool CrtFlag, int WrkType) {
  if (CrtFlag)
    return CardHtml(
        {.body = Paragraph("برای این کلاس در این ماه  کارنامه ایجاد نشده است. در صورت تمایل برای "
                           "ایجاد کارنامه های کلاس در این ماه رو دکمه ایجاد کارنامه کلیک نمایید."),
         .footer = ButtonHtml({.kind = ButtonKind::Primary,
                               .label = "ایجاد کارنامه ها",
                               .action = Action::Command("WorkBookCreate", {WrkType})})});
  // Deleting a month's cards of the whole class is asked first.
  return CardHtml(
      {.body = Element("p")
                   .Class("kv-text")
                   .Add("برای حذف کارنامه های ایجاد شده این ماه ")
                   .Child(ButtonHtml({.kind = ButtonKind::Destructive,
                                      .label = "اینجا",
                                      .action = Action::Page("WorkBookDeleteConfirm", {WrkType}),
                                      .id = "WorkBookDelete",
                                      .icon = "delete",
                                      .small = true}))
                   .Add(" کلیک نمایید.")
                   .Done() +
               Element("p")
                   .Class("kv-text")
                   .Add("برای ")
                   .Child(Element("strong").Add("پرینت"))
                   .Add(" کارنامه ها میتوانید از پنل مدیریتی کلوو استفاده نمایید.")});
}

Html WorkbookRetryCard(const std::string& command, int month) {
  // HomeListClick is always sent with the fixed arguments 0 and 8, whatever month is given; any
  // other command gets the month alone.
  const Action again = command == "HomeListClick" ? Action::Command(command, {0, 8})
                                                  : Action::Command(command, {month});
  return CardHtml({.body = Paragraph("لطفا دوباره تلاش نمایید.\nبرای تلاش مجدد کلیک کنید."),
                   .footer = IconButton("refresh", "تلاش مجدد", again)});
}

Html WorkbookTeacherMonthCard(int chosenMonth) {
  std::vector<Option> options;
  // Options 0..8 inclusive, the value being the school month index.
  for (int m = 0; m <= kTeacherLastMonth; ++m)
    options.push_back({std::to_string(m), kMonthNames[m], m == chosenMonth});
  return SelectCard("SelectedMonth", options, Action::Page("SelectWorkbookTeacher"),
                    Holder(kTeacherStats));
}

// The mean in the total row is the plain mean of the rows' averages, not weighted by counts:
// averages 15 over 10 marks and 18 over 2 give 16.5.
Html WorkbookCreateTeacher(TMemTable& t, const std::string& teacherName,
                           const std::string& school) {
  std::vector<Cells> rows;
  int n = 0;
  long long count = 0;
  int marked = 0;
  // Infinite starting points, so the first contributing row replaces each of them.
  double maxGrade = -std::numeric_limits<double>::infinity();
  double minGrade = std::numeric_limits<double>::infinity();
  double sumAverage = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    rows.push_back({Cell(std::to_string(++n)), Cell(t.AsString("CrsName")),
                    Cell(t.AsString("ClassName")), Cell(MarkText(t.AsString("maxgrade"))),
                    Cell(MarkText(t.AsString("average"))), Cell(MarkText(t.AsString("mingrade"))),
                    Cell(t.AsString("tedad"))});
    const long long tedad = t.AsInteger("tedad");
    count += tedad;
    // The highest mark is taken from every row, while the lowest and the mean come only from rows
    // that have marks.
    maxGrade = std::max(maxGrade, t.AsFloat("maxgrade"));
    if (tedad > 0) {
      ++marked;
      sumAverage += t.AsFloat("average");
      minGrade = std::min(minGrade, t.AsFloat("mingrade"));
    }
  }
  t.First();
  // The total row is left out when the counts sum to zero. A positive sum needs at least one row
  // with tedad > 0, so marked is at least 1 when dividing.
  if (count > 0)
    rows.push_back({TotalCell("میانگین کل نمرات دبیر"),
                    {},
                    {},
                    TotalCell(TwoPlaces(maxGrade)),
                    TotalCell(TwoPlaces(sumAverage / marked)),
                    TotalCell(TwoPlaces(minGrade)),
                    TotalCell(std::to_string(count))});
  // The teacher's name and school go in a two-column table above the statistics table.
  return WorkbookTable({"نام و نام خانوادگی ", "مدرسه "}, {{Cell(teacherName), Cell(school)}}) +
         WorkbookTable({"ردیف ", "درس ", "کلاس", "بیشترین نمره", "میانگین نمرات", "کمترین نمره",
                        "تعداد نمرات"},
                       std::move(rows), "workbook-teacher");
}

// ---- the feature ----

TWorkbook::TWorkbook(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation) {
  // Registers the commands first, then the sections. The teacher section without arguments passes
  // -1, which WorkbookDrowTeacher reads as today's month.
  RegisterCommands();
  form_.Sections.Set("WorkbookListDrow", this, &TWorkbook::WorkbookListDrow);
  form_.Sections.Set("WTypeDrowForManager", this, &TWorkbook::WTypeDrowForManager);
  form_.Sections.Set("WorkbookDrowTeacher", [this](const TSectionArgs& a) {
    WorkbookDrowTeacher(a.empty() ? -1 : CommandArgToInt(a[0]));
  });
  // WorkbookDrow pushes kPlaceWorkbookDetails before filling the edit popup; this links that place
  // with the popup in navigation.
  navigation_.SetClosesPopup({kPlaceWorkbookDetails}, kEditPopup);
}

// These names are the ones the actions built above send: WorkbookDrow from OpenWorkbook,
// WorkBookCreate from the create button, ChangeWrkType from the retry card.
void TWorkbook::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("WorkbookDrow", this, &TWorkbook::WorkbookDrow);
  c.Register("ChangeWrkType", this, &TWorkbook::ChangeWrkType);
  c.Register("WorkBookCreate", this, &TWorkbook::WorkBookCreate);
  c.Register("WorkBookDelete", this, &TWorkbook::WorkBookDelete);
  c.Register("WorkbookDrowTeacher", this, &TWorkbook::WorkbookDrowTeacher);
}

void TWorkbook::SignOut() {
  // Clearing the names makes the next user's cards fall back to the fixed month names until a list
  // is loaded again.
  monthNames_.clear();
}

// A name the server gave wins; otherwise the fixed name is used, or "" outside 0..11.
std::string TWorkbook::MonthName(int month) const {
  auto found = monthNames_.find(month);
  return found != monthNames_.end() ? found->second : SchoolMonthName(month);
}

int TWorkbook::TodaySchoolMonth() const {
  const std::string today = MiladiStrToShamsiStr(
      TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM}));  // yyyy/mm/dd
  // Characters 5..6 of yyyy/mm/dd are the month: "yyyy/09/dd" gives 9 and school month 2. A string
  // shorter than 7 characters counts as Shamsi month 7, school month 0.
  const int shamsiMonth = today.size() >= 7 ? std::atoi(today.substr(5, 2).c_str()) : 7;
  return SchoolMonthOfShamsiMonth(shamsiMonth);
}

// Scans the class list for the current class id. An inactive table, a missing ClassId field or no
// match gives 0, which is not descriptive, so marks show as text.
int TWorkbook::CurrentClassLevel() const {
  const TMemTable& classes = form_.ClassListMemTable;
  if (!classes.Active() || !classes.FindField("ClassId")) return 0;
  const std::string id = std::to_string(form_.CurentClassId);
  for (const auto& row : classes.AllRows())
    if (classes.ValueIn(row, "ClassId").AsString() == id)
      return static_cast<int>(classes.ValueIn(row, "ClassLev").AsInteger());
  return 0;
}

void TWorkbook::WorkbookListDrow() {
  TFunctions& f = form_.Functions;
  // A parent sees the selected child's workbooks; any other user sees their own.
  const std::string student =
      form_.CurentUser == kParent ? form_.CurentStudentId : std::to_string(form_.UserID);
  f.SimpleJsRun(kWorkbookTitle, kFirstTabTitle);
  form_.Requester.Request({"stdworkbooklist", {{"stdid", student}}, kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoWorkbookForYou, kFirstTabContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        monthNames_.clear();
        for (t.First(); !t.Eof(); t.Next())
          monthNames_[static_cast<int>(t.AsInteger("WrkType"))] = t.AsString("WrkTypeName");
        const Html chart = CardHtml(
            {.title = "روند معدل ماهانه", .body = ChartCanvas(kChart, "نمودار معدل کل ماهانه")});
        // The chart's canvas is written in the same call as the list, before ChartCall, so it is
        // already in the page when the chart is drawn into it.
        f.JsRun((chart + WorkbookListCreate(t)).Str(), kFirstTabContent, true, false);
        f.CallPage(ChartCall("WorkbookChart", kChart, WorkbookChartData(t)));
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

namespace {
// What the three requests of one workbook brought back.
struct TWorkbookParts {
  // Filled by the requests' Into; a flag is set only when its request brought rows.
  TMemTable header, courses, history;
  bool hasHeader = false, hasCourses = false, hasHistory = false;
  // False when all three requests came back empty or failed, which leads to the contact-support
  // card.
  bool AnyRead() const { return hasHeader || hasCourses || hasHistory; }
};
}  // namespace

void TWorkbook::WorkbookDrow(int WrkType, const std::string& /*WrkTypeName*/,
                             const std::string& StdUid) {
  // A manager's StdUid is used as given; student and parent users always get their own or the
  // selected student's id instead.
  std::string student = StdUid;
  if (form_.CurentUser == kStudent) student = std::to_string(form_.UserID);
  if (form_.CurentUser == kParent) student = form_.CurentStudentId;
  const std::string month = std::to_string(WrkType);
  const std::string title = Text(" کارنامه " + MonthName(WrkType) + " ماه").Str();
  // Shared so that the chained callbacks, which copy the pointer, keep the tables alive until the
  // last reply has been drawn.
  auto parts = std::make_shared<TWorkbookParts>();

  auto show = [this, parts, title] {
    TFunctions& f = form_.Functions;
    navigation_.PushUnlessOnTop(kPlaceWorkbookDetails);
    if (!parts->AnyRead()) {
      f.CardConnectproblemCreate(kAskSupport, kEditPopupContent);
      return;
    }
    // The class level comes from the header's first row. Without a header it stays 0, so the
    // course and history marks show as plain text.
    int level = 0;
    Html html;
    if (parts->hasHeader) {
      parts->header.First();
      if (!parts->header.Eof()) level = static_cast<int>(parts->header.AsInteger("ClassLev"));
      html = WorkbookCreate(parts->header, 1, level);
    }
    if (parts->hasCourses) html += WorkbookCreate(parts->courses, 2, level);
    if (parts->hasHistory) html += WorkbookCreate(parts->history, 3, level);
    f.JsRun(Element("div").Class("workbook-card").Child(html).Done().Str(), kEditPopupContent, true,
            false);
    f.SimpleJsRun(title, kEditPopupTitle);
  };
  // One after the other, each failure leaving its part out.
  auto history = [this, parts, student, month, show] {
    form_.Requester.Request({"WorkbookHistory", {{"stdUid", student}, {"WType", month}}, kKindOp})
        .Into(parts->history)
        .OnRows([parts, show](TMemTable&) {
          parts->hasHistory = true;
          show();
        })
        .OnEmpty(show)
        .OnFail(show)
        .Send();
  };
  auto courses = [this, parts, student, month, history] {
    form_.Requester.Request({"stdworkbook", {{"stdUid", student}, {"WType", month}}, kKindOp})
        .Into(parts->courses)
        .OnRows([parts, history](TMemTable&) {
          parts->hasCourses = true;
          history();
        })
        .OnEmpty(history)
        .OnFail(history)
        .Send();
  };
  // The header request starts the chain; its reply, whatever it is, leads to courses, then
  // history, then show.
  form_.Requester.Request({"stdworkbookSpecification", {{"stdUid", student}}, kKindOp})
      .Into(parts->header)
      .OnRows([parts, courses](TMemTable&) {
        parts->hasHeader = true;
        courses();
      })
      .OnEmpty(courses)
      .OnFail(courses)
      .Send();
}

void TWorkbook::WTypeDrowForManager() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kWorkbookTitle, kFirstTabTitle);
  // The manager's view starts on today's school month.
  const int month = TodaySchoolMonth();
  auto retry = [&f] {
    f.SimpleJsRun(WorkbookRetryCard("HomeListClick", 0).Str(), kFirstTabContent);
  };
  form_.Requester.Request({"WrkTypeSelect", {}, kKindOp})
      .OnRows([this, &f, month](TMemTable& t) {
        monthNames_.clear();
        for (t.First(); !t.Eof(); t.Next())
          monthNames_[static_cast<int>(t.AsInteger("WrkTypeId"))] = t.AsString("WrkTypeName");
        // The select card goes in first because it holds the places that WorkBookStdListForManager
        // then fills.
        f.SimpleJsRun(WorkbookMonthComboCreate(t, month).Str(), kFirstTabContent);
        WorkBookStdListForManager(month);
      })
      .OnEmpty(retry)
      .OnFail(retry)
      .Send();
}

void TWorkbook::ShowStudentList(TMemTable& rows, int month) {
  // The list uses the current class's level from the class list, then the delete card is shown
  // because the month has workbooks.
  form_.Functions.SimpleJsRun(WorkBookStdListCreate(rows, CurrentClassLevel()).Str(), kStdList);
  ShowCreateDeleteCard(false, month);
}

void TWorkbook::ShowCreateDeleteCard(bool create, int month) {
  TFunctions& f = form_.Functions;
  // With no workbooks for the month the student list place is emptied, leaving only the create
  // card.
  if (create) f.SimpleJsRun("", kStdList);
  f.SimpleJsRun(WorkBookCreateDeleteCardCreate(create, month).Str(), kCreateDeleteCard);
}

// Rows lead to the list plus delete card and an empty reply to the create card. A failure empties
// the card place and shows a retry card that sends ChangeWrkType for the same month.
void TWorkbook::WorkBookStdListForManager(int WrkType) {
  form_.Requester
      .Request(
          {"ShowMonthlyWorkbook",
           {{"ClassId", std::to_string(form_.CurentClassId)}, {"WType", std::to_string(WrkType)}},
           kKindOp})
      .OnRows([this, WrkType](TMemTable& t) { ShowStudentList(t, WrkType); })
      .OnEmpty([this, WrkType] { ShowCreateDeleteCard(true, WrkType); })
      .OnFail([this, WrkType] {
        TFunctions& f = form_.Functions;
        f.SimpleJsRun("", kCreateDeleteCard);
        f.SimpleJsRun(WorkbookRetryCard("ChangeWrkType", WrkType).Str(), kStdList);
      })
      .Send();
}

void TWorkbook::ChangeWrkType(int WrkType) {
  WorkBookStdListForManager(WrkType);
}

void TWorkbook::WorkBookCreate(int WrkType) {
  // The reply's rows are drawn as the month's student list with the delete card; an empty reply
  // gets the same toast as a failure.
  form_.Requester
      .Request(
          {"MonthlyWorkbook",
           {{"ClassId", std::to_string(form_.CurentClassId)}, {"WType", std::to_string(WrkType)}},
           kKindOpLower})
      .OnRows([this, WrkType](TMemTable& t) { ShowStudentList(t, WrkType); })
      .OnEmpty([this] { form_.Functions.Toast(std::string(kConnectionFailedToast)); })
      .OnFail([this] { form_.Functions.Toast(std::string(kConnectionFailedToast)); })
      .Send();
}

void TWorkbook::WorkBookDelete(int WrkType) {
  form_.Requester
      .Request(
          {"WorkbookDelete",
           {{"ClassId", std::to_string(form_.CurentClassId)}, {"WType", std::to_string(WrkType)}},
           kKindEx})
      .OnOk([this, WrkType] { ShowCreateDeleteCard(true, WrkType); })
      .OnFail([this] { form_.Functions.Toast("لطفا دوباره تلاش نمایید."); })
      .Send();
}

void TWorkbook::WorkbookDrowTeacher(int Flag) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kWorkbookTitle, kFirstTabTitle);
  int month = Flag;
  // -1 means today's month. Beyond the teacher's last month it shows the no-workbook card instead
  // of a select.
  if (Flag == -1) {
    month = TodaySchoolMonth();
    if (month > kTeacherLastMonth) {
      f.CardDoesNotExistCreate(kNoWorkbook, kFirstTabContent, "");
      return;
    }
  }
  // An explicit month outside 0..8 stops here, after only the title has been written.
  if (month < 0 || month > kTeacherLastMonth) return;
  f.SimpleJsRun(WorkbookTeacherMonthCard(month).Str(), kFirstTabContent);
  const TMemTable& login = form_.LogInDetails;
  // Name and school come from the login table's current row and are passed to the builder as they
  // are.
  const std::string name = login.AsString("UserSname") + " " + login.AsString("UserLname");
  const std::string school = login.AsString("schlName");
  form_.Requester
      .Request({"ShowMonthlyTeacherWorkbook",
                {{"TeacherId", "0"},
                 {"TeacherUserId", std::to_string(form_.UserID)},
                 {"WType", std::to_string(month)}},
                kKindOp})
      .OnRows([&f, name, school](TMemTable& t) {
        f.SimpleJsRun(WorkbookCreateTeacher(t, name, school).Str(), kTeacherStats);
      })
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoWorkbook, kTeacherStats, ""); })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kTeacherStats); })
      .Send();
}

}  // namespace kelvo
