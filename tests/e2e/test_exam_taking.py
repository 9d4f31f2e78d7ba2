"""Exam taking in the real window against the demo servers: a student takes
the running exam, every click is on disk before it shows ticked, the API
server is stopped before the final submission, which is retried twice and
then queued on disk; the server comes back, the queue empties by itself, the
result shows in the student's past list, and the parent sees it too. A
classmate's final submission stays queued across a restart: the list says
so and the exam opens read-only with the queued answers until it is sent."""
import os
import signal
import subprocess
import time

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.by import By

from conftest import click_still, save_screenshot, slid_in, start_program, wait_for
from test_exam_authoring import assert_clear_of_exam_bars, assert_exam_cards_even
from test_home import click_when_free, content_of
from test_homework import database, demo, signed_in  # noqa: F401

STUDENT = ("3333333331", "student1")
PARENT = ("2222222222", "parent1")
EXAM, TITLE = 7002, "آزمون شکل‌ها و مساحت"
STUDENT_USER_ID = 1003
CLASSMATE = ("3333333333", "student3")
CLASSMATE_USER_ID = 1011


class ApiServer:
    """The demo's API server alone: stopped and started again over the same
    database, as a server that goes away and comes back."""

    def __init__(self, demo):  # noqa: F811
        self.pid_file = demo.state_dir / "api.pid"
        pid = int(self.pid_file.read_text())
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            self.command = [a.decode() for a in f.read().split(b"\0") if a]
        self.log = demo.state_dir / "api.log"
        self.process = None
        self.stopped = False

    def stop(self):
        self.stopped = True
        pid = int(self.pid_file.read_text())
        os.kill(pid, signal.SIGTERM)
        for _ in range(100):
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)
        raise AssertionError("the API server did not stop")

    def start(self):
        self.stopped = False
        with open(self.log, "a") as log:
            self.process = subprocess.Popen(self.command, stdout=subprocess.PIPE, stderr=log,
                                            stdin=subprocess.DEVNULL, text=True)
        for line in self.process.stdout:
            if "ready" in line:
                break
        self.pid_file.write_text(str(self.process.pid))


def result_row(demo, user=STUDENT_USER_ID):  # noqa: F811
    with database(demo) as db:
        return db.execute("SELECT StdMark, StdExmQuestionCount FROM ExamResults"
                          " WHERE ExrExmId = ? AND ExrStdUserId = ?",
                          (EXAM, user)).fetchone()


def hold_results(demo, held):  # noqa: F811
    """While held, the server fails every final submission (its mark cannot
    be stored), as a server that answers but cannot take it yet."""
    with database(demo) as db:
        if held:
            db.execute("CREATE TRIGGER IF NOT EXISTS hold_results BEFORE INSERT ON ExamResults"
                       " BEGIN SELECT RAISE(ABORT, 'held'); END")
        else:
            db.execute("DROP TRIGGER IF EXISTS hold_results")


def stored_answers(demo, user):  # noqa: F811
    with database(demo) as db:
        return dict(db.execute("SELECT eq.ExmQstQstId, a.EqaAnswer FROM ExamAnswers a"
                               " JOIN ExamQuestions eq ON eq.ExmQstId = a.EqaExamQstId"
                               " WHERE eq.ExmQstExmId = ? AND a.EqaStdUserId = ?",
                               (EXAM, user)).fetchall())


def restarted(demo, cwd):  # noqa: F811
    """The program started again on the same base folder: it signs in by
    itself with what it stored."""
    env = demo.client_env
    driver = start_program("--api-primary=" + env["KELVO_API_PRIMARY"],
                           "--api-fallback=" + env["KELVO_API_FALLBACK"],
                           "--ftp-host=" + env["KELVO_FTP_HOST"],
                           "--ftp-port=" + env["KELVO_FTP_PORT"], base_dir=str(cwd))
    try:
        wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool"), timeout=30,
                 message="the work-mode page never appeared after the restart")
        driver.find_element(By.ID, "WorkModeSchool").click()
        wait_for(driver, lambda d: d.find_elements(By.ID, "HomePageBtn13"),
                 message="the home tiles never appeared after the restart")
    except Exception:
        save_screenshot(driver, "exam_restart_failed")
        driver.quit()
        raise
    return driver


def ticked(driver, qst, option):
    return driver.execute_script(
        "var b = document.getElementById(arguments[0]); return !!b && b.checked;",
        "ExamAnswer%d-%d" % (qst, option))


def title(driver):
    return driver.execute_script(
        "var t = document.getElementById('AzmonTitel'); return t ? t.textContent : '';")


def click_in(driver, container, caption):
    """Clicks the button with this caption inside the element container."""
    def attempt(d):
        return d.execute_script(
            "var c = document.getElementById(arguments[0]); if (!c) return false;"
            "var b = Array.prototype.filter.call(c.querySelectorAll('button'),"
            " function (n) { return n.textContent.indexOf(arguments[1]) >= 0; }.bind(null))[0];"
            "var all = c.querySelectorAll('button');"
            "for (var i = 0; i < all.length; i++) if (all[i].textContent.indexOf(arguments[1]) >= 0)"
            " { all[i].click(); return true; } return false;", container, caption)
    wait_for(driver, attempt, message="no button %s in %s" % (caption, container))


