"""The program starts on the first page, and the client's page calls reach
the real page through the real bridge."""
from selenium.webdriver.common.by import By

from conftest import press_on_window, save_screenshot, shown_text, wait_for

VERSION_LABEL = "ورژن 6.0.1"
EXIT_TOAST = "برای خروج دوباره بازگشت را بزنید"


def test_first_page_shows_the_version_label_right_to_left_in_vazirmatn(kelvo):
    wait_for(kelvo, lambda d: d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL,
             message="the version label never appeared")
    label = kelvo.find_element(By.ID, "FirstpageVrsion")
    assert label.is_displayed()
    assert kelvo.find_element(By.TAG_NAME, "html").get_attribute("dir") == "rtl"
    for field in ("demo-username-1", "demo-password-1"):
        assert kelvo.find_element(By.ID, field).is_displayed()
    font = kelvo.execute_script(
        "return getComputedStyle(document.getElementById('FirstpageVrsion')).fontFamily")
    assert font.startswith("Vazirmatn")
    # The font file itself loaded, not a fallback under its name.
    assert kelvo.execute_script("return document.fonts.check('16px Vazirmatn', 'کلوو')")
    # The whole form fits in the window: nothing of it scrolls.
    sizes = kelvo.execute_script(
        "var c = document.querySelector('.kelvo-first-page .page-content');"
        "return [c.scrollHeight, c.clientHeight, document.scrollingElement.scrollHeight,"
        " window.innerHeight];")
    assert sizes[0] <= sizes[1] and sizes[2] <= sizes[3], sizes
    save_screenshot(kelvo, "first_page")


def test_back_key_at_the_root_shows_the_exit_toast(kelvo):
    wait_for(kelvo, lambda d: d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL)
    press_on_window("key", "Escape")
    wait_for(kelvo, lambda d: shown_text(d, ".toast.modal-in .toast-text") == EXIT_TOAST,
             message="the exit toast never appeared")
    save_screenshot(kelvo, "exit_toast")


def test_command_link_of_generated_html_is_caught_and_the_page_stays(kelvo):
    wait_for(kelvo, lambda d: d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL)
    page = kelvo.current_url
    # Generated HTML reaches the client by navigating, one command per click.
    kelvo.execute_script(
        "document.getElementById('FirstpageVrsion').innerHTML = '';"
        "document.body.insertAdjacentHTML('beforeend', \"<a id='cmd' onclick=\\\""
        "location.href='KelvoSch:firstPageloaded()'\\\">x</a>\");")
    kelvo.execute_script("document.getElementById('cmd').click();")
    wait_for(kelvo, lambda d: d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL,
             message="the command address was not dispatched")
    assert kelvo.current_url == page
