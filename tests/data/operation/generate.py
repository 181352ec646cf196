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

# The relay's audit log: a note, entries of every form the viewer tells apart (text before "alog_", a
# lower-case source, an unknown severity and type, a negative result, time 0, the current level in
# either case), an unparsable line after an empty one, and the end mark.
with open(os.path.join(HERE, "audit.log"), "w", encoding="utf-8", newline="\n") as f:
    f.write("File created 2024-05-06 09:50:00\n"
            "alog_uac(1714989450): %UAC-1-27: (0) Login from 127.0.0.1, Current Level OPERATOR\n"
            "[kernel] alog_uac(1714989460): %UAC-2-35:(0)Password set for OPERATOR\n"
            "alog_sshd(1714989470): %AUTH-9-39: (-5) Unknown event\n"
            "alog_uac(0): %UAC-0-0: (0) Relay started\n"
            "\n"
            "this line is no audit entry\n"
            "alog_uac(1714989480): %UAC-7-38: (1) Super user password expired\n"
            "  alog_uac(1714989490):   %UAC-1-17: (0) Logout, current level   USER  \n"
            "alog_web(1714989495): %UAC-4-22: (-3) Account locked\x00 after the zero byte\n"
            "END OF LOG\n")

# The timer program (switching times, a short line, a CR LF end, no break after the last line) and a
# country table joined by a NUL byte to a zone table (comments, a three-part zone, too few fields).
with open(os.path.join(HERE, "timerconf.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("1:1:126:2:15:-1:7:5\n3:1:-1:-1:-1:1:6:30\r\n2:0:-1\n\n5:0:-1:-1:-1:2:25:0:9\n3:0:126:11:24:-1:18:0")

with open(os.path.join(HERE, "zone.tab"), "wb") as f:
    f.write("# codes\nXA\tAlpha\nXB\tBeta\nXC\n".encode("utf-8") + b"\0"
            + "# zones\nXA\t+0000+00000\tMid/Zeta\nXB\t+0000+00000\tAmerica/Argentina/Salta\tnote\n"
              "XC\t+0000\n\nXQ\t+0\t\u00c4ther/Far\n".encode("utf-8"))

# The relay's general log: a change dropped by the clear mark, change lines with and without the
# setting-group flag, a write line, lines without pieces, spaces around "=>", an unknown name, and
# a second end mark after which lines still join the older part.
with open(os.path.join(HERE, "general.log"), "w", encoding="utf-8", newline="\n") as f:
    f.write("Relay (2024-05-06 08:00:00) Setting change: G:CT_PRI=>100 by user\n"
            "LOG CLEAR MARK\n"
            "Relay (2024-05-06 10:00:01) Setting change: 1:OC1_ENABLE_1=>0 by user\n"
            "Relay (2024-05-06 10:00:02) Setting change: G:CT_PRI=>500 by user\n"
            "Relay (2024-05-06 10:00:03) Settings written: values.txt: 12 changes\n"
            "Relay (2024-05-06 10:00:04) settings written without pieces\n"
            "no change here\n"
            "\n"
            "Setting change without pieces\n"
            "END OF LOG\n"
            "Relay (2024-05-06 09:00:01) Setting change: G:CT_PRI => 600 by user\n"
            "Relay (2024-05-06 09:00:02) Setting change: G:NO_SUCH=>7 by user\n"
            "END OF LOG\n"
            "Relay (2024-05-06 09:00:03) Setting change: G:CT_PRI=>700 by user\n")
