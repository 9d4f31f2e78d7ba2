/*
 * Builds the pages of the registration popup and handles the page commands that move through them.
 * The pages are the registration form, its summary with the school and class rows, and three
 * digit-box pages: one for a verify code, one for a national code and one for a phone number.
 * KelvoRegister draws the form. KelvoRegisterGetSchlName loads the school code's rows into
 * classes_ and asks the page to run KelvoRegisterCheckInfo. KelvoRegisterCheckInfoCall keeps the
 * typed values in values_ and draws either the form again or the summary. KelvoRegisterGetParam
 * reads the page's value list and passes it to KelvoRegisterInsert, whose answer opens the verify
 * page. Every command is registered in the constructor, and SignOut clears values_ and classes_.
 */
#include "screens/Registration.h"

#include <array>
#include <utility>
#include <vector>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "app/Session.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/ScreenText.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/F7TypeDef.h"
#include "web/FrameWork7Functions.h"
#include "web/Markup.h"
#include "web/PageCommand.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// The popup that holds every page built here; the builders' markup is written into its content
// element, and its title into the title element.
constexpr const char* kRegistry = "KelvoRegistry";
constexpr const char* kRegistryTitle = "KelvoRegistry-title";
constexpr const char* kRegistryContent = "KelvoRegistry-popup-pagecontent";
// Separates the six values of the list that KelvoRegisterGetParam reads back from the page; a
// value containing this character splits the list into more than six parts, which
// ReadRegistrationValues refuses.
constexpr const char* kValueSeparator = "\u0006";
constexpr const char* kSchoolCodeNote =
    "*درصورتی که از طرف مدرسه کدی دریافت کرده اید، کد مد نظر را وارد نمایید در غیراین صورت نیازی "
    "به وارد کردن کد نیست.";
constexpr const char* kUnknownSchool =
    "کد وارد شده شما نامعتبر میباشد. مدرسه ای برای شما انتخاب نشد";
constexpr const char* kChooseClass = "* لطفا کلاس و مقطع تحصیلی ثبت نامی خود را انتخاب نمایید.";
constexpr const char* kConfirmText = "در صورت تایید اطلاعات روی دکمه تایید نهایی کلیک نمایید.";
constexpr const char* kPhoneMissing =
    "کاربر گرامی شماره تلفن شما در سامانه کلوو ثبت نشده است. لطفا شماره تلفن خود را وارد نمایید";

struct RegistrationRole {
  int code;
  const char* name;
};
// The roles offered at registration, in the order the select lists them; codes 2 and 5 are not
// among them, so RegistrationRoleName returns "" for those.
constexpr std::array<RegistrationRole, 4> kRegistrationRoles = {
    {{1, "معلم"}, {3, "دانش آموز"}, {4, "مدیر"}, {6, "معاون"}}};
// The one role code for which the summary adds a class select (see KelvoRegisterCheckInfoCall).
constexpr int kStudentRole = 3;

// Digits, codes and phone numbers keep their own direction.
Html InputRow(const std::string& id, const std::string& label, const std::string& value,
              bool digits = false) {
  // Digit fields get type "tel" and left-to-right text; every field's tap passes its own id to the
  // page's KeyPad call.
  return TextField({.id = id,
                    .label = label,
                    .value = value,
                    .placeholder = label,
                    .type = digits ? "tel" : "text",
                    .ltr = digits,
                    .onTap = KeyPadTap(id)});
}

// A hint under the input it explains.
Html Note(std::string_view text) {
  return Element("div").Class("kv-note").Add(text);
}
Html NoteRow(std::string_view text) {
  // Wrapped as a list item so the note sits among the form's input rows rather than outside the
  // list.
  return Element("li")
      .Class("item-content")
      .Child(Element("div").Class("item-inner").Child(Note(text)));
}

