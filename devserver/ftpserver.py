#!/usr/bin/python3
"""The demo's file server: one FTP account over a flat folder, on loopback.

The client logs in as "Kelvo" and moves files in passive mode through the data
ports 60000-63870; every setting can be moved aside for tests, so a test and a
running demo never share a port.

Every client shares the one account, so the account may only add new files
and read: a stored file is never deleted, renamed, overwritten or appended to,
and no folder is made or removed. Attachment names carry their sender's id and
the moment they were sent, so the client never needs to replace one.
"""

import argparse
import errno
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

USER = "Kelvo"
PASSWORD = "580317264"


# cd, list, read and store; no append, delete, rename, folders, mode or time.
PERMISSIONS = "elrw"


class AddOnlyFS(AbstractedFS):
    """Stores only under a name that is free: STOR over a stored file, and a
    resumed STOR (REST), which would write into one, are refused."""

    def open(self, filename, mode):
        if "+" in mode or "a" in mode:
            raise PermissionError(errno.EACCES, "a stored file is never changed")
        if "w" in mode:
            # Exclusive creation: the check and the creation are one step.
            mode = mode.replace("w", "x")
        return super().open(filename, mode)


class KelvoHandler(FTPHandler):
    """The account's files are all binary; their size is their byte count."""

    abstracted_fs = AddOnlyFS

    def on_incomplete_file_received(self, file):
        # An upload that broke off leaves no half file behind: its name could
        # never be completed, since nothing may write into a stored file.
        try:
            os.remove(file)
        except OSError as e:
            logging.warning("cannot remove the incomplete %s: %s", file, e)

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
    # pyftpdlib confines the account to root.
    authorizer.add_user(args.user, args.password, root, perm=PERMISSIONS)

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
