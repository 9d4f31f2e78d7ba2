#include "classwork/Attendance.h"

#include <algorithm>
#include <memory>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "classwork/Grades.h"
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

constexpr const char* kTitle = "حضور غیاب";
constexpr const char* kNoStudents = "دانش آموزی در این کلاس ثبت نشده است.";
constexpr const char* kNoTimetableToday =
    "برای این روز برنامه کلاسی تعیین نشده است. <br>برای حضورغیاب دانش آموزان در این روز نیاز به "
    "تعریف برنامه کلاسی میباشد.";
constexpr const char* kBadDate =
    "مشکلی رخ داده است. لطفا تاریخ مد نظر خود را دوباره انتخاب نمایید. ";
constexpr const char* kNoTag =
    "لطفا کد نوشته شده بر روی تگ حضور غیاب فرزند خود را از قسمت ثبت تگ ثبت نمایید.";
constexpr const char* kNoTime = "-- : --";
constexpr const char* kHgErr = "HGERR";
constexpr const char* kStdList = "stdlist";
constexpr const char* kEntryTitle = "ورود و خروج";
// A whole-day absence covers the periods a school day can have at most.
constexpr int kWholeDayPeriods = 8;
constexpr int kMaxPeriod = 10;
constexpr int kParentGridMinPeriods = 4;

constexpr const char* kPeriodNames[] = {"اول", "دوم",  "سوم",  "چهارم", "پنجم",
                                        "ششم", "هفتم", "هشتم", "نهم",   "دهم"};

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string RetryCard() {
  return "<br><br><div class='card card-outline'><div class='card-content'><center><p "
         "class='text-align-center'>لطفا دوباره تلاش نمایید.<br>برای تلاش مجدد کلیک "
         "کنید.<center><a class='link' " +
         OnClickCommand("ClassButtonClick", {1}) +
         "><i class='material-icons color-red'>refresh</i></a></center></p></center></div></div>";
}

struct TEntryCounts {
  int recorded = 0, notRecorded = 0;
};
// Over every record, whatever the list on screen shows.
TEntryCounts CountEntries(const TMemTable& t) {
  TEntryCounts c;
  for (const auto& row : t.AllRows())
    ++(Trimmed(t.ValueIn(row, "EnxDate").AsString()).empty() ? c.notRecorded : c.recorded);
  return c;
}

std::string CheckBoxId(int zang, const std::string& stdId) {
  return "HgCB" + std::to_string(zang) + "-" + stdId;
}

}  // namespace

std::string GateTimeText(const std::string& text) {
  const std::string raw = Trimmed(text);
  if (raw.empty() || raw.size() > 6 ||
      !std::all_of(raw.begin(), raw.end(), [](unsigned char c) { return std::isdigit(c); }))
    return kNoTime;
  const std::string six = std::string(6 - raw.size(), '0') + raw;
  if (six == "000000") return kNoTime;
  return six.substr(0, 2) + ":" + six.substr(2, 2) + ":" + six.substr(4, 2);
}

namespace {

std::string GateTime(TMemTable& t, std::string_view column) {
  return GateTimeText(Field(t, column));
}

}  // namespace

std::string PeriodName(int zang) {
  return zang >= 1 && zang <= kMaxPeriod ? kPeriodNames[zang - 1] : std::to_string(zang);
}

std::vector<TPeriod> ReadPeriods(TMemTable& t) {
  std::vector<TPeriod> periods;
  for (t.First(); !t.Eof(); t.Next()) {
    const int zang = static_cast<int>(t.AsInteger("TtableZang"));
    if (!periods.empty() && periods.back().zang == zang) break;
    if (zang < 1 || zang > kMaxPeriod) continue;
    periods.push_back({zang, Field(t, "CrsTchId")});
  }
  t.First();
  return periods;
}

