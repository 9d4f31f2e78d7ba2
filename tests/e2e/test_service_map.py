"""The school-bus map in the real window against the reference server and its
simulated bus: a parent follows the child's bus, which moves between two
refreshes, and is warned once when it comes within a kilometre of home; the
parent draws a day's route and reports an absence; a manager switches
between the school's buses and reads the day's absences; a driver sees the
riders' homes. No tile server answers, so the map says once that it shows
everything on a plain background."""
import math
import time
import sqlite3

import pytest
from selenium.common.exceptions import (ElementClickInterceptedException,
                                        ElementNotInteractableException,
                                        StaleElementReferenceException)
from selenium.webdriver.common.by import By

from conftest import SERVER_BIN, DemoServers, save_screenshot, shown_text, wait_for
from test_home import click_when_free, content_of, signed_in, text_of

PARENT_HOME = (35.7480, 51.4200)
APPROACH = "سرویس در حال نزدیک شدن!"
# Nothing listens on the discard port: every tile fails at once.
NO_TILES = "--map-tiles=http://127.0.0.1:9/{z}/{x}/{y}.png"


def km(a, b):
    dlat = (b[0] - a[0]) * 111.2
    dlon = (b[1] - a[1]) * 111.2 * math.cos(math.radians(a[0]))
    return math.hypot(dlat, dlon)


@pytest.fixture(scope="module")
def demo(tmp_path_factory):
    # The demo buses run all day, so a parent sees them whenever the test runs.
    with DemoServers(tmp_path_factory.mktemp("demo"), SERVER_BIN) as servers:
        yield servers


def car(driver):
    return driver.execute_script("return window.kelvoMapCar ? window.kelvoMapCar() : null;")


def notices(driver):
    return driver.execute_script("return window.kelvoMapNotices ? window.kelvoMapNotices() : [];")


def open_map(driver):
    click_when_free(driver, "#HomePageBtn4 button")
    wait_for(driver, lambda d: d.find_element(By.ID, "kelvo-map").is_displayed(),
             message="the map never opened")


def click_text(driver, css, text, text_css=None):
    """Clicks the shown element of css whose text (or that of its text_css
    part) is text, once nothing lies over it."""
    def attempt(d):
        for element in d.find_elements(By.CSS_SELECTOR, css):
            try:
                shown = element.find_element(By.CSS_SELECTOR, text_css) if text_css else element
                if element.is_displayed() and shown.get_attribute("textContent").strip() == text:
                    element.click()
                    return True
            except (ElementClickInterceptedException, ElementNotInteractableException,
                    StaleElementReferenceException):
                return False
        return False
    wait_for(driver, attempt, message="%s %r could not be clicked" % (css, text))


def fab_button(driver, label):
    click_when_free(driver, "#FabAction > a")
    wait_for(driver, lambda d: "fab-opened" in d.find_element(By.ID, "FabAction").get_attribute("class"),
             message="the map's floating button never opened")
    # The buttons slide out of the main one: a click before they stand still
    # may land on a neighbour.
    time.sleep(0.6)
    # The labels let clicks through to what lies below: the button takes them.
    click_text(driver, "#FabAction .fab-label-button", label, ".fab-label")


def choose_today(driver):
    wait_for(driver, lambda d: d.find_element(By.ID, "MapDateOk").is_displayed(),
             message="the date sheet never opened")
    click_when_free(driver, "#MapDateOk")


@pytest.fixture(scope="module")
def parent(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("parent"), "2222222222", "parent1", [NO_TILES])
    yield driver
    driver.quit()


