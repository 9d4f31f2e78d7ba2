"""The service-wide classes in the real window against the demo servers: a
student picks grade 7 on the work-mode tile, opens a video course and one of
its sessions, which the desktop's browser shows; registers for a class from
its sheet; and a guest joins a webinar from the first page with a code that
starts with zeros. The desktop's browser is the recording one of the online
classes' walk."""
import os
import sqlite3

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

from conftest import save_screenshot, settled, start_program, wait_for
from test_home import click_when_free, content_of
from test_online_classes import browser, started_program  # noqa: F401  (fixtures)

STUDENT = ("3333333331", "student1")


def grade_page(driver, grade):
    """From the school part back to the work-mode page, then the tile, with
    grade chosen."""
    click_when_free(driver, "#SchoolBack")
    wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeOnlineClass"),
             message="the work-mode page did not come back")
    click_when_free(driver, "#WorkModeOnlineClass")
    wait_for(driver, lambda d: d.find_elements(By.ID, "SOCEduBGradeNum"), timeout=30,
             message="the grade page was not drawn")
    settled(driver, ".FirstTab-popup")
    Select(driver.find_element(By.ID, "SOCEduBGradeNum")).select_by_value(grade)
    wait_for(driver, lambda d: d.execute_script(
        "var s = document.getElementById('SOCEduBGradeNum'); return s.value === arguments[0];",
        grade), message="the grade was not chosen")


def database(demo):  # noqa: F811
    return sqlite3.connect(os.path.join(demo.state_dir, "kelvo.db"), timeout=10)


@pytest.fixture(scope="module")
def student(demo, browser, tmp_path_factory):  # noqa: F811
    driver = started_program(demo, browser, tmp_path_factory.mktemp("student"), *STUDENT)
    yield driver
    driver.quit()


def test_student_opens_a_video_course_session_in_the_browser(demo, browser, student):  # noqa: F811
    _, record = browser
    before = record.read_text()
    try:
        grade_page(student, "7")
        save_screenshot(student, "platform_grade_page")
        # The grade page's three ways on: one even row, each picture above its words.
        tiles = student.execute_script("""
            return Array.from(document.querySelectorAll('[id^="SOnlClssBtn-"]')).map(function (t) {
              var r = t.getBoundingClientRect();
              var pic = t.querySelector('img').getBoundingClientRect();
              var words = t.querySelector('span').getBoundingClientRect();
              return [Math.round(r.top), Math.round(r.width), Math.round(r.height),
                      pic.bottom <= words.top + 1];
            });""")
        assert len(tiles) == 3 and len({tuple(t[:3]) for t in tiles}) == 1, tiles
        assert all(t[3] for t in tiles), tiles
        click_when_free(student, "#SOnlClssBtn-VideoCoursesCrsSelect")
        wait_for(student, lambda d: d.find_elements(By.ID, "VideoCourse-601"), timeout=30,
                 message="the video courses were not listed")
        settled(student, ".edit-popup")
        assert "ریاضی هفتم - فصل به فصل" in content_of(student, "VideoCoursesList")
        # Each cover is fetched from the file server into the local folder,
        # like every other picture, and shown from there.
        wait_for(student, lambda d: d.execute_script(
            "return Array.from(document.querySelectorAll('#VideoCoursesList img'))"
            ".every(function (i) { return i.src.startsWith('file:') &&"
            " /\\/files\\/Cover-60[0-9]\\.png$/.test(i.src) && i.complete && i.naturalWidth > 0; });"),
            timeout=30, message="the covers were not fetched from the file server")
        save_screenshot(student, "platform_video_courses")

        click_when_free(student, "#VideoCourse-601")
        wait_for(student, lambda d: d.find_elements(By.ID, "VideoSessionBtn-6101"), timeout=30,
                 message="the sessions were not listed")
        settled(student, ".edit1-popup")
        assert "راهبردهای حل مسئله" in content_of(student, "VS-6101")
        save_screenshot(student, "platform_video_sessions")

        click_when_free(student, "#VideoSessionBtn-6101")
        wait_for(student, lambda d: record.read_text() != before, timeout=20,
                 message="the session was not opened in the browser")
        opened = record.read_text()[len(before):].splitlines()
        assert opened == ["https://video.kelvo.example/watch/6101"], opened
        with database(demo) as db:
            views = db.execute("SELECT ReviewCount FROM VideoSessions WHERE Id = 6101").fetchone()[0]
        assert views == 155
    except Exception:
        save_screenshot(student, "platform_video_failed")
        raise


