#!/usr/bin/env python3
"""Writes FOLDER/parameters.txt and FOLDER/values.txt for the newer graph benchmark: 17 polylines of 500
points, each point an x and a y parameter (17,000 parameters, handles 1 to 17,000)."""

import math
import os
import sys

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "parameters.txt"), "w", newline="\n") as p, \
        open(os.path.join(folder, "values.txt"), "w", newline="\n") as v:
    p.write("# CRC: 2718281828\n")
    v.write("CRC 2718281828\n")
    handle = 0
    for line in range(17):
        for axis in ("X", "Y"):
            for k in range(500):
                handle += 1
                name = "PL%02d_%s%03d" % (line + 1, axis, k)
                value = k / 50.0 if axis == "X" else math.sin(k / 40.0 + line) * (1 + line / 4.0)
                p.write("%s|%d|-|-|FLOAT|0|-1000|1000|0.01|RW|CONFIG|-|-|-|0|-|1\n" % (name, handle))
                v.write("%s %.4f\n" % (name, value))
