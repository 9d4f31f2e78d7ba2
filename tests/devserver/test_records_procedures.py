"""The school records' procedures on the demo school, read through the raw
answers: surveys (audience, answers, the mandatory check, results)."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

SCHOOL = "1"
TEACHER, PARENT, STUDENT, STUDENT2, MANAGER = "1001", "1002", "1003", "1004", "1005"


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def audience(user, role, class_id="0"):
    return dict(SchId=SCHOOL, Rool=role, ClassId=class_id, UserId=user)


def answer(server, user, question, case="0", text="", number="0", options=()):
    flags = {"SrvAnswOption%d" % k: "True" if k in options else "False" for k in range(1, 6)}
    return server.call("SurveyAnswerInsert", [
        ("SrvAnswUserId", user), ("SrvAnswSrvQstId", question), ("SrvAnswCaseUserId", case),
        ("SrvAnswTextAnswer", text), ("SrvAnswNumeric", number)] + list(flags.items()), "Ex")


def test_each_role_sees_the_open_surveys_of_its_audience_and_class(server):
    def open_ids(user, role, class_id="0"):
        return {(r["SrvId"], r["SrvAdncCaseUserId"])
                for r in rows(server, "SurveySelectForResponder", **audience(user, role, class_id))}
    # The mandatory survey is for class 102 only; the teachers' survey has a case per teacher.
    assert open_ids(STUDENT2, "3") == {(1, 0), (2, 1001), (2, 1008), (3, 0)}
    assert open_ids(STUDENT, "3") == {(1, 0), (2, 1001), (2, 1008)}
    assert open_ids(TEACHER, "1", "101") == {(1, 0)}
    assert open_ids(PARENT, "2", STUDENT) == {(1, 0)}
    published = rows(server, "SurveyPublishedSelect", **audience(STUDENT, "3"))
    assert [r["SrvId"] for r in published] == [4]


def test_manager_list_counts_questions_and_respondents(server):
    surveys = {r["SrvId"]: r for r in rows(server, "SurveyFormShow", ID=SCHOOL)}
    assert set(surveys) == {1, 2, 3, 4}
    assert surveys[1]["QstCount"] == 4 and surveys[1]["TotalCount"] >= 2
    assert surveys[2]["CaseUserId"] == "1001,1008" and surveys[1]["CaseUserId"] == ""
    assert surveys[3]["SrvOptional"] is False and surveys[3]["classNames"] == "هشتم ب"
    cases = rows(server, "SurveyResultCaseUserId", SrvId="2")
    assert [c["UserId"] for c in cases] == [1001, 1008]


def test_answers_are_stored_whole_replace_earlier_ones_and_close_the_mandatory_survey(server):
    check = audience(STUDENT2, "3")
    assert rows(server, "SurveyCheckOptional", **check)[0]["SrvIdCount"] == 1
    text = 'پاسخ، با "نقل" | $ 100% (پرانتز)\nخط دوم 🙂'
    assert answer(server, STUDENT2, "31", options=(2,)) == "OK"
    assert answer(server, STUDENT2, "31", options=(3,)) == "OK"
    assert answer(server, STUDENT2, "32", text=text) == "OK"
    questions = rows(server, "SurveyTotalQuestionSelectForResponder", SrvId="3", CaseUserId="0",
                     UserId=STUDENT2)
    assert [q["SrvQstId"] for q in questions] == [31, 32]
    assert [questions[0]["SrvAnswOption%d" % k] for k in (2, 3)] == [False, True]
    assert questions[1]["SrvAnswTextAnswer"] == text
    assert server.call("SurveyEndReportInsert", [("UserId", STUDENT2), ("SrvQstId", "32"),
                                                 ("CaseUserId", "0"), ("Userclass", "0")],
                       "Ex") == "OK"
    assert rows(server, "SurveyCheckOptional", **check)[0]["SrvIdCount"] == 0


def test_answers_to_unknown_questions_or_with_bad_flags_are_refused(server):
    assert answer(server, STUDENT, "999") != "OK"
    bad = server.call("SurveyAnswerInsert", [
        ("SrvAnswUserId", STUDENT), ("SrvAnswSrvQstId", "11"), ("SrvAnswCaseUserId", "0"),
        ("SrvAnswTextAnswer", ""), ("SrvAnswNumeric", "0"), ("SrvAnswOption1", "yes"),
        ("SrvAnswOption2", "False"), ("SrvAnswOption3", "False"), ("SrvAnswOption4", "False"),
        ("SrvAnswOption5", "False")], "Ex")
    assert bad != "OK"


def test_results_count_choices_and_sum_the_scale(server):
    results = {r["SrvQstId"]: r for r in rows(server, "SurveyResultShow", SrvId="4",
                                              CaseUserId="0")}
    assert results[41]["TotalCount"] == 3 and results[41]["Rop1"] == 2
    assert results[44]["RopRange"] == 26 and results[44]["SrvTlQstRange"] == 10
    assert rows(server, "SurveyResultShow", SrvId="2", CaseUserId="1008")[0]["TotalCount"] == 0


def test_consent_letters_reach_only_the_addressed_classes_and_keep_one_agreement(server):
    created = server.call("ConsentLetterIN", [
        ("CnstTitle", "اردو، (ویژه)"), ("CnstText", 'متن "کامل"\nخط دوم'),
        ("CnstDate", "14050920"), ("CnstClassId", "101"), ("CnstShoolId", SCHOOL)], "Ex")
    assert created == "OK"
    letter = max(rows(server, "ConsentList", ID=SCHOOL), key=lambda r: r["ConsentId"])
    assert letter["CnstTitle"] == "اردو، (ویژه)" and letter["CnstClassId"] == "101"
    in_101 = {r["ConsentId"]: r for r in rows(server, "ConsentListForStd", UserID=STUDENT,
                                              SchoolID=SCHOOL)}
    in_102 = {r["ConsentId"] for r in rows(server, "ConsentListForStd", UserID=STUDENT2,
                                           SchoolID=SCHOOL)}
    assert letter["ConsentId"] in in_101 and letter["ConsentId"] not in in_102
    assert in_101[3]["CnstAprvCnstId"] == "3" and in_101[letter["ConsentId"]]["CnstAprvCnstId"] == ""
    approve = [("StdUserId", STUDENT2), ("ConsentId", str(letter["ConsentId"])),
               ("CnstAprvDesc", "")]
    assert server.call("COnsentApprovalIn", approve, "Ex") != "OK"
    for remark in ("اول", "دوم"):
        assert server.call("COnsentApprovalIn", [("StdUserId", STUDENT),
                                                 ("ConsentId", str(letter["ConsentId"])),
                                                 ("CnstAprvDesc", remark)], "Ex") == "OK"
    agreed = rows(server, "ConsentLetterStdList", ConsentId=str(letter["ConsentId"]))
    assert [a["CnstAprvDesc"] for a in agreed] == ["دوم"]
    assert server.call("ConsentLetterDelete", [("ID", str(letter["ConsentId"]))], "Ex") == "OK"
    assert server.call("ConsentLetterDelete", [("ID", str(letter["ConsentId"]))], "Ex") != "OK"
