#!/usr/bin/env python3
"""A misbehaving web server for the reliability tests.

Usage: fault_server.py [--certificates CERT1 KEY1 CERT2 KEY2] [--site FOLDER]
                       [--soak-pages N] [--drip-ms MS]

Listens on three free ports of 127.0.0.1 and prints them on one line,
"HTTP TLS ALERT" (TLS is 0 without certificates). Every connection gets a
thread of its own; the server stops on SIGTERM.

HTTP (plain, and inside TLS on the TLS port) answers by path:
  /page/NAME        a small page titled NAME, kept alive
  /mid-header       closes in the middle of the header block
  /mid-body         closes after 300 of the 1000 bytes its length announces
  /mid-chunk        closes inside the first chunk of a chunked body
  /drip             a whole small page sent one byte every --drip-ms
                    milliseconds (default 1000)
  /big-header       a header block of 1 MB before a small page
  /longer           a body 20 bytes longer than its Content-Length
  /shorter          a body 100 bytes shorter than its Content-Length, then
                    the connection closes
  /loop             a redirect to itself
  /hang             reads the request and never answers
  /soak/N           a generated page (images, a table, a script) that asks
                    for /soak/N+1 by a refresh, up to --soak-pages; every
                    fifth page is a page of the --site folder instead
                    (the largest first), with the same refresh put into
                    its head and without its script files
  /soak/image/N.gif a small GIF picture, its colour by N
  /big/N.gif        the picture of /soak/image/N.gif with a comment of 80 KB
  /visit            a page with twelve of those pictures that sets the
                    cookie "visit" to the number of visits so far
  /link/NAME        a page with a link to /page/NAME; the connection
                    closes after it
  /form/METHOD      a page with a form of one text field "word" and a
                    hidden field "method" (METHOD, get or post) sent to
                    /sent by that method
  /sent             a page that lists the fields it was sent, by either
                    method
Anything else gets a 404 page.

The TLS port serves the paths above over TLS 1.0 with the first
certificate to odd connections and the second to even ones (no session is
resumed): a certificate swapped between two connections. The ALERT port
reads the client's first hello and answers with a fatal
handshake_failure alert.

Each request is printed on a line of its own, "METHOD PATH" ("GET PATH"),
so that a test can follow the client's progress; a request body follows on
a line "BODY TEXT".
"""

import argparse
import html
import os
import re
import socket
import ssl
import sys
import threading
import time
import warnings

PAGE = "<html><head><title>{0}</title></head><body><h1>{0}</h1><p>A page of the fault server.</p></body></html>\n"

print_lock = threading.Lock()


def say(line):
    with print_lock:
        try:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()
        except OSError:
            pass  # nobody follows the progress any more


def read_request(conn):
    """The request's head and body (by its Content-Length); None when the
    connection ends first."""
    data = b""
    while b"\r\n\r\n" not in data:
        piece = conn.recv(65536)
        if not piece:
            return None
        data += piece
        if len(data) > 1 << 20:
            return None
    head, body = data.split(b"\r\n\r\n", 1)
    head = head.decode("latin-1")
    match = re.search(r"^content-length:\s*(\d+)", head, flags=re.I | re.M)
    length = int(match.group(1)) if match else 0
    while len(body) < length:
        piece = conn.recv(65536)
        if not piece:
            return None
        body += piece
    return head, body[:length].decode("latin-1")


def answer(body, content_type="text/html", extra=""):
    head = "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n%s\r\n" % (content_type, len(body), extra)
    return head.encode("latin-1") + body


def gif(number):
    """A 2x2 GIF in one colour taken from the number."""
    red, green, blue = (number * 53) % 256, (number * 97) % 256, (number * 193) % 256
    return (b"GIF89a\x02\x00\x02\x00\x80\x00\x00" + bytes([red, green, blue]) + b"\xff\xff\xff"
            b",\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x84\x51\x00;")


