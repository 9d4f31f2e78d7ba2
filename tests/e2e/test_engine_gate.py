"""An engine older than version 10 gets the upgrade dialog and nothing else."""
import pytest
from selenium.webdriver.common.by import By

from conftest import save_screenshot, shown_text, start_program, wait_for


@pytest.fixture(scope="module")
def old_engine():
    driver = start_program("--web-engine-version=9.0")
    yield driver
    driver.quit()


def test_old_engine_shows_the_upgrade_dialog_without_the_version_label(old_engine):
    text = wait_for(old_engine, lambda d: shown_text(d, ".dialog.modal-in .dialog-text"),
                    message="the upgrade dialog never appeared")
    # It names the system's web engine and what to do, not a browser.
    assert text == ("موتور وب این سیستم (WebKitGTK) نسخه 9 است و کلوو نسخه 10 یا بالاتر را"
                    " لازم دارد. لطفا بسته WebKitGTK سیستم را به‌روز کنید.")
    assert old_engine.find_element(By.ID, "FirstpageVrsion").text == ""
    save_screenshot(old_engine, "upgrade_dialog")
