#include "classwork/Grades.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "classwork/Homework.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

constexpr const char* kGradePopup = "Grade-popup";
constexpr const char* kGradePopupTitle = "Grade-popup-title";
constexpr const char* kGradePopupContent = "GradePopupContent";
constexpr const char* kKarname = "Karname";
constexpr const char* kAllCourses = "همه دروس";
constexpr const char* kAllCoursesId = "-1";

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
constexpr const char* kRed = "#ff0000";
constexpr const char* kWhite = "#ffffff";

struct TDescriptive {
  int value;
  const char* entry;    // the entry select's text
  const char* archive;  // the archive's text
};
constexpr TDescriptive kDescriptive[] = {
    {1, "خیلی خوب", "خیلی خوب"},
    {2, "خوب", "خوب"},
    {3, "قابل قبول", "قابل قبول"},
    {4, "نیازبه آموزش بیشتر", "نیاز به آموزش"},
};

constexpr const char* kMonthNames[] = {"فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور",
                                       "مهر",     "آبان",     "آذر",   "دی",  "بهمن",  "اسفند"};

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

std::string OneLine(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }),
          s.end());
  return s;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsInteger(const std::string& s) {
  const std::size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
  return s.size() > from && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Persian and Arabic-Indic digits and the Persian decimal separator, as typed
// on a Persian keyboard, in ASCII.
std::string AsciiNumberText(const std::string& typed) {
  std::string s = NumberToAscii(typed);
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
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
  return Trimmed(out);
}

}  // namespace

std::string TodayShamsi(TMainForm& form) {
  try {
    return MiladiStrToShamsiStr(TodayMiladiStr(form.Services().Clock, {form.UTCH, form.UTCM}));
  } catch (const std::exception&) {
    return "";
  }
}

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
  return -1;
}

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
  if (dots > 1 || s == ".") return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::string GradeNumberText(double value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

std::string DescriptiveGradeText(double value) {
  for (const auto& d : kDescriptive)
    if (value >= d.value && value < d.value + 1) return d.archive;
  return "";
}

std::string GradeTitleText(const std::string& value, int classLevel, const std::string& type) {
  const auto number = ReadGradeNumber(value);
  std::string text;
  if (classLevel >= 0 && classLevel <= kLastDescriptiveLevel) {
    text = number ? DescriptiveGradeText(*number) : "";
  } else {
    text = number ? GradeNumberText(*number) : EscapeUserText(value);
  }
  return Trimmed(type) == kGradeTypeOutOfTwenty ? text : text + "%";
}

std::optional<std::vector<TGradeItem>> ReadGradeItems(const std::string& list) {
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

std::pair<std::string, std::string> ArchiveMonthRange(const std::string& todayShamsi) {
  const std::string digits = DateForServer(todayShamsi);
  if (digits.size() != 8) return {"", ""};
  const std::string month = digits.substr(0, 6);
  return {month + "01", month + "31"};
}

std::string ShamsiMonthName(const std::string& shamsi) {
  const std::string digits = DateForServer(shamsi);
  if (digits.size() != 8) return "";
  const int month = std::stoi(digits.substr(4, 2));
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
}

std::vector<TGradeType> ReadGradeTypes(TMemTable& t) {
  std::vector<TGradeType> types;
  for (t.First(); !t.Eof(); t.Next())
    types.push_back({Field(t, "GradTypeId"), OneLine(Field(t, "GradTypeName")),
                     t.AsFloat("GradTypeMinValue"), t.AsFloat("GradTypeMaxValue")});
  t.First();
  return types;
}

std::vector<TGradeStudent> ReadGradeStudents(TMemTable& t) {
  std::vector<TGradeStudent> students;
  for (t.First(); !t.Eof(); t.Next())
    students.push_back({Field(t, "UserId"), Field(t, "UserSname") + " " + Field(t, "UserLname"),
                        Field(t, "UserPic")});
  t.First();
  return students;
}

std::vector<TGradeRow> ReadGradeRows(TMemTable& t) {
  std::vector<TGradeRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Field(t, "GrdId"), Field(t, "GrdValue"), Field(t, "GrdType"),
                    OneLine(Field(t, "GradTypeName")), Field(t, "GrdRegDate"),
                    Field(t, "CrsName")});
  t.First();
  return rows;
}

