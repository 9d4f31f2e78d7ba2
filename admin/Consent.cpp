#include "admin/Consent.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"

namespace kelvo {
namespace {

constexpr const char* kActionSheet = ".ActionSheet";
constexpr const char* kActionSheetContent = "ActionSheet-pageContent";
constexpr const char* kNoLetters = "رضایت نامه ای  تعریف نشده است.";
constexpr const char* kAskSupport = "مشکلی پیش اومده لطفا با پشتیبانی تماس بگیرید.";
constexpr const char* kNobodyAgreed = "تا کنون کسی با رضایت نامه موافت نکرده است.";

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

bool IsDigits(const std::string& s) {
  return !s.empty() && s.size() < 19 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

std::string DateText(const std::string& digits) {
  return IsDigits(digits) && digits.size() == 8 ? DateMask(digits, true) : "";
}

// The digits of the page's "yyyy/mm/dd" (Persian digits allowed).
std::string DateDigits(const std::string& pageDate) {
  std::string out;
  for (char c : NumberToAscii(pageDate))
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The classes a letter is addressed to, by name where the class is known.
std::string ClassNames(const std::string& ids, const std::vector<TConsentClass>& classes) {
  std::string names;
  for (const auto& id : ConsentClassIds(ids)) {
    auto found = std::find_if(classes.begin(), classes.end(),
                              [&id](const TConsentClass& c) { return c.Id == id; });
    names +=
        (names.empty() ? "" : "، ") + EscapeUserText(found == classes.end() ? id : found->Name);
  }
  return names;
}

std::string TextArea(const std::string& id, const std::string& text, const std::string& style) {
  return "<textarea class='resizable' id='" + id + "' style='" + style + "' oninput='height(\"" +
         id + "\")' onclick='KeyPad(\"#" + id + "\")'>" + EscapeUserText(WithoutCr(text)) +
         "</textarea>";
}

std::string FormRow(const std::string& label, const std::string& input) {
  return "<li class='item-content item-input'><div class='item-inner'><div class='item-title "
         "item-label'>" +
         label + "</div><div class='item-input-wrap'>" + input + "</div></div></li>";
}

}  // namespace

std::vector<TConsentLetter> ReadConsentLetters(TMemTable& t) {
  std::vector<TConsentLetter> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    TConsentLetter letter{std::to_string(t.AsInteger("ConsentId")),
                          Field(t, "CnstTitle"),
                          Field(t, "CnstText"),
                          Field(t, "CnstDate"),
                          Field(t, "CnstClassId"),
                          !Field(t, "CnstAprvCnstId").empty()};
    if (letter.Id != "0") rows.push_back(std::move(letter));
  }
  t.First();
  return rows;
}

std::set<std::string> ConsentClassIds(const std::string& classes) {
  std::set<std::string> ids;
  std::string piece;
  for (char c : classes + "/") {
    if (c != '/') {
      piece += c;
      continue;
    }
    if (IsDigits(piece)) ids.insert(piece);
    piece.clear();
  }
  return ids;
}

std::string ConsentManagerCard(const TConsentLetter& letter,
                               const std::vector<TConsentClass>& classes) {
  const std::string& id = letter.Id;
  return "<div class='card card-outline'><div class='card-header' "
         "style='background-color:#f4fcff;color:#0059b3;font-weight: bold;'><div class='row' "
         "style='width: 100%;margin-top: 10px;'><label class='col' id='CnstTitle" +
         id + "'>" + EscapeUserText(letter.Title) +
         "</label><a class='link no-ripple' style='margin-left: -20px;' " +
         OnClickCommand("ConsentLetterStdList", {id}) +
         "><i class='material-icons' style='transform: rotate(180deg);'>menu</i></a></div></div>"
         "<div class='card-content card-content-padding'><p style='margin-top: 10px;'>" +
         convert(WithoutCr(letter.Text)) +
         "<br><label class='text-color-gray' style='font-size: 13px;'>" +
         ClassNames(letter.Classes, classes) +
         "</label></p></div><div class='card-footer'><a class='link' " +
         OnClickCommand("ConsentLetterEdit", {id}) +
         "><i class='material-icons text-color-green'>edit</i></a><a class='link' "
         "onclick='ConsentLetterDelete(" +
         id +
         ")'><i class='f7-icons text-color-red'>trash_fill</i></a><span style='color: "
         "#0099cc;margin-top: 10px;'>" +
         DateText(letter.Date) + "</span></div></div>";
}

std::string ConsentLetterCreate(const std::vector<TConsentLetter>& letters, bool manager,
                                const std::vector<TConsentClass>& classes) {
  std::string html;
  for (const auto& letter : letters) {
    const std::string& id = letter.Id;
    if (manager) {
      html += "<div id='Cnst" + id + "'>" + ConsentManagerCard(letter, classes) + "</div>";
      continue;
    }
    html +=
        "<div class='card card-outline fontDastNevis'><div class='card-header' "
        "style='background-color:#f4fcff;color:#0059b3;font-weight: bold;'>" +
        EscapeUserText(letter.Title) +
        "</div><div class='card-content card-content-padding text-align-justify'>" +
        convert(WithoutCr(letter.Text)) +
        "</div><div class='card-footer'><div class='list' style='margin-top: "
        "10px;margin-left: -20px;' onclick='ConstLetterCheckBox(" +
        id +
        ")'><ul><li><label class='item-checkbox item-content'><input type='checkbox' "
        "name='demo-checkbox' id='CB" +
        id + "' " + (letter.Approved ? "checked disabled " : "") +
        "/><i class='icon icon-checkbox'></i><div class='item-inner'><div "
        "class='item-title'>رضایت میدهم</div></div></label></li></ul></div><label "
        "class='text-color-green' style='font-weight: bold;'>" +
        DateText(letter.Date) + "</label></div></div>";
  }
  return html;
}

std::string ConsentLetterNewOrEditeContent(const TConsentLetter& letter,
                                           const std::vector<TConsentClass>& classes) {
  // A class is ticked when the letter names it, wherever it stands in the
  // stored list: saving sends exactly the ticked ones.
  const auto chosen = ConsentClassIds(letter.Classes);
  std::string boxes;
  int n = 0;
  for (const auto& c : classes) {
    ++n;
    boxes += "<li><label class='item-checkbox item-content'><input type='checkbox' id='CLClass" +
             std::to_string(n) + "' value='" + EscapeUserText(c.Id) + "' " +
             (chosen.count(c.Id) ? "checked " : "") +
             "/><i class='icon icon-checkbox'></i><div class='item-inner'><div "
             "class='item-title'>" +
             EscapeUserText(c.Name) + "</div></div></label></li>";
  }
  const std::string id = letter.Id.empty() ? "0" : letter.Id;
  return "<div class='list accordion-list'><ul><li class='accordion-item' id='AcConsentl' "
         "onclick='Accordion(\"#AcConsentl\")'><a class='item-content item-link'><div "
         "class='item-inner'><div class='item-title' style='color:#009199'>مخاطب رضایت "
         "نامه</div></div></a><div class='accordion-item-content'><div class='list' "
         "onclick='event.stopPropagation()'><ul>" +
         boxes +
         "</ul></div></div></li></ul></div><div class='card card-outline'><div class='list "
         "inline-labels no-hairlines-md'><ul>" +
         FormRow("عنوان", TextArea("Title", letter.Title, "")) +
         FormRow("متن", TextArea("Description", letter.Text, "min-height: 30px;")) +
         FormRow("تاریخ", "<input type='text' onclick='CalendarShow()' readonly='readonly' id='" +
                              std::string(kDateInput) + "' value='" + DateText(letter.Date) +
                              "' />") +
         "</ul></div></div><center><div class='button button-fill button-round button-raised' "
         "style='width:120px' onclick='ConstLetterNewOrEdit(" +
         id + "," + std::to_string(classes.size()) + ")'>ثبت</div></center>";
}

std::string ConsentAgreementList(TMemTable& t) {
  std::string items;
  int count = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    ++count;
    const std::string remark = Field(t, "CnstAprvDesc");
    items += "<li class='item-content'><div class='item-inner'><div class='item-title'>" +
             EscapeUserText(Field(t, "UserSname") + " " + Field(t, "UserLname")) + "</div>" +
             (remark.empty() ? ""
                             : "<div class='item-text'><p>موارد ذکر شده:  &nbsp;" +
                                   convert(WithoutCr(remark)) + "</p></div>") +
             "</div></li>";
  }
  t.First();
  return "<div class='block-title'>لیست دانش آموزانی که والدین آنها با رضایت نامه موافقت نموده "
         "اند: <label class='text-color-green'>(تعداد کل: &nbsp; " +
         std::to_string(count) + ")</label></div><div class='list media-list'><ul>" + items +
         "</ul></div>";
}

// ---- the feature ----

TConsent::TConsent(TMainForm& form) : form_(form) {
  RegisterCommands();
  form_.Sections.Set("ConsentLetterDrow", [this](const TSectionArgs&) { ConsentLetterDrow(); });
  form_.Sections.Set("ConsentLetterNewOrEdite", [this](const TSectionArgs& a) {
    ConsentLetterNewOrEdite(a.empty() ? 0 : CommandArgToInt(a[0]));
  });
  AddPlaces();
}

void TConsent::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("ConsentLetterEdit", this, &TConsent::ConsentLetterEdit);
  c.Register("ConsentLetterNewOrEdite", this, &TConsent::ConsentLetterNewOrEdite);
  c.Register("ConsentLetterNewOrEditeSabt", this, &TConsent::ConsentLetterNewOrEditeSabt);
  c.Register("ConsentLetterDelete", this, &TConsent::ConsentLetterDelete);
  c.Register("ConsentLetterStdList", this, &TConsent::ConsentLetterStdList);
  c.Register("ConsentLetterAgreementOrNo", this, &TConsent::ConsentLetterAgreementOrNo);
}

