#!/usr/bin/env python3
"""Draws the logic editor's images with ImageMagick's convert: the search mark of the signal
chooser and the palette's element symbols (white line drawings on transparent ground, after the
IEC symbols). Run it again after changing a drawing; the PNG files it writes are committed."""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu-Sans"


def run(*args):
    subprocess.run(["convert", *args], check=True)


def search(path):
    run("-size", "32x32", "xc:none", "-stroke", "#404040", "-strokewidth", "3", "-fill", "none",
        "-draw", "circle 13,13 13,4", "-strokewidth", "5", "-draw", "line 20,20 28,28", path)


search(os.path.join(HERE, "img", "images", "search.png"))
