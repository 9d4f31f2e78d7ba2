"""The back key and the school frame's back arrow in the real window: a held
Escape (real X key events, repeated by the server while held) acts once, and
from the school part going back always reaches the work-mode page, where
sign-out is, whatever tabs and panels were used."""
import os
import pathlib

import pytest
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By

from conftest import (press_on_window, program_windows, save_screenshot, shown_text, start_program,
                      still, wait_for)
from test_home import click_when_free, open_side_panel, signed_in

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

EXIT_TOAST = "برای خروج دوباره بازگشت را بزنید"
TOAST = ".toast.modal-in .toast-text"
# Long enough for the X server to repeat the key many times.
HOLD_SECONDS = "1.5"


def hold_escape():
    press_on_window("keydown", "Escape", "sleep", HOLD_SECONDS, "keyup", "Escape")


def window_open(driver):
    # Any answer from the page means the program still runs.
    try:
        return driver.execute_script("return document.readyState") is not None
    except WebDriverException:
        return False


def displayed(driver, element_id):
    found = driver.find_elements(By.ID, element_id)
    return bool(found) and found[0].is_displayed()


def in_school_part(driver):
    return displayed(driver, "toolbarma") and not displayed(driver, "WorkModeSchool")


def on_work_mode_page(driver):
    # Sign-out lives in the work-mode page's menu.
    return displayed(driver, "WorkModeSchool") and bool(driver.find_elements(By.ID,
                                                                            "WorkModeLogOut"))


def panel_open(driver):
    return driver.find_element(By.ID, "panel-right").is_displayed()


def use_tabs_and_side_panel(driver):
    for tab in ("#TabLink2", "#TabLink3", "#TabLink1"):
        click_when_free(driver, tab)
    open_side_panel(driver)


@pytest.fixture
def first_page():
    # Gone before the signed-in program starts: the keys go to the one window.
    driver = start_program()
    yield driver
    driver.quit()


@pytest.fixture(scope="module")
def teacher(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("teacher"), "1111111111", "teacher1")
    yield driver
    driver.quit()


def test_held_escape_at_the_first_page_only_warns(first_page):
    wait_for(first_page, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "")
    hold_escape()
    wait_for(first_page, lambda d: shown_text(d, TOAST) == EXIT_TOAST,
             message="the held back key did not warn")
    assert window_open(first_page), "a held back key closed the window"


def test_back_arrow_after_tabs_and_side_panel_reaches_the_work_mode_page(teacher):
    use_tabs_and_side_panel(teacher)
    press_on_window("key", "Escape")
    wait_for(teacher, lambda d: not panel_open(d), message="Escape left the side panel open")
    assert in_school_part(teacher)
    click_when_free(teacher, "#SchoolBack")
    wait_for(teacher, on_work_mode_page, message="the back arrow did not reach the work-mode page")
    save_screenshot(teacher, "back_arrow_work_mode")


def enter_school_part(driver):
    if not in_school_part(driver):
        click_when_free(driver, "#WorkModeSchool")
        wait_for(driver, lambda d: d.find_elements(By.ID, "HomePageBtn13"),
                 message="the school part never came back")


def test_held_escape_goes_back_one_place_and_reaches_the_work_mode_page(teacher):
    enter_school_part(teacher)
    use_tabs_and_side_panel(teacher)
    hold_escape()
    wait_for(teacher, lambda d: not panel_open(d), message="the held key left the panel open")
    assert in_school_part(teacher), "a held back key went back more than one place"
    assert shown_text(teacher, TOAST) is None

    hold_escape()
    wait_for(teacher, on_work_mode_page, message="Escape did not reach the work-mode page")
    assert shown_text(teacher, TOAST) is None

    # The work-mode page is the last place: the exit rule, once.
    hold_escape()
    wait_for(teacher, lambda d: shown_text(d, TOAST) == EXIT_TOAST,
             message="the back key at the work-mode page did not warn")
    assert window_open(teacher), "a held back key closed the window"
    assert on_work_mode_page(teacher)


def test_after_a_tap_beside_the_side_panel_one_press_reaches_the_work_mode_page(teacher):
    enter_school_part(teacher)
    open_side_panel(teacher)
    wait_for(teacher, still("#panel-right"), message="the side panel never came to rest")
    # A real click on the backdrop, left of the panel.
    press_on_window("mousemove", "--window", program_windows()[0], "40", "300", "click", "1")
    wait_for(teacher, lambda d: not panel_open(d), message="a tap beside the side panel left it open")
    press_on_window("key", "Escape")
    wait_for(teacher, on_work_mode_page,
             message="the first back press after the panel closed did not leave the school part")
