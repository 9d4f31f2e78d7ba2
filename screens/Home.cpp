/*
 * Builds the home tab's markup and handles its taps. CreateHome draws a profile card and one
 * button per tile, and each button sends HomeListClick with the tile's badge number and index.
 * HomeListClick checks the school's permission bits and then the role's prerequisites. It then
 * takes the first row of Routes that matches the tile and the role's bit and calls that row's
 * action, which either opens a popup and runs a section or shows a refusal toast. UsableTiles
 * repeats the permission check and route lookup at draw time to dim tiles whose route only
 * refuses, and TabPageClick switches among the four bottom tabs.
 */
#include "screens/Home.h"

#include <array>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Session.h"
#include "net/MemTable.h"
#include "screens/Badges.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "screens/Selection.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/Markup.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {

namespace {

// Indexed by tile number, the same index that HomeListClick's iStr, kTileMasks and kSectionNames
// use. The third field is the badge number; tiles 0 and 2 carry 0 and so get no badge anchor.
constexpr std::array<THomeTile, kHomeTileCount> kTiles = {{
    {"پیش ثبت نام", "../svg/school.svg", 0},
    {"کلاس آنلاین", "../svg/presentation.svg", 1},
    {"برنامه کلاسی", "../svg/Barnameclassi.svg", 0},
    {"حضور غیاب", "../svg/Hozurghiyab.svg", 2},
    {"سرویس", "../svg/location.svg", 3},
    {"نمرات", "../svg/Grad.svg", 4},
    {"تکالیف", "../svg/homework.svg", 5},
    {"آزمون", "../svg/onlinetest.svg", 6},
    {"کارنامه", "../svg/scholarship.svg", 7},
    {"رضایت نامه", "../svg/rezayatname.svg", 8},
    {"موارد انضباطی", "../svg/red-card.svg", 9},
    {"امور مالی", "../svg/Mali.svg", 10},
    {"اطلاعیه", "../svg/event.svg", 11},
    {"نظر سنجی", "../svg/video-chat.svg", 12},
}};

// The bit each tile's section needs; 0 for the tiles that are always open.
constexpr std::array<std::int64_t, kHomeTileCount> kTileMasks = {
    0x10000, 0x1000, 0, 0, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};

// The refusal toast spells the section names with the Arabic yeh, unlike the
// tile captions.
constexpr std::array<std::string_view, kHomeTileCount> kSectionNames = {
    "پيش ثبت نام",   "کلاس آنلاين", "برنامه کلاسي", "حضور غياب", "سرويس",
    "نمرات",         "تکاليف",      "آزمون",        "کارنامه",   "رضايت نامه",
    "موارد انضباطي", "امور مالي",   "اطلاعيه",      "نظر سنجي"};

// Every bit of this mask must be set in the school's permission; ChatPermision fails if any single
// one is missing.
constexpr std::int64_t kChatMask = 0xfe0000;

// The role's line: the class a teacher or manager works on, the child a
// parent follows; the side panel's choice rewrites ClassOrStdName.
Html RoleLine(const THomeProfile& p) {
  // The ClassOrStdName label is emitted for every role, even empty for drivers and others, so the
  // element the side panel rewrites always exists.
  Element line("div");
  line.Class("kv-home-role");
  if (p.role == kTeacher || p.role == kManager)
    line.Add("کلاس: ").Child(Element("label").Id("ClassOrStdName").Add(p.ClassName));
  else if (p.role == kParent)
    line.Add("دانش آموز: ").Child(Element("label").Id("ClassOrStdName").Add(p.StudentName));
  else
    line.Child(Element("label").Id("ClassOrStdName"));
  return line;
}

Html ProfileCard(const THomeProfile& p) {
  // The image id carries the user id, the same name Profile hands to PictureFor together with the
  // server's picture.
  const Html picture = Element("img")
                           .Class("kv-avatar kv-home-avatar")
                           .Id("HomeProfileImg-" + p.UserID)
                           .Attr("src", p.picture)
                           .Attr("alt", p.UserSname + " " + p.UserLname);
  const Html about = Element("div")
                         .Class("kv-home-about")
                         .Child(Element("div")
                                    .Class("kv-home-name")
                                    .Add(p.UserSname + " " + p.UserLname + " (" + p.roleName + ")"))
                         .Child(RoleLine(p))
                         .Child(Element("div")
                                    .Class("kv-home-facts")
                                    .Child(Meta("مدرسه: " + p.schlName))
                                    .Child(Meta("امتیاز کلوو: " + p.UserLoginCount)));
  return CardHtml({.id = "HomeProfileCard",
                   .body = Element("div").Class("kv-home-profile").Child(picture).Child(about)});
}

// A tile the role cannot use is shown dimmed and says so to a reader; a tap
// still answers with the refusal toast. A reader hears the tile's badge
// with its name.
Html TileButton(const THomeTile& tile, int i, bool usable) {
  Element cell("div");
  // The cell id HomePageBtn<i> is what DrowHome and HidePreRegistration target to hide tile 0.
  cell.Class("kv-tile-cell").Id("HomePageBtn" + std::to_string(i));
  Element button("button");
  button.Class("button kv-tile")
      .ClassIf(!usable, "kv-tile-off")
      .Attr("type", "button")
      .Attr("aria-disabled", usable ? "false" : "true");
  // Only badged tiles point aria-describedby at the badge div added below; both ids come from
  // BadgeFieldName of the same number, so they match.
  if (tile.BgIndex != 0) button.Attr("aria-describedby", BadgeFieldName(tile.BgIndex));
  // The click sends the badge number first and the tile index second, matching the
  // HomeListClick(BgIndex, iStr) parameter order.
  cell.Child(button.On("click", Action::Command("HomeListClick", {tile.BgIndex, i}))
                 .Child(Element("img").Class("kv-tile-picture").Attr("src", tile.src).Attr("alt", ""))
                 .Child(Element("span").Class("kv-tile-caption").Add(tile.Caption)));
  if (tile.BgIndex != 0)
    cell.Child(Element("div").Id(BadgeFieldName(tile.BgIndex)).Class("kv-tile-badge"));
  return cell;
}

}  // namespace

