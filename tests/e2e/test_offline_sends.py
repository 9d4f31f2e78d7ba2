"""Sends that wait for the server, in the real window against the demo
servers behind a proxy that refuses or loses on purpose. A parent's texts
written while nothing answers stand as waiting in the conversation, survive a
kill of the program, and reach the server by themselves once it answers
again: each once, in the order written, then shown as sent. A text whose
answer is lost after the server stored it is not stored twice when it goes
again. A teacher's grade saved while the server is out of reach is not sent:
the window says a connection is needed and the typed grade stays."""
import os
import signal
import sqlite3
import subprocess

import pytest
from selenium.webdriver.common.by import By

from conftest import (close_cheque_notice, program_windows, query, save_screenshot, wait_for,
                      western)
from test_chat import TeacherThroughProxy, enter_school_part, messages_text
from test_chat import teacher  # noqa: F401  (a fixture)
from test_grades import GRADES_TILE, SARA, open_tile, pick_today, type_into
from test_home import click_when_free, content_of

PARENT, TEACHER = 1002, 1001
WAITING = "در انتظار اتصال"
FIRST = "اول, بدون اینترنت (۱) | ۵۰ %"
SECOND = "دوم، بعد از اولی"
LOST = "پاسخ این پیام گم شد"
NEEDED = "برای ثبت، اتصال به سرور لازم است"


@pytest.fixture
def parent(demo, tmp_path):
    started = TeacherThroughProxy(demo, tmp_path, "2222222222", "parent1")
    yield started
    started.quit()
    started.proxy.close()


def sign_in_parent(parent):
    driver = parent.start_signing_in()
    close_cheque_notice(driver)
    return driver


def open_conversation_with_teacher(driver):
    click_when_free(driver, "#TabLink3")
    row = "#tab-3 a[onclick*='\"ListClick\",[%d,']" % TEACHER
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, row), timeout=30,
             message="the conversations list never showed the teacher")
    click_when_free(driver, row)
    wait_for(driver, lambda d: "مریم احمدی" in (content_of(d, "ChatChip") or ""),
             message="the conversation never opened")


def send(driver, text):
    driver.find_element(By.ID, "message-area").send_keys(text)
    click_when_free(driver, "#message-send")


def waiting_texts(driver):
    """The texts of the bubbles that wait for the server, in page order."""
    return driver.execute_script("""
        return Array.from(document.querySelectorAll('#ShowMessages [id^="Unsent"]'))
          .filter(function (b) { return !!b.querySelector('.kv-chat-waiting'); })
          .map(function (b) { return b.querySelector('.message-text').textContent; });""")


def unsent_bubbles(driver):
    """The bubbles of texts not sent yet (a sent one's place is left empty)."""
    return [b for b in driver.find_elements(By.CSS_SELECTOR, "#ShowMessages [id^='Unsent']")
            if (b.get_attribute("textContent") or "").strip()]


def stored(demo, text):
    """The ids of the parent's messages to the teacher holding exactly text."""
    with sqlite3.connect(demo.database, timeout=10) as db:
        return [r[0] for r in db.execute(
            "SELECT MsgId FROM Messages WHERE MsgSenderId = ? AND MsgReceiverId = ? AND"
            " MsgText = ? ORDER BY MsgId", (PARENT, TEACHER, text))]


def kill_program():
    """Ends the program at once, as a crash or a pulled plug would: nothing of
    it runs on to save what it held."""
    windows = program_windows()
    assert windows, "the program's window is not on the display"
    pid = int(subprocess.run(["xdotool", "getwindowpid", windows[0]], capture_output=True,
                             text=True, check=True).stdout)
    os.kill(pid, signal.SIGKILL)
    wait_for(None, lambda _: not program_windows(), message="the killed program's window stayed")


