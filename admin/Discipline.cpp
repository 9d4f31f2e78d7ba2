/*
 * Builds the discipline screens' markup and handles their commands. DisciplineCasesDrow asks for
 * the school's cases and renders them as a radio picker (DisciplineCasesCreate with a count of
 * -1). ShowStudents then asks for the current class's students and appends the student list, whose
 * record buttons carry the number of radios. StudentDisciplineSabt records a case, and
 * StudentDisciplineDrow opens the archive in the edit popup, where a teacher sees only the cases
 * they recorded. Excusing and deleting update the server and then patch the shown archive in
 * place, through element ids that the builders set and the handlers rebuild, so both sides must
 * use the same prefixes.
 */
#include "admin/Discipline.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "admin/EditPopup.h"
#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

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
constexpr const char* kExcuseQuestion = " آیا از موجه کردن مورد انضباطی دانش آموز اطمینان دارید؟";
constexpr int kExcuseConfirm = 191;  // the confirm dialog's index for an excuse

// DisciplineStdMovajahUp writes this chip into the span that UnexcusedRowId names, so the
// unexcused chip and the excuse button are replaced together.
Html Excused() {
  return Chip("موجه", Tone::Good);
}
Html Unexcused() {
  return Chip("غیرموجه", Tone::Bad);
}

// Not the bare case id: the case picker's radios are numbered 1, 2, ... in the
// same page, and the excused label must never land on one of them.
std::string UnexcusedRowId(const std::string& id) {
  // For id 42 the element id is StdDscpRow-42. CaseState sets it and DisciplineStdMovajahUp
  // targets it, so the prefix must match in both places.
  return "StdDscpRow-" + id;
}

// Radios are numbered by their position among the rows that have a valid id, so skipped rows leave
// no gap. With ids 7, a bad one, then 9, the radios are 1 and 2, with values 7 and 9. Each radio's
// tap sends its position to DisciplineCasesSelect.
Html CasePicker(TMemTable& t) {
  std::vector<Html> radios;
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto id = RowIdIn(t, "DscpCId", "DisciplineCasesList");
    // A row whose id RowIdIn rejects gets no radio and does not advance n.
    if (!id) continue;
    ++n;
    radios.push_back(CheckRow({.id = std::to_string(n),
                               .label = t.AsString("DscpCTitle"),
                               .value = std::to_string(*id),
                               .placeholder = "demo-radio"},
                              false, true, Action::Page("DisciplineCasesSelect", {n})));
  }
  // The cursor goes back to the first row, so anyone reading the table after this builder finds it
  // where a fresh table starts.
  t.First();
  const Html instruction = Paragraph(
      "برای ثبت مورد انضباطی برای دانش آموز ابتدا مورد انضباطی مد نظر خود را از لیست زیر انتخاب "
      "نمایید، سپس روی دکمه ثبت دانش آموز مد نظر خود کلیک کنید تا مورد انضباطی مد نظر برای دانش "
      "آموز ثبت شود.");
  // Choosing a case leaves the list open.
  const Html chooser = AccordionList(
      {{.id = "AcDsCase",
        .icon = "assignment",
        .heading = Element("div").Class("item-title").Add("لیست موارد انضباطی").Done() +
                   Element("div").Id("SelectedDisciplineCases").Class("item-after"),
        .content = FormList(radios),
        .foldOnChoice = false}},
      "discipline-cases");
  // The markup ends with the students' header because ShowStudents appends the student list right
  // after it.
  return CardHtml({.body = instruction}) + chooser + SectionHeader("لیست دانش آموزان");
}

// A student's row: the record button for the chosen case and the archive.
Html StudentActions(long long student, long long user, int count) {
  // count is the number of radios the picker drew. The archive button opens the edit popup first
  // and then runs StudentDisciplineDrow with the user id, not the student id, because the archive
  // query is keyed by user id.
  return ButtonRow({ButtonHtml({.kind = ButtonKind::Primary,
                                .label = "ثبت",
                                .action = Action::Page("StudentDisciplineSabt", {student, count}),
                                .small = true}),
                    IconButton("folder", "آرشیو موارد انضباطی",
                               InEditPopup(Action::Command("StudentDisciplineDrow", {user})),
                               "DscpArchive-" + std::to_string(user))});
}

// picture maps a stored picture name to what the page shows. Without one, the raw name is used as
// it stands.
Html StudentList(TMemTable& t, int count,
                 const std::function<std::string(const std::string&)>& picture) {
  std::vector<ListRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto student = RowIdIn(t, "StdId", "StudentListForManager");
    const auto user = RowIdIn(t, "UserId", "StudentListForManager");
    // A row missing either id is left out, since the record button needs the student id and the
    // archive button needs the user id.
    if (!student || !user) continue;
    rows.push_back({.title = t.AsString("UserSname") + " " + t.AsString("UserLname"),
                    .picture = picture ? picture(t.AsString("UserPic")) : t.AsString("UserPic"),
                    .trailing = StudentActions(*student, *user, count)});
  }
  // The cursor is reset here for the same reason as in CasePicker.
  t.First();
  return List(rows, {.id = "DisciplineStudents"});
}

