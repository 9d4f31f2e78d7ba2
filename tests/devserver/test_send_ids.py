"""Sends a client may queue and retry carry an id of their own: the server runs
the first of each and answers a repeat as it answered the first, without
storing anything again, so a send whose answer was lost is stored once."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

TEACHER, PARENT, STUDENT2 = "1001", "1002", "1004"


def message(send_id, text, receiver=TEACHER):
    params = [("MsgSenderId", PARENT), ("MsgReceiverId", receiver), ("MsgType", "0"),
              ("MsgFileLink", ""), ("MsgText", text)]
    return "MessageInsert", params + ([("ClientSendId", send_id)] if send_id else []), "Op"


def ticket(send_id, text):
    params = [("UserId", STUDENT2), ("AdvcTcktQstTopic", "1"), ("AdvcTcktQstTxt", text)]
    return "AdvieTicketsInsert", params + ([("ClientSendId", send_id)] if send_id else []), "Ex"


def support_question(send_id, text):
    params = [("Id", PARENT), ("AskMeQuestion", text)]
    return ("AskMeQuestionsInsertQuestions",
            params + ([("ClientSendId", send_id)] if send_id else []), "Ex")


def history(server):
    return [m["MsgText"] for m in op_rows(server.call(
        "ChatHistorylist", [("CurentID", TEACHER), ("ContactID", PARENT), ("unread", "0")]))]


def support_questions(server):
    return [q["Text"] for q in op_rows(server.call("AskMeQuestionsAnswers", [("Id", PARENT)]))]


def tickets(server):
    return [t["AdvcTcktQstTxt"] for t in op_rows(server.call("AdvieTicketsSelect",
                                                             [("UserId", STUDENT2)]))]


CASES = [
    # (what, the send, how many times what it stored shows)
    ("a chat text sent twice under one id", message, history),
    ("a counsellor question sent twice under one id", ticket, tickets),
    ("a question to support sent twice under one id", support_question, support_questions),
]


def test_a_repeated_send_id_answers_the_first_answer_and_stores_once(server):
    for what, send, stored in CASES:
        text = "یک بار: " + what
        first = server.call(*send("id-" + what, text))
        again = server.call(*send("id-" + what, text))
        assert again == first, what
        assert stored(server).count(text) == 1, what
        # Another id is another send.
        server.call(*send("other-" + what, text))
        assert stored(server).count(text) == 2, what


def test_sends_without_an_id_are_stored_each_time(server):
    for what, send, stored in CASES:
        text = "بدون شناسه: " + what
        server.call(*send("", text))
        server.call(*send("", text))
        assert stored(server).count(text) == 2, what


def test_a_refused_send_is_not_remembered_and_runs_again(server):
    refused = server.call(*message("refused-once", "   "))
    assert refused.startswith("Err")
    # The same id with a text the server takes is stored: a refusal keeps nothing.
    stored = op_rows(server.call(*message("refused-once", "حالا پر")))
    assert stored[0]["ExecFuncFlag"] == 1
    assert history(server).count("حالا پر") == 1


def test_the_same_id_under_another_procedure_is_another_send(server):
    server.call(*message("shared-id", "پیام با شناسه مشترک"))
    assert server.call(*ticket("shared-id", "سوال با شناسه مشترک")) == "OK"
    assert tickets(server).count("سوال با شناسه مشترک") == 1
