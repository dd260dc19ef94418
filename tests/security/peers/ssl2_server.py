#!/usr/bin/env python3
"""An SSL 2.0 server for the secure layer's tests, written from the SSL 2.0
specification (Hickman, 1995) and sharing no code with the program.

    ssl2_server.py PORT CERT KEY FOLDER [options]

serves the files of FOLDER on 127.0.0.1:PORT over SSL 2.0 only, one
connection after another. CERT is the server's certificate (PEM) and KEY its
RSA key (PEM, unencrypted). Options:

    --ciphers LIST      the cipher kinds offered, in order of preference, of
                        rc4-128, rc4-export, des-64, des-ede3 (default: all)
    --request-certificate
                        ask for a client certificate and check its answer
    --authentication-type N
                        the authentication type of that request (default 1)
    --errors LIST       answer the n-th CLIENT-HELLO with an ERROR of the n-th
                        code of the list (comma-separated), the hellos after
                        the list's end as usual
    --refuse-version V  close without an answer when the hello advertises
                        version V (769 for TLS 1.0), as version-intolerant
                        servers did
    --log FILE          append one JSON line per event (hellos, keys, client
                        certificates, errors)

Every SSL 2.0-form CLIENT-HELLO is answered in SSL 2.0, whatever version it
advertises; an SSL 3.0 or TLS hello is refused by closing. Session ids are
remembered and resumed. RC4 is implemented here; RSA, DES and triple DES come
from python3-cryptography, MD5 from hashlib.
"""

import argparse
import hashlib
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import padding, utils
from cryptography.hazmat.primitives.ciphers import Cipher, modes

from peer_server import PeerServer, recv_exact

try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
except ImportError:  # older python3-cryptography
    from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES

# Message kinds.
ERROR, CLIENT_HELLO, CLIENT_MASTER_KEY, CLIENT_FINISHED = 0, 1, 2, 3
SERVER_HELLO, SERVER_VERIFY, SERVER_FINISHED = 4, 5, 6
REQUEST_CERTIFICATE, CLIENT_CERTIFICATE = 7, 8

# name: (kind bytes, key length, clear-key length when exported, block size)
KINDS = {
    "rc4-128": (b"\x01\x00\x80", 16, 0, 1),
    "rc4-export": (b"\x02\x00\x80", 16, 11, 1),
    "des-64": (b"\x06\x00\x40", 8, 0, 8),
    "des-ede3": (b"\x07\x00\xc0", 24, 0, 8),
}


class Rc4:
    def __init__(self, key):
        s = list(range(256))
        j = 0
        for i in range(256):
            j = (j + s[i] + key[i % len(key)]) & 0xFF
            s[i], s[j] = s[j], s[i]
        self.s, self.i, self.j = s, 0, 0

    def update(self, data):
        s, i, j = self.s, self.i, self.j
        out = bytearray()
        for byte in data:
            i = (i + 1) & 0xFF
            j = (j + s[i]) & 0xFF
            s[i], s[j] = s[j], s[i]
            out.append(byte ^ s[(s[i] + s[j]) & 0xFF])
        self.i, self.j = i, j
        return bytes(out)


def des_cipher(key, iv, encrypt):
    # Single DES is triple DES with one key three times.
    wide = key * 3 if len(key) == 8 else key
    cipher = Cipher(TripleDES(wide), modes.CBC(iv))
    return cipher.encryptor() if encrypt else cipher.decryptor()


