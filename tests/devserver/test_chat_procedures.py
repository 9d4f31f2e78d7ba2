"""The chat's procedures on the demo school, read through the raw answers:
conversations, history, new messages handed out once, storing and deleting."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import op_rows, server  # noqa: E402,F401  (server is a fixture)

TEACHER, STUDENT, CLASSMATE, OTHER_SCHOOL = "1001", "1003", "1011", "1009"


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def insert(server, sender, receiver, text="", file_link="", kind="0"):
    return rows(server, "MessageInsert", MsgSenderId=sender, MsgReceiverId=receiver, MsgType=kind,
                MsgFileLink=file_link, MsgText=text)


def test_every_role_of_the_demo_has_a_conversation(server):
    for user in ("1001", "1002", "1003", "1005", "1006", "1007", "1008", "1011"):
        assert rows(server, "TotalMessageList", ID=user), user


def test_history_is_oldest_first_and_reading_it_clears_the_unread_count(server):
    history = rows(server, "ChatHistorylist", CurentID=STUDENT, ContactID=TEACHER, unread="1")
    ids = [m["MsgId"] for m in history]
    assert ids == sorted(ids) and len(ids) >= 4
    assert {m["MsgType"] for m in history} == {0, 1}
    assert all(len(m["MsgDate"]) == 8 and len(m["MsgTime"]) == 6 for m in history)
    after = {r["UserId"]: r for r in rows(server, "TotalMessageList", ID=TEACHER)}
    before_student = after[int(STUDENT)]["unread"]
    rows(server, "ChatHistorylist", CurentID=TEACHER, ContactID=STUDENT, unread=before_student)
    again = {r["UserId"]: r for r in rows(server, "TotalMessageList", ID=TEACHER)}
    assert again[int(STUDENT)]["unread"] == "0"


def test_text_is_stored_whole_and_a_new_message_is_polled_once(server):
    text = "سلام, ) | % \"q\" 'x'\nline 😀"
    stored = insert(server, TEACHER, STUDENT, text)
    assert stored[0]["ExecFuncFlag"] == 1 and stored[0]["MsgId"] > 0
    first = rows(server, "ChatHistoryListUnread", CurentID=STUDENT, ContactID=TEACHER)
    assert [m["MsgText"] for m in first] == [text]
    assert rows(server, "ChatHistoryListUnread", CurentID=STUDENT, ContactID=TEACHER) == []
    # Another contact's poll does not take it either.
    insert(server, CLASSMATE, STUDENT, "for the classmate's conversation")
    assert rows(server, "ChatHistoryListUnread", CurentID=STUDENT, ContactID=TEACHER) == []


def test_a_new_message_raises_the_receivers_chat_badge(server):
    before = rows(server, "BadgeCountSelect", UserId=STUDENT)[0]["BgMessage"]
    insert(server, TEACHER, STUDENT, "one more")
    assert rows(server, "BadgeCountSelect", UserId=STUDENT)[0]["BgMessage"] == before + 1


def test_refused_messages_store_nothing(server):
    for sender, receiver, text, link, kind in [
            (TEACHER, OTHER_SCHOOL, "other school", "", "0"),
            (TEACHER, TEACHER, "to self", "", "0"),
            (TEACHER, STUDENT, "  \n ", "", "0"),
            (TEACHER, STUDENT, "", "", "1")]:
        assert server.call("MessageInsert", [("MsgSenderId", sender), ("MsgReceiverId", receiver),
                                             ("MsgType", kind), ("MsgFileLink", link),
                                             ("MsgText", text)]).startswith("Err")


def test_only_a_message_to_that_receiver_is_deleted(server):
    message = insert(server, TEACHER, STUDENT, "to delete")[0]["MsgId"]
    wrong = rows(server, "MessageDelete", MsgId=str(message), MsgReceiverId=CLASSMATE)
    assert wrong[0]["DeletedFlag"] == 0
    done = rows(server, "MessageDelete", MsgId=str(message), MsgReceiverId=STUDENT)
    assert done[0]["DeletedFlag"] == 1 and done[0]["ToastFlag"] == 1
    history = rows(server, "ChatHistorylist", CurentID=TEACHER, ContactID=STUDENT, unread="0")
    assert message not in [m["MsgId"] for m in history]
