"""The home screen against the reference server: a teacher and a parent sign
in, see their tiles and profile card, open the side panel, switch class or
child, and open the chat tab's contact segments."""
import os
import pathlib
import sqlite3
import time

import pytest
from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException,
                                        StaleElementReferenceException)
from selenium.webdriver.common.by import By

from conftest import (DEMO_PARENT, click_still, close_cheque_notice, save_screenshot, shown_text,
                      start_program, wait_for)

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))


LONG_LATIN_NAME = "Kelvo International Model High School of Tehran"


def signed_in(demo, base_root, user, password, extra_args=()):
    """The program in a base folder of its own (no stored sign-in from other
    tests), signed in and in the school part; driver.kelvo_files is the
    folder of its downloaded copies. extra_args go to the program as well."""
    cwd = base_root / "work" / "cwd"
    cwd.mkdir(parents=True)
    (base_root / "KelvoAppUI").symlink_to(RUN_DIR / "KelvoAppUI")
    env = demo.client_env
    driver = start_program("--api-primary=" + env["KELVO_API_PRIMARY"],
                           "--api-fallback=" + env["KELVO_API_FALLBACK"],
                           "--ftp-host=" + env["KELVO_FTP_HOST"],
                           "--ftp-port=" + env["KELVO_FTP_PORT"], *extra_args,
                           base_dir=str(cwd))
    try:
        wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
                 message="the first page never loaded")
        driver.find_element(By.ID, "demo-username-1").send_keys(user)
        driver.find_element(By.ID, "demo-password-1").send_keys(password)
        driver.find_element(By.ID, "LoginBtn").click()
        wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool"), timeout=30,
                 message="the work-mode page never appeared")
        driver.find_element(By.ID, "WorkModeSchool").click()
        wait_for(driver, lambda d: d.find_elements(By.ID, "HomePageBtn13"),
                 message="the home tiles never appeared")
        if user == DEMO_PARENT:
            close_cheque_notice(driver)
    except Exception:
        save_screenshot(driver, "home_sign_in_failed_" + user)
        driver.quit()
        raise
    driver.kelvo_files = cwd / "files"
    return driver


def text_of(driver, element_id):
    """The element's shown text; None while it is missing or being redrawn."""
    try:
        found = driver.find_elements(By.ID, element_id)
        return found[0].text if found else None
    except StaleElementReferenceException:
        return None


def content_of(driver, element_id):
    """All text under the element, laid out or not."""
    try:
        found = driver.find_elements(By.ID, element_id)
        return found[0].get_attribute("textContent") if found else None
    except StaleElementReferenceException:
        return None


# The other modules import it from here.
click_when_free = click_still


def open_side_panel(driver):
    click_when_free(driver, "#MsinPage_Navbar .panel-open")
    wait_for(driver, lambda d: "تغییر رمز عبور" in (content_of(d, "PanelContent") or ""),
             message="the side panel's entries never appeared")
    wait_for(driver, lambda d: d.find_element(By.ID, "panel-right").is_displayed())


def choose_in_selector(driver, name):
    last_click = [0.0]

    def opened(d):
        if "accordion-item-opened" in d.find_element(By.ID, "AcStdOrClass").get_attribute("class"):
            return True
        # A click while the panel still slides in may miss: press again, but
        # never faster than the accordion itself opens.
        if time.monotonic() - last_click[0] > 1.5:
            last_click[0] = time.monotonic()
            try:
                d.find_element(By.CSS_SELECTOR, "#AcStdOrClass > a").click()
            except (ElementClickInterceptedException, ElementNotInteractableException):
                pass
        return False
    wait_for(driver, opened, message="the selector never opened")

    def click_choice(d):
        # The accordion may still be sliding open: retry until the click lands.
        for label in d.find_elements(By.CSS_SELECTOR, "#AcStdOrClass label.item-radio"):
            if label.get_attribute("textContent") == name and label.is_displayed():
                try:
                    label.click()
                    return True
                except (ElementClickInterceptedException, ElementNotInteractableException):
                    return False
        return False
    wait_for(driver, click_choice, message="the choice %s could not be clicked" % name)


@pytest.fixture(scope="module")
def teacher(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("teacher"), "1111111111", "teacher1")
    yield driver
    driver.quit()


def test_teacher_sees_tiles_profile_card_and_badges(teacher):
    wait_for(teacher, lambda d: text_of(d, "ClassOrStdName") == "هفتم الف",
             message="the first class never showed on the profile card")
    card = teacher.find_element(By.ID, "tab-1").text
    assert "مریم احمدی" in card and "(معلم)" in card
    assert "دبیرستان نمونه کلوو" in card
    tiles = teacher.find_elements(By.CSS_SELECTOR, "[id^=HomePageBtn]")
    assert len(tiles) == 14
    # A teacher's school has pre-registration, but the tile is a parent's.
    assert not teacher.find_element(By.ID, "HomePageBtn0").is_displayed()
    # The demo teacher has two unseen homework items.
    wait_for(teacher, lambda d: d.find_element(By.ID, "BgHomework").text == "2",
             message="the homework badge never showed")
    # The tiles' grid lines up with the profile card's edges.
    card, grid = teacher.execute_script(
        "return [document.getElementById('HomeProfileCard').getBoundingClientRect(),"
        " document.querySelector('.kv-tile-grid').getBoundingClientRect()];")
    assert abs(card["left"] - grid["left"]) < 1 and abs(card["right"] - grid["right"]) < 1, (card, grid)
    save_screenshot(teacher, "home_teacher")


