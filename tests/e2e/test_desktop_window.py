"""The window on a desktop: it grows from its phone size and the screens
follow its width, Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the page, zoom, size
and place are kept for the next start, and the page takes the dark style
when asked; in both styles every text and icon on the screens walked stands
out from its ground as WCAG AA asks."""
import subprocess

import pytest
from selenium.webdriver.common.by import By

from conftest import (click_still, press_on_window, program_windows, save_screenshot, slid_in,
                      start_program, still, wait_for)
from test_announcements import to_middle
from test_home import open_side_panel, signed_in

TEACHER = ("1111111111", "teacher1")
# A card's ground and its text in each style (--kv-surface, --kv-text).
STYLE_COLOURS = {"light": ["rgb(255, 255, 255)", "rgb(31, 35, 40)"],
                 "dark": ["rgb(31, 34, 39)", "rgb(232, 234, 237)"]}

# Each visible element with text of its own (icons are glyphs of an icon
# font): its colour against the ground it is drawn on, the nearest opaque
# background behind it with the translucent ones above that laid over it.
# Only what is really on top at its middle counts; something dimmed as
# unusable (opacity) is exempt, as WCAG exempts inactive parts. A ground of
# a picture or a gradient cannot be read and is left out.
CONTRAST = r"""
function rgba(text) {
  var m = text.match(/rgba?\(([^)]+)\)/);
  if (!m) return null;
  var p = m[1].split(',').map(parseFloat);
  return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
}
function over(top, below) {
  var a = top[3];
  return [0, 1, 2].map(function (i) { return top[i] * a + below[i] * (1 - a); }).concat([1]);
}
function luminance(c) {
  var l = c.slice(0, 3).map(function (v) {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  });
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}
function ground(element) {
  var layers = [];
  for (var e = element; e; e = e.parentElement) {
    var style = getComputedStyle(e);
    if (style.backgroundImage !== 'none') return null;
    var c = rgba(style.backgroundColor);
    if (c && c[3] > 0) {
      layers.push(c);
      if (c[3] >= 1) break;
    }
  }
  var result = [255, 255, 255, 1];
  for (var i = layers.length - 1; i >= 0; --i) result = over(layers[i], result);
  return result;
}
function dimmed(element) {
  for (var e = element; e; e = e.parentElement)
    if (parseFloat(getComputedStyle(e).opacity) < 1) return true;
  return false;
}
function ownText(element) {
  return Array.from(element.childNodes).some(function (n) {
    return n.nodeType === 3 && n.textContent.trim() !== '';
  });
}
var faults = [], checked = 0;
document.querySelectorAll('body *').forEach(function (element) {
  if (!ownText(element) || ['SCRIPT', 'STYLE', 'OPTION'].indexOf(element.tagName) >= 0) return;
  var style = getComputedStyle(element);
  if (style.visibility !== 'visible') return;
  var r = element.getBoundingClientRect();
  if (r.width < 1 || r.height < 1) return;
  var x = r.left + r.width / 2, y = r.top + r.height / 2;
  if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return;
  var hit = document.elementFromPoint(x, y);
  if (!hit || !(hit === element || element.contains(hit) || hit.contains(element))) return;
  if (dimmed(element)) return;
  var behind = ground(element);
  var ink = rgba(style.color);
  if (!behind || !ink) return;
  var fg = over(ink, behind);
  var a = luminance(fg), b = luminance(behind);
  var ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  var size = parseFloat(style.fontSize), bold = parseInt(style.fontWeight, 10) >= 700;
  var icon = /material-icons|f7-icons|kv-icon/.test(element.className);
  var large = icon || size >= 24 || (bold && size >= 18.66);
  var needed = large ? 3 : 4.5;
  checked += 1;
  if (ratio + 0.005 < needed)
    faults.push({text: element.textContent.trim().slice(0, 40), where: element.id || element.className,
                 ink: style.color, ground: 'rgb(' + behind.slice(0, 3).map(Math.round) + ')',
                 ratio: Math.round(ratio * 100) / 100, needed: needed});
});
return {checked: checked, faults: faults};
"""


