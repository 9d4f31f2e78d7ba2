#include "app/Session.h"

#include <array>
#include <string_view>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "net/ApiRequester.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/PageCommand.h"

namespace kelvo {

namespace {

constexpr std::array<const char*, 7> kRoleNames = {"",     "معلم",   "والد", "دانش آموز",
                                                   "مدیر", "راننده", "معاون"};
constexpr int kDeputy = 6;
constexpr int kUnapprovedSchoolId = 2;

constexpr const char* kTryLoginChecklist =
    "لطفا موارد زیر را بررسی نمایید:<br>1-از اتصال دستگاه به اینترنت مطمئن شوید.<br>2- از خاموش "
    "بودن فیلتر شکن اطمینان حاصل نمایید.";
constexpr const char* kSchoolCodeText =
    "لطفا در صورت عضویت مدرسه شما در کلوو کد مدرسه خود را وارد نمایید.";
constexpr const char* kRepeatedPasswordToast = "رمز عبور وارد شده تکراری میباشد.";
constexpr const char* kCheckConnectionDialog =
    "لطفا اتصال به اینترنت خود را بررسی کرده دوباره تلاش نمایید";
constexpr const char* kComingSoonText = "این بخش به زودی راه اندازی می‌شود.";
constexpr const char* kGenericSchoolPicture = "../svg/university.svg";
constexpr const char* kMainPageElement = "MainPage-page";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A call of a page function of this file's own fixed markup (commands go
// through OnClickCommand).
std::string OnClick(std::string_view script) {
  return "onclick=\"" + std::string(script) + "\"";
}

struct WorkModeTile {
  const char* id;
  const char* caption;
  const char* picture;
  const char* command;  // handler name; nullptr: the coming-soon dialog
};
const WorkModeTile kWorkModeTiles[] = {
    {"WorkModeOnlineClass", "کلاس آنلاین کلوو", "../svg/presentation.svg",
     "SOnlClssGetEducationalBase"},
    {"WorkModeOnlineExam", "آزمون آنلاین کلوو", "../svg/onlinetest.svg", nullptr},
    {"WorkModeBooks", "جزوات و کتب کلوو", "../svg/homework.svg", nullptr},
};

std::string TileHtml(const std::string& id, const std::string& onclick, const std::string& picture,
                     const std::string& pictureId, const std::string& caption) {
  return "<div class='col-50 WorkModeTile'><a id='" + id +
         "' class='button button-raised button-large text-color-black' " + onclick +
         " style='height:150px;border-radius:15px;background-color:#ffffff'><img src='" + picture +
         "'" + (pictureId.empty() ? "" : " id='" + pictureId + "'") +
         " style='width:80px;height:80px;margin-top:10px'><div dir='auto' style='font-weight:bold'>" +
         caption + "</div></a></div>";
}

struct SchoolTab {
  const char* icon;
  const char* label;
  const char* extra;  // markup inside the icon
};
const SchoolTab kSchoolTabs[] = {
    {"home", "خانه", ""},
    {"person", "پروفایل", ""},
    {"chat", "گفتگو",
     "<span id='BgMessage'></span>"
     "<span class='badge color-red display-none' id='badgeNumberios'></span>"
     "<span class='badge color-red display-none' id='badgeNumberfill'></span>"
     "<span class='badge color-red display-none' id='badgeNumbermd'></span>"},
    {"help", "راهنما", ""},
};

}  // namespace

std::string GetRolName(int Rol) {
  if (Rol < 1 || Rol >= static_cast<int>(kRoleNames.size())) return "";
  return kRoleNames[Rol];
}

int RoleInEffect(int UserRol) {
  return UserRol == kDeputy ? 4 : UserRol;
}

std::string LoginFailureText(int tryLoginCount, const std::string& supportPhone) {
  if (tryLoginCount <= 3) return kTryLoginChecklist;
  return " در صورت لزوم با شماه تلفن " + supportPhone + " تماس حاصل فرمایید.";
}

std::string LoginAccountList(TMemTable& details) {
  std::string list;
  for (details.First(); !details.Eof(); details.Next()) {
    list += details.AsString("UserId") + "|";
    list += ReplaceAll(details.AsString("schlName"), "|", "¦") + "|";
    list += GetRolName(static_cast<int>(details.AsInteger("UserRol"))) + "|";
  }
  if (!list.empty()) list.pop_back();
  return list;
}

std::string LoginDeviceText(const std::string& engineVersion) {
  return "Win (IE-Version " + engineVersion + ")";
}

std::string WorkModePageHtml(const std::string& schoolName, const std::string& logoSource) {
  std::string h =
      "<div class='navbar'><div class='navbar-bg'></div><div class='navbar-inner sliding'>"
      "<div class='left'><a class='link icon-only popover-open' data-popover='.popover-links'>"
      "<i class='icon material-icons'>more_vert</i></a></div>"
      "<div class='title'>کلوو</div></div></div>"
      "<div class='popover popover-links'><div class='popover-inner'><div class='list'><ul>"
      "<li><a id='WorkModeLogOut' class='list-button item-link popover-close' " +
      OnClickCommand("LogOut", {}) +
      ">خروج</a></li></ul></div></div></div>"
      "<div class='page-content'><div class='block' style='text-align:center'>"
      "<img src='../svg/MainPageStudentsSvg.svg' style='width:70%'></div><div class='row kelvo-work-mode-tiles'>";
  h += TileHtml("WorkModeSchool", OnClickCommand("KelvoSchoolMainPage", {}), logoSource,
                "MainSchoolpic", EscapeUserText(schoolName));
  for (const auto& tile : kWorkModeTiles) {
    const std::string onclick =
        tile.command ? OnClickCommand(tile.command, {})
                     : OnClick("ShowDialogMsg('" + std::string(kComingSoonText) + "')");
    h += TileHtml(tile.id, onclick, tile.picture, "", tile.caption);
  }
  h += "</div><div class='block' id='WorkModeVersion' style='text-align:center'>ورژن " +
       std::string(kClientVersionText) + "</div></div>";
  return h;
}

std::string SchoolFrameHtml() {
  std::string h =
      "<div class='navbar' id='MsinPage_Navbar'><div class='navbar-bg'></div>"
      "<div class='navbar-inner sliding' id='MsinPage_Navbarinner'>"
      "<div class='left'><a class='link icon-only panel-open' data-panel='right' " +
      OnClickCommand("Navbar", {}) +
      "><i class='icon material-icons'>menu</i></a></div>"
      "<div class='title navbar-title' id='navbar-title'></div>"
      "<div class='right'><div id='SearchbarMainPage'></div>"
      "<a class='link icon-only searchbar-enable' data-searchbar='.searchbar-main'>"
      "<i class='icon material-icons'>search</i></a>"
      "<a class='link icon-only' id='SchoolBack' " +
      OnClick("back()") +
      "><i class='icon material-icons'>arrow_back</i></a></div>"
      "<form class='searchbar searchbar-expandable searchbar-main' "
      "data-search-container='.components-list' data-search-in='.item-title'>"
      "<div class='searchbar-inner'><div class='searchbar-input-wrap'>"
      "<input type='search' placeholder='جستجو'><i class='searchbar-icon'></i>"
      "<span class='input-clear-button'></span></div>"
      "<span class='searchbar-disable-button' " +
      OnClick("SearchbarDisableMargin('MsinPage_Navbarinner')") +
      ">انصراف</span></div></form></div></div>"
      "<div class='toolbar tabbar tabbar-labels toolbar-bottom' id='toolbarma' "
      "style='position:fixed;top:auto;bottom:0'>"
      "<div class='toolbar-inner'>";
  int tab = 1;
  for (const auto& t : kSchoolTabs) {
    const int number = tab++;
    const std::string n = std::to_string(number);
    h += "<a href='#tab-" + n + "' id='TabLink" + n + "' class='tab-link T" + n + "Butn" +
         (n == "1" ? " tab-link-active" : "") + "' " + OnClickCommand("TabPageClick", {number}) +
         "><i class='icon material-icons'>" + t.icon + t.extra + "</i><span class='tabbar-label'>" +
         t.label + "</span></a>";
  }
  h += "</div></div><div class='tabs'>";
  for (int n = 1; n <= 4; ++n) {
    const std::string id = std::to_string(n);
    h += "<div id='tab-" + id + "' class='page-content tab" + (n == 1 ? " tab-active" : "") + "'>" +
         (n == 3 ? "<div id='ShowChat'></div>" : "") + "</div>";
  }
  h += "</div>";
  return h;
}

TSession::TSession(TMainForm& form, TNavigation& navigation)
    : form_(form), navigation_(navigation), settings_(form.Config().SettingsFolder()) {
  RegisterCommands();
  form_.FirstPageAutoSignIn = [this] { return FirstPageAutoSignIn(); };
  AddBackActions();
}

void TSession::AddBackActions() {
  // Leaving the school part returns to the work-mode page.
  navigation_.SetBackAction(
      {kPlaceSchool, kPlaceChatTab, kPlaceHelpTab},
      [this](const BackStep&) { KelvoSelectWorkModePageCreate(); }, TNavigation::NewTop::Skip);
  TFunctions& f = form_.Functions;
  navigation_.SetBackAction(
      {kPlaceChangePassword},
      [&f](const BackStep&) {
        f.ClosePopUp("panel-popup");
        f.AddOrRemoveClass(true, ".display-none", "panel-popup-toolbar");
      },
      TNavigation::NewTop::Skip);
}

void TSession::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("LogIn", this, &TSession::LogIn);
  c.Register("LogInDetailsFill", this, &TSession::LogInDetailsFill);
  c.Register("SetCurentUser", this, &TSession::SetCurentUser);
  c.Register("LogOut", this, &TSession::LogOut);
  c.Register("MainPageloaded", this, &TSession::MainPageloaded);
  c.Register("KelvoSchoolMainPage", this, &TSession::KelvoSchoolMainPage);
  c.Register("ModifyPassword", this, &TSession::ModifyPassword);
  c.Register("PassPagePanelOpen", this, &TSession::PassPagePanelOpen);
}

