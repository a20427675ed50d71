#!/usr/bin/python3
"""Just enough of an FTP server to answer LIST with the bytes of a file, for hostile listings.

Prints the port it listens on; serves one client after another until its lifetime is up.
"""
import argparse
import os
import socket
import threading


def serve(conn, listing):
    def send(line):
        conn.sendall(line.encode() + b"\r\n")

    data_listener = None
    send("220 fake")
    reader = conn.makefile("rb")
    while True:
        raw = reader.readline()
        if not raw:
            break
        command = raw.decode("latin-1").strip().split(" ", 1)[0].upper()
        if command == "USER":
            send("331 password please")
        elif command == "PASS":
            send("230 in")
        elif command == "PWD":
            send('257 "/"')
        elif command in ("CWD", "TYPE"):
            send("250 ok" if command == "CWD" else "200 ok")
        elif command == "EPSV":
            data_listener = socket.socket()
            data_listener.bind(("127.0.0.1", 0))
            data_listener.listen(1)
            send("229 Entering Extended Passive Mode (|||%d|)" % data_listener.getsockname()[1])
        elif command == "LIST" and data_listener:
            send("150 here it comes")
            data, _ = data_listener.accept()
            data.sendall(listing)
            data.close()
            data_listener.close()
            data_listener = None
            send("226 done")
        elif command == "QUIT":
            send("221 bye")
            break
        else:
            send("502 not here")
    conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listing", required=True)
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()
    with open(args.listing, "rb") as f:
        listing = f.read()
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    timer = threading.Timer(args.lifetime, lambda: os._exit(0))
    timer.daemon = True
    timer.start()
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, listing), daemon=True).start()


if __name__ == "__main__":
    main()