def test_parent_follows_the_bus_and_is_warned_once_near_home(demo, parent):
    # Four steps before the bus leaves its first leg: about two kilometres from home.
    demo.place_bus("DEV-7001", 8)
    open_map(parent)
    wait_for(parent, lambda d: text_of(d, "Drivername") == "رضا جعفری",
             message="the driver's name never showed")
    wait_for(parent, lambda d: car(d) is not None, message="the bus never appeared")
    first = car(parent)
    assert km(first, PARENT_HOME) > 1.2, first
    wait_for(parent, lambda d: car(d) != first, timeout=15, message="the bus never moved")
    assert APPROACH not in notices(parent)
    assert "کیلومتر بر ساعت" in text_of(parent, "MapSpeed")
    # The speed reads from the right: its icon, the figure, then the unit.
    assert parent.execute_script("""
        var speed = document.getElementById('MapSpeed');
        var icon = speed.parentElement.querySelector('i').getBoundingClientRect();
        return getComputedStyle(speed).direction === 'rtl' &&
            icon.left >= speed.getBoundingClientRect().right;""")
    save_screenshot(parent, "service_map_parent_moving")

    wait_for(parent, lambda d: APPROACH in notices(d), timeout=60,
             message="the approach notice never came")
    assert km(car(parent), PARENT_HOME) <= 1.0
    wait_for(parent, lambda d: shown_text(d, ".notification.modal-in .notification-subtitle") == APPROACH,
             message="the approach banner never showed")
    save_screenshot(parent, "service_map_parent_approach")
    # Two more refreshes: the bus goes on, the notice does not come again.
    for _ in range(2):
        here = car(parent)
        wait_for(parent, lambda d: car(d) != here, timeout=15, message="the bus stopped")
    assert notices(parent).count(APPROACH) == 1
    # No tile server: said once, and the markers stand on the plain background.
    assert "زمینه ساده" in content_of(parent, "MapPlainNote")
    assert len(parent.find_elements(By.CSS_SELECTOR, "#kelvo-map .leaflet-marker-icon")) >= 3


def test_parent_draws_the_route_of_the_day(parent):
    if parent.find_elements(By.CSS_SELECTOR, ".notification.modal-in"):
        click_when_free(parent, ".notification.modal-in .notification-close-button")
    fab_button(parent, "تاریخچه مسیر")
    choose_today(parent)
    wait_for(parent, lambda d: d.find_elements(By.CSS_SELECTOR, "#kelvo-map path.leaflet-interactive"),
             timeout=20, message="the route was never drawn")
    wait_for(parent, lambda d: d.find_element(By.ID, "MapRouteChip").is_displayed())
    save_screenshot(parent, "service_map_parent_route")
    click_when_free(parent, "#MapRouteChip button")
    wait_for(parent, lambda d: not d.find_elements(By.CSS_SELECTOR, "#kelvo-map path.leaflet-interactive"),
             message="the route stayed after closing it")
    # Tracking goes on once the route is closed.
    here = car(parent)
    wait_for(parent, lambda d: car(d) is not None and car(d) != here, timeout=20,
             message="the bus was not followed again")


def test_parent_reports_an_absence(demo, parent):
    fab_button(parent, "اطلاع عدم حضور دانش آموز به سرویس")
    choose_today(parent)
    wait_for(parent, lambda d: "را کنسل کنید" in (shown_text(d, ".dialog.modal-in .dialog-text") or ""),
             message="the confirmation never showed")
    assert "سارا رضایی" in shown_text(parent, ".dialog.modal-in .dialog-text")
    save_screenshot(parent, "service_map_parent_absence_confirm")
    click_text(parent, ".dialog.modal-in .dialog-button", "بله")
    wait_for(parent, lambda d: shown_text(d, ".toast.modal-in .toast-text") == "با موفقیت ثبت شد",
             message="the absence was not confirmed")
    with sqlite3.connect(demo.database, timeout=10) as db:
        reported = db.execute("SELECT ReporterId FROM ServiceAbsences WHERE StdUserId = 1003").fetchall()
    assert reported == [(1002,)]


@pytest.fixture(scope="module")
def manager(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("manager"), "4444444444", "manager1", [NO_TILES])
    yield driver
    driver.quit()


def covered_by_the_bar(driver):
    """What of the zoom buttons and the bus's marker the bar (with its list
    of buses open) lies over: the names of those it overlaps."""
    return driver.execute_script("""
        function rect(css) {
          var n = document.querySelector(css);
          return n ? n.getBoundingClientRect() : null;
        }
        function meet(a, b) {
          return a && b && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        }
        var bar = rect('#kelvo-map-area .kelvo-map-bar');
        return ['.leaflet-control-zoom', '.kelvo-map-car-icon'].filter(function (css) {
          return meet(bar, rect('#kelvo-map ' + css));
        });""")


