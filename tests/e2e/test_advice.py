"""Advice tickets in the real window against the demo servers: a parent opens
the help tab's advice button, reads the open and the answered ticket, asks
a new question under a topic whose title holds a comma, quotes and
parentheses, typing a text with commas, quotes, "%", "|" and a line break
that reaches the server whole; the counsellor answers (outside the client)
and the parent finds the ticket answered. A student reads its own tickets."""
import json
import os
import pathlib

from selenium.webdriver.common.by import By

from conftest import (press_on_window, query, save_screenshot, show_bare_main_page, slid_in,
                      start_program, wait_for)
from test_home import click_when_free, content_of, signed_in
from test_records import assert_inside_window

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

PARENT = ("2222222222", "parent1", 1002)
STUDENT = ("3333333331", "student1", 1003)
TOPIC = 'انتخاب رشته، "هدایت تحصیلی" (پایه نهم)'
FIRST_LINE = 'سوال من، درباره "برنامه" مطالعه | 100% وقت'
SECOND_LINE = "خط دوم (آخر)"
TYPED = FIRST_LINE + "\n" + SECOND_LINE
ANSWERED, OPEN = "پاسخ داده شده", "فعلا پاسخ داده نشده"


def open_tickets(driver, role, expected):
    """The help tab's advice button, then the ticket list holding expected."""
    click_when_free(driver, "#TabLink4")
    click_when_free(driver, "#tab-4 a[onclick*='\"FabClick\",[%d,4]']" % role)
    wait_for(driver, lambda d: expected in (content_of(d, "edit-popup-pagecontent") or ""),
             message="the ticket list never showed %s" % expected)
    wait_for(driver, lambda d: slid_in(d, ".edit-popup"))
    assert content_of(driver, "edit-popup-title") == "مشاوره"


def ticket_states(driver):
    """(text, topic, state) of each ticket shown, in order."""
    return driver.execute_script("""
        return Array.from(document.querySelectorAll('#edit-popup-pagecontent .media-list li'))
          .map(function (li) {
            return [li.querySelector('.item-title').innerText,
                    li.querySelector('.item-subtitle').textContent.trim(),
                    li.querySelector('.item-after').textContent.trim()];
          });""")


def assert_shown_whole(driver):
    """No ticket's question is cut off in the list."""
    assert driver.execute_script("""
        return Array.from(document.querySelectorAll('#edit-popup-pagecontent .item-title'))
          .filter(function (e) { return e.scrollHeight > e.clientHeight + 1; }).length;""") == 0


