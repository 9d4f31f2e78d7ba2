"""Exam answers on the demo school: saving and the final submission, the
refusal once submitted, the server's start of the answering time, and the
results lists of students, parents and teachers."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

STUDENT, CLASSMATE = "5001", "5003"
RUNNING, PAST = "7002", "7003"


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def submit(server, answers, final, student=STUDENT, exam=RUNNING):
    return rows(server, "StdExmInv3", StdExmExmId=exam, StdExmStdId=student,
                QstAnswList=answers, SabtNahayiFlag="1" if final else "0")[0]


def test_taking_starts_the_clock_once_and_shows_the_answers_saved(server):
    first = rows(server, "ExamSelectV2Std", ExamId=RUNNING, StdId=STUDENT, EditOrSeenFlag="1")
    assert [q["Qstid"] for q in first] == [8004, 8005]
    assert all(0 <= q["StdExmElapsed"] < 60 for q in first)
    saved = submit(server, "8004*1^8005*2^9999*4^junk", final=False)
    assert saved["InsertFlag"] == 1 and saved["StdMark"] == ""
    again = rows(server, "ExamSelectV2Std", ExamId=RUNNING, StdId=STUDENT, EditOrSeenFlag="1")
    assert [q["EqaAnswer"] for q in again] == [1, 2]


def test_the_final_submission_is_marked_once_and_moves_to_the_past_list(server):
    done = submit(server, "8004*1^8005*2", final=True)
    assert (done["InsertFlag"], done["StdExmQuestionCount"], done["StdExmCorectCount"],
            done["StdExmwrongCount"]) == (1, 2, 1, 1)
    assert float(done["StdMark"]) == 10
    refused = submit(server, "8004*1^8005*3", final=True)
    assert refused["InsertFlag"] == 0 and refused["Msg"]
    assert not submit(server, "8005*3", final=False)["InsertFlag"]

    past = {e["ExmId"]: e for e in rows(server, "ExamListForStdV2", StdId=STUDENT, ListFlag="2")}
    assert past[int(RUNNING)]["ExpirationDateFlag"] == 1 and past[int(RUNNING)]["StdMark"]
    new = [e["ExmId"] for e in rows(server, "ExamListForStdV2", StdId=STUDENT, ListFlag="1")]
    assert int(RUNNING) not in new
    view = rows(server, "ExamSelectV2Std", ExamId=RUNNING, StdId=STUDENT, EditOrSeenFlag="0")
    assert [q["EqaAnswer"] for q in view] == [1, 2]
    taking = rows(server, "ExamSelectV2Std", ExamId=RUNNING, StdId=STUDENT, EditOrSeenFlag="1")
    assert taking[0]["Err"] == "x"
    # The classmate still takes it.
    assert rows(server, "ExamSelectV2Std", ExamId=RUNNING, StdId=CLASSMATE,
                EditOrSeenFlag="1")[0]["Qstid"] == 8004


def test_the_teacher_sees_who_took_part(server):
    students = {s["UserId"]: s for s in rows(server, "ExamStudentsListWithResult", Exid=PAST,
                                              ClassId="101")}
    assert float(students[1003]["StdMark"]) == 10 and students[1003]["StdExmCorectCount"] == 1
    assert students[1011]["StdMark"] == ""


def test_a_student_outside_the_class_is_refused(server):
    assert not submit(server, "8004*1", final=True, student="5002")["InsertFlag"]


def test_an_empty_sheet_is_marked_zero(server):
    done = submit(server, "", final=True, student=CLASSMATE)
    assert (done["InsertFlag"], done["StdExmQuestionCount"], done["StdExmCorectCount"],
            done["StdExmwrongCount"]) == (1, 2, 0, 0)
    assert float(done["StdMark"]) == 0


def result_of(server, exam, student=CLASSMATE):
    return [e for e in rows(server, "ExamListForStdV2", StdId=student, ListFlag="2")
            if e["ExmId"] == int(exam) and e["StdMark"] != ""]


def test_answers_outside_the_exams_window_or_class_are_refused_with_a_reason(server):
    cases = [  # exam, student, final, why
        ("7001", CLASSMATE, True, "not started"),
        ("7001", CLASSMATE, False, "not started"),
        ("7003", CLASSMATE, True, "over"),
        ("7003", CLASSMATE, False, "over"),
        (RUNNING, "5002", True, "outside the class"),
    ]
    for exam, student, final, why in cases:
        answer = submit(server, "8001*1^8006*1", final=final, student=student, exam=exam)
        assert answer["InsertFlag"] == 0 and answer["Msg"], why
        assert answer["StdMark"] == "", why
    assert not result_of(server, "7003") and not result_of(server, "7001")
    past = rows(server, "ExamSelectV2Std", ExamId="7003", StdId=CLASSMATE, EditOrSeenFlag="0")
    assert [q["EqaAnswer"] for q in past] == [0, 0], "nothing stored after the end"
