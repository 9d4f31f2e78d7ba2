/*
 * Tests the window and page state kept between starts. The pure helpers ZoomAfterKey, StoredZoom,
 * SanePlacement and ReadStyleChoice are checked case by case. Then real forms are built on a
 * temporary settings folder with a fake shell and page. Zoom and geometry reach the shell and the
 * settings file through TWindowState, and a fresh form built on the same folder reads them back.
 * The desktop's dark style reaches the page as DarkStyle calls only after firstPageloaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DarkStyle.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "app/WindowState.h"
#include "program/Features.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

namespace kelvo {
namespace {

using Call = test::FakePageHost::Call;
using Calls = std::vector<Call>;

// Percent zoom levels move along a fixed ladder; a step of 0 resets to 100. Levels below 50 or
// above 200 are pulled in, so 50 and 200 do not move further.
TEST(Zoom, KeysStepAsBrowsersDoAndStayWithinTheEnds) {
  struct Case {
    int percent, step, after;
  };
  const Case cases[] = {
      {100, 1, 110}, {110, 1, 125}, {175, 1, 200}, {200, 1, 200}, {100, -1, 90},
      {67, -1, 50},  {50, -1, 50},  {150, 0, 100}, {50, 0, 100},
      // A level between the steps goes to the next one either way.
      {105, 1, 110}, {105, -1, 100},
      // One outside the ends comes back inside.
      {300, -1, 200}, {10, 1, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoomAfterKey(c.percent, c.step), c.after) << c.percent << " step " << c.step;
}

// A stored zoom is clamped to 50..200 when it parses. Empty text, text that is not wholly a
// number, trailing garbage and a value too large for an int all give 100.
TEST(Zoom, AStoredZoomIsKeptWithinTheEnds) {
  const std::pair<std::string, int> cases[] = {
      {"150", 150}, {"50", 50},  {"200", 200}, {"500", 200}, {"-20", 50},
      {"", 100},    {"big", 100}, {"150x", 100}, {"99999999999999999999", 100},
  };
  for (const auto& [text, percent] : cases) EXPECT_EQ(StoredZoom(text), percent) << text;
}

// Size and Place are decided apart. A window that fits within the screen and is at least 400 by
// 600 keeps its size, but it keeps its position only if it lies wholly on the screen. In the
// far-off case, x + width would overflow an int, and it must still be refused.
TEST(WindowPlacement, AStoredWindowComesBackOnlyWhereItFits) {
  const TScreenArea screen{0, 0, 1024, 768};
  struct Case {
    const char* what;
    TWindowGeometry stored;
    bool size, place;
  };
  const Case cases[] = {
      {"on the screen", {100, 50, 800, 700}, true, true},
      {"the smallest window", {0, 0, 400, 600}, true, true},
      {"filling the screen", {0, 0, 1024, 768}, true, true},
      {"taller than the screen", {0, 0, 800, 1000}, false, false},
      {"wider than the screen", {0, 0, 2000, 700}, false, false},
      {"below the smallest window", {0, 0, 300, 500}, false, false},
      {"negative", {0, 0, -800, -700}, false, false},
      {"off the screen's right", {900, 0, 800, 700}, true, false},
      {"above the screen", {10, -40, 800, 700}, true, false},
      {"far off", {2147483000, 2147483000, 800, 700}, true, false},
  };
  for (const Case& c : cases) {
    const TWindowPlacement placement = SanePlacement(c.stored, screen);
    EXPECT_EQ(placement.Size, c.size) << c.what;
    EXPECT_EQ(placement.Place, c.place) << c.what;
  }
  // Without a known screen area, nothing stored is used.
  EXPECT_FALSE(SanePlacement({0, 0, 800, 700}, std::nullopt).Size);
}

// Each test gets a fresh temporary folder, so settings written by one form are read only by forms
// of the same test.
class WindowStateTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::InlinePool pool;
  test::FakeShell shell;

  std::unique_ptr<TMainForm> MakeForm(const std::string& style = "auto") {
    TKelvoConfig config;
    config.BaseDir = folder.Root();
    config.Style = style;
    return std::make_unique<TMainForm>(
        TMainFormServices{page, ui, pool, shell, shell, ui, config, CreateFeatures});
  }
  // Reads the settings file straight from the folder, so the tests see what the form wrote rather
  // than what it holds in memory.
  TSettings Settings() const { return TSettings(folder.Root()); }
};

TEST_F(WindowStateTest, TheZoomAndTheWindowAreKeptForTheNextStart) {
  {
    auto form = MakeForm();
    EXPECT_EQ(shell.zoom, 1);
    EXPECT_FALSE(shell.placed);
    auto& state = *form->Feature<TWindowState>();
    state.ZoomKey(1);
    state.ZoomKey(1);
    EXPECT_DOUBLE_EQ(shell.zoom, 1.25);
    // Two steps up from 100 reach 125, stored as the percent text, while the shell gets the factor
    // 1.25.
    EXPECT_EQ(Settings().Read(kSettingsZoom), "125");
    state.GeometryChanged({120, 80, 900, 700, false});
    // Only the last geometry reported before FormClose is stored and restored, including its fifth
    // field.
    state.GeometryChanged({40, 30, 800, 1000, true});
    form->FormClose();
  }
  // The shell is reset to 1 so that the 1.25 seen after the second form is one it set again from
  // the settings.
  shell.zoom = 1;
  auto form = MakeForm();
  EXPECT_DOUBLE_EQ(shell.zoom, 1.25);
  EXPECT_EQ(shell.placed, (TWindowGeometry{40, 30, 800, 1000, true}));
  EXPECT_TRUE(shell.placedWithPlace);
}

TEST_F(WindowStateTest, AStoredWindowThatNoLongerFitsTheScreenIsNotUsed) {
  // 900 is clamped to 200, so the shell gets 2. An 800 by 1000 window is taller than the 768
  // screen, so the shell is never placed.
  Settings().Write({{kSettingsZoom, "900"},
                    {kSettingsWinX, "0"},
                    {kSettingsWinY, "0"},
                    {kSettingsWinW, "800"},
                    {kSettingsWinH, "1000"}});
  shell.screenArea = TScreenArea{0, 0, 1024, 768};
  auto form = MakeForm();
  EXPECT_DOUBLE_EQ(shell.zoom, 2);
  EXPECT_FALSE(shell.placed);
}

TEST_F(WindowStateTest, AWindowThatNeverMovedStoresNothing) {
  auto form = MakeForm();
  form->FormClose();
  // Without a GeometryChanged call there is nothing to write, so the width stays unset.
  EXPECT_EQ(Settings().Read(kSettingsWinW), "");
}

// The first page is told once it has loaded, since it has no page functions
// before; later pages likewise, and a change while one shows at once.
TEST_F(WindowStateTest, ThePageFollowsTheDesktopsStyleAsItChanges) {
  auto form = MakeForm();
  EXPECT_FALSE(shell.darkStyleChanged);
  form->FormCreate();
  ASSERT_TRUE(shell.darkStyleChanged);
  // Before firstPageloaded the desktop change is only remembered; the page gets no DarkStyle call.
  shell.darkStyleChanged(true);
  EXPECT_TRUE(page.CallsOf("DarkStyle").empty());
  form->firstPageloaded();
  EXPECT_EQ(page.CallsOf("DarkStyle"), (Calls{{"DarkStyle", {"-1"}}}));
  // Telling the form "dark" again sends nothing new, and only the switch to light adds a call with
  // "0".
  shell.darkStyleChanged(true);
  shell.darkStyleChanged(false);
  EXPECT_EQ(page.CallsOf("DarkStyle"), (Calls{{"DarkStyle", {"-1"}}, {"DarkStyle", {"0"}}}));
}

TEST_F(WindowStateTest, AFixedStyleIsNotTheDesktops) {
  const std::pair<std::string, Calls> cases[] = {
      {"dark", Calls{{"DarkStyle", {"-1"}}}},
      {"light", Calls{}},
  };
  for (const auto& [style, calls] : cases) {
    page.Clear();
    // This clears the listener left by the previous case's form, so the check below sees only what
    // this form set.
    shell.darkStyleChanged = nullptr;
    auto form = MakeForm(style);
    form->FormCreate();
    form->firstPageloaded();
    EXPECT_FALSE(shell.darkStyleChanged) << style;
    EXPECT_EQ(page.CallsOf("DarkStyle"), calls) << style;
  }
  // A style name the reader does not know falls back to following the desktop.
  EXPECT_EQ(ReadStyleChoice("purple"), StyleChoice::Auto);
}

}  // namespace
}  // namespace kelvo
