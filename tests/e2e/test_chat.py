"""The chat in the real window against the demo servers: a student opens the
conversation with the teacher, sends a text holding ", ) | %" and a file
chosen in the desktop's file chooser, sees the teacher's new messages arrive
through polling (a hostile one shown as text), and watches the chat badge
rise on the home screen and clear when the chat tab opens. A teacher whose
server drops away sees the chat tab fail in place; a text the server answered
with an error stays, not sent, across a restart of the program, and its retry
sends it then."""
import os
import pathlib
import sqlite3
import stat
import subprocess
import time
import urllib.parse

import pytest
from selenium.webdriver.common.by import By

from conftest import save_screenshot, start_program, wait_for, western
from faultproxy import FaultProxy
from test_home import click_when_free, content_of, signed_in

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

STUDENT, TEACHER = 1003, 1001
# The teacher's file in the demo conversation with the student.
ATTACHMENT_MESSAGE = 3
TYPED = "سلام خانم، تمرین (صفحه ۲۴) | ۵۰ % تمام شد, ممنون"
HOSTILE = "<img src=x onerror=\"document.title='pwned'\">"
# Polling runs every 5 s and the badge poll every 10 s.
POLL_WAIT = 25


@pytest.fixture(scope="module")
def student(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("student"), "3333333331", "student1")
    yield driver
    driver.quit()


def messages_text(driver):
    return content_of(driver, "ShowMessages") or ""


def last_sent(demo, kind):
    with sqlite3.connect(demo.database, timeout=10) as db:
        return db.execute("SELECT MsgText, MsgFileLink FROM Messages WHERE MsgSenderId = ?"
                          " AND MsgReceiverId = ? AND MsgType = ? ORDER BY MsgId DESC LIMIT 1",
                          (STUDENT, TEACHER, kind)).fetchone()


def assert_laid_out_right_to_left(driver):
    """Every bubble lies inside the popup, on its sender's side, and the text
    runs right to left."""
    bad = driver.execute_script("""
        var area = document.getElementById('ShowMessages').getBoundingClientRect();
        return Array.from(document.querySelectorAll('#ShowMessages .message-bubble'))
          .filter(function (b) {
            var r = b.getBoundingClientRect();
            return r.width === 0 || r.left < area.left - 1 || r.right > area.right + 1;
          }).length;""")
    assert bad == 0
    assert driver.execute_script(
        "return getComputedStyle(document.getElementById('ShowMessages')).direction") == "rtl"
    # Whose a bubble is shows in where it stands: the user's own at the right,
    # the other side's at the left.
    misplaced = driver.execute_script("""
        var area = document.getElementById('ShowMessages').getBoundingClientRect();
        return Array.from(document.querySelectorAll('#ShowMessages .message-bubble'))
          .map(function (b) {
            var r = b.getBoundingClientRect(), sent = !!b.closest('.message-sent');
            var gap = sent ? area.right - r.right : r.left - area.left;
            return gap > 32 ? (sent ? 'sent ' : 'received ') + b.innerText.slice(0, 20) : null;
          }).filter(Boolean);""")
    assert not misplaced, misplaced


def assert_bubbles_clear_of_the_edges_and_the_send_button_at_the_end(driver):
    """Bubbles keep a margin from the window's edges, the first one starts
    below the navbar, and the send button stands at the left end of the
    typing bar, its arrow pointing left, the way the text reads."""
    look = driver.execute_script("""
        var area = document.getElementById('ShowMessages');
        area.scrollTop = 0;
        var box = area.getBoundingClientRect();
        var bubbles = Array.from(area.querySelectorAll('.message-bubble'))
          .map(function (b) { return b.getBoundingClientRect(); });
        var navbar = area.closest('.page').querySelector('.navbar').getBoundingClientRect();
        var send = document.getElementById('message-send').getBoundingClientRect();
        var typing = document.getElementById('message-area').getBoundingClientRect();
        var arrow = getComputedStyle(document.querySelector('#message-send i')).transform;
        return {edges: bubbles.filter(function (r) {
                  return r.left < box.left + 8 || r.right > box.right - 8; }).length,
                firstTop: bubbles.length ? bubbles[0].top : -1, navbarBottom: navbar.bottom,
                sendRight: send.right, typingLeft: typing.left, arrow: arrow};""")
    assert look["edges"] == 0, look
    assert look["firstTop"] >= look["navbarBottom"], look
    assert look["sendRight"] <= look["typingLeft"] + 1, look
    assert look["arrow"].startswith("matrix(-1"), look


