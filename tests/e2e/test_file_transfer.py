"""A picture fetched through the threaded transfer path from the demo FTP
server and shown in the real page, with its progress bar hidden at the end."""
import pathlib
import stat

from conftest import (RUN_DIR, fresh_base_dir, save_screenshot, show_bare_main_page, start_program,
                      wait_for)
from test_demo_sign_in import demo  # noqa: F401 (a fixture)

PICTURE = "u1001.png"


def test_a_picture_arrives_and_shows_in_its_element(demo):  # noqa: F811
    base = pathlib.Path(fresh_base_dir())
    local_copy = base / "files" / PICTURE
    driver = start_program("--api-primary=" + demo["KELVO_API_PRIMARY"],
                           "--api-fallback=" + demo["KELVO_API_FALLBACK"],
                           "--ftp-host=" + demo["KELVO_FTP_HOST"],
                           "--ftp-port=" + demo["KELVO_FTP_PORT"], base_dir=str(base))
    try:
        show_bare_main_page(driver)
        # What a list with a picture holds: the image, its chip and a hidden bar "Pr" + item.
        driver.execute_script(
            "document.body.insertAdjacentHTML('beforeend',"
            " \"<div id='9ChipCell' class='display-none'></div>"
            "<div id='Pr9' class='progressbar display-none'><span></span></div>"
            "<img id='PicE2E' src='../img/Avatar.png'>\");"
            "KelvoCommand('DownLoad', ['PicE2E', '%s', '', '9']);" % PICTURE)
        wait_for(driver, lambda d: d.execute_script(
            "var img = document.getElementById('PicE2E');"
            "return img.src.endsWith('/%s') && img.complete && img.naturalWidth > 0;" % PICTURE),
            message="the picture did not arrive")
        wait_for(driver, lambda d: d.execute_script(
            "return document.getElementById('Pr9').classList.contains('display-none')"
            " && document.getElementById('9ChipCell').classList.contains('display-none');"),
            message="the progress bar stayed")
        save_screenshot(driver, "picture-downloaded")
        # The copy is the base folder's, for this user alone; the bundle,
        # which every base folder shares, holds none.
        assert local_copy.stat().st_size > 0
        assert stat.S_IMODE(local_copy.parent.stat().st_mode) == 0o700
        assert not (RUN_DIR / "KelvoAppUI" / "files").exists()
        assert not list(local_copy.parent.glob("." + PICTURE + ".*")), "a temporary file was left"
    finally:
        driver.quit()
        local_copy.unlink(missing_ok=True)
