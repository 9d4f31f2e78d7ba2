"""Changing the password in the real window: a demo teacher opens the side
panel's password form, sets a new password, signs out and signs in with it.
The demo servers are this module's own, so other modules keep the seeded
password."""
import os
import pathlib

import pytest
from selenium.webdriver.common.by import By

from conftest import fresh_base_dir, save_screenshot, shown_text, start_program, wait_for
from test_home import click_when_free, content_of, open_side_panel

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

TEACHER = "1111111111"
OLD_PASSWORD = "teacher1"
NEW_PASSWORD = "Changed42"
TOAST = ".toast.modal-in .toast-text"


@pytest.fixture
def driver(demo):
    env = demo.client_env
    started = start_program("--api-primary=" + env["KELVO_API_PRIMARY"],
                            "--api-fallback=" + env["KELVO_API_FALLBACK"],
                            "--ftp-host=" + env["KELVO_FTP_HOST"], "--base-dir=" + fresh_base_dir())
    yield started
    started.quit()


def displayed(driver, element_id):
    found = driver.find_elements(By.ID, element_id)
    return bool(found) and found[0].is_displayed()


def sign_in_to_school(driver, password):
    wait_for(driver, lambda d: displayed(d, "demo-username-1"),
             message="the first page never came up")
    driver.find_element(By.ID, "demo-username-1").send_keys(TEACHER)
    driver.find_element(By.ID, "demo-password-1").send_keys(password)
    driver.find_element(By.ID, "LoginBtn").click()
    wait_for(driver, lambda d: displayed(d, "WorkModeSchool"), timeout=30,
             message="the work-mode page never came up")
    driver.find_element(By.ID, "WorkModeSchool").click()
    wait_for(driver, lambda d: d.find_elements(By.ID, "HomePageBtn13"),
             message="the home tiles never appeared")


def sign_out(driver):
    # The command that every sign-out link of the program sends.
    driver.execute_script("KelvoCommand('LogOut', [])")


def test_teacher_changes_the_password_and_signs_in_with_it(driver):
    sign_in_to_school(driver, OLD_PASSWORD)
    open_side_panel(driver)
    # One account: the password entry comes first.
    click_when_free(driver, "#PanelContent a[onclick*='PanelListClick'][onclick*='[1]']")
    wait_for(driver, lambda d: displayed(d, "Pass") and displayed(d, "RePass"),
             message="the password form never opened")
    assert content_of(driver, "panel-popup-title") == "تغییر رمز عبور"
    driver.find_element(By.ID, "Pass").send_keys(NEW_PASSWORD)
    driver.find_element(By.ID, "RePass").send_keys(NEW_PASSWORD)
    save_screenshot(driver, "password_form")
    click_when_free(driver, "#panel-popup-page .kv-btn-primary")
    wait_for(driver, lambda d: shown_text(d, TOAST) == "با موفقیت ثبت شد",
             message="the change was never confirmed")
    # Success steps back: the form is gone.
    wait_for(driver, lambda d: not displayed(d, "Pass"), message="the form stayed open")
    wait_for(driver, lambda d: shown_text(d, TOAST) is None, message="the toast never went away")

    save_screenshot(driver, "password_changed")

    sign_out(driver)
    sign_in_to_school(driver, NEW_PASSWORD)
    save_screenshot(driver, "password_signed_in_again")