std::vector<TStudentDay> ReadStudentDays(TMemTable& t) {
  std::vector<TStudentDay> students;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string id = Field(t, "StdId");
    if (students.empty() || students.back().StdId != id)
      students.push_back(
          {id, Field(t, "UserSname") + " " + Field(t, "UserLname"), Field(t, "UserPic"), 0});
    TStudentDay& s = students.back();
    const std::string abs = Trimmed(Field(t, "AbsCrstechID"));
    const int zang = static_cast<int>(t.AsInteger("TtableZang"));
    if (abs.empty()) continue;
    if (abs == "-1")
      s.absent |= (1u << kWholeDayPeriods) - 1;
    else if (zang >= 1 && zang <= kMaxPeriod)
      s.absent |= 1u << (zang - 1);
  }
  t.First();
  return students;
}

std::vector<TAbsence> ReadAbsences(TMemTable& t) {
  std::vector<TAbsence> out;
  for (t.First(); !t.Eof(); t.Next())
    out.push_back({Trimmed(Field(t, "AbsDATE")), static_cast<int>(t.AsInteger("TtableZang")),
                   Trimmed(Field(t, "AbsCrstechID")) == "-1"});
  t.First();
  return out;
}

// ---- builders ----

std::string CreateHozourGhiyabDateBox(const std::string& date, const std::string& Count) {
  return "<div class='card card-outline searchbar-hide-on-search'><div class='row "
         "kelvo-date-box'><div class='col-70'><div class='item-content' "
         "onclick='AbsentCalendarShow()'><div class='item-inner'><span>تاریخ :</span><input "
         "type='text' readonly class='AbsentDate text-align-center font-weight-bold col-80' "
         "style='color:#0059b3' id='" +
         std::string(kDateInput) + "' value='" + EscapeUserText(date) +
         "'><i class='material-icons'>expand_more</i></div></div></div><div class='col-30 "
         "kelvo-count'>تعداد : <b style='color:#0059b3'>" +
         EscapeUserText(Count) + "</b></div></div></div>";
}

std::string CreateAbsentsRow(const TStudentDay& s, const std::vector<TPeriod>& periods,
                             const std::string& picture) {
  const std::string id = EscapeUserText(s.StdId);
  std::string h = "<tr><td><img width='44' height='44' style='border-radius:50%' id='ImgAbsents-" +
                  id + "' src='" + EscapeUserText(picture) + "'></td><td class='kelvo-name'>" +
                  EscapeUserText(s.name) + "</td>";
  for (const auto& p : periods) {
    const std::string zang = std::to_string(p.zang);
    const bool absent = (s.absent >> (p.zang - 1)) & 1u;
    const std::string cb = CheckBoxId(p.zang, id);
    h += "<td class='checkbox-cell karname ' style='height:44px' "
         "onclick='ChangeHozourGhiyabStatus(" +
         zang + ",\"" + id +
         "\")'><label class='checkbox color-green'><input name='HgCheckBox' disabled value='" +
         zang + "' type='checkbox' id='" + cb + "' " +
         (absent ? "/><i class='icon-checkbox border-color-red bg-color-red Absent" + zang + "'"
                 : "checked/><i class='icon-checkbox Present" + zang + "'") +
         " id='" + cb + "-icon'></i></label></td>";
  }
  return h + "</tr>";
}

