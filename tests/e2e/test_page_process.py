"""The page lives in a web process of its own. When that process dies (a
crash, the memory limit, a kill), the window must not stay blank: the client
starts again from the first page. WebDriver ends its session with the page,
so the program runs here by itself and says on stderr which page it shows."""
import os
import queue
import signal
import subprocess
import threading
import time

from conftest import PROGRAM, fresh_base_dir


def web_processes(pid):
    found = subprocess.run(["pgrep", "-P", str(pid), "-x", "WebKitWebProces"],
                           capture_output=True, text=True).stdout.split()
    return [int(p) for p in found]


class Program:
    def __init__(self):
        self.proc = subprocess.Popen([PROGRAM, "--base-dir=" + fresh_base_dir()],
                                     stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            self.lines.put(line.rstrip("\n"))

    def wait_for_line(self, text, timeout=30):
        deadline = time.monotonic() + timeout
        seen = []
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=0.2)
            except queue.Empty:
                continue
            seen.append(line)
            if text in line:
                return line
        raise AssertionError("never printed %r; printed: %r" % (text, seen))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)


def test_a_killed_page_process_brings_the_first_page_back():
    program = Program()
    try:
        program.wait_for_line("showing file://")
        old = web_processes(program.proc.pid)
        assert old, "the program's web process was not found"
        os.kill(old[0], signal.SIGKILL)
        program.wait_for_line("web process ended")
        assert program.wait_for_line("showing file://").endswith("/html/FirstPage.html")
        assert web_processes(program.proc.pid) not in ([], old)
        assert program.proc.poll() is None
    finally:
        program.stop()
