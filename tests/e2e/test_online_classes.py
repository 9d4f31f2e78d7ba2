"""Online classes in the real window against the demo servers and the
conferencing stand-in: a manager schedules a class for today with a title
holding commas, quotes and a line break; a student joins before the teacher
and sees the waiting card; the teacher starts the meeting; the student's
client opens the class in the browser by itself. Around today's class of the
demo school the manager withdraws a cancelled date and cancels it again
through the sheet's calendar, looks at the attendance of each date, admits a
barred student and sees the classes running now; a student lists the
recordings and opens one. The browser is a desktop entry of this module's
own named "Google Chrome", a script that records the arguments it is started
with."""
import os
import pathlib
import sqlite3
import textwrap
import time

import pytest
from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException)
from selenium.webdriver.common.by import By

from selenium.webdriver.support.ui import Select

from conftest import (assert_clear_of_floating_button, at_rest, press_on_window, save_screenshot,
                      wait_for)
from test_home import click_when_free, content_of, signed_in

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

TITLE = 'کلاس آزمایشی e2e، "ویژه" (1)\nجلسه اول'
SHOWN_TITLE = 'کلاس آزمایشی e2e، "ویژه" (1)'


@pytest.fixture(scope="module")
def browser(tmp_path_factory):
    """The desktop's only class browser: records each start's arguments, one
    line each, the arguments separated by a tab."""
    root = tmp_path_factory.mktemp("desktop")
    record = root / "started.txt"
    record.touch()
    program = root / "record-browser"
    program.write_text("#!/bin/sh\nIFS='\t'\nprintf '%%s\\n' \"$*\" >> '%s'\n" % record)
    program.chmod(0o755)
    (root / "data" / "applications").mkdir(parents=True)
    (root / "data" / "applications" / "kelvo-e2e-chrome.desktop").write_text(textwrap.dedent("""\
        [Desktop Entry]
        Type=Application
        Name=Google Chrome
        Exec=%s %%U
        MimeType=x-scheme-handler/http;x-scheme-handler/https;
        """ % program))
    # As a browser's installation registers it for web addresses.
    (root / "config").mkdir()
    (root / "config" / "mimeapps.list").write_text(textwrap.dedent("""\
        [Added Associations]
        x-scheme-handler/http=kelvo-e2e-chrome.desktop;
        x-scheme-handler/https=kelvo-e2e-chrome.desktop;
        """))
    return root, record


def started_program(demo, browser, base_root, user, password):
    """signed_in with the module's desktop: WebDriver starts the program with
    the environment of the moment."""
    root, _ = browser
    desktop = {"XDG_DATA_HOME": str(root / "data"), "XDG_CONFIG_HOME": str(root / "config")}
    saved = {name: os.environ.get(name) for name in desktop}
    os.environ.update(desktop)
    try:
        return signed_in(demo, base_root, user, password)
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def open_online_classes(driver):
    click_when_free(driver, "#HomePageBtn1 button")
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#OnlClsListPlcHolder li, "
                                                                 "#OnlClsListPlcHolder .card"),
             timeout=30, message="the online-class list was not drawn")


def set_value(driver, element_id, value):
    driver.execute_script(
        "var n = document.getElementById(arguments[0]); n.value = arguments[1];"
        "n.dispatchEvent(new Event('input'));", element_id, value)


def tick_class(driver, class_id):
    """Ticks the class until its course select has loaded; only while nothing
    slides: a click during the popup's slide lands on whatever passes under
    it (the date field above, whose calendar then covers the form)."""
    def loaded(d):
        if d.find_elements(By.ID, "CrsSelectClass" + class_id):
            return True
        if at_rest(d) and not d.find_element(By.ID, "OLNC" + class_id).is_selected():
            try:
                d.find_element(By.ID, "OLNC" + class_id).click()
            except (ElementClickInterceptedException, ElementNotInteractableException):
                pass
        return False
    wait_for(driver, loaded, message="the course select of class %s did not load" % class_id)


