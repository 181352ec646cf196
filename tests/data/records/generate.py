#!/usr/bin/env python3
"""Writes the small disturbance records the viewer's tests read into this folder.

One feeder fault record (50 Hz, 1000 samples per second, 20 samples per cycle, 60 samples):
  IA  phase current, recorded as secondary values (CT 1000/5), a = 0.01, 100*cos
  UA  phase voltage, recorded as primary values (VT 20000/100), a = 1, b = 0, 100*sin
  TRIP, PICKUP  digital channels (TRIP rises at sample 30, PICKUP stays 0)

in these forms:
  sine1999.cfg/.dat      1999 layout, ASCII
  sine1999bin.cfg/.dat   1999 layout, BINARY (16-bit values)
  sine1991.cfg/.dat      1991 layout, ASCII
  sine2013.cfg/.dat      2013 layout, FLOAT32, with the time-code and time-quality lines
  zerostamps.cfg/.dat    1999 layout, BINARY, every time stamp 0 (other recorders' way of leaving
                         them out when the rate line gives the sampling rate)
  nostamps.cfg/.dat      1999 layout, BINARY32, every time stamp 0xFFFFFFFF (missing)
  latin1.cfg/.dat        1999 layout, ASCII, station, channel and circuit names in Latin-1
  measured.cfg/.dat      1999 layout, ASCII, no digital channels, two small channels (within
                         +-0.1): MEAS_I0 (a measured value, no fundamental) and IB
  onesample.cfg/.dat     1999 layout, ASCII, a single sample of a flat channel and a digital one
  span.cfg/.dat          1999 layout, ASCII, one sample every 1 ms from 0 to 100 ms: IA recorded as
                         secondary values (CT 1000/5, a = 1, raw 123 + j) and the digital BLOCK
  wrapstamps*.cfg/.dat   1999 layout, 400 samples at 5760 per second (one rate line), the time stamps
                         counted in microseconds in 16 bits, so that they wrap (sample 379 is stamped
                         89 after 65451): ASCII, BINARY (bin), BINARY32 (32) and FLOAT32 (float)
  decimalrange.cfg/.dat  1999 layout, ASCII, the sine record with min and max written as decimals
  extremes.cfg/.dat      1999 layout, FLOAT32, 60 samples of IA (+inf at sample 11, -inf at 21) and UA
                         (+-3.4e38), with the digital TRIP
  timecode.cfg/.dat      2013 layout, ASCII, started 15/01/2024 12:00:00.000 with the time code +2h
  cyrillic.cfg/.dat      1999 layout, ASCII, revision year 2000, station, device, channel and circuit
                         names in Windows-1251, as a Russian terminal writes them
  chinese.cfg/.dat       1999 layout, ASCII, station, channel and circuit names in GB18030
  dosend.cfg/.dat        1999 layout, ASCII, the sample file ending in a DOS end-of-file byte (0x1A)
                         after its last line
  emptyrates.cfg/.dat    1999 layout, ASCII, 200 samples at 4000 per second and 100 at 1000, the rate
                         count 5 filled with three more lines that end at the same sample 300, the
                         time stamps counted in microseconds in 16 bits (they wrap at sample 216)
  multirate.cfg/.dat     1999 layout, BINARY, rates 1000/100/1000/100 per second (40, 5, 40 and 5
                         samples), the recorder's stamps telling of a gap of 30 ms before the second
                         burst of 1000 per second (sample 46 at 120 ms, where the rates give 90 ms)
  relay.txt              the relay's comma-separated text recording of two channels
  legacy.txt             the same recording with its names in Windows-1251 and a DOS end-of-file byte
                         after the last line, a seed of the text recording reader's fuzz target
  fuzz/*.seed            each record's .cfg and .dat joined by a line "@@DAT@@", the seeds of the
                         COMTRADE reader's fuzz target, with two records of absurd numbers and two
                         of channel counts that the sample file cannot hold (100,000 channels
                         declared; a thousand described over blank lines)

Run it again after changing it; the files it writes are committed.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

SAMPLES = 60
RATE = 1000
N = 20
IA = [round(100 * math.cos(2 * math.pi * j / N)) for j in range(SAMPLES)]
UA = [round(100 * math.sin(2 * math.pi * j / N)) for j in range(SAMPLES)]
TRIP = [1 if j >= 30 else 0 for j in range(SAMPLES)]
PICKUP = [0] * SAMPLES
STAMPS = [j * 1000 for j in range(SAMPLES)]  # microseconds


def cfg(rev, ft, station="FEEDER 7", ia="IA", circuit="Line 1"):
    lines = []
    if rev == 1991:
        lines.append("%s,KX-REC" % station)
    else:
        lines.append("%s,KX-REC,%d" % (station, rev))
    lines.append("4,2A,2D")
    if rev == 1991:
        lines.append("1,%s,A,%s,A,0.01,0,0,-32767,32767" % (ia, circuit))
        lines.append("2,UA,A,%s,kV,1,0,0,-32767,32767" % circuit)
        lines.append("1,TRIP,0")
        lines.append("2,PICKUP,0")
    else:
        lines.append("1,%s,A,%s,A,0.01,0,0,-32767,32767,1000,5,S" % (ia, circuit))
        lines.append("2,UA,A,%s,kV,1,0,0,-32767,32767,20000,100,P" % circuit)
        lines.append("1,TRIP,,%s,0" % circuit)
        lines.append("2,PICKUP,,%s,0" % circuit)
    lines.append("50")
    lines.append("1")
    lines.append("%d,%d" % (RATE, SAMPLES))
    if rev == 1991:
        lines.append("02/01/24,10:15:30.123456")
        lines.append("02/01/24,10:15:30.153456")
    else:
        lines.append("01/02/2024,10:15:30.123456")
        lines.append("01/02/2024,10:15:30.153456")
    lines.append(ft)
    if rev != 1991:
        lines.append("1")
    if rev == 2013:
        lines.append("+1h,+1h")
        lines.append("0,0")
    return "\r\n".join(lines) + "\r\n"


def ascii_dat():
    out = []
    for j in range(SAMPLES):
        out.append("%d,%d,%d,%d,%d,%d" % (j + 1, STAMPS[j], IA[j], UA[j], TRIP[j], PICKUP[j]))
    return "\r\n".join(out) + "\r\n"


def binary_dat(kind, stamps=STAMPS):
    out = bytearray()
    for j in range(SAMPLES):
        out += struct.pack("<II", j + 1, stamps[j])
        if kind == "BINARY":
            out += struct.pack("<hh", IA[j], UA[j])
        elif kind == "BINARY32":
            out += struct.pack("<ii", IA[j], UA[j])
        else:
            out += struct.pack("<ff", IA[j], UA[j])
        out += struct.pack("<H", TRIP[j] | (PICKUP[j] << 1))
    return bytes(out)


def write(name, data, encoding="ascii"):
    if isinstance(data, str):
        data = data.encode(encoding)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
    return data


def seed(name, cfg_data, dat_data):
    os.makedirs(os.path.join(HERE, "fuzz"), exist_ok=True)
    write(os.path.join("fuzz", name + ".seed"), cfg_data + b"\n@@DAT@@\n" + dat_data)


def record(name, cfg_text, dat_data, encoding="ascii"):
    seed(name, write(name + ".cfg", cfg_text, encoding), write(name + ".dat", dat_data))


record("sine1999", cfg(1999, "ASCII"), ascii_dat())
record("sine1999bin", cfg(1999, "BINARY"), binary_dat("BINARY"))
record("sine1991", cfg(1991, "ASCII"), ascii_dat())
record("sine2013", cfg(2013, "FLOAT32"), binary_dat("FLOAT32"))
record("zerostamps", cfg(1999, "BINARY"), binary_dat("BINARY", [0] * SAMPLES))
record("nostamps", cfg(1999, "BINARY32"), binary_dat("BINARY32", [0xFFFFFFFF] * SAMPLES))
record("latin1", cfg(1999, "ASCII", "S\u00e4hk\u00f6asema 7", "I\u00e4", "L\u00e4ht\u00f6 1"), ascii_dat(), "latin-1")
MEASURED = "\r\n".join([
    "FEEDER 7,KX-REC,1999", "2,2A,0D",
    "1,MEAS_I0,N,Line 1,A,0.0001,0,0,-32767,32767,100,1,P",
    "2,IB,B,Line 1,A,0.0001,0,0,-32767,32767,100,1,P",
    "50", "1", "1000,20", "01/02/2024,10:15:30.000000", "01/02/2024,10:15:30.010000", "ASCII", "1"]) + "\r\n"
record("measured", MEASURED, "".join("%d,%d,%d,%d\r\n" % (j + 1, j * 1000, 500 if j % 2 else -500,
                                                         round(800 * math.cos(2 * math.pi * j / N)))
                                     for j in range(20)))
ONESAMPLE = "\r\n".join([
    "FEEDER 7,KX-REC,1999", "2,1A,1D", "1,IA,A,Line 1,A,1,0,0,-32767,32767,1000,5,S", "1,TRIP,,Line 1,0",
    "50", "1", "1000,1", "01/02/2024,10:15:30.000000", "01/02/2024,10:15:30.000000", "ASCII", "1"]) + "\r\n"
record("onesample", ONESAMPLE, "1,0,0,0\r\n")

SPAN = "\r\n".join([
    "FEEDER 7,KX-REC,1999", "2,1A,1D", "1,IA,A,Line 1,A,1,0,0,-32767,32767,1000,5,S", "1,BLOCK,,Line 1,0",
    "50", "1", "1000,101", "01/02/2024,10:15:30.000000", "01/02/2024,10:15:30.050000", "ASCII", "1"]) + "\r\n"
record("span", SPAN, "".join("%d,%d,%d,%d\r\n" % (j + 1, j * 1000, 123 + j, 1 if 40 <= j < 60 else 0)
                             for j in range(101)))

# Stamps that wrap: a recorder that counts microseconds in 16 bits, while the rate line holds.
WRAP_SAMPLES = 400
WRAP_RATE = 5760
WRAP_N = WRAP_RATE // 50
WRAP_IA = [round(1000 * math.cos(2 * math.pi * j / WRAP_N)) for j in range(WRAP_SAMPLES)]
WRAP_STAMPS = [round(j * 1e6 / WRAP_RATE) % 65536 for j in range(WRAP_SAMPLES)]
assert WRAP_STAMPS[377] == 65451 and WRAP_STAMPS[378] == 89


def wrap_cfg(ft):
    return "\r\n".join([
        "SUBSTATION 2,OTHER-REC,1999", "2,1A,1D", "1,IA,A,Bay 3,A,0.01,0,0,-32767,32767,400,1,S",
        "1,TRIP,,Bay 3,0", "50", "1", "%d,%d" % (WRAP_RATE, WRAP_SAMPLES),
        "01/02/2024,10:15:30.000000", "01/02/2024,10:15:30.020000", ft, "1"]) + "\r\n"


def wrap_dat(kind):
    if kind == "ASCII":
        return "".join("%d,%d,%d,%d\r\n" % (j + 1, WRAP_STAMPS[j], WRAP_IA[j], 1 if j >= 200 else 0)
                       for j in range(WRAP_SAMPLES))
    out = bytearray()
    for j in range(WRAP_SAMPLES):
        out += struct.pack("<II", j + 1, WRAP_STAMPS[j])
        out += struct.pack({"BINARY": "<h", "BINARY32": "<i", "FLOAT32": "<f"}[kind], WRAP_IA[j])
        out += struct.pack("<H", 1 if j >= 200 else 0)
    return bytes(out)


for suffix, kind in (("", "ASCII"), ("bin", "BINARY"), ("32", "BINARY32"), ("float", "FLOAT32")):
    record("wrapstamps" + suffix, wrap_cfg(kind), wrap_dat(kind))

# A plant's recorder writes the range of the codes with decimals.
record("decimalrange", cfg(1999, "ASCII").replace("-32767,32767", "-289.065002,289.065002"), ascii_dat())

# Samples at and beyond the ends of float: infinities in one channel, the largest floats in another.
EXT_IA = [float(IA[j]) for j in range(SAMPLES)]
EXT_IA[10] = float("inf")
EXT_IA[20] = float("-inf")
EXT_UA = [3.4e38 if j % 2 else -3.4e38 for j in range(SAMPLES)]


def extremes_dat():
    out = bytearray()
    for j in range(SAMPLES):
        out += struct.pack("<II", j + 1, STAMPS[j]) + struct.pack("<ff", EXT_IA[j], EXT_UA[j])
        out += struct.pack("<H", TRIP[j])
    return bytes(out)


record("extremes", cfg(1999, "FLOAT32").replace("1,0.01,0,0", "1,1,0,0").replace(",0.01,0,0,", ",1,0,0,"),
       extremes_dat())

# A record in local time two hours ahead of UTC, as its time code says.
TIMECODE = cfg(2013, "ASCII").replace("01/02/2024,10:15:30.123456", "15/01/2024,12:00:00.000000") \
    .replace("01/02/2024,10:15:30.153456", "15/01/2024,12:00:00.030000").replace("+1h,+1h", "+2h,+2h")
record("timecode", TIMECODE, ascii_dat())

# Numbers that once overflowed a conversion and asked for gigabytes of DFT windows.
seed("absurdrate", cfg(1999, "ASCII").replace("1000,60", "1e-300,60").encode(), ascii_dat().encode())
seed("absurdfrequency", cfg(1999, "ASCII").replace("\r\n50\r\n", "\r\n0.00001\r\n").encode(),
     ascii_dat().encode())

# Channel counts beyond what the sample file holds: once the reader sized its arrays by the
# channels times the lines. The 100,000 channels are only declared (the header stays small); the
# thousand status channels of the 1991 layout are described, over blank lines and one short line.
HUGE = "\r\n".join(["FEEDER 7,KX-REC,1999", "100000,100000A,0D",
                     "1,IA,A,Line 1,A,1,0,0,-32767,32767,1000,5,S", "50", "1", "1000,1"]) + "\r\n"
seed("hugecounts", HUGE.encode(), b"\n" * 4096)
WIDE = "\r\n".join(["FEEDER 7,KX-REC", "1001,1A,1000D", "1,IA,A,Line 1,A,1,0,0,-32767,32767"]
                    + ["%d,,0" % (d + 1) for d in range(1000)]
                    + ["50", "1", "1000,1", "02/01/24,10:15:30.000000", "02/01/24,10:15:30.000000", "ASCII"]) + "\r\n"
seed("widecounts", WIDE.encode(), b"\n" * 2048 + b"1,0,5,1,0\n")

# Names in the encodings of the recorders' countries; a Russian terminal also writes the year 2000.
CYRILLIC = cfg(1999, "ASCII", "\u041f\u043e\u0434\u0441\u0442\u0430\u043d\u0446\u0438\u044f 7", "\u0422\u043e\u043a A",
               "\u041b\u0438\u043d\u0438\u044f 1").replace("KX-REC,1999", "\u0422\u0435\u0440\u043c\u0438\u043d\u0430\u043b,2000")
record("cyrillic", CYRILLIC, ascii_dat(), "cp1251")
record("chinese", cfg(1999, "ASCII", "\u53d8\u7535\u7ad9 7", "\u7535\u6d41A", "\u7ebf\u8def1"), ascii_dat(), "gb18030")

# A DOS program's end-of-file byte after the last line.
record("dosend", cfg(1999, "ASCII"), ascii_dat() + "\x1a")

# Rate lines filled up to the rate count by repeating the last end sample, and stamps that wrap.
EMPTY_RATES = [(4000, 200), (1000, 300), (1000, 300), (1000, 300), (1000, 300)]
EMPTY_TIMES = [j * 0.25 for j in range(200)] + [49.75 + (j - 199) for j in range(200, 300)]
EMPTY_STAMPS = [round(t * 1000) % 65536 for t in EMPTY_TIMES]
assert EMPTY_STAMPS[215] < EMPTY_STAMPS[214]
EMPTY_CFG = "\r\n".join(
    ["SUBSTATION 2,OTHER-REC,1999", "2,1A,1D", "1,IA,A,Bay 3,A,0.01,0,0,-32767,32767,400,1,S", "1,TRIP,,Bay 3,0",
     "50", str(len(EMPTY_RATES))] + ["%d,%d" % r for r in EMPTY_RATES]
    + ["01/02/2024,10:15:30.000000", "01/02/2024,10:15:30.020000", "ASCII", "1"]) + "\r\n"
record("emptyrates", EMPTY_CFG,
       "".join("%d,%d,%d,%d\r\n" % (j + 1, EMPTY_STAMPS[j], round(1000 * math.cos(2 * math.pi * 50 * EMPTY_TIMES[j] / 1000)),
                                   1 if j >= 150 else 0) for j in range(300)))

# Bursts at 1000 per second with slow stretches at 100 between them; the recorder paused 30 ms
# before the second burst and says so only in its stamps.
MULTI_RATES = [(1000, 40), (100, 45), (1000, 85), (100, 90)]
MULTI_TIMES = [float(j) for j in range(40)] + [39.0 + 10 * (j - 39) for j in range(40, 45)] \
    + [120.0 + (j - 45) for j in range(45, 85)] + [159.0 + 10 * (j - 84) for j in range(85, 90)]
MULTI_CFG = "\r\n".join(
    ["SUBSTATION 2,OTHER-REC,1999", "2,1A,1D", "1,IA,A,Bay 3,A,0.01,0,0,-32767,32767,400,1,S", "1,TRIP,,Bay 3,0",
     "50", str(len(MULTI_RATES))] + ["%d,%d" % r for r in MULTI_RATES]
    + ["01/02/2024,10:15:30.000000", "01/02/2024,10:15:30.120000", "BINARY", "1"]) + "\r\n"


def multi_dat():
    out = bytearray()
    for j, t in enumerate(MULTI_TIMES):
        out += struct.pack("<II", j + 1, round(t * 1000))
        out += struct.pack("<h", round(1000 * math.cos(2 * math.pi * 50 * t / 1000)))
        out += struct.pack("<H", 1 if t >= 120 else 0)
    return bytes(out)


record("multirate", MULTI_CFG, multi_dat())

txt = ["#IA[A],UB[kV]"]
for j in range(8):
    ms = j * 250
    txt.append("01/02/2024-10:00:%02d:%03d,%.1f,%.2f" % (ms // 1000, ms % 1000, 12.6 + j, 0.4 * j))
write("relay.txt", "\r\n".join(txt) + "\r\n")
legacy = ["#\u0422\u043e\u043a[A],\u041d\u0430\u043f\u0440[kV]"] + txt[1:]
write("legacy.txt", "\r\n".join(legacy) + "\r\n\x1a", "cp1251")
