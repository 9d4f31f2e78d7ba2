"""Only the program's own pages may be shown in the window or command it: a
page from elsewhere would get the command channel (the stored credentials,
the password change, the clipboard, local files)."""
import http.server
import pathlib
import subprocess
import threading
import time

import pytest

from conftest import start_program, wait_for

from selenium.webdriver.common.by import By

VERSION_LABEL = "ورژن 6.0.1"
EVIL_PAGE = b"""<html><body><script>
window.webkit && window.webkit.messageHandlers.kelvo &&
  window.webkit.messageHandlers.kelvo.postMessage('KelvoSch:LogOut()');
location.href = 'KelvoSch:firstPageloaded()';
</script></body></html>"""


class EvilServer:
    """A web server on loopback that records every request it gets."""

    def __init__(self):
        requests = self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(("GET", self.path))
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.end_headers()
                self.wfile.write(EVIL_PAGE)

            def do_POST(self):
                requests.append(("POST", self.path))
                self.do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()


@pytest.fixture(scope="module")
def evil():
    server = EvilServer()
    yield server
    server.close()


@pytest.fixture(scope="module")
def kelvo():
    driver = start_program()
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL,
             message="the first page never loaded")
    yield driver
    driver.quit()


def still_on_the_first_page(driver, evil, page):
    # The refusal happens before any request leaves; give a navigation that
    # was let through time to reach the server.
    time.sleep(1.5)
    assert evil.requests == []
    assert driver.current_url == page
    assert driver.execute_script("return document.documentElement.dataset.kelvoPage") == "first"
    assert driver.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL


ATTEMPTS = {
    "location": "location.href = URL + '/by-location';",
    "form post": """var f = document.createElement('form'); f.method = 'post';
                    f.action = URL + '/by-form'; document.body.appendChild(f); f.submit();""",
    "meta refresh": """var m = document.createElement('meta'); m.httpEquiv = 'refresh';
                       m.content = '0;url=' + URL + '/by-refresh'; document.head.appendChild(m);""",
    "new window": "window.open(URL + '/by-window');",
    "remote frame": """var i = document.createElement('iframe'); i.src = URL + '/by-frame';
                       document.body.appendChild(i);""",
    "file outside the bundle": "location.href = 'file:///etc/passwd';",
}


@pytest.mark.parametrize("way", list(ATTEMPTS), ids=list(ATTEMPTS))
def test_no_other_page_can_be_shown(kelvo, evil, way):
    page = kelvo.current_url
    kelvo.execute_script("var URL = arguments[0];" + ATTEMPTS[way], evil.url)
    still_on_the_first_page(kelvo, evil, page)


def test_a_page_script_reads_no_local_file(kelvo):
    read = kelvo.execute_script("""
        try {
          var x = new XMLHttpRequest();
          x.open('GET', 'file:///etc/passwd', false);
          x.send();
          return x.responseText;
        } catch (e) { return 'refused'; }""")
    assert "root:" not in read
    fetched = kelvo.execute_async_script("""
        var done = arguments[arguments.length - 1];
        fetch('file:///etc/passwd').then(function (r) { return r.text(); })
          .then(done, function () { done('refused'); });""")
    assert "root:" not in fetched


def test_a_page_script_cannot_reach_the_clipboard(kelvo):
    assert kelvo.execute_script("return document.execCommand('paste')") is False


def drop_onto_window(uri):
    """Drags uri from a window of its own onto the middle of the program's
    window with real X input, and lets go."""
    source = subprocess.Popen(["/usr/bin/python3", str(pathlib.Path(__file__).with_name("drag_source.py")),
                               uri], stdout=subprocess.PIPE, text=True)
    try:
        ready = source.stdout.readline().split()
        assert ready and ready[0] == "ready", "the drag source did not start"
        x, y = int(ready[1]), int(ready[2])
        target = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^kelvo$"],
                                capture_output=True, text=True, check=True).stdout.split()[0]
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", target],
            capture_output=True, text=True, check=True).stdout.split())
        tx = int(geometry["X"]) + int(geometry["WIDTH"]) // 2
        ty = int(geometry["Y"]) + int(geometry["HEIGHT"]) // 3
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"], check=True)
        # A drag starts only after the pointer has moved a little while pressed.
        steps = 12
        for i in range(1, steps + 1):
            subprocess.run(["xdotool", "mousemove", "--sync", str(x + (tx - x) * i // steps),
                            str(y + (ty - y) * i // steps)], check=True)
            time.sleep(0.05)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
    finally:
        time.sleep(0.5)
        source.terminate()
        source.wait(timeout=10)


def test_a_dropped_link_does_not_navigate(kelvo, evil):
    page = kelvo.current_url
    drop_onto_window(evil.url + "/dropped")
    still_on_the_first_page(kelvo, evil, page)


def test_a_dropped_html_file_does_not_navigate(kelvo, evil, tmp_path):
    dropped = tmp_path / "dropped.html"
    dropped.write_bytes(EVIL_PAGE.replace(b"</body>", b"<p id='FirstpageVrsion'>x</p></body>"))
    page = kelvo.current_url
    drop_onto_window(dropped.as_uri())
    still_on_the_first_page(kelvo, evil, page)


def test_the_command_channel_is_out_of_reach_of_page_scripts_and_frames(kelvo):
    # The page's own script reaches the client only through the relay's event.
    assert kelvo.execute_script(
        "return !!(window.webkit && window.webkit.messageHandlers &&"
        " window.webkit.messageHandlers.kelvo)") is False
    # A frame's own document gets no relay: its event reaches nobody.
    kelvo.execute_script("""
        var frame = document.createElement('iframe');
        frame.id = 'kelvo-test-frame';
        frame.srcdoc = '<p>frame</p>';
        document.body.appendChild(frame);""")
    wait_for(kelvo, lambda d: d.execute_script(
        "var f = document.getElementById('kelvo-test-frame');"
        "return !!(f && f.contentDocument && f.contentDocument.body);"))
    kelvo.execute_script("""
        var doc = document.getElementById('kelvo-test-frame').contentDocument;
        doc.dispatchEvent(new CustomEvent('kelvo-command',
            { detail: JSON.stringify({ name: 'ShowPageView', args: ['1'] }) }));
        document.getElementById('FirstpageVrsion').textContent = 'x';
        doc.dispatchEvent(new CustomEvent('kelvo-command',
            { detail: 'KelvoSch:firstPageloaded()' }));""")
    time.sleep(1.0)
    # firstPageloaded would have written the version label back.
    assert kelvo.find_element(By.ID, "FirstpageVrsion").text == "x"
    # The page's own way still works.
    kelvo.execute_script("KelvoCommand('firstPageloaded', [])")
    wait_for(kelvo, lambda d: d.find_element(By.ID, "FirstpageVrsion").text == VERSION_LABEL,
             message="the page's own command did not arrive")
