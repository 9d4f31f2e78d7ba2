"""Grades, attendance and the timetable in the real window against the demo
servers: a teacher records grades for the class list (one typed with Persian
digits, one holding another student's id behind typed separators, which is no
number and is refused, never saved for that other student), marks two
students absent for today's first period and records the one the gate saw come
in but staff had not recorded yet as present; the parent of one of them sees
the grade and the absence; the student sees the week's timetable with today
marked. A parent sees the school year's chart of grades of each child, and a
tap on a point of an earlier month shows that grade in its month's list."""
import os
import pathlib
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from conftest import query, save_screenshot, settled, wait_for
from test_home import (click_when_free, content_of, open_side_panel, signed_in,
                       switch_in_side_panel)

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

SARA, MAHDI = 1003, 1011          # students of class 101, the teacher's first class
SARA_STD, MAHDI_STD = 5001, 5003  # their Students rows
GRADES_TILE, ATTENDANCE_TILE, TIMETABLE_TILE = 5, 3, 2


def open_tile(driver, tile, ready_css):
    click_when_free(driver, "#HomePageBtn%d button" % tile)
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ready_css), timeout=30,
             message="tile %d drew nothing" % tile)
    settled(driver, ".FirstTab-popup")


def close_tile(driver):
    """Presses the popup's back arrow until the popup is leaving (a press
    during its slide may miss), never once it is, which would leave the
    school part."""
    def leaving(d):
        popup = d.find_element(By.CSS_SELECTOR, ".FirstTab-popup")
        if "modal-in" not in popup.get_attribute("class"):
            return True
        try:
            d.find_element(By.CSS_SELECTOR, ".FirstTab-popup .navbar .link").click()
        except Exception:
            pass
        time.sleep(1.5)
        return "modal-in" not in popup.get_attribute("class")
    wait_for(driver, leaving, message="the tile's popup did not close")
    wait_for(driver, lambda d: not d.find_element(By.CSS_SELECTOR, ".FirstTab-popup")
             .is_displayed(), message="the tile's popup did not close")
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".popup-backdrop.backdrop-in"),
             message="the popups' backdrop stayed")


def type_into(driver, element_id, value):
    driver.execute_script(
        "var n = document.getElementById(arguments[0]); n.focus(); n.value = arguments[1];"
        "n.dispatchEvent(new Event('input'));", element_id, value)


def pick_today(driver):
    """Opens the entry's date picker (a click during the popup's slide may
    miss) and confirms the day it offers, today."""
    def opened(d):
        if d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"):
            return True
        d.execute_script("document.getElementById('demo-jcalendar-default').click()")
        return False
    wait_for(driver, opened, message="the date picker did not open")
    click_when_free(driver, ".picker.modal-in .sheet-close")
    wait_for(driver, lambda d: d.find_element(By.ID, "demo-jcalendar-default")
             .get_attribute("value"), message="no date was picked")
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"),
             message="the date picker did not close")


def out_of_line(driver):
    """What on the day's grid does not line up with the date's card: the
    date's field inside the card's padding, the grid as wide as the card."""
    return driver.execute_script(
        "var box = function (e) { return e.getBoundingClientRect(); };"
        "var card = box(document.querySelector('.kv-date-box .kv-card'));"
        "var field = box(document.getElementById('demo-jcalendar-default'));"
        "var grid = box(document.querySelector('.kv-absent-grid .kv-table'));"
        "var out = [];"
        "if (field.left - card.left > 20 || card.right - field.right > 20)"
        "  out.push('date field ' + field.left + '..' + field.right);"
        "if (Math.abs(grid.left - card.left) > 1 || Math.abs(grid.right - card.right) > 1)"
        "  out.push('grid ' + grid.left + '..' + grid.right);"
        "return out.length ? out.concat(['card ' + card.left + '..' + card.right]) : [];")


def dialog_text(driver):
    found = [e for e in driver.find_elements(By.CSS_SELECTOR, ".dialog.modal-in .dialog-text")]
    return found[0].text if found else ""


