#!/usr/bin/env python3
"""Writes a settings package of 79,999 parameters for the package benchmarks: its members into
FOLDER/members/ (parameters.txt, menustruct.xml with every parameter on 200 pages, visibility.txt,
events.txt, English.lan, language.lan, values.txt) and the package made of them, FOLDER/package.kxs."""

import os
import sys
import zipfile

folder = sys.argv[1]
members = os.path.join(folder, "members")
os.makedirs(members, exist_ok=True)
count = 80000
pages = 200
kinds = [("FLOAT", "12.345", "%.3f"), ("INT32", "-42", "-"), ("UINT32", "4000000000", "%u"),
         ("STRING", "AB\\20C", "-"), ("INT32", "7", "-")]


def write(name, lines):
    with open(os.path.join(members, name), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)


texts = ["TXT_%d\tSetting text number %d\n" % (n, n) for n in range(1, 20001)]
write("English.lan", ["# benchmark texts\n"] + texts)
write("language.lan", ["# benchmark texts\n"] + texts)
write("visibility.txt", ["# rules\n"] + ["VR%d\t%d==1\n" % (k, k) for k in range(1, 101)])
write("events.txt", ["# code|tag|source|detail|aux|name\n"]
      + ["%d|EV|TXT_%d|TXT_%d|%d|\n" % (64 + k, k % 100 + 1, k % 200 + 1, k) for k in range(2000)])

names = []
parameters = ["# CRC: 3141592653\n"]
values = ["CRC 3141592653\n"]
for handle in range(1, count):
    ptype, value, fmt = kinds[handle % len(kinds)]
    name = "BENCH_PARAM_%05d_%d" % (handle, handle % 4 + 1)
    names.append(name)
    parameters.append("%s|%d|-|TXT_%d|%s|0|0|100|1|RW|CONFIG|-|%s|-|0|%s|1\n"
                      % (name, handle, handle % 20000 + 1, ptype, fmt, "VR%d" % (handle % 100 + 1)
                         if handle % 7 == 0 else "-"))
    values.append("%s %s\n" % (name, value))
write("parameters.txt", parameters)
write("values.txt", values)

menu = ['<?xml version="1.0" encoding="UTF-8"?>\n', "<menustruct>\n<menu>\n",
        '<tabview header="TXT_1">\n']
per_page = (len(names) + pages - 1) // pages
for p in range(pages):
    menu.append('<tab name="TXT_%d" icon="general.png"><page><group header="TXT_%d">\n' % (p + 2, p + 2))
    menu.extend("<item>%s</item>\n" % n for n in names[p * per_page:(p + 1) * per_page])
    menu.append("</group></page></tab>\n")
menu.append("</tabview>\n</menu>\n</menustruct>\n")
write("menustruct.xml", menu)

with zipfile.ZipFile(os.path.join(folder, "package.kxs"), "w", zipfile.ZIP_DEFLATED) as z:
    for name in sorted(os.listdir(members)):
        info = zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = 0o100644 << 16
        with open(os.path.join(members, name), "rb") as f:
            z.writestr(info, f.read())
