/*
 * Runs the school-vehicle map screen for parents, managers and drivers. Commands registered with
 * the form's command table take calls from the page, fetch the markers and vehicles through server
 * requests, and send page calls back: markers, vehicle details, position, route polylines and
 * notices. form_.DeviceId is the shared state: the init answers or the picker set it, and sign-out
 * or a parent's change of child clears it. PosRefreshTimer polls that device's position while it
 * is enabled; for parents, only within the service hours read from DriverMemTable. The date sheet
 * takes two calls in order: MapCurentPlace records which sheet is open, then MapsetDate sends the
 * date to the route, the absence report or the absent list.
 */
#include "bus/ServiceMap.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>
#include <utility>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Texts shown to the user. The kNoServiceFor... ones are the dialogs for an empty init answer, one
// per role. Each Title/Text pair goes to the page's cancelable notification, and
// kOutsideServiceHours comes with the vehicle marker removed.
constexpr const char* kNoServiceForChild =
    "کاربر گرامی برای دانش آموز شما سرویس ثبت نشده است. در صورت استفاده از سرویس مدرسه لطفا با "
    "مدرسه هماهنگ کنید.";
constexpr const char* kNoServiceForSchool = "برای مدرسه شما سرویسی ثبت نشده است.";
constexpr const char* kNoServiceForDriver = "برای شما سرویسی ثبت نشده است.";
constexpr const char* kHomeNotRegisteredTitle = "موقیت منزل شما ثبت نشده است!";
constexpr const char* kHomeNotRegisteredText =
    "لطفا موقعیت منزل خود را از قسمت ثبت موقعیت  منزل ثبت نمایید. در غیر اینصورت نزدیک شدن سرویس "
    "اطلاع داده نخواهد شد.";
constexpr const char* kSchoolNotRegisteredTitle = "موقعیت مدرسه شما  ثبت نشده است!";
constexpr const char* kSchoolNotRegisteredText =
    "لطفا موقیت مدرسه را از قسمت ثبت موقعیت مدرسه ثبت نمایید. در غیر اینصورت موقیت مدرسه شما برای "
    "والدین به صورت صحیح نمایش داده نخواهد شد.";
constexpr const char* kOutsideServiceHours =
    "کاربر گرامی شما فقط در ساعات مشخص تعیین شده توسط مدرسه، قادر به مشاهده موقعیت سرویس "
    "میباشید.";
constexpr const char* kApproachTitle = "سرویس در حال نزدیک شدن!";
constexpr const char* kApproachText = "سرویس در فاصله دوکیلومتری از منزل شما قراردارد";
constexpr const char* kNoRoute = " مسیری در این تاریخ یافت نشد";
constexpr const char* kNoAbsence = "در این تاریخ غیبتی ثبت نشده است";
constexpr const char* kMapTitle = "سرویس مدرسه";

// Icon paths are sent as they are to InitMarkers and addMarker, to be resolved by the page.
// kDriverNamePlace is the page place that receives the vehicle's driver label or picker.
constexpr const char* kSchoolIcon = "../img/school.png";
constexpr const char* kBusIcon = "../img/schoolbus.png";
constexpr const char* kStaffHomeIcon = "../img/home1.png";
constexpr const char* kParentHomeIcon = "home.png";
constexpr const char* kRiderIcon = "flag.png";
constexpr const char* kDriverNamePlace = "Drivername";
constexpr const char* kMapSheet = ".sheetMap";

// The position timer's first tick comes after a second (or at once after a
// vehicle was picked); every later one five seconds apart.
constexpr int kRefreshMs = 5000;
// PosRefreshTimerTimer sets kRefreshMs back on every tick, so only the first tick after a pick
// uses this short interval.
constexpr int kPickedRefreshMs = 100;

// First and last name joined by one space. The picker, the driver label and the absent list all
// use it.
std::string NameOf(const TMemTable& t) {
  return t.AsString("UserSname") + " " + t.AsString("UserLname");
}

// The driver picker's list is one text joined by ",": a comma inside a name
// becomes the Persian comma, so that it cannot split the name in two.
std::string PickerName(std::string name) {
  // Example: a name written as two parts around a comma keeps both parts in one picker entry,
  // because the comma becomes the Persian comma.
  std::string out;
  for (char c : name) {
    if (c == ',')
      out += "،";
    else
      out += c;
  }
  return out;
}