std::span<const THomeTile> HomeTiles() {
  return kTiles;
}

std::string CreateHome(const THomeProfile& profile, std::span<const THomeTile> tiles,
                       const std::vector<bool>& usable) {
  std::vector<Html> cells;
  // A usable vector shorter than tiles, including the default empty one, leaves the remaining
  // tiles usable; e.g. 3 flags for 14 tiles leaves tiles 3 to 13 enabled.
  for (std::size_t i = 0; i < tiles.size(); ++i)
    cells.push_back(TileButton(tiles[i], static_cast<int>(i), i >= usable.size() || usable[i]));
  return (ProfileCard(profile) + Element("div")
                                     .Class("block kv-tiles")
                                     .Child(Element("div").Class("kv-tile-grid").Children(cells)))
      .Take();
}

bool HomeListPermision(std::int64_t schlPermision, int tile) {
  // An index outside 0..13 is not refused here; HomeListClick then finds no route and logs it.
  if (tile < 0 || tile >= kHomeTileCount) return true;
  const std::int64_t mask = kTileMasks[tile];
  // All of the tile's bits must be present, and a mask of 0 always passes. Tile 4's mask 0x4 with
  // permission 0x5 gives 0x4 == 0x4, true; with permission 0x3 it gives 0, false.
  return (schlPermision & mask) == mask;
}

bool ChatPermision(std::int64_t schlPermision) {
  return (schlPermision & kChatMask) == kChatMask;
}

std::string SectionNotEnabledText(int tile) {
  // An out-of-range tile yields an empty name inside the label instead of an out-of-bounds read.
  const std::string_view name =
      tile >= 0 && tile < kHomeTileCount ? kSectionNames[tile] : std::string_view{};
  return "قسمت <label class='kv-toast-name'>" + std::string(name) + "</label>" +
         " براي مدرسه شما فعال نيست";
}

