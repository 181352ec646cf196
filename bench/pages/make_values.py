#!/usr/bin/env python3
"""Writes FOLDER/parameters.txt with 79,999 parameters (handles 1 to 79,999) and FOLDER/values.txt with
their 80,000 value lines (the first for handle 0), for the value cache benchmark."""

import os
import sys

folder = sys.argv[1]
count = 80000
os.makedirs(folder, exist_ok=True)
kinds = [("FLOAT", "12.345"), ("INT32", "-42"), ("UINT32", "4000000000"), ("STRING", "AB\\20C"),
         ("STRING", "\\C3\\A4x\\00"), ("INT32", "7")]
with open(os.path.join(folder, "parameters.txt"), "w", newline="\n") as p, \
        open(os.path.join(folder, "values.txt"), "w", newline="\n") as v:
    p.write("# CRC: 3141592653\n")
    v.write("CRC 3141592653\n")
    for handle in range(1, count):
        ptype, value = kinds[handle % len(kinds)]
        name = "BENCH_VALUE_%05d_%d" % (handle, handle % 4 + 1)
        p.write("%s|%d|-|-|%s|0|0|100|1|RW|CONFIG|-|-|-|0|-|1\n" % (name, handle, ptype))
        v.write("%s %s\n" % (name, value))
