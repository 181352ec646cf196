#!/usr/bin/env python3
"""Writes the seeds of the TFTP server's fuzz target into tftp/: runs of datagrams as the target reads
them, [client and clock byte][length, 2 bytes big-endian][bytes]. The low 2 bits of the first byte choose
the client, the others move the clock on by quarter seconds. A read with and without options, the end
marker, the refusals, errors from clients, replaced and timed-out transfers."""

import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tftp")


def rrq(name, mode=b"octet", *options, opcode=1):
    packet = struct.pack(">H", opcode) + name + b"\0" + mode + b"\0"
    for key, value in options:
        packet += key + b"\0" + value + b"\0"
    return packet


def ack(block):
    return struct.pack(">HH", 4, block)


def error(code, text, nul=True):
    return struct.pack(">HH", 5, code) + text + (b"\0" if nul else b"")


def run(*datagrams):
    out = b""
    for item in datagrams:
        head, packet = item if isinstance(item, tuple) else (0, item)
        out += struct.pack(">BH", head, len(packet)) + packet
    return out


SEEDS = {
    "read.bin": run(rrq(b"a.bin"), ack(1), ack(1), ack(2), ack(3)),
    "options.bin": run(rrq(b"exact.bin", b"octet", (b"blksize", b"100"), (b"tsize", b"0"), (b"timeout", b"0"),
                           (b"colour", b"blue")), ack(0), ack(1), ack(2)),
    "large.bin": run(rrq(b"/sub\\inner.txt", b"netascii", (b"BLKSIZE", b"100000"), (b"timeout", b"300")), ack(0),
                     ack(1)),
    "end.bin": run(rrq(b"the_end.txt", b"netascii"), (4, ack(1))),
    "refusals.bin": run(rrq(b"a.bin", opcode=2), rrq(b"../x"), rrq(b"a/..\\x"), rrq(b"lnk"), rrq(b"fifo"),
                        rrq(b""), rrq(b"a.bin", b""), rrq(b"x" * 300), ack(7), error(1, b"unknown")),
    "errors.bin": run(rrq(b"a.bin"), (1, rrq(b"empty.bin")), error(0, b"no nul", False), (1, ack(1)),
                      (2, rrq(b"a.bin")), (2, struct.pack(">HH", 3, 1) + b"data"), (3, rrq(b"a.bin") + b"x" * 600),
                      (3, struct.pack(">H", 9) + b"xx")),
    "timeouts.bin": run(rrq(b"a.bin", b"octet", (b"timeout", b"1")), (252, ack(0)), (252, b"\0\0\0\0"),
                        (253, rrq(b"exact.bin")), (253, ack(1)), (255, ack(2))),
}

os.makedirs(HERE, exist_ok=True)
for name, content in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(content)
