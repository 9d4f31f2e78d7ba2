/*
 * Builds and runs the profile tab: pure builders turn the login row and the profile answer into
 * the view's markup, the edit form and the values sent back, and TProfile ties them to requests.
 * ProfileValue asks "profile" and, by its argument, keeps the answer in the public fields, keeps
 * it and redraws the view, or opens the edit form in the shared popup. EditProfileValue fills in
 * empty inputs, sends "ProfileEdit", writes the names back into the login row and asks again to
 * redraw. A picture goes from the desktop chooser through the upload and "ProfilePicUpdate" to
 * each image id. A picture fetched in the background is shown only if the account and the wanted
 * name still match.
 */
#include "screens/Profile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "app/Session.h"
#include "net/ApiRequester.h"
#include "screens/AccountPanels.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/PageCommand.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Element ids of the shared popup's title and body, the targets that SimpleJsRun and JsRun write
// into.
constexpr const char* kPanelTitle = "panel-popup-title";
constexpr const char* kPanelContent = "panel-popup-page";
// Shown when there is no picture name, when the name is not a local copy's, or while a picture is
// still being fetched.
constexpr const char* kAvatar = "../img/Avatar.png";
constexpr const char* kNotAPictureToast = "لطفا یک تصویر انتخاب کنید";
constexpr const char* kNumberOnly = "لطفا فقط عدد وارد کنید!";

// How an empty input is sent, and whether its digits are a number's.
enum class TFieldKind { Word, Code, AddressWord, Number };

// One row of the field table: the TProfileValues slot it fills, the input id, the label, the
// column read for the current value, the roles it shows for, and how it is sent when empty.
struct TProfileEntry {
  TProfileField field;
  const char* id;
  const char* label;
  // The profile answer's column holding the current value; the names come
  // from the login row.
  const char* column;
  // A mask built with RoleBit; the entry shows for a role only when that role's bit is set.
  unsigned roles;
  TFieldKind kind;
};

// Single-role masks for the fields that only one role fills.
constexpr unsigned kTeacherOnly = RoleBit(kTeacher);
constexpr unsigned kStudentOnly = RoleBit(kStudent);
constexpr unsigned kManagerOnly = RoleBit(kManager);

// EditProfileForm draws rows in this order and puts the address heading just before kAddrCity, so
// the address entries must stay after it. Each entry writes its own slot through entry.field, and
// the table holds all fourteen fields, so every slot is filled and normalized. The phone column is
// "AddrTelNumber1", while the parameter sent is "AddrTelNumber".
constexpr TProfileEntry kFields[] = {
    {kFname, "Profile-Fname", "نام", "UserSname", kAnyRole, TFieldKind::Word},
    {kLname, "Profile-Lname", "نام خانوادگی", "UserLname", kAnyRole, TFieldKind::Word},
    {kFathername, "Profile-Fathername", "نام پدر", "StdFathername", kStudentOnly, TFieldKind::Word},
    {kTeacherPcode, "Profile-TeacherPcode", "کد پرسنلی", "TeachPcode", kTeacherOnly,
     TFieldKind::Code},
    {kTeachField, "Profile-TeachField", "رشته تحصیلی", "TeachField", kTeacherOnly,
     TFieldKind::Word},
    {kEmpNCode, "Profile-EmpNCode", "کد پرسنلی", "EmpNCode", kManagerOnly, TFieldKind::Code},
    {kAddrCity, "Profile-AddrCity", "شهر", "AddrCity", kAnyRole, TFieldKind::AddressWord},
    {kAddrStreet1, "Profile-AddrStreet1", "خیابان", "AddrStreet1", kAnyRole,
     TFieldKind::AddressWord},
    {kAddrstreet2, "Profile-Addrstreet2", "خیابان فرعی", "Addrstreet2", kAnyRole,
     TFieldKind::AddressWord},
    {kAddrAlley, "Profile-AddrAlley", "کوچه", "AddrAlley", kAnyRole, TFieldKind::AddressWord},
    {kAddrFloor, "Profile-AddrFloor", "طبقه", "AddrFloor", kAnyRole, TFieldKind::Number},
    {kAddrHouseNumber, "Profile-AddrHouseNumber", "پلاک", "AddrHouseNumber", kAnyRole,
     TFieldKind::Number},
    {kAddrTelNumber, "Profile-AddrTelNumber", " تلفن ثابت", "AddrTelNumber1", kAnyRole,
     TFieldKind::Number},
    {kAddrMobNumber, "Profile-AddrMobNumber", " همراه", "AddrMobNumber", kAnyRole,
     TFieldKind::Number},
};

