/*
 * Signs users in and out and draws the work-mode page and the school frame. LogIn stores the
 * server's answer in the form's LogInDetails and either enters the only account or sends the list
 * to the page; LogInDetailsFill then ends the old session and records the account, loading the
 * main page on a sign-in or redrawing home on an account switch. MainPageloaded roots the stack
 * and draws the work-mode page, whose school tile draws the frame and pushes kPlaceSchool; that
 * place's back action draws the work-mode page again. schoolOpen_ records whether the school part
 * is open, so an account switch restarts its features.
 */
#include "app/Session.h"

#include <array>
#include <string_view>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "net/ApiRequester.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/PageCommand.h"
#include "web/Pieces.h"

namespace kelvo {

namespace {

// Indexed by role number; index 0 has no name and GetRolName never returns it.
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
constexpr const char* kKeptForgottenToast = "داده‌های ذخیره‌شده پاک شد";
constexpr const char* kCheckConnectionDialog =
    "لطفا اتصال به اینترنت خود را بررسی کرده دوباره تلاش نمایید";
constexpr const char* kComingSoonText =
    "این بخش به زودی راه اندازی می‌شود.";
constexpr const char* kGenericSchoolPicture = "../svg/university.svg";
constexpr const char* kMainPageElement = "MainPage-page";

// Searching resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again; "a|b" with "|" → "¦" gives "a¦b".
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct WorkModeTile {
  const char* id;
  const char* caption;
  const char* picture;
  const char* command;  // handler name; nullptr: the coming-soon dialog
};
// Shown after the school's own tile, in this order.
const WorkModeTile kWorkModeTiles[] = {
    {"WorkModeOnlineClass", "کلاس آنلاین کلوو", "../svg/presentation.svg",
     "SOnlClssGetEducationalBase"},
    {"WorkModeOnlineExam", "آزمون آنلاین کلوو", "../svg/onlinetest.svg", nullptr},
    {"WorkModeBooks", "جزوات و کتب کلوو", "../svg/homework.svg", nullptr},
};

// A caption in its own direction (a Latin school name reads from its left).
Html TileHtml(std::string_view id, const Action& action, std::string_view picture,
              std::string_view pictureId, std::string_view caption) {
  Element img("img");
  img.Class("kv-work-tile-picture").Attr("src", picture).Attr("alt", "");
  // Only the school tile passes a picture id, the one also given to PictureFor so its downloaded
  // logo can reach the element.
  if (!pictureId.empty()) img.Id(pictureId);
  return Element("div")
      .Class("col-50 WorkModeTile")
      .Child(Element("a")
                 .Id(id)
                 .Class("button button-raised button-large kv-work-tile")
                 .Attr("role", "button")
                 .Attr("tabindex", "0")
                 .On("click", action)
                 .Child(img)
                 .Child(Element("div").Attr("dir", "auto").Add(caption)));
}

// An icon button whose Framework7 behaviour (a panel, a popover, the search
// bar) comes from the class of the element around it.
Html Opener(std::string_view f7Class, std::string_view dataName, std::string_view dataValue,
            const Html& button) {
  Element opener("span");
  opener.Class(f7Class);
  // With an empty data name no attribute is written and only the class gives the behaviour.
  if (!dataName.empty()) opener.Attr(dataName, dataValue);
  return opener.Child(button);
}

struct SchoolTab {
  const char* icon;
  const char* label;
  const char* badgeId;  // the element the tab's count is written into
};
// Numbered 1 to 4 in this order by SchoolFrameHtml, matching its four tab contents; only the chat
// tab carries a badge.
const SchoolTab kSchoolTabs[] = {
    {"home", "خانه", ""},
    {"person", "پروفایل", ""},
    {"chat", "گفتگو", "BgMessage"},
    {"help", "راهنما", ""},
};

Html TabLink(int number, const SchoolTab& tab) {
  const std::string n = std::to_string(number);
  Element icon("i");
  icon.Class("icon material-icons").Attr("aria-hidden", "true").Add(tab.icon);
  // The badge span is added only when badgeId is not empty.
  if (*tab.badgeId) icon.Child(Element("span").Id(tab.badgeId));
  // The number ties the link to "#tab-n" in SchoolFrameHtml and is sent with TabPageClick; only
  // tab 1 starts active.
  return Element("a")
      .Attr("href", "#tab-" + n)
      .Id("TabLink" + n)
      .Class("tab-link T" + n + "Butn")
      .ClassIf(number == 1, "tab-link-active")
      .On("click", Action::Command("TabPageClick", {number}))
      .Child(icon)
      .Child(Element("span").Class("tabbar-label").Add(tab.label));
}

}  // namespace

std::string GetRolName(int Rol) {
  // Numbers outside 1–6 give an empty name instead of reading past the array.
  if (Rol < 1 || Rol >= static_cast<int>(kRoleNames.size())) return "";
  return kRoleNames[Rol];
}

int RoleInEffect(int UserRol) {
  // Role 6 acts as role 4; every other number is kept.
  return UserRol == kDeputy ? 4 : UserRol;
}

std::string LoginFailureText(int tryLoginCount, const std::string& supportPhone) {
  // The caller counts before asking, so failures 1 to 3 get the checklist and from the fourth on
  // the text with the support phone.
  if (tryLoginCount <= 3) return kTryLoginChecklist;
  return " در صورت لزوم با شماه تلفن " + supportPhone + " تماس حاصل فرمایید.";
}

// Three fields per account, UserId, school name and role name, all joined by "|" with the last
// separator dropped, so two accounts give six fields; pipes inside school names become "¦" so
// fields stay apart. The loop moves the table's current row.
std::string LoginAccountList(TMemTable& details) {
  std::string list;
  for (details.First(); !details.Eof(); details.Next()) {
    list += details.AsString("UserId") + "|";
    list += ReplaceAll(details.AsString("schlName"), "|", "¦") + "|";
    list += GetRolName(static_cast<int>(details.AsInteger("UserRol"))) + "|";
  }
  // No accounts give an empty list.
  if (!list.empty()) list.pop_back();
  return list;
}

std::string LoginDeviceText(const std::string& engineVersion) {
  return "Win (IE-Version " + engineVersion + ")";
}

std::string WorkModePageHtml(const std::string& schoolName, const std::string& logoSource) {
  const Html menu = Opener("popover-open", "data-popover", ".popover-links",
                           IconButton("more_vert", "منو", Action()));
  // The school's tile comes first and opens the school part through KelvoSchoolMainPage.
  Html tiles = TileHtml("WorkModeSchool", Action::Command("KelvoSchoolMainPage"), logoSource,
                        "MainSchoolpic", schoolName);
  for (const auto& tile : kWorkModeTiles) {
    // A tile without a handler opens the page's dialog with the coming-soon text.
    const Action action = tile.command ? Action::Command(tile.command)
                                       : Action::Page("ShowDialogMsg", {kComingSoonText});
    tiles += TileHtml(tile.id, action, tile.picture, "", tile.caption);
  }
  return Join({Element("div")
                   .Class("navbar")
                   .Child(Element("div").Class("navbar-bg"))
                   .Child(Element("div")
                              .Class("navbar-inner sliding")
                              .Child(Element("div").Class("left").Child(menu))
                              .Child(Element("div").Class("title").Add("کلوو"))),
               Element("div")
                   .Class("popover popover-links")
                   .Child(
                       Element("div")
                           .Class("popover-inner")
                           .Child(Element("div").Class("list").Child(Element("ul").Child(
                               Element("li").Child(Element("a")
                                                       .Id("WorkModeLogOut")
                                                       .Class("list-button item-link popover-close")
                                                       .Attr("role", "button")
                                                       .Attr("tabindex", "0")
                                                       .On("click", Action::Command("LogOut"))
                                                       .Add("خروج")))))),
               Element("div")
                   .Class("page-content")
                   .Child(Element("div")
                              .Class("block kv-work-picture")
                              .Child(Element("img")
                                         .Attr("src", "../svg/MainPageStudentsSvg.svg")
                                         .Attr("alt", "")))
                   .Child(Element("div").Class("row kelvo-work-mode-tiles").Child(tiles))
                   .Child(Element("div")
                              .Class("block kv-version")
                              .Id("WorkModeVersion")
                              .Add(std::string("ورژن ") + kClientVersionText))})
      .Take();
}

std::string SchoolFrameHtml() {
  // The way back stands where reading starts, pointing the way it leads.
  const Html back = IconButton("arrow_forward", "بازگشت", Action::Page("back"), "SchoolBack");
  const Html menu = Opener("panel-open", "data-panel", "right",
                           IconButton("menu", "منو", Action::Command("Navbar")));
  const Html search = Opener("searchbar-enable", "data-searchbar", ".searchbar-main",
                             IconButton("search", "جستجو", Action()));
  const Html searchbar =
      Element("form")
          .Class("searchbar searchbar-expandable searchbar-main")
          .Attr("data-search-container", ".components-list")
          .Attr("data-search-in", ".item-title")
          .Child(Element("div")
                     .Class("searchbar-inner")
                     .Child(Element("div")
                                .Class("searchbar-input-wrap")
                                .Child(Element("input")
                                           .Attr("type", "search")
                                           .Attr("placeholder", "جستجو")
                                           .Attr("aria-label", "جستجو"))
                                .Child(Element("i").Class("searchbar-icon"))
                                .Child(Element("span").Class("input-clear-button")))
                     .Child(Element("span")
                                .Class("searchbar-disable-button")
                                .On("click", Action::Page("SearchbarDisableMargin",
                                                          {"MsinPage_Navbarinner"}))
                                .Add("انصراف")));
  std::vector<Html> tabLinks;
  int number = 1;
  for (const auto& tab : kSchoolTabs) tabLinks.push_back(TabLink(number++, tab));
  std::vector<Html> tabs;
  // Four contents, one for each entry in kSchoolTabs.
  for (int n = 1; n <= 4; ++n) {
    Element tab("div");
    tab.Id("tab-" + std::to_string(n)).Class("page-content tab").ClassIf(n == 1, "tab-active");
    // Tab 3, the chat, holds the element the chat is drawn into.
    if (n == 3) tab.Child(Element("div").Id("ShowChat"));
    tabs.push_back(tab);
  }
  return Join({Element("div")
                   .Class("navbar")
                   .Id("MsinPage_Navbar")
                   .Child(Element("div").Class("navbar-bg"))
                   .Child(Element("div")
                              .Class("navbar-inner sliding")
                              .Id("MsinPage_Navbarinner")
                              .Child(Element("div").Class("left").Child(back + menu))
                              .Child(Element("div").Class("title navbar-title").Id("navbar-title"))
                              .Child(Element("div")
                                         .Class("right")
                                         .Child(Element("div").Id("SearchbarMainPage"))
                                         .Child(search))
                              .Child(searchbar)),
               Element("div")
                   .Class("toolbar tabbar tabbar-labels toolbar-bottom kv-tabbar")
                   .Id("toolbarma")
                   .Child(Element("div").Class("toolbar-inner").Children(tabLinks)),
               Element("div").Class("tabs").Children(tabs)})
      .Take();
}

TSession::TSession(TMainForm& form, TNavigation& navigation, TFileTransfer& files)
    : form_(form),
      navigation_(navigation),
      files_(files),
      settings_(form.Config().SettingsFolder()) {
  RegisterCommands();
  // The form calls this on the first page; it captures this, so it is valid only while the session
  // object lives.
  form_.FirstPageAutoSignIn = [this] { return FirstPageAutoSignIn(); };
  AddBackActions();
}

void TSession::AddBackActions() {
  // Leaving the school part returns to the work-mode page.
  navigation_.SetBackAction(
      {kPlaceSchool, kPlaceChatTab, kPlaceHelpTab},
      [this](const BackStep&) { KelvoSelectWorkModePageCreate(); }, TNavigation::NewTop::Skip);
  TFunctions& f = form_.Functions;
  // Closing the change-password popup also puts back the class that PassPagePanelOpen takes off
  // the toolbar when it shows sign-out.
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
  // The converted texts, not the typed ones, are what is sent, stored as UserMeliCode and written
  // to settings.
  const std::string user = NumberToAscii(UserName);
  const std::string pass = NumberToAscii(Password);
  ApiRequest request{"Login",
                     {{"UserName", user},
                      {"UserPass", pass},
                      {"UserAppVersion", std::to_string(kClientVersion)},
                      {"UserDevice", LoginDeviceText(form_.GetIEVersion())}},
                     kKindOp};
  // Rows go into the form's LogInDetails, which LogInDetailsFill, MainPageloaded and the work-mode
  // page read later.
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
        // A single account is entered at once as a sign-in; several go to the page's account list,
        // which sends LogInDetailsFill back.
        if (details.RecordCount() == 1)
          LogInDetailsFill(static_cast<int>(details.AsInteger("UserId")), true);
        else
          CreatePanelLoginDetails(true);
        // Written only after an answer with rows, so FirstPageAutoSignIn only ever retries
        // credentials the server accepted.
        settings_.Write({{kSettingsUser, user}, {kSettingsPass, pass}});
      })
      .OnFail([this] {
        // The count is never reset here, so the message stays on the support-phone text once it
        // has passed 3.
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
  // The requester's session ends before the features sign out.
  form_.Requester.EndSession();
  form_.SignOutFeatures();
}

void TSession::LogInDetailsFill(int UId, bool LoginFlag) {
  TMemTable& details = form_.LogInDetails;
  // An account missing from the answer is logged and changes nothing, since the old session has
  // not been ended yet.
  if (!details.Locate("UserId", std::to_string(UId))) {
    LogError("LogInDetailsFill", "no account " + std::to_string(UId) + " in the sign-in answer");
    return;
  }
  EndSession();
  form_.SetMemTablesEmptyDataSet();
  ShowPageView();
  form_.UserID = UId;
  // Kept answers are kept per school id and user id from this point on.
  form_.KeptAnswers->SetAccount(details.AsString("UserSchlId"), std::to_string(UId));
  settings_.Write({{kSettingsUId, std::to_string(UId)}});
  // The role kept is the one in effect, so a role 6 account is stored as 4.
  form_.CurentUser =
      static_cast<std::uint8_t>(RoleInEffect(static_cast<int>(details.AsInteger("UserRol"))));
  form_.Sections.Run("ProfileValue", {"1"});
  form_.DeviceId.clear();
  // Each column is read from the row Locate moved to.
  form_.BgArray.Fill([&details](std::string_view column) { return details.AsString(column); });
  // A sign-in loads the main page, and MainPageloaded continues from there; the school part is
  // closed by that load.
  if (LoginFlag) {
    schoolOpen_ = false;
    form_.LoadPage(form_.Config().MainPagePath());
  } else {
    // Another account inside the school part: what runs while it is open
    // starts again for this one.
    if (schoolOpen_) form_.SchoolEnteredFeatures();
    form_.Sections.Run("DrowHome", {"1"});
    // A step from code: it leaves whatever place is on top when it begins, queued behind a step
    // still waiting for the page.
    navigation_.BackFunc();
  }
}

void TSession::SetCurentUser(int CurentUserDaryafti) {
  // Stored as given, without the RoleInEffect mapping; values outside 0–255 wrap when cast to
  // std::uint8_t.
  form_.CurentUser = static_cast<std::uint8_t>(CurentUserDaryafti);
}

void TSession::ForgetAccountsKept() {
  const TMemTable& accounts = form_.LogInDetails;
  // Forgets the kept answers of every account this sign-in returned, not only the current one.
  for (const auto& row : accounts.AllRows())
    form_.KeptAnswers->Forget(accounts.ValueIn(row, "UserSchlId").AsString(),
                              accounts.ValueIn(row, "UserId").AsString());
  form_.KeptAnswers->Forget("", "");
}

void TSession::ForgetKept() {
  // The same forgetting as at sign-out, with a toast telling the user.
  ForgetAccountsKept();
  form_.Functions.Toast(kKeptForgottenToast);
}

void TSession::LogOut() {
  schoolOpen_ = false;
  // What the accounts of this sign-in last read goes with them.
  ForgetAccountsKept();
  form_.KeptAnswers->SetAccount("", "");
  EndSession();
  form_.SetMemTablesEmptyDataSet();
  form_.LoadPage(form_.Config().FirstPagePath());
  // With an empty stored password, FirstPageAutoSignIn stops signing in automatically.
  settings_.Write({{kSettingsUser, ""}, {kSettingsPass, ""}});
}

void TSession::MainPageloaded() {
  form_.Functions.SetPageLoading(false);
  // A fresh page: the stack becomes [0, 1] whatever it held before.
  navigation_.EnterMainPage();
  KelvoSelectWorkModePageCreate();
  ShowPageView();
  const TMemTable& row = form_.LogInDetails;
  VersionCheck(static_cast<int>(row.AsInteger("WinAppVersion")), row.AsString("WinAppLink"),
               row.AsBoolean("WinForceDownloadFlag"));
  // Only a user not yet registered at the school with id kUnapprovedSchoolId gets the dialog,
  // whose confirm runs the page's KelvoRegisterSchoolCode().
  if (!row.AsBoolean("UserRgstFlag") && row.AsInteger("UserSchlId") == kUnapprovedSchoolId)
    form_.Functions.KelvoCustomDialog("", kSchoolCodeText, "ثبت کد", "انصراف",
                                      "KelvoSch:KelvoRegisterSchoolCode()", "", false);
}

void TSession::KelvoSelectWorkModePageCreate() {
  const std::string logo = form_.LogInDetails.AsString("schlLogoLink");
  std::string source = kGenericSchoolPicture;
  // An empty link or "school.png" keeps the generic picture; any other link goes through
  // PictureFor for the tile's "MainSchoolpic" element.
  if (logo != "school.png" && !logo.empty()) source = files_.PictureFor(logo, "MainSchoolpic");
  form_.Functions.SimpleJsRun(WorkModePageHtml(form_.LogInDetails.AsString("schlName"), source),
                              kMainPageElement);
}

void TSession::KelvoSchoolsPageCreate() {
  form_.Functions.SimpleJsRun(SchoolFrameHtml(), kMainPageElement);
}

void TSession::KelvoSchoolMainPage() {
  KelvoSchoolsPageCreate();
  // The frame is drawn before the place is pushed, and its back action returns to the work-mode
  // page.
  navigation_.StackPush(kPlaceSchool);
  form_.Sections.Run("SurveyCheckOptional", {"1"});
  form_.PanelDrowFlag = false;
  // Set before the features start, so an account switch while the school is open starts them
  // again.
  schoolOpen_ = true;
  form_.SchoolEnteredFeatures();
  form_.Sections.Run("DrowHome", {"1"});
}

void TSession::VersionCheck(int NewVersion, const std::string& NewVersionLink,
                            bool ForceDownloadFlag) {
  // Only a newer version prompts: an equal or older one does nothing.
  if (NewVersion <= kClientVersion) return;
  form_.Functions.CallPage(
      PageCallText("UpdateAppDialog", {Quoted(NewVersionLink), Bare(ForceDownloadFlag ? 1 : 2)}));
}

void TSession::ModifyPassword(const std::string& PassW) {
  const std::string pass = NumberToAscii(PassW);
  ApiRequest request{
      "ChengPass", {{"UserId", std::to_string(form_.UserID)}, {"Pass", pass}}, kKindOp};
  // An empty answer, an empty row set and a failed request all show the connection dialog.
  const auto refused = [this] { form_.Functions.Dialog(kCheckConnectionDialog); };
  form_.Requester.Request(std::move(request))
      .OnRows([this, pass, refused](TMemTable& answer) {
        if (answer.IsEmpty()) return refused();
        // Result 0 keeps the popup open with the repeated-password toast; any other value saves
        // the new password and leaves the change-password place through a back step from code.
        if (answer.AsInteger("Result") == 0) {
          form_.Functions.Toast(kRepeatedPasswordToast);
          return;
        }
        form_.Functions.Toast(std::string(kSavedToast));
        settings_.Write({{kSettingsPass, pass}});
        navigation_.BackFunc();
      })
      .OnEmpty(refused)
      .OnFail(refused)
      .Send();
}

void TSession::PassPagePanelOpen(bool LogOutShowFlag) {
  form_.Functions.OpenPopUp("panel-popup");
  // The place is pushed after the popup opens; its back action closes the popup again.
  navigation_.StackPush(kPlaceChangePassword);
  form_.Sections.Run("CreatePanelChangePassword");
  // Without the flag the toolbar stays hidden.
  if (!LogOutShowFlag) return;
  form_.Functions.SimpleJsRun(Element("div")
                                  .Class("toolbar toolbar-bottom")
                                  .Child(Element("div")
                                             .Class("toolbar-inner kv-toolbar-action")
                                             .Child(ButtonHtml({.kind = ButtonKind::Secondary,
                                                                .label = "خروج",
                                                                .action = Action::Command("LogOut"),
                                                                .id = "PassPageLogOut",
                                                                .icon = "logout"})))
                                  .Done()
                                  .Str(),
                              "panel-popup-toolbar");
  // Taking the class off shows the toolbar just written; the back action puts it back.
  form_.Functions.AddOrRemoveClass(false, ".display-none", "panel-popup-toolbar");
}

bool TSession::FirstPageAutoSignIn() {
  // The user name is read even when no password is stored.
  form_.User = settings_.Read(kSettingsUser);
  const std::string pass = settings_.Read(kSettingsPass);
  if (pass.empty()) return false;
  form_.Functions.JsRunSetInputValue(pass, "demo-password-1", false);
  form_.Functions.JsRunSetInputValue(form_.User, "demo-username-1", false);
  LogIn(form_.User, pass);
  // True means a sign-in was sent, not that it succeeded.
  return true;
}

}  // namespace kelvo
