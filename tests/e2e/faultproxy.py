"""A proxy between the client and the reference API server that fails on
purpose, for the walks of slow and failing servers.

    with FaultProxy(upstream_port) as proxy:
        proxy.url                       # the client's API address
        proxy.mode = "stall"            # from now on

Modes: "pass" (forwards), "latency" (forwards after `latency` seconds),
"stall" (takes the request and never answers), "drip" (forwards the answer a
byte every `drip_gap` seconds), "reset" (drops the connection with a reset),
"garbage" (HTTP 200 with random bytes), "http500" (an HTML error page),
"lost" (forwards, then drops the connection with a reset in place of the
answer: the server did the work, the client never hears of it),
"refused" (nothing listens). Every answer closes its connection, so a mode
set between two requests holds for the second.
"""
import os
import socket
import struct
import threading
import time


def _read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        body += chunk
    return head, body


def _answer(status, body, content_type="application/octet-stream"):
    return (b"HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n"
            b"Connection: close\r\n\r\n" % (status, b"OK" if status == 200 else b"Error",
                                            content_type.encode(), len(body))) + body


class FaultProxy:
    def __init__(self, upstream_port, mode="pass"):
        self.upstream_port = upstream_port
        self.mode = mode
        self.latency = 3.0
        self.drip_gap = 1.0
        self.requests = 0
        self._stop = threading.Event()
        self._listener = None
        self._lock = threading.Lock()
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        self.port = probe.getsockname()[1]
        probe.close()
        self._listen()
        self._thread = threading.Thread(target=self._accept_loop, daemon=True)
        self._thread.start()

    @property
    def url(self):
        return "http://127.0.0.1:%d/Api" % self.port

    def set(self, mode, **knobs):
        for name, value in knobs.items():
            setattr(self, name, value)
        self.mode = mode

    def _listen(self):
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", self.port))
        listener.listen(64)
        listener.settimeout(0.1)
        self._listener = listener

    def _accept_loop(self):
        while not self._stop.is_set():
            # "refused": nothing listens while the mode holds.
            if self.mode == "refused":
                with self._lock:
                    if self._listener:
                        self._listener.close()
                        self._listener = None
                time.sleep(0.05)
                continue
            with self._lock:
                if not self._listener:
                    self._listen()
                listener = self._listener
            try:
                conn, _ = listener.accept()
            except OSError:
                continue
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _upstream(self, head, body):
        up = socket.create_connection(("127.0.0.1", self.upstream_port), timeout=30)
        try:
            up.sendall(head + b"\r\n\r\n" + body)
            answer = b""
            while True:
                chunk = up.recv(65536)
                if not chunk:
                    break
                answer += chunk
                # The reference server keeps the connection: stop once whole.
                h, sep, rest = answer.partition(b"\r\n\r\n")
                if sep:
                    length = None
                    for line in h.split(b"\r\n")[1:]:
                        name, _, value = line.partition(b":")
                        if name.strip().lower() == b"content-length":
                            length = int(value.strip())
                    if length is not None and len(rest) >= length:
                        break
            return answer
        finally:
            up.close()

    def _serve(self, conn):
        try:
            conn.settimeout(60)
            request = _read_request(conn)
            if request is None:
                return
            self.requests += 1
            head, body = request
            mode = self.mode
            if mode == "stall":
                while not self._stop.is_set() and self.mode == "stall":
                    # Until the client gives up (a read returns) or the mode ends.
                    conn.settimeout(0.2)
                    try:
                        if conn.recv(1) == b"":
                            return
                    except socket.timeout:
                        continue
                return
            if mode == "reset":
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                return
            if mode == "garbage":
                conn.sendall(_answer(200, os.urandom(512)))
                return
            if mode == "http500":
                conn.sendall(_answer(500, b"<html><body>Internal Server Error</body></html>",
                                     "text/html"))
                return
            if mode == "latency":
                time.sleep(self.latency)
            answer = self._upstream(head, body)
            if mode == "lost":
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                return
            if mode == "drip":
                for i in range(len(answer)):
                    if self._stop.is_set():
                        return
                    conn.sendall(answer[i:i + 1])
                    time.sleep(self.drip_gap)
                return
            conn.sendall(answer)
        except OSError:
            pass
        finally:
            conn.close()

    def close(self):
        self._stop.set()
        self._thread.join()
        with self._lock:
            if self._listener:
                self._listener.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