def choose_start_time(driver, hour, minute):
    """The form shows the new class's 8:00; its wheels, turned as a finger
    turns them, show and keep the time chosen."""
    wait_for(driver, lambda d: d.find_element(By.ID, "OnlClssStartTime").get_attribute("value")
             == "8:00", message="the form does not show the start time")
    wait_for(driver, at_rest)
    driver.find_element(By.ID, "OnlClssStartTime").click()
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".picker.modal-in .picker-column"),
             message="the start time's wheels did not open")
    driver.execute_script("""
        var picker = window.kelvoApp.picker.get('.picker.modal-in');
        picker.cols[2].setValue(arguments[0]);
        picker.cols[0].setValue(arguments[1]);""", hour, minute)
    wait_for(driver, lambda d: d.find_element(By.ID, "OnlClssStartTime").get_attribute("value")
             == "%s:%s" % (hour, minute), message="the wheels' time is not in the field")
    driver.execute_script("window.kelvoApp.picker.close('.picker.modal-in');")
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"))
    wait_for(driver, at_rest)


def database(demo):
    return sqlite3.connect(os.path.join(demo.state_dir, "kelvo.db"), timeout=10)


def test_manager_schedules_and_student_waits_until_the_teacher_starts(demo, browser,
                                                                      tmp_path_factory):
    _, record = browser
    # The manager schedules a class for today, for class 101 and its course.
    driver = started_program(demo, browser, tmp_path_factory.mktemp("manager"),
                             "4444444444", "manager1")
    try:
        open_online_classes(driver)
        save_screenshot(driver, "online_classes_manager_list")
        click_when_free(driver, "#FirstTabFab a")
        wait_for(driver, lambda d: d.find_elements(By.ID, "OLNC101"), timeout=30,
                 message="the form was not drawn")
        set_value(driver, "OnlClssTitle", TITLE)
        # Today's weekday is chosen already; the term covers today.
        set_value(driver, "demo-jcalendar-default", "1400/01/01")
        set_value(driver, "demo-jcalendar-default2", "1420/12/29")
        set_value(driver, "OnlClssDuration", "45")
        choose_start_time(driver, "10", "30")
        tick_class(driver, "101")
        # The form's own check boxes are in the accent, like every other.
        accents = driver.execute_script("""
            var probe = document.createElement('span');
            probe.style.color = 'var(--kv-accent)';
            document.body.appendChild(probe);
            var accent = getComputedStyle(probe).color;
            probe.remove();
            return ['OLNCCheckAll', 'OLNC101'].map(function (id) {
              return getComputedStyle(document.getElementById(id)).accentColor === accent; });""")
        assert accents == [True, True], accents
        save_screenshot(driver, "online_classes_new_form")
        click_when_free(driver, "#OnlClssSaveBtn")
        wait_for(driver, lambda d: SHOWN_TITLE in (content_of(d, "OnlClsListPlcHolder") or ""),
                 timeout=30, message="the new class is not in today's list")
        # Two classes now: the second's last line scrolls clear of the staff's buttons.
        assert_clear_of_floating_button(driver, "FirstTab-pagecontent")
        save_screenshot(driver, "online_classes_manager_saved")
    finally:
        driver.quit()
    with database(demo) as db:
        stored = db.execute("SELECT OnlClssId, OnlClssTitle, OnlClssBBMeetingID FROM OnlineClasses"
                            " WHERE OnlClssTitle LIKE 'کلاس آزمایشی e2e%'").fetchall()
    assert len(stored) == 1 and stored[0][1] == TITLE, stored
    with database(demo) as db:
        assert db.execute("SELECT OnlClssStartTime FROM OnlineClasses WHERE OnlClssId = ?",
                          (stored[0][0],)).fetchone()[0] == 1030
    class_id, meeting = stored[0][0], stored[0][2]

    # The student joins before the teacher and waits.
    driver = started_program(demo, browser, tmp_path_factory.mktemp("student"),
                             "3333333331", "student1")
    try:
        open_online_classes(driver)
        wait_for(driver, lambda d: d.find_elements(By.ID, "OnlClssId-%d" % class_id),
                 message="the student does not see the new class")
        save_screenshot(driver, "online_classes_student_list")
        time.sleep(1)  # the popup has settled: a click lands where it aims
        join = "#OnlClssId-%d [onclick*='OnlineClassOpenUrl']" % class_id
        last_click = [0.0]

        def waiting(d):
            # A click while the popup still slides in may miss: press again.
            if d.find_elements(By.ID, "OnlClssWaitingCard"):
                return True
            if time.monotonic() - last_click[0] > 3:
                last_click[0] = time.monotonic()
                try:
                    d.find_element(By.CSS_SELECTOR, join).click()
                except (ElementClickInterceptedException, ElementNotInteractableException):
                    pass
            return False
        wait_for(driver, waiting, timeout=30, message="no waiting card")
        # The card names the class joined, whatever else the list holds.
        assert "e2e" in content_of(driver, "OnlClssWaitingCard")
        wait_for(driver, lambda d: d.find_element(By.ID, "OnlClssWaitingCard").is_displayed())
        time.sleep(1)
        save_screenshot(driver, "online_classes_waiting_card")
        assert record.read_text() == ""

        # The teacher starts the meeting; the student's client opens it by itself.
        demo.conference("start", meetingID=meeting, teacher="مریم احمدی", participants="1")
        wait_for(driver, lambda d: record.read_text().strip(), timeout=20,
                 message="the class was not opened in the browser")
        lines = record.read_text().splitlines()
        assert len(lines) == 1, lines
        assert lines[0].startswith("http://127.0.0.1:%d/join?meetingID=%s&userID=1003&role=VIEWER"
                                   % (demo.conference_port, meeting)), lines
        wait_for(driver, lambda d: not d.find_element(By.CSS_SELECTOR, ".edit-popup")
                 .is_displayed(), message="the waiting card did not close")
        save_screenshot(driver, "online_classes_student_opened")
    except Exception:
        save_screenshot(driver, "online_classes_student_failed")
        raise
    finally:
        driver.quit()
    with database(demo) as db:
        attended = db.execute("SELECT COUNT(*) FROM OnlineClassParticipants"
                              " WHERE OnlClssPrtcpntOnClssId = ? AND UserId = 1003",
                              (class_id,)).fetchone()[0]
    assert attended == 1


