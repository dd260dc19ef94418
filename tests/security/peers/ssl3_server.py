#!/usr/bin/env python3
"""An SSL 3.0 / TLS 1.0 server for the secure layer's tests, written from the
protocols' own descriptions (SSL 3.0: Freier, Karlton, Kocher, 1996; TLS 1.0:
RFC 2246) and sharing no code with the program. It stands for the servers no
library here still is: one that speaks SSL 3.0 only, and the faulty servers
of that time.

    ssl3_server.py PORT CERT KEY FOLDER [options]

serves the files of FOLDER on 127.0.0.1:PORT, one connection after another,
with the RSA key exchange and TLS_RSA_WITH_AES_128_CBC_SHA. CERT is the
server's certificate (PEM) and KEY its RSA key (PEM, unencrypted). The hello
may come in SSL 2.0 form or as an SSL 3.0 / TLS ClientHello. Options:

    --max-version V     the highest version it answers in (768: SSL 3.0, the
                        default; 769: TLS 1.0)
    --tls-fault KIND    how it fails a hello advertising a version above 3.0,
                        after answering in 3.0 as version-intolerant servers
                        did: "alert" checks the version inside the premaster
                        secret against the one it answered in and sends a
                        fatal handshake_failure alert; "finished" sends a
                        Finished that does not verify
    --data-before-finished
                        send a record of application data between its
                        ChangeCipherSpec and its Finished
    --request-certificate
                        ask for a client certificate and check the
                        CertificateVerify of one that comes
    --close-on-empty-certificate
                        close without a word when a TLS client answers the
                        request with an empty certificate list, as servers
                        did that knew only SSL 3.0's no_certificate alert
    --log FILE          append one JSON line per event

No session is resumed: every ServerHello carries a new session id.
"""

import argparse
import hashlib
import hmac
import os

from cryptography import x509
from cryptography.hazmat.primitives.asymmetric import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

from peer_server import PeerServer, recv_exact

CHANGE_CIPHER_SPEC, ALERT, HANDSHAKE, APPLICATION_DATA = 20, 21, 22, 23
CLIENT_HELLO, SERVER_HELLO, CERTIFICATE, CERTIFICATE_REQUEST = 1, 2, 11, 13
SERVER_HELLO_DONE, CERTIFICATE_VERIFY, CLIENT_KEY_EXCHANGE, FINISHED = 14, 15, 16, 20
HANDSHAKE_FAILURE, NO_CERTIFICATE, CLOSE_NOTIFY = 40, 41, 0
AES128_SHA = b"\x00\x2f"
SSL3, TLS1 = 0x0300, 0x0301


def ssl3_key_block(secret, seed, n):
    out, i = b"", 0
    while len(out) < n:
        inner = hashlib.sha1(bytes([ord("A") + i]) * (i + 1) + secret + seed).digest()
        out += hashlib.md5(secret + inner).digest()
        i += 1
    return out[:n]


def p_hash(name, secret, seed, n):
    out, a = b"", seed
    while len(out) < n:
        a = hmac.new(secret, a, name).digest()
        out += hmac.new(secret, a + seed, name).digest()
    return out[:n]


def tls_prf(secret, label, seed, n):
    half = (len(secret) + 1) // 2
    md5 = p_hash("md5", secret[:half], label + seed, n)
    sha = p_hash("sha1", secret[len(secret) - half:], label + seed, n)
    return bytes(a ^ b for a, b in zip(md5, sha))