Html RoleSelect(const std::string& chosen) {
  std::vector<Option> options;
  for (const auto& role : kRegistrationRoles) {
    const std::string code = std::to_string(role.code);
    // Each option's value is the role code as text, and only the option equal to chosen is
    // selected; a chosen value outside the four codes selects none.
    options.push_back({code, role.name, code == chosen});
  }
  return Select({.id = "RgstRol", .label = "نوع کاربری"}, options);
}

// The form's buttons; the summary replaces them with its own. The row keeps
// its own margin, in line with the text above it (a block around it would
// inset it twice).
Html Buttons(const std::vector<Html>& buttons) {
  return Element("div").Id("RgstBtns").Child(ButtonRow(buttons));
}

// A digit box of a code, named by its place from the last digit (0) up.
Html DigitBox(int index, int count, const std::optional<Action>& lastDigitBlur,
              const std::string& fixed) {
  // Boxes are named PhInput0 for the last digit up to PhInput{count-1} for the first. before names
  // the next higher box and after the next lower: for count 6, index 5 has no before and PhInput4
  // as after, while index 0 has no after.
  const std::string id = "PhInput" + std::to_string(index);
  const std::string before = index + 1 < count ? "PhInput" + std::to_string(index + 1) : "";
  const std::string after = index > 0 ? "PhInput" + std::to_string(index - 1) : "";
  Element box("input");
  // Input passes the box and the one after it, and focus passes the box and the one before it, so
  // the page can move forward or check the box that came before.
  box.Id(id)
      .Class("kv-ltr")
      .Attr("type", "text")
      .Attr("inputmode", "numeric")
      .Attr("maxlength", "1")
      .Attr("aria-label", "رقم " + std::to_string(count - index))
      .On("input", Action::Page("OnInputCheckEmptyInputCol", {id, after}))
      .On("focus", Action::Page("OnFocuseCheckEmptyInputCol", {id, before}));
  // A fixed digit is shown and disabled, so the user types only the rest of the code.
  if (!fixed.empty()) box.Attr("value", fixed).Flag("disabled");
  // Only the last box (index 0) carries the blur action, so leaving it after the final digit runs
  // the same call as the page's button, where one is given.
  if (index == 0 && lastDigitBlur) box.On("blur", *lastDigitBlur);
  return box;
}

// count single-digit boxes in a left-to-right group: the first digit is typed
// into the leftmost box (the highest name), so the code reads as it is said.
Html PasscodeArea(std::string_view title, int count, const std::optional<Action>& lastDigitBlur,
                  const std::vector<std::pair<int, std::string>>& fixed = {}) {
  Element area("div");
  area.Id("PasscodeArea").Class("PasscodeArea kv-code").Attr("dir", "ltr");
  // Counts down so the highest-named box comes first in the markup and, with dir ltr, sits
  // leftmost: for count 11 the order is PhInput10, PhInput9, …, PhInput0.
  for (int i = count - 1; i >= 0; --i) {
    std::string digit;
    // A later pair for the same index overrides an earlier one; indexes outside 0..count-1 never
    // match and are ignored.
    for (const auto& [index, value] : fixed)
      if (index == i) digit = value;
    area.Child(DigitBox(i, count, lastDigitBlur, digit));
  }
  Element wrapper("div");
  wrapper.Id("Passcode").Class("PasscodeWrapper");
  // An empty title adds no header; the verify page passes none.
  if (!title.empty()) wrapper.Child(Element("div").Class("block-header").Add(title));
  return wrapper.Child(area);
}

Html Logo() {
  return Element("div")
      .Class("block text-align-center")
      .Child(Element("img")
                 .Class("kv-register-logo")
                 .Attr("src", "../img/logo.png")
                 .Attr("alt", "کلوو"));
}

// Typed digits may be Persian; the server compares ASCII digits.
std::string Digits(const std::string& text) {
  return NumberToAscii(text);
}

// A summary row: what was typed, under its label.
Html SummaryRow(std::string_view label, const Html& value) {
  return Element("div")
      .Class("kv-label-value")
      .Child(Element("span").Class("kv-label").Add(label))
      .Child(Element("span").Class("kv-value").Child(value));
}