std::string CreateAbsents(const std::vector<TPeriod>& periods,
                          const std::vector<TStudentDay>& students, const std::string& selectdate,
                          const TPictureSource& picture) {
  std::string h =
      "<div style='width: 100%;overflow-x:auto'><center><table style='width: 96%;' class='card "
      "card-outline kelvo-absents'><thead><tr><th colspan='2' style='background:#fff'></th><th "
      "colspan='" +
      std::to_string(std::max<std::size_t>(periods.size(), 1)) +
      "'> زنگ </th></tr><tr><th colspan='2'>نام و نام خانوادگی </th>";
  for (const auto& p : periods)
    h += "<th class='label-cell karname font-weight-bold' style='color:#002b80'>" +
         PeriodName(p.zang) + "<label class='display-none' id='CrsTchIdZang" +
         std::to_string(p.zang) + "'>" + EscapeUserText(p.crsTchId) + "</label></th>";
  h += "</tr><tr><th colspan='2' onclick='HozourGhiyabAbsentCount(" +
       std::to_string(periods.size()) + ")'>تعداد غایبین</th>";
  // One count cell under each period drawn, also where the day skips one.
  for (const auto& p : periods)
    h +=
        "<th class='AbzentCountZangClass' id='AbzentCountZang" + std::to_string(p.zang) + "'></th>";
  h += "</tr></thead><tbody  id='stdlist'>";
  for (const auto& s : students)
    h += CreateAbsentsRow(s, periods, picture ? picture(s.pic, "ImgAbsents-" + s.StdId) : s.pic);
  h += "</tbody></table></center></div>";
  return CreateHozourGhiyabDateBox(selectdate, std::to_string(students.size())) +
         CreateEntryListButton(selectdate) + h;
}

TGateDay ReadGateDay(TMemTable& t) {
  TGateDay day{false, kNoTime, kNoTime};
  if (t.IsEmpty()) return day;
  t.First();
  day.hasTag = t.FindField("EnxTagId") && t.AsInteger("EnxTagId") != 0;
  day.entry = GateTime(t, "fTime");
  day.exit = GateTime(t, "lTime");
  return day;
}

std::string CreateInterExit(const TGateDay& day) {
  return "<div class='card card-outline'><div class='card-header'><span><i class='material-icons "
         "color-orange'>play_arrow</i> وضعیت  امروز دانش آموز</span></div><div "
         "class='card-content'><div class='list no-hairlines'><ul><li class='item-content'><div "
         "class='item-inner'><div class='item-title'>ورود :</div><div class='item-after' "
         "id='GateEntry'>" +
         day.entry +
         "</div></div></li><li class='item-content'><div class='item-inner'><div "
         "class='item-title'>خروج :</div><div class='item-after' id='GateExit'>" +
         day.exit + "</div></div></li></ul></div></div></div>";
}

std::string CreatePresentAbsentParent(const std::vector<TAbsence>& absences, bool countflag,
                                      const std::string& studentName) {
  std::string h =
      "<div class='card card-outline'><div class='card-header'><span><i class='material-icons "
      "color-orange'>warning</i> غیبت های دانش آموز </span></div><div class='card-content'>";
  if (absences.empty() || !countflag) {
    h += "<p class='text-align-center'>غیبتی برای&nbsp;" +
         (studentName.empty() ? std::string("شما&nbsp;") : EscapeUserText(studentName) + "&nbsp;") +
         "ثبت نشده است.</p>";
    return h + "</div></div>";
  }
  std::vector<std::string> dates;
  int highest = kParentGridMinPeriods;
  for (const auto& a : absences) {
    if (dates.empty() || dates.back() != a.date) dates.push_back(a.date);
    if (a.zang <= kMaxPeriod) highest = std::max(highest, a.zang);
  }
  h += "<div class='data-table kelvo-absence-grid' style='overflow-x:auto'><table "
       "class='table-header-rotated table-striped-column'><thead><tr><th></th>";
  // A header for every period a row draws a cell for.
  for (int p = 1; p <= highest; ++p)
    h += "<th class='rotate'><div><span>زنگ " + PeriodName(p) + "</span></div></th>";
  h += "</tr></thead><tbody>";
  for (const auto& date : dates) {
    h += "<tr><td class='kelvo-date'>" + HomeworkDateText(date) + "</td>";
    for (int p = 1; p <= highest; ++p) {
      const bool absent = std::any_of(absences.begin(), absences.end(), [&](const TAbsence& a) {
        return a.date == date && (a.wholeDay || a.zang == p);
      });
      h += absent
               ? "<td><div class='PresentAbsentBox' style='background-color:#ff6666'>غ</div></td>"
               : "<td><div class='PresentAbsentBox' style='background-color:#66cc66'></div></td>";
    }
    h += "</tr>";
  }
  return h + "</tbody></table></div></div></div>";
}