def test_teacher_bus_tile_is_not_a_teachers_section(teacher):
    teacher.find_element(By.CSS_SELECTOR, "#HomePageBtn4 button").click()
    wait_for(teacher, lambda d: shown_text(d, ".toast.modal-in .toast-text") ==
             "قسمت سرويس براي کاربري شما فعال نيست.",
             message="the bus tile's toast never appeared")
    wait_for(teacher, lambda d: shown_text(d, ".toast.modal-in .toast-text") is None,
             message="the toast never went away")


def switch_in_side_panel(driver, name, screenshot):
    """Chooses name in the open side panel's selector; the profile card
    follows and the panel closes by itself."""
    choose_in_selector(driver, name)
    wait_for(driver, lambda d: text_of(d, "ClassOrStdName") == name,
             message="the choice %s never reached the profile card" % name)
    wait_for(driver, lambda d: not d.find_element(By.ID, "panel-right").is_displayed(),
             message="the side panel stayed open after the choice")
    save_screenshot(driver, screenshot)


def rows_out_of_line(driver, list_css):
    """The rows of a contact list whose name does not sit beside its picture,
    centred on it."""
    return driver.execute_script("""
        return Array.from(document.querySelectorAll(arguments[0] + ' li')).filter(function (li) {
          var img = li.querySelector('.item-media img'), title = li.querySelector('.item-title');
          if (!img || !title) return true;
          var a = img.getBoundingClientRect(), b = title.getBoundingClientRect();
          var centred = Math.abs((b.top + b.bottom) / 2 - (a.top + a.bottom) / 2) <= 3;
          return !(centred && b.right <= a.left);
        }).map(function (li) { return li.textContent.trim(); });""", list_css)


def open_contact_segment(driver, role, segment, contact):
    """The chat tab, then one contact segment; its buttons are plain commands.
    The tab's conversations list comes first, so that it cannot land over the
    segment."""
    click_when_free(driver, "#TabLink3")
    wait_for(driver, lambda d: content_of(d, "navbar-title") == "پیام",
             message="the chat tab's conversations never showed")
    driver.execute_script("KelvoCommand('SegmentActivChange', ['%d', '1', '%d'])" % (role, segment))
    wait_for(driver, lambda d: contact in (content_of(d, "tab-3") or ""),
             message="segment %d never listed %s" % (segment, contact))


def test_teacher_switches_class_in_the_side_panel(teacher):
    open_side_panel(teacher)
    panel = content_of(teacher, "PanelContent")
    assert "ثبت کد مدرسه" not in panel  # an approved account in a member school
    assert content_of(teacher, "Teacher-Firstname") == "مریم"
    # Every entry's icon shows whole inside the panel, not cut by its edge.
    outside = teacher.execute_script("""
        var panel = document.getElementById('panel-right').getBoundingClientRect();
        return Array.from(document.querySelectorAll('#PanelContent .item-media i'))
          .filter(function (icon) {
            var r = icon.getBoundingClientRect();
            return r.width === 0 || r.left < panel.left || r.right > panel.right;
          }).map(function (icon) { return icon.textContent.trim(); });""")
    assert outside == []
    # The selector's icon and the entries' icons are drawn in one colour.
    colours = teacher.execute_script(
        "return Array.from(document.querySelectorAll('#PanelContent .item-media i'))"
        ".map(function (icon) { return getComputedStyle(icon).color; });")
    assert len(colours) > 1 and len(set(colours)) == 1, colours
    save_screenshot(teacher, "home_side_panel_teacher")
    switch_in_side_panel(teacher, "هشتم ب", "home_class_switched")


def test_teacher_contact_segments(teacher):
    open_contact_segment(teacher, 1, 1, "سارا رضایی")
    segments = teacher.find_elements(By.CSS_SELECTOR, "#tab-3 .segmented button")
    assert [s.get_attribute("textContent") for s in segments] == ["دانش آموز", "والدین", "همکاران"]
    segments[1].click()
    wait_for(teacher, lambda d: "علی رضایی" in (content_of(d, "tab-3") or ""),
             message="the parents' segment never listed its contacts")
    save_screenshot(teacher, "home_contacts_teacher")
    assert content_of(teacher, "navbar-title") == "مخاطبین"
    # Picture and name share one row, the name beside the picture.
    assert rows_out_of_line(teacher, "#tab-3 .list") == []


@pytest.fixture(scope="module")
def parent(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("parent"), "2222222222", "parent1")
    yield driver
    driver.quit()


