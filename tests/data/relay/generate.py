#!/usr/bin/env python3
"""Writes the sample relay's description files (parameters.txt, English.lan, language.lan,
visibility.txt, events.txt, menustruct.xml) into this folder.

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

# --- GUI description (menustruct.xml) ---------------------------------------------------------
# The menu's own texts are numbered after every text above, so adding the menu renumbers nothing.
xml = []


def T(value):
    return "TXT_%d" % text(value)


def P(name):
    assert name in handles, "menustruct.xml names an unknown parameter " + name
    return name


def out(depth, line):
    xml.append("  " * depth + line)


def items(depth, *names):
    for name in names:
        out(depth, "<item>%s</item>" % P(name))


def graph_time_current(depth, g):
    out(depth, '<graph name="%s">' % T("Time-current characteristic"))
    out(depth + 1, "<sgsa>%s</sgsa>" % P("ACTIVE_GROUP"))
    for tag, value in (("defaultxmin", "0.5"), ("defaultxmax", "40"), ("defaultymin", "0.01"), ("defaultymax", "100")):
        out(depth + 1, "<%s>%s</%s>" % (tag, value, tag))
    out(depth + 1, "<condition>%s==1</condition>" % P("OC1_ENABLE" + g))
    out(depth + 1, '<charac type="1">')
    for tag, name in (("delaytype", "OC1_DELAYTYPE"), ("definitetime", "OC1_DELAY"), ("timedialk", "OC1_TMS"),
                      ("IMISET", "OC1_PICKUP")):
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
    out(depth + 1, "<point><x>1.0</x><y>10.0</y></point>")
    items(depth + 1, "OC1_PICKUP" + g, "OC2_PICKUP" + g, "OC3_PICKUP" + g)
    out(depth + 1, "<group>")
    out(depth + 2, '<condition range="1-3" type="visible">%s==%s</condition>' % (P("ACTIVE_GROUP"), g[1:]))
    items(depth + 2, "OC1_DELAY" + g, "OC2_DELAY" + g, "OC3_DELAY" + g)
    out(depth + 1, "</group>")
    out(depth, "</graph>")


def graph_directional(depth, g):
    out(depth, '<graph name="%s">' % T("Directional earth fault"))
    for tag, value in (("defaultxmin", "-2"), ("defaultxmax", "2"), ("defaultymin", "-2"), ("defaultymax", "2")):
        out(depth + 1, "<%s>%s</%s>" % (tag, value, tag))
    for stage, operator in (("EF1", "!=0"), ("EF2", ">=1")):
        out(depth + 1, "<condition>%s%s</condition>" % (P(stage + "_DIR" + g), operator))
        out(depth + 1, '<circle ignoreBoundingRect="true">')
        for tag, name in (("name", "_PICKUP"), ("r", "_PICKUP"), ("centerangle", "_UANGLE"), ("direct", "_DIR")):
            out(depth + 2, "<%s>%s</%s>" % (tag, P(stage + name + g), tag))
        out(depth + 1, "</circle>")
    out(depth + 1, "<vector>")
    for tag, name in (("name", "MEAS_I0"), ("X2", "MEAS_I0"), ("Y2", "MEAS_I0_ANG")):
        out(depth + 2, "<%s>%s</%s>" % (tag, P(name), tag))
    out(depth + 1, "</vector>")
    out(depth + 1, '<polyline defaultHidden="true">')
    out(depth + 2, "<name>%s</name>" % P("EF1_UANGLE" + g))
    for x, y in (("0", "0"), ("1.41", "-1.41")):
        out(depth + 2, "<x>%s</x>" % x)
        out(depth + 2, "<y>%s</y>" % y)
    out(depth + 1, "</polyline>")
    out(depth, "</graph>")


def stage_group(depth, header, stage, g, rows, condition=None):
    out(depth, '<group header="%s">' % T(header))
    items(depth + 1, *[stage + row + g for row in rows])
    if condition:
        out(depth + 1, '<condition range="2-%d" type="enable">%s==1</condition>' % (len(rows), P(stage + "_ENABLE" + g)))
    out(depth + 1, "<blockinput><list>list_input</list></blockinput>")
    out(depth + 1, "<selectoutput><list>outputa</list></selectoutput>")
    out(depth, "</group>")


xml.append('<?xml version="1.0" encoding="UTF-8"?>')
xml.append("<!-- Sample feeder protection relay: settings menu, logic-editor signal lists, HMI carousel -->")
out(0, "<menustruct>")
out(1, "<menu>")
out(2, '<tabview header="%s">' % T("Feeder protection relay"))

# 0: general settings
out(3, '<tab name="%s" icon="general.png">' % T("General"))
out(4, "<page>")
out(5, '<group header="%s">' % T("Unit"))
items(6, "UNIT_NAME_1", "UNIT_LOC_1", "NOM_FREQ", "ACTIVE_GROUP", "LANGUAGE")
out(5, "</group>")
out(5, '<group header="%s">' % T("Measuring transformers"))
items(6, "CT_PRI", "CT_SEC", "CT0_PRI", "CT0_SEC", "VT_PRI", "VT_SEC")
out(5, "</group>")
out(5, '<group header="%s">' % T("Communication"))
items(6, "IP_ADDRESS", "IP_NETMASK", "IP_GATEWAY", "TCP_PORT", "TIME_SYNC")
out(6, '<group header="%s">' % T("Time synchronisation"))
out(7, '<condition range="1-2" type="visible">%s==1</condition>' % P("TIME_SYNC"))
items(7, "SNTP_SERVER", "SNTP_INTERVAL")
out(6, "</group>")
out(5, "</group>")
out(4, "</page>")
out(3, "</tab>")

# 1: protection, one page per setting group
out(3, '<tab name="%s" icon="protection.png">' % T("Protection"))
out(4, '<tabview header="%s">' % T("Protection"))
for group in range(1, 5):
    g = "_%d" % group
    out(5, '<tab name="%s" icon="group.png">' % T("Group %d" % group))
    out(6, "<page>")
    for header, stage in (("I>", "OC1"), ("I>>", "OC2"), ("I>>>", "OC3")):
        stage_group(7, header, stage, g, ("_ENABLE", "_PICKUP", "_DELAYTYPE", "_DELAY", "_TMS", "_DIR", "_RESET"),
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
    out(6, "</page>")
    out(5, "</tab>")
out(4, "</tabview>")
out(3, "</tab>")

# 2: circuit breaker; the wear group shows only while trip-circuit supervision is on
out(3, '<tab name="%s" icon="breaker.png">' % T("Circuit breaker"))
out(4, "<page>")
out(5, '<group header="%s">' % T("Commands"))
items(6, "CB_OPEN_PULSE", "CB_CLOSE_PULSE")
out(5, "</group>")
out(5, '<group header="%s">' % T("Supervision"))
items(6, "CB_SUPERVISION")
out(5, "</group>")
out(5, '<condition type="visible">%s==1</condition>' % P("CB_SUPERVISION"))
out(5, '<group header="%s">' % T("Breaker wear"))
items(6, "CB_WEAR_ALARM", "MEAS_CB_OPS")
out(5, "</group>")
out(4, "</page>")
out(3, "</tab>")

# 3: inputs and outputs
out(3, '<tab name="%s" icon="io.png">' % T("Inputs and outputs"))
out(4, '<tabview header="%s">' % T("Inputs and outputs"))
out(5, '<tab name="%s" icon="di.png">' % T("Digital inputs"))
out(6, "<page>")
for i in range(1, 9):
    out(7, '<group header="%s">' % T("Digital input %d" % i))
    items(8, "DI%d_DEBOUNCE" % i, "DI%d_INVERT" % i)
    out(7, "</group>")
out(6, "</page>")
out(5, "</tab>")
out(5, '<tab name="%s" icon="do.png">' % T("Output relays"))
out(6, "<page>")
for i in range(1, 9):
    out(7, '<group header="%s">' % T("Output relay %d" % i))
    items(8, "OUT%d_LATCH" % i, "OUT%d_PULSE" % i)
    out(8, "<selectinput>")
    out(9, "<condition>%s==0</condition>" % P("OUT%d_LATCH" % i))
    out(9, "<list>list_input</list>")
    out(9, "<item>%s</item>" % P("PROT_RESET"))
    out(8, "</selectinput>")
    out(7, "</group>")
out(6, "</page>")
out(5, "</tab>")
out(5, '<tab name="%s" icon="matrix.png">' % T("Output matrix"))
out(6, '<matrixview header="%s">' % T("Output matrix"))
out(7, "<matrix>")
out(8, "<list>list_input</list>")
out(8, "<!-- protection signals after the inputs -->")
out(8, "<item>%s</item>" % P("PROT_RESET"))
out(7, "</matrix>")
out(6, "</matrixview>")
out(5, "</tab>")
out(5, '<tab name="%s" icon="block.png">' % T("Blocking"))
out(6, '<blockview header="%s">' % T("Blocking"))
out(7, "<blockinput><list>list_input</list></blockinput>")
out(6, "</blockview>")
out(5, "</tab>")
out(4, "</tabview>")
out(3, "</tab>")

# 4: measurements
out(3, '<tab name="%s" icon="measurements.png">' % T("Measurements"))
out(4, "<page>")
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
    for tag, name in (("name", "MEAS_" + phase), ("X2", "MEAS_" + phase), ("Y2", "MEAS_%s_ANG" % phase)):
        out(8, "<%s>%s</%s>" % (tag, P(name), tag))
    out(7, "</vector>")
out(6, "</graph>")
out(5, "</group>")
out(4, "</page>")
out(3, "</tab>")

# 5: disturbance recorder
out(3, '<tab name="%s" icon="recorder.png">' % T("Recorder"))
out(4, "<page>")
out(5, '<group header="%s">' % T("Disturbance recorder"))
items(6, "DR_PRETRIG", "DR_LENGTH", "DR_RATE")
out(6, "<drinput>")
out(7, "<list>inputa</list>")
items(7, "MEAS_IL1", "MEAS_IL2", "MEAS_IL3", "MEAS_I0")
out(6, "</drinput>")
out(5, "</group>")
out(4, "</page>")
out(3, "</tab>")

# 6: events
out(3, '<tab name="%s" icon="events.png">' % T("Events"))
out(4, "<page>")
items(5, "EVT_MASK_OC", "EVT_MASK_EF")
out(5, "<eventslist><number>0</number></eventslist>")
out(4, "</page>")
out(3, "</tab>")

# 7: device information, for the factory only
out(3, '<condition type="visible">%s==1</condition>' % P("FACTORY_PZ"))
out(3, '<tab name="%s" icon="info.png">' % T("Device information"))
out(4, "<page>")
items(5, "SW_VERSION", "SERIAL_NO")
out(5, "<debug_table>")
items(6, "MEAS_TEMP_CPU", "MEAS_TRIPS")
out(6, "<!-- counters -->")
items(6, "MEAS_CB_OPS")
out(5, "</debug_table>")
out(4, "</page>")
out(3, "</tab>")
out(2, "</tabview>")
out(1, "</menu>")

# Signal lists of the logic editor
out(1, "<logic_editor>")
for tag, names in (("inputa", ["DI%d_STATE" % i for i in range(1, 9)]),
                   ("outputa", ["OUT%d_STATE" % i for i in range(1, 9)]),
                   ("list_input", ["DI%d_STATE" % i for i in range(1, 9)]),
                   ("list_writeobject", ["PROT_RESET"])):
    out(2, "<%s>" % tag)
    items(3, *names)
    out(2, "</%s>" % tag)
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

# --- Device information and status the main window reads (handles 5000..) ---------------------
# Defined after the menu, so that their texts are numbered after every text above.
def text_value(value, parts):
    """The relay's packing of a text over `parts` STRING parameters of four bytes each."""
    assert len(value) <= 4 * parts, value
    codes = [("\\20" if c == " " else c) for c in value] + ["\\00"] * (4 * parts - len(value))
    return ["".join(codes[4 * k:4 * k + 4]) for k in range(parts)]


