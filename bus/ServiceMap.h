#pragma once
// The school-bus map: a parent follows the vehicle of the chosen child, a
// manager any vehicle of the school, a driver the own vehicle with the
// riders' homes. PosRefreshTimer asks for the vehicle's last position while
// the map is open; the floating button offers a day's route, registering the
// home or school position, and the leave reports and absence lists.
//
// The map itself (tiles, markers, the route's polyline, the date sheet) is
// drawn by KelvoAppUI/js/servicemap.js; this side decides what to ask the
// server and what to tell the page.

#include <optional>
#include <string>
#include <vector>

#include "app/Features.h"
#include "net/ApiRequest.h"
#include "net/MemTable.h"
#include "util/Timer.h"
#include "util/UShamsiDate.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;
class TNavigation;

// Stands in for a home that was never registered: a point in the school's
// city. A stored latitude of 0 or of this point counts as not registered.
inline constexpr double kDefaultHomeLat = 35.6892;
inline constexpr double kDefaultHomeLng = 51.3890;
bool PositionRegistered(double lat);

// Andoyer-Lambert distance on the ellipsoid; units 1 kilometres, 2 nautical
// miles, anything else statute miles. 0 for a point with itself.
double Distance2Point(double llat1, double llon1, double llat2, double llon2, int units);

// The approach notice is for a parent whose home is registered, once the
// vehicle is within a kilometre (and not at the very point, which is what
// an unreadable position gives).
inline constexpr double kApproachKm = 1.0;
bool ApproachNoticeDue(int role, bool homeRegistered, double distanceKm);

// Service hours, local hhmmss; a 0 in the table takes these defaults.
struct TServiceHours {
  int MorningStart = 70000;
  int MorningEnd = 83000;
  int AfternoonStart = 140000;
  int AfternoonEnd = 153000;
};
// The hours of the driver table's current row.
TServiceHours ReadServiceHours(const TMemTable& drivers);
bool WithinServiceHours(const TServiceHours& hours, int nowHhmmss);
// The local time of now as the integer hhmmss.
int LocalHhmmss(const IClock& clock, UtcOffset offset);
// hhmmss as "hh:mm:ss" (70000 is "07:00:00").
std::string HhmmssText(int hhmmss);

// The route request of a day ("yyyy/mm/dd" Shamsi): the whole day for a
// manager or driver, the service hours for a parent. Empty when the date is
// not one.
std::optional<ApiRequest> RouteRequest(bool parent, const std::string& shamsiDate,
                                       const TServiceHours& hours, const std::string& deviceId,
                                       UtcOffset offset);

// One point of a route answer.
struct TRoutePoint {
  std::string Lat, Long;
  double Speed = 0;
  int Time = 0;  // UTC HHMMSS
  // Only in a parent's answer: the UTC bounds of the two trips.
  int St1 = 0, St2 = 0, Rt1 = 0, Rt2 = 0;
};
std::vector<TRoutePoint> ReadRoutePoints(TMemTable& rows);
// "lat,long,code" per point joined by ","; the code tells a parent's morning
// trip (1) from the afternoon's (2) and anything else (0); other roles get 0.
std::string RoutePointList(const std::vector<TRoutePoint>& points, bool parent);
// The route's average speed with two decimals.
std::string AverageSpeedText(const std::vector<TRoutePoint>& points);

// The map's floating button for a role (2 parent, 4 manager, 5 driver).
Html SetMapFab(int role);
// The absence popover; names are escaped.
Html CreateMapAbsentList(TMemTable& rows);
// "yyyy/mm/dd" (Persian digits allowed) as the eight digits the server
// takes; empty when the text is not such a date.
std::string MapDateDigits(const std::string& pageDate);
// The tile address the map is given for the setting: an http(s) template with
// {z}, {x} and {y}; "" (a plain background) for an empty setting, "none" or
// anything else, which is logged.
std::string MapTileTemplate(const std::string& setting);
// Whether the tiles are the standard OpenStreetMap service's, whose licence
// asks for its contributors to be named on the map.
bool MapTilesNeedCredits(const std::string& tiles);

class TServiceMap : public TFeature {
 public:
  explicit TServiceMap(const TFeatureShell& shell);

  // The services and their drivers for the child or the driver.
  TMemTable DriverMemTable;

  // Asks for the vehicle's last position while the map is open.
  TTimer PosRefreshTimer;

  // Page handlers.
  void MapStartStop(int Index);
  void MapCurentPlace(int iStr);
  void MapsetDate(const std::string& date);
  void MapAddPolyLine(const std::string& date);
  void DeletePolyLine();
  void MapMorakhsi(const std::string& date);
  void MapChangStartPoint(const std::string& Lat, const std::string& Leng);
  void ManagerPickerMap(const std::string& DriverName);
  void MapAbsentList(const std::string& date);
  void PosRefreshTimerExit(int i);

  void PosRefreshTimerTimer();
  bool MapCheckServicTime(bool dialog);

  void SignOut() override;
  void ClassOrChildChanged() override;

  bool NotificationFlag() const { return notificationFlag_; }
  double lathome() const { return lathome_; }
  double lnghome() const { return lnghome_; }
  int CurentPlaceMap() const { return curentPlaceMap_; }

 private:
  void RegisterCommands();
  void AddPlaces();
  void ParentMap();
  void ManagerMap();
  void ManagerVehicles();
  void driverMap();
  void DriverStudents();
  void CreatAddPolyLine(TMemTable& rows);
  // Tracking after a route: a parent's only within the service hours.
  void ResumeTracking();
  void ShowPosition(const TMemTable& row);
  void CheckApproach(double lat, double lng);
  void SetHome(double lat, double lng);
  void ShowVehicle(const TMemTable& drivers);
  void InitMarkers(double lat1, double lng1, const char* icon1, double lat2, double lng2,
                   const char* icon2);
  int Role() const;
  UtcOffset Offset() const;

  TMainForm& form_;
  TNavigation& navigation_;
  std::string ServiceId_;
  double lathome_ = 0;
  double lnghome_ = 0;
  bool homeRegistered_ = false;
  bool notificationFlag_ = false;
  int curentPlaceMap_ = 0;
  // The child whose vehicle DeviceId is: another child needs its own.
  std::string deviceStudent_;
};

}  // namespace kelvo