// The page's number for a coordinate: a value the page may parse, never text.
std::optional<double> Coordinate(const std::string& text, double limit) {
  // Example with limit 90: "35.7" gives 35.7, while "35.7x" stops stod at 4 of 5 characters and is
  // refused. Zero is refused too, since SetHome would read a zero latitude as no position. The
  // 32-character cap comes before stod is tried.
  const std::string ascii = NumberToAscii(text);
  if (ascii.empty() || ascii.size() > 32) return std::nullopt;
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(ascii, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (used != ascii.size() || !std::isfinite(v) || std::fabs(v) > limit || v == 0)
    return std::nullopt;
  return v;
}

// Formats into 64 bytes; snprintf cuts longer output rather than overflowing. Example: 35.7 with
// "%.6f" gives "35.700000".
std::string FixedText(double v, const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// "yyyy/mm/dd,HHMM" of a local Shamsi date and time: the date as yymmdd
// and the time as HHMM.
std::pair<std::string, std::string> UtcParts(const std::string& shamsiDate, int hhmmss,
                                             UtcOffset offset) {
  const std::string utc = ConSHamsiToMiladi(shamsiDate, HhmmssText(hhmmss), offset);
  return {utc.substr(2, 2) + utc.substr(5, 2) + utc.substr(8, 2), utc.substr(11, 4)};
}

// One of the floating button's actions: its number and its words.
struct MapAction {
  const char* label;
  Action action;
  bool opensSheet;  // the date sheet of the route and the absences
};

// A link showing its position number and label, which runs a.action on click. Buttons that open
// the date sheet also get the sheet-open class and point data-sheet at the map sheet.
Html FabButton(const MapAction& a, int number) {
  Element button("a");
  button.Attr("href", "#")
      .Class("fab-close fab-label-button link")
      .ClassIf(a.opensSheet, "sheet-open");
  if (a.opensSheet) button.Attr("data-sheet", ".sheetMap");
  return button.On("click", a.action)
      .Child(Element("span").Add(std::to_string(number)))
      .Child(Element("span").Class("fab-label").Add(a.label));
}

}  // namespace

// Zero and the default latitude both count as unregistered, since SetHome puts kDefaultHomeLat in
// place of a zero.
bool PositionRegistered(double lat) {
  return lat != 0 && lat != kDefaultHomeLat;
}

// Ellipsoidal distance: a is the equatorial radius in km and f the flattening. D comes out in km
// and is turned into miles. Units 1 converts back to km, 2 multiplies the miles by 0.8684, and any
// other value leaves miles. S is zero for identical points and C for opposite ones; both cases,
// and any non-finite result, return 0.
double Distance2Point(double llat1, double llon1, double llat2, double llon2, int units) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double a = 6378.135;
  constexpr double f = 1 / 298.257223563;
  const double rad = kPi / 180;
  const double lat1 = llat1 * rad, lat2 = llat2 * rad, lon1 = llon1 * rad, lon2 = llon2 * rad;
  const double F = (lat1 + lat2) / 2, G = (lat1 - lat2) / 2, L = (lon2 - lon1) / 2;
  const auto sq = [](double x) { return x * x; };
  const double S = sq(std::sin(G)) * sq(std::cos(L)) + sq(std::cos(F)) * sq(std::sin(L));
  const double C = sq(std::cos(G)) * sq(std::cos(L)) + sq(std::sin(F)) * sq(std::sin(L));
  if (C == 0 || S == 0) return 0;
  const double w = std::atan(std::sqrt(S) / std::sqrt(C));
  const double R = std::sqrt(S * C) / w;
  const double H1 = (3 * R - 1) / (2 * C);
  const double H2 = (3 * R + 1) / (2 * S);
  const double D =
      2 * w * a *
      (1 + f * H1 * sq(std::sin(F)) * sq(std::cos(G)) - f * H2 * sq(std::cos(F)) * sq(std::sin(G)));
  const double miles = D / 1.609344;
  double result = miles;
  if (units == 1)
    result = miles * 1.609344;
  else if (units == 2)
    result = miles * 0.8684;
  return std::isfinite(result) ? result : 0;
}

// Only parents with a registered home are notified. A distance of 0, which Distance2Point also
// returns when it cannot compute one, never triggers the notice.
bool ApproachNoticeDue(int role, bool homeRegistered, double distanceKm) {
  return role == kParent && homeRegistered && distanceKm > 0 && distanceKm <= kApproachKm;
}

// Reads the current row of the table. A zero column keeps the TServiceHours default for that
// bound. The values are compared with LocalHhmmss, so they are in the same HHMMSS form.
TServiceHours ReadServiceHours(const TMemTable& drivers) {
  TServiceHours hours;
  const auto take = [&drivers](const char* column, int& into) {
    const auto v = static_cast<int>(drivers.AsInteger(column));
    if (v != 0) into = v;
  };
  take("ServiceEnteranceTime", hours.MorningStart);
  take("ServiceReturnTime", hours.MorningEnd);
  take("ServiceBackEnteranceTime", hours.AfternoonStart);
  take("ServiceBackReturnTime", hours.AfternoonEnd);
  return hours;
}

// Two windows, each inclusive at both ends. A time inside either one counts.
bool WithinServiceHours(const TServiceHours& h, int now) {
  return (h.MorningStart <= now && now <= h.MorningEnd) ||
         (h.AfternoonStart <= now && now <= h.AfternoonEnd);
}

// Clock time shifted by the UTC offset, reduced to seconds of the day. The double modulo keeps
// that value non-negative before the epoch. The result is packed as HHMMSS; for example 13:05:09
// gives 130509.
int LocalHhmmss(const IClock& clock, UtcOffset offset) {
  using namespace std::chrono;
  const auto local = clock.Now() + minutes(offset.Minutes());
  const long long seconds = duration_cast<std::chrono::seconds>(local.time_since_epoch()).count();
  const long long inDay = ((seconds % 86400) + 86400) % 86400;
  return static_cast<int>(inDay / 3600 * 10000 + inDay / 60 % 60 * 100 + inDay % 60);
}

// The reverse of LocalHhmmss: 130509 gives "13:05:09". The % 100 keeps the hour to two digits.
std::string HhmmssText(int hhmmss) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hhmmss / 10000 % 100, hhmmss / 100 % 100,
                hhmmss % 100);
  return buffer;
}

