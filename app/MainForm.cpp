#include "app/MainForm.h"

#include <algorithm>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <locale>

#include "net/ErrorLog.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

// The desktop client runs on the system's own web engine: the text names
// it and what to do, not a browser the person does not have.
std::string EngineUpgradeText(int majorVersion) {
  return "موتور وب این سیستم (WebKitGTK) نسخه " + std::to_string(majorVersion) +
         " است و کلوو نسخه 10 یا بالاتر را لازم دارد. لطفا بسته WebKitGTK سیستم را به‌روز "
         "کنید.";
}

int EngineMajorVersion(const std::string& version) {
  return CommandArgToInt(std::string_view(version).substr(0, version.find('.')));
}

HttpTimeouts ApiTimeouts(long deadlineMs) {
  // 10 s to connect and a share of 6 s kept for the fallback, out of 20 s;
  // a shorter deadline keeps the same proportions.
  return {std::min(10000L, deadlineMs / 2), deadlineMs, deadlineMs * 3 / 10};
}

void SetProcessFormats() {
  // GTK sets every category from the desktop's locale; a "," decimal
  // separator would corrupt numbers sent to the page and the server.
  // Only the numeric category: replacing the whole locale with "C" would also
  // reset LC_CTYPE, which GTK needs for file names and input methods.
  std::setlocale(LC_NUMERIC, "C");
  // A locale made with a facet has no name, so installing it leaves the C
  // locale alone; the plain numpunct is the classic "." without grouping.
  std::locale::global(std::locale(std::locale(), new std::numpunct<char>));
}

TMainForm::TMainForm(TMainFormServices services)
    : services_(std::move(services)),
      Bridge(services_.Page, services_.Ui),
      Functions(Bridge, services_.Shell, services_.Config.LocalFilesFolder()),
      http_(std::make_shared<HttpConnection>(
          ApiEndpoints{services_.Config.ApiPrimary, services_.Config.ApiFallback},
          ApiTimeouts(services_.Config.ApiDeadline()))),
      KeptAnswers(std::make_shared<TKeptAnswers>(
          (std::filesystem::path(services_.Config.DataFolder()) / "kept").string())),
      Requester(Functions, services_.Ui, services_.Pool,
                std::make_shared<TKeepingApiCaller>(
                    http_, KeptAnswers, [] { return static_cast<std::int64_t>(std::time(nullptr)); },
                    &services_.Pool)),
      ExitTimer(services_.Ui, 3000) {
  ExitTimer.OnTimer = [this] { ExitTimerTimer(); };
  RegisterShellCommands();
  if (services_.BuildFeatures) services_.BuildFeatures(*this);
}

// Requests still on the wire would otherwise hold the exit up to their time-outs.
// A feature may reach one built before it (the exam taking clears its hook in
// the navigation) until it is gone itself: the last made goes first, as the
// program's exit would otherwise write into a feature already freed.
TMainForm::~TMainForm() {
  http_->CancelAll();
  while (!features_.empty()) features_.pop_back();
}

void TMainForm::ErrorLog(const std::string& ErrStr, const std::string& FuncName) {
  kelvo::ErrorLog(Requester, UserID, GetIEVersion(), ErrStr, FuncName);
}

void TMainForm::NotifyDesktop(const std::string& text, std::function<void()> onClick) {
  IShellServices& shell = services_.Shell;
  if (onClick)
    shell.NotifyWithAction(kNotificationName, text, std::move(onClick));
  else
    shell.Notify(kNotificationName, text);
  const std::filesystem::path sound =
      std::filesystem::path(Config().KelvoAppUIFolder()) / "mp3" / "Notification.mp3";
  std::error_code ec;
  if (std::filesystem::is_regular_file(sound, ec))
    shell.PlaySound(sound.lexically_normal().string());
}

void TMainForm::RegisterShellCommands() {
  CommandTable& c = Commands();
  c.Register("firstPageloaded", this, &TMainForm::firstPageloaded);
  c.Register("FormFullScreense", this, &TMainForm::FormFullScreense);
  c.Register("ShowPageView", this, &TMainForm::ShowPageView);
  c.Register("SetStatuseBar", this, &TMainForm::SetStatuseBar);
  c.Register("SetStatuseBarColor", this, &TMainForm::SetStatuseBarColor);
  c.Register("KeyboardShow", this, &TMainForm::KeyboardShow);
  c.Register("KeyboardHide", this, &TMainForm::KeyboardHide);
  c.Register("KeyboardAutoShowModeSetNever", this, &TMainForm::KeyboardAutoShowModeSetNever);
  c.Register("OpenURL", this, &TMainForm::OpenURL);
  c.Register("RetryRequest", this, &TMainForm::RetryRequest);
}

