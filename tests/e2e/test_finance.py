"""Fees and pre-registration in the real window against the demo servers: a
parent sees the first child's fees with the chart and the payment history
with its cheques, then pre-registers a new child through the five steps with
a receipt picture chosen in the desktop's file chooser, and finds the child
in the pre-registered list."""
import os
import pathlib
import sqlite3
import time

import pytest
from selenium.webdriver.common.by import By

from conftest import assert_clear_of_floating_button, save_screenshot, wait_for
from test_home import click_when_free, content_of, signed_in
from test_homework import attach, type_into

RUN_DIR = pathlib.Path(os.environ.get("KELVO_RUN_DIR", "."))

PARENT = 1002
FIRST_NAME = "آیلین"
# Typed text that a "%"-joined list or a command address would cut.
ADDRESS = 'تهران، خیابان "آزادی" (پلاک ۱۲) 100% | واحد ۳\nطبقه دوم 🙂'
SCHOOL = "دبستان 50% شاد, (نمونه)"


@pytest.fixture(scope="module")
def parent(demo, tmp_path_factory):
    driver = signed_in(demo, tmp_path_factory.mktemp("parent"), "2222222222", "parent1")
    yield driver
    driver.quit()


def popup_text(driver, popup):
    return content_of(driver, popup + "-pagecontent") or ""


def edit_popup_open(driver):
    return driver.find_element(By.CSS_SELECTOR, ".edit-popup").is_displayed()


def assert_right_to_left_inside(driver, holder):
    """Every card of the holder lies inside the window, and text runs right to left."""
    bad = driver.execute_script("""
        var holder = document.getElementById(arguments[0]);
        var out = [];
        if (getComputedStyle(holder).direction !== 'rtl') out.push('direction');
        holder.querySelectorAll('.card, .timeline-item, li').forEach(function (n) {
          var r = n.getBoundingClientRect();
          if (r.width > 0 && (r.left < -1 || r.right > window.innerWidth + 1)) out.push(n.className);
        });
        return out;""", holder)
    assert not bad, bad


def content_right(driver, css):
    """Where the first match ends on the right as the eye sees it: a button at
    its edge, a text inside its padding."""
    return driver.execute_script("""
        var n = document.querySelector(arguments[0]);
        var r = n.getBoundingClientRect(), s = getComputedStyle(n);
        if (n.matches('button, .button, .kv-btn')) return r.right;
        return r.right - parseFloat(s.paddingRight) - parseFloat(s.borderRightWidth);""", css)


def assert_one_right_edge(driver, *css):
    """The matches' words start at one right edge, as a column of text does."""
    edges = {c: content_right(driver, c) for c in css}
    assert max(edges.values()) - min(edges.values()) <= 2, edges


def back(driver):
    driver.execute_script("back()")


def open_tile(driver, index):
    """The tile scrolled above the bottom tabs, then clicked."""
    driver.execute_script("document.getElementById(arguments[0]).scrollIntoView({block: 'center'})",
                          "HomePageBtn%d" % index)
    click_when_free(driver, "#HomePageBtn%d button" % index)


def test_parent_is_told_of_cheques_due_on_entering_the_school_part(parent):
    notice = parent.cheque_notice
    assert "اطلاع سررسید چک" in notice, notice
    # Both children's cheques due within three days, each in its own sentence;
    # the one due in forty days is not among them.
    assert "10,000,000" in notice and "نزد بانک ملی" in notice and "سارا" in notice, notice
    assert "13,000,000" in notice and "نزد بانک تجارت" in notice and "امیر" in notice, notice
    assert "صادرات" not in notice, notice


def test_parent_sees_fees_chart_and_payment_history(parent):
    open_tile(parent, 11)
    wait_for(parent, lambda d: "جمع هزینه کل" in popup_text(d, "FirstTab"), timeout=30,
             message="the fee screen was not drawn")
    shown = popup_text(parent, "FirstTab")
    assert "شهریه تحصیلی" in shown and "اردوی علمی" in shown
    values = [e.get_attribute("textContent") for e in
              parent.find_elements(By.CSS_SELECTOR, "#FirstTab-pagecontent .kv-value")]
    assert "65,450,000 ریال" in values, values
    assert "4,000,000 ریال" in values, values
    # The chart drew bars: some of its pixels are not blank.
    drawn = parent.execute_script("""
        var c = document.getElementById('chartjs-1');
        var data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        for (var i = 3; i < data.length; i += 4) if (data[i] !== 0) return true;
        return false;""")
    assert drawn, "the chart is empty"
    assert_right_to_left_inside(parent, "FirstTab-pagecontent")
    save_screenshot(parent, "finance_fees")
    assert_clear_of_floating_button(parent, "FirstTab-pagecontent")
    fab = parent.find_element(By.CSS_SELECTOR, "#FirstTabFab .fab-extended").rect
    assert fab["x"] >= 0 and fab["x"] + fab["width"] <= 400 and fab["height"] < 70, fab

    click_when_free(parent, "#FirstTabFab a")
    wait_for(parent, lambda d: "چک" in popup_text(d, "edit-popup") and edit_popup_open(d),
             timeout=30, message="the payment history was not drawn")
    history = [e.get_attribute("textContent") for e in
               parent.find_elements(By.CSS_SELECTOR, "#edit-popup-pagecontent .kv-value")]
    assert "ملی" in history and "فیش" in history and "کارت به کارت" in history, history
    assert_right_to_left_inside(parent, "edit-popup-pagecontent")
    time.sleep(0.5)
    save_screenshot(parent, "finance_history")
    back(parent)
    wait_for(parent, lambda d: not edit_popup_open(d), message="the history did not close")
    back(parent)
    # Fully closed: a tile pressed while its popup still slides away opens nothing.
    wait_for(parent, lambda d: not d.find_element(By.ID, "FirstTab-popup").is_displayed(),
             message="the fee screen did not close")


