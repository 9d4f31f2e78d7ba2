"""Homework in the real window against the demo servers: a teacher sets
homework with an attachment and a description holding commas, quotes and line
breaks; the student opens it, downloads the attachment and answers with a
file; the teacher reads the answer; the parent sees the homework and its
state."""
import os
import pathlib
import sqlite3
import subprocess
import sys
import time

import pytest
from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException)
from selenium.webdriver.common.by import By

from conftest import (RUN_DIR, click_still, save_screenshot, show_bare_main_page, start_program,
                      wait_for)

SERVER_BIN = os.environ.get("KELVO_DEVSERVER_BIN",
                            str(RUN_DIR.parent / "devserver" / "kelvo-devserver"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "devserver"))
from demo_servers import DemoServers  # noqa: E402
import test_home  # noqa: E402

TITLE = "تکلیف آزمایشی e2e"
DESCRIPTION = 'بخش اول، "نقل قول" و \'تک\' (پرانتز) 100% | a,b;c\nخط دوم 🙂\nخط سوم'
ANSWER = 'پاسخ من، با "نقل قول"\nو خط دوم'


@pytest.fixture(scope="module")
def demo(tmp_path_factory):
    state = tmp_path_factory.mktemp("demo")
    with DemoServers(state, SERVER_BIN) as servers:
        servers.state_dir = pathlib.Path(state)
        yield servers


def database(demo):
    found = list(demo.state_dir.rglob("kelvo.db"))
    assert found, "the demo database was not found"
    return sqlite3.connect(str(found[0]))


def signed_in(demo, base_root, user, password):
    """test_home's sign-in, with the program's base folder beside the driver."""
    driver = test_home.signed_in(demo, base_root, user, password)
    return driver, base_root / "work" / "cwd"


click = click_still


def text(driver, element_id):
    found = driver.find_elements(By.ID, element_id)
    return found[0].get_attribute("textContent") if found else ""


def open_homework_tile(driver, holder):
    click(driver, "#HomePageBtn6 button")
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#%s .card" % holder),
             timeout=30, message="the homework list was not drawn")


def chooser_windows():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "انتخاب فایل"],
                          capture_output=True, text=True).stdout.split()