// ---- page handlers ----

namespace {

// The popup most tiles open, and the one AddBackActions closes for their places.
constexpr const char* kPopup = kFirstTabPopup;
constexpr std::string_view kChooseClassToast =
    "لطفا کلاس مد نظر خود را از قسمت پنل کاربري انتخاب نماييد.";
constexpr std::string_view kNoTimetableToast = "برنامه کلاسي براي کاربري شما تعريف نشده است.";
constexpr std::string_view kNoWorkbookToast = "قسمت کارنامه براي کاربري شما تعريف نشده است.";
// What the exam popup shows while its list loads.
Html ExamLoadingCard() {
  return CardHtml({.body = Element("div")
                               .Class("kv-loading")
                               .Child(Icon("cached"))
                               .Child(Element("p").Add("در حال بارگذاري آزمون ..."))});
}
// Where the chat tab says that the school has no chat.
Html NoChatPlace() {
  return Element("div").Id("notchat");
}
// Workbooks exist from the seventh school year on.
constexpr int kFirstWorkbookLevel = 7;

// ORs the RoleBit of each code, so one route row can name several roles at once.
constexpr unsigned Roles(std::initializer_list<int> roles) {
  unsigned bits = 0;
  for (int r : roles) bits |= RoleBit(r);
  return bits;
}

}  // namespace

THome::THome(const TFeatureShell& shell, TSelection& selection, TBadges& badges)
    : form_(shell.Form),
      navigation_(shell.Navigation),
      files_(shell.Files),
      selection_(selection),
      badges_(badges) {
  CommandTable& c = form_.Commands();
  c.Register("HomeListClick", this, &THome::HomeListClick);
  c.Register("TabPageClick", this, &THome::TabPageClick);
  // As a section, TabPageClick defaults to tab 1 when given no arguments, and DrowHome below
  // defaults LoginFlag to false.
  form_.Sections.Set("TabPageClick", [this](const TSectionArgs& a) {
    TabPageClick(a.empty() ? 1 : CommandArgToInt(a[0]));
  });
  form_.Sections.Set("DrowHome", [this](const TSectionArgs& a) {
    DrowHome(!a.empty() && CommandArgToBool(a[0]));
  });
  AddBackActions();
}

// The sections behind the tiles may not exist yet; their popups still close.
void THome::AddBackActions() {
  TNavigation& n = navigation_;
  TFunctions& f = form_.Functions;
  n.SetClosesPopup({kPlaceTimetable, kPlaceGrades, kPlaceWorkbook, kPlaceConsentLetters,
                    kPlaceFinance, kPlacePreRegistered, kPlaceOnlineClasses, kPlaceAttendance,
                    kPlaceHomework, kPlaceAnnouncements},
                   kPopup);
  // Exams opens Azmon-popup rather than kPopup, so the exam place must close that popup instead.
  n.SetClosesPopup({kPlaceExams}, "Azmon-popup");
  // Teachers and managers see the class's cases in the tile popup, the
  // others one student's cases in the edit popup.
  n.SetBackAction({kPlaceDiscipline}, [this, &f](const BackStep&) {
    // This must pick the same popup that DisciplineForClass or DisciplineForChild opened for the
    // current role.
    f.ClosePopUp(TeachesClasses(Role()) ? kPopup : "edit-popup");
  });
  n.SetBackAction({kPlaceSurveys}, [this, &f](const BackStep&) {
    // Runs SurveyCheckOptional with "1" before closing panel-popup, the popup Surveys opens.
    form_.Sections.Run("SurveyCheckOptional", {"1"});
    f.ClosePopUp("panel-popup");
  });
  // The survey reminder opens the survey tile, whichever answer it got.
  const auto surveys = [this](const std::string&) { HomeListClick(14, 13); };
  n.SetConfirmAction(kPlaceSurveys, surveys, surveys);
}