def test_student_opens_the_teachers_conversation(student):
    click_when_free(student, "#TabLink3")
    wait_for(student, lambda d: "مریم احمدی" in (content_of(d, "tab-3") or ""),
             message="the conversations list never showed the teacher")
    assert content_of(student, "navbar-title") == "پیام"
    save_screenshot(student, "chat_conversations_student")
    click_when_free(student, "#tab-3 a[onclick*='\"ListClick\",[%d,']" % TEACHER)
    wait_for(student, lambda d: "تا فردا ساعت 10" in messages_text(d),
             message="the history never showed")
    wait_for(student, lambda d: "مریم احمدی" in (content_of(d, "ChatChip") or ""))
    assert "Attach-demo.pdf" in messages_text(student)
    assert_laid_out_right_to_left(student)
    assert_bubbles_clear_of_the_edges_and_the_send_button_at_the_end(student)
    # The server keeps the times Gregorian; the reader sees Solar Hijri ones.
    assert "1405/09/19 08:30" in messages_text(student)
    assert "2026/12" not in messages_text(student)
    save_screenshot(student, "chat_history_student")


def test_student_sends_a_text_that_reaches_the_server_whole(student, demo):
    area = student.find_element(By.ID, "message-area")
    area.send_keys(TYPED)
    click_when_free(student, "#message-send")
    wait_for(student, lambda d: western(TYPED) in messages_text(d),
             message="the sent text never showed")
    assert last_sent(demo, 0)[0] == TYPED
    wait_for(student, lambda d: d.find_element(By.ID, "message-area").get_attribute("value") == "",
             message="the typing area kept the sent text")
    save_screenshot(student, "chat_text_sent")


def test_student_downloads_the_teachers_file_with_progress(student):
    link = "#ShowMessages #Alink%d [onclick*='MessageDownloadFile']" % ATTACHMENT_MESSAGE
    assert "دانلود فایل" in student.find_element(By.CSS_SELECTOR, link).text
    click_when_free(student, link)
    wait_for(student, lambda d: "مشاهده فایل" in (content_of(d, "Alink%d" % ATTACHMENT_MESSAGE) or ""),
             message="the download never ended")
    local = student.kelvo_files / "Attach-demo.pdf"
    assert local.read_bytes()[:5] == b"%PDF-"
    # The bubble's gauge is drawn, though its id is no CSS selector.
    assert student.execute_script(
        "return !!document.getElementById('Gg/%d').querySelector('svg');" % ATTACHMENT_MESSAGE)
    save_screenshot(student, "chat_file_downloaded")


def choose_in_file_chooser(path):
    """Types the path into the desktop's file chooser as a user would."""
    def chooser():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "انتخاب فایل"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    deadline = time.monotonic() + 20
    window = chooser()
    while not window and time.monotonic() < deadline:
        time.sleep(0.2)
        window = chooser()
    assert window, "the file chooser never opened"
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+l"], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "type", "--delay", "20", path], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Return"], check=True)