def text_parameter(prefix, display, value, level="-", access="-", parts=9):
    global h
    for k, chunk in enumerate(text_value(value, parts), 1):
        param("%s%d" % (prefix, k), h, display, "STRING", chunk, str(k), str(4 * parts), str(parts),
              access=access, level=level, export=0)
        h += 1


h = 5000
text_parameter("DEV_NAME_", "Device name", "J07 Riverside", level="CONFIG", access="RW")
param("DEV_SERNO", h, "Serial number", "UINT32", "24071187", "0", "-1", "-", access="-", level="-", export=0); h += 1
text_parameter("DEV_LOCATION_", "Device location", "Riverside, bay 7", level="CONFIG", access="RW")
text_parameter("NCOM1_IP_", "Port 1 IP address", "192.168.1.100", level="SUPER", access="RW")
text_parameter("DEV_HWCONF_", "Hardware configuration", "KX410-3A1B-0021")
text_parameter("DEV_BRAND_LBL_TYPE_", "Device type label", "KX-410")
text_parameter("DEV_SWVERMI_", "Firmware version", "3.12.4.2207")
param("DEV_MINTDESK", h, "Lowest tool version accepted", "UINT32", "6", "0", "-1", "-", access="-", level="-",
      export=0); h += 1
param("DEV_PWD_TDESK_SESSION_PERIOD", h, "Tool session idle period", "INT32", "900", "60", "86400", "1", unit="s",
      level="SUPER"); h += 1
