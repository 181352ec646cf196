#!/usr/bin/env python3
"""Writes the sample relay's description files (parameters.txt, English.lan, language.lan,
visibility.txt, events.txt, menustruct.xml), its parameter values (values.txt) and the settings
file made of them (sample.kxs, a zip package) into this folder.

The sample relay is a small feeder protection relay: three phase overcurrent stages and two
earth-fault stages in four setting groups, breaker failure, circuit-breaker control, digital
inputs and outputs, measurements and device information. Run it again after changing it; the
files it writes are committed so that tests and the run command need no generation step.
"""

import os
import re
import struct
import zipfile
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
defaults = []    # (name, type, default, format), in handle order


def param_line(name, display, ptype="FLOAT", default="0", minimum="0", maximum="0", step="-",
          access="RW", level="CONFIG", unit="-", fmt="-", options=None, group=0, vis=0, export=1,
          number="-"):
    """Adds a parameter at the next handle and returns the handle. The handles of the file run from 1
    without gaps, as values.txt needs them; an option list without a format of its own is shown as an
    option box ("%e")."""
    handle = len(params) + 1
    handles[name] = handle
    if options and fmt == "-":
        fmt = "%e"
    opt = "TXT_%d" % text(options) if options else "-"
    vr = "VR%d" % vis if vis else "-"
    disp = "TXT_%d" % text(display) if display else "-"
    fields = [name, str(handle), number, disp, ptype, default, minimum, maximum, step, access, level,
              unit, fmt, opt, str(group) if group is not None else "-", vr, str(export)]
    params.append("|".join(fields))
    defaults.append((name, ptype, default, fmt))
    return handle


param = param_line


def text_words(name, display, capacity, value, fmt="-", **kw):
    """A text parameter: (capacity / 4) + 1 words of four characters, the first word named name_1. The
    default value is the text; empty positions are "\\00", the text is always closed by one."""
    words = capacity // 4 + 1
    width = 3 if words >= 100 else (2 if words >= 10 else 1)
    stem = name + "_"
    cells = list(value[:capacity]) + ["\\00"] * (words * 4 - min(len(value), capacity))
    first = None
    for k in range(1, words + 1):
        word = "".join("\\20" if c == " " else c for c in cells[4 * (k - 1):4 * k])
        h = param(stem + ("%0*d" % (width, k) if k > 1 else "1"), display, "STRING", word, str(k), str(capacity),
                  str(words), fmt=fmt, **kw)
        first = first or h
    return first


OFF_ON = "0=Off;1=On"
# A stage's delay: definite or inverse time, the inverse curve by its series and its number there.
CURVES = "0=Definite time;1=Inverse time"
CURVE_SERIES = "0=IEC;1=IEEE"
IEC_CURVES = "0=Normal inverse;1=Extremely inverse;2=Very inverse;3=Long time inverse"
IEEE_CURVES = "3=Moderately inverse;4=Very inverse;5=Extremely inverse"
DIRECTION = "0=Non-directional;1=Forward;2=Reverse"

# --- General settings ---------------------------------------------------------
text_words("UNIT_NAME", "Unit name", 16, "FEEDER")
text_words("UNIT_LOC", "Unit location", 8, "BAY1")
param("NOM_FREQ", "Nominal frequency", "INT32", "0", "0", "1", "1", unit="Hz", options="0=50 Hz;1=60 Hz")
param("CT_PRI", "Phase CT primary current", "FLOAT", "400.0", "1.0", "5000.0", "1.0", unit="A", fmt="%.0f")
param("CT_SEC", "Phase CT secondary current", "INT32", "0", "0", "1", "1", unit="A", options="0=1 A;1=5 A")
param("CT0_PRI", "Residual CT primary current", "FLOAT", "100.0", "1.0", "5000.0", "1.0", unit="A", fmt="%.0f")
param("CT0_SEC", "Residual CT secondary current", "INT32", "0", "0", "1", "1", unit="A", options="0=1 A;1=5 A")
param("VT_PRI", "VT primary voltage", "FLOAT", "20.0", "0.1", "500.0", "0.1", unit="kV")
param("VT_SEC", "VT secondary voltage", "FLOAT", "100.0", "50.0", "240.0", "0.1", unit="V")
param("ACTIVE_GROUP", "Active setting group", "INT32", "1", "1", "4", "1", options="1=Group 1;2=Group 2;3=Group 3;4=Group 4")
param("LANGUAGE", "Display language", "INT32", "0", "0", "2", "1", level="-", options="0=English;1=Suomi;2=Deutsch")
param("IP_ADDRESS", "IP address", "UINT32", "3232235876", "0", "-1", "1", level="SUPER", fmt="%u")
param("IP_NETMASK", "Network mask", "UINT32", "4294967040", "0", "-1", "1", level="SUPER")
param("IP_GATEWAY", "Default gateway", "UINT32", "3232235777", "0", "-1", "1", level="SUPER")
param("TCP_PORT", "Setting port", "INT32", "1551", "1", "65535", "1", level="SUPER")
param("NCOM1_BAUD", "Rear port speed", "INT32", "3", "0", "3", "1", level="SUPER",
      options="0=9600 bit/s;1=19200 bit/s;2=38400 bit/s;3=115200 bit/s")
param("NCOM1_RECONF", "Reconfigure communication", "INT32", "0", "0", "1", "1", access="W", level="SUPER",
      export=0)
param("GOOSE_APPID", "GOOSE application id", "UINT32", "4096", "0", "16383", "1", fmt="%X")
param("TIME_SYNC", "Time synchronisation", "INT32", "0", "0", "3", "1", options="0=None;1=SNTP;2=IRIG-B;3=PTP")
sntp_rule = rule("%d==1" % handles["TIME_SYNC"])
param("SNTP_SERVER", "SNTP server address", "UINT32", "3232235777", "0", "-1", "1", vis=sntp_rule)
param("SNTP_INTERVAL", "SNTP poll interval", "INT32", "60", "10", "3600", "10", unit="s", vis=sntp_rule)
text_words("SNTP_ADDR", "SNTP server IP address", 15, "192.168.0.1", fmt="%sip", vis=sntp_rule)
param("SW_VERSION", "Software version", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0)
param("SERIAL_NO", "Serial number", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0)
param("PROT_RESET", "Reset protection latches", "INT32", "0", "0", "1", "1", access="W", level="-", export=0)
param("FACTORY_PZ", "Factory calibration lock", "INT32", "0", "0", "1", "1", level="PZ", options=OFF_ON)

# --- Protection stages, once per setting group -------------------------------
# Each carries its setting group in the group field, the column after the handle.
def group_param(group):
    return lambda *args, **kw: param_line(*args, number=str(group), **kw)


for group in range(1, 5):
    g = "_%d" % group
    param = group_param(group)
    for stage, label, pickup_max in (("OC1", "I>", "40.00"), ("OC2", "I>>", "40.00"), ("OC3", "I>>>", "40.00")):
        enable = param(stage + "_ENABLE" + g, "%s stage enable" % label, "INT32", "1" if stage == "OC1" else "0",
              "0", "1", "1", options=OFF_ON, group=1)
        on = rule("%d==1" % enable)
        param(stage + "_PICKUP" + g, "%s pick-up current" % label, "FLOAT", "1.20", "0.05", pickup_max, "0.01",
              unit="xIn", fmt="%.2f", group=1, vis=on)
        curve = param(stage + "_DELAYTYPE" + g, "%s delay type" % label, "INT32", "0", "0", "1", "1", options=CURVES,
              group=1, vis=on)
        param(stage + "_DELAY" + g, "%s operate delay" % label, "FLOAT", "0.300", "0.040", "300.000", "0.005",
              unit="s", fmt="%.3f", group=1, vis=rule("%d==1;AND;%d==0" % (enable, curve)))
        param(stage + "_TMS" + g, "%s time multiplier" % label, "FLOAT", "0.10", "0.05", "3.20", "0.01",
              fmt="%.2f", group=1, vis=rule("%d==1;AND;%d>=1" % (enable, curve)))
        param(stage + "_DIR" + g, "%s direction" % label, "INT32", "0", "0", "2", "1", options=DIRECTION,
              group=1, vis=on)
        param(stage + "_RESET" + g, "%s reset time" % label, "FLOAT", "0.04", "0.00", "60.00", "0.01",
              unit="s", fmt="%.2f", group=1, vis=on)
    for stage, label in (("EF1", "I0>"), ("EF2", "I0>>")):
        enable = param(stage + "_ENABLE" + g, "%s stage enable" % label, "INT32", "0", "0", "1", "1", options=OFF_ON,
              group=1)
        on = rule("%d==1" % enable)
        param(stage + "_PICKUP" + g, "%s pick-up current" % label, "FLOAT", "0.100", "0.005", "8.000", "0.001",
              unit="xI0n", fmt="%.3f", group=1, vis=on)
        param(stage + "_DELAY" + g, "%s operate delay" % label, "FLOAT", "0.50", "0.05", "300.00", "0.01",
              unit="s", fmt="%.2f", group=1, vis=on)
        param(stage + "_UANGLE" + g, "%s characteristic angle" % label, "INT32", "-45", "-180", "180", "1",
              unit="deg", group=1, vis=on)
        param(stage + "_DIR" + g, "%s direction" % label, "INT32", "1", "0", "2", "1", options=DIRECTION,
              group=1, vis=on)
    enable = param("CBFP_ENABLE" + g, "Breaker failure enable", "INT32", "1", "0", "1", "1", options=OFF_ON, group=1)
    on = rule("%d==1" % enable)
    param("CBFP_CURRENT" + g, "Breaker failure current", "FLOAT", "0.20", "0.05", "2.00", "0.01",
          unit="xIn", fmt="%.2f", group=1, vis=on)
    param("CBFP_DELAY" + g, "Breaker failure delay", "FLOAT", "0.150", "0.050", "1.000", "0.005",
          unit="s", fmt="%.3f", group=1, vis=on)
    param("CBFP_RETRIP" + g, "Breaker failure re-trip", "INT32", "1", "0", "1", "1", options=OFF_ON, group=1,
          vis=on)
param = param_line

# The stages' logic block inputs and their trip signals, which the block selectors connect.
for group in range(1, 5):
    for stage, label in (("OC1", "I>"), ("OC2", "I>>"), ("OC3", "I>>>"), ("EF1", "I0>"), ("EF2", "I0>>")):
        param("%s_BLK_%d" % (stage, group), "%s block input" % label, "SIGNAL_IN", "0", "0", "1", "-", access="-",
              level="-", export=0)
        param("%s_TRIP_%d" % (stage, group), "%s trip" % label, "SIGNAL_OUT", "0", "0", "1", "-", access="-",
              level="-", export=0)

# --- Circuit breaker, recorder ------------------------------------------------
param("CB_OPEN_PULSE", "Open command pulse", "FLOAT", "0.20", "0.05", "10.00", "0.01", unit="s", fmt="%.2f")
param("CB_CLOSE_PULSE", "Close command pulse", "FLOAT", "0.20", "0.05", "10.00", "0.01", unit="s", fmt="%.2f")
param("CB_SUPERVISION", "Trip circuit supervision", "INT32", "1", "0", "1", "1", options=OFF_ON)
param("CB_RECLAIM", "Reclaim time", "UINT32", "180000", "0", "3600000", "1", fmt="%t")
param("CB_WEAR_ALARM", "Breaker wear alarm level", "INT32", "1000", "1", "100000", "1", unit="ops")
param("DR_PRETRIG", "Disturbance recorder pre-trigger", "INT32", "20", "0", "100", "5", unit="%")
param("DR_LENGTH", "Disturbance record length", "FLOAT", "1.0", "0.1", "10.0", "0.1", unit="s")
param("DR_RATE", "Recording sample rate", "INT32", "2", "1", "4", "1", options="1=16/cycle;2=32/cycle;4=64/cycle")
param("EVT_MASK_OC", "Overcurrent event mask", "UINT32", "4294967295", "0", "-1", "1", fmt="%em")
param("EVT_MASK_EF", "Earth-fault event mask", "UINT32", "4294967295", "0", "-1", "1", fmt="%em")
param("DR_MAX_RECORDS", "Records kept", "UINT32", "50", "0", "100", "1", fmt="%u")
param("DR_HOLDOFF", "Re-trigger hold-off", "INT32", "0", "0", "100", "1", unit="s", fmt="%i")
param("DR_TRIG_INPUTS", "Recorder trigger inputs", "UINT32", "5", "0", "31", "1", fmt="%b",
      options="0=DI1;1=DI2;2=DI3;3=DI4;4=DI5")
