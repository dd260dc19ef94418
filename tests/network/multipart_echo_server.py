#!/usr/bin/env python3
"""An HTTP server for upload tests that reads request bodies with a parser
of its own (Python's email package) and answers what it found.

Usage: multipart_echo_server.py LOG

POST and PUT: "Expect: 100-continue" is answered with "100 Continue"
unless the path begins with /no-continue (the body then comes after the
client's wait). The body (Content-Length) is parsed as a MIME message with
the request's Content-Type; the answer (text/plain) has one line each for
"content-type VALUE", "length N", "expect 0|1", "defects NAMES|-", then
one line per part, nested parts after their multipart:
  part DEPTH NAME FILENAME TYPE CHARSET ENCODING SIZE SHA256 VALUE
where NAME, FILENAME and VALUE (the decoded payload, when at most 4096
bytes) are hexadecimal bytes (UTF-8 for the names) and "-" stands for
none. A body that is not multipart is one part.

GET /push?parts=N&delay=MS: a multipart/x-mixed-replace answer of N HTML
pages ("<html><body><h1>Part k</h1>...") sent DELAY ms apart, with a
preamble before the first boundary and an epilogue after the closing one.

The server listens on 127.0.0.1 with a free port, prints the port on a line
of its own, appends the head of every request to LOG and stops on SIGTERM.
"""

import email.message
import email.parser
import email.utils
import hashlib
import json
import socket
import sys
import threading
import time
import urllib.parse


def field(value):
    if value is None:
        return "-"
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    return value.hex() if value else "-"


def disposition_parameter(part, name):
    """A Content-Disposition parameter as the bytes that were sent: raw
    eight-bit bytes (which the parser reads as Latin-1) stay as they came,
    RFC 2231 values are decoded and given in UTF-8."""
    raw = next((value for key, value in part.raw_items() if key.lower() == "content-disposition"), None)
    if raw is None:
        return None
    raw_bytes = raw.encode("ascii", "surrogateescape")
    if all(byte < 128 for byte in raw_bytes):
        value = part.get_param(name, header="content-disposition")
        value = email.utils.collapse_rfc2231_value(value) if value is not None else None
        return value.encode("utf-8") if value is not None else None
    latin = email.message.Message()
    latin["Content-Disposition"] = raw_bytes.decode("latin-1")
    value = latin.get_param(name, header="content-disposition")
    return email.utils.collapse_rfc2231_value(value).encode("latin-1") if value is not None else None


def describe(part, depth, lines):
    """Lines for the part and its nested parts."""
    payload = b"" if part.is_multipart() else (part.get_payload(decode=True) or b"")
    lines.append(" ".join([
        "part", str(depth), field(disposition_parameter(part, "name")),
        field(disposition_parameter(part, "filename")), part.get_content_type(), part.get_content_charset() or "-",
        part.get("content-transfer-encoding") or "-", str(len(payload)),
        hashlib.sha256(payload).hexdigest(), field(payload) if len(payload) <= 4096 else "-"]))
    if part.is_multipart():
        for child in part.get_payload():
            describe(child, depth + 1, lines)


def parse_body(content_type, body):
    message = email.parser.BytesParser().parsebytes(b"Content-Type: " + content_type + b"\r\n\r\n" + body)
    lines = []
    if message.is_multipart():
        for part in message.get_payload():
            describe(part, 0, lines)
    else:
        describe(message, 0, lines)
    return lines, [type(defect).__name__ for defect in message.defects]


def header(head, name):
    for line in head.split(b"\r\n")[1:]:
        key, _, value = line.partition(b":")
        if key.strip().lower() == name:
            return value.strip()
    return None


class Server:
    def __init__(self, log_path):
        self.log_path = log_path
        self.lock = threading.Lock()

    def log(self, head):
        with self.lock, open(self.log_path, "a", encoding="latin-1") as log:
            log.write(json.dumps(head.decode("latin-1")) + "\n")

    def push(self, conn, query):
        parts = int(query.get("parts", ["3"])[0])
        delay = int(query.get("delay", ["0"])[0]) / 1000.0
        boundary = "velkapush"
        conn.sendall(("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=%s\r\n"
                      "Connection: close\r\n\r\nThis preamble is never shown.\r\n" % boundary).encode())
        for number in range(1, parts + 1):
            page = ("<html><body style=\"background:white\"><h1>Part %d</h1><p>Server push page %d of %d."
                    "</p></body></html>" % (number, number, parts))
            conn.sendall(("--%s\r\nContent-Type: text/html\r\n\r\n%s\r\n" % (boundary, page)).encode())
            if number < parts:
                time.sleep(delay)
        conn.sendall(("--%s--\r\nThis epilogue is never shown.\r\n" % boundary).encode())

    def serve(self, conn):
        buffered = b""
        try:
            while True:
                while b"\r\n\r\n" not in buffered:
                    data = conn.recv(65536)
                    if not data:
                        return
                    buffered += data
                head, _, buffered = buffered.partition(b"\r\n\r\n")
                self.log(head)
                method, target = head.split(b" ")[0:2]
                url = urllib.parse.urlsplit(target.decode("latin-1"))
                if method == b"GET" and url.path == "/push":
                    self.push(conn, urllib.parse.parse_qs(url.query))
                    return
                expect = (header(head, b"expect") or b"").lower() == b"100-continue"
                if expect and not url.path.startswith("/no-continue"):
                    conn.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
                length = int(header(head, b"content-length") or b"0")
                while len(buffered) < length:
                    data = conn.recv(1 << 20)
                    if not data:
                        return
                    buffered += data
                body, buffered = buffered[:length], buffered[length:]
                content_type = header(head, b"content-type") or b"text/plain"
                parts, defects = parse_body(content_type, body)
                answer = "\n".join([
                    "content-type " + content_type.decode("latin-1"), "length %d" % length,
                    "expect %d" % expect, "defects " + (",".join(defects) or "-")] + parts).encode() + b"\n"
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n%s"
                             % (len(answer), answer))
        except (ConnectionError, OSError):
            pass
        finally:
            conn.close()


def main():
    server = Server(sys.argv[1])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=server.serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
