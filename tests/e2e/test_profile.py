"""The profile tab in the real window against the demo servers: a teacher
edits the profile with free text and Persian digits, changes the profile
picture in the desktop's file chooser and sees it after signing in again; a
parent chooses the other child in the side panel and sees that child's
picture and name on the home card; a teacher of the service's own school
registers an identity tag typed in Persian digits."""
import os
import pathlib
import shutil
import sqlite3

import pytest
from selenium.webdriver.common.by import By

from conftest import press_on_window, save_screenshot, settled, wait_for, western
from test_chat import choose_in_file_chooser
from test_home import (click_when_free, content_of, open_side_panel, signed_in,
                       switch_in_side_panel, text_of)

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))
DEVSERVER = pathlib.Path(__file__).resolve().parents[2] / "devserver"

CITY = "تهران, \"غرب\" (۲) 50% | شمالی"
MISSING_SECTIONS = ("section not available: ProfileValue",
                    "section not available: SetParenImage")


@pytest.fixture
def program_log(tmp_path, monkeypatch):
    """The program's own log of the starts in this test, unless the run
    keeps one already."""
    if os.environ.get("KELVO_PROGRAM_LOG"):
        return None
    log = tmp_path / "program.log"
    monkeypatch.setenv("KELVO_PROGRAM_LOG", str(log))
    return log


def assert_no_missing_section(log):
    if log is not None and log.exists():
        text = log.read_text(errors="replace")
        for line in MISSING_SECTIONS:
            assert line not in text


def picture(driver, element_id):
    """The picture's source once it has loaded, else None."""
    return driver.execute_script(
        "var i = document.getElementById(arguments[0]);"
        "return i && i.complete && i.naturalWidth > 0 ? i.getAttribute('src') : null;",
        element_id)


def at_rest(driver):
    """No toast, dialog or popup left over the screen, nor one still moving."""
    wait_for(driver, lambda d: d.execute_script(
        "return !document.querySelector('.toast, .dialog.modal-in') && "
        "[].every.call(document.querySelectorAll('.popup'), function (p) {"
        "  return getComputedStyle(p).display === 'none'; });"),
        message="something stayed over the screen")


def open_profile(driver, user_id):
    click_when_free(driver, "#TabLink2")
    wait_for(driver, lambda d: picture(d, "ProfileImg-%s" % user_id),
             message="the profile picture never showed")


def stored(demo, sql, *params):
    with sqlite3.connect(demo.database, timeout=10) as db:
        return db.execute(sql, params).fetchone()


def test_teacher_edits_the_profile_and_changes_the_picture(demo, tmp_path_factory, tmp_path,
                                                           program_log):
    teacher = signed_in(demo, tmp_path_factory.mktemp("teacher"), "1111111111", "teacher1")
    try:
        open_profile(teacher, 1001)
        view = content_of(teacher, "tab-2")
        # Loaded at sign-in: the field and code of a teacher.
        assert "ریاضی محض" in view and "770011" in view and "( معلم )" in view
        save_screenshot(teacher, "profile_tab")

        # The edit form is a place of its own: Escape closes it and leaves the tab.
        click_when_free(teacher, "#ProfileEdit")
        wait_for(teacher, lambda d: d.find_elements(By.ID, "Profile-AddrCity"),
                 message="the edit form never opened")
        settled(teacher, ".panel-popup")
        press_on_window("key", "Escape")
        at_rest(teacher)
        assert teacher.find_element(By.ID, "tab-2").is_displayed()
        assert not teacher.find_elements(By.CSS_SELECTOR, ".dialog")

        click_when_free(teacher, "#ProfileEdit")
        wait_for(teacher, lambda d: d.find_elements(By.ID, "Profile-AddrCity"),
                 message="the edit form never opened")
        settled(teacher, ".panel-popup")
        assert "Profile-Fathername" not in content_of(teacher, "panel-popup-page")
        for element_id, typed in (("Profile-AddrCity", CITY), ("Profile-AddrFloor", "۵")):
            field = teacher.find_element(By.ID, element_id)
            field.clear()
            field.send_keys(typed)
        teacher.execute_script("document.activeElement.blur()")
        save_screenshot(teacher, "profile_edit_form")
        click_when_free(teacher, ".panel-popup .kv-btn-primary")
        wait_for(teacher, lambda d: "طبقه 5" in (content_of(d, "tab-2") or ""),
                 message="the saved profile never showed")
        wait_for(teacher, lambda d: not d.find_elements(By.CSS_SELECTOR, ".panel-popup.modal-in"),
                 message="the edit form stayed open after saving")
        assert western(CITY) in content_of(teacher, "tab-2")
        assert stored(demo, "SELECT AddrCity, AddrFloor FROM Profiles WHERE UserId = 1001") == \
            (CITY, "5")
        at_rest(teacher)
        save_screenshot(teacher, "profile_saved")
        # The lower rows: the tab scrolls, the last row clears the tab bar.
        teacher.execute_script("var t = document.getElementById('tab-2'); t.scrollTop = t.scrollHeight;")
        wait_for(teacher, lambda d: d.execute_script(
            "var t = document.getElementById('tab-2'), rows = t.querySelectorAll('.kv-label-value');"
            "var last = rows[rows.length - 1].getBoundingClientRect();"
            "return last.bottom <= document.getElementById('toolbarma').getBoundingClientRect().top;"),
            message="the last profile row stays under the tab bar")
        save_screenshot(teacher, "profile_saved_address")
        teacher.execute_script("document.getElementById('tab-2').scrollTop = 0;")

        chosen = tmp_path / "new-face.png"
        shutil.copy(DEVSERVER / "files" / "u1005.png", chosen)
        click_when_free(teacher, "#ProfilePicChange")
        choose_in_file_chooser(str(chosen))
        wait_for(teacher, lambda d: "1001-" in (picture(d, "ProfileImg-1001") or ""), timeout=40,
                 message="the new picture never showed in the profile")
        [name] = stored(demo, "SELECT UserPic FROM Users WHERE UserId = 1001")
        assert name.startswith("1001-") and name.endswith(".png")
        assert (pathlib.Path(demo.state_dir) / "ftp" / name).read_bytes() == chosen.read_bytes()
        at_rest(teacher)
        save_screenshot(teacher, "profile_picture_changed")
    finally:
        teacher.quit()

    # Signed in again from a fresh folder: the picture comes from the server.
    again = signed_in(demo, tmp_path_factory.mktemp("teacher-again"), "1111111111", "teacher1")
    try:
        wait_for(again, lambda d: (picture(d, "HomeProfileImg-1001") or "").endswith(name),
                 message="the home card never showed the new picture")
        save_screenshot(again, "profile_picture_after_sign_in")
        open_profile(again, 1001)
        assert picture(again, "ProfileImg-1001").endswith(name)
        save_screenshot(again, "profile_tab_after_sign_in")
    finally:
        again.quit()
    assert_no_missing_section(program_log)