// The first row whose tile and role match decides; rows for "others" come last.
const std::vector<THome::Route>& THome::Routes() {
  // Built once, on first call. Example: a manager tapping tile 2 skips the driver row and matches
  // TimetableWithClass, while a teacher falls through to the kAnyRole row and gets Timetable.
  // Tiles 5 and 6 have no catch-all row, so a role none of their rows names finds no route.
  static const std::vector<Route> routes = {
      {0, RoleBit(kParent), &THome::PreRegistration},
      {0, kAnyRole, &THome::HidePreRegistration},
      {1, RoleBit(kDriver), &THome::NoOnlineClasses},
      {1, kAnyRole, &THome::OnlineClasses},
      {2, RoleBit(kDriver), &THome::NoTimetable},
      {2, RoleBit(kManager), &THome::TimetableWithClass},
      {2, kAnyRole, &THome::Timetable},
      {3, RoleBit(kDriver), &THome::NoAttendance},
      {3, Roles({kParent, kStudent}), &THome::AttendanceForChild},
      {3, kAnyRole, &THome::AttendanceForClass},
      {4, Roles({kTeacher, kStudent}), &THome::NoBus},
      {4, kAnyRole, &THome::Bus},
      {5, RoleBit(kDriver), &THome::NoGrades},
      {5, Roles({kTeacher, kManager}), &THome::GradesForClass},
      {5, Roles({kParent, kStudent}), &THome::GradesForChild},
      {6, RoleBit(kDriver), &THome::NoHomework},
      {6, Roles({kTeacher, kManager}), &THome::HomeworkForClass},
      {6, Roles({kParent, kStudent}), &THome::HomeworkForChild},
      {7, RoleBit(kDriver), &THome::NoExams},
      {7, kAnyRole, &THome::Exams},
      {8, RoleBit(kTeacher), &THome::WorkbookForTeacher},
      {8, Roles({kParent, kStudent}), &THome::WorkbookForChild},
      {8, RoleBit(kManager), &THome::WorkbookForManager},
      {8, kAnyRole, &THome::NoWorkbook},
      {9, Roles({kManager, kParent}), &THome::ConsentLetters},
      {9, kAnyRole, &THome::NoConsentLetters},
      {10, Roles({kTeacher, kManager}), &THome::DisciplineForClass},
      {10, Roles({kParent, kStudent}), &THome::DisciplineForChild},
      {10, kAnyRole, &THome::NoDiscipline},
      {11, RoleBit(kParent), &THome::Finance},
      {11, kAnyRole, &THome::NoFinance},
      {12, kAnyRole, &THome::Announcements},
      {13, RoleBit(kDriver), &THome::NoSurveys},
      {13, kAnyRole, &THome::Surveys},
  };
  return routes;
}

int THome::Role() const {
  return form_.CurentUser;
}
bool THome::HasClass() const {
  // A CurentClassId of 0 means no class has been chosen yet.
  return form_.CurentClassId != 0;
}

void THome::Push(int code) {
  navigation_.StackPush(code);
}

void THome::Toast(const std::string& text) {
  form_.Functions.Toast(text);
}

void THome::Run(TSectionName section) {
  form_.Sections.Run(section);
}

// Pushes the place code, then opens the popup; the back action registered for that place closes it
// again.
void THome::OpenSection(int code, const char* popup) {
  Push(code);
  form_.Functions.OpenPopUp(popup);
}

bool THome::RequireClass() {
  // Returns true for every role TeachesClasses rejects, so only class-teaching roles can be
  // stopped here, and only while they have no current class.
  if (TeachesClasses(Role()) && !HasClass()) {
    Toast(std::string(kChooseClassToast));
    return false;
  }
  return true;
}

int THome::CurrentClassLevel() const {
  // The level of the class the user works on, wherever the list's cursor is.
  const TMemTable& classes = form_.ClassListMemTable;
  // Compares ClassId as a string against CurentClassId in decimal. With no matching row (e.g. id 0
  // before a class is picked) the result is 0, below kFirstWorkbookLevel, so the workbook tiles
  // refuse.
  const std::string id = std::to_string(form_.CurentClassId);
  for (const auto& row : classes.AllRows()) {
    if (classes.ValueIn(row, "ClassId").AsString() == id) {
      return static_cast<int>(classes.ValueIn(row, "Classlev").AsInteger());
    }
  }
  return 0;
}

