"""Exam authoring in the real window against the demo servers: a teacher sets
a new exam, designs two questions (one with a picture on an option, chosen in
the real file chooser; one whose text holds commas, quotes, a line break and
the formula "a<b && c>d"), edits one, publishes the exam, and the published
exam reaches the students' list with its start time. The teacher then reads
a past exam's marks, one student's answer sheet and one question of it, and
steps back through them."""
import json
import time

import pytest
from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException,
                                        StaleElementReferenceException)
from selenium.webdriver.common.by import By

from conftest import (RUN_DIR, at_rest, save_screenshot, show_bare_main_page, slid_in,
                      start_program, wait_for)
from test_home import click_when_free, content_of
from test_homework import attach, database, demo, signed_in  # noqa: F401

TEACHER = ("1111111111", "teacher1")
TITLE = "آزمون e2e: «نقل قول»، (پرانتز) & a<b"
QUESTION_1 = 'اگر a<b && c>d باشد، کدام "درست" است؟\nخط دوم، با \'تک\' و 100% | 🙂'
QUESTION_1_EDITED = QUESTION_1 + " (ویرایش شد)"
OPTIONS_1 = ["a+c < b+d", "a-c > b-d", "a, b; c", "«هیچ‌کدام»"]
QUESTION_2 = "کدام شکل دایره است؟"
OPTIONS_2 = ["گزینه‌ی اول", "گزینه‌ی دوم", "گزینه‌ی سوم", "گزینه‌ی چهارم"]


@pytest.fixture(scope="module")
def teacher(demo, tmp_path_factory):  # noqa: F811
    driver, _ = signed_in(demo, tmp_path_factory.mktemp("teacher"), *TEACHER)
    yield driver
    driver.quit()


def value(driver, element_id):
    return driver.execute_script(
        "var n = document.getElementById(arguments[0]); return n ? n.value : null;", element_id)


def fill(driver, element_id, text):
    """Types text as the user would; line breaks through the element's value,
    as typing Enter would send a form."""
    field = driver.find_element(By.ID, element_id)
    field.clear()
    lines = text.split("\n")
    field.send_keys(lines[0])
    if len(lines) > 1:
        driver.execute_script(
            "var n = document.getElementById(arguments[0]); n.value = arguments[1];"
            "n.dispatchEvent(new Event('input'));", element_id, text)
    assert value(driver, element_id) == text


def click_text(driver, css, caption):
    """Clicks the shown element of css whose text is caption once it rests:
    a dialog zooms in and a sheet slides up, and a click on the way lands
    beside the button, unheard (the publishing dialog then stays open)."""
    last = [None]

    def attempt(d):
        try:
            for element in d.find_elements(By.CSS_SELECTOR, css):
                if element.is_displayed() and element.get_attribute("textContent").strip() == caption:
                    rect, last[0] = last[0], element.rect
                    if rect != last[0] or not at_rest(d):
                        return False
                    element.click()
                    return True
        except (ElementClickInterceptedException, ElementNotInteractableException,
                StaleElementReferenceException):
            pass
        return False
    wait_for(driver, attempt, message="%s %r could not be clicked" % (css, caption))


def exam_row(demo, title):  # noqa: F811
    with database(demo) as db:
        return db.execute("SELECT ExmId, ExmStartDate, ExmEndDate, ExmStartTime, ExmTime, ExamType,"
                          " ExamShowFlag FROM Exams WHERE ExmTitle = ?", (title,)).fetchone()


def questions(demo, exam_id):  # noqa: F811
    with database(demo) as db:
        return db.execute(
            "SELECT q.QstText, q.QstAnsw1, q.QstAnsw2, q.QstAnsw3, q.QstAnsw4, q.QstCorrectAnsw,"
            " q.QstAnsw1FileLink, eq.ExmQstForcibleFlag FROM ExamQuestions eq"
            " JOIN Questions q ON q.Qstid = eq.ExmQstQstId WHERE eq.ExmQstExmId = ?"
            " ORDER BY eq.ExmQstId", (exam_id,)).fetchall()


