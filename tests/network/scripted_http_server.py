#!/usr/bin/env python3
"""An HTTP server for tests that answers from a table and records requests.

Usage: scripted_http_server.py TABLE LOG

TABLE is a JSON object mapping a request path to a list of answers (the
first request of a path gets the first answer, the next the second, the
last one repeats). An answer is an object:
  "parts":    what is sent: strings (sent as Latin-1) or {"repeat": text,
              "count": n} (count -1 repeats until the client goes away)
  "close":    close the connection after the answer (default false)
  "hang":     send the parts, then neither answer nor close any more
  "delay_ms": wait this long before sending the parts (a slow server)
  "continue": answer "Expect: 100-continue" with "100 Continue" first
  "body":     read the request body before answering (default true)
  "tunnel":   for CONNECT: after the parts, relay bytes to the server
              named in the request line
The path "*" also matches "OPTIONS *". Unknown paths get a 404.

The server listens on 127.0.0.1 with a free port, prints the port on a line
of its own, and appends one JSON line per request to LOG:
{"connection": n, "raw": "<request head and body as Latin-1>"}.
It stops on SIGTERM.
"""

import json
import select
import socket
import sys
import threading
import time


def read_request(conn, buffered):
    """The head and body of the next request, and the bytes after it."""
    while b"\r\n\r\n" not in buffered:
        data = conn.recv(65536)
        if not data:
            return None, None, buffered
        buffered += data
    head, _, rest = buffered.partition(b"\r\n\r\n")
    return head + b"\r\n\r\n", rest, b""


def content_length(head):
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            try:
                return int(value.strip())
            except ValueError:
                return 0
    return 0


def send_parts(conn, parts):
    for part in parts:
        if isinstance(part, str):
            conn.sendall(part.encode("latin-1"))
            continue
        piece = part["repeat"].encode("latin-1")
        count = part["count"]
        block = piece * max(1, 65536 // max(1, len(piece)))
        if count < 0:
            while True:
                conn.sendall(block)
        whole, rest = divmod(count * len(piece), len(block))
        for _ in range(whole):
            conn.sendall(block)
        conn.sendall(block[:rest])


def relay(client, target_address):
    upstream = socket.create_connection(target_address)
    pair = {client: upstream, upstream: client}
    try:
        while True:
            readable, _, _ = select.select(list(pair), [], [])
            for side in readable:
                data = side.recv(65536)
                if not data:
                    return
                pair[side].sendall(data)
    finally:
        upstream.close()


class Server:
    def __init__(self, table, log_path):
        self.table = table
        self.log_path = log_path
        self.counts = {}
        self.connections = 0
        self.lock = threading.Lock()

    def answer_for(self, path):
        with self.lock:
            answers = self.table.get(path)
            if not answers:
                return {"parts": ["HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"]}
            index = self.counts.get(path, 0)
            self.counts[path] = index + 1
            return answers[min(index, len(answers) - 1)]

    def log(self, number, raw):
        with self.lock:
            with open(self.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps({"connection": number, "raw": raw.decode("latin-1")}) + "\n")

    def serve(self, conn):
        with self.lock:
            self.connections += 1
            number = self.connections
        buffered = b""
        try:
            while True:
                head, rest, buffered = read_request(conn, buffered)
                if head is None:
                    return
                request_line = head.split(b"\r\n", 1)[0].split(b" ")
                method = request_line[0]
                target = request_line[1].decode("latin-1") if len(request_line) > 1 else "/"
                path = "*" if target == "*" else target.split("?", 1)[0]
                if method == b"CONNECT":
                    path = "CONNECT"
                answer = self.answer_for(path)
                if answer.get("continue") and b"100-continue" in head.lower():
                    conn.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
                body = rest
                if answer.get("body", True):
                    wanted = content_length(head)
                    # A bytearray grows in place: a large body sent in small
                    # pieces is not copied once per piece.
                    received = bytearray(body)
                    while len(received) < wanted:
                        data = conn.recv(65536)
                        if not data:
                            break
                        received += data
                    buffered = bytes(received[wanted:])
                    body = bytes(received[:wanted])
                else:
                    buffered = body
                    body = b""
                self.log(number, head + body)
                if answer.get("delay_ms"):
                    time.sleep(answer["delay_ms"] / 1000)
                send_parts(conn, answer.get("parts", []))
                if answer.get("tunnel"):
                    host, _, port = target.rpartition(":")
                    relay(conn, (host, int(port)))
                    return
                if answer.get("hang"):
                    while conn.recv(65536):
                        pass
                    return
                if answer.get("close"):
                    return
        except OSError:
            pass
        finally:
            conn.close()


def main():
    with open(sys.argv[1], encoding="utf-8") as table_file:
        table = json.load(table_file)
    server = Server(table, sys.argv[2])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=server.serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
