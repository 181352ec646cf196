#!/usr/bin/env python3
"""Draws the record viewer's icons, logo, splash image, arrows and loading animation with
ImageMagick's convert.

The images are simple on purpose: a rounded tile in the icon's colour with a short glyph or a
small drawing. Run it again after changing it; the files it writes are committed.
"""

import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu-Sans-Bold"
ACCENT = "#00b9f2"


def run(*args):
    subprocess.run(["convert", *args], check=True)


def tile(name, colour, glyph, size=32):
    point = int(size * (0.56 if len(glyph) == 1 else 0.4))
    run("-size", "%dx%d" % (size, size), "xc:none", "-fill", colour,
        "-draw", "roundrectangle 1,1 %d,%d 6,6" % (size - 2, size - 2), "-font", FONT, "-pointsize", str(point),
        "-fill", "white", "-gravity", "center", "-annotate", "+0+0", glyph, os.path.join(HERE, name + ".png"))


def tile_drawing(name, colour, *draw, size=32):
    run("-size", "%dx%d" % (size, size), "xc:none", "-fill", colour,
        "-draw", "roundrectangle 1,1 %d,%d 6,6" % (size - 2, size - 2), "-fill", "none", "-stroke", "white",
        "-strokewidth", "2", *draw, os.path.join(HERE, name + ".png"))


def arrow(name, points, colour, size=12):
    run("-size", "%dx%d" % (size, size), "xc:none", "-fill", colour, "-stroke", "none",
        "-draw", "polygon " + points, os.path.join(HERE, name + ".png"))


def sine_points(x0, y0, width, height, cycles=1.5, steps=40):
    pts = []
    for i in range(steps + 1):
        x = x0 + width * i / steps
        y = y0 - height * math.sin(2 * math.pi * cycles * i / steps)
        pts.append("%.1f,%.1f" % (x, y))
    return " ".join(pts)


# Actions.
tile("open", "#f0a830", "O")
tile("save", "#2a7fd4", "S")
tile("Plus", "#2e9e4f", "+")
tile("minus", "#c83c3c", "\u2212")
tile_drawing("RemoveCursors", "#8a8a8a", "-draw", "line 10,6 10,26", "-draw", "line 22,6 22,26",
             "-stroke", "#ff5050", "-strokewidth", "3", "-draw", "line 6,16 26,16")
tile_drawing("vector", "#7a4fd6", "-draw", "line 6,26 26,26", "-draw", "line 6,26 6,6",
             "-draw", "line 6,26 24,10", "-draw", "line 24,10 19,11", "-draw", "line 24,10 22,15")
tile_drawing("screenshot", "#6b7b8c", "-draw", "roundrectangle 5,10 27,25 2,2", "-draw", "circle 16,17 16,13",
             "-draw", "rectangle 11,7 17,10")
tile_drawing("clipboard", "#1f9e89", "-draw", "roundrectangle 8,7 24,27 2,2", "-draw", "rectangle 12,5 20,9",
             "-draw", "line 11,15 21,15", "-draw", "line 11,20 21,20")
tile("zoomin", ACCENT, "+")
tile("zoomout", ACCENT, "\u2212")
tile("zoomreset", ACCENT, "1:1")
tile("zoominh", "#0086b3", "\u2195+")
tile("zoomouth", "#0086b3", "\u2195\u2212")

# Window icon and splash image.
tile_drawing("logo", ACCENT, "-draw", "polyline " + sine_points(5, 16, 22, 8), size=32)
run("-size", "480x270", "gradient:%s-#0b1d2e" % ACCENT, "-fill", "none", "-stroke", "#ffffff60", "-strokewidth", "3",
    "-draw", "polyline " + sine_points(40, 200, 400, 30, cycles=4, steps=200), "-stroke", "none",
    "-font", FONT, "-pointsize", "44", "-fill", "white", "-gravity", "center", "-annotate", "+0-30", "KXviewer",
    "-pointsize", "16", "-annotate", "+0+20", "Disturbance record viewer", os.path.join(HERE, "waveform.png"))

# Arrows of the style sheet's combo boxes and scroll bars.
arrow("downarrow", "1,3 11,3 6,9", ACCENT)
arrow("downarrowdisabled", "1,3 11,3 6,9", "#aaaaaa")
arrow("uparrow", "1,9 11,9 6,3", ACCENT)
arrow("leftarrow", "9,1 9,11 3,6", ACCENT)
arrow("rightarrow", "3,1 3,11 9,6", ACCENT)

# Loading animation: twelve frames of a turning ring of dots.
with tempfile.TemporaryDirectory() as tmp:
    frames = []
    for f in range(12):
        draw = []
        for d in range(12):
            angle = 2 * math.pi * d / 12
            x = 50 + 34 * math.cos(angle)
            y = 50 + 34 * math.sin(angle)
            age = (d - f) % 12
            shade = int(255 * (1 - age / 12.0))
            draw += ["-fill", "rgba(0,185,242,%.2f)" % (shade / 255.0),
                     "-draw", "circle %.1f,%.1f %.1f,%.1f" % (x, y, x + 6, y)]
        path = os.path.join(tmp, "f%02d.png" % f)
        run("-size", "100x100", "xc:none", *draw, path)
        frames.append(path)
    run("-delay", "8", "-dispose", "Background", "-loop", "0", *frames, os.path.join(HERE, "loading.gif"))
