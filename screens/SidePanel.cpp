#include "screens/SidePanel.h"

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Session.h"
#include "net/MemTable.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "screens/Selection.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {

namespace {

// Schools with this id register pupils by tag instead of approving them.
constexpr int kTagSchoolId = 2;

TPanelAction ThirdEntry(const TPanelAccount& a) {
  if (!a.UserRgstFlag) return TPanelAction::SchoolCode;
  if (a.UserSchlId == kTagSchoolId) {
    return a.role == kParent || a.role == kTeacher ? TPanelAction::Tag : TPanelAction::None;
  }
  return a.role == kManager ? TPanelAction::ApproveStudents : TPanelAction::None;
}

}  // namespace

Html PanelNavbar(std::string_view picture, std::string_view UserSname, std::string_view UserLname) {
  return Element("div")
      .Class("kv-panel-head")
      .Child(Element("img")
                 .Class("kv-avatar kv-panel-avatar")
                 .Id("Teacher-Picture")
                 .Attr("src", picture)
                 .Attr("alt", std::string(UserSname) + " " + std::string(UserLname)))
      .Child(Element("div")
                 .Class("kv-panel-name")
                 .Child(Element("label").Id("Teacher-Firstname").Add(UserSname))
                 .Add(" ")
                 .Child(Element("label").Id("Teacher-Lastname").Add(UserLname)));
}

std::vector<TPanelEntry> PanelEntries(const TPanelAccount& account) {
  std::vector<TPanelEntry> entries;
  if (account.loginRows > 1)
    entries.push_back({"تغییر کاربری", "account_circle", TPanelAction::AccountSwitch});
  entries.push_back({"تغییر رمز عبور", "lock", TPanelAction::Password});
  switch (const TPanelAction third = ThirdEntry(account)) {
    case TPanelAction::SchoolCode:
      entries.push_back({"ثبت کد مدرسه", "fingerprint", third});
      break;
    case TPanelAction::Tag:
      entries.push_back({"ثبت تگ", "fingerprint", third});
      break;
    case TPanelAction::ApproveStudents:
      entries.push_back({"تایید دانش آموزان", "fingerprint", third});
      break;
    default:
      break;
  }
  entries.push_back({kForgetKeptCaption, "delete_sweep", TPanelAction::ForgetKept});
  return entries;
}

Html CreatePanelContent(const Html& selector, const std::vector<TPanelEntry>& entries) {
  std::vector<ListRow> rows;
  for (std::size_t i = 0; i < entries.size(); ++i)
    rows.push_back({.title = std::string(entries[i].Caption),
                    .icon = std::string(entries[i].Icon),
                    .onTap = Action::Command("PanelListClick", {static_cast<int>(i) + 1})});
  Html content;
  if (!selector.Empty())
    content += Element("div").Class("list kv-panel-selector").Child(Element("ul").Child(selector));
  content += List(rows, {.id = "PanelEntries"});
  // Below the list, not a row of it: the shared list builder would make the
  // version's dotted number a web link.
  content += Element("div")
                 .Class("kv-panel-version")
                 .Child(Meta(std::string("ورژن ") + kClientVersionText));
  return content;
}

TPanelAction PanelActionFor(int iStr, const TPanelAccount& account) {
  const auto entries = PanelEntries(account);
  if (iStr < 1 || static_cast<std::size_t>(iStr) > entries.size()) return TPanelAction::None;
  return entries[static_cast<std::size_t>(iStr) - 1].action;
}

// ---- page handlers ----

TSidePanel::TSidePanel(const TFeatureShell& shell, TSelection& selection, TSession& session)
    : form_(shell.Form),
      navigation_(shell.Navigation),
      files_(shell.Files),
      selection_(selection),
      session_(session) {
  CommandTable& c = form_.Commands();
  c.Register("Navbar", this, &TSidePanel::Navbar);
  c.Register("PanelListClick", this, &TSidePanel::PanelListClick);
  c.Register("PanelClosed", this, &TSidePanel::PanelClosed);
  AddBackActions();
}

