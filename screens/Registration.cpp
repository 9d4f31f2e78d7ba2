#include "screens/Registration.h"

#include <array>
#include <utility>
#include <vector>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "app/Session.h"
#include "net/ApiRequester.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/F7TypeDef.h"
#include "web/FrameWork7Functions.h"
#include "web/FrameWork7HtmlCreate.h"
#include "web/PageCommand.h"

namespace kelvo {
namespace {

constexpr const char* kRegistry = "KelvoRegistry";
constexpr const char* kRegistryTitle = "KelvoRegistry-title";
constexpr const char* kRegistryContent = "KelvoRegistry-popup-pagecontent";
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
constexpr std::array<RegistrationRole, 4> kRegistrationRoles = {
    {{1, "معلم"}, {3, "دانش آموز"}, {4, "مدیر"}, {6, "معاون"}}};
constexpr int kStudentRole = 3;

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

// A script string argument inside a single-quoted attribute: the page-call
// layer doubles the double quotes on the way, so they arrive as written.
std::string Js(const std::string& text) {
  return "\"" + text + "\"";
}

std::string KeyPadCall(const std::string& id) {
  return "KeyPad(" + Js("#" + id) + ")";
}

std::string InputRow(const std::string& id, const std::string& label, const std::string& type,
                     const std::string& value) {
  Tf7Input in;
  in.AId = id;
  in.AName = id;
  in.AType = type;
  in.APlaceholder = label;
  in.AValue = EscapeUserText(value);
  in.AOnClick = KeyPadCall(id);
  if (type == "number") {
    in.Amax = "9999999999";
    in.Amin = "0";
    in.Arequiredvalidate = "pattern='[0-9]*'";
  }
  return "<li class='item-content item-input'><div class='item-inner'>"
         "<div class='item-title item-label'>" +
         label + "</div><div class='item-input-wrap'>" + F7InputCreate(in) +
         "<span class='input-clear-button'></span></div></div></li>";
}

std::string Note(const std::string& text, const std::string& color = "red") {
  return "<div style='font-size:12px;color:" + color + "'>" + text + "</div>";
}

// A note of its own row under the input it explains.
std::string NoteRow(const std::string& text) {
  return "<li class='item-content'><div class='item-inner'>" + Note(text) + "</div></li>";
}

std::string RoleSelect(const std::string& chosen) {
  std::string options;
  for (const auto& role : kRegistrationRoles) {
    const std::string code = std::to_string(role.code);
    options += "<option value='" + code + "'" + (code == chosen ? " selected" : "") + ">" +
               role.name + "</option>";
  }
  return "<li class='item-content item-input'><div class='item-inner'>"
         "<div class='item-title item-label'>نوع کاربری</div><div class='item-input-wrap "
         "input-dropdown-wrap'><select id='RgstRol'>" +
         options + "</select></div></div></li>";
}

std::string Button(const std::string& color, const std::string& onClick, const std::string& text,
                   const std::string& id = "") {
  Tf7Btn b;
  b.AKind = 0;
  b.AId = id;
  b.AClass = "col button button-fill color-" + color;
  b.AOnClick = onClick;
  b.AText = text;
  return F7BtnCreate(b);
}

std::string Buttons(const std::string& inside) {
  return "<div class='block'><div class='row' id='RgstBtns'>" + inside + "</div></div>";
}

std::string SummaryRow(const std::string& label, const std::string& value) {
  return "<li class='item-content'><div class='item-inner'><div class='item-title' "
         "style='white-space:normal'>" +
         label + value + "</div></div></li>";
}

Tf7Input PasscodeInput(int index, int count) {
  Tf7Input in;
  in.AId = "PhInput" + std::to_string(index);
  in.AType = "number";
  in.Amaxlength = "1";
  const std::string before = index + 1 < count ? "PhInput" + std::to_string(index + 1) : "";
  const std::string after = index > 0 ? "PhInput" + std::to_string(index - 1) : "";
  in.Aoninput = "OnInputCheckEmptyInputCol(" + Js(in.AId) + "," + Js(after) + ")";
  in.AOnfocus = "OnFocuseCheckEmptyInputCol(" + Js(in.AId) + "," + Js(before) + ")";
  return in;
}

// count single-digit inputs, named from the last digit (0) to the first, so
// that in the right-to-left row the first digit stands on the right.
std::string PasscodeArea(const std::string& title, int count, const std::string& lastDigitBlur,
                         const std::vector<std::pair<int, std::string>>& fixed = {}) {
  Tf7InlineInputBox box;
  box.AId = "Passcode";
  box.ATitle = title;
  box.AIdInputArea = "PasscodeArea";
  box.Astyle = "direction:ltr";
  for (int i = count - 1; i >= 0; --i) {
    Tf7Input in = PasscodeInput(i, count);
    if (i == 0) in.AOnblur = lastDigitBlur;
    for (const auto& [index, digit] : fixed)
      if (index == i) {
        in.AValue = digit;
        in.Adisabled = "disabled";
      }
    box.AInputCol.push_back(in);
  }
  box.AInputCount = static_cast<std::uint8_t>(box.AInputCol.size());
  return F7InlineInputBoxCreate(box);
}

std::string Logo() {
  Tf7Img logo;
  logo.ASrc = "../img/logo.png";
  logo.AWidth = "90";
  logo.AHeight = "90";
  return "<div class='block text-align-center'>" + F7ImgCreate(logo) + "</div>";
}

// Typed digits may be Persian; the server compares ASCII digits.
std::string Digits(const std::string& text) {
  return NumberToAscii(text);
}

}  // namespace

std::optional<TSchoolOfCode> SchoolOfCode(TMemTable& classes) {
  if (!classes.Active() || classes.IsEmpty()) return std::nullopt;
  classes.First();
  return TSchoolOfCode{Field(classes, "schlName"), Field(classes, "schlLevel"),
                       Field(classes, "schlId")};
}

std::string RegistrationRoleName(int role) {
  for (const auto& r : kRegistrationRoles)
    if (r.code == role) return r.name;
  return "";
}

std::string KelvoRegisterCreate(const TRegistrationValues& v) {
  // The summary replaces RgstListBox; the class card, the value list and
  // the buttons below it stay for the summary's own content.
  return Logo() + "<div id='RgstListBox'><form class='list inline-labels' id='RgstList'><ul>" +
         InputRow("RgstSName", "نام", "text", v.SName) +
         InputRow("RgstLName", "نام خانوادگی", "text", v.LName) +
         InputRow("RgstPNumber", "شماره تلفن", "number", v.PNumber) +
         InputRow("RgstMcode", "کد ملی", "number", v.Mcode) +
         NoteRow("*لطفا صفر های اول کد ملی را هم وارد نمایید.") + RoleSelect(v.Rol) +
         NoteRow(kSchoolCodeNote) + InputRow("RgstSchlcode", "کد مدرسه", "number", v.Schlcode) +
         "</ul></form></div><div id='ClassListCard'></div>"
         "<div class='display-none' id='FScriptGateRgstUser'></div>" +
         Buttons(Button("green", "RgstUser()", " ثبت ", "RgstSubmit") +
                 Button("red", CommandScript("BackFunc", {}), " بازگشت "));
}

std::string SchoolRow(const std::optional<TSchoolOfCode>& school, const std::string& unknownTail) {
  if (!school)
    return "<span style='color:red' id='RgstSchoolState'>" + std::string(kUnknownSchool) +
           unknownTail +
           "</span><label class='display-none' id='RgstschlName'>NULL</label>"
           "<label class='display-none' id='RgstSchlId'>-1</label>";
  return "<span style='color:green' id='RgstSchoolState'> کد وارد شده مربوط به مدرسه " +
         EscapeUserText(school->Name) + " در مقطع تحصیلی " + EscapeUserText(school->Level) +
         " است.</span><label class='display-none' id='RgstschlName'>" +
         EscapeUserText(school->Name) + "</label><label class='display-none' id='RgstSchlId'>" +
         EscapeUserText(school->Id) + "</label>";
}

std::string RegisterClassCard(TMemTable& classes) {
  std::string options;
  for (classes.First(); !classes.Eof(); classes.Next()) {
    const std::string id = Field(classes, "ClassId");
    if (id.empty()) continue;
    options += "<option value='" + EscapeUserText(id) + "' id='" + EscapeUserText(id) + "'>" +
               EscapeUserText(Field(classes, "ClassName")) + "</option>";
  }
  classes.First();
  if (options.empty()) return "";
  return Note(kChooseClass) +
         "<div class='list inline-labels'><ul><li class='item-content item-input'>"
         "<div class='item-inner'><div class='item-title item-label'>کلاس</div>"
         "<div class='item-input-wrap input-dropdown-wrap'><select id='RgstClass'>" +
         options + "</select></div></div></li></ul></div>";
}

std::string KelvoRegisterCheckInfoPageCreate(const TRegistrationValues& v,
                                             const std::optional<TSchoolOfCode>& school) {
  const int role = CommandArgToInt(v.Rol);
  return "<div class='block'>" + std::string(kConfirmText) +
         "</div><div class='list' id='RgstSummary'><ul>" +
         SummaryRow("نام و نام خانوادگی : ", EscapeUserText(v.SName + " " + v.LName)) +
         SummaryRow("کد ملی : ", EscapeUserText(v.Mcode)) +
         SummaryRow("نوع کاربری : ", RegistrationRoleName(role) +
                                        "<label class='display-none' id='RgstRol'>" +
                                        std::to_string(role) + "</label>") +
         SummaryRow("مدرسه : ", SchoolRow(school, "")) +
         SummaryRow("شماره تلفن : ", EscapeUserText(v.PNumber)) + "</ul></div>";
}

std::string KelvoVerifyPageCreate(std::int64_t userId, const std::string& phone,
                                  const std::string& expectedCode, bool UpdatePassFlag) {
  const std::string w = UpdatePassFlag ? "رمز عبور" : "کد عبور";
  const std::string uid = std::to_string(userId);
  const std::string send = "VerifySendCode(" + Js(uid) + "," + Js(EscapeUserText(phone)) + "," +
                           Js(EscapeUserText(expectedCode)) + ")";
  Tf7Gauge gauge;
  gauge.AId = "VerifyGauge";
  gauge.AClass = "gauge";
  std::string html =
      "<div style='text-align:center;font-size:15px;margin-top:60px'>لطفا تا دریافت " + w +
      " منتظر بمانید.</div><div class='block text-align-center'>" + F7GaugeCreate(gauge) +
      "</div>" + PasscodeArea("", 6, send) +
      "<div class='block'><div class='row'>" + Button("green", send, "ارسال", "VerifySendBtn") +
      "</div><div class='row'>" +
      "<a class='col button button-outline display-none' id='SendCodeAgainBtn' " +
      OnClickCommand("GetKelvoVerifyCode", {uid, phone, UpdatePassFlag ? 1 : 0}) +
      ">ارسال مجدد " + w + "</a></div></div>";
  html += "<div class='block' id='VerifyPhoneText'>لطفا " + w + " که به شماره " +
          EscapeUserText(phone) + " ارسال میشود را وارد نمایید.</div><div class='block'>" +
          "<a class='link' id='VerifyEditPhone' " +
          OnClickCommand(UpdatePassFlag ? "KelvoRgstEditPhoneNumber" : "KelvoInPhoneNumberPage",
                         {uid}) +
          ">ویرایش شماره تلفن همراه</a></div>";
  return html;
}

std::string GetCodeMelliPageHtmlCreate() {
  return "<form class='list'>" + PasscodeArea("لطفا کد ملی خود را وارد کنید.", 10, "") +
         "</form><div class='block'>" + Button("green", "GetCodeMelli()", "ارسال رمز عبور", "LoginBtn") +
         "</div><div class='block'>لطفا کد ملی خود را وارد نمایید<br>سپس روی دکمه ارسال رمز عبور "
         "کلیک کنید.</div>";
}

std::string GetPhoneNumberPageHtmlCreate(const std::string& UId, int mode) {
  const std::string call =
      "GetPhoneNumber(" + Js(EscapeUserText(UId)) + "," + std::to_string(mode) + ")";
  return "<form class='list'>" +
         PasscodeArea("لطفا شماره تلفن خودرا وارد کنید.", 11, call, {{10, "0"}, {9, "9"}}) +
         "</form><div class='block'>" + Button("green", call, "ارسال رمز عبور", "LoginBtn") +
         "</div><div class='block'>لطفا شماره تلفن همراه خود را وارد کنید.<br>سپس روی دکمه ارسال "
         "رمز عبور کلیک کنید.</div>";
}

std::optional<TRegistrationValues> ReadRegistrationValues(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = list.find(kValueSeparator, from);
    parts.push_back(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + std::string_view(kValueSeparator).size();
  }
  if (parts.size() != 6) return std::nullopt;
  return TRegistrationValues{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], ""};
}