param("DEV_ENABLE_UAC_OPER", h, "Operator login enabled", "INT32", "1", "0", "1", "1", options=OFF_ON,
      level="SUPER"); h += 1
param("DEV_ENABLE_UAC_CONFIG", h, "Configurator login enabled", "INT32", "1", "0", "1", "1", options=OFF_ON,
      level="SUPER"); h += 1
param("RELE_MODE", h, "Relay mode", "INT32", "0", "0", "3", "1",
      options="0=Normal;1=Safe settings;2=Configuration restore;3=Test", export=0); h += 1
param("SYS_RESPEND", h, "Protection reset pending", "FLOAT", "0", "0", "600", "-", unit="s", fmt="%.1f",
      access="-", level="-", export=0); h += 1
param("SYS_FRESET", h, "Reset protection now", "INT32", "0", "0", "1", "1", access="W", level="CONFIG", export=0); h += 1
param("IRF_IRFACTIVE", h, "Internal relay fault", "INT32", "0", "0", "1", "-", options="0=No fault;1=Fault",
      access="-", level="-", export=0); h += 1
param("DIAG_STATUS", h, "Diagnostic status", "UINT32", "0", "0", "-1", "-", access="-", level="-", export=0); h += 1
param("NCOM1_RECONF", h, "Reconfigure communication", "INT32", "0", "0", "1", "1", access="W", level="SUPER",
      export=0); h += 1
param("DR_CLEAR_DR_IDX", h, "Clear disturbance record", "INT32", "0", "0", "100", "1", access="W", export=0); h += 1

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

print("%d parameters, %d texts, %d rules, %d events, CRC %d" % (len(params), len(texts), len(rules), len(events), crc))
