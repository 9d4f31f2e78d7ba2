"""What a screen reader is given: the program on a session bus of the test's
own, its accessibility tree read over AT-SPI (pyatspi, in a process of its
own on that bus). No button, link, tile or form field of the screens walked
is without a name, or named by an icon's ligature."""
import json
import os
import re
import subprocess
import sys

import pytest
from selenium.webdriver.common.by import By

from conftest import wait_for
from test_home import click_when_free, signed_in

# Run on the test's bus: every named role of interest, with its name.
DUMP = r'''
import json, sys
import pyatspi
ROLES = {pyatspi.ROLE_PUSH_BUTTON: "button", pyatspi.ROLE_TOGGLE_BUTTON: "button",
         pyatspi.ROLE_LINK: "link", pyatspi.ROLE_ENTRY: "field",
         pyatspi.ROLE_PASSWORD_TEXT: "field", pyatspi.ROLE_COMBO_BOX: "field",
         pyatspi.ROLE_CHECK_BOX: "field", pyatspi.ROLE_RADIO_BUTTON: "field"}
found = []
def walk(node, depth):
    if node is None or depth > 60:
        return
    try:
        role = node.getRole()
    except Exception:
        return
    if role in ROLES:
        found.append({"role": ROLES[role], "name": node.name or "",
                      "description": node.description or ""})
    for i in range(node.childCount):
        try:
            walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            pass
desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
for app in apps:
    if app is not None and "kelvo" in (app.name or "").lower():
        walk(app, 0)
print(json.dumps(found))
'''


@pytest.fixture(scope="module")
def bus():
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, text=True)
    address = daemon.stdout.readline().strip()
    saved = {k: os.environ.get(k) for k in ("DBUS_SESSION_BUS_ADDRESS", "NO_AT_BRIDGE")}
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ.pop("NO_AT_BRIDGE", None)
    try:
        yield address
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
        daemon.terminate()
        daemon.wait()


@pytest.fixture(scope="module")
def teacher(demo, bus, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("reader"), "1111111111", "teacher1")
    yield driver
    driver.quit()


def reader_view():
    out = subprocess.run([sys.executable, "-c", DUMP], capture_output=True, text=True,
                         timeout=60, env=dict(os.environ))
    assert out.returncode == 0, out.stderr[-2000:]
    return json.loads(out.stdout)


LIGATURE = re.compile(r"^[a-z_0-9]+$")


def faults(where):
    controls = reader_view()
    assert controls, "%s: the reader was given no control at all" % where
    return ["%s: %s %r" % (where, c["role"], c["name"]) for c in controls
            if not c["name"].strip() or LIGATURE.match(c["name"].strip())]


def show_tab(driver, n):
    click_when_free(driver, "#TabLink%d" % n)
    wait_for(driver, lambda d: "tab-active" in d.find_element(By.ID, "tab-%d" % n).get_attribute(
        "class") and not d.find_elements(By.CSS_SELECTOR, ".kelvo-wait"),
        message="tab %d never showed" % n)


def test_the_reader_is_given_a_name_for_every_control(teacher):
    found = faults("home")
    # A tile's badge comes with the tile.
    tiles = [c for c in reader_view() if c["name"] == "تکالیف"]
    assert tiles and "مورد تازه" in tiles[0]["description"], tiles
    for n, where in [(3, "chat"), (4, "help"), (2, "profile")]:
        show_tab(teacher, n)
        found += faults(where)
    show_tab(teacher, 1)
    click_when_free(teacher, "#HomePageBtn6 button")
    wait_for(teacher, lambda d: d.find_elements(By.CSS_SELECTOR, "#FirstTab-popup.modal-in")
             and not d.find_elements(By.CSS_SELECTOR, ".kelvo-wait"), timeout=30,
             message="the homework never opened")
    found += faults("homework")
    assert not found, "\n".join(found)
