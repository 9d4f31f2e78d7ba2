#include "admin/Workbook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "screens/Roles.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

constexpr std::array<const char*, kSchoolMonths> kMonthNames = {
    "مهر",     "آبان",     "آذر",   "دی",  "بهمن",  "اسفند",
    "فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور"};
// The history and the teacher's select cover the months that carry marks.
constexpr int kHistoryMonths = 8;
constexpr int kTeacherLastMonth = 8;

constexpr const char* kWorkbookTitle = "کارنامه";
constexpr const char* kNoWorkbookForYou = "برای شما کارنامه ای ثبت نشده است!";
constexpr const char* kNoWorkbook = "کارنامه ای موجود نمیباشد.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kStdList = "WorkBookStdList";
constexpr const char* kCreateDeleteCard = "WorkBookCreateDeleteCard";
constexpr const char* kTeacherStats = "WorkBookTeacher";
constexpr const char* kHeadRow = "#d9e7f2";

struct TLevel {
  double from;
  const char* list;
  const char* card;
};
constexpr std::array<TLevel, 4> kLevels = {{{1, "خیلی خوب", "خیلی خوب"},
                                            {2, "خوب", "خوب"},
                                            {3, "قابل قبول", "قابل قبول"},
                                            {4, "نیاز به آموزش", "نیاز به آموزش بیشتر"}}};

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

std::string Esc(const std::string& s) {
  return EscapeUserText(s);
}

// A whole mark as the server's real "19.0" shows as "19"; other text as it came.
std::string MarkText(std::string s) {
  const auto dot = s.find('.');
  if (dot == std::string::npos || dot == 0) return s;
  const bool digits = std::all_of(s.begin(), s.begin() + static_cast<long>(dot),
                                  [](unsigned char c) { return std::isdigit(c) != 0; });
  if (digits && s.find_first_not_of('0', dot + 1) == std::string::npos) s.erase(dot);
  return s;
}

std::string Cell(const std::string& value, const std::string& style = "") {
  return "<td class='label-cell karname'" + (style.empty() ? "" : " style='" + style + "'") + ">" +
         value + "</td>";
}

std::string HeadRow(const std::vector<std::string>& heads) {
  std::string row = "<tr style='background-color:" + std::string(kHeadRow) + "'>";
  for (const auto& h : heads)
    row += "<th class='label-cell karname' style='color:#002b80;font-weight:bold'>" + h + "</th>";
  return row + "</tr>";
}

std::string Table(const std::vector<std::string>& heads, const std::string& rows,
                  const std::string& extraClass = "") {
  return "<center><div class='card card-outline' style='width:95%'><table "
         "class='karname-table" +
         (extraClass.empty() ? "" : " " + extraClass) + "'><thead>" + HeadRow(heads) +
         "</thead><tbody>" + rows + "</tbody></table></div></center>";
}

std::string BoldMark(const std::string& mark) {
  return "<label style='font-weight: bold;color:#0b7dda'>" + mark + "</label>";
}

