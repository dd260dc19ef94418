#!/usr/bin/env python3
"""Builds MIME messages with Python's email package for the decoder tests.

Usage: make_messages.py FOLDER. Writes NAME.eml for every message and
manifest.txt with one line per leaf part the email package put in:
message name, the part's path in the decoder tree (child indexes joined
by "."), the file holding the part's decoded bytes, its file name (UTF-8,
"-" when none) and "text" or "binary".
"""
import email
import email.charset
import email.policy
import os
import random
import sys
from email.header import Header
from email.message import EmailMessage
from email.mime.application import MIMEApplication
from email.mime.base import MIMEBase
from email.mime.image import MIMEImage
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
rng = random.Random(109)
manifest = []

# A tiny PNG (one red pixel) and a GIF.
PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d49484452000000010000000108020000009077"
    "53de0000000c4944415408d763f8cfc000000301010018dd8db00000000049454e44ae426082")
GIF = bytes.fromhex("47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b")


def qp_text(text, subtype="plain", charset="utf-8"):
    cs = email.charset.Charset(charset)
    cs.body_encoding = email.charset.QP
    return MIMEText(text, subtype, cs)


def b64_text(text, subtype="plain", charset="utf-8"):
    cs = email.charset.Charset(charset)
    cs.body_encoding = email.charset.BASE64
    return MIMEText(text, subtype, cs)


def headers(message, subject):
    message["From"] = "Ann Example <ann@example.org>"
    message["To"] = "bob@xn--bcher-kva.example"
    message["Subject"] = subject
    message["Date"] = "Wed, 16 Dec 2026 12:00:00 +0000"


def save(name, message, parts):
    data = message.as_bytes(policy=email.policy.SMTP)
    with open(os.path.join(OUT, name + ".eml"), "wb") as f:
        f.write(data)
    # The parts as the email package reads them back.
    parsed = email.message_from_bytes(data, policy=email.policy.SMTP)
    for index, (path, locate, kind) in enumerate(parts):
        part = locate(parsed)
        payload = part.get_payload(decode=True)
        file_name = part.get_filename() or "-"
        payload_file = "%s.part%d" % (name, index)
        with open(os.path.join(OUT, payload_file), "wb") as f:
            f.write(payload)
        manifest.append("\t".join([name, path, payload_file, file_name, kind]))


def child(*indexes):
    def locate(message):
        for i in indexes:
            message = message.get_payload()[i] if message.is_multipart() else message.get_payload()[i]
        return message
    return locate


binary = bytes(rng.randrange(256) for _ in range(5000))
text = ("Dear Bob,\n\nthe caf\u00e9 r\u00e9sum\u00e9 = 3 \u20ac; a line that is long enough to be "
        "folded by quoted-printable encoding at seventy-six characters.\n\tTabbed.\n\n> quoted\n-- \nAnn\n")

# multipart/mixed: a quoted-printable text, a Base64 binary and an image.
mixed = MIMEMultipart("mixed")
headers(mixed, "=?iso-8859-2?q?Pozdrowienia_=B1=E6?= and =?koi8-r?b?8NLJ18XU?=")
mixed.attach(qp_text(text))
attachment = MIMEApplication(binary, "octet-stream")
attachment.add_header("Content-Disposition", "attachment", filename=("utf-8", "", "na\u00efve data.bin"))
mixed.attach(attachment)
image = MIMEImage(PNG, "png")
image.add_header("Content-Disposition", "attachment", filename="dot.png")
mixed.attach(image)
save("mixed", mixed, [("0", child(0), "text"), ("1", child(1), "binary"), ("2", child(2), "binary")])

# multipart/alternative: plain text and HTML.
alternative = MIMEMultipart("alternative")
headers(alternative, "Alternatives")
alternative.attach(qp_text("Plain words.\n"))
alternative.attach(b64_text("<p>HTML <b>words</b>.</p>\n", "html"))
save("alternative", alternative, [("0", child(0), "text"), ("1", child(1), "text")])

# multipart/related: an HTML page with images by cid: and Content-Location.
related = MIMEMultipart("related", start="<page@example>")
headers(related, "A page")
page = qp_text('<html><body><p>Page</p><img src="cid:dot@example"><img src="images/pic.gif"></body></html>\n',
               "html")
page["Content-ID"] = "<page@example>"
page["Content-Location"] = "http://mht.example/page.html"
related.attach(page)
dot = MIMEImage(PNG, "png")
dot["Content-ID"] = "<dot@example>"
related.attach(dot)
pic = MIMEImage(GIF, "gif")
pic["Content-Location"] = "http://mht.example/images/pic.gif"
related.attach(pic)
save("related", related, [("0", child(0), "text"), ("1", child(1), "binary"), ("2", child(2), "binary")])

# A forwarded message inside a message.
inner = MIMEMultipart("mixed")
headers(inner, "=?utf-8?b?SW5uZXIg4oCTIG1lc3NhZ2U=?=")
inner.attach(MIMEText("Inner text.\n", "plain", "us-ascii"))
inner.attach(MIMEApplication(binary[:777], "octet-stream", Name="inner.bin"))
outer = MIMEMultipart("mixed")
headers(outer, "Fwd: inner")
outer.attach(MIMEText("See below.\n", "plain", "us-ascii"))
outer.attach(MIMEMessage(inner))
save("nested", outer, [("0", child(0), "text"), ("1.0.0", lambda m: m.get_payload()[1].get_payload()[0].get_payload()[0], "text"),
                       ("1.0.1", lambda m: m.get_payload()[1].get_payload()[0].get_payload()[1], "binary")])

# message/external-body pointing at a local file.
external = MIMEMultipart("mixed")
headers(external, "External")
external.attach(MIMEText("The file is elsewhere.\n", "plain", "us-ascii"))
body = MIMEBase("message", "external-body", **{"access-type": "local-file", "name": "report.txt",
                                               "directory": "/srv/files", "site": "*"})
body.set_payload("Content-Type: text/plain\r\n\r\n")
external.attach(body)
save("external", external, [("0", child(0), "text")])

# A Base64 body of a single part message, long lines.
single = EmailMessage(policy=email.policy.SMTP)
headers(single, "Binary")
single.set_content(binary * 3, maintype="application", subtype="octet-stream", filename="three.bin")
save("single", single, [("", lambda m: m, "binary")])

with open(os.path.join(OUT, "manifest.txt"), "w", encoding="utf-8") as f:
    f.write("\n".join(manifest) + "\n")