THomeProfile THome::Profile() const {
  const TMemTable& login = form_.LogInDetails;
  THomeProfile p;
  p.UserID = std::to_string(form_.UserID);
  // picture is what PictureFor returns for the server's UserPic, keyed by the same HomeProfileImg
  // id the card gives its image.
  p.picture = files_.PictureFor(login.AsString("UserPic"), "HomeProfileImg-" + p.UserID);
  p.UserSname = login.AsString("UserSname");
  p.UserLname = login.AsString("UserLname");
  p.roleName = GetRolName(static_cast<int>(login.AsInteger("UserRol")));
  p.role = Role();
  p.ClassName = form_.ClassName;
  p.StudentName = form_.StudentName;
  p.schlName = login.AsString("schlName");
  p.UserLoginCount = login.AsString("UserLoginCount");
  return p;
}

bool THome::Refuses(Action action) {
  // Compares member-function pointers. WorkbookForTeacher and WorkbookForManager are absent
  // because they refuse only later, by class level, so their tiles are drawn usable.
  static const Action refusals[] = {&THome::HidePreRegistration,
                                    &THome::NoTimetable,
                                    &THome::NoOnlineClasses,
                                    &THome::NoAttendance,
                                    &THome::NoBus,
                                    &THome::NoGrades,
                                    &THome::NoHomework,
                                    &THome::NoExams,
                                    &THome::NoWorkbook,
                                    &THome::NoConsentLetters,
                                    &THome::NoDiscipline,
                                    &THome::NoFinance,
                                    &THome::NoSurveys};
  for (const Action refusal : refusals)
    if (refusal == action) return true;
  return false;
}

std::vector<bool> THome::UsableTiles() const {
  const std::int64_t permission = form_.LogInDetails.AsInteger("schlPermision");
  const unsigned role = RoleBit(Role());
  std::vector<bool> usable(kHomeTileCount, false);
  // Mirrors HomeListClick's checks without running any action or Prerequisites: the school bit
  // first, then the first matching route. A tile stays false when the school lacks its bit or no
  // route matches; a driver's tile 5 matches NoGrades, a refusal, so it is dimmed.
  for (int tile = 0; tile < kHomeTileCount; ++tile) {
    if (!HomeListPermision(permission, tile)) continue;
    for (const Route& r : Routes())
      if (r.tile == tile && (r.roles & role) != 0) {
        usable[tile] = !Refuses(r.action);
        break;
      }
  }
  return usable;
}

void THome::DrowHome(bool LoginFlag) {
  TFunctions& f = form_.Functions;
  // The preloader is shown while tab-1 is redrawn and hidden before badges are requested.
  f.PreLoader(1);
  f.SimpleJsRun(CreateHome(Profile(), HomeTiles(), UsableTiles()), "tab-1");
  // Tile 0 stays visible only for a parent whose school has tile 0's bit, the same role its
  // PreRegistration route serves. For everyone else the cell is hidden outright rather than
  // dimmed.
  const bool preRegistration =
      Role() == kParent && HomeListPermision(form_.LogInDetails.AsInteger("schlPermision"), 0);
  if (!preRegistration) f.AddOrRemoveClass(true, "display-none", "HomePageBtn0");
  f.PreLoader(0);
  // Badges are set after the markup is in tab-1, since each one targets a div TileButton created.
  for (int n = 1; n <= kBadgeCount; ++n) badges_.SetBadge(n);
  if (!LoginFlag) return;
  // Runs only after sign-in: parents load their children, drivers load nothing, and every other
  // role loads its classes, a student also loading its student id.
  if (Role() == kParent) {
    selection_.GetParentStudents(false);
  } else if (Role() != kDriver) {
    selection_.GetClasses(false);
    if (Role() == kStudent) selection_.GetStdId(false);
  }
}

