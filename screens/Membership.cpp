#include "screens/Membership.h"

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "screens/Registration.h"
#include "util/RequiredFuncPackage.h"
#include "web/F7TypeDef.h"
#include "web/FrameWork7HtmlCreate.h"

namespace kelvo {
namespace {

constexpr const char* kPanelPopup = "panel-popup";
constexpr const char* kPanelTitle = "panel-popup-title";
constexpr const char* kPanelContent = "panel-popup-page";
constexpr const char* kSchoolCodeNote =
    "*درصورتی که از طرف مدرسه کدی دریافت کرده اید، کد مد نظر را وارد نمایید در غیراین صورت نیازی "
    "به وارد کردن کد نیست.";
constexpr const char* kUnknownTail = ". لطفا مجددا کد وارد شده را بررسی نمایید.";

struct RoleLook {
  int code;
  const char* name;
  const char* color;
};
constexpr RoleLook kRoleLooks[] = {
    {1, "معلم", "#0066cc"}, {3, "دانش آموز", "#009933"}, {6, "معاون", "#993366"},
    {5, "راننده", "#cc6600"}};

std::string Field(TMemTable& t, std::string_view column) {
  return t.FindField(column) ? t.AsString(column) : std::string();
}

std::string Button(const std::string& color, const std::string& onClick, const std::string& text,
                   const std::string& id) {
  Tf7Btn b;
  b.AKind = 0;
  b.AId = id;
  b.AClass = "col button button-fill color-" + color;
  b.AOnClick = onClick;
  b.AText = text;
  return F7BtnCreate(b);
}

// A user id as it goes into element ids and script: digits only, so no text
// of the server's can leave either.
std::string IdDigits(const std::string& id) {
  std::string digits;
  for (char c : NumberToAscii(id))
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

std::vector<TRegisteredUser> ReadRegisteredUsers(TMemTable& t) {
  std::vector<TRegisteredUser> users;
  for (t.First(); !t.Eof(); t.Next())
    users.push_back({Field(t, "UserId"), Field(t, "UserSname"), Field(t, "UserLname"),
                     Field(t, "UserName"), static_cast<int>(t.AsInteger("UserRol")),
                     t.AsBoolean("UserRgstFlag")});
  t.First();
  return users;
}

std::string CreatePanelSchoolCode() {
  Tf7Input in;
  in.AId = "RgstSchlcode";
  in.AName = "RgstSchlcode";
  in.AType = "number";
  in.APlaceholder = "کد مدرسه";
  in.Amax = "9999999999";
  in.Amin = "0";
  in.Arequiredvalidate = "pattern='[0-9]*'";
  in.AOnClick = "KeyPad(\"#RgstSchlcode\")";
  return "<div class='block' style='font-size:12px;color:red'>" + std::string(kSchoolCodeNote) +
         "</div><form class='list inline-labels'><ul><li class='item-content item-input'>"
         "<div class='item-inner'><div class='item-title item-label'>کد مدرسه</div>"
         "<div class='item-input-wrap'>" +
         F7InputCreate(in) +
         "</div></div></li></ul></form><div class='block'><div class='row'>" +
         Button("blue", "SabtCodeSchoolGetInfo()", " بررسی کد ", "SchoolCodeCheck") +
         "</div></div><div id='ClassListCard'></div>";
}

std::string CreatePanelSchoolCodeDetail(TMemTable& classes, int CurentUser) {
  const auto school = SchoolOfCode(classes);
  std::string html = "<div class='block'>در صورت تایید اطلاعات روی دکمه تایید نهایی کلیک نمایید."
                     "</div><div class='block'>مدرسه : " +
                     SchoolRow(school, kUnknownTail) + "</div>";
  if (school) html += RegisterClassCard(classes);
  return html + "<div class='block'><div class='row'>" +
         Button("green", "SabtCodeSchool(" + std::to_string(CurentUser) + ")", " تایید نهایی ",
                "SchoolCodeApprove") +
         "</div></div>";
}

std::string RgstedUserRoleName(int role) {
  for (const auto& r : kRoleLooks)
    if (r.code == role)
      return "<span style='color:" + std::string(r.color) + "'>" + r.name + "</span>";
  return "";
}

std::string RgstedUserLabel(bool approved) {
  return approved ? "<span style='color:green'>(تایید شده است.)</span>"
                  : "<span style='color:red'>(تایید نشده است.)</span>";
}

std::string RgstedUserButton(const std::string& userId, int role, bool approved) {
  const std::string id = IdDigits(userId);
  const std::string call = "RgstedUserChange(\"" + id + "\",\"" + std::to_string(role) + "\"," +
                           (approved ? "0" : "1") + ")";
  return approved ? Button("red", call, "عدم تایید", "RgstChange" + id)
                  : Button("green", call, "تایید", "RgstChange" + id);
}

std::string RgstedUsersCreate(const std::vector<TRegisteredUser>& users) {
  std::string html = "<div class='list media-list' id='RgstedUsers'><ul>";
  for (const auto& u : users) {
    const std::string id = IdDigits(u.UserId);
    html += "<li class='item-content'><div class='item-inner'><div class='item-title-row'>"
            "<div class='item-title'>" +
            EscapeUserText(u.Sname + " " + u.Lname) + " <label id='RgstName" + id + "'>" +
            RgstedUserLabel(u.Approved) + "</label></div><div class='item-after' id='Rgstbtn" +
            id + "'>" + RgstedUserButton(u.UserId, u.Rol, u.Approved) +
            "</div></div><div class='item-subtitle'>کد ملی:" + EscapeUserText(u.NationalCode) +
            "</div><div class='item-subtitle'>کاربری:" + RgstedUserRoleName(u.Rol) +
            "</div></div></li>";
  }
  return html + "</ul></div>";
}

TMembership::TMembership(TMainForm& form) : form_(form) {
  CommandTable& c = form_.Commands();
  c.Register("KelvoRegisterSchoolCode", this, &TMembership::KelvoRegisterSchoolCode);
  c.Register("KelvoRegisterSabtCodeSchoolGetInfo", this,
             &TMembership::KelvoRegisterSabtCodeSchoolGetInfo);
  c.Register("KelvoRegisterSabtCodeSchool", this, &TMembership::KelvoRegisterSabtCodeSchool);
  c.Register("SelectNotRgstedUser", this, &TMembership::SelectNotRgstedUser);
  c.Register("UserRgstFlagChange", this, &TMembership::UserRgstFlagChange);
  form_.Sections.Set("KelvoRegisterSchoolCode",
                     [this](const TSectionArgs&) { KelvoRegisterSchoolCode(); });
  form_.Sections.Set("SelectNotRgstedUser", [this](const TSectionArgs&) { SelectNotRgstedUser(); });
  // Place 52 closes the panel popup; the side panel registers that step.
}

void TMembership::SignOut() {
  classes_.EmptyDataSet();
}

void TMembership::OpenPanel(const std::string& title) {
  form_.Functions.SimpleJsRun(title, kPanelTitle);
  form_.Functions.SimpleJsRun("", kPanelContent);
  form_.Functions.OpenPopUp(kPanelPopup);
  if (auto* nav = form_.Feature<TNavigation>()) nav->PushUnlessOnTop(kPlaceSchoolMembership);
}

void TMembership::KelvoRegisterSchoolCode() {
  OpenPanel("ثبت کد مدرسه");
  form_.Functions.SimpleJsRun(CreatePanelSchoolCode(), kPanelContent);
}

void TMembership::KelvoRegisterSabtCodeSchoolGetInfo(const std::string& SchlCode) {
  const auto draw = [this] {
    form_.Functions.SimpleJsRun(CreatePanelSchoolCodeDetail(classes_, form_.CurentUser),
                                "ClassListCard");
  };
  form_.Requester
      .Request({"KelvoRgstSchlCode", {{"SchlCode", NumberToAscii(SchlCode)}}, kKindOp})
      .Into(classes_)
      .OnEmpty([this, draw] {
        classes_.EmptyDataSet();
        draw();
      })
      .OnRows([draw](TMemTable&) { draw(); })
      .OnFail([this] {
        classes_.EmptyDataSet();
        form_.Functions.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
      })
      .Send();
}

void TMembership::KelvoRegisterSabtCodeSchool(const std::string& SchlCode,
                                              const std::string& ClassId) {
  form_.Requester
      .Request({"KelvoRgstSabtCodeSchl",
                {{"UserId", std::to_string(form_.UserID)},
                 {"UserRol", std::to_string(form_.CurentUser)},
                 {"UserSchlId", SchlCode},
                 {"ClassId", ClassId.empty() ? "-1" : ClassId}},
                kKindOp})
      .OnMessage("ExecFlag",
                 [this] {
                   if (auto* nav = form_.Feature<TNavigation>()) nav->BackFunc();
                 })
      .Send();
}

void TMembership::SelectNotRgstedUser() {
  OpenPanel("تایید کاربران");
  form_.Requester
      .Request({"SelectNotRgstedUser",
                {{"UserId", std::to_string(form_.UserID)},
                 {"UserSchlId", form_.LogInDetails.AsString("UserSchlId")}},
                kKindOp})
      .OnRows([this](TMemTable& t) {
        form_.Functions.SimpleJsRun(RgstedUsersCreate(ReadRegisteredUsers(t)), kPanelContent);
      })
      // An empty or failed list leaves the panel empty.
      .OnEmpty([] {})
      .OnFail([] {})
      .Send();
}

void TMembership::UserRgstFlagChange(const std::string& RUserId, const std::string& RUserRol,
                                     const std::string& RgstFlag) {
  form_.Requester
      .Request({"UserRgstFlagChange",
                {{"UserId", RUserId},
                 {"UserRol", RUserRol},
                 {"RgstFlag", RgstFlag},
                 {"StdParenUserId", "-1"}},
                kKindOp})
      .OnMessage("ExecFlag",
                 [this, RUserId, RUserRol, RgstFlag] {
                   const bool approved = RgstFlag == "1";
                   TFunctions& f = form_.Functions;
                   const std::string id = IdDigits(RUserId);
                   f.SimpleJsRun(RgstedUserLabel(approved), "RgstName" + id);
                   f.SimpleJsRun(
                       RgstedUserButton(RUserId, CommandArgToInt(RUserRol), approved),
                       "Rgstbtn" + id);
                 })
      .Send();
}

}  // namespace kelvo