class Site:
    def __init__(self, folder, pages):
        self.files = []
        if folder:
            for root, _, names in os.walk(folder):
                for name in sorted(names):
                    if name.endswith(".html"):
                        self.files.append(os.path.join(root, name))
            # Largest first: the memory the largest pages need is reached
            # early, before a soak's first measurement, so that what it
            # measures later is growth and not the first visit of a page
            # several times larger than any before (a program keeps the
            # memory a large page needed and gave back).
            self.files.sort(key=lambda path: (-os.path.getsize(path), path))
        self.pages = pages

    def soak_page(self, number):
        refresh = ""
        if number < self.pages:
            refresh = '<meta http-equiv="refresh" content="0;url=/soak/%d">' % (number + 1)
        if self.files and number % 5 == 0:
            path = self.files[(number // 5) % len(self.files)]
            with open(path, "rb") as source:
                text = source.read().decode("utf-8", "replace")
            text = re.sub(r"(<head[^>]*>)", lambda m: m.group(1) + refresh, text, count=1, flags=re.I)
            # Script files are left out: a page waits for its script files
            # and no script file comes (see the closing report of the soak).
            text = re.sub(r"<script[^>]*\bsrc=[^>]*>\s*</script>", "", text, flags=re.I)
            return text.encode("utf-8")
        rows = "".join("<tr><td>%d</td><td>row %d of page %d</td><td><img src=\"/soak/image/%d.gif\" "
                       "width=8 height=8></td></tr>" % (row, row, number, number * 10 + row) for row in range(10))
        script = "<script>var total = 0; for (var i = 0; i < 50; i++) total += i * %d;</script>" % number
        body = ("<html><head><title>Soak page %d</title>%s</head><body><h1>Page %d</h1>%s"
                "<p>A generated page: a table with images, and a script.</p><table border=1>%s</table>"
                "<p>%s</p></body></html>\n" % (number, refresh, number, script, rows,
                                               html.escape("lorem ipsum " * 40)))
        return body.encode("latin-1")


class Server:
    def __init__(self, options):
        self.options = options
        self.site = Site(options.site, options.soak_pages)
        self.tls_connections = 0
        self.visits = 0
        self.lock = threading.Lock()
        self.contexts = []
        if options.certificates:
            pairs = [options.certificates[0:2], options.certificates[2:4]]
            # TLS 1.0 is what the client speaks: the warning that Python
            # deprecates it would take the line of the ports.
            warnings.filterwarnings("ignore", category=DeprecationWarning)
            for certificate, key in pairs:
                context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                context.minimum_version = ssl.TLSVersion.TLSv1
                context.maximum_version = ssl.TLSVersion.TLSv1
                context.set_ciphers("AES128-SHA:AES256-SHA:@SECLEVEL=0")
                context.options |= ssl.OP_NO_TICKET
                context.load_cert_chain(certificate, key)
                self.contexts.append(context)

    def serve_http(self, conn):
        try:
            while True:
                request = read_request(conn)
                if request is None:
                    return
                head, body = request
                words = head.split("\r\n", 1)[0].split(" ")
                method, path = (words[0], words[1]) if len(words) > 1 else ("GET", "/")
                say(method + " " + path)
                if body:
                    say("BODY " + body)
                path, _, query = path.partition("?")
                if not self.answer_path(conn, path, body if method == "POST" else query):
                    return
        except (OSError, ssl.SSLError):
            pass
        finally:
            conn.close()

    def answer_path(self, conn, path, fields=""):
        """Answers the path (a form's fields come from its query or body);
        whether the connection stays open."""
        if path.startswith("/page/"):
            conn.sendall(answer(PAGE.format(html.escape(path[6:])).encode("latin-1")))
            return True
        if path == "/visit":
            with self.lock:
                self.visits += 1
                number = self.visits
            images = "".join('<img src="/soak/image/%d.gif" width=16 height=16>' % n for n in range(1, 13))
            body = ("<html><head><title>Visit page</title></head><body><h1>Visit page</h1><p>%s</p>"
                    "<p><a href=\"/page/one\">One</a></p></body></html>\n" % images).encode("latin-1")
            conn.sendall(answer(body, extra="Cache-Control: no-store\r\nSet-Cookie: visit=%d; Path=/; Max-Age=86400\r\n" % number))
            return True
        if path.startswith("/link/"):
            name = html.escape(path[6:])
            body = ("<html><head><title>Link to %s</title></head><body><h1>Link</h1>"
                    "<p><a href=\"/page/%s\">Page %s</a></p></body></html>\n" % (name, name, name))
            conn.sendall(answer(body.encode("latin-1"), extra="Connection: close\r\n"))
            return False
        if path in ("/form/get", "/form/post"):
            method = path[6:]
            body = ("<html><head><title>Form</title></head><body><h1>Form</h1>"
                    "<form action=\"/sent\" method=\"%s\"><p><input type=\"text\" name=\"word\">"
                    "<input type=\"hidden\" name=\"method\" value=\"%s\"></p></form></body></html>\n"
                    % (method, method))
            conn.sendall(answer(body.encode("latin-1")))
            return True
        if path == "/sent":
            items = "".join("<li>%s</li>" % html.escape(field) for field in fields.split("&") if field)
            body = "<html><head><title>Sent</title></head><body><h1>Sent</h1><ul>%s</ul></body></html>\n" % items
            conn.sendall(answer(body.encode("latin-1"), extra="Cache-Control: no-store\r\n"))
            return True
        if path == "/mid-header":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/ht")
            return False
        if path == "/mid-body":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000\r\n\r\n" + b"b" * 300)
            return False
        if path == "/mid-chunk":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
                         b"200\r\n" + b"c" * 100)
            return False
        if path == "/drip":
            whole = answer(PAGE.format("Slow page").encode("latin-1"), extra="Connection: close\r\n")
            for byte in whole:
                conn.sendall(bytes([byte]))
                time.sleep(self.options.drip_ms / 1000.0)
            return False
        if path == "/big-header":
            filler = "".join("X-Filler-%d: %s\r\n" % (n, "f" * 100) for n in range((1 << 20) // 116))
            conn.sendall(answer(PAGE.format("Big header").encode("latin-1"), extra=filler))
            return True
        if path == "/longer":
            body = PAGE.format("Longer body").encode("latin-1")
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" % len(body) +
                         body + b"<p>beyond the length</p>")
            return False
        if path == "/shorter":
            body = PAGE.format("Shorter body").encode("latin-1")
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" %
                         (len(body) + 100) + body)
            return False
        if path == "/loop":
            conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n")
            return True
        if path == "/hang":
            while conn.recv(65536):
                pass
            return False
        match = re.fullmatch(r"/big/(\d+)\.gif", path)
        if match:
            picture = gif(int(match.group(1)))
            comment = b"!\xfe" + (b"\xff" + b"c" * 255) * 320 + b"\x00"
            conn.sendall(answer(picture[:-1] + comment + picture[-1:], "image/gif", "Cache-Control: max-age=3600\r\n"))
            return True
        match = re.fullmatch(r"/soak/image/(\d+)\.gif", path)
        if match:
            conn.sendall(answer(gif(int(match.group(1))), "image/gif", "Cache-Control: max-age=3600\r\n"))
            return True
        match = re.fullmatch(r"/soak/(\d+)", path)
        if match:
            conn.sendall(answer(self.site.soak_page(int(match.group(1)))))
            return True
        conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 0\r\n\r\n")
        return True

    def serve_tls(self, conn):
        with self.lock:
            self.tls_connections += 1
            context = self.contexts[(self.tls_connections - 1) % 2]
        try:
            secure = context.wrap_socket(conn, server_side=True)
        except (OSError, ssl.SSLError):
            conn.close()
            return
        self.serve_http(secure)

    @staticmethod
    def serve_alert(conn):
        try:
            # The client's first hello, whatever its record format.
            if not conn.recv(65536):
                return
            say("ALERT")
            # A fatal handshake_failure alert in a TLS 1.0 record.
            conn.sendall(b"\x15\x03\x01\x00\x02\x02\x28")
        except OSError:
            pass
        finally:
            conn.close()


def listen():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(128)
    return listener


def accept_loop(listener, handler):
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handler, args=(conn,), daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--certificates", nargs=4)
    parser.add_argument("--site")
    parser.add_argument("--soak-pages", type=int, default=100)
    parser.add_argument("--drip-ms", type=int, default=1000)
    options = parser.parse_args()
    server = Server(options)
    plain, alert = listen(), listen()
    secure = listen() if server.contexts else None
    threads = [(plain, server.serve_http), (alert, server.serve_alert)]
    if secure:
        threads.append((secure, server.serve_tls))
    for listener, handler in threads:
        threading.Thread(target=accept_loop, args=(listener, handler), daemon=True).start()
    say("%d %d %d" % (plain.getsockname()[1], secure.getsockname()[1] if secure else 0, alert.getsockname()[1]))
    threading.Event().wait()


if __name__ == "__main__":
    main()