Html Deduction(bool excused, const std::string& grade) {
  // An excused case shows no deduction. Otherwise the grade goes through WesternDigits and sits in
  // a left-to-right element.
  if (excused) return Meta("بدون کسر نمره");
  return Element("span")
      .Class("kv-meta")
      .Add("(کسر ")
      .Child(Element("strong").Class("discipline-grade kv-ltr").Add(WesternDigits(grade)))
      .Add(" نمره)");
}

// The excused state; for the staff, the button that excuses an open case
// (the two replaced by the state once excused) and the delete button.
Html CaseState(long long id, bool excused, bool staff) {
  Element row("div");
  row.Class("discipline-state");
  // Non-staff viewers, and any excused case, get only the chip. The excuse button is drawn only
  // for staff on an unexcused case.
  if (excused || !staff) return row.Child(excused ? Excused() : Unexcused());
  // The confirm dialog gets the question, kExcuseConfirm and the record id. The constructor routes
  // the archive place's confirmation to DisciplineStdMovajahUp.
  row.Child(Element("span")
                .Class("discipline-state")
                .Id(UnexcusedRowId(std::to_string(id)))
                .Child(Unexcused())
                .Child(ButtonHtml(
                    {.kind = ButtonKind::Secondary,
                     .label = "موجه کردن",
                     .action = Action::Page("ConfirmDialog", {kExcuseQuestion, kExcuseConfirm, id}),
                     .small = true})));
  return row;
}

Html ArchiveItem(TMemTable& t, long long id, bool staff) {
  // Only the value 1 counts as excused; every other value shows as unexcused.
  const bool excused = t.AsInteger("StdDscpMovajah") == 1;
  // The date goes through DateMask only when, after WesternDigits, it is all digits; otherwise it
  // is shown as it stands.
  const std::string digits = WesternDigits(t.AsString("StdDscpDate"));
  Element body("div");
  body.Class("discipline-case")
      .Child(Element("div").Class("discipline-title").Add(t.AsString("DscpCTitle")))
      .Child(Deduction(excused, t.AsString("DscpCNgtvGrade")));
  // Only staff see who recorded the case.
  if (staff)
    body.Child(
        LabelValue("ثبت شده توسط:", t.AsString("UserSname") + " " + t.AsString("UserLname")));
  Html state = CaseState(id, excused, staff);
  // Staff also get a delete button, which goes through the StudentDisciplineDelete page action
  // with the record id.
  if (staff)
    state += IconButton("delete", "حذف", Action::Page("StudentDisciplineDelete", {id}), {},
                        ButtonKind::Destructive);
  body.Child(Element("div").Class("discipline-footer").Child(state));
  // The wrapper id StdDscp-<id> is what DisciplineStdDelete empties on success, so it must stay in
  // step with that handler.
  return Element("div")
      .Id("StdDscp-" + std::to_string(id))
      .Child(TimelineItem(IsDigits(digits) ? DateMask(digits, true) : digits, body));
}

}  // namespace

std::string DisciplineCasesCreate(TMemTable& rows, int DisciplineCasesCount,
                                  const std::function<std::string(const std::string&)>& picture) {
  // Any negative count selects the picker, which ignores picture. Zero or more draws the student
  // list.
  return (DisciplineCasesCount < 0 ? CasePicker(rows)
                                   : StudentList(rows, DisciplineCasesCount, picture))
      .Str();
}

std::string StudentDisciplineCreate(TMemTable& t, bool staff, long long viewer) {
  std::vector<Html> items;
  for (t.First(); !t.Eof(); t.Next()) {
    // For a teacher, viewer is their own user id, so only the cases they recorded are kept; a
    // viewer of 0 keeps every row.
    if (viewer != 0 && t.AsInteger("StdDscpRgstUId") != viewer) continue;
    if (const auto id = RowIdIn(t, "StdDscpId", "StudentDisciplineSelectStdDiscipline"))
      items.push_back(ArchiveItem(t, *id, staff));
  }
  t.First();
  // An empty string, rather than an empty timeline, tells StudentDisciplineDrow to show its
  // no-cases card. This also happens when the viewer filter drops every row.
  if (items.empty()) return "";
  return Element("div")
      .Class("timeline discipline-timeline admin-timeline")
      .Children(items)
      .Done()
      .Str();
}

// ---- the feature ----