void TSession::ShowPageView() {
  form_.ShowPageView(true);
}

void TSession::LogIn(const std::string& UserName, const std::string& Password) {
  const std::string user = NumberToAscii(UserName);
  const std::string pass = NumberToAscii(Password);
  ApiRequest request{"Login",
                     {{"UserName", user},
                      {"UserPass", pass},
                      {"UserAppVersion", std::to_string(kClientVersion)},
                      {"UserDevice", LoginDeviceText(form_.GetIEVersion())}},
                     kKindOp};
  form_.Requester.Request(std::move(request))
      .Into(form_.LogInDetails)
      .OnEmpty([this] {
        ShowPageView();
        form_.Functions.Dialog(kWrongCredentialsText);
      })
      .OnRows([this, user, pass](TMemTable& details) {
        if (details.IsEmpty()) return;
        details.First();
        form_.UserMeliCode = user;
        if (details.RecordCount() == 1)
          LogInDetailsFill(static_cast<int>(details.AsInteger("UserId")), true);
        else
          CreatePanelLoginDetails(true);
        settings_.Write({{kSettingsUser, user}, {kSettingsPass, pass}});
      })
      .OnFail([this] {
        ++form_.TryLoginCount;
        form_.Functions.CallPage(PageCallText(
            "ShowDialogMsgTrylogin",
            {Quoted(LoginFailureText(form_.TryLoginCount, form_.Config().SupportPhone))}));
      })
      .Send();
}