# Event masks by event block: the overcurrent block has 11 texts (no high half), the arc block 40.
param("OC_EVMASKL", "Overcurrent events", "UINT32", "4294967295", "0", "-1", "1", fmt="%eml")
param("OC_EVMASKH", "Overcurrent events (high)", "UINT32", "0", "0", "-1", "1", fmt="%emh")
param("ARC_EVMASKL", "Arc protection events", "UINT32", "4294967295", "0", "-1", "1", fmt="%eml")
param("ARC_EVMASKH", "Arc protection events (high)", "UINT32", "255", "0", "-1", "1", fmt="%emh")

# --- Digital inputs and outputs ---------------------------------------------
for i in range(1, 9):
    param("DI%d_STATE" % i, "Digital input %d" % i, "SIGNAL_IN", "0", "0", "1", "-", access="-", level="-",
          export=0, number=str(i))
    param("DI%d_DEBOUNCE" % i, "Digital input %d debounce" % i, "INT32", "10", "0", "1000", "1", unit="ms",
          number=str(i))
    param("DI%d_INVERT" % i, "Digital input %d inversion" % i, "INT32", "0", "0", "1", "1", options=OFF_ON,
          number=str(i))
for i in range(1, 9):
    param("OUT%d_STATE" % i, "Output relay %d" % i, "SIGNAL_OUT", "0", "0", "1", "-", access="-", level="-",
          export=0, number=str(i))
    param("OUT%d_LATCH" % i, "Output relay %d latched" % i, "INT32", "0", "0", "1", "1", options=OFF_ON,
          number=str(i))
    param("OUT%d_PULSE" % i, "Output relay %d minimum pulse" % i, "FLOAT", "0.10", "0.00", "5.00", "0.01",
          unit="s", fmt="%.2f", number=str(i))

# --- Measurements, read only --------------------------------------------------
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
    param("MEAS_" + name, label, "FLOAT", "0", "-100000", "100000", "-", access="-", level="-", unit=unit,
          fmt=fmt, export=0)
param("MEAS_CB_OPS", "Breaker operations", "UINT32", "0", "0", "-1", "-", access="-", level="-", unit="ops",
      export=0)
param("MEAS_TRIPS", "Trip counter", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0)
param("DEV_UPTIME", "Time since start-up", "UINT32", "93784", "0", "-1", "-", access="-", level="-", fmt="%ts",
      export=0)
param("DEV_CLOCK", "Device clock (UTC)", "UINT32", "1700000000", "0", "-1", "-", access="-", level="-",
      fmt="%dt", export=0)

# --- Setting overview: a grid of trip settings, an index of the setting group to edit, the time
# synchronisation sources -----------------------------------------------------------------------
for trip in (1, 2):
    t = "REQ_T%d" % trip
    param(t, "Trip %d" % trip, "INT32", "1", "0", "1", "1", options=OFF_ON)
    param(t + "_I", "Trip %d current" % trip, "FLOAT", "1.00", "0.05", "40.00", "0.01", unit="xIn", fmt="%.2f")
    param(t + "_T", "Trip %d delay" % trip, "FLOAT", "0.10", "0.00", "300.00", "0.01", unit="s", fmt="%.2f")
    param(t + "_DIR", "Trip %d direction" % trip, "INT32", "0", "0", "2", "1", options=DIRECTION)
    param(t + "_OUT", "Trip %d output" % trip, "INT32", "1", "1", "8", "1", fmt="%i")
    param(t + "_LED", "Trip %d LED" % trip, "INT32", "0", "0", "1", "1", options=OFF_ON)
param("REQ_T3", "Trip 3", "INT32", "0", "0", "1", "1", options=OFF_ON)
param("SG_EDIT", "Setting group to edit", "INT32", "0", "0", "3", "1",
      options="0=Group 1;1=Group 2;2=Group 3;3=Group 4")
param("SYNC_TOLERANCE", "Synchronisation tolerance", "INT32", "10", "1", "1000", "1", unit="ms", fmt="%i")
param("IRIG_FORMAT", "IRIG-B format", "INT32", "0", "0", "5", "1", options="0=B002;1=B003;4=B006;5=B007")
param("IRIG_OFFSET", "IRIG-B time offset", "INT32", "0", "-12", "12", "1", unit="h", fmt="%i")
param("IRIG_PARITY", "IRIG-B parity", "INT32", "0", "0", "2", "1", options="0=None;1=Even;2=Odd")
param("SYNC_LOSS_ALARM", "Alarm on synchronisation loss", "INT32", "1", "0", "1", "1", options=OFF_ON)

# --- Fault registers: twelve registers kept as a ring, FR_INDEX the newest; one field's twelve
# registers on consecutive handles -------------------------------------------------------------
param("FR_INDEX", "Newest fault register", "UINT32", "3", "0", "11", "-", access="-", level="-", export=0)
param("FR_COUNT", "Fault records stored", "UINT32", "4", "0", "-1", "-", access="-", level="-", export=0)
FAULT_FIELDS = (
    ("FR_ECODE", "Fault reason", "UINT32", "%u", None, ("1", "2", "9", "32")),
    ("FR_TIME", "Fault time", "UINT32", "%u", None, ("1700000000", "1700003600", "1700007200", "1700010800")),
    ("FR_MS", "Fault time milliseconds", "INT32", "%i", None, ("111", "222", "333", "444")),
    ("FR_TYPE", "Fault type", "INT32", "-", "1=Trip;2=Start;4=Block", ("1", "2", "4", "1")),
    ("FR_PHASES", "Faulted phases", "UINT32", "%b", "0=L1;1=L2;2=L3", ("1", "3", "7", "0")),
    ("FR_IL1", "Fault current IL1", "FLOAT", "%.1f", None, ("1520.0", "830.5", "2010.2", "95.0")),
    ("FR_IL2", "Fault current IL2", "FLOAT", "%.1f", None, ("1490.0", "812.0", "1987.7", "101.3")),
    ("FR_IL3", "Fault current IL3", "FLOAT", "%.1f", None, ("1501.5", "799.9", "2033.0", "99.8")),
)
for field, label, ptype, fmt, options, filled in FAULT_FIELDS:
    for r in range(1, 13):
        value = filled[r - 1] if r <= len(filled) else "0"
        param("%s_%d" % (field, r), label, ptype, value, "0", "-1" if ptype != "FLOAT" else "100000", "-",
              access="-", level="-", fmt=fmt, options=options, export=0,
              unit="A" if field.startswith("FR_IL") else "-")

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
event_block(576, "FR", "Fault reason",
            [(0, "I> trip"), (1, "I>> trip"), (2, "I>>> trip"), (3, "I0> trip"), (4, "I0>> trip"),
             (5, "Breaker failure trip")])
event_block(448, "ARC", "Arc protection",
            [(2 * i, "Sensor %d light" % (i + 1)) for i in range(20)]
            + [(2 * i + 1, "Sensor %d trip" % (i + 1)) for i in range(20)])
events.sort()

# --- GUI description (menustruct.xml) ---------------------------------------------------------
# The menu's own texts are numbered after every text above, so adding the menu renumbers nothing.
xml = []


def T(value):
    return "TXT_%d" % text(value)


# The stages' curve parameters are defined after the menu, so that no handle moves; they are checked
# there.
DEFINED_LATER = ("_DELAYSER", "_CURVEIEC", "_CURVEIEEE")


def P(name):
    if name.rsplit("_", 1)[0].endswith(DEFINED_LATER):
        return name
    assert name in handles, "menustruct.xml names an unknown parameter " + name
    return name


def out(depth, line):
    xml.append("  " * depth + line)


def items(depth, *names):
    for name in names:
        out(depth, "<item>%s</item>" % P(name))


def graph_time_current(depth, g):
    # Each group's page draws that group's stages: the names carry the group, so no setting-group
    # parameter remaps them.
    out(depth, '<graph name="%s">' % T("Time-current characteristic"))
    for tag, value in (("defaultxmin", "0.5"), ("defaultxmax", "40"), ("defaultymin", "0.01"), ("defaultymax", "100")):
        out(depth + 1, "<%s>%s</%s>" % (tag, value, tag))
    out(depth + 1, "<condition>%s==1</condition>" % P("OC1_ENABLE" + g))
    out(depth + 1, '<charac type="1">')
    for tag, name in (("delaytype", "OC1_DELAYTYPE"), ("definitetime", "OC1_DELAY"), ("delayser", "OC1_DELAYSER"),
                      ("delaychariec", "OC1_CURVEIEC"), ("delaycharieee", "OC1_CURVEIEEE"), ("timedialk", "OC1_TMS")):
        out(depth + 2, "<%s>%s</%s>" % (tag, P(name + g), tag))
    out(depth + 1, "</charac>")
    out(depth + 1, "<condition>%s==1</condition>" % P("OC2_ENABLE" + g))
    out(depth + 1, "<colchar>")
    for tag, name in (("delaytype", "OC2_DELAYTYPE"), ("pickup", "OC2_PICKUP"), ("definitetime", "OC2_DELAY"),
                      ("timedialk", "OC2_TMS")):
        out(depth + 2, "<%s>%s</%s>" % (tag, P(name + g), tag))
    out(depth + 1, "</colchar>")
    out(depth + 1, "<!-- the instantaneous stage as a corner: pick-up current and delay -->")
    out(depth + 1, "<condition>%s==1</condition>" % P("OC3_ENABLE" + g))
    out(depth + 1, "<vline>%s</vline>" % P("OC3_PICKUP" + g))
    out(depth + 1, "<condition>%s==1</condition>" % P("OC3_ENABLE" + g))
    out(depth + 1, "<hline>%s</hline>" % P("OC3_DELAY" + g))
    # The instantaneous stage's corner: its pick-up current over its delay.
    out(depth + 1, "<condition>%s==1</condition>" % P("OC3_ENABLE" + g))
    out(depth + 1, "<point><x>%s</x><y>%s</y></point>" % (P("OC3_PICKUP" + g), P("OC3_DELAY" + g)))
    items(depth + 1, "OC1_PICKUP" + g, "OC2_PICKUP" + g, "OC3_PICKUP" + g)
    out(depth + 1, "<group>")
    out(depth + 2, '<condition range="3" type="visible">%s==%s</condition>' % (P("ACTIVE_GROUP"), g[1:]))
    items(depth + 2, "OC1_DELAY" + g, "OC2_DELAY" + g, "OC3_DELAY" + g)
    out(depth + 1, "</group>")
    out(depth, "</graph>")


def graph_directional(depth, g, title="Directional earth fault", group_to_edit=False):
    out(depth, '<graph name="%s">' % T(title))
    # Each group's page draws its own group's stages, named with the group. The overview's graph
    # names group 1 and follows the group to edit: its per-group parameters are remapped.
    if group_to_edit:
        out(depth + 1, "<sgsa>%s</sgsa>" % P("SG_EDIT"))
    for tag, value in (("defaultxmin", "-0.2"), ("defaultxmax", "0.2"), ("defaultymin", "-0.2"),
                       ("defaultymax", "0.2")):
        out(depth + 1, "<%s>%s</%s>" % (tag, value, tag))
    for stage, operator in (("EF1", "!=0"), ("EF2", ">=1")):
        out(depth + 1, "<condition>%s%s</condition>" % (P(stage + "_DIR" + g), operator))
        out(depth + 1, '<circle ignoreBoundingRect="true">')
        for tag, name in (("name", "_PICKUP"), ("r", "_PICKUP"), ("centerangle", "_UANGLE"), ("direct", "_DIR")):
            out(depth + 2, "<%s>%s</%s>" % (tag, P(stage + name + g), tag))
        out(depth + 2, "<sectsize>%s</sectsize>" % (stage + "_SECTOR" + g))
        out(depth + 1, "</circle>")
    # The sectors' half-widths, the phasor parts and the characteristic line are defined after the menu, so that no handle moves.
    out(depth + 1, "<vector>")
    for tag, name in (("name", "MEAS_I0"), ("X1", "PHASOR_ORIGIN_RE"), ("Y1", "PHASOR_ORIGIN_IM"),
                      ("X2", "MEAS_I0_RE"), ("Y2", "MEAS_I0_IM")):
        out(depth + 2, "<%s>%s</%s>" % (tag, name, tag))
    out(depth + 1, "</vector>")
    out(depth + 1, '<polyline defaultHidden="true">')
    out(depth + 2, "<name>%s</name>" % P("EF1_UANGLE" + g))
    for x, y in (("PHASOR_ORIGIN_RE", "PHASOR_ORIGIN_IM"), ("EF1_ULINE_RE" + g, "EF1_ULINE_IM" + g)):
        out(depth + 2, "<x>%s</x>" % x)
        out(depth + 2, "<y>%s</y>" % y)
    out(depth + 1, "</polyline>")
    out(depth, "</graph>")


