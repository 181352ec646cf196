#!/usr/bin/env python3
"""Writes seed corpora for the viewer's fuzz targets from the records in tests/data/records.

    seeds.py <folder>   makes <folder>/comtrade (each .cfg with its .dat, joined by the line
                        "@@DAT@@" as fuzz_viewer_comtrade expects) and <folder>/textrecord.
"""

import glob
import os
import sys

RECORDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "data", "records")


def main():
    out = sys.argv[1]
    for sub in ("comtrade", "textrecord"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    for cfg in sorted(glob.glob(os.path.join(RECORDS, "*.cfg"))):
        name = os.path.splitext(os.path.basename(cfg))[0]
        with open(cfg, "rb") as f:
            data = f.read()
        dat = os.path.splitext(cfg)[0] + ".dat"
        if os.path.exists(dat):
            with open(dat, "rb") as f:
                data += b"\n@@DAT@@\n" + f.read()
        with open(os.path.join(out, "comtrade", name), "wb") as f:
            f.write(data)
    for txt in sorted(glob.glob(os.path.join(RECORDS, "*.txt"))):
        with open(txt, "rb") as f:
            data = f.read()
        with open(os.path.join(out, "textrecord", os.path.basename(txt)), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