def click_option(driver, option):
    """Clicks an option of the slide shown, scrolled to the middle first as a
    reader scrolls to it: one that only peeks out above the navigation bar
    lies under it but for its edge."""
    driver.execute_script("document.getElementById(arguments[0]).scrollIntoView({block: 'center'});",
                          "ExamOption%d" % option)
    click_when_free(driver, "#ExamOption%d" % option)


def answer(driver, qst, option):
    click_option(driver, option)
    wait_for(driver, lambda d: d.execute_script(
        "var b = document.getElementById(arguments[0]); return !!b && b.checked;",
        "ExamAnswer%d-%d" % (qst, option)), message="option %d of %d was not ticked" % (option, qst))


def open_dialog(driver, text):
    """The open dialog showing text, once it shows."""
    def found(d):
        for n in d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"):
            if text in n.text:
                return n
        return None
    return wait_for(driver, found, timeout=60, message="the dialog %r never showed" % text)


def dialog_yes(driver, text):
    dialog = open_dialog(driver, text)
    click_still(driver, ".dialog.modal-in .dialog-buttons .dialog-button:last-child")

    def closed(d):
        try:
            return "modal-in" not in (dialog.get_attribute("class") or "")
        except StaleElementReferenceException:
            return True  # closed and already taken out of the page
    wait_for(driver, closed, message="the dialog %r stayed open" % text)


def open_exams(driver, name):
    click_when_free(driver, "#HomePageBtn7 button")
    try:
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#Azmon-popup-pagecontent .kv-card"),
                 timeout=30, message="the exam list never showed")
        wait_for(driver, lambda d: slid_in(d, ".Azmon-popup"), message="the exam list kept moving")
    finally:
        save_screenshot(driver, "exam_list_" + name)
    assert_exam_cards_even(driver)
    # The switch between new and past exams stands clear of the title bar.
    gap = driver.execute_script(
        "var bar = document.querySelector('.Azmon-popup .navbar').getBoundingClientRect();"
        "var s = document.querySelector('#Azmon-popup-pagecontent .segmented');"
        "return s ? s.getBoundingClientRect().top - bar.bottom : null;")
    assert gap is None or gap >= 4, "the exam switch touches the title bar (%s px)" % gap


def start_exam(driver, name):
    open_exams(driver, name)
    open_exam_item(driver, "شروع آزمون")


def open_exam_item(driver, caption):
    """The running exam's item of the list shown opened and its button
    pressed: the first question."""
    driver.execute_script("document.getElementById('Ac%d').click();" % EXAM)
    click_in(driver, "Ac%d" % EXAM, caption)
    wait_for(driver, lambda d: title(d) == "1/3", timeout=30, message="the exam never opened")


def submit_until_queued(driver):
    """The final submission from the answer sheet, failing: two retries, then
    the notice that it was queued, left open."""
    click_when_free(driver, "#ExamSabtFab button")
    dialog_yes(driver, "ثبت نهایی")
    for _ in range(2):
        dialog_yes(driver, "برای ثبت نهایی سوالات مجددا تلاش نمایید")
    return open_dialog(driver, "به طور خودکار ثبت نهایی")


