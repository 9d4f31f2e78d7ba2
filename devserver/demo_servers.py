"""The demo servers for Python tests: demo.sh with a state folder and ports
of the test's own, so a test never meets a running demo or another test.

    import sys; sys.path.insert(0, "<repo>/devserver")
    from demo_servers import DemoServers
    with DemoServers(tmp_path / "demo", server_bin) as demo:
        env = dict(os.environ, **demo.client_env)   # start the client with it

The FTP server takes a free port unless ftp_port says which; the client's
settings in client_env point at it. With scale, the school of real size
(make_school.py) at that scale is served instead of the demo school.
"""

import os
import json
import socket
import sqlite3
import subprocess
import urllib.parse
import urllib.request

DEMO_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.sh")


def free_ports(count):
    """Ports nobody listens on right now (the kernel's choice)."""
    sockets = [socket.socket() for _ in range(count)]
    try:
        for s in sockets:
            s.bind(("127.0.0.1", 0))
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


class DemoServers:
    def __init__(self, state_dir, server_bin, ftp_port=None, scale=None):
        api, fallback, ftp, passive, conference = free_ports(5)
        self.api_port, self.fallback_port = api, fallback
        self.conference_port = conference
        self.ftp_port = ftp_port or ftp
        self.state_dir = str(state_dir)
        self.env = dict(os.environ, KELVO_DEMO_STATE=self.state_dir, KELVO_DEVSERVER_BIN=str(server_bin),
                        KELVO_API_PORT=str(api), KELVO_API_FALLBACK_PORT=str(fallback),
                        KELVO_FTP_PORT=str(self.ftp_port), KELVO_FTP_PASSIVE=f"{passive}-{passive}",
                        KELVO_CONFERENCE_PORT=str(conference))
        self.env.pop("KELVO_DEMO_SCALE", None)
        if scale is not None:
            self.env["KELVO_DEMO_SCALE"] = str(scale)

    @property
    def client_env(self):
        """The client's settings that point it at these servers."""
        return {"KELVO_API_PRIMARY": f"http://127.0.0.1:{self.api_port}/Api",
                "KELVO_API_FALLBACK": f"http://127.0.0.1:{self.fallback_port}/Api",
                "KELVO_FTP_HOST": "127.0.0.1",
                "KELVO_FTP_PORT": str(self.ftp_port)}

    @property
    def database(self):
        return os.path.join(self.state_dir, "kelvo.db")

    def add_message(self, sender, receiver, text="", file_link=""):
        """Stores a message as the user `sender` would, while the client runs
        (its receiver's chat badge rises as for any new message); a file
        message names a file already in the FTP folder. Returns its id."""
        with sqlite3.connect(self.database, timeout=10) as db:
            cursor = db.execute(
                "INSERT INTO Messages (MsgSenderId, MsgReceiverId, MsgType, MsgText, MsgFileLink)"
                " VALUES (?, ?, ?, ?, ?)", (sender, receiver, 1 if file_link else 0, text, file_link))
            return cursor.lastrowid

    def badge(self, user_id, column):
        """One of the account's unseen-item counters as the server holds it."""
        with sqlite3.connect(self.database, timeout=10) as db:
            return db.execute("SELECT %s FROM Badges WHERE UserId = ?" % column,
                              (user_id,)).fetchone()[0]

    def conference(self, action, **query):
        """A control call to the conferencing server: "start" or "end" a
        meeting (meetingID=..., and for start name, teacher, participants),
        or "state" (every meeting it knows). Returns the JSON answer."""
        url = "http://127.0.0.1:%d/control/%s?%s" % (self.conference_port, action,
                                                      urllib.parse.urlencode(query))
        request = urllib.request.Request(url, method="GET" if action == "state" else "POST")
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read().decode("utf-8"))

    def place_bus(self, device, step):
        """Puts a simulated vehicle at a step of its route (bus_simulator.py);
        it moves on from there at its next tick."""
        with sqlite3.connect(self.database, timeout=10) as db:
            db.execute("UPDATE BusSimulation SET Step = ? WHERE DeviceId = ?", (step, device))

    def run(self, command):
        return subprocess.run([DEMO_SCRIPT, command], env=self.env, capture_output=True, text=True,
                              timeout=60)

    def start(self):
        result = self.run("start")
        if result.returncode != 0:
            raise RuntimeError("demo servers did not start:\n" + result.stderr)
        return self

    def stop(self):
        result = self.run("stop")
        if result.returncode != 0:
            raise RuntimeError("demo servers did not stop:\n" + result.stderr)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