// The procedure's parameter of each field, in the same order.
constexpr const char* kEditParams[kProfileFieldCount] = {
    "Fname",     "Lname",           "Fathername",    "TeacherPcode", "TeachField",
    "EmpNCode",  "AddrCity",        "AddrStreet1",   "Addrstreet2",  "AddrAlley",
    "AddrFloor", "AddrHouseNumber", "AddrTelNumber", "AddrMobNumber"};

// For example, kTeacherOnly with kStudent gives false, so a student's form has no personnel-code
// row.
bool ShownFor(unsigned roles, int role) {
  return (roles & RoleBit(role)) != 0;
}

// Returns an empty string for empty or whitespace-only text, and the text unchanged otherwise;
// callers only test whether the result is empty.
std::string Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; })
             ? std::string()
             : text;
}

// A value of the profile under its label; digits and codes keep their own
// direction.
Html ViewRow(std::string_view label, std::string_view value, bool ltr = false) {
  // The kv-ltr class is added only when ltr is set, so Persian labels and values keep the page's
  // direction.
  return Element("div")
      .Class("kv-label-value")
      .Child(Element("span").Class("kv-label").Add(label))
      .Child(Element("span").Class("kv-value").ClassIf(ltr, "kv-ltr").Add(value));
}

// Numbers and codes are left-to-right, but only numbers get a "tel" input. For a student the
// mobile row takes the same label the view uses for the student's mobile.
Html EditRow(const TProfileEntry& entry, int role, const std::string& value) {
  const bool digits = entry.kind == TFieldKind::Number || entry.kind == TFieldKind::Code;
  const std::string label = entry.field == kAddrMobNumber && role == kStudent
                                ? std::string("همراه ولی")
                                : std::string(entry.label);
  return TextField({.id = entry.id,
                    .label = label,
                    .value = value,
                    .type = entry.kind == TFieldKind::Number ? "tel" : "text",
                    .ltr = digits,
                    .onTap = KeyPadTap(entry.id)});
}

}  // namespace

// The parts are joined with their spaces and words even when they are empty, so an empty alley
// leaves two spaces in a row.
std::string ProfileAddress(TMemTable& profile) {
  return profile.AsString("AddrCity") + " " + profile.AsString("AddrStreet1") + " " +
         profile.AsString("Addrstreet2") + " " + profile.AsString("AddrAlley") + " پلاک " +
         profile.AsString("AddrHouseNumber") + " طبقه " + profile.AsString("AddrFloor");
}

