"""The page functions of the bundle, called as the client calls them (every
argument a string), on the real main page."""
import pytest
from selenium.webdriver.common.by import By

from conftest import (blank_icons, click_still, save_screenshot, show_bare_main_page, shown_text, still,
                      start_program, wait_for)


@pytest.fixture(scope="module")
def main_page():
    driver = start_program()
    show_bare_main_page(driver)
    yield driver
    driver.quit()


def call(driver, name, *args):
    return driver.execute_script(
        "return window[arguments[0]].apply(null, arguments[1]);", name, list(args))


def js(driver, expression):
    return driver.execute_script("return " + expression)


def is_open(driver, selector):
    return js(driver, "document.querySelector('%s').classList.contains('modal-in')" % selector)


def sent(driver):
    return js(driver, "kelvoSentCommands()")


def button_labelled(driver, css, label):
    # WebKit's WebDriver reads no text from these buttons; their content is there.
    for button in driver.find_elements(By.CSS_SELECTOR, css):
        if button.get_attribute("textContent").strip() == label:
            return button
    raise AssertionError("no button %r among %s" % (label, css))


def close_modals(driver):
    driver.execute_script("kelvoApp.dialog.close(); kelvoApp.toast.close(); ShowPreloader('0');"
                          "document.querySelectorAll('.actions-modal.modal-in').forEach("
                          "function (a) { kelvoApp.actions.close(a); });")


def test_main_page_holds_the_frames_the_screens_write_into(main_page):
    for element_id in ("MainPage-page", "panel-right", "FirstTab-title", "FirstTab-pagecontent",
                       "FirstTabFab", "edit-popup-title", "edit-popup-pagecontent",
                       "panel-popup-title", "panel-popup-page", "panel-popup-toolbar",
                       "Azmon-popup-pagecontent", "AzmonTitel", "AzmonIn-pagecontent",
                       "edit1-popup-pagecontent", "KelvoRegistry-title",
                       "KelvoRegistry-popup-pagecontent", "ChatChip", "message-area",
                       "MessagePreloader", "ActionSheet-pageContent"):
        assert main_page.find_elements(By.ID, element_id), element_id
    assert main_page.find_element(By.TAG_NAME, "html").get_attribute("dir") == "rtl"


@pytest.mark.parametrize("popup", ["FirstTab-popup", "servis-popup", "Azmon-popup", "AzmonIn",
                                   "edit-popup", "edit1-popup", "panel-popup", "my-popup",
                                   "poshtibanimap", "KelvoRegistry"])
def test_popup_opens_by_class_and_closes_emptied(main_page, popup):
    call(main_page, "OpenPopUpM", "." + popup)
    wait_for(main_page, lambda d: is_open(d, "." + popup), message=popup + " did not open")
    content = main_page.find_element(By.CSS_SELECTOR, "." + popup + " .page-content")
    main_page.execute_script("arguments[0].innerHTML = '<p>old</p>';", content)
    # ClosePopUp sends these two calls in a row.
    call(main_page, "ClosePopUpM", "." + popup)
    call(main_page, "ClearePopupContent", "." + popup)
    wait_for(main_page, lambda d: not is_open(d, "." + popup), message=popup + " stayed open")
    assert content.get_attribute("innerHTML") == ""


@pytest.mark.parametrize("selector", ["#SOnlClssSheet", "#OnlClssIdSheet", ".sheetMap",
                                      ".ActionSheet"])
def test_sheet_opens_and_closes(main_page, selector):
    call(main_page, "OpenSheet", selector)
    wait_for(main_page, lambda d: is_open(d, selector), message=selector + " did not open")
    call(main_page, "CloseSheet", selector)
    wait_for(main_page, lambda d: not is_open(d, selector), message=selector + " stayed open")


