#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "unit/session/FormFixture.h"
#include "util/ZoneOffset.h"

namespace kelvo {
namespace {

using Call = test::FakePageHost::Call;
using ClipboardTest = test::FormFixture;

TEST_F(ClipboardTest, PasteTxtPutsTheClipboardIntoTheInput) {
  shell.clipboard = "say \"hi\", then go";
  Command("PasteTxt(Msg)");
  EXPECT_EQ(page.calls, (std::vector<Call>{
                            {"JsRunSetInputValue", {"say \"hi\", then go", "Msg"}},
                            {"ShowToastMsg", {"الصاق شد", "center"}},
                        }));
}

TEST_F(ClipboardTest, CopyTxtPutsTheInputValueOnTheClipboard) {
  page.scriptResults["document.getElementById(\"Msg\").value"] = "۱۴۰۱ text";
  Command("CopyTxt(Msg)");
  EXPECT_EQ(shell.clipboard, "۱۴۰۱ text");
  EXPECT_EQ(page.calls, (std::vector<Call>{{"ShowToastMsg", {"کپی شد", "center"}}}));
}

TEST_F(ClipboardTest, CopyTxtKeepsAHostileIdInsideItsString) {
  // The page may send any text as the id; %22 and %60 arrive as " and `.
  Command("CopyTxt(x%22+alert%601%60+%22)");
  ASSERT_EQ(page.scripts.size(), 1u);
  EXPECT_EQ(page.scripts[0], "document.getElementById(\"x\\\"+alert`1`+\\\"\").value");
}

using LocalTimeTest = test::FormFixture;

TEST_F(LocalTimeTest, StartUpTakesTheOffsetFromTheZoneDatabase) {
  if (!std::filesystem::exists(kTehranZoneFile)) GTEST_SKIP() << "no tzdata";
  using namespace std::chrono;
  ui.SetNow(sys_days{year{2026} / 12 / 12} + hours{9});
  Form().FormCreate();
  EXPECT_EQ(Form().UTCH, 3);
  EXPECT_EQ(Form().UTCM, 30);

  // In 2020 summer time was still kept: the offset follows the database.
  form.reset();
  ui.SetNow(sys_days{year{2020} / 6 / 1});
  Form().FormCreate();
  EXPECT_EQ(Form().UTCH, 4);
  EXPECT_EQ(Form().UTCM, 30);
}

}  // namespace
}  // namespace kelvo