# ---- around today's class of the demo school ----

MANAGER = ("4444444444", "manager1")
STUDENT = ("3333333331", "student1")
TEACHER = ("1111111111", "teacher1")
PARENT = ("2222222222", "parent1")
DEPUTY = ("6666666666", "deputy1")
OPEN_ACTIONS = ".actions-modal.modal-in"
OPEN_SHEET = ".sheet-modal.modal-in"
OPEN_DIALOG = ".dialog.modal-in"


@pytest.fixture(scope="module")
def todays_class(demo):
    """The seeded class held on today's weekday: its id, title and meeting,
    and its cancelled dates (yyyymmdd), a past one and a coming one."""
    with database(demo) as db:
        class_id, title, meeting = db.execute(
            "SELECT OnlClssId, OnlClssTitle, OnlClssBBMeetingID FROM OnlineClasses WHERE OnlClssId ="
            " (SELECT OCCTOnlClssId FROM OnlineClassCancels ORDER BY OCCTId LIMIT 1)").fetchone()
        past, coming = [str(d) for (d,) in db.execute(
            "SELECT OCCtDate FROM OnlineClassCancels WHERE OCCTOnlClssId = ? ORDER BY OCCtDate",
            (class_id,))]
    return {"id": class_id, "title": title, "meeting": meeting, "past": past, "coming": coming}