// Rows depend on the role. Students add the father's name and the class, teachers and managers the
// personnel code, and teachers the field of study. Any other role sees only the shared rows.
std::string ProfileViewHtml(const TProfileView& v) {
  const bool student = v.role == kStudent;
  std::vector<Html> rows = {ViewRow("نام", v.UserSname), ViewRow("نام خانوادگی", v.UserLname),
                            ViewRow("کد ملی", v.UserMeliCode, true)};
  if (student) rows.push_back(ViewRow("نام پدر", v.StudentFatherName));
  if (v.role == kTeacher || v.role == kManager)
    rows.push_back(ViewRow("کد پرسنلی", v.UserNCode, true));
  if (v.role == kTeacher) rows.push_back(ViewRow("رشته تحصیلی", v.TeacherFild));
  if (student) rows.push_back(ViewRow("مقطع تحصیلی", v.StudentClassName));
  rows.push_back(ViewRow("مدرسه", v.schlName));
  rows.push_back(ViewRow("آدرس", v.Address));
  rows.push_back(ViewRow(student ? "تلفن همراه ولی" : "تلفن همراه", v.UserMobileNumber, true));
  rows.push_back(ViewRow("تلفن ثابت", v.UserTelNumber, true));
  const std::string name = v.UserSname + " " + v.UserLname;
  // The camera button sends ChangeProfilePicture. The edit button sends ProfileValue with 2, which
  // opens the edit form in the popup.
  return Element("div")
      .Class("container")
      .Child(Element("div")
                 .Class("avatar-flip")
                 .Child(Element("img")
                            .Class("kv-avatar kv-profile-avatar")
                            .Id("ProfileImg-" + v.UserID)
                            .Attr("src", v.picture)
                            .Attr("alt", name))
                 // The picture is the user's own to change: chosen on the
                 // desktop, sent by FTP.
                 .Child(IconButton("photo_camera", "تغییر تصویر",
                                   Action::Command("ChangeProfilePicture"), "ProfilePicChange")))
      .Child(Element("h2")
                 .Class("kv-profile-name")
                 .Add(name + " ")
                 .Child(IconButton("edit", "ویرایش", Action::Command("ProfileValue", {2}),
                                   "ProfileEdit")))
      .Child(Element("h4").Class("kv-profile-role").Add("( " + v.roleName + " )"))
      .Child(CardHtml({.id = "ProfileFacts", .body = Join(rows)}))
      .Done()
      .Take();
}

// The names are read from the login row, which EditProfileValue updates, and every other field
// from the profile answer, each by its entry's column.
TProfileValues ProfileFormValues(TMemTable& login, TMemTable& profile) {
  TProfileValues values;
  for (const auto& entry : kFields) {
    const bool fromLogin = entry.field == kFname || entry.field == kLname;
    values[entry.field] = (fromLogin ? login : profile).AsString(entry.column);
  }
  return values;
}

// Only entries shown for the role become rows. The heading goes before the city row, which every
// role has, so the address block always gets it. Submit sends the page command "EditProfile" with
// the role.
std::string EditProfileForm(int role, const TProfileValues& values) {
  std::vector<Html> rows;
  for (const auto& entry : kFields) {
    if (!ShownFor(entry.roles, role)) continue;
    if (entry.field == kAddrCity)
      rows.push_back(Element("li").Class("item-divider kv-form-divider").Add("آدرس:"));
    rows.push_back(EditRow(entry, role, values[entry.field]));
  }
  return (FormList(rows, "demo-form") +
          ButtonRow({ButtonHtml({.kind = ButtonKind::Primary,
                                 .label = "ثبت",
                                 .action = Action::Page("EditProfile", {role})}),
                     // Cancel is a back step, so that the stack and the popup stay in step.
                     ButtonHtml({.kind = ButtonKind::Secondary,
                                 .label = "انصراف",
                                 .action = Action::Command("BackFunc")})}))
      .Take();
}

// Codes and numbers are converted to ASCII digits before the emptiness test, so a whitespace-only
// value counts as empty. For example, "  " becomes "0" in AddrFloor, "-" in Fathername and " " in
// AddrCity; a non-blank value is sent as typed.
TProfileValues ProfileValuesToSend(TProfileValues typed) {
  for (const auto& entry : kFields) {
    std::string& value = typed[entry.field];
    const bool number = entry.kind == TFieldKind::Code || entry.kind == TFieldKind::Number;
    if (number) value = NumberToAscii(value);
    if (!Blank(value).empty()) continue;
    switch (entry.kind) {
      case TFieldKind::Word:
        value = "-";
        break;
      case TFieldKind::Code:
      case TFieldKind::Number:
        value = "0";
        break;
      case TFieldKind::AddressWord:
        value = " ";
        break;
    }
  }
  return typed;
}

// Only the lowercased extension is compared: "Photo.JPG" passes, while a name with no extension
// gives "" and fails. The file's content is never read.
bool IsPictureFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* picture : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"})
    if (ext == picture) return true;
  return false;
}

