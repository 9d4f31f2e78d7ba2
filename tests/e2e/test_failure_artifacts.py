"""A failed walk keeps what it saw: for each program it used, the
program's log and a picture of the window, in a folder of its own under the
build tree that the failure's report names. Tried on walks that fail on
purpose, in a pytest run of their own: one whose program (the module's,
started for an earlier test) still runs, one that quits its program on the
way out, and one whose page process crashes
(WebDriver then answers "session deleted because of page crash or hang",
and the program shows its first page again)."""
import os
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent

FAILING_WALKS = '''
import os
import signal
import subprocess

import pytest
from selenium.webdriver.common.by import By

from conftest import save_screenshot, start_program, wait_for


def first_page(driver):
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
             message="the first page never loaded")


@pytest.fixture(scope="module")
def program():
    driver = start_program()
    yield driver, "started by the module's first test"
    driver.quit()


def test_passes(program):
    first_page(program[0])


def test_still_running(program):
    first_page(program[0])
    assert False, "on purpose"


def test_quits_on_the_way_out():
    driver = start_program()
    try:
        first_page(driver)
        assert False, "on purpose"
    finally:
        driver.quit()


def children(pid, name=None):
    found = subprocess.run(["pgrep", "-P", str(pid)] + (["-x", name] if name else []),
                           capture_output=True, text=True).stdout.split()
    return [int(child) for child in found]


def test_page_process_crashes():
    driver = start_program()
    try:
        first_page(driver)
        save_screenshot(driver, "before_the_crash")
        (kelvo,) = children(driver.service.process.pid)
        for page_process in children(kelvo, "WebKitWebProces"):
            os.kill(page_process, signal.SIGABRT)
        wait_for(driver, lambda d: d.title is None, timeout=5)
    finally:
        driver.quit()

'''

# test name: files its folder must hold, files it must not.
EXPECTED = {
    "test_still_running": ({"program-1.log", "program-1.png", "screen.png"}, set()),
    "test_quits_on_the_way_out": ({"program-1.log", "program-1.png", "program-1-screen.png"},
                                  {"screen.png"}),
    "test_page_process_crashes": ({"program-1.log", "program-1-last-before_the_crash.png",
                                   "program-1-screen.png"}, {"program-1.png", "screen.png"}),
}


def test_a_failed_walk_keeps_the_programs_log_and_window(tmp_path):
    (tmp_path / "test_failing.py").write_text(FAILING_WALKS)
    failures = tmp_path / "failures"
    stale = failures / "test_failing.test_passes"
    stale.mkdir(parents=True)
    (stale / "program-1.log").write_text("an earlier run's")
    env = dict(os.environ, KELVO_ARTIFACTS=str(tmp_path / "artifacts"),
               PYTHONPATH=os.pathsep.join([str(HERE), os.environ.get("PYTHONPATH", "")]))
    env.pop("KELVO_PROGRAM_LOG", None)
    run = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                          "-p", "conftest", "--rootdir", str(tmp_path), "test_failing.py"],
                         cwd=tmp_path, env=env, capture_output=True, text=True, timeout=240)
    output = run.stdout + run.stderr
    assert "3 failed, 1 passed" in output, output

    assert not stale.exists(), "a passing test kept an earlier run's folder"
    # The report shows the program's own word for the crash.
    assert "[error] window: the page's web process ended: crashed" in output, output
    for test, (present, absent) in EXPECTED.items():
        folder = failures / ("test_failing." + test)
        assert "kept in %s:" % folder in output, output
        kept = {p.name for p in folder.iterdir()}
        assert present <= kept and not absent & kept, (test, kept)
        assert "showing file://" in (folder / "program-1.log").read_text(errors="replace"), test
        for picture in present - {"program-1.log"}:
            assert (folder / picture).read_bytes().startswith(b"\x89PNG"), (test, picture)
