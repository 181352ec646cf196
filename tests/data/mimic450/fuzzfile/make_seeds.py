#!/usr/bin/env python3
"""Writes the seeds of the mimic file fuzz target: whole .kxmc files (a version, the mimic-wide settings of
that version, an item count and the records), with the item writer of the built-in libraries' generator,
and hostile ones that the reader must refuse. Run it again after changing them; the files it writes are
committed."""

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


def header(version, grid=True, size=48, alarms=False, pos=(190, 410), background=(48, 48, 48, 255),
           alarm=(255, 255, 230, 255)):
    out = lib.i32(version)
    if version > 4:
        out += lib.boolean(grid) + lib.i32(size)
    if version > 5:
        out += lib.boolean(alarms)
    if version > 6:
        out += lib.i32(pos[0]) + lib.i32(pos[1])
    if version > 9:
        out += lib.qcolor(background)
    if version > 11:
        out += lib.qcolor(alarm)
    return out


def mimic(records, version=12, count=None, **settings):
    return (header(version, **settings) + struct.pack('>I', len(records) if count is None else count)
            + b''.join(lib.item_record(r, version) for r in records))


square = lib.Canvas(4, 4)
square.rect(0, 0, 4, 4, (0, 120, 200, 255))
picture = square.png()

ordinary = {'images': [{'width': 40, 'height': 30, 'png': picture, 'fileName': 'a.png',
                        'conditions': [{'op': 3, 'param': 'CB', 'value': '1'}]}],
            'pos': (20.0, 20.0), 'name': 'breaker', 'control': True, 'controlObject': 2,
            'texts': [{'pos': (0.0, 30.0), 'text': 'Feeder', 'fontSize': 10, 'color': (0, 0, 0, 255),
                       'conditions': [{'op': 1, 'param': 'T', 'value': '0'}]}]}
measurement = {'measurement': True, 'pos': (200.0, 20.0), 'name': 'meters',
               'measurements': [{'text': 'IL1', 'param': 'MEAS_IL1'}, {'text': 'U', 'param': 'NONE'}],
               'measConditions': [{'op': 0, 'param': 'M', 'value': '2'}]}
bar = {'measBar': True, 'measBarText': 'Load', 'pos': (20.0, 200.0), 'name': 'bar'}
centred = {'measBar': True, 'measBarType': 1, 'pos': (300.0, 200.0), 'name': 'centred'}

write("empty_v12.kxmc", mimic([]))
write("empty_v4.kxmc", mimic([], version=4))
write("kinds_v12.kxmc", mimic([ordinary, measurement, bar, centred, lib.GOLDEN], alarms=True))
write("kinds_v9.kxmc", mimic([ordinary, measurement, bar], version=9, grid=False, size=12))
write("kinds_v5.kxmc", mimic([ordinary, measurement], version=5))
write("kinds_v2.kxmc", mimic([ordinary], version=2))
# Files the reader refuses: a newer version, a negative one, counts the file cannot hold, a cut record.
write("version_13.kxmc", mimic([ordinary], version=12)[:3] + b'\x0d' + mimic([ordinary], version=12)[4:])
write("version_negative.kxmc", b'\xff\xff\xff\xfe' + mimic([])[4:])
write("count_huge.kxmc", mimic([], count=0x7fffffff))
write("count_negative.kxmc", mimic([ordinary], count=0xffffffff))
write("cut_record.kxmc", mimic([ordinary, measurement])[:-7])
# Settings no editor writes: a grid and an alarm place out of range, an unknown colour model.
write("odd_settings.kxmc", header(12, size=-5, pos=(-100000, 0x7fffffff)) + struct.pack('>I', 0))
write("odd_colour.kxmc", header(11)[:-11] + struct.pack('>bHHHHH', 9, 1, 2, 3, 4, 5) + struct.pack('>I', 0))