class Connection:
    def __init__(self, sock, server):
        self.sock = sock
        self.server = server
        self.read_sequence = 0
        self.write_sequence = 0
        self.reader = None
        self.writer = None
        self.block = 1
        self.read_secret = b""
        self.write_secret = b""

    # Records -------------------------------------------------------------
    def recv_exact(self, n):
        return recv_exact(self.sock, n)

    def read_record(self):
        head = self.recv_exact(2)
        if head[0] & 0x80:
            length, pad = ((head[0] & 0x7F) << 8) | head[1], 0
        else:
            length = ((head[0] & 0x3F) << 8) | head[1]
            pad = self.recv_exact(1)[0]
        body = self.recv_exact(length)
        sequence = self.read_sequence
        self.read_sequence = (self.read_sequence + 1) & 0xFFFFFFFF
        if self.reader is None:
            return body
        plain = self.reader.update(body)
        mac, data = plain[:16], plain[16:len(plain) - pad]
        padding_bytes = plain[len(plain) - pad:] if pad else b""
        expected = hashlib.md5(self.read_secret + data + padding_bytes + sequence.to_bytes(4, "big")).digest()
        if mac != expected:
            raise ValueError("bad MAC")
        return data

    def write_record(self, data):
        sequence = self.write_sequence
        self.write_sequence = (self.write_sequence + 1) & 0xFFFFFFFF
        if self.writer is None:
            self.sock.sendall(bytes([0x80 | (len(data) >> 8), len(data) & 0xFF]) + data)
            return
        pad = (-(16 + len(data))) % self.block
        padding_bytes = bytes([pad]) * pad
        mac = hashlib.md5(self.write_secret + data + padding_bytes + sequence.to_bytes(4, "big")).digest()
        body = self.writer.update(mac + data + padding_bytes)
        if pad:
            self.sock.sendall(bytes([len(body) >> 8, len(body) & 0xFF, pad]) + body)
        else:
            self.sock.sendall(bytes([0x80 | (len(body) >> 8), len(body) & 0xFF]) + body)

    # Handshake -----------------------------------------------------------
    def log(self, **event):
        self.server.log(event)

    def send_error(self, code):
        self.write_record(bytes([ERROR]) + code.to_bytes(2, "big"))

    def run(self):
        first = self.recv_exact(2)
        if not first[0] & 0x80:
            self.log(event="refused", first=first.hex())
            return
        length = ((first[0] & 0x7F) << 8) | first[1]
        hello = self.recv_exact(length)
        self.read_sequence = 1
        if hello[0] != CLIENT_HELLO or len(hello) < 9:
            self.log(event="refused", first=hello[:1].hex())
            return
        version = int.from_bytes(hello[1:3], "big")
        specs_length = int.from_bytes(hello[3:5], "big")
        id_length = int.from_bytes(hello[5:7], "big")
        challenge_length = int.from_bytes(hello[7:9], "big")
        at = 9
        specs = [hello[at + i:at + i + 3] for i in range(0, specs_length, 3)]
        at += specs_length
        session_id = hello[at:at + id_length]
        at += id_length
        challenge = hello[at:at + challenge_length]
        self.log(event="hello", version=version, specs=[s.hex() for s in specs],
                 session_id=session_id.hex(), challenge=challenge.hex())
        if version == self.server.refused_version:
            self.log(event="refused", version=version)
            return
        if self.server.errors:
            code = self.server.errors.pop(0)
            self.send_error(code)
            self.log(event="error sent", code=code)
            return

        connection_id = os.urandom(16)
        cached = self.server.sessions.get(session_id) if session_id else None
        if cached and cached["kind"] in specs:
            hit = True
            kind_name, master, key_argument = cached["name"], cached["master"], cached["key_argument"]
            self.write_record(bytes([SERVER_HELLO, 1, 0]) + (2).to_bytes(2, "big") + (0).to_bytes(2, "big") +
                              (0).to_bytes(2, "big") + len(connection_id).to_bytes(2, "big") + connection_id)
        else:
            hit = False
            offered = [name for name in self.server.kinds if KINDS[name][0] in specs]
            if not offered:
                self.send_error(1)
                self.log(event="error sent", code=1)
                return
            certificate = self.server.certificate_der
            kinds = b"".join(KINDS[name][0] for name in offered)
            self.write_record(bytes([SERVER_HELLO, 0, 1]) + (2).to_bytes(2, "big") +
                              len(certificate).to_bytes(2, "big") + len(kinds).to_bytes(2, "big") +
                              len(connection_id).to_bytes(2, "big") + certificate + kinds + connection_id)
            message = self.read_record()
            if message[0] != CLIENT_MASTER_KEY:
                raise ValueError("no CLIENT-MASTER-KEY")
            kind = message[1:4]
            names = [name for name in offered if KINDS[name][0] == kind]
            if not names:
                raise ValueError("kind not offered")
            kind_name = names[0]
            clear_length = int.from_bytes(message[4:6], "big")
            encrypted_length = int.from_bytes(message[6:8], "big")
            argument_length = int.from_bytes(message[8:10], "big")
            at = 10
            clear = message[at:at + clear_length]
            at += clear_length
            encrypted = message[at:at + encrypted_length]
            at += encrypted_length
            key_argument = message[at:at + argument_length]
            secret, marks = self.server.decrypt(encrypted)
            master = clear + secret
            self.log(event="master key", kind=kind_name, clear_length=clear_length,
                     secret_length=len(secret), rollback_marks=marks)

        _, key_length, _, block = KINDS[kind_name]
        material = b""
        counter = 0
        while len(material) < 2 * key_length:
            material += hashlib.md5(master + bytes([ord("0") + counter]) + challenge + connection_id).digest()
            counter += 1
        client_read, client_write = material[:key_length], material[key_length:2 * key_length]
        self.log(event="keys", kind=kind_name, resumed=hit, master=master.hex(), connection_id=connection_id.hex(),
                 client_read_key=client_read.hex(), client_write_key=client_write.hex(),
                 key_argument=key_argument.hex())
        self.block = block
        self.read_secret, self.write_secret = client_write, client_read
        if block == 1:
            self.reader, self.writer = Rc4(client_write), Rc4(client_read)
        else:
            self.reader = des_cipher(client_write, key_argument, False)
            self.writer = des_cipher(client_read, key_argument, True)

        self.write_record(bytes([SERVER_VERIFY]) + challenge)
        finished = self.read_record()
        if finished[0] != CLIENT_FINISHED or finished[1:] != connection_id:
            raise ValueError("bad CLIENT-FINISHED")
        if self.server.request_certificate:
            self.request_certificate(client_read, client_write)
        if hit:
            new_id = session_id
        else:
            new_id = os.urandom(16)
            self.server.sessions[new_id] = {"kind": KINDS[kind_name][0], "name": kind_name, "master": master,
                                            "key_argument": key_argument}
        self.write_record(bytes([SERVER_FINISHED]) + new_id)
        self.serve()

    def request_certificate(self, client_read, client_write):
        challenge = os.urandom(16)
        self.write_record(bytes([REQUEST_CERTIFICATE, self.server.authentication_type]) + challenge)
        answer = self.read_record()
        if answer[0] == ERROR:
            self.log(event="client certificate", result="none", code=int.from_bytes(answer[1:3], "big"))
            return
        if answer[0] != CLIENT_CERTIFICATE:
            raise ValueError("no CLIENT-CERTIFICATE")
        certificate_length = int.from_bytes(answer[2:4], "big")
        response_length = int.from_bytes(answer[4:6], "big")
        certificate = answer[6:6 + certificate_length]
        response = answer[6 + certificate_length:6 + certificate_length + response_length]
        digest = hashlib.md5(client_read + client_write + challenge + self.server.certificate_der).digest()
        try:
            key = x509.load_der_x509_certificate(certificate).public_key()
            key.verify(response, digest, padding.PKCS1v15(), utils.Prehashed(hashes.MD5()))
            result = "verified"
        except Exception as error:  # the test reads the outcome from the log
            result = "bad: %s" % type(error).__name__
        subject = ""
        try:
            subject = x509.load_der_x509_certificate(certificate).subject.rfc4514_string()
        except Exception:
            pass
        self.log(event="client certificate", result=result, subject=subject)

    # Application data ----------------------------------------------------
    def serve(self):
        pending = b""
        while True:
            while b"\r\n\r\n" not in pending:
                pending += self.read_record()
            head, pending = pending.split(b"\r\n\r\n", 1)
            lines = head.decode("latin-1").split("\r\n")
            parts = lines[0].split(" ")
            path = parts[1] if len(parts) > 1 else "/"
            self.log(event="request", line=lines[0])
            name = os.path.normpath(path.split("?")[0]).lstrip("/")
            full = os.path.join(self.server.folder, name)
            if name.startswith("..") or not os.path.isfile(full):
                status, body = "404 Not Found", b"<html><body>Not found</body></html>\n"
            else:
                status = "200 OK"
                with open(full, "rb") as page:
                    body = page.read()
            keep = not any(line.lower() == "connection: close" for line in lines[1:]) and \
                lines[0].endswith("HTTP/1.1")
            kind = "text/html" if name.endswith((".html", ".htm")) else "application/octet-stream"
            response = ("HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %d\r\nConnection: %s\r\n\r\n" %
                        (status, kind, len(body), "keep-alive" if keep else "close")).encode() + body
            for at in range(0, len(response), 4096):
                self.write_record(response[at:at + 4096])
            if not keep:
                return


