#!/usr/bin/env python3
"""Draws the wizards' pictures with ImageMagick's convert and synthesises their sounds.

As app/resources/images/make_images.py does for the program's icons: simple shapes on purpose, flat colours
so that the files stay small. Run it again after changing a drawing; the files it writes are committed.

  res/                 status icons, info icons and cursor, the disclaimer figures (plain and "_b") and sounds
  ../ws/images/        the wizard selector's machine pictures and its centre figure
"""

import math
import os
import struct
import subprocess
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
SELECTOR = os.path.join(HERE, "..", "ws", "images")
FONT = "DejaVu-Sans-Bold"

# The maker's colour, as in the program's own icons.
MAKER = "#00b9f2"


def run(*args):
    subprocess.run(["convert", *args], check=True)


def save(path, width, height, mvg, background="none", extra=()):
    """One picture: the MVG primitives drawn on a background, cut down to a palette of flat colours (the
    drawings have few) and written without time stamps."""
    run("-size", "%dx%d" % (width, height), "xc:%s" % background, "-draw", "\n".join(mvg), *extra,
        "-dither", "None", "-colors", "128", "-depth", "8", "-strip", "-define", "png:exclude-chunks=date,time", path)


def caption(text, colour, y, size):
    return ["-font", FONT, "-pointsize", str(size), "-fill", colour, "-gravity", "north", "-annotate",
            "+0+%d" % y, text]


def group(mvg, dx=0.0, dy=0.0, scale=1.0):
    return ["push graphic-context", "translate %g,%g" % (dx, dy), "scale %g,%g" % (scale, scale), *mvg,
            "pop graphic-context"]


def style(fill, stroke="none", width=1.0):
    return ["fill %s" % fill, "stroke %s" % stroke, "stroke-width %g" % width]


def poly(points):
    return "polygon " + " ".join("%g,%g" % p for p in points)


# ---------------------------------------------------------------------------------------------- selector


def card(lit):
    """The tile behind a machine: dark, and lifted with a bright edge while the pointer is over it."""
    if lit:
        return [*style("#24415e", MAKER, 4), "roundrectangle 3,3 296,254 16,16"]
    return [*style("#1b2836", "#34495e", 2), "roundrectangle 2,2 297,255 16,16"]


def transformer(lit):
    tank, fin, dark = ("#9fb0bd", "#8596a3", "#56646f") if lit else ("#7f8c96", "#6c7882", "#46525b")
    porcelain = "#b5651d" if lit else "#8f4f17"
    mvg = card(lit)
    mvg += [*style("#3b3b3b"), "rectangle 52,196 248,206"]
    # Radiator banks on both sides of the tank, with their header pipes.
    for left in (44, 218):
        mvg += [*style(dark), "rectangle %d,108 %d,112" % (left, left + 38),
                "rectangle %d,182 %d,186" % (left, left + 38)]
        for i in range(6):
            x = left + 2 + i * 6
            mvg += [*style(fin, dark, 1), "rectangle %d,112 %d,182" % (x, x + 4)]
    mvg += [*style(tank, dark, 2), "rectangle 84,98 216,196"]
    mvg += [*style(dark), "rectangle 78,90 222,98"]
    # Nameplate and earthing terminal.
    mvg += [*style("#dfe6ec", dark, 1), "rectangle 132,130 168,150", *style(dark),
            "line 138,136 162,136", "line 138,141 162,141", "line 138,146 154,146"]
    # Conservator on its supports, with the pipe to the tank.
    mvg += [*style(dark, dark, 3), "line 70,70 70,90", "line 112,70 112,90", "line 100,72 120,90"]
    mvg += [*style(tank, dark, 2), "roundrectangle 52,48 130,72 12,12"]
    # Three tall high-voltage bushings and three short low-voltage ones.
    for x in (150, 178, 206):
        mvg += [*style(dark), "rectangle %d,84 %d,90" % (x - 7, x + 7)]
        for i in range(7):
            y = 82 - i * 7
            mvg += [*style(porcelain, "#5a300c", 1), "ellipse %d,%d 8,3 0,360" % (x, y)]
        mvg += [*style("#c9c9c9", "#555555", 1), "rectangle %d,26 %d,34" % (x - 2, x + 2)]
    for x in (92, 104, 116):
        mvg += [*style(porcelain, "#5a300c", 1), "ellipse %d,86 4,2 0,360" % x, "ellipse %d,82 4,2 0,360" % x,
                *style("#c9c9c9"), "rectangle %d,75 %d,80" % (x - 1, x + 1)]
    return mvg