// The commands are the page's callbacks. The "ProfileValue" section defaults to 1, a quiet keep,
// when it gets no argument.
TProfile::TProfile(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files) {
  CommandTable& c = form_.Commands();
  c.Register("ProfileValue", this, &TProfile::ProfileValue);
  c.Register("EditProfileValue", this, &TProfile::EditProfileValue);
  c.Register("TagId", this, &TProfile::TagId);
  c.Register("ChangeProfilePicture", this, &TProfile::ChangeProfilePicture);
  form_.Sections.Set("ProfileValue", [this](const TSectionArgs& a) {
    ProfileValue(a.empty() ? 1 : CommandArgToInt(a[0]));
  });
  form_.Sections.Set("CreatePanelProfile", this, &TProfile::CreatePanelProfile);
  form_.Sections.Set("getTag", this, &TProfile::getTag);
  form_.Sections.Set("SetParenImage", this, &TProfile::SetParenImage);
  navigation_.SetClosesPopup({kPlaceProfileEdit}, "panel-popup");
}

// Reads the shared phone and address columns for every role. The extra columns depend on
// CurentUser, and a role other than these three leaves the role fields as they were.
void TProfile::KeepValues(TMemTable& profile) {
  UserTelNumber = profile.AsString("AddrTelNumber1");
  UserMobileNumber = profile.AsString("AddrMobNumber");
  Address = ProfileAddress(profile);
  switch (form_.CurentUser) {
    case kTeacher:
      TeacherFild = profile.AsString("TeachField");
      UserNCode = profile.AsString("TeachPcode");
      break;
    case kStudent:
      StudentFatherName = profile.AsString("StdFathername");
      StudentClassName = profile.AsString("ClassName");
      break;
    case kManager:
      UserNCode = profile.AsString("EmpNCode");
      break;
    default:
      break;
  }
}

// istr 1 keeps the values quietly and 3 keeps them and redraws the view; any other value, such as
// the 2 of the edit button, opens the edit form filled from the answer.
void TProfile::ProfileValue(int istr) {
  auto request = form_.Requester.Request(
      {"profile",
       {{"id", std::to_string(form_.UserID)}, {"Rool", std::to_string(form_.CurentUser)}},
       kKindOp});
  request
      .OnRows([this, istr](TMemTable& profile) {
        if (istr == 1 || istr == 3) {
          KeepValues(profile);
          if (istr == 3) CreatePanelProfile();
          return;
        }
        TFunctions& f = form_.Functions;
        f.OpenPopUp("panel-popup");
        // The edit form is a place of its own, so that the back key closes it.
        navigation_.PushUnlessOnTop(kPlaceProfileEdit);
        f.SimpleJsRun("ویرایش اطلاعات", kPanelTitle);
        f.JsRun(EditProfileForm(form_.CurentUser, ProfileFormValues(form_.LogInDetails, profile)),
                kPanelContent, false, false);
      })
      .OnEmpty([] {});
  // A failed profile keeps the values there were; only a click asks again.
  if (istr == 1) request.OnFail([] {}).Quiet();
  // An empty answer does nothing, so the kept values and the view stay unchanged.
  request.Send();
}

// Takes data from three sources: the login row (picture, names, role name, school), the sign-in
// (id, role, national code) and the fields KeepValues filled. Until a profile answer has been
// kept, the role fields are empty. The role name comes from the row's UserRol, while the rows
// shown follow CurentUser.
void TProfile::CreatePanelProfile() {
  TMemTable& login = form_.LogInDetails;
  TProfileView v;
  v.UserID = std::to_string(form_.UserID);
  v.role = form_.CurentUser;
  v.picture = files_.PictureFor(login.AsString("UserPic"), "ProfileImg-" + v.UserID);
  v.UserSname = login.AsString("UserSname");
  v.UserLname = login.AsString("UserLname");
  v.roleName = GetRolName(static_cast<int>(login.AsInteger("UserRol")));
  v.UserMeliCode = form_.UserMeliCode;
  v.StudentFatherName = StudentFatherName;
  v.UserNCode = UserNCode;
  v.TeacherFild = TeacherFild;
  v.StudentClassName = StudentClassName;
  v.schlName = login.AsString("schlName");
  v.Address = Address;
  v.UserMobileNumber = UserMobileNumber;
  v.UserTelNumber = UserTelNumber;
  form_.Functions.JsRun(ProfileViewHtml(v), "tab-2", false, false);
}

