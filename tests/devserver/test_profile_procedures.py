"""The profile, its edit, the identity tags and the picture name on the demo
school, read through the raw answers."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import login, op_rows, server  # noqa: E402,F401  (server is a fixture)

FIELDS = ["Fname", "Lname", "Fathername", "TeacherPcode", "TeachField", "EmpNCode", "AddrCity",
          "AddrStreet1", "Addrstreet2", "AddrAlley", "AddrFloor", "AddrHouseNumber",
          "AddrTelNumber", "AddrMobNumber"]


def profile(server, user, role):
    [row] = op_rows(server.call("profile", [("id", user), ("Rool", role)]))
    return row


def edit(server, user, role, **values):
    params = [("Id", user), ("Rool", role)] + [(f, values.get(f, "-")) for f in FIELDS]
    return server.call("ProfileEdit", params, kind="Ex")


@pytest.mark.parametrize("user,role,column,value", [
    ("1001", "1", "TeachField", "ریاضی محض"),
    ("1001", "1", "TeachPcode", "770011"),
    ("1005", "4", "EmpNCode", "0012345678"),
    ("1003", "3", "StdFathername", "علی"),
    ("1003", "3", "ClassName", "هفتم الف"),
    ("1002", "2", "AddrCity", "تهران"),
])
def test_every_demo_role_has_a_profile_to_show(server, user, role, column, value):
    assert profile(server, user, role)[column] == value


def test_an_unknown_account_has_no_profile(server):
    assert server.call("profile", [("id", "999999"), ("Rool", "1")]) == "#[]"


def test_an_edit_keeps_free_text_whole_and_only_the_roles_own_codes(server):
    street = "کوچه «۱», \"x\" (y) 50% | 😀\nخط دوم"
    assert edit(server, "1021", "3", Fname="بهراد", Lname="صالحی", Fathername="رضا",
                AddrStreet1=street, AddrFloor="3", TeacherPcode="55", EmpNCode="66") == "OK"
    row = profile(server, "1021", "3")
    assert row["AddrStreet1"] == street and row["AddrFloor"] == "3"
    assert row["StdFathername"] == "رضا"
    assert row["TeachPcode"] == "" and row["EmpNCode"] == ""


def test_an_edit_without_a_name_or_for_nobody_is_refused(server):
    assert edit(server, "1021", "3", Fname=" ", Lname="x").startswith("Err")
    assert edit(server, "999999", "1", Fname="a", Lname="b").startswith("Err")


def test_tags_by_role_and_only_a_parents_own_child(server):
    def tag(user, role, student="0"):
        return op_rows(server.call("getTag", [("ID", user), ("Rool", role),
                                              ("StudentUserId", student)]))

    assert tag("1001", "1") == [{"TeachTagId": 990001, "StdTagId": None}]
    assert tag("1002", "2", "1003") == [{"TeachTagId": None, "StdTagId": 880011}]
    assert tag("1002", "2", "1011") == []  # not the parent's child
    assert tag("1008", "1") == []

    def update(user, role, value, student="0"):
        return server.call("updateTag", [("ID", user), ("Rool", role), ("TagId", value),
                                         ("StudentUserId", student)], kind="Ex")

    assert update("1002", "2", "123456", "1004") == "OK"
    assert tag("1002", "2", "1004")[0]["StdTagId"] == 123456
    assert update("1002", "2", "5", "1011").startswith("Err")
    for refused in ["", "12a", "-1"]:
        assert update("1008", "1", refused).startswith("Err"), refused
    assert update("1008", "1", "42") == "OK" and tag("1008", "1")[0]["TeachTagId"] == 42


def test_a_new_picture_is_every_account_of_the_person_and_only_a_plain_name(server):
    assert server.call("ProfilePicUpdate", [("Id", "1009"), ("Pic", "1009-1.png")],
                       kind="Ex") == "OK"
    pictures = {row["UserId"]: row["UserPic"]
                for row in op_rows(login(server, "7777777777", "twoschools1"))}
    assert pictures == {1008: "1009-1.png", 1009: "1009-1.png"}
    for bad in ["", "../x.png", "a/b.png", "c:x.png", "..", "a\\b.png"]:
        assert server.call("ProfilePicUpdate", [("Id", "1009"), ("Pic", bad)],
                           kind="Ex").startswith("Err"), bad
