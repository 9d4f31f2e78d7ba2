#include "screens/SidePanel.h"

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "net/MemTable.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "screens/Selection.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageCommand.h"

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

std::string PanelItem(std::string_view anchorAttributes, std::string_view color,
                      std::string_view icon, std::string_view title) {
  std::string h = "<li><a ";
  h += anchorAttributes;
  h += " class='item-link item-content' ><div class='item-media'><i  class='icon material-icons ";
  h += color;
  h += "'  > ";
  h += icon;
  h += "</i></div><div class='item-inner' style='margin-right: -5px'><div class='item-title'>";
  h += title;
  h += "</div></div></a></li>";
  return h;
}

}  // namespace

std::string PanelNavbar(std::string_view picture, std::string_view UserSname,
                        std::string_view UserLname) {
  std::string h =
      "<div class='navbar-inner sliding bg-color-red'><div class='list simple-list  no-hairlines "
      "no-hairlines-between' ><ul class='bg-transparent'><li style='margin-top: 40px;' "
      "class='align-content-center'> <img style='margin-right:7px' alt='Avatar' "
      "id='Teacher-Picture' class='rounded' src='";
  h += EscapeUserText(picture);
  h += "'></li></ul> <div class='block' style='width:250px;font-size: 14px;margin-top: 25px;'>"
       "<label style='margin-right:15px;' class='fontDastNevis' id='Teacher-Firstname' >";
  h += EscapeUserText(UserSname);
  h += "</label>&nbsp;<label  class='fontDastNevis ' id='Teacher-Lastname'>";
  h += EscapeUserText(UserLname);
  h += "</label></div></div></div>";
  return h;
}

std::vector<TPanelEntry> PanelEntries(const TPanelAccount& account) {
  std::vector<TPanelEntry> entries;
  if (account.loginRows > 1) entries.push_back({"تغییر کاربری", "color-pink", "account_circle"});
  entries.push_back({"تغییر رمز عبور", "color-green", "lock"});
  switch (ThirdEntry(account)) {
    case TPanelAction::SchoolCode:
      entries.push_back({"ثبت کد مدرسه", "color-pink", "fingerprint"});
      break;
    case TPanelAction::Tag:
      entries.push_back({"ثبت تگ", "color-pink", "fingerprint"});
      break;
    case TPanelAction::ApproveStudents:
      entries.push_back({"تایید دانش آموزان", "color-pink", "fingerprint"});
      break;
    default:
      break;
  }
  return entries;
}

std::string CreatePanelContent(std::string_view selector, const std::vector<TPanelEntry>& entries) {
  std::string h =
      "<div class='list no-hairlines' style=' font-size: 12px;font-weight: bold;margin-right: "
      "-20px;margin-top: 75px; '><ul>";
  h += selector;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string click = OnClickCommand("PanelListClick", {static_cast<int>(i) + 1}) + " ";
    h += PanelItem(click, entries[i].color, entries[i].Icon, entries[i].Caption);
  }
  h += PanelItem("", "color-yellow", "star", "ورژن 6.0.1 &nbsp; ");
  h += "</ul></div>";
  return h;
}

TPanelAction PanelActionFor(int iStr, const TPanelAccount& account) {
  const bool severalAccounts = account.loginRows > 1;
  if (!severalAccounts) ++iStr;
  switch (iStr) {
    case 1:
      return severalAccounts ? TPanelAction::AccountSwitch : TPanelAction::None;
    case 2:
      return TPanelAction::Password;
    case 3:
      return ThirdEntry(account);
    default:
      return TPanelAction::None;
  }
}

// ---- page handlers ----

TSidePanel::TSidePanel(TMainForm& form, TNavigation& navigation, TSelection& selection)
    : form_(form), navigation_(navigation), selection_(selection) {
  CommandTable& c = form.Commands();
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

std::string TSidePanel::DrowPanelContent(int role) {
  std::string selector = "<br>";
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
  const std::string picture = PictureFor(form_, login.AsString("UserPic"), "Teacher-Picture");
  form_.Functions.JsRun(
      PanelNavbar(picture, login.AsString("UserSname"), login.AsString("UserLname")), "PanelNavbar",
      false, false);
  form_.Functions.JsRun(DrowPanelContent(form_.CurentUser), "PanelContent", false, false);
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
    case TPanelAction::None:
      LogError("PanelListClick", "no entry " + std::to_string(iStr));
      break;
  }
}

void TSidePanel::SignOut() {
  form_.PanelDrowFlag = false;
}

}  // namespace kelvo
