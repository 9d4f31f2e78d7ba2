"""The school's records in the real window against the demo servers: a
manager writes a consent letter for one class, a parent of that class agrees
and the parent's other child, in another class, never sees it; a
student is reminded of a mandatory survey on entering the school part,
answers it (a text holding separators, quotes and emoji reaches the server
whole) and is not reminded again; the manager reads a survey's result bars."""
import os
import pathlib
import time

from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException)
from selenium.webdriver.common.by import By

from conftest import press_on_window, query, save_screenshot, slid_in, wait_for
from test_announcements import to_middle
from test_home import (click_when_free, content_of, open_side_panel, signed_in,
                       switch_in_side_panel, text_of)
from test_homework import type_into

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

# The demo's mandatory survey is for class 102, where only student 1004 sits.
STUDENT2 = ("3333333332", "student2", 1004)
MANAGER = ("4444444444", "manager1", 1005)
PARENT = ("2222222222", "parent1", 1002)
LETTER_TITLE = "اردوی پاییزه، (ویژه) هفتم"
LETTER_TEXT = 'والدین گرامی، اردو "یک روزه" است | هزینه 100% با مدرسه\nخط دوم 🙂'
REMARK = "فرزندم حساسیت غذایی دارد، (بادام زمینی)"
MANDATORY_SURVEY = "نظرسنجی اردوی بهاره"
TYPED = 'پیشنهاد: موزه | باغ $ کوه، "نقل" (پرانتز) 100% 🙂'
REMINDER = "نظرسنجی جدید"


def click_element(driver, find):
    """Clicks what find(driver) returns once nothing lies over it."""
    def attempt(d):
        try:
            element = find(d)
            if element is None or not element.is_displayed():
                return False
            element.click()
            return True
        except (ElementClickInterceptedException, ElementNotInteractableException):
            return False
    wait_for(driver, attempt, message="could not click")


def content_of_css(driver, css):
    found = driver.find_elements(By.CSS_SELECTOR, css)
    return found[0].get_attribute("textContent") if found else ""


def reminder_shown(driver):
    return any(REMINDER in d.text for d in driver.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"))


def assert_inside_window(driver, css):
    """Nothing of css reaches out of the window sideways, and it runs right to left."""
    bad = driver.execute_script("""
        var w = window.innerWidth;
        return Array.from(document.querySelectorAll(arguments[0])).filter(function (e) {
          var r = e.getBoundingClientRect();
          return r.width > 0 && (r.left < -1 || r.right > w + 1);
        }).length;""", css)
    assert bad == 0
    assert driver.execute_script(
        "return getComputedStyle(document.querySelector(arguments[0])).direction", css) == "rtl"


def test_student_answers_the_mandatory_survey_and_is_not_asked_again(demo, tmp_path_factory):
    user, password, user_id = STUDENT2
    driver = signed_in(demo, tmp_path_factory.mktemp("student2"), user, password)
    try:
        wait_for(driver, reminder_shown, message="the mandatory survey was not announced")
        save_screenshot(driver, "records_survey_reminder")
        assert "متوجه شدم" in content_of_css(driver, ".dialog.modal-in .dialog-button-bold")
        time.sleep(0.6)  # the dialog fades in
        click_when_free(driver, ".dialog.modal-in .dialog-button-bold")
        wait_for(driver, lambda d: MANDATORY_SURVEY in (content_of(d, "panel-popup-page") or ""),
                 message="the survey list never showed the mandatory survey")
        wait_for(driver, lambda d: slid_in(d, ".panel-popup"))
        assert "اجباری" in content_of(driver, "panel-popup-page")
        save_screenshot(driver, "records_survey_list_student")

        click_when_free(driver, "#panel-popup-page a[onclick*='\"SurveyTotalQuestionSelect\",[3,0]']")
        wait_for(driver, lambda d: d.find_elements(By.ID, "32TxtIn"),
                 message="the survey's questions never showed")
        wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
        assert content_of(driver, "edit-popup-title") == MANDATORY_SURVEY
        # Sent with the choice left open: the question is marked by a bar at
        # its start, a shape seen without its colour, and nothing is sent.
        click_when_free(driver, "#edit-popup-pagecontent button.button-fill")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".survey-missing"),
                 message="the unanswered question was not marked")
        bar = driver.execute_script(
            "return parseFloat(getComputedStyle(document.querySelector('.survey-missing'))"
            ".borderRightWidth)")
        assert bar >= 3, bar
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".toast.modal-in"),
                 message="the reminder to answer every question stayed")
        click_element(driver, lambda d: d.find_element(By.XPATH,
                                                        "//input[@id='31RBtn2']/parent::label"))
        type_into(driver, "32TxtIn", TYPED)
        save_screenshot(driver, "records_survey_form")
        click_when_free(driver, "#edit-popup-pagecontent button.button-fill")
        wait_for(driver, lambda d: query(demo, "SELECT 1 FROM SurveyEndReports WHERE UserId = ?"
                                               " AND SrvId = 3", user_id),
                 message="the survey was never closed on the server")
        stored = dict(query(demo, "SELECT SrvAnswSrvQstId, SrvAnswTextAnswer FROM SurveyAnswers"
                                  " WHERE SrvAnswUserId = ?", user_id))
        assert stored[32] == TYPED
        assert query(demo, "SELECT SrvAnswOption2 FROM SurveyAnswers WHERE SrvAnswUserId = ?"
                           " AND SrvAnswSrvQstId = 31", user_id) == [(1,)]

        # Leaving the list asks again, and now finds nothing pending.
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".edit-popup.modal-in"),
                 message="the form never closed")
        click_when_free(driver, ".panel-popup .navbar .link")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".panel-popup.modal-in"),
                 message="the survey list never closed")
        time.sleep(2)
        assert not reminder_shown(driver)
        save_screenshot(driver, "records_survey_answered_home")
    finally:
        driver.quit()