// ---- the feature ----

TRegistration::TRegistration(TMainForm& form) : form_(form) {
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
  values_ = {};
  classes_.EmptyDataSet();
  // Nobody is signed in now: a code asked for before the next sign-in is
  // never asked for the account that just left.
  form_.UserID = 0;
}

void TRegistration::OpenRegistry(const std::string& title) {
  form_.Functions.SimpleJsRun(title, kRegistryTitle);
  form_.Functions.OpenPopUp(kRegistry);
  if (auto* nav = form_.Feature<TNavigation>()) nav->StackPush(kPlaceRegistry);
}

void TRegistration::KelvoRegister() {
  values_ = {};
  values_.Rol = "1";
  OpenRegistry("ثبت نام");
  form_.Functions.SimpleJsRun(KelvoRegisterCreate(values_), kRegistryContent);
}

void TRegistration::KelvoRegisterGetSchlName(const std::string& SchlCode, int /*RgstRol*/) {
  TMemTable& classes = classes_;
  const auto collect = [this] {
    form_.Functions.CallPage(PageCallText("KelvoRegisterCheckInfo", {Bare(0)}));
  };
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
        form_.Functions.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
      })
      .Send();
}

void TRegistration::KelvoRegisterCheckInfoCall(bool EditModeFlag, const std::string& RgstSName,
                                               const std::string& RgstLName,
                                               const std::string& RgstPNumber,
                                               const std::string& RgstMcode,
                                               const std::string& RgstRol,
                                               const std::string& RgstCity,
                                               const std::string& RgstSchlcode) {
  values_ = {RgstSName, RgstLName, Digits(RgstPNumber), Digits(RgstMcode),
             RgstRol,   RgstCity,  Digits(RgstSchlcode)};
  TFunctions& f = form_.Functions;
  if (EditModeFlag) {
    f.SimpleJsRun(KelvoRegisterCreate(values_), kRegistryContent);
    return;
  }
  TMemTable& classes = classes_;
  const auto school = SchoolOfCode(classes);
  f.SimpleJsRun(KelvoRegisterCheckInfoPageCreate(values_, school), "RgstListBox");
  const bool student = CommandArgToInt(RgstRol) == kStudentRole;
  f.SimpleJsRun(student && school ? RegisterClassCard(classes) : "", "ClassListCard");
  f.SimpleJsRun(Button("green", "RgstUserTaeedNahayi()", " تایید نهایی ", "RgstApprove") +
                    Button("orange", CommandScript("KelvoRegisterEditMod", {}),
                           " ویرایش اطلاعات ", "RgstEdit"),
                "RgstBtns");
}

