"""Signing in against the demo servers: the real program, the real API
server over the demo school, the main page drawn by the client."""
import os
import pathlib
import shutil
import socket
import subprocess
import tempfile

import pytest
from selenium.webdriver.common.by import By

from conftest import click_still, save_screenshot, shown_text, start_program, still, wait_for

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
DEMO = SOURCE_DIR / "devserver" / "demo.sh"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.fixture(scope="module")
def demo():
    """The demo servers on ports of their own, with their state in a
    temporary folder, stopped at the end."""
    state = tempfile.mkdtemp(prefix="kelvo-demo-e2e-")
    env = dict(os.environ, KELVO_DEMO_STATE=state, KELVO_API_PORT=str(free_port()),
               KELVO_API_FALLBACK_PORT=str(free_port()), KELVO_FTP_PORT=str(free_port()))
    started = subprocess.run([str(DEMO), "start"], env=env, capture_output=True, text=True,
                             timeout=120)
    assert started.returncode == 0, started.stderr
    settings = {}
    for line in subprocess.run([str(DEMO), "env"], env=env, capture_output=True, text=True,
                               check=True).stdout.splitlines():
        name, _, value = line.removeprefix("export ").partition("=")
        settings[name] = value
    yield settings
    subprocess.run([str(DEMO), "stop"], env=env, capture_output=True, timeout=60)
    shutil.rmtree(state, ignore_errors=True)


def signed_in(demo, user, password):
    driver = start_program("--api-primary=" + demo["KELVO_API_PRIMARY"],
                           "--api-fallback=" + demo["KELVO_API_FALLBACK"],
                           "--ftp-host=" + demo["KELVO_FTP_HOST"])
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "")
    driver.find_element(By.ID, "demo-username-1").send_keys(user)
    driver.find_element(By.ID, "demo-password-1").send_keys(password)
    driver.find_element(By.ID, "LoginBtn").click()
    return driver


def on_main_page(driver):
    return driver.execute_script("return document.documentElement.dataset.kelvoPage") == "main"


def test_teacher_reaches_the_main_page(demo):
    driver = signed_in(demo, "1111111111", "teacher1")
    try:
        wait_for(driver, on_main_page, timeout=30, message="the main page never loaded")
        wait_for(driver, lambda d: "6.0.1" in d.find_element(By.ID, "MainPage-page").text,
                 timeout=30, message="the work-mode page was not drawn")
        wait_for(driver, lambda d: d.execute_script(
            "return [...document.querySelectorAll('#MainPage-page img')]"
            ".every(function (i) { return i.complete && i.naturalWidth > 0; })"),
            message="a picture of the work-mode page did not load")
        save_screenshot(driver, "main_page_teacher")
    finally:
        driver.quit()


def test_wrong_password_stays_on_the_first_page_with_a_dialog(demo):
    driver = signed_in(demo, "1111111111", "not-the-password")
    try:
        wait_for(driver, lambda d: shown_text(d, ".dialog.modal-in .dialog-text"), timeout=30,
                 message="no dialog after a refused sign-in")
        assert not on_main_page(driver)
    finally:
        driver.quit()


def test_two_accounts_are_offered_and_the_choice_signs_in(demo):
    driver = signed_in(demo, "7777777777", "twoschools1")
    try:
        wait_for(driver, lambda d: len(d.find_elements(
            By.CSS_SELECTOR, ".actions-modal.modal-in .actions-button")) == 2, timeout=30,
            message="the account choice was not offered")
        # The sheet slides up from below the window: a look or a click before
        # it rests finds it elsewhere.
        wait_for(driver, still(".actions-modal.modal-in"), message="the sheet never came to rest")
        save_screenshot(driver, "account_choice")
        # The choices read from the right, as the page does.
        ragged = driver.execute_script("""
            var sheet = document.querySelector('.actions-modal.modal-in').getBoundingClientRect();
            return Array.from(document.querySelectorAll('.actions-modal.modal-in .actions-button'))
              .filter(function (button) {
                var range = document.createRange();
                range.selectNodeContents(button.querySelector('.actions-button-text') || button);
                var text = range.getBoundingClientRect();
                return sheet.right - text.right > 24 || text.left - sheet.left < 24;
              }).map(function (button) { return button.textContent; });""")
        assert ragged == []
        click_still(driver, ".actions-modal.modal-in .actions-button")
        wait_for(driver, on_main_page, timeout=30, message="the chosen account did not sign in")
    finally:
        driver.quit()
