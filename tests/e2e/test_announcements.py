"""Announcements in the real window against the demo servers: the manager
publishes one to parents with a text holding links, quotes and line breaks;
a parent reads it beside a picture fetched from the file server, and its link
reaches the desktop's URL opener; a student, not in its audience, does not
see it."""
import os
import pathlib
import sqlite3
import time

from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException)
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from conftest import (DEMO_PARENT, RUN_DIR, close_cheque_notice, save_screenshot, shown_text,
                      slid_in, wait_for)
from test_home import click_when_free
from test_typed_text import (driver, first_page, on_page, opened,  # noqa: F401
                             recorded, sign_out)

MANAGER = ("4444444444", "manager1")
PARENT = ("2222222222", "parent1")
STUDENT = ("3333333331", "student1")
TITLE = "جلسه «ویژه» والدین، (پنجشنبه)"
LINK = "https://kelvo.example/e2e/meeting?day=5&hour=18"
TEXT = ("والدین گرامی، جلسه \"ویژه\" ساعت (۱۸) برگزار می شود; 100% | حضور الزامی است.\n"
        "برنامه: " + LINK + "\n"
        "با سپاس 'مدیریت'")
SEEDED_FOR_ALL = "جشنواره ورزشی پاییز"


def sign_in_as(driver, account):
    user, password = account
    if not on_page(driver, "first"):
        sign_out(driver)
    first_page(driver)
    for element_id, value in (("demo-username-1", user), ("demo-password-1", password)):
        field = driver.find_element(By.ID, element_id)
        field.clear()
        field.send_keys(value)
    click_when_free(driver, "#LoginBtn")
    wait_for(driver, lambda d: on_page(d, "main") and d.find_elements(By.ID, "WorkModeSchool"),
             timeout=30, message="not signed in as " + user)
    click_when_free(driver, "#WorkModeSchool")
    wait_for(driver, lambda d: d.find_elements(By.ID, "HomePageBtn12"),
             message="the home tiles never appeared")
    if user == DEMO_PARENT:
        close_cheque_notice(driver)


def open_announcements(driver):
    # The tile lies below the fold, where the tab bar would take the click.
    to_middle(driver, driver.find_element(By.CSS_SELECTOR, "#HomePageBtn12 button"))
    click_when_free(driver, "#HomePageBtn12 button")
    wait_for(driver, lambda d: SEEDED_FOR_ALL in (d.find_element(
        By.ID, "FirstTab-pagecontent").get_attribute("textContent") or ""),
        timeout=30, message="the announcement list never showed")
    wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))


def to_middle(driver, element):
    """Scrolls the page content holding element until element sits in its
    middle; scrolling the document instead would shift the whole window."""
    driver.execute_script(
        "var e = arguments[0], c = e.closest('.page-content');"
        "var r = c.getBoundingClientRect(), t = e.getBoundingClientRect();"
        "c.scrollTop += t.top - r.top - (c.clientHeight - t.height) / 2;", element)


def click_xpath(driver, xpath):
    def attempt(d):
        try:
            d.find_element(By.XPATH, xpath).click()
            return True
        except (ElementClickInterceptedException, ElementNotInteractableException):
            return False
    wait_for(driver, attempt, message="%s could not be clicked" % xpath)


def cards_text(driver):
    return driver.find_element(By.ID, "FirstTab-pagecontent").get_attribute("textContent")


def rows(demo, title):
    with sqlite3.connect(os.path.join(demo.state_dir, "kelvo.db"), timeout=10) as db:
        return db.execute("SELECT RLtext, RLtype, RLImg, RLdate FROM ReleaseNotices WHERE RLtitle = ?",
                          (title,)).fetchall()


