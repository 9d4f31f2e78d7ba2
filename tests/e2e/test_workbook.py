"""Workbooks and discipline in the real window against the demo servers: a
parent opens the first child's report card of آبان; the teacher reads his
marks' statistics of آبان; the manager lists آبان's cards of the class and
deletes them; a teacher records a
discipline case for a student of the current class, opens the student's
archive and excuses a case; the parent reads the child's archive, the
manager's case among them."""
import os
import pathlib
import time

from selenium.webdriver.common.by import By

from conftest import query, save_screenshot, slid_in, wait_for
from test_announcements import to_middle
from test_home import click_when_free, content_of, signed_in, text_of

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

PARENT = ("2222222222", "parent1")
TEACHER = ("1111111111", "teacher1")
MANAGER = ("4444444444", "manager1")


def open_tile(driver, tile, content, expected):
    # The tile lies below the fold, where the tab bar would take the click.
    to_middle(driver, driver.find_element(By.CSS_SELECTOR, "#HomePageBtn%d button" % tile))
    click_when_free(driver, "#HomePageBtn%d button" % tile)
    wait_for(driver, lambda d: expected in (content_of(d, content) or ""), timeout=30,
             message="tile %d never showed %s" % (tile, expected))


def assert_inside_window(driver, css):
    """Nothing of css reaches out of the window sideways, and it runs right to left."""
    bad = driver.execute_script("""
        var w = window.innerWidth;
        return Array.from(document.querySelectorAll(arguments[0] + ' *')).filter(function (e) {
          var r = e.getBoundingClientRect();
          return r.width > 0 && (r.left < -1 || r.right > w + 1);
        }).length;""", css)
    assert bad == 0
    assert driver.execute_script(
        "return getComputedStyle(document.querySelector(arguments[0])).direction", css) == "rtl"


def test_parent_opens_the_report_card(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("workbook-parent"), *PARENT)
    try:
        wait_for(driver, lambda d: text_of(d, "ClassOrStdName") == "سارا رضایی",
                 message="the first child never showed on the profile card")
        open_tile(driver, 8, "FirstTab-pagecontent", "کارنامه: آبان")
        wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
        listed = content_of(driver, "FirstTab-pagecontent")
        assert "کارنامه: مهر" in listed and "18.17" in listed and "17.94" in listed
        save_screenshot(driver, "workbook_parent_list")
        assert_inside_window(driver, "#FirstTab-pagecontent")

        click_when_free(driver, "#FirstTab-pagecontent a[onclick*='\"WorkbookDrow\",[1,1,-1]']")
        wait_for(driver, lambda d: "معدل کل ماهانه" in (content_of(d, "edit-popup-pagecontent") or ""),
                 message="the report card never showed")
        wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
        assert content_of(driver, "edit-popup-title").strip() == "کارنامه آبان ماه"
        card = content_of(driver, "edit-popup-pagecontent")
        for shown in ("دبیرستان نمونه کلوو", "سارا رضایی", "هفتم الف", "ریاضی", "علوم تجربی",
                      "ادبیات فارسی", "17.94", "سوابق", "18.17"):
            assert shown in card, shown
        time.sleep(0.4)
        save_screenshot(driver, "workbook_parent_card")
        assert_inside_window(driver, "#edit-popup-pagecontent")
        # The history's month names are whole words, each on one line.
        heads = driver.execute_script("""
            return Array.from(document.querySelectorAll('#edit-popup-pagecontent th')).map(
              function (th) { var r = document.createRange(); r.selectNodeContents(th);
                              return [th.textContent.trim(), r.getClientRects().length]; });""")
        for month in ("مهر", "اسفند", "فروردین", "اردیبهشت"):
            assert [month, 1] in heads, (month, heads)
    finally:
        driver.quit()


def test_teacher_records_and_excuses_a_case(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("discipline-teacher"), *TEACHER)
    try:
        open_tile(driver, 10, "FirstTab-pagecontent", "سارا رضایی")
        wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
        assert content_of(driver, "FirstTab-title") == "لیست دانش آموزان"
        save_screenshot(driver, "discipline_teacher_class")
        assert_inside_window(driver, "#FirstTab-pagecontent")

        click_when_free(driver, "#AcDsCase > a")
        wait_for(driver, lambda d: d.find_element(
            By.CSS_SELECTOR, "#AcDsCase li:nth-child(2) label").is_displayed(),
                 message="the case list never opened")
        time.sleep(0.4)  # the accordion slides open
        click_when_free(driver, "#AcDsCase li:nth-child(2) label")
        wait_for(driver, lambda d: content_of(d, "SelectedDisciplineCases")
                 == "همراه نداشتن کتاب و لوازم", message="the chosen case never showed")
        save_screenshot(driver, "discipline_teacher_case_chosen")
        click_when_free(driver, "button[onclick='StudentDisciplineSabt(5001,4)']")
        wait_for(driver, lambda d: query(demo, "SELECT StdDscpRgstUId FROM StudentDisciplines"
                                               " WHERE StdDscpStdId = 5001 AND StdDscpDscpCId = 2"),
                 message="the case never reached the server")
        assert query(demo, "SELECT StdDscpRgstUId, StdDscpMovajah FROM StudentDisciplines"
                           " WHERE StdDscpStdId = 5001 AND StdDscpDscpCId = 2") == [(1001, 0)]

        click_when_free(driver, "#DscpArchive-1003")
        wait_for(driver, lambda d: "همراه نداشتن کتاب" in (content_of(d, "edit-popup-pagecontent")
                                                           or ""),
                 message="the archive never showed")
        wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
        archive = content_of(driver, "edit-popup-pagecontent")
        # The teacher's own cases only: the manager's absence stays out.
        assert "بی نظمی در کلاس" in archive and "غیبت بدون اطلاع" not in archive
        save_screenshot(driver, "discipline_teacher_archive")
        assert_inside_window(driver, "#edit-popup-pagecontent")

        click_when_free(driver, "#StdDscpRow-8002 button")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"),
                 message="the confirmation never showed")
        time.sleep(0.6)  # the dialog fades in
        click_when_free(driver, ".dialog.modal-in .dialog-button-bold")
        wait_for(driver, lambda d: query(demo, "SELECT StdDscpMovajah FROM StudentDisciplines"
                                               " WHERE StdDscpId = 8002") == [(1,)],
                 message="the case was never excused")
        wait_for(driver, lambda d: (content_of(d, "StdDscpRow-8002") or "").strip() == "موجه",
                 message="the row never showed the case excused")
        time.sleep(0.6)
        save_screenshot(driver, "discipline_teacher_excused")

        # Deleting asks first; the case then leaves the archive and the server.
        click_when_free(driver, "#StdDscp-8002 button.kv-icon-btn-destructive")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"),
                 message="the delete was never asked")
        time.sleep(0.6)  # the dialog fades in
        assert query(demo, "SELECT COUNT(*) FROM StudentDisciplines WHERE StdDscpId = 8002") \
            == [(1,)]
        click_when_free(driver, ".dialog.modal-in .dialog-button-bold")
        wait_for(driver, lambda d: query(demo, "SELECT COUNT(*) FROM StudentDisciplines"
                                               " WHERE StdDscpId = 8002") == [(0,)],
                 message="the case was never deleted")
        wait_for(driver, lambda d: not (content_of(d, "StdDscp-8002") or "").strip(),
                 message="the deleted case still shows")
    finally:
        driver.quit()


