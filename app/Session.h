#pragma once
// Signing in and out: the "Login" exchange, the choice among a person's
// accounts, the fields of the chosen account that every screen reads, the
// remembered credentials, the main page's two frames, the password change and
// the update offer.

#include <functional>
#include <string>

#include "app/Features.h"
#include "app/Settings.h"

namespace kelvo {

class TMainForm;
class TMemTable;
class TFileTransfer;
class TNavigation;

// The form's fields of the signed-in account (besides UserID, CurentUser and
// BgArray). They keep their values after sign-out until the next sign-in.
struct TSessionFields {
  // The user name as typed at sign-in (the national code).
  std::string UserMeliCode;
  // Failed sign-ins of this run; never reset.
  int TryLoginCount = 0;
  std::string DeviceId;
};

inline constexpr int kClientVersion = 601;
inline constexpr const char* kClientVersionText = "6.0.1";
inline constexpr const char* kWrongCredentialsText = "نام کاربری یا رمز عبور وارد شده اشتباه است.";

// The role's name for codes 1 to 6, "" for any other code.
std::string GetRolName(int Rol);
// The role in effect for a role code: a deputy works as a manager.
int RoleInEffect(int UserRol);
// The text of ShowDialogMsgTrylogin after tryLoginCount failures.
std::string LoginFailureText(int tryLoginCount, const std::string& supportPhone);
// "id|school|role" for every row from the first, joined by "|". A "|" in a
// school name becomes "¦" so that it cannot shift the fields after it.
std::string LoginAccountList(TMemTable& details);
// The device text sent with every sign-in.
std::string LoginDeviceText(const std::string& engineVersion);

// The two frames of the main page, written into "MainPage-page".
std::string WorkModePageHtml(const std::string& schoolName, const std::string& logoSource);
std::string SchoolFrameHtml();

class TSession : public TFeature {
 public:
  TSession(TMainForm& form, TNavigation& navigation, TFileTransfer& files);

  // Page handlers.
  void LogIn(const std::string& UserName, const std::string& Password);
  void LogInDetailsFill(int UId, bool LoginFlag);
  void SetCurentUser(int CurentUserDaryafti);
  void LogOut();
  // What was kept of the screens of this sign-in's accounts goes (it goes at
  // sign-out too); the user stays signed in, and what is read next is kept.
  void ForgetKept();
  void MainPageloaded();
  void KelvoSchoolMainPage();
  void ModifyPassword(const std::string& PassW);
  void PassPagePanelOpen(bool LogOutShowFlag);

  void CreatePanelLoginDetails(bool LoginFlag);
  void VersionCheck(int NewVersion, const std::string& NewVersionLink, bool ForceDownloadFlag);
  void KelvoSelectWorkModePageCreate();
  void KelvoSchoolsPageCreate();
  // The first page with stored credentials: fills the two inputs and signs in.
  // False when there is no stored password, so the first page waits.
  bool FirstPageAutoSignIn();

  std::string GetCurentPass() const { return settings_.GetCurentPass(); }
  const TSettings& Settings() const { return settings_; }

 private:
  void ForgetAccountsKept();
  void RegisterCommands();
  void AddBackActions();
  // Sign-out and another account: late answers of the old one are dropped and
  // every feature forgets what it kept for it (its sign-out hook).
  void EndSession();
  void ShowPageView();

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  TSettings settings_;
  // The school part has been entered for the account signed in.
  bool schoolOpen_ = false;
};

}  // namespace kelvo
