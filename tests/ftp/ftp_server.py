#!/usr/bin/python3
"""A local FTP server for the tests: pyftpdlib on 127.0.0.1, on a free port it prints first.

Runs until killed or until its lifetime is up, so a test that dies leaves nothing behind.
"""
import argparse
import sys
import threading
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--perm", default="elradfmwMT")
    parser.add_argument("--read-limit", type=int, default=0, help="upload bytes a second")
    parser.add_argument("--cert", help="certificate and key (PEM): AUTH TLS offered")
    parser.add_argument("--tls-required", action="store_true")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)
    handler = FTPHandler
    if args.cert:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class EagerTlsDtp(TLS_DTPHandler):
            # Clients that start TLS on the data connection before sending the transfer
            # command (as libcurl does) must not be taken for a closed connection.
            def readable(self):
                if self._ssl_accepting:
                    return True
                return super().readable()

        handler = TLS_FTPHandler
        handler.dtp_handler = EagerTlsDtp
        handler.certfile = args.cert
        handler.tls_control_required = args.tls_required
        handler.tls_data_required = args.tls_required
    handler.authorizer = authorizer
    handler.passive_ports = None
    if args.read_limit:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.read_limit
        dtp.write_limit = args.read_limit
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    timer = threading.Timer(args.lifetime, lambda: os._exit(0))
    timer.daemon = True
    timer.start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    sys.exit(main())