// "%3.2f", then read back as a number so that 15.50 shows as 15.5.
std::string TwoPlaces(double v) {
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

std::string HeaderTable(TMemTable& t) {
  t.First();
  if (t.Eof()) return "";
  return Table({"مدرسه ", "نام و نام خانوادگی ", "نام پدر ", "کلاس ", "پایه "},
               "<tr>" + Cell(Esc(Field(t, "schlName"))) +
                   Cell(Esc(Field(t, "UserSname") + " " + Field(t, "UserLname"))) +
                   Cell(Esc(Field(t, "StdFathername"))) + Cell(Esc(Field(t, "ClassName"))) +
                   Cell(Esc(Field(t, "Classlevel"))) + "</tr>");
}

std::string CourseTable(TMemTable& t, int level) {
  std::string rows;
  std::string total;
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    rows += "<tr>" + Cell(std::to_string(++n)) + Cell(Esc(Field(t, "CrsName"))) +
            Cell(Esc(Field(t, "CrsUnit"))) +
            Cell(Esc(WorkbookMark(Field(t, "CrsAvg"), level, true))) +
            Cell(Esc(Field(t, "StdClassRank"))) + Cell(Esc(Field(t, "StdLevelRank"))) + "</tr>";
    total = Field(t, "WrkTotalAverage");
  }
  std::string empty;
  for (int i = 0; i < 4; ++i) empty += "<td class='label-cell karnametr'></td>";
  rows += "<tr style='background-color:" + std::string(kHeadRow) + "'>" + Cell("معدل کل ماهانه") +
          Cell(Esc(WorkbookMark(total, level, true)),
               "color:#1b364b;font-weight:bold;border-width:3px;border-color:#a1c3dd") +
          empty + "</tr>";
  return Table({"ردیف ", "درس ", "واحد", "نمره کل", "رتبه در کلاس", "رتبه در پایه"}, rows);
}

std::string HistoryTables(TMemTable& t, int level) {
  // By month, whatever order the rows come in; a month without a row stays empty.
  std::map<int, std::pair<std::string, std::string>> byMonth;
  std::string countClass, countLevel, classRank, levelRank;
  for (t.First(); !t.Eof(); t.Next()) {
    byMonth[static_cast<int>(t.AsInteger("WrkType"))] = {Field(t, "WrkTotalAverage"),
                                                         Field(t, "ClassRank")};
    countClass = Field(t, "countclass");
    countLevel = Field(t, "countLevel");
    classRank = Field(t, "ClassRank");
    levelRank = Field(t, "LevelRank");
  }
  std::vector<std::string> heads = {"سوابق"};
  std::string marks = "<tr>" + Cell("معدل دوره");
  std::string ranks = "<tr>" + Cell("رتبه در کلاس");
  for (int m = 0; m < kHistoryMonths; ++m) {
    heads.push_back(kMonthNames[m]);
    auto found = byMonth.find(m);
    const bool has = found != byMonth.end();
    marks += Cell(has ? Esc(WorkbookMark(found->second.first, level, true)) : "");
    ranks += Cell(has ? Esc(found->second.second) : "");
  }
  return Table(heads, marks + "</tr>" + ranks + "</tr>", "karname-history") +
         Table({"", "تعداد کل", "رتبه این دوره "},
               "<tr>" + Cell("کلاس ") + Cell(Esc(countClass)) + Cell(Esc(classRank)) + "</tr><tr>" +
                   Cell("پایه ") + Cell(Esc(countLevel)) + Cell(Esc(levelRank)) + "</tr>");
}

std::string SelectCard(const std::string& select, const std::string& after) {
  return "<div class='card card-outline'><div class='card-content card-content-padding'>"
         "<div class='list no-hairlines'><ul><li class='item-content item-input'><div "
         "class='item-inner'><div class='item-title item-label'>کارنامه :</div><div "
         "class='item-input-wrap input-dropdown-wrap'>" +
         select + "</div></div></li></ul></div></div></div>" + after;
}

std::string Option(const std::string& value, const std::string& text, bool chosen) {
  return "<option value='" + value + "'" + (chosen ? " selected" : "") + ">" + text + "</option>";
}

}  // namespace

const char* SchoolMonthName(int month) {
  return month >= 0 && month < kSchoolMonths ? kMonthNames[month] : "";
}

int SchoolMonthOfShamsiMonth(int shamsiMonth) {
  return (shamsiMonth + 5) % kSchoolMonths;
}

bool DescriptiveLevel(int classLevel) {
  return classLevel >= 1 && classLevel <= 6;
}

std::string WorkbookMarkLabel(double mark, bool onCard) {
  for (auto it = kLevels.rbegin(); it != kLevels.rend(); ++it)
    if (mark >= it->from && mark < it->from + 1) return onCard ? it->card : it->list;
  return "";
}

