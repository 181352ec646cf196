#!/usr/bin/env python3
"""Writes the seeds of the settings-file fuzz targets: a settings text with parameter rows, logic
sections, gate positions and notes; the logic handler's inputs (a leading byte picks the editor:
0 the tabbed editor's logic.kxl, 1 the one-page editor's logic.txt, a zero byte, logicdetails.txt).
Run it again after changing them; the files it writes are committed."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(os.path.dirname(HERE))

settings = (
    "#Id\tName\tValue\tUnit\tMin\tMax\tStep\tDescription\tEnum description\n"
    "1\tF3\t2.500\ts\t0.000\t10.000\t0.250\tQuarter steps\t\n"
    "3\tNAME_1\tZ\u00fc\\00\t\t\t\t\tUnit name\t\n"
    "8\tNEG\t-5\tdB\t-100\t100\t5\tOffset\t\n"
    "x\tNEG\t1\n"
    "\n\n\n#Logic\n#Output\tType\tInput1\tInput2\n"
    "#Logic script:\nX\tAND\tA\tB\nY\tOR\tA\tB\tC\nZ\tNOT\tY\t\n"
    "#Matrix script:\nLED1\tCONNECT\tZ\t\n#Block script:\nIN1\tAND\tX\t\n"
    "\n#Logic details\n#Gate pos x\tGate pos y\n96\t48\n200\t48\n"
    "#Notes\n#Note pos x\tNote pos y\tNote text\n10\t20\t:::Trip when both___inputs are on:::\n"
    "30\t40\t:::say \\:::x@y\\:::\tthen:::\n"
)
with open(os.path.join(HERE, "settings.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write(settings)

# Values the import takes only as they stand: a decimal comma, a group comma and a point in whole
# numbers, a value between steps, an exponent and an infinity.
refused = (
    "#Id\tName\tValue\tUnit\tMin\tMax\tStep\tDescription\tEnum description\n"
    "1\tF3\t2,750\ts\n2\tFF\t1e1\n6\tADDR\t1,200\n8\tNEG\t-7\n8\tNEG\t-5.0\n1\tF3\tinf\n2\tFF\t+3\n"
)
with open(os.path.join(HERE, "settings_refused.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write(refused)

# Rows the import passes over and names: short parameter, script, gate and note rows, an Id that is no
# number, a name the parameter set lacks, the cache's own first entry.
passed_over = (
    "#Id\tName\tValue\tUnit\tMin\tMax\tStep\tDescription\tEnum description\n"
    "3\tNAME_1\n7\n\tNEG\t1\nx3\tNEG\t1\n4\tNO_SUCH\t1\n0\tCRC\t1\n"
    "#Logic script:\nX\tNOT\n#Logic details\n96\n#Notes\n1\t2\n"
)
with open(os.path.join(HERE, "settings_passedover.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write(passed_over)

with open(os.path.join(DATA, "logic", "kxl", "chain.kxl"), "rb") as f:
    chain = f.read()
with open(os.path.join(HERE, "chain.kxl"), "wb") as f:
    f.write(b"\0" + chain)

script = b"#Block script:\nIN1=AND(X)\n#Logic script:\nLOGIC_WIRE_1=AND(DIGI_DI1,DIGI_DI2)\nLOGIC_OUT1=DELAY3(LOGIC_WIRE_1)\n"
details = b"96@48\n240@48\n#Notes\n240@240@\"Trip \\\"when\\\" both\"\n"
with open(os.path.join(HERE, "texts.bin"), "wb") as f:
    f.write(b"\1" + script + b"\0" + details)
