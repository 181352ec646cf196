#!/usr/bin/env python3
"""Writes the sample relay's description files (parameters.txt, English.lan, language.lan,
visibility.txt, events.txt) into this folder.

The sample relay is a small feeder protection relay: three phase overcurrent stages and two
earth-fault stages in four setting groups, breaker failure, circuit-breaker control, digital
inputs and outputs, measurements and device information. Run it again after changing it; the
files it writes are committed so that tests and the run command need no generation step.
"""

import os
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

texts = []          # (number, text)
rules = []          # visibility rule texts, rule k is rules[k-1]
params = []         # parameter lines
events = []         # (code, tag, source text number, detail text number, aux, name parameter)


def text(value):
    for number, existing in texts:
        if existing == value:
            return number
    texts.append((len(texts) + 1, value))
    return len(texts)


def rule(value):
    rules.append(value)
    return len(rules)


handles = {}


def param(name, handle, display, ptype="FLOAT", default="0", minimum="0", maximum="0", step="-",
          access="RW", level="CONFIG", unit="-", fmt="-", options=None, group=0, vis=0, export=1,
          number="-"):
    handles[name] = handle
    opt = "TXT_%d" % text(options) if options else "-"
    vr = "VR%d" % vis if vis else "-"
    disp = "TXT_%d" % text(display) if display else "-"
    fields = [name, str(handle), number, disp, ptype, default, minimum, maximum, step, access, level,
              unit, fmt, opt, str(group) if group is not None else "-", vr, str(export)]
    params.append("|".join(fields))


OFF_ON = "0=Off;1=On"
CURVES = ("0=Definite time;1=IEC normal inverse;2=IEC very inverse;3=IEC extremely inverse;"
          "4=IEC long time inverse;5=IEEE moderately inverse;6=IEEE very inverse;7=IEEE extremely inverse")
DIRECTION = "0=Non-directional;1=Forward;2=Reverse"

# --- General settings (handles 100..) ---------------------------------------------------------
h = 100
param("UNIT_NAME_1", h, "Unit name", "STRING", "FEED", "1", "16", "4", level="CONFIG"); h += 1
param("UNIT_NAME_2", h, "Unit name", "STRING", "ER\\00\\00", "2", "16", "4", level="CONFIG"); h += 1
param("UNIT_NAME_3", h, "Unit name", "STRING", "\\00\\00\\00\\00", "3", "16", "4", level="CONFIG"); h += 1
param("UNIT_NAME_4", h, "Unit name", "STRING", "\\00\\00\\00\\00", "4", "16", "4", level="CONFIG"); h += 1
param("UNIT_LOC_1", h, "Unit location", "STRING", "BAY1", "1", "8", "2"); h += 1
param("UNIT_LOC_2", h, "Unit location", "STRING", "\\00\\00\\00\\00", "2", "8", "2"); h += 1
param("NOM_FREQ", h, "Nominal frequency", "INT32", "0", "0", "1", "1", unit="Hz", options="0=50 Hz;1=60 Hz"); h += 1
param("CT_PRI", h, "Phase CT primary current", "FLOAT", "400.0", "1.0", "5000.0", "1.0", unit="A", fmt="%.0f"); h += 1
param("CT_SEC", h, "Phase CT secondary current", "INT32", "0", "0", "1", "1", unit="A", options="0=1 A;1=5 A"); h += 1
param("CT0_PRI", h, "Residual CT primary current", "FLOAT", "100.0", "1.0", "5000.0", "1.0", unit="A", fmt="%.0f"); h += 1
param("CT0_SEC", h, "Residual CT secondary current", "INT32", "0", "0", "1", "1", unit="A", options="0=1 A;1=5 A"); h += 1
param("VT_PRI", h, "VT primary voltage", "FLOAT", "20.0", "0.1", "500.0", "0.1", unit="kV"); h += 1
param("VT_SEC", h, "VT secondary voltage", "FLOAT", "100.0", "50.0", "240.0", "0.1", unit="V"); h += 1
param("ACTIVE_GROUP", h, "Active setting group", "INT32", "1", "1", "4", "1", options="1=Group 1;2=Group 2;3=Group 3;4=Group 4"); h += 1
param("LANGUAGE", h, "Display language", "INT32", "0", "0", "2", "1", level="-", options="0=English;1=Suomi;2=Deutsch"); h += 1
param("IP_ADDRESS", h, "IP address", "UINT32", "3232235876", "0", "-1", "1", level="SUPER", fmt="%u"); h += 1
param("IP_NETMASK", h, "Network mask", "UINT32", "4294967040", "0", "-1", "1", level="SUPER"); h += 1
param("IP_GATEWAY", h, "Default gateway", "UINT32", "3232235777", "0", "-1", "1", level="SUPER"); h += 1
param("TCP_PORT", h, "Setting port", "INT32", "1551", "1", "65535", "1", level="SUPER"); h += 1
param("TIME_SYNC", h, "Time synchronisation", "INT32", "0", "0", "3", "1", options="0=None;1=SNTP;2=IRIG-B;3=PTP"); h += 1
sntp_rule = rule("%d==1" % handles["TIME_SYNC"])
param("SNTP_SERVER", h, "SNTP server address", "UINT32", "3232235777", "0", "-1", "1", vis=sntp_rule); h += 1
param("SNTP_INTERVAL", h, "SNTP poll interval", "INT32", "60", "10", "3600", "10", unit="s", vis=sntp_rule); h += 1
param("SW_VERSION", h, "Software version", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0); h += 1
param("SERIAL_NO", h, "Serial number", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0); h += 1
param("PROT_RESET", h, "Reset protection latches", "INT32", "0", "0", "1", "1", access="W", level="-", export=0); h += 1
param("FACTORY_PZ", h, "Factory calibration lock", "INT32", "0", "0", "1", "1", level="PZ", options=OFF_ON); h += 1

