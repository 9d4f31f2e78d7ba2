/*
 * Builds the markup of two account forms, the password change and the identity tag, and writes
 * each with its title into the shared popup. The title goes to the panel-popup-title element and
 * the form to panel-popup-page. Both forms share one field builder, and a pair of buttons whose
 * cancel is an ordinary back step. AddAccountPanels registers only the password panel as a form
 * section, while CreatePanelTag is left to callers that know the current tag.
 */
#include "screens/AccountPanels.h"

#include "app/MainForm.h"
#include "screens/ScreenText.h"
#include "web/Functions.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// A labelled field of a form; the page checks what is typed before it sends.
Html FormField(const std::string& id, const std::string& label, const std::string& type,
               bool ltr) {
  // The placeholder repeats the label, and the same id names the field and goes to KeyPadTap.
  // Every field built here is required.
  return TextField({.id = id,
                    .label = label,
                    .placeholder = label,
                    .type = type,
                    .required = true,
                    .ltr = ltr,
                    .onTap = KeyPadTap(id)});
}

// Submit, and cancel as an ordinary back step, so the stack and the popup
// stay in step.
Html FormButtons(const Action& submit) {
  return ButtonRow({ButtonHtml({.kind = ButtonKind::Primary, .label = "ثبت", .action = submit}),
                    ButtonHtml({.kind = ButtonKind::Secondary,
                                .label = "انصراف",
                                .action = Action::Command("BackFunc")})});
}

}  // namespace

// The lock picture has an empty alt, so screen readers pass over it. Submitting runs the page's
// UpdatePassword on the form named ChangePassForm.
std::string ChangePasswordForm() {
  // Passwords are Latin letters and digits, typed left to right.
  return (Html(Element("div").Class("block text-align-center").Child(
              Element("img").Class("kv-lock-picture").Attr("src", "../img/PassWordLock.png")
                  .Attr("alt", ""))) +
          FormList({FormField("Pass", "رمز عبور جدید", "password", true),
                    FormField("RePass", "تکرار رمز عبور", "password", true)},
                   "ChangePassForm") +
          FormButtons(Action::Page("UpdatePassword")))
      .Take();
}

void CreatePanelChangePassword(TFunctions& functions) {
  // The title is written first, into the popup's title element, and then the form into its page
  // element.
  functions.SimpleJsRun("تغییر رمز عبور", "panel-popup-title");
  functions.JsRun(ChangePasswordForm(), "panel-popup-page", false, false);
}

std::string TagPanelForm(const std::string& firstTagId) {
  const std::string tag = firstTagId.empty() ? "ثبت نشده" : firstTagId;
  // The current tag sits in a left-to-right span with id CurrentTagId. Both tag fields are of type
  // tel, and submitting runs the page's Tag.
  return (Html(Element("div").Class("block-strong kv-tag-now").Child(
              Text("مقدار آیدی تگ شما در حال حاضر ") +
              Element("span").Id("CurrentTagId").Class("kv-ltr").Add(tag).Done() +
              Text(" است."))) +
          FormList({FormField("TagId", "کد تگ", "tel", true),
                    FormField("ReTagId", "تکرار کد تگ", "tel", true)},
                   "TagForm") +
          FormButtons(Action::Page("Tag")))
      .Take();
}

void CreatePanelTag(TFunctions& functions, const std::string& firstTagId) {
  functions.SimpleJsRun("ثبت شماره تگ", "panel-popup-title");
  functions.JsRun(TagPanelForm(firstTagId), "panel-popup-page", false, false);
}

void AddAccountPanels(TMainForm& form) {
  // The lambda holds the form by reference, so the section must not outlive it. The section's
  // arguments are ignored.
  form.Sections.Set("CreatePanelChangePassword",
                    [&form](const TSectionArgs&) { CreatePanelChangePassword(form.Functions); });
}

}  // namespace kelvo
