"""Workbooks and discipline on the demo school, read through the raw answers:
totals, ranks and history, making and deleting a month's cards, and
recording, excusing and deleting discipline cases."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

STUDENT, CLASSMATE, PRIMARY = "1003", "1011", "1012"


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def test_totals_are_weighted_by_units_and_ranked_in_class(server):
    listed = rows(server, "stdworkbooklist", stdid=STUDENT)
    assert [(r["WrkType"], r["WrkTypeName"], r["WrkTotalAverage"], r["ClassLev"])
            for r in listed] == [(0, "مهر", 18.17, 7), (1, "آبان", 17.94, 7)]
    # The primary class's totals are descriptive levels.
    assert [r["WrkTotalAverage"] for r in rows(server, "stdworkbooklist", stdid=PRIMARY)] == [2, 1]
    courses = rows(server, "stdworkbook", stdUid=CLASSMATE, WType="1")
    assert [(r["CrsName"], r["CrsAvg"], r["StdClassRank"]) for r in courses] == [
        ("ریاضی", 16.75, 2), ("علوم تجربی", 19, 1), ("ادبیات فارسی", 17, 2)]
    history = rows(server, "WorkbookHistory", stdUid=CLASSMATE, WType="1")
    assert [(r["WrkType"], r["ClassRank"], r["countclass"]) for r in history] == [
        (0, 2, 2), (1, 2, 2)]
    [head] = rows(server, "stdworkbookSpecification", stdUid=STUDENT)
    assert (head["ClassName"], head["Classlevel"], head["ClassLev"]) == ("هفتم الف", "هفتم", 7)


def test_a_month_is_deleted_for_one_class_and_made_again_from_its_grades(server):
    assert server.call("WorkbookDelete", [("ClassId", "101"), ("WType", "1")], "Ex") == "OK"
    assert rows(server, "ShowMonthlyWorkbook", ClassId="101", WType="1") == []
    assert len(rows(server, "ShowMonthlyWorkbook", ClassId="102", WType="1")) == 1
    # A month without grades makes nothing; asking twice never doubles a card.
    made = rows(server, "MonthlyWorkbook", ClassId="101", WType="1")
    again = rows(server, "MonthlyWorkbook", ClassId="101", WType="1")
    assert made == again
    assert server.call("MonthlyWorkbook", [("ClassId", "101"), ("WType", "12")], "op").startswith(
        "Err")


def test_teacher_statistics_cover_only_his_courses_with_marks(server):
    stats = rows(server, "ShowMonthlyTeacherWorkbook", TeacherId="0", TeacherUserId="1008",
                 WType="0")
    assert {(r["CrsName"], r["ClassName"]) for r in stats} == {
        ("ادبیات فارسی", "هفتم الف"), ("ادبیات فارسی", "هشتم ب"), ("زبان انگلیسی", "ششم ج")}
    assert all(r["tedad"] > 0 for r in stats)


def test_cases_are_recorded_excused_and_deleted_within_the_school(server):
    def record(student, case, school="1"):
        return server.call("StudentDisciplineIn", [
            ("StdDscpStdId", student), ("StdDscpDscpCId", case), ("RegistrantUserId", "1001"),
            ("SchlId", school)], "Ex")
    assert record("5003", "2") == "OK"
    assert record("5003", "99").startswith("Err")      # no such case
    assert record("5003", "2", school="3").startswith("Err")  # another school's student
    [case] = rows(server, "StudentDisciplineSelectStdDiscipline", StdUserId=CLASSMATE)
    assert (case["DscpCTitle"], case["StdDscpMovajah"], case["UserSname"]) == (
        "همراه نداشتن کتاب و لوازم", 0, "مریم")
    assert server.call("DisciplineStdMovajahUp", [("DscpCId", str(case["StdDscpId"]))],
                       "Ex") == "OK"
    [case] = rows(server, "StudentDisciplineSelectStdDiscipline", StdUserId=CLASSMATE)
    assert case["StdDscpMovajah"] == 1
    assert server.call("DisciplineStdDelete", [("ID", str(case["StdDscpId"]))], "Ex") == "OK"
    assert server.call("DisciplineStdDelete", [("ID", str(case["StdDscpId"]))],
                       "Ex").startswith("Err")
    assert rows(server, "StudentDisciplineSelectStdDiscipline", StdUserId=CLASSMATE) == []
