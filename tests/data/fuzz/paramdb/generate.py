#!/usr/bin/env python3
"""Writes the seed inputs of the parameter database's fuzz targets.

fuzz_paramdatabase, into this folder, from the sample relay's files (tests/data/relay): one mask
byte, then the files it marks, separated by 0x1E (bit 0 the language file, bit 1 visibility.txt,
bit 2 parameters.txt, bit 3 events.txt, bit 4 load a second time, bit 5 clear first). Each seed
keeps only the head of its file so that the fuzzer starts from short inputs.

The others into folders of their own, from the fixtures of tests/data/ordercode and
tests/data/menutemplate:
  ordercode/       fuzz_ordercode: an order code as typed
  validators/      fuzz_validators: an order code, a line break, auto_validators.bin
  hardwareconfig/  fuzz_hardwareconfig: order code and firmware version lines, values.txt, 0x1E,
                   auto_validators.bin
  menutemplate/    fuzz_menutemplate: five count bytes (DI, DO, ARC, HSI, HSO), a flag byte,
                   "NAME 0|1" validator lines, 0x1E, the template

Run it again after the sample relay or those fixtures change.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RELAY = os.path.join(HERE, "..", "..", "relay")


def head(name, lines):
    with open(os.path.join(RELAY, name), "rb") as f:
        return b"".join(f.readlines()[:lines])


def seed(name, mask, *parts):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bytes([mask]) + b"\x1e".join(parts))


language = head("English.lan", 60)
visibility = head("visibility.txt", 12)
parameters = head("parameters.txt", 40)
events = head("events.txt", 20)

seed("language.seed", 0x01, language)
seed("visibility.seed", 0x02, visibility)
seed("parameters.seed", 0x04, parameters)
seed("events.seed", 0x08, events)
seed("all.seed", 0x1F, language, visibility, parameters, events)
# Lines at the edges of the formats: a CRC without digits, a handle at the limit and one above,
# packed strings with escapes, a short line, a 17-field line and texts without tabs.
seed("edges.seed", 0x0F,
     b"TXT_1\tName\nTXT_70000\tWrapped\nTXT_\tNo number\nTXT_3\n#\n",
     b"VR1\t1==1\n\tempty\n",
     b"# CRC: -1\n"
     b"A|79999|-|TXT_1|STRING|\\41\\4|1|16|4|RW|PZ|unitunit|%.99f|TXT_3|1|VR1|1\n"
     b"B|80000|-|TXT_1|INT32|1|0|2|1|RW|USER|-|-|-|0|-|0\n",
     b"65535|TAGTAGTAGTAGTAGTAG|TXT_1|TXT_3|65536|NAME\n0\n1|X\n")
# The language file's lines out of order, one number twice, and parameters that name texts before,
# between and after them.
seed("unordered.seed", 0x05,
     b"TXT_9\tNine\nTXT_2\tTwo\nTXT_40000\tHigh\nTXT_5\tFive\nTXT_2\tTwo again\nTXT_1\tOne\n",
     b"# CRC: 1\nA|1|-|TXT_2|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\nB|2|-|TXT_40000|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\n"
     b"C|3|-|TXT_5|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\nD|4|-|TXT_7|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\n")


# ---- order codes, validators, hardware configuration and menu templates ------------------------

DATA = os.path.join(HERE, "..", "..")


def read(*path):
    with open(os.path.join(DATA, *path), "rb") as f:
        return f.read()


def write_in(folder, name, data):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name + ".seed"), "wb") as f:
        f.write(data)


# auto_validators.bin as tests/data/ordercode/validatorsbuilder.h writes it: 32-byte heads "META"
# (version), "VALD" (count, then 32-byte names), "PACK" (count, then a 32-byte name, a u16 count
# and u16 validator indices each), little-endian.
def validators(names, packs, version=1):
    def head(tag, value):
        return tag + struct.pack("<I", value) + b"\0" * 24

    def name(text):
        return text.encode()[:32].ljust(32, b"\0")
    out = head(b"META", version) + head(b"VALD", len(names)) + b"".join(name(n) for n in names)
    out += head(b"PACK", len(packs))
    for pack, indices in packs:
        out += name(pack) + struct.pack("<H", len(indices)) + b"".join(struct.pack("<H", i) for i in indices)
    return out


codes = [line.split(b"|")[0].strip() for line in read("ordercode", "ordercodes.txt").splitlines()
         if line and not line.startswith(b"#")]
for i, code in enumerate(codes):
    write_in("ordercode", "code%02d" % i, b"" if code == b"<empty>" else code)

names = ["OC_VALIDATOR", "EF_VALIDATOR", "ARC_VALIDATOR", "RTDIN_VALIDATOR", "IEC_VALIDATOR"]
packs = [("FP_DEFAULT", [0]), ("FP_CT1", [1]), ("FP_ARC", [2]), ("FP_RTD1", [3]), ("FP_IEC", [4]), ("KXL4", [1, 2])]
bin_file = validators(names, packs)
write_in("validators", "kxl4", b"KX-KXL4-AAAAAE-BCDFIT+IEC\n" + bin_file)
write_in("validators", "kx_one", b"KX-ONE-36AAAAAD-BC+IEC+MODBUS\n" + bin_file)
write_in("validators", "empty_packs", b"KX-KS18-A-\n" + validators(names, []))
write_in("validators", "version2", b"KX-KS18-A-\n" + validators(names, packs, version=2))

values = read("ordercode", "values.txt")
write_in("hardwareconfig", "kxl4", b"KX-KXL4-AAAAAE-BCDEFGHIJLQRT-X-Y\nV1.23\n" + values + b"\x1e" + bin_file)
write_in("hardwareconfig", "s_frame", b"KX-KS16-AAAAAB-BC+IEC61850\nV2.0.1\n" + values + b"\x1e" + bin_file)
write_in("hardwareconfig", "kx_one", b"KX-ONE-36AAAAAD-BC+IEC+MODBUS\n\n" + values + b"\x1e")
write_in("hardwareconfig", "crlf", b"KX-KS18-A-\nV1\n" + read("ordercode", "values_crlf.txt") + b"\x1e" + bin_file)

template = read("menutemplate", "KXF35", "KXF35-999DI-999DO-1ARC-menustruct.xml")
switches = b"ARC_VALIDATOR 0\nOC_VALIDATOR 1\nDI16_VALIDATOR 0\n"
write_in("menutemplate", "all", bytes([16, 8, 1, 2, 3, 1]) + switches + b"\x1e" + template)
write_in("menutemplate", "none", bytes([0, 0, 0, 0, 0, 0]) + b"\x1e" + template)
write_in("menutemplate", "no_validators", bytes([255, 255, 255, 255, 255, 2]) + b"\x1e" + template)