def no_toast(driver):
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".toast.modal-in"),
             message="the toast never went")


def title_is(driver, text):
    return (content_of(driver, "AzmonTitel") or "").strip() == text


def open_exam_actions(driver, exam_id, caption):
    """Opens the action sheet of the exam's list item (again, when a click
    while the list was redrawn or a toast lay over it missed) and picks caption."""
    item = "#Examid-%d" % exam_id
    wait_for(driver, lambda d: slid_in(d, ".Azmon-popup"))
    no_toast(driver)
    last = [0.0]

    def sheet_open(d):
        if d.find_elements(By.CSS_SELECTOR, ".actions-modal.modal-in .actions-button"):
            return True
        if time.time() - last[0] > 2:
            last[0] = time.time()
            try:
                d.execute_script("document.querySelector(arguments[0])"
                                 ".scrollIntoView({block: 'center'});", item)
                d.find_element(By.CSS_SELECTOR, item).click()
            except (ElementClickInterceptedException, ElementNotInteractableException,
                    StaleElementReferenceException):
                pass
        return False
    wait_for(driver, sheet_open, message="the exam's action sheet never opened")
    click_text(driver, ".actions-modal.modal-in .actions-button", caption)


def write_question(driver, text, options, correct):
    wait_for(driver, lambda d: d.find_elements(By.ID, "ExamQstText"),
             message="the question editor never showed")
    fill(driver, "ExamQstText", text)
    for number, option in enumerate(options, start=1):
        fill(driver, "ExamItem%d" % number, option)
    def chosen(d):
        if d.find_element(By.ID, "ExamCorrect%d" % correct).is_selected():
            return True
        try:
            d.find_element(By.XPATH, "//input[@id='ExamCorrect%d']/parent::label" % correct).click()
        except (ElementClickInterceptedException, ElementNotInteractableException):
            pass
        return False
    wait_for(driver, chosen, message="the correct option was never chosen")


def assert_exam_cards_even(driver):
    """Every exam card in view reads as one grid: within its facts the values
    start at one edge, whatever their labels' lengths, and a card with
    nothing to do ends with them rather than with an empty footer."""
    uneven = driver.execute_script("""
        var faults = [];
        document.querySelectorAll('.kv-facts').forEach(function (facts) {
          var edges = Array.from(facts.querySelectorAll('.kv-value'))
            .map(function (v) { return Math.round(v.getBoundingClientRect().right); });
          if (edges.some(function (e) { return Math.abs(e - edges[0]) > 1; }))
            faults.push('values start at ' + edges.join(',') + ' in ' + (facts.closest('.card') || facts).id);
        });
        document.querySelectorAll('.exam-cards .kv-card-footer').forEach(function (footer) {
          if (!footer.innerText.trim()) faults.push('empty footer in ' + footer.closest('.card').id);
        });
        return faults;""")
    assert not uneven, uneven


def assert_clear_of_exam_bars(driver):
    """The exam page's content, scrolled to its start and to its end, lies
    wholly between the bar above it (identity code, countdown) and the bar
    below it (previous, progress, next; the final submission): nothing of a
    question is under a bar."""
    overlap = driver.execute_script("""
        var c = document.getElementById('AzmonIn-pagecontent');
        var page = c.closest('.page');
        function edge(selector, lowest) {
          var v = null;
          page.querySelectorAll(selector).forEach(function (b) {
            var r = b.getBoundingClientRect();
            if (!r.width || !r.height || getComputedStyle(b).display === 'none') return;
            v = v === null ? (lowest ? r.bottom : r.top) : (lowest ? Math.max(v, r.bottom) : Math.min(v, r.top));
          });
          return v;
        }
        function extent() {
          var top = Infinity, bottom = 0;
          c.querySelectorAll('*').forEach(function (e) {
            var r = e.getBoundingClientRect();
            if (e.offsetParent === null || !r.width || !r.height) return;
            top = Math.min(top, r.top);
            bottom = Math.max(bottom, r.bottom);
          });
          return [top, bottom];
        }
        var above = edge('.navbar, .exam-codes-bar, #AzmonTime', true);
        var below = edge('.exam-nav-bar, #ExamSabtFab', false);
        c.scrollTop = 0;
        var first = extent();
        c.scrollTop = c.scrollHeight;
        var last = extent();
        c.scrollTop = 0;
        return {top: above === null ? 0 : above - first[0], bottom: below === null ? 0 : last[1] - below,
                bar: below !== null};""")
    assert overlap["bar"], "the exam page has no navigation bar"
    assert overlap["top"] <= 0, "the slide starts %s px under the bar above it" % overlap["top"]
    assert overlap["bottom"] <= 0, "the slide ends %s px under the bar below it" % overlap["bottom"]


