// The password form that the side panel's entry opens, as the page receives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Navigation.h"
#include "screens/AccountPanels.h"
#include "support/SafeMarkup.h"
#include "unit/session/FormFixture.h"

namespace kelvo::test {
namespace {

using ::testing::ElementsAre;
using Call = FakePageHost::Call;

class ChangePasswordPanelTest : public FormFixture {};

TEST_F(ChangePasswordPanelTest, SidePanelEntryDrawsTheFormAndCancelStepsBack) {
  Form().Feature<TNavigation>()->ResetStack({0, 1});
  Command("PassPagePanelOpen(0)");

  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 51}));
  EXPECT_THAT(page.CallsOf("JsRunSimple"),
              ElementsAre(Call{"JsRunSimple", {"تغییر رمز عبور", "panel-popup-title"}}));
  const auto drawn = page.CallsOf("JsRun");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].args, (std::vector<std::string>{ChangePasswordForm(), "panel-popup-page", "0", "0"}));
  EXPECT_THAT(test::CommandsIn(ChangePasswordForm()),
              ElementsAre("KeyPad(\"#Pass\")", "KeyPad(\"#RePass\")", "UpdatePassword()", "BackFunc()"));
  // Without the sign-out offer the toolbar is left hidden.
  EXPECT_TRUE(page.CallsOf("AddOrRemoveClass").empty());

  // The cancel link's address is a command the form knows, and it undoes the panel.
  page.Clear();
  Command("BackFunc()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
  EXPECT_THAT(page.CallsOf("ClosePopUpM"), ElementsAre(Call{"ClosePopUpM", {".panel-popup"}}));
}

// Each field of the form says what it is for: a label a reader says and a
// person sees, tied to its input; the two fields had only placeholders.
TEST(ChangePasswordFormTest, EachFieldHasItsLabel) {
  const std::string form = ChangePasswordForm();
  for (const auto& [id, label] : {std::pair{"Pass", "رمز عبور جدید"}, std::pair{"RePass", "تکرار رمز عبور"}}) {
    SCOPED_TRACE(id);
    EXPECT_NE(form.find(std::string("<label for=\"") + id + "\">" + label + "</label>"), std::string::npos);
    EXPECT_NE(form.find(std::string("id=\"") + id + "\" type=\"password\""), std::string::npos);
  }
  EXPECT_TRUE(test::UnsafeMarkup(form).empty());
}

}  // namespace
}  // namespace kelvo::test