void TMainForm::RetryRequest(int Id) {
  // A card left from an earlier session or a long-gone failure: nothing to send.
  if (Id <= 0 || !Requester.Retry(static_cast<std::uint64_t>(Id)))
    LogInfo("RetryRequest", "no failed request " + std::to_string(Id) + " to send again");
}

// Only web addresses: a page command must not open a local file or hand the
// desktop a scheme that runs something.
void TMainForm::OpenURL(const std::string& URL, const std::string& /*Package*/) {
  if (!IsHttpAddress(URL)) {
    LogError("OpenURL", "Refused to open: " + URL.substr(0, 200));
    return;
  }
  Functions.OpenURLorFile(URL);
}

void TMainForm::FormCreate() {
  Stack.codes_.clear();
  KeyPadHeight = 280;
  CurentStudentId = "0";
  StdID = 0;
  InitMainForm();
}

void TMainForm::InitMainForm() {
  SetProcessFormats();
  // Page caching is the web view's setting, turned off by the adapter.
  CurentUser = 0;
  ShowPageView(true);
  LoadPage(Config().FirstPagePath());
  RunStartupSteps();
}

void TMainForm::AddStartupStep(StartupPhase phase, std::function<void()> step) {
  startupSteps_.emplace_back(phase, std::move(step));
}

void TMainForm::RunStartupSteps() {
  auto steps = startupSteps_;
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [phase, step] : steps) {
    // A failing step (an unreadable buffer file) must not stop the start-up.
    try {
      step();
    } catch (const std::exception& e) {
      LogError("start-up", e.what());
    }
  }
}

void TMainForm::RunFeatureHook(void (TFeature::*hook)()) {
  for (auto& feature : features_) (feature.get()->*hook)();
}

void TMainForm::FormClose() {
  // Features stop their background work (running transfers) before the form
  // and its lists go away.
  for (auto& feature : features_) feature->FormClose();
}

void TMainForm::PageProcessEnded() {
  // Every place on the stack stood for something on the lost page.
  Stack.codes_.clear();
  ExitTimer.SetEnabled(false);
  LoadPage(Config().FirstPagePath());
}

std::string TMainForm::GetIEVersion() {
  std::string version = Config().WebEngineVersion;
  if (version.empty()) version = services_.Shell.WebEngineVersion();
  return version.empty() ? "0" : version;
}

void TMainForm::LoadPage(const std::string& path) {
  Functions.SetPageLoading(true);
  services_.Page.LoadPage(path);
}

void TMainForm::firstPageloaded() {
  Functions.SetPageLoading(false);
  // The first page replaces every page before it, and the places opened there.
  Stack.codes_ = {kPlaceFirstPage};
  ShowPageView(true);
  const int major = EngineMajorVersion(GetIEVersion());
  if (major < 10) {
    Functions.Dialog(EngineUpgradeText(major));
    return;
  }
  if (FirstPageAutoSignIn && FirstPageAutoSignIn()) return;
  Functions.SimpleJsRun(kVersionLabel, "FirstpageVrsion");
  ShowPageView(true);
}

void TMainForm::FormFullScreense(int Flag) {
  services_.Window.SetFullScreen(Flag == 1);
}

void TMainForm::ShowPageView(bool Flag) {
  if (Flag) services_.Window.ShowPageView();
}

bool TMainForm::AtStackRoot() const {
  return !Stack.empty() && (Stack.back() == kPlaceFirstPage || Stack.back() == kPlaceMainPage);
}

void TMainForm::BackKey() {
  if (BackKeyRules) {
    BackKeyRules();
    return;
  }
  if (AtStackRoot()) ExitOnBackKey();
}

void TMainForm::ExitOnBackKey() {
  if (ExitTimer.Enabled()) {
    services_.Window.Close();
    return;
  }
  KeyboardHide();
  Functions.Toast(kExitToast, "bottom");
  ExitTimer.SetEnabled(true);
}

void TMainForm::ExitTimerTimer() {
  ExitTimer.SetEnabled(false);
}

}  // namespace kelvo