void TConsent::AddPlaces() {
  auto* nav = form_.Feature<TNavigation>();
  if (!nav) return;
  nav->SetBackAction({kPlaceConsentLetterNew}, [this](const BackStep&) {
    form_.Functions.ClosePopUp(kEditPopup);
    ConsentLetterDrow();
  });
  nav->SetClosesPopup({kPlaceConsentLetterEdit}, kEditPopup);
  nav->SetClosesSheet({kPlaceConsentAgreements}, kActionSheet);
}

void TConsent::SignOut() {
  letters_.clear();
  classes_.clear();
}

void TConsent::BackFunc() {
  if (auto* nav = form_.Feature<TNavigation>()) nav->BackFunc();
}

std::vector<TConsentClass> TConsent::Classes() const {
  if (!classes_.empty()) return classes_;
  std::vector<TConsentClass> out;
  TMemTable& t = form_.ClassListMemTable;
  if (!t.Active() || !t.FindField("ClassId")) return out;
  for (const auto& row : t.AllRows()) {
    out.push_back({std::to_string(t.ValueIn(row, "ClassId").AsInteger()),
                   t.ValueIn(row, "ClassName").AsString()});
  }
  return out;
}

void TConsent::WithClasses(std::function<void()> then) {
  if (!Classes().empty()) {
    then();
    return;
  }
  form_.Requester
      .Request({"SchoolClassesList",
                {{"ClassSchlId", form_.LogInDetails.AsString("UserSchlId")}},
                kKindOp})
      .OnRows([this, then](TMemTable& t) {
        classes_.clear();
        for (t.First(); !t.Eof(); t.Next())
          classes_.push_back({std::to_string(t.AsInteger("ClassId")), Field(t, "ClassName")});
        then();
      })
      .OnEmpty(then)
      .Send();
}

