#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Fakes.h"
#include "web/CommandTable.h"
#include "web/Functions.h"
#include "web/RowPages.h"

namespace kelvo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class RowPagesTest : public ::testing::Test {
 protected:
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::FakeShell shell;
  ScriptBridge bridge{page, ui};
  TFunctions f{bridge, shell, ""};
  CommandTable commands;
  TRowPages pages{commands, f, "TestRows", 20};

  static Html Row(std::size_t i) { return Text("<r" + std::to_string(i) + ">"); }
  static int Rows(const Html& html) {
    int n = 0;
    for (auto at = html.Str().find("&lt;r"); at != std::string::npos;
         at = html.Str().find("&lt;r", at + 1))
      ++n;
    return n;
  }
  static bool HasMark(const Html& html) { return html.Str().find("kv-more") != std::string::npos; }
};

// 45 rows: 20, 20, then the last 5 with no mark after them; a request past
// the end, or for a list replaced since, draws nothing.
TEST_F(RowPagesTest, DrawsAPageAtATimeAndEndsWithoutAMark) {
  const Html first = pages.Start(45, Row);
  EXPECT_EQ(Rows(first), 20);
  EXPECT_THAT(first.Str(), HasSubstr("data-more=\"TestRows\""));
  EXPECT_THAT(first.Str(), HasSubstr("data-list=\"1\""));
  const Html second = pages.More(1, false);
  EXPECT_EQ(Rows(second), 20);
  EXPECT_THAT(second.Str(), HasSubstr("&lt;r20&gt;"));
  EXPECT_TRUE(HasMark(second));
  const Html last = pages.More(1, false);
  EXPECT_EQ(Rows(last), 5);
  EXPECT_THAT(last.Str(), HasSubstr("&lt;r44&gt;"));
  EXPECT_FALSE(HasMark(last));
  EXPECT_TRUE(pages.More(1, false).Str().empty());
  EXPECT_EQ(pages.Drawn(), 45u);
}

TEST_F(RowPagesTest, ASearchTakesAllTheRest) {
  pages.Start(70, Row);
  const Html rest = pages.More(1, true);
  EXPECT_EQ(Rows(rest), 50);
  EXPECT_FALSE(HasMark(rest));
}

TEST_F(RowPagesTest, AListShortOfAPageHasNoMark) {
  for (std::size_t count : {0u, 1u, 20u}) {
    const Html html = pages.Start(count, Row);
    EXPECT_EQ(Rows(html), static_cast<int>(count));
    EXPECT_FALSE(HasMark(html)) << count;
  }
}

// A late request from a list the user has left, or from before a sign-out,
// never draws rows of the list shown now.
TEST_F(RowPagesTest, AStaleRequestDrawsNothing) {
  pages.Start(45, Row);
  const Html now = pages.Start(45, [](std::size_t i) { return Text("n" + std::to_string(i)); });
  EXPECT_THAT(now.Str(), HasSubstr("data-list=\"2\""));
  EXPECT_TRUE(pages.More(1, false).Str().empty());
  EXPECT_EQ(pages.Drawn(), 20u);
  pages.Clear();
  EXPECT_TRUE(pages.More(2, false).Str().empty());
}

// The page's request comes as the list's command; the rows go back to the
// page function with the command that names the list.
TEST_F(RowPagesTest, ThePageAsksByTheListsCommand) {
  pages.Start(25, Row);
  EXPECT_TRUE(commands.Dispatch({"TestRows", {"1", "0"}}));
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_EQ(page.calls[0].name, "MoreRows");
  ASSERT_EQ(page.calls[0].args.size(), 2u);
  EXPECT_EQ(page.calls[0].args[0], "TestRows");
  EXPECT_THAT(page.calls[0].args[1], HasSubstr("&lt;r24&gt;"));
  EXPECT_THAT(page.calls[0].args[1], Not(HasSubstr("kv-more")));
  page.Clear();
  EXPECT_TRUE(commands.Dispatch({"TestRows", {"1", "0"}}));
  EXPECT_TRUE(page.calls.empty()) << "nothing left to draw";
}

// Without pages a builder draws every row; with them the rows' data is let
// go once the list is drawn whole.
TEST_F(RowPagesTest, PagedRowsKeepsTheRowsOnlyWhileSomeRemain) {
  auto data = std::make_shared<int>(0);
  std::weak_ptr<int> watch = data;
  std::vector<std::shared_ptr<int>> rows(25, data);
  data.reset();
  const auto build = [](const std::shared_ptr<int>&) { return Text("x"); };
  EXPECT_EQ(PagedRows(nullptr, rows, build).Str(), std::string(25, 'x'));
  PagedRows(&pages, std::move(rows), build);
  EXPECT_FALSE(watch.expired());
  pages.More(1, false);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace kelvo
