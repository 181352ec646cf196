#!/usr/bin/env python3
"""Writes the seeds of fuzz_credentials into credentials/ beside this script: a 16-bit little-endian
length, the DER private key of that length, then the DER certificate. The keys and certificates are
made anew with openssl on every run (throw-away test keys)."""

import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "credentials")


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, capture_output=True)


def credentials(tmp, newkey, name):
    key, cert, key_der, cert_der = (os.path.join(tmp, name + n) for n in (".key", ".pem", ".key.der", ".der"))
    openssl("req", "-x509", "-nodes", "-newkey", newkey, "-keyout", key, "-out", cert, "-days", "3650",
            "-subj", "/CN=relay opc ua " + name)
    openssl("pkey", "-in", key, "-outform", "DER", "-out", key_der)
    openssl("x509", "-in", cert, "-outform", "DER", "-out", cert_der)
    with open(key_der, "rb") as k, open(cert_der, "rb") as c:
        return k.read(), c.read()


def seed(name, key, cert):
    with open(os.path.join(OUT, name + ".seed"), "wb") as f:
        f.write(struct.pack("<H", len(key)) + key + cert)


os.makedirs(OUT, exist_ok=True)
with tempfile.TemporaryDirectory() as tmp:
    ed_key, ed_cert = credentials(tmp, "ed25519", "ed25519")
    openssl("ecparam", "-name", "prime256v1", "-out", os.path.join(tmp, "p256.param"))
    ec_key, ec_cert = credentials(tmp, "ec:" + os.path.join(tmp, "p256.param"), "p256")
    rsa_key, rsa_cert = credentials(tmp, "rsa:2048", "rsa")
    seed("ed25519", ed_key, ed_cert)
    seed("p256", ec_key, ec_cert)
    seed("rsa", rsa_key, rsa_cert)
    seed("mismatch", ed_key, rsa_cert)
    seed("trailing", ed_key, ed_cert + b"\0")