def test_texts_written_offline_wait_through_a_kill_and_go_once_in_order(parent, demo):
    driver = sign_in_parent(parent)
    open_conversation_with_teacher(driver)

    parent.proxy.set("refused")
    send(driver, FIRST)
    wait_for(driver, lambda d: len(waiting_texts(d)) == 1, timeout=40,
             message="the text that found no server did not stand as waiting")
    send(driver, SECOND)
    wait_for(driver, lambda d: len(waiting_texts(d)) == 2, timeout=40,
             message="the second text did not stand as waiting")
    assert [t.replace("\u00a0", " ") for t in waiting_texts(driver)] == [western(FIRST), SECOND]
    assert WAITING in messages_text(driver)
    # The typing area is free for the next text.
    assert driver.find_element(By.ID, "message-area").get_attribute("value") == ""
    save_screenshot(driver, "offline_sends_waiting")
    assert stored(demo, FIRST) == stored(demo, SECOND) == []

    kill_program()
    try:
        parent.driver.quit()  # the driver's own process, the program being gone
    except Exception:
        pass
    parent.driver = None
    # Started again while the server is still away, then the server comes
    # back: the texts go by themselves.
    driver = parent.start()
    enter_school_part(driver)
    parent.proxy.set("pass")
    wait_for(driver, lambda d: stored(demo, FIRST) and stored(demo, SECOND), timeout=60,
             message="the waiting texts never reached the server")
    first, second = stored(demo, FIRST), stored(demo, SECOND)
    assert len(first) == 1 and len(second) == 1 and first[0] < second[0], (first, second)
    assert FIRST not in (parent.base / "TmChatUnsent.xml").read_text(encoding="utf-8")

    open_conversation_with_teacher(driver)
    wait_for(driver, lambda d: SECOND in messages_text(d), timeout=30,
             message="the sent texts did not show in the conversation")
    assert not unsent_bubbles(driver)
    text = messages_text(driver)
    assert text.index(western(FIRST)) < text.index(SECOND)
    save_screenshot(driver, "offline_sends_sent")


def test_a_text_whose_answer_was_lost_is_stored_once(parent, demo):
    driver = sign_in_parent(parent)
    open_conversation_with_teacher(driver)

    parent.proxy.set("lost")
    send(driver, LOST)
    wait_for(driver, lambda d: len(waiting_texts(d)) == 1, timeout=60,
             message="the text whose answer was lost did not stand as waiting")
    # The server has it all the same.
    assert len(stored(demo, LOST)) == 1

    parent.proxy.set("pass")
    wait_for(driver, lambda d: not unsent_bubbles(d) and LOST in messages_text(d), timeout=60,
             message="the text never showed as sent once the server answered again")
    assert len(stored(demo, LOST)) == 1
    assert messages_text(driver).count(LOST) == 1
    save_screenshot(driver, "offline_sends_lost_answer")


def test_a_grade_saved_while_the_server_is_away_is_kept_in_the_form(teacher, demo):
    driver = teacher.start_signing_in()
    grades_before = query(demo, "SELECT COUNT(*) FROM Grades WHERE GrdStdUserId = ?", SARA)
    open_tile(driver, GRADES_TILE, "#GrdIn-%d" % SARA)
    pick_today(driver)
    type_into(driver, "GrdIn-%d" % SARA, "۱۷")

    # The server goes; a look at the student's archive finds it out of reach.
    teacher.proxy.set("refused")
    click_when_free(driver, "#GrdArchive-%d" % SARA)
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".kv-offline-bar"), timeout=40,
             message="the window never said the server is out of reach")
    click_when_free(driver, ".Grade-popup .navbar .link")
    wait_for(driver, lambda d: not d.find_element(By.CSS_SELECTOR, ".Grade-popup")
             .is_displayed(), message="the archive did not close")

    click_when_free(driver, "#ButtonSabtHame button")
    wait_for(driver, lambda d: NEEDED in (d.execute_script(
        "var t = document.querySelector('.toast.modal-in'); return t ? t.textContent : '';")
        or ""), timeout=20, message="the save did not say that a connection is needed")
    save_screenshot(driver, "offline_sends_grade_needs_connection")
    assert driver.find_element(By.ID, "GrdIn-%d" % SARA).get_attribute("value") == "۱۷"
    teacher.proxy.set("pass")
    assert query(demo, "SELECT COUNT(*) FROM Grades WHERE GrdStdUserId = ?", SARA) == grades_before