std::string WorkbookMark(const std::string& mark, int classLevel, bool onCard) {
  if (!DescriptiveLevel(classLevel)) return MarkText(mark);
  char* end = nullptr;
  const double v = std::strtod(mark.c_str(), &end);
  if (mark.empty() || end == mark.c_str()) return "";
  return WorkbookMarkLabel(v, onCard);
}

std::string WorkbookListCreate(TMemTable& t) {
  std::string html = "<div class='list media-list'><ul>";
  for (t.First(); !t.Eof(); t.Next()) {
    const int month = static_cast<int>(t.AsInteger("WrkType"));
    const int level = static_cast<int>(t.AsInteger("ClassLev"));
    html += "<li><a class='item-link item-content popup-open' data-popup='.edit-popup' " +
            OnClickCommand("WorkbookDrow", {month, month, -1}) +
            "><div class='item-media'><i class='icon material-icons if-md' "
            "style='transform:scaleX(-1)'>list_alt</i><i class='icon f7-icons if-not-md' "
            "style='transform:scaleX(-1)'>square_favorites</i></div><div class='item-inner'><div "
            "class='item-title-row'><div class='item-title'>کارنامه: " +
            Esc(Field(t, "WrkTypeName")) +
            " </div><div class='item-after text-color-blue' style=''>معدل کل :&nbsp; " +
            BoldMark(Esc(WorkbookMark(Field(t, "WrkTotalAverage"), level, false))) +
            "</div></div></div></a></li>";
  }
  t.First();
  return html + "</ul></div>";
}

std::string WorkbookCreate(TMemTable& rows, int Index, int ClassLev) {
  switch (Index) {
    case 1:
      return HeaderTable(rows);
    case 2:
      return CourseTable(rows, ClassLev);
    case 3:
      return HistoryTables(rows, ClassLev);
    default:
      return "";
  }
}

std::string WorkbookMonthComboCreate(TMemTable& t, int chosenMonth) {
  std::string options;
  for (t.First(); !t.Eof(); t.Next()) {
    const int id = static_cast<int>(t.AsInteger("WrkTypeId"));
    options += Option(std::to_string(id), Esc(Field(t, "WrkTypeName")), id == chosenMonth);
  }
  t.First();
  return SelectCard(
      "<select  id='WorkBookSelect' onchange='WorkBookSelect()' value='" +
          std::to_string(chosenMonth) + "'>" + options + "</select>",
      "<div id='" + std::string(kCreateDeleteCard) + "'></div><div id='" + kStdList + "'></div>");
}

std::string WorkBookStdListCreate(TMemTable& t, int classLevel) {
  std::string html = "<div class='list no-hairlines' style='margin-top:-8px'><ul>";
  for (t.First(); !t.Eof(); t.Next()) {
    const int month = static_cast<int>(t.AsInteger("WrkType"));
    html += "<li><a data-popup='.edit-popup' " +
            OnClickCommand("WorkbookDrow", {month, month, Field(t, "UserId")}) +
            " class='item-link item-content popup-open'><div class='item-inner'><div "
            "class='item-title'>" +
            Esc(Field(t, "UserSname") + " " + Field(t, "UserLname")) +
            "</div><div class='item-after text-color-blue'>معدل کل :&nbsp; " +
            BoldMark(Esc(WorkbookMark(Field(t, "WrkTotalAverage"), classLevel, false))) +
            "</div></div></a></li>";
  }
  t.First();
  return html + "</ul><br></div>";
}

