"""Leaving by the back key: the mouse's back button warns, a second press
within three seconds closes the window and ends the program."""

import pytest
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By

from conftest import press_on_window, program_windows, shown_text, start_program, wait_for

EXIT_TOAST = "برای خروج دوباره بازگشت را بزنید"


@pytest.fixture(scope="module")
def leaving():
    driver = start_program()
    yield driver
    try:
        driver.quit()
    except WebDriverException:
        pass  # the program has already ended, which is what the test wants


def test_two_back_presses_close_the_window(leaving):
    wait_for(leaving, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "")
    press_on_window("mousemove", "--window", program_windows()[0], "200", "300", "click", "8")
    wait_for(leaving, lambda d: shown_text(d, ".toast.modal-in .toast-text") == EXIT_TOAST,
             message="the mouse's back button did not warn")
    press_on_window("key", "Escape")
    wait_for(leaving, lambda d: not program_windows(), timeout=10,
             message="the window stayed open after the second press")
