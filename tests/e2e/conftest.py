"""Starts the real program under WebDriver, once per test module."""
import hashlib
import os
import pathlib
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading

import pytest
from selenium import webdriver
from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException,
                                        NoSuchElementException, NoSuchFrameException,
                                        StaleElementReferenceException, TimeoutException)
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

PROGRAM = os.environ.get("KELVO_PROGRAM", "")
WEBDRIVER = os.environ.get("KELVO_WEBDRIVER", "/usr/bin/WebKitWebDriver")
ARTIFACTS = pathlib.Path(os.environ.get("KELVO_ARTIFACTS", "artifacts"))
RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "../.."))
SERVER_BIN = os.environ.get("KELVO_DEVSERVER_BIN",
                            str(RUN_DIR.parent / "devserver" / "kelvo-devserver"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "devserver"))
from demo_servers import DemoServers  # noqa: E402
from screen_look import screen_faults  # noqa: E402
# The name the program reports when WebDriver starts its automation session.
APP_NAME = "kelvo"


def fresh_base_dir():
    """A folder of its own for one program start, two levels below the run
    tree as the bundle path needs: no settings file (stored credentials would
    sign in at once) and no buffer left by another test."""
    parent = RUN_DIR / "e2e"
    parent.mkdir(parents=True, exist_ok=True)
    return tempfile.mkdtemp(prefix="start-", dir=str(parent))


def new_program_log():
    parent = RUN_DIR / "e2e"
    parent.mkdir(parents=True, exist_ok=True)
    handle, path = tempfile.mkstemp(prefix="program-", suffix=".log", dir=str(parent))
    os.close(handle)
    return path


def start_program(*args, base_dir=None):
    """The program with --automation, a fresh base folder (or base_dir) and
    the given extra arguments."""
    if not PROGRAM or not os.path.exists(PROGRAM):
        pytest.fail("KELVO_PROGRAM does not name the built program: %r" % PROGRAM)
    options = webdriver.WebKitGTKOptions()
    options.binary_location = PROGRAM
    options.add_argument("--automation")
    options.add_argument("--base-dir=" + (base_dir or fresh_base_dir()))
    # No test reaches the internet: the bus map's tiles are off unless a
    # test names its own (a later option wins).
    options.add_argument("--map-tiles=none")
    for arg in args:
        options.add_argument(arg)
    options.set_capability("browserName", APP_NAME)
    # The program's own log (its stderr, and its web processes'): in
    # KELVO_PROGRAM_LOG=FILE when the run names one, else in a file of this
    # start's own beside the base folders.
    start = STARTS.started(os.environ.get("KELVO_PROGRAM_LOG") or new_program_log())
    driver = webdriver.WebKitGTK(executable_path=WEBDRIVER, options=options,
                                 service_log_path=str(start.log))
    start.watch(driver)
    return driver


def show_bare_main_page(driver):
    """The bundle's main page loaded straight into the window, without a
    sign-in: its page functions alone, as a test calls them."""
    driver.get((RUN_DIR / "KelvoAppUI" / "html" / "MainPage.html").resolve().as_uri())
    wait_for(driver, lambda d: d.execute_script(
        "return document.documentElement.dataset.kelvoPage") == "main")


# While the client loads another page (sign-in, sign-out), a look at the old
# one fails: its elements go stale, or the script is cut off by the unload.
# The next poll looks at the new page.
PAGE_CHANGING = (NoSuchElementException, NoSuchFrameException, StaleElementReferenceException)


def wait_for(driver, condition, timeout=20, message=""):
    return WebDriverWait(driver, timeout, poll_frequency=0.1,
                         ignored_exceptions=PAGE_CHANGING).until(condition, message)


def still(css):
    """A wait_for condition: the first shown element matching css, once it is
    found in the same place on two polls in a row (a popup or sheet that
    still slides in is somewhere else on each)."""
    last = [None]

    def condition(d):
        for element in d.find_elements(By.CSS_SELECTOR, css):
            if not element.is_displayed():
                continue
            rect = element.rect
            if rect == last[0]:
                return element
            last[0] = rect
            return False
        last[0] = None
        return False
    return condition


def slid_in(driver, css):
    """Whether the popup matching css is open and has finished sliding in:
    its top at the window's, give or take its one-pixel border."""
    return driver.execute_script(
        "var p = document.querySelector(arguments[0] + '.modal-in');"
        "return !!p && Math.abs(p.getBoundingClientRect().top) < 2;", css)