def test_parent_chooses_the_other_child_and_sees_its_picture(demo, tmp_path_factory,
                                                             program_log):
    parent = signed_in(demo, tmp_path_factory.mktemp("parent"), "2222222222", "parent1")
    try:
        wait_for(parent, lambda d: text_of(d, "ClassOrStdName") == "سارا رضایی",
                 message="the first child never showed on the home card")
        wait_for(parent, lambda d: (picture(d, "HomeProfileImg-1002") or "").endswith("u1003.png"),
                 message="the first child's picture never showed")
        open_side_panel(parent)
        switch_in_side_panel(parent, "امیر رضایی", "profile_parent_child_chosen")
        wait_for(parent, lambda d: (picture(d, "HomeProfileImg-1002") or "").endswith("u1004.png"),
                 message="the other child's picture never showed on the home card")
        assert (picture(parent, "Teacher-Picture") or "").endswith("u1004.png")
        assert "امیر رضایی" in parent.find_element(By.ID, "tab-1").text
        save_screenshot(parent, "profile_parent_child_picture")
    finally:
        parent.quit()
    assert_no_missing_section(program_log)


def test_a_teacher_of_the_services_own_school_registers_a_tag(demo, tmp_path_factory):
    # The tag entry is offered in the service's own school; the teacher is
    # moved there for this walk.
    with sqlite3.connect(demo.database, timeout=10) as db:
        db.execute("UPDATE Users SET UserSchlId = 2 WHERE UserId = 1001")
    teacher = signed_in(demo, tmp_path_factory.mktemp("tag"), "1111111111", "teacher1")
    try:
        open_side_panel(teacher)
        assert "ثبت تگ" in content_of(teacher, "PanelContent")
        click_when_free(teacher, "#PanelContent a[onclick*='PanelListClick'][onclick*='[2]']")
        wait_for(teacher, lambda d: text_of(d, "CurrentTagId") == "990001",
                 message="the tag registered now never showed")
        settled(teacher, ".panel-popup")
        save_screenshot(teacher, "profile_tag_form")
        for element_id in ("TagId", "ReTagId"):
            teacher.find_element(By.ID, element_id).send_keys("۷۷۱۲")
        teacher.execute_script("document.activeElement.blur()")
        click_when_free(teacher, ".panel-popup .kv-btn-primary")
        wait_for(teacher, lambda d: not d.find_elements(By.CSS_SELECTOR, ".panel-popup.modal-in"),
                 message="the tag form stayed open after saving")
        assert stored(demo, "SELECT TeachTagId FROM TeacherTags WHERE UserId = 1001") == (7712,)
        at_rest(teacher)
        save_screenshot(teacher, "profile_tag_saved")
    finally:
        teacher.quit()
        with sqlite3.connect(demo.database, timeout=10) as db:
            db.execute("UPDATE Users SET UserSchlId = 1 WHERE UserId = 1001")