def stage_group(depth, header, stage, g, rows, condition=None):
    out(depth, '<group header="%s">' % T(header))
    items(depth + 1, *[stage + row + g for row in rows])
    if condition:
        out(depth + 1, '<condition range="2-%d" type="enable">%s==1</condition>' % (len(rows), P(stage + "_ENABLE" + g)))
    out(depth + 1, "<blockinput><item>%s</item><list>list_input</list></blockinput>" % P(stage + "_BLK" + g))
    out(depth + 1, "<selectoutput><item>%s</item><list>outputa</list></selectoutput>" % P(stage + "_TRIP" + g))
    out(depth, "</group>")


xml.append('<?xml version="1.0" encoding="UTF-8"?>')
xml.append("<!-- Sample feeder protection relay: settings menu, logic-editor signal lists, HMI carousel -->")
out(0, "<menustruct>")
out(1, "<menu>")
out(2, '<tabviewmain header="%s">' % T("Feeder protection relay"))

# 0: general settings
out(3, '<tab name="%s" icon="general.png">' % T("General"))
out(4, '<view header="%s">' % T("General"))
out(5, '<group header="%s">' % T("Unit"))
items(6, "UNIT_NAME_1", "UNIT_LOC_1", "NOM_FREQ", "ACTIVE_GROUP", "LANGUAGE")
out(5, "</group>")
out(5, '<group header="%s">' % T("Measuring transformers"))
items(6, "CT_PRI", "CT_SEC", "CT0_PRI", "CT0_SEC", "VT_PRI", "VT_SEC")
out(5, "</group>")
out(5, '<group header="%s">' % T("Communication"))
items(6, "IP_ADDRESS", "IP_NETMASK", "IP_GATEWAY", "TCP_PORT", "NCOM1_BAUD", "GOOSE_APPID", "TIME_SYNC",
      "SNTP_ADDR_1")
out(6, '<group header="%s">' % T("Time synchronisation"))
out(7, '<condition range="2" type="visible">%s==1</condition>' % P("TIME_SYNC"))
items(7, "SNTP_SERVER", "SNTP_INTERVAL")
out(6, "</group>")
out(5, "</group>")
out(4, "</view>")
out(3, "</tab>")

# 1: protection, one page per setting group
out(3, '<tab name="%s" icon="protection.png">' % T("Protection"))
out(4, '<iconview header="%s">' % T("Protection"))
for group in range(1, 5):
    g = "_%d" % group
    out(5, '<tab name="%s" icon="group.png">' % T("Group %d" % group))
    out(6, '<view header="%s">' % T("Group %d" % group))
    for header, stage in (("I>", "OC1"), ("I>>", "OC2"), ("I>>>", "OC3")):
        stage_group(7, header, stage, g, ("_ENABLE", "_PICKUP", "_DELAYTYPE", "_DELAYSER", "_CURVEIEC", "_CURVEIEEE",
                                          "_DELAY", "_TMS", "_DIR", "_RESET"),
                    condition=True)
    for header, stage in (("I0>", "EF1"), ("I0>>", "EF2")):
        stage_group(7, header, stage, g, ("_ENABLE", "_PICKUP", "_DELAY", "_UANGLE", "_DIR"), condition=True)
    out(7, '<group header="%s">' % T("Breaker failure"))
    items(8, "CBFP_ENABLE" + g, "CBFP_CURRENT" + g, "CBFP_DELAY" + g)
    out(8, '<group header="%s">' % T("Re-trip"))
    out(9, '<condition range="1" type="visible">%s==1</condition>' % P("CBFP_ENABLE" + g))
    items(9, "CBFP_RETRIP" + g)
    out(8, "</group>")
    out(7, "</group>")
    out(7, '<group header="%s">' % T("Time-current characteristic"))
    graph_time_current(8, g)
    out(7, "</group>")
    out(7, '<group header="%s">' % T("Directional earth fault"))
    graph_directional(8, g)
    out(7, "</group>")
    out(6, "</view>")
    out(5, "</tab>")
out(4, "</iconview>")
out(3, "</tab>")

# 2: circuit breaker; the wear group shows only while trip-circuit supervision is on
out(3, '<tab name="%s" icon="breaker.png">' % T("Circuit breaker"))
out(4, '<view header="%s">' % T("Circuit breaker"))
out(5, '<group header="%s">' % T("Commands"))
items(6, "CB_OPEN_PULSE", "CB_CLOSE_PULSE", "CB_RECLAIM")
out(5, "</group>")
out(5, '<group header="%s">' % T("Supervision"))
items(6, "CB_SUPERVISION")
out(5, "</group>")
out(5, '<condition type="visible">%s==1</condition>' % P("CB_SUPERVISION"))
out(5, '<group header="%s">' % T("Breaker wear"))
items(6, "CB_WEAR_ALARM", "MEAS_CB_OPS")
out(5, "</group>")
out(4, "</view>")
out(3, "</tab>")

# 3: inputs and outputs
out(3, '<tab name="%s" icon="io.png">' % T("Inputs and outputs"))
out(4, '<tabviewlist header="%s">' % T("Inputs and outputs"))
out(5, '<tab name="%s" icon="di.png">' % T("Digital inputs"))
out(6, '<tabviewmain header="%s">' % T("Digital inputs"))
for first in (1, 5):
    out(7, '<tab name="%s" icon="di.png">' % T("Inputs %d-%d" % (first, first + 3)))
    out(8, '<view header="%s">' % T("Inputs %d-%d" % (first, first + 3)))
    for i in range(first, first + 4):
        out(9, '<group header="%s">' % T("Digital input %d" % i))
        items(10, "DI%d_DEBOUNCE" % i, "DI%d_INVERT" % i)
        out(9, "</group>")
    out(8, "</view>")
    out(7, "</tab>")
out(6, "</tabviewmain>")
out(5, "</tab>")
out(5, '<tab name="%s" icon="do.png">' % T("Output relays"))
out(6, '<view header="%s">' % T("Output relays"))
for i in range(1, 9):
    out(7, '<group header="%s">' % T("Output relay %d" % i))
    items(8, "OUT%d_LATCH" % i, "OUT%d_PULSE" % i)
    # The element's own name comes first: the selector edits the input of this output relay, and the
    # signals after it are the ones offered.
    out(8, "<selectinput>")
    out(9, "<item>%s</item>" % P("OUT%d_STATE" % i))
    out(9, "<condition>%s==0</condition>" % P("OUT%d_LATCH" % i))
    out(9, "<list>list_input</list>")
    out(9, "<item>%s</item>" % P("PROT_RESET"))
    out(8, "</selectinput>")
    out(7, "</group>")
out(6, "</view>")
out(5, "</tab>")
out(5, '<tab name="%s" icon="matrix.png">' % T("Output matrix"))
out(6, '<matrixview header="%s">' % T("Output matrix"))
# The relay's signals (SIGNAL_OUT) become rows, what they drive (SIGNAL_IN) columns. The names are
# defined with the user signals after the menu; they are checked once they are.
MATRIX_ENTRIES = ("OC1_TRIP_1", "EF1_TRIP_1", "LOGIC_OUT1", "LED_U1", "LED_U2", "RELE_T1", "RELE_T2",
                  "ALARM_SIGNAL1", "BTN_UBTN_LEDG_1")
out(7, "<matrix>")
out(8, "<!-- stage trips and a logic output, then LEDs, output relays, the alarm and a button LED -->")
for name in MATRIX_ENTRIES:
    out(8, "<item>%s</item>" % name)
out(7, "</matrix>")
out(6, "</matrixview>")
out(5, "</tab>")
out(5, '<tab name="%s" icon="block.png">' % T("Blocking"))
out(6, '<blockview header="%s">' % T("Blocking"))
out(7, "<blockinput><list>list_input</list></blockinput>")
out(6, "</blockview>")
out(5, "</tab>")
out(4, "</tabviewlist>")
out(3, "</tab>")

# 4: measurements
out(3, '<tab name="%s" icon="measurements.png">' % T("Measurements"))
out(4, '<view header="%s">' % T("Measurements"))
out(5, '<group header="%s">' % T("Currents"))
items(6, "MEAS_IL1", "MEAS_IL2", "MEAS_IL3", "MEAS_I0", "MEAS_IL1_ANG", "MEAS_IL2_ANG", "MEAS_IL3_ANG", "MEAS_I0_ANG")
out(5, "</group>")
out(5, '<group header="%s">' % T("Voltages"))
items(6, "MEAS_UL1", "MEAS_UL2", "MEAS_UL3", "MEAS_U0", "MEAS_U12", "MEAS_U23", "MEAS_U31")
out(5, "</group>")
out(5, '<group header="%s">' % T("Power and energy"))
items(6, "MEAS_P", "MEAS_Q", "MEAS_S", "MEAS_PF", "MEAS_FREQ", "MEAS_EP_IMPORT", "MEAS_EQ_IMPORT")
out(5, "</group>")
out(5, '<group header="%s">' % T("Phasors"))
out(6, '<graph name="%s">' % T("Phasors"))
for phase in ("IL1", "IL2", "IL3"):
    out(7, "<vector>")
    for tag, name in (("name", "MEAS_" + phase), ("X1", "PHASOR_ORIGIN_RE"), ("Y1", "PHASOR_ORIGIN_IM"),
                      ("X2", "MEAS_%s_RE" % phase), ("Y2", "MEAS_%s_IM" % phase)):
        out(8, "<%s>%s</%s>" % (tag, name, tag))
    out(7, "</vector>")
out(6, "</graph>")
out(5, "</group>")
out(5, '<group header="%s">' % T("Device"))
items(6, "DEV_UPTIME", "DEV_CLOCK")
out(5, "</group>")
out(4, "</view>")
out(3, "</tab>")

# 5: disturbance recorder
out(3, '<tab name="%s" icon="recorder.png">' % T("Recorder"))
out(4, '<view header="%s">' % T("Recorder"))
out(5, '<group header="%s">' % T("Disturbance recorder"))
items(6, "DR_PRETRIG", "DR_LENGTH", "DR_RATE", "DR_MAX_RECORDS", "DR_HOLDOFF", "DR_TRIG_INPUTS")
out(6, "<drinput>")
# DR_CHANNELS is defined at the end of the parameter set, so that no other handle moves.
out(7, "<item>DR_CHANNELS</item>")
out(7, "<list>inputa</list>")
items(7, "MEAS_IL1", "MEAS_IL2", "MEAS_IL3", "MEAS_I0")
out(6, "</drinput>")
out(5, "</group>")
out(4, "</view>")
out(3, "</tab>")

# 6: events
out(3, '<tab name="%s" icon="events.png">' % T("Events"))
out(4, '<view header="%s">' % T("Events"))
items(5, "EVT_MASK_OC", "EVT_MASK_EF", "OC_EVMASKL", "OC_EVMASKH", "ARC_EVMASKL", "ARC_EVMASKH")
out(5, "<eventslist><number>0</number></eventslist>")
out(4, "</view>")
out(3, "</tab>")

# 7: device information, for the factory only
out(3, '<condition type="visible">%s==1</condition>' % P("FACTORY_PZ"))
out(3, '<tab name="%s" icon="info.png">' % T("Device information"))
out(4, '<view header="%s">' % T("Device information"))
items(5, "SW_VERSION", "SERIAL_NO")
out(5, "<debug_table>")
items(6, "MEAS_TEMP_CPU", "MEAS_TRIPS")
out(6, "<!-- counters -->")
items(6, "MEAS_CB_OPS")
out(5, "</debug_table>")
out(4, "</view>")
out(3, "</tab>")

# 8: fault registers
out(3, '<tab name="%s" icon="registers.png">' % T("Fault registers"))
out(4, '<REGISTER_view header="%s">' % T("Fault registers"))
out(5, "<registers>")
out(6, "<item>%s</item>" % P("FR_INDEX"))
for field, _label, _type, _fmt, _options, _filled in FAULT_FIELDS:
    out(6, "<item>%s</item>" % P(field + "_1"))
out(6, "<size>12</size>")
out(5, "</registers>")
items(5, "FR_COUNT")
out(4, "</REGISTER_view>")
out(3, "</tab>")

