#!/usr/bin/env python3
"""Draws the column icons of the output matrix with ImageMagick's convert: an LED (a lit dome with
its two leads) and a relay (a coil box with its switching contact, on a light tile). Run it again after changing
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
# The relay columns: a coil and the contact it moves, on a light tile so that it reads on dark
# themes as well as light ones.
run("-size", "24x24", "xc:none",
    "-fill", "#e4e4e4", "-stroke", "#909090", "-strokewidth", "1", "-draw", "roundrectangle 0,0 23,23 4,4",
    "-fill", "none", "-stroke", "#303030", "-strokewidth", "1.5",
    "-draw", "rectangle 3,7 10,16", "-draw", "line 6.5,2 6.5,7", "-draw", "line 6.5,16 6.5,21",
    "-draw", "line 15,3 15,9", "-draw", "line 15,9 20,15", "-draw", "line 20,14 20,21",
    "-stroke", "#303030", "-strokewidth", "1", "-draw", "line 10,11.5 17,11.5",
    path("rele_t"))
