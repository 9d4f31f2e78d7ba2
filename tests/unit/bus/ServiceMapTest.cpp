// The bus map for each role against a real form, the loopback API server and
// a recording page: opening, the position timer and the approach notice,
// the route of a day, absence reports and lists, position registration.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/Config.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "bus/ServiceMap.h"
#include "screens/Roles.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

using namespace std::chrono_literals;

// ---- pure pieces ----

TEST(ServiceMapDistance, KnownDistancesAndUnits) {
  // The same point gives exactly zero, which the approach test below treats as no notice.
  EXPECT_EQ(Distance2Point(35.7, 51.4, 35.7, 51.4, 1), 0);
  // A degree of latitude at the equator is about 110.57 km on the ellipsoid.
  EXPECT_NEAR(Distance2Point(0, 0, 1, 0, 1), 110.57, 0.05);
  // Tehran to Isfahan, about 339 km.
  const double km = Distance2Point(35.6892, 51.3890, 32.6539, 51.6660, 1);
  EXPECT_NEAR(km, 338, 3);
  // The last argument picks the unit: 3 divides the kilometres by 1.609344, and 2 takes that
  // figure times 0.8684.
  EXPECT_NEAR(Distance2Point(35.6892, 51.3890, 32.6539, 51.6660, 3), km / 1.609344, 1e-9);
  EXPECT_NEAR(Distance2Point(35.6892, 51.3890, 32.6539, 51.6660, 2), km / 1.609344 * 0.8684, 1e-9);
  // Symmetric, and small distances stay small (the approach notice's scale).
  EXPECT_NEAR(Distance2Point(35.7480, 51.4200, 35.7552, 51.4200, 1), 0.8, 0.01);
  EXPECT_DOUBLE_EQ(Distance2Point(35.7, 51.4, 35.8, 51.5, 1),
                   Distance2Point(35.8, 51.5, 35.7, 51.4, 1));
}

// The notice is due only for a parent whose home is registered and whose vehicle is more than 0
// and at most 1 km away. Exactly 1.0 counts, and 0.0 does not.
TEST(ServiceMapApproach, OnlyAParentWithARegisteredHomeWithinAKilometre) {
  struct Case {
    int role;
    bool registered;
    double km;
    bool notice;
  };
  const Case cases[] = {
      {kParent, true, 0.8, true},   {kParent, true, 1.0, true},    {kParent, true, 1.5, false},
      {kParent, true, 0.0, false},  {kParent, false, 0.8, false},  {kParent, false, 1.5, false},
      {kManager, true, 0.8, false}, {kManager, false, 0.8, false}, {kDriver, true, 0.8, false},
      {kTeacher, true, 0.5, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApproachNoticeDue(c.role, c.registered, c.km), c.notice)
        << c.role << " " << c.registered << " " << c.km;
  // A latitude of 0 or the default home latitude means the position was never registered.
  EXPECT_FALSE(PositionRegistered(0));
  EXPECT_FALSE(PositionRegistered(kDefaultHomeLat));
  EXPECT_TRUE(PositionRegistered(35.748));
}

// Times are hhmmss integers. A zero in the table takes the default, so only the 90000 given here
// survives. Both ends of each window are inclusive: 70000 and 153000 lie within, while 65959 and
// 153001 do not.
TEST(ServiceMapHours, DefaultsWindowsAndLocalTime) {
  TMemTable drivers;
  std::string json =
      "_[{\"ServiceEnteranceTime\":0,\"ServiceReturnTime\":90000,"
      "\"ServiceBackEnteranceTime\":0,\"ServiceBackReturnTime\":0}]";
  ASSERT_TRUE(FillTableFromJson(json, drivers));
  const TServiceHours hours = ReadServiceHours(drivers);
  EXPECT_EQ(hours.MorningStart, 70000);
  EXPECT_EQ(hours.MorningEnd, 90000);
  EXPECT_EQ(hours.AfternoonStart, 140000);
  EXPECT_EQ(hours.AfternoonEnd, 153000);
  for (auto [now, within] : {std::pair{65959, false},
                             {70000, true},
                             {90000, true},
                             {120000, false},
                             {140000, true},
                             {153000, true},
                             {153001, false}})
    EXPECT_EQ(WithinServiceHours(hours, now), within) << now;

  TestDispatcher clock;
  clock.SetNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + 22h + 45min + 7s);
  // 22:45:07 UTC plus 3:30 is 26:15:07, which wraps past midnight to 02:15:07 and reads as 21507.
  EXPECT_EQ(LocalHhmmss(clock, {3, 30}), 21507);  // 02:15:07 the next day
  EXPECT_EQ(HhmmssText(70000), "07:00:00");
  EXPECT_EQ(HhmmssText(153000), "15:30:00");
}