// The arguments arrive in TProfileField order, and the braced list fills the array by position, so
// swapping two parameters would send each value under the other's name.
void TProfile::EditProfileValue(const std::string& Fname, const std::string& Lname,
                                const std::string& Fathername, const std::string& TeacherPcode,
                                const std::string& TeachField, const std::string& EmpNCode,
                                const std::string& AddrCity, const std::string& AddrStreet1,
                                const std::string& Addrstreet2, const std::string& AddrAlley,
                                const std::string& AddrFloor, const std::string& AddrHouseNumber,
                                const std::string& AddrTelNumber,
                                const std::string& AddrMobNumber) {
  const TProfileValues values = ProfileValuesToSend(
      {Fname, Lname, Fathername, TeacherPcode, TeachField, EmpNCode, AddrCity, AddrStreet1,
       Addrstreet2, AddrAlley, AddrFloor, AddrHouseNumber, AddrTelNumber, AddrMobNumber});
  ApiRequest request{
      "ProfileEdit",
      {{"Id", std::to_string(form_.UserID)}, {"Rool", std::to_string(form_.CurentUser)}},
      kKindEx};
  // Index i pairs kEditParams with TProfileValues, so both must keep the enum's order.
  for (int i = 0; i < kProfileFieldCount; ++i)
    request.params.push_back({kEditParams[i], values[i]});
  form_.Requester.Request(std::move(request))
      .OnOk([this, values] {
        form_.Functions.Toast("ثبت شد");
        // The names are written before ProfileValue(3) because CreatePanelProfile reads them from
        // the login row, not from the profile answer. BackFunc then leaves the edit place and
        // closes the popup.
        SetLoginColumn("UserSname", values[kFname]);
        SetLoginColumn("UserLname", values[kLname]);
        ProfileValue(3);
        navigation_.BackFunc();
      })
      .Send();
}

// A teacher's tag is read from TeachTagId and every other role's from StdTagId; with no row, the
// panel shows "-".
void TProfile::getTag(const std::string& ID, int Rool, const std::string& StudentUserId) {
  form_.Requester
      .Request({"getTag",
                {{"ID", ID}, {"Rool", std::to_string(Rool)}, {"StudentUserId", StudentUserId}},
                kKindOp})
      .OnRows([this, Rool](TMemTable& t) {
        CreatePanelTag(form_.Functions, t.AsString(Rool == kTeacher ? "TeachTagId" : "StdTagId"));
      })
      .OnEmpty([this] { CreatePanelTag(form_.Functions, "-"); })
      .Send();
}