def generator(lit):
    engine, alternator, dark = ("#e8b93a", "#3f86c8", "#3d4a55") if lit else ("#bf9530", "#2f6aa0", "#2c3640")
    mvg = card(lit)
    mvg += [*style("#3b3b3b"), "rectangle 28,188 272,200", *style("#555555"), "rectangle 34,200 44,206",
            "rectangle 256,200 266,206"]
    # Radiator with its grille at the front of the engine.
    mvg += [*style(dark, "#1c232a", 2), "rectangle 30,92 52,188"]
    for y in range(98, 186, 7):
        mvg += [*style("none", "#77838e", 1), "line 33,%d 49,%d" % (y, y)]
    # Engine block, rocker cover and the exhaust with its silencer.
    mvg += [*style(engine, "#6b5216", 2), "rectangle 52,112 150,188", *style(dark, "#1c232a", 1),
            "rectangle 60,96 142,112"]
    for x in range(66, 142, 14):
        mvg += [*style("#6f7b86"), "rectangle %d,99 %d,109" % (x, x + 8)]
    mvg += [*style("#6f7b86", "#3a3a3a", 1), "rectangle 128,56 136,96", *style("#8d98a1", "#3a3a3a", 1),
            "roundrectangle 118,42 146,64 5,5"]
    mvg += [*style("#4a4a4a"), "rectangle 62,130 140,136", "rectangle 62,150 140,156"]
    # Coupling, alternator with its end bell, terminal box and control panel.
    mvg += [*style("#6f7b86", "#3a3a3a", 1), "rectangle 150,136 162,166"]
    mvg += [*style(alternator, "#173a5a", 2), "roundrectangle 162,110 250,188 10,10",
            *style(alternator, "#173a5a", 2), "roundrectangle 244,122 262,176 6,6"]
    for y in range(120, 182, 10):
        mvg += [*style("none", "#173a5a", 1), "line 170,%d 240,%d" % (y, y)]
    mvg += [*style(dark, "#1c232a", 2), "rectangle 176,68 236,110", *style("#9fe870"), "circle 188,80 188,84",
            *style("#ff6b4a"), "circle 202,80 202,84", *style("#dfe6ec"), "rectangle 184,90 228,102"]
    return mvg


def motor(lit):
    body, dark = ("#3f9e6a", "#1f5236") if lit else ("#2f7d52", "#184029")
    steel = "#b7c0c7" if lit else "#939ca3"
    mvg = card(lit)
    mvg += [*style("#3b3b3b"), "rectangle 40,196 250,206"]
    # Feet, body with its cooling ribs, fan cowl, shaft end with key, terminal box and lifting eye.
    mvg += [*style(dark), "rectangle 74,178 112,198", "rectangle 168,178 206,198"]
    mvg += [*style(body, dark, 2), "roundrectangle 62,86 226,184 12,12"]
    for y in range(94, 180, 8):
        mvg += [*style("none", dark, 2), "line 70,%d 218,%d" % (y, y)]
    mvg += [*style(body, dark, 2), "roundrectangle 30,94 66,176 10,10"]
    for r in (8, 16, 24):
        mvg += [*style("none", dark, 2), "circle 48,135 %d,135" % (48 + r)]
    mvg += [*style(body, dark, 2), "rectangle 226,112 238,158", *style(steel, "#4a5157", 2),
            "rectangle 238,127 276,143", *style("#4a5157"), "rectangle 250,127 266,131"]
    mvg += [*style(body, dark, 2), "rectangle 118,60 170,86", *style(dark), "rectangle 126,66 162,72"]
    mvg += [*style("none", steel, 4), "circle 198,76 198,84", *style(steel), "rectangle 194,82 202,88"]
    return mvg