// A value the page reads back (KelvoValue) and nobody sees.
Html Hidden(std::string_view id, std::string_view value) {
  return Element("label").Class("display-none").Id(id).Add(value);
}

Html Primary(std::string_view id, std::string_view label, const Action& action) {
  return ButtonHtml({.kind = ButtonKind::Primary,
                     .label = std::string(label),
                     .action = action,
                     .id = std::string(id)});
}
Html Secondary(std::string_view id, std::string_view label, const Action& action) {
  return ButtonHtml({.kind = ButtonKind::Secondary,
                     .label = std::string(label),
                     .action = action,
                     .id = std::string(id)});
}

}  // namespace

std::optional<TSchoolOfCode> SchoolOfCode(TMemTable& classes) {
  // An inactive or empty table yields no school. This happens when the code named none, or when
  // its request failed and emptied the table.
  if (!classes.Active() || classes.IsEmpty()) return std::nullopt;
  classes.First();
  // Name, level and id come from the first row alone, and the cursor is left on it.
  return TSchoolOfCode{classes.AsString("schlName"), classes.AsString("schlLevel"),
                       classes.AsString("schlId")};
}

std::string RegistrationRoleName(int role) {
  for (const auto& r : kRegistrationRoles)
    if (r.code == role) return r.name;
  return "";
}

std::string KelvoRegisterCreate(const TRegistrationValues& v) {
  // The summary replaces RgstListBox; the class card, the value list and
  // the buttons below it stay for the summary's own content.
  const Html form = FormList(
      {InputRow("RgstSName", "نام", v.SName), InputRow("RgstLName", "نام خانوادگی", v.LName),
       InputRow("RgstPNumber", "شماره تلفن", v.PNumber, true),
       InputRow("RgstMcode", "کد ملی", v.Mcode, true),
       NoteRow("*لطفا صفر های اول کد ملی را هم وارد نمایید."), RoleSelect(v.Rol),
       NoteRow(kSchoolCodeNote), InputRow("RgstSchlcode", "کد مدرسه", v.Schlcode, true)},
      "RgstList");
  // ClassListCard and RgstBtns start as they are and are rewritten by KelvoRegisterCheckInfoCall.
  // FScriptGateRgstUser is the element whose textContent KelvoRegisterGetParam reads.
  return (Logo() + Element("div").Id("RgstListBox").Child(form) +
          Element("div").Id("ClassListCard") +
          Element("div").Class("display-none").Id("FScriptGateRgstUser") +
          Buttons({Primary("RgstSubmit", "ثبت", Action::Page("RgstUser")),
                   Secondary("", "بازگشت", Action::Command("BackFunc"))}))
      .Take();
}

// Without a school, the hidden fields hold "NULL" for the name and "-1" for the id, and
// unknownTail is appended to the message; the summary passes an empty tail.
Html SchoolRow(const std::optional<TSchoolOfCode>& school, const std::string& unknownTail) {
  // Said in words and marked with an icon, not by its colour alone.
  if (!school)
    return Html(Element("span")
                    .Id("RgstSchoolState")
                    .Class("kv-school-state kv-bad")
                    .Child(Icon("error_outline"))
                    .Add(std::string(kUnknownSchool) + unknownTail)) +
           Hidden("RgstschlName", "NULL") + Hidden("RgstSchlId", "-1");
  // Both branches write the same hidden ids, RgstschlName and RgstSchlId, so the page reads them
  // the same way whichever branch was drawn.
  return Html(Element("span")
                  .Id("RgstSchoolState")
                  .Class("kv-school-state kv-good")
                  .Child(Icon("check_circle"))
                  .Add(" کد وارد شده مربوط به مدرسه " + school->Name + " در مقطع تحصیلی " +
                       school->Level + " است.")) +
         Hidden("RgstschlName", school->Name) + Hidden("RgstSchlId", school->Id);
}

