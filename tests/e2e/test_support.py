"""The help tab's support panel in the real window against the demo servers: a
teacher reads the archive of earlier questions with the team's answers, asks
a new question holding commas, quotes, parentheses and "%", and finds it in
the archive."""
import os
import pathlib
import sqlite3

import pytest
from selenium.webdriver.common.by import By

from conftest import save_screenshot, settled, wait_for
from test_home import click_when_free, content_of, signed_in

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

# A typed Enter does not reach the text area through WebDriver; the unit
# tests carry line breaks.
QUESTION = "کلاس (هفتم الف), \"ریاضی\" 50% | خط دوم"


@pytest.fixture(scope="module")
def teacher(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("teacher"), "1111111111", "teacher1")
    yield driver
    driver.quit()


def test_teacher_asks_a_question_and_finds_it_in_the_archive(demo, teacher):
    click_when_free(teacher, "#TabLink4")
    wait_for(teacher, lambda d: d.find_elements(By.ID, "SupportBtn1"),
             message="the support buttons never appeared")
    save_screenshot(teacher, "support_tab")
    click_when_free(teacher, "#SupportBtn1")
    wait_for(teacher, lambda d: "آرشیو سوالات" in (content_of(d, "panel-popup-page") or ""),
             message="the question archive never appeared")
    page = content_of(teacher, "panel-popup-page")
    assert "https://kelvo.example/help/files" in page
    settled(teacher, ".panel-popup", over=".toast.modal-in, .dialog.modal-in")
    save_screenshot(teacher, "support_archive")

    teacher.find_element(By.ID, "AskMeQuestion").click()
    teacher.find_element(By.ID, "AskMeQuestion").send_keys(QUESTION)
    assert teacher.find_element(By.ID, "AskMeQuestion").get_property("value") == QUESTION
    teacher.execute_script("document.activeElement.blur()")
    click_when_free(teacher, "#AskMeQuestionSend")
    wait_for(teacher, lambda d: "خط دوم" in (content_of(d, "panel-popup-page") or ""),
             message="the new question never reached the archive")
    with sqlite3.connect(demo.database, timeout=10) as db:
        stored = db.execute("SELECT Text FROM SupportQuestions WHERE UserId = 1001"
                            " ORDER BY QId DESC LIMIT 1").fetchone()[0]
    assert stored == QUESTION
    click_when_free(teacher, ".dialog.modal-in .dialog-button")
    settled(teacher, ".panel-popup", over=".toast.modal-in, .dialog.modal-in")
    save_screenshot(teacher, "support_asked")
    click_when_free(teacher, ".panel-popup .navbar .link")
    wait_for(teacher, lambda d: not d.find_elements(By.CSS_SELECTOR, ".panel-popup.modal-in"),
             message="the back arrow did not close the panel")