def settled(driver, css, over=".toast.modal-in"):
    """Waits until the popup matching css has slid in and nothing matching
    over (a toast, by default) lies over it."""
    wait_for(driver, lambda d: slid_in(d, css) and not d.find_elements(By.CSS_SELECTOR, over),
             message="%s never settled" % css)


def click_still(driver, css):
    """Clicks the first shown element matching css once it has stopped moving
    and nothing lies over it. A button inside a popup that still slides in is
    found where it was a moment ago: the click lands on whatever is there by
    then, and the program never hears of it. A closing panel or a toast over
    the element lets the next poll try again."""
    resting = still(css)

    def attempt(d):
        try:
            element = resting(d)
            if element:
                element.click()
                return True
        except (ElementClickInterceptedException, ElementNotInteractableException,
                StaleElementReferenceException):
            pass
        return False
    wait_for(driver, attempt, message="%s could not be clicked" % css)


# The demo parent always has a cheque due within three days.
DEMO_PARENT = "2222222222"
CHEQUE_NOTICE_CLOSE = ".notification.modal-in .notification-close-button"


def close_cheque_notice(driver):
    """The due-cheque notice comes on the day's first entry into the school
    part, below the navbar, until it is closed, as a user would close it.
    Its text is kept as driver.cheque_notice."""
    wait_for(driver, lambda d: any(e.is_displayed() for e in
                                   d.find_elements(By.CSS_SELECTOR, CHEQUE_NOTICE_CLOSE)),
             timeout=30, message="the due-cheque notice never came")
    driver.cheque_notice = driver.find_element(By.CSS_SELECTOR, ".notification.modal-in").text
    save_screenshot(driver, "cheque_notice")
    # It leaves the navbar free: the menu and the way back stay in reach.
    assert driver.execute_script("""
        var n = document.querySelector('.notification.modal-in').getBoundingClientRect();
        return Array.from(document.querySelectorAll('.navbar')).every(function (bar) {
          var r = bar.getBoundingClientRect();
          return r.height === 0 || n.top >= r.bottom - 1;
        });""")
    # It reads from the right: the bell there, the close button at the left.
    assert driver.execute_script("""
        var n = document.querySelector('.notification.modal-in');
        var bell = n.querySelector('.notification-icon').getBoundingClientRect();
        var close = n.querySelector('.notification-close-button').getBoundingClientRect();
        return getComputedStyle(n.querySelector('.notification-text')).direction === 'rtl'
            && bell.left > close.right;""")
    click_still(driver, CHEQUE_NOTICE_CLOSE)
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".notification"),
             message="the due-cheque notice did not close")


def shown_text(driver, css):
    """The text of the first displayed element matching css, or None."""
    for element in driver.find_elements(By.CSS_SELECTOR, css):
        if element.is_displayed():
            return element.text
    return None


def frame_in_place(d):
    """A wait_for condition: the page's frame (#app, the size of the window)
    is not scrolled. A scrolled frame puts the navbar above the window."""
    return d.execute_script(
        "var a = document.getElementById('app');"
        "return !a || (a.scrollTop === 0 && a.scrollLeft === 0);")


def at_rest(d):
    """A wait_for condition: no popup, sheet, dialog or toast is still sliding
    or fading (endless ones, like a preloader's, do not count)."""
    return d.execute_script(
        "return !document.getAnimations || document.getAnimations().every(function (a) {"
        "  return a.playState !== 'running' || a.effect.getTiming().iterations === Infinity; });")


def assert_clear_of_floating_button(driver, content_id):
    """Scrolled to its end, the page's content lies wholly above the page's
    floating button: its last rows can be read and clicked."""
    overlap = driver.execute_script("""
        var c = document.getElementById(arguments[0]);
        var fab = c.closest('.page').querySelector('.fab-left-bottom > a, .fab-center-bottom > a, .fab-right-bottom > a');
        if (!fab) return null;
        c.scrollTop = c.scrollHeight;
        var bottom = 0;
        c.querySelectorAll('*').forEach(function (e) {
          var r = e.getBoundingClientRect();
          if (e.offsetParent !== null && r.width > 0 && r.height > 0) bottom = Math.max(bottom, r.bottom);
        });
        var overlap = bottom - fab.getBoundingClientRect().top;
        c.scrollTop = 0;
        return overlap;""", content_id)
    assert overlap is not None, "no floating button on the page of " + content_id
    assert overlap <= 0, "the end of %s stays %s px under the floating button" % (content_id, overlap)