def test_student_takes_the_exam_while_the_server_goes_away(demo, tmp_path_factory):  # noqa: F811
    api = ApiServer(demo)
    driver, cwd = signed_in(demo, tmp_path_factory.mktemp("student"), *STUDENT)
    try:
        start_exam(driver, "student")
        wait_for(driver, lambda d: "دقیقه" in (content_of(d, "AzmonTime") or ""),
                 message="the countdown never showed")
        answer(driver, 8004, 2)
        buffer_file = cwd / "TmExAnw.xml"
        assert "8004" in buffer_file.read_text()
        save_screenshot(driver, "exam_taking_answered")
        assert_clear_of_exam_bars(driver)
        assert driver.execute_script(
            "return document.getElementById('ExamAnswer8004-2').type") == "radio", "one answer: radios"
        # The countdown's minutes stand beside the stopwatch, not under it.
        assert driver.execute_script("""
            var icon = document.querySelector('#AzmonTime .chip-media').getBoundingClientRect();
            var text = document.getElementById('AzmonTimer').getBoundingClientRect();
            return text.right <= icon.left || text.left >= icon.right;""")
        click_when_free(driver, "#LeftFabExam")
        wait_for(driver, lambda d: title(d) == "2/3")
        # The progress through the questions fills from the right.
        edge, share = driver.execute_script("""
            var bar = document.querySelector('#ExamProgress .kv-progress').getBoundingClientRect();
            var fill = document.querySelector('#ExamProgress .kv-progress-fill').getBoundingClientRect();
            return [bar.right - fill.right, fill.width / bar.width];""")
        assert abs(edge) < 1 and abs(share - 2 / 3) < 0.02, (edge, share)
        answer(driver, 8005, 3)
        click_when_free(driver, "#LeftFabExam")
        wait_for(driver, lambda d: title(d) == "3/3")
        wait_for(driver, lambda d: "ثبت نهایی" in (content_of(d, "ExamSabtFab") or ""))
        save_screenshot(driver, "exam_taking_answer_sheet")
        assert_clear_of_exam_bars(driver)
        # The final submission sits in the navigation bar without cutting its top line.
        assert driver.execute_script("""
            var bar = document.querySelector('.exam-nav-bar');
            var line = bar.getBoundingClientRect().top + parseFloat(getComputedStyle(bar).borderTopWidth);
            return document.getElementById('ExamSabtFab').getBoundingClientRect().top >= line - 0.5;""")

        api.stop()
        submit_until_queued(driver)
        save_screenshot(driver, "exam_taking_queued")
        queue_file = cwd / "TmExSbtNhy.xml"
        assert "StdExmInv3" in queue_file.read_text()
        assert result_row(demo) is None
        click_still(driver, ".dialog.modal-in .dialog-button")

        api.start()
        wait_for(driver, lambda d: result_row(demo) is not None, timeout=60,
                 message="the queued submission never reached the server")
        assert result_row(demo)[1] == 2
        wait_for(driver, lambda d: "StdExmInv3" not in queue_file.read_text(), timeout=20)

        driver.execute_script("KelvoCommand('ExamListForStdDrow', ['2']);")
        wait_for(driver, lambda d: TITLE in (content_of(d, "Azmon-popup-pagecontent") or ""),
                 timeout=30, message="the exam is not in the past list")
        assert "نمره شما در این آزمون" in content_of(driver, "Ac%d" % EXAM)
        save_screenshot(driver, "exam_taking_past_list")
        assert_exam_cards_even(driver)
    finally:
        if api.stopped:
            api.start()
        driver.quit()


def test_parent_sees_the_childs_result(demo, tmp_path_factory):  # noqa: F811
    driver, _ = signed_in(demo, tmp_path_factory.mktemp("parent"), *PARENT)
    try:
        open_exams(driver, "parent")
        driver.execute_script("KelvoCommand('ExamListForStdDrow', ['2']);")
        wait_for(driver, lambda d: d.find_elements(By.ID, "Ac7003"),
                 timeout=30, message="the child's past exams never showed")
        assert "نمره شما در این آزمون" in content_of(driver, "Ac7003")
        save_screenshot(driver, "exam_results_parent")
        assert_exam_cards_even(driver)
    finally:
        driver.quit()


def test_a_queued_submission_survives_a_restart_read_only(demo, tmp_path_factory):  # noqa: F811
    hold_results(demo, True)
    driver, cwd = signed_in(demo, tmp_path_factory.mktemp("classmate"), *CLASSMATE)
    try:
        start_exam(driver, "classmate")
        answer(driver, 8004, 2)
        click_when_free(driver, "#LeftFabExam")
        wait_for(driver, lambda d: title(d) == "2/3")
        answer(driver, 8005, 3)
        click_when_free(driver, "#LeftFabExam")
        wait_for(driver, lambda d: "ثبت نهایی" in (content_of(d, "ExamSabtFab") or ""))
        submit_until_queued(driver)
        click_still(driver, ".dialog.modal-in .dialog-button")
        assert "StdExmInv3" in (cwd / "TmExSbtNhy.xml").read_text()
    finally:
        driver.quit()

    driver = restarted(demo, cwd)
    try:
        open_exams(driver, "queued")
        assert "در صف ارسال" in content_of(driver, "Ac%d" % EXAM), \
            "the list does not say the submission is queued"
        assert driver.execute_script(
            "return Array.prototype.map.call(document.querySelectorAll('#Ac%d button'),"
            " function (b) { return b.textContent.trim(); });" % EXAM) == ["مشاهده پاسخ ها"], \
            "the queued exam is offered again"
        open_exam_item(driver, "مشاهده پاسخ ها")
        wait_for(driver, lambda d: ticked(d, 8004, 2), message="the queued answer is not shown")
        save_screenshot(driver, "exam_taking_queued_read_only")
        click_option(driver, 3)
        wait_for(driver, lambda d: "به طور خودکار ثبت نهایی" in (d.execute_script(
            "var t = document.querySelector('.toast.modal-in'); return t && t.textContent;")
            or ""), message="the refused click was not explained")
        assert ticked(driver, 8004, 2) and not ticked(driver, 8004, 3)
        assert "دقیقه" not in (content_of(driver, "AzmonTime") or ""), "a countdown runs"
        assert result_row(demo, CLASSMATE_USER_ID) is None

        hold_results(demo, False)
        wait_for(driver, lambda d: result_row(demo, CLASSMATE_USER_ID) is not None, timeout=60,
                 message="the queued submission never reached the server")
        assert stored_answers(demo, CLASSMATE_USER_ID) == {8004: 2, 8005: 3}
    finally:
        hold_results(demo, False)
        driver.quit()