def selector_pictures():
    for name, draw, title in (("traf", transformer, "Transformer"), ("gen", generator, "Generator"),
                              ("motor", motor, "Motor")):
        for suffix, lit in (("n", False), ("s", True)):
            colour = "white" if lit else "#c7d3dd"
            save(os.path.join(SELECTOR, "wiz_%s_%s.png" % (name, suffix)), 300, 258, draw(lit),
                 extra=caption(title, colour, 214, 22))


# ------------------------------------------------------------------------------------------- the wizard
# One figure, drawn in a box of 128 x 258 units: the selector shows it at that size, the disclaimer at three
# times it. `pose` says where its free arm points, `face` how it looks, `emblem` what the staff's head shows.

ROBE, ROBE_DARK, HAT, SKIN, BEARD = "#5b3c99", "#3d2670", "#2c3e91", "#f2c9a0", "#eeeeee"


def star(cx, cy, r):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return [*style("#ffd84a"), poly(points)]


def arm(shoulder, hand):
    """A sleeve from the shoulder to the hand, with the hand at its end."""
    (sx, sy), (hx, hy) = shoulder, hand
    length = math.hypot(hx - sx, hy - sy) or 1.0
    nx, ny = -(hy - sy) / length, (hx - sx) / length
    w0, w1 = 9.0, 6.0
    sleeve = [(sx + nx * w0, sy + ny * w0), (hx + nx * w1, hy + ny * w1), (hx - nx * w1, hy - ny * w1),
              (sx - nx * w0, sy - ny * w0)]
    return [*style(ROBE, ROBE_DARK, 1.5), poly(sleeve), *style(SKIN, "#b98a60", 1),
            "circle %g,%g %g,%g" % (hx, hy, hx + 5, hy)]


def finger(hand, direction):
    (hx, hy), (dx, dy) = hand, direction
    return [*style("none", "#b98a60", 4), "line %g,%g %g,%g" % (hx, hy, hx + dx * 10, hy + dy * 10),
            *style("none", SKIN, 2.5), "line %g,%g %g,%g" % (hx, hy, hx + dx * 10, hy + dy * 10)]


def staff(x_top, y_top, x_bottom, y_bottom, emblem):
    mvg = [*style("none", "#5a3a1a", 5), "line %g,%g %g,%g" % (x_top, y_top, x_bottom, y_bottom),
           *style("none", "#8a5a2a", 2.5), "line %g,%g %g,%g" % (x_top, y_top, x_bottom, y_bottom)]
    if emblem:
        # The maker's emblem: a blue disc with a white "T" and a ring.
        mvg += [*style(MAKER, "white", 1.5), "circle %g,%g %g,%g" % (x_top, y_top - 8, x_top + 10, y_top - 8),
                *style("white"), "rectangle %g,%g %g,%g" % (x_top - 6, y_top - 14, x_top + 6, y_top - 11),
                "rectangle %g,%g %g,%g" % (x_top - 1.5, y_top - 14, x_top + 1.5, y_top - 1)]
    else:
        mvg += [*style("#c9b6ff", "#7b62c9", 1.5), "circle %g,%g %g,%g" % (x_top, y_top - 8, x_top + 9, y_top - 8),
                *style("white"), "circle %g,%g %g,%g" % (x_top - 3, y_top - 11, x_top - 1, y_top - 11)]
    return mvg


def face(kind):
    mvg = [*style(SKIN, "#b98a60", 1), "circle 64,94 82,94"]
    if kind == "shut":
        mvg += [*style("none", "#3a2a20", 1.6), "line 54,92 60,92", "line 68,92 74,92"]
    elif kind == "smile":
        mvg += [*style("none", "#3a2a20", 1.6), "arc 53,89 61,95 180,360", "arc 67,89 75,95 180,360"]
    else:
        mvg += [*style("white", "#3a2a20", 1), "ellipse 57,92 3.4,3.8 0,360", "ellipse 71,92 3.4,3.8 0,360",
                *style("#2a1a10"), "circle 57.6,92.6 58.9,92.6", "circle 71.6,92.6 72.9,92.6"]
    mvg += [*style("#e8a77e"), "circle 64,98 66.8,98"]
    # Beard and moustache; a smile shows through a gap in it.
    mvg += [*style(BEARD, "#b8b8b8", 1), poly([(46, 98), (52, 104), (64, 106), (76, 104), (82, 98), (80, 122),
                                               (70, 142), (64, 150), (58, 142), (48, 122)])]
    mvg += [*style(BEARD, "#b8b8b8", 1), "ellipse 58,103 7,3 0,360", "ellipse 70,103 7,3 0,360"]
    if kind == "smile":
        mvg += [*style("#7a2a2a", "#3a2a20", 1), "arc 56,104 72,114 0,180"]
    return mvg