// Non-parents ask MovePath2 for the whole local day, midnight to 24:00 converted. Parents ask
// MovePath3 for the two service windows, with the date taken from the morning start and the
// afternoon end; these dates can differ when the offset crosses midnight. "00" seconds are
// appended to every HHMM. A date that fails to convert is logged and gives nullopt.
std::optional<ApiRequest> RouteRequest(bool parent, const std::string& shamsiDate,
                                       const TServiceHours& hours, const std::string& deviceId,
                                       UtcOffset offset) {
  try {
    if (!parent) {
      const auto [date1, time1] = UtcParts(shamsiDate, 0, offset);
      const auto [date2, time2] = UtcParts(shamsiDate, 240000, offset);
      return ApiRequest{"MovePath2",
                        {{"DeviceID", deviceId},
                         {"Date1", date1},
                         {"Date2", date2},
                         {"Time1", time1 + "00"},
                         {"Time2", time2 + "00"}},
                        kKindOp};
    }
    const auto [date1, st1] = UtcParts(shamsiDate, hours.MorningStart, offset);
    const auto st2 = UtcParts(shamsiDate, hours.MorningEnd, offset).second;
    const auto rt1 = UtcParts(shamsiDate, hours.AfternoonStart, offset).second;
    const auto [date2, rt2] = UtcParts(shamsiDate, hours.AfternoonEnd, offset);
    return ApiRequest{"MovePath3",
                      {{"DeviceID", deviceId},
                       {"Date1", date1},
                       {"Date2", date2},
                       {"St1", st1 + "00"},
                       {"St2", st2 + "00"},
                       {"Rt1", rt1 + "00"},
                       {"Rt2", rt2 + "00"}},
                      kKindOp};
  } catch (const std::exception& e) {
    LogError("RouteRequest", "not a date: " + shamsiDate + ": " + e.what());
    return std::nullopt;
  }
}

// Coordinates are kept as six-decimal text for the page, and speeds and times as numbers. The
// cursor is set back to the first row for the caller.
std::vector<TRoutePoint> ReadRoutePoints(TMemTable& rows) {
  std::vector<TRoutePoint> points;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    TRoutePoint p;
    p.Lat = FixedText(rows.AsFloat("LogStatusLat"), "%.6f");
    p.Long = FixedText(rows.AsFloat("LogStatusLong"), "%.6f");
    p.Speed = rows.AsFloat("LogStatusSpeed");
    p.Time = static_cast<int>(rows.AsInteger("LogStatusTime"));
    p.St1 = static_cast<int>(rows.AsInteger("St1"));
    p.St2 = static_cast<int>(rows.AsInteger("St2"));
    p.Rt1 = static_cast<int>(rows.AsInteger("Rt1"));
    p.Rt2 = static_cast<int>(rows.AsInteger("Rt2"));
    points.push_back(std::move(p));
  }
  rows.First();
  return points;
}

// A flat "lat,lng,code" list joined by commas. For parents the code is 1 inside St1..St2; 0 before
// Rt1 or after Rt2; otherwise 2. Other roles always get 0. Example: Time 5, St1 3, St2 8 gives
// code 1.
std::string RoutePointList(const std::vector<TRoutePoint>& points, bool parent) {
  std::string out;
  for (const TRoutePoint& p : points) {
    char code = '0';
    if (parent) {
      if (p.St1 <= p.Time && p.Time <= p.St2)
        code = '1';
      else if (p.Time < p.Rt1 || p.Time > p.Rt2)
        code = '0';
      else
        code = '2';
    }
    if (!out.empty()) out += ",";
    out += p.Lat + "," + p.Long + "," + code;
  }
  return out;
}

// "%3.2f" of the mean speed; with no points this is "0.00".
std::string AverageSpeedText(const std::vector<TRoutePoint>& points) {
  if (points.empty()) return FixedText(0, "%3.2f");
  double sum = 0;
  for (const TRoutePoint& p : points) sum += p.Speed;
  return FixedText(sum / static_cast<double>(points.size()), "%3.2f");
}

// History is always first and numbered 1, and the numbers follow the order of the list. Parents
// add home registration and the absence report, managers add school registration and the absent
// list, and any other role adds the absent list. Both the history and the absence entries open the
// date sheet.
Html SetMapFab(int role) {
  const MapAction history{"تاریخچه مسیر", Action::Page("MapTarikhche", {131}), true};
  const MapAction absence{"مشاهده غایبین سرویس", Action::Page("MapMorakhsi", {132}), true};
  std::vector<MapAction> actions{history};
  if (role == kParent) {
    actions.push_back({"ثبت موقعیت منزل", Action::Page("MapTarifMasir"), false});
    actions.push_back(
        {"اطلاع عدم حضور دانش آموز به سرویس", Action::Page("MapMorakhsi", {132}), true});
  } else if (role == kManager) {
    actions.push_back({"ثبت موقعیت مدرسه", Action::Page("MapTarifMasir"), false});
    actions.push_back(absence);
  } else {
    actions.push_back(absence);
  }
  Element buttons("div");
  buttons.Class("fab-buttons fab-buttons-top Map-Fab");
  for (std::size_t i = 0; i < actions.size(); ++i)
    buttons.Child(FabButton(actions[i], static_cast<int>(i + 1)));
  return Element("div")
      .Class("fab fab-left-bottom")
      .Id("FabAction")
      .Children({
          Element("a")
              .Attr("href", "#")
              .Class("link fab-open")
              .Attr("data-fab", ".Map-Fab")
              .Attr("aria-label", "گزینه های نقشه")
              .On("click", Action::Page("mapfabclick"))
              .Child(Element("i").Class("f7-icons").Attr("aria-hidden", "true").Add("placemark"))
              .Child(Element("i").Class("f7-icons").Attr("aria-hidden", "true").Add("close")),
          buttons,
      });
}