def choose_action(driver, class_id, action):
    """Opens the action sheet of one class and clicks the named action."""
    click_when_free(driver, "#OnlClssId-%d > a" % class_id)
    group = OPEN_ACTIONS + " .actions-group:first-child"
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, group + " > *"),
             message="the action sheet did not open")
    names = [n.get_attribute("textContent").strip()
             for n in driver.find_elements(By.CSS_SELECTOR, group + " > *")]
    click_when_free(driver, "%s > :nth-child(%d)" % (group, names.index(action) + 1))


def toast_shown(driver, text):
    wait_for(driver, lambda d: any(text in (t.get_attribute("textContent") or "")
                                   for t in d.find_elements(By.CSS_SELECTOR, ".toast")),
             message="no toast saying %r" % text)


def quiet(driver):
    """Waits until no toast, action sheet or closing modal lies over the
    screen and every open popup has slid into place, so that a screenshot
    shows the screen itself."""
    over = []

    def settled(d):
        over[:] = [e.get_attribute("class") for e in d.find_elements(
            By.CSS_SELECTOR, ".toast, .actions-modal, .modal-out, .dialog:not(.modal-in)")]
        over.extend("popup at %s" % p.rect["y"] for p in d.find_elements(
            By.CSS_SELECTOR, ".popup.modal-in") if p.rect["y"] != 0)
        return not over
    try:
        wait_for(driver, settled)
    except Exception:
        raise AssertionError("still over the screen: %s" % over)


def back_key(driver):
    press_on_window("key", "Escape")


def sheet_open(driver):
    return bool(driver.find_elements(By.CSS_SELECTOR, OPEN_SHEET + " #OnlClss-sheet-modal-inner"))


def set_calendar(driver, yyyymmdd):
    """Turns the sheet's inline calendar to a date."""
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR,
                                               "#OnlClss-calendar-inline-container .picker"),
             message="the sheet's calendar was not made")
    driver.execute_script(
        "document.querySelector('#OnlClss-calendar-inline-container .picker').f7Picker"
        ".setValue(arguments[0]);", [yyyymmdd[:4], yyyymmdd[4:6], yyyymmdd[6:]])


def cancels(demo, class_id):
    with database(demo) as db:
        return dict(db.execute("SELECT OCCtDate, OCCTDesc FROM OnlineClassCancels"
                               " WHERE OCCTOnlClssId = ?", (str(class_id),)).fetchall())


def popup_shown(driver, title):
    wait_for(driver, lambda d: title in (content_of(d, "edit-popup-title") or "")
             and d.find_element(By.CSS_SELECTOR, ".edit-popup").is_displayed(),
             timeout=30, message="the popup %r did not open" % title)


