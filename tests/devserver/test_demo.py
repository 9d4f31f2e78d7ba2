"""The demo's FTP server and the start/stop script, on ports the test picks."""

import ftplib
import io
import os
import socket
import subprocess
import time

import pytest

SOURCE = os.environ.get("KELVO_DEVSERVER_DIR",
                        os.path.join(os.path.dirname(__file__), "..", "..", "devserver"))
SERVER = os.environ.get("KELVO_DEVSERVER_BIN", "kelvo-devserver")


def free_ports(count):
    sockets = [socket.socket() for _ in range(count)]
    for s in sockets:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in sockets]
    for s in sockets:
        s.close()
    return ports


@pytest.fixture
def ftp_server(tmp_path):
    root = tmp_path / "ftp"
    root.mkdir()
    (root / "u1001.png").write_bytes(b"\x89PNG" + bytes(96))
    control, passive = free_ports(2)
    proc = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(SOURCE, "ftpserver.py"), "--root", str(root),
         "--port", str(control), "--passive-ports", f"{passive}-{passive}"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    assert proc.stdout.readline().startswith("listening on ftp://127.0.0.1:")
    assert proc.stdout.readline().strip() == "ready"
    yield root, control, passive
    proc.terminate()
    assert proc.wait(timeout=10) == 0


def connect(port, password="580317264"):
    ftp = ftplib.FTP()
    ftp.connect("127.0.0.1", port, timeout=10)
    ftp.login("Kelvo", password)
    ftp.set_pasv(True)
    return ftp


def test_the_account_reads_sizes_and_moves_files_in_passive_mode(ftp_server):
    root, port, passive = ftp_server
    ftp = connect(port)
    assert ftp.size("u1001.png") == 100
    data = io.BytesIO()
    ftp.retrbinary("RETR u1001.png", data.write)
    assert data.getvalue() == (root / "u1001.png").read_bytes()
    _, data_port = ftp.makepasv()
    assert data_port == passive
    ftp.storbinary("STOR 1001-261212093000123.pdf", io.BytesIO(b"%PDF-1.4 demo"))
    assert (root / "1001-261212093000123.pdf").read_bytes() == b"%PDF-1.4 demo"
    ftp.delete("1001-261212093000123.pdf")
    assert not (root / "1001-261212093000123.pdf").exists()
    ftp.quit()


def test_wrong_password_is_refused_and_nothing_lands_outside_the_folder(ftp_server):
    root, port, _ = ftp_server
    with pytest.raises(ftplib.error_perm):
        connect(port, password="wrong")
    ftp = connect(port)
    for outside in ["../secret.txt", "/../../secret.txt"]:
        try:
            ftp.storbinary(f"STOR {outside}", io.BytesIO(b"x"))
        except ftplib.error_perm:
            pass
    assert not (root.parent / "secret.txt").exists()
    assert not (root.parent.parent / "secret.txt").exists()
    ftp.quit()


def run_demo(command, env):
    return subprocess.run([os.path.join(SOURCE, "demo.sh"), command], env=env,
                          capture_output=True, text=True, timeout=60)


def test_demo_starts_fresh_servers_and_stops_them(tmp_path):
    api, fallback, ftp_port, passive = free_ports(4)
    env = dict(os.environ, KELVO_DEMO_STATE=str(tmp_path / "state"), KELVO_DEVSERVER_BIN=SERVER,
               KELVO_API_PORT=str(api), KELVO_API_FALLBACK_PORT=str(fallback),
               KELVO_FTP_PORT=str(ftp_port), KELVO_FTP_PASSIVE=f"{passive}-{passive}")
    try:
        started = run_demo("start", env)
        assert started.returncode == 0, started.stderr
        for port in (api, fallback, ftp_port):
            socket.create_connection(("127.0.0.1", port), timeout=5).close()
        state = tmp_path / "state"
        assert (state / "kelvo.db").is_file() and (state / "ftp" / "Attach-demo.pdf").is_file()
        ftp = connect(ftp_port)
        assert ftp.size("Attach-demo.pdf") == os.path.getsize(os.path.join(SOURCE, "files", "Attach-demo.pdf"))
        ftp.quit()
        assert "api: running" in run_demo("status", env).stdout
    finally:
        stopped = run_demo("stop", env)
    assert stopped.returncode == 0, stopped.stderr
    assert run_demo("status", env).stdout.split("\n")[:2] == ["api: stopped", "ftp: stopped"]
    time.sleep(0.2)
    for port in (api, fallback, ftp_port):
        with pytest.raises(OSError):
            socket.create_connection(("127.0.0.1", port), timeout=2).close()


def test_demo_refuses_a_state_folder_inside_the_source_tree():
    env = dict(os.environ, KELVO_DEMO_STATE=os.path.join(SOURCE, "state"))
    result = run_demo("start", env)
    assert result.returncode != 0 and "source tree" in result.stderr
    assert not os.path.exists(os.path.join(SOURCE, "state"))