def test_teacher_parent_and_student(demo, tmp_path_factory):
    # The teacher records grades for the list of the first class.
    driver = signed_in(demo, tmp_path_factory.mktemp("teacher"), "1111111111", "teacher1")
    try:
        open_tile(driver, GRADES_TILE, "#GrdIn-%d" % SARA)
        pick_today(driver)
        type_into(driver, "GrdIn-%d" % SARA, "۱۸")
        smuggled = "18|%d*20" % SARA
        type_into(driver, "GrdIn-%d" % MAHDI, smuggled)
        save_screenshot(driver, "grades_teacher_entry")
        click_when_free(driver, "#ButtonSabtHame button")
        wait_for(driver, lambda d: "صادقی" in dialog_text(d), timeout=30,
                 message="the students not saved were not named")
        save_screenshot(driver, "grades_teacher_not_saved")
        assert "رضایی" not in dialog_text(driver)
        # The spread of what the list saved: Sara's 18 of a hundred, alone.
        spread = driver.execute_script(
            "var c = KelvoChart.of('GradeSpreadChart');"
            "return c && [c.data.datasets[0].data, c.options.plugins.title.text];")
        assert spread == [[0, 1, 0, 0, 0, 0, 0, 0, 0, 0], "میانگین کلاس: 18"], spread
        saved = query(demo, "SELECT GrdValue, GrdType FROM Grades WHERE GrdStdUserId = ? "
                      "ORDER BY GrdId DESC LIMIT 1", SARA)
        assert saved == [(18.0, 1)]
        # Neither the 18 nor the 20 behind the separators reached him (the
        # demo gives him neither mark).
        assert query(demo, "SELECT COUNT(*) FROM Grades WHERE GrdStdUserId = ? AND "
                     "GrdValue IN (18, 20)", MAHDI) == [(0,)]
        # What was refused stays for the teacher to correct; the saved field is empty.
        assert driver.find_element(By.ID, "GrdIn-%d" % MAHDI).get_attribute("value") == smuggled
        assert driver.find_element(By.ID, "GrdIn-%d" % SARA).get_attribute("value") == ""
        click_when_free(driver, ".dialog.modal-in .dialog-button")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"),
                 message="the dialog stayed")
        save_screenshot(driver, "grades_teacher_spread")

        # The student's archive shows the new grade.
        click_when_free(driver, "#GrdArchive-%d" % SARA)
        wait_for(driver, lambda d: "18%" in (content_of(d, "Karname") or ""), timeout=30,
                 message="the archive did not show the new grade")
        settled(driver, ".Grade-popup")
        save_screenshot(driver, "grades_teacher_archive")
        click_when_free(driver, ".Grade-popup .navbar .link")
        wait_for(driver, lambda d: not d.find_element(By.CSS_SELECTOR, ".Grade-popup")
                 .is_displayed(), message="the archive did not close")
        close_tile(driver)

        # Two absences in today's first period.
        open_tile(driver, ATTENDANCE_TILE, "#stdlist tbody tr")
        first = driver.execute_script(
            "return document.querySelector('.AbzentCountZangClass').id.replace('AbzentCountZang','')")
        for student in (SARA_STD, MAHDI_STD):
            box = "HgCB%s-%d" % (first, student)
            click_when_free(driver, "[onclick*='ChangeHozourGhiyabStatus(%s,%d,']"
                            % (first, student))
            wait_for(driver, lambda d: not d.find_element(By.ID, box).is_selected(), timeout=30,
                     message="the period of %d was not marked absent" % student)
        wait_for(driver, lambda d: content_of(d, "AbzentCountZang" + first) == "2",
                 message="the absences were not counted")
        settled(driver, ".FirstTab-popup")
        cells = driver.execute_script(
            "return Array.from(document.querySelectorAll('#stdlist tbody tr'))"
            ".map(function (r) { return r.querySelectorAll('.kv-presence').length; })")
        assert len(set(cells)) == 1, cells
        assert not out_of_line(driver), out_of_line(driver)
        save_screenshot(driver, "attendance_teacher_grid")
        day = driver.find_element(By.ID, "demo-jcalendar-default").get_attribute("value")
        today = query(demo, "SELECT AbsStdId FROM Absences WHERE AbsDATE = ? ORDER BY AbsStdId",
                      int(day.replace("/", "")))
        assert today == [(SARA_STD,), (MAHDI_STD,)]

        # The day's entry records, from the grid: the first student came in
        # through the gate and is recorded, the second is still to record.
        click_when_free(driver, ".kelvo-entry-open button")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#stdlist li"), timeout=30,
                 message="the entry records were not drawn")
        assert content_of(driver, "FirstTab-title") == "ورود و خروج"
        waiting = content_of(driver, str(MAHDI_STD))
        assert "صادقی" in waiting and "ورود : 07:30:00" in waiting, waiting
        assert (content_of(driver, "Acount"), content_of(driver, "Pcount")) == ("1", "1")
        settled(driver, ".FirstTab-popup")
        save_screenshot(driver, "attendance_entries_waiting")
        click_when_free(driver, "#EntryTab0")
        wait_for(driver, lambda d: d.find_elements(By.ID, str(SARA_STD)), timeout=30,
                 message="the recorded list was not drawn")
        wait_for(driver, lambda d: "button-active" in d.find_element(By.ID, "EntryTab0")
                 .get_attribute("class"), message="the recorded tab was not marked: %s / %s" % (
                     driver.find_element(By.ID, "EntryTab0").get_attribute("class"),
                     driver.find_element(By.ID, "EntryTab1").get_attribute("class")))
        came = content_of(driver, str(SARA_STD))
        assert "ورود : 07:12:05" in came and "خروج : 13:15:40" in came, came
        # The tabs' colours fade over; the screenshot waits for the end.
        wait_for(driver, lambda d: d.execute_script(
            "return getComputedStyle(document.getElementById('EntryTab1')).backgroundColor")
            == "rgba(0, 0, 0, 0)", message="the tabs' colours did not settle")
        save_screenshot(driver, "attendance_entries_recorded")
        click_when_free(driver, "#EntryTab1")
        click_when_free(driver, "li[id='%d'] button" % MAHDI_STD)
        wait_for(driver, lambda d: content_of(d, "Pcount") == "2", timeout=30,
                 message="the student was not recorded present")
        assert query(demo, "SELECT StdId FROM EntryRecords WHERE EnxDate = ? ORDER BY StdId",
                     int(day.replace("/", ""))) == [(SARA_STD,), (MAHDI_STD,)]
        # Back to the grid of the same day.
        click_when_free(driver, ".FirstTab-popup .navbar .link")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#stdlist tbody tr"), timeout=30,
                 message="back did not return to the grid")
        assert driver.find_element(By.ID, "demo-jcalendar-default").get_attribute("value") == day
    except Exception:
        save_screenshot(driver, "grades_teacher_failed")
        raise
    finally:
        driver.quit()

    # The parent of the first student sees the grade and today's absence.
    driver = signed_in(demo, tmp_path_factory.mktemp("parent"), "2222222222", "parent1")
    try:
        wait_for(driver, lambda d: "سارا" in (content_of(d, "ClassOrStdName") or ""),
                 message="the first child was not chosen")
        open_tile(driver, GRADES_TILE, "#Karname .timeline-item")
        assert "18%" in content_of(driver, "Karname")
        save_screenshot(driver, "grades_parent_archive")
        close_tile(driver)
        open_tile(driver, ATTENDANCE_TILE, ".kelvo-absence-grid")
        page = content_of(driver, "FirstTab-pagecontent")
        assert "07:12:05" in page and "13:15:40" in page
        first_row = driver.find_element(By.CSS_SELECTOR, ".kelvo-absence-grid tbody tr")
        assert "غ" in first_row.text
        save_screenshot(driver, "attendance_parent")
    except Exception:
        save_screenshot(driver, "grades_parent_failed")
        raise
    finally:
        driver.quit()

    # The student sees the timetable with today's row marked.
    driver = signed_in(demo, tmp_path_factory.mktemp("student"), "3333333331", "student1")
    try:
        open_tile(driver, TIMETABLE_TILE, ".kelvo-timetable")
        title = content_of(driver, "FirstTab-title")
        assert "(هفته فرد)" in title or "(هفته زوج)" in title
        today_rows = driver.find_elements(By.CSS_SELECTOR, ".kelvo-timetable .kelvo-today")
        assert len(today_rows) == 1 and "امروز" in today_rows[0].text
        # The days are named in words.
        days = content_of(driver, "FirstTab-pagecontent")
        assert "دوشنبه" in days and "2شنبه" not in days
        assert "ریاضی" in content_of(driver, "FirstTab-pagecontent")
        # The whole week fits the window's width: no part of it lies outside
        # the window or scrolls within itself, and the page never sideways.
        wide = driver.execute_script(
            "var t = document.querySelector('.kelvo-timetable'), out = [];"
            "[t].concat(Array.from(t.querySelectorAll('*'))).forEach(function (e) {"
            "  var r = e.getBoundingClientRect();"
            "  if (r.width && (r.left < -1 || r.right > window.innerWidth + 1"
            "      || e.scrollWidth > e.clientWidth + 1 && e.clientWidth))"
            "    out.push(e.className + ' ' + r.left + '..' + r.right + ' ' + e.scrollWidth);"
            "});"
            "var p = t.closest('.page-content');"
            "if (p.scrollWidth > p.clientWidth + 1) out.push('page ' + p.scrollWidth);"
            "return out;")
        assert not wide, wide
        save_screenshot(driver, "timetable_student")
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", today_rows[0])
        save_screenshot(driver, "timetable_student_today")
    finally:
        driver.quit()


