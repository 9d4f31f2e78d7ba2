"""Keyboard and screen reader in the real window: every control on the
screens walked has a name a reader can say (never an icon font's ligature
word), Tab reaches the controls in reading order with a visible ring, and
Enter or Space works what has the focus."""
import re

import pytest
from selenium.webdriver.common.by import By

from conftest import press_on_window, query, save_screenshot, start_program, wait_for
from test_home import RUN_DIR, click_when_free, signed_in

# The controls a screen reader announces, and what it would say for each:
# a label given, else the text shown (a hidden icon's ligature not said).
CONTROLS = """
var out = [];
var sel = 'button, a, input, select, textarea, [onclick], [role=button], [tabindex]';
document.querySelectorAll(sel).forEach(function (e) {
  var r = e.getBoundingClientRect();
  var style = getComputedStyle(e);
  if (!r.width || !r.height || style.visibility === 'hidden') return;
  if (e.closest('[aria-hidden=true], .display-none, .searchbar-expandable:not(.searchbar-enabled)'))
    return;
  if (r.bottom < 0 || r.top > innerHeight || r.right < 0 || r.left > innerWidth) return;
  if (e.type === 'hidden') return;
  function spoken(n) {
    if (n.nodeType === 3) return n.textContent;
    if (n.nodeType !== 1 || n.getAttribute('aria-hidden') === 'true') return '';
    if (n.tagName === 'IMG') return n.getAttribute('alt') || '';
    return Array.from(n.childNodes).map(spoken).join(' ');
  }
  var labelled = e.getAttribute('aria-labelledby');
  var name = e.getAttribute('aria-label') ||
    (labelled && document.getElementById(labelled) ? document.getElementById(labelled).textContent : '') ||
    (e.labels && e.labels.length ? e.labels[0].textContent : '') ||
    spoken(e) || e.getAttribute('title') || e.getAttribute('placeholder') || '';
  var keyboard = e.tabIndex >= 0 ||
    !!e.querySelector('button, a[href], input, select, textarea, [tabindex]:not([tabindex="-1"])');
  out.push({tag: e.tagName.toLowerCase(), id: e.id, cls: String(e.className).slice(0, 60),
            name: name.replace(/\\s+/g, ' ').trim(), keyboard: keyboard,
            html: e.outerHTML.slice(0, 160)});
});
return out;
"""


LIGATURE = re.compile(r"^[a-z_0-9]+$")


def faults(driver, where):
    found = []
    for c in driver.execute_script(CONTROLS):
        if not c["name"]:
            found.append("%s: no name: %s" % (where, c["html"]))
        elif LIGATURE.match(c["name"]):
            found.append("%s: named by an icon's ligature %r: %s" % (where, c["name"], c["html"]))
        elif not c["keyboard"] and "onclick" in c["html"]:
            found.append("%s: works by mouse only: %s" % (where, c["html"]))
    return found


def tab_to(driver, css, presses=40):
    """Tab until the element is the one with the focus; the number of presses."""
    for n in range(1, presses + 1):
        press_on_window("key", "Tab")
        if driver.execute_script(
                "var e = document.querySelector(arguments[0]);"
                "return !!e && (document.activeElement === e || e.contains(document.activeElement));",
                css):
            return n
    raise AssertionError("Tab never reached %s" % css)


def work(driver, css, key, shown, message, timeout=20):
    """Tab to the control, press the key on it, and wait for what it shows."""
    tab_to(driver, css)
    press_on_window("key", key)
    wait_for(driver, shown, timeout=timeout, message=message)


def present(css):
    return lambda d: bool(d.find_elements(By.CSS_SELECTOR, css))


def gone(css):
    return lambda d: not d.find_elements(By.CSS_SELECTOR, css)