// The digits are converted to ASCII first, and then every character must be a digit. "" or "12a"
// shows kNumberOnly and sends nothing. The request names the signed-in user and CurentStudentId.
void TProfile::TagId(const std::string& tagid) {
  const std::string tag = NumberToAscii(tagid);
  if (tag.empty() ||
      !std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    form_.Functions.Toast(kNumberOnly);
    return;
  }
  form_.Requester
      .Request({"updateTag",
                {{"ID", std::to_string(form_.UserID)},
                 {"Rool", std::to_string(form_.CurentUser)},
                 {"TagId", tag},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindEx})
      .OnOk([this] {
        form_.Functions.Toast("با موفقیت ثبت شد");
        navigation_.BackFunc();
      })
      .Send();
}

// Changes only the row whose UserId is the signed-in id, and returns without a word when the table
// is inactive, that row or the column is missing, or Edit fails. Locate also moves the table's
// current row to it.
void TProfile::SetLoginColumn(const std::string& column, const std::string& value) {
  TMemTable& login = form_.LogInDetails;
  if (!login.Active() || !login.Locate("UserId", std::to_string(form_.UserID))) return;
  if (!login.FindField(column) || !login.Edit()) return;
  login.SetString(column, value);
  login.Post();
}

// The view's own "ProfileImg-" id is not among these; PictureUploaded adds it.
std::vector<std::string> TProfile::PictureIds() const {
  return {"HomeProfileImg-" + std::to_string(form_.UserID), "Teacher-Picture"};
}

void TProfile::ShowPicture(const std::string& source) {
  for (const std::string& id : PictureIds()) form_.Functions.SetImage(source, id);
}

// The name is recorded in the login row before any fetch, because the fetch's callback compares
// against that column to decide whether it is still wanted.
void TProfile::SetParenImage(const std::string& PicName) {
  SetLoginColumn("UserPic", PicName);
  // A picture the card or the panel still waits for (the parent's own, the
  // child chosen before) must not replace this one when it comes.
  for (const std::string& id : PictureIds()) files_.WantPicture(id, PicName);
  // The default picture and a name that is no file of ours show the avatar
  // rather than keeping the child chosen before.
  if (PicName == kNoPictureName || !IsLocalCopyName(PicName)) {
    ShowPicture(kAvatar);
    return;
  }
  // A local copy is shown at once. Otherwise the avatar fills the gap and the file is fetched.
  const std::string local = files_.LocalPath(PicName);
  std::error_code ec;
  if (std::filesystem::exists(local, ec)) {
    ShowPicture(local);
    return;
  }
  ShowPicture(kAvatar);
  const std::int64_t userId = form_.UserID;
  files_.FetchInBackground(PicName, [this, userId, PicName](const std::string& path) {
    // Shown only while it is still the picture wanted: another child or
    // account may have been chosen while it came.
    if (form_.UserID != userId || form_.LogInDetails.AsString("UserPic") != PicName) return;
    ShowPicture(path);
  });
}

void TProfile::ChangeProfilePicture() {
  // The weak pointer expires once alive_ is destroyed with this object, so a late answer returns
  // without touching it. A cancelled or empty choice is ignored too.
  auto alive = std::weak_ptr<bool>(alive_);
  form_.Services().Shell.ChooseFile([this, alive](std::optional<std::string> chosen) {
    if (alive.expired() || !chosen || chosen->empty()) return;
    PictureChosen(*chosen);
  });
}

// A non-picture extension stops here with a toast. Otherwise the server is told the new name only
// after FileUploadThen reports the upload done, and the captured id ties the result to the account
// that chose it.
void TProfile::PictureChosen(const std::string& path) {
  if (!IsPictureFile(path)) {
    form_.Functions.Toast(kNotAPictureToast);
    return;
  }
  files_.FileNameTemp = path;
  const std::string name = files_.NewAttachmentName();
  const std::int64_t userId = form_.UserID;
  files_.FileUploadThen(path, name, [this, userId, name] { PictureUploaded(userId, name); });
}

void TProfile::PictureUploaded(std::int64_t userId, const std::string& name) {
  // The picture belongs to the account that chose it.
  if (form_.UserID != userId) return;
  form_.Requester
      .Request({"ProfilePicUpdate", {{"Id", std::to_string(userId)}, {"Pic", name}}, kKindEx})
      .OnOk([this, name] {
        // Each id is marked as wanting the new name before its image is set, so a pending fetch of
        // an older picture cannot replace it.
        SetLoginColumn("UserPic", name);
        const std::string local = files_.LocalPath(name);
        std::vector<std::string> ids = PictureIds();
        ids.push_back("ProfileImg-" + std::to_string(form_.UserID));
        for (const std::string& id : ids) {
          files_.WantPicture(id, name);
          form_.Functions.SetImage(local, id);
        }
      })
      .Send();
}

// Clears the kept values so the next account's view never shows this one's phone, address or role
// fields.
void TProfile::SignOut() {
  for (std::string* field : {&UserTelNumber, &UserMobileNumber, &Address, &TeacherFild, &UserNCode,
                             &StudentFatherName, &StudentClassName})
    field->clear();
}

}  // namespace kelvo
