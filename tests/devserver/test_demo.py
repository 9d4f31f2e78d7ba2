"""The demo's FTP server and the start/stop script, on ports the test picks."""

import ftplib
import io
import os
import socket
import subprocess
import sys
import time
import urllib.parse
import urllib.request
import zlib

import pytest

SOURCE = os.environ.get("KELVO_DEVSERVER_DIR",
                        os.path.join(os.path.dirname(__file__), "..", "..", "devserver"))
SERVER = os.environ.get("KELVO_DEVSERVER_BIN", "kelvo-devserver")
sys.path.insert(0, SOURCE)
from demo_servers import DemoServers, free_ports  # noqa: E402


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
    ftp.quit()


def rest_then_store(ftp, name):
    ftp.storbinary(f"STOR {name}", io.BytesIO(b"tail"), rest=2)


# What the shared account may not do to a stored file: each is refused and the
# file and the folder stay as they were.
REFUSED = [
    ("delete", lambda ftp: ftp.delete("u1001.png")),
    ("rename", lambda ftp: ftp.rename("u1001.png", "taken.png")),
    ("overwrite", lambda ftp: ftp.storbinary("STOR u1001.png", io.BytesIO(b"replaced"))),
    ("append", lambda ftp: ftp.storbinary("APPE u1001.png", io.BytesIO(b"more"))),
    ("resume into", lambda ftp: rest_then_store(ftp, "u1001.png")),
    ("make a folder", lambda ftp: ftp.mkd("extra")),
    ("remove a folder", lambda ftp: ftp.rmd("kept")),
    ("change its time", lambda ftp: ftp.sendcmd("MFMT 20200101000000 u1001.png")),
    ("change its mode", lambda ftp: ftp.sendcmd("SITE CHMOD 777 u1001.png")),
]


@pytest.mark.parametrize("label,action", REFUSED, ids=[r[0] for r in REFUSED])
def test_the_shared_account_never_changes_a_stored_file(ftp_server, label, action):
    root, port, _ = ftp_server
    (root / "kept").mkdir()
    before = sorted(p.name for p in root.iterdir())
    picture = (root / "u1001.png").read_bytes()
    ftp = connect(port)
    with pytest.raises(ftplib.error_perm):
        action(ftp)
    assert ftp.size("u1001.png") == len(picture)  # the session goes on
    ftp.quit()
    assert (root / "u1001.png").read_bytes() == picture
    assert sorted(p.name for p in root.iterdir()) == before


def test_an_upload_that_breaks_off_leaves_no_file_and_the_name_stays_free(ftp_server):
    root, port, _ = ftp_server
    ftp = connect(port)
    data = ftp.transfercmd("STOR 1003-261212093000123.pdf")
    data.sendall(b"%PDF-1.4 half")
    ftp.abort()  # answered once the server has closed the transfer
    data.close()
    ftp.close()
    assert not (root / "1003-261212093000123.pdf").exists()
    ftp = connect(port)
    ftp.storbinary("STOR 1003-261212093000123.pdf", io.BytesIO(b"%PDF-1.4 whole"))
    ftp.quit()
    assert (root / "1003-261212093000123.pdf").read_bytes() == b"%PDF-1.4 whole"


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


def api_file_size(port, name):
    body = urllib.parse.urlencode([("SP", "GetFileSize"), (name, " "), ("OE", "Op")]).encode()
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/Api", data=body, timeout=10) as response:
        return zlib.decompress(response.read()).decode("utf-16-le")


def test_demo_starts_fresh_servers_and_stops_them(tmp_path):
    demo = DemoServers(tmp_path / "state", SERVER)
    ports = (demo.api_port, demo.fallback_port, demo.ftp_port)
    with demo:
        for port in ports:
            socket.create_connection(("127.0.0.1", port), timeout=5).close()
        state = tmp_path / "state"
        assert (state / "kelvo.db").is_file() and (state / "ftp" / "Attach-demo.pdf").is_file()
        ftp = connect(demo.ftp_port)
        assert ftp.size("Attach-demo.pdf") == os.path.getsize(os.path.join(SOURCE, "files", "Attach-demo.pdf"))
        # What the file server receives, the API server's GetFileSize sees.
        ftp.storbinary("STOR 1002-261212101010101.jpg", io.BytesIO(bytes(777)))
        ftp.quit()
        assert api_file_size(demo.api_port, "1002-261212101010101.jpg") == "777"
        assert "api: running" in demo.run("status").stdout
    assert demo.run("status").stdout.split("\n")[:2] == ["api: stopped", "ftp: stopped"]
    time.sleep(0.2)
    for port in ports:
        with pytest.raises(OSError):
            socket.create_connection(("127.0.0.1", port), timeout=2).close()


def test_demo_refuses_a_state_folder_inside_the_source_tree():
    result = DemoServers(os.path.join(SOURCE, "state"), SERVER).run("start")
    assert result.returncode != 0 and "source tree" in result.stderr
    assert not os.path.exists(os.path.join(SOURCE, "state"))