std::string CreateEntryListButton(const std::string& date) {
  return "<div class='block kelvo-entry-open'><button class='col button button-small button-fill "
         "color-blue' " +
         OnClickCommand("EntExitListDrow", {date}) + ">ورود و خروج دانش آموزان</button></div>";
}

std::string CreateEntryListPage(const std::string& date, int recorded, int notRecorded) {
  return CreateHozourGhiyabDateBox(date, std::to_string(recorded + notRecorded)) +
         "<div class='block kelvo-entry-tabs'><div class='segmented segmented-raised'><button "
         "class='button button-active' id='EntryTab1' " +
         OnClickCommand("PresentAbsentList", {1}) + ">غایبین (<span id='Acount'>" +
         std::to_string(notRecorded) + "</span>)</button><button class='button' id='EntryTab0' " +
         OnClickCommand("PresentAbsentList", {0}) + ">حاضرین (<span id='Pcount'>" +
         std::to_string(recorded) + "</span>)</button></div></div><div class='kelvo-entries' id='" +
         kStdList + "'></div>";
}

// ---- the feature ----

TAttendance::TAttendance(TMainForm& form) : form_(form) {
  RegisterCommands();
  RegisterSections();
  RegisterPlaces();
}

void TAttendance::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("GiveValueDateAbsent", this, &TAttendance::GiveValueDateAbsent);
  c.Register("UpdateHozourGhiyabStatus", this, &TAttendance::UpdateHozourGhiyabStatus);
  c.Register("PresentAbsentList", this, &TAttendance::PresentAbsentList);
  c.Register("EntExitUpdate", this, &TAttendance::EntExitUpdate);
  c.Register("EntExitListDrow", this, &TAttendance::EntExitListDrow);
}

void TAttendance::RegisterPlaces() {
  auto* nav = form_.Feature<TNavigation>();
  if (!nav) return;
  nav->SetBackAction({kPlaceEntryRecords}, [this](const BackStep&) {
    form_.TmpMemTable.EmptyDataSet();
    form_.TmpMemTable.SetFiltered(false);
    DrowAbsents(std::to_string(form_.UserID), std::to_string(form_.CurentClassId), entryDate_);
  });
}

void TAttendance::SignOut() {
  entryDate_.clear();
}

void TAttendance::RegisterSections() {
  TSectionCalls& s = form_.Sections;
  auto arg = [](const TSectionArgs& a, std::size_t i) {
    return i < a.size() ? a[i] : std::string();
  };
  s.Set("DrowAbsents",
        [this, arg](const TSectionArgs& a) { DrowAbsents(arg(a, 0), arg(a, 1), arg(a, 2)); });
  s.Set("DrowPresentAbsentParent",
        [this, arg](const TSectionArgs& a) { DrowPresentAbsentParent(arg(a, 0)); });
  s.Set("DrowPresentAbsentStd", [this](const TSectionArgs&) { DrowPresentAbsentStd(); });
}

std::string TAttendance::SchoolId() const {
  return form_.LogInDetails.AsString("UserSchlId");
}

void TAttendance::GiveValueDateAbsent(const std::string& date) {
  if (form_.Stack.empty()) return;
  if (form_.Stack.back() == kPlaceEntryRecords) {
    EntExitListDrow(date);
    return;
  }
  if (form_.Stack.back() != kPlaceAttendance) return;
  DrowAbsents(std::to_string(form_.UserID), std::to_string(form_.CurentClassId), date);
}