void TRegistration::KelvoRegisterEditMod() {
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
        KelvoRegisterInsert(v->SName, v->LName, v->PNumber, v->Mcode, v->Rol, v->City,
                            std::to_string(RgstSchlId), std::to_string(RgstClassId));
      });
}

void TRegistration::KelvoRegisterInsert(const std::string& RgstSName,
                                        const std::string& RgstLName,
                                        const std::string& RgstPNumber,
                                        const std::string& RgstMcode, const std::string& RgstRol,
                                        const std::string& RgstCity, const std::string& RgstSchlId,
                                        const std::string& RgstClassId) {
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
  f.SimpleJsRun(KelvoVerifyPageCreate(form_.UserID, phone, expectedCode, UpdatePassFlag),
                kRegistryContent);
  Tf7Gauge g;
  g.Atype = "circle";
  g.Avalue = "1";
  g.Asize = "80";
  g.AborderWidth = "5";
  g.AvalueText = "60";
  g.AborderColor = "#ff3b30";
  g.AvalueTextColor = "#ff3b30";
  GaugeCreate(f, "#VerifyGauge", g);
  GaugeTimer(f, "#VerifyGauge", 60);
  focuselement(f, "PhInput5");
}

void TRegistration::GetKelvoVerifyCode(const std::string& UId, const std::string& UserPhoneNumber,
                                       int UpdatePassFlag) {
  const bool updatePass = UpdatePassFlag != 0;
  const std::string phone = Digits(UserPhoneNumber);
  form_.Requester
      .Request({"KelvoGetVerifyCode",
                {{"UserId", UId}, {"UserPhoneNumber", phone},
                 {"UpdatePassFlag", updatePass ? "1" : "0"}},
                kKindOp})
      .OnRows([this, phone, updatePass](TMemTable& t) {
        DrawVerifyPage(phone, Field(t, "RandomPass"), updatePass);
      })
      .OnEmpty([this] {
        form_.Functions.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
      })
      .Send();
}