def test_course_picker_shows_names_as_text_and_sends_the_id():
    """A course name is the school's text: the picker shows it as written and
    nothing in it runs; choosing it sends the course's id."""
    driver = start_program()
    try:
        show_bare_main_page(driver)
        hostile = '<img src=x onerror="window.kelvoPicked=1">هندسه & "جبر"'
        driver.execute_script(
            "JsRunPickerAzmon(arguments[0], 'FirstTab-pagecontent', arguments[1], arguments[2], arguments[3]);",
            '<input type="text" readonly id="demo-picker-describe">',
            json.dumps(["ریاضی", hostile]), "ریاضی", json.dumps(["201", "202"]))
        driver.execute_script("document.getElementById('demo-picker-describe').click();")
        # Closed while it still slides up, the picker never says it closed.
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".picker.modal-in .picker-item")
                 and at_rest(d), message="the course picker never opened")
        shown = driver.execute_script(
            "return Array.prototype.map.call(document.querySelectorAll('.picker .picker-item'),"
            " function (i) { return [i.dataset.pickerValue, i.textContent.trim()]; });")
        assert shown == [["201", "ریاضی"], ["202", hostile]]
        assert not driver.execute_script("return document.querySelectorAll('.picker img').length")
        # The command is caught on the page: signed out, the client would
        # answer it with the first page.
        driver.execute_script("window.KelvoCommand = function (name, args) {"
                              " window.kelvoPickedCourse = [name, args]; };"
                              "kelvoApp.picker.get('.picker.modal-in').setValue(['202']);"
                              "kelvoApp.picker.close('.picker.modal-in');")
        wait_for(driver, lambda d: d.execute_script("return window.kelvoPickedCourse"),
                 message="choosing a course sent nothing")
        assert driver.execute_script("return window.kelvoPickedCourse") == ["ExamPickerValues", ["202"]]
        assert value(driver, "demo-picker-describe") == hostile
        assert not driver.execute_script("return window.kelvoPicked")
    finally:
        driver.quit()