// Staff get the whole local day. 00:00 on 1405/09/21 in Tehran is 20:30 UTC on 12-11, and the
// window runs 24 hours to 20:30 on 12-12. Parents get only the trip windows of that day. With no
// hours given, 07:00–08:30 and 14:00–15:30 local become 03:30–05:00 and 10:30–12:00 UTC.
TEST(ServiceMapRoute, RequestWindowsInUtc) {
  // 1405/09/21 is 12 December 2026; Tehran is 3:30 ahead.
  const auto staff = RouteRequest(false, "1405/09/21", {}, "DEV-1", {3, 30});
  ASSERT_TRUE(staff);
  EXPECT_EQ(staff->procedure, "MovePath2");
  EXPECT_EQ(staff->params, (std::vector<ApiParam>{{"DeviceID", "DEV-1"},
                                                  {"Date1", "261211"},
                                                  {"Date2", "261212"},
                                                  {"Time1", "203000"},
                                                  {"Time2", "203000"}}));
  const auto parent = RouteRequest(true, "1405/09/21", {}, "DEV-1", {3, 30});
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->procedure, "MovePath3");
  EXPECT_EQ(parent->params, (std::vector<ApiParam>{{"DeviceID", "DEV-1"},
                                                   {"Date1", "261212"},
                                                   {"Date2", "261212"},
                                                   {"St1", "033000"},
                                                   {"St2", "050000"},
                                                   {"Rt1", "103000"},
                                                   {"Rt2", "120000"}}));
  // A date that does not parse produces no request at all.
  EXPECT_FALSE(RouteRequest(false, "not a date", {}, "DEV-1", {3, 30}));
}

// Each point's LogStatusTime is compared with its own St and Rt windows. 30000 is before 33000, so
// code 0; 40000 is in 33000..50000, so 1; 80000 is between the trips, so 0; 110000 is in
// 103000..120000, so 2; 130000 is after, so 0. With false every code is 0.
TEST(ServiceMapRoute, PointCodesAndAverageSpeed) {
  TMemTable rows;
  std::string json =
      "_[{\"LogStatusSpeed\":20,\"LogStatusLat\":35.1,\"LogStatusLong\":51.1,\"LogStatusTime\":"
      "30000,"
      "\"St1\":33000,\"St2\":50000,\"Rt1\":103000,\"Rt2\":120000},"
      "{\"LogStatusSpeed\":30,\"LogStatusLat\":35.2,\"LogStatusLong\":51.2,\"LogStatusTime\":40000,"
      "\"St1\":33000,\"St2\":50000,\"Rt1\":103000,\"Rt2\":120000},"
      "{\"LogStatusSpeed\":45,\"LogStatusLat\":35.3,\"LogStatusLong\":51.3,\"LogStatusTime\":80000,"
      "\"St1\":33000,\"St2\":50000,\"Rt1\":103000,\"Rt2\":120000},"
      "{\"LogStatusSpeed\":25,\"LogStatusLat\":35.4,\"LogStatusLong\":51.4,\"LogStatusTime\":"
      "110000,"
      "\"St1\":33000,\"St2\":50000,\"Rt1\":103000,\"Rt2\":120000},"
      "{\"LogStatusSpeed\":0,\"LogStatusLat\":35.5,\"LogStatusLong\":51.5,\"LogStatusTime\":130000,"
      "\"St1\":33000,\"St2\":50000,\"Rt1\":103000,\"Rt2\":120000}]";
  ASSERT_TRUE(FillTableFromJson(json, rows));
  const auto points = ReadRoutePoints(rows);
  ASSERT_EQ(points.size(), 5u);
  // Before the morning trip 0, in it 1, between the trips 0, in the afternoon's 2, after it 0.
  EXPECT_EQ(RoutePointList(points, true),
            "35.100000,51.100000,0,35.200000,51.200000,1,35.300000,51.300000,0,"
            "35.400000,51.400000,2,35.500000,51.500000,0");
  EXPECT_EQ(RoutePointList(points, false),
            "35.100000,51.100000,0,35.200000,51.200000,0,35.300000,51.300000,0,"
            "35.400000,51.400000,0,35.500000,51.500000,0");
  // The zero speed still counts: (20 + 30 + 45 + 25 + 0) / 5 = 24.00.
  EXPECT_EQ(AverageSpeedText(points), "24.00");
}

// Each role's action button carries its own labels and page commands. A parent registers a home, a
// manager registers the school, and a driver gets no route-definition command at all.
TEST(ServiceMapMarkup, FabPerRoleAndEscapedAbsenceList) {
  struct Case {
    int role;
    std::vector<std::string> labels, absent, commands;
  };
  const Case cases[] = {
      {kParent,
       {"تاریخچه مسیر", "ثبت موقعیت منزل", "اطلاع عدم حضور دانش آموز به سرویس"},
       {"ثبت موقعیت مدرسه", "مشاهده غایبین سرویس"},
       {"mapfabclick()", "MapTarikhche(131)", "MapTarifMasir()", "MapMorakhsi(132)"}},
      {kManager,
       {"تاریخچه مسیر", "ثبت موقعیت مدرسه", "مشاهده غایبین سرویس"},
       {"ثبت موقعیت منزل"},
       {"mapfabclick()", "MapTarikhche(131)", "MapTarifMasir()", "MapMorakhsi(132)"}},
      {kDriver,
       {"تاریخچه مسیر", "مشاهده غایبین سرویس"},
       {"ثبت موقعیت"},
       {"mapfabclick()", "MapTarikhche(131)", "MapMorakhsi(132)"}},
  };
  for (const auto& c : cases) {
    const std::string fab = SetMapFab(c.role).Str();
    EXPECT_TRUE(Has(fab, "id=\"FabAction\"")) << c.role;
    EXPECT_EQ(test::CommandsIn(fab), c.commands) << c.role;
    EXPECT_TRUE(test::UnsafeMarkup(fab).empty()) << c.role;
    EXPECT_FALSE(Has(fab, "style=")) << c.role;
    for (const auto& l : c.labels) EXPECT_TRUE(Has(fab, l)) << c.role << " " << l;
    for (const auto& l : c.absent) EXPECT_FALSE(Has(fab, l)) << c.role << " " << l;
  }

  // Hostile text is fed in as both name fields, and the absence list must hold none of it as live
  // markup.
  const auto faults = test::HostileFaults([](const std::string& v) {
    TMemTable rows;
    std::string json = "_" + nlohmann::json::array({{{"UserSname", v}, {"UserLname", v}},
                                                    {{"UserSname", v}, {"UserLname", "x"}}})
                                 .dump();
    EXPECT_TRUE(FillTableFromJson(json, rows));
    return CreateMapAbsentList(rows).Str();
  });
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
  TMemTable rows;
  std::string json = "_[{\"UserSname\":\"Sara\",\"UserLname\":\"'Q'\"}]";
  ASSERT_TRUE(FillTableFromJson(json, rows));
  const std::string list = CreateMapAbsentList(rows).Str();
  // The apostrophes are escaped as numeric entities, so the names cannot break out of an
  // attribute.
  EXPECT_TRUE(Has(list, "Sara &#39;Q&#39;"));
  EXPECT_TRUE(Has(list, "MapDynamicPopOver"));
  EXPECT_FALSE(Has(list, "style=\""));
}

