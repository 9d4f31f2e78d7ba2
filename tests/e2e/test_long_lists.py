"""Long lists in the real window over a school bigger than the demo: each
shows its first page of rows at once and the rest as the user scrolls down,
every row once and in the server's order."""
import sqlite3

import pytest
from selenium.webdriver.common.by import By

from conftest import SERVER_BIN, press_on_window, save_screenshot, wait_for
from demo_servers import DemoServers
from test_announcements import STUDENT, open_announcements, sign_in_as, to_middle
from test_home import click_when_free
from test_typed_text import driver, opened  # noqa: F401

# Half a real school: some 34 homework items a course, 152 announcements, a
# hundred exams, each list longer than a page.
SCALE = 0.5
PAGE = 20
TEACHER = ("1111111111", "teacher1")


@pytest.fixture(scope="module")
def demo(tmp_path_factory):
    with DemoServers(tmp_path_factory.mktemp("demo"), SERVER_BIN, scale=SCALE) as servers:
        yield servers


def database_rows(demo, sql, *args):
    with sqlite3.connect(demo.database, timeout=10) as db:
        return db.execute(sql, args).fetchall()


def count(driver, css):
    return len(driver.find_elements(By.CSS_SELECTOR, css))


def scrolled_through(driver, content_id, rows_css):
    """The list's first page, then pages as the user scrolls to its end, until
    nothing more comes; returns the rows' elements."""
    assert count(driver, rows_css) == PAGE, "the first page is not one page of rows"
    mark = "#%s .kv-more" % content_id
    while driver.find_elements(By.CSS_SELECTOR, mark):
        before = count(driver, rows_css)
        to_middle(driver, driver.find_element(By.CSS_SELECTOR, mark))
        wait_for(driver, lambda d: count(d, rows_css) > before or not d.find_elements(
            By.CSS_SELECTOR, mark), message="no more rows came after %d" % before)
        assert count(driver, rows_css) - before <= PAGE, "more than a page came at once"
    return driver.find_elements(By.CSS_SELECTOR, rows_css)


def text(element):
    return (element.get_attribute("textContent") or "").strip()


def test_a_teachers_announcements_and_homework_come_page_by_page(demo, driver):  # noqa: F811
    sign_in_as(driver, TEACHER)
    try:
        open_announcements(driver)
        wait_for(driver, lambda d: count(d, "#FirstTab-pagecontent .kv-card") >= PAGE)
        titles = [text(t) for t in scrolled_through(driver, "FirstTab-pagecontent",
                                                       "#FirstTab-pagecontent .kv-card-title")]
        expected = [t.replace("\r", "") for (t,) in database_rows(
            demo, "SELECT RLtitle FROM ReleaseNotices WHERE RLSchlId = 1 AND RLtype IN (0, 1)"
                  " ORDER BY RLdate DESC, RLId DESC")]
        assert len(expected) > 2 * PAGE
        assert titles == expected
        press_on_window("key", "Escape")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".FirstTab-popup.modal-in"))

        click_when_free(driver, "#HomePageBtn6 button")
        cards = "#homeworkteacher [id^='Ac']"
        wait_for(driver, lambda d: count(d, cards) >= PAGE, timeout=30,
                 message="the homework list was not drawn")
        course = driver.execute_script("return KelvoValue('mySelect')").split("/")[0]
        ids = [e.get_attribute("id") for e in scrolled_through(driver, "FirstTab-pagecontent", cards)]
        expected = ["Ac%d" % i for (i,) in database_rows(
            demo, "SELECT HomerkId FROM Homework WHERE HomwrkTeachId = 1001 AND HomwrkClassId = 101"
                  " AND HomwrkCrsId = ? ORDER BY HomwrkDate DESC, HomerkId DESC", course)]
        assert len(expected) > PAGE
        assert ids == expected
    except Exception:
        save_screenshot(driver, "long_lists_teacher")
        raise


def test_a_students_past_exams_come_page_by_page(driver):  # noqa: F811
    sign_in_as(driver, STUDENT)
    try:
        click_when_free(driver, "#HomePageBtn7 button")
        past = "#Azmon-popup-pagecontent [onclick*='\"ExamListForStdDrow\",[2]']"
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, past), timeout=30)
        click_when_free(driver, past)
        cards = "#Azmon-popup-pagecontent .exam-cards [id^='Ac']"
        wait_for(driver, lambda d: count(d, cards) >= PAGE, timeout=30,
                 message="the past exams were not drawn")
        ids = [e.get_attribute("id") for e in scrolled_through(driver, "Azmon-popup-pagecontent", cards)]
        assert len(ids) == len(set(ids)) > PAGE
    except Exception:
        save_screenshot(driver, "long_lists_student")
        raise