def blank_icons(d):
    """The names of the shown icons their icon font has no glyph for: drawn as
    nothing, or spelled out in letters (an icon is one glyph, 1 em wide)."""
    return d.execute_script("""
        var c = document.createElement('canvas').getContext('2d');
        var blank = [];
        [['i.f7-icons', 'Framework7 Icons'], ['i.material-icons', 'Material Icons']].forEach(function (kind) {
          c.font = '20px "' + kind[1] + '"';
          document.querySelectorAll(kind[0]).forEach(function (i) {
            // Its own text: a badge inside an icon holds a number.
            var name = Array.from(i.childNodes).filter(function (n) { return n.nodeType === 3; })
              .map(function (n) { return n.textContent; }).join('').trim();
            var width = name ? c.measureText(name).width : 20;
            if (i.getClientRects().length && (width < 10 || width > 30)) blank.push(name);
          });
        });
        return blank;""")


def western(text):
    """Text as the screens show it: one digit system, Western, whatever the
    writer typed (what is stored and sent stays as typed)."""
    return text.translate(str.maketrans("۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩", "01234567890123456789"))


def painted(driver):
    """Returns once the page has painted what it holds: the picture is taken
    from the last painted frame, which can still show the screen before the
    change a wait has just seen."""
    driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "requestAnimationFrame(function () { requestAnimationFrame(function () { done(); }); });"
        # A window the compositor does not draw gets no frames.
        "setTimeout(done, 500);")


def save_screenshot(driver, name):
    wait_for(driver, frame_in_place, timeout=2,
             message="the window's frame is scrolled at " + name)
    # A picture of the screen as the user sees it once it stops moving; a
    # screen that never does is still pictured.
    try:
        wait_for(driver, at_rest, timeout=3)
    except TimeoutException:
        pass
    blank = blank_icons(driver)
    assert not blank, "icons drawn blank at %s: %s" % (name, blank)
    ARTIFACTS.mkdir(parents=True, exist_ok=True)
    faults = screen_faults(driver)
    if faults:
        with open(ARTIFACTS / "look-faults.txt", "a", encoding="utf-8") as out:
            out.write("%s\n  %s\n" % (name, "\n  ".join(faults)))
    assert not faults, "what a person sees at %s: %s" % (name, faults)
    path = ARTIFACTS / (name + ".png")
    painted(driver)
    driver.save_screenshot(str(path))
    if hasattr(driver, "kelvo_start"):
        driver.kelvo_start.last_saved = path
    return path


# ---- what a failed test leaves behind ----

FAILURES = ARTIFACTS.parent / "failures"


def look(driver, timeout=10):
    """The window as a PNG, or None when the program does not answer within
    timeout (it crashed, or its page hangs): a stuck look must not keep the
    failure's report from being written."""
    taken = []

    def take():
        try:
            taken.append(driver.get_screenshot_as_png())
        except Exception:  # noqa: BLE001 (a dead session fails in many ways)
            pass
    worker = threading.Thread(target=take, daemon=True)
    worker.start()
    worker.join(timeout)
    return taken[0] if taken else None


class Start:
    """One start of the program: its log, and the pictures of its window a
    failed test keeps."""

    def __init__(self, log, test):
        self.log = pathlib.Path(log)
        self.driver = None
        self.started_in = test
        self.ended_in = None
        self.last_saved = None  # the walk's last save_screenshot
        # The window and the display as a failing test quit the program.
        self.parting_look = None
        self.parting_screen = None

    def running(self):
        return self.driver is not None and self.ended_in is None

    def watch(self, driver):
        self.driver = driver
        driver.kelvo_start = self
        quit_session = driver.quit

        def quit():
            # Quit on the way out of a failing test (its finally or except):
            # the window goes with the session, so it is pictured first.
            if sys.exc_info()[0] is not None:
                self.parting_look = look(driver)
                self.parting_screen = picture_screen()
            self.ended_in = STARTS.test
            quit_session()
        driver.quit = quit


class Starts:
    """The program starts of this pytest run, and the test running now."""

    def __init__(self):
        self.all = []
        self.test = None

    def started(self, log):
        start = Start(log, self.test)
        self.all.append(start)
        return start

    def of(self, item):
        """The starts a test saw: those started or ended while it ran, and
        the programs of its fixtures, alone or in a tuple (a module's program
        serves every test of the module)."""
        values = []
        for value in getattr(item, "funcargs", {}).values():
            values.extend(value if isinstance(value, tuple) else [value])
        used = [value.kelvo_start for value in values if hasattr(value, "kelvo_start")]
        return [start for start in self.all
                if item.nodeid in (start.started_in, start.ended_in) or start in used]