void TConsent::ConsentLetterDrow() {
  TFunctions& f = form_.Functions;
  const bool manager = form_.CurentUser == kManager;
  f.SimpleJsRun("رضایت نامه", kFirstTabTitle);
  if (manager) f.SimpleJsRun(SetFab(kManager, kFabSecondary), kFirstTabFab);
  ApiRequest request =
      manager
          ? ApiRequest{"ConsentList", {{"ID", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp}
          : ApiRequest{"ConsentListForStd",
                       {{"UserID", form_.CurentStudentId},
                        {"SchoolID", form_.LogInDetails.AsString("UserSchlId")}},
                       kKindOp};
  auto draw = [this, manager] {
    form_.Functions.SimpleJsRun(ConsentLetterCreate(letters_, manager, Classes()),
                                kFirstTabContent);
  };
  form_.Requester.Request(std::move(request))
      .OnEmpty([this, &f] {
        letters_.clear();
        f.CardDoesNotExistCreate(kNoLetters, kFirstTabContent, "");
      })
      .OnRows([this, manager, draw](TMemTable& t) {
        letters_ = ReadConsentLetters(t);
        if (manager)
          WithClasses(draw);
        else
          draw();
      })
      .OnFail([&f] { f.CardConnectproblemCreate(kAskSupport, kFirstTabContent); })
      .Send();
}

void TConsent::ShowForm(const TConsentLetter& letter) {
  WithClasses([this, letter] {
    form_.Functions.SimpleJsRun(ConsentLetterNewOrEditeContent(letter, Classes()),
                                kEditPopupContent);
  });
}

void TConsent::ConsentLetterEdit(int Clid) {
  const std::string id = std::to_string(Clid);
  auto found = std::find_if(letters_.begin(), letters_.end(),
                            [&id](const TConsentLetter& l) { return l.Id == id; });
  if (found == letters_.end()) {
    // Never a form for another letter: its save would land under this id.
    LogError("ConsentLetterEdit", "no letter " + id + " in the list shown");
    form_.Functions.Toast(std::string(kTryAgainDialog), std::string(kCenter));
    return;
  }
  TFunctions& f = form_.Functions;
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceConsentLetterEdit);
  f.SimpleJsRun("ویرایش رضایت نامه", kEditPopupTitle);
  f.OpenPopUp(kEditPopup);
  ShowForm(*found);
}

void TConsent::ConsentLetterNewOrEdite(int Clid) {
  if (Clid != 0) {
    ConsentLetterEdit(Clid);
    return;
  }
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceConsentLetterNew);
  form_.Functions.SimpleJsRun("رضایت نامه جدید", kEditPopupTitle);
  ShowForm(TConsentLetter{"0", "", "", "", "", false});
}