# 9: setting overview
out(3, '<tab name="%s" icon="overview.png">' % T("Setting overview"))
out(4, '<view header="%s">' % T("Setting overview"))
out(5, '<group header="%s">' % T("REQ Trip logic"))
items(6, *["REQ_T%d%s" % (t, s) for t in (1, 2) for s in ("", "_I", "_T", "_DIR", "_OUT", "_LED")] + ["REQ_T3"])
out(5, "</group>")
out(5, '<group header="%s">' % T("Breaker failure of the group to edit"))
items(6, "SG_EDIT")
out(6, '<condition range="3" type="useindex">%s==0</condition>' % P("SG_EDIT"))
items(6, "CBFP_ENABLE_1", "CBFP_CURRENT_1", "CBFP_DELAY_1")
out(5, "</group>")
out(5, '<group header="%s">' % T("Time synchronisation sources"))
items(6, "TIME_SYNC", "SYNC_TOLERANCE")
out(6, '<condition range="2" type="visible">%s==1</condition>' % P("TIME_SYNC"))
items(6, "SNTP_ADDR_1", "SNTP_INTERVAL")
out(6, '<condition range="3" type="visible">%s==2</condition>' % P("TIME_SYNC"))
items(6, "IRIG_FORMAT", "IRIG_OFFSET", "IRIG_PARITY", "SYNC_LOSS_ALARM")
out(5, "</group>")
out(4, "</view>")
out(3, "</tab>")
out(2, "</tabviewmain>")
out(1, "</menu>")

# Signal lists of the logic editor
out(1, "<logic_editor>")
for tag, names in (("inputa", ["DI%d_STATE" % i for i in range(1, 9)]),
                   ("outputa", ["OUT%d_STATE" % i for i in range(1, 9)]),
                   ("list_input", ["DI%d_STATE" % i for i in range(1, 9)]),
                   ("list_writeobject", ["PROT_RESET"]),
                   # The 450-series mimic's choices: conditions (one of them enumerated), PCS and step inputs.
                   ("list_mimic_conditions", ["CB_SUPERVISION", "MEAS_CB_OPS"]),
                   ("list_PCSinput", ["DI1_STATE", "DI2_STATE"]),
                   ("list_stepinput", ["ACTIVE_GROUP"])):
    out(2, "<%s>" % tag)
    items(3, *names)
    out(2, "</%s>" % tag)
# The timer inputs, key and parameter name in turn, for the alarm dialog's pop-ups.
out(2, "<list_timeinput>")
for k in range(1, 4):
    out(3, "<item>%d</item>" % k)
    out(3, "<item>TIMER%d_IN</item>" % k)
out(2, "</list_timeinput>")
out(1, "</logic_editor>")

# HMI carousel: the view types with their display values, and the measurements of the mimic view
out(1, "<carousel>")
out(2, "<carousel_types>")
for value, label in ((0, "Measurements"), (1, "Phasors"), (2, "Mimic"), (3, "Events")):
    out(3, '<type value="%d">%s</type>' % (value, label))
out(2, "</carousel_types>")
out(2, "<mimicview>")
items(3, "MEAS_IL1", "MEAS_IL2", "MEAS_IL3", "MEAS_I0", "MEAS_U12", "MEAS_P", "MEAS_Q")
out(2, "</mimicview>")
out(1, "</carousel>")
out(0, "</menustruct>")

# --- Device information and status the main window reads ------------------------------------
# Defined after the menu, so that their texts are numbered after every text above. The texts the
# device panel joins have nine words of four characters (capacity 32).
text_words("DEV_NAME", "Device name", 32, "J07 Riverside", level="CONFIG", export=0)
param("DEV_SERNO", "Serial number", "UINT32", "24071187", "0", "-1", "-", access="-", level="-", export=0)
text_words("DEV_LOCATION", "Device location", 32, "Riverside, bay 7", level="CONFIG", export=0)
text_words("NCOM1_IP", "Port 1 IP address", 32, "192.168.1.100", fmt="%sip", level="SUPER", export=0)
# The last part counts the option cards the rear panel shows: a digital-input (B), an output (C) and
# a high-speed output card (R).
text_words("DEV_HWCONF", "Hardware configuration", 32, "KX410-3A1B-BCR1", access="-", level="-", export=0)
text_words("DEV_BRAND_LBL_TYPE", "Device type label", 32, "KX-410", access="-", level="-", export=0)
text_words("DEV_SWVERMI", "Firmware version", 32, "3.12.4.2207", access="-", level="-", export=0)
param("DEV_MINTDESK", "Lowest tool version accepted", "UINT32", "6", "0", "-1", "-", access="-", level="-",
      export=0)
param("DEV_PWD_TDESK_SESSION_PERIOD", "Tool session idle period", "INT32", "900", "60", "86400", "1", unit="s",
      level="SUPER")
param("DEV_ENABLE_UAC_OPER", "Operator login enabled", "INT32", "1", "0", "1", "1", options=OFF_ON,
      level="SUPER")
param("DEV_ENABLE_UAC_CONFIG", "Configurator login enabled", "INT32", "1", "0", "1", "1", options=OFF_ON,
      level="SUPER")
param("RELE_MODE", "Relay mode", "INT32", "0", "0", "3", "1",
      options="0=Normal;1=Safe settings;2=Configuration restore;3=Test", export=0)
param("SYS_RESPEND", "Protection reset pending", "FLOAT", "0", "0", "600", "-", unit="s", fmt="%.1f",
      access="-", level="-", export=0)
param("SYS_FRESET", "Reset protection now", "INT32", "0", "0", "1", "1", access="W", level="CONFIG", export=0)
param("IRF_IRFACTIVE", "Internal relay fault", "INT32", "0", "0", "1", "-", options="0=No fault;1=Fault",
      access="-", level="-", export=0)
param("DIAG_STATUS", "Diagnostic status", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0)
param("DR_CLEAR_DR_IDX", "Clear disturbance record", "INT32", "0", "0", "100", "1", access="W", export=0)
param("DR_CLEAR_DR_OLD", "Clear oldest disturbance record", "INT32", "0", "0", "1", "1", access="W", export=0)

# --- What the package loader reads: the relay series and the program version the package needs -
# The sample is of the older series: no model validator set and a hardware text without "45".
param("MODEL_VALIDATOR", "Model validator", "INT32", "0", "0", "1", "-", access="-", level="-", export=0)
param("SYS_FRAME_SIZE", "Case size", "INT32", "2", "0", "3", "-", access="-", level="-", export=0)

# --- Signals with user texts -------------------------------------------------------------------
# A few signals of every family whose display name is the text the user gave it: the signal
# parameter, its text parameter (a text of 16 characters) and events that name the text. GOOSE
# inputs also have a quality signal ("Q") and the five subscription settings of each input.
SIGNAL_TEXT = 16


def user_signal(name, display, text_name, text_display, value, direction):
    ptype = "SIGNAL_IN" if direction == "in" else "SIGNAL_OUT"
    param(name, display, ptype, "0", "0", "1", "-", access="-", level="-", export=0)
    if text_name:
        text_words(text_name, text_display, SIGNAL_TEXT, value, export=0)


# Their events start a block after the fault reasons' next one: an event mask reads its block up to
# the code of the next event.
def text_events(base, tag, source, entries):
    """Events whose description names a text parameter: (offset, detail text, text parameter)."""
    src = text(source)
    for offset, detail, name_parameter in entries:
        events.append((base + offset, tag, src, text(detail), offset, name_parameter))


for n, value in enumerate(("Trip", "Start", "CB open", "Alarm"), 1):
    user_signal("LED_U%d" % n, "User LED %d" % n, "LED_U%dTXT" % n, "User LED %d text" % n, value, "in")
for n, value in enumerate(("Local", "Remote"), 1):
    user_signal("BTN_UBTN_LEDG_%d" % n, "User button %d LED" % n, "BTN_UBTNTXT_%d" % n, "User button %d text" % n,
                value, "in")
for n, value in ((17, "Lockout"), (18, "Test mode")):
    user_signal("LEDX_U%d" % n, "User LED %d" % n, "LEDX_U%dTXT" % n, "User LED %d text" % n, value, "in")
for n, value in enumerate(("Gas pressure low", "Spring uncharged", "Door open"), 1):
    user_signal("ALARM_SIGNAL%d" % n, "Alarm signal %d" % n, "ALARM_TXT%d" % n, "Alarm %d text" % n, value, "in")
for n, value in enumerate(("CB closed", "CB open", "Earth switch", "Remote block"), 1):
    user_signal("DIGI_DI%d" % n, "Digital input DI%d" % n, "DIGI_DI%dTXT" % n, "Digital input DI%d text" % n,
                value, "in")
# An input without a text parameter keeps its own name.
user_signal("DIGI_DI5", "Digital input DI5", None, None, None, "in")
for n, value in enumerate(("Trip coil", "Close coil", "Alarm out", "Watchdog"), 1):
    user_signal("RELE_T%d" % n, "Output relay T%d" % n, "RELE_T%dTXT" % n, "Output relay T%d text" % n, value,
                "in")
for n, value in enumerate(("Interlock", "Trip request", "Block reclose"), 1):
    user_signal("LOGIC_OUT%d" % n, "Logic output %d" % n, "LOGIC_OUT%dTXT" % n, "Logic output %d text" % n,
                value, "out")
for n, value in enumerate(("SCADA block", "Bus trip", "Reset LEDs"), 1):
    user_signal("LOGIC_IN%d" % n, "Logic input %d" % n, "LOGIC_IN%dTXT" % n, "Logic input %d text" % n, value,
                "in")
GOOSE_TEXTS = ("Incomer trip", "Incomer open", "Feeder 2 trip", "Feeder 2 open", "Bus coupler", "Transformer",
               "Bay 9 start", "Spare")
for n, value in enumerate(GOOSE_TEXTS, 1):
    user_signal("GOOSE_IN%d" % n, "GOOSE input %d" % n, "GOOSE_IN%dTXT" % n, "GOOSE input %d text" % n, value, "in")
    user_signal("GOOSE_IN%dQ" % n, "GOOSE input %d quality" % n, None, None, None, "in")
for n, value in enumerate(("Q0 breaker", "Q8 earthing"), 1):
    user_signal("PCS%d_STATUS" % n, "Object %d status" % n, "PCS%d_SWITCHNAME" % n, "Object %d name" % n, value,
                "in")
for n, value in enumerate(("Fast trip", "Fast close"), 1):
    user_signal("HSHC_HSO%d" % n, "High-speed output %d" % n, "HSHC_HSO%dTXT" % n, "High-speed output %d text" % n,
                value, "out")
for n, value in enumerate(("Arc sensor", "Intertrip"), 1):
    user_signal("HSHC_HSI%d" % n, "High-speed input %d" % n, "HSHC_HSI%dTXT" % n, "High-speed input %d text" % n,
                value, "in")

# The GOOSE subscription of each input: in use, publisher APPID, its configuration revision, the
# index of the value in the dataset and whether the next member is its quality. Input 8 comes from
# an older firmware without the quality-index setting.
GOOSE_SUBSCRIPTION = {1: (1, 4097, 1, 0, 1), 2: (1, 4097, 1, 2, 1), 3: (0, 0, 0, 0, 0), 4: (1, 8193, 3, 0, 0),
                      5: (1, 12289, 7, 4, 1), 6: (0, 0, 0, 0, 0), 7: (0, 0, 0, 0, 0), 8: (1, 16385, 2, 1, 0)}
for n in range(1, 9):
    inuse, appid, confrev, dataidx, nextq = GOOSE_SUBSCRIPTION[n]
    param("GOOSE_IN_INUSE_%d" % n, "GOOSE input %d in use" % n, "INT32", str(inuse), "0", "1", "1")
    param("GOOSE_IN_APPID_%d" % n, "GOOSE input %d APPID" % n, "UINT32", str(appid), "0", "65535", "1")
    param("GOOSE_IN_CONFREV_%d" % n, "GOOSE input %d configuration revision" % n, "UINT32", str(confrev), "0",
          "-1", "1")
    param("GOOSE_IN_DATAIDX_%d" % n, "GOOSE input %d dataset index" % n, "INT32", str(dataidx), "0", "127", "1")
    if n != 8:
        param("GOOSE_IN_NEXTIDXISQ_%d" % n, "GOOSE input %d next is quality" % n, "INT32", str(nextq), "0", "1", "1")

text_events(704, "LEDU", "User LED", [(2 * (n - 1), "LED %d on" % n, "LED_U%dTXT_1" % n) for n in range(1, 5)]
            + [(2 * (n - 1) + 1, "LED %d off" % n, "LED_U%dTXT_1" % n) for n in range(1, 5)])