def test_student_registers_for_a_class_from_its_sheet(demo, student):  # noqa: F811
    # Back from the sessions and the video page to the grade page.
    click_when_free(student, ".edit1-popup .navbar .link")
    wait_for(student, lambda d: not d.find_elements(By.CSS_SELECTOR, ".edit1-popup.modal-in"),
             message="the sessions stayed open")
    click_when_free(student, ".edit-popup .navbar .link")
    wait_for(student, lambda d: not d.find_elements(By.CSS_SELECTOR, ".edit-popup.modal-in"),
             message="the video page stayed open")
    try:
        click_when_free(student, "#SOnlClssBtn-SOnlClssGetList")
        wait_for(student, lambda d: d.find_elements(By.ID, "Audience502"), timeout=30,
                 message="the class list was not drawn")
        settled(student, ".edit-popup")
        assert "ظرفیت باقیمانده : 20 نفر" in content_of(student, "Audience502")
        # A free class's mark stands above its places left, not beside them
        # in the title's room.
        free, places = student.execute_script("""
            var places = document.getElementById('Audience501');
            var free = places.parentElement.querySelector('.chip').getBoundingClientRect();
            return [free.bottom, places.getBoundingClientRect().top];""")
        assert free <= places + 1, (free, places)
        save_screenshot(student, "platform_class_list")

        click_when_free(student, "#SOnlClssList a[onclick='SOnlClssSheet(502)']")
        wait_for(student, lambda d: d.find_elements(By.ID, "SOnlClssSabtBtn"), timeout=30,
                 message="the class sheet was not drawn")
        wait_for(student, lambda d: d.find_element(By.ID, "SOnlClssSabtBtn").is_displayed())
        assert "150,000 ریال" in content_of(student, "SOnlClssSheet-sheet-modal-inner")
        # The way back is the other sheets' arrow, on the right; the teacher's
        # picture is round.
        back, picture = student.execute_script("""
            var sheet = document.getElementById('SOnlClssSheet-sheet-modal-inner').closest('.sheet-modal');
            var back = sheet.querySelector('.toolbar .kv-icon-btn');
            var r = back.getBoundingClientRect();
            var img = sheet.querySelector('.kv-course-head img');
            return [[back.textContent.trim(), r.left + r.width / 2 > window.innerWidth / 2],
                    getComputedStyle(img).borderTopLeftRadius];""")
        assert back == ["arrow_forward", True], back
        assert picture == "50%", picture
        save_screenshot(student, "platform_class_sheet")

        click_when_free(student, "#SOnlClssSabtBtn")
        wait_for(student, lambda d: content_of(d, "Audience502") == "ظرفیت باقیمانده : 19 نفر",
                 timeout=30, message="the remaining places were not counted down")
        wait_for(student, lambda d: not d.find_elements(
            By.CSS_SELECTOR, ".sheet-modal.modal-in, .sheet-modal.modal-out"),
                 message="the sheet did not close")
        assert "ظرفیت باقیمانده : 19 نفر" in content_of(student, "SOnlClssList")
        save_screenshot(student, "platform_class_registered")
        with database(demo) as db:
            assert db.execute("SELECT COUNT(*) FROM PlatformClassAudience"
                              " WHERE SOnlClssId = 502 AND UserId = 1003").fetchone()[0] == 1

        # The sheet opened again offers withdrawing, which asks first.
        click_when_free(student, "#SOnlClssList a[onclick='SOnlClssSheet(502)']")
        wait_for(student, lambda d: "انصراف از ثبت نام" in (
            content_of(d, "SOnlClssSabtBtn") or ""), timeout=30,
                 message="the sheet does not offer withdrawing")
        click_when_free(student, "#SOnlClssSabtBtn")
        click_when_free(student, ".dialog.modal-in .dialog-button:last-child")
        wait_for(student, lambda d: content_of(d, "Audience502") == "ظرفیت باقیمانده : 20 نفر",
                 timeout=30, message="the withdrawal was not counted")
    except Exception:
        save_screenshot(student, "platform_class_failed")
        raise
    with database(demo) as db:
        assert db.execute("SELECT COUNT(*) FROM PlatformClassAudience"
                          " WHERE SOnlClssId = 502 AND UserId = 1003").fetchone()[0] == 0


