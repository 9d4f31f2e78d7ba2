#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "unit/session/FormFixture.h"
#include "util/Log.h"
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

// The page's answer to the read of element `id`, as the client's script gives
// it: a marker when the element exists, nothing when it does not.
struct CopyCase {
  const char* label;
  std::string pageAnswer;  // "" also stands for a script that failed
  std::string clipboard;
  std::vector<Call> calls;
  bool logged;
};

TEST_F(ClipboardTest, CopyTxtCopiesOnlyWhatAnExistingElementHolds) {
  // The script the client runs for the id; the fake page answers it per case.
  Command("CopyTxt(Msg)");
  ASSERT_EQ(page.scripts.size(), 1u);
  const std::string script = page.scripts[0];
  EXPECT_NE(script.find("document.getElementById(\"Msg\")"), std::string::npos) << script;

  const std::vector<CopyCase> cases = {
      {"value",
       "found:۱۴۰۱ \"text\"",
       "۱۴۰۱ \"text\"",
       {{"ShowToastMsg", {"کپی شد", "center"}}},
       false},
      {"empty input", "found:", "", {{"ShowToastMsg", {"کپی شد", "center"}}}, false},
      {"missing element", "", "kept", {}, true},
      {"unexpected answer", "undefined", "kept", {}, true},
  };
  std::vector<std::string> errors;
  SetLogSink([&](LogLevel, const std::string&, const std::string& m) { errors.push_back(m); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    errors.clear();
    page.Clear();
    page.scriptResults[script] = c.pageAnswer;
    shell.clipboard = "kept";
    Command("CopyTxt(Msg)");
    EXPECT_EQ(shell.clipboard, c.clipboard);
    EXPECT_EQ(page.calls, c.calls);
    EXPECT_EQ(!errors.empty(), c.logged);
  }
  SetLogSink({});
}

TEST_F(ClipboardTest, CopyTxtKeepsAHostileIdInsideItsString) {
  // The page may send any text as the id; %22 and %60 arrive as " and `.
  Command("CopyTxt(x%22+alert%601%60+%22)");
  ASSERT_EQ(page.scripts.size(), 1u);
  EXPECT_NE(page.scripts[0].find("document.getElementById(\"x\\\"+alert`1`+\\\"\")"),
            std::string::npos)
      << page.scripts[0];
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
