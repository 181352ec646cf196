#!/usr/bin/env python3
"""Draws the column icons of the output matrix with ImageMagick's convert: an LED (a lit dome with
its two leads) and a relay (a coil box with its switching contact). Run it again after changing
it; the PNG files it writes are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def run(*args):
    subprocess.run(["convert", *args], check=True)


def path(name):
    return os.path.join(HERE, name + ".png")


# The LED columns: user LEDs, user-button LEDs and the alarm signal.
run("-size", "24x24", "xc:none",
    "-stroke", "#505050", "-strokewidth", "1.5", "-draw", "line 9,17 9,23", "-draw", "line 15,17 15,23",
    "-fill", "#f04030", "-stroke", "#802018", "-strokewidth", "1",
    "-draw", "path 'M 5,17 L 5,9 A 7,7 0 0,1 19,9 L 19,17 Z'",
    "-fill", "#ffffff80", "-stroke", "none", "-draw", "ellipse 9,8 2,3 0,360",
    path("ledi"))
# The relay columns: a coil and the contact it moves.
run("-size", "24x24", "xc:none",
    "-fill", "none", "-stroke", "#404040", "-strokewidth", "1.5",
    "-draw", "rectangle 2,7 10,17", "-draw", "line 6,2 6,7", "-draw", "line 6,17 6,22",
    "-draw", "line 14,5 14,10", "-draw", "line 14,10 21,15", "-draw", "line 21,14 21,19",
    "-stroke", "#404040", "-strokewidth", "1", "-draw", "line 10,12 17,12",
    path("rele_t"))