// ---- builders ----

std::string GradeInputId(const std::string& studentId) {
  return "GrdIn-" + studentId;
}

std::string GradeItemId(const std::string& gradeId) {
  return "GrdItem-" + gradeId;
}

namespace {

std::string SelectRow(const std::string& label, const std::string& control) {
  return "<li class='item-content item-input'><div class='item-inner'><div class='item-title "
         "item-label'>" +
         label + "</div><div class='item-input-wrap input-dropdown-wrap'>" + control +
         "</div></div></li>";
}

std::string DescriptiveSelect(const std::string& id) {
  // The empty first choice: a student nobody graded is not sent at all.
  std::string h = "<select class='text-color-blue' id='" + id + "'><option value=''>—</option>";
  for (const auto& d : kDescriptive)
    h += "<option value='" + std::to_string(d.value) + "'>" + d.entry + "</option>";
  return h + "</select>";
}

std::string NumberInput(const std::string& id) {
  return "<input id='" + id + "'  onclick='KeyPad(\"#" + id +
         "\")' class='text-color-blue text-align-center input-with-value input-focused' "
         "style='direction:ltr; border: 2px solid rgba(0,0,0,0.1);' type='text' "
         "inputmode='decimal'>";
}

std::string TeacherStudentRow(const TGradeStudent& s, int classLevel, const std::string& picture) {
  const std::string id = EscapeUserText(s.id);
  const std::string input = GradeInputId(id);
  return "<li class='row kelvo-grade-row' style='border-bottom:1px solid rgba(0,0,0,0.1)'>"
         "<div class='col-70 item-content item-input' id='grdli-" +
         id +
         "'><div class='item-media'><img class='kelvo-grade-pic' width='48' height='48' "
         "id='ImgGrade-" +
         id + "' src='" + EscapeUserText(picture) +
         "'></div><div class='item-inner'><div class='item-title'>" + EscapeUserText(s.name) +
         "</div><div class='item-input-wrap'>" +
         (classLevel >= 0 && classLevel <= kLastDescriptiveLevel ? DescriptiveSelect(input)
                                                                 : NumberInput(input)) +
         "</div></div></div><div class='col-30 kelvo-grade-buttons'>"
         "<button class='col button button-fill button-small' style='background-color:#00b3b3' "
         "onclick='SabtNomre(\"" +
         id + "\")'>ثبت</button><button class='col button button-fill button-small color-orange' " +
         OnClickCommand("TeacherArchivGrade", {s.id}) + ">آرشیو</button></div></li>";
}

std::string StaffStudentRow(const TGradeStudent& s, const std::string& picture) {
  const std::string id = EscapeUserText(s.id);
  return "<li style='border-bottom:1px solid lightgray'><div class='item-content' " +
         OnClickCommand("TeacherArchivGrade", {s.id}) +
         "><div class='item-media'><img width='38' height='38' style='border-radius:50%' "
         "id='ImgGrade-" +
         id + "' src='" + EscapeUserText(picture) +
         "'></div><div class='item-inner'><div class='item-title'>نمرات " + EscapeUserText(s.name) +
         "</div><div class='item-after'><i class='material-icons color-orange'>folder</i></div>"
         "</div></div></li>";
}

}  // namespace

std::string CreateRecordGrade1(TMemTable& courses, const std::vector<TGradeType>& types) {
  std::string courseOptions;
  for (courses.First(); !courses.Eof(); courses.Next())
    courseOptions += "<option value='" + EscapeUserText(courses.AsString("CrsId")) + "'>" +
                     EscapeUserText(courses.AsString("CrsName")) + "</option>";
  courses.First();
  std::string typeOptions;
  for (const auto& t : types)
    typeOptions += "<option value='" + EscapeUserText(t.id) + "/" + GradeNumberText(t.min) + "/" +
                   GradeNumberText(t.max) + "'>" + EscapeUserText(OneLine(t.name)) + "</option>";
  return "<div class='card card-outline searchbar-hide-on-search'><div class='list "
         "inline-labels no-hairlines-md'><ul>" +
         SelectRow("انتخاب درس :", "<select id='mySelect' onchange='changeGrade()'>" +
                                       courseOptions + "</select>") +
         "<li class='item-content item-input'><div class='item-inner'><div class='item-title "
         "item-label'> تاریخ :</div><div class='item-input-wrap'><input type='text' readonly "
         "id='" +
         std::string(kDateInput) +
         "' onclick='CalendarShow()' placeholder='تاریخ را انتخاب کنید'></div></div></li>" +
         SelectRow("نوع نمره:",
                   "<select id='grade' name='gradekindselect'>" + typeOptions + "</select>") +
         "</ul></div></div><div class='row searchbar-hide-on-search kelvo-grade-head'>"
         "<div class='col-60 block-title'><i class='material-icons'>contacts</i> لیست دانش "
         "آموزان </div><div class='col-40 searchbar-hide-on-search' id='ButtonSabtHame'></div>"
         "</div>";
}

