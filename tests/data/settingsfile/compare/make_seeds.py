#!/usr/bin/env python3
"""Writes the seeds of fuzz_packagecomparison: the definitions, values and texts of two packages in
one file, separated by lines "%%". They are cut from the sample relay (tests/data/relay) so that
they stay small: the same package twice, an edited copy, a copy with its values in another order,
and lines the readers must skip."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
RELAY = os.path.join(HERE, "..", "..", "relay")
COUNT = 60


def lines(name, count=None):
    with open(os.path.join(RELAY, name), encoding="utf-8") as f:
        out = f.read().splitlines(keepends=True)
    return out if count is None else out[:count]


parameters = lines("parameters.txt", COUNT + 2)
values = lines("values.txt", COUNT + 1)
texts = lines("English.lan", 40)


def seed(name, *parts):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n%%\n".join("".join(p) for p in parts))


seed("same.txt", parameters, values, texts, parameters, values, texts)
edited = [v.replace("CT_PRI 400", "CT_PRI 600").replace("UNIT_LOC_1 BAY1", "UNIT_LOC_1 BAY2") for v in values]
seed("edited.txt", parameters, values, texts, parameters, edited[:-5], texts[:10])
seed("shuffled.txt", parameters, values, texts, parameters, values[:1] + values[:0:-1], texts)
seed("malformed.txt",
     ["P|1|-|TXT_1|INT32|0\n", "T_1|2|-|TXT_2|STRING|0|0|1|99999|RW|-|-|-|-|1|-|1\n",
      "Q|99999999|-|TXT_3|FLOAT|0|0|1|1|RW|-|-|-|-|0|-|1\n", "R|-1|3|TXT_x|SIGNAL_IN|0|0|1|1|RW|-|-|-|-|1|-|1\n"],
     ["CRC 1\n", "P 1\n", "T_1 A\\00B\n", "X\n", "Q  2.50 \n", "\n"],
     ["TXT_\tnone\n", "TXT_2\n", "# c\n"],
     parameters[:5], values[:3], [])