def test_parent_sees_the_first_child_and_switches_to_the_other(parent):
    wait_for(parent, lambda d: text_of(d, "ClassOrStdName") == "سارا رضایی",
             message="the first child never showed on the profile card")
    card = parent.find_element(By.ID, "tab-1").text
    assert "علی رضایی" in card and "(والد)" in card
    assert parent.find_element(By.ID, "HomePageBtn0").is_displayed()
    open_side_panel(parent)
    switch_in_side_panel(parent, "امیر رضایی", "home_child_switched")


def test_parent_driver_segment(parent):
    # The demo school has the parents-drivers chat open.
    open_contact_segment(parent, 2, 3, "رضا جعفری")
    save_screenshot(parent, "home_contacts_parent")


# Student 4 is alone in the primary class (student 2 owes the demo's
# mandatory survey, which would hold the home screen).
@pytest.fixture(scope="module")
def student4(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("student4"), "3333333334", "student4")
    yield driver
    driver.quit()


def test_an_empty_contact_segment_says_there_is_nobody(student4):
    # Student 4 has no conversations, so the chat tab opens on the contacts
    # to start one with; and no classmates in the demo school.
    click_when_free(student4, "#TabLink3")
    wait_for(student4, lambda d: d.find_elements(By.CSS_SELECTOR, "#tab-3 .segmented button"),
             message="the contact segments never showed")
    click_when_free(student4, "#tab-3 .segmented button:nth-child(2)")
    wait_for(student4, lambda d: "مخاطبی برای نمایش وجود ندارد" in (content_of(d, "tab-3") or ""),
             message="the empty friends segment never said so")
    save_screenshot(student4, "home_contacts_empty_segment")


def test_a_long_latin_school_name_keeps_its_case_and_ends_with_an_ellipsis(demo, student4):
    with sqlite3.connect(demo.database) as db:
        db.execute("UPDATE Schools SET schlName = ? WHERE SchlId = 1", (LONG_LATIN_NAME,))
    try:
        student4.execute_script("KelvoCommand('LogOut', [])")
        wait_for(student4, lambda d: d.find_elements(By.ID, "LoginBtn"),
                 message="sign-out never reached the first page")
        wait_for(student4, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "")
        for field, value in (("demo-username-1", "3333333334"), ("demo-password-1", "student4")):
            student4.find_element(By.ID, field).clear()
            student4.find_element(By.ID, field).send_keys(value)
        student4.find_element(By.ID, "LoginBtn").click()
        wait_for(student4, lambda d: d.find_elements(By.CSS_SELECTOR, "#WorkModeSchool > div"),
                 message="the work-mode page never appeared")
        caption = student4.find_element(By.CSS_SELECTOR, "#WorkModeSchool > div")
        assert caption.get_attribute("textContent") == LONG_LATIN_NAME
        shown = student4.execute_script("""
            var c = arguments[0], tile = c.parentElement.getBoundingClientRect(),
                r = c.getBoundingClientRect(), s = getComputedStyle(c);
            return {inside: r.left >= tile.left && r.right <= tile.right,
                    ellipsis: s.textOverflow === 'ellipsis' && c.scrollWidth > c.clientWidth,
                    clear: tile.left >= 8 && tile.right <= window.innerWidth - 8,
                    upperCased: s.textTransform === 'uppercase' ||
                                getComputedStyle(c.parentElement).textTransform === 'uppercase',
                    direction: s.direction};""", caption)
        # Its own case and direction, from its start, ending with an ellipsis.
        assert shown == {"inside": True, "ellipsis": True, "clear": True, "upperCased": False,
                         "direction": "ltr"}
        save_screenshot(student4, "home_work_mode_long_name")
    finally:
        with sqlite3.connect(demo.database) as db:
            db.execute("UPDATE Schools SET schlName = 'دبیرستان نمونه کلوو' WHERE SchlId = 1")


def test_a_drivers_unusable_tiles_are_dimmed_and_still_refuse(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("driver"), "5555555555", "driver1")
    try:
        tiles = driver.execute_script("""
            return Array.from(document.querySelectorAll('[id^=HomePageBtn]'))
              .filter(function (cell) { return cell.offsetParent !== null; })
              .map(function (cell) {
                var b = cell.querySelector('button');
                return [cell.id, b.getAttribute('aria-disabled'), getComputedStyle(b).opacity];
              });""")
        usable = [t[0] for t in tiles if t[1] == "false"]
        dimmed = [t for t in tiles if t[1] == "true"]
        assert usable == ["HomePageBtn4", "HomePageBtn12"], tiles
        assert len(dimmed) == 11 and all(float(t[2]) < 1 for t in dimmed), tiles
        save_screenshot(driver, "home_driver_dimmed_tiles")
        click_when_free(driver, "#HomePageBtn6 button")
        wait_for(driver, lambda d: shown_text(d, ".toast.modal-in .toast-text") ==
                 "قسمت تکاليف براي کاربري شما تعريف نشده است.",
                 message="a dimmed tile's refusal never came")
    finally:
        driver.quit()