def fill_step(driver, values):
    for element_id, value in values.items():
        type_into(driver, element_id, value)


def save_step(driver, step, next_input):
    click_when_free(driver, "#edit-popup-pagecontent [onclick^='SabtNamSalTSbt'][onclick$=',%d)']"
                    % step)
    if next_input:
        wait_for(driver, lambda d: d.find_elements(By.ID, next_input), timeout=30,
                 message="step %d did not lead on" % step)


def test_parent_pre_registers_a_new_child(parent, demo, tmp_path_factory):
    receipt = tmp_path_factory.mktemp("files") / "receipt-e2e.png"
    receipt.write_bytes(b"\x89PNG\r\n\x1a\n" + b"\0" * 64)

    open_tile(parent, 0)
    wait_for(parent, lambda d: "نیکا" in popup_text(d, "FirstTab"), timeout=30,
             message="the pre-registered list was not drawn")
    assert "سارا" in popup_text(parent, "FirstTab")
    save_screenshot(parent, "enrolment_registered")
    click_when_free(parent, "#FirstTabFab a")
    wait_for(parent, lambda d: "ثبت نام دانش آموز جدید" in popup_text(d, "FirstTab"),
             timeout=30, message="the list of children not registered was not drawn")
    assert "امیر" in popup_text(parent, "FirstTab")
    save_screenshot(parent, "enrolment_not_registered")

    click_when_free(parent, "#FirstTab-pagecontent [onclick*='\"SalTStdListClick\",[-1,-1,3,1]']")
    wait_for(parent, lambda d: d.find_elements(By.ID, "StdFirstName") and edit_popup_open(d),
             timeout=30, message="the wizard did not open")
    start = parent.execute_script(
        "return document.getElementById('demo-picker-date').kelvoPicker.value.join('/')")
    assert start == "1399/01/01"
    fill_step(parent, {"StdFirstName": FIRST_NAME, "StdLastName": "رضایی", "MCodeId": "0011223344",
                       "SerYalShStdHarf": "ج", "SerYalShStd2D": "14", "SerYalShStd6D": "123456",
                       "demo-picker-date": "1399/05/20", "PreSchlName": SCHOOL,
                       "StdAddress": ADDRESS, "StdHomePhoneNumber": "02133445566"})
    parent.execute_script("document.getElementById('Level').value = '7';")
    time.sleep(0.5)
    assert_one_right_edge(parent, "#EnrolmentWizard .enrol-heading", "#EnrolmentStep .item-label",
                          "#EnrolmentWizard .kv-btn-row .kv-btn")
    save_screenshot(parent, "enrolment_step1")
    save_step(parent, 1, "FDFirstName")
    assert not parent.find_elements(By.ID, "FDLastName")
    fill_step(parent, {"FDFirstName": "علی", "FDMCodeId": "0023456789", "FDMadrak": "کارشناسی",
                       "FDShoghl": "مهندس", "FDPhoneNumb": "09121112233",
                       "FDJobAddress": "میدان ونک, 20%"})
    save_step(parent, 2, "MDLastName")
    fill_step(parent, {"MDFirstName": "مریم", "MDLastName": "احمدی", "MDMCodeId": "0034567890"})
    save_step(parent, 3, "Step4Str")
    wait_for(parent, lambda d: "آیین نامه" in (content_of(d, "Step4Str") or ""),
             message="the school's terms were not shown")
    save_screenshot(parent, "enrolment_step4")
    save_step(parent, 4, "FishNumber")
    type_into(parent, "FishNumber", "998877")
    type_into(parent, "demo-jcalendar-default", "1404/03/01")
    attach(parent, receipt, shown_in="EventFileName")
    time.sleep(0.5)
    save_screenshot(parent, "enrolment_step5")
    save_step(parent, 5, None)

    # The wizard closes over the list it was opened from; going back shows the
    # pre-registered list with the new child.
    wait_for(parent, lambda d: not edit_popup_open(d), timeout=30,
             message="the wizard did not close after the receipt")
    wait_for(parent, lambda d: "ثبت نام دانش آموز جدید" in popup_text(d, "FirstTab"),
             message="the list under the wizard was not redrawn")
    back(parent)
    wait_for(parent, lambda d: FIRST_NAME in popup_text(d, "FirstTab"), timeout=30,
             message="the new child is not in the pre-registered list")
    assert_right_to_left_inside(parent, "FirstTab-pagecontent")
    save_screenshot(parent, "enrolment_registered_after")

    with sqlite3.connect(demo.database, timeout=10) as db:
        row = db.execute(
            "SELECT StdRgsStdId, StdRgsSerialNmbr, StdRgsBrthDate, StdRgsPreSchlName, StdRgsAddrs,"
            " StdRgsFthrJobAddr, StdRgsMthrLName, StdRgsTermsAccepted, StdRgsFishNum,"
            " StdRgsFishUrl FROM PreRegistrations WHERE ParentUserId = ? AND StdRgsFName = ?",
            (PARENT, FIRST_NAME)).fetchone()
    assert row, "the pre-registration was not saved"
    assert row[:9] == (-1, "ج/14 123456", "13990520", SCHOOL, ADDRESS, "میدان ونک, 20%", "احمدی",
                       1, "998877")
    assert row[9].startswith("%d-" % PARENT) and row[9].endswith(".png"), row[9]
    uploaded = list(pathlib.Path(demo.state_dir).rglob(row[9]))
    assert uploaded and uploaded[0].read_bytes() == receipt.read_bytes()
