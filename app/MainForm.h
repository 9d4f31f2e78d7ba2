#pragma once
// The main form: owner of the session state, the navigation stack, the
// timers and the bridge to the page; host of the start-up and of the shell's
// own page handlers. Feature areas hang off it: the composition root
// (program/) builds them onto it through its services' BuildFeatures.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BadgeTable.h"
#include "app/Config.h"
#include "app/Features.h"
#include "app/Navigation.h"
#include "app/Sections.h"
#include "app/Session.h"
#include "net/ApiRequester.h"
#include "net/FormTables.h"
#include "net/HttpConnection.h"
#include "net/KeptAnswers.h"
#include "net/KelvoFtpCmp.h"
#include "util/ShellServices.h"
#include "util/Timer.h"
#include "util/UiDispatcher.h"
#include "web/Functions.h"
#include "web/Markup.h"
#include "web/PageHost.h"
#include "web/ScriptBridge.h"

namespace kelvo {

// What the form needs from the world outside the core.
class TMainForm;

struct TMainFormServices {
  IPageHost& Page;
  IUiDispatcher& Ui;
  IWorkerPool& Pool;
  IShellServices& Shell;
  IWindowShell& Window;
  IClock& Clock;
  TKelvoConfig Config;
  // Builds the features onto the form (the composition root's
  // CreateFeatures); a form without it has only the shell's own handlers.
  std::function<void(TMainForm&)> BuildFeatures;
};

// Start-up steps run in this order whatever order features add them in.
enum class StartupPhase { PageStyle, UtcOffset, BufferTables };

inline constexpr const char* kVersionLabel = "ورژن 6.0.1";
inline constexpr const char* kNotificationName = "کلوو";
inline constexpr const char* kExitToast = "برای خروج دوباره بازگشت را بزنید";
std::string EngineUpgradeText(int majorVersion);
// The part of an engine version before its first "." as a number; 0 when
// there is none, which counts as too old.
int EngineMajorVersion(const std::string& version);

// The time limits of API calls for a deadline as a whole.
HttpTimeouts ApiTimeouts(long deadlineMs);

// Makes "." the decimal separator for C and C++ number formatting in the
// whole process, whatever locale the desktop runs in.
void SetProcessFormats();

class TMainForm : public TFormTables, public TSessionFields {
  // First, so that everything below may use it while being built.
  TMainFormServices services_;

 public:
  explicit TMainForm(TMainFormServices services);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Form events.
  void FormCreate();
  void FormShow() {}
  void FormClose();
  // The page is gone with its web process: start again from the first page,
  // which signs in again from the stored credentials.
  void PageProcessEnded();
  // Escape or the mouse's back button.
  void BackKey();
  // The one way a page is loaded: until it says it has loaded, nothing is
  // asked of its functions that can wait.
  void LoadPage(const std::string& path);
  void ExitTimerTimer();

  void InitMainForm();
  void AddStartupStep(StartupPhase phase, std::function<void()> step);
  void RunStartupSteps();

  // Page handlers of the shell.
  void firstPageloaded();
  void FormFullScreense(int Flag);
  void ShowPageView(bool Flag);
  std::string GetIEVersion();
  // On the desktop these do nothing; the page and other screens still call them.
  void SetStatuseBar() {}
  void SetStatuseBarColor(int /*color*/) {}
  void KeyboardShow() {}
  void KeyboardHide() {}
  void KeyboardAutoShowModeSetNever() {}
  // Links and the update dialog: opens an http(s) address in the desktop's
  // browser; anything else is refused and logged. Package is not used.
  void OpenURL(const std::string& URL, const std::string& Package);
  // A failure card's retry: sends its failed request again, loading in place.
  void RetryRequest(int Id);

  // The exit rule at the root of the stack: the first press warns and starts
  // ExitTimer, a press while it runs closes the window.
  void ExitOnBackKey();
  bool AtStackRoot() const;

