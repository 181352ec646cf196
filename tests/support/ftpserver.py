#!/usr/bin/python3
"""Small FTP server for the device-link tests.

Serves one folder to one account on 127.0.0.1 and prints "PORT <n>" on its
first output line once it listens, so a test can start it on port 0 and read
the port back. It ends when its standard input closes (the test went away) or
on SIGTERM.
"""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="qxj")
    parser.add_argument("--password", default="qxj")
    parser.add_argument("--port", type=int, default=0)
    # Stores are refused (the relay's disk is full or write-protected); everything else works.
    parser.add_argument("--read-only", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, os.path.abspath(args.root), perm="elrdfm" if args.read_only else "elradfmwMT")

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    handler.banner = "kx test ftp ready"
    # A wrong password is answered at once; the tests try several.
    handler.auth_failed_timeout = 0

    # Quiet: the tests read only the first line.
    config_logging(level=logging.ERROR)
    server = FTPServer(("127.0.0.1", args.port), handler)
    server.max_cons = 32
    port = server.socket.getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    main()
