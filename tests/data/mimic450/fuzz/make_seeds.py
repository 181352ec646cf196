#!/usr/bin/env python3
"""Writes the hostile seeds of the mimic item fuzz target, with the item writer of the built-in
libraries' generator: counts no input can hold, cut and refused files, and the stream tests' record as a
library and as a mimic file's item list, and one record of each kind the built-in libraries hold (a
plain picture, a switching object with its four states, an indicator, a tap control), each as a library
of its own: the whole libraries are too large for the mutations to reach their records quickly.
Run it again after changing them; the files it writes are committed."""

import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(HERE))))
found = importlib.util.spec_from_file_location(
    "make_libraries", os.path.join(ROOT, "app", "mimic450", "files", "make_libraries.py"))
lib = importlib.util.module_from_spec(found)
found.loader.exec_module(lib)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


golden = lib.item_record(lib.GOLDEN, 12)
write("golden.kxmlib", lib.i32(12) + golden + golden)
write("golden_v2.kxmlib", lib.i32(2) + lib.item_record(lib.GOLDEN, 2))
# The version byte first picks the reader's version of the item list: 12.
write("itemlist.bin", b"\x0c" + struct.pack(">I", 2) + golden + golden)
write("itemlist_huge.bin", b"\x0c" + struct.pack(">I", 0x80000000) + golden)
write("huge_pictures.kxmlib", lib.i32(12) + b"\0" + struct.pack(">I", 0x80000000))
write("huge_texts.kxmlib", lib.i32(12) + b"\0" + struct.pack(">II", 0, 0) + struct.pack(">I", 0xffffffff))
write("cut.kxmlib", (lib.i32(12) + golden + golden)[:-7])
write("version13.kxmlib", lib.i32(13) + golden)
write("short.kxmlib", b"\0\0\0")

# One record per kind of the built-in items, in the libraries' own format version.
white = {r['name']: r for r in lib.white_library()}
black = {r['name']: r for r in lib.black_library()}
for name, record in (('item_picture', white['Trafo']), ('item_breaker', white['Breaker 1']),
                     ('item_indicator', black['Alarm lamp 1']), ('item_tap', white['Tap control'])):
    write(name + ".kxmlib", lib.i32(lib.LIBRARY_VERSION) + lib.item_record(record, lib.LIBRARY_VERSION))
