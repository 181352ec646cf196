#!/usr/bin/env python3
"""Draws the pictures of the two built-in mimic item libraries and writes the libraries.

    make_libraries.py                 writes mimic_lib_white.kxmlib and mimic_lib_black.kxmlib beside itself
    make_libraries.py --golden DIR    writes the item record of the stream tests at versions 2, 10 and 12

Python's standard library only: the pictures are drawn by the small rasteriser below (four times
oversampled, then averaged) and stored as PNG files encoded with zlib; the records are written by the
item writer below, field for field the program's own (Qt 5.15 data streams, big-endian). The white
library draws in black for the white mimic background, the black library in white for the dark one.
Run it again after changing the tables; the two files it writes are committed.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OVERSAMPLE = 4
LIBRARY_VERSION = 9

# ---------------------------------------------------------------------------------------------------
# Pictures


class Canvas:
    """An RGBA picture drawn at OVERSAMPLE times its size, in the picture's own pixel coordinates."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.w = width * OVERSAMPLE
        self.h = height * OVERSAMPLE
        self.pixels = [(0, 0, 0, 0)] * (self.w * self.h)

    def _span(self, x0, y0, x1, y1):
        s = OVERSAMPLE
        xa = max(0, int(x0 * s) - 1)
        ya = max(0, int(y0 * s) - 1)
        xb = min(self.w, int(x1 * s) + 2)
        yb = min(self.h, int(y1 * s) + 2)
        return xa, ya, xb, yb

    def _paint(self, box, inside, colour):
        xa, ya, xb, yb = self._span(*box)
        s = OVERSAMPLE
        for py in range(ya, yb):
            y = (py + 0.5) / s
            row = py * self.w
            for px in range(xa, xb):
                if inside((px + 0.5) / s, y):
                    self.pixels[row + px] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self._paint((x0, y0, x1, y1), lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def frame(self, x0, y0, x1, y1, width, colour):
        for a, b, c, d in ((x0, y0, x1, y0 + width), (x0, y1 - width, x1, y1), (x0, y0, x0 + width, y1),
                           (x1 - width, y0, x1, y1)):
            self.rect(a, b, c, d, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        r2 = (width / 2.0) ** 2
        pad = width / 2.0 + 1

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            ex, ey = x - (x0 + t * dx), y - (y0 + t * dy)
            return ex * ex + ey * ey <= r2

        self._paint((min(x0, x1) - pad, min(y0, y1) - pad, max(x0, x1) + pad, max(y0, y1) + pad), inside, colour)

    def polyline(self, points, width, colour):
        for (a, b), (c, d) in zip(points, points[1:]):
            self.line(a, b, c, d, width, colour)

    def disc(self, cx, cy, r, colour):
        self._paint((cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, width, colour, half=None):
        """A circle's outline; `half` keeps only the part left ('l'), right, above ('t') or below it."""
        outer, inner = (r + width / 2.0) ** 2, max(0.0, r - width / 2.0) ** 2
        keep = {None: lambda x, y: True, 'l': lambda x, y: x <= cx, 'r': lambda x, y: x >= cx,
                't': lambda x, y: y <= cy, 'b': lambda x, y: y >= cy}[half]

        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return inner <= d <= outer and keep(x, y)

        self._paint((cx - r - width, cy - r - width, cx + r + width, cy + r + width), inside, colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self._paint((min(xs), min(ys), max(xs), max(ys)), inside, colour)

    def text(self, x, y, string, cell, colour):
        """Glyphs of the bitmap font below, `cell` picture pixels per font pixel, from the top left."""
        for ch in string:
            rows = FONT[ch]
            for r, bits in enumerate(rows):
                for c, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(x + c * cell, y + r * cell, x + (c + 1) * cell, y + (r + 1) * cell, colour)
            x += (len(rows[0]) + 1) * cell

    def text_width(self, string, cell):
        return sum((len(FONT[ch][0]) + 1) * cell for ch in string) - cell

    def png(self):
        s = OVERSAMPLE
        n = s * s
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                sa = sr = sg = sb = 0
                for py in range(y * s, y * s + s):
                    row = py * self.w
                    for px in range(x * s, x * s + s):
                        r, g, b, a = self.pixels[row + px]
                        sa += a
                        sr += r * a
                        sg += g * a
                        sb += b * a
                if sa:
                    raw += bytes((round(sr / sa), round(sg / sa), round(sb / sa), round(sa / n)))
                else:
                    raw += b'\0\0\0\0'

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
                + chunk(b'IEND', b''))


FONT = {
    '0': ('111', '101', '101', '101', '111'), '1': ('010', '110', '010', '010', '111'),
    '2': ('111', '001', '111', '100', '111'), '3': ('111', '001', '111', '001', '111'),
    '4': ('101', '101', '111', '001', '001'), '5': ('111', '100', '111', '001', '111'),
    '6': ('111', '100', '111', '101', '111'), '7': ('111', '001', '001', '001', '001'),
    '8': ('111', '101', '111', '101', '111'), '9': ('111', '101', '111', '001', '111'),
    '?': ('111', '001', '011', '000', '010'),
    'G': ('01110', '10001', '10000', '10111', '10001', '10001', '01110'),
    'M': ('10001', '11011', '10101', '10101', '10001', '10001', '10001'),
}


def rgba(hex_colour, alpha=255):
    h = hex_colour.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


OPEN = rgba('#00a651')
CLOSED = rgba('#e02020')
MIDDLE = rgba('#f0a000')
FAULT = rgba('#c020c0')
OFF = rgba('#808080')

# ---- Symbols: each draws on a canvas of its own size with the library's ink. ----

W = 3  # line width of connections


def number_tag(c, n, ink):
    """The object's number in the bottom-right corner."""
    text = str(n)
    c.text(c.width - c.text_width(text, 2) - 1, c.height - 11, text, 2, ink)


def line_piece(kind, ink):
    c = Canvas(40, 40)
    m = 20
    ends = {'h': ('l', 'r'), 'v': ('t', 'b'), 'cdr': ('r', 'b'), 'cdl': ('l', 'b'), 'cur': ('r', 't'),
            'cul': ('l', 't'), 'td': ('l', 'r', 'b'), 'tu': ('l', 'r', 't'), 'tr': ('t', 'b', 'r'),
            'tl': ('t', 'b', 'l'), 'x': ('l', 'r', 't', 'b')}[kind]
    to = {'l': (0, m), 'r': (40, m), 't': (m, 0), 'b': (m, 40)}
    for e in ends:
        c.line(m, m, to[e][0], to[e][1], W, ink)
    if len(ends) > 2:
        c.disc(m, m, 3.5, ink)
    return c


def busbar(vertical, ink):
    if vertical:
        c = Canvas(12, 48)
        c.rect(3, 0, 9, 48, ink)
    else:
        c = Canvas(48, 12)
        c.rect(0, 3, 48, 9, ink)
    return c


def transformer(ink):
    c = Canvas(40, 48)
    c.line(20, 0, 20, 6, W, ink)
    c.ring(20, 17, 10, W, ink)
    c.ring(20, 31, 10, W, ink)
    c.line(20, 42, 20, 48, W, ink)
    return c


def transformer3(ink):
    c = Canvas(48, 48)
    c.line(24, 0, 24, 5, W, ink)
    c.ring(24, 15, 10, W, ink)
    c.ring(17, 29, 10, W, ink)
    c.ring(31, 29, 10, W, ink)
    c.line(10, 37, 6, 48, W, ink)
    c.line(38, 37, 42, 48, W, ink)
    return c


def earthing_transformer(ink):
    c = Canvas(40, 48)
    c.line(20, 0, 20, 5, W, ink)
    c.ring(20, 17, 11, W, ink)
    # The zigzag winding inside.
    c.polyline([(20, 17), (20, 10), (14, 20)], 2, ink)
    c.polyline([(20, 17), (26, 20), (26, 13)], 2, ink)
    c.polyline([(20, 17), (14, 20), (20, 24)], 2, ink)
    c.line(20, 28, 20, 36, W, ink)
    ground_mark(c, 20, 36, ink)
    return c


def ground_mark(c, x, y, ink):
    for i, half in enumerate((11, 7, 3)):
        c.line(x - half, y + i * 5, x + half, y + i * 5, W, ink)


def fuse(ink):
    c = Canvas(24, 48)
    c.line(12, 0, 12, 48, 2, ink)
    c.frame(5, 10, 19, 38, 2.5, ink)
    return c


def machine(letter, ink):
    c = Canvas(48, 48)
    c.ring(24, 24, 20, W, ink)
    c.text(24 - c.text_width(letter, 3) / 2.0, 11, letter, 3, ink)
    # The tilde under the letter.
    c.polyline([(15, 37), (19, 34), (24, 37), (29, 40), (33, 37)], 2, ink)
    return c


def ground(ink):
    c = Canvas(40, 40)
    c.line(20, 0, 20, 18, W, ink)
    ground_mark(c, 20, 18, ink)
    return c


def measurement_point(ink):
    c = Canvas(16, 16)
    c.disc(8, 8, 6, ink)
    return c


def current_transformer(ink):
    c = Canvas(40, 40)
    c.line(20, 0, 20, 40, W, ink)
    c.ring(20, 20, 9, W, ink)
    return c


def voltage_transformer(ink):
    c = Canvas(40, 48)
    c.line(20, 0, 20, 10, W, ink)
    c.ring(20, 19, 9, W, ink)
    c.ring(20, 32, 9, W, ink)
    return c


def capacitor(ink):
    c = Canvas(40, 40)
    c.line(20, 0, 20, 16, W, ink)
    c.rect(8, 15, 32, 18, ink)
    c.rect(8, 22, 32, 25, ink)
    c.line(20, 24, 20, 40, W, ink)
    return c


def reactor(ink):
    c = Canvas(40, 48)
    c.line(20, 0, 20, 10, W, ink)
    for i in range(3):
        c.ring(20, 16 + i * 9, 5, W, ink, half='r')
    c.line(20, 38, 20, 48, W, ink)
    return c


def petersen_coil(ink):
    c = reactor(ink)
    # The arrow through the coil: the coil is tuned.
    c.line(8, 40, 32, 8, 2, ink)
    c.polygon([(32, 8), (25, 10), (30, 15)], ink)
    return c


def surge_arrester(ink):
    c = Canvas(32, 48)
    c.line(16, 0, 16, 7, W, ink)
    c.frame(9, 7, 23, 28, 2.5, ink)
    c.polygon([(16, 24), (12, 16), (20, 16)], ink)
    c.line(16, 28, 16, 36, W, ink)
    ground_mark(c, 16, 36, ink)
    return c


def load(ink):
    c = Canvas(32, 40)
    c.line(16, 0, 16, 24, W, ink)
    c.polygon([(6, 22), (26, 22), (16, 38)], ink)
    return c


def cable_end(ink):
    c = Canvas(32, 40)
    c.line(16, 0, 16, 16, W, ink)
    c.polygon([(16, 14), (6, 32), (26, 32)], ink)
    c.line(16, 30, 16, 40, W, ink)
    return c


def line_end(ink):
    c = Canvas(40, 40)
    c.line(20, 0, 20, 26, W, ink)
    c.line(8, 26, 32, 26, W + 1, ink)
    return c


def arrow(ink):
    c = Canvas(40, 40)
    c.line(4, 20, 26, 20, W, ink)
    c.polygon([(24, 10), (38, 20), (24, 30)], ink)
    return c


def switch_frame(c, ink):
    c.line(20, 0, 20, 8, W, ink)
    c.line(20, 32, 20, 40, W, ink)


def breaker(state, n, ink, truck=False):
    c = Canvas(40, 40)
    switch_frame(c, ink)
    if truck:
        # The chevrons of a withdrawable breaker.
        c.polyline([(14, 4), (20, 8), (26, 4)], 2, ink)
        c.polyline([(14, 36), (20, 32), (26, 36)], 2, ink)
    colour = {'open': OPEN, 'closed': CLOSED, 'middle': MIDDLE, 'fault': FAULT}[state]
    if state == 'closed':
        c.rect(9, 8, 31, 32, colour)
    else:
        c.frame(9, 8, 31, 32, 3, colour)
    if state == 'middle':
        c.text(17, 14, '?', 2, colour)
    if state == 'fault':
        c.line(12, 11, 28, 29, 2.5, colour)
        c.line(28, 11, 12, 29, 2.5, colour)
    number_tag(c, n, ink)
    return c


def disconnector(state, n, ink, earthing=False):
    c = Canvas(40, 48 if earthing else 40)
    c.line(20, 0, 20, 10, W, ink)
    c.line(14, 10, 26, 10, W, ink)
    c.line(20, 32, 20, 40, W, ink)
    colour = {'open': OPEN, 'closed': CLOSED, 'middle': MIDDLE, 'fault': FAULT}[state]
    if state == 'closed':
        c.line(20, 10, 20, 32, W + 1, colour)
    elif state == 'open':
        c.line(20, 32, 8, 13, W + 1, colour)
    elif state == 'middle':
        c.line(20, 32, 14, 12, W + 1, colour)
    else:
        c.line(20, 32, 20, 10, W + 1, colour)
        c.line(12, 15, 28, 27, 2.5, colour)
        c.line(28, 15, 12, 27, 2.5, colour)
    if earthing:
        ground_mark(c, 20, 40, ink)
    number_tag(c, n, ink)
    return c


def indicator(on, n, ink, on_colour):
    c = Canvas(36, 36)
    if on:
        c.disc(18, 18, 15, on_colour)
    else:
        c.ring(18, 18, 14, 2.5, OFF)
    text = str(n)
    c.text(18 - c.text_width(text, 2) / 2.0, 13, text, 2, ink if not on else rgba('#ffffff'))
    return c


def tap_control(position, ink):
    c = Canvas(44, 40)
    c.frame(2, 2, 42, 38, 2, ink)
    c.polygon([(8, 16), (14, 8), (20, 16)], ink)
    c.polygon([(8, 24), (20, 24), (14, 32)], ink)
    text = str(position)
    c.text(33 - c.text_width(text, 2) / 2.0, 15, text, 2, ink)
    return c


def colour_box(colour, ink):
    c = Canvas(40, 40)
    c.rect(2, 2, 38, 38, colour)
    c.frame(2, 2, 38, 38, 1.5, ink)
    return c


# ---------------------------------------------------------------------------------------------------
# Records: dictionaries with the item's fields; what a record leaves out keeps the item's default.


def image(canvas, file_name, conditions=()):
    return {'width': canvas.width, 'height': canvas.height, 'png': canvas.png(), 'fileName': file_name,
            'conditions': list(conditions)}


def item(name, images, **fields):
    record = {'name': name, 'images': images}
    record.update(fields)
    return record


def library(ink, dark):
    """The items both libraries have, in the library's ink."""
    colour = rgba('#ffffff') if dark else rgba('#000000')
    items = []

    def simple(name, file_name, canvas):
        items.append(item(name, [image(canvas, file_name)], measurementColor=colour))

    # The names fit the library's grid in two lines of a 12-point font: the line pieces are named by
    # their shape, and a soft hyphen breaks the words that are too long for one line.
    for name, kind in (('Line \u2500', 'h'), ('Line \u2502', 'v'), ('Corner \u250c', 'cdr'),
                       ('Corner \u2510', 'cdl'), ('Corner \u2514', 'cur'), ('Corner \u2518', 'cul'),
                       ('Tee \u252c', 'td'), ('Tee \u2534', 'tu'), ('Tee \u251c', 'tr'),
                       ('Tee \u2524', 'tl'), ('Cross \u253c', 'x')):
        simple(name, 'line_%s.png' % kind, line_piece(kind, ink))
    simple('Busbar \u2500', 'busbar_h.png', busbar(False, ink))
    simple('Busbar \u2502', 'busbar_v.png', busbar(True, ink))
    simple('Trafo', 'transformer.png', transformer(ink))
    simple('Trafo 3W', 'transformer3.png', transformer3(ink))
    simple('Earthing trafo', 'earthing_transformer.png', earthing_transformer(ink))
    simple('Fuse', 'fuse.png', fuse(ink))
    simple('Gene\u00adrator', 'generator.png', machine('G', ink))
    simple('Motor', 'motor.png', machine('M', ink))
    simple('Ground', 'ground.png', ground(ink))
    simple('Meas. point', 'measurement_point.png', measurement_point(ink))
    simple('Current trafo', 'current_transformer.png', current_transformer(ink))
    simple('Voltage trafo', 'voltage_transformer.png', voltage_transformer(ink))
    simple('Capa\u00adcitor', 'capacitor.png', capacitor(ink))
    simple('Reactor', 'reactor.png', reactor(ink))
    simple('Surge arrester', 'surge_arrester.png', surge_arrester(ink))
    simple('Load', 'load.png', load(ink))
    simple('Cable end', 'cable_end.png', cable_end(ink))
    simple('Line end', 'line_end.png', line_end(ink))
    simple('Arrow', 'arrow.png', arrow(ink))

    # Ten numbered switching objects of each kind: one picture per state of the object's status, the
    # object chosen for control.
    states = (('open', '1'), ('closed', '2'), ('middle', '0'), ('fault', '3'))
    kinds = (('Breaker', 'breaker', lambda s, n: breaker(s, n, ink)),
             ('Truck CB', 'truck', lambda s, n: breaker(s, n, ink, truck=True)),
             ('Isolator', 'isolator', lambda s, n: disconnector(s, n, ink)),
             ('Earthing sw.', 'earthing', lambda s, n: disconnector(s, n, ink, earthing=True)))
    for label, stem, draw in kinds:
        for n in range(1, 11):
            pictures = [image(draw(state, n), '%s_%s.png' % (stem, state),
                              [{'op': 0, 'param': 'OBJ%d_STATUS' % n, 'value': value}])
                        for state, value in states]
            items.append(item('%s %d' % (label, n), pictures, control=True, controlObject=n - 1,
                              measurementColor=colour))

    for n in range(1, 21):
        pictures = [image(indicator(False, n, ink, OPEN), 'indicator_off.png',
                          [{'op': 0, 'param': 'IND%d_STATE' % n, 'value': '0'}]),
                    image(indicator(True, n, ink, OPEN), 'indicator_on.png',
                          [{'op': 0, 'param': 'IND%d_STATE' % n, 'value': '1'}])]
        items.append(item('Indicator %d' % n, pictures, measurementColor=colour))

    pictures = [image(tap_control(p, ink), 'tap_%d.png' % p, [{'op': 0, 'param': 'TAP_POSITION', 'value': str(p)}])
                for p in range(1, 21)]
    items.append(item('Tap control', pictures, measurementColor=colour))
    return items


def white_library():
    items = library(rgba('#000000'), dark=False)
    assert len(items) == 91, len(items)
    return items


def black_library():
    ink = rgba('#ffffff')
    items = library(ink, dark=True)
    white = rgba('#ffffff')
    items.append(item('Petersen coil', [image(petersen_coil(ink), 'petersen_coil.png')], measurementColor=white))
    for name, colour in (('red', '#e02020'), ('green', '#00a651'), ('blue', '#2060e0'), ('yellow', '#f0d000'),
                         ('orange', '#f08000'), ('grey', '#808080'), ('white', '#ffffff'), ('cyan', '#00c0e0'),
                         ('magenta', '#c020c0'), ('dark blue', '#102080'), ('dark green', '#106020'),
                         ('brown', '#805020'), ('purple', '#6020a0')):
        items.append(item('Box %s' % name, [image(colour_box(rgba(colour), ink), 'box_%s.png' % name.replace(' ', '_'))],
                          measurementColor=white))
    for n in range(1, 21):
        pictures = [image(indicator(False, n, ink, CLOSED), 'alarm_off.png',
                          [{'op': 0, 'param': 'ALARM%d_STATE' % n, 'value': '0'}]),
                    image(indicator(True, n, ink, CLOSED), 'alarm_on.png',
                          [{'op': 0, 'param': 'ALARM%d_STATE' % n, 'value': '1'}])]
        items.append(item('Alarm lamp %d' % n, pictures, measurementColor=white))
    assert len(items) == 125, len(items)
    return items


# ---------------------------------------------------------------------------------------------------
# The item writer: Qt 5.15 data stream encodings, big-endian, doubles in 8 bytes.


def i32(v):
    return struct.pack('>i', v)


def boolean(v):
    return b'\1' if v else b'\0'


def qstring(s):
    """None is Qt's null string (all bits of the count set); '' the empty one."""
    if s is None:
        return b'\xff\xff\xff\xff'
    data = s.encode('utf-16-be')
    return struct.pack('>I', len(data)) + data


def qcolor(c):
    """None is an invalid colour; otherwise (r, g, b, a) as an RGB colour of 16-bit components."""
    if c is None:
        return struct.pack('>bHHHHH', 0, 0xffff, 0, 0, 0, 0)
    r, g, b, a = c
    return struct.pack('>bHHHHH', 1, a * 257, r * 257, g * 257, b * 257, 0)


def qpointf(p):
    return struct.pack('>dd', *p)


def double(v):
    return struct.pack('>d', v)


def vector(values, write):
    return struct.pack('>I', len(values)) + b''.join(write(v) for v in values)


def condition(c):
    return i32(c.get('op', 0)) + qstring(c.get('param')) + qstring(c.get('value'))


def picture(png):
    return i32(0) if png is None else i32(1) + png


def item_image(i):
    return (i32(i.get('width', 0)) + i32(i.get('height', 0)) + picture(i.get('png')) + qstring(i.get('fileName'))
            + vector(i.get('conditions', []), condition))


def item_text(t):
    # The position comes before the string.
    return (qpointf(t.get('pos', (0.0, 0.0))) + qstring(t.get('text')) + i32(t.get('fontSize', 0))
            + qcolor(t.get('color')) + qcolor(t.get('bgColor')) + vector(t.get('conditions', []), condition))


def item_measurement(m):
    return qstring(m.get('text')) + qstring(m.get('param'))


def item_record(r, version):
    g = r.get
    out = (boolean(g('measurement', False)) + vector(g('images', []), item_image)
           + vector(g('measurements', []), item_measurement) + vector(g('texts', []), item_text)
           + i32(g('measurementFontSize', 12)) + qcolor(g('measurementColor', (255, 255, 255, 255)))
           + qcolor(g('measurementBgColor', (255, 255, 255, 0))) + qpointf(g('pos', (0.0, 0.0))) + qstring(g('name'))
           + boolean(g('toggle', False)) + qstring(g('toggleParam')) + boolean(g('control', False))
           + i32(g('controlObject', 0)) + boolean(g('step', False)) + qstring(g('stepParam')))
    if version >= 3:
        out += vector(g('measConditions', []), condition)
    if version >= 4:
        out += (boolean(g('writeObject', False)) + qstring(g('writeObjectParam1')) + qstring(g('writeObjectParam2'))
                + qstring(g('writeObjectValue1')) + qstring(g('writeObjectValue2')))
    if version >= 8:
        out += i32(g('rotation', 0))
    if version >= 9:
        out += (boolean(g('measBar', False)) + qstring(g('measBarText')) + qstring(g('measBarParam'))
                + double(g('measBarMin', 0.0)) + double(g('measBarMax', 100.0)) + i32(g('measBarWidth', 100))
                + i32(g('measBarHeight', 20)) + qcolor(g('measBarColor', (0, 180, 255, 255))))
    if version >= 11:
        out += i32(g('measBarType', 0))
    return out


def write_library(path, records, version=LIBRARY_VERSION):
    with open(path, 'wb') as f:
        f.write(i32(version))
        for r in records:
            f.write(item_record(r, version))


# The record of the stream tests: every field away from its default, pictures left null so that the
# bytes do not depend on a PNG encoder. The test builds the same record with the program's setters.
GOLDEN = {
    'measurement': True,
    'images': [{'width': 40, 'height': 30, 'png': None, 'fileName': 'open.png',
                'conditions': [{'op': 2, 'param': 'OBJ1_STATUS', 'value': '1'}]},
               {'width': 0, 'height': 0, 'png': None, 'fileName': None, 'conditions': []}],
    'measurements': [{'text': 'IL1', 'param': 'MEAS_IL1'}, {'text': 'Meas_1', 'param': '-'}],
    'texts': [{'pos': (3.0, -4.5), 'text': 'Feeder \u00c5', 'fontSize': 9, 'color': (255, 0, 0, 255),
               'bgColor': None, 'conditions': [{'op': 3, 'param': 'CB_STATE', 'value': '0'}]}],
    'measurementFontSize': 14,
    'measurementColor': (0, 0, 0, 255),
    'measurementBgColor': (10, 20, 30, 128),
    'pos': (120.25, 64.0),
    'name': 'Feeder 1',
    'toggle': True,
    'toggleParam': 'PCS_IN_1',
    'control': True,
    'controlObject': 10,
    'step': True,
    'stepParam': 'STEP_IN_2',
    'measConditions': [{'op': 1, 'param': 'MEAS_U12', 'value': '110'}],
    'writeObject': True,
    'writeObjectParam1': 'WO_1',
    'writeObjectParam2': 'WO_2',
    'writeObjectValue1': '1',
    'writeObjectValue2': '',
    'rotation': 270,
    'measBar': True,
    'measBarText': 'Load',
    'measBarParam': 'MEAS_IL2',
    'measBarMin': -5.5,
    'measBarMax': 250.0,
    'measBarWidth': 180,
    'measBarHeight': 24,
    'measBarColor': (0, 200, 0, 255),
    'measBarType': 1,
}


def main(argv):
    if len(argv) == 3 and argv[1] == '--golden':
        os.makedirs(argv[2], exist_ok=True)
        for version in (2, 10, 12):
            with open(os.path.join(argv[2], 'record_v%d.bin' % version), 'wb') as f:
                f.write(item_record(GOLDEN, version))
        return 0
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    write_library(os.path.join(HERE, 'mimic_lib_white.kxmlib'), white_library())
    write_library(os.path.join(HERE, 'mimic_lib_black.kxmlib'), black_library())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
