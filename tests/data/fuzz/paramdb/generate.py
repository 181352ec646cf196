#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_paramdatabase into this folder from the sample relay's files
(tests/data/relay): one mask byte, then the files it marks, separated by 0x1E (bit 0 the language
file, bit 1 visibility.txt, bit 2 parameters.txt, bit 3 events.txt, bit 4 load a second time).
Each seed keeps only the head of its file so that the fuzzer starts from short inputs. Run it
again after the sample relay changes.
"""

import os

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
