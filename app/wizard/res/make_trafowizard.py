#!/usr/bin/env python3
"""Makes the transformer wizard window's media: the diagram's pictures, the write animation (plain and "_b"), its
sounds, the tool row's icons and the help texts.

Drawn with ImageMagick's convert through make_media.py's helpers, in the same flat style; the animation's figure is
the disclaimer's wizard. Run it again after changing a drawing or a text; the files it writes are committed.

  res/diagram/          the 22 layers of the transformer diagram, 303 x 603, drawn over the view's blue-grey
  res/write_anim_*.png  the write animation; the figure's staff shows the maker's emblem, the "_b" set does not
  res/*.wav             the animation's sounds besides the disclaimer's blink
  res/*.png             the tool row's icons
  res/info/*.txt        the 53 help texts of the rows
"""

import math
import os
import random

import make_media as mm

HERE = mm.HERE
DIAGRAM = os.path.join(HERE, "diagram")
INFO = os.path.join(HERE, "info")
W, H = 303, 603
FONT = "DejaVu-Sans-Bold"

LINE = "#1d2b3a"
ARROW = "#d9480f"
POLARITY = "#c92a2a"


def text(x, y, words, size=14, colour=LINE):
    return ["font '%s'" % FONT, "font-size %d" % size, "fill %s" % colour, "stroke none",
            "text %g,%g '%s'" % (x, y, words)]


def line(points, colour=LINE, width=3.0):
    return [*mm.style("none", colour, width), "polyline " + " ".join("%g,%g" % p for p in points)]


def arrow(x, y0, y1, colour=ARROW):
    """A vertical arrow from y0 to y1, its head at y1."""
    d = 1 if y1 > y0 else -1
    return line([(x, y0), (x, y1 - d * 10)], colour, 4) + [
        *mm.style(colour), mm.poly([(x - 8, y1 - d * 12), (x + 8, y1 - d * 12), (x, y1)])]


def polarity(x, y, label_dx=10, label_dy=5):
    """A CT's P1 mark: a dot beside the conductor and its name."""
    return [*mm.style(POLARITY), "circle %g,%g %g,%g" % (x, y, x + 4, y)] + text(
        x + label_dx, y + label_dy, "P1", 12, POLARITY)


def ct(x, y, r=14):
    return [*mm.style("none", LINE, 2.5), "circle %g,%g %g,%g" % (x, y, x + r, y),
            "circle %g,%g %g,%g" % (x, y, x + r - 5, y)]


def layer(name, mvg):
    mm.save(os.path.join(DIAGRAM, name), W, H, mvg)


# Where things stand: the conductor runs down the middle, the windings overlap in the upper half.
CX = 150
HV_BUS, HV_CT, TOP, BOTTOM, LV_CT, LV_BUS, R = 34, 112, 240, 332, 500, 568, 56
IED = (236, 262, 292, 318)


def star(cx, cy):
    mvg = []
    for a in (90, 210, 330):
        rad = math.radians(a)
        mvg += line([(cx, cy), (cx + 24 * math.cos(rad), cy - 24 * math.sin(rad))], LINE, 3)
    return mvg


def triangle(cx, cy):
    points = [(cx + 26 * math.cos(math.radians(a)), cy - 26 * math.sin(math.radians(a))) for a in (90, 210, 330)]
    return [*mm.style("none", LINE, 3), mm.poly(points)]


def neutral(cy, ground_y):
    """The star point's lead out to the left and down to earth."""
    mvg = line([(CX, cy), (40, cy), (40, ground_y)], LINE, 2.5)
    for i, half in enumerate((14, 9, 4)):
        y = ground_y + 5 * i
        mvg += line([(40 - half, y), (40 + half, y)], LINE, 2.5)
    return mvg


def resistor(cy):
    return [*mm.style("#f1e4c3", LINE, 2), "rectangle 33,%g 47,%g" % (cy + 14, cy + 40)]


def ref_ct(cy, towards_trafo):
    mvg = ct(78, cy, 11)
    mvg += polarity(96, cy - 16, -8, -8) if towards_trafo else polarity(60, cy - 16, -8, -8)
    return mvg


def tap_changer(cy):
    return line([(CX - 50, cy + 44), (CX + 42, cy - 36)], "#2b8a3e", 3.5) + [
        *mm.style("#2b8a3e"), mm.poly([(CX + 50, cy - 44), (CX + 30, cy - 38), (CX + 44, cy - 24)])]