void TConsent::ConsentLetterNewOrEditeSabt(const std::string& Clid, const std::string& CLtitle,
                                           const std::string& CLclass, const std::string& CLDate,
                                           const std::string& CLtext) {
  const auto ids = ConsentClassIds(CLclass);
  if (!IsDigits(Clid) || ids.empty()) {
    LogError("ConsentLetterNewOrEditeSabt", "no letter id or no class");
    form_.Functions.Toast(std::string(kTryAgainDialog), std::string(kCenter));
    return;
  }
  std::string classes;
  for (const auto& c : ids) classes += (classes.empty() ? "" : "/") + c;
  const std::string date = DateDigits(CLDate);
  const bool edit = Clid != "0";
  const std::string school = form_.LogInDetails.AsString("UserSchlId");
  std::vector<ApiParam> params = {{"CnstTitle", CLtitle},
                                  {"CnstText", CLtext},
                                  {"CnstDate", date},
                                  {"CnstClassId", classes},
                                  {"CnstShoolId", school}};
  if (edit) params.insert(params.begin(), {"ConsentId", Clid});
  form_.Requester.Request({edit ? "ConsentLetterUpdate" : "ConsentLetterIN", params, kKindEx})
      .OnOk([this, edit, letter = TConsentLetter{Clid, CLtitle, CLtext, date, classes, false}] {
        TFunctions& f = form_.Functions;
        f.Toast(std::string(kSavedToast), std::string(kCenter));
        auto* nav = form_.Feature<TNavigation>();
        const int top = nav ? nav->Top() : 0;
        if (!edit && top == kPlaceConsentLetterNew) {
          ShowForm(TConsentLetter{"0", "", "", "", "", false});
          return;
        }
        if (edit) {
          for (auto& row : letters_)
            if (row.Id == letter.Id) row = letter;
          f.SimpleJsRun(ConsentManagerCard(letter, Classes()), "Cnst" + letter.Id);
          if (top == kPlaceConsentLetterEdit) BackFunc();
        }
      })
      .OnFail([this] { form_.Functions.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

void TConsent::ConsentLetterDelete(const std::string& Clid) {
  if (!IsDigits(Clid)) return;
  form_.Requester.Request({"ConsentLetterDelete", {{"ID", Clid}}, kKindEx})
      .OnOk([this, Clid] {
        letters_.erase(std::remove_if(letters_.begin(), letters_.end(),
                                      [&Clid](const TConsentLetter& l) { return l.Id == Clid; }),
                       letters_.end());
        form_.Functions.Toast(std::string(kSavedToast), std::string(kCenter));
        form_.Functions.SimpleJsRun("", "Cnst" + Clid);
      })
      .OnFail([this] { form_.Functions.Toast(std::string(kTryAgainDialog), std::string(kCenter)); })
      .Send();
}

void TConsent::ConsentLetterStdList(const std::string& Clid) {
  if (!IsDigits(Clid)) return;
  TFunctions& f = form_.Functions;
  form_.Requester.Request({"ConsentLetterStdList", {{"ConsentId", Clid}}, "op"})
      .OnEmpty([&f] { f.Toast(kNobodyAgreed, std::string(kCenter)); })
      .OnRows([this, &f](TMemTable& t) {
        if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceConsentAgreements);
        f.CallPage(PageCallText("OpenSheet", {Quoted(kActionSheet)}));
        f.SimpleJsRun(ConsentAgreementList(t), kActionSheetContent);
      })
      .OnFail([&f] { f.Toast(kAskSupport, std::string(kCenter)); })
      .Send();
}

void TConsent::ConsentLetterAgreementOrNo(int ConsentId, const std::string& CnstAprvDesc) {
  const std::string id = std::to_string(ConsentId);
  form_.Requester
      .Request({"COnsentApprovalIn",
                {{"StdUserId", form_.CurentStudentId},
                 {"ConsentId", id},
                 {"CnstAprvDesc", CnstAprvDesc == "NULL" ? "" : CnstAprvDesc}},
                kKindEx})
      .OnOk([this, id] {
        TFunctions& f = form_.Functions;
        for (auto& row : letters_)
          if (row.Id == id) row.Approved = true;
        f.Toast(std::string(kSavedToast), std::string(kCenter));
        f.SetCheckBoxchecked(true, "CB" + id);
        f.SetDisabled(true, "CB" + id);
      })
      .OnFail([this, id] {
        form_.Functions.Toast(std::string(kTryAgainDialog), std::string(kCenter));
        form_.Functions.SetCheckBoxchecked(false, "CB" + id);
      })
      .Send();
}

}  // namespace kelvo