// The map's background: the standard service unless the setting names
// another, and a plain one for "none" or anything that is no tile address.
TEST(ServiceMapTiles, TheSettingGivesATileAddressOrNone) {
  struct Case {
    std::string setting, shown;
  };
  // Surrounding spaces are trimmed, and "none" matches in any case. A template without the three
  // placeholders, a scheme other than http or https, or one carrying a quote gives the plain
  // background.
  const Case cases[] = {
      {TKelvoConfig{}.MapTiles, "https://tile.openstreetmap.org/{z}/{x}/{y}.png"},
      {"http://127.0.0.1:9/{z}/{x}/{y}.png", "http://127.0.0.1:9/{z}/{x}/{y}.png"},
      {" https://t.example/{z}/{x}/{y}.png ", "https://t.example/{z}/{x}/{y}.png"},
      {"", ""},
      {"none", ""},
      {"NONE", ""},
      {"file:///etc/{z}/{x}/{y}", ""},
      {"javascript:alert(1)//{z}{x}{y}", ""},
      {"https://t.example/tile.png", ""},
      {"https://t.example/{z}/{x}/{y}.png\"onerror=\"x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MapTileTemplate(c.setting), c.shown) << c.setting;
  // The standard service's contributors are named; another server's are not ours to name.
  EXPECT_TRUE(MapTilesNeedCredits(MapTileTemplate(TKelvoConfig{}.MapTiles)));
  // Any host ending in the standard service's domain is credited, but a name that merely begins
  // with it and continues to another domain is not.
  EXPECT_TRUE(MapTilesNeedCredits("https://a.tile.openstreetmap.org/{z}/{x}/{y}.png"));
  for (const char* other : {"", "http://127.0.0.1:9/{z}/{x}/{y}.png",
                            "https://tile.openstreetmap.org.evil.example/{z}/{x}/{y}.png"})
    EXPECT_FALSE(MapTilesNeedCredits(other)) << other;
}

TEST(ServiceMapDates, PageDatesForTheServer) {
  // Persian digits are read as their ASCII values. The date must be exactly yyyy/mm/dd with
  // two-digit month and day and a month no higher than 12; anything else gives "".
  EXPECT_EQ(MapDateDigits("1405/09/21"), "14050921");
  EXPECT_EQ(MapDateDigits("۱۴۰۵/۰۹/۲۱"), "14050921");
  for (const char* bad : {"", "1405/9/21", "1405/13/01", "1405-09-21", "14050921", "1405/09/2x",
                          "1405/09/21) or 1=1"})
    EXPECT_EQ(MapDateDigits(bad), "") << bad;
}

// ---- the feature on a form ----

constexpr const char* kVehicle =
    "{\"ServiceId\":7001,\"DeviceId\":\"DEV-1\",\"UserSname\":\"Reza\",\"UserLname\":\"<b>J</b>\","
    "\"CarModel\":\"Van\",\"CarPlak\":\"12 B 345\",\"Homlate\":35.748,\"Homlong\":51.42,"
    "\"Schoollat\":35.73,\"Schoollong\":51.4,\"ServiceEnteranceTime\":0,\"ServiceReturnTime\":0,"
    "\"ServiceBackEnteranceTime\":0,\"ServiceBackReturnTime\":0}";
// This home is at 0, 0, so it is unregistered, and the comma in the last name exercises the
// manager's picker list.
constexpr const char* kOtherVehicle =
    "{\"ServiceId\":7002,\"DeviceId\":\"DEV-2\",\"UserSname\":\"Mohammad\",\"UserLname\":\"Sadeghi,"
    " Jr\","
    "\"CarModel\":\"Bus\",\"CarPlak\":\"48 J 612\",\"Homlate\":0,\"Homlong\":0,"
    "\"Schoollat\":35.73,\"Schoollong\":51.4,\"ServiceEnteranceTime\":0,\"ServiceReturnTime\":0,"
    "\"ServiceBackEnteranceTime\":0,\"ServiceBackReturnTime\":0}";

// Builds a RefreshLocate answer at the given point, with speed 42, time 04:00:00 UTC on 261212 and
// heading 90. Those values appear later as "42", "07:30:00 , 1405/09/21" and the third SetCarPos
// argument.
std::string Position(double lat, double lng) {
  return "_[{\"CurrentStatusSpeed\":42,\"CurrentStatusDate\":\"261212\",\"CurrentStatusTime\":"
         "\"040000\","
         "\"CurrentStatusLat\":" +
         std::to_string(lat) + ",\"CurrentStatusLong\":" + std::to_string(lng) +
         ",\"CurrentStatusCOG\":90}]";
}

class ServiceMapTest : public ScreenTest {
 protected:
  ServiceMapTest() {
    // The offset is set by hand, so the form needs no zone database, and all local times below are
    // UTC plus 3:30.
    form.UTCH = 3;
    form.UTCM = 30;
    // 07:30 in Tehran: inside the default morning hours.
    ui.SetNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + 4h);
  }
  TServiceMap& map() { return *form.Feature<TServiceMap>(); }
  // Fails the test when no command of that name is registered, then lets queued work finish so
  // that calls and requests can be checked.
  void Dispatch(const std::string& name, std::vector<std::string> args = {}) {
    ASSERT_TRUE(form.Commands().Dispatch({name, std::move(args)})) << name;
    Settle();
  }
  // The bus tile as the home screen presses it.
  void Open() {
    form.Feature<TServiceMap>()->PosRefreshTimer.SetEnabled(true);
    // The stack as it stands after the home screen's school screen opens the map, so BackFunc and
    // the exit command have somewhere to return to.
    nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceBusMap});
    Dispatch("MapStartStop", {"1"});
  }
  // A parent with one child, 1003, whose MapInit answer is the given vehicle list; by default that
  // is the vehicle with a registered home.
  void Parent(std::string vehicles = std::string("[") + kVehicle + "]") {
    SignIn(kParent, kAll);
    form.CurentStudentId = "1003";
    form.StudentName = "Sara";
    server.On("MapInit", [vehicles](const ReceivedRequest&) { return "_" + vehicles; });
  }
  // The school's own position is 0, 0 here, so it counts as unregistered. The school has two
  // vehicles, so the picker has a list to offer.
  void Manager() {
    SignIn(kManager, kAll);
    server.On("ManagerMapInit", [](const ReceivedRequest&) {
      return "_[{\"Schoollat\":0,\"Schoollong\":0,\"Homlate\":0,\"Homlong\":0}]";
    });
    server.On("DriverAndDeviceList", [](const ReceivedRequest&) {
      return std::string("_[") + kVehicle + "," + kOtherVehicle + "]";
    });
  }
  // One timer tick with the vehicle at lat, lng.
  void Tick(double lat, double lng) {
    server.On("RefreshLocate", [lat, lng](const ReceivedRequest&) { return Position(lat, lng); });
    ui.AdvanceBy(
        std::chrono::milliseconds(form.Feature<TServiceMap>()->PosRefreshTimer.Interval()));
    Settle();
  }
  int Count(const std::string& procedure) {
    int n = 0;
    for (const auto& p : Procedures()) n += p == procedure;
    return n;
  }
  // Collects argument i of every call to fn, in call order.
  std::vector<std::string> Args(const std::string& fn, std::size_t i = 0) const {
    std::vector<std::string> out;
    for (const auto& c : page.CallsOf(fn)) out.push_back(c.args.at(i));
    return out;
  }
  // Counts the in-page notices that carry this title, as opposed to the shell's desktop
  // notifications.
  std::size_t Notices(const std::string& title) const {
    std::size_t n = 0;
    for (const auto& t : Args("showNotificationWithCancelButton")) n += t == title;
    return n;
  }
};

