"""Local files, links and the page: a page command can send no file of the
bundle to the file server, a downloaded file that could run as a program is
handed to the desktop only after the user said yes to a dialog naming it, and
a plain web link the user clicks opens in the desktop's browser, not in the
window."""
import os
import pathlib
import time

from selenium.webdriver.common.by import By

from conftest import RUN_DIR, shown_text, wait_for
from test_home import click_when_free
from test_typed_text import driver, opened, recorded  # noqa: F401 (fixtures)

LAUNCHER = "launch.desktop"


def ready(driver):  # noqa: F811
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
             message="the first page never came up")


def test_no_file_of_the_bundle_can_be_uploaded(demo, driver):  # noqa: F811
    ready(driver)
    page = (RUN_DIR / "KelvoAppUI" / "html" / "FirstPage.html").resolve()
    ftp = pathlib.Path(demo.state_dir) / "ftp"
    # The simple path (source, remote name) and the threaded one (item,
    # source, remote name, progress id).
    for command, args in (("FileUpload", [str(page), "stolen.html"]),
                          ("Upload", ["x", str(page), "stolen2.html", "1"])):
        driver.execute_script("KelvoCommand(arguments[0], arguments[1])", command, args)
    time.sleep(2)
    assert not (ftp / "stolen.html").exists() and not (ftp / "stolen2.html").exists()


def test_a_downloaded_desktop_entry_opens_only_after_yes(demo, driver, opened):  # noqa: F811
    ready(driver)
    _, record = opened
    ftp = pathlib.Path(demo.state_dir) / "ftp"
    (ftp / LAUNCHER).write_text("[Desktop Entry]\nType=Application\nName=x\nExec=sh -c 'exit 0'\n")
    before = len(recorded(record))

    def ask():
        driver.execute_script("KelvoCommand('AttachedFiles', [arguments[0]])", LAUNCHER)
        wait_for(driver, lambda d: LAUNCHER in (shown_text(d, ".dialog.modal-in .dialog-text") or ""),
                 timeout=30, message="no dialog named the file")

    ask()
    click_when_free(driver, ".dialog.modal-in .dialog-button:first-child")  # "خیر"
    time.sleep(1.5)
    assert recorded(record)[before:] == []

    ask()
    click_when_free(driver, ".dialog.modal-in .dialog-button:last-child")  # "بله"
    wait_for(driver, lambda d: len(recorded(record)) > before, timeout=20,
             message="the file was not handed to the desktop after yes")
    # The desktop hands the opener the copy in the base folder's files.
    assert recorded(record)[before].endswith("/files/" + LAUNCHER)


def test_a_clicked_web_link_opens_outside_and_the_page_stays(driver, opened):  # noqa: F811
    ready(driver)
    _, record = opened
    page = driver.current_url
    for target in ("", "_blank"):
        before = len(recorded(record))
        address = "https://example.org/kelvo?target=" + (target or "self")
        driver.execute_script(
            # "external": Framework7 routes other links itself.
            "var a = document.createElement('a'); a.id = 'plain-link'; a.textContent = 'link';"
            "a.className = 'external';"
            "a.href = arguments[0]; if (arguments[1]) a.target = arguments[1];"
            "document.getElementById('FirstpageVrsion').appendChild(a);", address, target)
        click_when_free(driver, "#plain-link")
        wait_for(driver, lambda d: len(recorded(record)) > before, timeout=20,
                 message="the clicked link did not reach the desktop's browser")
        assert recorded(record)[before:] == [address]
        driver.execute_script("document.getElementById('plain-link').remove()")
        assert driver.current_url == page
