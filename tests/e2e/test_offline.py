"""Offline in the real window: a parent reads homework, grades and a
conversation; then the server cannot be reached (a proxy between the client
and the reference server refuses every connection). Each screen opens again
from what it last showed, under a banner that says since when; the banner's
retry, once the server is back, loads the screen again and the banner goes."""
import pytest
from selenium.webdriver.common.by import By

from conftest import DEMO_PARENT, press_on_window, save_screenshot, wait_for
from test_home import click_when_free
from test_slow_server import ProxiedDemo, popup_open, proxy, sign_in  # noqa: F401

TEACHER = 1001
BANNER = "#kv-offline .kv-offline-bar"
KEPT_TEXT = "آخرین به‌روزرسانی"


@pytest.fixture(scope="module")
def parent(demo, proxy, tmp_path_factory):  # noqa: F811
    driver = sign_in(demo, proxy, tmp_path_factory, DEMO_PARENT, "parent1")
    yield driver
    driver.quit()


def text_of(driver, css):
    found = driver.find_elements(By.CSS_SELECTOR, css)
    return found[0].get_attribute("textContent").strip() if found else ""


def banner(driver):
    return text_of(driver, BANNER)


def home_tab(driver):
    if "tab-active" not in driver.find_element(By.ID, "tab-1").get_attribute("class"):
        click_when_free(driver, "#TabLink1")


class Tile:
    def __init__(self, name, number, ready):
        self.name, self.number, self.ready = name, number, ready

    def open(self, driver):
        home_tab(driver)
        click_when_free(driver, "#HomePageBtn%d button" % self.number)
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, self.ready), timeout=30,
                 message="%s never showed" % self.name)
        return text_of(driver, "#FirstTab-pagecontent")

    def close(self, driver):
        press_on_window("key", "Escape")
        wait_for(driver, lambda d: not popup_open(d), message="%s stayed open" % self.name)


class Conversation:
    name = "conversation"
    row = "#tab-3 a[onclick*='\"ListClick\",[%d,']" % TEACHER

    def open(self, driver):
        click_when_free(driver, "#TabLink3")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, self.row), timeout=30,
                 message="the conversations never listed the teacher")
        click_when_free(driver, self.row)
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#ShowMessages .message"),
                 timeout=30, message="the conversation never showed")
        return text_of(driver, "#ShowMessages")

    def close(self, driver):
        press_on_window("key", "Escape")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, "#ShowMessages .message"),
                 message="the conversation stayed open")
        home_tab(driver)


SCREENS = [Tile("homework", 6, "#homeworkparent .card"), Tile("grades", 5, "#Karname *"),
           Conversation()]


def test_screens_seen_open_from_what_was_kept_and_load_again_once_the_server_is_back(parent, proxy):  # noqa: F811
    seen = {}
    for screen in SCREENS:
        seen[screen.name] = screen.open(parent)
        screen.close(parent)
    assert not banner(parent), "a banner while the server answers"

    proxy.set("refused")
    try:
        for screen in SCREENS:
            shown = screen.open(parent)
            wait_for(parent, lambda d: KEPT_TEXT in banner(d),
                     message="%s: no banner saying since when" % screen.name)
            assert shown == seen[screen.name], "%s: not what it last showed" % screen.name
            save_screenshot(parent, "offline_" + screen.name)
            screen.close(parent)
        # The last update is said in the Solar Hijri calendar.
        assert "1405/" in banner(parent) or "1404/" in banner(parent), banner(parent)

        # Homework on top once more when the server comes back.
        SCREENS[0].open(parent)
    finally:
        proxy.set("pass")

    # The banner's retry loads the screen from the server.
    click_when_free(parent, BANNER + " button")
    wait_for(parent, lambda d: not banner(d), timeout=15,
             message="the banner stayed once the server answered")
    assert text_of(parent, "#FirstTab-pagecontent") == seen["homework"]
    SCREENS[0].close(parent)


# Every screen a parent reads behind a home tile: its tile, and the popup it
# opens in. The bus map is live or nothing, so it is not among them.
PARENT_TILES = [(1, "online classes"), (2, "timetable"), (3, "attendance"), (7, "exams"),
                (8, "report cards"), (9, "consent letters"), (10, "discipline"), (11, "finance"),
                (12, "announcements"), (13, "surveys")]

OPEN_SCREEN_TEXT = """
    var open = document.querySelectorAll('.popup.modal-in, .panel-popup.modal-in');
    if (!open.length || document.querySelector('.kelvo-wait')) return null;
    return open[open.length - 1].textContent.replace(/\\s+/g, ' ').trim();"""


def open_screen_text(driver):
    return driver.execute_script(OPEN_SCREEN_TEXT)


def open_tile_screen(driver, number, name, expected=None):
    home_tab(driver)
    tile = "#HomePageBtn%d button" % number
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})",
                          driver.find_element(By.CSS_SELECTOR, tile))
    click_when_free(driver, tile)
    shown = [None]

    def settled(d):
        text = open_screen_text(d)
        if not text or (expected is not None and text != expected):
            return False
        # Two looks a moment apart agree: a screen that loads in steps has ended.
        if text == shown[0]:
            return True
        shown[0] = text
        return False
    wait_for(driver, settled, timeout=30,
             message="%s never showed %s" % (name, "what it showed before" if expected else ""))
    return shown[0]


def close_tile_screen(driver, name):
    press_on_window("key", "Escape")
    wait_for(driver, lambda d: open_screen_text(d) is None and not d.find_elements(
        By.CSS_SELECTOR, ".popup.modal-in, .panel-popup.modal-in"),
        message="%s stayed open" % name)


def test_every_screen_a_parent_reads_opens_offline_as_it_last_showed(parent, proxy):  # noqa: F811
    seen = {}
    for number, name in PARENT_TILES:
        seen[name] = open_tile_screen(parent, number, name)
        close_tile_screen(parent, name)
    home_before = text_of(parent, "#tab-1")

    proxy.set("refused")
    try:
        for number, name in PARENT_TILES:
            open_tile_screen(parent, number, name, expected=seen[name])
            wait_for(parent, lambda d: KEPT_TEXT in banner(d),
                     message="%s: no banner saying since when" % name)
            save_screenshot(parent, "offline_tile_%d" % number)
            close_tile_screen(parent, name)
        # The home card and its badges stay as they were, polls failing or not.
        assert text_of(parent, "#tab-1") == home_before
    finally:
        proxy.set("pass")
    wait_for(parent, lambda d: not banner(d), timeout=30,
             message="the banner stayed once the server answered the poll")
