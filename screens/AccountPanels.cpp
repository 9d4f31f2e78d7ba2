#include "screens/AccountPanels.h"

#include "app/MainForm.h"
#include "web/F7TypeDef.h"
#include "web/FrameWork7HtmlCreate.h"
#include "web/Functions.h"
#include "web/PageCommand.h"

namespace kelvo {
namespace {

// The page checks the same pattern before it sends the password: the server
// compares passwords as typed, so only Latin letters and digits go through.
constexpr const char* kPasswordValidate =
    "required validate pattern='[a-zA-Z0-9]+' "
    "data-error-message='لطفا با کیبورد انگلیسی وارد نمایید!'";

std::string QuotedForScript(const std::string& text) {
  return "\"" + text + "\"";
}

std::string PasswordRow(const std::string& id, const std::string& placeholder) {
  Tf7Input in;
  in.AId = id;
  in.AName = id;
  in.AType = "password";
  in.APlaceholder = placeholder;
  in.Arequiredvalidate = kPasswordValidate;
  // The desktop keypad only focuses the input, but the page still expects the call.
  in.AOnClick = "KeyPad(" + QuotedForScript("#" + id) + ")";
  return "<li class='item-content item-input'><div class='item-inner'>"
         "<div class='item-input-wrap'>" +
         F7InputCreate(in) + "<span class='input-clear-button'></span></div></div></li>";
}

std::string FormLink(const std::string& color, const std::string& onClick,
                     const std::string& text) {
  Tf7Btn link;
  link.AKind = 0;
  link.AClass = "col button-fill color-" + color;
  link.AOnClick = onClick;
  link.AText = text;
  return F7BtnCreate(link);
}

}  // namespace

std::string ChangePasswordForm() {
  Tf7Img lock;
  lock.ASrc = "../img/PassWordLock.png";
  lock.AWidth = "96";
  lock.AHeight = "96";
  return "<div class='block text-align-center'>" + F7ImgCreate(lock) +
         "</div>"
         "<form class='list inline-labels' id='ChangePassForm'><ul>" +
         PasswordRow("Pass", "رمز عبور جدید") + PasswordRow("RePass", "تکرار رمز عبور") +
         "</ul></form><div class='block'><div class='row'>" +
         FormLink("green", "UpdatePassword()", "ثبت") +
         // Cancel is an ordinary back step, so the stack and the popup stay in step.
         FormLink("red", CommandScript("BackFunc", {}), "انصراف") + "</div></div>";
}

void CreatePanelChangePassword(TFunctions& functions) {
  functions.SimpleJsRun("تغییر رمز عبور", "panel-popup-title");
  functions.JsRun(ChangePasswordForm(), "panel-popup-page", false, false);
}

void AddAccountPanels(TMainForm& form) {
  form.Sections.Set("CreatePanelChangePassword",
                    [&form](const TSectionArgs&) { CreatePanelChangePassword(form.Functions); });
}

}  // namespace kelvo