std::string CreateRecordGrade2(
    const std::vector<TGradeStudent>& students, bool teacher, int classLevel,
    const std::function<std::string(const std::string&, const std::string&)>& picture) {
  std::string h = std::string("<div class='card searchbar-found'><div class='list media-list") +
                  (teacher ? "" : " no-hairlines-md no-hairlines-between") + "'><ul>";
  for (const auto& s : students) {
    const std::string pic = picture ? picture(s.pic, "ImgGrade-" + s.id) : s.pic;
    h += teacher ? TeacherStudentRow(s, classLevel, pic) : StaffStudentRow(s, pic);
  }
  return h + "</ul></div></div>";
}

std::string CreateArchiveGrade(const std::vector<TGradeRow>& rows, bool AllFlag, int classLevel,
                               bool teacher) {
  std::string h =
      "<div  class='card card-outline' style='margin-top:-15px'><div class='card-content "
      "card-content-padding'><div class='timeline'>";
  for (const auto& r : rows) {
    const std::string id = EscapeUserText(r.id);
    h += "<div class='timeline-item' id='" + GradeItemId(id) +
         "'><div class='timeline-item-date' style='background-color:#ffffff;color:#006699;"
         "margin-left:15px;font-weight:bold'>" +
         HomeworkDateText(r.date) +
         "</div><div class='timeline-item-divider'></div><div class='timeline-item-content "
         "card-outline'><div class='timeline-item-inner'><div class='timeline-item-title "
         "text-align-right' style='color:#cc0000;font-weight:bold;direction:ltr' id='Grd-" +
         id + "'>" + GradeTitleText(r.value, classLevel, r.type) + "</div>";
    if (AllFlag)
      h += "درس: <lable style='font-weight:bold;color:#009900'>" + EscapeUserText(r.course) +
           "</lable>";
    h += "<div class='timeline-item-subtitle text-color-blue' style='font-size:12px'>(" +
         EscapeUserText(OneLine(r.typeName)) + ")</div>";
    if (teacher) {
      const auto number = ReadGradeNumber(r.value);
      h += "<div class='timeline-item-text '><div class='row'><button class='col-50 button "
           "text-color-green' onclick='GradeUpdate(\"" +
           id + "\",\"" + (number ? GradeNumberText(*number) : std::string()) + "\",\"" +
           std::to_string(classLevel) + "\",\"" + EscapeUserText(r.type) +
           "\")'><i class='material-icons'>edit</i></button><button class='col-50 button "
           "text-color-red' onclick='GradeDelete(\"" +
           id + "\")'><i class='material-icons'>delete</i></button></div></div>";
    }
    h += "</div></div></div>";
  }
  return h + "</div></div></div>";
}

std::string CreateArchiveGradePicker() {
  return "<div class='card' style='background-color:#f4fcff'><div class='list "
         "no-hairlines-md'><ul><li class='item-content item-input'><div class='item-media'><i "
         "class='material-icons'>date_range</i></div><div class='item-inner'><div "
         "class='item-input-wrap'><input type='text' readonly id='demo-picker-describe' "
         "placeholder='انتخاب ماه و درس'></div></div></li></ul></div></div><br><div "
         "id='Karname'></div>";
}

// ---- the feature ----