class Server(PeerServer):
    def __init__(self, args):
        super().__init__(args)
        self.kinds = args.ciphers.split(",")
        for name in self.kinds:
            if name not in KINDS:
                sys.exit("unknown cipher kind " + name)
        self.request_certificate = args.request_certificate
        self.authentication_type = args.authentication_type
        self.refused_version = args.refuse_version
        self.errors = [int(code) for code in args.errors.split(",")] if args.errors else []
        self.sessions = {}

    def decrypt(self, encrypted):
        """The secret of a PKCS #1 type-2 block, and whether its padding ends
        in the eight 3s of an SSL 3.0-capable client."""
        numbers = self.key.private_numbers()
        n, d = numbers.public_numbers.n, numbers.d
        size = (n.bit_length() + 7) // 8
        block = pow(int.from_bytes(encrypted, "big"), d, n).to_bytes(size, "big")
        if block[:2] != b"\x00\x02" or 0 not in block[2:]:
            raise ValueError("bad key block")
        end = block.index(0, 2)
        return block[end + 1:], block[end - 8:end] == b"\x03" * 8

    def run(self, port):
        self.serve(port, Connection)


def main():
    parser = argparse.ArgumentParser(description="SSL 2.0 test server")
    parser.add_argument("port", type=int)
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("folder")
    parser.add_argument("--ciphers", default="rc4-128,rc4-export,des-64,des-ede3")
    parser.add_argument("--request-certificate", action="store_true")
    parser.add_argument("--authentication-type", type=int, default=1)
    parser.add_argument("--errors")
    parser.add_argument("--refuse-version", type=int)
    parser.add_argument("--log")
    args = parser.parse_args()
    Server(args).run(args.port)


if __name__ == "__main__":
    main()