text_events(768, "DIGI", "Digital input", [(2 * (n - 1), "Input DI%d active" % n, "DIGI_DI%dTXT_1" % n)
                                          for n in range(1, 5)]
            + [(2 * (n - 1) + 1, "Input DI%d released" % n, "DIGI_DI%dTXT_1" % n) for n in range(1, 5)])
text_events(832, "GOOSE", "GOOSE input", [(n - 1, "Input %d changed" % n, "GOOSE_IN%dTXT_1" % n) for n in range(1, 9)])
text_events(896, "ALARM", "Alarm", [(n - 1, "Alarm %d raised" % n, "ALARM_TXT%d_1" % n) for n in range(1, 4)])
text_events(960, "PCS", "Object", [(0, "Object 1 open", "PCS1_SWITCHNAME_1"), (1, "Object 1 closed", "PCS1_SWITCHNAME_1"),
                                   (2, "Object 2 open", "PCS2_SWITCHNAME_1"), (3, "Object 2 closed", "PCS2_SWITCHNAME_1")])
events.sort()

# --- Configuration uploads: the OPC UA server reconfigures itself after its key files changed ---
param("OPCUA_RECONF", "Reconfigure OPC UA server", "INT32", "0", "0", "1", "1", access="W", level="SUPER", export=0)
# --- Writing to the relay: the logic's delay gates and counters, the rear port's addresses ----
# Two delay gates and one counter: the write of the logic sends their settings again. The address
# texts are the ones whose change makes the relay reconfigure its communication.
for n in (1, 2):
    param("LOGIC_DLYCNT_%d" % n, "Logic delay %d counter" % n, "INT32", "0", "0", "-1", "-", access="-", level="-",
          export=0)
param("LOGIC_CNTRCNT_1", "Logic counter 1 count", "INT32", "0", "0", "-1", "-", access="-", level="-", export=0)
for n in (1, 2):
    param("LOGIC_DLYHI_%d" % n, "Logic delay %d on time" % n, "FLOAT", "0.10", "0.00", "3600.00", "0.01", unit="s",
          fmt="%.2f")
    param("LOGIC_DLYLO_%d" % n, "Logic delay %d off time" % n, "FLOAT", "0.00", "0.00", "3600.00", "0.01", unit="s",
          fmt="%.2f")
param("LOGIC_CNTRTRIGG_1", "Logic counter 1 trigger", "INT32", "5", "1", "65535", "1")
text_words("NCOM1_NM", "Port 1 network mask", 28, "255.255.255.0", fmt="%sip", level="SUPER")
text_words("NCOM1_GW", "Port 1 default gateway", 28, "192.168.1.1", fmt="%sip", level="SUPER")
text_words("NCOM1_MAC", "Port 1 MAC address", 17, "02:4B:58:00:00:07", access="-", level="-", export=0)
# The Communication group shows the port's address texts, in the address format, where the menu
# above first placed the older integer forms (which stay in the list for files that hold them); the
# time server is shown by its address text too.
ADDRESS_ROWS = {"IP_ADDRESS": "NCOM1_IP_1", "IP_NETMASK": "NCOM1_NM_1", "IP_GATEWAY": "NCOM1_GW_1",
                "SNTP_SERVER": "SNTP_ADDR_1"}
assert "<item>SNTP_ADDR_1</item>" in xml[[k for k, line in enumerate(xml) if "<item>GOOSE_APPID</item>" in line][0] + 2]
del xml[[k for k, line in enumerate(xml) if "<item>GOOSE_APPID</item>" in line][0] + 2]
for k, line in enumerate(xml):
    for old_name, new_name in ADDRESS_ROWS.items():
        if line.strip() == "<item>%s</item>" % old_name:
            xml[k] = line.replace(old_name, P(new_name))

# --- Commissioning scripts: the relay's permission to run them and its restart command ---------
param("DEV_ENABLE_SCRIPT_RUN", "Commissioning scripts enabled", "INT32", "1", "0", "1", "1",
      level="SUPER", export=0)
param("SYS_CRESET", "Restart the relay", "INT32", "0", "0", "1", "1", access="W", level="CONFIG", export=0)

# --- The recorder's channel selector: the name its heading shows (the channels are in drec.cfg) ---
param("DR_CHANNELS", "Recorded channels", "INT32", "0", "0", "0", "-", access="-", level="-", export=0)
assert "<item>DR_CHANNELS</item>" in "".join(xml)

# --- The older-series mimic of the feeder ------------------------------------------------------
# The ten configurable objects (kind and name), the five CIN objects (name and the position the relay
# reads from its inputs) and the names of the programmable switches 3 to 5. The bay: a breaker on a
# withdrawable cart, busbar and line disconnectors, an earthing switch; objects 6 to 10 are not used.
# Object 5 comes from a firmware whose kind texts have an empty entry. The names are short: a cell shows
# them right of the symbol's axis, in the last third of its width.
OBJECT_KINDS = "0=CB cart;1=CB;2=MDisc;3=Disc;4=Not in use"
FEEDER_OBJECTS = ((0, "Q0", OBJECT_KINDS), (3, "Q1", OBJECT_KINDS), (2, "Q9", OBJECT_KINDS),
                  (3, "Q8", OBJECT_KINDS), (3, "Q2", "0=CB cart;1=CB;2=;3=Disc;4=Not in use"))
for n in range(1, 11):
    kind, name, options = FEEDER_OBJECTS[n - 1] if n <= len(FEEDER_OBJECTS) else (4, "", OBJECT_KINDS)
    param("OBJ%d_OBJECTTYPE" % n, "Mimic object %d type" % n, "INT32", str(kind), "0", "4", "1", options=options)
    text_words("OBJ%d_OBJECTNAME" % n, "Mimic object %d name" % n, 32, name)
CIN_OBJECTS = (("Q0", 2), ("Q1", 2), ("Q8", 1), ("Q9", 0), ("Q3", 3))
for n, (name, status) in enumerate(CIN_OBJECTS, 1):
    text_words("CIN%d_OBJECTNAME" % n, "CIN object %d name" % n, 32, name)
    param("CIN%d_STATUS" % n, "CIN object %d status" % n, "INT32", str(status), "0", "3", "-", access="-", level="-",
          options="0=Intermediate;1=Open;2=Closed;3=Faulty", export=0)
for n, value in ((3, "LOC"), (4, "AR"), (5, "ILK")):
    text_words("PCS%d_SWITCHNAME" % n, "Object %d name" % n, SIGNAL_TEXT, value, export=0)

# --- The colour LEDs: the red and orange of each user LED and of each user-button LED, which the
# output matrix drives beside the green ones. Defined last, so that no other handle moves. ------
for n in range(1, 5):
    param("LED_RU%d" % n, "User LED %d red" % n, "SIGNAL_IN", "0", "0", "1", "-", access="-", level="-", export=0)
    param("LED_OU%d" % n, "User LED %d orange" % n, "SIGNAL_IN", "0", "0", "1", "-", access="-", level="-", export=0)
for n in (1, 2):
    param("BTN_UBTN_LEDR_%d" % n, "User button %d red LED" % n, "SIGNAL_IN", "0", "0", "1", "-", access="-",
          level="-", export=0)
    param("BTN_UBTN_LEDO_%d" % n, "User button %d orange LED" % n, "SIGNAL_IN", "0", "0", "1", "-", access="-",
          level="-", export=0)
for name in MATRIX_ENTRIES:
    assert name in handles, "the output matrix names an unknown parameter " + name

# --- The newer graphs' phasors: real and imaginary parts of the currents from a common origin, and
# the earth-fault stage's characteristic line in every setting group ------------------------------
param("PHASOR_ORIGIN_RE", "Phasor origin, real part", "FLOAT", "0", "-100000", "100000", "-", access="-",
      level="-", fmt="%.2f", export=0)
param("PHASOR_ORIGIN_IM", "Phasor origin, imaginary part", "FLOAT", "0", "-100000", "100000", "-", access="-",
      level="-", fmt="%.2f", export=0)
for name, label, unit, real, imaginary in (
        ("IL1", "Phase current IL1", "A", "212.0", "-35.0"), ("IL2", "Phase current IL2", "A", "-136.3", "-166.1"),
        ("IL3", "Phase current IL3", "A", "-75.7", "201.1"), ("I0", "Residual current I0", "xI0n", "0.12", "-0.07")):
    param("MEAS_%s_RE" % name, label + ", real part", "FLOAT", real, "-100000", "100000", "-", access="-", level="-",
          unit=unit, fmt="%.2f", export=0)
    param("MEAS_%s_IM" % name, label + ", imaginary part", "FLOAT", imaginary, "-100000", "100000", "-", access="-",
          level="-", unit=unit, fmt="%.2f", export=0)
for group in range(1, 5):
    param("EF1_ULINE_RE_%d" % group, "I0> characteristic line, real part", "FLOAT", "0.14", "-2", "2", "-",
          access="-", level="-", fmt="%.2f", group=1, export=0, number=str(group))
    param("EF1_ULINE_IM_%d" % group, "I0> characteristic line, imaginary part", "FLOAT", "-0.14", "-2", "2", "-",
          access="-", level="-", fmt="%.2f", group=1, export=0, number=str(group))
for group in range(1, 5):
    for stage, label in (("EF1", "I0>"), ("EF2", "I0>>")):
        param("%s_SECTOR_%d" % (stage, group), "%s sector half-width" % label, "FLOAT", "80.0", "10.0", "90.0", "1.0",
              unit="deg", fmt="%.0f", group=1, number=str(group))
for name in re.findall(r"<(?:X1|Y1|X2|Y2|x|y|sectsize)>([A-Z0-9_]+)</", "".join(xml)):
    assert name in handles, "menustruct.xml names an unknown parameter " + name

# --- The 450-series mimic display: its colour theme (1: light) and the mimic version it reads ----------
# Last, so that the handles above stay where they were.
param("LCD_COLOUR_THEME", "Display colour theme", "INT32", "1", "0", "1", "1", options="0=Dark;1=Light", export=0)
param("MIMIC_VERSION", "Mimic version", "INT32", "12", "0", "100", "-", access="-", level="-", export=0)

# --- The HMI carousel's view types: the keys both carousel designers know, each with its text key -------
# Last, so that the texts above keep their numbers.
start = xml.index("  " * 2 + "<carousel_types>") + 1
end = xml.index("  " * 2 + "</carousel_types>")
xml[start:end] = ["  " * 3 + ('<type value="%s">%s</type>' % (T(label), key))
                  for key, label in (("Measurements", "Measurements"), ("Alarms", "Alarms"), ("Mimic", "Mimic"),
                                     ("Events", "Events"), ("Leds", "LEDs"), ("Clock", "Clock"),
                                     ("Favorites", "Favourites"))]
# --- The blocking inputs of object 1 over IEC 101/104, whose texts the map window shows as "Enabled" --
# Last, so that the handles above stay where they were.
param("OBJ1_OPENBLOCK", "Object 1 open Block Input", "SIGNAL_IN", "0", "0", "1", "-", access="-", level="-",
      export=0)
param("OBJ1_CLOSEBLOCK", "Object 1 close Block Input", "SIGNAL_IN", "0", "0", "1", "-", access="-", level="-",
      export=0)
# --- The timer inputs the logic description lists for the alarm pop-ups; after the rest, for the same reason.
for k in range(1, 4):
    param("TIMER%d_IN" % k, "Timer %d input" % k, "SIGNAL_IN", "0", "0", "1", "-", access="-", level="-", export=0)

# --- Synchro-check: the window of permitted voltage and frequency differences with the measured
# differences as its operating point, and the angle limit with the measured angle, at the end of the
# measurements page. Last, so that the handles and texts above stay where they were.
param("SYNC_ULIM_LO", "Voltage difference below", "FLOAT", "5.0", "0.0", "50.0", "0.1", unit="%", fmt="%.1f")
param("SYNC_ULIM_HI", "Voltage difference above", "FLOAT", "10.0", "0.0", "50.0", "0.1", unit="%", fmt="%.1f")
param("SYNC_FLIM_LO", "Frequency difference below", "FLOAT", "0.10", "0.00", "1.00", "0.01", unit="Hz", fmt="%.2f")
param("SYNC_FLIM_HI", "Frequency difference above", "FLOAT", "0.20", "0.00", "1.00", "0.01", unit="Hz", fmt="%.2f")
param("SYNC_ANGLIM", "Angle difference limit", "FLOAT", "20.0", "0.0", "90.0", "0.1", unit="deg", fmt="%.1f")
param("MEAS_SYNC_UDIFF", "Measured voltage difference", "FLOAT", "3.2", "-100000", "100000", "-", access="-",
      level="-", unit="%", fmt="%.1f", export=0)
