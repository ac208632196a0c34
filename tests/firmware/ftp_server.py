#!/usr/bin/env python3
"""A throw-away FTP server for the firmware tests, on a loopback address only.

    ftp_server.py --address 127.0.36.1 --root DIR --user U --password P --log FILE [--max-seconds N]

Serves DIR (which holds tmp/) to one user, in active mode only: PASV and EPSV are not offered,
so a client that does not open a listening port for the data fails here as it would at a unit.
Binds a free port, prints "ready PORT" on stdout, writes each command it receives (the password
left out) to FILE, and stops on SIGTERM or after N seconds.
"""
import argparse
import ipaddress
import signal
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--address", required=True)
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--max-seconds", type=int, default=120)
    a = p.parse_args()
    if not ipaddress.ip_address(a.address).is_loopback:
        sys.exit("ftp_server.py: only a loopback address")

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.root, perm="elradfmwMT")
    log = open(a.log, "a", buffering=1)

    class Handler(FTPHandler):
        proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("PASV", "EPSV")}

        def pre_process_command(self, line, cmd, arg):
            log.write("PASS ****\n" if cmd == "PASS" else line + "\n")
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    server = FTPServer((a.address, 0), Handler)
    print("ready", server.socket.getsockname()[1], flush=True)

    def stop(*_):
        server.close_all()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    timer = threading.Timer(a.max_seconds, lambda: signal.raise_signal(signal.SIGTERM))
    timer.daemon = True
    timer.start()
    server.serve_forever(timeout=0.2, blocking=True, handle_exit=True)


if __name__ == "__main__":
    main()
