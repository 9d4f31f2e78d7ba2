"""Registration end to end in the real window against the demo servers: a
newcomer registers from the first page with a name holding commas, quotes
and parentheses, types the code the server sent (its log shows it), asks to
join school 1 by its code, the manager approves the newcomer, and the
newcomer then signs in to a teacher's home screen of school 1."""
import os
import pathlib
import re
import sqlite3

from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException)
from selenium.webdriver.common.by import By

from conftest import save_screenshot, settled, start_program, wait_for
from test_home import click_when_free, content_of, open_side_panel, signed_in
from test_finance import assert_one_right_edge

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

NATIONAL_CODE = "1300000001"
PHONE = "09123334455"
FIRST_NAME = "نوید, \"نو\" (تست) 50%"
LAST_NAME = "کاظمی"
SCHOOL_ONE = "دبیرستان نمونه کلوو"


def first_page(demo, base_root):
    """The program at its first page, in a base folder of its own."""
    cwd = base_root / "work" / "cwd"
    cwd.mkdir(parents=True)
    (base_root / "KelvoAppUI").symlink_to(RUN_DIR / "KelvoAppUI")
    env = demo.client_env
    driver = start_program("--api-primary=" + env["KELVO_API_PRIMARY"],
                           "--api-fallback=" + env["KELVO_API_FALLBACK"],
                           "--ftp-host=" + env["KELVO_FTP_HOST"],
                           "--ftp-port=" + env["KELVO_FTP_PORT"], "--base-dir=" + str(cwd))
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
             message="the first page never loaded")
    return driver


def click_xpath(driver, xpath):
    def attempt(d):
        try:
            d.find_element(By.XPATH, xpath).click()
            return True
        except (ElementClickInterceptedException, ElementNotInteractableException):
            return False
    wait_for(driver, attempt, message="%s could not be clicked" % xpath)


def logged_code(demo):
    """The newest code the server sent to the newcomer, from its log."""
    with open(os.path.join(demo.state_dir, "api.log"), encoding="utf-8") as log:
        codes = re.findall(r"code for %s to %s: (\d{6})" % (NATIONAL_CODE, PHONE), log.read())
    return codes[-1] if codes else None


def account(demo):
    with sqlite3.connect(demo.database, timeout=10) as db:
        return db.execute("SELECT UserId, UserSname, UserSchlId, UserRgstFlag FROM Users"
                          " WHERE UserName = ?", (NATIONAL_CODE,)).fetchone()


def assert_inside_window(driver, element_id):
    """The element lies inside the 400 px window and runs right to left."""
    box = driver.execute_script(
        "var e = document.getElementById(arguments[0]); var r = e.getBoundingClientRect();"
        "return [r.left, r.right, getComputedStyle(e).direction];", element_id)
    assert box[0] >= -1 and box[1] <= driver.execute_script("return innerWidth") + 1, box
    assert box[2] == "rtl", box


