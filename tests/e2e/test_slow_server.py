"""A slow or failing server in the real window: between the client and the
reference server sits a proxy that stalls, trickles, resets, answers with an
error page or with random bytes, or is not there at all. Whatever it does, a
screen that waits covers only itself and can be left with the back key, every
wait ends by the deadline in a card that says what failed and loads again in
place, and an answer given up never draws over what the user went on to."""
import pathlib
import shutil
import subprocess
import time

import pytest
from selenium.webdriver.common.by import By

from conftest import (click_still, press_on_window, program_windows, save_screenshot,
                      start_program, wait_for)
from faultproxy import FaultProxy
import test_home  # noqa: E402

DEMO_TEACHER = "1111111111"

# Short, so each failing case ends in seconds; the proportions stay those of
# the real 20 s.
DEADLINE_MS = 4000
CONNECTION_TEXT = "مشکلی رخ داده! لطفا دوباره اتصال به اینترنت خود را چک کنید."
SERVER_ERROR_TEXT = "سرور با خطا پاسخ داد."
UNREADABLE_TEXT = "پاسخ سرور قابل خواندن نبود."
LIST = "#FirstTab-pagecontent"


class ProxiedDemo:
    """The demo servers as test_home signs in to them, with both API
    addresses of the client on the proxy, so the fallback rescues nothing."""

    def __init__(self, demo, proxy):
        self._demo = demo
        self.proxy = proxy

    def __getattr__(self, name):
        return getattr(self._demo, name)

    @property
    def client_env(self):
        env = dict(self._demo.client_env)
        env["KELVO_API_PRIMARY"] = env["KELVO_API_FALLBACK"] = self.proxy.url
        return env


@pytest.fixture(scope="module")
def proxy(demo):
    with FaultProxy(demo.api_port) as p:
        yield p


def sign_in(demo, proxy, tmp_path_factory, user, password):
    proxy.set("pass")
    return test_home.signed_in(ProxiedDemo(demo, proxy),
                               pathlib.Path(tmp_path_factory.mktemp("base")), user, password,
                               extra_args=("--api-deadline-ms=%d" % DEADLINE_MS,))


@pytest.fixture(scope="module")
def teacher(demo, proxy, tmp_path_factory):
    driver = sign_in(demo, proxy, tmp_path_factory, DEMO_TEACHER, "teacher1")
    yield driver
    driver.quit()


def waiting(d):
    return bool(d.find_elements(By.CSS_SELECTOR, ".kelvo-wait"))


def popup_open(d, popup="FirstTab-popup"):
    return bool(d.find_elements(By.CSS_SELECTOR, "#%s.modal-in" % popup))


def list_text(d):
    found = d.find_elements(By.CSS_SELECTOR, LIST)
    return found[0].get_attribute("textContent") if found else ""


def open_tile(driver, tile):
    click_still(driver, "#HomePageBtn%d button" % tile)


def failure_card(d):
    return d.find_elements(By.CSS_SELECTOR, LIST + " .kelvo-retry")


def test_a_stalled_tile_waits_in_its_screen_and_escape_leaves_it(teacher, proxy):
    proxy.set("stall")
    open_tile(teacher, 6)
    wait_for(teacher, waiting, message="no waiting screen while the server stalls")
    # The wait covers the screen that waits, below its navbar, not the window.
    wait_box = teacher.find_element(By.CSS_SELECTOR, ".kelvo-wait")
    assert teacher.execute_script(
        "return !!arguments[0].closest('#FirstTab-popup')", wait_box), \
        "the wait does not sit in the homework screen"
    assert not teacher.find_elements(By.CSS_SELECTOR, ".preloader-backdrop"), \
        "a modal preloader still locks the window"
    save_screenshot(teacher, "slow_server_waiting")
    press_on_window("key", "Escape")
    wait_for(teacher, lambda d: not waiting(d) and not popup_open(d),
             message="Escape did not give the wait up and leave the screen")
    # The home screen is usable at once: another tile opens its screen.
    proxy.set("pass")
    open_tile(teacher, 5)
    wait_for(teacher, lambda d: popup_open(d) and not waiting(d) and list_text(d).strip(),
             timeout=15, message="the grades did not open after a cancelled wait")
    press_on_window("key", "Escape")
    wait_for(teacher, lambda d: not popup_open(d), message="the grades stayed open")


