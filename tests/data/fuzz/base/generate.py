#!/usr/bin/env python3
"""Writes the seeds of fuzz_colortheme into colortheme/ beside this script: .kxc colour themes as a Qt
data stream writes eleven QColors (a signed spec byte, then alpha, three components and a pad word,
16-bit big-endian; 1 RGB, 2 HSV, 3 CMYK, 4 HSL, 5 extended RGB, 0 invalid)."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "colortheme")
DEFAULTS = ["00b9f2", "79d7ff", "ffffff", "717074", "515054", "616064", "414044", "505050", "000000", "aaaaaa",
            "ffffff"]


def rgb(hex_text, alpha=255):
    r, g, b = (int(hex_text[i:i + 2], 16) for i in (0, 2, 4))
    return struct.pack(">bHHHHH", 1, alpha * 257, r * 257, g * 257, b * 257, 0)


def seed(name, data):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".kxc"), "wb") as f:
        f.write(data)


own = b"".join(rgb(c) for c in DEFAULTS)
seed("own", own)
seed("kinds", rgb("112233") + struct.pack(">bHHHHH", 2, 65535, 12000, 40000, 30000, 0)
     + struct.pack(">bHHHHH", 3, 65535, 1000, 2000, 3000, 4000) + struct.pack(">bHHHHH", 4, 65535, 9000, 30000, 20000, 0)
     + own[44:])
seed("extended", struct.pack(">bHHHHH", 5, 0x3C00, 0x3C00, 0x3800, 0x0000, 0) + own[11:])
seed("translucent", b"".join(rgb(c, 128) for c in DEFAULTS))
seed("invalid_last", own[:110] + struct.pack(">bHHHHH", 0, 65535, 0, 0, 0, 0))
seed("short", own[:64])

# A colour of no known kind (spec 111) in the middle: refused by the theme reader, and read as an invalid
# colour, never made, when the stored "colors" setting holds it.
seed("unknown_kind", own[:44] + b"\x6f" + own[45:])
