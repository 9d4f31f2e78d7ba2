// The section check: every name a call may use is set once the features are
// built, or is still waiting for the feature that draws it. A feature that
// lands with a section must move the name from kSectionsNotYetBuilt to
// kSectionsBuilt, so the waiting list shrinks as features land.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/SectionNames.h"
#include "app/Sections.h"
#include "program/Features.h"
#include "support/Fakes.h"
#include "util/Log.h"

namespace kelvo {
namespace {

TEST(SectionNames, BuiltNamesAreSetAndWaitingNamesAreNot) {
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::InlinePool pool;
  test::FakeShell shell;
  TKelvoConfig config;
  config.BaseDir = "/nonexistent/run/bin";
  TMainForm form(TMainFormServices{page, ui, pool, shell, shell, ui, config, CreateFeatures});

  for (std::string_view name : kSectionsBuilt)
    EXPECT_TRUE(form.Sections.Has(name)) << name << " is listed as built, but no feature sets it";
  for (std::string_view name : kSectionsNotYetBuilt)
    EXPECT_FALSE(form.Sections.Has(name))
        << name << " is set by a feature: move it to kSectionsBuilt";
}

TEST(SectionNames, EachNameIsListedOnce) {
  std::set<std::string_view> seen;
  for (const auto& list :
       {std::vector<std::string_view>(kSectionsBuilt.begin(), kSectionsBuilt.end()),
        std::vector<std::string_view>(kSectionsNotYetBuilt.begin(), kSectionsNotYetBuilt.end())})
    for (std::string_view name : list) EXPECT_TRUE(seen.insert(name).second) << name;
}

TEST(SectionCalls, ASecondSetIsRefusedAndOnlyAnExplicitReplaceChangesASection) {
  TSectionCalls sections;
  std::vector<std::string> ran;
  sections.Set("DrowHome", [&](const TSectionArgs& a) { ran.push_back("first " + a.at(0)); });
  EXPECT_THROW(sections.Set("DrowHome", [&](const TSectionArgs&) { ran.push_back("second"); }),
               std::logic_error);
  EXPECT_TRUE(sections.Run("DrowHome", {"1"}));

  sections.Replace("DrowHome", [&](const TSectionArgs&) { ran.push_back("fixture"); });
  EXPECT_TRUE(sections.Run("DrowHome"));
  EXPECT_EQ(ran, (std::vector<std::string>{"first 1", "fixture"}));

  // A fixture's misspelt name fails loudly instead of recording nothing.
  EXPECT_THROW(sections.Replace("DrowHomee", nullptr), std::invalid_argument);
  // A section no feature has set yet is logged, not run.
  EXPECT_FALSE(sections.Run("DrowChat"));
}

// A section set from a member function reads its arguments as a page command
// does; too few, or one that does not read, is logged and runs nothing.
TEST(SectionCalls, AMemberSectionReadsItsArgumentsOrRunsNothing) {
  struct Drawer {
    void Draw(int index, bool login, const std::string& name) {
      seen.push_back(std::to_string(index) + (login ? " login " : " ") + name);
    }
    std::vector<std::string> seen;
  } drawer;
  TSectionCalls sections;
  sections.Set("DrowChat", &drawer, &Drawer::Draw);
  std::vector<std::string> logged;
  SetLogSink([&](LogLevel, const std::string&, const std::string& m) { logged.push_back(m); });
  const std::vector<TSectionArgs> calls = {
      {"3", "True", "a,b"}, {"x", "0", ""}, {"1", "True"}, {"1", "maybe", "n"}};
  for (const auto& args : calls) EXPECT_TRUE(sections.Run("DrowChat", args));
  SetLogSink({});
  EXPECT_EQ(drawer.seen, (std::vector<std::string>{"3 login a,b", "0 "}));
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("too few"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