STARTS = Starts()


def failure_folder(nodeid):
    """FAILURES/<module>.<test>, its parameters included; a name too long for
    the file system is cut, with a digest of the whole to keep it apart."""
    name = re.sub(r"[^\w.-]+", "_", nodeid.replace(".py::", "."))
    if len(name) > 120:
        name = name[:100] + "-" + hashlib.sha1(name.encode()).hexdigest()[:12]
    return FAILURES / name


# The whole display as X draws it, by GDK in a process of its own.
SCREEN_PICTURE = """
import sys
import gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
Gdk.init([])
root = Gdk.get_default_root_window()
picture = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
picture.savev(sys.argv[1], "png", [], [])
"""


def picture_screen():
    """The display as a PNG, or None: the program's windows with what
    WebDriver does not see (the file chooser, a window whose page process
    has ended)."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "screen.png"
        try:
            done = subprocess.run([sys.executable, "-c", SCREEN_PICTURE, str(path)],
                                  capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            return None
        return path.read_bytes() if done.returncode == 0 and path.exists() else None


def errors_in(log, last=5):
    """The last errors the program logged (a page process that ended, a
    script that failed): often the failure's cause, so the report shows them."""
    text = log.read_text(errors="replace").splitlines()
    return [line for line in text if line.startswith("[error]")][-last:]


def keep_picture(path, picture):
    if picture is None:
        return False
    path.write_bytes(picture)
    return True


def keep_failure(folder, starts):
    """Keeps in folder a picture of the display and, for each program start
    of a failed test, the program's log and a picture of its window: as it is
    now, when the program still answers, else as the test last saw it.
    Returns the report's lines."""
    folder.mkdir(parents=True, exist_ok=True)
    lines = ["kept in %s:" % folder.resolve()]
    screen = picture_screen() if any(start.running() for start in starts) else None
    if keep_picture(folder / "screen.png", screen):
        lines.append("  screen.png  the display when the test failed, dialogs (the file chooser) too")
    for number, start in enumerate(starts, start=1):
        name = "program-%d" % number
        if keep_picture(folder / (name + "-screen.png"), start.parting_screen):
            lines.append("  %s-screen.png  the display as the test quit it" % name)
        if start.log.exists():
            shutil.copyfile(start.log, folder / (name + ".log"))
            lines.append("  %s.log  the program's log (its stderr and its web processes')" % name)
            lines.extend("    " + line for line in errors_in(start.log))
        else:
            lines.append("  (the log of %s, %s, is gone)" % (name, start.log))
        picture = start.parting_look or (look(start.driver) if start.running() else None)
        if keep_picture(folder / (name + ".png"), picture):
            lines.append("  %s.png  the window when the test failed" % name)
            continue
        lines.append("  (the window of %s did not answer: no picture of it now)" % name)
        if start.last_saved is not None and start.last_saved.exists():
            kept = "%s-last-%s" % (name, start.last_saved.name)
            shutil.copyfile(start.last_saved, folder / kept)
            lines.append("  %s  the last screenshot the test saved of it" % kept)
    return lines


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item):
    # A folder left by an earlier failure of the test would read as this run's.
    shutil.rmtree(failure_folder(item.nodeid), ignore_errors=True)
    STARTS.test = item.nodeid
    yield
    STARTS.test = None


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    report = (yield).get_result()
    starts = STARTS.of(item) if report.failed else []
    if starts:
        lines = keep_failure(failure_folder(item.nodeid), starts)
        report.sections.append(("what the failed test left", "\n".join(lines)))


@pytest.fixture(scope="module")
def demo(tmp_path_factory):
    """The demo servers with a fresh copy of the demo school, once per module."""
    with DemoServers(tmp_path_factory.mktemp("demo"), SERVER_BIN) as servers:
        yield servers


def query(demo, sql, *args):
    """Rows of the demo school's database, as the reference server sees it."""
    with sqlite3.connect(demo.database, timeout=10) as db:
        return db.execute(sql, args).fetchall()


@pytest.fixture(scope="module")
def kelvo():
    driver = start_program()
    yield driver
    driver.quit()


def program_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^kelvo$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def press_on_window(*xdotool_args):
    """Real X input to the program's window (WebDriver's own key events go
    straight to the page and never pass the window's key handling)."""
    windows = program_windows()
    assert windows, "the program's window is not on the display"
    subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True)
    subprocess.run(["xdotool", *xdotool_args], check=True)
