"""The bus map's procedures on the demo school, read through the raw answers:
each role's vehicles, positions and routes, and the reports and registrations
that must refuse what is not the caller's."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

PARENT, SARA, AMIR, MAHDI, MANAGER, DRIVER, TEACHER = "1002", "1003", "1004", "1011", "1005", "1007", "1001"


def rows(server, procedure, kind="Op", **params):
    return op_rows(server.call(procedure, list(params.items()), kind))


def ex(server, procedure, **params):
    return server.call(procedure, list(params.items()), "Ex")


def test_each_role_finds_its_vehicles(server):
    sara = rows(server, "MapInit", ID=PARENT, StudenUserId=SARA)
    assert [(r["DeviceId"], r["UserSname"], r["Homlate"]) for r in sara] == [("DEV-7001", "رضا", 35.748)]
    assert rows(server, "MapInit", ID=PARENT, StudenUserId=AMIR)[0]["UserLname"] == "صادقی"
    # Another parent's child, or a child without a parent here, gives nothing.
    assert rows(server, "MapInit", ID=TEACHER, StudenUserId=SARA) == []
    assert rows(server, "MapInit", ID=PARENT, StudenUserId=MAHDI) == []
    assert [r["DeviceId"] for r in rows(server, "DriverAndDeviceList", SchlId="1")] == ["DEV-7001", "DEV-7002"]
    assert rows(server, "DriverAndDeviceList", SchlId="3") == []
    assert rows(server, "ManagerMapInit", ID=MANAGER)[0]["Schoollat"] == 35.73
    assert rows(server, "DriverMapInit", ID=DRIVER)[0]["DeviceId"] == "DEV-7001"
    assert rows(server, "DriverMapInit", ID=TEACHER) == []
    homes = {r["UserSname"]: (r["Homlate"], r["Homlong"]) for r in rows(server, "DriverStudentsAddress", ID=DRIVER)}
    assert homes == {"سارا": (35.748, 51.42), "مهدی": (35.74, 51.41)}


def test_position_and_route_windows(server):
    now = rows(server, "RefreshLocate", DeviceID="DEV-7001")[0]
    assert len(now["CurrentStatusDate"]) == 6 and len(now["CurrentStatusTime"]) == 6
    assert rows(server, "RefreshLocate", DeviceID="nope") == []
    day = rows(server, "MovePath2", DeviceID="DEV-7001", Date1=now["CurrentStatusDate"],
               Date2=now["CurrentStatusDate"], Time1="000000", Time2="235959")
    times = [r["LogStatusTime"] for r in day]
    assert len(day) >= 40 and times == sorted(times)
    morning = rows(server, "MovePath3", DeviceID="DEV-7001", Date1=now["CurrentStatusDate"],
                   Date2=now["CurrentStatusDate"], St1="033000", St2="050000", Rt1="103000", Rt2="110000")
    assert morning and all(r["St1"] == 33000 and r["Rt2"] == 110000 for r in morning)
    assert all(33000 <= r["LogStatusTime"] <= 110000 for r in morning)


def test_absences_are_the_parents_own_and_listed_per_school_and_driver(server):
    assert ex(server, "AddAbsentToInformServiceAbsent", ID=PARENT, DeviceId="DEV-7001",
              date="14050930", StudenUserId=SARA) == "OK"
    # Reporting again changes nothing; another parent, vehicle or a bad date is refused.
    assert ex(server, "AddAbsentToInformServiceAbsent", ID=PARENT, DeviceId="DEV-7001",
              date="14050930", StudenUserId=SARA) == "OK"
    for who, device, date in [(TEACHER, "DEV-7001", "14050930"), (PARENT, "DEV-7002", "14050930"),
                              (PARENT, "DEV-7001", "1405/09/30"), (PARENT, "DEV-7001", "")]:
        assert ex(server, "AddAbsentToInformServiceAbsent", ID=who, DeviceId=device, date=date,
                  StudenUserId=SARA).startswith("Err"), (who, device, date)
    school = rows(server, "ServisAbsentList", kind="op", schoolId="1", date="14050930")
    assert [(r["UserSname"], r["UserLname"]) for r in school] == [("سارا", "رضایی")]
    assert rows(server, "DriverAbsentList", kind="op", Id=DRIVER, date="14050930") == school
    assert rows(server, "ServisAbsentList", kind="op", schoolId="3", date="14050930") == []


def test_positions_are_registered_only_when_they_are_positions(server):
    assert ex(server, "UpdeteBassLaLe", ID=PARENT, lat="35.75", leng="51.43") == "OK"
    assert rows(server, "MapInit", ID=PARENT, StudenUserId=SARA)[0]["Homlate"] == 35.75
    assert ex(server, "SchoolLatLngUpdate", SclId="1", lat="35.731", lng="51.401") == "OK"
    assert rows(server, "ManagerMapInit", ID=MANAGER)[0]["Schoollat"] == 35.731
    for lat, lng in [("0", "51"), ("95", "51"), ("35", "181"), ("x", "51")]:
        assert ex(server, "UpdeteBassLaLe", ID=PARENT, lat=lat, leng=lng).startswith("Err"), (lat, lng)
        assert ex(server, "SchoolLatLngUpdate", SclId="1", lat=lat, lng=lng).startswith("Err"), (lat, lng)
    assert ex(server, "SchoolLatLngUpdate", SclId="99", lat="35", lng="51").startswith("Err")