void TAttendance::DrowAbsents(const std::string& UserId, const std::string& ClassId,
                              const std::string& date) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kTitle, kFirstTabTitle);
  const std::string digits = DateForServer(date);
  int day = 0;
  if (digits.size() == 8) {
    try {
      day = GetDayOfWeek(date, form_.Services().Clock, {form_.UTCH, form_.UTCM});
    } catch (const std::exception&) {
      day = 0;
    }
  }
  if (day < 1 || day > 7) {
    f.SimpleJsRun(CreateHozourGhiyabDateBox("", "__") + "<div id='HGERR'></div>", kFirstTabContent);
    f.CardConnectproblemCreate(kBadDate, kHgErr);
    return;
  }
  const std::string teacher = form_.CurentUser == kTeacher ? UserId : "-1";
  auto timetable = std::make_shared<TMemTable>();
  auto hasPeriods = std::make_shared<bool>(false);
  auto students = [this, &f, ClassId, digits, date, timetable, hasPeriods] {
    form_.Requester
        .Request({"HozourGhiyabStudentListForApp",
                  {{"SchlId", SchoolId()}, {"ClassId", ClassId}, {"Date", digits}},
                  kKindOp})
        .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoStudents, kFirstTabContent, ""); })
        .OnFail([&f] { f.SimpleJsRun(RetryCard(), kFirstTabContent); })
        .OnRows([this, &f, date, timetable, hasPeriods](TMemTable& rows) {
          if (!*hasPeriods) {
            // The gate's records do not depend on the day's periods.
            f.SimpleJsRun(CreateHozourGhiyabDateBox(date, "__") + CreateEntryListButton(date) +
                              "<div id='HGERR'></div>",
                          kFirstTabContent);
            f.CardDoesNotExistCreate(kNoTimetableToday, kHgErr, "");
            return;
          }
          const auto periods = ReadPeriods(*timetable);
          f.SimpleJsRun(CreateAbsents(periods, ReadStudentDays(rows), date,
                                      [this](const std::string& p, const std::string& id) {
                                        return PictureFor(form_, p, id);
                                      }),
                        kFirstTabContent);
          f.CallPage(
              PageCallText("HozourGhiyabAbsentCount", {Bare(static_cast<int>(periods.size()))}));
        })
        .Send();
  };
  form_.Requester
      .Request({"HozourGhiyabTotalBarnameForClass",
                {{"SchlId", SchoolId()},
                 {"Day", std::to_string(day)},
                 {"ClassId", ClassId},
                 {"TeacherUserId", teacher}},
                kKindOp})
      .Into(*timetable)
      .OnRows([students, hasPeriods](TMemTable&) {
        *hasPeriods = true;
        students();
      })
      .OnEmpty([students] { students(); })
      .OnFail([&f] { f.SimpleJsRun(RetryCard(), kFirstTabContent); })
      .Send();
}