def test_manager_switches_bus_and_reads_the_absences(manager):
    open_map(manager)
    wait_for(manager, lambda d: text_of(d, "Drivername") == "رضا جعفری",
             message="the first bus's driver never showed")
    wait_for(manager, lambda d: car(d) is not None, message="the bus never appeared")
    click_when_free(manager, "#MapDriverPick")
    save_screenshot(manager, "service_map_manager_picker")
    assert covered_by_the_bar(manager) == []
    click_text(manager, "#MapDriverList .kelvo-map-picker-item", "محمد صادقی")
    wait_for(manager, lambda d: text_of(d, "Drivername") == "محمد صادقی",
             message="the other bus was not chosen")
    wait_for(manager, lambda d: "بنز زرد" in (content_of(d, "MapCarInfo") or ""),
             message="the other bus's details never showed")
    wait_for(manager, lambda d: car(d) is not None and km(car(d), (35.73, 51.40)) < 4,
             message="the other bus never showed")
    save_screenshot(manager, "service_map_manager_second_bus")

    fab_button(manager, "مشاهده غایبین سرویس")
    choose_today(manager)
    def listed(d):
        shown = d.find_elements(By.CSS_SELECTOR, ".MapDynamicPopOver.modal-in")
        return shown[0].get_attribute("textContent") if shown else ""
    wait_for(manager, lambda d: "مهدی صادقی" in listed(d) and "امیر رضایی" in listed(d),
             message="the absence list never showed today's absences")
    time.sleep(0.4)  # the popover fades in
    save_screenshot(manager, "service_map_manager_absences")


@pytest.fixture(scope="module")
def bus_driver(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("driver"), "5555555555", "driver1", [NO_TILES])
    yield driver
    driver.quit()


def test_driver_sees_the_own_bus_and_the_riders_homes(bus_driver):
    open_map(bus_driver)
    wait_for(bus_driver, lambda d: text_of(d, "Drivername") == "رضا جعفری")
    wait_for(bus_driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, "#kelvo-map img[src$='flag.png']")) == 2,
             message="the riders' homes never showed")
    wait_for(bus_driver, lambda d: car(d) is not None and "کیلومتر بر ساعت" in (text_of(d, "MapSpeed") or ""),
             message="the bus never appeared")
    save_screenshot(bus_driver, "service_map_driver")


def test_the_standard_tiles_name_their_contributors_and_none_stay_plain(bus_driver):
    # As the client opens the map with the standard service (a loopback
    # address stands in for it: no test reaches the internet).
    bus_driver.execute_script("MapTiles('http://127.0.0.1:9/osm/{z}/{x}/{y}.png', 1);")
    credits = "#kelvo-map .leaflet-control-attribution"
    wait_for(bus_driver, lambda d: "© OpenStreetMap contributors" in
             (d.find_element(By.CSS_SELECTOR, credits).get_attribute("textContent") or ""),
             message="the map does not name the tile service's contributors")
    link = bus_driver.find_element(By.CSS_SELECTOR, credits + " a")
    assert link.get_attribute("href") == "https://www.openstreetmap.org/copyright"
    # What the page fetches names the program, as the service's policy asks.
    assert "Kelvo" in bus_driver.execute_script("return navigator.userAgent;")
    # With no tile reachable the map says so, in Persian, on its plain background.
    wait_for(bus_driver, lambda d: d.find_element(By.ID, "MapPlainNote").is_displayed(),
             message="the map never said it has no background")
    # The note leaves the credits readable below it.
    gap = bus_driver.execute_script("""
        var credits = document.querySelector(arguments[0]).getBoundingClientRect();
        return credits.top - document.getElementById('MapPlainNote').getBoundingClientRect().bottom;""",
                                    credits)
    assert gap >= 0, "the note covers %s px of the credits" % -gap
    save_screenshot(bus_driver, "service_map_credits")
    # Another server's tiles, or none, are not credited to the standard service.
    bus_driver.execute_script("MapTiles('', 0);")
    wait_for(bus_driver, lambda d: "OpenStreetMap" not in
             (d.find_element(By.CSS_SELECTOR, credits).get_attribute("textContent") or ""),
             message="the credits stayed without the service's tiles")
