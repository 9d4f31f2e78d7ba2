"""Typed text and links through the real page: a password holding any
character signs in against the demo server (which compares it byte for
byte), a link clicked in the window and the update dialog's download button
reach the desktop's URL opener. The opener is the real one (GIO): the
program is started with a desktop entry of this module's own as the default
browser, a script that records the address it is handed."""
import hashlib
import json
import os
import pathlib
import secrets
import sqlite3
import textwrap

import pytest
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By

from conftest import save_screenshot, shown_text, start_program, wait_for
from test_home import click_when_free

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

TEACHER = "1111111111"
LONG_TEXT = ("a,b) 'c' \"d\" 100% | " * 500)[:10000]
# Passwords the demo server must find equal to what was typed.
PASSWORDS = [
    ", ) ' \" % |",
    "Ch. 3, ex. 1-4 (odd)",
    LONG_TEXT,
    "رمز «عبور»، (آزمایشی)",
    "😀👍🏽 done",
    "back\\slash\\",
    "%41%2C%29 stays",
    "KelvoSch:BackFunc()",
    "  padded;  ",
]


def set_password(demo, password):
    """Stored as the demo server stores it (salted SHA-256 of salt + password)."""
    salt = secrets.token_hex(16)
    digest = hashlib.sha256((salt + password).encode("utf-8")).hexdigest()
    with sqlite3.connect(os.path.join(demo.state_dir, "kelvo.db"), timeout=10) as db:
        db.execute("UPDATE Logins SET PassHash = ? WHERE UserName = ?",
                   ("sha256$%s$%s" % (salt, digest), TEACHER))


def offer_update(demo, link):
    with sqlite3.connect(os.path.join(demo.state_dir, "kelvo.db"), timeout=10) as db:
        db.execute("UPDATE ServerSettings SET WinAppVersion = 602, WinAppLink = ?,"
                   " WinForceDownloadFlag = 0", (link,))


