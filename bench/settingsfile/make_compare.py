#!/usr/bin/env python3
"""Writes the packages of the comparison benchmark from the members of the 80,000-parameter
package (MEMBERS, made by make_package.py) into FOLDER: first/ (the members as they are), second/
(every 100th value changed, a logic script of its own), shuffled/ (second's values in another
order), and first.kxs and second.kxs, the first two zipped."""

import os
import random
import shutil
import sys
import zipfile

members, folder = sys.argv[1], sys.argv[2]
names = ["parameters.txt", "values.txt", "English.lan"]


def write(sub, name, lines):
    with open(os.path.join(folder, sub, name), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)


for sub in ("first", "second", "shuffled"):
    os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for name in names[:1] + names[2:]:
        shutil.copy(os.path.join(members, name), os.path.join(folder, sub, name))

with open(os.path.join(members, "values.txt"), encoding="utf-8") as f:
    values = f.readlines()
write("first", "values.txt", values)
write("first", "logic.txt", ["#Logic script:\n", "A=B\n"])
changed = list(values)
for i in range(100, len(changed), 100):
    name, value = changed[i].rstrip("\n").split(" ", 1)
    changed[i] = "%s %s9\n" % (name, value.replace("\\20", ""))
write("second", "values.txt", changed)
write("second", "logic.txt", ["#Logic script:\n", "A=C\n"])
shuffled = changed[1:]
random.Random(80000).shuffle(shuffled)
write("shuffled", "values.txt", changed[:1] + shuffled)

for sub in ("first", "second"):
    with zipfile.ZipFile(os.path.join(folder, sub + ".kxs"), "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(os.path.join(folder, sub))):
            info = zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            with open(os.path.join(folder, sub, name), "rb") as f:
                z.writestr(info, f.read())
