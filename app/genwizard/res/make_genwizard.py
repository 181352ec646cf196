#!/usr/bin/env python3
"""Draws the generator wizard window's pictures with ImageMagick's convert.

  res/diagram/<set>/*.png   the 30 layers of the plant schematic, 520 x 670 with a transparent background,
                            stacked in the window's order over its blue-grey scene
  res/Anime*.png            the write animation: a relay whose lamps light one by one (1-8, 10-13), and the
                            two pictures of the done loop (14, 15); the "_b" set without the maker's emblem
  res/*.png                 the tool row's icons (open, save, save as, write)

Run it again after changing a drawing; the files it writes are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 520, 670
LINE = "#1d2b3a"
PROT = "#c92a2a"
FONT = "DejaVu-Sans-Bold"


def save(path, size, draws):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    args = ["convert", "-size", size, "xc:none"]
    for d in draws:
        args += d
    # -strip: no time stamps in the files, so that a second run writes the same bytes.
    subprocess.run(args + ["-strip", path], check=True)


def line(points, colour=LINE, width=3):
    return ["-fill", "none", "-stroke", colour, "-strokewidth", str(width),
            "-draw", "polyline " + " ".join("%d,%d" % p for p in points)]


def circle(x, y, r, colour=LINE, fill="none", width=3):
    return ["-fill", fill, "-stroke", colour, "-strokewidth", str(width),
            "-draw", "circle %d,%d %d,%d" % (x, y, x + r, y)]


def rect(x0, y0, x1, y1, colour=LINE, fill="none", width=2):
    return ["-fill", fill, "-stroke", colour, "-strokewidth", str(width),
            "-draw", "rectangle %d,%d %d,%d" % (x0, y0, x1, y1)]


def text(x, y, words, size=13, colour=LINE):
    return ["-font", FONT, "-pointsize", str(size), "-fill", colour, "-stroke", "none",
            "-draw", "text %d,%d '%s'" % (x, y, words)]


def trafo(x, y):
    """Two overlapping windings, on a vertical conductor at x."""
    return [circle(x, y, 18), circle(x, y + 24, 18)]


def ct(x, y):
    return [circle(x, y, 9, width=2)]


def vt(x, y):
    return [circle(x, y, 10, width=2), circle(x + 12, y, 10, width=2), line([(x - 20, y), (x - 10, y)], width=2)]


def arrow(x, y, up):
    d = -1 if up else 1
    return [line([(x, y), (x, y + d * 18)], PROT, 3),
            ["-fill", PROT, "-stroke", "none", "-draw",
             "polygon %d,%d %d,%d %d,%d" % (x - 6, y + d * 14, x + 6, y + d * 14, x, y + d * 24)]]


def grid(x, y):
    return [line([(x - 40, y), (x + 40, y)], width=5), text(x + 46, y + 5, "Grid")]


# The main conductor runs from the generator (bottom centre) up to the system at x = 200.
X = 200
LAYERS = [
    ("individual/ind_base.png", [line([(X, 300), (X, 60)])]),
    ("individual/ind_trafo.png", trafo(X, 160) + [text(X + 26, 175, "T")]),
    ("individual/ind_unit_trafo.png", [line([(X, 230), (360, 230), (360, 250)])] + trafo(360, 268)),
    ("individual/ind_grid.png", grid(X, 60)),
    ("individual/ind_ss.png", [line([(X, 90), (300, 90)], width=2)] + vt(300, 90)),
    ("individual/ind_3ln_top.png", [line([(X, 70), (250, 70)], width=2)] + vt(250, 70)),
    ("individual/ind_3ln_mid.png", [line([(X, 265), (250, 265)], width=2)] + vt(250, 265)),
    ("individual/ind_ct2_up_top.png", ct(X, 120) + arrow(X + 16, 130, True)),
    ("individual/ind_ct2_down_top.png", ct(X, 120) + arrow(X + 16, 110, False)),
    ("basegroup/ct2_up_mid.png", ct(X, 320) + arrow(X + 16, 330, True)),
    ("basegroup/ct2_down_mid.png", ct(X, 320) + arrow(X + 16, 310, False)),
    ("basegroup/ct_up.png", ct(X, 430) + arrow(X + 16, 440, True)),
    ("basegroup/ct_down.png", ct(X, 430) + arrow(X + 16, 420, False)),
    ("not_individual/not_3ln_mid.png", [line([(X, 255), (250, 255)], width=2)] + vt(250, 255)),
    ("common/common_base.png", [line([(X, 300), (X, 200), (120, 200), (120, 60)])]),
    ("common/common_trafo.png", trafo(120, 110) + [text(146, 125, "T")]),
    ("common/common_grid.png", grid(120, 60)),
    ("not_individual/not_ss.png", [line([(X, 300), (360, 300)], width=2)] + vt(360, 300)),
    ("load/load_base.png", [line([(X, 300), (X, 200)]), line([(X - 12, 200), (X, 180), (X + 12, 200), (X - 12, 200)])]),
    ("basegroup/gnd_base.png", [line([(X, 500), (X, 580)]), line([(X - 20, 580), (X + 20, 580)]),
                                line([(X - 12, 586), (X + 12, 586)]), line([(X - 5, 592), (X + 5, 592)])]),
    ("basegroup/u0_bottom.png", [line([(X, 500), (X, 560), (240, 560)], width=2)]),
    ("basegroup/u0_bottom_gnd.png", vt(250, 560)),
    ("basegroup/u0_bottom_i0.png", ct(X, 530)),
    ("basegroup/i0_bottom_down.png", ct(X, 545) + arrow(X + 16, 535, False)),
    ("basegroup/i0_bottom_up.png", ct(X, 545) + arrow(X + 16, 555, True)),
    ("basegroup/gnd_res.png", [rect(X - 7, 505, X + 7, 535, fill="#f0f0f0")]),
    ("basegroup/generator.png", [circle(X, 470, 28, fill="#e8eef3"), text(X - 9, 477, "G", 20)]),
    ("basegroup/base.png", [line([(X, 300), (X, 442)]), line([(X, 498), (X, 505)])]),
    ("protection/p_earthfault.png", [rect(X + 40, 490, X + 120, 512, PROT, "#ffffff"), text(X + 46, 506, "64R", 12, PROT)]),
    ("protection/p_sync.png", [rect(X + 40, 80, X + 120, 102, PROT, "#ffffff"), text(X + 46, 96, "25", 12, PROT)]),
]


def relay(path, lit, done=None, emblem=True):
    """The animation's relay: a front panel with twelve lamps, `lit` of them on; a done picture shows a tick."""
    draws = [rect(2, 2, 157, 117, "#404040", "#dfe4e8", 3)]
    if emblem:
        draws += [circle(22, 22, 9, "#2a6fb0", "#2a6fb0", 1), text(16, 27, "K", 12, "#ffffff")]
    for i in range(12):
        x, y = 40 + (i % 6) * 19, 40 + (i // 6) * 22
        draws.append(circle(x, y, 6, "#404040", "#39c24a" if i < lit else "#6a7580", 1))
    if done is not None:
        colour = "#1c9e3a" if done == 0 else "#157a2d"
        draws.append(line([(50, 92), (70, 108), (110, 80)], colour, 6))
    save(path, "160x120", draws)


def icon(name, draws):
    save(os.path.join(HERE, name), "32x32", draws)


def main():
    for name, draws in LAYERS:
        save(os.path.join(HERE, "diagram", name), "%dx%d" % (W, H), draws)
    # The frames the animation names: 1 to 8 and 10 to 13, more lamps lit the higher the number.
    for n in list(range(1, 9)) + list(range(10, 14)):
        relay(os.path.join(HERE, "Anime%d.png" % n), n if n < 9 else n - 1)
    for n, phase in ((14, 0), (15, 1)):
        relay(os.path.join(HERE, "Anime%d.png" % n), 12, phase)
        relay(os.path.join(HERE, "Anime%d_b.png" % n), 12, phase, emblem=False)
    icon("open.png", [rect(3, 9, 28, 27, "#8a6d1f", "#e0b84a"), rect(3, 6, 13, 9, "#8a6d1f", "#e0b84a")])
    icon("save.png", [rect(4, 4, 27, 27, "#1f3d8a", "#4a6fe0"), rect(9, 4, 22, 13, "#1f3d8a", "#ffffff", 1)])
    icon("saveas.png", [rect(4, 4, 27, 27, "#1f3d8a", "#4a6fe0"), rect(9, 4, 22, 13, "#1f3d8a", "#ffffff", 1),
                        line([(16, 26), (29, 13)], "#c92a2a", 3)])
    icon("write.png", [rect(13, 4, 29, 27, "#404040", "#dfe4e8"), line([(2, 16), (11, 16)], "#1c9e3a", 3),
                       ["-fill", "#1c9e3a", "-stroke", "none", "-draw", "polygon 8,10 14,16 8,22"]])


if __name__ == "__main__":
    main()