// One list row per name, with the cursor rewound afterwards. An empty table shows the no-absence
// state instead of a list.
Html CreateMapAbsentList(TMemTable& rows) {
  std::vector<ListRow> names;
  for (rows.First(); !rows.Eof(); rows.Next()) names.push_back({.title = NameOf(rows)});
  rows.First();
  const Html close = Element("button")
                         .Attr("type", "button")
                         .Class("link kv-btn-link kv-icon-btn popover-close")
                         .Attr("aria-label", "بستن")
                         .Attr("title", "بستن")
                         .Child(Icon("close"));
  return Element("div")
      .Class("popover MapDynamicPopOver")
      .Child(
          Element("div")
              .Class("popover-inner kv-map-absent")
              .Children({
                  Element("div")
                      .Class("kv-map-absent-head")
                      .Child(SectionHeader("لیست غایبین سرویس"))
                      .Child(close),
                  Meta("این لیست شامل دانش آموزانی است که غیبت آنها از طرف والدین ثبت شده است."),
                  names.empty() ? EmptyState(kNoAbsence) : List(names),
                  Element("div")
                      .Class("kv-btn-row")
                      .Child(
                          Element("button")
                              .Attr("type", "button")
                              .Class("button button-outline kv-btn kv-btn-secondary popover-close")
                              .Child(Element("span").Add("بازگشت"))),
              }));
}

std::string MapTileTemplate(const std::string& setting) {
  std::string t = setting;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
  std::string lower;
  for (char c : t) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.empty() || lower == "none") return "";
  const bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
  const bool tiled = t.find("{z}") != std::string::npos && t.find("{x}") != std::string::npos &&
                     t.find("{y}") != std::string::npos;
  if (!web || !tiled || t.find_first_of("\"'<> \\") != std::string::npos) {
    LogError("MapTiles", "not a tile address, the map stays plain: " + t.substr(0, 200));
    return "";
  }
  return t;
}

// Accepts only yyyy/mm/dd, after NumberToAscii, where the slashes sit at 4 and 7, all other
// characters are digits, and IsValidDate accepts the Shamsi date. The result is the eight digits
// yyyymmdd; anything else gives "".
std::string MapDateDigits(const std::string& pageDate) {
  const std::string ascii = NumberToAscii(pageDate);
  if (ascii.size() != 10 || ascii[4] != '/' || ascii[7] != '/') return "";
  std::string digits;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (ascii[i] < '0' || ascii[i] > '9') return "";
    digits += ascii[i];
  }
  std::uint16_t y = 0, m = 0, d = 0;
  DecodeDateStr(ascii, CalendarKind::Shamsi, y, m, d);
  return IsValidDate(CalendarKind::Shamsi, y, m, d) ? digits : "";
}

// A case-insensitive whole-text match of the standard tile host, with an optional a., b. or c.
// subdomain. MapStartStop passes the result to the page as 1 or 0.
bool MapTilesNeedCredits(const std::string& tiles) {
  static const std::regex kStandard(R"(https?://([a-c]\.)?tile\.openstreetmap\.org/.*)",
                                    std::regex::icase);
  return std::regex_match(tiles, kStandard);
}

// ---- the feature ----

TServiceMap::TServiceMap(const TFeatureShell& shell)
    : PosRefreshTimer(shell.Form.Services().Ui, 1000),
      form_(shell.Form),
      navigation_(shell.Navigation) {
  // The first tick comes 1000 ms after the timer is enabled; PosRefreshTimerTimer then switches it
  // to kRefreshMs.
  RegisterCommands();
  AddPlaces();
  PosRefreshTimer.OnTimer = [this] { PosRefreshTimerTimer(); };
}

void TServiceMap::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("MapStartStop", this, &TServiceMap::MapStartStop);
  c.Register("MapCurentPlace", this, &TServiceMap::MapCurentPlace);
  c.Register("MapsetDate", this, &TServiceMap::MapsetDate);
  c.Register("MapAddPolyLine", this, &TServiceMap::MapAddPolyLine);
  c.Register("DeletePolyLine", this, &TServiceMap::DeletePolyLine);
  c.Register("MapMorakhsi", this, &TServiceMap::MapMorakhsi);
  c.Register("MapChangStartPoint", this, &TServiceMap::MapChangStartPoint);
  c.Register("ManagerPickerMap", this, &TServiceMap::ManagerPickerMap);
  c.Register("MapAbsentList", this, &TServiceMap::MapAbsentList);
  c.Register("PosRefreshTimerExit", this, &TServiceMap::PosRefreshTimerExit);
  // The home tile's way in: the vehicle is asked for from the start.
  form_.Sections.Set("MapStartStop", [this](const TSectionArgs& a) {
    // With no argument the index is 1. Unlike the MapStartStop command, this path enables the
    // timer before opening the map.
    const int index = a.empty() ? 1 : CommandArgToInt(a[0]);
    if (index == 1) PosRefreshTimer.SetEnabled(true);
    MapStartStop(index);
  });
  form_.Sections.Set("SetMapFab", [this](const TSectionArgs&) {
    // Built for the role at the time of the call, so a change of user changes the buttons the next
    // time it runs.
    form_.Functions.JsRun(SetMapFab(Role()).Str(), "mapfab", false, false);
  });
}

void TServiceMap::AddPlaces() {
  // Leaving the bus map closes its popup, stops polling and tells the page that the button was
  // clicked. The route and leave places close the date sheet on back. Confirming on the leave
  // place sends the date carried by MapsetDate's dialog to MapMorakhsi.
  navigation_.SetBackAction({kPlaceBusMap}, [this](const BackStep&) {
    form_.Functions.ClosePopUp("servis-popup");
    PosRefreshTimer.SetEnabled(false);
    form_.Functions.CallPage(PageCallText("mapfabclick", {}));
  });
  navigation_.SetClosesSheet({kPlaceBusRoute, kPlaceBusLeave}, kMapSheet);
  navigation_.SetConfirmAction(kPlaceBusLeave,
                               [this](const std::string& date) { MapMorakhsi(date); });
}