TEST_F(ServiceMapTest, ParentOpensTheChildsVehicleAndFollowsIt) {
  Parent();
  Open();
  const auto init = Last("MapInit");
  EXPECT_EQ(init.Field("ID"), "17");
  EXPECT_EQ(init.Field("StudenUserId"), "1003");
  // The map's background by default: the standard tiles, with their credits.
  ASSERT_FALSE(page.CallsOf("MapTiles").empty());
  EXPECT_EQ(page.CallsOf("MapTiles").back().args,
            (std::vector<std::string>{"https://tile.openstreetmap.org/{z}/{x}/{y}.png", "1"}));
  ASSERT_EQ(page.CallsOf("InitMarkers").size(), 1u);
  // The order is home latitude, longitude and icon, then the school's, then the vehicle's, which
  // starts at 0, 0 until a position arrives.
  EXPECT_EQ(page.CallsOf("InitMarkers")[0].args,
            (std::vector<std::string>{"35.748", "51.42", "home.png", "35.73", "51.4",
                                      "../img/school.png", "0", "0", "../img/schoolbus.png"}));
  EXPECT_EQ(page.CallsOf("SetCarinfowindow")[0].args,
            (std::vector<std::string>{"Van", "12 B 345"}));
  EXPECT_EQ(form.DeviceId, "DEV-1");
  // The driver's name is text, never markup.
  ASSERT_FALSE(page.CallsOf("JsRun").empty());
  EXPECT_EQ(page.CallsOf("JsRun").back().args.at(0), "Reza &lt;b&gt;J&lt;/b&gt;");
  EXPECT_EQ(page.CallsOf("JsRun").back().args.at(1), "Drivername");
  EXPECT_EQ(Notices("موقیت منزل شما ثبت نشده است!"), 0u);
  EXPECT_TRUE(form.Feature<TServiceMap>()->PosRefreshTimer.Enabled());

  Tick(35.77, 51.445);
  EXPECT_EQ(Last("RefreshLocate").Field("DeviceID"), "DEV-1");
  // After the first position arrives, the timer runs every 5000 ms.
  EXPECT_EQ(form.Feature<TServiceMap>()->PosRefreshTimer.Interval(), 5000);
  ASSERT_EQ(page.CallsOf("SetCarPos").size(), 1u);
  EXPECT_EQ(page.CallsOf("SetCarPos")[0].args, (std::vector<std::string>{"35.77", "51.445", "90"}));
  EXPECT_EQ(Args("CarStateDetail"), (std::vector<std::string>{"42"}));
  // 04:00:00 UTC plus 3:30 is 07:30:00 local, and 261212 is shown as 1405/09/21.
  EXPECT_EQ(Args("chipfunc"), (std::vector<std::string>{"07:30:00 , 1405/09/21"}));

  // Reopening keeps what the map shows: no second initialisation.
  Dispatch("MapStartStop", {"0"});
  EXPECT_FALSE(form.Feature<TServiceMap>()->PosRefreshTimer.Enabled());
  Open();
  // A second opening must not repeat MapInit, since the same child's data is still loaded.
  EXPECT_EQ(Count("MapInit"), 1);
}

