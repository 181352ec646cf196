#!/usr/bin/env python3
"""Writes small .kxl logic streams (Qt data stream layout, big-endian, doubles) used as fixtures
and fuzzing seeds. Run it again after changing the diagrams; the files it writes are committed."""

import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kxl")


def i32(v):
    return struct.pack(">i", v)


def u32(v):
    return struct.pack(">I", v)


def f64(v):
    return struct.pack(">d", v)


def qstring(s):
    if s is None:
        return u32(0xFFFFFFFF)
    data = s.encode("utf-16-be")
    return u32(len(data)) + data


def pin(x, y, direction, number, script=0, version=2):
    out = f64(x) + f64(y) + i32(direction) + i32(number)
    if version >= 2:
        out += i32(script)
    return out


def gate(kind, x, y, inputs=(), outputs=(), name=None, text=None, low=5000, high=5000, trigger=100,
         note=None, op=0, value=0.0, version=2):
    out = i32(kind) + f64(x) + f64(y)
    out += u32(len(inputs)) + b"".join(pin(*p, version=version) for p in inputs)
    out += u32(len(outputs)) + b"".join(pin(*p, version=version) for p in outputs)
    out += qstring(name) + qstring(text) + i32(low) + i32(high) + i32(trigger) + qstring(note)
    if version >= 1:
        out += i32(op) + f64(value)
    return out


def page(gates, name):
    return u32(len(gates)) + b"".join(gates) + qstring(name)


def logic(pages, version=2):
    return i32(version) + u32(len(pages)) + b"".join(pages)


def chain(version=2):
    """Input -> AND -> delay -> output, a note beside them."""
    return [
        gate(0, 0, 0, outputs=[(84, 6, 1, 1, 1)], name="DIGI_DI1", text="D1", version=version),
        gate(0, 0, 48, outputs=[(84, 6, 1, 2, 2)], name="DIGI_DI2", text="D2", version=version),
        gate(2, 144, 0, inputs=[(12, 18, 0, 1, 1), (12, 42, 0, 2, 2)], outputs=[(84, 30, 1, 3, 3)],
             version=version),
        gate(13, 288, 0, inputs=[(12, 30, 0, 3, 3)], outputs=[(120, 30, 1, 4, 4)], low=250, high=1500,
             version=version),
        gate(1, 480, 12, inputs=[(12, 6, 0, 4, 4)], name="LOGIC_OUT1", text="LOGIC OUTPUT 1", version=version),
        gate(15, 144, 120, note="input \"chain\"\nsecond line", version=version),
        gate(16, 144, 240, inputs=[(12, 30, 0, 0)], outputs=[(120, 30, 1, 0)], op=3, value=12.5,
             version=version),
    ]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


os.makedirs(HERE, exist_ok=True)
write("empty.kxl", logic([]))
write("chain.kxl", logic([page(chain(), "Default")]))
write("twopages.kxl", logic([page(chain(), "Logic 1"), page([gate(3, 0, 0)], "")]))
write("version1.kxl", logic([page(chain(1), "Old")], 1))
write("version0.kxl", logic([page(chain(0), None)], 0))
