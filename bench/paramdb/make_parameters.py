#!/usr/bin/env python3
"""Writes a parameters.txt with COUNT parameter lines (and a matching language file beside it,
same name with .lan) for the parameter database benchmarks."""

import os
import sys

path = sys.argv[1]
count = int(sys.argv[2])
types = ["FLOAT", "INT32", "UINT32", "SIGNAL_IN", "SIGNAL_OUT", "STRING"]
with open(path, "w", newline="\n") as f:
    f.write("# CRC: 3141592653\n")
    for i in range(count):
        t = types[i % len(types)]
        f.write("BENCH_PARAM_%05d_%d|%d|-|TXT_%d|%s|1|0|100|1|RW|CONFIG|A|-|TXT_%d|%d|VR0|1\n"
                % (i, i % 4 + 1, i, i % 29999 + 1, t, (i + 7) % 29999 + 1, i % 2))
with open(os.path.splitext(path)[0] + ".lan", "w", encoding="utf-8", newline="\n") as f:
    for n in range(1, 30000):
        f.write("TXT_%d\tText number %d\n" % (n, n))