def diagram():
    os.makedirs(DIAGRAM, exist_ok=True)
    main = []
    # Busbars, the conductor through both CTs to the windings, and the IED with its CT wiring.
    main += line([(60, HV_BUS), (240, HV_BUS)], LINE, 6) + line([(60, LV_BUS), (240, LV_BUS)], LINE, 6)
    main += text(250, HV_BUS + 6, "HV", 16) + text(250, LV_BUS + 6, "LV", 16)
    main += line([(CX, HV_BUS), (CX, TOP - R)]) + line([(CX, BOTTOM + R), (CX, LV_BUS)])
    main += [*mm.style("none", LINE, 3), "circle %d,%d %d,%d" % (CX, TOP, CX + R, TOP),
             "circle %d,%d %d,%d" % (CX, BOTTOM, CX + R, BOTTOM)]
    main += ct(CX, HV_CT) + ct(CX, LV_CT)
    x0, y0, x1, y1 = IED
    main += [*mm.style("none", "#495057", 1.5), "stroke-dasharray 5 4",
             "polyline %d,%d 264,%d 264,%d" % (CX + 14, HV_CT, HV_CT, y0),
             "polyline %d,%d 264,%d 264,%d" % (CX + 14, LV_CT, LV_CT, y1), "stroke-dasharray"]
    main += [*mm.style("#e9ecef", "#343a40", 2), "roundrectangle %d,%d %d,%d 5,5" % IED]
    main += text(x0 + 9, y0 + 34, "IED", 15, "#343a40")
    layer("d_main.png", main)

    layer("d_hv_arrow.png", arrow(CX + 30, HV_BUS + 20, HV_CT - 24))
    layer("d_hv_ct_p.png", polarity(CX - 22, HV_CT - 18, -26))
    layer("d_lv_arrow_through.png", arrow(CX + 30, LV_CT - 62, LV_CT - 22))
    layer("d_lv_arrow_towards.png", arrow(CX + 30, LV_CT - 22, LV_CT - 62))
    layer("d_lv_ct_p_through.png", polarity(CX - 22, LV_CT - 18, -26))
    layer("d_lv_ct_p_towards.png", polarity(CX - 22, LV_CT + 18, -26))
    layer("d_trafo_top_y.png", star(CX, TOP - 8))
    layer("d_trafo_bottom_y.png", star(CX, BOTTOM + 12))
    layer("d_trafo_top_triangle.png", triangle(CX, TOP - 10))
    layer("d_trafo_bottom_triangle.png", triangle(CX, BOTTOM + 12))
    layer("d_trafo_top_gnd.png", neutral(TOP - 8, TOP + 58))
    layer("d_trafo_bottom_gnd.png", neutral(BOTTOM + 12, BOTTOM + 78))
    layer("d_trafo_top_res.png", resistor(TOP - 8))
    layer("d_trafo_bottom_res.png", resistor(BOTTOM + 12))
    layer("d_hv_ref_trafo.png", ref_ct(TOP - 8, True))
    layer("d_hv_ref_gnd.png", ref_ct(TOP - 8, False))
    layer("d_lv_ref_trafo.png", ref_ct(BOTTOM + 12, True))
    layer("d_lv_ref_gnd.png", ref_ct(BOTTOM + 12, False))
    layer("d_tap_changer_lv.png", tap_changer(BOTTOM + 8))
    layer("d_tap_changer_hv.png", tap_changer(TOP - 8))
    # An in-zone unit auxiliary transformer tapped off the LV side, between the windings and the LV CT.
    tap = 430
    aux = line([(CX, tap), (214, tap), (214, 444)], "#5f3dc4", 3)
    aux += [*mm.style("none", "#5f3dc4", 2.5), "circle 214,455 225,455", "circle 214,473 225,473"]
    aux += line([(214, 484), (214, 490)], "#5f3dc4", 3) + text(196, 490 + 8, "AUX", 11, "#5f3dc4")
    aux += [*mm.style("#5f3dc4"), "circle %d,%d %d,%d" % (CX, tap, CX + 4, tap)]
    layer("d_aux_out.png", aux)