void TSession::CreatePanelLoginDetails(bool LoginFlag) {
  form_.Functions.CallPage(
      PageCallText("LoginRol", {Quoted(LoginAccountList(form_.LogInDetails)), Flag(LoginFlag)}));
}

void TSession::EndSession() {
  form_.Requester.EndSession();
  form_.SignOutFeatures();
}

void TSession::LogInDetailsFill(int UId, bool LoginFlag) {
  TMemTable& details = form_.LogInDetails;
  if (!details.Locate("UserId", std::to_string(UId))) {
    LogError("LogInDetailsFill", "no account " + std::to_string(UId) + " in the sign-in answer");
    return;
  }
  EndSession();
  form_.SetMemTablesEmptyDataSet();
  ShowPageView();
  form_.UserID = UId;
  settings_.Write({{kSettingsUId, std::to_string(UId)}});
  form_.CurentUser =
      static_cast<std::uint8_t>(RoleInEffect(static_cast<int>(details.AsInteger("UserRol"))));
  form_.Sections.Run("ProfileValue", {"1"});
  form_.DeviceId.clear();
  form_.BgArray.Fill([&details](std::string_view column) { return details.AsString(column); });
  if (LoginFlag) {
    form_.LoadPage(form_.Config().MainPagePath());
  } else {
    form_.Sections.Run("DrowHome", {"1"});
    navigation_.BackFunc();
  }
}

void TSession::SetCurentUser(int CurentUserDaryafti) {
  form_.CurentUser = static_cast<std::uint8_t>(CurentUserDaryafti);
}

void TSession::LogOut() {
  form_.PosRefreshTimer.SetEnabled(false);
  form_.NewMassageTimer.SetEnabled(false);
  form_.ExmSbtNhyTimer.SetEnabled(false);
  EndSession();
  form_.SetMemTablesEmptyDataSet();
  form_.LoadPage(form_.Config().FirstPagePath());
  settings_.Write({{kSettingsUser, ""}, {kSettingsPass, ""}});
}