def test_manager_withdraws_a_cancelled_date_and_cancels_it_again(demo, browser, todays_class,
                                                                 tmp_path_factory):
    cls, coming = todays_class, todays_class["coming"]
    driver = started_program(demo, browser, tmp_path_factory.mktemp("cancel"), *MANAGER)
    try:
        open_online_classes(driver)
        choose_action(driver, cls["id"], "لغو برگزاری")
        wait_for(driver, sheet_open, message="the cancellation sheet did not open")
        set_calendar(driver, coming)
        quiet(driver)
        wait_for(driver, lambda d: d.find_element(
            By.CSS_SELECTOR, "#OnlClss-calendar-inline-container .picker-column").is_displayed())
        save_screenshot(driver, "online_classes_cancel_sheet")

        # The list of cancelled dates: the past one has no trash link.
        click_when_free(driver, OPEN_SHEET + " #OnlClss-sheet-modal-inner p button")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#OnlClss-sheet-modal-inner li"),
                 message="the cancelled dates were not listed")
        listed = driver.find_element(By.ID, "OnlClss-sheet-modal-inner")
        assert "%s/%s/%s" % (coming[:4], coming[4:6], coming[6:]) in \
            listed.get_attribute("textContent")
        assert len(listed.find_elements(By.CSS_SELECTOR, "li [onclick*='Delete']")) == 1
        quiet(driver)
        save_screenshot(driver, "online_classes_cancelled_dates")
        # The back key returns from the list to the calendar, the sheet stays.
        back_key(driver)
        wait_for(driver, lambda d: d.find_elements(By.ID, "OnlClss-calendar-inline-container"),
                 message="the back key did not return to the calendar")
        assert sheet_open(driver)

        # Withdraw the coming cancellation.
        click_when_free(driver, OPEN_SHEET + " #OnlClss-sheet-modal-inner p button")
        click_when_free(driver, "#OnlClss-sheet-modal-inner li [onclick*='Delete']")
        click_when_free(driver, OPEN_DIALOG + " .dialog-button:last-child")
        toast_shown(driver, "کلاس در این تاریخ برگزار خواهد شد")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR,
                                                       "#OnlClss-sheet-modal-inner li a"),
                 message="the withdrawn date is still listed")
        assert int(coming) not in cancels(demo, cls["id"])
        # The sheet's own back arrow, then a date of another weekday.
        click_when_free(driver, OPEN_SHEET + " .toolbar .right button")
        other = coming[:6] + ("02" if coming[6:] == "01" else "%02d" % (int(coming[6:]) - 1))
        set_calendar(driver, other)
        click_when_free(driver, OPEN_SHEET + " .toolbar .left button")
        toast_shown(driver, "در این تاریخ تعریف نشده است.")
        assert not driver.find_elements(By.CSS_SELECTOR, OPEN_DIALOG)

        # Cancel the coming date again, with a description as typed.
        set_calendar(driver, coming)
        click_when_free(driver, OPEN_SHEET + " .toolbar .left button")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, OPEN_DIALOG + " input"),
                 message="no prompt for the description")
        reason = 'اردو، "علمی" (50%) | روز دوم'
        driver.find_element(By.CSS_SELECTOR, OPEN_DIALOG + " input").send_keys(reason)
        quiet(driver)
        save_screenshot(driver, "online_classes_cancel_prompt")
        click_when_free(driver, OPEN_DIALOG + " .dialog-button:last-child")
        toast_shown(driver, "لغو برگزاری کلاس ثبت شد")
        wait_for(driver, lambda d: not sheet_open(d), message="the sheet stayed open after saving")
        assert cancels(demo, cls["id"]).get(int(coming)) == reason

        # Opened again and left with the back key.
        choose_action(driver, cls["id"], "لغو برگزاری")
        wait_for(driver, sheet_open, message="the sheet did not open a second time")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR,
                                                   "#OnlClss-calendar-inline-container .picker"),
                 message="the sheet's calendar was not made")
        back_key(driver)
        wait_for(driver, lambda d: not sheet_open(d), message="the back key left the sheet open")
        assert driver.find_element(By.CSS_SELECTOR, ".FirstTab-popup").is_displayed()
        quiet(driver)
        save_screenshot(driver, "online_classes_cancel_closed")
    except Exception:
        save_screenshot(driver, "online_classes_cancel_failed")
        raise
    finally:
        driver.quit()


def shamsi(yyyymmdd):
    return "%s/%s/%s" % (yyyymmdd[:4], yyyymmdd[4:6], yyyymmdd[6:])