def test_a_guest_joins_a_webinar_with_a_code_starting_with_zeros(demo, browser,  # noqa: F811
                                                                tmp_path_factory):
    driver = start_program("--api-primary=" + demo.client_env["KELVO_API_PRIMARY"],
                           "--api-fallback=" + demo.client_env["KELVO_API_FALLBACK"])
    try:
        wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
                 message="the first page never loaded")
        click_when_free(driver, "#WebinarLink")
        wait_for(driver, lambda d: d.find_elements(By.ID, "WebinarJoinBtn"), timeout=30,
                 message="the webinar form was not drawn")
        settled(driver, ".KelvoRegistry")
        driver.find_element(By.ID, "RgstSName").send_keys('نام، "الف"')
        driver.find_element(By.ID, "RgstLName").send_keys("O'Brien (1) 50%")
        driver.find_element(By.ID, "RgstSchlcode").send_keys("0012345")
        save_screenshot(driver, "platform_webinar_form")
        click_when_free(driver, "#WebinarJoinBtn")
        # The webinar has not begun: the attendee is told so.
        wait_for(driver, lambda d: "وبینار مدنظر هنوز آغاز نشده است" in (
            d.execute_script("var n = document.querySelector('.dialog.modal-in');"
                             "return n ? n.textContent : '';") or ""),
                 timeout=30, message="no webinar dialog")
        wait_for(driver, lambda d: d.execute_script(
            "var n = document.querySelector('.dialog.modal-in');"
            "return n && getComputedStyle(n).opacity === '1';"), message="the dialog never settled")
        save_screenshot(driver, "platform_webinar_not_started")
    except Exception:
        save_screenshot(driver, "platform_webinar_failed")
        raise
    finally:
        driver.quit()
    with database(demo) as db:
        guest = db.execute("SELECT FirstName, LastName, Host FROM WebinarGuests"
                           " ORDER BY GuestId DESC LIMIT 1").fetchone()
    assert guest == ('نام، "الف"', "O'Brien (1) 50%", 0)


def test_teacher_starts_an_own_class_of_a_major(demo, browser, tmp_path_factory):  # noqa: F811
    _, record = browser
    before = record.read_text()
    driver = started_program(demo, browser, tmp_path_factory.mktemp("teacher"),
                             "1111111111", "teacher1")
    try:
        grade_page(driver, "10")
        # Grade 10 is chosen by its major.
        wait_for(driver, lambda d: d.find_element(By.ID, "SOCEduBId-10").is_displayed(),
                 message="the major select did not show")
        assert not driver.find_element(By.ID, "SOCEduBId-11").is_displayed()
        Select(driver.find_element(By.ID, "SOCEduBId-10")).select_by_value("10")
        save_screenshot(driver, "platform_teacher_major")
        click_when_free(driver, "#SOnlClssBtn-SOnlClssListUserDefinedCall")
        wait_for(driver, lambda d: d.find_elements(By.ID, "SOnlClssStart-506"), timeout=30,
                 message="the teacher's own classes were not listed")
        settled(driver, ".edit-popup")
        assert "هندسه تحلیلی - بردارها" in content_of(driver, "OnlClssId-506")
        save_screenshot(driver, "platform_teacher_own_classes")
        click_when_free(driver, "#SOnlClssStart-506")
        wait_for(driver, lambda d: record.read_text() != before, timeout=30,
                 message="the class was not opened in the browser")
        opened = record.read_text()[len(before):].splitlines()
        assert len(opened) == 1 and opened[0].startswith(
            "http://127.0.0.1:%d/join?meetingID=kelvo-p506&userID=1001&role=MODERATOR"
            % demo.conference_port), opened
    except Exception:
        save_screenshot(driver, "platform_teacher_failed")
        raise
    finally:
        driver.quit()
    # Starting the class made its meeting known to the conferencing server.
    assert "kelvo-p506" in str(demo.conference("state"))