param("MEAS_SYNC_FDIFF", "Measured frequency difference", "FLOAT", "0.05", "-100000", "100000", "-", access="-",
      level="-", unit="Hz", fmt="%.2f", export=0)
param("MEAS_SYNC_ANGLE", "Measured angle difference", "FLOAT", "12.0", "-180", "180", "-", access="-", level="-",
      unit="deg", fmt="%.1f", export=0)
sync_group = [
    '<group header="%s">' % T("Synchro-check"),
] + ['  <item>%s</item>' % P(name) for name in ("SYNC_ULIM_LO", "SYNC_ULIM_HI", "SYNC_FLIM_LO", "SYNC_FLIM_HI",
                                             "SYNC_ANGLIM", "MEAS_SYNC_UDIFF", "MEAS_SYNC_FDIFF", "MEAS_SYNC_ANGLE")] + [
    '  <graph name="%s">' % T("Voltage and frequency difference"),
    '    <sync_charac>',
    '      <ulimsethi>%s</ulimsethi><ulimsetlo>%s</ulimsetlo>' % (P("SYNC_ULIM_HI"), P("SYNC_ULIM_LO")),
    '      <flimsethi>%s</flimsethi><flimsetlo>%s</flimsetlo>' % (P("SYNC_FLIM_HI"), P("SYNC_FLIM_LO")),
    '      <l><vdiff>%s</vdiff><fdiff>%s</fdiff></l>' % (P("MEAS_SYNC_UDIFF"), P("MEAS_SYNC_FDIFF")),
    '    </sync_charac>',
    '  </graph>',
    '  <graph name="%s">' % T("Angle difference"),
    # The angle's lines are of unit length: the view shows the unit circle.
    '    <defaultxmin>-1.2</defaultxmin><defaultxmax>1.2</defaultxmax>',
    '    <defaultymin>-1.2</defaultymin><defaultymax>1.2</defaultymax>',
    '    <sync2_charac><anglimset>%s</anglimset><vdrawang>%s</vdrawang></sync2_charac>'
    % (P("SYNC_ANGLIM"), P("MEAS_SYNC_ANGLE")),
    '  </graph>',
    '</group>',
]
# At the end of the measurements page.
measurements = xml.index("  " * 4 + '<view header="%s">' % T("Measurements"))
close = xml.index("  " * 4 + "</view>", measurements)
xml[close:close] = ["  " * 5 + line for line in sync_group]

# --- IEC 61850: what the relay takes with a CID file sent to it ---------------------------------------
param("I61850_OBJCTRLMODEL", "IEC 61850 object control model", "INT32", "1", "1", "4", "1", level="SUPER",
      options="1=direct-with-normal-security;2=sbo-with-normal-security;3=direct-with-enhanced-security;"
              "4=sbo-with-enhanced-security", export=0)
param("I61850_EDITION", "IEC 61850 edition", "INT32", "0", "0", "1", "1", level="SUPER",
      options="0=Edition 1;1=Edition 2", export=0)

# --- What a firmware update saves before it and writes back after it --------------------------------
# Brand labels, the CT and VT fine-tuning factors, the frequency calibration, and the two commands the
# write-back ends with. Defined last, so that no handle or text above moves.
param("DEV_BRAND_LBL_ENA", "Brand label shown", "INT32", "1", "0", "1", "1", level="SUPER",
      export=0)
text_words("DEV_BRAND_LBL_VENDOR", "Vendor label", 32, "Tovenz", level="SUPER", export=0)
param("LED_LOGOHIDE", "Logo LED hidden", "INT32", "0", "0", "1", "1", level="SUPER", export=0)
for base in ("M1CT1_IL1MCFTUNE", "M1CT1_IL2MCFTUNE", "M1CT1_IL3MCFTUNE", "M1CT1_I01MCFTUNE", "M1CT1_I02MCFTUNE",
             "M2CT1_IL1MCFTUNE", "M2CT1_IL2MCFTUNE", "M2CT1_IL3MCFTUNE", "M2CT1_I01MCFTUNE", "M2CT1_I02MCFTUNE",
             "M1VT1_U1MCFTUNE", "M1VT1_U2MCFTUNE", "M1VT1_U3MCFTUNE", "M1VT1_U4MCFTUNE"):
    for k in range(1, 9):
        param("%s_%d" % (base, k), "Fine tuning %s %d" % (base[:5], k), "FLOAT", "1.0000", "0.9000", "1.1000",
              "0.0001", level="PZ", fmt="%.4f", export=0)
# FREQS_CALIB and FREQS_CALIBFINE are the commissioning trims below.
param("IRF_CLEARSTAT", "Clear internal fault state", "INT32", "0", "0", "1", "1", level="SUPER", export=0)
param("I61850_GOOSE_RECONF", "Reload GOOSE configuration", "INT32", "0", "0", "1", "1", level="SUPER", export=0)

# --- Commissioning: the frequency trims with the measured frequency, the rear panel's slots, and the digital inputs' thresholds and times. Last, so that the handles and
# texts above stay where they were.
param("FREQS_CALIB", "Frequency coarse calibration", "INT32", "1000", "-10000", "10000", "1", level="SUPER",
      export=0)
param("FREQS_CALIBFINE", "Frequency fine calibration", "INT32", "5", "-50000", "50000", "1", level="SUPER",
      export=0)
param("FREQS_FREQ1", "Measured frequency", "FLOAT", "50.000", "0", "100", "-", access="-", level="-", unit="Hz",
      fmt="%.3f", export=0)
param("FREQS_FREQTQUAL", "Frequency measurement quality", "INT32", "1", "0", "1", "-", access="-", level="-",
      export=0)
# Case 0 uses A to F: inputs, outputs, voltages and a current card drawn over D and F. The 450-series
# cases read further slots with the other kinds. The cards' tool tips are the signals' texts above.
SLOT_CODES = (4, 0, 5, 0, 3, 2, 7, 18, 10, 14, 15, 16, 20, 23)
for n, code in enumerate(SLOT_CODES):
    param("SYS_SLOT_%s_TYPE" % chr(ord("A") + n), "Slot %s card type" % chr(ord("A") + n), "INT32", str(code), "0",
          "255", "-", access="-", level="-", export=0)
for n in range(1, 6):
    param("DIGI_DI%d_ACT_TH" % n, "DI%d activation threshold" % n, "FLOAT", "88.0", "16.0", "200.0", "0.1",
          unit="V", fmt="%.1f")
    param("DIGI_DI%d_REL_TH" % n, "DI%d release threshold" % n, "FLOAT", "60.0", "10.0", "200.0", "0.1",
          unit="V", fmt="%.1f")
    param("DIGI_DI%d_ACT_T" % n, "DI%d activation delay" % n, "FLOAT", "0.000", "0.000", "1800.000", "0.001",
          unit="s", fmt="%.3f")
    param("DIGI_DI%d_REL_T" % n, "DI%d drop-off time" % n, "FLOAT", "0.025", "0.000", "1800.000", "0.001",
          unit="s", fmt="%.3f")
# The inputs the digital-input settings offer: the DIGI entries of the logic's input list.
close = xml.index("  " * 2 + "</list_input>")
xml[close:close] = ["  " * 3 + "<item>%s</item>" % P("DIGI_DI%d" % n) for n in range(1, 6)]

# --- The relay's own measurement recorder: switched on and off, and the size of its memory --------
param("MREC1_ENABLE", "Measurement recorder enabled", "INT32", "0", "0", "1", "1", options=OFF_ON, export=0)
param("MREC1_STATUS", "Measurement recorder running", "INT32", "0", "0", "1", "1", options="0=Stopped;1=Recording",
      export=0)
param("MREC1_MAXSIZE", "Measurement recorder memory", "INT32", "4", "0", "1024", "-", unit="MiB", access="-",
      level="-", export=0)

# --- The logic command a firmware update gives before its upload ------------------------------
param("LOGIC_COMMAND", "Logic command", "INT32", "0", "0", "1", "1", level="SUPER", export=0)

# --- The overcurrent stages' inverse curves: the series and the curve in it. Last, so that no handle
# moves ----------------------------------------------------------------------------------------------
for group in range(1, 5):
    g = "_%d" % group
    for stage, label in (("OC1", "I>"), ("OC2", "I>>"), ("OC3", "I>>>")):
        enable = handles[stage + "_ENABLE" + g]
        inverse = handles[stage + "_DELAYTYPE" + g]
        series = param(stage + "_DELAYSER" + g, "%s curve series" % label, "INT32", "0", "0", "1", "1",
                       options=CURVE_SERIES, group=1, number=str(group),
                       vis=rule("%d==1;AND;%d==1" % (enable, inverse)))
        param(stage + "_CURVEIEC" + g, "%s IEC curve" % label, "INT32", "0", "0", "3", "1", options=IEC_CURVES,
              group=1, number=str(group), vis=rule("%d==1;AND;%d==1;AND;%d==0" % (enable, inverse, series)))
        param(stage + "_CURVEIEEE" + g, "%s IEEE curve" % label, "INT32", "3", "3", "5", "1", options=IEEE_CURVES,
              group=1, number=str(group), vis=rule("%d==1;AND;%d==1;AND;%d==1" % (enable, inverse, series)))