def test_a_modal_whose_slide_end_goes_unreported_still_opens_and_closes(main_page):
    """WebKit now and then never reports the end of a modal's slide; the
    modal still says it has opened and closed, and what waits on that (the
    course picker's choice) is done."""
    main_page.execute_script(
        "window.kelvoSwallowEnd = function (e) { e.stopImmediatePropagation(); };"
        "['transitionend', 'animationend'].forEach(function (k) {"
        "  window.addEventListener(k, window.kelvoSwallowEnd, true); });"
        "window.kelvoModalEvents = [];"
        # Caught on the page: signed out, the client would answer the
        # command with the first page.
        "window.kelvoRealCommand = window.KelvoCommand;"
        "window.KelvoCommand = function (name, args) { kelvoModalEvents.push([name, args]); };"
        "['sheetOpened', 'sheetClosed'].forEach(function (k) {"
        "  kelvoApp.once(k, function () { kelvoModalEvents.push(k); }); });")
    try:
        call(main_page, "JsRunPickerAzmon", '<input type="text" readonly id="demo-picker-describe">',
             "FirstTab-pagecontent", '["الف", "ب"]', "الف", '["201", "202"]')
        main_page.execute_script("document.getElementById('demo-picker-describe').click();")
        wait_for(main_page, lambda d: "sheetOpened" in js(d, "kelvoModalEvents"),
                 message="the picker never said it had opened")
        main_page.execute_script("var p = kelvoApp.picker.get('.picker.modal-in');"
                                 "p.setValue(['202']); p.close();")
        wait_for(main_page, lambda d: "sheetClosed" in js(d, "kelvoModalEvents"),
                 message="the picker never said it had closed")
        wait_for(main_page, lambda d: ["ExamPickerValues", ["202"]] in js(d, "kelvoModalEvents"),
                 message="the chosen course was never sent")
    finally:
        main_page.execute_script(
            "['transitionend', 'animationend'].forEach(function (k) {"
            "  window.removeEventListener(k, window.kelvoSwallowEnd, true); });"
            "window.KelvoCommand = window.kelvoRealCommand;"
            "var input = document.getElementById('demo-picker-describe');"
            "if (input) input.remove();")


def test_side_panel_closes_by_class(main_page):
    main_page.execute_script("kelvoApp.panel.open('.panel-right', false);")
    wait_for(main_page, lambda d: js(d, "kelvoApp.panel.get('.panel-right').opened"))
    call(main_page, "ClosePanel", ".panel-right")
    wait_for(main_page, lambda d: not js(d, "kelvoApp.panel.get('.panel-right').opened"))


def test_content_functions_write_where_and_how_they_are_told(main_page):
    call(main_page, "JsRun", "<b id='jr'>یک</b>", "FirstTab-pagecontent", "-1", "0")
    assert js(main_page, "document.getElementById('FirstTab-pagecontent').innerHTML") == \
        '<b id="jr">یک</b>'
    call(main_page, "AddTextToDivConcat", "<i>دو</i>", "FirstTab-pagecontent")
    assert js(main_page, "document.getElementById('FirstTab-pagecontent').innerHTML") == \
        '<b id="jr">یک</b><i>دو</i>'
    call(main_page, "JsRunSimple", "", "FirstTab-pagecontent")
    assert js(main_page, "document.getElementById('FirstTab-pagecontent').innerHTML") == ""
    call(main_page, "JsRunSetInputValue", "سلام \"x\"", "message-area")
    assert js(main_page, "document.getElementById('message-area').value") == "سلام \"x\""


def test_icons_named_by_a_former_name_are_drawn(main_page):
    # Written whole, and as the text of an icon already in the page.
    call(main_page, "JsRun", "<a><i class='f7-icons' id='ic1'>close</i></a>"
         "<i class='f7-icons' id='ic2'>placemark</i>"
         "<i class='icon material-icons' id='ic3'>help_fill</i>", "FirstTab-pagecontent", "-1", "0")
    main_page.execute_script("document.getElementById('ic2').textContent = 'close';")
    wait_for(main_page, lambda d: js(d, "document.getElementById('ic2').textContent") == "xmark")
    assert js(main_page, "document.getElementById('ic1').textContent") == "xmark"
    assert js(main_page, "document.getElementById('ic3').textContent") == "help"
    main_page.execute_script("document.querySelector('.FirstTab-popup').style.display = 'block';")
    try:
        assert blank_icons(main_page) == []
    finally:
        main_page.execute_script("document.querySelector('.FirstTab-popup').style.display = '';")
        call(main_page, "JsRunSimple", "", "FirstTab-pagecontent")


