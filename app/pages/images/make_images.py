#!/usr/bin/env python3
"""Draws the images of the settings pages with ImageMagick's convert: the read-only bit indicator,
the orange down arrow of a changed option box, the up arrow and the search glass. Run it again after
changing it; the PNG files it writes are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def run(*args):
    subprocess.run(["convert", *args], check=True)


def path(name):
    return os.path.join(HERE, name + ".png")


# A clear bit of a read-only bit field: a hollow grey ring beside the filled "online" dot.
run("-size", "16x16", "xc:none", "-fill", "#e8e8e8", "-stroke", "#808080", "-strokewidth", "1.5",
    "-draw", "circle 8,8 8,2", path("oxline"))
# The drop-down arrow of an option box whose value differs from the saved one.
run("-size", "12x8", "xc:none", "-fill", "#ff6633", "-stroke", "none", "-draw", "polygon 1,1 11,1 6,7",
    path("downarrowc"))
# The pop-out button's arrow: light with a dark rim, so that it shows on the dark buttons of the
# program's own look and on light system ones.
run("-size", "12x8", "xc:none", "-fill", "#e8e8e8", "-stroke", "#303030", "-strokewidth", "0.8",
    "-draw", "polygon 1,7 11,7 6,1", path("uparrow"))
# A magnifying glass for the filter fields.
run("-size", "16x16", "xc:none", "-fill", "none", "-stroke", "#505050", "-strokewidth", "2",
    "-draw", "circle 6.5,6.5 6.5,2", "-strokewidth", "2.5", "-draw", "line 9.5,9.5 14,14", path("search"))

# Menu icons the sample relay's GUI description names for its tabs and side-bar entries: a rounded
# tile with a short glyph, as the program's own icons.
MENU_ICONS = {
    "general": ("#2a7fd4", "G"), "protection": ("#c83c3c", "P"), "group": ("#d4572a", "SG"),
    "breaker": ("#3b8c3b", "CB"), "io": ("#6b7b8c", "IO"), "di": ("#1f9e89", "DI"), "do": ("#b8478f", "DO"),
    "matrix": ("#7a4fd6", "M"), "block": ("#8c5a3b", "B"), "measurements": ("#00b9f2", "~"),
    "recorder": ("#c83c3c", "DR"), "events": ("#e0b020", "E"), "info": ("#6b7b8c", "i"),
    "registers": ("#5a6fd6", "FR"), "overview": ("#2e9e4f", "\u2261"),
}
for name, (colour, glyph) in MENU_ICONS.items():
    point = 18 if len(glyph) == 1 else 12
    run("-size", "32x32", "xc:none", "-fill", colour, "-draw", "roundrectangle 1,1 30,30 6,6",
        "-font", "DejaVu-Sans-Bold", "-pointsize", str(point), "-fill", "white", "-gravity", "center",
        "-annotate", "+0+0", glyph, path(name))