def attach(driver, path, shown_in="HomeworkFileName",
           opener="#edit-popup-pagecontent [onclick*='OpenFile']"):
    """Opens the form's file chooser by its opener (again, when a click during
    the popup's slide missed) and answers it with path, as a user typing it;
    the form shows the chosen name in element shown_in."""
    windows = []
    for _ in range(4):
        click(driver, opener)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not windows:
            windows = chooser_windows()
            time.sleep(0.2)
        if windows:
            break
    assert windows, "the file chooser did not open"
    subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=True)
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+l"], check=True)
    time.sleep(0.5)
    subprocess.run(["xdotool", "type", "--delay", "20", str(path)], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    wait_for(driver, lambda d: text(d, shown_in) == path.name,
             message="the chosen file's name was not shown")


def type_into(driver, element_id, value):
    """Typed text as the page reads it: the element's value, then an input event."""
    driver.execute_script(
        "var n = document.getElementById(arguments[0]); n.focus(); n.value = arguments[1];"
        "n.dispatchEvent(new Event('input'));", element_id, value)


def click_in_card(driver, item, button):
    """Opens the accordion card item (pressing its header again while a click
    during the popup's slide may have missed) and clicks button inside it."""
    last_click = [0.0]

    def attempt(d):
        try:
            for element in d.find_elements(By.CSS_SELECTOR, item + " " + button):
                if element.is_displayed():
                    element.click()
                    return True
            if time.monotonic() - last_click[0] > 1.5:
                last_click[0] = time.monotonic()
                d.find_element(By.CSS_SELECTOR, item + " > a").click()
        except (ElementClickInterceptedException, ElementNotInteractableException):
            pass
        return False
    wait_for(driver, attempt, message="%s in %s could not be clicked" % (button, item))


def open_date_picker(driver):
    """Clicks the date until its picker is open: a click while the popup still
    slides in may land beside the input."""
    last_click = [0.0]

    def opened(d):
        if d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"):
            return True
        if time.monotonic() - last_click[0] > 1.5:
            last_click[0] = time.monotonic()
            try:
                d.find_element(By.ID, "demo-jcalendar-default").click()
            except (ElementClickInterceptedException, ElementNotInteractableException):
                pass
        return False
    wait_for(driver, opened, message="the date picker did not open")


def popup_closed(driver):
    return not driver.find_element(By.CSS_SELECTOR, ".edit-popup").is_displayed()


def test_homework_from_teacher_to_student_and_back(demo, tmp_path_factory):
    sheet = tmp_path_factory.mktemp("files") / "worksheet-e2e.txt"
    sheet.write_text("برگه تمرین\n")
    answer_file = tmp_path_factory.mktemp("files") / "answer-e2e.txt"
    answer_file.write_text("پاسخ\n")

    # The teacher sets homework for the first course of the class.
    driver, _ = signed_in(demo, tmp_path_factory.mktemp("teacher"), "1111111111", "teacher1")
    try:
        open_homework_tile(driver, "homeworkteacher")
        assert "تمرین‌های فصل سوم" in text(driver, "homeworkteacher")
        save_screenshot(driver, "homework_teacher_list")
        click(driver, "#FirstTabFab a")
        wait_for(driver, lambda d: d.find_elements(By.ID, "Title"), message="no new form")
        type_into(driver, "Title", TITLE)
        type_into(driver, "Description", DESCRIPTION)
        open_date_picker(driver)
        save_screenshot(driver, "homework_date_picker")
        click(driver, ".picker.modal-in .sheet-close")
        wait_for(driver, lambda d: d.find_element(By.ID, "demo-jcalendar-default")
                 .get_attribute("value"), message="no date was picked")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".picker"),
                 message="the date picker did not close")
        attach(driver, sheet)
        save_screenshot(driver, "homework_new_form")
        click(driver, "#edit-popup-pagecontent [onclick^='SabtTaklif']")
        wait_for(driver, popup_closed, timeout=30, message="the form did not close after saving")
        wait_for(driver, lambda d: TITLE in text(d, "homeworkteacher"), timeout=30,
                 message="the new homework is not on the list")
        save_screenshot(driver, "homework_teacher_saved")
    finally:
        driver.quit()
    with database(demo) as db:
        row = db.execute("SELECT HomerkId, HomwrkText, HomwrkFileLink FROM Homework "
                         "WHERE HomwrkTopic = ?", (TITLE,)).fetchone()
    assert row, "the homework row was not saved"
    homework_id, saved_text, remote_name = row
    assert saved_text == DESCRIPTION
    assert remote_name.startswith("1001-") and remote_name.endswith(".txt")

    # The student sees it, downloads the attachment and answers with a file.
    driver, base = signed_in(demo, tmp_path_factory.mktemp("student"), "3333333331", "student1")
    try:
        open_homework_tile(driver, "homeworkparent")
        wait_for(driver, lambda d: TITLE in text(d, "homeworkparent"),
                 message="the student does not see the new homework")
        shown = text(driver, "homeworkparent")
        assert '"نقل قول"' in shown and "a,b;c" in shown
        save_screenshot(driver, "homework_student_list")
        click(driver, "#homeworkparent [onclick*='\"AttachedFiles\",[\"%s\"]']" % remote_name)
        local_copy = base / "files" / remote_name
        wait_for(driver, lambda d: local_copy.exists() and local_copy.read_text() == "برگه تمرین\n",
                 timeout=30, message="the attachment was not downloaded")
        click(driver, "#TaklifJadidBtn%d" % homework_id)
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR,
                                                   "#edit-popup-pagecontent #Description"),
                 message="the answer form did not open")
        type_into(driver, "Description", ANSWER)
        attach(driver, answer_file)
        save_screenshot(driver, "homework_answer_form")
        click(driver, "#edit-popup-pagecontent [onclick^='StdTaklifAnswInsert']")
        wait_for(driver, popup_closed, timeout=30, message="the answer form did not close")
    finally:
        driver.quit()
    with database(demo) as db:
        answer = db.execute("SELECT HmwAnswTextAnswer, HmwAnswFile FROM HomeworkAnswers "
                            "WHERE HmwAnswHomerkId = ? AND HmwAnswStdId = 1003",
                            (homework_id,)).fetchone()
    assert answer and answer[0] == ANSWER and answer[1].endswith(".txt")

    # The teacher reads the class's answers.
    driver, _ = signed_in(demo, tmp_path_factory.mktemp("teacher2"), "1111111111", "teacher1")
    try:
        open_homework_tile(driver, "homeworkteacher")
        click_in_card(driver, "#Ac%d" % homework_id, "[onclick*='StdHomwrkAnswerList']")
        wait_for(driver, lambda d: "پاسخ من" in text(d, "edit-popup-pagecontent"), timeout=30,
                 message="the answer is not on the teacher's list")
        click(driver, "#edit-popup-pagecontent .accordion-item")
        time.sleep(0.5)
        save_screenshot(driver, "homework_teacher_answers")
    finally:
        driver.quit()

    # The parent sees the homework of the first child and that it is answered.
    driver, _ = signed_in(demo, tmp_path_factory.mktemp("parent"), "2222222222", "parent1")
    try:
        open_homework_tile(driver, "homeworkparent")
        wait_for(driver, lambda d: TITLE in text(d, "homeworkparent"),
                 message="the parent does not see the new homework")
        card = driver.find_element(By.ID, "TaklifJadidBtn%d" % homework_id)
        assert "پاسخ داده شده" in card.get_attribute("textContent")
        save_screenshot(driver, "homework_parent_view")
    finally:
        driver.quit()