Html RegisterClassCard(TMemTable& classes) {
  std::vector<Option> options;
  // Rows whose ClassId ServerId does not accept are skipped; each option's value is the accepted
  // id as a number turned back into text.
  for (classes.First(); !classes.Eof(); classes.Next()) {
    const auto id = ServerId(classes.AsString("ClassId"), "RegisterClassCard");
    if (!id) continue;
    options.push_back({std::to_string(*id), classes.AsString("ClassName")});
  }
  // Puts the cursor back on the first row instead of leaving it past the end after the loop.
  classes.First();
  // No usable class gives no card at all, rather than an empty select.
  if (options.empty()) return {};
  return Note(kChooseClass) + FormList({Select({.id = "RgstClass", .label = "کلاس"}, options)});
}

std::string KelvoRegisterCheckInfoPageCreate(const TRegistrationValues& v,
                                             const std::optional<TSchoolOfCode>& school) {
  // Rol arrives as text. For "3", the summary shows the student role's name and writes 3 into the
  // hidden RgstRol.
  const int role = CommandArgToInt(v.Rol);
  return (Html(Element("div").Class("block").Add(kConfirmText)) +
          Element("div")
              .Class("block kv-summary kv-facts")
              .Id("RgstSummary")
              .Child(SummaryRow("نام و نام خانوادگی :", Text(v.SName + " " + v.LName)))
              .Child(SummaryRow("کد ملی :", Element("span").Class("kv-ltr").Add(v.Mcode)))
              .Child(SummaryRow("نوع کاربری :", Text(RegistrationRoleName(role)) +
                                                    Hidden("RgstRol", std::to_string(role))))
              .Child(SummaryRow("مدرسه :", SchoolRow(school, "")))
              .Child(SummaryRow("شماره تلفن :", Element("span").Class("kv-ltr").Add(v.PNumber))))
      .Take();
}

std::string KelvoVerifyPageCreate(std::int64_t userId, const std::string& phone,
                                  const std::string& expectedCode, bool UpdatePassFlag) {
  // UpdatePassFlag chooses the word used in the texts, the command behind the edit-phone link, and
  // the 1 or 0 that the resend button passes back to GetKelvoVerifyCode.
  const std::string w = UpdatePassFlag ? "رمز عبور" : "کد عبور";
  const std::string uid = std::to_string(userId);
  // The server's code and the typed phone reach the page function as literal
  // arguments, whatever they hold.
  const Action send = Action::Page("VerifySendCode", {uid, phone, expectedCode});
  const Action edit = Action::Command(
      UpdatePassFlag ? "KelvoRgstEditPhoneNumber" : "KelvoInPhoneNumberPage", {userId});
  // The six-box area uses send as its last box's blur, the same action as the send button; the
  // resend button starts hidden by its display-none class.
  return (Html(Element("div")
                   .Class("kv-verify-wait")
                   .Add("لطفا تا دریافت " + w + " منتظر بمانید.")) +
          Element("div")
              .Class("block text-align-center")
              .Child(Element("div").Id("VerifyGauge").Class("gauge kv-gauge")) +
          PasscodeArea("", 6, send) +
          ButtonRow(
              {Primary("VerifySendBtn", "ارسال", send),
               Element("div")
                   .Id("SendCodeAgainBtn")
                   .Class("display-none")
                   .Child(Secondary("", "ارسال مجدد " + w,
                                    Action::Command("GetKelvoVerifyCode",
                                                    {userId, phone, UpdatePassFlag ? 1 : 0})))}) +
          Element("div")
              .Class("block")
              .Id("VerifyPhoneText")
              .Child(Text("لطفا " + w + " که به شماره ") +
                     Element("span").Class("kv-ltr").Add(phone).Done() +
                     Text(" ارسال میشود را وارد نمایید.")) +
          Element("div").Class("block").Child(ButtonHtml({.kind = ButtonKind::Link,
                                                          .label = "ویرایش شماره تلفن همراه",
                                                          .action = edit,
                                                          .id = "VerifyEditPhone"})))
      .Take();
}