def test_element_setters(main_page):
    call(main_page, "JsRunSimple",
         "<img id='pic'><input type='checkbox' id='box'><button id='btn' class='x'>b</button>"
         "<div id='bar' class='progressbar'><span></span></div>",
         "edit-popup-pagecontent")
    call(main_page, "SetImg", "pic", "../img/logo.png")  # the id first
    assert js(main_page, "document.getElementById('pic').getAttribute('src')") == "../img/logo.png"
    call(main_page, "SetCheckBoxchecked", "box", "1")
    assert js(main_page, "document.getElementById('box').checked") is True
    call(main_page, "SetCheckBoxchecked", "box", "2")
    assert js(main_page, "document.getElementById('box').checked") is False
    call(main_page, "SetDisabled", "1", "btn")
    assert js(main_page, "document.getElementById('btn').disabled") is True
    call(main_page, "SetDisabled", "0", "btn")
    assert js(main_page, "document.getElementById('btn').disabled") is False
    call(main_page, "AddOrRemoveClass", "1", ".display-none", "btn")
    assert js(main_page, "document.getElementById('btn').className") == "x display-none"
    call(main_page, "AddOrRemoveClass", "2", ".display-none", "btn")
    assert js(main_page, "document.getElementById('btn').className") == "x"
    # As the client sends them: the flags as bare numbers.
    for flag, disabled, names in ((1, True, "x disabled display-none"), (2, False, "x")):
        call(main_page, "SetDisabled", flag if disabled else 0, "btn")
        call(main_page, "AddOrRemoveClass", flag, "display-none", "btn")
        assert js(main_page, "document.getElementById('btn').disabled") is disabled
        assert js(main_page, "document.getElementById('btn').className") == names
    call(main_page, "SetBackgroundColor", "btn", "#2eb82e")
    assert js(main_page, "document.getElementById('btn').style.backgroundColor") == "rgb(46, 184, 46)"
    call(main_page, "Setheight", "btn", "40")
    assert js(main_page, "document.getElementById('btn').style.height") == "40px"
    call(main_page, "SetProgressbarValue", "bar", "40")
    # 40 % filled: the bar is pushed back by the other 60 %.
    assert "-60%" in js(main_page, "document.querySelector('#bar span').style.transform")
    main_page.execute_script("window.kelvoClicked = function (v) { window.kelvoClickedWith = v; };")
    call(main_page, "SetOnclick", "btn", "kelvoClicked", "7")
    main_page.execute_script("document.getElementById('btn').click();")
    assert js(main_page, "window.kelvoClickedWith") == "7"


def test_bundle_escaper_is_shared_with_the_area_scripts(main_page):
    assert js(main_page, "window.KelvoEscapeHtml(\"<b a='1'>\\\"&x\")") == \
        "&lt;b a=&#39;1&#39;&gt;&quot;&amp;x"


def click_command(driver, address):
    """Clicks markup that sends a command as generated markup does, through
    the window's navigation catch."""
    driver.execute_script(
        "var a = document.createElement('a');"
        "a.setAttribute('onclick', 'location.href=' + JSON.stringify(arguments[0]));"
        "document.body.appendChild(a); a.click(); a.remove();", address)


def test_copy_puts_an_input_on_the_clipboard_and_a_missing_one_leaves_it(main_page):
    close_modals(main_page)
    call(main_page, "JsRunSimple",
         "<input id='CopySrc' value='کپی \"1\", (2)'><input id='PasteDst'>",
         "edit-popup-pagecontent")
    click_command(main_page, "KelvoSch:CopyTxt(CopySrc)")
    wait_for(main_page, lambda d: shown_text(d, ".toast.modal-in .toast-text") == "کپی شد")
    click_command(main_page, "KelvoSch:PasteTxt(PasteDst)")
    wait_for(main_page, lambda d: js(d, "document.getElementById('PasteDst').value") ==
             'کپی "1", (2)')
    close_modals(main_page)
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".toast"))

    main_page.execute_script("document.getElementById('PasteDst').value = '';")
    click_command(main_page, "KelvoSch:CopyTxt(NoSuchElement)")
    click_command(main_page, "KelvoSch:PasteTxt(PasteDst)")
    # The clipboard still holds the earlier copy, and nothing claimed a copy.
    wait_for(main_page, lambda d: js(d, "document.getElementById('PasteDst').value") ==
             'کپی "1", (2)')
    toasts = [t.get_attribute("textContent")
              for t in main_page.find_elements(By.CSS_SELECTOR, ".toast .toast-text")]
    assert "کپی شد" not in toasts
    close_modals(main_page)


