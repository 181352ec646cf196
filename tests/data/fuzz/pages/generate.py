#!/usr/bin/env python3
"""Writes the seeds of fuzz_pagetexts into pagetexts/ beside this script: 17 bytes (the type, then the
minimum, maximum, step and default as little-endian words), then texts separated by 0x1E: the display
format, a value text, an entered text, the option texts, the row condition, the page condition
("op;parameter;value;type") and the cached values of A, B and C. The formats, options and conditions are
those of the sample relay (tests/data/relay) and of the pages' tests."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pagetexts")
FLOAT, INT32, UINT32, SIGNAL_IN, SIGNAL_OUT, STRING = range(6)


def words(kind, minimum, maximum, step, default):
    pack = "<f" if kind == FLOAT else ("<i" if kind == INT32 else "<I")
    return bytes([kind]) + b"".join(struct.pack(pack, v) for v in (minimum, maximum, step, default))


def seed(name, head, *texts):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".seed"), "wb") as f:
        f.write(head + b"\x1e".join(t.encode() for t in texts))


seed("float", words(FLOAT, 0.05, 40.0, 0.01, 1.0), "%.2f", "1.237", "2.5", "", "1==1;AND;2!=0", "==;A;1;visible",
     "1;0;0.5")
seed("options", words(INT32, 0, 3, 1, 0), "%i", "2", "1", "0=Off;1=On;2=Block;3=Trip", "1>=2;OR;2<=5",
     ">=;B;2;enable", "2;3;0")
seed("bits", words(UINT32, 0, 255, 1, 5), "%u", "5", "7", "0=Phase L1;1=Phase L2;2=;3=Phase L3", "3==0",
     "<=;C;1;visible", "0;0;1.5")
seed("duration", words(UINT32, 0, 3600000, 10, 1234567), "%t", "1234567", "01:02:03.456", "", "", "", "")
seed("seconds", words(UINT32, 0, 86400, 1, 3661), "%ts", "3661", "25:00:00", "", "1==1;1==2", "", "")
seed("date", words(UINT32, 0, 4294967295, 1, 1700000000), "%dt", "1700000000", "14/11/2023 22:13:20", "",
     "", "==;TARGET;0;visible", "")
seed("hex", words(UINT32, 0, 65535, 1, 0xBEEF), "%X", "48879", "0xbeef", "", "", "", "")
seed("address", words(STRING, 1, 16, 4, 0), "%sip", "192.168.0.1", "192.168.010.001", "", "AND", "", "")
seed("signal", words(SIGNAL_OUT, 0, 1, 1, 1), "%b", "3", "1", "0=Open;1=Closed", "1<>1", "!=;A;1;visible", "")
# The check of a value text: a decimal comma, a group comma in a whole number, a value between steps.
seed("comma", words(FLOAT, 0.1, 500.0, 0.1, 20.0), "%.1f", "20,5", "20,55", "", "", "", "")
seed("wholecomma", words(FLOAT, 1.0, 5000.0, 1.0, 400.0), "%.0f", "600.7", "1,200", "", "", "", "")
seed("between", words(INT32, 0, 100, 5, 20), "%i", "12", "+015", "", "", "", "")
seed("infinite", words(FLOAT, 0.0, -1.0, 0.0, 0.0), "%.2f", "inf", "1e308", "", "", "", "")
seed("option", words(INT32, 0, 1, 1, 0), "%e", "1.0", "01", "0=50 Hz;1=60 Hz", "", "", "")
seed("hugestep", words(FLOAT, 0.0, -1.0, 1e30, 0.0), "%i", "12", "-12", "", "", "", "")
