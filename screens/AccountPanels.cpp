#include "screens/AccountPanels.h"

#include "app/MainForm.h"
#include "util/RequiredFuncPackage.h"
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

// Tag codes are digits; Persian ones too, which the client turns into ASCII.
constexpr const char* kTagValidate =
    "inputmode='numeric' required validate pattern='[0-9۰-۹]+' "
    "data-error-message='لطفا فقط عدد وارد کنید!'";

std::string InputRow(const std::string& id, const std::string& type, const std::string& placeholder,
                     const char* validate) {
  Tf7Input in;
  in.AId = id;
  in.AName = id;
  in.AType = type;
  in.APlaceholder = placeholder;
  in.Arequiredvalidate = validate;
  // The desktop keypad only focuses the input, but the page still expects the call.
  in.AOnClick = "KeyPad(" + QuotedForScript("#" + id) + ")";
  return "<li class='item-content item-input'><div class='item-inner'>"
         "<div class='item-input-wrap'>" +
         F7InputCreate(in) + "<span class='input-clear-button'></span></div></div></li>";
}

std::string PasswordRow(const std::string& id, const std::string& placeholder) {
  return InputRow(id, "password", placeholder, kPasswordValidate);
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

std::string TagPanelForm(const std::string& firstTagId) {
  const std::string tag = firstTagId.empty() ? "ثبت نشده" : EscapeUserText(firstTagId);
  return "<br><div class='block-strong'><label style='font-size:20px;color:red'>*</label>"
         "<label>  مقدار آیدی تگ شما در حال حاضر</label><label>&nbsp;</label><label "
         "id='CurrentTagId'>" +
         tag +
         "</label><label>&nbsp;</label><label> است.  </label></div>"
         "<form class='list inline-labels' id='TagForm'><ul>" +
         InputRow("TagId", "text", "کد تگ", kTagValidate) +
         InputRow("ReTagId", "text", "تکرار کد تگ", kTagValidate) +
         "</ul></form><div class='block'><div class='row'>" + FormLink("green", "Tag()", "ثبت") +
         FormLink("red", CommandScript("BackFunc", {}), "انصراف") + "</div></div>";
}

void CreatePanelTag(TFunctions& functions, const std::string& firstTagId) {
  functions.SimpleJsRun("ثبت شماره تگ", "panel-popup-title");
  functions.JsRun(TagPanelForm(firstTagId), "panel-popup-page", false, false);
}

void AddAccountPanels(TMainForm& form) {
  form.Sections.Set("CreatePanelChangePassword",
                    [&form](const TSectionArgs&) { CreatePanelChangePassword(form.Functions); });
}

}  // namespace kelvo
