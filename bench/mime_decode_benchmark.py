#!/usr/bin/env python3
"""Writes the benchmark's message: ten Base64 attachments of random bytes
in a multipart/mixed message of about MEGABYTES megabytes.

Usage: mime_decode_benchmark.py FILE MEGABYTES"""
import email.policy
import os
import random
import sys
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

path, megabytes = sys.argv[1], float(sys.argv[2])
size = int(megabytes * 1024 * 1024 * 3 / 4 / 10)
rng = random.Random(50)
message = MIMEMultipart("mixed")
message["Subject"] = "Ten attachments"
message.attach(MIMEText("Ten files follow.\n", "plain", "us-ascii"))
for i in range(10):
    part = MIMEApplication(rng.randbytes(size), "octet-stream")
    part.add_header("Content-Disposition", "attachment", filename="file%d.bin" % i)
    message.attach(part)
with open(path, "wb") as f:
    f.write(message.as_bytes(policy=email.policy.SMTP))
