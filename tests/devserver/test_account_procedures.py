"""Registration, the text-message codes and school membership on the demo
school, read through the raw answers and the code the server logs."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import login, op_rows, server  # noqa: E402,F401  (server is a fixture)

MANAGER, WAITING, OTHER_SCHOOL_MANAGER = "1005", "1020", "1009"


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def register(server, mcode, phone, role="1", school="-1", klass="-1", sname="نام", lname="خانوادگی"):
    return rows(server, "KelvoRgstInUp", UserSname=sname, UserLname=lname, UserPhoneNumber=phone,
                UserMcode=mcode, UserRol=role, AddrCity="", UserSchlId=school, RgstClassId=klass,
                UserAppVersion="601", UserDevice="Win (IE-Version 605.1.15)")[0]


def last_code(server, mcode):
    codes = re.findall(r"code for %s to \S*: (\d{6})" % mcode, server.log_text())
    assert codes, "no code was logged for " + mcode
    return codes[-1]


def signs_in(server, user, password):
    return bool(op_rows(login(server, user, password)))


def test_a_registration_is_stored_whole_and_its_code_signs_in(server):
    name = "سارا, \"x\" (y) 50% | 😀"
    answer = register(server, "1200000001", "09120000101", sname=name)
    assert answer["ExexFuncFlag"] == 1, answer
    code = last_code(server, "1200000001")
    [account] = op_rows(login(server, "1200000001", code))
    assert account["UserSname"] == name and account["UserSchlId"] == 2
    assert account["UserRgstFlag"] is False and account["schlPermision"] == 0
    assert account["UserPhoneNumber"] == "09120000101"


def test_refused_registrations_keep_nothing(server):
    register(server, "1200000002", "09120000102")
    for mcode, phone, role in [("1200000002", "09120000103", "1"),  # registered already
                               ("12345", "09120000104", "1"),       # not ten digits
                               ("1200000003", "0912", "1"),          # not a mobile number
                               ("1200000004", "09120000105", "2")]:  # parents are not offered
        answer = register(server, mcode, phone, role=role)
        assert answer["ExexFuncFlag"] == 0 and answer["Msg"], (mcode, answer)
    assert not re.search(r"code for 120000000[34]", server.log_text())


def test_a_code_is_accepted_once_and_five_wrong_ones_lock_it_until_a_new_one(server):
    register(server, "1200000005", "09120000106")
    first = last_code(server, "1200000005")
    wrong = "000000" if first != "000000" else "111111"
    for _ in range(5):
        assert not signs_in(server, "1200000005", wrong)
    assert not signs_in(server, "1200000005", first), "the right code after five wrong ones"
    # A new code, asked for by phone before anyone signs in, ends the refusal.
    assert rows(server, "KelvoGetVerifyCode", UserId="0", UserPhoneNumber="09120000106",
                UpdatePassFlag="0") == [{"RandomPass": ""}]
    second = last_code(server, "1200000005")
    assert signs_in(server, "1200000005", second)
    # Used, it is the password now; the older code never signs in.
    assert first == second or not signs_in(server, "1200000005", first)
    rows(server, "ChengPass", UserId=str(op_rows(login(server, "1200000005", second))[0]["UserId"]),
         Pass="chosen1")
    assert not signs_in(server, "1200000005", second), "a used code signed in a second time"
    assert signs_in(server, "1200000005", "chosen1")


def test_recovery_sends_a_code_only_for_a_known_national_code(server):
    known = rows(server, "KelvoSendUserPassSMS", UserMcode="1111111111")[0]
    assert known["ToastFlag"] == 1
    assert signs_in(server, "1111111111", last_code(server, "1111111111"))
    unknown = rows(server, "KelvoSendUserPassSMS", UserMcode="1299999999")[0]
    assert unknown["ToastFlag"] == 0 and "1299999999" not in server.log_text()


def test_joining_school_one_and_the_managers_approval(server):
    register(server, "1200000006", "09120000107")
    code = last_code(server, "1200000006")
    user = str(op_rows(login(server, "1200000006", code))[0]["UserId"])
    [school] = {(r["schlId"], r["schlName"]) for r in rows(server, "KelvoRgstSchlCode", SchlCode="1001")}
    assert school[0] == 1
    assert rows(server, "KelvoRgstSchlCode", SchlCode="999") == []
    assert rows(server, "KelvoRgstSchlCode", SchlCode="") == []
    refused = rows(server, "KelvoRgstSabtCodeSchl", UserId=user, UserRol="1", UserSchlId="-1",
                   ClassId="-1")[0]
    assert refused["ExecFlag"] == 0
    joined = rows(server, "KelvoRgstSabtCodeSchl", UserId=user, UserRol="1", UserSchlId="1",
                  ClassId="-1")[0]
    assert joined["ExecFlag"] == 1
    waiting = {r["UserId"]: r for r in rows(server, "SelectNotRgstedUser", UserId=MANAGER,
                                           UserSchlId="1")}
    assert waiting[int(user)]["UserRgstFlag"] is False and int(WAITING) in waiting
    # Another school's manager sees nobody of school 1.
    assert rows(server, "SelectNotRgstedUser", UserId=OTHER_SCHOOL_MANAGER, UserSchlId="1") == []
    assert rows(server, "UserRgstFlagChange", UserId=user, UserRol="1", RgstFlag="1",
                StdParenUserId="-1")[0]["ExecFlag"] == 1
    [account] = op_rows(login(server, "1200000006", code))
    assert account["UserSchlId"] == 1 and account["UserRgstFlag"] is True
    assert account["schlPermision"] == 0xFFFFFF
    # Accounts the school made itself are not the approval's to change.
    assert rows(server, "UserRgstFlagChange", UserId="1001", UserRol="1", RgstFlag="0",
                StdParenUserId="-1")[0]["ExecFlag"] == 0