def test_student_sends_a_file_with_progress(student, demo, tmp_path):
    chosen = tmp_path / "homework-page-24.txt"
    chosen.write_bytes(b"page 24\n" * 20000)
    # The conversation holds files already: what counts is one more of them.
    earlier = last_sent(demo, 1)
    links_before = messages_text(student).count("مشاهده فایل")
    click_when_free(student, "#message-attach")
    choose_in_file_chooser(str(chosen))
    # The client asks before it sends.
    wait_for(student, lambda d: "homework-page-24.txt" in (content_of(d, "app") or "")
             and d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in .dialog-button"),
             message="the send question never showed")
    buttons = student.find_elements(By.CSS_SELECTOR, ".dialog.modal-in .dialog-button")
    buttons[-1].click()
    wait_for(student, lambda d: d.find_elements(By.CSS_SELECTOR, "#ShowMessages .gauge"),
             message="the file bubble never showed")
    wait_for(student, lambda d: messages_text(d).count("مشاهده فایل") > links_before, timeout=40,
             message="the file's bubble never offered it as sent")
    wait_for(student, lambda d: last_sent(demo, 1) != earlier, timeout=40,
             message="the file was never recorded as sent")
    _, remote = last_sent(demo, 1)
    assert remote.startswith("%d-" % STUDENT) and remote.endswith(".txt")
    on_server = pathlib.Path(demo.state_dir) / "ftp" / remote
    assert on_server.read_bytes() == chosen.read_bytes()
    save_screenshot(student, "chat_file_sent")


def test_teachers_new_messages_arrive_through_polling(student, demo):
    demo.add_message(TEACHER, STUDENT, "پیام تازه از معلم")
    wait_for(student, lambda d: "پیام تازه از معلم" in messages_text(d), timeout=POLL_WAIT,
             message="the new message never arrived")
    title = student.title
    demo.add_message(TEACHER, STUDENT, HOSTILE)
    wait_for(student, lambda d: HOSTILE in messages_text(d), timeout=POLL_WAIT,
             message="the hostile message never showed as text")
    assert student.title == title
    assert not student.find_elements(By.CSS_SELECTOR, "#ShowMessages img[src='x']")
    # Each arrives once, however many polls ran meanwhile.
    assert messages_text(student).count("پیام تازه از معلم") == 1
    assert_laid_out_right_to_left(student)
    save_screenshot(student, "chat_polled")


def test_home_chat_badge_rises_and_clears_when_the_tab_opens(student, demo):
    click_when_free(student, "#my-popup .navbar .left a")
    wait_for(student, lambda d: not d.find_elements(By.CSS_SELECTOR, ".popup.modal-in"),
             message="the conversation never closed")
    click_when_free(student, "#TabLink1")
    wait_for(student, lambda d: d.find_elements(By.ID, "HomePageBtn13"))
    demo.add_message(TEACHER, STUDENT, "یک پیام دیگر")
    wait_for(student, lambda d: (content_of(d, "BgMessage") or "").strip() != "",
             timeout=POLL_WAIT, message="the chat badge never rose")
    save_screenshot(student, "chat_badge_raised")
    click_when_free(student, "#TabLink3")
    wait_for(student, lambda d: (content_of(d, "BgMessage") or "").strip() == "",
             message="the chat badge never cleared")
    wait_for(student, lambda d: demo.badge(STUDENT, "BgMessage") == 0,
             message="the server's counter was not reset")
    wait_for(student, lambda d: "مریم احمدی" in (content_of(d, "tab-3") or ""))
    save_screenshot(student, "chat_badge_cleared")


# More than two of the windows the client draws of a conversation at once.
LONG_ADDED = 130
WINDOW = 60


def drawn_texts(driver):
    return driver.execute_script("""
        return Array.from(document.querySelectorAll('#ShowMessages .kelvo-chat-item .message-text'))
          .map(function (t) { return t.textContent; });""")


def top_of(driver, element_id):
    """Where the element stands below the top of the conversation's view."""
    return driver.execute_script("""
        var area = document.getElementById('ShowMessages');
        var node = document.getElementById(arguments[0]);
        return node ? node.getBoundingClientRect().top - area.getBoundingClientRect().top : null;""",
                                 element_id)