void TAttendance::UpdateHozourGhiyabStatus(int StdId, int index, const std::string& date,
                                           int CrsTchId, int Zang) {
  TFunctions& f = form_.Functions;
  const std::string digits = DateForServer(date);
  int day = 0;
  try {
    day = GetDayOfWeek(date, form_.Services().Clock, {form_.UTCH, form_.UTCM});
  } catch (const std::exception&) {
    day = 0;
  }
  if (digits.size() != 8 || day < 1) {
    f.Dialog(kBadDate);
    return;
  }
  const std::string stdId = std::to_string(StdId);
  form_.Requester
      .Request({"HozourGhiyaDailyUpdate2",
                {{"StdId", stdId},
                 {"index", std::to_string(index)},
                 {"CrsTchId", std::to_string(CrsTchId)},
                 {"Date", digits},
                 {"Day", std::to_string(day)}},
                kKindEx})
      .OnOk([&f, stdId, index, Zang] {
        f.Toast(std::string(kSavedToast), std::string(kCenter));
        f.CallPage(PageCallText("ChangeHozourGhiyabCheckBox",
                                {Quoted(CheckBoxId(Zang, stdId)), Quoted(std::to_string(index)),
                                 Quoted(std::to_string(Zang))}));
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

// ---- parents and students ----

void TAttendance::DrowPresentAbsentParent(const std::string& UserId) {
  TFunctions& f = form_.Functions;
  auto absences = std::make_shared<std::vector<TAbsence>>();
  // The gate's day is asked only once the absences are in: without them the
  // screen shows the failure card alone, and its retry starts over here.
  auto gate = [this, &f, absences] {
    auto draw = [this, &f, absences](const TGateDay& day) {
      f.SimpleJsRun(
          CreateInterExit(day) + CreatePresentAbsentParent(*absences, true, form_.StudentName),
          kFirstTabContent);
    };
    form_.Requester.Request({"EntExitTime", {{"StudenUserId", form_.CurentStudentId}}, kKindOp})
        .OnRows([&f, draw](TMemTable& t) {
          const TGateDay day = ReadGateDay(t);
          if (!day.hasTag) f.Dialog(kNoTag);
          draw(day);
        })
        .OnEmpty([&f, draw] {
          f.Dialog(kNoTag);
          draw({});
        })
        .OnFailCard(kListLoadFailed, kFirstTabContent)
        .Send();
  };
  form_.Requester
      .Request({"AbsentDate", {{"ID", UserId}, {"StdUserId", form_.CurentStudentId}}, kKindOp})
      .OnRows([absences, gate](TMemTable& t) {
        *absences = ReadAbsences(t);
        gate();
      })
      .OnEmpty([gate] { gate(); })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

void TAttendance::DrowPresentAbsentStd() {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"StdAbsentSDate", {{"StdUserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([&f] { f.SimpleJsRun(CreatePresentAbsentParent({}, false, ""), kFirstTabContent); })
      .OnRows([&f](TMemTable& t) {
        f.SimpleJsRun(CreatePresentAbsentParent(ReadAbsences(t), true, ""), kFirstTabContent);
      })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

// ---- entry records ----

namespace {
// What the gate read for a record, when the records carry it.
std::string GateLine(const TMemTable& t, const TMemTable::Row& row) {
  if (!t.FindField("fTime")) return "";
  return "<div class='item-footer kelvo-gate'>ورود : " +
         GateTimeText(t.ValueIn(row, "fTime").AsString()) +
         " &nbsp; خروج : " + GateTimeText(t.ValueIn(row, "lTime").AsString()) + "</div>";
}
}  // namespace

void TAttendance::EntExitListDrow(const std::string& date) {
  TFunctions& f = form_.Functions;
  const std::string digits = DateForServer(date);
  if (digits.size() != 8) {
    f.Dialog(kBadDate);
    return;
  }
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceEntryRecords);
  entryDate_ = date;
  f.SimpleJsRun(kEntryTitle, kFirstTabTitle);
  TMemTable& t = form_.TmpMemTable;
  t.SetFiltered(false);
  form_.Requester
      .Request({"EntExtStudentList",
                {{"SchlId", SchoolId()},
                 {"ClassId", std::to_string(form_.CurentClassId)},
                 {"Date", digits}},
                kKindOp})
      .Into(t)
      .OnRows([this, &f, date](TMemTable& rows) {
        const TEntryCounts c = CountEntries(rows);
        f.SimpleJsRun(CreateEntryListPage(date, c.recorded, c.notRecorded), kFirstTabContent);
        PresentAbsentList(1);
      })
      .OnEmpty([this, &f] {
        form_.TmpMemTable.EmptyDataSet();
        f.CardDoesNotExistCreate(kNoStudents, kFirstTabContent, "");
      })
      .OnFail([this, &f] {
        form_.TmpMemTable.EmptyDataSet();
        f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent);
      })
      .Send();
}

void TAttendance::PresentAbsentList(int Paflag) {
  TMemTable& t = form_.TmpMemTable;
  const bool notRecorded = Paflag != 0;
  std::string items;
  for (const auto& row : t.AllRows()) {
    const bool recorded = !Trimmed(t.ValueIn(row, "EnxDate").AsString()).empty();
    if (recorded == notRecorded) continue;
    const std::string stdId = EscapeUserText(t.ValueIn(row, "StdId").AsString());
    const std::string user = t.ValueIn(row, "UserId").AsString();
    items += "<li id='" + stdId +
             "'><div class='item-content'><div class='item-media'><img "
             "width='40' height='40' style='border-radius:50%' id='ImgAbsents-" +
             EscapeUserText(user) + "' src='" +
             EscapeUserText(
                 PictureFor(form_, t.ValueIn(row, "UserPic").AsString(), "ImgAbsents-" + user)) +
             "'></div><div class='item-inner'><div class='item-title'>" +
             EscapeUserText(t.ValueIn(row, "UserSname").AsString() + " " +
                            t.ValueIn(row, "UserLname").AsString()) +
             "</div>" + GateLine(t, row) +
             "</div><div class='item-after'><button class='col button-small button button-fill "
             "color-" +
             (notRecorded ? std::string("green") : std::string("red")) +
             " ' onclick='EntExitSabt(\"" + stdId + "\"," + std::to_string(Paflag) + ",-1)'>" +
             (notRecorded ? "حاضر" : "غایب") + "</button></div></div></div></li>";
  }
  std::string h;
  if (notRecorded && !items.empty())
    h = "<button class='col button button-small button-fill card-outline item-title color-blue' "
        "onclick='EntExitSabt(0,1," +
        std::to_string(form_.CurentClassId) + ")'>ثبت حضور همه دانش آموزان</button>";
  if (!items.empty())
    h += "<div class='list components-list searchbar-found'><ul>" + items + "</ul></div>";
  form_.Functions.SimpleJsRun(h, kStdList);
  // The entry screen's tabs mark the list shown; elsewhere they are absent.
  form_.Functions.AddOrRemoveClass(notRecorded, "button-active", "EntryTab1");
  form_.Functions.AddOrRemoveClass(!notRecorded, "button-active", "EntryTab0");
}

void TAttendance::EntExitUpdate(int StdId, int Paflag, int AllFlag, const std::string& date) {
  TFunctions& f = form_.Functions;
  const bool one = AllFlag == -1;
  const std::string digits = DateForServer(date);
  form_.Requester
      .Request({"EntExtInsertDeleteStudent",
                {{"stdid", one ? std::to_string(StdId) : "0"},
                 {"ClassId", one ? "-1" : std::to_string(form_.CurentClassId)},
                 {"Paflag", std::to_string(Paflag)},
                 {"Date", digits}},
                kKindEx})
      .OnOk([this, &f, one, StdId, digits] {
        TMemTable& t = form_.TmpMemTable;
        const bool wasFiltered = t.Filtered();
        t.SetFiltered(false);
        if (one) {
          if (t.Locate("StdId", std::to_string(StdId)) && t.Edit()) {
            t.SetString("EnxDate", Trimmed(t.AsString("EnxDate")).empty() ? digits : "");
            t.Post();
          }
          f.SimpleJsRun("", std::to_string(StdId));
        } else {
          for (t.First(); !t.Eof(); t.Next()) {
            if (!Trimmed(t.AsString("EnxDate")).empty() || !t.Edit()) continue;
            t.SetString("EnxDate", digits);
            t.Post();
          }
          f.SimpleJsRun("", kStdList);
        }
        t.SetFiltered(wasFiltered);
        ShowEntryCounts();
        f.Toast(std::string(kSavedToast), std::string(kCenter));
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

void TAttendance::ShowEntryCounts() {
  const TEntryCounts c = CountEntries(form_.TmpMemTable);
  form_.Functions.SimpleJsRun(std::to_string(c.recorded), "Pcount");
  form_.Functions.SimpleJsRun(std::to_string(c.notRecorded), "Acount");
}

}  // namespace kelvo
