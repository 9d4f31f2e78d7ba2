"""The attendance calendar in the real window against the demo servers: a
parent sees each child's absences and lates month by month, above the list of
dates, and a student sees their own. Every day the server holds a record of
is marked, with a letter and a name a reader says, in some month the calendar
steps to; Saturday stands rightmost and nothing of the calendar leaves the
window's width."""
import re

from selenium.webdriver.common.by import By

from conftest import query, save_screenshot, wait_for
from test_grades import ATTENDANCE_TILE, close_tile, open_tile
from test_home import click_when_free, content_of, open_side_panel, signed_in, switch_in_side_panel

SARA_STD, AMIR_STD = 5001, 5002
MONTHS = ("فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور",
          "مهر", "آبان", "آذر", "دی", "بهمن", "اسفند")
# "3 مهر: غیبت تمام روز", "10 آذر: غیبت یک زنگ، تأخیر"
DAY_NAME = re.compile(r"^(\d{1,2}) (%s): (غیبت|تأخیر)" % "|".join(MONTHS))


def record_days(demo, std_id):
    """The days the server holds an absence or a late of the student on."""
    rows = query(demo, "SELECT AbsDATE FROM Absences WHERE AbsStdId = ? UNION "
                 "SELECT LateDATE FROM Lates WHERE LateStdId = ?", std_id, std_id)
    return {str(r[0]) for r in rows}


def month_shown(driver):
    return driver.find_element(By.CSS_SELECTOR, "#AbsenceCalendar .kv-cal-title").text


def marked_days(driver):
    """The month shown's marked days as yyyymmdd, each checked for its
    letter and its name."""
    title = month_shown(driver)
    name, year = title.split(" ")
    month = MONTHS.index(name) + 1
    days = set()
    for cell in driver.find_elements(By.CSS_SELECTOR, "#AbsenceCalendar button.kv-cal-day-inside"):
        said = cell.get_attribute("aria-label")
        found = DAY_NAME.match(said)
        assert found and found.group(2) == name, said
        letters = cell.find_element(By.CSS_SELECTOR, ".kv-cal-marks").text
        assert ("غ" in letters) == ("غیبت" in said) and ("ت" in letters) == ("تأخیر" in said), said
        days.add("%s%02d%02d" % (year, month, int(found.group(1))))
    return days


def out_of_window(driver):
    """What of the calendar lies outside the window's width or scrolls
    sideways, and whether Saturday's column is the rightmost."""
    return driver.execute_script(
        "var c = document.getElementById('AbsenceCalendar'), out = [];"
        "[c].concat(Array.from(c.querySelectorAll('*'))).forEach(function (e) {"
        "  var r = e.getBoundingClientRect();"
        "  if (r.width && (r.left < -1 || r.right > window.innerWidth + 1"
        "      || e.scrollWidth > e.clientWidth + 1 && e.clientWidth))"
        "    out.push(e.className + ' ' + r.left + '..' + r.right);"
        "});"
        "var heads = Array.from(c.querySelectorAll('th'));"
        "if (heads.length) {"
        "  var right = heads.reduce(function (a, b) {"
        "    return a.getBoundingClientRect().right >= b.getBoundingClientRect().right ? a : b; });"
        "  if (right.getAttribute('abbr') !== 'شنبه') out.push('rightmost ' + right.getAttribute('abbr'));"
        "}"
        "return out;")


def step(driver, button_id):
    before = month_shown(driver)
    click_when_free(driver, "#" + button_id)
    wait_for(driver, lambda d: month_shown(d) != before,
             message="the month did not change from " + before)


def walk_months(driver, name):
    """Steps from the month the calendar opens on back to the first, pictures
    every month and returns the days marked in all of them."""
    days = marked_days(driver)
    assert not out_of_window(driver), out_of_window(driver)
    save_screenshot(driver, "attendance_calendar_%s_0" % name)
    seen = 1
    while driver.find_element(By.ID, "AbsenceCalendarPrev").is_enabled():
        step(driver, "AbsenceCalendarPrev")
        days |= marked_days(driver)
        shown = driver.find_elements(By.CSS_SELECTOR, "#AbsenceCalendar .kv-cal-grid")
        words = content_of(driver, "AbsenceCalendar")
        assert shown or "ثبت نشده است" in words, words
        assert not out_of_window(driver), out_of_window(driver)
        save_screenshot(driver, "attendance_calendar_%s_%d" % (name, seen))
        seen += 1
    assert not driver.find_element(By.ID, "AbsenceCalendarPrev").is_enabled()
    # And forward again to where it opened.
    for _ in range(seen - 1):
        step(driver, "AbsenceCalendarNext")
    assert not driver.find_element(By.ID, "AbsenceCalendarNext").is_enabled()
    return days


def tap_a_day(driver, name):
    """A marked day leads to its date's row in the list: in view and marked."""
    day = driver.find_elements(By.CSS_SELECTOR, "#AbsenceCalendar button.kv-cal-day-inside")[-1]
    row_id = "AbsDay-" + sorted(marked_days(driver))[-1]
    day.click()
    wait_for(driver, lambda d: d.execute_script(
        "var row = document.getElementById(arguments[0]).closest('tr'),"
        "    r = row.getBoundingClientRect();"
        "return row.classList.contains('kv-marked') && r.top >= 0"
        "    && r.bottom <= window.innerHeight;", row_id),
        message="the day's row was not brought into view")
    save_screenshot(driver, "attendance_calendar_%s_row" % name)


def open_calendar(driver):
    open_tile(driver, ATTENDANCE_TILE, "#AbsenceCalendar .kv-cal-title")
    page = driver.find_element(By.ID, "FirstTab-pagecontent")
    calendar = page.find_element(By.ID, "AbsenceCalendar").location["y"]
    listed = page.find_element(By.CSS_SELECTOR, ".kelvo-absence-grid").location["y"]
    assert calendar < listed, "the calendar is not above the list"


def test_parent_sees_each_childs_calendar(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("parent"), "2222222222", "parent1")
    try:
        wait_for(driver, lambda d: "سارا" in (content_of(d, "ClassOrStdName") or ""),
                 message="the first child was not chosen")
        open_calendar(driver)
        assert walk_months(driver, "sara") == record_days(demo, SARA_STD)
        tap_a_day(driver, "sara")
        close_tile(driver)

        open_side_panel(driver)
        switch_in_side_panel(driver, "امیر رضایی", "attendance_calendar_other_child")
        open_calendar(driver)
        assert walk_months(driver, "amir") == record_days(demo, AMIR_STD)
    finally:
        driver.quit()


def test_student_sees_their_own_calendar(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("student"), "3333333331", "student1")
    try:
        open_calendar(driver)
        assert walk_months(driver, "student") == record_days(demo, SARA_STD)
    finally:
        driver.quit()
