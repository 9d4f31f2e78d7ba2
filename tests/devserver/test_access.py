"""What one account may do to another's records, read through the raw answers.

A request names the account that asks; the server ties that id to the ids
posted beside it. Each case posts the same request twice: with ids that fit
(allowed) and with another family's, teacher's or school's (refused). A
refusal takes the form the client reads as one: an empty list, a failure
answer, or a message answer with its success flag false.
"""

import os
import sqlite3
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

TEACHER, PARENT, STUDENT, STUDENT2, MANAGER, DRIVER = "1001", "1002", "1003", "1004", "1005", "1007"
OTHER_TEACHER, OTHER_SCHOOL_MANAGER, CLASSMATE = "1008", "1009", "1011"
ALL_DATES = {"StartTim": "13000101", "EndTime": "15000101", "Course": "-1"}


def list_rows(server, procedure, params):
    """Rows of an Op answer; None for a failure answer."""
    text = server.call(procedure, list(params.items()))
    return None if text.startswith("Err") else op_rows(text)


def allowed_list(server, procedure, params):
    return bool(list_rows(server, procedure, params))


def allowed_change(server, procedure, params):
    """A change whose refusal is the failure answer (Ex, or an Op that fails)."""
    return not server.call(procedure, list(params.items())).startswith("Err")


def saved_data_shown(server, procedure, params):
    """The wizard's step always has its rows; what it may withhold is the saved data."""
    return any(r["StdRgsNCode"] for r in list_rows(server, procedure, params))


def flag(column):
    """A message answer: allowed when its success column is true (or not empty)."""
    def judge(server, procedure, params):
        rows = list_rows(server, procedure, params)
        assert rows is not None and len(rows) == 1, (procedure, rows)
        if not rows[0][column]:
            assert rows[0]["Msg"], "a refusal says why"
        return bool(rows[0][column])
    return judge


def new_message(server):
    rows = list_rows(server, "MessageInsert", {"MsgSenderId": TEACHER, "MsgReceiverId": STUDENT,
                                               "MsgType": "0", "MsgFileLink": "", "MsgText": "x"})
    return str(rows[0]["MsgId"])


def homework_answer(student, homework, answer_id="0"):
    return {"HomwrkId": homework, "HomwrkAnswrId": answer_id, "HomwrkAnswrStdId": student,
            "HomwrkAnswrText": "پاسخ", "HomwrkAnswrFile": ""}


def survey_answer(user, question="11", case="0"):
    flags = {"SrvAnswOption%d" % k: "False" for k in range(1, 6)}
    return {"SrvAnswUserId": user, "SrvAnswSrvQstId": question, "SrvAnswCaseUserId": case,
            "SrvAnswTextAnswer": "", "SrvAnswNumeric": "0", **flags}


def pre_registration(parent, child):
    fields = ["StdRgsFName", "StdRgsLName", "StdRgsNCode", "StdRgsBrthDate", "StdRgsBloodType",
              "StdRgsSerialNmbr", "StdRgsPreSchlName", "StdRgsAddrs", "StdRgsHomeTell", "StdRgsLevel"]
    values = {f: "1" for f in fields}
    return {"ParentUserId": parent, "StdRgsId": "-1", "StdRgsStdId": child, "StdRgsSchlId": "1",
            **values}


def cancellation(user):
    return {"OCCTId": "-1", "OCCTOnlClssId": "1", "OCCTUserId": user, "OCCTDesc": "",
            "OCCtDate": "14990101" if user == TEACHER else "14990102"}


def consent_letter(classes):
    return {"CnstShoolId": "1", "CnstTitle": "اردو", "CnstText": "متن", "CnstDate": "14991229",
            "CnstClassId": classes}


def online_class(teacher):
    return {"OnlClssSchlId": "1", "OnlClssTitle": "کلاس", "OnlClssStartDay": "1",
            "OnlClssStartTime": "900", "OnlClssDuration": "45", "OnlClssStartDate": "14000101",
            "OnlClssStopDate": "14991229", "OnlClssTeacherId": teacher,
            "OnlClssCrsAndClassLists": "101:201"}


def tag(user, role):
    return {"ID": user, "Rool": role, "TagId": "123", "StudentUserId": "0"}


def discipline(registrant):
    return {"StdDscpStdId": "5001", "StdDscpDscpCId": "1", "RegistrantUserId": registrant,
            "SchlId": "1"}