std::string WorkBookCreateDeleteCardCreate(bool CrtFlag, int WrkType) {
  const std::string open =
      "<div class='card card-outline'><div class='card-content card-content-padding'>";
  if (CrtFlag) {
    return open +
           "<p>برای این کلاس در این ماه  کارنامه ایجاد نشده است. در صورت تمایل برای ایجاد کارنامه "
           "های کلاس در این ماه رو دکمه ایجاد کارنامه کلیک نمایید.</p><center><a class='button "
           "button-fill color-green' style='width:150px' " +
           OnClickCommand("WorkBookCreate", {WrkType}) +
           ">ایجاد کارنامه ها</a></center></div></div>";
  }
  return open +
         "<p>برای حذف کارنامه های ایجاد شده این ماه <a class='link' style='text-decoration: "
         "underline' " +
         OnClickCommand("WorkBookDelete", {WrkType}) +
         "> اینجا </a>کلیک نمایید.</p><p>برای <label "
         "style='color:#00b8e6;font-weight:bold'>پرینت</label> کارنامه ها میتوانید از پنل مدیریتی "
         "کلوو استفاده نمایید.</p></div></div>";
}

std::string WorkbookRetryCard(const std::string& command, int month) {
  const std::string address =
      command == "HomeListClick" ? CommandScript(command, {0, 8}) : CommandScript(command, {month});
  return "<br><br><div class='card card-outline'><div class='card-content'><center><p "
         "class='text-align-center'>لطفا دوباره تلاش نمایید.<br>برای تلاش مجدد کلیک "
         "کنید.<center><a class='link' onclick='" +
         address +
         "'><i class='icon material-icons color-red'>refresh</i></a></center></p></center></div>"
         "</div>";
}

std::string WorkbookTeacherMonthCard(int chosenMonth) {
  std::string options;
  for (int m = 0; m <= kTeacherLastMonth; ++m)
    options += Option(std::to_string(m), kMonthNames[m], m == chosenMonth);
  return SelectCard(
      "<select  id='SelectedMonth' onchange='SelectWorkbookTeacher()' placeholder='انتخاب کنید "
      "...'>" +
          options + "</select>",
      "<div id='" + std::string(kTeacherStats) + "'></div>");
}

std::string WorkbookCreateTeacher(TMemTable& t, const std::string& teacherName,
                                  const std::string& school) {
  std::string rows;
  int n = 0;
  long long count = 0;
  int marked = 0;
  double maxGrade = -std::numeric_limits<double>::infinity();
  double minGrade = std::numeric_limits<double>::infinity();
  double sumAverage = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    rows += "<tr>" + Cell(std::to_string(++n)) + Cell(Esc(Field(t, "CrsName"))) +
            Cell(Esc(Field(t, "ClassName"))) + Cell(Esc(MarkText(Field(t, "maxgrade")))) +
            Cell(Esc(MarkText(Field(t, "average")))) + Cell(Esc(MarkText(Field(t, "mingrade")))) +
            Cell(Esc(Field(t, "tedad"))) + "</tr>";
    const long long tedad = t.AsInteger("tedad");
    count += tedad;
    maxGrade = std::max(maxGrade, t.AsFloat("maxgrade"));
    if (tedad > 0) {
      ++marked;
      sumAverage += t.AsFloat("average");
      minGrade = std::min(minGrade, t.AsFloat("mingrade"));
    }
  }
  t.First();
  if (count > 0) {
    const std::string white = "<td class='label-cell karname' style='background-color:white'></td>";
    rows += "<tr style='background-color:" + std::string(kHeadRow) + "'>" +
            Cell("میانگین کل نمرات دبیر") + white + white + Cell(TwoPlaces(maxGrade)) +
            Cell(TwoPlaces(sumAverage / marked)) + Cell(TwoPlaces(minGrade)) +
            Cell(std::to_string(count)) + "</tr>";
  }
  return Table({"نام و نام خانوادگی ", "مدرسه "},
               "<tr>" + Cell(Esc(teacherName)) + Cell(Esc(school)) + "</tr>") +
         Table({"ردیف ", "درس ", "کلاس", "بیشترین نمره", "میانگین نمرات", "کمترین نمره",
                "تعداد نمرات"},
               rows);
}

// ---- the feature ----