  // Seams for the features. BackKeyRules, when set, replaces the plain exit
  // rule on the back key (and calls ExitOnBackKey itself where it applies).
  // FirstPageAutoSignIn, when set and returning true, has taken over the first
  // page instead of the version label.
  std::function<void()> BackKeyRules;
  std::function<bool()> FirstPageAutoSignIn;
  // A local file dropped onto the window: true when a form on top took it.
  std::function<bool(const std::string& path)> FileDropped;

  template <class T, class... A>
  T& AddFeature(A&&... args) {
    auto feature = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *feature;
    features_.push_back(std::move(feature));
    return ref;
  }

  // The feature of type T, nullptr when none was built.
  template <class T>
  T* Feature() {
    for (auto& feature : features_)
      if (auto* found = dynamic_cast<T*>(feature.get())) return found;
    return nullptr;
  }

  // Run every feature's hook of that name, in the order they were built.
  void SignOutFeatures() { RunFeatureHook(&TFeature::SignOut); }
  void SchoolEnteredFeatures() { RunFeatureHook(&TFeature::SchoolEntered); }
  void ClassOrChildChangedFeatures() { RunFeatureHook(&TFeature::ClassOrChildChanged); }
  void ServerBackFeatures() { RunFeatureHook(&TFeature::ServerBack); }

  TMainFormServices& Services() { return services_; }
  const TKelvoConfig& Config() const { return services_.Config; }
  CommandTable& Commands() { return Bridge.Commands(); }

  ScriptBridge Bridge;
  TFunctions Functions;

 private:
  // The server: one connection (and current endpoint) for the process. Only
  // the requester posts through it; declared here, as the requester is built
  // from it.
  std::shared_ptr<HttpConnection> http_;

 public:
  // The last answer of each reading screen, for while the server is out of
  // reach; the requester keeps and gives them.
  std::shared_ptr<TKeptAnswers> KeptAnswers;
  // The helper every server call goes through.
  ApiRequester Requester;
  // Reports a caught error to the server in the background ("ErrorLogInsert").
  void ErrorLog(const std::string& ErrStr, const std::string& FuncName);
  // A desktop notification in the program's name with the bundle's sound (a
  // bundle without it notifies silently); with onClick, a click on it runs that.
  void NotifyDesktop(const std::string& text, std::function<void()> onClick = nullptr);

  // Read by every screen; changed through TNavigation only.
  TPlaceStack Stack;
  // Sources of the threaded transfers now running; transfer threads share it.
  std::shared_ptr<TFtpDwnStrList> FtpDwnStrList = std::make_shared<TFtpDwnStrList>();
  int KeyPadHeight = 280;
  std::string CurentStudentId = "0";
  int StdID = 0;
  // The signed-in account's user id (0 while nobody is signed in).
  std::int64_t UserID = 0;
  // The class (teacher, manager) or child (parent) that class-bound sections
  // work on, and the selector markup the side panel shows for it.
  int CurentClassId = 0;
  std::string ClassName;
  Html ClassStringList;
  std::string StudentName;
  Html StudentStringList;
  bool PanelDrowFlag = false;
  std::string CurentCrsId;
  std::string CurentCrsName;
  // The bottom tab in front (1..4).
  int CurentPlace = 0;
  // Counters of unseen items per section, from sign-in to sign-out.
  TBadgeTable BgArray;
  // Sections drawn by other features, reached by their entry call's name.
  TSectionCalls Sections;
  std::uint8_t CurentUser = 0;
  std::uint8_t UTCH = 0;
  std::uint8_t UTCM = 0;
  std::string User;

  TTimer ExitTimer;

 private:
  void RegisterShellCommands();
  void RunFeatureHook(void (TFeature::*hook)());

  std::vector<std::pair<StartupPhase, std::function<void()>>> startupSteps_;
  std::vector<std::unique_ptr<TFeature>> features_;
};

}  // namespace kelvo
