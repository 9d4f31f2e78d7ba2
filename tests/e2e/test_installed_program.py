"""The program as a user installs it: `cmake --install` into a prefix, started
from an unrelated folder with a home of its own, its files where the desktop
keeps them, one instance per user, and a Debian package."""
import glob
import os
import pathlib
import shutil
import stat
import subprocess
import sys
import time

import pytest
from selenium import webdriver
from selenium.webdriver.common.by import By

from conftest import APP_NAME, WEBDRIVER, save_screenshot, wait_for

BUILD_DIR = pathlib.Path(os.environ.get("KELVO_BUILD_DIR", "../../.."))
SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE_DIR / "devserver"))
from demo_servers import DemoServers  # noqa: E402

APP_ID = "com.kelvo.Client"


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    where = tmp_path_factory.mktemp("prefix")
    subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", str(where)], check=True,
                   stdout=subprocess.DEVNULL)
    return where


def user_env(home, **extra):
    """A user with nothing set up yet: a home of its own, no XDG variables."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=str(home), **extra)
    return env


def mode(path):
    return stat.S_IMODE(path.stat().st_mode)


def test_install_lays_out_program_bundle_and_desktop_files(prefix):
    share = prefix / "share"
    for path in ["bin/kelvo", "share/kelvo/KelvoAppUI/html/FirstPage.html",
                 "share/kelvo/KelvoAppUI/lib/framework7/js/framework7.bundle.min.js",
                 "share/applications/%s.desktop" % APP_ID, "share/metainfo/%s.metainfo.xml" % APP_ID]:
        assert (prefix / path).is_file(), path
    sizes = sorted(int(p.split("/")[-3].split("x")[0]) for p in
                   glob.glob(str(share / ("icons/hicolor/*/apps/%s.png" % APP_ID))))
    assert len(sizes) >= 3 and 256 in sizes
    subprocess.run(["desktop-file-validate", str(share / ("applications/%s.desktop" % APP_ID))],
                   check=True)
    subprocess.run(["appstreamcli", "validate", "--no-net",
                    str(share / ("metainfo/%s.metainfo.xml" % APP_ID))], check=True)


def test_installed_program_starts_from_any_folder(prefix, tmp_path):
    home, elsewhere = tmp_path / "home", tmp_path / "elsewhere"
    home.mkdir()
    elsewhere.mkdir()
    shot = tmp_path / "first-page.png"
    result = subprocess.run([str(prefix / "bin/kelvo"), "--screenshot=" + str(shot)],
                            cwd=elsewhere, env=user_env(home), timeout=60,
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert shot.stat().st_size > 10000, "the first page was not drawn"
    artifacts = pathlib.Path(os.environ.get("KELVO_ARTIFACTS", "artifacts"))
    artifacts.mkdir(parents=True, exist_ok=True)
    shutil.copy(shot, artifacts / "installed_first_page.png")
    # Its folders in the desktop's places, the owner's alone; nothing in
    # the folder it was started from.
    assert mode(home / ".config/kelvo") == 0o700
    assert mode(home / ".local/share/kelvo") == 0o700
    assert list(elsewhere.iterdir()) == []


def test_a_missing_bundle_is_named(prefix, tmp_path):
    copy = tmp_path / "broken"
    shutil.copytree(prefix, copy, symlinks=True)
    (copy / "share/kelvo/KelvoAppUI/html/FirstPage.html").unlink()
    result = subprocess.run([str(copy / "bin/kelvo"), "--screenshot=" + str(tmp_path / "x.png")],
                            env=user_env(tmp_path), timeout=60, capture_output=True, text=True)
    assert result.returncode == 1
    assert str(copy / "share/kelvo/KelvoAppUI/html/FirstPage.html") in result.stderr
    assert str(copy / "share/kelvo/KelvoAppUI") in result.stderr


def test_settings_land_in_the_config_folder_owner_only(prefix, tmp_path_factory):
    home = tmp_path_factory.mktemp("home")
    with DemoServers(tmp_path_factory.mktemp("demo"), BUILD_DIR / "devserver/kelvo-devserver") as demo:
        env = demo.client_env
        options = webdriver.WebKitGTKOptions()
        options.binary_location = str(prefix / "bin/kelvo")
        for arg in ("--automation", "--api-primary=" + env["KELVO_API_PRIMARY"],
                    "--api-fallback=" + env["KELVO_API_FALLBACK"]):
            options.add_argument(arg)
        options.set_capability("browserName", APP_NAME)
        # WebDriver starts the program with its own environment.
        saved, user = dict(os.environ), user_env(home)
        os.environ.clear()
        os.environ.update(user)
        try:
            driver = webdriver.WebKitGTK(executable_path=WEBDRIVER, options=options)
        finally:
            os.environ.clear()
            os.environ.update(saved)
        try:
            wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "")
            driver.find_element(By.ID, "demo-username-1").send_keys("1111111111")
            driver.find_element(By.ID, "demo-password-1").send_keys("teacher1")
            driver.find_element(By.ID, "LoginBtn").click()
            wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool"),
                     message="the installed program never signed in")
            save_screenshot(driver, "installed_signed_in")
        finally:
            driver.quit()
    settings = home / ".config/kelvo/TMKelvoSet.ini"
    assert settings.is_file() and mode(settings) == 0o600
    assert mode(home / ".local/share/kelvo") == 0o700


def test_a_second_start_raises_the_first_window(prefix, tmp_path):
    """Run inside a session bus of its own, as a desktop session has."""
    home = tmp_path / "home"
    home.mkdir()
    first_log = tmp_path / "first.log"
    script = """
        "$KELVO" >"$FIRST_LOG" 2>&1 &
        first=$!
        for i in $(seq 100); do grep -q "showing" "$FIRST_LOG" && break; sleep 0.2; done
        timeout 20 "$KELVO" >"$SECOND_LOG" 2>&1
        echo "second=$?"
        for i in $(seq 50); do grep -q "raised" "$FIRST_LOG" && break; sleep 0.2; done
        kill -0 $first && echo "first still running"
        kill $first
    """
    second_log = tmp_path / "second.log"
    result = subprocess.run(["dbus-run-session", "--", "bash", "-c", script], cwd=tmp_path,
                            env=user_env(home, KELVO=str(prefix / "bin/kelvo"),
                                         FIRST_LOG=str(first_log), SECOND_LOG=str(second_log)),
                            timeout=90, capture_output=True, text=True)
    assert "second=0" in result.stdout, (result.stdout, second_log.read_text())
    assert "first still running" in result.stdout
    assert "already running" in second_log.read_text()
    assert "raised for another start" in first_log.read_text()


def test_debian_package_carries_the_program_and_its_dependencies(tmp_path):
    subprocess.run(["cpack", "-G", "DEB", "-B", str(tmp_path), "--config",
                    str(BUILD_DIR / "CPackConfig.cmake")], check=True, stdout=subprocess.DEVNULL)
    package = glob.glob(str(tmp_path / "kelvo_*.deb"))
    assert len(package) == 1
    info = subprocess.run(["dpkg-deb", "-f", package[0], "Depends"], check=True,
                          capture_output=True, text=True).stdout
    assert "libwebkit2gtk-4.1" in info and "libgtk-3" in info
    contents = subprocess.run(["dpkg-deb", "-c", package[0]], check=True, capture_output=True,
                              text=True).stdout
    for path in ["./usr/bin/kelvo", "./usr/share/kelvo/KelvoAppUI/html/FirstPage.html",
                 "./usr/share/applications/%s.desktop" % APP_ID]:
        assert path in contents
    # apt can install it from the file, dependencies resolved (simulated:
    # the test does not change the machine).
    simulated = subprocess.run(["apt-get", "install", "-s", "-q", package[0]],
                               capture_output=True, text=True)
    assert simulated.returncode == 0, simulated.stderr
    assert "Inst kelvo" in simulated.stdout or "kelvo is already" in simulated.stdout