void TSidePanel::AddBackActions() {
  TFunctions& f = form_.Functions;
  // Leaving the panel leaves its own place only: the school part under it
  // stays, and with it the way back to the work-mode page.
  navigation_.SetBackAction({kPlaceRightPanel},
                            [&f](const BackStep&) { f.ClosePanel("panel-right"); });
  // A popup opened from the panel goes back past the panel.
  navigation_.SetNewTopAction(kPlaceRightPanel, [this, &f](const BackStep& step) {
    f.ClosePanel("panel-right");
    navigation_.LeaveUncovered(step);
  });
  navigation_.SetClosesPopup({kPlaceTagPanel}, "panel-popup");
}

TPanelAccount TSidePanel::Account() const {
  const TMemTable& login = form_.LogInDetails;
  return {static_cast<int>(login.RecordCount()), login.AsBoolean("UserRgstFlag"),
          static_cast<int>(login.AsInteger("UserSchlId")), form_.CurentUser};
}

Html TSidePanel::DrowPanelContent(int role) {
  Html selector;
  if (role == kParent) selector = form_.StudentStringList;
  if (TeachesClasses(role)) selector = form_.ClassStringList;
  TPanelAccount account = Account();
  account.role = role;
  return CreatePanelContent(selector, PanelEntries(account));
}

void TSidePanel::Navbar() {
  navigation_.PushUnlessOnTop(kPlaceRightPanel);
  bool listWasEmpty = false;
  if (form_.ClassListMemTable.IsEmpty() && TeachesClasses(form_.CurentUser)) {
    selection_.GetClasses(false);
    listWasEmpty = true;
  }
  if (form_.PanelDrowFlag && listWasEmpty) return;
  const TMemTable& login = form_.LogInDetails;
  const std::string picture = files_.PictureFor(login.AsString("UserPic"), "Teacher-Picture");
  form_.Functions.JsRun(
      PanelNavbar(picture, login.AsString("UserSname"), login.AsString("UserLname")).Str(),
      "PanelNavbar", false, false);
  form_.Functions.JsRun(DrowPanelContent(form_.CurentUser).Str(), "PanelContent", false, false);
  form_.PanelDrowFlag = true;
}

// A tap beside the panel closes it without a back step: left on the stack,
// its place would make the next back press close nothing. A close that a
// back step or a choice made finds the place gone already, and one that
// comes while a step waits for the page leaves the place to that step.
void TSidePanel::PanelClosed() {
  if (navigation_.Top() == kPlaceRightPanel && !navigation_.BackPending()) navigation_.BackFunc();
}

void TSidePanel::PanelListClick(int iStr) {
  switch (PanelActionFor(iStr, Account())) {
    case TPanelAction::AccountSwitch:
      form_.Sections.Run("CreatePanelLoginDetails", {"0"});
      break;
    case TPanelAction::Password:
      form_.Sections.Run("PassPagePanelOpen", {"0"});
      break;
    case TPanelAction::SchoolCode:
      form_.Sections.Run("KelvoRegisterSchoolCode");
      break;
    case TPanelAction::Tag:
      form_.Functions.OpenPopUp("panel-popup");
      navigation_.StackPush(kPlaceTagPanel);
      form_.Sections.Run("getTag", {std::to_string(form_.UserID), std::to_string(form_.CurentUser),
                                    form_.CurentStudentId});
      break;
    case TPanelAction::ApproveStudents:
      form_.Sections.Run("SelectNotRgstedUser");
      break;
    case TPanelAction::ForgetKept:
      session_.ForgetKept();
      break;
    case TPanelAction::None:
      LogError("PanelListClick", "no entry " + std::to_string(iStr));
      break;
  }
}

void TSidePanel::SignOut() {
  form_.PanelDrowFlag = false;
}

}  // namespace kelvo