def test_parent_reads_the_childs_archive(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("discipline-parent"), *PARENT)
    try:
        wait_for(driver, lambda d: text_of(d, "ClassOrStdName") == "سارا رضایی",
                 message="the first child never showed on the profile card")
        open_tile(driver, 10, "edit-popup-pagecontent", "غیبت بدون اطلاع")
        wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
        archive = content_of(driver, "edit-popup-pagecontent")
        assert "تأخیر در ورود به کلاس" in archive and "حسین" not in archive
        assert not driver.find_elements(By.CSS_SELECTOR, "#edit-popup-pagecontent button")
        assert content_of(driver, "edit-popup-title") == "آرشیو موارد انضباطی"
        save_screenshot(driver, "discipline_parent_archive")
        assert_inside_window(driver, "#edit-popup-pagecontent")
    finally:
        driver.quit()


def choose(driver, select_id, value):
    """Chooses an option of a select the way the user does: its change event."""
    driver.execute_script(
        "var s = document.getElementById(arguments[0]); s.value = arguments[1];"
        "s.dispatchEvent(new Event('change'));", select_id, value)


def test_teacher_reads_the_months_statistics(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("workbook-teacher"), *TEACHER)
    try:
        open_tile(driver, 8, "FirstTab-pagecontent", "کارنامه :")
        wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
        choose(driver, "SelectedMonth", "1")
        wait_for(driver, lambda d: "میانگین کل نمرات دبیر" in (content_of(d, "WorkBookTeacher")
                                                               or ""),
                 message="the statistics never showed")
        stats = content_of(driver, "WorkBookTeacher")
        assert "مریم احمدی" in stats and "علوم تجربی" in stats and "هشتم ب" in stats
        assert driver.execute_script(
            "return document.querySelector('#SelectedMonth option[selected]').value") == "1"
        time.sleep(0.4)
        save_screenshot(driver, "workbook_teacher_statistics")
        assert_inside_window(driver, "#FirstTab-pagecontent")
    finally:
        driver.quit()


def test_manager_lists_and_deletes_a_months_cards(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("workbook-manager"), *MANAGER)
    try:
        open_tile(driver, 8, "FirstTab-pagecontent", "کارنامه :")
        wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
        # Today's month is the one chosen.
        assert driver.execute_script(
            "var s = document.getElementById('WorkBookSelect');"
            "return s.options[s.selectedIndex].hasAttribute('selected');")
        choose(driver, "WorkBookSelect", "1")
        wait_for(driver, lambda d: "سارا رضایی" in (content_of(d, "WorkBookStdList") or ""),
                 message="the month's students never showed")
        assert "17.94" in content_of(driver, "WorkBookStdList")
        time.sleep(0.4)
        save_screenshot(driver, "workbook_manager_list")
        assert_inside_window(driver, "#FirstTab-pagecontent")

        # Deleting a month's cards asks first.
        click_when_free(driver, "#WorkBookDelete")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"),
                 message="the delete was never asked")
        time.sleep(0.6)  # the dialog fades in
        assert query(demo, "SELECT COUNT(*) FROM Workbooks WHERE WrkClassId = 101"
                           " AND WrkType = 1") != [(0,)]
        click_when_free(driver, ".dialog.modal-in .dialog-button-bold")
        wait_for(driver, lambda d: "ایجاد کارنامه ها" in (content_of(d, "WorkBookCreateDeleteCard")
                                                           or ""),
                 message="the create card never showed")
        assert query(demo, "SELECT COUNT(*) FROM Workbooks WHERE WrkClassId = 101"
                           " AND WrkType = 1") == [(0,)]
        assert query(demo, "SELECT COUNT(*) FROM Workbooks WHERE WrkClassId = 102"
                           " AND WrkType = 1") == [(1,)]
        assert (content_of(driver, "WorkBookStdList") or "") == ""
        time.sleep(0.4)
        save_screenshot(driver, "workbook_manager_create_card")
    finally:
        driver.quit()
