#!/usr/bin/env python3
"""Draws the tool-button images of the graph pop-out windows with ImageMagick's convert: a clipboard
for copying the graph and a camera for saving it as a picture. Run it again after changing it; the
PNG files it writes are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def run(*args):
    subprocess.run(["convert", *args], check=True)


def path(name):
    return os.path.join(HERE, name + ".png")


# A clipboard: a board with a clip at the top and three lines of text.
run("-size", "32x32", "xc:none",
    "-fill", "#8c5a3b", "-stroke", "none", "-draw", "roundrectangle 5,4 26,30 3,3",
    "-fill", "#f4f4f4", "-draw", "rectangle 8,8 23,27",
    "-fill", "#6b7b8c", "-draw", "roundrectangle 11,1 20,7 2,2",
    "-stroke", "#6b7b8c", "-strokewidth", "2", "-draw", "line 11,13 20,13", "-draw", "line 11,18 20,18",
    "-draw", "line 11,23 17,23", path("clipboard"))
# A camera: body, lens and the viewfinder bump.
run("-size", "32x32", "xc:none",
    "-fill", "#4a4a4a", "-stroke", "none", "-draw", "roundrectangle 2,9 29,27 3,3",
    "-draw", "rectangle 10,5 20,10",
    "-fill", "#00b9f2", "-stroke", "#f4f4f4", "-strokewidth", "2", "-draw", "circle 16,18 16,12",
    "-fill", "#e0b020", "-stroke", "none", "-draw", "rectangle 23,12 26,14", path("screenshot"))
