#include "admin/Discipline.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

constexpr const char* kStudentsTitle = "لیست دانش آموزان";
constexpr const char* kArchiveTitle = "آرشیو موارد انضباطی";
constexpr const char* kNoCases = "موارد انضباطی برای مدرسه شما تعریف نشده است.";
constexpr const char* kNoStudents = "در این کلاس دانش آموزی برای شما ثبت نشده است";
constexpr const char* kNoneForManager = "برای این دانش آموز مورد انضباطی ثبت نشده است.";
constexpr const char* kNoneForOthers = "برای دانش آموز شما مورد انضباطی ثبت نشده است.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kPickACase = "ابتدا مورد انضباطی مد نظر خود را از لیست انتخاب نمایید.";
constexpr const char* kExcused = "<lable class='col-50 text-color-green'>موجه</lable>";

// Not the bare case id: the case picker's radios are numbered 1, 2, ... in the
// same page, and the excused label must never land on one of them.
std::string UnexcusedRowId(const std::string& id) {
  return "StdDscpRow-" + id;
}

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

bool IsDigits(const std::string& s) {
  return !s.empty() && s.size() < 19 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string CasePicker(TMemTable& t) {
  std::string radios;
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string number = std::to_string(++n);
    radios += "<li><label class='item-radio item-content'><input type='radio' id='" + number +
              "' name='demo-radio' onclick='DisciplineCasesSelect(" + number + ")'  value='" +
              std::to_string(t.AsInteger("DscpCId")) +
              "'/><i class='icon icon-radio'></i><div class='item-inner'><div class='item-title'>" +
              EscapeUserText(Field(t, "DscpCTitle")) + "</div></div></label></li>";
  }
  t.First();
  return "<div class='card card-outline'><div class='card-content card-content-padding'>برای ثبت "
         "مورد انضباطی برای دانش آموز ابتدا مورد انضباطی مد نظر خود را از لیست زیر انتخاب "
         "نمایید، سپس روی دکمه ثبت دانش آموز مد نظر خود کلیک کنید تا مورد انضباطی مد نظر برای "
         "دانش آموز ثبت شود.</div></div><div class='list accordion-list'><ul><li "
         "class='accordion-item' id='AcDsCase'><a class='item-content item-link' "
         "onclick='Accordion(\"#AcDsCase\")'><div class='item-media'><i class='material-icons "
         "text-color-red'>assignment</i></div><div class='item-inner'><div "
         "class='item-title'>لیست موارد انضباطی</div><div id='SelectedDisciplineCases' "
         "class='item-after'  style='font-size:14px;color:#990000;'></div></div></a><div "
         "class='accordion-item-content'><div class='list'><ul>" +
         radios +
         "</ul></div></div></li></ul></div><br><div "
         "style='height:4px;background-color:#990000;'></div><br>";
}

std::string StudentList(TMemTable& t, int count,
                        const std::function<std::string(const std::string&)>& picture) {
  std::string items;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string user = std::to_string(t.AsInteger("UserId"));
    items +=
        "<li style='border-bottom:1px solid lightgray'><div class='item-content '><div "
        "class='item-media'><img src='" +
        EscapeUserText(picture ? picture(Field(t, "UserPic")) : Field(t, "UserPic")) +
        "' style='border-radius: 10%;width: 44px;height:44px;' ></div><div "
        "class='item-inner'><div class='item-title fontDastNevis '>" +
        EscapeUserText(Field(t, "UserSname") + " " + Field(t, "UserLname")) +
        "</div><div class='item-after discipline-actions'><button class='button button-small "
        "button-fill "
        "text-align-center' onclick='StudentDisciplineSabt(" +
        std::to_string(t.AsInteger("StdId")) + "," + std::to_string(count) +
        ")' style='font-weight:bold;background-color:#00b3b3;'>ثبت</button><a class='link "
        "popup-open text-color-orange' data-popup='.edit-popup' " +
        OnClickCommand("StudentDisciplineDrow", {user}) +
        "><i class='material-icons margin-top' "
        "style='font-size:38px;'>folder</i></a></div></div></div></li>";
  }
  t.First();
  return "<div class='list no-hairlines-md no-hairlines-between'><ul>" + items + "</ul></div>";
}

std::string DeductionLabel(const std::string& grade) {
  return "<lable class='text-color-blue' style='margin-top: 7px;'>( کسر <lable "
         "class='text-color-red' style='font-weight: bold;'>" +
         EscapeUserText(grade) + "</lable> نمره )</lable>";
}