TEST_F(ServiceMapTest, ApproachNoticeFiresOnceWhenTheVehicleComesWithinAKilometre) {
  Parent();
  Open();
  // 35.748, 51.42 is home: 1.5 km, 1.1 km, then 0.8 km and nearer.
  Tick(35.7615, 51.42);
  Tick(35.7579, 51.42);
  EXPECT_TRUE(shell.notifications.empty());
  Tick(35.7552, 51.42);
  Tick(35.7500, 51.42);
  Tick(35.7490, 51.42);
  // Three ticks fall within a kilometre, but one notification goes out, because the flag stays set
  // until the map is opened again.
  EXPECT_EQ(shell.notifications, (std::vector<std::string>{"کلوو|سرویس در حال نزدیک شدن!"}));
  EXPECT_EQ(Notices("سرویس در حال نزدیک شدن!"), 1u);
  EXPECT_TRUE(map().NotificationFlag());

  // A new opening of the map may warn again.
  Dispatch("MapStartStop", {"0"});
  Open();
  Tick(35.7500, 51.42);
  EXPECT_EQ(shell.notifications.size(), 2u);
}

TEST_F(ServiceMapTest, NoApproachNoticeWithoutARegisteredHomeOrForOtherRoles) {
  // The home is not registered: the default point stands in and nothing is computed against it.
  Parent(std::string("[") + kOtherVehicle + "]");
  Open();
  EXPECT_EQ(Notices("موقیت منزل شما ثبت نشده است!"), 1u);
  EXPECT_EQ(map().lathome(), kDefaultHomeLat);
  // 0.003° is about a third of a kilometre, which would be within range if the default point were
  // treated as a home.
  Tick(kDefaultHomeLat + 0.003, kDefaultHomeLng);
  EXPECT_TRUE(shell.notifications.empty());
  EXPECT_EQ(Notices("سرویس در حال نزدیک شدن!"), 0u);

  // A manager's map shows the vehicle, never the notice.
  form.DeviceId.clear();
  Manager();
  Open();
  Tick(35.73, 51.4);
  Tick(35.7301, 51.4);
  EXPECT_TRUE(shell.notifications.empty());
  EXPECT_EQ(Notices("سرویس در حال نزدیک شدن!"), 0u);
}

TEST_F(ServiceMapTest, ParentOutsideServiceHoursSeesTheDialogAndNoPositions) {
  // 08:30 UTC is 12:00 local, which lies between the morning and afternoon windows.
  ui.SetNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + 8h + 30min);  // 12:00 local
  Parent();
  Open();
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{
                           "کاربر گرامی شما فقط در ساعات مشخص تعیین شده توسط مدرسه، قادر به "
                           "مشاهده موقعیت سرویس میباشید."}));
  EXPECT_FALSE(page.CallsOf("DeleteCar").empty());
  EXPECT_FALSE(form.Feature<TServiceMap>()->PosRefreshTimer.Enabled());
  // Even a running timer asks nothing outside the hours.
  form.Feature<TServiceMap>()->PosRefreshTimer.SetEnabled(true);
  // Many ticks pass in 20 s, yet the hours check inside the tick stops every request.
  ui.AdvanceBy(20s);
  Settle();
  EXPECT_EQ(Count("RefreshLocate"), 0);
}

