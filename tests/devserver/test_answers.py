"""The reference server's raw answers, read independently of the client.

The request side carries its own copy of the field cipher (on a bare AES
block) and the answer side inflates and decodes with Python's zlib and UTF-16
codec, so a mistake shared by the C++ client and server cannot hide here.
"""

import base64
import concurrent.futures
import hashlib
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import tempfile
import threading
import urllib.error
import urllib.parse
import urllib.request
import zlib

import pytest
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

SERVER = os.environ.get("KELVO_DEVSERVER_BIN", "kelvo-devserver")
SOURCE = os.environ.get("KELVO_DEVSERVER_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "devserver"))

_digest = hashlib.sha1(b"qamu83zlrt5ykdsn902hwxopcvj").digest()
KEY = _digest + _digest[:12]


def _aes(block):
    return Cipher(algorithms.AES(KEY), modes.ECB()).encryptor().update(bytes(block))


def _xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def encrypt(text):
    plain = text.encode("utf-8")
    if not plain:
        return ""
    nonce = os.urandom(8)
    iv = nonce + bytes(8)
    out = bytearray(nonce)
    n = len(plain)
    if n < 16:  # 8-bit CFB
        register = iv
        for byte in plain:
            c = _aes(register)[0] ^ byte
            out.append(c)
            register = register[1:] + bytes([c])
    else:
        q, tail = divmod(n, 16)
        full = q if tail == 0 else q - 1
        chain = iv
        for i in range(full):
            chain = _aes(_xor(plain[16 * i:16 * i + 16], chain))
            out += chain
        if tail:  # the stolen last block
            stolen = _aes(_xor(plain[16 * (q - 1):16 * q], chain))
            last = _aes(_xor(plain[16 * q:] + stolen[tail:], chain))
            out += last + stolen[:tail]
    return base64.b64encode(bytes(out)).decode("ascii")


def form(procedure, params=(), kind="Op"):
    fields = [("SP", procedure)] + [(k, encrypt(v)) for k, v in params] + [("OE", kind)]
    return urllib.parse.urlencode(fields).encode("ascii")


def read_answer(body):
    """The result text: zlib stream (RFC 1950) of UTF-16LE, no BOM skipped."""
    assert body[:1] == b"\x78", "not a zlib stream"
    return zlib.decompress(body).decode("utf-16-le")


# The fixture's limit: room for the longest texts the client sends, and small
# enough that a test can go beyond it.
MAX_BODY = 1 << 20


class Server:
    def __init__(self, workdir, seed=None):
        self.db = os.path.join(workdir, "kelvo.db")
        self.files = os.path.join(workdir, "ftp")
        os.makedirs(self.files)
        with open(os.path.join(self.files, "Attach-1.pdf"), "wb") as f:
            f.write(b"%PDF" + bytes(1230))
        self.log = open(os.path.join(workdir, "server.log"), "w+")
        subprocess.run([SERVER, "--db", self.db, "--init-db", seed or os.path.join(SOURCE, "seed")],
                       check=True, stdout=subprocess.DEVNULL)
        self.proc = subprocess.Popen(
            [SERVER, "--db", self.db, "--files", self.files, "--port", "0",
             "--procedures", os.path.join(SOURCE, "procedures"), "--max-body", str(MAX_BODY)],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline().strip()
        assert line.startswith("listening on "), line
        self.url = line[len("listening on "):]
        assert self.proc.stdout.readline().strip() == "ready"

    def post_raw(self, body, path="/Api", headers=None):
        request = urllib.request.Request(
            self.url.replace("/Api", path), data=body, method="POST",
            headers=headers or {"Content-Type": "application/x-www-form-urlencoded"})
        try:
            with urllib.request.urlopen(request, timeout=20) as response:
                return response.read()
        except urllib.error.HTTPError as e:
            return e.read()

    def call(self, procedure, params=(), kind="Op"):
        return read_answer(self.post_raw(form(procedure, params, kind)))

    def log_text(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        self.proc.terminate()
        code = self.proc.wait(timeout=10)
        self.log.close()
        return code


@pytest.fixture(scope="module")
def server():
    workdir = tempfile.mkdtemp(prefix="kelvo-devserver-")
    s = Server(workdir)
    yield s
    assert s.stop() == 0, "the server did not stop cleanly"
    shutil.rmtree(workdir, ignore_errors=True)


def login(server, user, password):
    return server.call("Login", [("UserName", user), ("UserPass", password),
                                 ("UserAppVersion", "601"), ("UserDevice", "Win (IE-Version 605.1.15)")])


def op_rows(text):
    assert text[0] == "#"
    return json.loads(text[1:])


LOGIN_COLUMNS = {
    "UserId", "UserRol", "schlName", "UserSchlId", "UserRgstFlag", "WinAppVersion", "WinAppLink",
    "WinForceDownloadFlag", "schlPermision", "schlLogoLink", "UserPic", "UserSname", "UserLname",
    "UserLoginCount", "BgOnlineClass", "BgEntEx", "BgService", "BgGrade", "BgHomework", "BgTest",
    "BgWorkBook", "BgConsentLetter", "BgDecsipline", "BgFinance", "BgNews", "BgSurvey", "BgMessage",
}


def test_login_answer_is_lead_char_and_rows_with_every_login_column(server):
    rows = op_rows(login(server, "1111111111", "teacher1"))
    assert len(rows) == 1
    row = rows[0]
    assert LOGIN_COLUMNS <= row.keys()
    assert row["UserId"] == 1001 and row["UserRol"] == 1
    assert row["schlName"] == "دبیرستان نمونه کلوو"
    assert row["schlPermision"] == 0xFFFFFF
    assert row["UserRgstFlag"] is True and row["WinForceDownloadFlag"] is False


# The demo logins the README lists: (UserId, UserRol, UserSchlId, UserRgstFlag) per account.
DEMO_LOGINS = [
    ("1111111111", "teacher1", [(1001, 1, 1, True)]),
    ("2222222222", "parent1", [(1002, 2, 1, True)]),
    ("3333333331", "student1", [(1003, 3, 1, True)]),
    ("3333333332", "student2", [(1004, 3, 1, True)]),
    ("3333333333", "student3", [(1011, 3, 1, True)]),
    ("4444444444", "manager1", [(1005, 4, 1, True)]),
    ("6666666666", "deputy1", [(1006, 6, 1, True)]),
    ("5555555555", "driver1", [(1007, 5, 1, True)]),
    ("7777777777", "twoschools1", [(1008, 1, 1, True), (1009, 4, 3, True)]),
    ("8888888888", "newuser1", [(1010, 1, 2, False)]),
]


@pytest.mark.parametrize("user,password,accounts", DEMO_LOGINS, ids=[d[0] for d in DEMO_LOGINS])
def test_every_demo_login_signs_in_to_its_accounts_with_a_picture_on_the_file_server(
        server, user, password, accounts):
    rows = op_rows(login(server, user, password))
    assert [(r["UserId"], r["UserRol"], r["UserSchlId"], r["UserRgstFlag"]) for r in rows] == accounts
    for row in rows:
        assert row["UserPic"] == "m1.png" or os.path.isfile(os.path.join(SOURCE, "files", row["UserPic"]))
        logo = row["schlLogoLink"]
        assert logo == "school.png" or os.path.isfile(os.path.join(SOURCE, "files", logo))


@pytest.mark.parametrize("user,password", [
    ("1111111111", "teacher2"),   # wrong password
    ("1111111111", ""),           # empty password
    ("9999999999", "teacher1"),   # unknown user
    ("1111111111' OR '1'='1", "x' OR '1'='1"),
])
def test_wrong_credentials_answer_an_empty_array(server, user, password):
    assert login(server, user, password) == "#[]"


def test_ex_success_is_exactly_ok(server):
    body = server.post_raw(form("ErrorLogInsert", [
        ("ELUserId", "0"), ("ELError", "خطای آزمایشی"), ("ELFuncName", "SetBadge"),
        ("ELVersion", "601"), ("ELDevice", "Win (IE-Version 605.1.15)")], "Ex"))
    assert zlib.decompress(body) == "OK".encode("utf-16-le")


def test_password_change_refuses_the_current_one_and_keeps_the_new_one(server):
    assert op_rows(server.call("ChengPass", [("UserId", "1005"), ("Pass", "manager1")], "op")) == [{"Result": 0}]
    assert op_rows(server.call("ChengPass", [("UserId", "1005"), ("Pass", "گذرواژه۲")], "op")) == [{"Result": 1}]
    assert login(server, "4444444444", "manager1") == "#[]"
    assert len(op_rows(login(server, "4444444444", "گذرواژه۲"))) == 1
    assert op_rows(server.call("ChengPass", [("UserId", "999"), ("Pass", "x")], "op")) == []


def test_get_file_size_answers_bare_decimal_or_not_a_number(server):
    def size_of(name):
        body = urllib.parse.urlencode([("SP", "GetFileSize"), (name, " "), ("OE", "Op")]).encode()
        return read_answer(server.post_raw(body))
    assert size_of("Attach-1.pdf") == "1234"
    for missing in ["Nothing-here.jpg", "../kelvo.db", "/etc/passwd", "a/b.png", ".."]:
        answer = size_of(missing)
        assert not answer.lstrip("-").isdigit(), (missing, answer)


def failure(text):
    return text.startswith("Err") and text != "OK"


HOSTILE = [
    ("no fields", b""),
    ("not a form", b"\x00\x01\x02garbage"),
    ("broken escape", b"SP=Login&UserName=%zz&OE=Op"),
    ("SP not first", b"OE=Op&SP=Login"),
    ("no OE", b"SP=Login&UserName=abc"),
    ("unknown kind", form("Login", [("UserName", "1")], "Xx")),
    ("path in procedure", form("../seed/00-schema", [], "Ex")),
    ("absolute procedure", form("/etc/passwd", [], "Op")),
    ("procedure with dot", form("Login.sql", [], "Op")),
    ("unknown procedure", form("NoSuchProcedure", [("ID", "1")])),
    ("missing parameter", form("Login", [("UserName", "1111111111")])),
    ("value not a ciphertext", b"SP=Login&UserName=not-base64!&UserPass=AAAA&UserAppVersion=&UserDevice=&OE=Op"),
    ("value too short to decrypt", b"SP=Login&UserName=QUJD&UserPass=&UserAppVersion=&UserDevice=&OE=Op"),
    ("SQL keyword as field", form("ErrorLogInsert", [("DROP TABLE Users;--", "x")], "Ex")),
]


@pytest.mark.parametrize("label,body", HOSTILE, ids=[h[0] for h in HOSTILE])
def test_hostile_requests_get_a_failure_answer_and_the_server_goes_on(server, label, body):
    assert failure(read_answer(server.post_raw(body)))
    assert server.proc.poll() is None
    assert len(op_rows(login(server, "2222222222", "parent1"))) == 1


def test_oversized_body_and_wrong_address_are_failure_answers_too(server):
    huge = form("ErrorLogInsert", [("ELError", "x" * (MAX_BODY // 2))], "Ex")
    assert failure(read_answer(server.post_raw(huge)))
    assert failure(read_answer(server.post_raw(form("Login"), path="/Other")))
    assert len(op_rows(login(server, "2222222222", "parent1"))) == 1


def test_a_long_form_body_reaches_its_procedure(server):
    text = "تکلیف، بخش ۳ (فرد) " * 5000  # about 100 KB as UTF-8, more once encrypted and encoded
    body = form("ErrorLogInsert", [("ELUserId", "1001"), ("ELError", text), ("ELFuncName", "long"),
                                    ("ELVersion", "601"), ("ELDevice", "test")], "Ex")
    assert len(body) > 100_000
    assert read_answer(server.post_raw(body)) == "OK"
    with sqlite3.connect(server.db) as db:
        stored = db.execute("SELECT ELError FROM ErrorLog WHERE ELFuncName = 'long'").fetchall()
    assert stored == [(text,)]


def test_failures_leave_a_log_line(server):
    server.call("NoSuchProcedure")
    assert "unknown procedure: NoSuchProcedure" in server.log_text()


def test_a_silent_client_does_not_block_others(server):
    host, port = urllib.parse.urlsplit(server.url).netloc.split(":")
    with socket.create_connection((host, int(port))) as idle:
        idle.sendall(b"POST /Api HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nSP=")
        assert len(op_rows(login(server, "2222222222", "parent1"))) == 1


def test_idle_keep_alive_connections_do_not_stall_other_clients(server):
    host, port = urllib.parse.urlsplit(server.url).netloc.split(":")
    idle = []
    try:
        for _ in range(500):
            s = socket.create_connection((host, int(port)))
            idle.append(s)
        # Each idle connection once held a thread of a fixed pool until it
        # timed out; a request had to wait for all of them (post_raw gives up
        # after 20 s).
        assert len(op_rows(login(server, "2222222222", "parent1"))) == 1
    finally:
        for s in idle:
            s.close()


def test_200_concurrent_requests_are_all_answered(server):
    users = [("1111111111", "teacher1", 1), ("2222222222", "parent1", 1), ("7777777777", "twoschools1", 2),
             ("1111111111", "wrong", 0)]
    def one(i):
        user, password, expected = users[i % len(users)]
        return len(op_rows(login(server, user, password))) == expected
    with concurrent.futures.ThreadPoolExecutor(max_workers=200) as pool:
        results = list(pool.map(one, range(200)))
    assert all(results)
    assert server.proc.poll() is None