std::string ArchiveItem(TMemTable& t, bool staff) {
  const std::string id = std::to_string(t.AsInteger("StdDscpId"));
  const bool excused = t.AsInteger("StdDscpMovajah") == 1;
  const std::string digits = Field(t, "StdDscpDate");
  std::string html = "<div class='timeline-item' id='StdDscp-" + id +
                     "'><div class='timeline-item-date' "
                     "style='background-color:white;color:#006699'>" +
                     EscapeUserText(IsDigits(digits) ? DateMask(digits, true) : digits);
  if (staff) {
    html +=
        "<div class='button color-red no-ripple' style='margin-top:5px' "
        "onclick='StudentDisciplineDelete(" +
        id + ")'><i class='f7-icons'>trash_fill</i></div>";
  }
  html +=
      "</div><div class='timeline-item-divider'></div><div class='timeline-item-content "
      "card-outline'><div class='timeline-item-inner' style='padding:10px'><lable>" +
      EscapeUserText(Field(t, "DscpCTitle")) + "</lable><br><div class='row no-gap'>";
  const std::string deduction =
      excused ? "<lable class='text-color-blue' style='margin-top: 7px;'>بدون کسر نمره</lable>"
              : DeductionLabel(Field(t, "DscpCNgtvGrade"));
  if (staff) {
    html += deduction +
            "</div><div style='margin-top:10px'> ثبت شده توسط: <lable  style='color: "
            "#009999;font-weight:bold'>" +
            EscapeUserText(Field(t, "UserSname") + " " + Field(t, "UserLname")) + "</lable></div>";
    html += excused ? "<div class='row'style='margin-top:5px'>" + std::string(kExcused) + "</div>"
                    : "<br><div class='row no-gap' id='" + UnexcusedRowId(id) +
                          "'><lable class='col-50 text-color-red'>غیرموجه</lable><button "
                          "class='col-50 button button-fill color-green button-small' "
                          "onclick='ConfirmDialog(\" آیا از موجه کردن مورد انضباطی دانش آموز "
                          "اطمینان دارید؟\",191," +
                          id + ")'>موجه کردن</button></div>";
  } else {
    html += excused ? "</div><br><lable class='text-color-green'>موجه</lable>"
                    : deduction + "</div><br><lable class='text-color-red'>غیرموجه</lable>";
  }
  return html + "</div></div></div>";
}

}  // namespace

std::string DisciplineCasesCreate(TMemTable& rows, int DisciplineCasesCount,
                                  const std::function<std::string(const std::string&)>& picture) {
  return DisciplineCasesCount < 0 ? CasePicker(rows)
                                  : StudentList(rows, DisciplineCasesCount, picture);
}

std::string StudentDisciplineCreate(TMemTable& t, bool staff, long long viewer) {
  std::string items;
  for (t.First(); !t.Eof(); t.Next()) {
    if (viewer != 0 && t.AsInteger("StdDscpRgstUId") != viewer) continue;
    items += ArchiveItem(t, staff);
  }
  t.First();
  if (items.empty()) return "";
  return "<div  class='card card-outline'><div class='card-content'><div class='timeline "
         "discipline-timeline'>" +
         items + "</div></div></div>";
}

// ---- the feature ----

TDiscipline::TDiscipline(TMainForm& form) : form_(form) {
  RegisterCommands();
  form_.Sections.Set("DisciplineCasesDrow", [this](const TSectionArgs&) { DisciplineCasesDrow(); });
  form_.Sections.Set("StudentDisciplineDrow", [this](const TSectionArgs& a) {
    StudentDisciplineDrow(a.empty() ? std::string() : a[0]);
  });
  if (auto* nav = form_.Feature<TNavigation>()) {
    nav->SetClosesPopup({kPlaceDisciplineArchive}, kEditPopup);
    nav->SetConfirmAction(kPlaceDisciplineArchive,
                          [this](const std::string& id) { DisciplineStdMovajahUp(id); });
  }
}

void TDiscipline::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("StudentDisciplineSabt", this, &TDiscipline::StudentDisciplineSabt);
  c.Register("StudentDisciplineDrow", this, &TDiscipline::StudentDisciplineDrow);
  c.Register("DisciplineStdMovajahUp", this, &TDiscipline::DisciplineStdMovajahUp);
  c.Register("DisciplineStdDelete", this, &TDiscipline::DisciplineStdDelete);
}