def year_chart(driver):
    """Each line of the grades' year chart: its name, its points and whether
    it is a class's average (dashed); None before the chart is drawn."""
    return driver.execute_script("""
        var c = KelvoChart.of('GradeYearChart');
        return c && c.data.datasets.map(function (d) {
          return [d.label, d.data.length, !!(d.borderDash && d.borderDash.length)]; });""")


def chart_inside_window(driver):
    return driver.execute_script("""
        var r = document.getElementById('GradeYearChart').getBoundingClientRect();
        return r.width > 200 && r.left >= 0 && r.right <= window.innerWidth;""")


def test_parent_sees_the_year_chart_of_each_child(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("parent-chart"), "2222222222", "parent1")
    try:
        wait_for(driver, lambda d: "سارا" in (content_of(d, "ClassOrStdName") or ""),
                 message="the first child was not chosen")
        open_tile(driver, GRADES_TILE, "#Karname .timeline-item")
        wait_for(driver, year_chart, timeout=30, message="the year chart was not drawn")
        lines = year_chart(driver)
        courses = {name for name, _, dashed in lines if not dashed}
        assert courses == {"ریاضی", "علوم تجربی", "ادبیات فارسی"}, lines
        # Each course's class average where classmates were graded beside her.
        assert any(dashed and points for _, points, dashed in lines), lines
        assert chart_inside_window(driver)
        save_screenshot(driver, "grades_parent_year_chart")

        # A tap on the course's first point: its grade's row in its month.
        point = driver.execute_script("""
            var c = KelvoChart.of('GradeYearChart'), p = c.getDatasetMeta(0).data[0];
            var r = c.canvas.getBoundingClientRect();
            return { x: p.x - r.width / 2, y: p.y - r.height / 2,
                     id: c.data.datasets[0].data[0].id };""")
        ActionChains(driver).move_to_element_with_offset(
            driver.find_element(By.ID, "GradeYearChart"), int(point["x"]), int(point["y"])) \
            .click().perform()
        picked = "GrdItem-" + point["id"]
        wait_for(driver, lambda d: d.execute_script(
            "var n = document.getElementById(arguments[0]);"
            "return !!n && n.classList.contains('kv-grade-picked');", picked), timeout=30,
            message="the tapped grade's row was not shown")
        save_screenshot(driver, "grades_parent_point_tapped")
        close_tile(driver)

        open_side_panel(driver)
        switch_in_side_panel(driver, "امیر رضایی", "grades_parent_other_child")
        open_tile(driver, GRADES_TILE, "#Karname .timeline-item")
        wait_for(driver, lambda d: {n for n, _, dashed in year_chart(d) or [] if not dashed}
                 == {"ریاضی", "ادبیات فارسی"}, timeout=30,
                 message="the other child's year chart was not drawn")
        assert chart_inside_window(driver)
        save_screenshot(driver, "grades_parent_other_child_year_chart")
    except Exception:
        save_screenshot(driver, "grades_parent_chart_failed")
        raise
    finally:
        driver.quit()


def test_primary_student_sees_the_levels_of_the_year(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("primary"), "3333333334", "student4")
    try:
        open_tile(driver, GRADES_TILE, "#Karname .timeline-item")
        wait_for(driver, year_chart, timeout=30, message="the year chart was not drawn")
        assert [name for name, _, dashed in year_chart(driver) if not dashed] == ["زبان انگلیسی"]
        # The descriptive levels, the best at the top, in place of numbers.
        axis = driver.execute_script(
            "var y = KelvoChart.of('GradeYearChart').scales.y;"
            "return [y.options.reverse, y.ticks.map(function (t) { return t.label; })];")
        assert axis[0] and set(axis[1]) == {"خیلی خوب", "خوب", "قابل قبول", "نیاز به آموزش"}, axis
        assert chart_inside_window(driver)
        save_screenshot(driver, "grades_primary_year_chart")
    finally:
        driver.quit()