class Direction:
    """One direction's protection: AES-128-CBC and the record MAC."""

    def __init__(self, version, mac_secret, key, iv, encrypt):
        self.version, self.mac_secret, self.sequence = version, mac_secret, 0
        cipher = Cipher(algorithms.AES(key), modes.CBC(iv))
        self.cipher = cipher.encryptor() if encrypt else cipher.decryptor()

    def mac(self, content_type, data):
        head = self.sequence.to_bytes(8, "big") + bytes([content_type])
        self.sequence += 1
        if self.version == SSL3:
            inner = hashlib.sha1(self.mac_secret + b"\x36" * 40 + head + len(data).to_bytes(2, "big") + data)
            return hashlib.sha1(self.mac_secret + b"\x5c" * 40 + inner.digest()).digest()
        head += self.version.to_bytes(2, "big") + len(data).to_bytes(2, "big")
        return hmac.new(self.mac_secret, head + data, "sha1").digest()

    def protect(self, content_type, data):
        body = data + self.mac(content_type, data)
        pad = 15 - len(body) % 16
        return self.cipher.update(body + bytes([pad]) * (pad + 1))

    def unprotect(self, content_type, fragment):
        plain = self.cipher.update(fragment)
        pad = plain[-1]
        data, mac = plain[:len(plain) - pad - 21], plain[len(plain) - pad - 21:len(plain) - pad - 1]
        if mac != self.mac(content_type, data):
            raise ValueError("bad record MAC")
        return data