std::string GetCodeMelliPageHtmlCreate() {
  // Ten boxes with no fixed digits and no blur action, so only the button sends;
  // KelvoGetPassWordpage focuses PhInput9, the first box.
  return (Html(Element("form").Class("list").Child(
              PasscodeArea("لطفا کد ملی خود را وارد کنید.", 10, std::nullopt))) +
          Element("div").Class("block").Child(
              Primary("LoginBtn", "ارسال رمز عبور", Action::Page("GetCodeMelli"))) +
          Element("div").Class("block").Add(
              "لطفا کد ملی خود را وارد نمایید<br>سپس روی دکمه ارسال رمز عبور کلیک کنید."))
      .Take();
}

std::string GetPhoneNumberPageHtmlCreate(const std::string& UId, int mode) {
  // The same call goes on the last box's blur and on the button. mode reaches the page call
  // unchanged: 0 from KelvoInPhoneNumberPage and 1 from KelvoRgstEditPhoneNumber.
  const Action call = Action::Page("GetPhoneNumber", {UId, mode});
  // Boxes 10 and 9, the first two digits, are fixed to "0" and "9", leaving nine to type;
  // DrawPhonePage focuses PhInput8, the first open box.
  return (Html(Element("form").Class("list").Child(
              PasscodeArea("لطفا شماره تلفن خودرا وارد کنید.", 11, call, {{10, "0"}, {9, "9"}}))) +
          Element("div").Class("block").Child(Primary("LoginBtn", "ارسال رمز عبور", call)) +
          Element("div").Class("block").Add("لطفا شماره تلفن همراه خود را وارد کنید.<br>سپس روی "
                                            "دکمه ارسال رمز عبور کلیک کنید."))
      .Take();
}

std::optional<TRegistrationValues> ReadRegistrationValues(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Splits at every separator and keeps empty parts. Two adjacent separators between a and b give
  // three parts with an empty middle; a text without a separator gives one part.
  for (;;) {
    const std::size_t at = list.find(kValueSeparator, from);
    parts.push_back(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + std::string_view(kValueSeparator).size();
  }
  // Exactly six values are accepted; any other count returns nothing, which KelvoRegisterGetParam
  // logs and answers with a dialog.
  if (parts.size() != 6) return std::nullopt;
  // The six fill SName through City in order; Schlcode stays empty, as the school later travels to
  // KelvoRegisterInsert as an id.
  return TRegistrationValues{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], ""};
}

// ---- the feature ----

TRegistration::TRegistration(const TFeatureShell& shell, TSession& session)
    : form_(shell.Form), navigation_(shell.Navigation), session_(session) {
  // Registering here makes every command callable as soon as the feature is built; each
  // registration calls back into this object.
  RegisterCommands();
}

void TRegistration::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("KelvoRegister", this, &TRegistration::KelvoRegister);
  c.Register("KelvoRegisterGetSchlName", this, &TRegistration::KelvoRegisterGetSchlName);
  c.Register("KelvoRegisterCheckInfoCall", this, &TRegistration::KelvoRegisterCheckInfoCall);
  c.Register("KelvoRegisterEditMod", this, &TRegistration::KelvoRegisterEditMod);
  c.Register("KelvoRegisterGetParam", this, &TRegistration::KelvoRegisterGetParam);
  c.Register("KelvoRegisterInsert", this, &TRegistration::KelvoRegisterInsert);
  c.Register("GetKelvoVerifyCode", this, &TRegistration::GetKelvoVerifyCode);
  c.Register("KelvoRgstLogin", this, &TRegistration::KelvoRgstLogin);
  c.Register("KelvoGetPassWordpage", this, &TRegistration::KelvoGetPassWordpage);
  c.Register("SendSMSKelvoVerifyCode", this, &TRegistration::SendSMSKelvoVerifyCode);
  c.Register("PhoneNumberCheck", this, &TRegistration::PhoneNumberCheck);
  c.Register("KelvoInPhoneNumberPage", this, &TRegistration::KelvoInPhoneNumberPage);
  c.Register("KelvoRgstEditPhoneNumber", this, &TRegistration::KelvoRgstEditPhoneNumber);
  c.Register("InPhoneNumber", this, &TRegistration::InPhoneNumber);
}