void TDiscipline::DisciplineCasesDrow() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kStudentsTitle, kFirstTabTitle);
  form_.Requester
      .Request(
          {"DisciplineCasesList", {{"ID", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp})
      .OnEmpty([&f] { f.CardConnectproblemCreate(kNoCases, kFirstTabContent); })
      .OnRows([this](TMemTable& t) {
        int count = 0;
        for (t.First(); !t.Eof(); t.Next()) ++count;
        ShowStudents(DisciplineCasesCreate(t, -1, nullptr), count);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

void TDiscipline::ShowStudents(const std::string& cases, int count) {
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request(
          {"StudentListForManager", {{"ClassId", std::to_string(form_.CurentClassId)}}, kKindOp})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoStudents, kFirstTabContent, ""); })
      .OnRows([this, &f, cases, count](TMemTable& t) {
        auto picture = [this](const std::string& pic) {
          return form_.PicIsExist ? form_.PicIsExist(pic, "") : pic;
        };
        f.JsRun(cases + DisciplineCasesCreate(t, count, picture), kFirstTabContent, true, true);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

void TDiscipline::StudentDisciplineSabt(const std::string& stdid, const std::string& DscpCId) {
  TFunctions& f = form_.Functions;
  if (!IsDigits(DscpCId)) {
    f.Toast(kPickACase, std::string(kCenter));
    return;
  }
  if (!IsDigits(stdid)) {
    LogError("StudentDisciplineSabt", "no student id");
    f.Toast(std::string(kTryAgainDialog), std::string(kCenter));
    return;
  }
  form_.Requester
      .Request({"StudentDisciplineIn",
                {{"StdDscpStdId", stdid},
                 {"StdDscpDscpCId", DscpCId},
                 {"RegistrantUserId", std::to_string(form_.UserID)},
                 {"SchlId", form_.LogInDetails.AsString("UserSchlId")}},
                kKindEx})
      .OnOk([&f] { f.Toast(std::string(kSavedToast), std::string(kCenter)); })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

void TDiscipline::StudentDisciplineDrow(const std::string& StdUserId) {
  TFunctions& f = form_.Functions;
  const int role = form_.CurentUser;
  const bool staff = TeachesClasses(role);
  if (staff) {
    if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceDisciplineArchive);
  }
  if (!IsDigits(StdUserId)) {
    f.CardConnectproblemCreate(kAskSupport, kEditPopupContent);
    return;
  }
  const std::string none = role == kManager ? kNoneForManager : kNoneForOthers;
  const long long viewer = role == kTeacher ? form_.UserID : 0;
  f.SimpleJsRun(kArchiveTitle, kEditPopupTitle);
  form_.Requester
      .Request({"StudentDisciplineSelectStdDiscipline", {{"StdUserId", StdUserId}}, kKindOp})
      .OnEmpty([&f, none] { f.CardDoesNotExistCreate(none, kEditPopupContent, ""); })
      .OnRows([&f, staff, viewer, none](TMemTable& t) {
        const std::string html = StudentDisciplineCreate(t, staff, viewer);
        if (html.empty())
          f.CardDoesNotExistCreate(none, kEditPopupContent, "");
        else
          f.SimpleJsRun(html, kEditPopupContent);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kEditPopupContent); })
      .Send();
}

void TDiscipline::DisciplineStdMovajahUp(const std::string& Id) {
  if (!IsDigits(Id)) return;
  TFunctions& f = form_.Functions;
  form_.Requester.Request({"DisciplineStdMovajahUp", {{"DscpCId", Id}}, kKindEx})
      .OnOk([&f, Id] {
        f.Toast(std::string(kSavedToast), std::string(kCenter));
        f.SimpleJsRun(kExcused, UnexcusedRowId(Id));
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

void TDiscipline::DisciplineStdDelete(const std::string& Id) {
  if (!IsDigits(Id)) return;
  TFunctions& f = form_.Functions;
  form_.Requester.Request({"DisciplineStdDelete", {{"ID", Id}}, kKindEx})
      .OnOk([&f, Id] {
        f.Toast(std::string(kSavedToast), std::string(kCenter));
        f.SimpleJsRun("", "StdDscp-" + Id);
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

}  // namespace kelvo