# --- What the three setting wizards write: a parameter for each name, so that every wizard can be written
# offline into the package and online to the simulated relay, and its values seen in its own tab at the end
# of the menu. Defined last, so that the handles and texts above stay where they were; a name one wizard
# shares with another (or with the relay above) is defined once.
def wizard_names():
    trafo = ["M1CT1_PU_IN", "M1CT1_PRI", "M1CT1_SEC", "M1CT1_L1_POL", "M1CT1_L2_POL", "M1CT1_L3_POL",
             "M2CT1_PU_IN", "M2CT1_PRI", "M2CT1_SEC", "M2CT1_L1_POL", "M2CT1_L2_POL", "M2CT1_L3_POL",
             "M1CT2_PRI", "M1CT2_SEC", "M1CT2_I01_POL", "M1CT3_PRI", "M1CT3_SEC", "M1CT3_I02_POL",
             "M2CT2_PRI", "M2CT2_SEC", "M2CT2_I01_POL", "M2CT3_PRI", "M2CT3_SEC", "M2CT3_I02_POL",
             "TRF1_NOMMVA", "TRF1_NOMHVVOLT", "TRF1_NOMLVVOLT", "TRF1_NOMZK", "TRF1_NOMHZ"]
    trafo += ["DIF1_DCALCMODE_%d" % g for g in range(1, 9)]
    trafo += ["DIF1_VECTGROUP", "DIF1_ENAHVREF", "DIF1_HVREFI0SEL", "DIF1_ENALVREF", "DIF1_LVREFI0SEL"]
    trafo += ["DIF1_LVR_DCALCMODE_%d" % g for g in range(1, 9)]
    trafo += ["FREQS_FREQM", "FREQS_NOMFREQ", "FREQS_FREFCH1M", "FREQS_FREFCH2M", "FREQS_FREFCH3M",
              "FREQS_STARTFREQSEL", "FREQS_STARTFREQ"]
    for g in range(1, 9):
        trafo += ["DIF1_%s_%d" % (stem, g) for stem in ("PICKUP", "TP1", "SL1", "SL2", "TP2", "ENAHBLK",
                                                         "PICKUP_2NDH", "PICKUP_5THH", "ENAINST", "PICKUP_INST",
                                                         "BCALCMODE", "HVR_DCALCMODE")]
    for side in ("HVR", "LVR"):
        for g in range(1, 9):
            trafo += ["DIF1_%s_%s_%d" % (side, stem, g) for stem in ("PICKUP", "TP1", "SL1", "TP2", "SL2",
                                                                      "BCALCMODE")]
    trafo.append("DIF1_MODE")
    motor = ("TOLM1_MODE TOLM1_CELSFAH TOLM1_I2BIASUSE TOLM1_TCONST_CALC TOLM1_WTAUS TOLM1_WFDYNBAL TOLM1_THCENA3 "
             "TOLM1_AMB_T_SEL TOLM1_AMB_LIN_INTERP TOLM1_I2_IX_INUSE TOLM1_MEASIN M1CT1_PRI M1CT1_SEC M2CT1_PRI "
             "M2CT1_SEC M3CT1_PRI M3CT1_SEC MST1_INPRI TOLM1_IN TOLM1_TRIPS_1 MST1_THOT TOLM1_K_NPS TOLM1_TCONST "
             "TOLM1_TAUC_3 TOLM1_TAUH_3 TOLM1_TAUCR_L TOLM1_TAUC_S TOLM1_TAUC0_L TOLM1_TSUSED_C TOLM1_CURVEX_TOP "
             "TOLM1_CURVEX_BOTTOM TOLM1_CURVEX_K TOLM1_TAUH TOLM1_TAUC TOLM1_COOLL MST1_KSF TOLM1_NEMACL "
             "TOLM1_AMB_T_MAN TOLM1_THC_X1 TOLM1_THC_X2 TOLM1_THC_Y1 TOLM1_THC_Y2 FREQS_NOMFREQ TOLM1_CURIN "
             "MST1_MINLRC MST1_LRCNOM MST1_MAXLRC MST1_SSTC MST1_SSTH TOLM1_METHOD_INUSE").split()
    generator = ["M1CT1_L1_POL", "M1CT1_L2_POL", "M1CT1_L3_POL", "M1CT1_PRI", "M1CT1_SEC", "M2CT1_L1_POL",
                 "M2CT1_L2_POL", "M2CT1_L3_POL", "M2CT1_PRI", "M2CT1_SEC", "M1CT3_I02_POL", "M1CT3_PRI", "M1CT3_SEC",
                 "M1VT1_PRI13", "M1VT1_SEC13", "M1VT1_PRI3", "M1VT1_SEC3", "M1VT1_PRI4", "M1VT1_SEC4",
                 "M1VT1_U1_POL", "M1VT1_U2_POL", "M1VT1_U3_POL", "M1VT1_U4_POL", "FREQS_NOMFREQ"]
    # Each function's settings, then its switch; the functions in the order the wizard's list has them.
    functions = (
        ("VHZ1", "ST1PICK_UP_PU_1 ST1ADT_SET_1 ST1DELAYTYPE_1 ST1DT_SET_1 ST1TIMEDIALK_1 ST1INVCONST_1 "
                 "ST2PICK_UP_PU_1 ST2ADT_SET_1 ST2DELAYTYPE_1 ST2DT_SET_1 ST2PICK_UPREL_1"),
        ("UV1", "MEASMAG OPMODE_1 PICK_UP_PU_1 BLK_PU_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
        ("RPW1", "PICK_UP_KW_1 DT_SET_1 PICK_UPREL_1"),
        ("RPW2", "PICK_UP_KW_1 DT_SET_1 PICK_UPREL_1"),
        ("CUB1", "PICK_UP_PU_1 IPMINSET_1 DELAYTYPE_1 DELAYSER_1 DELAYCHAR_IEC_1 TIMEDIALK_1 PICK_UPREL_1"),
        ("CUB2", "PICK_UP_PU_1 IPMINSET_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
        ("IAE1", "ULEVEL_1 UDEADT_1 UDPROPT_1 ILEVEL_1"),
        ("NOC1", "PICK_UP_PU_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
        ("OV1", "MEASMAG OPMODE_1 PICK_UP_PU_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
        ("OV2", "MEASMAG OPMODE_1 PICK_UP_PU_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
        ("FRQV1", "MEASENA_HI1_1 FPICK_HI1_1 DT_HI1_1 MEASENA_HI2_1 FPICK_HI2_1 DT_HI2_1 MEASENA_LO1_1 FPICK_LO1_1 "
                  "DT_LO1_1 MEASENA_LO2_1 FPICK_LO2_1 DT_LO2_1 FUNCENA_HI1 FUNCENA_HI2 FUNCENA_LO1 FUNCENA_LO2"),
        ("FREQV1", ""),
        ("GST1", "BLOCKTRAFO NOMMVA NOMHVVOLT NOMLVVOLT NOMHZ VECTGROUP"),
        ("VOC1", "PICK_UP_IV1_PU_1 PICK_UP_IV2_PU_1 SET_UX1_1 SET_UX2_1 DELAYTYPE_1 DELAYSER_1 DELAYCHAR_IEC_1 "
                 "TIMEDIALK_1 PICK_UPREL_1"),
        ("IMP1", "NETMODE GIVEK I0SEL KMODE KMAG KANG"),
        ("UIM1", "PICK_UP_OHM_1 SET_MODE_1 ANGLE_DEG_1 PSWENA_1 DT_SET_1 PICK_UPREL_1"),
        ("UIM2", "PICK_UP_OHM_1 SET_MODE_1 ANGLE_DEG_1 PSWENA_1 DT_SET_1 PICK_UPREL_1"),
        ("SYN1", ""),
        ("SEF1", "PICK_UP_PU_1 BLOCKI1_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
        ("NOV1", "PICK_UP_PU_1 DELAYTYPE_1 DT_SET_1 RELDEL_SET_1 PICK_UPREL_1"),
        ("XEX1", "SET_MODE1_1 PICK_UP_PU1_1 OFF_SET_PU1_1 DT_SET1_1 PICK_UPREL1_1 SET_MODE2_1 PICK_UP_PU2_1 "
                 "OFF_SET_PU2_1 DT_SET2_1 PICK_UPREL2_1"),
        ("XEX2", ""),
        ("UEX1", "QFMODE_1 PICK_UP_KVAR1_1 PICK_UP_KW1_1 PICK_UP_KVAR2_1 PICK_UP_KW2_1 DT_SET_1 PICK_UPREL_1"),
        ("GDIF1", ""),
        ("DIF1", "PICKUP_1 DCALCMODE_1 BCALCMODE_1 TP1_1 SL1_1 TP2_1 SL2_1 ENAHBLK_1 PICKUP_2NDH_1 PICKUP_5THH_1 "
                 "ENAINST_1 PICKUP_INST_1"),
        ("CBF1", "ACTMODE_1 PICK_UP_PH_1 I0INPUT_1 ENARETR_1 TCBFP_1"),
        ("NEF2", "MEASIN I0INPUT PICK_UP_PU_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
        ("VTS1", "PICKLOW_1 CHKHIGH_1 ANGSHIFT_1 MCB1USE_1 MCB2USE_1 DT_SET_1 PICK_UPREL_1"),
        ("PLS1", "XFWD_1 XREV_1 RFWD_1 SYSA_1 SFWD_1 CYCL_1 TPASS_1 TMAX_1 ILOW_1 I2HIGH_1"),
        ("VJP1", ""),
        ("GREF1", ""),
        ("NEF1", "MEASIN I0INPUT PICK_UP_PU_1 DELAYTYPE_1 DT_SET_1 PICK_UPREL_1"),
    )
    for function, settings in functions:
        generator += ["%s_%s" % (function, setting) for setting in settings.split()]
        # The transformer-block switch and the differential's own switch are the generator's GST1 and GDIF1.
        if function not in ("GST1", "IMP1", "DIF1"):
            generator.append(function + "_MODE")
    return (("Transformer wizard", trafo), ("Motor wizard", motor), ("Generator wizard", generator))


wizard_tabs = []
for title, names in wizard_names():
    for name in names:
        if name not in handles:
            param(name, name, "FLOAT", "0", "-10000000", "10000000", "-", fmt="%.4f")
    wizard_tabs += ["  " * 3 + '<tab name="%s" icon="protection.png">' % T(title),
                    "  " * 4 + '<view header="%s">' % T(title)]
    functions = []
    for name in names:
        function = name.split("_")[0]
        if function not in functions:
            functions.append(function)
    for function in functions:
        wizard_tabs.append("  " * 5 + '<group header="%s">' % T(function))
        wizard_tabs += ["  " * 6 + "<item>%s</item>" % P(name) for name in names if name.split("_")[0] == function]
        wizard_tabs.append("  " * 5 + "</group>")
    wizard_tabs += ["  " * 4 + "</view>", "  " * 3 + "</tab>"]
close = xml.index("  " * 2 + "</tabviewmain>")
xml[close:close] = wizard_tabs

for name in re.findall(r">([A-Z0-9_]+)</", "".join(xml)):
    if name.rsplit("_", 1)[0].endswith(DEFINED_LATER):
        assert name in handles, "menustruct.xml names an unknown parameter " + name

# --- The overview's directional earth fault of the group to edit, beside its breaker failure of the group
# to edit: the graph names group 1 and follows SG_EDIT. Last, so that the texts above keep their numbers.
overview = xml.index("  " * 4 + '<view header="%s">' % T("Setting overview"))
close = xml.index("  " * 4 + "</view>", overview)
start = len(xml)
out(5, '<group header="%s">' % T("Directional earth fault of the group to edit"))
graph_directional(6, "_1", "Directional earth fault of the group to edit", group_to_edit=True)
out(5, "</group>")
added = xml[start:]
del xml[start:]
xml[close:close] = added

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

with open(os.path.join(HERE, "menustruct.xml"), "w", encoding="utf-8", newline="\n") as f:
    f.write("\n".join(xml) + "\n")

# values.txt: the value text of every parameter as the program formats the relay's raw words, in
# handle order after the entry for handle 0 (no parameter: the parameter set's CRC).
def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def leading_number(field, as_float):
    match = re.match(r"\s*[+-]?(\d+\.?\d*([eE][+-]?\d+)?|\.\d+)" if as_float else r"\s*[+-]?\d+", field)
    if not match:
        return 0.0 if as_float else 0
    return float(match.group(0)) if as_float else int(match.group(0))


def pack_string(field):
    codes = field.encode("latin-1")
    out, i = [], 0
    while i < len(codes) and len(out) < 4:
        c = codes[i]
        if c == 0x5C:
            if len(codes) - i < 3:
                break
            c = ((codes[i + 1] * 16) & 0xFF) | ((codes[i + 2] - 48) & 0xFF)
            i += 2
        out.append(c)
        i += 1
    return out + [0] * (4 - len(out))


def value_text(ptype, default, fmt):
    if ptype == "FLOAT":
        digits = re.search(r"\d+", fmt if fmt != "-" else "%.1f")
        return "%.*f" % (int(digits.group(0)) if digits else 0, f32(leading_number(default, True)))
    if ptype == "STRING":
        return "".join("\\00" if c == 0 else "\\20" if c == 0x20 else chr(c) for c in pack_string(default))
    raw = leading_number(default, False) & 0xFFFFFFFF
    if ptype in ("SIGNAL_IN", "SIGNAL_OUT"):
        return str(raw & 1)
    if ptype == "UINT32":
        return str(raw)
    return str(raw - (1 << 32) if raw & 0x80000000 else raw)


def escape(value):
    out, i = [], 0
    while i < len(value):
        c = value[i]
        if c == "\\" and value[i + 1:i + 3] in ("00", "20"):
            out.append(value[i:i + 3])
            i += 3
            continue
        code = ord(c)
        out.append(c if code > 255 else "\\%02X" % code if code > 127 or code == 32 or c == "\\" else c)
        i += 1
    return "".join(out)


with open(os.path.join(HERE, "values.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("CRC %d\n" % crc)
    for name, ptype, default, fmt in defaults:
        f.write("%s %s\n" % (name, escape(value_text(ptype, default, fmt))))

# The DNP3 points the relay offers (dnp3_mastermap.txt: point number, kind, parameter or object name, a
# remark) and the configuration chosen from them (dnp3.cfg, as the program writes it, CRLF).
DNP3_POINTS = (
    [("BI", "DI%d_STATE" % n) for n in range(1, 9)]
    + [("BI", name + "_TRIP_1") for name in ("OC1", "OC2", "OC3", "EF1", "EF2")]
    + [("BI", "OUT%d_STATE" % n) for n in range(1, 9)]
    + [("AI", "MEAS_" + name) for name in ("IL1", "IL2", "IL3", "I0", "UL1", "UL2", "UL3", "U0", "FREQ", "P", "Q",
                                           "S", "PF")]
    + [("DBI", "PCS1_STATUS"), ("DBI", "PCS2_STATUS")]
    + [("CMD", "OBJECT1"), ("CMD", "OBJECT2"), ("CMD", "PROT_RESET")]
    + [("CNTR", "MEAS_CB_OPS"), ("CNTR", "MEAS_TRIPS"), ("CNTR", "MEAS_EP_IMPORT")])
with open(os.path.join(HERE, "dnp3_mastermap.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("Point\tType\tName\tRemark\n")
    numbers = {}
    for kind, name in DNP3_POINTS:
        assert name.startswith("OBJECT") or name in handles, name
        numbers[kind] = numbers.get(kind, -1) + 1
        f.write("%d\t%s\t%s\t\n" % (numbers[kind], kind, name))
DNP3_CONFIG = (("BI", ("0,1", "1,1", "8,2", "11,2")), ("AI", ("0,3", "1,3", "2,3", "9,3")), ("DBI", ("0,1",)),
               ("CMD", ("0", "2")), ("CNTR", ("0,3",)))
with open(os.path.join(HERE, "dnp3.cfg"), "w", encoding="ascii", newline="\r\n") as f:
    for kind, lines in DNP3_CONFIG:
        f.write("[%s]\n" % kind + "".join(line + "\n" for line in lines))

# The slave-protocol maps the relay offers (IEC 103, IEC 101/104, SPA and its default Modbus map, tab-separated,
# as the relay writes them) and the user's choices from them (the GI files and the user register list, as the
# program writes them, CRLF).
IEC103_MAP = ("IEC 60870-5-103 points of the sample feeder relay",
              "#Indications", "FUN\tINF\tDescription\tGI",
              "160\t1\tDI1_STATE\t1", "160\t2\tDI2_STATE\t0", "160\t90\tOC1_TRIP_1\t1", "160\t91\tEF1_TRIP_1\t1",
              "160\t27\tOUT1_STATE\t0",
              "#General commands", "FUN\tINF\tDescription\tCommand", "160\t19\tPROT_RESET\tON",
              "#Measurands", "FUN\tINF\tDescription\tScale", "160\t148\tMEAS_IL1\t2.4", "160\t148\tMEAS_UL1\t1.2",
              "160\t148\tMEAS_FREQ\t1.2")
IEC104_MAP = ("#Single Points", "IOA\tGI\tGroup\tDescription", "1001\t1\t1\tDI1_STATE", "1002\t1\t1\tDI2_STATE",
              "1003\t0\t0\tOBJ1_OPENBLOCK", "1004\t0\t0\tOBJ1_CLOSEBLOCK",
              "#Double Points", "IOA\tGI\tGroup\tDescription", "2001\t1\t2\tPCS1_STATUS", "2002\t1\t2\tPCS2_STATUS",
              "#Measured Values", "IOA\tGI\tGroup\tDescription", "3001\t1\t3\tMEAS_IL1", "3002\t0\t3\tMEAS_FREQ",
              "#Integrated Totals", "IOA\tGI\tGroup\tDescription", "4001\t0\t1\tMEAS_CB_OPS",
              "#Single Commands", "IOA\tType\tDescription", "5001\tC_SC_NA\tPROT_RESET",
              "#Double commands", "IOA\tType\tDescription", "6001\tC_DC_NA\tOBJECT1")
SPA_MAP = ("SPA\tChannel\tData\tDescription", "S1\t0\tI1\tPhase current IL1;A", "S2\t0\tI4\tFrequency;Hz",
           "S3\t1\tO1\tI> trip", "S4\t1\tO2\tI0> trip")
MODBUS_MAP = ("Holding register\tParameter\tAccess\tLength\tInfo\tScale",
              "HR1\tMEAS_IL1\tR\t1\tPhase current IL1;A\t0.01", "HR2\tMEAS_UL1\tR\t2\tPhase voltage UL1;V\t0.1",
              "HR4\tMEAS_FREQ\tR\t1\tFrequency;Hz\t0.01", "HR10\tMEAS_CB_OPS\tR\t2\tBreaker operations\t1",
              "HR20\tDI1_STATE\tR\t1\tDigital input 1\t1")
column = None
for line in IEC103_MAP + IEC104_MAP:
    fields = line.split("\t")
    if line.startswith("#"):
        column = None
    elif column is None:
        column = fields.index("Description") if "Description" in fields else -1
    elif column >= 0:
        assert fields[column].startswith("OBJECT") or fields[column] in handles, fields[column]
for file_name, lines, line_end in (("iec103map.txt", IEC103_MAP, "\n"), ("iec104map.txt", IEC104_MAP, "\n"),
                                   ("spamap.txt", SPA_MAP, "\n"), ("modbusmap.txt", MODBUS_MAP, "\n"),
                                   ("iec103_gi.txt", ("1", "0", "1", "1", "1"), "\r\n"),
                                   ("iec104_gi.txt", ("#", "1,1", "1,1", "1,0", "0,0", "#", "1,2", "0,2", "#", "1,3",
                                                      "1,3", "#", "1,4"), "\r\n"),
                                   ("mb.cfg", ("2,2", "10,2", "4,1"), "\r\n")):
    with open(os.path.join(HERE, file_name), "w", encoding="utf-8", newline=line_end) as f:
        f.write("".join(line + "\n" for line in lines))

# sample.kxs: the files above as the relay packs them, flat. Fixed times and modes, so that the same
# files give the same package.
PACKAGE_MEMBERS = ("parameters.txt", "menustruct.xml", "visibility.txt", "events.txt", "English.lan",
                   "language.lan", "values.txt", "dnp3_mastermap.txt", "dnp3.cfg",
                   "modbusmap.txt", "spamap.txt", "iec103map.txt", "iec103_gi.txt", "iec104map.txt", "iec104_gi.txt",
                   "mb.cfg")
with zipfile.ZipFile(os.path.join(HERE, "sample.kxs"), "w", zipfile.ZIP_DEFLATED) as package:
    for name in PACKAGE_MEMBERS:
        member = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        member.compress_type = zipfile.ZIP_DEFLATED
        member.create_system = 3
        member.external_attr = 0o100644 << 16
        with open(os.path.join(HERE, name), "rb") as f:
            package.writestr(member, f.read())



def write_sample450():
    """sample450.kxs: the same relay as a 450-series one (MODEL_VALIDATOR 1), with a mimic in slot 1
    (mimic.kxmc), a carousel (carousel.xml) and output-matrix connections in three modes (the matrix
    section of logic.txt). The three members are also written loose into sample450/ for the tests."""

    def i32(v):
        return struct.pack(">i", v)

    def flag(v):
        return b"\x01" if v else b"\x00"

    def qstring(v):
        if v is None:
            return b"\xff\xff\xff\xff"
        data = v.encode("utf-16-be")
        return struct.pack(">I", len(data)) + data

    def qcolor(rgb, alpha=255):
        if rgb is None:
            return struct.pack(">bHHHHH", 0, 0, 0, 0, 0, 0)
        return struct.pack(">bHHHHH", 1, alpha * 0x101, rgb[0] * 0x101, rgb[1] * 0x101, rgb[2] * 0x101, 0)

    def qpointf(x, y):
        return struct.pack(">dd", x, y)

    def vector(entries):
        return struct.pack(">I", len(entries)) + b"".join(entries)

    def png(width, height, ink):
        # ink(x, y) gives an RGBA tuple; a plain 8-bit RGBA PNG.
        rows = b"".join(b"\x00" + b"".join(bytes(ink(x, y)) for x in range(width)) for y in range(height))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

    def image(width, height, picture, file_name):
        # A pixmap goes into the stream as a non-null marker and the image as PNG.
        return i32(width) + i32(height) + i32(1) + picture + qstring(file_name) + vector([])

    def text(x, y, value, size, rgb):
        return qpointf(x, y) + qstring(value) + i32(size) + qcolor(rgb) + qcolor(None) + vector([])

    def item(name, x, y, images=(), texts=(), lines=(), control=False, bar=None):
        record = flag(bool(lines)) + vector(list(images))
        record += vector([qstring(caption) + qstring(param) for caption, param in lines])
        record += vector(list(texts)) + i32(12) + qcolor((0, 0, 0)) + qcolor((255, 255, 255), 0)
        record += qpointf(x, y) + qstring(name) + flag(False) + qstring("") + flag(control) + i32(0)
        record += flag(False) + qstring("") + vector([]) + flag(False) + qstring("") * 4 + i32(0)
        caption, param, low, high = bar or ("", "", 0.0, 100.0)
        record += flag(bar is not None) + qstring(caption) + qstring(param) + struct.pack(">dd", low, high)
        record += i32(160) + i32(20) + qcolor((0, 180, 255)) + i32(0)
        return record

    black = (0, 0, 0, 255)
    clear = (0, 0, 0, 0)
    busbar = png(400, 6, lambda x, y: black)
    # A breaker, closed: a filled square on its feeder line.
    breaker = png(40, 80, lambda x, y: (20, 160, 60, 255) if 20 <= y < 60 and 4 <= x < 36
                  else black if 19 <= x <= 20 else clear)
    earth = png(40, 30, lambda x, y: black if (x in (19, 20) and y < 10) or (y in (10, 11) and 4 <= x < 36)
                or (y in (17, 18) and 10 <= x < 30) or (y in (24, 25) and 16 <= x < 24) else clear)
    items = [
        item("Busbar", 40, 40, images=[image(400, 6, busbar, "busbar.png")],
             texts=[text(0, -22, "Busbar A", 10, (0, 0, 0))]),
        item("Q1", 200, 46, images=[image(40, 80, breaker, "breaker.png")],
             texts=[text(46, 30, "Q1", 12, (0, 0, 0))], control=True),
        item("Earth", 200, 126, images=[image(40, 30, earth, "earth.png")]),
        item("Feeder currents", 300, 70, lines=[("IL1", "MEAS_IL1"), ("IL2", "MEAS_IL2"), ("U12", "MEAS_U12")]),
        item("Power", 40, 200, bar=("P", "MEAS_P", 0.0, 10.0)),
        item("Title", 40, 240, texts=[text(0, 0, "J07 Riverside feeder", 12, (0, 0, 0))]),
    ]
    mimic = i32(12) + flag(True) + i32(24) + flag(True) + i32(20) + i32(300)
    mimic += qcolor((255, 255, 255)) + qcolor((200, 50, 50)) + i32(len(items)) + b"".join(items)

    rows = [("Phase IL1", "MEAS_IL1"), ("Phase IL2", "MEAS_IL2"), ("U12", "MEAS_U12")] + [("", "-")] * 13
    measurements = "".join("<meastext>%s</meastext><measparam>%s</measparam>" % row for row in rows)
    alarms = (("columns", 4), ("rows", 4), ("color_inactive", 0xFF858590), ("color_active", 0xFFC83232),
              ("color_active_cleared", 0xFFFF5F32), ("color_inactive_uncleared", 0xFFC8C832), ("active_mode", 1),
              ("active_cleared_mode", 0), ("inactive_uncleared_mode", 0), ("blink_time", 1000),
              ("zoom_popup_enabled", 0), ("pages", 1))
    carousel = ("<carousel>\n"
                '    <page name="Feeder">\n'
                '        <view width="60">Mimic</view>\n'
                '        <view width="40">Measurements%s</view>\n'
                "    </page>\n"
                '    <page name="Alarms">\n'
                '        <view width="100">Alarms%s</view>\n'
                "    </page>\n"
                "</carousel>\n") % (measurements, "".join("<%s>%d</%s>" % (k, v, k) for k, v in alarms))

    # Green connect, red latch and orange connect: the colour is the target's, the mode its keyword.
    connections = (("LED_U1", "CONNECT", "OC1_TRIP_1"), ("LED_RU2", "LATCH", "EF1_TRIP_1"),
                   ("BTN_UBTN_LEDO_1", "CONNECT", "LOGIC_OUT1"), ("RELE_T1", "LATCH", "OC1_TRIP_1"))
    for target, _, source in connections:
        assert target in handles and source in handles, (target, source)
    logic = "#Matrix script:\n" + "".join("%s=%s(%s)\n" % c for c in connections)

    values = "CRC %d\n" % crc + "".join(
        "%s %s\n" % (name, "1" if name == "MODEL_VALIDATOR" else escape(value_text(ptype, default, fmt)))
        for name, ptype, default, fmt in defaults)
    members = {"values.txt": values.encode("utf-8"), "mimic.kxmc": mimic, "carousel.xml": carousel.encode("utf-8"),
               "logic.txt": logic.encode("utf-8")}
    folder = os.path.join(HERE, "sample450")
    os.makedirs(folder, exist_ok=True)
    for name in ("mimic.kxmc", "carousel.xml", "logic.txt"):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(members[name])
    with zipfile.ZipFile(os.path.join(HERE, "sample450.kxs"), "w", zipfile.ZIP_DEFLATED) as package:
        for name in PACKAGE_MEMBERS + ("mimic.kxmc", "carousel.xml", "logic.txt"):
            member = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            member.compress_type = zipfile.ZIP_DEFLATED
            member.create_system = 3
            member.external_attr = 0o100644 << 16
            if name in members:
                package.writestr(member, members[name])
            else:
                with open(os.path.join(HERE, name), "rb") as f:
                    package.writestr(member, f.read())


write_sample450()

print("%d parameters, %d texts, %d rules, %d events, CRC %d" % (len(params), len(texts), len(rules), len(events), crc))