// Returns false when the tap must stop. A missing list first triggers its request (passed true)
// and stops; once loaded, an empty table gives a toast instead. A teacher with an empty
// ClassStringList gets GetClasses(true); if ClassListMemTable later stays empty, the next tap
// shows the no-class toast. Drivers and other roles always pass.
bool THome::Prerequisites() {
  const TFormTables& t = form_;
  switch (Role()) {
    case kParent:
      if (form_.StudentStringList.Empty()) {
        selection_.GetParentStudents(true);
        return false;
      }
      if (t.StudentListMemTable.IsEmpty()) {
        Toast("براي شما دانش آموزي تعريف نشده است.");
        return false;
      }
      return true;
    case kStudent:
      if (form_.StdID == 0) {
        selection_.GetStdId(true);
        return false;
      }
      return true;
    case kTeacher:
    case kManager:
      if (form_.ClassStringList.Empty()) {
        selection_.GetClasses(true);
        return false;
      }
      if (t.ClassListMemTable.IsEmpty()) {
        Toast("براي شما کلاسي تعريف نشده است.");
        return false;
      }
      return true;
    default:
      return true;
  }
}

void THome::HomeListClick(int BgIndex, int iStr) {
  // Another tile chosen: the one the user waited for is given up, so its
  // answer cannot open its screen over this one.
  form_.Requester.AbandonWaiting();
  // The school check comes before the prerequisites, so a disabled section is refused without
  // loading anything.
  if (!HomeListPermision(form_.LogInDetails.AsInteger("schlPermision"), iStr)) {
    Toast(SectionNotEnabledText(iStr));
    return;
  }
  if (!Prerequisites()) return;
  // The badge update runs before the route lookup, so it also happens when the role's route only
  // refuses.
  badges_.BadgeDbUpdate(BgIndex);
  const unsigned role = RoleBit(Role());
  for (const Route& r : Routes()) {
    if (r.tile == iStr && (r.roles & role) != 0) {
      tile_ = iStr;
      (this->*r.action)();
      return;
    }
  }
  // Reached for an index outside the table, which HomeListPermision lets through, or for a role
  // that none of that tile's rows names.
  LogError("HomeListClick", "no tile " + std::to_string(iStr));
}

void THome::HidePreRegistration() {
  form_.Functions.AddOrRemoveClass(true, "display-none", "HomePageBtn0");
}

void THome::PreRegistration() {
  OpenSection(kPlacePreRegistered, kPopup);
  Run("DrowSalTList");
}

void THome::NoTimetable() {
  Toast(std::string(kNoTimetableToast));
}

void THome::NoOnlineClasses() {
  Toast("قسمت کلاس آنلاين براي کاربري شما تعريف نشده است.");
}

void THome::OnlineClasses() {
  // The list's retry card sends this tile's command again with the popup open.
  navigation_.PushUnlessOnTop(kPlaceOnlineClasses);
  form_.Functions.OpenPopUp(kPopup);
  // The first argument is the weekday GetDayOfWeek computes from the services' clock and the
  // form's UTCH and UTCM values.
  form_.Sections.Run(
      "OnlineClassListDrow",
      {std::to_string(GetDayOfWeek("", form_.Services().Clock, {form_.UTCH, form_.UTCM})), "1"});
}

void THome::TimetableWithClass() {
  // Only the manager's route comes here; other roles reach Timetable directly through their own
  // row.
  if (RequireClass()) Timetable();
}

void THome::Timetable() {
  OpenSection(kPlaceTimetable, kPopup);
  // Passes the user id and the role code; how the timetable is chosen from them is left to
  // DrowClassProgram.
  form_.Sections.Run("DrowClassProgram", {std::to_string(form_.UserID), std::to_string(Role())});
}

void THome::NoAttendance() {
  Toast("قسمت حضور غياب براي کاربري شما فعال نيست.");
}