def test_manager_publishes_to_parents(demo, driver, tmp_path):  # noqa: F811
    from test_homework import attach
    picture = tmp_path / "poster-e2e.png"
    # Not the avatar: that is also what stands in while a picture is fetched.
    picture.write_bytes((RUN_DIR / "KelvoAppUI" / "img" / "school.png").read_bytes())
    sign_in_as(driver, MANAGER)
    open_announcements(driver)
    # Staff see every audience, each card with its audience line.
    assert "تغییر مسیر سرویس ها" in cards_text(driver)
    wait_for(driver, lambda d: d.execute_script(
        "var i = document.getElementById('EventImg-1'); return i && i.complete && i.naturalWidth > 0;"),
        timeout=30, message="the seeded picture never showed")
    save_screenshot(driver, "announcements_manager_list")

    click_when_free(driver, "#FirstTabFab a")
    wait_for(driver, lambda d: d.find_elements(By.ID, "Description") and
             shown_text(d, ".edit-popup .title") is not None)
    # The popup slides in; a click while it moves may miss.
    wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
    last = [0.0]

    def audience_open(d):
        if "accordion-item-opened" in d.find_element(By.ID, "AcNewEvent").get_attribute("class"):
            return True
        if time.time() - last[0] > 1.5:
            last[0] = time.time()
            click_when_free(d, "#AcNewEvent > a")
        return False
    wait_for(driver, audience_open, message="the audience list never opened")
    last[0] = 0.0

    def parents_chosen(d):
        if d.find_element(By.ID, "EventAudienceLable").text == "والدین":
            return True
        if time.time() - last[0] > 1.5:
            last[0] = time.time()
            click_xpath(d, "//input[@id='Parent']/parent::label")
        return False
    wait_for(driver, parents_chosen, message="parents were never chosen")
    driver.find_element(By.ID, "Title").send_keys(TITLE)
    description = driver.find_element(By.ID, "Description")
    lines = TEXT.split("\n")
    for number, line in enumerate(lines):
        description.send_keys(line)
        if number < len(lines) - 1:
            description.send_keys(Keys.ENTER)
    assert driver.execute_script("return document.getElementById('Description').value") == TEXT
    attach(driver, picture, shown_in="EventFileName")
    save_screenshot(driver, "announcements_manager_form")
    # The text's lines stop short of the field's clear button, where it has one.
    assert driver.execute_script("""
        var t = document.getElementById('Description');
        var button = t.parentElement.querySelector('.input-clear-button');
        if (!button) return true;
        var clear = button.getBoundingClientRect();
        return t.getBoundingClientRect().left + parseFloat(getComputedStyle(t).paddingLeft)
            >= clear.right;""")
    click_when_free(driver, "#SabtOrEditBtn .button")

    wait_for(driver, lambda d: TITLE in cards_text(d), timeout=30,
             message="the new announcement never reached the list")
    stored = rows(demo, TITLE)
    assert len(stored) == 1
    text, audience, image, date = stored[0]
    assert text == TEXT
    assert audience == 2
    # The picture went to the file server under a name of the client's making.
    assert image.startswith("1005-") and image.endswith(".png")
    assert (pathlib.Path(demo.state_dir) / "ftp" / image).read_bytes() == picture.read_bytes()
    assert date > 14000000
    save_screenshot(driver, "announcements_manager_published")


def test_parent_reads_it_and_opens_its_link(demo, driver, opened):  # noqa: F811
    _, record = opened
    sign_in_as(driver, PARENT)
    open_announcements(driver)
    assert TITLE in cards_text(driver)
    # Readers get no audience line and no edit or delete links.
    assert not driver.find_elements(By.CSS_SELECTOR, "#FirstTab-pagecontent [id^=EventRol]")
    assert not driver.find_elements(By.CSS_SELECTOR, "#FirstTab-pagecontent .card-footer")
    # The sports day's picture is fetched from the file server into its own element.
    wait_for(driver, lambda d: d.execute_script(
        "var i = document.getElementById('EventImg-1');"
        "return i && i.src.endsWith('Event-sport.png') && i.complete && i.naturalWidth > 0;"),
        timeout=30, message="the announcement's picture never showed")
    card = driver.execute_script(
        "var title = arguments[0];"
        "return Array.from(document.querySelectorAll('#FirstTab-pagecontent .card'))"
        ".filter(function (c) { return c.textContent.indexOf(title) >= 0; })[0]"
        ".querySelector('p').innerHTML;", TITLE)
    assert card.count("<br>") == 2
    # The new announcement's picture, fetched from the file server (not the
    # stand-in shown while it comes).
    (_, _, image, _), = rows(demo, TITLE)
    wait_for(driver, lambda d: d.execute_script(
        "var title = arguments[0];"
        "var card = Array.from(document.querySelectorAll('#FirstTab-pagecontent .card'))"
        ".filter(function (c) { return c.textContent.indexOf(title) >= 0; })[0];"
        "var i = card && card.querySelector('img[id^=EventImg]');"
        "return !!i && i.src.endsWith('/' + arguments[1]) && i.complete && i.naturalWidth > 0;",
        TITLE, image),
        timeout=30, message="the new announcement's picture never showed")
    save_screenshot(driver, "announcements_parent")

    before = len(recorded(record))
    link = driver.find_element(By.XPATH, "//div[@id='FirstTab-pagecontent']//a[contains(., '%s')]"
                               % LINK.split("?")[0])
    to_middle(driver, link)
    # A click while the popup still slides in lands beside the link.
    wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"))
    link.click()
    wait_for(driver, lambda d: len(recorded(record)) > before, timeout=20,
             message="the link never reached the desktop's browser")
    assert recorded(record)[before:] == [LINK]


