#!/usr/bin/env python3
"""Writes the seeds of the mimic scene fuzz target, with the item writer of the built-in libraries'
generator. The first byte picks what the input is: 0 an item list that the view loads and draws (then a
format version, a grid switch, a signed grid size and the list), 1 an option text of an enumerated
condition parameter (then a display-format choice, a stored option number and the text).
Run it again after changing them; the files it writes are committed."""

import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(HERE))))
found = importlib.util.spec_from_file_location(
    "make_libraries", os.path.join(ROOT, "app", "mimic450", "files", "make_libraries.py"))
lib = importlib.util.module_from_spec(found)
found.loader.exec_module(lib)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def scene(records, version=12, grid=0, size=0):
    return (bytes((0, version, grid)) + struct.pack('>b', size) + struct.pack('>I', len(records))
            + b''.join(lib.item_record(r, version) for r in records))


def options(text, format_choice=0, stored=1):
    return bytes((1, format_choice, stored)) + text.encode('utf-8')


square = lib.Canvas(4, 4)
square.rect(0, 0, 4, 4, (0, 120, 200, 255))
picture = square.png()

ordinary = {'images': [{'width': 40, 'height': 30, 'png': picture}], 'pos': (20.0, 20.0),
            'texts': [{'pos': (0.0, 30.0), 'text': 'Feeder', 'fontSize': 10, 'color': (0, 0, 0, 255)}]}
measurement = {'measurement': True, 'pos': (200.0, 20.0),
               'measurements': [{'text': 'IL1', 'param': 'MEAS_IL1'}, {'text': 'U', 'param': 'NONE'}]}
bar = {'measBar': True, 'measBarText': 'Load', 'pos': (20.0, 200.0)}
centred = {'measBar': True, 'measBarType': 1, 'pos': (300.0, 200.0)}
write("kinds.bin", scene([ordinary, measurement, bar, centred, lib.GOLDEN], grid=1, size=20))
write("kinds_v8.bin", scene([ordinary, measurement], version=8, grid=1, size=0))
write("grid_negative.bin", scene([ordinary], grid=1, size=-3))
# Records no editor writes: sizes, places and fonts far out of range.
write("hostile.bin", scene([
    {'images': [{'width': 0x7fffffff, 'height': 0x7fffffff, 'png': picture}], 'pos': (float('nan'), float('inf'))},
    {'texts': [{'pos': (1e300, -1e300), 'text': 'W' * 200, 'fontSize': 0x7fffffff}], 'rotation': -0x80000000},
    {'measBar': True, 'measBarWidth': -0x80000000, 'measBarHeight': 0x7fffffff, 'measurementFontSize': -5,
     'measBarMin': float('nan'), 'measBarMax': float('-inf'), 'pos': (-1e308, 5e307)},
    {'measurement': True, 'measurementFontSize': 0x7fffffff,
     'measurements': [{'text': 'x' * 300, 'param': None}] * 8},
    {'measBar': True, 'measBarType': -1},
], grid=1, size=-128))
write("options.bin", options("0=Off;1=On;"))
write("options_odd.bin", options(" a = b = c ;;;\n=;x", stored=250))
write("options_full_format.bin", options("0=Off;1=On", format_choice=2))