def test_teacher_sets_designs_edits_and_publishes_an_exam(demo, teacher, tmp_path):  # noqa: F811
    driver = teacher
    click_when_free(driver, "#HomePageBtn7 button")
    wait_for(driver, lambda d: "آزمون هندسه" in (content_of(d, "AzmoonArchiveList") or ""),
             timeout=30, message="the teacher's exam list never showed")
    wait_for(driver, lambda d: slid_in(d, ".Azmon-popup"))
    assert value(driver, "demo-picker-describe") == "ریاضی"
    save_screenshot(driver, "exam_teacher_list")
    assert_exam_cards_even(driver)

    # A new exam on the day of the seeded upcoming one, at another time.
    with database(demo) as db:
        (day,) = db.execute("SELECT ExmStartDate FROM Exams WHERE ExmId = 7001").fetchone()
    shown_day = "%s/%s/%s" % (str(day)[:4], str(day)[4:6], str(day)[6:])
    click_when_free(driver, "#Azmon-popup-Fab a")
    wait_for(driver, lambda d: d.find_elements(By.ID, "Azmon_title") and slid_in(d, ".AzmonIn"),
             message="the exam form never opened")
    assert title_is(driver, "آزمون جدید")

    def kind_chosen(d):
        if d.execute_script("var r = document.getElementById('Rbutton0'); return !!r && r.checked;"):
            return True
        try:
            d.find_element(By.XPATH, "//input[@id='Rbutton0']/parent::label").click()
        except (ElementClickInterceptedException, ElementNotInteractableException):
            pass
        return False
    wait_for(driver, kind_chosen, message="the kind was never chosen")
    fill(driver, "Azmon_title", TITLE)
    # The day range and start time come from pickers that slide up; their
    # inputs take the values the pickers would write.
    driver.execute_script("document.getElementById('demo-calendar-range').value = arguments[0];"
                          "document.getElementById('demo-picker-date').value = '10:15';", shown_day)
    fill(driver, "Azmon-Time", "45")
    save_screenshot(driver, "exam_form")
    click_text(driver, "#AzmonIn-pagecontent button.kv-btn", "ثبت")
    wait_for(driver, lambda d: TITLE in (content_of(d, "AzmoonArchiveList") or ""), timeout=30,
             message="the new exam never reached the list")
    row = exam_row(demo, TITLE)
    assert row is not None
    exam_id, start, end, start_time, minutes, kind, shown = row
    assert (start, end, start_time, minutes, kind, shown) == (day, day, "101500", 45, 0, 0)
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".AzmonIn.modal-in"),
             message="the exam form never closed")
    wait_for(driver, at_rest, message="the exam form never finished sliding away")
    no_toast(driver)
    driver.execute_script("document.getElementById(arguments[0]).scrollIntoView({block: 'center'});",
                          "Examid-%d" % exam_id)
    save_screenshot(driver, "exam_teacher_list_new")

    # Two questions: the first with a formula, quotes and a line break, the
    # second with a picture on its first option.
    open_exam_actions(driver, exam_id, "طراحی سوالات")
    wait_for(driver, lambda d: title_is(d, "1/1") and slid_in(d, ".AzmonIn"),
             message="the empty exam did not open on the editor")
    write_question(driver, QUESTION_1, OPTIONS_1, 2)
    save_screenshot(driver, "exam_question_editor")
    assert_clear_of_exam_bars(driver)
    click_when_free(driver, "#ExamQstSave")
    wait_for(driver, lambda d: title_is(d, "2/2"), timeout=30,
             message="the first question was not saved")
    assert questions(demo, exam_id) == [(QUESTION_1, *OPTIONS_1, 2, "", 1)]

    picture = tmp_path / "circle-e2e.png"
    # Not the avatar: that is also what stands in while a picture is fetched.
    picture.write_bytes((RUN_DIR / "KelvoAppUI" / "img" / "school.png").read_bytes())
    write_question(driver, QUESTION_2, OPTIONS_2, 1)
    attach(driver, picture, shown_in="ExamPick--1Item1",
           opener="#AzmonIn-pagecontent .exam-img-button[data-base='-1Item1']")
    wait_for(driver, lambda d: (content_of(d, "Upload-1Item1") or "").endswith(".png"),
             timeout=30, message="the option's picture was never uploaded")
    stored = content_of(driver, "Upload-1Item1")
    assert stored.startswith("1001-Exm-")
    wait_for(driver, lambda d: d.execute_script(
        "var i = document.getElementById('-1Item1Img');"
        "return i && !i.src.endsWith('/Avatar.png') && i.complete && i.naturalWidth > 0;"),
        message="the option's picture was not shown")
    save_screenshot(driver, "exam_question_picture")
    click_when_free(driver, "#ExamQstSave")
    wait_for(driver, lambda d: title_is(d, "3/3"), timeout=30,
             message="the second question was not saved")
    saved = questions(demo, exam_id)
    assert [q[0] for q in saved] == [QUESTION_1, QUESTION_2]
    assert saved[1][6] == stored
    ftp_file = demo.state_dir / "ftp" / stored
    wait_for(driver, lambda d: ftp_file.exists() and ftp_file.read_bytes() == picture.read_bytes(),
             timeout=30, message="the picture never reached the file server")

    # Back to the first question, which is edited.
    for expected in ("2/3", "1/3"):
        click_when_free(driver, "#RightFabExam")
        wait_for(driver, lambda d: title_is(d, expected), message="slide %s never showed" % expected)
    wait_for(driver, lambda d: value(d, "ExamQstText") == QUESTION_1,
             message="the first question was not shown whole")
    assert [value(driver, "ExamItem%d" % n) for n in range(1, 5)] == OPTIONS_1
    fill(driver, "ExamQstText", QUESTION_1_EDITED)
    click_when_free(driver, "#ExamQstSave")
    wait_for(driver, lambda d: questions(demo, exam_id)[0][0] == QUESTION_1_EDITED, timeout=30,
             message="the edit never reached the server")
    click_when_free(driver, "#LeftFabExam")
    wait_for(driver, lambda d: title_is(d, "2/3") and value(d, "ExamQstText") == QUESTION_2)
    wait_for(driver, lambda d: d.execute_script(
        "var i = document.getElementById(arguments[0]); return i && i.complete && i.naturalWidth > 0"
        " && i.src.endsWith(arguments[1]) && !i.closest('.display-none');",
        "%sItem1Img" % questions_ids(demo, exam_id)[1], stored),
        timeout=30, message="the saved option's picture was not shown")
    no_toast(driver)
    driver.execute_script("document.getElementById(arguments[0]).scrollIntoView({block: 'center'});",
                          "%sItem1Img" % questions_ids(demo, exam_id)[1])
    save_screenshot(driver, "exam_question_saved_picture")

    # Leaving the exam page, the teacher publishes the exam.
    click_when_free(driver, ".AzmonIn .navbar .left a.link")
    wait_for(driver, lambda d: not slid_in(d, ".AzmonIn"), message="the exam page never closed")
    wait_for(driver, lambda d: TITLE in (content_of(d, "AzmoonArchiveList") or ""), timeout=30)
    open_exam_actions(driver, exam_id, "ثبت نهایی / لغو انتشار")
    click_text(driver, ".dialog.modal-in .dialog-button", "ثبت")
    wait_for(driver, lambda d: exam_row(demo, TITLE)[6] == 1, timeout=30,
             message="the exam was never published")
    wait_for(driver, lambda d: "این آزمون برای دانش آموزان قابل مشاهده میباشد." in
             (content_of(d, "Examid-%d" % exam_id) or ""), timeout=30,
             message="the list does not show the exam as published")
    no_toast(driver)
    save_screenshot(driver, "exam_teacher_published")