void TRegistration::SignOut() {
  // Clears the typed values and the last school code's rows so the next registration starts empty.
  values_ = {};
  classes_.EmptyDataSet();
  // Nobody is signed in now: a code asked for before the next sign-in is
  // never asked for the account that just left.
  form_.UserID = 0;
}

void TRegistration::OpenRegistry(const std::string& title) {
  // The title goes into the title element before the popup opens, and kPlaceRegistry is pushed
  // onto the navigation stack.
  form_.Functions.SimpleJsRun(title, kRegistryTitle);
  form_.Functions.OpenPopUp(kRegistry);
  navigation_.StackPush(kPlaceRegistry);
}

void TRegistration::KelvoRegister() {
  values_ = {};
  // The role select starts on code "1", the first role offered; every other field is drawn empty.
  values_.Rol = "1";
  OpenRegistry("ثبت نام");
  form_.Functions.SimpleJsRun(KelvoRegisterCreate(values_), kRegistryContent);
}

// Rows or no rows, the page is asked to run KelvoRegisterCheckInfo with 0. A failure empties the
// table and only shows a toast, so no summary is drawn.
void TRegistration::KelvoRegisterGetSchlName(const std::string& SchlCode, int /*RgstRol*/) {
  // The handlers hold a reference to the member table, which lives as long as this object.
  TMemTable& classes = classes_;
  const auto collect = [this] {
    form_.Functions.CallPage(PageCallText("KelvoRegisterCheckInfo", {Bare(0)}));
  };
  // The school code is sent in ASCII digits.
  form_.Requester.Request({"KelvoRgstSchlCode", {{"SchlCode", Digits(SchlCode)}}, kKindOp})
      .Into(classes)
      // A code that names no school must not leave an earlier code's school
      // in the table, or the summary would offer that school's classes.
      .OnEmpty([&classes, collect] {
        classes.EmptyDataSet();
        collect();
      })
      .OnRows([collect](TMemTable&) { collect(); })
      .OnFail([this, &classes] {
        classes.EmptyDataSet();
        form_.Functions.Toast(std::string(kConnectionFailedToast));
      })
      .Send();
}

void TRegistration::KelvoRegisterCheckInfoCall(
    bool EditModeFlag, const std::string& RgstSName, const std::string& RgstLName,
    const std::string& RgstPNumber, const std::string& RgstMcode, const std::string& RgstRol,
    const std::string& RgstCity, const std::string& RgstSchlcode) {
  // Phone, national code and school code are kept in ASCII digits; names, role and city are kept
  // as typed.
  values_ = {RgstSName, RgstLName, Digits(RgstPNumber), Digits(RgstMcode),
             RgstRol,   RgstCity,  Digits(RgstSchlcode)};
  TFunctions& f = form_.Functions;
  // Edit mode rewrites the whole popup content with the form filled from these values, which also
  // restores the form's own buttons.
  if (EditModeFlag) {
    f.SimpleJsRun(KelvoRegisterCreate(values_), kRegistryContent);
    return;
  }
  TMemTable& classes = classes_;
  // The school comes from the rows KelvoRegisterGetSchlName loaded last; an empty table gives the
  // unknown-code row.
  const auto school = SchoolOfCode(classes);
  f.SimpleJsRun(KelvoRegisterCheckInfoPageCreate(values_, school), "RgstListBox");
  const bool student = CommandArgToInt(RgstRol) == kStudentRole;
  // Only a student with a known school gets the class select. For anyone else the card is set
  // empty, which clears a card left from an earlier summary.
  f.SimpleJsRun(student && school ? RegisterClassCard(classes).Str() : "", "ClassListCard");
  // The form's buttons are replaced: approve runs the page's RgstUserTaeedNahayi, and edit runs
  // KelvoRegisterEditMod.
  f.SimpleJsRun(
      ButtonRow({Primary("RgstApprove", "تایید نهایی", Action::Page("RgstUserTaeedNahayi")),
                 Secondary("RgstEdit", "ویرایش اطلاعات", Action::Command("KelvoRegisterEditMod"))})
          .Str(),
      "RgstBtns");
}

