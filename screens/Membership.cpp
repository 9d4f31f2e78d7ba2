/*
 * Runs school membership in the panel popup. KelvoRegisterSchoolCode draws the code form. Fetching
 * the school's info fills classes_, and the detail view is drawn from classes_ into ClassListCard,
 * whose approve button leads to KelvoRegisterSabtCodeSchool. The user-approval list is fetched by
 * SelectNotRgstedUser, and each row gets ids RgstName<n> and Rgstbtn<n>. UserRgstFlagChange
 * rewrites those two spans in place once the server confirms. classes_ is shared between the fetch
 * and the drawing, and SignOut empties it.
 */
#include "screens/Membership.h"

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/RowId.h"
#include "screens/Registration.h"
#include "screens/ScreenText.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kPanelPopup = "panel-popup";
constexpr const char* kPanelTitle = "panel-popup-title";
constexpr const char* kPanelContent = "panel-popup-page";
constexpr const char* kSchoolCodeNote =
    "*درصورتی که از طرف مدرسه کدی دریافت کرده اید، کد مد نظر را وارد نمایید در غیراین صورت نیازی "
    "به وارد کردن کد نیست.";
constexpr const char* kUnknownTail = ". لطفا مجددا کد وارد شده را بررسی نمایید.";

struct RoleName {
  int code;
  const char* name;
};
// Only these four role codes have names; any other code makes RgstedUserRoleName return an empty
// string.
constexpr RoleName kRoleNames[] = {{1, "معلم"}, {3, "دانش آموز"}, {6, "معاون"}, {5, "راننده"}};

Html Primary(std::string_view id, std::string_view label, const Action& action) {
  return ButtonHtml({.kind = ButtonKind::Primary,
                     .label = std::string(label),
                     .action = action,
                     .id = std::string(id)});
}

}  // namespace

std::vector<TRegisteredUser> ReadRegisteredUsers(TMemTable& t) {
  std::vector<TRegisteredUser> users;
  // Walks the table from its first row to Eof; an empty table gives an empty vector.
  for (t.First(); !t.Eof(); t.Next())
    users.push_back({t.AsString("UserId"), t.AsString("UserSname"), t.AsString("UserLname"),
                     t.AsString("UserName"), static_cast<int>(t.AsInteger("UserRol")),
                     t.AsBoolean("UserRgstFlag")});
  // Rewinds the cursor so later readers of the same table start at the first row.
  t.First();
  return users;
}

std::string CreatePanelSchoolCode() {
  return (Html(Element("div").Class("block kv-note").Add(kSchoolCodeNote)) +
          FormList({TextField({.id = "RgstSchlcode",
                               .label = "کد مدرسه",
                               .placeholder = "کد مدرسه",
                               .type = "tel",
                               .ltr = true,
                               .onTap = KeyPadTap("RgstSchlcode")})}) +
          Element("div").Class("block").Child(
              Primary("SchoolCodeCheck", "بررسی کد", Action::Page("SabtCodeSchoolGetInfo"))) +
          Element("div").Id("ClassListCard"))
      .Take();
}

std::string CreatePanelSchoolCodeDetail(TMemTable& classes, int CurentUser) {
  const auto school = SchoolOfCode(classes);
  Html html =
      Html(Element("div").Class("block").Add(
          "در صورت تایید اطلاعات روی دکمه تایید نهایی کلیک نمایید.")) +
      Element("div").Class("block").Child(Text("مدرسه : ") + SchoolRow(school, kUnknownTail));
  // The class card is added only when SchoolOfCode finds a school; the approve button below is
  // always drawn and carries CurentUser.
  if (school) html += RegisterClassCard(classes);
  return (html +
          Element("div").Class("block").Child(Primary(
              "SchoolCodeApprove", "تایید نهایی", Action::Page("SabtCodeSchool", {CurentUser}))))
      .Take();
}

std::string RgstedUserRoleName(int role) {
  for (const auto& r : kRoleNames)
    if (r.code == role) return r.name;
  return "";
}

Html RgstedUserLabel(bool approved) {
  return approved ? Chip("(تایید شده است.)", Tone::Good) : Chip("(تایید نشده است.)", Tone::Bad);
}

Html RgstedUserButton(std::int64_t userId, int role, bool approved) {
  // The action asks for the opposite state: an approved user's button sends 0, an unapproved
  // user's sends 1. An approved user's button is styled as destructive.
  const Action change = Action::Page(
      "RgstedUserChange", {std::to_string(userId), std::to_string(role), approved ? 0 : 1});
  const std::string id = "RgstChange" + std::to_string(userId);
  return ButtonHtml({.kind = approved ? ButtonKind::Destructive : ButtonKind::Primary,
                     .label = approved ? "عدم تایید" : "تایید",
                     .action = change,
                     .id = id,
                     .small = true});
}

