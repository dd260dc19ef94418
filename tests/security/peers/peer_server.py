"""What the secure layer's test peers share: exact reads from a connection,
the server's certificate and key, its event log and its accept loop."""

import json
import socket

from cryptography import x509
from cryptography.hazmat.primitives import serialization


class Closed(Exception):
    """The client closed the connection before a read was complete."""


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise Closed()
        data += chunk
    return data


class PeerServer:
    """The certificate (DER) and key of CERT and KEY, the FOLDER it serves and
    the log file of --log, one JSON line an event."""

    def __init__(self, args):
        with open(args.cert, "rb") as f:
            self.certificate_der = x509.load_pem_x509_certificate(f.read()).public_bytes(serialization.Encoding.DER)
        with open(args.key, "rb") as f:
            self.key = serialization.load_pem_private_key(f.read(), password=None)
        self.folder = args.folder
        self.log_path = args.log

    def log(self, event):
        if not self.log_path:
            return
        with open(self.log_path, "a") as f:
            f.write(json.dumps(event) + "\n")

    def serve(self, port, connection_class):
        """Serves one connection after another on 127.0.0.1:PORT."""
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", port))
        listener.listen(8)
        while True:
            sock, _ = listener.accept()
            sock.settimeout(30)
            try:
                connection_class(sock, self).run()
            except Exception as error:  # an aborted connection ends only itself
                self.log({"event": "aborted", "reason": "%s: %s" % (type(error).__name__, error)})
            finally:
                sock.close()