TEST_F(ServiceMapTest, EmptyOrFailedOpeningsAreNotReadAsVehicles) {
  struct Case {
    int role;
    const char* procedure;
    const char* answer;
  };
  const Case cases[] = {
      {kParent, "MapInit", "_[]"},         {kParent, "MapInit", "Err"},
      {kManager, "ManagerMapInit", "_[]"}, {kManager, "ManagerMapInit", "Err"},
      {kDriver, "DriverMapInit", "_[]"},   {kDriver, "DriverMapInit", "Err"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.procedure) + " " + c.answer);
    page.Clear();
    map().SignOut();
    SignIn(c.role, kAll);
    form.CurentStudentId = "1003";
    // A vehicle of an earlier opening still lies in the table.
    Fill(form.Feature<TServiceMap>()->DriverMemTable, std::string("[") + kVehicle + "]");
    server.On(c.procedure,
              [answer = std::string(c.answer)](const ReceivedRequest&) { return answer; });
    server.On("DriverAndDeviceList", [](const ReceivedRequest&) { return "_[]"; });
    Open();
    EXPECT_TRUE(page.CallsOf("InitMarkers").empty());
    EXPECT_TRUE(form.DeviceId.empty());
    Tick(35.7490, 51.42);
    EXPECT_TRUE(page.CallsOf("SetCarPos").empty());
  }
  // A driver's opening that found no vehicle never goes on to ask for the riders' homes.
  EXPECT_EQ(Count("DriverStudentsAddress"), 0);
}

TEST_F(ServiceMapTest, AnotherChildGetsItsOwnVehicle) {
  Parent();
  Open();
  Tick(35.7490, 51.42);
  EXPECT_EQ(form.DeviceId, "DEV-1");
  EXPECT_TRUE(map().NotificationFlag());

  form.CurentStudentId = "1004";
  server.On("MapInit", [](const ReceivedRequest& r) {
    return r.Field("StudenUserId") == "1004" ? std::string("_[") + kOtherVehicle + "]" : "_[]";
  });
  // Leaving and reopening with a new child id makes the map initialise again and clears the
  // approach flag.
  Dispatch("BackFunc");
  Open();
  EXPECT_EQ(Count("MapInit"), 2);
  EXPECT_EQ(form.DeviceId, "DEV-2");
  EXPECT_FALSE(map().NotificationFlag());
  Tick(35.7, 51.3);
  EXPECT_EQ(Last("RefreshLocate").Field("DeviceID"), "DEV-2");
}

TEST_F(ServiceMapTest, ManagerPicksAmongTheSchoolsVehicles) {
  Manager();
  Open();
  EXPECT_EQ(Last("DriverAndDeviceList").Field("SchlId"), "5");
  // For a manager the first marker uses the school icon and the second the home1 icon, the reverse
  // of a parent's order.
  EXPECT_EQ(page.CallsOf("InitMarkers")[0].args.at(2), "../img/school.png");
  EXPECT_EQ(page.CallsOf("InitMarkers")[0].args.at(5), "../img/home1.png");
  EXPECT_EQ(Notices("موقعیت مدرسه شما  ثبت نشده است!"), 1u);
  EXPECT_EQ(form.DeviceId, "DEV-1");
  // A "," inside a name cannot split the picker's list.
  ASSERT_EQ(page.CallsOf("JsRunPickerDriver").size(), 1u);
  EXPECT_EQ(page.CallsOf("JsRunPickerDriver")[0].args,
            (std::vector<std::string>{"Reza <b>J</b>", "Drivername",
                                      "Reza <b>J</b>,Mohammad Sadeghi، Jr"}));

  Dispatch("ManagerPickerMap", {"1"});
  EXPECT_EQ(form.DeviceId, "DEV-2");
  // After a pick the interval drops to 100 ms, so the new vehicle's position is asked for almost
  // at once; the tick below restores 5000.
  EXPECT_EQ(form.Feature<TServiceMap>()->PosRefreshTimer.Interval(), 100);
  EXPECT_EQ(page.CallsOf("JsRun").back().args.at(0), "Mohammad Sadeghi, Jr");
  Tick(35.72, 51.39);
  EXPECT_EQ(Last("RefreshLocate").Field("DeviceID"), "DEV-2");
  EXPECT_EQ(form.Feature<TServiceMap>()->PosRefreshTimer.Interval(), 5000);

  // An index the list does not have changes nothing.
  for (const char* bad : {"2", "-1", "x", "", "99999999999"}) {
    Dispatch("ManagerPickerMap", {bad});
    EXPECT_EQ(form.DeviceId, "DEV-2") << bad;
  }
}

TEST_F(ServiceMapTest, DriverSeesTheOwnVehicleAndTheRidersHomes) {
  SignIn(kDriver, kAll);
  server.On("DriverMapInit", [](const ReceivedRequest&) {
    return "_[{\"Schoollat\":35.73,\"Schoollong\":51.4,\"Homlate\":0,\"Homlong\":0,"
           "\"DeviceId\":\"DEV-1\",\"ServiceId\":7001,\"CarModel\":\"Van\",\"CarPlak\":\"12\"}]";
  });
  server.On("DriverStudentsAddress", [](const ReceivedRequest&) {
    return "_[{\"UserSname\":\"Sara\",\"UserLname\":\"Rezaei\",\"Homlate\":35.748,\"Homlong\":51."
           "42},"
           "{\"UserSname\":\"Mahdi\",\"UserLname\":\"Sadeghi\",\"Homlate\":35.74,\"Homlong\":51.41}"
           "]";
  });
  // A driver's map follows the vehicle at any hour.
  ui.SetNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + 20h);
  Open();
  EXPECT_EQ(page.CallsOf("JsRun").front().args.at(0), "Ali Rad");
  EXPECT_EQ(form.DeviceId, "DEV-1");
  ASSERT_EQ(page.CallsOf("addMarker").size(), 2u);
  // Each rider's home gets a flag marker labelled with the first and last names joined by two
  // spaces.
  EXPECT_EQ(page.CallsOf("addMarker")[0].args,
            (std::vector<std::string>{"Sara  Rezaei", "35.748", "51.42", "flag.png"}));
  Tick(35.75, 51.43);
  EXPECT_EQ(page.CallsOf("SetCarPos").size(), 1u);
}