# --- Protection stages, once per setting group (handles 1000..) -------------------------------
h = 1000
for group in range(1, 5):
    g = "_%d" % group
    for stage, label, pickup_max in (("OC1", "I>", "40.00"), ("OC2", "I>>", "40.00"), ("OC3", "I>>>", "40.00")):
        enable = h
        param(stage + "_ENABLE" + g, h, "%s stage enable" % label, "INT32", "1" if stage == "OC1" else "0",
              "0", "1", "1", options=OFF_ON, group=1); h += 1
        on = rule("%d==1" % enable)
        param(stage + "_PICKUP" + g, h, "%s pick-up current" % label, "FLOAT", "1.20", "0.05", pickup_max, "0.01",
              unit="xIn", fmt="%.2f", group=1, vis=on); h += 1
        param(stage + "_DELAYTYPE" + g, h, "%s delay type" % label, "INT32", "0", "0", "7", "1", options=CURVES,
              group=1, vis=on); h += 1
        curve = h - 1
        param(stage + "_DELAY" + g, h, "%s operate delay" % label, "FLOAT", "0.300", "0.040", "300.000", "0.005",
              unit="s", fmt="%.3f", group=1, vis=rule("%d==1;AND;%d==0" % (enable, curve))); h += 1
        param(stage + "_TMS" + g, h, "%s time multiplier" % label, "FLOAT", "0.10", "0.05", "3.20", "0.01",
              fmt="%.2f", group=1, vis=rule("%d==1;AND;%d>=1" % (enable, curve))); h += 1
        param(stage + "_DIR" + g, h, "%s direction" % label, "INT32", "0", "0", "2", "1", options=DIRECTION,
              group=1, vis=on); h += 1
        param(stage + "_RESET" + g, h, "%s reset time" % label, "FLOAT", "0.04", "0.00", "60.00", "0.01",
              unit="s", fmt="%.2f", group=1, vis=on); h += 1
    for stage, label in (("EF1", "I0>"), ("EF2", "I0>>")):
        enable = h
        param(stage + "_ENABLE" + g, h, "%s stage enable" % label, "INT32", "0", "0", "1", "1", options=OFF_ON,
              group=1); h += 1
        on = rule("%d==1" % enable)
        param(stage + "_PICKUP" + g, h, "%s pick-up current" % label, "FLOAT", "0.100", "0.005", "8.000", "0.001",
              unit="xI0n", fmt="%.3f", group=1, vis=on); h += 1
        param(stage + "_DELAY" + g, h, "%s operate delay" % label, "FLOAT", "0.50", "0.05", "300.00", "0.01",
              unit="s", fmt="%.2f", group=1, vis=on); h += 1
        param(stage + "_UANGLE" + g, h, "%s characteristic angle" % label, "INT32", "-45", "-180", "180", "1",
              unit="deg", group=1, vis=on); h += 1
        param(stage + "_DIR" + g, h, "%s direction" % label, "INT32", "1", "0", "2", "1", options=DIRECTION,
              group=1, vis=on); h += 1
    enable = h
    param("CBFP_ENABLE" + g, h, "Breaker failure enable", "INT32", "1", "0", "1", "1", options=OFF_ON, group=1); h += 1
    on = rule("%d==1" % enable)
    param("CBFP_CURRENT" + g, h, "Breaker failure current", "FLOAT", "0.20", "0.05", "2.00", "0.01",
          unit="xIn", fmt="%.2f", group=1, vis=on); h += 1
    param("CBFP_DELAY" + g, h, "Breaker failure delay", "FLOAT", "0.150", "0.050", "1.000", "0.005",
          unit="s", fmt="%.3f", group=1, vis=on); h += 1
    param("CBFP_RETRIP" + g, h, "Breaker failure re-trip", "INT32", "1", "0", "1", "1", options=OFF_ON, group=1,
          vis=on); h += 1
    h = 1000 + 100 * group