void TRegistration::KelvoRgstLogin(const std::string& pass) {
  if (auto* session = form_.Feature<TSession>()) session->LogIn(form_.UserMeliCode, pass);
}

void TRegistration::KelvoGetPassWordpage() {
  OpenRegistry("بازیابی رمز عبور");
  form_.Functions.SimpleJsRun(GetCodeMelliPageHtmlCreate(), kRegistryContent);
  focuselement(form_.Functions, "PhInput9");
}

void TRegistration::SendSMSKelvoVerifyCode(const std::string& CodeMelli) {
  const std::string mcode = Digits(CodeMelli);
  form_.Requester.Request({"KelvoSendUserPassSMS", {{"UserMcode", mcode}}, kKindOp})
      .OnRows([this, mcode](TMemTable& t) {
        // The code signs in with this national code on the first page.
        form_.UserMeliCode = mcode;
        ShowMessageAnswer(form_.Functions, ReadMessageAnswer(t));
      })
      .Send();
}

bool TRegistration::PhoneNumberCheck() {
  if (!Field(form_.LogInDetails, "UserPhoneNumber").empty()) return true;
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
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceRegistry);
  DrawPhonePage(UId, 0);
}

void TRegistration::KelvoRgstEditPhoneNumber(const std::string& UId) {
  DrawPhonePage(UId, 1);
}

void TRegistration::InPhoneNumber(const std::string& PhoneNumber, const std::string& Uid) {
  form_.Requester
      .Request({"SetPhoneNumber",
                {{"UserId", Uid}, {"UserPhoneNumber", Digits(PhoneNumber)}},
                kKindOp})
      .OnMessage("ExecFlag",
                 [this] {
                   if (auto* nav = form_.Feature<TNavigation>()) nav->BackFunc();
                 })
      .Send();
}

}  // namespace kelvo
