/*
 * Drives TMainForm against a fake page host, dispatcher, worker pool and shell. Page commands go
 * through the form's real bridge, and the tests check what reaches the page and the shell. They
 * cover start-up steps ordered by phase, the reload after a lost page process, the order features
 * are destroyed in, and the first page's web-engine version gate. They also cover back-key exit
 * timing, the full-screen flag, process locale setup and which addresses OpenURL will open. A new
 * form is built per test or per case, but the fakes are fixture fields shared by every form built
 * in that test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "program/Features.h"
#include "app/Navigation.h"
#include "support/Fakes.h"
#include "util/Log.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using Call = test::FakePageHost::Call;
using Calls = std::vector<Call>;

class MainFormTest : public ::testing::Test {
 protected:
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::InlinePool pool;
  test::FakeShell shell;

  // With BaseDir "/opt/kelvo/run/bin", the first page resolves two levels up to
  // "/opt/kelvo/KelvoAppUI/html/FirstPage.html". An empty engineOverride leaves the engine version
  // to whatever the shell reports.
  std::unique_ptr<TMainForm> MakeForm(const std::string& engineOverride = "") {
    TKelvoConfig config;
    config.BaseDir = "/opt/kelvo/run/bin";
    config.WebEngineVersion = engineOverride;
    return std::make_unique<TMainForm>(TMainFormServices{page, ui, pool, shell, shell, ui, config, CreateFeatures});
  }
  // As the page does: a command address through the real bridge.
  void Command(TMainForm& form, const std::string& address) {
    // OnNavigation must claim the address as a command. RunPending then runs the queued handler,
    // so its effects are visible before the caller checks anything.
    ASSERT_TRUE(form.Bridge.OnNavigation(address));
    ui.RunPending();
  }
};

TEST_F(MainFormTest, FormCreateShowsTheWebViewLoadsTheFirstPageAndRunsTheSteps) {
  auto form = MakeForm();
  std::vector<std::string> order;
  // Added out of order on purpose: the phases decide.
  form->AddStartupStep(StartupPhase::BufferTables, [&] { order.push_back("file sizes"); });
  // A throwing step is logged with its own message and does not stop the steps after it in the
  // same phase. UtcOffset runs before BufferTables even though it was added last. Within one
  // phase, steps keep the order they were added in.
  form->AddStartupStep(StartupPhase::BufferTables, [&] { throw std::runtime_error("bad xml"); });
  form->AddStartupStep(StartupPhase::BufferTables, [&] { order.push_back("exam answers"); });
  form->AddStartupStep(StartupPhase::UtcOffset, [&] { order.push_back("utc"); });
  std::vector<std::string> errors;
  SetLogSink([&](LogLevel, const std::string&, const std::string& m) { errors.push_back(m); });
  form->FormCreate();
  SetLogSink({});

  EXPECT_EQ(page.loadedPages,
            std::vector<std::string>{"/opt/kelvo/KelvoAppUI/html/FirstPage.html"});
  EXPECT_EQ(shell.pageViewShown, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"utc", "file sizes", "exam answers"}));
  EXPECT_EQ(errors, std::vector<std::string>{"bad xml"});
  // The stack stays empty until the page reports firstPageloaded, and FormCreate leaves no timer
  // running.
  EXPECT_TRUE(form->Stack.empty());
  EXPECT_EQ(form->CurentStudentId, "0");
  EXPECT_EQ(form->KeyPadHeight, 280);
  EXPECT_EQ(ui.RunningTimerCount(), 0u);
}

// overrideVersion goes into the config's WebEngineVersion, engineVersion is what the fake shell
// reports, and page holds the expected page calls.
struct EngineCase {
  std::string overrideVersion;
  std::string engineVersion;
  Calls page;
};

TEST_F(MainFormTest, ALostPageStartsAgainFromTheFirstPage) {
  auto form = MakeForm();
  form->FormCreate();
  Command(*form, "KelvoSch:firstPageloaded()");
  form->Feature<TNavigation>()->ResetStack({0, 1, 2, 11});
  page.Clear();
  // A lost page process reloads only the first page and clears the stack. The stack refills only
  // when the reloaded page reports in.
  form->PageProcessEnded();
  EXPECT_EQ(page.loadedPages,
            std::vector<std::string>{"/opt/kelvo/KelvoAppUI/html/FirstPage.html"});
  EXPECT_TRUE(form->Stack.empty());
  // The reloaded page reports itself as the first start did.
  Command(*form, "KelvoSch:firstPageloaded()");
  EXPECT_EQ(form->Stack, std::vector<int>{0});
}

// A feature may reach one built before it (the exam taking clears its hook in
// the navigation) until it is gone itself, so the form ends them last first.
TEST_F(MainFormTest, FeaturesGoInTheReverseOrderOfTheirMaking) {
  struct Earlier : TFeature {
    bool* gone;
    explicit Earlier(bool* g) : gone(g) {}
    ~Earlier() override { *gone = true; }
  };
  // Later's destructor records whether Earlier was already destroyed. sawEarlierGone starts true,
  // so the test also fails if Later is never destroyed.
  struct Later : TFeature {
    const bool* earlierGone;
    bool* sawEarlierGone;
    Later(const bool* e, bool* s) : earlierGone(e), sawEarlierGone(s) {}
    ~Later() override { *sawEarlierGone = *earlierGone; }
  };
  bool earlierGone = false;
  bool sawEarlierGone = true;
  auto form = MakeForm();
  form->AddFeature<Earlier>(&earlierGone);
  form->AddFeature<Later>(&earlierGone, &sawEarlierGone);
  form.reset();
  EXPECT_TRUE(earlierGone);
  EXPECT_FALSE(sawEarlierGone);
}

TEST_F(MainFormTest, FirstPageShowsTheVersionLabelOrOnlyTheUpgradeDialog) {
  const Call label{"JsRunSimple", {"ورژن 6.0.1", "FirstpageVrsion"}};
  const auto upgrade = [](const char* n) {
    return Call{"ShowDialogMsg",
                {std::string("موتور وب این سیستم (WebKitGTK) نسخه ") + n +
                 " است و کلوو نسخه 10 یا بالاتر را لازم دارد. لطفا بسته WebKitGTK سیستم را به‌روز کنید."}};
  };
  // A non-empty override beats the engine version: "9" fails even with engine "605.1.15". Only the
  // leading number counts, so "9.0.8112.16421" also reads as 9. Engine "605.1.15" passes when
  // there is no override. Missing or unreadable versions are shown as 0. Every case still pushes
  // page 0.
  const std::vector<EngineCase> cases = {
      {"9", "605.1.15", {upgrade("9")}}, {"9.0.8112.16421", "", {upgrade("9")}},
      {"11.0.22621", "", {label}},       {"", "605.1.15", {label}},
      {"", "", {upgrade("0")}},  // no version at all counts as too old
      {"", "garbage", {upgrade("0")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overrideVersion + "/" + c.engineVersion);
    page.Clear();
    shell.engineVersion = c.engineVersion;
    auto form = MakeForm(c.overrideVersion);
    Command(*form, "KelvoSch:firstPageloaded()");
    EXPECT_EQ(page.calls, c.page);
    EXPECT_EQ(form->Stack, std::vector<int>{0});
  }
}

TEST_F(MainFormTest, StoredCredentialsTakeOverFromTheVersionLabel) {
  auto form = MakeForm("11");
  int signIns = 0;
  // A hook that returns true replaces the version label, so the page gets no calls.
  form->FirstPageAutoSignIn = [&] { return ++signIns > 0; };
  Command(*form, "KelvoSch:firstPageloaded()");
  EXPECT_EQ(signIns, 1);
  EXPECT_TRUE(page.calls.empty());

  // Too old an engine stops before the sign-in.
  auto old = MakeForm("9");
  old->FirstPageAutoSignIn = [&] { return ++signIns > 0; };
  // Version 9 fails the gate before the hook is called, so signIns stays at 1.
  Command(*old, "KelvoSch:firstPageloaded()");
  EXPECT_EQ(signIns, 1);
}

TEST_F(MainFormTest, FullScreenOnlyForFlagOne) {
  auto form = MakeForm();
  // Only flag 1 turns full-screen on. Sending 1 again after 2 shows the state goes back on, not
  // just that it was set once.
  for (auto [address, expected] :
       std::vector<std::pair<std::string, bool>>{{"KelvoSch:FormFullScreense(1)", true},
                                                 {"KelvoSch:FormFullScreense(2)", false},
                                                 {"KelvoSch:FormFullScreense(1)", true},
                                                 {"KelvoSch:FormFullScreense(0)", false}}) {
    Command(*form, address);
    EXPECT_EQ(shell.fullScreen, expected) << address;
  }
}

TEST_F(MainFormTest, ThePageReachesTheShellHandlersAndTheDesktopNoOps) {
  auto form = MakeForm();
  std::vector<std::string> errors;
  SetLogSink([&](LogLevel, const std::string&, const std::string& m) { errors.push_back(m); });
  // Only True shows the page view, so pageViewShown ends at 1. The following no-op commands must
  // log nothing and send nothing to the page.
  Command(*form, "KelvoSch:ShowPageView(True)");
  Command(*form, "KelvoSch:ShowPageView(False)");
  for (const char* noOp :
       {"KelvoSch:SetStatuseBar()", "KelvoSch:SetStatuseBarColor(255)", "KelvoSch:KeyboardShow()",
        "KelvoSch:KeyboardHide()", "KelvoSch:KeyboardAutoShowModeSetNever()"}) {
    Command(*form, noOp);
  }
  SetLogSink({});
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(shell.pageViewShown, 1);
  EXPECT_TRUE(page.calls.empty());
  // A second form would register the same names: the table is per form, and
  // a feature registering a taken name fails at start-up.
  EXPECT_THROW(form->Commands().Register("firstpageloaded", [] {}), std::logic_error);
}

TEST_F(MainFormTest, TwoBackPressesAtTheRootWithinThreeSecondsClose) {
  auto form = MakeForm();
  form->FormCreate();
  Command(*form, "KelvoSch:firstPageloaded()");
  page.Clear();

  // The first press at the root only shows the exit toast and starts ExitTimer.
  form->BackKey();
  EXPECT_EQ(page.calls, (Calls{{"ShowToastMsg", {"برای خروج دوباره بازگشت را بزنید", "bottom"}}}));
  EXPECT_TRUE(form->ExitTimer.Enabled());
  ui.AdvanceBy(2999ms);
  // A second press 2999ms later closes the shell and adds no page call.
  form->BackKey();
  EXPECT_TRUE(shell.closed);
  EXPECT_EQ(page.calls.size(), 1u);
}

TEST_F(MainFormTest, BackPressesMoreThanThreeSecondsApartOnlyWarnTwice) {
  auto form = MakeForm();
  form->Feature<TNavigation>()->ResetStack({0, 1});
  form->BackKey();
  // After 3001ms the timer has lapsed, so the next press warns again instead of closing.
  ui.AdvanceBy(3001ms);
  EXPECT_FALSE(form->ExitTimer.Enabled());
  form->BackKey();
  EXPECT_FALSE(shell.closed);
  EXPECT_EQ(page.CallsOf("ShowToastMsg").size(), 2u);
}

TEST_F(MainFormTest, ThePlainExitRuleActsOnlyAtTheRoot) {
  auto form = MakeForm();
  // Without the navigation rules, neither an empty stack nor a deeper stack {0, 5} leads to a
  // warning or a close.
  form->BackKeyRules = nullptr;  // without the navigation rules
  for (const auto& stack : std::vector<std::vector<int>>{{}, {0, 5}}) {
    form->Feature<TNavigation>()->ResetStack(stack);
    form->BackKey();
    form->BackKey();
  }
  EXPECT_FALSE(shell.closed);
  EXPECT_TRUE(page.calls.empty());
}

TEST(ProcessFormats, UndoADecimalCommaLocale) {
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  SetProcessFormats();
  std::ostringstream out;
  out << 1.5;
  std::locale::global(previous);
  EXPECT_EQ(out.str(), "1.5");
}

TEST(ProcessFormats, KeepTheCharacterTypeGtkNeeds) {
  // SetProcessFormats must keep the character type as it was while setting number formatting to
  // "C". LC_CTYPE is put back to "C" afterwards so later tests start the same way.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  SetProcessFormats();
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::setlocale(LC_CTYPE, "C");
}

// What a link and the update dialog send: the address and an empty package.
TEST_F(MainFormTest, OpenUrlOpensOnlyWebAddressesAndRefusesTheRest) {
  struct Case {
    std::string address;
    bool opened;
  };
  // Only http and https addresses open, and the scheme matches in any case. Commas, parentheses
  // and semicolons after the host are allowed. file, javascript and ftp addresses are refused, as
  // are a bare host, an address with an embedded newline, and an empty one. Each refusal logs
  // exactly one line.
  const std::vector<Case> cases = {
      {"https://kelvo.ir/app/kelvo-6.0.2.deb", true},
      {"HTTP://a.bc/x,y(1);", true},
      {"file:///etc/passwd", false},
      {"/opt/kelvo/KelvoAppUI/homework.pdf", false},
      {"javascript:alert(1)", false},
      {"ftp://a.bc/file", false},
      {"www.kelvo.ir", false},
      {"https://a.bc/\n--new-window", false},
      {"", false},
  };
  auto form = MakeForm();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    shell.opened.clear();
    std::vector<std::string> errors;
    SetLogSink([&](LogLevel, const std::string&, const std::string& m) { errors.push_back(m); });
    form->Bridge.OnScriptMessage(
        nlohmann::json{{"name", "OpenURL"}, {"args", {c.address, ""}}}.dump());
    ui.RunPending();
    SetLogSink({});
    EXPECT_EQ(shell.opened,
              c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{});
    EXPECT_EQ(errors.size(), c.opened ? 0u : 1u);
  }
}

}  // namespace
}  // namespace kelvo