TGrades::TGrades(TMainForm& form) : form_(form) {
  RegisterCommands();
  RegisterSections();
  if (auto* nav = form_.Feature<TNavigation>())
    nav->SetClosesPopup({kPlaceGradeArchive}, kGradePopup);
}

void TGrades::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("SabteNomre", this, &TGrades::SabteNomre);
  c.Register("GradeInsertList", this, &TGrades::GradeInsertList);
  c.Register("TeacherArchivGrade", this, &TGrades::TeacherArchivGrade);
  c.Register("GradeUpdate", this, &TGrades::GradeUpdate);
  c.Register("GradeDelete", this, &TGrades::GradeDelete);
}

void TGrades::RegisterSections() {
  TSectionCalls& s = form_.Sections;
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

void TGrades::SignOut() {
  types_.clear();
  students_.clear();
  queue_.clear();
  notSaved_.clear();
  listRunning_ = false;
}

const TGradeType* TGrades::TypeOf(const std::string& kind) const {
  for (const auto& t : types_)
    if (t.id == kind) return &t;
  return nullptr;
}

bool TGrades::IsListedStudent(const std::string& id) const {
  return std::any_of(students_.begin(), students_.end(),
                     [&id](const TGradeStudent& s) { return s.id == id; });
}

std::string TGrades::StudentName(const std::string& id) const {
  for (const auto& s : students_)
    if (s.id == id) return s.name;
  return id;
}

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
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(AIndex == kManager ? "لیست دانش آموزان" : "ثبت نمره", kFirstTabTitle);
  if (AIndex == kTeacher) {
    LoadTeacherEntry(UserId, ClassId);
    return;
  }
  form_.Requester.Request({"StudentListForManager", {{"ClassId", ClassId}}, kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoStudents, kFirstTabContent, ""); })
      .OnRows([this, &f, AIndex](TMemTable& t) {
        ShowEntryScreen(t, false);
        f.SimpleJsRun(AIndex == kManager ? "لیست دانش آموزان" : "ثبت نمره", kFirstTabTitle);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

void TGrades::LoadTeacherEntry(const std::string& UserId, const std::string& ClassId) {
  TFunctions& f = form_.Functions;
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
              types_ = ReadGradeTypes(types);
              const std::string head = CreateRecordGrade1(*courses, types_);
              form_.Requester
                  .Request({"StudentList", {{"ID", UserId}, {"ClassId", ClassId}}, kKindOp})
                  .OnEmpty(
                      [&f] { f.CardConnectproblemCreate(kNoStudentsForTeacher, kFirstTabContent); })
                  .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
                  .OnRows([this, head](TMemTable& students) {
                    students_ = ReadGradeStudents(students);
                    std::stable_sort(students_.begin(), students_.end(),
                                     [](const TGradeStudent& a, const TGradeStudent& b) {
                                       return a.name.substr(a.name.find(' ') + 1) <
                                              b.name.substr(b.name.find(' ') + 1);
                                     });
                    TFunctions& fn = form_.Functions;
                    fn.JsRun(head + CreateRecordGrade2(
                                        students_, true, CurrentClassLevel(form_),
                                        [this](const std::string& p, const std::string& id) {
                                          return PictureFor(form_, p, id);
                                        }),
                             kFirstTabContent, true, true);
                    fn.SearchBar("#searchbar1", ".list", ".item-title");
                    std::string ids;
                    for (const auto& s : students_) ids += (ids.empty() ? "" : "|") + s.id;
                    fn.SimpleJsRun(
                        "<button class='button button-fill kelvo-save-all' "
                        "onclick='SabtHameNomre(\"" +
                            EscapeUserText(ids) +
                            "\")' style='background-color:#00cc66;'>ثبت همه "
                            "نمرات</button>",
                        "ButtonSabtHame");
                  })
                  .Send();
            })
            .Send();
      })
      .Send();
}

void TGrades::ShowEntryScreen(TMemTable& students, bool teacher) {
  TFunctions& f = form_.Functions;
  students_ = ReadGradeStudents(students);
  f.JsRun(CreateRecordGrade2(students_, teacher, CurrentClassLevel(form_),
                             [this](const std::string& p, const std::string& id) {
                               return PictureFor(form_, p, id);
                             }),
          kFirstTabContent, true, true);
  f.SearchBar("#searchbar1", ".list", ".item-title");
}