# ---------------------------------------------------------------------------------------- the write animation
# A scene of 420 x 300: the wizard on the left casts the settings into the relay on the right.

SW, SH = 420, 300


def relay(screen_on=False, leds_on=False):
    mvg = [*mm.style("#3b4a5a", "#1d2733", 3), "roundrectangle 250,96 404,288 10,10"]
    mvg += [*mm.style("#7bd88f" if screen_on else "#1e2a22", "#0d1510", 2), "rectangle 264,112 390,166"]
    if screen_on:
        mvg += [*mm.style("#1e5c2e")]
        for i, width in enumerate((96, 70, 84)):
            mvg.append("rectangle 272,%d %d,%d" % (121 + 14 * i, 272 + width, 127 + 14 * i))
    colours = ("#37d67a", "#37d67a", "#ffd43b", "#37d67a", "#ff6b6b")
    for i, colour in enumerate(colours):
        y = 190 + 18 * i
        mvg += [*mm.style(colour if leds_on else "#4a5a4a", "#1d2733", 1), "circle 280,%d 286,%d" % (y, y)]
        mvg += [*mm.style("#8d9aa6"), "rectangle 296,%d 350,%d" % (y - 2, y + 2)]
    mvg += [*mm.style("#c9d2da", "#1d2733", 1), "circle 376,262 388,262"]
    return mvg


def glow(x, y):
    return [*mm.style("#fff3a055"), "circle %g,%g %g,%g" % (x, y, x + 26, y),
            *mm.style("#ffe06688"), "circle %g,%g %g,%g" % (x, y, x + 16, y),
            *mm.style("#fffbe6cc"), "circle %g,%g %g,%g" % (x, y, x + 8, y)]


def burst(x, y):
    points = []
    for i in range(16):
        a = i * math.pi / 8
        r = 30 if i % 2 == 0 else 12
        points.append((x + r * math.cos(a), y + r * math.sin(a)))
    return [*mm.style("#ffd84a", "#e67700", 2), mm.poly(points)]


def caster(stage, look, emblem):
    """The disclaimer's wizard, its free hand holding the staff: at rest, raised or striking at the relay."""
    mvg = [*mm.style(mm.ROBE, mm.ROBE_DARK, 1.5), mm.poly([(44, 108), (84, 108), (106, 240), (22, 240)])]
    mvg += [*mm.style(mm.ROBE_DARK), "rectangle 33,160 95,167"]
    mvg += mm.star(44, 200, 5) + mm.star(86, 214, 4) + mm.star(62, 186, 3.5)
    mvg += [*mm.style("#2a1a40"), "ellipse 50,244 12,5 0,360", "ellipse 80,244 12,5 0,360"]
    mvg += mm.arm((46, 118), (26, 150))
    if stage == "rest":
        mvg += mm.staff(108, 70, 104, 246, emblem) + mm.arm((82, 118), (106, 138))
    elif stage == "raise":
        mvg += mm.staff(150, 26, 104, 176, emblem) + mm.arm((82, 118), (126, 92))
    else:
        mvg += mm.staff(236, 150, 96, 112, emblem) + mm.arm((82, 118), (130, 124))
    mvg += mm.face(look)
    mvg += [*mm.style(mm.HAT, "#1a265e", 1.5),
            mm.poly([(34, 80), (58, 30), (66, 10), (84, 4), (74, 16), (72, 40), (96, 80)]),
            *mm.style(mm.HAT, "#1a265e", 1.5), "ellipse 64,80 40,7 0,360"]
    mvg += mm.star(62, 54, 6)
    return mm.group(mvg, 16, 30, 1.0)


def animation():
    # The start picture shows no figure, so it is the same for every edition.
    mm.save(os.path.join(HERE, "write_anim_start.png"), SW, SH, relay())
    for suffix, emblem in (("", True), ("_b", False)):
        def frame(name, mvg):
            mm.save(os.path.join(HERE, "write_anim_%s%s.png" % (name, suffix)), SW, SH, mvg)

        frame("normal", relay() + caster("rest", "open", emblem))
        frame("blink", relay() + caster("rest", "shut", emblem))
        frame("stickraise", relay() + caster("raise", "open", emblem))
        frame("stickraise_glow", relay() + caster("raise", "open", emblem) + glow(166, 48))
        frame("stickhit", relay() + caster("hit", "shut", emblem) + burst(252, 178))
        frame("dark", relay() + caster("hit", "open", emblem) + [*mm.style("#000000aa"), "rectangle 0,0 %d,%d" % (SW, SH)])
        frame("lightoff", relay() + caster("hit", "open", emblem))
        frame("lighton", relay(True, True) + caster("rest", "smile", emblem) + glow(380, 120))


