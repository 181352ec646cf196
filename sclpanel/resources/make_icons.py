#!/usr/bin/env python3
"""Draws the IEC 61850 panel's tool bar icons (PNG, no outside libraries) into icons/:

    python3 make_icons.py icons/
"""
import math
import os
import struct
import sys
import zlib

ACCENT = (0x26, 0xC6, 0xDA)
DARK = (0x37, 0x47, 0x4F)
PAPER = (0xFA, 0xFA, 0xFA)
GREEN = (0x43, 0xA0, 0x47)
ORANGE = (0xFB, 0x8C, 0x00)
RED = (0xE5, 0x39, 0x35)
SS = 4  # supersampling per axis

# A 3x5 pixel font for the few letters the icons carry.
FONT = {
    'E': ['111', '100', '110', '100', '111'], 'D': ['110', '101', '101', '101', '110'],
    '1': ['010', '110', '010', '010', '111'], '2': ['110', '001', '010', '100', '111'],
    'C': ['011', '100', '100', '100', '011'], 'I': ['111', '010', '010', '010', '111'],
    'K': ['101', '110', '100', '110', '101'], 'X': ['101', '101', '010', '101', '101'],
    'S': ['011', '100', '010', '001', '110'], 'L': ['100', '100', '100', '100', '111'],
    'N': ['101', '111', '111', '101', '101'],
    'A': ['010', '101', '111', '101', '101'], 'Z': ['111', '001', '010', '100', '111'], '.': ['000', '000', '000', '000', '010'],
    ' ': ['000', '000', '000', '000', '000'],
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * (w * SS) for _ in range(h * SS)]

    def _put(self, x, y, c):
        if 0 <= x < self.w * SS and 0 <= y < self.h * SS:
            self.px[y][x] = c + (255,)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0 * SS), int(y1 * SS)):
            for x in range(int(x0 * SS), int(x1 * SS)):
                self._put(x, y, c)

    def frame(self, x0, y0, x1, y1, t, c):
        self.rect(x0, y0, x1, y0 + t, c)
        self.rect(x0, y1 - t, x1, y1, c)
        self.rect(x0, y0, x0 + t, y1, c)
        self.rect(x1 - t, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, t, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * SS * 2) + 1
        r = t * SS / 2
        for i in range(n + 1):
            cx = (x0 + (x1 - x0) * i / n) * SS
            cy = (y0 + (y1 - y0) * i / n) * SS
            for y in range(int(cy - r), int(cy + r) + 1):
                for x in range(int(cx - r), int(cx + r) + 1):
                    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                        self._put(x, y, c)

    def disc(self, cx, cy, rad, c):
        for y in range(int((cy - rad) * SS), int((cy + rad) * SS) + 1):
            for x in range(int((cx - rad) * SS), int((cx + rad) * SS) + 1):
                if (x / SS - cx) ** 2 + (y / SS - cy) ** 2 <= rad * rad:
                    self._put(x, y, c)

    def poly(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys) * SS), int(max(ys) * SS) + 1):
            fy = (y + 0.5) / SS
            xs = []
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay <= fy < by) or (by <= fy < ay):
                    xs.append(ax + (fy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(a * SS), int(b * SS) + 1):
                    self._put(x, y, c)

    def text(self, x, y, s, scale, c):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c)
            x += 4 * scale

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                acc = [0, 0, 0, 0]
                for sy in range(SS):
                    for sx in range(SS):
                        p = self.px[y * SS + sy][x * SS + sx]
                        for k in range(3):
                            acc[k] += p[k] * p[3]
                        acc[3] += p[3]
                a = acc[3]
                if a:
                    raw += bytes([acc[0] // a, acc[1] // a, acc[2] // a, a // (SS * SS)])
                else:
                    raw += b'\0\0\0\0'

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def page(c, folded=True):
    c.poly([(7, 3), (20, 3), (25, 8), (25, 29), (7, 29)], DARK)
    c.poly([(8.5, 4.5), (19.5, 4.5), (23.5, 8.5), (23.5, 27.5), (8.5, 27.5)], PAPER)
    if folded:
        c.poly([(19, 3.5), (19, 9), (24.5, 9)], DARK)


def folder(c):
    # The back in a light tone: the tool bar is dark in most colour themes.
    c.poly([(3, 6), (12, 6), (14, 9), (29, 9), (29, 27), (3, 27)], (0xB0, 0xBE, 0xC5))
    c.poly([(4.5, 12.5), (27.5, 12.5), (27.5, 25.5), (4.5, 25.5)], ACCENT)


def disk(c, colour):
    c.poly([(4, 4), (24, 4), (28, 8), (28, 28), (4, 28)], DARK)
    c.rect(8, 5.5, 22, 13, PAPER)
    c.rect(18, 6.5, 21, 12, DARK)
    c.rect(7, 17, 25, 26.5, colour)


def arrow_right(c, x, y, colour):
    c.line(x, y, x + 9, y, 3, colour)
    c.poly([(x + 7, y - 5), (x + 13, y), (x + 7, y + 5)], colour)


def lines(c, x0, x1, y0, n, colour):
    for i in range(n):
        c.line(x0, y0 + i * 4, x1, y0 + i * 4, 1.6, colour)


def draw(name):
    if name.startswith('switch-ed'):
        c = Canvas(80, 24)
        ed = name[-1]
        c.poly([(2, 2), (78, 2), (78, 22), (2, 22)], DARK)
        c.rect(4, 4, 40, 20, ACCENT if ed == '1' else PAPER)
        c.rect(40, 4, 76, 20, ACCENT if ed == '2' else PAPER)
        c.text(9, 7, 'ED1', 2, DARK)
        c.text(45, 7, 'ED2', 2, DARK)
        return c
    c = Canvas(32, 32)
    if name == 'open':
        folder(c)
    elif name.startswith('open-tool-button-ed'):
        page(c)
        c.text(10, 14, 'E' + name[-1], 2, ACCENT)
    elif name == 'save':
        disk(c, ACCENT)
    elif name == 'saveas':
        disk(c, ACCENT)
        c.line(16, 28, 29, 15, 3, ORANGE)
    elif name == 'savekxs':
        disk(c, GREEN)
        c.text(9.5, 19, 'KXS', 1.4, PAPER)
    elif name in ('exportds', 'exportln'):
        page(c)
        if name == 'exportds':
            lines(c, 11, 18, 12, 4, DARK)
        else:
            c.text(10.5, 9, 'LN', 1.6, DARK)
        c.rect(17, 16, 31, 27, PAPER)
        arrow_right(c, 17, 21.5, GREEN)
    elif name == 'device':
        c.rect(5, 6, 27, 26, DARK)
        c.rect(7, 8, 25, 15, ACCENT)
        for i in range(4):
            c.disc(9.5 + i * 4.3, 20.5, 1.5, GREEN if i == 0 else PAPER)
        c.rect(9, 26, 12, 29, DARK)
        c.rect(20, 26, 23, 29, DARK)
    elif name in ('editds', 'editln'):
        page(c)
        if name == 'editds':
            lines(c, 11, 21, 12, 4, DARK)
        else:
            c.text(10.5, 12, 'LN', 2, DARK)
        c.line(15, 28, 29, 14, 3.4, ORANGE)
        c.poly([(13, 30), (14, 26), (17, 29)], DARK)
    elif name == 'send':
        c.poly([(3, 16), (29, 4), (22, 28), (16, 19)], ACCENT)
        c.poly([(16, 19), (29, 4), (14, 26)], DARK)
    elif name == 'goose':
        c.disc(16, 16, 12, DARK)
        c.disc(16, 16, 10, PAPER)
        for r in (3, 6, 9):
            for a in range(-50, 51, 5):
                t = math.radians(a)
                c.disc(9 + r * math.cos(t), 16 + r * math.sin(t), 0.9, ACCENT)
        c.disc(9, 16, 2, GREEN)
    elif name == 'resetcid':
        page(c)
        c.text(10, 12, 'CI', 2, DARK)
        c.disc(21, 23, 7, PAPER)
        for a in range(40, 330, 6):
            t = math.radians(a)
            c.disc(21 + 5 * math.cos(t), 23 + 5 * math.sin(t), 1.3, GREEN)
        c.poly([(24, 16), (28, 19), (23, 21)], GREEN)
    elif name in ('filter', 'filtered'):
        colour = RED if name == 'filtered' else DARK
        c.poly([(4, 6), (28, 6), (19, 17), (19, 27), (13, 24), (13, 17)], colour)
    elif name in ('sort-a-to-z', 'sort-z-to-a'):
        # Letters of falling size beside a downward arrow: the order the column takes.
        down = name == 'sort-a-to-z'
        c.text(3, 3, 'A' if down else 'Z', 2, DARK)
        c.text(3, 19, 'Z' if down else 'A', 2, DARK)
        c.line(22, 4, 22, 24, 3, ACCENT)
        c.poly([(16, 21), (28, 21), (22, 29)], ACCENT)
    elif name == 'no-filter':
        c.poly([(4, 6), (28, 6), (19, 17), (19, 27), (13, 24), (13, 17)], DARK)
        c.line(17, 19, 29, 31, 3, RED)
        c.line(29, 19, 17, 31, 3, RED)
    else:
        raise SystemExit('no drawing for ' + name)
    return c


NAMES = ['open', 'open-tool-button-ed1', 'open-tool-button-ed2', 'save', 'savekxs', 'saveas', 'exportds',
         'exportln', 'device', 'editds', 'editln', 'send', 'goose', 'resetcid', 'switch-ed1', 'switch-ed2',
         'filter', 'filtered', 'sort-a-to-z', 'sort-z-to-a', 'no-filter']

if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else 'icons'
    os.makedirs(out, exist_ok=True)
    for n in NAMES:
        with open(os.path.join(out, n + '.png'), 'wb') as f:
            f.write(draw(n).png())
