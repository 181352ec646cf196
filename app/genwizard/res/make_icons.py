#!/usr/bin/env python3
"""Draws the protection grid's button icons with ImageMagick's convert.

16 x 16 pictures, shown at 12 x 12 on the tiles' tool buttons: the swap arrows of a pair of alternative
functions, and the empty and the ticked box of an optional function. Run it again after changing a
drawing; the PNG files it writes are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#303030"


def run(path, *draw):
    # -strip: no time stamps in the files, so that a second run writes the same bytes.
    subprocess.run(["convert", "-size", "16x16", "xc:none", *draw, "-strip", path], check=True)


def box(*extra):
    return ["-fill", "white", "-stroke", "#606060", "-strokewidth", "1", "-draw", "rectangle 2,2 13,13", *extra]


# Two arrows in opposite directions: the tile switches to the other function of its pair.
run(os.path.join(HERE, "swap.png"),
    "-stroke", INK, "-strokewidth", "1.5", "-fill", "none",
    "-draw", "line 2,5 12,5", "-draw", "line 4,11 14,11",
    "-stroke", "none", "-fill", INK,
    "-draw", "polygon 14,5 10,1.5 10,8.5", "-draw", "polygon 1.5,11 6,7.5 6,14.5")
run(os.path.join(HERE, "unchecked.png"), *box())
run(os.path.join(HERE, "checked.png"),
    *box("-fill", "none", "-stroke", "#1c9e3a", "-strokewidth", "2", "-draw", "polyline 4,8 7,11 12,4"))