# -------------------------------------------------------------------------------------------------- the sounds


def sounds(rate=8000):
    rnd = random.Random(83)
    # The staff's hit: a low thump with a short crack of noise.
    n = int(rate * 0.3)
    hit = [0.9 * math.sin(2 * math.pi * (95 - 40 * i / n) * i / rate) * math.exp(-i / (rate * 0.06))
           + 0.5 * rnd.uniform(-1, 1) * math.exp(-i / (rate * 0.01)) for i in range(n)]
    mm.write_wav(os.path.join(HERE, "hit.wav"), hit, rate)
    # The effort of raising the staff: a rough voice rising and falling.
    n = int(rate * 0.6)
    argh, phase = [], 0.0
    for i in range(n):
        t = i / n
        pitch = 170 + 110 * math.sin(math.pi * t) - 40 * t
        phase += 2 * math.pi * pitch / rate
        envelope = min(1.0, t / 0.06) * (1.0 - t) ** 0.8
        voice = math.sin(phase) + 0.6 * math.sin(2 * phase) + 0.4 * math.sin(3 * phase) + 0.2 * math.sin(5 * phase)
        argh.append(0.42 * envelope * (voice + 0.35 * rnd.uniform(-1, 1)))
    mm.write_wav(os.path.join(HERE, "argh.wav"), argh, rate)
    # The relay taking the settings in: a tone sweeping up and down, with a flutter.
    n = int(rate * 0.5)
    scanner, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (650 + 550 * math.sin(math.pi * t)) / rate
        flutter = 0.75 + 0.25 * math.sin(2 * math.pi * 30 * i / rate)
        scanner.append(0.5 * flutter * math.sin(phase) * min(1.0, t / 0.05, (1.0 - t) / 0.05))
    mm.write_wav(os.path.join(HERE, "scanner.wav"), scanner, rate)


# --------------------------------------------------------------------------------------------- the tool icons


def icons():
    def icon(name, mvg):
        mm.save(os.path.join(HERE, name + ".png"), 32, 32, mvg)

    folder = [*mm.style("#e0a526", "#8a5d00", 1.2), mm.poly([(2, 8), (12, 8), (15, 11), (29, 11), (29, 27), (2, 27)])]
    icon("open", folder + [*mm.style("#f5c542", "#8a5d00", 1.2), mm.poly([(6, 15), (31, 15), (27, 27), (2, 27)])])
    disk = [*mm.style("#2f6fb5", "#173a5e", 1.2), mm.poly([(3, 3), (25, 3), (29, 7), (29, 29), (3, 29)]),
            *mm.style("#e9eef3"), "rectangle 8,4 23,12", *mm.style("#173a5e"), "rectangle 18,5 21,11",
            *mm.style("#f8f9fa"), "rectangle 7,17 25,28"]
    icon("save", disk)
    pencil = [*mm.style("#f08c00", "#7a4500", 1), mm.poly([(17, 28), (29, 16), (32, 19), (20, 31), (16, 32)]),
              *mm.style("#343a40"), mm.poly([(16, 32), (17, 28), (20, 31)])]
    icon("saveas", disk + pencil)
    box = [*mm.style("#3b4a5a", "#1d2733", 1.2), "roundrectangle 6,14 26,30 2,2", *mm.style("#7bd88f"),
           "rectangle 9,17 23,22", *mm.style("#37d67a"), "circle 11,26 12.5,26"]
    icon("write", box + [*mm.style("#d9480f"), mm.poly([(12, 1), (20, 1), (20, 6), (25, 6), (16, 14), (7, 6), (12, 6)])])
    plug = [*mm.style("#495057"), "rectangle 9,4 11,11", "rectangle 17,4 19,11",
            *mm.style("#adb5bd", "#343a40", 1.2), "roundrectangle 6,11 22,20 3,3", *mm.style("#343a40"),
            "rectangle 12,20 16,25"]
    icon("connect", plug + line([(14, 25), (14, 31)], "#2b8a3e", 3) + [*mm.style("#2b8a3e"), "circle 25,25 29,25"])
    icon("disconnect", plug + line([(14, 25), (14, 31)], "#343a40", 3)
         + line([(21, 19), (30, 28)], "#c92a2a", 3) + line([(30, 19), (21, 28)], "#c92a2a", 3))


