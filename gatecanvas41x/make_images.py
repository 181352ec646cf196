#!/usr/bin/env python3
"""Draws the logic editor's images with ImageMagick's convert: the search mark of the signal
chooser and the palette's element symbols (white line drawings on transparent ground, after the
IEC symbols). Run it again after changing a drawing; the PNG files it writes are committed."""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu-Sans"


def run(*args):
    # No dates in the files, so that drawing them again changes nothing that did not change.
    *drawing, path = args
    subprocess.run(["convert", *drawing, "-strip", "-define", "png:exclude-chunks=date,time", path], check=True)


def search(path):
    run("-size", "32x32", "xc:none", "-stroke", "#8c8c8c", "-strokewidth", "3", "-fill", "none",
        "-draw", "circle 13,13 13,4", "-strokewidth", "5", "-draw", "line 20,20 28,28", path)


def symbol(name, draw, width=100, height=50):
    """A white line drawing; draw is a list of convert -draw primitives and ("text", x, y, s, size)."""
    args = ["-size", "%dx%d" % (width, height), "xc:none", "-stroke", "white", "-strokewidth", "2",
            "-fill", "none"]
    for item in draw:
        if isinstance(item, tuple):
            _, x, y, text, size = item
            args += ["-stroke", "none", "-fill", "white", "-font", FONT, "-pointsize", str(size),
                     "-draw", "text %d,%d '%s'" % (x, y, text), "-stroke", "white", "-fill", "none"]
        else:
            args += ["-draw", item]
    run(*args, os.path.join(HERE, "logicimg", "images", name + "_IEC.png"))


# The box of a gate symbol, its input stubs and its output stub.
BOX = "rectangle 30,5 70,45"
TWO_IN = ["line 12,15 30,15", "line 12,35 30,35"]
ONE_IN = ["line 12,25 30,25"]
OUT = ["line 70,25 88,25"]
NEGATED_OUT = ["line 70,18 78,25", "line 70,25 88,25"]

symbol("INPUT", ["polyline 2,3 80,3 90,12 80,21 2,21 2,3", "line 90,12 100,12"], 101, 24)
symbol("OUTPUT", ["polyline 99,3 21,3 11,12 21,21 99,21 99,3", "line 0,12 11,12"], 101, 24)
symbol("AND", [BOX, *TWO_IN, *OUT, ("text", 43, 32, "&", 18)])
symbol("OR", [BOX, *TWO_IN, *OUT, ("text", 39, 31, "\u22651", 15)])
symbol("XOR", [BOX, *TWO_IN, *OUT, ("text", 38, 31, "=1", 15)])
symbol("NOT", [BOX, *ONE_IN, *NEGATED_OUT, ("text", 45, 31, "1", 15)])
symbol("NOR", [BOX, *TWO_IN, *NEGATED_OUT, ("text", 39, 31, "\u22651", 15)])
symbol("CONNECT", [BOX, *ONE_IN, *OUT, ("text", 38, 31, "=1", 15)])
symbol("LATCH", [BOX, *ONE_IN, *OUT, ("text", 33, 29, "LATCH", 8)])
symbol("RSLATCH", [BOX, *TWO_IN, *OUT, ("text", 33, 19, "S", 10), ("text", 33, 39, "R", 10),
                   ("text", 59, 29, "Q", 10)])
symbol("DFLIPFLOP", [BOX, *TWO_IN, *OUT, ("text", 33, 19, "D", 10), ("text", 33, 39, ">", 10),
                     ("text", 59, 29, "Q", 10)])
symbol("COUNTER", [BOX, *TWO_IN, *OUT, ("text", 32, 19, "CNT", 8), ("text", 33, 40, "R", 9),
                   ("text", 48, 31, "\u2265", 12), ("text", 60, 29, "Q", 9)])
symbol("DELAY", [BOX, *ONE_IN, *OUT, ("text", 33, 29, "S", 9), ("text", 41, 19, "x==0", 7),
                 ("text", 60, 29, "Q", 9)])
symbol("EDGE", [BOX, *TWO_IN, *OUT, ("text", 33, 19, "D", 9), ("text", 33, 40, "R/F", 8),
                ("text", 60, 29, "Q", 9)])
symbol("ANALOG_COMPARER", [BOX, *ONE_IN, *OUT,
                           "path 'M 34,25 C 38,12 42,12 45,25 C 48,38 52,38 56,25 C 59,14 63,14 66,25'"])

search(os.path.join(HERE, "img", "images", "search.png"))