def test_parent_asks_and_finds_the_ticket_answered(demo, tmp_path_factory):
    user, password, user_id = PARENT
    driver = signed_in(demo, tmp_path_factory.mktemp("advice-parent"), user, password)
    try:
        click_when_free(driver, "#TabLink4")
        wait_for(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#tab-4 .fab"),
                 message="the help tab has no advice button")
        save_screenshot(driver, "advice_help_tab_parent")
        open_tickets(driver, 2, "برای امتحانات نوبت دوم")
        states = ticket_states(driver)
        assert [s[2] for s in states] == [OPEN, ANSWERED]
        assert states[1][1] == "خانواده و ارتباط با فرزند"
        save_screenshot(driver, "advice_parent_tickets")
        assert_inside_window(driver, "#edit-popup-pagecontent")

        click_when_free(driver, "#edit-popup-pagecontent button[onclick*='AdviceTopicSelect']")
        wait_for(driver, lambda d: d.find_elements(By.ID, "AdviceTopic-3"),
                 message="the new-ticket form never showed")
        wait_for(driver, lambda d: content_of(d, "edit-popup-title") == "فرم مشاوره")
        click_when_free(driver, "#AcAdT > a")
        wait_for(driver, lambda d: "accordion-item-opened" in d.find_element(
            By.ID, "AcAdT").get_attribute("class"), message="the topics never opened")
        click_when_free(driver, "label.item-radio:has(#AdviceTopic-3)")
        wait_for(driver, lambda d: content_of(d, "AdviceTopicLable") == TOPIC,
                 message="the chosen topic's title never showed")

        area = driver.find_element(By.ID, "AdvieTicketDescription")
        area.click()
        area.send_keys(FIRST_LINE)
        # The line break as a real key of the window: WebDriver's own Enter
        # never reaches the text area.
        press_on_window("key", "Return")
        wait_for(driver, lambda d: area.get_property("value").endswith("\n"),
                 message="the line break never reached the text area")
        area.send_keys(SECOND_LINE)
        assert area.get_property("value") == TYPED
        save_screenshot(driver, "advice_parent_new_ticket")
        driver.execute_script("document.activeElement.blur()")
        click_when_free(driver, "#AdviceSend")
        wait_for(driver, lambda d: query(demo, "SELECT AdvcTcktQstTopic FROM AdviceTickets"
                                               " WHERE AdvcTcktQstTxt = ?", TYPED),
                 message="the ticket never reached the server")
        ((ticket_id, topic, owner, flag),) = query(
            demo, "SELECT AdvcTcktId, AdvcTcktQstTopic, AdvcTcktUserId, AdvcTcktShowFlg"
                  " FROM AdviceTickets WHERE AdvcTcktQstTxt = ?", TYPED)
        assert (topic, owner, flag) == (3, user_id, 0)
        wait_for(driver, lambda d: "با موفقیت ثبت شد" in (d.execute_script(
            "var t = document.querySelector('.toast.modal-in'); return t && t.textContent;")
            or ""), message="the success toast never showed")
        # The form stays as it was.
        assert area.get_property("value") == TYPED

        # The counsellor answers in the school's own panel, not in this client.
        query(demo, "UPDATE AdviceTickets SET AdvcTcktShowFlg = 1, AdvcTcktAnsUserId = 1005,"
                    " AdvcTcktAnsTxt = 'آزمون رغبت سنجی را در دفتر مشاوره بدهید.'"
                    " WHERE AdvcTcktId = ?", ticket_id)
        press_on_window("key", "Escape")
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".edit-popup.modal-in"),
                 message="the back key never closed the popup")
        open_tickets(driver, 2, SECOND_LINE)
        states = ticket_states(driver)
        assert states[0] == [TYPED, TOPIC, ANSWERED]
        assert [s[2] for s in states] == [ANSWERED, OPEN, ANSWERED]
        wait_for(driver, lambda d: not d.find_elements(By.CSS_SELECTOR, ".toast"),
                 message="the success toast never went")
        assert_shown_whole(driver)
        save_screenshot(driver, "advice_parent_answered")
        assert_inside_window(driver, "#edit-popup-pagecontent")
    finally:
        driver.quit()


def test_student_reads_its_own_tickets(demo, tmp_path_factory):
    user, password, _ = STUDENT
    driver = signed_in(demo, tmp_path_factory.mktemp("advice-student"), user, password)
    try:
        open_tickets(driver, 3, "تمرکز ندارم")
        states = ticket_states(driver)
        # An answered state of 2 counts as answered too.
        assert [s[2] for s in states] == [OPEN, ANSWERED]
        assert states[1][0].endswith("ترجیح می دهند.\nچه آزمونی کمکم می کند؟")
        assert_shown_whole(driver)
        assert FIRST_LINE not in content_of(driver, "edit-popup-pagecontent")
        save_screenshot(driver, "advice_student_tickets")
    finally:
        driver.quit()


def test_the_send_function_needs_a_topic_and_a_text_and_sends_both_whole():
    """The form's send function on the bare main page: what it sends."""
    driver = start_program()
    try:
        show_bare_main_page(driver)
        driver.execute_script(
            "document.body.insertAdjacentHTML('beforeend',"
            " \"<input type='radio' name='t' id='AdviceTopic-1' value='7'>"
            "<input type='radio' name='t' id='AdviceTopic-2' value='3'>"
            "<textarea id='AdvieTicketDescription'></textarea>\");")

        def sent_after(script):
            before = len(driver.execute_script("return kelvoSentCommands()"))
            driver.execute_script(script)
            return driver.execute_script("return kelvoSentCommands()")[before:]

        driver.execute_script("document.getElementById('AdvieTicketDescription').value = arguments[0]",
                              TYPED)
        assert sent_after("AdvieTicketSabt(2)") == []
        driver.execute_script("document.getElementById('AdviceTopic-2').checked = true;"
                              "document.getElementById('AdvieTicketDescription').value = ' \\n ';")
        assert sent_after("AdvieTicketSabt(2)") == []
        driver.execute_script("document.getElementById('AdvieTicketDescription').value = arguments[0]",
                              TYPED)
        # A radio past the count the form was drawn with is not read.
        assert sent_after("AdvieTicketSabt(1)") == []
        expected = 'AdvieTicketsSabt("3",%s)' % json.dumps(TYPED, ensure_ascii=False)
        assert sent_after("AdvieTicketSabt(2)") == [expected]
    finally:
        driver.quit()