def wizard(pose="rest", look="open", emblem=False):
    mvg = []
    # Robe with its hem, belt and stars.
    mvg += [*style(ROBE, ROBE_DARK, 1.5), poly([(44, 108), (84, 108), (106, 240), (22, 240)])]
    mvg += [*style(ROBE_DARK), "rectangle 33,160 95,167"]
    mvg += star(44, 200, 5) + star(86, 214, 4) + star(62, 186, 3.5)
    mvg += [*style("#2a1a40"), "ellipse 50,244 12,5 0,360", "ellipse 80,244 12,5 0,360"]
    # The staff stands in the hand on the viewer's right, except when that hand points at the motor.
    if pose == "motor":
        mvg += staff(20, 112, 26, 246, emblem) + arm((46, 118), (22, 142))
        mvg += arm((82, 118), (116, 112)) + finger((116, 112), (1, -0.1))
    else:
        mvg += staff(108, 70, 104, 246, emblem) + arm((82, 118), (106, 138))
        if pose == "gen":
            mvg += arm((46, 116), (20, 58)) + finger((20, 58), (-0.15, -1))
        elif pose == "traf":
            mvg += arm((46, 118), (10, 112)) + finger((10, 112), (-1, -0.1))
        else:
            mvg += arm((46, 118), (26, 150))
    mvg += face(look)
    # Hat with its brim and a star.
    mvg += [*style(HAT, "#1a265e", 1.5), poly([(34, 80), (58, 30), (66, 10), (84, 4), (74, 16), (72, 40), (96, 80)]),
            *style(HAT, "#1a265e", 1.5), "ellipse 64,80 40,7 0,360"]
    mvg += star(62, 54, 6)
    return mvg


def selector_figures():
    for name, pose in (("wiz", "rest"), ("wiz_gen", "gen"), ("wiz_traf", "traf"), ("wiz_motor", "motor")):
        save(os.path.join(SELECTOR, name + ".png"), 128, 258, wizard(pose))


def bubble():
    """The speech bubble of the third disclaimer figure; its words go on after the drawing."""
    return [*style("white", "#3a3a3a", 4), "roundrectangle 560,70 1200,330 40,40",
            *style("white", "none"), poly([(640, 318), (700, 318), (560, 420)]),
            *style("none", "#3a3a3a", 4), "line 640,330 560,420", "line 560,420 700,330"]


def disclaimer_figures():
    words = ["-font", FONT, "-pointsize", "46", "-fill", "#3a2a60", "-gravity", "northwest", "-annotate",
             "+610+110", "Nice try!\nThis message is not\nactually optional."]
    for suffix, emblem in (("", True), ("_b", False)):
        for number, look, talk in (("01", "open", False), ("02", "shut", False), ("03", "smile", True)):
            mvg = group(wizard("rest", look, emblem), 120, 20, 3.15)
            if talk:
                mvg += bubble()
            save(os.path.join(HERE, "wiz_%s%s.png" % (number, suffix)), 1228, 842, mvg,
                 extra=words if talk else ())


# -------------------------------------------------------------------------------------------- the icons


def trafo_status(name, colour, glyph):
    """A current transformer's rating: a disc in the rating's colour with a ring core on a conductor."""
    mvg = [*style(colour, "white", 5), "circle 50,50 50,5", *style("none", "white", 6), "circle 50,33 50,19",
           *style("white"), "rectangle 16,30 84,36"]
    mvg += [*style("white"), *glyph]
    save(os.path.join(HERE, name + ".png"), 100, 100, mvg)