TEST_F(ServiceMapTest, RouteOfADayStopsTrackingUntilItIsClosed) {
  Manager();
  Open();
  server.On("MovePath2", [](const ReceivedRequest&) {
    return "_[{\"LogStatusSpeed\":30,\"LogStatusLat\":35.77,\"LogStatusLong\":51.445,"
           "\"LogStatusTime\":33000},"
           "{\"LogStatusSpeed\":40,\"LogStatusLat\":35.76,\"LogStatusLong\":51.435,"
           "\"LogStatusTime\":33020}]";
  });
  // Place 131 pushes the route place and opens the calendar, and the chosen date then goes to
  // MovePath2 because a manager is staff.
  Dispatch("MapCurentPlace", {"131"});
  EXPECT_EQ(nav().Top(), kPlaceBusRoute);
  EXPECT_EQ(page.CallsOf("MapCalender").size(), 1u);
  Dispatch("MapsetDate", {"1405/09/21"});
  EXPECT_EQ(Last("MovePath2").Field("Date1"), "261211");
  // These rows carry no trip windows, so every point's code is 0, and the average speed is (30 +
  // 40) / 2 = 35.00.
  EXPECT_EQ(Args("addPolylineToMap"),
            (std::vector<std::string>{"35.770000,51.445000,0,35.760000,51.435000,0"}));
  EXPECT_EQ(Args("CarStateDetail").back(), "35.00");
  EXPECT_EQ(Args("setCenter"), (std::vector<std::string>{"35.770000"}));
  // While a route is drawn the live position stops; DeletePolyLine clears the line and starts the
  // timer again.
  EXPECT_FALSE(form.Feature<TServiceMap>()->PosRefreshTimer.Enabled());
  Dispatch("DeletePolyLine");
  EXPECT_TRUE(form.Feature<TServiceMap>()->PosRefreshTimer.Enabled());
  EXPECT_EQ(page.CallsOf("ClearPolyline").size(), 1u);
}

TEST_F(ServiceMapTest, RouteThatCannotBeDrawnLeavesTrackingOn) {
  struct Case {
    const char* answer;
    const char* toast;
    const char* dialog;
  };
  // An empty answer is a toast, and a failed one is a connection dialog. Either way the timer
  // keeps running and no line is drawn.
  const Case cases[] = {{"_[]", " مسیری در این تاریخ یافت نشد", nullptr},
                        {"Err", nullptr, "مشکل در برقراری ارتباط "}};
  Parent();
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    page.Clear();
    server.On("MovePath3",
              [answer = std::string(c.answer)](const ReceivedRequest&) { return answer; });
    Dispatch("MapAddPolyLine", {"1405/09/21"});
    EXPECT_TRUE(form.Feature<TServiceMap>()->PosRefreshTimer.Enabled());
    EXPECT_TRUE(page.CallsOf("addPolylineToMap").empty());
    if (c.toast) EXPECT_EQ(Toasts(), (std::vector<std::string>{c.toast}));
    if (c.dialog) EXPECT_EQ(Dialogs(), (std::vector<std::string>{c.dialog}));
  }
  // A parent's request uses the morning window converted to UTC, 07:00 local as 03:30.
  EXPECT_EQ(Last("MovePath3").Field("St1"), "033000");
}

TEST_F(ServiceMapTest, ParentReportsAnAbsenceAfterConfirming) {
  Parent();
  form.StudentName = "Sara <i>";
  Open();
  Dispatch("MapCurentPlace", {"132"});
  Dispatch("MapsetDate", {"1405/09/22"});
  EXPECT_EQ(nav().Top(), kPlaceBusMap);
  ASSERT_EQ(page.CallsOf("ConfirmDialog").size(), 1u);
  const auto confirm = page.CallsOf("ConfirmDialog")[0].args;
  // The student's name is escaped, and the confirm dialog carries the place and date back for
  // DilogKeyPeress.
  EXPECT_EQ(std::vector<std::string>(confirm.begin(), confirm.begin() + 3),
            // The date stands apart from the words around it.
            (std::vector<std::string>{
                "آیا میخواهید در تاریخ 1405/09/22 سرویس Sara &lt;i&gt; را کنسل کنید؟", "132",
                "1405/09/22"}));
  // Nothing reaches the server until the dialog is answered.
  EXPECT_EQ(Count("AddAbsentToInformServiceAbsent"), 0);

  server.On("AddAbsentToInformServiceAbsent", [](const ReceivedRequest&) { return "OK"; });
  Dispatch("DilogKeyPeress", {"132", "1405/09/22"});
  const auto sent = Last("AddAbsentToInformServiceAbsent");
  EXPECT_EQ(sent.Field("ID"), "17");
  EXPECT_EQ(sent.Field("DeviceId"), "DEV-1");
  // The date is sent as its eight digits.
  EXPECT_EQ(sent.Field("date"), "14050922");
  EXPECT_EQ(sent.Field("StudenUserId"), "1003");
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"با موفقیت ثبت شد"}));

  server.On("AddAbsentToInformServiceAbsent", [](const ReceivedRequest&) { return "Err"; });
  Dispatch("DilogKeyPeress", {"132", "1405/09/22"});
  EXPECT_EQ(Dialogs().back(), "دوباره تلاش کنید");
  // A date that is not one never reaches the server.
  const auto before = server.Hits();
  // A date carrying extra text fails MapDateDigits, so no request is made.
  Dispatch("MapMorakhsi", {"1405/09/22',1)"});
  EXPECT_EQ(server.Hits(), before);
}