def test_page_functions_send_typed_text_whole():
    """The homework page functions on the bare main page: what they send."""
    driver = start_program()
    try:
        show_bare_main_page(driver)
        driver.execute_script(
            "document.body.insertAdjacentHTML('beforeend',"
            " \"<select id='mySelect'><option value='202/Sci/Lab'>x</option></select>"
            "<textarea id='Title'></textarea><textarea id='Description'></textarea>"
            "<input id='demo-jcalendar-default'><lable id='HomeworkFileName'></lable>"
            "<a id='TaklifJadidBtn44'></a>\");")

        def sent_after(script):
            before = len(driver.execute_script("return kelvoSentCommands()"))
            driver.execute_script(script)
            return driver.execute_script("return kelvoSentCommands()")[before:]

        assert sent_after("myFunction()") == ['ChangeCourseValue("202","Sci/Lab")']
        # Nothing is sent without a title or a date.
        assert sent_after("SabtTaklif('1','0')") == []
        type_into(driver, "Title", 'a, "b"')
        type_into(driver, "Description", "x\ny")
        type_into(driver, "demo-jcalendar-default", "1402/07/15")
        assert sent_after("SabtTaklif('1','0')") == [
            'SabteTaklif("a, \\"b\\"","x\\ny","1402/07/15")']
        assert sent_after("SabtTaklif('2','31')") == [
            'UpdateHomeWork("a, \\"b\\"","x\\ny","1402/07/15","31","Nil")']
        assert sent_after("StdTaklifAnswInsert('5','0')") == [
            'SabtOrEditStdTaklifAnswer("x\\ny","Nil","0","5")']
        # The card's link after a first answer, as the client sets it.
        assert sent_after("SetOnclick('TaklifJadidBtn44', 'StdAnswerTaklifOnclick', '44,-1');"
                          "document.getElementById('TaklifJadidBtn44').click()") == [
            'StdHomeWorkAnswer("44","-1")']
    finally:
        driver.quit()


def test_a_file_dropped_onto_the_form_becomes_its_attachment(demo, tmp_path_factory):
    from test_lockdown import drop_onto_window
    dropped = tmp_path_factory.mktemp("dropped") / "dropped-sheet.txt"
    dropped.write_text("برگه\n")
    driver, _ = signed_in(demo, tmp_path_factory.mktemp("dropper"), "1111111111", "teacher1")
    try:
        open_homework_tile(driver, "homeworkteacher")
        click(driver, "#FirstTabFab a")
        wait_for(driver, lambda d: d.find_elements(By.ID, "Title"), message="no new form")
        page = driver.current_url
        drop_onto_window(dropped.as_uri())
        wait_for(driver, lambda d: text(d, "HomeworkFileName") == dropped.name,
                 message="the dropped file's name was not shown")
        assert driver.current_url == page
        save_screenshot(driver, "homework_file_dropped")
    finally:
        driver.quit()


def test_an_attachment_named_as_phones_name_scans_downloads(demo, tmp_path_factory):
    """A file name with blanks, parentheses, a comma and a quote, as phones
    and scanners give them, reaches the file server whole from the link."""
    name = "Scan (1), O'Brien.pdf"
    topic = "برگه اسکن شده e2e"
    (demo.state_dir / "ftp" / name).write_bytes(b"%PDF-1.4 scanned sheet\n")
    with database(demo) as db:
        date, = db.execute("SELECT HomwrkDate FROM Homework WHERE HomerkId = 3001").fetchone()
        db.execute(
            "INSERT INTO Homework (HomwrkTeachId, HomwrkClassId, HomwrkCrsId, HomwrkTopic,"
            " HomwrkText, HomwrkFileLink, HomwrkDate) VALUES (1001, 101, 201, ?, '', ?, ?)",
            (topic, name, date))
    driver, base = signed_in(demo, tmp_path_factory.mktemp("scan"), "3333333331", "student1")
    try:
        open_homework_tile(driver, "homeworkparent")
        wait_for(driver, lambda d: topic in text(d, "homeworkparent"), timeout=30,
                 message="the student does not see the scanned sheet's homework")
        # The link's command carries the name whole; the list is scrolled to
        # it, never the window's frame.
        link = "#homeworkparent [onclick*='\"AttachedFiles\",[\"Scan (1), O']"
        driver.execute_script(
            "var e = document.querySelector(arguments[0]), c = e.closest('.page-content');"
            "var r = c.getBoundingClientRect(), t = e.getBoundingClientRect();"
            "c.scrollTop += t.top - r.top - (c.clientHeight - t.height) / 2;", link)
        click(driver, link)
        local_copy = base / "files" / name
        wait_for(driver, lambda d: local_copy.exists() and
                 local_copy.read_bytes() == b"%PDF-1.4 scanned sheet\n", timeout=30,
                 message="the attachment named with blanks and a comma was not downloaded")
        save_screenshot(driver, "homework_scanned_attachment")
    finally:
        driver.quit()