void THome::AttendanceForChild() {
  OpenSection(kPlaceAttendance, kPopup);
  // Sets the popup title to the section name before the section draws.
  form_.Functions.SimpleJsRun("حضور غياب", "FirstTab-title");
  if (Role() == kParent) {
    form_.Sections.Run("DrowPresentAbsentParent", {std::to_string(form_.UserID)});
  } else {
    Run("DrowPresentAbsentStd");
  }
}

void THome::AttendanceForClass() {
  if (!RequireClass()) return;
  OpenSection(kPlaceAttendance, kPopup);
  // ClassButtonClick takes the section number the class-based actions pass: 1 attendance, 2
  // grades, 3 homework, 4 discipline.
  selection_.ClassButtonClick(1);
}

void THome::NoBus() {
  Toast("قسمت سرويس براي کاربري شما فعال نيست.");
}

void THome::Bus() {
  OpenSection(kPlaceBusMap, "servis-popup");
  Run("SetMapFab");
  form_.Sections.Run("MapStartStop", {"1"});
}

void THome::NoGrades() {
  Toast("قسمت  نمرات براي کاربري شما تعريف نشده است.");
}

void THome::GradesForClass() {
  if (!RequireClass()) return;
  OpenSection(kPlaceGrades, kPopup);
  selection_.ClassButtonClick(2);
}

void THome::GradesForChild() {
  OpenSection(kPlaceGrades, kPopup);
  form_.Functions.SimpleJsRun("نمرات", "FirstTab-title");
  Run("GraidDrowForStd");
}

void THome::NoHomework() {
  Toast("قسمت تکاليف براي کاربري شما تعريف نشده است.");
}

void THome::HomeworkForClass() {
  if (!RequireClass()) return;
  // Opens the popup before pushing the place, the reverse of OpenSection's order.
  form_.Functions.OpenPopUp(kPopup);
  Push(kPlaceHomework);
  selection_.ClassButtonClick(3);
}

void THome::HomeworkForChild() {
  form_.Functions.SimpleJsRun("تکاليف", "FirstTab-title");
  form_.Functions.OpenPopUp(kPopup);
  Push(kPlaceHomework);
  form_.Sections.Run("DrowparenthomeworkCourse",
                     {std::to_string(form_.UserID), std::to_string(Role())});
}

void THome::NoExams() {
  Toast("قسمت آزمون براي کاربري شما تعريف نشده است.");
}

void THome::Exams() {
  // The loading card is written before the class check, so when a teacher is told to pick a class
  // it stays in the exam popup for the next opening.
  form_.Functions.SimpleJsRun(ExamLoadingCard().Str(), "Azmon-popup-pagecontent");
  const bool teaches = TeachesClasses(Role());
  if (teaches && !HasClass()) {
    Toast(std::string(kChooseClassToast));
    return;
  }
  form_.Functions.OpenPopUp("Azmon-popup");
  // PushUnlessOnTop keeps a repeated tap from stacking kExamPlace twice.
  navigation_.PushUnlessOnTop(kExamPlace);
  if (teaches) {
    Run("ExamCourseListDrow");
  } else {
    form_.Sections.Run("ExamListForStdDrow", {"1"});
  }
}

void THome::WorkbookForTeacher() {
  // A class below level 7, or no matching class (level 0), gets the no-workbook toast; level 6
  // refuses and level 7 opens.
  if (CurrentClassLevel() < kFirstWorkbookLevel) {
    NoWorkbook();
    return;
  }
  OpenSection(kPlaceWorkbook, kPopup);
  form_.Sections.Run("WorkbookDrowTeacher", {"-1"});
}

void THome::WorkbookForChild() {
  OpenSection(kPlaceWorkbook, kPopup);
  Run("WorkbookListDrow");
}

void THome::WorkbookForManager() {
  // Same level gate as the teacher's, but the place is pushed only when it is not already on top.
  if (CurrentClassLevel() < kFirstWorkbookLevel) {
    NoWorkbook();
    return;
  }
  form_.Functions.OpenPopUp(kPopup);
  navigation_.PushUnlessOnTop(kPlaceWorkbook);
  Run("WTypeDrowForManager");
}