def questions_ids(demo, exam_id):  # noqa: F811
    with database(demo) as db:
        return [r[0] for r in db.execute(
            "SELECT ExmQstQstId FROM ExamQuestions WHERE ExmQstExmId = ? ORDER BY ExmQstId",
            (exam_id,))]


PAST_EXAM, PAST_TITLE = 7003, "آزمون کسرها"  # seeded with the first student's result
STUDENT = ("3333333331", "student1")


def exam_title(driver):
    return (content_of(driver, "AzmonTitel") or "").strip()


def back_on_exam_page(driver, expected):
    """Presses the exam page's back arrow (again, when a press during a
    redraw missed) until the page shows what the step leads to."""
    last = [0.0]

    def arrived(d):
        if expected(d):
            return True
        if time.time() - last[0] > 3:
            last[0] = time.time()
            click_when_free(d, ".AzmonIn .navbar .left a.link")
        return False
    wait_for(driver, arrived, timeout=30, message="the back step did not arrive")


def unscrolled(driver, popup):
    """Brings back to its place a popup that scrolling a list item into view
    moved along with the list (its frame and the frames around it)."""
    driver.execute_script(
        "for (var n = document.querySelector(arguments[0]); n; n = n.parentElement)"
        " if (n.scrollTop) n.scrollTop = 0;", popup)