void TGrades::SabteNomre(const std::string& StudentId, const std::string& CrsId,
                         const std::string& Kind, const std::string& Date,
                         const std::string& Grade) {
  TFunctions& f = form_.Functions;
  const std::string refusal = RefusalOf(Grade, Kind);
  if (!refusal.empty()) {
    // Nothing is sent: the value stays for the teacher to correct.
    f.Dialog(refusal);
    f.SetBackGroundColor(kRed, GradeInputId(StudentId));
    return;
  }
  if (DateForServer(Date).size() != 8) {
    f.Dialog(kNoDate);
    return;
  }
  SendGrade({{StudentId, Grade}, CrsId, Kind, Date}, nullptr);
}

void TGrades::SendGrade(const TEntry& entry, std::function<void(bool saved)> done) {
  TFunctions& f = form_.Functions;
  const std::string input = GradeInputId(entry.item.studentId);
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
      .OnOk([&f, input, done] {
        f.JsRunSetInputValue("", input, false);
        f.SetBackGroundColor(kWhite, input);
        if (done)
          done(true);
        else
          f.Toast(std::string(kSavedToast), std::string(kCenter));
      })
      .OnFail([&f, input, done] {
        // The typed value stays, marked, so that it can be sent again.
        f.SetBackGroundColor(kRed, input);
        if (done)
          done(false);
        else
          f.Toast(std::string(kTryAgainDialog), std::string(kCenter));
      })
      .Send();
}

void TGrades::GradeInsertList(const std::string& StdAndGradeList, const std::string& CrsId,
                              const std::string& Kind, const std::string& Date) {
  TFunctions& f = form_.Functions;
  const auto items = ReadGradeItems(StdAndGradeList);
  if (!items) LogError("GradeInsertList", "the grade list is no JSON array");
  if (!items || items->empty()) {
    f.Toast(kNothingTyped, std::string(kCenter));
    return;
  }
  if (DateForServer(Date).size() != 8) {
    f.Dialog(kNoDate);
    return;
  }
  std::vector<std::string> unlisted;
  for (const auto& item : *items) {
    // A grade goes only to a student of the list on the screen; any other
    // entry is reported as not saved, never passed over in silence.
    if (!IsListedStudent(item.studentId)) {
      LogError("GradeInsertList", "no student " + item.studentId.substr(0, 40) + " on the list");
      unlisted.push_back(item.studentId);
      continue;
    }
    queue_.push_back({item, CrsId, Kind, Date});
  }
  if (!listRunning_) notSaved_.clear();
  notSaved_.insert(notSaved_.end(), unlisted.begin(), unlisted.end());
  if (listRunning_) return;
  listRunning_ = true;
  SendNextEntry();
}

void TGrades::SendNextEntry() {
  TFunctions& f = form_.Functions;
  // Refused grades are passed over here, so the loop never nests.
  while (!queue_.empty()) {
    const TEntry entry = queue_.front();
    queue_.erase(queue_.begin());
    if (!RefusalOf(entry.item.grade, entry.kind).empty()) {
      f.SetBackGroundColor(kRed, GradeInputId(entry.item.studentId));
      notSaved_.push_back(entry.item.studentId);
      continue;
    }
    const std::string id = entry.item.studentId;
    SendGrade(entry, [this, id](bool saved) {
      if (!saved) notSaved_.push_back(id);
      SendNextEntry();
    });
    return;
  }
  listRunning_ = false;
  if (notSaved_.empty()) {
    f.Toast(std::string(kSavedToast), std::string(kCenter));
    return;
  }
  std::string names;
  for (const auto& id : notSaved_) names += (names.empty() ? "" : "، ") + StudentName(id);
  f.Dialog(kNotSavedFor + EscapeUserText(names));
  notSaved_.clear();
}

// ---- archive ----