def test_confirm_dialog_answers_with_the_index_and_date(main_page):
    for button, command in (("بله", "DilogKeyPeress"), ("خیر", "DilogCancelKeyPeress")):
        call(main_page, "ConfirmDialog", "حذف شود؟", "16", "1402/05/01", "")
        wait_for(main_page, lambda d: shown_text(d, ".dialog.modal-in .dialog-text") == "حذف شود؟")
        button_labelled(main_page, ".dialog.modal-in .dialog-button", button).click()
        wait_for(main_page,
                 lambda d: sent(d)[-1] == '%s("16","1402/05/01")' % command,
                 message="the %s answer was not sent" % button)
        wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"))


def test_custom_dialog_button_sends_only_a_command_address(main_page):
    # The address names no command the client knows: the test is about what
    # the button sends, and a real one would draw its screen over this page.
    call(main_page, "KelvoCustomDialog", "", "شماره تلفن", "الان", "بعدا",
         "KelvoSch:KelvoNoSuchPage('12')", "alert(1)", "0")
    wait_for(main_page, lambda d: shown_text(d, ".dialog.modal-in .dialog-text") == "شماره تلفن")
    button_labelled(main_page, ".dialog.modal-in .dialog-button", "بعدا").click()
    assert not sent(main_page) or sent(main_page)[-1] != "alert(1)"
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"))
    call(main_page, "KelvoCustomDialog", "", "شماره تلفن", "الان", "بعدا",
         "KelvoSch:KelvoNoSuchPage('12')", "", "-1")
    wait_for(main_page, lambda d: shown_text(d, ".dialog.modal-in .dialog-text") == "شماره تلفن")
    button_labelled(main_page, ".dialog.modal-in .dialog-button", "الان").click()
    wait_for(main_page, lambda d: sent(d)[-1] == "KelvoSch:KelvoNoSuchPage('12')")


