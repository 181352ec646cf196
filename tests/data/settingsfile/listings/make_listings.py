#!/usr/bin/env python3
"""Writes the seed listings of the archive-listing fuzz target: small zips made here with zipfile
(plain members, folders, links, special files, odd and hostile names, Windows attributes, an empty
archive, the sample package, and two that would unpack to more than a package may hold: a small
bomb of zeros and one whose headers state a member of 4 GB) listed by 7-Zip's "l -slt" into
<name>.txt beside this script. badnames.txt (names that are no UTF-8 text) and longnames.txt (a name
of 4,000 characters, a part of 300) list zips whose names were written byte by byte, which zipfile
cannot make, and are kept as they were listed."""

import os
import shutil
import stat
import struct
import subprocess
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "..", "relay", "sample.kxs")


def member(name, mode=None, system=3, attr=0):
    info = zipfile.ZipInfo(name, (2024, 1, 2, 3, 4, 6))
    info.create_system = system
    info.external_attr = ((mode & 0xFFFF) << 16 if mode is not None else 0) | attr
    return info


ARCHIVES = {
    "unix": [(member("a.txt", 0o100644), "hello"), (member("dir/", 0o40755, attr=0x10), ""),
             (member("dir/b.txt"), "b"), (member("lnk", stat.S_IFLNK | 0o777), "/etc"),
             (member("fifo", stat.S_IFIFO | 0o644), ""), (member("../up.txt"), "x"), (member("/abs.txt"), "x"),
             (member("\u00fc\u540d.txt"), "x"), (member("back\\slash.txt"), "x")],
    "windows": [(member("rp", system=0, attr=0x420), "x"), (member("dev", system=0, attr=0x40), "x"),
                (member("ro", system=0, attr=0x21), "x"), (member("dirent/", system=0, attr=0x10), ""),
                (member("blk", stat.S_IFBLK | 0o600), "x"), (member("sock", stat.S_IFSOCK | 0o600), "x")],
    "names": [(member("safe\nPath = x"), "x"), (member("tab\there"), "x"), (member("C:/win.txt"), "x"),
              (member("..\\win2.txt"), "x"), (member("-y"), "x"), (member("@list"), "x")],
    "empty": [],
}

program = shutil.which("7z") or shutil.which("7zz")
with tempfile.TemporaryDirectory() as work:
    for name, members in ARCHIVES.items():
        path = os.path.join(work, name + ".zip")
        with zipfile.ZipFile(path, "w") as z:
            for info, data in members:
                z.writestr(info, data)
    shutil.copy(SAMPLE, os.path.join(work, "sample.zip"))
    with zipfile.ZipFile(os.path.join(work, "bomb.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(member("values.txt", 0o100644), b"0" * (8 << 20))
        z.writestr(member("English.lan", 0o100644), b"1" * (4 << 20))
    declared = os.path.join(work, "declared.zip")
    with zipfile.ZipFile(declared, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(member("values.txt", 0o100644), b"CRC 1\n")
    data = bytearray(open(declared, "rb").read())
    struct.pack_into("<I", data, 22, 0xFFFFFFF0)
    struct.pack_into("<I", data, data.find(b"PK\x01\x02") + 24, 0xFFFFFFF0)
    open(declared, "wb").write(data)
    for name in list(ARCHIVES) + ["sample", "bomb", "declared"]:
        out = subprocess.run([program, "l", "-slt", "-tzip", "--", name + ".zip"], cwd=work, check=True,
                             stdout=subprocess.PIPE, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
        with open(os.path.join(HERE, name + ".txt"), "wb") as f:
            f.write(out)