void THome::NoWorkbook() {
  Toast(std::string(kNoWorkbookToast));
}

void THome::ConsentLetters() {
  OpenSection(kPlaceConsentLetters, kPopup);
  Run("ConsentLetterDrow");
}

void THome::NoConsentLetters() {
  Toast("قسمت رضايت نامه براي کاربري شما تعريف نشده است.");
}

void THome::DisciplineForClass() {
  if (!RequireClass()) return;
  OpenSection(kPlaceDiscipline, kPopup);
  selection_.ClassButtonClick(4);
}

void THome::DisciplineForChild() {
  // Uses edit-popup, the one the discipline back action closes for roles TeachesClasses rejects. A
  // parent passes the chosen child's id; a student passes its own user id.
  OpenSection(kPlaceDiscipline, "edit-popup");
  form_.Sections.Run("StudentDisciplineDrow",
                     {Role() == kParent ? form_.CurentStudentId : std::to_string(form_.UserID)});
}

void THome::NoDiscipline() {
  Toast("قسمت موارد انضباطي براي کاربري شما تعريف نشده است.");
}

void THome::Finance() {
  OpenSection(kPlaceFinance, kPopup);
  Run("FinancePaymentForStudentDrow");
}

void THome::NoFinance() {
  Toast("امور مالي براي کاربري شما تعريف نشده است.");
}

void THome::Announcements() {
  OpenSection(kPlaceAnnouncements, kPopup);
  form_.Sections.Run("DrowEvent", {std::to_string(form_.UserID)});
}

void THome::NoSurveys() {
  Toast("قسمت نظر سنجي براي کاربري شما تعريف نشده است.");
}

void THome::Surveys() {
  Push(kPlaceSurveys);
  form_.Functions.SimpleJsRun("نظرسنجي", "panel-popup-title");
  form_.Functions.OpenPopUp("panel-popup");
  // Managers get their own survey drawing; every other role that reaches here, which excludes
  // drivers by routing, gets the other.
  if (Role() == kManager) {
    Run("SurveyDrowForManager");
  } else {
    Run("SurveyDrowForOther");
  }
}

void THome::TabPageClick(int iStr) {
  // Only tabs 1 to 4 exist; any other value is logged and ignored.
  if (iStr < 1 || iStr > 4) {
    LogError("TabPageClick", "no tab " + std::to_string(iStr));
    return;
  }
  TFunctions& f = form_.Functions;
  // The navbar title is cleared for every tab; only the no-chat branch sets it again.
  f.SimpleJsRun("", "navbar-title");
  // A tab replaces whatever was open over the school part, and keeps the
  // school part itself, so that going back still leads to the work-mode page.
  navigation_.ReturnToSchool();
  switch (iStr) {
    case 1:
      // CurentPlace is set to the tab number before each tab draws.
      form_.CurentPlace = 1;
      DrowHome(false);
      break;
    case 2:
      form_.CurentPlace = 2;
      Run("CreatePanelProfile");
      break;
    case 3:
      form_.CurentPlace = 3;
      // The chat badge update runs before the permission check, so it happens even when the school
      // has chat disabled.
      badges_.BadgeDbUpdate(kChatBadge);
      if (ChatPermision(form_.LogInDetails.AsInteger("schlPermision"))) {
        form_.Sections.Run("DrowChat", {std::to_string(Role()), std::to_string(form_.UserID)});
      } else {
        f.SimpleJsRun("پیام", "navbar-title");
        // The notchat div is written into tab-3 first, because the card created next goes inside
        // it.
        f.JsRun(NoChatPlace().Str(), "tab-3", true, true);
        f.CardDoesNotExistCreate("قسمت چت  برای مدرسه شما فعال نیست.", "notchat", "");
      }
      break;
    case 4:
      form_.CurentPlace = 4;
      Run("CreatePanelPoshtibani");
      break;
  }
}

}  // namespace kelvo
