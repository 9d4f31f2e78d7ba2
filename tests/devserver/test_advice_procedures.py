"""The advice tickets' procedures on the demo school, read through the raw
answers: the topics, a user's own tickets with their answered state, and a
new ticket stored whole."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

PARENT, STUDENT, STUDENT2 = "1002", "1003", "1004"


def tickets(server, user):
    return op_rows(server.call("AdvieTicketsSelect", [("UserId", user)]))


def insert(server, user, topic, text):
    return server.call("AdvieTicketsInsert", [("UserId", user), ("AdvcTcktQstTopic", topic),
                                              ("AdvcTcktQstTxt", text)], "Ex")


def test_each_user_reads_only_their_own_tickets_with_the_answered_state(server):
    topics = op_rows(server.call("AdviceTopicSelect"))
    assert [t["AdvcTpcId"] for t in topics] == [1, 2, 3, 4]
    assert topics[2]["AdvcTpcTitle"] == 'انتخاب رشته، "هدایت تحصیلی" (پایه نهم)'
    parent = tickets(server, PARENT)
    assert [sorted(t) for t in parent] == [["AdvcTcktQstTxt", "AdvcTcktShowFlg", "AdvcTpcTitle"]] * 2
    # Newest first: the open one, then the answered one.
    assert [t["AdvcTcktShowFlg"] for t in parent] == [0, 1]
    assert parent[1]["AdvcTpcTitle"] == "خانواده و ارتباط با فرزند"
    assert [t["AdvcTcktShowFlg"] for t in tickets(server, STUDENT)] == [0, 2]
    assert tickets(server, STUDENT2) == []


def test_a_new_ticket_is_stored_whole_and_unanswered(server):
    text = 'سوال، با "نقل" | 100% (پرانتز)\nخط دوم 🙂'
    assert insert(server, STUDENT2, "3", text) == "OK"
    (ticket,) = tickets(server, STUDENT2)
    assert ticket == {"AdvcTcktQstTxt": text, "AdvcTpcTitle": 'انتخاب رشته، "هدایت تحصیلی" (پایه نهم)',
                      "AdvcTcktShowFlg": 0}


def test_tickets_without_a_known_topic_a_user_or_a_text_are_refused(server):
    for user, topic, text in [(STUDENT2, "99", "x"), (STUDENT2, "", "x"), (STUDENT2, "1x", "x"),
                              ("999999", "1", "x"), (STUDENT2, "1", "  ")]:
        assert insert(server, user, topic, text).startswith("Err"), (user, topic, text)
