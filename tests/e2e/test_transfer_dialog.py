"""The transfer dialog of a simple upload or download, called as the client
calls it, on the real main page."""
from conftest import save_screenshot, wait_for
from test_page_functions import call, js, main_page  # noqa: F401 (main_page is a fixture)

DIALOG = "document.querySelector('.dialog.modal-in')"


def dialog_open(driver):
    return js(driver, "!!(%s && %s.querySelector('.progressbar'))" % (DIALOG, DIALOG))


def bar_offset(driver):
    """The bar's line is shifted left by 100 - percentage."""
    return js(driver, "%s.querySelector('.progressbar span').style.transform" % DIALOG) or ""


def test_transfer_dialog_shows_its_caption_and_percentage_then_closes(main_page):
    call(main_page, "uploade", "در حال دریافت...")
    wait_for(main_page, dialog_open, message="the transfer dialog did not open")
    assert "در حال دریافت..." in js(main_page, DIALOG + ".textContent")

    call(main_page, "UploadePercent", "40")
    wait_for(main_page, lambda d: "(-60%" in bar_offset(d), message="the percentage did not show")
    save_screenshot(main_page, "transfer-dialog")
    # The bar fills from where reading starts: the right.
    bar, line = js(main_page, "[%s.querySelector('.progressbar').getBoundingClientRect(),"
                              " %s.querySelector('.progressbar span').getBoundingClientRect()]"
                   % (DIALOG, DIALOG))
    shown_from, shown_to = max(line["left"], bar["left"]), min(line["right"], bar["right"])
    assert abs(shown_to - bar["right"]) < 1.5, (bar, line)
    assert abs(shown_to - shown_from - 0.4 * bar["width"]) < 2, (bar, line)
    # A percentage out of range never overflows the bar.
    call(main_page, "UploadePercent", "250")
    wait_for(main_page, lambda d: "(0%" in bar_offset(d), message="the percentage was not capped")

    call(main_page, "UploadeDialogClose")
    wait_for(main_page, lambda d: not dialog_open(d), message="the transfer dialog stayed open")
