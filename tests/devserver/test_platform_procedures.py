"""The service-wide classes' procedures on the demo data, read through the raw
answers: grades, the class list with its counts, registering and withdrawing,
joining, video courses and their sessions, webinars by code."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

TEACHER, STUDENT, PARENT = "1001", "1003", "1002"


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def classes(server, user, grade="7"):
    return {r["SOnlClssId"]: r for r in
            rows(server, "SOnlClssSelect", SOnlClssEduBId=grade, UserId=user, Rol="3")}


def audience(server, class_id, user, flag):
    return rows(server, "SOnlClssAudienceInUp", UserId=user, SOnlClssId=str(class_id),
                ParticipationFlag=flag)[0]


def test_grades_come_grouped_with_one_row_per_major_above_nine(server):
    grades = rows(server, "SOnlClssEducationalBaseSelect")
    numbers = [g["EduBGradeNum"] for g in grades]
    assert numbers == sorted(numbers) and numbers[0] == 1
    assert [g["EduBDegreeName"] for g in grades if g["EduBGradeNum"] == 11] == [
        "ریاضی فیزیک", "علوم تجربی", "علوم انسانی"]


def test_the_list_counts_places_as_text_and_marks_the_users_registrations(server):
    listed = classes(server, STUDENT)
    assert set(listed) >= {501, 502, 503, 504}
    assert listed[501]["AudienceCount"] == "3" and listed[501]["SabtnamKarde"] == "1"
    assert listed[502]["SabtnamKarde"] == "0" and listed[502]["SOnlClssCost"] == 150000
    assert listed[501]["UserSname"] == "مریم" and listed[501]["CrsName"] == "ریاضی"
    # A course that comes back after another one keeps the list's date order.
    assert [listed[i]["SOnlClssCourseId"] for i in sorted(listed, key=lambda i: (
        listed[i]["SOnlClssDate"], listed[i]["SOnlClssTime"]))][:3] == [9001, 9002, 9001]


def test_registering_withdrawing_and_the_refusals(server):
    ok = audience(server, 502, STUDENT, "1")
    assert ok["ExecFlag"] == 1 and ok["Msg"]
    assert classes(server, STUDENT)[502]["AudienceCount"] == "1"
    again = audience(server, 502, STUDENT, "1")
    assert again["ExecFlag"] == 0
    assert audience(server, 502, STUDENT, "0")["ExecFlag"] == 1
    assert classes(server, STUDENT)[502]["SabtnamKarde"] == "0"
    assert audience(server, 502, STUDENT, "0")["ExecFlag"] == 0
    # The full class and the class's own teacher are refused.
    assert audience(server, 504, STUDENT, "1")["ExecFlag"] == 0
    assert classes(server, STUDENT)[504]["AudienceCount"] == "2"
    assert audience(server, 501, TEACHER, "1")["ExecFlag"] == 0
    assert server.call("SOnlClssAudienceInUp", [("UserId", STUDENT), ("SOnlClssId", "99999"),
                                                ("ParticipationFlag", "1")]).startswith("Err")


def test_own_classes_are_those_taught_or_registered_for(server):
    mine = rows(server, "SOnlClssListUserDefined", SOnlClssEduBId="7", UserId=STUDENT, Rol="3")
    assert {r["SOnlClssId"] for r in mine} == {501, 503}
    taught = rows(server, "SOnlClssListUserDefined", SOnlClssEduBId="7", UserId=TEACHER, Rol="1")
    assert {r["SOnlClssId"] for r in taught} == {501, 503}
    assert [r["SOnlClssId"] for r in rows(server, "SOnlClssListUserDefined", SOnlClssEduBId="7",
                                          UserId=PARENT, Rol="2")] == [503]
    assert rows(server, "SOnlClssListUserDefined", SOnlClssEduBId="8", UserId=PARENT,
                Rol="2") == []


def test_joining_gives_the_teacher_the_meeting_and_others_only_when_registered(server):
    def link(user):
        return rows(server, "KelvoOnlClassLinkCreate", SOnlClssId="501", UserId=user,
                    TeacherUserId=TEACHER)[0]
    teacher = link(TEACHER)
    assert "create?meetingID=kelvo-p501" in teacher["SOnlClssUrlCreateClass"]
    assert "role=MODERATOR" in teacher["SOnlClssUrl"]
    student = link(STUDENT)
    assert student["ExecFlag"] == 1 and student["SOnlClssUrlCreateClass"] == ""
    assert student["CheckStartClass"].endswith("isMeetingRunning?meetingID=kelvo-p501")
    stranger = link(PARENT)
    assert stranger["ExecFlag"] == 0 and stranger["SOnlClssUrl"] == "" and stranger["Msg"]


def test_video_courses_sessions_and_links(server):
    courses = rows(server, "CourseSelectByEduBId", EduBId="7")
    assert [c["CrsName"] for c in courses][:2] == ["ریاضی", "علوم تجربی"]
    every = rows(server, "VideoCoursesSelectForKelvo", CourseId="-1", SchoolId="-1", EduBId="7")
    assert {v["Id"] for v in every} == {601, 602}
    assert [v["Id"] for v in rows(server, "VideoCoursesSelectForKelvo", CourseId="9002",
                                  SchoolId="-1", EduBId="7")] == [602]
    assert rows(server, "VideoCoursesSelectForKelvo", CourseId="9003", SchoolId="-1",
                EduBId="7") == []
    sessions = rows(server, "GetVideoSessions", VideoCourseId="601")
    assert [s["Session"] for s in sessions] == [1, 2, 3]
    before = sessions[0]["ReviewCount"]
    link = rows(server, "GetVideoSessionLink", VideoSessioanId="6101", UserId=STUDENT)
    assert link == [{"Link": "https://video.kelvo.example/watch/6101"}]
    assert rows(server, "GetVideoSessions", VideoCourseId="601")[0]["ReviewCount"] == before + 1


@pytest.mark.parametrize("code, execflag, role", [
    ("7001001", 1, 1),   # the host's code
    ("0012345", 1, 3),   # an attendee's: the leading zeros are part of it
    ("12345", 0, 0),     # the same number without them is another code
    ("999", 0, 0),
])
def test_webinar_codes_are_digit_strings(server, code, execflag, role):
    first, last = 'نام، "الف" (1)', "O'Brien | 50%"
    answer = rows(server, "WebinarUrl", OnlClssCode=code, UserFirstName=first,
                  UserLastName=last)[0]
    assert (answer["ExecFlag"], answer["UserRol"]) == (execflag, role)
    if role == 1:
        assert "/api/create?meetingID=kelvo-w1" in answer["OnlClssUrlCreateClass"]
    if role == 3:
        assert "isMeetingRunning?meetingID=kelvo-w1" in answer["OnlClssUrlCreateClass"]
        assert "role=VIEWER" in answer["OnlClssUrl"]
    if not execflag:
        assert answer["Msg"]