def test_dialogs_toasts_and_preloader_show_and_go(main_page):
    # With no screen open the wait is a bar that leaves the window usable;
    # over an open popup it covers that popup's content, below its navbar.
    call(main_page, "ShowPreloader", "1")
    wait_for(main_page, lambda d: shown_text(d, ".kelvo-wait-bar .kelvo-wait-text") is not None)
    assert not main_page.find_elements(By.CSS_SELECTOR, ".preloader-backdrop, .preloader-modal")
    # Its cancel is the screens' secondary button, as large as any other.
    cancel = main_page.find_element(By.CSS_SELECTOR, ".kelvo-wait-cancel")
    assert "kv-btn-secondary" in cancel.get_attribute("class")
    assert cancel.size["height"] >= 36
    call(main_page, "ShowPreloader", "0")
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".kelvo-wait"))
    call(main_page, "OpenPopUpM", ".FirstTab-popup")
    call(main_page, "ShowPreloader", "1")
    wait_for(main_page, lambda d: d.find_elements(By.CSS_SELECTOR,
                                                  "#FirstTab-popup .page > .kelvo-wait-screen"))
    call(main_page, "ShowPreloader", "0")
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".kelvo-wait"))
    call(main_page, "ClosePopUpM", ".FirstTab-popup")

    call(main_page, "ShowDialogMsg", "خط یک<br>خط دو")
    wait_for(main_page, lambda d: shown_text(d, ".dialog.modal-in .dialog-text") == "خط یک\nخط دو")
    call(main_page, "closeDialog")
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"))

    call(main_page, "InfinitPrgressDialog", "در حال ارسال...")
    wait_for(main_page, lambda d: d.find_elements(
        By.CSS_SELECTOR, ".dialog.modal-in .progressbar-infinite"))
    call(main_page, "closeDialog")
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".dialog.modal-in"))

    call(main_page, "ShowToastMsgWithIcon", "ثبت شد", "center", "3000", "checkmark_alt",
         "text-color-green f7-icons")
    wait_for(main_page, lambda d: shown_text(d, ".toast.modal-in .toast-text") == "ثبت شد")
    icon = main_page.find_element(By.CSS_SELECTOR, ".toast.modal-in .toast-icon i")
    assert icon.get_attribute("class") == "text-color-green f7-icons"
    assert icon.text == "checkmark_alt"
    save_screenshot(main_page, "toast_with_icon")
    close_modals(main_page)

    # A notice's words come from the server: its subtitle is text, its text
    # keeps only line breaks and bold words, and nothing in either runs.
    hostile = "<img src=x onerror='window.kelvoHit=1'>"
    call(main_page, "NotificationWithCallbackOnClose", "-1", "0", hostile + "پیام ۲",
         "سلام<br><b>۱۲</b> " + hostile + "<a href='#' onclick='window.kelvoHit=1'>رفتن</a>")
    # The notification slides down from above the window: its text may be in
    # view while its subtitle is not yet, so both are read once it rests.
    wait_for(main_page, still(".notification.modal-in"))
    notice = ".notification.modal-in "
    assert shown_text(main_page, notice + ".notification-text") == "سلام\n12 رفتن"
    assert main_page.find_elements(By.CSS_SELECTOR, notice + ".notification-text strong")
    assert shown_text(main_page, notice + ".notification-subtitle") == hostile + "پیام 2"
    assert not main_page.find_elements(By.CSS_SELECTOR, ".notification img, .notification a[href]")
    assert js(main_page, "window.kelvoHit") is None
    click_still(main_page, notice + ".notification-close-button")
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".notification.modal-in"))


def test_account_choice_sends_the_chosen_account(main_page):
    call(main_page, "LoginRol", "41|مدرسه یک|معلم|42|مدرسه دو|والدین", "-1")
    wait_for(main_page, lambda d: shown_text(d, ".actions-modal.modal-in") is not None)
    buttons = main_page.find_elements(By.CSS_SELECTOR, ".actions-modal.modal-in .actions-button")
    assert [b.get_attribute("textContent").strip() for b in buttons] == \
        ["مدرسه یک - معلم", "مدرسه دو - والدین"]
    # The sheet slides up from the bottom: a click while it moves can miss.
    click_still(main_page, ".actions-modal.modal-in .actions-button:last-child")
    wait_for(main_page, lambda d: sent(d)[-1] == 'LogInDetailsFill("42","True")')
    close_modals(main_page)


def test_gauges_draw_update_and_count_down(main_page):
    call(main_page, "JsRunSimple", "<div class='gauge' id='VerifyGauge'></div>",
         "edit-popup-pagecontent")
    call(main_page, "GaugeCreate", "#VerifyGauge", "circle", "0.5", "200", "transparent", "50%",
         "#000", "29", "bold", "10", "#2196f3", "#eee", "", "#888", "normal", "14")
    assert js(main_page, "kelvoApp.gauge.get('#VerifyGauge').params.value") == 0.5
    call(main_page, "GaugeUpdate", "#VerifyGauge", "0.25")
    assert js(main_page, "kelvoApp.gauge.get('#VerifyGauge').params.value") == 0.25
    call(main_page, "GaugeTimer", "#VerifyGauge", "60")
    assert js(main_page, "kelvoApp.gauge.get('#VerifyGauge').params.valueText") == "60"
    wait_for(main_page, lambda d: js(d, "kelvoApp.gauge.get('#VerifyGauge').params.valueText") == "59",
             timeout=5)
    assert js(main_page, "kelvoApp.gauge.get('#VerifyGauge').params.value") == pytest.approx(59 / 60)


