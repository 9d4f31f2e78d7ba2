#!/usr/bin/python3
"""The demo's file server: one FTP account over a flat folder, on loopback.

The client logs in as "Kelvo" and moves files in passive mode through the data
ports 60000-63870; every setting can be moved aside for tests, so a test and a
running demo never share a port.
"""

import argparse
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

USER = "Kelvo"
PASSWORD = "580317264"


class KelvoHandler(FTPHandler):
    """The account's files are all binary; their size is their byte count."""

    def ftp_SIZE(self, path):
        # pyftpdlib refuses SIZE before "TYPE I"; the client compares byte counts
        # whatever the transfer type it has set, so answer in every type.
        saved, self._current_type = self._current_type, "i"
        try:
            return super().ftp_SIZE(path)
        finally:
            self._current_type = saved


def port_range(text):
    low, _, high = text.partition("-")
    low, high = int(low), int(high or low)
    if not 0 < low <= high < 65536:
        raise argparse.ArgumentTypeError("expected LOW-HIGH within 1-65535")
    return range(low, high + 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="folder served as the account's start directory")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=12345, help="control port; 0 picks a free one")
    parser.add_argument("--passive-ports", type=port_range, default=port_range("60000-63870"))
    parser.add_argument("--user", default=USER)
    parser.add_argument("--password", default=PASSWORD)
    args = parser.parse_args()

    root = os.path.abspath(args.root)
    if not os.path.isdir(root):
        parser.error(f"--root {root} is not a folder")

    authorizer = DummyAuthorizer()
    # Read, list, upload, delete, rename and size; no folder changes outside root
    # (pyftpdlib confines the account to it).
    authorizer.add_user(args.user, args.password, root, perm="elradfmwT")

    handler = KelvoHandler
    handler.authorizer = authorizer
    handler.passive_ports = args.passive_ports
    handler.permit_foreign_addresses = False
    handler.banner = "Kelvo demo file server ready."

    logging.basicConfig(level=logging.INFO, format="[ftp] %(message)s", stream=sys.stderr)
    server = FTPServer((args.host, args.port), handler)
    server.max_cons = 256
    server.max_cons_per_ip = 0

    host, port = server.socket.getsockname()[:2]
    print(f"listening on ftp://{host}:{port}/", flush=True)
    print("ready", flush=True)

    def stop(_signum, _frame):
        server.close_all()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