int TServiceMap::Role() const {
  return form_.CurentUser;
}

UtcOffset TServiceMap::Offset() const {
  return {form_.UTCH, form_.UTCM};
}

void TServiceMap::ClassOrChildChanged() {
  // Without drivers, MapCheckServicTime returns false until an init answer fills the table again.
  if (!DriverMemTable.IsEmpty()) DriverMemTable.EmptyDataSet();
}

// Resets all map state. curentPlaceMap_ 0 makes MapsetDate ignore dates until a sheet place is
// chosen again.
void TServiceMap::SignOut() {
  PosRefreshTimer.SetEnabled(false);
  form_.DeviceId.clear();
  DriverMemTable.EmptyDataSet();
  ServiceId_.clear();
  deviceStudent_.clear();
  lathome_ = lnghome_ = 0;
  homeRegistered_ = false;
  notificationFlag_ = false;
  curentPlaceMap_ = 0;
}

// ---- opening and closing ----

void TServiceMap::MapStartStop(int Index) {
  // Reset on every opening, so the approach notice can come once more.
  notificationFlag_ = false;
  if (Index != 1) {
    PosRefreshTimer.SetEnabled(false);
    return;
  }
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kMapTitle, "servis-popup-title");
  const std::string tiles = MapTileTemplate(form_.Config().MapTiles);
  f.CallPage(PageCallText("MapTiles", {Quoted(tiles), Bare(MapTilesNeedCredits(tiles) ? 1 : 0)}));
  // The map follows the chosen child: another child's vehicle is looked up anew.
  if (Role() == kParent && deviceStudent_ != form_.CurentStudentId) form_.DeviceId.clear();
  // A known device skips the init requests. Polling goes on if the timer is already enabled.
  if (!form_.DeviceId.empty()) return;
  switch (Role()) {
    case kManager:
      ManagerMap();
      break;
    case kParent:
      ParentMap();
      break;
    case kDriver:
      driverMap();
      break;
    default:
      break;
  }
}

// 1 also steps back from the map place.
void TServiceMap::PosRefreshTimerExit(int i) {
  PosRefreshTimer.SetEnabled(false);
  if (i == 1) navigation_.BackFunc();
}

// The vehicle icon is sent at 0, 0; SetCarPos moves it once a position arrives.
void TServiceMap::InitMarkers(double lat1, double lng1, const char* icon1, double lat2, double lng2,
                              const char* icon2) {
  form_.Functions.CallPage(
      PageCallText("InitMarkers", {Bare(lat1), Bare(lng1), Quoted(icon1), Bare(lat2), Bare(lng2),
                                   Quoted(icon2), Bare(0), Bare(0), Quoted(kBusIcon)}));
}

// homeRegistered_ is judged on the raw latitude. Zeros are replaced by the default home
// coordinates, so the map still has a place to show.
void TServiceMap::SetHome(double lat, double lng) {
  homeRegistered_ = PositionRegistered(lat);
  lathome_ = lat == 0 ? kDefaultHomeLat : lat;
  lnghome_ = lng == 0 ? kDefaultHomeLng : lng;
}

void TServiceMap::ShowVehicle(const TMemTable& drivers) {
  // Shown as text, in the screens' one digit system.
  form_.Functions.CallPage(
      PageCallText("SetCarinfowindow", {Quoted(WesternDigits(drivers.AsString("CarModel"))),
                                        Quoted(WesternDigits(drivers.AsString("CarPlak")))}));
}

// student is captured so that an answer for a previous child is dropped. The answer goes into
// DriverMemTable, where MapCheckServicTime reads the hours. deviceStudent_ lets MapStartStop see a
// later change of child. More than one row gives a picker of comma-joined names, and one row gives
// a plain label.
void TServiceMap::ParentMap() {
  const std::string student = form_.CurentStudentId;
  TMemTable& drivers = DriverMemTable;
  form_.Requester
      .Request(ApiRequest{
          "MapInit", {{"ID", std::to_string(form_.UserID)}, {"StudenUserId", student}}, kKindOp})
      .Into(drivers)
      .OnEmpty([this, &drivers] {
        drivers.EmptyDataSet();
        form_.Functions.Dialog(kNoServiceForChild);
      })
      .OnRows([this, student](TMemTable& t) {
        // The child may have changed while the answer was on its way.
        if (student != form_.CurentStudentId) return;
        t.First();
        SetHome(t.AsFloat("Homlate"), t.AsFloat("Homlong"));
        InitMarkers(lathome_, lnghome_, kParentHomeIcon, t.AsFloat("Schoollat"),
                    t.AsFloat("Schoollong"), kSchoolIcon);
        // Polling starts only within service hours; otherwise the outside-hours dialog is shown.
        PosRefreshTimer.SetEnabled(MapCheckServicTime(true));
        ShowVehicle(t);
        if (!homeRegistered_)
          form_.Functions.CallPage(
              PageCallText("showNotificationWithCancelButton",
                           {Quoted(kHomeNotRegisteredTitle), Quoted(kHomeNotRegisteredText)}));
        ServiceId_ = t.AsString("ServiceId");
        form_.DeviceId = t.AsString("DeviceId");
        deviceStudent_ = student;
        const std::string first = NameOf(t);
        if (t.RecordCount() > 1) {
          std::string names;
          for (t.First(); !t.Eof(); t.Next())
            names += (names.empty() ? "" : ",") + PickerName(NameOf(t));
          t.First();
          form_.Functions.CallPage(PageCallText(
              "JsRunPickerDriver", {Quoted(first), Quoted(kDriverNamePlace), Quoted(names)}));
        } else {
          form_.Functions.JsRun(EscapeUserText(first), kDriverNamePlace, false, false);
        }
      })
      .Send();
}