def test_student_outside_the_audience_does_not_see_it(demo, driver):  # noqa: F811
    sign_in_as(driver, STUDENT)
    open_announcements(driver)
    assert TITLE not in cards_text(driver)
    assert "جلسه اولیا و مربیان" not in cards_text(driver)
    assert "مسابقه کتابخوانی" in cards_text(driver)
    assert not driver.find_elements(By.CSS_SELECTOR, "#FirstTabFab a")
    save_screenshot(driver, "announcements_student")


def test_manager_edits_and_deletes(demo, driver):  # noqa: F811
    new_title = "جلسه A & B; (تغییر)"
    with sqlite3.connect(os.path.join(demo.state_dir, "kelvo.db"), timeout=10) as db:
        (rl_id,) = db.execute("SELECT RLId FROM ReleaseNotices WHERE RLtitle = ?", (TITLE,)).fetchone()
    sign_in_as(driver, MANAGER)
    open_announcements(driver)
    edit = driver.find_element(By.CSS_SELECTOR, "[id='%d'] .card-footer [aria-label='ویرایش']" % rl_id)
    to_middle(driver, edit)
    save_screenshot(driver, "announcements_manager_card")
    edit.click()
    wait_for(driver, lambda d: slid_in(d, ".edit-popup") and
             d.find_element(By.ID, "Title").get_attribute("value") == TITLE,
             message="the edit form never filled")
    assert driver.find_element(By.ID, "Description").get_attribute("value") == TEXT
    assert driver.find_element(By.ID, "EventAudienceLable").text == "والدین"
    title = driver.find_element(By.ID, "Title")
    title.clear()
    title.send_keys(new_title)
    # The first click may only end the typing (the text area then resizes
    # under the pointer); the button is pressed until the form has gone.
    last = [0.0]

    def saved(d):
        if new_title in cards_text(d) and not slid_in(d, ".edit-popup"):
            return True
        if slid_in(d, ".edit-popup") and time.time() - last[0] > 2:
            last[0] = time.time()
            click_when_free(d, "#SabtOrEditBtn .button")
        return False
    wait_for(driver, saved, timeout=30, message="the edited announcement never reached the list")
    # An edit without a new file keeps the published picture.
    [(text, audience, image, _)] = rows(demo, new_title)
    assert (text, audience) == (TEXT, 2) and image.endswith(".png")

    # The drivers' announcement goes after a yes in the page's confirmation.
    delete = driver.find_element(By.CSS_SELECTOR, "[id='5'] .card-footer [aria-label='حذف']")
    to_middle(driver, delete)
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".toast.modal-in"),
             message="the toast never went")
    delete.click()
    wait_for(driver, lambda d: shown_text(d, ".dialog.modal-in .dialog-text") is not None)
    time.sleep(0.6)  # the dialog fades in
    save_screenshot(driver, "announcements_manager_delete")

    def deleted(d):
        if d.find_element(By.ID, "5").get_attribute("innerHTML") == "":
            return True
        for button in d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in .dialog-button"):
            if button.get_attribute("textContent").strip() == "بله":
                button.click()
        return False
    wait_for(driver, deleted, timeout=30, message="the deleted card stayed")
    assert rows(demo, "تغییر مسیر سرویس ها") == []