def test_manager_reads_the_result_bars(demo, tmp_path_factory):
    user, password, _ = MANAGER
    driver = signed_in(demo, tmp_path_factory.mktemp("manager"), user, password)
    try:
        # The tile lies below the fold, where the tab bar would take the click.
        to_middle(driver, driver.find_element(By.CSS_SELECTOR, "#HomePageBtn13 button"))
        click_when_free(driver, "#HomePageBtn13 button")
        wait_for(driver, lambda d: "کیفیت آموزش مجازی" in (content_of(d, "panel-popup-page") or ""),
                 message="the manager's survey list never showed")
        wait_for(driver, lambda d: slid_in(d, ".panel-popup"))
        text = content_of(driver, "panel-popup-page")
        assert "معلمان، والدین و دانش آموزان" in text and "هشتم ب" in text
        save_screenshot(driver, "records_survey_list_manager")
        assert_inside_window(driver, "#panel-popup-page")

        click_when_free(driver, "#panel-popup-page a[onclick*='\"MangerSurveyDetails\",[1,0]']")
        wait_for(driver, lambda d: d.execute_script("return !!KelvoChart.of('SurveyChart-11');"),
                 message="the results never showed")
        wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
        # Each choice question as bars with counts and shares: one of the two
        # respondents chose the first option of question 11, the other the
        # second; question 12 allowed several choices.
        bars = driver.execute_script("""
            return [11, 12].map(function (q) {
              var c = KelvoChart.of('SurveyChart-' + q);
              return { labels: c.data.labels, counts: c.data.datasets[0].data,
                       horizontal: c.options.indexAxis === 'y' }; });""")
        assert bars[0] == {"labels": ["عالی", "خوب", "متوسط", "ضعیف"], "counts": [1, 1, 0, 0],
                           "horizontal": True}, bars
        assert bars[1]["counts"] == [2, 1, 1, 1], bars
        # The scale question keeps its bar of the mean.
        assert driver.find_elements(By.CSS_SELECTOR, ".progressbar14 .kv-progress-fill")
        assert driver.execute_script(
            "var r = document.getElementById('SurveyChart-11').getBoundingClientRect();"
            "return r.width > 200 && r.left >= 0 && r.right <= window.innerWidth;")
        assert content_of(driver, "edit-popup-title") == "کیفیت آموزش مجازی"
        assert "پنل مدیریتی" in content_of(driver, "edit-popup-pagecontent")
        save_screenshot(driver, "records_survey_results_manager")
        assert_inside_window(driver, "#edit-popup-pagecontent")
    finally:
        driver.quit()


def open_tile(driver, tile, content, expected):
    # The tile lies below the fold, where the tab bar would take the click.
    to_middle(driver, driver.find_element(By.CSS_SELECTOR, "#HomePageBtn%d button" % tile))
    click_when_free(driver, "#HomePageBtn%d button" % tile)
    wait_for(driver, lambda d: expected in (content_of(d, content) or ""), timeout=30,
             message="tile %d never showed %s" % (tile, expected))