// The school is the first marker and the staff home the second. The vehicle list is requested only
// after this answer has rows. An empty answer shows the connection-failed dialog.
void TServiceMap::ManagerMap() {
  form_.Requester
      .Request(ApiRequest{"ManagerMapInit", {{"ID", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([this] { form_.Functions.Dialog(std::string(kConnectionFailedDialog)); })
      .OnRows([this](TMemTable& t) {
        const double schoolLat = t.AsFloat("Schoollat");
        InitMarkers(schoolLat, t.AsFloat("Schoollong"), kSchoolIcon, t.AsFloat("Homlate"),
                    t.AsFloat("Homlong"), kStaffHomeIcon);
        if (!PositionRegistered(schoolLat))
          form_.Functions.CallPage(
              PageCallText("showNotificationWithCancelButton",
                           {Quoted(kSchoolNotRegisteredTitle), Quoted(kSchoolNotRegisteredText)}));
        ManagerVehicles();
      })
      .Send();
}

// The first vehicle is followed by default. The picker lists every row in table order, and
// ManagerPickerMap uses that order as its index. The timer is not touched here.
void TServiceMap::ManagerVehicles() {
  TMemTable& drivers = DriverMemTable;
  form_.Requester
      .Request(ApiRequest{
          "DriverAndDeviceList", {{"SchlId", form_.LogInDetails.AsString("UserSchlId")}}, kKindOp})
      .Into(drivers)
      .OnEmpty([this, &drivers] {
        drivers.EmptyDataSet();
        form_.Functions.Dialog(kNoServiceForSchool);
      })
      .OnRows([this](TMemTable& t) {
        t.First();
        form_.DeviceId = t.AsString("DeviceId");
        ServiceId_ = t.AsString("ServiceId");
        ShowVehicle(t);
        std::string names;
        for (t.First(); !t.Eof(); t.Next())
          names += (names.empty() ? "" : ",") + PickerName(NameOf(t));
        t.First();
        form_.Functions.CallPage(PageCallText(
            "JsRunPickerDriver", {Quoted(NameOf(t)), Quoted(kDriverNamePlace), Quoted(names)}));
      })
      .Send();
}

// The driver's own name is shown before the request. Riders' homes are added only after the init
// answer has rows.
void TServiceMap::driverMap() {
  const TMemTable& me = form_.LogInDetails;
  form_.Functions.JsRun(EscapeUserText(NameOf(me)), kDriverNamePlace, false, false);
  form_.Requester
      .Request(ApiRequest{"DriverMapInit", {{"ID", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([this] { form_.Functions.Dialog(kNoServiceForDriver); })
      .OnRows([this](TMemTable& t) {
        InitMarkers(t.AsFloat("Schoollat"), t.AsFloat("Schoollong"), kSchoolIcon,
                    t.AsFloat("Homlate"), t.AsFloat("Homlong"), kStaffHomeIcon);
        form_.DeviceId = t.AsString("DeviceId");
        ServiceId_ = t.AsString("ServiceId");
        ShowVehicle(t);
        DriverStudents();
      })
      .Send();
}

// Runs without the preloader, and an empty answer is ignored. Each row adds one named marker at
// that rider's home.
void TServiceMap::DriverStudents() {
  form_.Requester
      .Request(ApiRequest{"DriverStudentsAddress", {{"ID", std::to_string(form_.UserID)}}, kKindOp})
      .WithoutPreloader()
      .OnEmpty([] {})
      .OnRows([this](TMemTable& t) {
        for (t.First(); !t.Eof(); t.Next())
          form_.Functions.CallPage(PageCallText(
              "addMarker",
              {Quoted(t.AsString("UserSname") + "  " + t.AsString("UserLname")),
               Bare(t.AsFloat("Homlate")), Bare(t.AsFloat("Homlong")), Quoted(kRiderIcon)}));
      })
      .Send();
}

void TServiceMap::ManagerPickerMap(const std::string& DriverName) {
  TMemTable& drivers = DriverMemTable;
  const std::string digits = NumberToAscii(DriverName);
  // Up to six digits, so stoul cannot overflow. Example: "2" with three rows picks the third
  // vehicle, while "3" is refused and logged.
  const bool number =
      !digits.empty() && digits.size() < 7 &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::size_t index = number ? std::stoul(digits) : 0;
  if (!number || index >= drivers.RecordCount()) {
    LogError("ManagerPickerMap", "no vehicle " + DriverName);
    return;
  }
  drivers.First();
  for (std::size_t i = 0; i < index; ++i) drivers.Next();
  form_.DeviceId = drivers.AsString("DeviceId");
  ServiceId_ = drivers.AsString("ServiceId");
  // A new vehicle may notify again. Its old marker is removed before the first position of the new
  // one arrives.
  notificationFlag_ = false;
  form_.Functions.CallPage(PageCallText("DeleteCar", {}));
  bool track = true;
  if (Role() == kParent) track = MapCheckServicTime(true);
  // The timer is stopped, given the short first interval and started again only if tracking is
  // allowed; for parents that means within service hours.
  PosRefreshTimer.SetEnabled(false);
  PosRefreshTimer.SetInterval(kPickedRefreshMs);
  PosRefreshTimer.SetEnabled(track);
  form_.Functions.JsRun(EscapeUserText(NameOf(drivers)), kDriverNamePlace, false, false);
  ShowVehicle(drivers);
}

// ---- the position ----

bool TServiceMap::MapCheckServicTime(bool dialog) {
  // An empty DriverMemTable counts as outside the hours. With dialog set, the vehicle marker is
  // removed and the outside-hours dialog is shown.
  const TMemTable& drivers = DriverMemTable;
  const bool within =
      !drivers.IsEmpty() &&
      WithinServiceHours(ReadServiceHours(drivers), LocalHhmmss(form_.Services().Clock, Offset()));
  if (!within && dialog) {
    form_.Functions.CallPage(PageCallText("DeleteCar", {}));
    form_.Functions.Dialog(kOutsideServiceHours);
  }
  return within;
}

void TServiceMap::PosRefreshTimerTimer() {
  // Set back on every tick, which undoes the start-up 1000 ms and the picked 100 ms.
  PosRefreshTimer.SetInterval(kRefreshMs);
  if (form_.DeviceId.empty()) return;
  // Outside their hours, parents are skipped without a dialog, but the timer keeps running.
  if (Role() == kParent && !MapCheckServicTime(false)) return;
  // The device is captured, so an answer arriving after a pick or after the map closed is dropped
  // by the check below.
  const std::string device = form_.DeviceId;
  form_.Requester.Request(ApiRequest{"RefreshLocate", {{"DeviceID", device}}, kKindOp})
      .WithoutPreloader()
      .Quiet()
      .OnEmpty([] {})
      .OnRows([this, device](TMemTable& t) {
        // An answer for a vehicle no longer followed, or for a closed map, is old news.
        if (device != form_.DeviceId || !PosRefreshTimer.Enabled()) return;
        ShowPosition(t);
      })
      .Send();
}

void TServiceMap::ShowPosition(const TMemTable& t) {
  // All six columns must be present; otherwise the answer shows nothing. TimeSum applies the UTC
  // offset to the time chip.
  for (const char* column : {"CurrentStatusSpeed", "CurrentStatusDate", "CurrentStatusTime",
                             "CurrentStatusLat", "CurrentStatusLong", "CurrentStatusCOG"})
    if (!t.FindField(column)) return;
  TFunctions& f = form_.Functions;
  f.CallPage(PageCallText("CarStateDetail", {Quoted(t.AsString("CurrentStatusSpeed"))}));
  f.CallPage(PageCallText("chipfunc", {Quoted(TimeSum(t.AsString("CurrentStatusTime"),
                                                      t.AsString("CurrentStatusDate"), Offset())),
                                       Bare(1)}));
  const double lat = t.AsFloat("CurrentStatusLat");
  const double lng = t.AsFloat("CurrentStatusLong");
  f.CallPage(
      PageCallText("SetCarPos", {Bare(lat), Bare(lng), Bare(t.AsFloat("CurrentStatusCOG"))}));
  CheckApproach(lat, lng);
}

// Checked on every position until the vehicle is near; the notice then
// comes once per opening of the map (and again after a new home position).
void TServiceMap::CheckApproach(double lat, double lng) {
  // Units 1 gives kilometres. The flag is set before the notice, so it comes only once until
  // MapStartStop, a pick or a new home position clears it.
  if (notificationFlag_) return;
  const double d = Distance2Point(lat, lng, lathome_, lnghome_, 1);
  if (!ApproachNoticeDue(Role(), homeRegistered_, d)) return;
  notificationFlag_ = true;
  form_.NotifyDesktop(kApproachTitle);
  form_.Functions.CallPage(PageCallText("showNotificationWithCancelButton",
                                        {Quoted(kApproachTitle), Quoted(kApproachText)}));
}

// ---- the date sheet ----

void TServiceMap::MapCurentPlace(int iStr) {
  // Only the route and leave places are accepted. The place is pushed on the navigation stack, and
  // the page opens its calendar.
  if (iStr != kPlaceBusRoute && iStr != kPlaceBusLeave) return;
  curentPlaceMap_ = iStr;
  navigation_.StackPush(iStr);
  form_.Functions.CallPage(PageCallText("MapCalender", {}));
}

void TServiceMap::MapsetDate(const std::string& date) {
  if (MapDateDigits(date).empty()) {
    LogError("MapsetDate", "not a date: " + date);
    return;
  }
  const std::string shamsi = NumberToAscii(date);
  // The sheet closes first: the page's own back step would otherwise take
  // the confirmation dialog opened below for something to close.
  navigation_.BackFunc();
  // curentPlaceMap_ from MapCurentPlace decides the use of the date. Parents confirm a leave, and
  // AddPlaces' confirm action then calls MapMorakhsi. Other roles see the absent list at once.
  if (curentPlaceMap_ == kPlaceBusRoute) {
    MapAddPolyLine(shamsi);
  } else if (curentPlaceMap_ == kPlaceBusLeave) {
    if (Role() == kParent)
      form_.Functions.ConfirmDialog("آیا میخواهید در تاریخ " + shamsi + " سرویس " +
                                        EscapeUserText(form_.StudentName) + " را کنسل کنید؟",
                                    kPlaceBusLeave, shamsi);
    else
      MapAbsentList(shamsi);
  }
}

void TServiceMap::MapAddPolyLine(const std::string& date) {
  // Polling stops while a route is shown. Every path below that shows no route resumes it.
  PosRefreshTimer.SetEnabled(false);
  const bool parent = Role() == kParent;
  // The hours come from DriverMemTable, so a parent with no table asks with the TServiceHours
  // defaults.
  const auto request = RouteRequest(parent, NumberToAscii(date), ReadServiceHours(DriverMemTable),
                                    form_.DeviceId, Offset());
  // Without a route to show, the map goes on following the vehicle.
  if (form_.DeviceId.empty() || !request) {
    ResumeTracking();
    return;
  }
  form_.Requester.Request(*request)
      .OnEmpty([this] {
        form_.Functions.Toast(kNoRoute);
        ResumeTracking();
      })
      .OnRows([this](TMemTable& t) { CreatAddPolyLine(t); })
      .OnFail([this] {
        form_.Functions.Dialog(std::string(kConnectionFailedDialog));
        ResumeTracking();
      })
      .Send();
}

void TServiceMap::CreatAddPolyLine(TMemTable& rows) {
  const auto points = ReadRoutePoints(rows);
  // Rows without points resume tracking. Otherwise the map shows the mean speed, centres on the
  // first point and draws the coded polyline.
  if (points.empty()) {
    ResumeTracking();
    return;
  }
  TFunctions& f = form_.Functions;
  const bool parent = Role() == kParent;
  f.CallPage(PageCallText("CarStateDetail", {Quoted(AverageSpeedText(points))}));
  f.CallPage(PageCallText("setCenter", {Bare(points.front().Lat), Bare(points.front().Long)}));
  f.CallPage(
      PageCallText("addPolylineToMap", {Quoted(RoutePointList(points, parent)), Bare(Role())}));
}

void TServiceMap::ResumeTracking() {
  // Parents resume only within service hours, without a dialog; other roles always resume.
  PosRefreshTimer.SetEnabled(Role() == kParent ? MapCheckServicTime(false) : true);
}

void TServiceMap::DeletePolyLine() {
  // Also called when the page clears a route, so polling resumes before the line is removed.
  ResumeTracking();
  form_.Functions.CallPage(PageCallText("ClearPolyline", {}));
}

// ---- reports and registrations ----

void TServiceMap::MapMorakhsi(const std::string& date) {
  // The date goes to the server as yyyymmdd digits. An invalid date or no known device sends
  // nothing.
  const std::string digits = MapDateDigits(date);
  if (digits.empty() || form_.DeviceId.empty()) return;
  form_.Requester
      .Request(ApiRequest{"AddAbsentToInformServiceAbsent",
                          {{"ID", std::to_string(form_.UserID)},
                           {"DeviceId", form_.DeviceId},
                           {"date", digits},
                           {"StudenUserId", form_.CurentStudentId}},
                          kKindEx})
      .OnOk([this] { form_.Functions.Toast(std::string(kSavedToast)); })
      .OnFail([this] { form_.Functions.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

void TServiceMap::MapChangStartPoint(const std::string& Lat, const std::string& Leng) {
  if (form_.DeviceId.empty()) return;
  // Latitude is bounded by 90 and longitude by 180. Managers update the school position and other
  // roles their home. On success the home is set at once and the approach flag cleared, so a near
  // vehicle can notify again.
  const auto lat = Coordinate(Lat, 90);
  const auto lng = Coordinate(Leng, 180);
  if (!lat || !lng) {
    LogError("MapChangStartPoint", "not a position: " + Lat + " " + Leng);
    form_.Functions.Dialog(std::string(kTryAgainDialog));
    return;
  }
  const std::string latText = FixedText(*lat, "%.6f");
  const std::string lngText = FixedText(*lng, "%.6f");
  const bool school = Role() == kManager;
  ApiRequest request =
      school
          ? ApiRequest{"SchoolLatLngUpdate",
                       {{"SclId", form_.LogInDetails.AsString("UserSchlId")},
                        {"lat", latText},
                        {"lng", lngText}},
                       kKindEx}
          : ApiRequest{"UpdeteBassLaLe",
                       {{"ID", std::to_string(form_.UserID)}, {"lat", latText}, {"leng", lngText}},
                       kKindEx};
  form_.Requester.Request(std::move(request))
      .OnOk([this, school, lat = *lat, lng = *lng] {
        form_.Functions.Toast(std::string(kSavedToast));
        if (school) return;
        SetHome(lat, lng);
        notificationFlag_ = false;
      })
      .OnFail([this] { form_.Functions.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

void TServiceMap::MapAbsentList(const std::string& date) {
  const std::string digits = MapDateDigits(date);
  if (digits.empty() || form_.DeviceId.empty()) return;
  // Managers ask by school and drivers by their own ID. Rows come back as a popover sent whole to
  // the page.
  ApiRequest request =
      Role() == kManager
          ? ApiRequest{"ServisAbsentList",
                       {{"schoolId", form_.LogInDetails.AsString("UserSchlId")}, {"date", digits}},
                       kKindOpLower}
          : ApiRequest{"DriverAbsentList",
                       {{"Id", std::to_string(form_.UserID)}, {"date", digits}},
                       kKindOpLower};
  form_.Requester.Request(std::move(request))
      .OnEmpty([this] { form_.Functions.Toast(kNoAbsence); })
      .OnRows([this](TMemTable& t) {
        form_.Functions.CallPage(
            PageCallText("MapAbsentList", {Quoted(CreateMapAbsentList(t).Str())}));
      })
      .OnFail([this] { form_.Functions.Dialog(std::string(kConnectionFailedDialog)); })
      .Send();
}

}  // namespace kelvo
