"""The program starts on the first page and the page answers the client."""
from selenium.webdriver.common.by import By

from conftest import save_screenshot, wait_for


def test_first_page_loads_right_to_left_with_the_sign_in_form(kelvo):
    wait_for(kelvo, lambda d: d.execute_script("return document.readyState") == "complete")
    assert kelvo.find_element(By.TAG_NAME, "html").get_attribute("dir") == "rtl"
    assert kelvo.find_element(By.ID, "demo-username-1").is_displayed()
    assert kelvo.find_element(By.ID, "demo-password-1").is_displayed()
    font = kelvo.execute_script(
        "return getComputedStyle(document.getElementById('demo-username-1')).fontFamily")
    assert "Vazirmatn" in font
    save_screenshot(kelvo, "first_page")