void TRegistration::KelvoRegisterEditMod() {
  // Scrolls the popup to the top, then asks the page to run KelvoRegisterCheckInfo with -1, where
  // a fetched school code passes 0.
  form_.Functions.ScrollPageTop(kRegistryContent);
  form_.Functions.CallPage(PageCallText("KelvoRegisterCheckInfo", {Bare(-1)}));
}

void TRegistration::KelvoRegisterGetParam(int RgstClassId, int RgstSchlId) {
  // The values as text: markup would turn "&" into "&amp;" and the server
  // would store the changed name.
  form_.Bridge.RunClientScript(
      "document.getElementById('FScriptGateRgstUser').textContent",
      [this, RgstClassId, RgstSchlId](const std::string& list) {
        const auto v = ReadRegistrationValues(list);
        if (!v) {
          LogError("Registration", "the registration value list lacks its six values");
          form_.Functions.Dialog(std::string(kTryAgainDialog));
          return;
        }
        // The school and class ids go as text; the other values come from the page's list, not
        // from values_.
        KelvoRegisterInsert(v->SName, v->LName, v->PNumber, v->Mcode, v->Rol, v->City,
                            std::to_string(RgstSchlId), std::to_string(RgstClassId));
      });
}

void TRegistration::KelvoRegisterInsert(const std::string& RgstSName, const std::string& RgstLName,
                                        const std::string& RgstPNumber,
                                        const std::string& RgstMcode, const std::string& RgstRol,
                                        const std::string& RgstCity, const std::string& RgstSchlId,
                                        const std::string& RgstClassId) {
  // The phone and national code are sent, and kept for the verify step, in ASCII digits.
  const std::string phone = Digits(RgstPNumber);
  const std::string mcode = Digits(RgstMcode);
  ApiRequest request{"KelvoRgstInUp",
                     {{"UserSname", RgstSName},
                      {"UserLname", RgstLName},
                      {"UserPhoneNumber", phone},
                      {"UserMcode", mcode},
                      {"UserRol", RgstRol},
                      {"AddrCity", RgstCity},
                      {"UserSchlId", RgstSchlId},
                      {"RgstClassId", RgstClassId},
                      {"UserAppVersion", std::to_string(kClientVersion)},
                      {"UserDevice", LoginDeviceText(form_.GetIEVersion())}},
                     kKindOp};
  // Only the ExexFuncFlag message is handled. It stores the national code for KelvoRgstLogin and
  // opens the verify page with an empty expected code.
  form_.Requester.Request(std::move(request))
      .OnMessage("ExexFuncFlag",
                 [this, phone, mcode] {
                   form_.UserMeliCode = mcode;
                   DrawVerifyPage(phone, "", false);
                 })
      .Send();
}

void TRegistration::DrawVerifyPage(const std::string& phone, const std::string& expectedCode,
                                   bool UpdatePassFlag) {
  TFunctions& f = form_.Functions;
  // The verify page's send, resend and edit actions carry form_.UserID.
  f.SimpleJsRun(KelvoVerifyPageCreate(form_.UserID, phone, expectedCode, UpdatePassFlag),
                kRegistryContent);
  // A circle gauge of size 80 with a border of 5; its count text of 60 matches the 60 given to
  // GaugeTimer below.
  Tf7Gauge g;
  g.Atype = "circle";
  g.Avalue = "1";
  g.Asize = "80";
  g.AborderWidth = "5";
  g.AvalueText = "60";
  // The ring and its count take the colour the stylesheet gives the gauge.
  g.AborderColor = "currentColor";
  g.AvalueTextColor = "currentColor";
  GaugeCreate(f, "#VerifyGauge", g);
  GaugeTimer(f, "#VerifyGauge", 60);
  // PhInput5 is the first of the six code boxes.
  focuselement(f, "PhInput5");
}