TEST_F(ServiceMapTest, StaffSeeTheAbsencesOfADay) {
  Manager();
  Open();
  server.On("ServisAbsentList", [](const ReceivedRequest& r) {
    return r.Field("date") == "14050921"
               ? "_[{\"UserSname\":\"<script>x</script>\",\"UserLname\":\"Sadeghi\"}]"
               : "_[]";
  });
  Dispatch("MapCurentPlace", {"132"});
  Dispatch("MapsetDate", {"1405/09/21"});
  const auto sent = Last("ServisAbsentList");
  EXPECT_EQ(sent.Field("schoolId"), "5");
  // Staff ask by school id with the fixed OE value "op". The list escapes names, so a script tag
  // arrives as text.
  EXPECT_EQ(sent.Field("OE"), "op");
  ASSERT_EQ(Args("MapAbsentList").size(), 1u);
  EXPECT_FALSE(Has(Args("MapAbsentList")[0], "<script>"));
  EXPECT_TRUE(Has(Args("MapAbsentList")[0], "&lt;script&gt;x&lt;/script&gt; Sadeghi"));

  // Calling MapAbsentList directly with another date gets an empty list, which is shown as a toast
  // rather than as a list.
  Dispatch("MapAbsentList", {"1405/09/20"});
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"در این تاریخ غیبتی ثبت نشده است"}));
}

TEST_F(ServiceMapTest, RegisteringAPositionByRole) {
  Manager();
  Open();
  server.On("SchoolLatLngUpdate", [](const ReceivedRequest&) { return "OK"; });
  // A manager's point updates the school, and the texts are sent as given.
  Dispatch("MapChangStartPoint", {"35.731234", "51.401234"});
  const auto school = Last("SchoolLatLngUpdate");
  EXPECT_EQ(school.Field("SclId"), "5");
  EXPECT_EQ(school.Field("lat"), "35.731234");
  EXPECT_EQ(school.Field("lng"), "51.401234");

  // A parent's new home counts at once for the approach notice.
  map().SignOut();
  Parent(std::string("[") + kOtherVehicle + "]");
  Open();
  Tick(35.7490, 51.42);
  EXPECT_TRUE(shell.notifications.empty());
  server.On("UpdeteBassLaLe", [](const ReceivedRequest&) { return "OK"; });
  Dispatch("MapChangStartPoint", {"35.748", "51.42"});
  // A parent's point updates the home, with longitude formatted to six decimals. The stored home
  // latitude changes at once, so the next tick gives the notice that the first tick could not.
  EXPECT_EQ(Last("UpdeteBassLaLe").Field("leng"), "51.420000");
  EXPECT_EQ(map().lathome(), 35.748);
  Tick(35.7490, 51.42);
  EXPECT_EQ(shell.notifications.size(), 1u);

  // What is not a position is refused before it is sent.
  const auto before = server.Hits();
  // Each pair is refused before any request: not a number, empty, a latitude beyond 90, an
  // overflowing value, the unregistered point 0, 0, and a comma inside the number.
  for (auto [lat, lng] : {std::pair{"abc", "51"},
                          {"35", ""},
                          {"95", "51"},
                          {"35", "1e999"},
                          {"0", "0"},
                          {"35.1,2", "51"}})
    Dispatch("MapChangStartPoint", {lat, lng});
  EXPECT_EQ(server.Hits(), before);
}

TEST_F(ServiceMapTest, LeavingTheMapStopsTheTimerAndClosesTheSheet) {
  Parent();
  Open();
  Dispatch("MapCurentPlace", {"131"});
  Dispatch("BackFunc");
  // Back from the route place closes the date sheet and returns to the map, which stays open.
  EXPECT_EQ(Args("CloseSheet"), (std::vector<std::string>{".sheetMap"}));
  EXPECT_EQ(nav().Top(), kPlaceBusMap);
  // The exit command both stops the timer and pops back to the school screen.
  Dispatch("PosRefreshTimerExit", {"1"});
  EXPECT_FALSE(form.Feature<TServiceMap>()->PosRefreshTimer.Enabled());
  EXPECT_EQ(nav().Top(), kPlaceSchool);
  // Only the two date places open the sheet.
  Dispatch("MapCurentPlace", {"5"});
  EXPECT_EQ(nav().Top(), kPlaceSchool);
}

}  // namespace
}  // namespace kelvo::test