def test_newcomer_registers_verifies_joins_and_is_approved(demo, tmp_path_factory):
    driver = first_page(demo, tmp_path_factory.mktemp("newcomer"))
    try:
        click_when_free(driver, ".kelvo-links a:first-child")
        wait_for(driver, lambda d: d.find_element(By.ID, "RgstSName").is_displayed(),
                 message="the registration form never opened")
        driver.find_element(By.ID, "RgstSName").send_keys(FIRST_NAME)
        driver.find_element(By.ID, "RgstLName").send_keys(LAST_NAME)
        driver.find_element(By.ID, "RgstPNumber").send_keys(PHONE)
        driver.find_element(By.ID, "RgstMcode").send_keys(NATIONAL_CODE)
        save_screenshot(driver, "registration_form")
        click_when_free(driver, "#RgstSubmit")
        wait_for(driver, lambda d: d.find_elements(By.ID, "RgstSummary")
                 and d.find_element(By.ID, "RgstApprove").is_displayed(),
                 message="the summary never appeared")
        summary = content_of(driver, "RgstSummary")
        assert FIRST_NAME in summary and "نامعتبر" in summary
        assert_inside_window(driver, "RgstSummary")
        save_screenshot(driver, "registration_summary")

        click_when_free(driver, "#RgstApprove")
        wait_for(driver, lambda d: d.find_element(By.ID, "PhInput5").is_displayed(),
                 message="the verification page never appeared")
        wait_for(driver, lambda d: logged_code(demo), message="the server sent no code")
        code = logged_code(demo)
        stored = account(demo)
        assert stored[1] == FIRST_NAME and stored[2] == 2 and stored[3] == 0
        for i, digit in enumerate(code):
            driver.find_element(By.ID, "PhInput%d" % (5 - i)).send_keys(digit)
        # The code reads as it was typed: its first digit in the leftmost box.
        boxes = driver.execute_script(
            "return Array.from(document.querySelectorAll('#PasscodeArea input'))"
            ".sort(function (a, b) { return a.getBoundingClientRect().left -"
            " b.getBoundingClientRect().left; }).map(function (i) { return i.value; }).join('');")
        assert boxes == code
        settled(driver, ".KelvoRegistry")
        assert_one_right_edge(driver, "#VerifySendBtn", "#VerifyPhoneText")
        save_screenshot(driver, "registration_verify")
        click_when_free(driver, "#VerifySendBtn")

        # Signed in; without a school the main page asks for a school code.
        wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool"),
                 message="the verified code did not sign in")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in .dialog-button"),
                 message="the school-code question never came")
        click_xpath(driver, "//*[contains(@class,'modal-in')]"
                            "//*[contains(concat(' ', @class, ' '), ' dialog-button ')]"
                            "[contains(., 'ثبت کد')]")
        wait_for(driver, lambda d: d.find_element(By.ID, "RgstSchlcode").is_displayed(),
                 message="the school-code panel never opened")
        settled(driver, ".panel-popup")
        driver.find_element(By.ID, "RgstSchlcode").send_keys("1001")
        # WebDriver's click on this link is refused now and then under load
        # (nothing lies over it in the screenshots); the link's own click
        # runs the same handler.
        driver.execute_script("document.activeElement.blur();"
                              "document.getElementById('SchoolCodeCheck').click()")
        wait_for(driver, lambda d: SCHOOL_ONE in (content_of(d, "RgstSchoolState") or ""),
                 message="the school of code 1001 never showed")
        save_screenshot(driver, "registration_school_code")
        click_when_free(driver, "#SchoolCodeApprove")
        wait_for(driver, lambda d: account(demo)[2] == 1, message="the join never reached the server")
        assert account(demo)[3] == 0
    except Exception:
        save_screenshot(driver, "registration_failed")
        raise
    finally:
        driver.quit()

    user_id = account(demo)[0]
    manager = signed_in(demo, tmp_path_factory.mktemp("manager"), "4444444444", "manager1")
    try:
        open_side_panel(manager)
        click_xpath(manager, "//*[@id='PanelContent']//a[contains(.,'تایید دانش آموزان')]")
        wait_for(manager, lambda d: d.find_elements(By.ID, "RgstChange%d" % user_id),
                 message="the newcomer is not on the approval list")
        assert "(تایید نشده است.)" in content_of(manager, "RgstName%d" % user_id)
        settled(manager, ".panel-popup")
        save_screenshot(manager, "registration_approval_list")
        click_when_free(manager, "#RgstChange%d" % user_id)
        wait_for(manager, lambda d: "(تایید شده است.)" in (content_of(d, "RgstName%d" % user_id) or ""),
                 message="the approval never showed")
        assert account(demo)[3] == 1
        assert "عدم تایید" in content_of(manager, "Rgstbtn%d" % user_id)
        save_screenshot(manager, "registration_approved")
        # A long name leaves the state readable: no title is cut short.
        assert manager.execute_script(
            "return Array.from(document.querySelectorAll('#RgstedUsers .item-title'))"
            ".every(function (t) { return t.scrollWidth <= t.clientWidth; });")
    finally:
        manager.quit()

    newcomer = signed_in(demo, tmp_path_factory.mktemp("approved"), NATIONAL_CODE, code)
    try:
        tiles = [e for e in newcomer.find_elements(By.CSS_SELECTOR, "[id^='HomePageBtn']")
                 if e.is_displayed()]
        assert len(tiles) > 3, "the approved teacher sees no sections"
        save_screenshot(newcomer, "registration_teacher_home")
    finally:
        newcomer.quit()
