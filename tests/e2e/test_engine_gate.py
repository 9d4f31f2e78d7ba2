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
    assert text == "نسخه اینترنت اکسپلورر شما زیر 9 میباشد. لطفا نسخه مرورگر خود را ارتقا دهید."
    assert old_engine.find_element(By.ID, "FirstpageVrsion").text == ""
    save_screenshot(old_engine, "upgrade_dialog")
