#!/usr/bin/env python3
"""Writes a relay description of 78,961 parameters on 2,000 settings pages into FOLDER, for the page
builder benchmark: parameters.txt, English.lan and language.lan, visibility.txt, events.txt,
values.txt and menustruct.xml. The menu has 20 side-bar entries, each a row of 10 tabs holding 10
tabs of pages. Every page has three groups of 13 rows, except page 0.0.0, the largest, with ten
groups of 100 rows."""

import os
import sys

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)

TOP, MIDDLE, PAGES = 20, 10, 10
SMALL_GROUPS, SMALL_ROWS = 3, 13
LARGE_GROUPS, LARGE_ROWS = 10, 100

texts = []
numbers = {}


# The translation table holds at most 30,000 texts: equal texts share their number, as in real
# descriptions.
def text(value):
    if value not in numbers:
        texts.append(value)
        numbers[value] = "TXT_%d" % len(texts)
    return numbers[value]


options = text("0=Off;1=On;2=Auto")
params = []


def param(kind):
    handle = len(params) + 1
    name = "BENCH_P%05d" % handle
    label = text("Setting %d" % (handle % 1000))
    if kind == 0:
        params.append("%s|%d|-|%s|INT32|0|0|2|1|RW|CONFIG|-|%%e|%s|0|-|1" % (name, handle, label, options))
        value = str(handle % 3)
    elif kind == 1:
        params.append("%s|%d|-|%s|FLOAT|1.0|0.0|100.0|0.01|RW|CONFIG|A|-|-|0|-|1" % (name, handle, label))
        value = "%.2f" % (handle % 10000 / 100.0)
    else:
        params.append("%s|%d|-|%s|INT32|0|0|1000|1|RW|CONFIG|ms|-|-|0|-|1" % (name, handle, label))
        value = str(handle % 1000)
    values.append("%s %s" % (name, value))
    return name


values = []
xml = ['<?xml version="1.0" encoding="UTF-8"?>', "<menustruct>", "<menu>",
       '<tabviewmain header="%s">' % text("Relay")]
for a in range(TOP):
    xml.append('<tab name="%s" icon="general.png"><tabviewmain header="%s">' % (text("Entry %d" % a), text("Entry %d" % a)))
    for b in range(MIDDLE):
        xml.append('<tab name="%s" icon="group.png"><tabviewmain header="%s">' % (text("Part %d.%d" % (a, b)),
                                                                               text("Part %d.%d" % (a, b))))
        for c in range(PAGES):
            large = (a, b, c) == (0, 0, 0)
            groups, rows = (LARGE_GROUPS, LARGE_ROWS) if large else (SMALL_GROUPS, SMALL_ROWS)
            xml.append('<tab name="%s" icon="info.png"><view header="%s">' % (text("Page %d" % c), text("Page %d" % c)))
            for g in range(groups):
                xml.append('<group header="%s">' % text("Group %d" % g))
                for r in range(rows):
                    xml.append("<item>%s</item>" % param(r % 3))
                xml.append("</group>")
            xml.append("</view></tab>")
        xml.append("</tabviewmain></tab>")
    xml.append("</tabviewmain></tab>")
xml += ["</tabviewmain>", "</menu>", "</menustruct>"]


def write(name, lines):
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


write("parameters.txt", ["# CRC: 271828"] + params)
write("values.txt", ["CRC 271828"] + values)
language = ["# Page builder benchmark"] + ["TXT_%d\t%s" % (i + 1, t) for i, t in enumerate(texts)]
write("English.lan", language)
write("language.lan", language)
write("visibility.txt", ["# Row conditions: none"])
write("events.txt", ["# code|tag|source text|detail text|aux code|name parameter"])
write("menustruct.xml", xml)
