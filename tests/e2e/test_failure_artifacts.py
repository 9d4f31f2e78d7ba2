"""A failed walk keeps what it saw: for each program it started, the
program's log and a picture of the window, in a folder of its own under the
build tree that the failure's report names. Tried on walks that fail on
purpose, in a pytest run of their own: one whose program still runs, one
that quits its program on the way out, and one whose program is gone (as
after a crash, when WebDriver answers "session deleted because of page crash
or hang")."""
import os
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent

FAILING_WALKS = '''
import signal
import subprocess

from selenium.webdriver.common.by import By

from conftest import save_screenshot, start_program, wait_for


def first_page(driver):
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
             message="the first page never loaded")


def test_still_running(kelvo):
    first_page(kelvo)
    assert False, "on purpose"


def test_quits_on_the_way_out():
    driver = start_program()
    try:
        first_page(driver)
        assert False, "on purpose"
    finally:
        driver.quit()


def test_program_gone():
    driver = start_program()
    try:
        first_page(driver)
        save_screenshot(driver, "before_the_end")
        program = subprocess.run(["pgrep", "-P", str(driver.service.process.pid)],
                                 capture_output=True, text=True).stdout.split()
        subprocess.run(["kill", "-%d" % signal.SIGKILL, *program], check=True)
        wait_for(driver, lambda d: d.title is None, timeout=5)
    finally:
        driver.quit()


def test_passes():
    pass
'''

# test name: files its folder must hold, files it must not.
EXPECTED = {
    "test_still_running": ({"program-1.log", "program-1.png"}, set()),
    "test_quits_on_the_way_out": ({"program-1.log", "program-1.png"}, set()),
    "test_program_gone": ({"program-1.log", "program-1-last-before_the_end.png"},
                          {"program-1.png"}),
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
    for test, (present, absent) in EXPECTED.items():
        folder = failures / ("test_failing." + test)
        assert "kept in %s:" % folder in output, output
        kept = {p.name for p in folder.iterdir()}
        assert present <= kept and not absent & kept, (test, kept)
        assert "showing file://" in (folder / "program-1.log").read_text(errors="replace"), test
        for picture in present - {"program-1.log"}:
            assert (folder / picture).read_bytes().startswith(b"\x89PNG"), (test, picture)