class Connection:
    def __init__(self, sock, server):
        self.sock, self.server = sock, server
        self.version = SSL3
        self.reader = self.writer = None
        self.transcript = b""
        self.pending = b""

    def log(self, **event):
        self.server.log(event)

    # Records -------------------------------------------------------------
    def recv_exact(self, n):
        return recv_exact(self.sock, n)

    def read_record(self):
        head = self.recv_exact(5)
        fragment = self.recv_exact(int.from_bytes(head[3:5], "big"))
        if self.reader:
            fragment = self.reader.unprotect(head[0], fragment)
        return head[0], fragment

    def write_record(self, content_type, data):
        if self.writer:
            data = self.writer.protect(content_type, data)
        self.sock.sendall(bytes([content_type]) + self.version.to_bytes(2, "big") +
                          len(data).to_bytes(2, "big") + data)

    def send_alert(self, level, description):
        self.write_record(ALERT, bytes([level, description]))

    def send_handshake(self, kind, body):
        message = bytes([kind]) + len(body).to_bytes(3, "big") + body
        self.transcript += message
        self.write_record(HANDSHAKE, message)

    def read_handshake(self):
        """The next handshake message as (kind, body), or ("alert", bytes) for
        an alert in its place."""
        while len(self.pending) < 4 or len(self.pending) < 4 + int.from_bytes(self.pending[1:4], "big"):
            content_type, fragment = self.read_record()
            if content_type == ALERT:
                return "alert", fragment
            if content_type != HANDSHAKE:
                raise ValueError("record %d in the handshake" % content_type)
            self.pending += fragment
        length = int.from_bytes(self.pending[1:4], "big")
        message, self.pending = self.pending[:4 + length], self.pending[4 + length:]
        self.transcript += message
        return message[0], message[4:]

    # Handshake -----------------------------------------------------------
    def read_hello(self):
        """The client's version, random and suites, from either hello form."""
        first = self.recv_exact(2)
        if first[0] & 0x80:
            hello = self.recv_exact(((first[0] & 0x7F) << 8) | first[1])
            if hello[0] != CLIENT_HELLO:
                raise ValueError("no CLIENT-HELLO")
            self.transcript = hello
            specs_length = int.from_bytes(hello[3:5], "big")
            id_length = int.from_bytes(hello[5:7], "big")
            challenge_length = int.from_bytes(hello[7:9], "big")
            specs = hello[9:9 + specs_length]
            challenge = hello[9 + specs_length + id_length:9 + specs_length + id_length + challenge_length]
            suites = [specs[i + 1:i + 3] for i in range(0, len(specs), 3) if specs[i] == 0]
            return "ssl2", int.from_bytes(hello[1:3], "big"), challenge.rjust(32, b"\0"), suites
        rest = self.recv_exact(3)
        fragment = self.recv_exact(int.from_bytes(rest[1:3], "big"))
        if first[0] != HANDSHAKE or fragment[0] != CLIENT_HELLO:
            raise ValueError("no ClientHello")
        self.transcript = fragment
        body = fragment[4:]
        id_length = body[34]
        at = 35 + id_length
        suites_length = int.from_bytes(body[at:at + 2], "big")
        suites = [body[at + 2 + i:at + 4 + i] for i in range(0, suites_length, 2)]
        return "ssl3", int.from_bytes(body[0:2], "big"), body[2:34], suites

    def pad_hashes(self, label, master):
        md5 = hashlib.md5(master + b"\x5c" * 48 + hashlib.md5(
            self.transcript + label + master + b"\x36" * 48).digest()).digest()
        sha = hashlib.sha1(master + b"\x5c" * 40 + hashlib.sha1(
            self.transcript + label + master + b"\x36" * 40).digest()).digest()
        return md5 + sha

    def finished(self, sender, master):
        if self.version == SSL3:
            return self.pad_hashes(b"CLNT" if sender == "client" else b"SRVR", master)
        seed = hashlib.md5(self.transcript).digest() + hashlib.sha1(self.transcript).digest()
        return tls_prf(master, sender.encode() + b" finished", seed, 12)

    def run(self):
        form, offered, client_random, suites = self.read_hello()
        self.version = min(offered, self.server.max_version)
        fault = self.server.tls_fault if offered > SSL3 else None
        self.log(event="hello", form=form, version=offered, answered=self.version)
        if self.version < SSL3 or AES128_SHA not in suites:
            self.send_alert(2, HANDSHAKE_FAILURE)
            return
        server_random = os.urandom(32)
        self.send_handshake(SERVER_HELLO, self.version.to_bytes(2, "big") + server_random + bytes([32]) +
                            os.urandom(32) + AES128_SHA + b"\0")
        certificate = self.server.certificate_der
        self.send_handshake(CERTIFICATE, (len(certificate) + 3).to_bytes(3, "big") +
                            len(certificate).to_bytes(3, "big") + certificate)
        if self.server.request_certificate:
            self.send_handshake(CERTIFICATE_REQUEST, b"\x01\x01\x00\x00")
        self.send_handshake(SERVER_HELLO_DONE, b"")

        kind, body = self.read_handshake()
        client_certificate = None
        if self.server.request_certificate:
            if kind == "alert":
                self.log(event="client certificate", answer="alert", description=body[1])
                kind, body = self.read_handshake()
            elif kind == CERTIFICATE:
                empty = body == b"\0\0\0"
                if empty and self.version > SSL3 and self.server.close_on_empty_certificate:
                    self.log(event="client certificate", answer="empty")
                    self.log(event="closed", reason="empty certificate")
                    return
                if not empty:
                    client_certificate = x509.load_der_x509_certificate(body[6:6 + int.from_bytes(body[3:6], "big")])
                else:
                    self.log(event="client certificate", answer="empty")
                kind, body = self.read_handshake()
        if kind != CLIENT_KEY_EXCHANGE:
            raise ValueError("no ClientKeyExchange: %r" % (kind,))
        encrypted = body[2:] if self.version > SSL3 else body
        premaster = self.server.key.decrypt(encrypted, padding.PKCS1v15())
        premaster_version = int.from_bytes(premaster[:2], "big")
        if fault == "alert" and premaster_version != self.version:
            self.send_alert(2, HANDSHAKE_FAILURE)
            self.log(event="alert sent", premaster_version=premaster_version)
            return

        if self.version == SSL3:
            master = ssl3_key_block(premaster, client_random + server_random, 48)
            block = ssl3_key_block(master, server_random + client_random, 104)
        else:
            master = tls_prf(premaster, b"master secret", client_random + server_random, 48)
            block = tls_prf(master, b"key expansion", server_random + client_random, 104)
        if client_certificate is not None:
            self.check_certificate_verify(client_certificate, master)
        client_mac, server_mac = block[0:20], block[20:40]
        client_key, server_key = block[40:56], block[56:72]
        client_iv, server_iv = block[72:88], block[88:104]

        content_type, fragment = self.read_record()
        if content_type != CHANGE_CIPHER_SPEC or fragment != b"\x01":
            raise ValueError("no ChangeCipherSpec")
        self.reader = Direction(self.version, client_mac, client_key, client_iv, False)
        expected = self.finished("client", master)
        kind, body = self.read_handshake()
        if kind != FINISHED or body != expected:
            raise ValueError("bad client Finished")
        verify = self.finished("server", master)
        if fault == "finished":
            verify = bytes(len(verify))
            self.log(event="bad finished sent")
        self.write_record(CHANGE_CIPHER_SPEC, b"\x01")
        self.writer = Direction(self.version, server_mac, server_key, server_iv, True)
        if self.server.data_before_finished:
            self.write_record(APPLICATION_DATA, b"too early")
        self.send_handshake(FINISHED, verify)
        self.log(event="connected", version=self.version)
        self.serve()

    def check_certificate_verify(self, certificate, master):
        """The client's signature over the handshake so far: the pad hashes
        of SSL 3.0, or MD5 and SHA-1 of the messages under TLS."""
        if self.version == SSL3:
            expected = self.pad_hashes(b"", master)
        else:
            expected = hashlib.md5(self.transcript).digest() + hashlib.sha1(self.transcript).digest()
        kind, body = self.read_handshake()
        if kind != CERTIFICATE_VERIFY:
            raise ValueError("no CertificateVerify")
        signature = body[2:2 + int.from_bytes(body[0:2], "big")]
        try:
            signed = certificate.public_key().recover_data_from_signature(signature, padding.PKCS1v15(), None)
            result = "verified" if signed == expected else "bad: other data"
        except Exception as error:  # the test reads the outcome from the log
            result = "bad: %s" % type(error).__name__
        self.log(event="client certificate", answer="list", result=result,
                 subject=certificate.subject.rfc4514_string())

    # Application data ----------------------------------------------------
    def serve(self):
        request = b""
        while b"\r\n\r\n" not in request:
            content_type, fragment = self.read_record()
            if content_type == APPLICATION_DATA:
                request += fragment
            elif content_type == ALERT:
                return
        line = request.split(b"\r\n", 1)[0].decode("latin-1")
        self.log(event="request", line=line)
        parts = line.split(" ")
        name = os.path.normpath(parts[1] if len(parts) > 1 else "/").lstrip("/")
        full = os.path.join(self.server.folder, name)
        if name.startswith("..") or not os.path.isfile(full):
            status, body = "404 Not Found", b"<html><body>Not found</body></html>\n"
        else:
            status = "200 OK"
            with open(full, "rb") as page:
                body = page.read()
        response = ("HTTP/1.1 %s\r\nContent-Type: text/html\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" %
                    (status, len(body))).encode() + body
        for at in range(0, len(response), 4096):
            self.write_record(APPLICATION_DATA, response[at:at + 4096])
        self.send_alert(1, CLOSE_NOTIFY)


class Server(PeerServer):
    def __init__(self, args):
        super().__init__(args)
        self.max_version = args.max_version
        self.tls_fault = args.tls_fault
        self.data_before_finished = args.data_before_finished
        self.request_certificate = args.request_certificate
        self.close_on_empty_certificate = args.close_on_empty_certificate

    def run(self, port):
        self.serve(port, Connection)


def main():
    parser = argparse.ArgumentParser(description="SSL 3.0 / TLS 1.0 test server")
    parser.add_argument("port", type=int)
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("folder")
    parser.add_argument("--max-version", type=int, default=SSL3)
    parser.add_argument("--tls-fault", choices=["alert", "finished"])
    parser.add_argument("--data-before-finished", action="store_true")
    parser.add_argument("--request-certificate", action="store_true")
    parser.add_argument("--close-on-empty-certificate", action="store_true")
    parser.add_argument("--log")
    args = parser.parse_args()
    Server(args).run(args.port)


if __name__ == "__main__":
    main()