# First in the module: the keys go to the one window of the program on the
# display, before the teacher's of the tests below is opened.
def test_a_keyboard_alone_answers_homework_writes_in_chat_and_signs_out(demo, tmp_path_factory):
    base = tmp_path_factory.mktemp("keyboard")
    (base / "work" / "cwd").mkdir(parents=True)
    (base / "KelvoAppUI").symlink_to(RUN_DIR / "KelvoAppUI")
    env = demo.client_env
    driver = start_program("--api-primary=" + env["KELVO_API_PRIMARY"],
                           "--api-fallback=" + env["KELVO_API_FALLBACK"],
                           "--ftp-host=" + env["KELVO_FTP_HOST"],
                           "--ftp-port=" + env["KELVO_FTP_PORT"],
                           base_dir=str(base / "work" / "cwd"))
    try:
        wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
                 message="the first page never loaded")
        tab_to(driver, "#demo-username-1")
        press_on_window("type", "3333333331")
        tab_to(driver, "#demo-password-1")
        press_on_window("type", "student1")
        press_on_window("key", "Return")
        wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool"), timeout=30,
                 message="Enter in the password did not sign in")
        work(driver, "#WorkModeSchool", "Return", present("#HomePageBtn13"),
             "Enter on the school tile did not open it")

        # Homework: open, answer the first one, save.
        answer = "#homeworkparent [id^=TaklifJadidBtn]"
        work(driver, "#HomePageBtn6 button", "space",
             lambda d: present(answer)(d) and gone(".kelvo-wait")(d),
             "Space did not open the homework", timeout=30)
        work(driver, answer, "Return", present("#edit-popup-pagecontent #Description"),
             "Enter did not open the answer form")
        tab_to(driver, "#Description")
        press_on_window("type", "keyboard answer")
        save_screenshot(driver, "keyboard_answer_form")
        work(driver, "#edit-popup-pagecontent [onclick^='StdTaklifAnswInsert']", "Return",
             gone(".edit-popup.modal-in"), "Enter on the save did not send the answer", timeout=30)
        press_on_window("key", "Escape")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, "#FirstTab-popup.modal-in"),
                 message="Escape did not close the homework")

        # Chat: the tab, the first conversation, a message sent with Enter.
        row = "#tab-3 a[onclick*='ListClick']"
        work(driver, "#TabLink3", "Return", present(row), "the conversations never listed",
             timeout=30)
        work(driver, row, "Return", present("#ShowMessages"),
             "Enter did not open the conversation", timeout=30)
        tab_to(driver, ".messagebar textarea")
        press_on_window("type", "keyboard message")
        # Enter alone breaks the line; Ctrl+Enter sends.
        press_on_window("key", "ctrl+Return")
        wait_for(driver, lambda d: "keyboard message" in (d.find_element(
            By.ID, "ShowMessages").get_attribute("textContent") or ""), timeout=30,
            message="Ctrl+Enter did not send the message")
        save_screenshot(driver, "keyboard_chat_sent")
        press_on_window("key", "Escape")

        # Back to the work-mode page, whose menu signs out.
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".popup.modal-in"),
                 message="Escape did not close the conversation")
        press_on_window("key", "Escape")
        wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool"),
                 message="Escape did not lead back to the work-mode page")
        work(driver, "[aria-label='منو']", "Return", present(".popover-links.modal-in"),
             "Enter did not open the menu")
        work(driver, "#WorkModeLogOut", "Return", present("#demo-username-1"),
             "Enter on the sign-out did not sign out")
    finally:
        driver.quit()
    assert query(demo, "SELECT count(*) FROM HomeworkAnswers WHERE HmwAnswTextAnswer = ?",
                 "keyboard answer")[0][0] == 1


@pytest.fixture(scope="module")
def teacher(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("teacher"), "1111111111", "teacher1")
    yield driver
    driver.quit()


def show_tab(driver, n):
    click_when_free(driver, "#TabLink%d" % n)
    wait_for(driver, lambda d: "tab-active" in d.find_element(By.ID, "tab-%d" % n).get_attribute(
        "class"), message="tab %d never showed" % n)


def test_every_control_of_the_school_part_has_a_name_a_reader_can_say(teacher):
    found = []
    for n, where in [(2, "profile"), (3, "chat"), (4, "help"), (1, "home")]:
        show_tab(teacher, n)
        wait_for(teacher, lambda d: not d.find_elements(By.CSS_SELECTOR, ".kelvo-wait"))
        found += faults(teacher, where)
    click_when_free(teacher, "[aria-label='منو']")
    wait_for(teacher, lambda d: d.find_elements(By.CSS_SELECTOR, "#PanelEntries li"),
             message="the side panel never filled")
    found += faults(teacher, "side panel")
    press_on_window("key", "Escape")
    wait_for(teacher, lambda d: not d.find_elements(By.CSS_SELECTOR, ".panel-in"),
             message="the side panel stayed open")
    for number, where in [(6, "homework"), (5, "grades"), (3, "attendance"), (7, "exams"),
                          (12, "announcements"), (8, "report cards"), (1, "online classes")]:
        tile = "#HomePageBtn%d button" % number
        teacher.execute_script("arguments[0].scrollIntoView({block: 'center'})",
                               teacher.find_element(By.CSS_SELECTOR, tile))
        click_when_free(teacher, tile)
        wait_for(teacher, lambda d: d.find_elements(By.CSS_SELECTOR, ".popup.modal-in")
                 and not d.find_elements(By.CSS_SELECTOR, ".kelvo-wait"), timeout=30,
                 message="%s never opened" % where)
        wait_for(teacher, lambda d: d.execute_script(
            "var p = document.querySelector('.popup.modal-in');"
            "return p && p.getBoundingClientRect().top < 1;"), message="%s never slid in" % where)
        found += faults(teacher, where)
        press_on_window("key", "Escape")
        wait_for(teacher, lambda d: not d.find_elements(By.CSS_SELECTOR, ".popup.modal-in"),
                 message="%s stayed open" % where)
    assert not found, "\n".join(found)


