#!/usr/bin/env python3
"""Draws the program's icons, logos and splash images with ImageMagick's convert.

The images are simple on purpose: a rounded tile in the icon's colour with a short glyph. Run it
again after changing the table; the PNG files it writes are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu-Sans-Bold"

# name: (tile colour, glyph)
ICONS = {
    "open": ("#f0a830", "O"), "save": ("#2a7fd4", "S"), "saveas": ("#2a7fd4", "S+"), "close": ("#8a8a8a", "x"),
    "exit": ("#c83c3c", "Q"), "getkxs": ("#1f9e89", "G"), "writeallsettings": ("#d4572a", "W"),
    "writesettings": ("#d4572a", "Wc"), "synctime": ("#5a6fd6", "T"), "timezone": ("#5a6fd6", "TZ"),
    "timer": ("#5a6fd6", "Ti"), "clearevents": ("#8a8a8a", "E"), "comm": ("#00b9f2", "C"),
    "resetfacset": ("#c83c3c", "R"), "lan": ("#7a4fd6", "L"), "login": ("#2e9e4f", "Li"),
    "bullet": ("#00b9f2", "\u2022"), "dr": ("#b8478f", "DR"), "kxv": ("#b8478f", "KX"), "list": ("#6b7b8c", "\u2261"),
    "mimic": ("#3b8c3b", "M"), "logic": ("#8c5a3b", "&"), "project": ("#6b7b8c", "P"), "wiz": ("#9e6b1f", "Wz"),
    "settings": ("#6b7b8c", "\u2699"), "uf": ("#c83c3c", "FW"), "ftp": ("#1f9e89", "F"), "device": ("#2a7fd4", "D"),
    "history": ("#6b7b8c", "H"), "alarm": ("#e0b020", "!"), "send": ("#00b9f2", "\u27a4"),
    "modbusmap": ("#00b9f2", "MB"), "rec": ("#c83c3c", "\u25cf"), "printactive": ("#4a4a4a", "Pa"),
    "print": ("#4a4a4a", "Pr"), "compare": ("#6b7b8c", "\u2194"), "hide": ("#00000000", "\u25c0"), "show": ("#00000000", "\u25b6"),
    "lock_lv0": ("#8a8a8a", "\u25a3"), "lock_lv1": ("#e0b020", "\u25a3"),
    "lock_lv2": ("#e07b20", "\u25a3"), "lock_lv3": ("#2e9e4f", "\u25a3"),
    "lock_l2": ("#2e9e4f", "\u25a3"), "cert": ("#2a7fd4", "\u2713"), "warning": ("#e0b020", "!"),
    "plus": ("#2e9e4f", "+"), "minus": ("#c83c3c", "\u2212"), "refresh": ("#2a7fd4", "\u21bb"),
    "close_button": ("#8a8a8a", "\u00d7"),
}


def run(*args):
    subprocess.run(["convert", *args], check=True)


def tile(path, colour, glyph, size=32):
    transparent = colour.endswith("00000000")
    draw = [] if transparent else ["-fill", colour, "-draw", "roundrectangle 1,1 %d,%d 6,6" % (size - 2, size - 2)]
    ink = "#00b9f2" if transparent else "white"
    point = int(size * (0.56 if len(glyph) == 1 else 0.4))
    run("-size", "%dx%d" % (size, size), "xc:none", *draw, "-font", FONT, "-pointsize", str(point), "-fill", ink,
        "-gravity", "center", "-annotate", "+0+0", glyph, path)


def dot(path, colour, size=16):
    run("-size", "%dx%d" % (size, size), "xc:none", "-fill", colour, "-stroke", "#404040",
        "-draw", "circle %d,%d %d,2" % (size // 2, size // 2, size // 2), path)


def logo(path, text, colour, width, height, background="none"):
    run("-size", "%dx%d" % (width, height), "xc:%s" % background, "-font", FONT, "-pointsize", str(int(height * 0.6)),
        "-fill", colour, "-gravity", "center", "-annotate", "+0+0", text, path)


def splash(path, title, colour):
    run("-size", "480x270", "gradient:%s-#0b1d2e" % colour, "-font", FONT, "-pointsize", "44", "-fill", "white",
        "-gravity", "center", "-annotate", "+0-20", title, "-pointsize", "16", "-annotate", "+0+40",
        "Protection relay configuration", path)


for name, (colour, glyph) in ICONS.items():
    tile(os.path.join(HERE, name + ".png"), colour, glyph)
# The colour buttons' icons belong to the base layer (app/base), which every subsystem may use.
BASE_IMAGES = os.path.join(HERE, "..", "..", "base", "images")
for name, (colour, glyph) in {"textcolorwheel": ("#d4572a", "A"), "colorwheel": ("#2e9e4f", "\u25d0")}.items():
    tile(os.path.join(BASE_IMAGES, name + ".png"), colour, glyph)
dot(os.path.join(HERE, "offline.png"), "#ee3b3b")
dot(os.path.join(HERE, "online.png"), "#11cc23")
# Access-level indicator: one to four bars lit.
for level in range(4):
    draw = []
    for bar in range(4):
        fill = "#ff6633" if bar <= level else "#d0d0d0"
        draw += ["-fill", fill, "-draw", "rectangle %d,2 %d,9" % (bar * 8, bar * 8 + 5)]
    run("-size", "30x10", "xc:none", *draw, os.path.join(HERE, "st_%d.png" % level))
tile(os.path.join(HERE, "a.png"), "#00b9f2", "K", 128)
logo(os.path.join(HERE, "logo_small.png"), "Tovenz", "#00b9f2", 110, 25)
logo(os.path.join(HERE, "lumo.png"), "LUMO", "#e07b20", 128, 128)
logo(os.path.join(HERE, "lumo_small.png"), "LUMO", "#e07b20", 80, 25)
logo(os.path.join(HERE, "orvo.png"), "ORVO", "#2e9e4f", 128, 128)
logo(os.path.join(HERE, "vardalogo02.png"), "VARDA", "#8d8d8d", 90, 25)
logo(os.path.join(HERE, "vardalogo03.png"), "V", "#8d8d8d", 64, 64)
logo(os.path.join(HERE, "varda_viewer.png"), "Vv", "#8d8d8d", 32, 32)
logo(os.path.join(HERE, "salvint.png"), "Salvint", "#5a6fd6", 120, 40)
logo(os.path.join(HERE, "salvint_square.png"), "S", "#5a6fd6", 64, 64)
splash(os.path.join(HERE, "splash.png"), "Kalvento", "#00b9f2")
splash(os.path.join(HERE, "lumo_splash.png"), "Kalvento LUMO", "#e07b20")
splash(os.path.join(HERE, "orvo_splash.png"), "Kalvento ORVO", "#2e9e4f")
splash(os.path.join(HERE, "halvex_splash.png"), "Kalvento Salvint", "#5a6fd6")
# The older carousel designer's pictures of its view types.
for name, (colour, glyph) in {"mimicview": ("#3b8c3b", "M"), "ledsview": ("#e07b20", "\u25cf\u25cf"),
                              "timeview": ("#5a6fd6", "\u25d4"), "eventsview": ("#6b7b8c", "Ev"),
                              "favoritesview": ("#e0b020", "\u2605"), "alarmview": ("#c83c3c", "!")}.items():
    tile(os.path.join(HERE, name + ".png"), colour, glyph, 96)
# The access-level dialogs' pictures belong to the relay operation dialogs. The locks are an opaque
# black shape on a transparent ground: the dialog greys every other pixel for the disabled form.
OPERATION_IMAGES = os.path.join(HERE, "..", "..", "operation", "images")


def lock(path, shackle):
    run("-size", "20x20", "xc:none", "+antialias", "-fill", "none", "-stroke", "black", "-strokewidth", "2",
        "-draw", shackle, "-stroke", "none", "-fill", "black", "-draw", "rectangle 3,9 16,18", path)


lock(os.path.join(OPERATION_IMAGES, "lock_l.png"), "arc 5,2 14,16 180,360 line 5,9 5,6 line 14,9 14,6")
lock(os.path.join(OPERATION_IMAGES, "lock_u.png"), "arc 10,0 19,14 180,360 line 10,7 10,5")
run("-size", "20x20", "xc:none", "-fill", "none", "-stroke", "#b8860b", "-strokewidth", "2",
    "-draw", "circle 6,10 6,6", "-draw", "line 10,10 18,10", "-draw", "line 15,10 15,14", "-draw", "line 18,10 18,13",
    os.path.join(OPERATION_IMAGES, "key.png"))
run("-size", "20x20", "xc:none", "-fill", "#2a7fd4", "-stroke", "#1a4f84", "-draw", "polygon 4,13 13,4 16,7 7,16",
    "-fill", "#f0c070", "-draw", "polygon 4,13 7,16 3,17", os.path.join(OPERATION_IMAGES, "pencil.png"))
# The login dialog's error mark: a small red cross.
run("-size", "30x30", "xc:none", "-stroke", "#d42a2a", "-strokewidth", "4", "-draw", "line 8,8 22,22",
    "-draw", "line 22,8 8,22", os.path.join(OPERATION_IMAGES, "check.png"))
# The event window's fold button: the history shown (down) and folded away (right).
run("-size", "16x16", "xc:none", "-fill", "#404040", "-draw", "polygon 3,5 13,5 8,11",
    os.path.join(OPERATION_IMAGES, "downarrow.png"))
run("-size", "16x16", "xc:none", "-fill", "#404040", "-draw", "polygon 5,3 11,8 5,13",
    os.path.join(OPERATION_IMAGES, "rightarrow.png"))

# The front panel's key faces: SVG text whose symbols and lettering are "#ffffff", which the panel
# view replaces with the theme's colour before it renders them. A thin frame marks the key's edge.
BUTTONS = os.path.join(HERE, "buttons")
INK = "#ffffff"


def lettering(text, y=35, size=18):
    return ('<text x="28" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="%d" '
            'text-anchor="middle" fill="%s">%s</text>' % (y, size, INK, text))


def polygon(points):
    return '<polygon points="%s" fill="%s"/>' % (points, INK)


FACES = {
    "1": '<rect x="25" y="14" width="6" height="28" fill="%s"/>' % INK,
    "0": '<circle cx="28" cy="28" r="12" fill="none" stroke="%s" stroke-width="5"/>' % INK,
    "lr": lettering("L", 22, 15) + '<rect x="16" y="26" width="24" height="3" fill="%s"/>' % INK
    + lettering("R", 45, 15),
    "ctrl": lettering("Ctrl", 34, 16),
    "left": polygon("14,28 38,14 38,42"),
    "up": polygon("28,14 42,38 14,38"),
    "down": polygon("14,18 42,18 28,42"),
    "right": polygon("42,28 18,14 18,42"),
    "back": '<path d="M40 38 V24 H22" fill="none" stroke="%s" stroke-width="4"/>' % INK + polygon("22,15 12,24 22,33"),
    "ok": lettering("OK"),
    "home": polygon("28,12 12,27 17,27 17,42 39,42 39,27 44,27"),
    "lock": '<rect x="17" y="27" width="22" height="16" fill="%s"/>' % INK
    + '<path d="M21 27 V21 A7 7 0 0 1 35 21 V27" fill="none" stroke="%s" stroke-width="4"/>' % INK,
}
for n in range(1, 13):
    FACES["f%d" % n] = lettering("F%d" % n)

os.makedirs(BUTTONS, exist_ok=True)
for name, symbol in FACES.items():
    with open(os.path.join(BUTTONS, "button_%s.svg" % name), "w", encoding="ascii") as svg:
        svg.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="56" height="56" '
                  'viewBox="0 0 56 56">\n'
                  '<rect x="3" y="3" width="50" height="50" rx="8" fill="none" stroke="%s" stroke-width="3"/>\n'
                  '%s\n</svg>\n' % (INK, symbol))

# The rear panel's pictures: the case of each size and one picture per card and terminal variant,
# at the sizes the panel places them by. A card is a dark plate with a column of terminals and its
# name at the foot; the "_s" and "_r" variants differ in their terminals' colour.
RELAY_IMAGES = os.path.join(OPERATION_IMAGES, "relay")
CARDS = {
    "slotdefault": (100, 384, "BASE"), "slotdefault_s": (100, 384, "BASE"), "slotdefault2": (100, 384, "BASE"),
    "slotdefault2_s": (101, 384, "BASE"), "slotdi": (75, 252, "DI"), "slotdi_s": (75, 252, "DI"),
    "slotdo": (75, 252, "DO"), "slotdo_s": (75, 252, "DO"), "slotarc": (75, 254, "ARC"), "slotarc_s": (75, 252, "ARC"),
    "slotcurrent": (139, 250, "I"), "slotcurrent_r": (139, 250, "I"), "slotvoltage": (85, 224, "U"),
    "slotvoltage_s": (85, 224, "U"), "slotrtd": (80, 249, "RTD"), "slotmain": (75, 252, "mA in"),
    "slotmain_s": (80, 252, "mA in"), "slotmaout": (75, 252, "mA out"), "slotmaout_s": (80, 252, "mA out"),
    "slotserial": (76, 254, "COM"), "slotdoublelc": (76, 254, "LC"), "slotg": (75, 252, "G"), "sloth": (75, 252, "H"),
    "slotk": (75, 252, "K"), "slotq": (75, 252, "Q"), "slotvoltagedi": (75, 252, "U+DI"), "slothso": (75, 252, "HSO"),
    "slothso_s": (75, 252, "HSO"),
}


def relay_card(name, width, height, title):
    screw = {"_s": "#c8a040", "_r": "#40a0c8"}.get(name[-2:], "#909090")
    draw = ["-fill", "#2b2f33", "-stroke", "#101214", "-draw", "rectangle 0,0 %d,%d" % (width - 1, height - 1),
            "-stroke", "none", "-fill", screw]
    for y in range(20, height - 30, 16):
        draw += ["-draw", "circle %d,%d %d,%d" % (width - 12, y, width - 8, y)]
    run("-size", "%dx%d" % (width, height), "xc:none", *draw, "-font", FONT, "-pointsize", "10", "-fill", "white",
        "-gravity", "south", "-annotate", "+0+8", title, os.path.join(RELAY_IMAGES, name + ".png"))


os.makedirs(RELAY_IMAGES, exist_ok=True)
for card_name, (card_width, card_height, card_title) in CARDS.items():
    relay_card(card_name, card_width, card_height, card_title)
for case_name, case_width in (("relay", 410), ("relay_450", 742), ("relay_430", 597)):
    run("-size", "%dx571" % case_width, "xc:#5b6470", "-fill", "#3a4048", "-stroke", "#23272c",
        "-draw", "roundrectangle 30,25 %d,545 8,8" % (case_width - 31), os.path.join(RELAY_IMAGES, case_name + ".png"))
# The recorder's stop button, the record list's download and the change log's clear.
for name, (colour, glyph) in {"stop": ("#4a4a4a", "\u25a0"), "download": ("#2e9e4f", "\u2193"),
                              "clear": ("#8a8a8a", "\u2715")}.items():
    tile(os.path.join(HERE, name + ".png"), colour, glyph)
# The tick of a checked box: dark on the box's light fill, so a ticked box never reads as disabled.
run("-size", "12x12", "xc:none", "-fill", "none", "-stroke", "#1b1b1f", "-strokewidth", "2",
    "-draw", "polyline 2,6 5,9 10,3", os.path.join(HERE, "tick.png"))
