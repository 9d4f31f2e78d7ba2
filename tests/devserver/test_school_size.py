"""The school of real size (devserver/make_school.py): the counts it promises
at scale 1, the reference server's lists over a small one, the demo's own rows
kept, and the same file from the same seed."""

import filecmp
import os
import sqlite3
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
from test_answers import SERVER, SOURCE, Server, op_rows  # noqa: E402

MAKE_SCHOOL = os.path.join(SOURCE, "make_school.py")
TEACHER, PARENT, STUDENT = "1001", "1002", "1003"


def make_school(out, scale, seed=1405, db=None):
    command = [sys.executable, MAKE_SCHOOL, "--scale", str(scale), "--seed", str(seed),
               "--out", str(out)] + (["--db", str(db)] if db else [])
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, KELVO_DEVSERVER_BIN=SERVER))
    return os.path.join(str(out), "seed")


def layer(seed_folder):
    with open(os.path.join(seed_folder, "99-school-size.sql"), "rb") as f:
        return f.read()


def served(tmp_path_factory, scale):
    """The reference server over a school of that scale, while the module runs."""
    out = tmp_path_factory.mktemp("scale")
    server = Server(str(out / "server"), seed=make_school(out, scale))
    yield server
    assert server.stop() == 0, "the server did not stop cleanly"


@pytest.fixture(scope="module")
def full_size(tmp_path_factory):
    yield from served(tmp_path_factory, 1)


# What a school of real size holds at the least.
FULL_SIZE_COUNTS = [
    ("students of the teacher's class", 45, "SELECT COUNT(*) FROM Students WHERE StdClassId = 101"),
    ("homework of the class", 202, "SELECT COUNT(*) FROM Homework WHERE HomwrkClassId = 101"),
    ("announcements of the school", 303, "SELECT COUNT(*) FROM ReleaseNotices WHERE RLSchlId = 1"),
    ("exams of the teacher", 204, "SELECT COUNT(*) FROM Exams WHERE ExmTeachId = 1001"),
    ("online classes of the teacher", 101,
     "SELECT COUNT(*) FROM OnlineClasses WHERE OnlClssTeacherId = 1001"),
    ("messages between the teacher and the parent", 5000,
     "SELECT COUNT(*) FROM Messages WHERE MsgSenderId IN (1001, 1002) AND MsgReceiverId IN (1001, 1002)"),
    ("grades of the student", 300, "SELECT COUNT(*) FROM Grades WHERE GrdStdUserId = 1003"),
    ("absences of the student", 30, "SELECT COUNT(*) FROM Absences WHERE AbsStdId = 5001"),
    ("report cards of the student", 9, "SELECT COUNT(*) FROM Workbooks WHERE WrkStdUserId = 1003"),
]


@pytest.mark.parametrize("what,least,sql", FULL_SIZE_COUNTS, ids=[c[0] for c in FULL_SIZE_COUNTS])
def test_scale_one_holds_a_school_of_real_size(full_size, what, least, sql):
    with sqlite3.connect(full_size.db) as db:
        assert db.execute(sql).fetchone()[0] >= least, what


def test_scale_one_gives_the_student_past_and_coming_exams(full_size):
    coming = rows(full_size, "ExamListForStdV2", StdId="5001", ListFlag="1")
    past = rows(full_size, "ExamListForStdV2", StdId="5001", ListFlag="2")
    assert len(coming) >= 10 and len(past) >= 60
    assert any(r["StdMark"] != "" for r in past), "no past exam carries the student's mark"


@pytest.fixture(scope="module")
def small(tmp_path_factory):
    yield from served(tmp_path_factory, 0.2)


def rows(server, procedure, **params):
    return op_rows(server.call(procedure, list(params.items())))


def test_the_server_lists_a_small_school_with_the_demos_rows_among_them(small):
    # At 0.2: 9 students, 61 announcements and 1,000 messages beside the
    # demo's 2 students, 6 announcements of school 1 and 2 messages.
    students = rows(small, "StudentList", ID=TEACHER, ClassId="101")
    assert len(students) == 9
    assert {"سارا", "مهدی"} <= {s["UserSname"] for s in students}
    notices = rows(small, "ReleaseNotices", SchlId="1", Rool="4")
    assert len(notices) == 61 + 6
    assert "جشنواره ورزشی پاییز" in {n["RLtitle"] for n in notices}
    history = rows(small, "ChatHistorylist", CurentID=TEACHER, ContactID=PARENT, unread="0")
    assert len(history) == 1000 + 2
    assert [m["MsgId"] for m in history] == sorted(m["MsgId"] for m in history)
    assert "سلام، امیر این هفته کمی بیمار بود." in {m["MsgText"] for m in history}
    assert all(len(m["MsgDate"]) == 8 and len(m["MsgTime"]) == 6 for m in history)
    # The student's past exams: the demo's one and the generated ones, each over.
    past = rows(small, "ExamListForStdV2", StdId="5001", ListFlag="2")
    assert len(past) > 1 and {r["ExpirationDateFlag"] for r in past} == {1}


def test_the_same_seed_writes_the_same_school_and_the_demo_files_stay_whole(tmp_path):
    first = make_school(tmp_path / "a", 0.05)
    again = make_school(tmp_path / "b", 0.05)
    other = make_school(tmp_path / "c", 0.05, seed=7)
    assert layer(first) == layer(again)
    assert layer(first) != layer(other)
    demo_seed = os.path.join(SOURCE, "seed")
    names = sorted(n for n in os.listdir(demo_seed) if n.endswith(".sql"))
    assert sorted(os.listdir(first)) == names + ["99-school-size.sql"]
    _, differing, missing = filecmp.cmpfiles(demo_seed, first, names, shallow=False)
    assert differing == [] and missing == []