def test_tab_reaches_a_tile_with_a_ring_and_enter_opens_it(teacher):
    show_tab(teacher, 1)
    teacher.execute_script("document.activeElement && document.activeElement.blur()")
    homework = "#HomePageBtn6 button"
    reached = False
    for _ in range(40):
        press_on_window("key", "Tab")
        if teacher.execute_script("return document.activeElement === document.querySelector("
                                  "arguments[0])", homework):
            reached = True
            break
    assert reached, "Tab never reached the homework tile"
    # The ring may grow in with the button's own transition.
    ring = "return getComputedStyle(document.activeElement).outlineWidth"
    wait_for(teacher, lambda d: d.execute_script(ring) not in ("0px", ""), timeout=5,
             message="no visible focus ring")
    # A tile's badge is said with its name (the walks above opened the tiles,
    # which cleared their badges: the client draws one as a poll would).
    teacher.execute_script("badgenumder('1', '3', 'BgHomework')")
    described = teacher.execute_script(
        "var b = document.querySelector('#BgHomework .kelvo-tile-badge');"
        "var tile = document.querySelector('[aria-describedby=\"BgHomework\"]');"
        "return b && tile && [b.textContent, b.getAttribute('aria-label')];")
    assert described, "the homework tile does not say its badge"
    assert described[1] == described[0] + " مورد تازه", described
    save_screenshot(teacher, "keyboard_tile_focused")
    # Arrows move by where the tiles stand (three a row, the first on the
    # right): homework ends its row, so right goes back along it.
    at = "return document.activeElement.closest('.kv-tile-cell').id"
    moves = [("Left", "HomePageBtn6"), ("Right", "HomePageBtn5"), ("Up", "HomePageBtn2"),
             ("Down", "HomePageBtn5"), ("Down", "HomePageBtn8"), ("Left", "HomePageBtn9")]
    for key, tile in moves:
        press_on_window("key", key)
        assert teacher.execute_script(at) == tile, "after %s" % key
    tab_to(teacher, homework)
    press_on_window("key", "Return")
    wait_for(teacher, lambda d: d.find_elements(By.CSS_SELECTOR, "#FirstTab-popup.modal-in"),
             message="Enter did not open the homework")
    press_on_window("key", "Escape")



def test_a_dialog_takes_the_focus_and_gives_it_back_and_a_toast_is_said(teacher):
    show_tab(teacher, 1)
    tab_to(teacher, "#HomePageBtn5 button")
    teacher.execute_script("ShowDialogMsg('متن <b>آزمایشی</b>')")
    wait_for(teacher, lambda d: d.execute_script(
        "var e = document.activeElement; return !!e && !!e.closest('.dialog.modal-in');"),
        message="the dialog's button never took the focus")
    dialog = teacher.execute_script(
        "var d = document.querySelector('.dialog.modal-in');"
        "var by = function (a) { var e = document.getElementById(d.getAttribute(a));"
        " return e ? e.textContent : null; };"
        "return [d.getAttribute('role'), by('aria-labelledby'), by('aria-describedby')];")
    assert dialog == ["alertdialog", "کلوو", "متن آزمایشی"], dialog
    save_screenshot(teacher, "keyboard_dialog_focused")
    press_on_window("key", "Return")
    wait_for(teacher, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"),
             message="Enter on the dialog's button did not close it")
    wait_for(teacher, lambda d: d.execute_script(
        "return document.activeElement === document.querySelector('#HomePageBtn5 button')"),
        message="the focus did not go back to the tile")

    teacher.execute_script("ShowToastMsg('ذخیره شد', 'center')")
    wait_for(teacher, lambda d: d.execute_script(
        "return document.getElementById('kv-announce').textContent") == "ذخیره شد",
        message="the toast was not said")
