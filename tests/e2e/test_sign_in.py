"""Signing in from the first page: the form's command reaches the client
through the real bridge, and the client's preloader appears in the page
while the server has not answered."""
import socket
import threading

import pytest
from selenium.webdriver.common.by import By

from conftest import save_screenshot, shown_text, start_program, wait_for


class SilentServer:
    """Accepts connections on loopback and answers nothing, so a request
    stays in flight for as long as the test needs."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen()
        self.port = self.listener.getsockname()[1]
        self.connections = []
        self.closed = False
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            if self.closed:
                connection.close()
                return
            self.connections.append(connection)

    def close(self):
        # Closing the connections fails the requests at once, so the program
        # does not wait out its time-outs when it ends. shutdown() wakes the
        # blocked accept(), which close() alone would not.
        self.closed = True
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        for connection in self.connections:
            connection.close()


@pytest.fixture(scope="module")
def signing_in():
    server = SilentServer()
    address = "http://127.0.0.1:%d/Api" % server.port
    driver = start_program("--api-primary=" + address, "--api-fallback=" + address)
    yield driver, server
    server.close()
    driver.quit()


def test_sign_in_sends_the_command_and_shows_the_preloader(signing_in):
    driver, server = signing_in
    wait_for(driver, lambda d: d.find_element(By.ID, "FirstpageVrsion").text != "")
    driver.find_element(By.ID, "demo-username-1").send_keys("0012345678")
    driver.find_element(By.ID, "demo-password-1").send_keys("p%s'1")
    driver.find_element(By.ID, "LoginBtn").click()
    sent = driver.execute_script("return kelvoSentCommands()")
    assert sent[-1] == 'LogIn("0012345678","p%s\'1")'
    wait_for(driver, lambda d: shown_text(d, ".kelvo-wait .kelvo-wait-text") is not None,
             message="the wait never appeared")
    wait_for(driver, lambda d: server.connections, message="no request reached the server")
    # The wait leaves the form as it was and in sight: nothing of it lies
    # under the wait's box.
    assert driver.find_element(By.ID, "demo-username-1").get_attribute("value") == "0012345678"
    assert driver.execute_script("""
        var box = document.querySelector('.kelvo-wait .kelvo-wait-box').getBoundingClientRect();
        var form = document.querySelector('.kelvo-login-card').getBoundingClientRect();
        return box.top >= form.bottom || box.bottom <= form.top;""")
    save_screenshot(driver, "sign_in_preloader")


def test_empty_form_asks_for_both_fields_without_a_command(signing_in):
    driver, _ = signing_in
    driver.execute_script("ShowPreloader('0');")
    before = driver.execute_script("return kelvoSentCommands().length")
    driver.find_element(By.ID, "demo-username-1").clear()
    driver.find_element(By.ID, "LoginBtn").click()
    wait_for(driver, lambda d: shown_text(d, ".toast.modal-in .toast-text") ==
             "لطفا نام کاربری و رمز عبور را وارد کنید")
    assert driver.execute_script("return kelvoSentCommands().length") == before
