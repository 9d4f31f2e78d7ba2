// The password form that the side panel's entry opens, as the page receives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Navigation.h"
#include "unit/session/FormFixture.h"

namespace kelvo::test {
namespace {

using ::testing::ElementsAre;
using Call = FakePageHost::Call;

const char* const kForm =
    "<div class='block text-align-center'> <img class=''   id='' style='' "
    " src='../img/PassWordLock.png' width='96'  height='96' ></div>"
    "<form class='list inline-labels' id='ChangePassForm'><ul>"
    "<li class='item-content item-input'><div class='item-inner'><div class='item-input-wrap'>"
    "<input id = 'Pass'  type='password'  placeholder='رمز عبور جدید'  class=''  style=''  "
    "value=''  name='Pass'  maxlength=''  max=''  min=''  oninput=''  "
    "onclick='KeyPad(\"#Pass\")'  onfocus=''  onblur='' required validate "
    "pattern='[a-zA-Z0-9]+' data-error-message='لطفا با کیبورد انگلیسی وارد نمایید!'>"
    "<span class='input-clear-button'></span></div></div></li>"
    "<li class='item-content item-input'><div class='item-inner'><div class='item-input-wrap'>"
    "<input id = 'RePass'  type='password'  placeholder='تکرار رمز عبور'  class=''  style=''  "
    "value=''  name='RePass'  maxlength=''  max=''  min=''  oninput=''  "
    "onclick='KeyPad(\"#RePass\")'  onfocus=''  onblur='' required validate "
    "pattern='[a-zA-Z0-9]+' data-error-message='لطفا با کیبورد انگلیسی وارد نمایید!'>"
    "<span class='input-clear-button'></span></div></div></li>"
    "</ul></form><div class='block'><div class='row'>"
    "<a id='' class='button col button-fill color-green' style='' "
    "onclick='UpdatePassword()' >ثبت</a>"
    "<a id='' class='button col button-fill color-red' style='' "
    "onclick='location.href=\"KelvoSch:BackFunc()\"' >انصراف</a>"
    "</div></div>";

class ChangePasswordPanelTest : public FormFixture {};

TEST_F(ChangePasswordPanelTest, SidePanelEntryDrawsTheFormAndCancelStepsBack) {
  Form().Feature<TNavigation>()->ResetStack({0, 1});
  Command("PassPagePanelOpen(0)");

  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 51}));
  EXPECT_THAT(page.CallsOf("JsRunSimple"),
              ElementsAre(Call{"JsRunSimple", {"تغییر رمز عبور", "panel-popup-title"}}));
  EXPECT_THAT(page.CallsOf("JsRun"),
              ElementsAre(Call{"JsRun", {kForm, "panel-popup-page", "0", "0"}}));
  // Without the sign-out offer the toolbar is left hidden.
  EXPECT_TRUE(page.CallsOf("AddOrRemoveClass").empty());

  // The cancel link's address is a command the form knows, and it undoes the panel.
  page.Clear();
  Command("BackFunc()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
  EXPECT_THAT(page.CallsOf("ClosePopUpM"), ElementsAre(Call{"ClosePopUpM", {".panel-popup"}}));
}

}  // namespace
}  // namespace kelvo::test