def test_qr_code_time_picker_search_bar_and_focus(main_page):
    call(main_page, "JsRunSimple",
         "<div id='qr'></div><form class='searchbar' id='searchbar1'><div class='searchbar-inner'>"
         "<div class='searchbar-input-wrap'><input type='search'></div></div></form>"
         "<div class='list'><ul><li class='item-title'>الف</li><li class='item-title'>ب</li></ul></div>",
         "edit-popup-pagecontent")
    call(main_page, "CreateQrcode", "qr", "120", "120")
    call(main_page, "SetQrcode", "کلوو 6.0.1")
    assert js(main_page, "document.querySelector('#qr svg').getAttribute('width')") == "120"

    call(main_page, "searchbar1", "#searchbar1", ".list", ".item-title")
    assert js(main_page, "!!kelvoApp.searchbar.get('#searchbar1')")

    call(main_page, "JsRunSimple", "<input id='focus-me'>", "MainPage-page")
    call(main_page, "focuselement", "focus-me")
    assert js(main_page, "document.activeElement.id") == "focus-me"

    call(main_page, "TimePickerSetValue", "8:00")
    assert js(main_page, "document.getElementById('kelvo-time-picker').value") == "8:00"
    call(main_page, "TimePicker")
    wait_for(main_page, lambda d: d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"))
    wait_for(main_page, still(".picker.modal-in"))
    # It opens at the value set, and opening leaves the field's text alone.
    assert js(main_page, "Array.from(document.querySelectorAll('.picker.modal-in "
                         ".picker-item-selected')).map(function (i) { return i.textContent.trim(); })") \
        == ["00", "8"]
    assert js(main_page, "document.getElementById('kelvo-time-picker').value") == "8:00"
    save_screenshot(main_page, "time_picker")
    call(main_page, "BackFunk")
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"))
    call(main_page, "JsRunSimple", "<input id='demo-jcalendar-default' value='1405/09/20'>",
         "MainPage-page")
    call(main_page, "CalendarShow")
    wait_for(main_page, still(".picker.modal-in"))
    save_screenshot(main_page, "date_picker")
    # The client's back step asks the page first: an open picker is closed there.
    assert call(main_page, "BackFunk") is True
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"))
    assert call(main_page, "BackFunk") is False


@pytest.mark.parametrize("open_picker, field, shown", [
    # The forms' shared time picker.
    ([("TimePickerSetValue", "9:30"), ("TimePicker",)], "kelvo-time-picker", ["9:30", "10:45"]),
    # The exam form's start time, with its hours written in two digits.
    ([("Azmonpage", "<input id='demo-picker-date' value='09:30'>", "MainPage-page"),
      ("ExamStartTimeShow",)], "demo-picker-date", ["09:30", "10:45"]),
])
def test_time_pickers_open_at_the_fields_time_and_write_the_one_turned_to(
        main_page, open_picker, field, shown):
    for name, *args in open_picker:
        call(main_page, name, *args)
    wait_for(main_page, still(".picker.modal-in"))
    value = "document.getElementById('%s').value" % field
    assert js(main_page, value) == shown[0]
    # Turned as a user turns the wheels: minute, then hour.
    main_page.execute_script("kelvoApp.picker.get('.picker.modal-in').setValue(['45', '10']);")
    assert js(main_page, value) == shown[1]
    call(main_page, "BackFunk")
    wait_for(main_page, lambda d: not d.find_elements(By.CSS_SELECTOR, ".picker.modal-in"))


@pytest.mark.parametrize("inner", [
    # As the selectors write it: the click lands on the item's link.
    "<a class='item-content item-link' id='acc-click'><div class='item-inner'>عنوان</div></a>",
    # A plain item: only the page function toggles it.
    "<div class='item-content' id='acc-click'><div class='item-inner'>عنوان</div></div>",
])
def test_accordion_item_opens_once_per_click(main_page, inner):
    call(main_page, "JsRunSimple",
         "<div class='list accordion-list'><ul><li class='accordion-item' "
         "onclick='Accordion(\"#AcClass\")' id='AcClass'>" + inner +
         "<div class='accordion-item-content'><p>متن</p></div></li></ul></div>",
         "edit-popup-pagecontent")
    opened = "document.getElementById('AcClass').classList.contains('accordion-item-opened')"
    main_page.execute_script("document.getElementById('acc-click').click();")
    wait_for(main_page, lambda d: js(d, opened), message="the item did not open")
    main_page.execute_script("document.getElementById('acc-click').click();")
    wait_for(main_page, lambda d: not js(d, opened), message="the item did not close")


@pytest.mark.parametrize("moment, day", [
    # Late evening in UTC is already the next day in Tehran, where the
    # server's "today" is.
    ("2026-12-13T22:00:00Z", ["1405", "09", "23"]),
    ("2026-12-13T20:00:00Z", ["1405", "09", "22"]),
])
def test_todays_date_is_tehrans_whatever_the_machines_zone(main_page, moment, day):
    got = main_page.execute_script(
        "var RealDate = Date, at = new RealDate(arguments[0]);"
        "Date = function () { return arguments.length ? new (Function.prototype.bind.apply("
        "  RealDate, [null].concat([].slice.call(arguments))))() : new RealDate(at); };"
        "try { return KelvoShamsiToday(); } finally { Date = RealDate; }", moment)
    assert got == day


def test_a_long_list_asks_for_more_near_its_end_and_for_all_while_searching(main_page):
    def rows(first, count):
        return "".join("<li class='kv-row' style='height:100px'><div class='item-title'>row %d</div></li>" % i
                       for i in range(first, first + count))

    def mark(list_number):
        return "<li class='kv-more' data-more='TestRows' data-list='%d'></li>" % list_number

    def asked(d, all_rows):
        return 'TestRows("4","%d")' % all_rows in sent(d)

    def frames(d):
        d.execute_async_script("var done = arguments[0];"
                               "requestAnimationFrame(function () { requestAnimationFrame(done); });")

    call(main_page, "OpenPopUpM", ".FirstTab-popup")
    wait_for(main_page, lambda d: is_open(d, ".FirstTab-popup"))
    call(main_page, "JsRunSimple",
         "<form class='searchbar' id='searchbar1'><div class='searchbar-inner'>"
         "<div class='searchbar-input-wrap'><input type='search'></div></div></form>"
         "<div class='list'><ul>" + rows(0, 20) + mark(4) + "</ul></div>", "FirstTab-pagecontent")
    frames(main_page)
    assert not asked(main_page, 0), "asked for more before the user came near the end"

    main_page.execute_script("var c = document.getElementById('FirstTab-pagecontent');"
                             "c.scrollTop = c.scrollHeight;")
    wait_for(main_page, lambda d: asked(d, 0), message="the next page was never asked for")
    call(main_page, "MoreRows", "TestRows", rows(20, 20) + mark(4))
    assert js(main_page, "document.querySelectorAll('#FirstTab-pagecontent .kv-row').length") == 40
    assert js(main_page, "document.querySelectorAll('#FirstTab-pagecontent .kv-more').length") == 1
    assert js(main_page, "Array.from(document.querySelectorAll('.kv-row')).pop().textContent") == "row 39"

    # A search needs every row: the rest is asked for at once, and the rows
    # that come are searched like the others.
    call(main_page, "searchbar1", "#searchbar1", ".list", ".item-title")
    main_page.execute_script("kelvoApp.searchbar.get('#searchbar1').search('row 45');")
    wait_for(main_page, lambda d: asked(d, 1), message="a search did not ask for every row")
    call(main_page, "MoreRows", "TestRows", rows(40, 10))
    assert js(main_page, "document.querySelectorAll('#FirstTab-pagecontent .kv-more').length") == 0
    shown = js(main_page, "Array.from(document.querySelectorAll('#FirstTab-pagecontent .kv-row'))"
                          ".filter(function (r) { return !r.classList.contains('hidden-by-searchbar'); })"
                          ".map(function (r) { return r.textContent; })")
    assert shown == ["row 45"]
    # A late page for a list no longer shown has no mark to replace.
    call(main_page, "MoreRows", "TestRows", rows(50, 5))
    assert js(main_page, "document.querySelectorAll('#FirstTab-pagecontent .kv-row').length") == 50
    kelvo_search = "kelvoApp.searchbar.get('#searchbar1')"
    main_page.execute_script(kelvo_search + ".clear(); " + kelvo_search + ".destroy();")
    call(main_page, "ClosePopUpM", ".FirstTab-popup")
    call(main_page, "ClearePopupContent", ".FirstTab-popup")