void TSession::MainPageloaded() {
  form_.Functions.SetPageLoading(false);
  navigation_.EnterMainPage();
  KelvoSelectWorkModePageCreate();
  ShowPageView();
  const TMemTable& row = form_.LogInDetails;
  VersionCheck(static_cast<int>(row.AsInteger("WinAppVersion")), row.AsString("WinAppLink"),
               row.AsBoolean("WinForceDownloadFlag"));
  if (!row.AsBoolean("UserRgstFlag") && row.AsInteger("UserSchlId") == kUnapprovedSchoolId)
    form_.Functions.KelvoCustomDialog("", kSchoolCodeText, "ثبت کد", "انصراف",
                                      "KelvoSch:KelvoRegisterSchoolCode()", "", false);
}

void TSession::KelvoSelectWorkModePageCreate() {
  const std::string logo = form_.LogInDetails.AsString("schlLogoLink");
  std::string source = kGenericSchoolPicture;
  if (logo != "school.png" && !logo.empty() && PicIsExist)
    source = PicIsExist(logo, "MainSchoolpic");
  form_.Functions.SimpleJsRun(
      WorkModePageHtml(form_.LogInDetails.AsString("schlName"), EscapeUserText(source)),
      kMainPageElement);
}

void TSession::KelvoSchoolsPageCreate() {
  form_.Functions.SimpleJsRun(SchoolFrameHtml(), kMainPageElement);
}

void TSession::KelvoSchoolMainPage() {
  KelvoSchoolsPageCreate();
  navigation_.StackPush(kPlaceSchool);
  form_.Sections.Run("SurveyCheckOptional", {"1"});
  form_.PanelDrowFlag = false;
  form_.NewMassageTimer.SetEnabled(true);
  form_.ExmSbtNhyTimer.SetEnabled(true);
  form_.Sections.Run("DrowHome", {"1"});
}

void TSession::VersionCheck(int NewVersion, const std::string& NewVersionLink,
                            bool ForceDownloadFlag) {
  if (NewVersion <= kClientVersion) return;
  form_.Functions.CallPage(
      PageCallText("UpdateAppDialog", {Quoted(NewVersionLink), Bare(ForceDownloadFlag ? 1 : 2)}));
}

void TSession::ModifyPassword(const std::string& PassW) {
  const std::string pass = NumberToAscii(PassW);
  ApiRequest request{
      "ChengPass", {{"UserId", std::to_string(form_.UserID)}, {"Pass", pass}}, kKindOp};
  const auto refused = [this] { form_.Functions.Dialog(kCheckConnectionDialog); };
  form_.Requester.Request(std::move(request))
      .OnRows([this, pass, refused](TMemTable& answer) {
        if (answer.IsEmpty()) return refused();
        if (answer.AsInteger("Result") == 0) {
          form_.Functions.Toast(kRepeatedPasswordToast, std::string(kCenter));
          return;
        }
        form_.Functions.Toast(std::string(kSavedToast), std::string(kCenter));
        settings_.Write({{kSettingsPass, pass}});
        navigation_.BackFunc();
      })
      .OnEmpty(refused)
      .OnFail(refused)
      .Send();
}

void TSession::PassPagePanelOpen(bool LogOutShowFlag) {
  form_.Functions.OpenPopUp("panel-popup");
  navigation_.StackPush(kPlaceChangePassword);
  form_.Sections.Run("CreatePanelChangePassword");
  if (!LogOutShowFlag) return;
  form_.Functions.SimpleJsRun(
      "<div class='toolbar toolbar-bottom'><div class='toolbar-inner'>"
      "<a class='link button-fill' style='width:100%' id='PassPageLogOut' " +
          OnClickCommand("LogOut", {}) + ">خروج</a></div></div>",
      "panel-popup-toolbar");
  form_.Functions.AddOrRemoveClass(false, ".display-none", "panel-popup-toolbar");
}

bool TSession::FirstPageAutoSignIn() {
  form_.User = settings_.Read(kSettingsUser);
  const std::string pass = settings_.Read(kSettingsPass);
  if (pass.empty()) return false;
  form_.Functions.JsRunSetInputValue(pass, "demo-password-1", false);
  form_.Functions.JsRunSetInputValue(form_.User, "demo-username-1", false);
  LogIn(form_.User, pass);
  return true;
}

}  // namespace kelvo