TWorkbook::TWorkbook(TMainForm& form) : form_(form) {
  RegisterCommands();
  form_.Sections.Set("WorkbookListDrow", [this](const TSectionArgs&) { WorkbookListDrow(); });
  form_.Sections.Set("WTypeDrowForManager", [this](const TSectionArgs&) { WTypeDrowForManager(); });
  form_.Sections.Set("WorkbookDrowTeacher", [this](const TSectionArgs& a) {
    WorkbookDrowTeacher(a.empty() ? -1 : CommandArgToInt(a[0]));
  });
  if (auto* nav = form_.Feature<TNavigation>())
    nav->SetClosesPopup({kPlaceWorkbookDetails}, kEditPopup);
}

void TWorkbook::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("WorkbookDrow", this, &TWorkbook::WorkbookDrow);
  c.Register("ChangeWrkType", this, &TWorkbook::ChangeWrkType);
  c.Register("WorkBookCreate", this, &TWorkbook::WorkBookCreate);
  c.Register("WorkBookDelete", this, &TWorkbook::WorkBookDelete);
  c.Register("WorkbookDrowTeacher", this, &TWorkbook::WorkbookDrowTeacher);
}

void TWorkbook::SignOut() {
  monthNames_.clear();
}

std::string TWorkbook::MonthName(int month) const {
  auto found = monthNames_.find(month);
  return found != monthNames_.end() ? found->second : SchoolMonthName(month);
}

int TWorkbook::TodaySchoolMonth() const {
  const std::string today = MiladiStrToShamsiStr(
      TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM}));  // yyyy/mm/dd
  const int shamsiMonth = today.size() >= 7 ? std::atoi(today.substr(5, 2).c_str()) : 7;
  return SchoolMonthOfShamsiMonth(shamsiMonth);
}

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
  const std::string student =
      form_.CurentUser == kParent ? form_.CurentStudentId : std::to_string(form_.UserID);
  f.SimpleJsRun(kWorkbookTitle, kFirstTabTitle);
  form_.Requester.Request({"stdworkbooklist", {{"stdid", student}}, kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoWorkbookForYou, kFirstTabContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        monthNames_.clear();
        for (t.First(); !t.Eof(); t.Next())
          monthNames_[static_cast<int>(t.AsInteger("WrkType"))] = Field(t, "WrkTypeName");
        f.JsRun(WorkbookListCreate(t), kFirstTabContent, true, false);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

namespace {
// What the three requests of one workbook brought back.
struct TWorkbookParts {
  TMemTable header, courses, history;
  bool hasHeader = false, hasCourses = false, hasHistory = false;
  bool AnyRead() const { return hasHeader || hasCourses || hasHistory; }
};
}  // namespace

void TWorkbook::WorkbookDrow(int WrkType, const std::string& /*WrkTypeName*/,
                             const std::string& StdUid) {
  std::string student = StdUid;
  if (form_.CurentUser == kStudent) student = std::to_string(form_.UserID);
  if (form_.CurentUser == kParent) student = form_.CurentStudentId;
  const std::string month = std::to_string(WrkType);
  const std::string title = " کارنامه " + Esc(MonthName(WrkType)) + " ماه";
  auto parts = std::make_shared<TWorkbookParts>();

  auto show = [this, parts, title] {
    TFunctions& f = form_.Functions;
    if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceWorkbookDetails);
    if (!parts->AnyRead()) {
      f.CardConnectproblemCreate(kAskSupport, kEditPopupContent);
      return;
    }
    int level = 0;
    std::string html;
    if (parts->hasHeader) {
      parts->header.First();
      if (!parts->header.Eof()) level = static_cast<int>(parts->header.AsInteger("ClassLev"));
      html = WorkbookCreate(parts->header, 1, level);
    }
    if (parts->hasCourses) html += WorkbookCreate(parts->courses, 2, level);
    if (parts->hasHistory) html += WorkbookCreate(parts->history, 3, level);
    f.JsRun(html, kEditPopupContent, true, false);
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
  const int month = TodaySchoolMonth();
  auto retry = [&f] { f.SimpleJsRun(WorkbookRetryCard("HomeListClick", 0), kFirstTabContent); };
  form_.Requester.Request({"WrkTypeSelect", {}, kKindOp})
      .OnRows([this, &f, month](TMemTable& t) {
        monthNames_.clear();
        for (t.First(); !t.Eof(); t.Next())
          monthNames_[static_cast<int>(t.AsInteger("WrkTypeId"))] = Field(t, "WrkTypeName");
        f.SimpleJsRun(WorkbookMonthComboCreate(t, month), kFirstTabContent);
        WorkBookStdListForManager(month);
      })
      .OnEmpty(retry)
      .OnFail(retry)
      .Send();
}

void TWorkbook::ShowStudentList(TMemTable& rows, int month) {
  form_.Functions.SimpleJsRun(WorkBookStdListCreate(rows, CurrentClassLevel()), kStdList);
  ShowCreateDeleteCard(false, month);
}

void TWorkbook::ShowCreateDeleteCard(bool create, int month) {
  TFunctions& f = form_.Functions;
  if (create) f.SimpleJsRun("", kStdList);
  f.SimpleJsRun(WorkBookCreateDeleteCardCreate(create, month), kCreateDeleteCard);
}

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
        f.SimpleJsRun(WorkbookRetryCard("ChangeWrkType", WrkType), kStdList);
      })
      .Send();
}