# --- Circuit breaker, recorder (handles 2000..) ------------------------------------------------
h = 2000
param("CB_OPEN_PULSE", h, "Open command pulse", "FLOAT", "0.20", "0.05", "10.00", "0.01", unit="s", fmt="%.2f"); h += 1
param("CB_CLOSE_PULSE", h, "Close command pulse", "FLOAT", "0.20", "0.05", "10.00", "0.01", unit="s", fmt="%.2f"); h += 1
param("CB_SUPERVISION", h, "Trip circuit supervision", "INT32", "1", "0", "1", "1", options=OFF_ON); h += 1
param("CB_WEAR_ALARM", h, "Breaker wear alarm level", "INT32", "1000", "1", "100000", "1", unit="ops"); h += 1
param("DR_PRETRIG", h, "Disturbance recorder pre-trigger", "INT32", "20", "0", "100", "5", unit="%"); h += 1
param("DR_LENGTH", h, "Disturbance record length", "FLOAT", "1.0", "0.1", "10.0", "0.1", unit="s"); h += 1
param("DR_RATE", h, "Recording sample rate", "INT32", "1", "0", "2", "1", options="0=16/cycle;1=32/cycle;2=64/cycle"); h += 1
param("EVT_MASK_OC", h, "Overcurrent event mask", "UINT32", "4294967295", "0", "-1", "1", fmt="%em"); h += 1
param("EVT_MASK_EF", h, "Earth-fault event mask", "UINT32", "4294967295", "0", "-1", "1", fmt="%em"); h += 1

# --- Digital inputs and outputs (handles 3000..) ---------------------------------------------
h = 3000
for i in range(1, 9):
    param("DI%d_STATE" % i, h, "Digital input %d" % i, "SIGNAL_IN", "0", "0", "1", "-", access="-", level="-",
          export=0, number=str(i)); h += 1
    param("DI%d_DEBOUNCE" % i, h, "Digital input %d debounce" % i, "INT32", "10", "0", "1000", "1", unit="ms",
          number=str(i)); h += 1
    param("DI%d_INVERT" % i, h, "Digital input %d inversion" % i, "INT32", "0", "0", "1", "1", options=OFF_ON,
          number=str(i)); h += 1
h = 3100
for i in range(1, 9):
    param("OUT%d_STATE" % i, h, "Output relay %d" % i, "SIGNAL_OUT", "0", "0", "1", "-", access="-", level="-",
          export=0, number=str(i)); h += 1
    param("OUT%d_LATCH" % i, h, "Output relay %d latched" % i, "INT32", "0", "0", "1", "1", options=OFF_ON,
          number=str(i)); h += 1
    param("OUT%d_PULSE" % i, h, "Output relay %d minimum pulse" % i, "FLOAT", "0.10", "0.00", "5.00", "0.01",
          unit="s", fmt="%.2f", number=str(i)); h += 1

