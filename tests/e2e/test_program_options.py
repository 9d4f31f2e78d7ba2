"""The program's command line: help, refusal of unknown options, and the
headless screenshot that the run command relies on."""
import os
import re
import struct
import subprocess

import pytest

from conftest import ARTIFACTS, PROGRAM, fresh_base_dir


def run_program(*args, timeout=60):
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=timeout)


def test_help_lists_the_options_and_settings():
    result = run_program("--help")
    assert result.returncode == 0
    for option in ("--automation", "--screenshot=", "--api-primary=", "--api-fallback=",
                   "--ftp-host=", "--web-engine-version=", "--style="):
        assert option in result.stdout


@pytest.mark.parametrize("args", [["--no-such-option"], ["--api-primary"]])
def test_bad_options_are_refused_before_a_window_opens(args):
    result = run_program(*args)
    assert result.returncode == 2
    assert "--help" in result.stderr


def test_screenshot_saves_the_loaded_first_page_and_quits():
    ARTIFACTS.mkdir(parents=True, exist_ok=True)
    path = ARTIFACTS / "run_screenshot.png"
    if path.exists():
        path.unlink()
    result = run_program("--base-dir=" + fresh_base_dir(), "--screenshot=" + str(path))
    assert result.returncode == 0, result.stderr
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n"
    width, height = struct.unpack(">II", header[16:24])
    assert (width, height) == (400, 600)
    assert not os.path.exists(str(path) + ".part")
    # Taken when the page said it was drawn, not at the end of the longest wait.
    assert "screenshot once the page is drawn" in result.stderr
    # The window and the web process end quietly: no assertion or critical
    # warning from GTK, GL or WebKit on the way out.
    noise = [line for line in result.stderr.splitlines()
             if re.search(r"(?i)assert|critical|\bEGL\b|\bGL\b", line)]
    assert noise == []


def test_style_page_pictures_every_piece_of_the_screens():
    """The style page (README: "The look"): every piece on one page, pictured
    whole; the picture is kept beside the other screenshots."""
    ARTIFACTS.mkdir(parents=True, exist_ok=True)
    path = ARTIFACTS / "style_page.png"
    if path.exists():
        path.unlink()
    result = run_program("--base-dir=" + fresh_base_dir(), "--page=StylePage.html",
                         "--screenshot=" + str(path))
    assert result.returncode == 0, result.stderr
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n"
    width, height = struct.unpack(">II", header[16:24])
    # The whole page, far taller than the window.
    assert width == 400 and height > 1200, (width, height)


def test_a_page_outside_the_bundles_html_folder_is_not_opened():
    path = ARTIFACTS / "page_outside.png"
    result = run_program("--base-dir=" + fresh_base_dir(), "--page=../../etc/passwd",
                         "--screenshot=" + str(path))
    # The first page opens instead.
    assert result.returncode == 0, result.stderr
    width, height = struct.unpack(">II", path.read_bytes()[16:24])
    assert (width, height) == (400, 600)