def test_teacher_reads_an_exams_results_and_one_answer_sheet(demo, teacher):  # noqa: F811
    driver = teacher
    if not slid_in(driver, ".Azmon-popup"):
        click_when_free(driver, "#HomePageBtn7 button")
    wait_for(driver, lambda d: PAST_TITLE in (content_of(d, "AzmoonArchiveList") or ""),
             timeout=30, message="the teacher's exam list never showed")
    open_exam_actions(driver, PAST_EXAM, "نتایج آزمون")
    sara = "#AzmonIn-pagecontent [onclick*='\"EXamStudentResult\",[1003,']"
    wait_for(driver, lambda d: exam_title(d) == "لیست دانش آموزان"
             and d.find_elements(By.CSS_SELECTOR, sara), timeout=30,
             message="the class's marks never showed")
    unscrolled(driver, ".AzmonIn")
    wait_for(driver, lambda d: slid_in(d, ".AzmonIn"), message="the exam page did not settle")
    marks = content_of(driver, "AzmonIn-pagecontent")
    assert "سارا" in marks and "شرکت نکرده است." in marks, marks
    save_screenshot(driver, "exam_results_teacher_marks")

    click_when_free(driver, sara)
    question = "#AzmonIn-pagecontent [onclick*='\"ExamSlideHtmlCreate\",[1,0]']"
    wait_for(driver, lambda d: exam_title(d) == "نتیجه آزمون"
             and d.find_elements(By.CSS_SELECTOR, question), timeout=30,
             message="the student's answer sheet never showed")
    card = content_of(driver, "AzmonIn-StudentResult")
    assert "نمره  در آزمون" in card and "10" in card, card
    no_toast(driver)
    save_screenshot(driver, "exam_results_answer_sheet")
    assert_exam_cards_even(driver)

    click_when_free(driver, question)
    wait_for(driver, lambda d: exam_title(d) == "سوال 1", timeout=30,
             message="the question of the sheet never showed")
    # The server writes the question in Persian digits; it reads in the
    # screens' Western ones.
    wait_for(driver, lambda d: "1/2 + 1/4" in (content_of(d, "AzmonIn-pagecontent") or ""),
             message="the question's text never showed in Western digits")
    save_screenshot(driver, "exam_results_question")

    # Back: the question to the sheet, the sheet to the marks, then out.
    back_on_exam_page(driver, lambda d: exam_title(d) == "نتیجه آزمون"
                      and d.find_elements(By.CSS_SELECTOR, question))
    assert content_of(driver, "AzmonIn-StudentResult") == card
    back_on_exam_page(driver, lambda d: exam_title(d) == "لیست دانش آموزان"
                      and d.find_elements(By.CSS_SELECTOR, sara))
    save_screenshot(driver, "exam_results_teacher_marks_again")
    back_on_exam_page(driver, lambda d: not slid_in(d, ".AzmonIn"))
    wait_for(driver, lambda d: slid_in(d, ".Azmon-popup"),
             message="the exams popup did not stay open")


def test_student_sees_the_published_exam_with_its_start_time(demo, tmp_path_factory):  # noqa: F811
    row = exam_row(demo, TITLE)
    assert row is not None and row[6] == 1, "the teacher's walk did not publish the exam"
    exam_id, start = row[0], str(row[1])
    driver, _ = signed_in(demo, tmp_path_factory.mktemp("student"), *STUDENT)
    try:
        click_when_free(driver, "#HomePageBtn7 button")
        item = "Ac%d" % exam_id
        wait_for(driver, lambda d: d.find_elements(By.ID, item), timeout=30,
                 message="the published exam is not in the student's list")
        wait_for(driver, lambda d: slid_in(d, ".Azmon-popup"))
        shown = content_of(driver, item)
        assert TITLE in shown, shown
        assert "%s/%s/%s" % (start[:4], start[4:6], start[6:]) in shown, shown
        assert "ساعت شروع" in shown and "10:15" in shown, shown
        driver.execute_script("document.getElementById(arguments[0])"
                              ".scrollIntoView({block: 'center'});", item)
        no_toast(driver)
        save_screenshot(driver, "exam_student_list_published")
        assert_exam_cards_even(driver)
    finally:
        driver.quit()