def icons():
    trafo_status("trafo_green", "#2e9e4f", ["path 'M 36,74 L 46,84 L 66,62 L 61,58 L 46,75 L 41,69 Z'"])
    trafo_status("trafo_yellow", "#d9a400", ["rectangle 46,62 54,80", "rectangle 46,84 54,90"])
    trafo_status("trafo_red", "#d13b3b", ["path 'M 37,64 L 43,58 L 50,65 L 57,58 L 63,64 L 56,71 L 63,78 "
                                          "L 57,84 L 50,77 L 43,84 L 37,78 L 44,71 Z'"])
    # The fault-current warnings: caution beyond the relay's accuracy, danger beyond its measuring limit.
    save(os.path.join(HERE, "c_caution.png"), 100, 100,
         [*style("#f0c020", "#6b5000", 4), poly([(50, 6), (95, 90), (5, 90)]), *style("#2a2a2a"),
          "roundrectangle 45,34 55,68 3,3", "circle 50,79 50,85"])
    save(os.path.join(HERE, "c_danger.png"), 100, 100,
         [*style("#d62020", "#5a0000", 4), poly([(50, 6), (95, 90), (5, 90)]), *style("white"),
          poly([(56, 28), (36, 60), (48, 60), (42, 84), (64, 50), (52, 50), (60, 28)])])
    # Info mode: the button's icons (the main window's documentation command shows the light one too) and
    # the cursor (its hot spot is its centre).
    save(os.path.join(HERE, "info.png"), 32, 32, [*style("#2a7fd4"), "roundrectangle 1,1 30,30 6,6"],
         extra=["-font", FONT, "-pointsize", "17", "-fill", "white", "-gravity", "center", "-annotate", "+0+0", "i"])
    save(os.path.join(HERE, "info_dark.png"), 16, 16,
         [*style("#1d4f80"), "roundrectangle 0,0 15,15 3,3", *style("white"), "rectangle 7,6 9,12",
          "rectangle 7,3 9,4"])
    save(os.path.join(HERE, "info_cursor.png"), 32, 32,
         [*style("#2a7fd4", "white", 2), "circle 16,16 16,3", *style("white"), "rectangle 14,13 18,24",
          "rectangle 14,7 18,10"])
    save(os.path.join(HERE, "info_unavailable.png"), 360, 120,
         [*style("#2b3744", "#6b7b8c", 2), "roundrectangle 1,1 358,118 12,12", *style("none", "#9aa7b4", 4),
          "circle 60,60 60,28", *style("#9aa7b4"), "rectangle 57,52 63,76", "rectangle 57,40 63,46"],
         extra=["-font", FONT, "-pointsize", "18", "-fill", "#dde5ec", "-gravity", "northwest", "-annotate",
                "+110+36", "No help text\nfor this setting yet."])


# ------------------------------------------------------------------------------------------- the sounds


def write_wav(path, samples, rate=8000):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 26000)) for s in samples))


def sounds(rate=8000):
    # A blink: a short bright "tink".
    n = int(rate * 0.07)
    blink = [math.sin(2 * math.pi * 1750 * i / rate) * math.exp(-i / (rate * 0.015)) for i in range(n)]
    write_wav(os.path.join(HERE, "blink.wav"), blink, rate)
    # "Aww": a falling voice-like tone with a little vibrato, fading in and out.
    n = int(rate * 0.75)
    aww, phase = [], 0.0
    for i in range(n):
        t = i / n
        pitch = 330 - 120 * t + 6 * math.sin(2 * math.pi * 5.5 * i / rate)
        phase += 2 * math.pi * pitch / rate
        envelope = min(1.0, t / 0.08) * (1.0 - t) ** 0.6
        voice = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.25 * math.sin(3 * phase)
        aww.append(0.55 * envelope * voice)
    write_wav(os.path.join(HERE, "aww.wav"), aww, rate)


if __name__ == "__main__":
    os.makedirs(SELECTOR, exist_ok=True)
    selector_pictures()
    selector_figures()
    disclaimer_figures()
    icons()
    sounds()