@pytest.fixture(scope="module")
def opened(tmp_path_factory):
    """A default browser (and opener of desktop entries) that records each
    address it is handed, one a line."""
    root = tmp_path_factory.mktemp("desktop")
    record = root / "opened.txt"
    record.touch()
    browser = root / "record-address"
    browser.write_text("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % record)
    browser.chmod(0o755)
    (root / "data" / "applications").mkdir(parents=True)
    (root / "data" / "applications" / "kelvo-e2e-browser.desktop").write_text(textwrap.dedent("""\
        [Desktop Entry]
        Type=Application
        Name=Address recorder
        Exec=%s %%u
        MimeType=x-scheme-handler/http;x-scheme-handler/https;application/x-desktop;
        """ % browser))
    (root / "config").mkdir()
    (root / "config" / "mimeapps.list").write_text(textwrap.dedent("""\
        [Default Applications]
        x-scheme-handler/http=kelvo-e2e-browser.desktop
        x-scheme-handler/https=kelvo-e2e-browser.desktop
        application/x-desktop=kelvo-e2e-browser.desktop
        """))
    return root, record


@pytest.fixture(scope="module")
def driver(demo, opened):
    root, _ = opened
    # WebDriver starts the program with its own environment, read at start.
    desktop = {"XDG_DATA_HOME": str(root / "data"), "XDG_CONFIG_HOME": str(root / "config")}
    saved = {name: os.environ.get(name) for name in desktop}
    os.environ.update(desktop)
    try:
        env = demo.client_env
        started = start_program("--api-primary=" + env["KELVO_API_PRIMARY"],
                                "--api-fallback=" + env["KELVO_API_FALLBACK"],
                                "--ftp-host=" + env["KELVO_FTP_HOST"],
                                "--ftp-port=" + env["KELVO_FTP_PORT"])
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
    yield started
    started.quit()


def on_page(driver, name):
    return driver.execute_script("return document.documentElement.dataset.kelvoPage") == name


def first_page(driver):
    wait_for(driver, lambda d: on_page(d, "first") and
             d.find_element(By.ID, "FirstpageVrsion").text != "",
             message="the first page never came up")
    # What an earlier case left open (a refusal's dialog) goes first.
    driver.execute_script("kelvoApp.dialog.close();")
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"))


def sign_in(driver):
    click_when_free(driver, "#LoginBtn")
    try:
        wait_for(driver, lambda d: on_page(d, "main") and d.find_elements(By.ID, "WorkModeSchool"),
                 timeout=30)
    except TimeoutException:
        pytest.fail("not signed in: %r" % shown_text(driver, ".dialog.modal-in .dialog-text"))


def sign_out(driver):
    # The command that every sign-out link of the program sends.
    driver.execute_script("KelvoCommand('LogOut', [])")
    first_page(driver)


def recorded(record):
    return record.read_text(encoding="utf-8").splitlines()


def test_a_password_holding_the_address_separators_signs_in_when_typed(demo, driver):
    password = PASSWORDS[0]
    set_password(demo, password)
    first_page(driver)
    driver.find_element(By.ID, "demo-username-1").send_keys(TEACHER)
    driver.find_element(By.ID, "demo-password-1").send_keys(password)
    sign_in(driver)
    save_screenshot(driver, "typed_password_signed_in")
    sign_out(driver)


@pytest.mark.parametrize("password", PASSWORDS[1:], ids=lambda p: json.dumps(p[:24]))
def test_any_password_reaches_the_server_whole(demo, driver, password):
    set_password(demo, password)
    first_page(driver)
    # Characters a keyboard sends awkwardly (emoji, ten thousand of them) are
    # put into the inputs directly; the page reads them as it reads typing.
    driver.execute_script(
        "document.getElementById('demo-username-1').value = arguments[0];"
        "document.getElementById('demo-password-1').value = arguments[1];", TEACHER, password)
    sign_in(driver)
    sign_out(driver)


def test_an_empty_argument_arrives_as_one(driver):
    first_page(driver)
    driver.execute_script("kelvoApp.dialog.close();")
    driver.execute_script("KelvoCommand('LogIn', [arguments[0], ''])", TEACHER)
    # LogIn ran with two arguments: the server refused the empty password.
    wait_for(driver, lambda d: shown_text(d, ".dialog.modal-in .dialog-text"), timeout=30,
             message="LogIn never ran")
    assert on_page(driver, "first")
    driver.execute_script("kelvoApp.dialog.close();")


def test_typed_values_are_read_as_text_never_as_markup(driver):
    first_page(driver)
    driver.execute_script(
        "document.body.insertAdjacentHTML('beforeend', \"<div id='e2e-values' hidden>"
        "<div id='e2e-div'><b>a &lt;b&gt;</b> &amp; c</div>"
        "<textarea id='e2e-area'></textarea>"
        "<select id='e2e-select'><option value='x,1'>X</option></select></div>\");"
        "document.getElementById('e2e-area').value = arguments[0];"
        "document.getElementById('demo-username-1').value = arguments[1];",
        "line 1\n<b>2</b>, (3)", TEACHER)
    values = driver.execute_script(
        "return ['e2e-div', 'e2e-area', 'e2e-select', 'demo-username-1', 'e2e-none']"
        ".map(KelvoValue);")
    driver.execute_script("document.getElementById('e2e-values').remove();")
    assert values == ["a <b> & c", "line 1\n<b>2</b>, (3)", "x,1", TEACHER, ""]


def test_a_link_in_the_window_reaches_the_desktop_browser(driver, opened):
    _, record = opened
    address = "http://127.0.0.1:9/maps/@35.7,51.4/Tehran_(city);?a=1&b=%41#top"
    first_page(driver)
    # A link as the text helpers write it for this address in a server text
    # (tests/unit/util/RequiredFuncPackageTest.cpp holds the same form).
    link = ("<a id='e2e-link' class='link text-color-blue no-ripple' onclick='KelvoCommand("
            "&quot;OpenURL&quot;,[&quot;%s&quot;,&quot;&quot;])'>%s</a>"
            % (address.replace("&", "&amp;"), address.replace("&", "&amp;")))
    driver.execute_script("JsRunSimple(arguments[0], 'FirstpageVrsion')", link)
    before = len(recorded(record))
    click_when_free(driver, "#e2e-link")
    wait_for(driver, lambda d: len(recorded(record)) > before, timeout=20,
             message="the desktop's browser was never asked")
    assert recorded(record)[before:] == [address]


def test_the_update_dialog_opens_its_link(demo, driver, opened):
    _, record = opened
    link = "http://127.0.0.1:9/kelvo/kelvo-6.0.2.deb?from=601&channel=(stable),x"
    offer_update(demo, link)
    set_password(demo, "teacher1")
    first_page(driver)
    driver.find_element(By.ID, "demo-username-1").clear()
    driver.find_element(By.ID, "demo-username-1").send_keys(TEACHER)
    driver.find_element(By.ID, "demo-password-1").clear()
    driver.find_element(By.ID, "demo-password-1").send_keys("teacher1")
    sign_in(driver)
    wait_for(driver, lambda d: shown_text(d, ".dialog.modal-in .dialog-title") == "نسخه جدید",
             timeout=30, message="no update was offered")
    save_screenshot(driver, "update_dialog")
    before = len(recorded(record))
    for button in driver.find_elements(By.CSS_SELECTOR, ".dialog.modal-in .dialog-button"):
        if button.get_attribute("textContent").strip() == "دریافت نسخه جدید":
            button.click()
            break
    else:
        raise AssertionError("no download button")
    wait_for(driver, lambda d: len(recorded(record)) > before, timeout=20,
             message="the download link was never opened")
    assert recorded(record)[before:] == [link]