void TWorkbook::ChangeWrkType(int WrkType) {
  WorkBookStdListForManager(WrkType);
}

void TWorkbook::WorkBookCreate(int WrkType) {
  form_.Requester
      .Request(
          {"MonthlyWorkbook",
           {{"ClassId", std::to_string(form_.CurentClassId)}, {"WType", std::to_string(WrkType)}},
           "op"})
      .OnRows([this, WrkType](TMemTable& t) { ShowStudentList(t, WrkType); })
      .OnEmpty([this] {
        form_.Functions.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
      })
      .OnFail([this] {
        form_.Functions.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
      })
      .Send();
}

void TWorkbook::WorkBookDelete(int WrkType) {
  form_.Requester
      .Request(
          {"WorkbookDelete",
           {{"ClassId", std::to_string(form_.CurentClassId)}, {"WType", std::to_string(WrkType)}},
           kKindEx})
      .OnOk([this, WrkType] { ShowCreateDeleteCard(true, WrkType); })
      .OnFail([this] { form_.Functions.Toast("لطفا دوباره تلاش نمایید.", std::string(kCenter)); })
      .Send();
}

void TWorkbook::WorkbookDrowTeacher(int Flag) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kWorkbookTitle, kFirstTabTitle);
  int month = Flag;
  if (Flag == -1) {
    month = TodaySchoolMonth();
    if (month > kTeacherLastMonth) {
      f.CardDoesNotExistCreate(kNoWorkbook, kFirstTabContent, "");
      return;
    }
  }
  if (month < 0 || month > kTeacherLastMonth) return;
  f.SimpleJsRun(WorkbookTeacherMonthCard(month), kFirstTabContent);
  const TMemTable& login = form_.LogInDetails;
  const std::string name = login.AsString("UserSname") + " " + login.AsString("UserLname");
  const std::string school = login.AsString("schlName");
  form_.Requester
      .Request({"ShowMonthlyTeacherWorkbook",
                {{"TeacherId", "0"},
                 {"TeacherUserId", std::to_string(form_.UserID)},
                 {"WType", std::to_string(month)}},
                kKindOp})
      .OnRows([&f, name, school](TMemTable& t) {
        f.SimpleJsRun(WorkbookCreateTeacher(t, name, school), kTeacherStats);
      })
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoWorkbook, kTeacherStats, ""); })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kTeacherStats); })
      .Send();
}

}  // namespace kelvo