def test_manager_writes_a_letter_that_reaches_only_its_class(demo, tmp_path_factory):
    user, password, _ = MANAGER
    driver = signed_in(demo, tmp_path_factory.mktemp("consent-manager"), user, password)
    try:
        open_tile(driver, 9, "FirstTab-pagecontent", "اردوی علمی موزه")
        wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
        save_screenshot(driver, "records_consent_manager_list")
        click_when_free(driver, "#FirstTabFab a")
        wait_for(driver, lambda d: d.find_elements(By.ID, "CLClass1"),
                 message="the new letter's form never showed")
        wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
        last = [0.0]

        def class_ticked(d):
            if d.find_element(By.ID, "CLClass1").is_selected():
                return True
            if time.time() - last[0] > 1.5:
                last[0] = time.time()
                if "accordion-item-opened" not in d.find_element(
                        By.ID, "AcConsentl").get_attribute("class"):
                    click_when_free(d, "#AcConsentl > a")
                else:
                    click_element(d, lambda e: e.find_element(
                        By.XPATH, "//input[@id='CLClass1']/parent::label"))
            return False
        wait_for(driver, class_ticked, message="the class was never ticked")
        type_into(driver, "Title", LETTER_TITLE)
        type_into(driver, "Description", LETTER_TEXT)
        driver.execute_script("document.getElementById('demo-jcalendar-default').value = arguments[0]",
                              "1405/10/01")
        save_screenshot(driver, "records_consent_new_form")
        click_when_free(driver, "#edit-popup-pagecontent .button-fill")
        wait_for(driver, lambda d: query(demo, "SELECT CnstText, CnstClassId, CnstDate FROM"
                                               " ConsentLetters WHERE CnstTitle = ?", LETTER_TITLE),
                 message="the letter never reached the server")
        assert query(demo, "SELECT CnstText, CnstClassId, CnstDate FROM ConsentLetters"
                           " WHERE CnstTitle = ?", LETTER_TITLE) == [(LETTER_TEXT, "101", 14051001)]
    finally:
        driver.quit()


def test_parent_of_that_class_agrees_and_the_other_child_never_sees_it(demo, tmp_path_factory):
    user, password, _ = PARENT
    driver = signed_in(demo, tmp_path_factory.mktemp("consent-parent"), user, password)
    try:
        wait_for(driver, lambda d: text_of(d, "ClassOrStdName") == "سارا رضایی",
                 message="the first child never showed on the profile card")
        open_tile(driver, 9, "FirstTab-pagecontent", LETTER_TITLE)
        wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
        assert "خط دوم 🙂" in content_of(driver, "FirstTab-pagecontent")
        (letter_id,) = query(demo, "SELECT ConsentId FROM ConsentLetters WHERE CnstTitle = ?",
                             LETTER_TITLE)[0]
        click_when_free(driver, "[onclick='ConstLetterCheckBox(%d)'] label" % letter_id)
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in input"),
                 message="the remark was never asked for")
        time.sleep(0.6)  # the dialog fades in
        driver.find_element(By.CSS_SELECTOR, ".dialog.modal-in input").send_keys(REMARK)
        click_when_free(driver, ".dialog.modal-in .dialog-button-bold")
        wait_for(driver, lambda d: query(demo, "SELECT CnstAprvDesc FROM ConsentApprovals WHERE"
                                               " CnstAprvCnstId = ? AND CnstAprvStdUserId = 1003",
                                         letter_id) == [(REMARK,)],
                 message="the agreement never reached the server")
        wait_for(driver, lambda d: d.find_element(By.ID, "CB%d" % letter_id).get_attribute(
            "disabled") is not None, message="the box stayed open")
        assert driver.find_element(By.ID, "CB%d" % letter_id).is_selected()
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog"),
                 message="the remark's dialog never went")
        time.sleep(0.6)  # the box's tick and the toast fade in
        save_screenshot(driver, "records_consent_parent_agreed")
        assert_inside_window(driver, "#FirstTab-pagecontent")

        press_on_window("key", "Escape")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".FirstTab-popup.modal-in"),
                 message="the letters never closed")
        open_side_panel(driver)
        switch_in_side_panel(driver, "امیر رضایی", "records_consent_other_child")
        # Every row of home tiles, the last one too, fills from the right.
        rows = driver.execute_script("""
            var rows = {};
            document.querySelectorAll('[id^=HomePageBtn]').forEach(function (t) {
              var r = t.getBoundingClientRect(), top = Math.round(r.top);
              if (r.width > 0) (rows[top] = rows[top] || []).push(Math.round(r.right));
            });
            return Object.keys(rows).sort(function (a, b) { return a - b; }).map(function (top) {
              return rows[top].sort(function (a, b) { return b - a; }); });""")
        columns = rows[0]
        assert len(rows) > 1 and all(row == columns[:len(row)] for row in rows), rows
        open_tile(driver, 9, "FirstTab-pagecontent", "جلسه مشاوره تحصیلی")
        wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
        assert LETTER_TITLE not in content_of(driver, "FirstTab-pagecontent")
        save_screenshot(driver, "records_consent_other_child_list")
    finally:
        driver.quit()