def test_a_long_conversation_opens_at_its_latest_and_draws_earlier_ones_on_scrolling_up(student, demo):
    texts = ["history %03d" % i for i in range(1, LONG_ADDED + 1)]
    for text in texts:
        demo.add_message(TEACHER, STUDENT, text)
    click_when_free(student, "#tab-3 a[onclick*='\"ListClick\",[%d,']" % TEACHER)
    wait_for(student, lambda d: texts[-1] in messages_text(d), message="the history never showed")
    assert drawn_texts(student) == texts[-WINDOW:]
    # The view follows the latest message; the bubbles stand in small blocks.
    wait_for(student, lambda d: d.execute_script(
        "var a = document.getElementById('ShowMessages');"
        " return a.scrollHeight - a.scrollTop - a.clientHeight < 2;"),
             message="the conversation did not show its end")
    blocks = student.execute_script(
        "return Array.from(document.querySelectorAll('#ShowMessages .kelvo-chat-block'))"
        ".map(function (b) { return b.childElementCount; });")
    assert blocks and max(blocks) <= 50, blocks
    save_screenshot(student, "chat_long_latest")

    # Scrolled to the top: the window before comes above, in order across the
    # seam, and the bubble that was at the top stays where it was.
    # Read in the same turn as the scroll: the earlier messages may come
    # before the next call of the test.
    first, before = student.execute_script("""
        var area = document.getElementById('ShowMessages');
        area.scrollTop = 0;
        var item = area.querySelector('.kelvo-chat-item');
        return [item.id, item.getBoundingClientRect().top - area.getBoundingClientRect().top];""")
    wait_for(student, lambda d: len(drawn_texts(d)) >= 2 * WINDOW,
             message="scrolling up drew no earlier messages")
    assert drawn_texts(student)[-2 * WINDOW:] == texts[-2 * WINDOW:]
    wait_for(student, lambda d: abs(top_of(d, first) - before) < 2,
             message="the view moved when the earlier messages came")
    save_screenshot(student, "chat_long_earlier")
    student.execute_script("document.getElementById('ShowMessages').scrollTop = 0;")
    wait_for(student, lambda d: drawn_texts(d)[:1] != [texts[-2 * WINDOW]]
             and texts[0] in messages_text(d), message="the earliest messages never came")
    assert drawn_texts(student)[-LONG_ADDED:] == texts

    # Closed, the conversation leaves none of its bubbles in the page.
    click_when_free(student, "#my-popup .navbar .left a")
    wait_for(student, lambda d: not d.find_elements(By.CSS_SELECTOR, ".popup.modal-in"),
             message="the conversation never closed")
    assert not student.find_elements(By.CSS_SELECTOR, "#ShowMessages .kelvo-chat-item")


# ---- a server that drops away ----

MANAGER = 1005
KEPT = "پیام بدون اینترنت, (ساعت ۱۰) | ۵۰ %"


class TeacherThroughProxy:
    """The teacher's (or another user's) program, started again as often as a
    test needs in one base folder (so with its stored sign-in and its kept
    texts), reaching the API only through the proxy."""

    def __init__(self, demo, base_root, user="1111111111", password="teacher1"):
        self.user, self.password = user, password
        env = demo.client_env
        self.proxy = FaultProxy(urllib.parse.urlsplit(env["KELVO_API_PRIMARY"]).port)
        self.base = base_root / "work" / "cwd"
        self.base.mkdir(parents=True)
        (base_root / "KelvoAppUI").symlink_to(RUN_DIR / "KelvoAppUI")
        self.args = ("--api-primary=" + self.proxy.url, "--api-fallback=" + self.proxy.url,
                     "--ftp-host=" + env["KELVO_FTP_HOST"], "--ftp-port=" + env["KELVO_FTP_PORT"])
        self.driver = None

    def start(self):
        self.driver = start_program(*self.args, base_dir=str(self.base))
        return self.driver

    def start_signing_in(self):
        """The first start: the teacher signs in and enters the school part."""
        driver = self.start()
        wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
                 message="the first page never loaded")
        driver.find_element(By.ID, "demo-username-1").send_keys(self.user)
        driver.find_element(By.ID, "demo-password-1").send_keys(self.password)
        driver.find_element(By.ID, "LoginBtn").click()
        enter_school_part(driver)
        return driver

    def quit(self):
        if self.driver:
            self.driver.quit()
            self.driver = None


@pytest.fixture
def teacher(demo, tmp_path):
    started = TeacherThroughProxy(demo, tmp_path)
    yield started
    started.quit()
    started.proxy.close()