# (what is tried, procedure, judge, the allowed request, the refused one).
# A value may be a function of the server, for ids the case makes first.
CASES = [
    ("parent reads a child's grades, not another family's", "GetGrade", allowed_list,
     {"ID": PARENT, "Rool": "2", "StudentUserId": STUDENT, **ALL_DATES},
     {"ID": PARENT, "Rool": "2", "StudentUserId": CLASSMATE, **ALL_DATES}),
    ("nobody reads grades under a role the account does not have", "GetGrade", allowed_list,
     {"ID": STUDENT, "Rool": "3", "StudentUserId": STUDENT, **ALL_DATES},
     {"ID": STUDENT, "Rool": "4", "StudentUserId": STUDENT, **ALL_DATES}),
    ("fees only of the school posted with the child", "FinanceStudentDebtList", allowed_list,
     {"UserID": STUDENT, "SchlID": "1", "FinYear": "1398"},
     {"UserID": STUDENT, "SchlID": "3", "FinYear": "1398"}),
    ("parent sees the bus and home of a child, not another family's", "MapInit", allowed_list,
     {"ID": PARENT, "StudenUserId": STUDENT}, {"ID": PARENT, "StudenUserId": CLASSMATE}),
    ("only a driver gets the riders' home addresses", "DriverStudentsAddress", allowed_list,
     {"ID": DRIVER}, {"ID": PARENT}),
    ("parent lists a child's absences, not another family's", "AbsentDate", allowed_list,
     {"ID": PARENT, "StdUserId": STUDENT}, {"ID": PARENT, "StdUserId": CLASSMATE}),
    ("a parent does not see the school's online classes as its manager",
     "OnlineClassListForKelvoApp", allowed_list,
     {"SchId": "1", "Rool": "4", "ClassId": "101", "UserId": MANAGER, "Day": "1"},
     {"SchId": "1", "Rool": "4", "ClassId": "101", "UserId": PARENT, "Day": "1"}),
    ("a manager does not see another school's online classes", "OnlineClassListForKelvoApp",
     allowed_list,
     {"SchId": "1", "Rool": "4", "ClassId": "101", "UserId": MANAGER, "Day": "1"},
     {"SchId": "1", "Rool": "4", "ClassId": "101", "UserId": OTHER_SCHOOL_MANAGER, "Day": "1"}),
    ("a message is deleted only with its receiver", "MessageDelete", flag("DeletedFlag"),
     {"MsgId": new_message, "MsgReceiverId": STUDENT},
     {"MsgId": new_message, "MsgReceiverId": CLASSMATE}),
    ("a teacher sets homework in an own course, not another teacher's", "HomwrkIn",
     allowed_change,
     {"TeachID": TEACHER, "ClassID": "102", "CourseID": "203", "HomwrkTopic": "t",
      "HomwrkText": "t", "HomwrkFileLink": "", "HomwrkDate": "14991229", "HomwrkTime": "",
      "HomwrkReadtime": "", "HomwrkGroup": ""},
     {"TeachID": TEACHER, "ClassID": "102", "CourseID": "204", "HomwrkTopic": "t",
      "HomwrkText": "t", "HomwrkFileLink": "", "HomwrkDate": "14991229", "HomwrkTime": "",
      "HomwrkReadtime": "", "HomwrkGroup": ""}),
    ("homework is deleted only with its own class", "HomeworkDeleteV2", flag("DeletedFlag"),
     {"HomerkId": "3006", "ClassID": "102"}, {"HomerkId": "3005", "ClassID": "102"}),
    ("a student answers only as themself, not over a classmate's answer", "HomwrkAnswerInUp",
     allowed_change, homework_answer(STUDENT, "3001"), homework_answer(STUDENT, "3001", "4001")),
    ("a student answers only the homework of the own class", "HomwrkAnswerInUp",
     allowed_change, homework_answer(STUDENT2, "3004"), homework_answer(STUDENT2, "3001")),
    ("a student registers a tag as a student, not as a teacher", "updateTag", allowed_change,
     tag(STUDENT, "3"), tag(STUDENT, "1")),
    ("only the school's staff record a discipline case", "StudentDisciplineIn", allowed_change,
     discipline(MANAGER), discipline(PARENT)),
    ("a survey takes answers from its own school", "SurveyAnswerInsert", allowed_change,
     survey_answer(STUDENT), survey_answer(OTHER_SCHOOL_MANAGER)),
    ("a survey answer names one of the survey's cases", "SurveyAnswerInsert", allowed_change,
     survey_answer(STUDENT, "21", OTHER_TEACHER), survey_answer(STUDENT, "21", STUDENT2)),
    ("a parent pre-registers an own child, not another family's", "StdRejstredStep1InUp",
     flag("StdRgsId"), pre_registration(PARENT, "5002"), pre_registration(PARENT, "5003")),
    ("a pre-registration's data come only with its own child", "StdRejstredSelectStep1",
     saved_data_shown,
     {"StdRgsId": "1", "StdId": "5001", "Flag": "1"}, {"StdRgsId": "1", "StdId": "5002", "Flag": "1"}),
    ("a receipt comes only with its own child", "StdRejstredSelectStep5", allowed_list,
     {"StdRgsId": "1", "StdId": "5001", "Flag": "1", "SchlId": "1"},
     {"StdRgsId": "1", "StdId": "5003", "Flag": "1", "SchlId": "1"}),
    ("a consent letter goes to classes of its own school", "ConsentLetterIN", allowed_change,
     consent_letter("101/102"), consent_letter("101/301")),
    ("only the class's teacher or the school's managers cancel its dates",
     "OnlineClassCancelTimeInsertUpdate", flag("ExecFlag"), cancellation(TEACHER),
     cancellation(STUDENT)),
    ("an online class is given by a teacher of its school", "OnlineClassInsert", allowed_change,
     online_class(TEACHER), online_class(OTHER_SCHOOL_MANAGER)),
    ("an online class keeps a teacher of its school when changed", "OnlineClassUpdateV2",
     allowed_change, {**online_class(OTHER_TEACHER), "OnlClssId": "8"},
     {**online_class(OTHER_SCHOOL_MANAGER), "OnlClssId": "8"}),
    ("only a student of the online class is barred from it", "OnlnClssDndUsrUpdateStatus",
     allowed_change, {"OnlClssId": "1", "UserId": STUDENT, "Status": "1"},
     {"OnlClssId": "1", "UserId": OTHER_TEACHER, "Status": "1"}),
    ("an exam's answers are read for a student of its class only", "ExamSelectV2Teacher",
     allowed_list, {"Exid": "7001", "StdUserId": STUDENT},
     {"Exid": "7001", "StdUserId": STUDENT2}),
    ("a mobile number is recorded where none is, not over another's", "SetPhoneNumber",
     flag("ExecFlag"), {"UserId": CLASSMATE, "UserPhoneNumber": "09123334455"},
     {"UserId": STUDENT, "UserPhoneNumber": "09129998877"}),
    ("an account's code goes to the account's own number only", "KelvoGetVerifyCode",
     allowed_list, {"UserId": STUDENT, "UserPhoneNumber": "091200000003", "UpdatePassFlag": "1"},
     {"UserId": STUDENT, "UserPhoneNumber": "09129998877", "UpdatePassFlag": "1"}),
]