# --------------------------------------------------------------------------------------------- the help texts

CT_TEXTS = {
    "ratio": ("Rated primary and secondary current",
              "The current transformer's ratio as its name plate gives it: the rated primary current in amperes and "
              "the rated secondary current, 1 A or 5 A. The relay scales the {what} currents it measures with it, and the "
              "wizard needs it to express the transformer's rated and fault currents on the secondary side."),
    "ratedpower": ("Rated power",
                   "The rated burden of the current transformer in VA, from its name plate (for example 5P10 15 VA: "
                   "15 VA). Together with the accuracy limit factor it tells how much burden the CT can drive before "
                   "it saturates."),
    "class": ("Accuracy class and accuracy limit factor",
              "The protection class of the current transformer as on its name plate: for 5P10 the composite error is "
              "at most 5 % (class 5) up to 10 times the rated current (accuracy limit factor 10), at the rated burden. "
              "With a smaller actual burden the CT stays accurate to a higher current; the wizard computes that limit."),
    "intres": ("Internal resistance",
               "The resistance of the CT's secondary winding in ohms, from the test report or the name plate. It is "
               "part of the burden the CT drives at every current, so it lowers the usable accuracy limit factor."),
    "extburden": ("Other devices in series",
                  "The resistance in ohms of anything else in the {what} CT circuit besides the relay and the wiring: "
                  "meters, test blocks, other relays. Leave 0 when the relay is alone on the CT."),
    "wirelen": ("Wire length to the IED",
                "The one-way length in metres of the wiring from the {what} current transformer to the relay. The wizard "
                "counts the return conductor itself, so give the distance, not the loop."),
    "6w": ("Share of six-wire connection",
           "How much of the wiring, in percent, runs as a six-wire connection, where every phase has its own return "
           "conductor. A four-wire connection shares the return, which halves its share of the loop resistance in a "
           "balanced fault; a six-wire connection doubles the wire length in every fault."),
    "wiretype": ("Wire type",
                 "How the wizard gets the wiring's resistance: set it manually in ohms per metre, or pick copper at "
                 "75 °C and the conductor cross-section, from which the wizard takes the standard resistance."),
    "totburden": ("Total burden",
                  "The burden the {what} CT actually drives, in VA at its rated secondary current: its internal "
                  "resistance, the wiring, the other devices and the relay's input together. A total burden above the "
                  "rated power lowers the accuracy limit; below it, the CT stays accurate to a higher current."),
}

CT_SIDES = {
    "hvct": "high voltage side",
    "lvct": "low voltage side",
    "hvref": "high voltage side star-point",
    "lvref": "low voltage side star-point",
}