def enter_school_part(driver):
    wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool")
             and d.find_element(By.ID, "WorkModeSchool").is_displayed(), timeout=30,
             message="the work-mode page never appeared")
    driver.find_element(By.ID, "WorkModeSchool").click()
    wait_for(driver, lambda d: d.find_elements(By.ID, "HomePageBtn13"),
             message="the home tiles never appeared")


def open_conversation_with_manager(driver):
    click_when_free(driver, "#TabLink3")
    row = "#tab-3 a[onclick*='\"ListClick\",[%d,']" % MANAGER
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, row),
             message="the conversations list never showed the manager")
    click_when_free(driver, row)
    wait_for(driver, lambda d: "حسین کریمی" in (content_of(d, "ChatChip") or ""),
             message="the conversation never opened")


def kept_bubble(driver):
    """The bubble of a text kept unsent, with its retry link, or None."""
    found = driver.find_elements(By.CSS_SELECTOR, "#ShowMessages [id^='Unsent']")
    shown = [b for b in found if "ارسال نشد" in (b.get_attribute("textContent") or "")]
    return shown[0] if shown else None


def no_dialog(driver):
    return not driver.find_elements(By.CSS_SELECTOR, ".dialog.modal-in")


def sent_to_manager(demo, text):
    with sqlite3.connect(demo.database, timeout=10) as db:
        return db.execute("SELECT COUNT(*) FROM Messages WHERE MsgSenderId = ? AND"
                          " MsgReceiverId = ? AND MsgText = ?", (TEACHER, MANAGER, text)).fetchone()[0]


def test_the_chat_tab_fails_in_place_and_loads_again_from_its_card(teacher):
    driver = teacher.start_signing_in()
    teacher.proxy.set("refused")
    click_when_free(driver, "#TabLink3")
    retry = "#tab-3 .kelvo-retry[onclick*='\"TabPageClick\",[3]']"
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, retry),
             message="the failed load never showed its card in the tab")
    assert "مشکل در برقراری ارتباط" in content_of(driver, "tab-3")
    assert no_dialog(driver)
    save_screenshot(driver, "chat_tab_failed")
    teacher.proxy.set("pass")
    click_when_free(driver, retry)
    wait_for(driver, lambda d: "حسین کریمی" in (content_of(d, "tab-3") or ""),
             message="the retry never loaded the conversations")


def test_a_text_the_server_failed_outlives_a_restart_and_goes_by_its_retry(teacher, demo):
    driver = teacher.start_signing_in()
    open_conversation_with_manager(driver)

    # An error answer, not an absent server: the text is held for the user,
    # never sent again by itself.
    teacher.proxy.set("http500")
    driver.find_element(By.ID, "message-area").send_keys(KEPT)
    click_when_free(driver, "#message-send")
    wait_for(driver, lambda d: kept_bubble(d) is not None,
             message="the text that could not be sent was not kept in the conversation")
    assert western(KEPT) in kept_bubble(driver).get_attribute("textContent")
    save_screenshot(driver, "chat_text_kept_unsent")
    kept_file = teacher.base / "TmChatUnsent.xml"
    assert stat.S_IMODE(kept_file.stat().st_mode) == 0o600
    teacher.quit()

    # Started again with the server well: signed in by itself, the text is
    # still in the conversation, and its retry sends it.
    teacher.proxy.set("pass")
    driver = teacher.start()
    enter_school_part(driver)
    open_conversation_with_manager(driver)
    wait_for(driver, lambda d: kept_bubble(d) is not None,
             message="the kept text did not survive the restart")
    assert western(KEPT) in kept_bubble(driver).get_attribute("textContent")
    assert sent_to_manager(demo, KEPT) == 0
    save_screenshot(driver, "chat_text_kept_after_restart")
    click_when_free(driver, "#ShowMessages [id^='Unsent'] [onclick*='ChatResendText']")
    wait_for(driver, lambda d: sent_to_manager(demo, KEPT) == 1,
             message="the kept text never reached the server")
    wait_for(driver, lambda d: kept_bubble(d) is None and western(KEPT) in messages_text(d),
             message="the sent text still showed as not sent")
    assert KEPT not in kept_file.read_text(encoding="utf-8")