def resolved(server, params):
    return {k: v(server) if callable(v) else v for k, v in params.items()}


@pytest.mark.parametrize("label,procedure,allowed,own,other", CASES, ids=[c[0] for c in CASES])
def test_own_records_are_allowed_and_others_refused(server, label, procedure, allowed, own, other):
    # The refused request first: it must leave nothing that the allowed one sees.
    assert not allowed(server, procedure, resolved(server, other)), "refused"
    assert allowed(server, procedure, resolved(server, own)), "allowed"


def test_a_refused_answer_or_cancellation_stores_nothing(server):
    with sqlite3.connect(server.db) as db:
        assert db.execute("SELECT COUNT(*) FROM HomeworkAnswers WHERE HmwAnswStdId = 1004"
                          " AND HmwAnswHomerkId = 3001").fetchone() == (0,)
        assert db.execute("SELECT COUNT(*) FROM OnlineClassCancels WHERE OCCTUserId = 1003"
                          ).fetchone() == (0,)
        assert db.execute("SELECT COUNT(*) FROM SurveyAnswers WHERE SrvAnswUserId = 1009"
                          ).fetchone() == (0,)


def test_joining_an_online_class_as_a_moderator_takes_its_own_school(server):
    def join(user):
        rows = list_rows(server, "OnlineClassCheckStartTime", {"OnlClssId": "1", "UserId": user})
        return rows[0]
    assert join(MANAGER)["OnlClssUrlCreateClass"]
    other = join(OTHER_SCHOOL_MANAGER)
    assert other["ExecFlag"] == 0 and other["Msg"] and not other["OnlClssUrlCreateClass"]