std::string RgstedUsersCreate(const std::vector<TRegisteredUser>& users) {
  std::vector<ListRow> rows;
  for (const auto& u : users) {
    // Rows whose UserId ServerId rejects are skipped; the numeric id n names the two spans
    // UserRgstFlagChange later rewrites.
    const auto id = ServerId(u.UserId, "RgstedUsersCreate");
    if (!id) continue;
    const std::string n = std::to_string(*id);
    rows.push_back(
        {.title = u.Sname + " " + u.Lname,
         .subtitle = "کد ملی: " + u.NationalCode,
         .text = "کاربری: " + RgstedUserRoleName(u.Rol),
         .trailing =
             Element("span")
                 .Class("kv-approval")
                 .Child(Element("span").Id("RgstName" + n).Child(RgstedUserLabel(u.Approved)))
                 .Child(Element("span")
                            .Id("Rgstbtn" + n)
                            .Child(RgstedUserButton(*id, u.Rol, u.Approved)))});
  }
  return List(rows, {.id = "RgstedUsers", .media = true}).Take();
}

TMembership::TMembership(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation) {
  CommandTable& c = form_.Commands();
  c.Register("KelvoRegisterSchoolCode", this, &TMembership::KelvoRegisterSchoolCode);
  c.Register("KelvoRegisterSabtCodeSchoolGetInfo", this,
             &TMembership::KelvoRegisterSabtCodeSchoolGetInfo);
  c.Register("KelvoRegisterSabtCodeSchool", this, &TMembership::KelvoRegisterSabtCodeSchool);
  c.Register("SelectNotRgstedUser", this, &TMembership::SelectNotRgstedUser);
  c.Register("UserRgstFlagChange", this, &TMembership::UserRgstFlagChange);
  // These two handlers are reachable both as commands and as sections.
  form_.Sections.Set("KelvoRegisterSchoolCode", this, &TMembership::KelvoRegisterSchoolCode);
  form_.Sections.Set("SelectNotRgstedUser", this, &TMembership::SelectNotRgstedUser);
  // Place 52 closes the panel popup; the side panel registers that step.
}

void TMembership::SignOut() {
  // Clears the fetched classes so no earlier code's result remains for the next detail drawing.
  classes_.EmptyDataSet();
}

void TMembership::OpenPanel(const std::string& title) {
  // The title is set and the old content cleared before the popup opens; PushUnlessOnTop keeps
  // reopening from stacking the membership place twice.
  form_.Functions.SimpleJsRun(title, kPanelTitle);
  form_.Functions.SimpleJsRun("", kPanelContent);
  form_.Functions.OpenPopUp(kPanelPopup);
  navigation_.PushUnlessOnTop(kPlaceSchoolMembership);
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
  // The code passes through NumberToAscii before sending. An empty answer empties classes_ and
  // still draws, showing the unknown-school row. A failure empties classes_ and only toasts, so
  // ClassListCard keeps whatever it showed before.
  form_.Requester.Request({"KelvoRgstSchlCode", {{"SchlCode", NumberToAscii(SchlCode)}}, kKindOp})
      .Into(classes_)
      .OnEmpty([this, draw] {
        classes_.EmptyDataSet();
        draw();
      })
      .OnRows([draw](TMemTable&) { draw(); })
      .OnFail([this] {
        classes_.EmptyDataSet();
        form_.Functions.Toast(std::string(kConnectionFailedToast));
      })
      .Send();
}

void TMembership::KelvoRegisterSabtCodeSchool(const std::string& SchlCode,
                                              const std::string& ClassId) {
  // An empty ClassId is sent as "-1"; on an ExecFlag message the panel steps back.
  form_.Requester
      .Request({"KelvoRgstSabtCodeSchl",
                {{"UserId", std::to_string(form_.UserID)},
                 {"UserRol", std::to_string(form_.CurentUser)},
                 {"UserSchlId", SchlCode},
                 {"ClassId", ClassId.empty() ? "-1" : ClassId}},
                kKindOp})
      .OnMessage("ExecFlag", [this] { navigation_.BackFunc(); })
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
                   // RgstFlag "1" means the user is now approved. With "0" the label becomes the
                   // not-approved chip and the button becomes the primary one that sends 1.
                   const bool approved = RgstFlag == "1";
                   TFunctions& f = form_.Functions;
                   const auto id = ServerId(RUserId, "UserRgstFlagChange");
                   // If the id does not parse, neither span is redrawn.
                   if (!id) return;
                   const std::string n = std::to_string(*id);
                   f.SimpleJsRun(RgstedUserLabel(approved).Str(), "RgstName" + n);
                   // The role string is turned back into an int so that the new button's action
                   // carries it again.
                   f.SimpleJsRun(RgstedUserButton(*id, CommandArgToInt(RUserRol), approved).Str(),
                                 "Rgstbtn" + n);
                 })
      .Send();
}

}  // namespace kelvo