PLANT_TEXTS = {
    "nptrafonommva.txt": ("Rated power",
                          "The transformer's rated apparent power in MVA, from its name plate. With the rated voltages it "
                          "gives the rated currents on both sides, the base of every differential setting."),
    "npnomvolt.txt": ("Rated voltages",
                      "The rated line-to-line voltages of the high voltage and the low voltage winding in kV, at the "
                      "nominal tap. Their ratio is what the relay compensates between the two sides."),
    "npcurrtrafodir.txt": ("Direction of the current transformers",
                           "How the CTs' P1 terminals face: on the high voltage side P1 faces the busbar; on the low "
                           "voltage side P1 faces either away from the transformer (current measured through the "
                           "transformer) or towards it. The diagram shows the arrows and P1 marks of the choice."),
    "nptrafozk.txt": ("Short-circuit impedance",
                      "The transformer's short-circuit impedance in percent of its rated impedance, from the name "
                      "plate. It limits the through-fault current, which the wizard computes for the CT checks."),
    "nptrafonomfreq.txt": ("Rated frequency",
                           "The network's rated frequency, 50 Hz or 60 Hz. The relay's frequency tracking is set to "
                           "it."),
    "nptrafomagcurr.txt": ("Magnetising current",
                           "The transformer's no-load magnetising current in percent of the rated current. It flows "
                           "into one side only and so appears as differential current; the basic pickup is kept above "
                           "it."),
    "nptrafovectgroup.txt": ("Vector group",
                             "The transformer's vector group, for example YNd11: the high voltage connection (Y star, D "
                             "delta, N an accessible neutral), the low voltage connection in small letters, and the "
                             "phase shift in hours. The relay turns the currents of both sides by it before comparing "
                             "them. A side with an earthed neutral can have a restricted earth-fault stage."),
    "npid0.txt": ("Restricted earth-fault protection",
                  "A winding with an earthed star point can be protected by a restricted earth-fault (REF) stage, which "
                  "compares the residual current of the phase CTs with the current in the neutral. Choose whether the "
                  "stage is used, which of the relay's residual inputs (I01 or I02) measures the neutral CT, and which "
                  "way the neutral CT's P1 faces: towards the star point or towards earth."),
    "npgndres.txt": ("Earthing of the star point",
                     "Whether the star point is earthed through a resistor. With a resistor the earth-fault current is "
                     "limited to its rated current, given in amperes; solidly earthed, the wizard takes the earth-fault "
                     "current from the zero-sequence impedance Z0 in percent."),
    "npldsidetapchngr.txt": ("Tap changer",
                             "Whether the transformer has an on-load tap changer and on which side. The tap changer "
                             "shifts the ratio away from the one the relay compensates; the wizard raises the "
                             "differential settings by the largest shift: the number of steps from the nominal tap to "
                             "either end, times the effect of one step in percent of the rated voltage."),
    "npauxtrafo.txt": ("Unit auxiliary transformer",
                       "Whether an auxiliary transformer is connected inside the protected zone, between the main "
                       "transformer and the low voltage CTs, and its rated power in MVA. Its load current is not "
                       "measured by the relay and appears as differential current, which the basic pickup has to "
                       "allow for."),
    "dcsaccuracyclass.txt": ("IED accuracy class",
                             "The accuracy of the relay's current measurement that the wizard assumes, 0.5 % or 0.2 %. "
                             "It adds to the measuring errors the settings must allow for."),
    "dcsprotsafetymarg.txt": ("Protection safety margin",
                              "An extra margin in percent that the wizard adds on top of every computed error share, "
                              "so that the settings are not right at the edge of what the errors allow."),
    "dcstrafomaxloadcurr.txt": ("Transformer maximum load current",
                                "The highest load current the transformer carries in service, in multiples of its "
                                "rated current. The characteristic's second turn point is set to it: above it the "
                                "second, steeper slope takes over for through faults."),
    "dcsbiascalcmode.txt": ("Bias calculation mode",
                            "How the relay forms the bias current from the currents of both sides: their average or "
                            "their maximum. The maximum gives more stability for through faults with CT saturation."),
    "dcsharmblock.txt": ("Harmonic blocking",
                         "The second harmonic blocks the differential stage during transformer inrush, the fifth "
                         "during overexcitation. The wizard always enables both and sends the same fixed pickups to "
                         "every setting group: 15 % for the second harmonic and 35 % for the fifth. These pickups "
                         "are not computed from the plant data and cannot be changed here; the row's caption "
                         "repeats them."),
    "dcsunbiasbackupdiff.txt": ("Unbiased backup differential",
                                "A fast differential stage without bias or harmonic blocking, for heavy internal "
                                "faults. The wizard always enables it and sets its pickup above the largest current "
                                "that a through fault or inrush can make appear as differential current."),
}


def help_file(name, title, body):
    page = "\ufeff<font size=5>\n<p><b>%s</b></p>\n<p>%s</p>\n</font>\n" % (title, body)
    with open(os.path.join(INFO, name), "w", encoding="utf-8") as out:
        out.write(page)


def help_texts():
    os.makedirs(INFO, exist_ok=True)
    names = []
    for prefix, what in CT_SIDES.items():
        for topic, (title, body) in CT_TEXTS.items():
            name = "%s%s.txt" % (prefix, topic)
            help_file(name, title, body.replace("{what}", what))
            names.append(name)
    for name, (title, body) in PLANT_TEXTS.items():
        help_file(name, title, body)
        names.append(name)
    return names


if __name__ == "__main__":
    diagram()
    animation()
    sounds()
    icons()
    print("%d help texts" % len(help_texts()))
