#!/usr/bin/env python3
"""Writes the event-file fixtures of a package (the seeds of the event-file fuzz targets) into this folder:
alarms.txt (alarm lines, the pop-up marker, timer inputs), eventhistory.txt (the relay's text history
with its labelled tokens), eventhistory.dat (the same events as 16-byte records, plus a partial one) and
rec_info.txt (a relay's record list: records, an empty slot, a name in a last field, lines to leave out)."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

EVENTS = [  # code, sequence number, seconds, milliseconds
    (64, 1, 1714990500, 250),
    (65, 2, 1714990501, 0),
    (128, 3, 1714990562, 999),
    (4097, 4, 1714990600, 15),
]

with open(os.path.join(HERE, "alarms.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("64|1\n65|1\n\n128|0\n#Popups:\nTIMER1_IN\nTIMER3_IN\n")

with open(os.path.join(HERE, "eventhistory.txt"), "w", encoding="utf-8", newline="\n") as f:
    for code, seq, sec, ms in EVENTS:
        f.write("code:%d seq:%d OC1 trip time:%d.%03d\n" % (code, seq, sec, ms))
    f.write("\n65 5 1714990700\n66  6 1714990701.5\n")

with open(os.path.join(HERE, "eventhistory.dat"), "wb") as f:
    for code, seq, sec, ms in EVENTS:
        f.write(struct.pack("<HHIII", code, seq, 0, ms, sec))
    f.write(struct.pack("<HHI", 9, 9, 0))  # a partial last record

with open(os.path.join(HERE, "rec_info.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("1 2024-05-06_10-11-00\n2 -\n3 2024-05-06_10-13-00 feeder7.zip\r\n\n0 bad\n4 ../up\nx y\n"
            "5 2024-05-06_10-15-00\n")