def test_manager_sees_attendance_per_date_and_changes_who_may_attend(demo, browser, todays_class,
                                                                     tmp_path_factory):
    cls = todays_class
    with database(demo) as db:
        dates = [str(d) for (d,) in db.execute(
            "SELECT DISTINCT OnlClssPrtcpntLoginDate FROM OnlineClassParticipants"
            " WHERE OnlClssPrtcpntOnClssId = ? ORDER BY 1", (cls["id"],))]
    assert len(dates) == 2
    driver = started_program(demo, browser, tmp_path_factory.mktemp("attendance"), *MANAGER)
    try:
        open_online_classes(driver)
        choose_action(driver, cls["id"], "لیست حاضرین")
        popup_shown(driver, "حضور در کلاس آنلاین")
        # The latest date first, with its people and their times of entry.
        wait_for(driver, lambda d: "08:12" in (content_of(d, "OnlClssPrtcpntStdList") or ""),
                 message="the latest date's attendance was not shown")
        select = Select(driver.find_element(By.ID, "OnlineClassDateSelect"))
        assert [o.get_attribute("value") for o in select.options] == dates
        assert select.first_selected_option.get_attribute("value") == dates[-1]
        assert "سارا رضایی" in content_of(driver, "OnlClssPrtcpntStdList")
        quiet(driver)
        save_screenshot(driver, "online_classes_attendance")
        select.select_by_value(dates[0])
        wait_for(driver, lambda d: "07:58" in (content_of(d, "OnlClssPrtcpntStdList") or ""),
                 message="the older date's attendance was not shown")
        assert "08:12" not in content_of(driver, "OnlClssPrtcpntStdList")
        back_key(driver)
        wait_for(driver, lambda d: not d.find_element(By.CSS_SELECTOR, ".edit-popup")
                 .is_displayed(), message="the back key left the attendance open")

        # The access list: 1011 is barred, 1003 admitted; a click changes each.
        choose_action(driver, cls["id"], "مجوز استفاده")
        popup_shown(driver, "مجوز استفاده از کلاس آنلاین")
        wait_for(driver, lambda d: d.find_elements(By.ID, "lI1011"),
                 message="the access list was not drawn")
        assert not driver.find_element(By.ID, "OCDU1011").is_selected()
        assert driver.find_element(By.ID, "OCDU1003").is_selected()
        quiet(driver)
        save_screenshot(driver, "online_classes_access_list")

        def barred():
            with database(demo) as db:
                return {u for (u,) in db.execute("SELECT UserId FROM OnlineClassDeniedUsers"
                                                 " WHERE OnlClssId = ?", (cls["id"],))}
        for user, now_barred in (("1011", False), ("1003", True), ("1003", False)):
            click_when_free(driver, "#lI" + user)
            wait_for(driver, lambda d: d.find_element(By.ID, "OCDU" + user).is_selected()
                     != now_barred, message="the tick of %s did not change" % user)
            toast_shown(driver, "با موفقیت ثبت شد")
            assert (int(user) in barred()) == now_barred
            quiet(driver)
        # The row says it in words, not by its colour alone.
        assert "kv-barred" not in driver.find_element(By.ID, "lI1011").get_attribute("class")
        assert driver.find_element(By.ID, "OCDUState1011").text == "مجاز"
        save_screenshot(driver, "online_classes_access_changed")
        back_key(driver)
        wait_for(driver, lambda d: not d.find_element(By.CSS_SELECTOR, ".edit-popup")
                 .is_displayed(), message="the back key left the access list open")
    except Exception:
        save_screenshot(driver, "online_classes_attendance_failed")
        raise
    finally:
        driver.quit()


def running_today(demo, todays_class):
    """The running meetings of the classes listed today, as the manager's
    view counts them: (meetings, attendees)."""
    with database(demo) as db:
        listed = {m for (m,) in db.execute(
            "SELECT OnlClssBBMeetingID FROM OnlineClasses WHERE OnlClssStartDay ="
            " (SELECT OnlClssStartDay FROM OnlineClasses WHERE OnlClssId = ?)",
            (todays_class["id"],))}
    running = [m for m in demo.conference("state").values()
               if m["running"] and m["meetingID"] in listed]
    return len(running), sum(len(m["attendees"]) for m in running)


