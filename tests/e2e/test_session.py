"""Signing in, choosing an account, entering the school part and signing out
in the real window, against the reference server."""
import configparser
import os
import pathlib
import stat
import sys

import pytest
from selenium.webdriver.common.by import By

from conftest import PROGRAM, fresh_base_dir, save_screenshot, start_program, wait_for

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "devserver"))
from demo_servers import DemoServers  # noqa: E402

SERVER_BIN = os.environ.get("KELVO_DEVSERVER_BIN") or str(
    pathlib.Path(PROGRAM).resolve().parents[1] / "devserver" / "kelvo-devserver")
VERSION_LABEL = "ورژن 6.0.1"


@pytest.fixture(scope="module")
def servers(tmp_path_factory):
    with DemoServers(tmp_path_factory.mktemp("demo"), SERVER_BIN) as demo:
        yield demo


class Client:
    """Starts the program against the demo servers; every start of one test
    shares a base folder, and so its settings file."""

    def __init__(self, servers):
        self.servers = servers
        self.base_dir = pathlib.Path(fresh_base_dir())
        self.drivers = []

    def start(self):
        env = self.servers.client_env
        driver = start_program("--base-dir=" + str(self.base_dir),
                               "--api-primary=" + env["KELVO_API_PRIMARY"],
                               "--api-fallback=" + env["KELVO_API_FALLBACK"])
        self.drivers.append(driver)
        return driver

    def stored(self, key):
        ini = configparser.ConfigParser()
        ini.read(self.base_dir / "TMKelvoSet.ini", encoding="utf-8")
        return ini.get("Set", key, fallback=None)


@pytest.fixture
def client(servers):
    started = Client(servers)
    yield started
    for driver in started.drivers:
        try:
            driver.quit()
        except Exception:
            pass


def displayed(driver, element_id):
    found = driver.find_elements(By.ID, element_id)
    return bool(found) and found[0].is_displayed()


def sign_in(driver, user, password):
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL,
             message="the first page never came up")
    driver.find_element(By.ID, "demo-username-1").send_keys(user)
    driver.find_element(By.ID, "demo-password-1").send_keys(password)
    driver.find_element(By.ID, "LoginBtn").click()


def wait_for_work_mode(driver, school):
    wait_for(driver, lambda d: displayed(d, "WorkModeSchool"), timeout=30,
             message="the main page's work-mode page never came up")
    # The name's own text: WebDriver's visible-text reading gives nothing for
    # a caption that may end in an ellipsis (test_home checks it is shown).
    assert school in driver.find_element(By.ID, "WorkModeSchool").get_attribute("textContent")


def test_teacher_signs_in_enters_the_school_part_and_signs_out(client):
    driver = client.start()
    sign_in(driver, "1111111111", "teacher1")
    wait_for_work_mode(driver, "دبیرستان نمونه کلوو")
    assert client.stored("User") and client.stored("User") != "1111111111"
    # The stored credentials are the user's alone.
    assert stat.S_IMODE((client.base_dir / "TMKelvoSet.ini").stat().st_mode) == 0o600
    save_screenshot(driver, "session_work_mode")

    driver.find_element(By.ID, "WorkModeSchool").click()
    wait_for(driver, lambda d: displayed(d, "toolbarma"), message="the school part never came up")
    assert displayed(driver, "MsinPage_Navbar")
    # The way back stands on the right, where reading starts, and points right.
    back = driver.execute_script("""
        var b = document.getElementById('SchoolBack').getBoundingClientRect();
        var icons = Array.from(document.querySelectorAll('#MsinPage_Navbar .kv-icon-btn'))
          .map(function (n) { return n.getBoundingClientRect().right; });
        return {right: b.right, rightmost: Math.max.apply(null, icons), width: innerWidth,
                name: document.getElementById('SchoolBack').getAttribute('aria-label'),
                glyph: document.getElementById('SchoolBack').textContent.trim()};""")
    assert back["right"] > back["width"] / 2 and back["right"] == back["rightmost"], back
    assert back["name"] == "بازگشت" and back["glyph"] == "arrow_forward", back
    save_screenshot(driver, "session_school_part")

    # The navbar's back link leaves the school part for the work-mode page.
    driver.find_element(By.ID, "SchoolBack").click()
    wait_for_work_mode(driver, "دبیرستان نمونه کلوو")
    driver.find_element(By.CSS_SELECTOR, "[data-popover='.popover-links']").click()
    wait_for(driver, lambda d: displayed(d, "WorkModeLogOut"))
    driver.find_element(By.ID, "WorkModeLogOut").click()
    wait_for(driver, lambda d: displayed(d, "demo-username-1") and
             d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL,
             message="sign-out did not land on the first page")
    assert client.stored("User") == "" and client.stored("Pass") == ""


def test_a_restart_signs_in_by_itself(client):
    driver = client.start()
    sign_in(driver, "2222222222", "parent1")
    wait_for_work_mode(driver, "دبیرستان نمونه کلوو")
    driver.quit()

    again = client.start()
    wait_for_work_mode(again, "دبیرستان نمونه کلوو")


def test_a_person_with_several_accounts_chooses_one(client):
    driver = client.start()
    sign_in(driver, "7777777777", "twoschools1")
    def account_buttons(d):
        return [b for b in d.find_elements(By.CSS_SELECTOR, ".actions-modal .actions-button")
                if b.is_displayed()]

    def label(button):
        return button.get_attribute("textContent").strip()

    # One button per account, in the server's order, each with its role.
    wait_for(driver, lambda d: len(account_buttons(d)) == 2, message="the account list never came up")
    choices = account_buttons(driver)
    assert [label(b) for b in choices] == ["دبیرستان نمونه کلوو - معلم", "دبستان شهید بهشتی - مدیر"]
    save_screenshot(driver, "session_accounts")
    choices[1].click()
    wait_for_work_mode(driver, "دبستان شهید بهشتی")
