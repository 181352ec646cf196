#!/usr/bin/env python3
"""Draws the images of the project editor with ImageMagick's convert: the substation and bay icons
(tiles like the program's other icons) and the tree's branch lines. Run it again after changing it;
the PNG files it writes are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu-Sans-Bold"
LINE = "#8a8a8a"


def run(*args):
    subprocess.run(["convert", *args], check=True)


def path(name):
    return os.path.join(HERE, name + ".png")


for name, colour, glyph in (("substation", "#2a7fd4", "S"), ("bay", "#2e9e4f", "B")):
    run("-size", "32x32", "xc:none", "-fill", colour, "-draw", "roundrectangle 1,1 30,30 6,6", "-font", FONT,
        "-pointsize", "18", "-fill", "white", "-gravity", "center", "-annotate", "+0+0", glyph, path(name))

# Branch lines, stretched over each branch cell by the tree's style sheet: a line through the cell,
# a line through it with a spur to the item, and the last spur.
run("-size", "16x16", "xc:none", "-fill", LINE, "-draw", "rectangle 7,0 8,15", path("vline"))
run("-size", "16x16", "xc:none", "-fill", LINE, "-draw", "rectangle 7,0 8,15", "-draw", "rectangle 9,7 15,8",
    path("branch-more"))
run("-size", "16x16", "xc:none", "-fill", LINE, "-draw", "rectangle 7,0 8,8", "-draw", "rectangle 9,7 15,8",
    path("branch-end"))
