"""The online classes' procedures on the demo school, read through the raw
answers: the day's list per role, scheduling with its classes and courses,
joining, cancelled dates, attendance and the access list."""

import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

MANAGER, TEACHER, PARENT, STUDENT, BARRED = "1005", "1001", "1002", "1003", "1011"


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def today(server):
    """Today's weekday (1 Saturday .. 7 Friday) and the class 101 has on it."""
    with sqlite3.connect(server.db) as db:
        day = db.execute("SELECT ((CAST(strftime('%w', 'now', '+210 minutes') AS INTEGER) + 1)"
                         " % 7) + 1").fetchone()[0]
    return day, day  # classes 1..7 are held on the weekday of their number


def listed(server, role, class_id, user, day):
    return rows(server, "OnlineClassListForKelvoApp", SchId="1", Rool=str(role),
                ClassId=str(class_id), UserId=user, Day=str(day))


def join(server, class_id, user):
    return rows(server, "OnlineClassCheckStartTime", OnlClssId=str(class_id), UserId=user,
                OnlClssStartDate="", OnlClssStartTime="", OnlClssDuration="", OnlClssStartDay="",
                OnlClssStopDate="")[0]


def test_every_role_sees_todays_class_with_its_conferencing_addresses(server):
    day, class_id = today(server)
    for role, cls, user in [(4, 101, MANAGER), (1, 101, TEACHER), (3, 101, STUDENT),
                            (2, STUDENT, PARENT)]:
        found = [r for r in listed(server, role, cls, user, day) if r["OnlClssId"] == class_id]
        assert found, (role, day)
        assert found[0]["CheckStartClass"].endswith("isMeetingRunning?meetingID=kelvo-%d" % class_id)
        assert found[0]["AllRecordsUrl"].endswith("getRecordings?meetingID=kelvo-%d" % class_id)
    # A student of a class with no online classes does not see 101's. (The
    # other child's class 102 shares the Monday class.)
    assert not [r for r in listed(server, 3, 103, "1012", day) if r["OnlClssId"] == class_id]


def test_scheduling_keeps_the_title_whole_and_checks_every_course(server):
    title = 'ریاضی، "ویژه" (1) 100% | a,b;c\nخط دوم 🙂'
    saved = rows(server, "OnlineClassInsert", OnlClssTitle=title, OnlClssStartDay="4",
                 OnlClssStartTime="905", OnlClssDuration="45", OnlClssTeacherId=TEACHER,
                 OnlClssCrsAndClassLists="101:201|102:203", OnlClssSchlId="1",
                 OnlClssStartDate="14000101", OnlClssStopDate="14201229")
    assert saved[0]["InsertFlag"] == 1
    mine = [r for r in listed(server, 4, 101, MANAGER, 4) if r["OnlClssTitle"] == title]
    assert sorted((r["OnlClssClassId"], r["CrsId"]) for r in mine) == [(101, 201), (102, 203)]
    # A course of another class is refused, and nothing of it is stored.
    before = len(listed(server, 4, 101, MANAGER, 4))
    assert server.call("OnlineClassInsert", [
        ("OnlClssTitle", "x"), ("OnlClssStartDay", "4"), ("OnlClssStartTime", "800"),
        ("OnlClssDuration", "45"), ("OnlClssTeacherId", TEACHER),
        ("OnlClssCrsAndClassLists", "101:203"), ("OnlClssSchlId", "1"),
        ("OnlClssStartDate", "14000101"), ("OnlClssStopDate", "14201229")]).startswith("Err")
    assert len(listed(server, 4, 101, MANAGER, 4)) == before


def test_joining_today_records_attendance_and_refuses_the_barred(server):
    _, class_id = today(server)
    student = join(server, class_id, STUDENT)
    assert student["ExecFlag"] == 1 and student["OnlClssUrlCreateClass"] == ""
    assert "role=VIEWER" in student["OnlClssUrl"]
    teacher = join(server, class_id, TEACHER)
    assert "create?meetingID=kelvo-%d" % class_id in teacher["OnlClssUrlCreateClass"]
    assert "role=MODERATOR" in teacher["OnlClssUrl"]
    barred = join(server, class_id, BARRED)
    assert barred["ExecFlag"] == 0 and barred["Msg"]
    other_day = class_id % 7 + 1
    assert join(server, other_day, STUDENT)["ExecFlag"] == 0
    dates = rows(server, "OnlineClassParticipantDatesSelect", OnlClssID=str(class_id))
    last = dates[-1]["OnlClssPrtcpntLoginDate"]
    people = rows(server, "OnlineClassParticipantSelect", OnlClssID=str(class_id), Date=str(last))
    assert [p["UserId"] for p in people] == [int(STUDENT)]


def test_cancelled_dates_once_each_and_only_future_ones_withdrawn(server):
    _, class_id = today(server)
    cancelled = rows(server, "OnlineClassCancelListSelect", OCCTOnlClssId=str(class_id))
    past = [c for c in cancelled if c["OCCtDate"] < c["TodayDate"]]
    assert past
    new = dict(OCCTId="-1", OCCTOnlClssId=str(class_id), OCCTUserId=MANAGER,
               OCCTDesc='تعطیل، "رسمی"', OCCtDate="14201201")
    assert rows(server, "OnlineClassCancelTimeInsertUpdate", **new)[0]["ExecFlag"] == 1
    assert rows(server, "OnlineClassCancelTimeInsertUpdate", **new)[0]["ExecFlag"] == 0
    assert rows(server, "OnlineClassCancelTimeDelete", OCCTId=str(past[0]["OCCTId"]))[0][
        "ExecFlag"] == 0
    added = [c for c in rows(server, "OnlineClassCancelListSelect", OCCTOnlClssId=str(class_id))
             if c["OCCtDate"] == 14201201]
    assert rows(server, "OnlineClassCancelTimeDelete", OCCTId=str(added[0]["OCCTId"]))[0][
        "ExecFlag"] == 1


def test_access_list_bars_and_admits(server):
    _, class_id = today(server)

    def barred():
        return {r["UserId"] for r in rows(server, "OnlineClassDeniedUsersSelect",
                                          OnlClssID=str(class_id)) if r["OnlClssDndUsrId"]}
    assert int(BARRED) in barred()
    assert server.call("OnlnClssDndUsrUpdateStatus", [("OnlClssId", str(class_id)),
                                                      ("UserId", STUDENT), ("Status", "1")],
                       "Ex") == "OK"
    assert int(STUDENT) in barred()
    server.call("OnlnClssDndUsrUpdateStatus", [("OnlClssId", str(class_id)), ("UserId", STUDENT),
                                               ("Status", "0")], "Ex")
    assert int(STUDENT) not in barred()