@pytest.mark.parametrize("mode,knobs,text", [
    ("stall", {}, CONNECTION_TEXT),
    ("drip", {"drip_gap": 0.5}, CONNECTION_TEXT),
    ("reset", {}, CONNECTION_TEXT),
    ("refused", {}, CONNECTION_TEXT),
    ("http500", {}, SERVER_ERROR_TEXT),
    ("garbage", {}, UNREADABLE_TEXT),
])
def test_every_failure_ends_in_a_card_that_loads_again(teacher, proxy, mode, knobs, text):
    # A screen seen before opens from what was kept while the server is out
    # of reach (test_offline); with nothing kept, the failure shows.
    shutil.rmtree(teacher.kelvo_files.parent / "kept", ignore_errors=True)
    proxy.set(mode, **knobs)
    started = time.monotonic()
    open_tile(teacher, 6)
    wait_for(teacher, failure_card, timeout=DEADLINE_MS / 1000 + 10,
             message="%s: no failure card with a retry" % mode)
    took = time.monotonic() - started
    assert took < DEADLINE_MS / 1000 + 5, "%s: the wait outlived its deadline (%.1f s)" % (mode, took)
    assert not waiting(teacher), "%s: the wait stayed over the card" % mode
    assert text in list_text(teacher), "%s: the card says %r" % (mode, list_text(teacher))
    save_screenshot(teacher, "slow_server_failed_" + mode)
    proxy.set("pass")
    click_still(teacher, LIST + " .kelvo-retry")
    wait_for(teacher, lambda d: "homeworkteacher" in d.page_source and not failure_card(d),
             timeout=15, message="%s: the retry did not load the homework in place" % mode)
    press_on_window("key", "Escape")
    wait_for(teacher, lambda d: not popup_open(d), message="the homework screen stayed open")


def test_an_answer_given_up_never_draws(teacher, proxy):
    proxy.set("latency", latency=2.0)
    open_tile(teacher, 6)
    wait_for(teacher, waiting, message="no waiting screen")
    press_on_window("key", "Escape")
    wait_for(teacher, lambda d: not popup_open(d), message="Escape did not leave the screen")
    time.sleep(3)  # the late answer arrives meanwhile
    assert not popup_open(teacher), "the late answer opened its screen again"
    assert "homeworkteacher" not in teacher.find_element(By.ID, "FirstTab-pagecontent") \
        .get_attribute("innerHTML"), "the late answer drew into the closed screen"
    proxy.set("pass")


def test_sign_in_wait_is_cancelled_by_escape_without_closing(demo, proxy, tmp_path_factory):
    base = pathlib.Path(tmp_path_factory.mktemp("base"))
    cwd = base / "work" / "cwd"
    cwd.mkdir(parents=True)
    (base / "KelvoAppUI").symlink_to(test_home.RUN_DIR / "KelvoAppUI")
    # The teacher's window of the module is still on the display: keys go to
    # this program's own window.
    others = set(program_windows())
    driver = start_program("--api-primary=" + proxy.url, "--api-fallback=" + proxy.url,
                           "--api-deadline-ms=%d" % DEADLINE_MS, base_dir=str(cwd))
    try:
        wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
                 message="the first page never loaded")
        proxy.set("stall")
        driver.find_element(By.ID, "demo-username-1").send_keys(DEMO_TEACHER)
        driver.find_element(By.ID, "demo-password-1").send_keys("teacher1")
        driver.find_element(By.ID, "LoginBtn").click()
        wait_for(driver, waiting, message="no wait shown while signing in")
        save_screenshot(driver, "slow_server_sign_in_waiting")
        own = [w for w in program_windows() if w not in others]
        assert own, "the program's window is not on the display"
        subprocess.run(["xdotool", "windowfocus", "--sync", own[0]], check=True)
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_for(driver, lambda d: not waiting(d), timeout=DEADLINE_MS / 1000 / 2,
                 message="Escape did not give the sign-in up")
        assert not driver.find_elements(By.CSS_SELECTOR, ".toast.modal-in, .dialog.modal-in"), \
            "Escape while signing in offered to close the program"
        proxy.set("pass")
        driver.find_element(By.ID, "LoginBtn").click()
        wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool"), timeout=30,
                 message="signing in again after a cancel failed")
    finally:
        driver.quit()