void TGrades::TeacherArchivGrade(const std::string& UserIdStudent) {
  TFunctions& f = form_.Functions;
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceGradeArchive);
  form_.CurentStudentId = UserIdStudent;
  f.SimpleJsRun("آرشیو نمرات  " + EscapeUserText(StudentName(UserIdStudent)), kGradePopupTitle);
  f.SimpleJsRun("", kGradePopupContent);
  f.OpenPopUp(kGradePopup);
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
      .Into(form_.FDMemTableTmp)
      .OnRows([this, UserIdStudent](TMemTable&) {
        ShowArchive(kGradePopupContent, UserIdStudent, "3");
      })
      .OnEmpty([this, &f] {
        form_.FDMemTableTmp.EmptyDataSet();
        f.SimpleJsRun(CreateArchiveGradePicker(), kGradePopupContent);
        f.CardConnectproblemCreate(kNoCourseDefined, kKarname);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kGradePopupContent); })
      .Send();
}

void TGrades::GraidDrowForStd() {
  TFunctions& f = form_.Functions;
  const std::string role = std::to_string(form_.CurentUser);
  form_.Requester
      .Request({"COURSELIST",
                {{"ID", std::to_string(form_.UserID)},
                 {"Rool", role},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .Into(form_.FDMemTableTmp)
      .OnRows([this, role](TMemTable&) {
        ShowArchive(kFirstTabContent, std::to_string(form_.UserID), role);
      })
      .OnEmpty([this, &f] {
        form_.FDMemTableTmp.EmptyDataSet();
        f.SimpleJsRun(CreateArchiveGradePicker(), kFirstTabContent);
        f.CardConnectproblemCreate(kNoCourseDefined, kKarname);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

void TGrades::ShowArchive(const std::string& place, const std::string& userId,
                          const std::string& role) {
  TMemTable& courses = form_.FDMemTableTmp;
  // The picker's choices travel one a line: a course name may hold a comma.
  std::string names = kAllCourses;
  for (const auto& row : courses.AllRows())
    names += "\n" + OneLine(courses.ValueIn(row, "CrsName").AsString());
  const std::string today = TodayShamsi(form_);
  const auto [d1, d2] = ArchiveMonthRange(today);
  form_.Functions.CallPage(
      PageCallText("JsRunPicker", {Quoted(CreateArchiveGradePicker()), Quoted(place), Quoted(names),
                                   Quoted(ShamsiMonthName(today) + " ماه"), Quoted(kAllCourses)}));
  DrowArchiveGrade(d1, d2, kAllCoursesId, userId, role);
}

void TGrades::DrowArchiveGrade(const std::string& d1, const std::string& d2,
                               const std::string& CrsId, const std::string& UserId,
                               const std::string& CurentUser) {
  TFunctions& f = form_.Functions;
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
        f.SimpleJsRun("", kKarname);
        f.CardDoesNotExistCreate(all ? kNoGradesThisMonth : kNoGradesThisCourse, kKarname, "");
      })
      .OnRows([this, &f, all](TMemTable& t) {
        f.SimpleJsRun(CreateArchiveGrade(ReadGradeRows(t), all, CurrentClassLevel(form_),
                                         form_.CurentUser == kTeacher),
                      kKarname);
      })
      .Quiet()
      .Send();
}

void TGrades::GradeUpdate(int GradeId, const std::string& GradeValue,
                          const std::string& GradeKind) {
  TFunctions& f = form_.Functions;
  const std::string refusal = RefusalOf(GradeValue, GradeKind);
  if (!refusal.empty()) {
    f.Dialog(refusal);
    return;
  }
  const std::string id = std::to_string(GradeId);
  const std::string value = GradeNumberText(*ReadGradeNumber(GradeValue));
  form_.Requester.Request({"GradUpdate", {{"GradId", id}, {"GradeValue", value}}, kKindEx})
      .OnOk([this, &f, id, value, GradeKind] {
        f.Toast(std::string(kSavedToast), std::string(kCenter));
        f.SimpleJsRun(GradeTitleText(value, CurrentClassLevel(form_), GradeKind), "Grd-" + id);
      })
      .OnFail([&f] { f.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

void TGrades::GradeDelete(const std::string& GradeId) {
  TFunctions& f = form_.Functions;
  form_.Requester.Request({"GradDelete", {{"ID", GradeId}}, kKindEx})
      .OnOk([&f, GradeId] {
        f.Toast(kDeleted, std::string(kCenter));
        f.SimpleJsRun("", GradeItemId(GradeId));
      })
      .OnFail([&f] { f.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

}  // namespace kelvo