TDiscipline::TDiscipline(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files) {
  // StudentDisciplineDrow is both a command and a section. As a section it gets its first
  // argument, or an empty string, which fails the digit check and shows the support card.
  RegisterCommands();
  form_.Sections.Set("DisciplineCasesDrow", this, &TDiscipline::DisciplineCasesDrow);
  form_.Sections.Set("StudentDisciplineDrow", [this](const TSectionArgs& a) {
    StudentDisciplineDrow(a.empty() ? std::string() : a[0]);
  });
  // The archive place is tied to the edit popup for closing, and the answer to its confirm dialog
  // goes to DisciplineStdMovajahUp.
  navigation_.SetClosesPopup({kPlaceDisciplineArchive}, kEditPopup);
  navigation_.SetConfirmAction(kPlaceDisciplineArchive,
                               [this](const std::string& id) { DisciplineStdMovajahUp(id); });
}

void TDiscipline::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("StudentDisciplineSabt", this, &TDiscipline::StudentDisciplineSabt);
  c.Register("StudentDisciplineDrow", this, &TDiscipline::StudentDisciplineDrow);
  c.Register("DisciplineStdMovajahUp", this, &TDiscipline::DisciplineStdMovajahUp);
  c.Register("DisciplineStdDelete", this, &TDiscipline::DisciplineStdDelete);
}

// Two requests run in sequence: the school's cases here, then the class's students in
// ShowStudents. The picker markup is carried into the second request so both land in the first tab
// in one write.
void TDiscipline::DisciplineCasesDrow() {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kStudentsTitle, kFirstTabTitle);
  form_.Requester
      .Request(
          {"DisciplineCasesList", {{"ID", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp})
      .OnEmpty([&f] { f.CardConnectproblemCreate(kNoCases, kFirstTabContent); })
      .OnRows([this](TMemTable& t) {
        int count = 0;
        // The rows are counted here and passed on, so the student buttons know how many radios to
        // look through.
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
        // Picture names go through files_ to get the source the page shows.
        auto picture = [this](const std::string& pic) { return files_.PictureFor(pic, ""); };
        // The cases markup comes first, so the student list follows the header that CasePicker
        // ends with.
        f.JsRun(cases + DisciplineCasesCreate(t, count, picture), kFirstTabContent, true, true);
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent); })
      .Send();
}

void TDiscipline::StudentDisciplineSabt(const std::string& stdid, const std::string& DscpCId) {
  TFunctions& f = form_.Functions;
  // The case id is checked first: a non-digit case id means nothing was picked, and the user is
  // told so. A bad student id is logged instead.
  if (!IsDigits(DscpCId)) {
    f.Toast(kPickACase);
    return;
  }
  if (!IsDigits(stdid)) {
    LogError("StudentDisciplineSabt", "no student id");
    f.Toast(std::string(kTryAgainDialog));
    return;
  }
  // The registrant is the logged-in user and the school comes from the login details. Success only
  // shows a toast; the page is not redrawn.
  form_.Requester
      .Request({"StudentDisciplineIn",
                {{"StdDscpStdId", stdid},
                 {"StdDscpDscpCId", DscpCId},
                 {"RegistrantUserId", std::to_string(form_.UserID)},
                 {"SchlId", form_.LogInDetails.AsString("UserSchlId")}},
                kKindEx})
      .OnOk([&f] { f.Toast(std::string(kSavedToast)); })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

void TDiscipline::StudentDisciplineDrow(const std::string& StdUserId) {
  TFunctions& f = form_.Functions;
  const int role = form_.CurentUser;
  // Roles for which TeachesClasses holds get the archive place pushed, unless it is already on
  // top, and they get the staff buttons.
  const bool staff = TeachesClasses(role);
  if (staff) {
    navigation_.PushUnlessOnTop(kPlaceDisciplineArchive);
  }
  if (!IsDigits(StdUserId)) {
    f.CardConnectproblemCreate(kAskSupport, kEditPopupContent);
    return;
  }
  // Managers and other roles get different empty-archive texts. Only a teacher is filtered to
  // their own records; every other role has a viewer of 0.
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
  // A non-digit id is dropped without a message.
  if (!IsDigits(Id)) return;
  TFunctions& f = form_.Functions;
  form_.Requester.Request({"DisciplineStdMovajahUp", {{"DscpCId", Id}}, kKindEx})
      .OnOk([&f, Id] {
        f.Toast(std::string(kSavedToast));
        // On success, the span named by UnexcusedRowId(Id) receives the excused chip, which
        // removes the excuse button with it, and the archive is not reloaded.
        f.SimpleJsRun(Excused().Str(), UnexcusedRowId(Id));
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

void TDiscipline::DisciplineStdDelete(const std::string& Id) {
  // As with excusing, a non-digit id sends nothing.
  if (!IsDigits(Id)) return;
  TFunctions& f = form_.Functions;
  form_.Requester.Request({"DisciplineStdDelete", {{"ID", Id}}, kKindEx})
      .OnOk([&f, Id] {
        f.Toast(std::string(kSavedToast));
        // Writing an empty string into StdDscp-<Id> blanks that timeline entry on the page.
        f.SimpleJsRun("", "StdDscp-" + Id);
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

}  // namespace kelvo