def contrast_faults(driver, screen):
    found = driver.execute_script(CONTRAST)
    assert found["checked"] > 0, "no text was found on " + screen
    return [dict(fault, screen=screen) for fault in found["faults"]]


def window_size():
    out = subprocess.run(["xdotool", "getwindowgeometry", program_windows()[0]],
                         capture_output=True, text=True, check=True).stdout
    size = out.split("Geometry:")[1].split()[0]
    return tuple(int(v) for v in size.split("x"))


def inner_width(driver):
    return driver.execute_script("return window.innerWidth;")


def tile_columns(driver):
    return driver.execute_script(
        "var tops = Array.from(document.querySelectorAll('.kv-tile-cell'))"
        "  .filter(function (c) { return c.offsetParent; })"
        "  .map(function (c) { return c.getBoundingClientRect().top; });"
        "return tops.filter(function (t) { return t === tops[0]; }).length;")


def tile_screen(driver, tile, holder):
    """Opens the section behind a home tile (a popup over the home screen)
    and waits until its cards are drawn and it has slid in."""
    to_middle(driver, driver.find_element(By.CSS_SELECTOR, "#%s button" % tile))
    click_still(driver, "#%s button" % tile)
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#%s .card" % holder),
             timeout=30, message="%s never showed its cards" % holder)
    wait_for(driver, lambda d: slid_in(d, ".FirstTab-popup"), message="%s never slid in" % tile)


def back_home(driver):
    press_on_window("key", "Escape")
    wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".FirstTab-popup.modal-in"),
             message="the section stayed open")


def walk(driver, style):
    """The screens walked for the contrast check, each pictured: home, the
    side panel, the announcements, the homework, the chat tab; the faults
    of them all."""
    faults = contrast_faults(driver, "home")
    save_screenshot(driver, "desktop_home_" + style)
    open_side_panel(driver)
    wait_for(driver, still("#panel-right"), message="the side panel never came to rest")
    faults += contrast_faults(driver, "side panel")
    save_screenshot(driver, "desktop_side_panel_" + style)
    press_on_window("key", "Escape")
    wait_for(driver, lambda d: not d.find_element(By.ID, "panel-right").is_displayed(),
             message="the side panel stayed open")
    for tile, holder, name in (("HomePageBtn12", "FirstTab-pagecontent", "announcements"),
                               ("HomePageBtn6", "homeworkteacher", "homework")):
        tile_screen(driver, tile, holder)
        faults += contrast_faults(driver, name)
        save_screenshot(driver, "desktop_%s_%s" % (name, style))
        back_home(driver)
    click_still(driver, "#TabLink3")
    wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#tab-3 .item-title"),
             timeout=30, message="the conversations never showed")
    faults += contrast_faults(driver, "chat")
    save_screenshot(driver, "desktop_chat_" + style)
    return faults


@pytest.fixture
def base_root(tmp_path_factory):
    return tmp_path_factory.mktemp("desktop")