@pytest.mark.parametrize("who", [MANAGER, DEPUTY], ids=["manager", "deputy"])
def test_staff_see_the_classes_running_now(demo, browser, todays_class, tmp_path_factory, who):
    cls = todays_class
    # A meeting the school does not know comes first and is left out.
    demo.conference("start", meetingID="outside-1", name="جلسه بیرونی", participants="4")
    demo.conference("start", meetingID=cls["meeting"], teacher="زهرا کریمی", participants="2")
    driver = started_program(demo, browser, tmp_path_factory.mktemp("running"), *who)
    try:
        open_online_classes(driver)
        click_when_free(driver, "#FirstTabFab .fab-right-bottom a")
        popup_shown(driver, "وضعیت کلاس های آنلاین")
        view = lambda: content_of(driver, "edit-popup-pagecontent") or ""  # noqa: E731
        wait_for(driver, lambda d: "زهرا کریمی" in view(), message="the running class is not shown")
        meetings, attendees = running_today(demo, cls)
        assert "تعداد کلاس : %d" % meetings in view()
        assert "تعداد کل حاضرین : %d" % attendees in view()
        assert cls["title"] in view() and "جلسه بیرونی" not in view()
        # The teacher's presence and the recording, each one whole sentence.
        assert "معلم حضور دارد" in view() and "جلسه ضبط میشود" in view()
        quiet(driver)
        save_screenshot(driver, "online_classes_running_" + who[1])

        # The class ends; the view's refresh button shows it gone.
        demo.conference("end", meetingID=cls["meeting"])
        click_when_free(driver, "#edit-popup-pagecontent .card .kv-icon-btn")
        wait_for(driver, lambda d: cls["title"] not in view(),
                 message="the ended class is still shown after a refresh")
        meetings, _ = running_today(demo, cls)
        assert "تعداد کلاس : %d" % meetings in view()
        back_key(driver)
        wait_for(driver, lambda d: not d.find_element(By.CSS_SELECTOR, ".edit-popup")
                 .is_displayed(), message="the back key left the running classes open")
    except Exception:
        save_screenshot(driver, "online_classes_running_failed_" + who[1])
        raise
    finally:
        demo.conference("end", meetingID="outside-1")
        driver.quit()


# Students and parents have a button on the class's item, a teacher the
# class's actions.
@pytest.mark.parametrize("role", ["student", "parent", "teacher"])
def test_recordings_are_listed_and_one_opens_in_the_browser(demo, browser, todays_class,
                                                            tmp_path_factory, role):
    cls = todays_class
    _, record = browser
    started_before = len(record.read_text().splitlines())
    driver = started_program(demo, browser, tmp_path_factory.mktemp("recordings"),
                             *{"student": STUDENT, "parent": PARENT, "teacher": TEACHER}[role])
    try:
        open_online_classes(driver)
        if role != "teacher":
            click_when_free(driver, "#OnlClssId-%d [onclick*='OnlineClassRecordedUrl']"
                            % cls["id"])
        else:
            choose_action(driver, cls["id"], "جلسات ضبط شده")
        popup_shown(driver, "جلسات کلاس آنلاین")
        assert cls["title"] in content_of(driver, "edit-popup-title")
        items = "#edit-popup-pagecontent li"
        wait_for(driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, items)) == 2,
                 message="the two recordings were not listed")
        listed = content_of(driver, "edit-popup-pagecontent")
        # Started at 1700000000 s (14 November 2023, UTC), 50 MB.
        assert "1402/08/23" in listed and "مشاهده" in listed
        quiet(driver)
        save_screenshot(driver, "online_classes_recordings_" + role)
        # The long title is shown whole (wrapped, never cut off with an
        # ellipsis), and its lines all end at the right.
        ends, whole = driver.execute_script("""
            var span = document.querySelector('#edit-popup-title span');
            var r = document.createRange(); r.selectNodeContents(span);
            return [Array.from(r.getClientRects()).map(function (l) { return l.right; }),
                    span.scrollWidth <= span.clientWidth + 1];""")
        assert whole and ends and max(ends) - min(ends) < 2, ends
        click_when_free(driver, items + ":first-child a")
        wait_for(driver, lambda d: len(record.read_text().splitlines()) > started_before,
                 message="the recording was not opened in the browser")
        opened = record.read_text().splitlines()[started_before:]
        assert len(opened) == 1 and opened[0].startswith(
            "http://127.0.0.1:%d/playback?recordID=rec-%d-1" % (demo.conference_port, cls["id"])), \
            opened
    except Exception:
        save_screenshot(driver, "online_classes_recordings_failed_" + role)
        raise
    finally:
        driver.quit()