void TRegistration::GetKelvoVerifyCode(const std::string& UId, const std::string& UserPhoneNumber,
                                       int UpdatePassFlag) {
  // Any non-zero flag counts as a password update.
  const bool updatePass = UpdatePassFlag != 0;
  const std::string phone = Digits(UserPhoneNumber);
  form_.Requester
      .Request({"KelvoGetVerifyCode",
                {{"UserId", UId},
                 {"UserPhoneNumber", phone},
                 {"UpdatePassFlag", updatePass ? "1" : "0"}},
                kKindOp})
      .OnRows([this, phone, updatePass](TMemTable& t) {
        // RandomPass from the first row becomes the expected code in the page's send action; no
        // rows shows the connection toast instead.
        DrawVerifyPage(phone, t.AsString("RandomPass"), updatePass);
      })
      .OnEmpty([this] { form_.Functions.Toast(std::string(kConnectionFailedToast)); })
      .Send();
}

void TRegistration::KelvoRgstLogin(const std::string& pass) {
  // Signs in with the national code stored by the registration insert or by the password SMS
  // request.
  session_.LogIn(form_.UserMeliCode, pass);
}

void TRegistration::KelvoGetPassWordpage() {
  OpenRegistry("بازیابی رمز عبور");
  form_.Functions.SimpleJsRun(GetCodeMelliPageHtmlCreate(), kRegistryContent);
  // PhInput9 is the first of the ten national-code boxes.
  focuselement(form_.Functions, "PhInput9");
}

void TRegistration::SendSMSKelvoVerifyCode(const std::string& CodeMelli) {
  const std::string mcode = Digits(CodeMelli);
  form_.Requester.Request({"KelvoSendUserPassSMS", {{"UserMcode", mcode}}, kKindOp})
      .OnRows([this, mcode](TMemTable& t) {
        // The code signs in with this national code on the first page.
        form_.UserMeliCode = mcode;
        // The national code is stored before the server's message answer is shown.
        ShowMessageAnswer(form_.Functions, ReadMessageAnswer(t));
      })
      .Send();
}

bool TRegistration::PhoneNumberCheck() {
  // A stored phone number passes. Otherwise a dialog offers the phone page for this user, and the
  // check returns false.
  if (!form_.LogInDetails.AsString("UserPhoneNumber").empty()) return true;
  form_.Functions.KelvoCustomDialog(
      "", kPhoneMissing, "الان", "بعدا",
      CommandAddress("KelvoInPhoneNumberPage", {std::to_string(form_.UserID)}), "", true);
  return false;
}

void TRegistration::DrawPhonePage(const std::string& UId, int mode) {
  form_.Functions.SimpleJsRun(GetPhoneNumberPageHtmlCreate(UId, mode), kRegistryContent);
  focuselement(form_.Functions, "PhInput8");
}

void TRegistration::KelvoInPhoneNumberPage(const std::string& UId) {
  form_.Functions.OpenPopUp(kRegistry);
  // PushUnlessOnTop rather than StackPush: this page is also reached from the verify page's edit
  // link while the popup is already on top.
  navigation_.PushUnlessOnTop(kPlaceRegistry);
  DrawPhonePage(UId, 0);
}

void TRegistration::KelvoRgstEditPhoneNumber(const std::string& UId) {
  // Redraws only the content of the open popup, in mode 1.
  DrawPhonePage(UId, 1);
}

void TRegistration::InPhoneNumber(const std::string& PhoneNumber, const std::string& Uid) {
  form_.Requester
      .Request(
          {"SetPhoneNumber", {{"UserId", Uid}, {"UserPhoneNumber", Digits(PhoneNumber)}}, kKindOp})
      .OnMessage("ExecFlag", [this] { navigation_.BackFunc(); })
      .Send();
}

}  // namespace kelvo