# --- Measurements (handles 4000..), read only --------------------------------------------------
h = 4000
for name, label, unit, fmt in (
        ("IL1", "Phase current IL1", "A", "%.1f"), ("IL2", "Phase current IL2", "A", "%.1f"),
        ("IL3", "Phase current IL3", "A", "%.1f"), ("I0", "Residual current I0", "A", "%.2f"),
        ("UL1", "Phase voltage UL1", "kV", "%.2f"), ("UL2", "Phase voltage UL2", "kV", "%.2f"),
        ("UL3", "Phase voltage UL3", "kV", "%.2f"), ("U0", "Residual voltage U0", "kV", "%.2f"),
        ("U12", "Line voltage U12", "kV", "%.2f"), ("U23", "Line voltage U23", "kV", "%.2f"),
        ("U31", "Line voltage U31", "kV", "%.2f"), ("FREQ", "Frequency", "Hz", "%.3f"),
        ("P", "Active power", "MW", "%.2f"), ("Q", "Reactive power", "Mvar", "%.2f"),
        ("S", "Apparent power", "MVA", "%.2f"), ("PF", "Power factor", "-", "%.2f"),
        ("IL1_ANG", "Phase angle IL1", "deg", "%.1f"), ("IL2_ANG", "Phase angle IL2", "deg", "%.1f"),
        ("IL3_ANG", "Phase angle IL3", "deg", "%.1f"), ("I0_ANG", "Phase angle I0", "deg", "%.1f"),
        ("EP_IMPORT", "Active energy import", "MWh", "%.3f"), ("EQ_IMPORT", "Reactive energy import", "Mvarh", "%.3f"),
        ("TEMP_CPU", "Device temperature", "degC", "%.1f")):
    param("MEAS_" + name, h, label, "FLOAT", "0", "-100000", "100000", "-", access="-", level="-", unit=unit,
          fmt=fmt, export=0); h += 1
param("MEAS_CB_OPS", h, "Breaker operations", "UINT32", "0", "0", "-1", "-", access="-", level="-", unit="ops",
      export=0); h += 1
param("MEAS_TRIPS", h, "Trip counter", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0); h += 1

# --- Events: ascending codes, one 64-code block per function ---------------------------------
def event_block(base, tag, source, details, name_parameter=""):
    src = text(source)
    for offset, detail in details:
        events.append((base + offset, tag, src, text(detail), offset, name_parameter))


event_block(64, "OC", "Overcurrent",
            [(0, "I> start"), (1, "I> trip"), (2, "I>> start"), (3, "I>> trip"), (4, "I>>> start"),
             (5, "I>>> trip"), (8, "I> blocked"), (9, "I>> blocked"), (10, "I>>> blocked")])
event_block(134, "EF", "Earth fault",
            [(0, "I0> start"), (1, "I0> trip"), (2, "I0>> start"), (3, "I0>> trip"), (6, "I0> blocked")])
event_block(192, "CBFP", "Breaker failure", [(0, "Start"), (1, "Re-trip"), (2, "Back-up trip")])
event_block(256, "CB", "Circuit breaker",
            [(0, "Open"), (1, "Closed"), (2, "Intermediate"), (3, "Open command"), (4, "Close command"),
             (5, "Trip circuit fault")], "UNIT_NAME_1")
event_block(320, "DI", "Digital input",
            [(2 * i, "DI%d on" % (i + 1)) for i in range(8)] + [(2 * i + 1, "DI%d off" % (i + 1)) for i in range(8)])
events.sort()
event_block(384, "SYS", "System",
            [(0, "Power on"), (1, "Setting changed"), (2, "Group changed"), (3, "Time synchronised"),
             (4, "Self-supervision alarm"), (5, "User logged in"), (6, "User logged out")])

# --- Write the files ---------------------------------------------------------------------------
body = "".join(line + "\n" for line in params)
crc = zlib.crc32(body.encode("utf-8")) & 0xFFFFFFFF
with open(os.path.join(HERE, "parameters.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("# CRC: %d\n" % crc)
    f.write("# Sample feeder protection relay: name|handle|number|text|type|default|min|max|step|"
            "access|level|unit|format|options|group|visibility|export\n")
    f.write(body)

for name in ("English.lan", "language.lan"):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Sample feeder protection relay, English texts\n")
        for number, value in texts:
            f.write("TXT_%d\t%s\n" % (number, value))

with open(os.path.join(HERE, "visibility.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("# Row conditions: rule number, tab, condition on parameter handles\n")
    for k, value in enumerate(rules, 1):
        f.write("VR%d\t%s\n" % (k, value))

with open(os.path.join(HERE, "events.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("# code|tag|source text|detail text|aux code|name parameter\n")
    for code, tag, src, detail, aux, name_parameter in events:
        f.write("%d|%s|TXT_%d|TXT_%d|%d|%s\n" % (code, tag, src, detail, aux, name_parameter))

print("%d parameters, %d texts, %d rules, %d events, CRC %d" % (len(params), len(texts), len(rules), len(events), crc))