def test_the_window_grows_zooms_and_keeps_both(demo, base_root):
    driver = signed_in(demo, base_root, *TEACHER)
    try:
        assert window_size() == (400, 600)
        assert tile_columns(driver) == 3
        # Not below the phone size the screens are laid out for.
        driver.set_window_size(300, 300)
        wait_for(driver, lambda d: window_size() != (300, 300))
        width, height = window_size()
        assert width >= 400 and height >= 600, (width, height)

        press_on_window("windowsize", program_windows()[0], "800", "1000")
        wait_for(driver, lambda d: inner_width(d) == 800, message="the page kept its width")
        column = driver.execute_script(
            "var r = document.querySelector('.kv-home-profile').closest('.card')"
            "  .getBoundingClientRect(); return [r.left, r.right];")
        # The profile card stands in a readable column in the middle.
        assert column[1] - column[0] <= 960 and abs((800 - column[1]) - column[0]) <= 1, column
        assert tile_columns(driver) > 3
        save_screenshot(driver, "desktop_800x1000")
        # A section's cards in a column of a readable width, in the middle.
        tile_screen(driver, "HomePageBtn12", "FirstTab-pagecontent")
        cards = driver.execute_script(
            "return Array.from(document.querySelectorAll('#FirstTab-pagecontent .card'))"
            "  .map(function (c) { var r = c.getBoundingClientRect(); return [r.left, r.right]; });")
        assert all(right - left <= 640 and abs((800 - right) - left) <= 1 for left, right in cards), cards
        save_screenshot(driver, "desktop_800x1000_announcements")
        back_home(driver)

        press_on_window("key", "ctrl+plus")
        press_on_window("key", "ctrl+plus")
        # 125 %: the page has a fifth less room in CSS pixels.
        wait_for(driver, lambda d: inner_width(d) == 640, message="Ctrl+plus did not zoom")
        press_on_window("key", "ctrl+minus")
        wait_for(driver, lambda d: inner_width(d) == round(800 / 1.1),
                 message="Ctrl+minus did not zoom out")
        press_on_window("key", "ctrl+0")
        wait_for(driver, lambda d: inner_width(d) == 800, message="Ctrl+0 did not reset the zoom")
        for _ in range(3):
            press_on_window("key", "ctrl+equal")
        wait_for(driver, lambda d: inner_width(d) == round(800 / 1.5),
                 message="Ctrl+= did not zoom as Ctrl+plus")
        save_screenshot(driver, "desktop_800x1000_zoom150")
        assert contrast_faults(driver, "home at 150 %") == []
    finally:
        driver.quit()

    # The next start signs in from the stored account, at the same zoom and size.
    cwd = base_root / "work" / "cwd"
    env = demo.client_env
    driver = start_program("--api-primary=" + env["KELVO_API_PRIMARY"],
                           "--api-fallback=" + env["KELVO_API_FALLBACK"],
                           base_dir=str(cwd))
    try:
        wait_for(driver, lambda d: d.find_elements(By.ID, "WorkModeSchool")
                 or d.find_elements(By.ID, "FirstpageVrsion"), timeout=30)
        assert window_size() == (800, 1000)
        wait_for(driver, lambda d: inner_width(d) == round(800 / 1.5),
                 message="the zoom was not kept")
    finally:
        driver.quit()


@pytest.mark.parametrize("style", ["light", "dark"])
def test_the_first_page_takes_the_style(style):
    driver = start_program("--style=" + style)
    try:
        wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "",
                 message="the first page never loaded")
        wait_for(driver, lambda d: d.execute_script(
            "return document.documentElement.classList.contains('theme-dark');") == (style == "dark"),
            message="the first page did not take the style")
        save_screenshot(driver, "desktop_first_page_" + style)
        faults = contrast_faults(driver, "first page")
        assert faults == [], "\n".join(str(f) for f in faults)
    finally:
        driver.quit()


@pytest.mark.parametrize("style", ["light", "dark"])
def test_every_text_stands_out_from_its_ground(demo, base_root, style):
    driver = signed_in(demo, base_root, *TEACHER, extra_args=("--style=" + style,))
    try:
        dark = driver.execute_script(
            "return document.documentElement.classList.contains('theme-dark');")
        assert dark == (style == "dark")
        # The profile card's ground and the name on it, from the style's tokens.
        colours = driver.execute_script(
            "var card = document.querySelector('.kv-home-profile').closest('.card');"
            "return [getComputedStyle(card).backgroundColor,"
            "        getComputedStyle(card.querySelector('.kv-home-name')).color];")
        assert colours == STYLE_COLOURS[style], colours
        faults = walk(driver, style)
        assert faults == [], "\n".join(str(f) for f in faults)
    finally:
        driver.quit()
