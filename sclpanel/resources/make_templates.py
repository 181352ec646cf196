#!/usr/bin/env python3
"""Writes the relay's two CID templates (edition 1 and edition 2) that the sclpanel library embeds as
:/files/mSERVER.CID and :/files/mSERVER_ED2.CID, and the stage file stages.csv that the build puts
beside the program. The build runs it into its own folder; by hand:

    python3 make_templates.py <folder>

The logical device "Relay" holds LN0 and 623 LN elements: the relay's complete logical-node model.
Every data attribute the relay maps carries a private object whose Field1 is unique in the file; each
logical node's NamPlt.vendor carries its identity, 2000000000 and above, the largest Field1 of the node.
"""
import os
import sys

PRIV_URI = 'http://www.rizevevo.com/SCL/Generic'
IED_NAME = 'KXx4xx'
MANUFACTURER = 'Rizeve'
INPUTS = 64
LN_COUNT = 623
IDENTITY_BASE = 2000000000

# Control indexes of the switch objects 1 to 10; the SCL writer gives Cancel and SBOw the same ones.
CONTROL_INDEX = {1: 10, 2: 11, 3: 12, 4: 13, 5: 14, 6: 653, 7: 654, 8: 655, 9: 656, 10: 657}


class Out:
    def __init__(self):
        self.lines = []
        self.level = 0

    def line(self, text):
        self.lines.append('\t' * self.level + text)

    def open(self, text):
        self.line(text)
        self.level += 1

    def close(self, text):
        self.level -= 1
        self.line(text)


def private(field1, field2=1, field3=0, field4=0, field5=0):
    return ('<Private type="RizeveVevo_Generic"><RizeveVevo_Generic:GenericPrivateObject Field1="%d" '
            'Field2="%d" Field3="%d" Field4="%d" Field5="%d"/></Private>' % (field1, field2, field3, field4, field5))


# Field2 tells the relay what kind of value it is: 1 a value, 2 a quality, 0 a time stamp.
KIND = {'q': 2, 'subQ': 2, 't': 0}


def dai(out, name, field1, value=None, field2=None, field5=0):
    # The private object comes first, as the schema puts Private before Val.
    val = '<Val>%s</Val>' % value if value is not None else ''
    kind = KIND.get(name, 1) if field2 is None else field2
    out.line('<DAI name="%s">%s%s</DAI>' % (name, private(field1, kind, field5=field5), val))


# Data attribute types: name -> list of (name, bType, type or None).
DATYPES = {
    'AnalogueValue': [('f', 'FLOAT32', None)],
    'Vector': [('mag', 'Struct', 'AnalogueValue'), ('ang', 'Struct', 'AnalogueValue')],
    'Originator': [('orCat', 'Enum', 'orCategory'), ('orIdent', 'Octet64', None)],
    'Oper_SPC': [('ctlVal', 'BOOLEAN', None), ('origin', 'Struct', 'Originator'), ('ctlNum', 'INT8U', None),
                 ('T', 'Timestamp', None), ('Test', 'BOOLEAN', None), ('Check', 'Check', None)],
    'Oper_DPC': [('ctlVal', 'BOOLEAN', None), ('origin', 'Struct', 'Originator'), ('ctlNum', 'INT8U', None),
                 ('T', 'Timestamp', None), ('Test', 'BOOLEAN', None), ('Check', 'Check', None)],
    'Cancel_DPC': [('ctlVal', 'BOOLEAN', None), ('origin', 'Struct', 'Originator'), ('ctlNum', 'INT8U', None),
                   ('T', 'Timestamp', None), ('Test', 'BOOLEAN', None)],
    'Oper_ENC': [('ctlVal', 'Enum', 'Beh'), ('origin', 'Struct', 'Originator'), ('ctlNum', 'INT8U', None),
                 ('T', 'Timestamp', None), ('Test', 'BOOLEAN', None), ('Check', 'Check', None)],
}

ENUMS = {
    'Beh': (1, ['on', 'blocked', 'test', 'test/blocked', 'off']),
    'Health': (1, ['Ok', 'Warning', 'Alarm']),
    'ctlModel': (0, ['status-only', 'direct-with-normal-security', 'sbo-with-normal-security',
                     'direct-with-enhanced-security', 'sbo-with-enhanced-security']),
    'dir': (0, ['unknown', 'forward', 'backward', 'both']),
    'orCategory': (0, ['not-supported', 'bay-control', 'station-control', 'remote-control',
                       'automatic-bay', 'automatic-station', 'automatic-remote', 'maintenance', 'process']),
}

Q = ('q', 'Quality', None, 'ST')
T = ('t', 'Timestamp', None, 'ST')
QMX = ('q', 'Quality', None, 'MX')
TMX = ('t', 'Timestamp', None, 'MX')

# Data object types: id -> (cdc, list of (name, bType, type, fc)); an fc of None marks a sub-data object
# whose type is a DOType.
DOTYPES = {
    'ENC_Mod': ('ENC', [('stVal', 'Enum', 'Beh', 'ST'), Q, T, ('Oper', 'Struct', 'Oper_ENC', 'CO'),
                        ('ctlModel', 'Enum', 'ctlModel', 'CF')]),
    'ENS_Beh': ('ENS', [('stVal', 'Enum', 'Beh', 'ST'), Q, T]),
    'ENS_Health': ('ENS', [('stVal', 'Enum', 'Health', 'ST'), Q, T]),
    'SPS_Loc': ('SPS', [('stVal', 'BOOLEAN', None, 'ST'), Q, T, ('subEna', 'BOOLEAN', None, 'SV'),
                        ('subVal', 'BOOLEAN', None, 'SV'), ('subQ', 'Quality', None, 'SV'),
                        ('subID', 'VisString64', None, 'SV')]),
    'SPC_LocSta': ('SPC', [('stVal', 'BOOLEAN', None, 'ST'), Q, T, ('Oper', 'Struct', 'Oper_SPC', 'CO'),
                           ('ctlModel', 'Enum', 'ctlModel', 'CF')]),
    'SPG_MltLev': ('SPG', [('setVal', 'BOOLEAN', None, 'SP')]),
    'LPL_1': ('LPL', [('vendor', 'VisString255', None, 'DC'), ('swRev', 'VisString255', None, 'DC'),
                      ('d', 'VisString255', None, 'DC')]),
    'DPL_Full': ('DPL', [('vendor', 'VisString255', None, 'DC'), ('hwRev', 'VisString255', None, 'DC'),
                         ('swRev', 'VisString255', None, 'DC'), ('serNum', 'VisString255', None, 'DC'),
                         ('model', 'VisString255', None, 'DC')]),
    'DPL_Vendor': ('DPL', [('vendor', 'VisString255', None, 'DC')]),
    'SPS_1': ('SPS', [('stVal', 'BOOLEAN', None, 'ST'), Q, T]),
    'SPS_GI': ('SPS', [('stVal', 'BOOLEAN', None, 'ST'), Q, T, ('d', 'VisString255', None, 'DC')]),
    'INS_1': ('INS', [('stVal', 'INT32', None, 'ST'), Q, T]),
    'ACD_1': ('ACD', [('general', 'BOOLEAN', None, 'ST'), ('dirGeneral', 'Enum', 'dir', 'ST'), Q, T]),
    'ACT_1': ('ACT', [('general', 'BOOLEAN', None, 'ST'), Q, T]),
    'MV_1': ('MV', [('mag', 'Struct', 'AnalogueValue', 'MX'), QMX, TMX]),
    'CMV_1': ('CMV', [('cVal', 'Struct', 'Vector', 'MX'), QMX, TMX]),
    'WYE_1': ('WYE', [('phsA', None, 'CMV_1', None), ('phsB', None, 'CMV_1', None), ('phsC', None, 'CMV_1', None),
                      ('res', None, 'CMV_1', None)]),
    'DEL_1': ('DEL', [('phsAB', None, 'CMV_1', None), ('phsBC', None, 'CMV_1', None),
                      ('phsCA', None, 'CMV_1', None)]),
    'SEQ_1': ('SEQ', [('c1', None, 'CMV_1', None), ('c2', None, 'CMV_1', None), ('c3', None, 'CMV_1', None)]),
    'BCR_1': ('BCR', [('actVal', 'INT64', None, 'ST'), Q, T]),
    'DPS_1': ('DPS', [('stVal', 'Dbpos', None, 'ST'), Q, T]),
    'DPC_direct': ('DPC', [('stVal', 'Dbpos', None, 'ST'), Q, T, ('Oper', 'Struct', 'Oper_DPC', 'CO'),
                           ('ctlModel', 'Enum', 'ctlModel', 'CF')]),
    'DPC_sbo': ('DPC', [('stVal', 'Dbpos', None, 'ST'), Q, T, ('Oper', 'Struct', 'Oper_DPC', 'CO'),
                        ('Cancel', 'Struct', 'Cancel_DPC', 'CO'), ('ctlModel', 'Enum', 'ctlModel', 'CF')]),
    'DPC_sboe': ('DPC', [('stVal', 'Dbpos', None, 'ST'), Q, T, ('SBOw', 'Struct', 'Oper_DPC', 'CO'),
                         ('Oper', 'Struct', 'Oper_DPC', 'CO'), ('Cancel', 'Struct', 'Cancel_DPC', 'CO'),
                         ('ctlModel', 'Enum', 'ctlModel', 'CF')]),
}

# The leaves of a structure that the relay maps: the value of an analogue, the control value of a command.
MAPPED_BDAS = {'AnalogueValue': ['f'], 'Vector': ['mag'], 'Oper_SPC': ['ctlVal'], 'Oper_DPC': ['ctlVal'],
               'Oper_ENC': ['ctlVal']}
# Attributes the relay maps by functional constraint; configuration and description are not signals.
MAPPED_FC = {'ST', 'MX', 'SV', 'SP', 'CO'}


class Indexes:
    """Hands out the mapped attributes' Field1 values and the logical nodes' identities."""

    def __init__(self):
        self.next = 5000
        self.used = set()

    def take(self):
        value = self.next
        self.next += 1
        assert value not in self.used
        self.used.add(value)
        return value


def leaves(dotype, only=None):
    """The mapped leaf paths of a data object of this type, as lists of names below the DOI."""
    result = []
    for name, btype, t, fc in DOTYPES[dotype][1]:
        if only is not None and name not in only:
            continue
        if fc is None:
            result += [[name] + rest for rest in leaves(t)]
        elif fc in MAPPED_FC:
            if btype == 'Struct':
                if name in ('Cancel', 'SBOw'):
                    continue
                result += [[name] + rest for rest in struct_leaves(t)]
            else:
                result.append([name])
    return result


def struct_leaves(datype):
    result = []
    for name, btype, t in DATYPES[datype]:
        if name not in MAPPED_BDAS.get(datype, []):
            continue
        if btype == 'Struct':
            result += [[name] + rest for rest in struct_leaves(t)]
        else:
            result.append([name])
    return result


def write_doi(out, do_name, paths, indexes, values=None, field1=None):
    """One DOI with an SDI/DAI nesting for every leaf path; field1 maps a path to a fixed index."""
    out.open('<DOI name="%s">' % do_name)
    write_level(out, paths, indexes, values or {}, field1 or {}, [])
    out.close('</DOI>')


def write_level(out, paths, indexes, values, field1, above):
    order = []
    groups = {}
    for p in paths:
        if p[0] not in groups:
            order.append(p[0])
            groups[p[0]] = []
        groups[p[0]].append(p[1:])
    for name in order:
        rests = groups[name]
        full = tuple(above + [name])
        if rests == [[]]:
            value = field1.get(full)
            dai(out, name, value if value is not None else indexes.take(), values.get(full))
        else:
            out.open('<SDI name="%s">' % name)
            write_level(out, [r for r in rests if r], indexes, values, field1, above + [name])
            out.close('</SDI>')


def control_model(out):
    # Into the DOI just closed, as its last child, where the SCL writer looks for it.
    closing = out.lines.pop()
    out.level += 1
    out.line('<DAI name="ctlModel"><Val>direct-with-normal-security</Val></DAI>')
    out.level -= 1
    out.lines.append(closing)


def identity_doi(out, identity):
    out.open('<DOI name="NamPlt">')
    dai(out, 'vendor', identity, MANUFACTURER, field2=0)
    out.close('</DOI>')


class Node:
    def __init__(self, prefix, ln_class, inst, ln_type, desc, identity):
        self.prefix = prefix
        self.ln_class = ln_class
        self.inst = inst
        self.ln_type = ln_type
        self.desc = desc
        self.identity = identity


# Logical-node types: id -> (lnClass, list of (DO name, DOType, leaves to map or None for all)).
def ln_types(ed2):
    ind = 'Ind1' if ed2 else 'Ind'
    stem = 'Ind' if ed2 else 'In'
    beh = ('Beh', 'ENS_Beh', None)
    nam = ('NamPlt', 'LPL_1', [])
    prot = [beh, ('Str', 'ACD_1', None), ('Op', 'ACT_1', None), nam]
    phy = ('PhyNam', 'DPL_Full', [])
    lphd = [phy, ('PhyHealth', 'ENS_Health', None), ('Beh', 'ENS_Beh', ['q', 't']),
            ('Proxy', 'SPS_1', ['q', 't']), ('Sim', 'SPS_1', None), ('PwrUp', 'SPS_1', ['q', 't']),
            ('PwrDn', 'SPS_1', ['q', 't']), nam]
    types = {
        'LLN0_0': ('LLN0', [('Mod', 'ENC_Mod', None), beh, ('Health', 'ENS_Health', ['q', 't']), nam,
                            ('Loc', 'SPS_Loc', None), ('LocSta', 'SPC_LocSta', None),
                            ('MltLev', 'SPG_MltLev', None)]),
        'LPHD_1': ('LPHD', lphd),
        'GGIO_IRF': ('GGIO', [beh, nam]),
        'GGIO_SPS': ('GGIO', [beh, (ind, 'SPS_1', None), nam]),
        'GGIO_GI': ('GGIO', [('%s%d' % (stem, n), 'SPS_GI', None) for n in range(1, INPUTS + 1)] + [nam]),
        'CSWI_1': ('CSWI', [beh, ('Pos', 'DPC_direct', None), nam]),
        'CSWI_2': ('CSWI', [beh, ('Pos', 'DPC_sbo', None), nam]),
        'CSWI_3': ('CSWI', [beh, ('Pos', 'DPC_sboe', None), nam]),
        'XCBR_1': ('XCBR', [beh, ('Pos', 'DPS_1', None), ('OpCnt', 'INS_1', None), nam]),
        'XSWI_1': ('XSWI', [beh, ('Pos', 'DPS_1', None), nam]),
        'CILO_1': ('CILO', [beh, ('EnaOpn', 'SPS_1', None), ('EnaCls', 'SPS_1', None), nam]),
        'MMXU_I': ('MMXU', [beh, ('A', 'WYE_1', None), nam]),
        'MMXU_F': ('MMXU', [beh, ('Hz', 'MV_1', None), nam]),
        'MMXU_U': ('MMXU', [beh, ('PhV', 'WYE_1', None), ('PPV', 'DEL_1', None), nam]),
        'MMXU_P': ('MMXU', [beh, ('TotW', 'MV_1', None), ('TotVAr', 'MV_1', None), ('TotPF', 'MV_1', None), nam]),
        'MSQI_1': ('MSQI', [beh, ('SeqA', 'SEQ_1', None), ('SeqV', 'SEQ_1', None), nam]),
        'MMTR_1': ('MMTR', [beh, ('TotWh', 'BCR_1', None), ('TotVArh', 'BCR_1', None), nam]),
        'MHAI_1': ('MHAI', [beh, ('ThdA', 'WYE_1', None), nam]),
        'RREC_1': ('RREC', [beh, ('Op', 'ACT_1', None), ('AutoRecSt', 'INS_1', None), nam]),
        'RSYN_1': ('RSYN', [beh, ('Rel', 'SPS_1', None), nam]),
        'PTRC_1': ('PTRC', [beh, ('Str', 'ACD_1', None), ('Op', 'ACT_1', None), ('Tr', 'ACT_1', None), nam]),
        'RBRF_1': ('RBRF', [beh, ('Str', 'ACD_1', None), ('OpEx', 'ACT_1', None), ('OpIn', 'ACT_1', None), nam]),
    }
    for cls in ('PTOC', 'PTOV', 'PTUV', 'PTOF', 'PTUF', 'PFRC', 'PDIS', 'PDIF', 'PTTR', 'PDOP', 'PDUP', 'PHAR',
                'PTEF', 'PNOC'):
        types['%s_1' % cls] = (cls, prot)
    if ed2:
        # The main device's LPHD names the whole device; extra logical devices carry the vendor only.
        types['LPHD_0'] = ('LPHD', lphd)
        types['LPHD_1'] = ('LPHD', [('PhyNam', 'DPL_Vendor', [])] + lphd[1:])
    return types


def node_list(ed2):
    """Every LN of the relay's logical device, in the device's order."""
    nodes = []
    ids = iter(range(IDENTITY_BASE + 1000, IDENTITY_BASE + 2000000))

    def add(prefix, cls, inst, ln_type, desc, identity=None):
        nodes.append(Node(prefix, cls, str(inst), ln_type, desc, identity if identity is not None else next(ids)))

    def series(prefix, cls, count, ln_type, desc, first_inst=1):
        for n in range(1, count + 1):
            add('%s%d' % (prefix, n), cls, first_inst + n - 1, ln_type, '%s %d' % (desc, n))

    add('', 'LPHD', 1, 'LPHD_0' if ed2 else 'LPHD_1', 'Physical device', IDENTITY_BASE + 2)
    add('IRF', 'GGIO', 1, 'GGIO_IRF', 'Internal Relay Fault', IDENTITY_BASE + 3)
    for n in range(1, 4):
        add('DI%d' % n, 'GGIO', n, 'GGIO_SPS', 'Digital input %d' % n)
    for n in range(4, 49):
        add('DI%d' % n, 'GGIO', n, 'GGIO_SPS', 'Digital input %d' % n)
    series('DO', 'GGIO', 32, 'GGIO_SPS', 'Output relay', 49)
    series('LED', 'GGIO', 32, 'GGIO_SPS', 'LED', 81)
    for n in range(1, 11):
        add('OBJ%d' % n, 'CSWI', n, 'CSWI_1', 'Object %d control' % n, IDENTITY_BASE + 10 + n)
    add('', 'XCBR', 1, 'XCBR_1', 'Circuit breaker')
    series('OBJ', 'XSWI', 10, 'XSWI_1', 'Object switch')
    series('ILO', 'CILO', 10, 'CILO_1', 'Object interlocking')
    add('I3', 'MMXU', 1, 'MMXU_I', 'Phase currents')
    add('RESC', 'MMXU', 1, 'MMXU_I', 'Calculated residual current')
    add('RESF', 'MMXU', 2, 'MMXU_I', 'Measured residual current')
    add('FREQ', 'MMXU', 1, 'MMXU_F', 'Frequency')
    add('U3', 'MMXU', 3, 'MMXU_U', 'Voltages')
    add('PQ', 'MMXU', 4, 'MMXU_P', 'Power')
    add('SEQ', 'MSQI', 1, 'MSQI_1', 'Sequence components')
    add('EN', 'MMTR', 1, 'MMTR_1', 'Energy')
    add('HAR', 'MHAI', 1, 'MHAI_1', 'Harmonics')
    series('NOC', 'PTOC', 4, 'PTOC_1', 'Non-directional overcurrent')
    series('EF', 'PTOC', 4, 'PTOC_1', 'Non-directional earth fault', 5)
    series('DOC', 'PTOC', 4, 'PTOC_1', 'Directional overcurrent', 9)
    series('DEF', 'PTOC', 4, 'PTOC_1', 'Directional earth fault', 13)
    series('NSC', 'PTOC', 2, 'PTOC_1', 'Negative sequence overcurrent', 17)
    series('OV', 'PTOV', 3, 'PTOV_1', 'Overvoltage')
    series('ROV', 'PTOV', 3, 'PTOV_1', 'Residual overvoltage', 4)
    series('UV', 'PTUV', 3, 'PTUV_1', 'Undervoltage')
    series('OF', 'PTOF', 4, 'PTOF_1', 'Overfrequency')
    series('UF', 'PTUF', 4, 'PTUF_1', 'Underfrequency')
    series('DF', 'PFRC', 4, 'PFRC_1', 'Rate of change of frequency')
    series('Z', 'PDIS', 5, 'PDIS_1', 'Distance zone')
    add('DIF', 'PDIF', 1, 'PDIF_1', 'Differential')
    add('REF', 'PDIF', 2, 'PDIF_1', 'Restricted earth fault')
    add('TH', 'PTTR', 1, 'PTTR_1', 'Thermal overload')
    series('OP', 'PDOP', 2, 'PDOP_1', 'Overpower')
    series('UP', 'PDUP', 2, 'PDUP_1', 'Underpower')
    add('INR', 'PHAR', 1, 'PHAR_1', 'Inrush')
    series('IEF', 'PTEF', 2, 'PTEF_1', 'Intermittent earth fault')
    series('BC', 'PNOC', 2, 'PNOC_1', 'Broken conductor')
    add('CBF', 'RBRF', 1, 'RBRF_1', 'Breaker failure')
    add('AR', 'RREC', 1, 'RREC_1', 'Auto-reclosing')
    add('SYN', 'RSYN', 1, 'RSYN_1', 'Synchrocheck')
    add('TRP', 'PTRC', 1, 'PTRC_1', 'Trip matrix')
    # The relay's logic signals fill the model up to its size; the GOOSE inputs come last.
    logic = LN_COUNT - 1 - len(nodes)
    series('LS', 'GGIO', logic, 'GGIO_SPS', 'Logic signal', 113)
    add('GI', 'GGIO', 1, 'GGIO_GI', 'GOOSE inputs', IDENTITY_BASE + 30)
    assert len(nodes) == LN_COUNT
    identities = [n.identity for n in nodes]
    assert len(set(identities)) == len(identities)
    # The SCD fixtures name 2000000777 and 2000000999 as identities the relay does not have.
    assert IDENTITY_BASE + 777 not in identities and IDENTITY_BASE + 999 not in identities
    return nodes


def write_ln(out, node, types, indexes, ed2):
    attrs = 'prefix="%s" lnClass="%s" inst="%s" lnType="%s" desc="%s"' % (
        node.prefix, node.ln_class, node.inst, node.ln_type, node.desc)
    out.open('<LN %s>' % attrs)
    for do_name, dotype, only in types[node.ln_type][1]:
        if do_name == 'NamPlt':
            identity_doi(out, node.identity)
        elif do_name == 'PhyNam':
            out.open('<DOI name="PhyNam">')
            for name, text in (('vendor', MANUFACTURER), ('hwRev', 'B'), ('swRev', '4.1'), ('serNum', '0'),
                               ('model', 'KX4xx')):
                out.line('<DAI name="%s"><Val>%s</Val></DAI>' % (name, text))
            out.close('</DOI>')
        elif node.ln_type == 'GGIO_GI':
            # The GOOSE inputs keep their fixed indexes: stVal 1000 + n, q 1100 + n.
            n = int(do_name[len('Ind' if ed2 else 'In'):])
            out.open('<DOI name="%s" desc="GOOSE input %d">' % (do_name, n))
            dai(out, 'stVal', 1000 + n)
            dai(out, 'q', 1100 + n, field2=1 if ed2 else 2)
            out.line('<DAI name="d"><Val></Val></DAI>')
            out.close('</DOI>')
        elif dotype.startswith('DPC'):
            inst = int(node.inst)
            write_doi(out, do_name, leaves(dotype), indexes, field1={('Oper', 'ctlVal'): CONTROL_INDEX[inst]})
            control_model(out)
        else:
            write_doi(out, do_name, leaves(dotype, only), indexes)
    out.close('</LN>')


def write_ln0(out, types, indexes, ed2):
    out.open('<LN0 lnClass="LLN0" inst="" lnType="LLN0_0" desc="Relay logical device">')
    out.open('<DataSet name="StatNrml">')
    out.line('<FCDA ldInst="Relay" prefix="IRF" lnClass="GGIO" lnInst="1" doName="Beh" fc="ST"/>')
    out.line('<FCDA ldInst="Relay" prefix="" lnClass="XCBR" lnInst="1" doName="Pos" fc="ST"/>')
    out.close('</DataSet>')
    indexed = ' indexed="true"' if ed2 else ''
    out.open('<ReportControl name="BRCB01" rptID="%sRelay/LLN0$BR$BRCB01" datSet="StatNrml" confRev="1" '
             'bufTime="100" buffered="true" intgPd="0"%s>' % (IED_NAME, indexed))
    out.line('<TrgOps dchg="true" dupd="false" period="false" qchg="true"/>')
    out.line('<OptFields configRef="true" dataSet="true" reasonCode="true" seqNum="true" timeStamp="true" '
             'dataRef="true" entryID="true"/>')
    out.line('<RptEnabled max="5"/>')
    out.close('</ReportControl>')
    for do_name, dotype, only in types['LLN0_0'][1]:
        if do_name == 'NamPlt':
            identity_doi(out, IDENTITY_BASE + 1)
            continue
        values = {('stVal',): 'on'} if do_name in ('Mod', 'Beh') else {}
        write_doi(out, do_name, leaves(dotype, only), indexes, values)
        if do_name in ('Mod', 'LocSta'):
            control_model(out)
    out.close('</LN0>')


def write_types(out, types):
    out.open('<DataTypeTemplates>')
    used_do = set()
    for ident in sorted(types):
        cls, dos = types[ident]
        out.open('<LNodeType id="%s" lnClass="%s">' % (ident, cls))
        for name, t, _ in dos:
            out.line('<DO name="%s" type="%s"/>' % (name, t))
            used_do.add(t)
        out.close('</LNodeType>')
    # Sub-data objects bring their own types.
    pending = list(used_do)
    while pending:
        t = pending.pop()
        for _, btype, sub, fc in DOTYPES[t][1]:
            if fc is None and sub not in used_do:
                used_do.add(sub)
                pending.append(sub)
    used_da = set()
    for ident in sorted(used_do):
        cdc, das = DOTYPES[ident]
        out.open('<DOType id="%s" cdc="%s">' % (ident, cdc))
        for name, btype, t, fc in das:
            if fc is None:
                out.line('<SDO name="%s" type="%s"/>' % (name, t))
                continue
            tt = ' type="%s"' % t if t else ''
            out.line('<DA name="%s" bType="%s"%s fc="%s"/>' % (name, btype, tt, fc))
            if btype == 'Struct':
                used_da.add(t)
        out.close('</DOType>')
    pending = list(used_da)
    while pending:
        t = pending.pop()
        for _, btype, sub in DATYPES[t]:
            if btype == 'Struct' and sub not in used_da:
                used_da.add(sub)
                pending.append(sub)
    for ident in sorted(used_da):
        out.open('<DAType id="%s">' % ident)
        for name, btype, t in DATYPES[ident]:
            tt = ' type="%s"' % t if t else ''
            out.line('<BDA name="%s" bType="%s"%s/>' % (name, btype, tt))
        out.close('</DAType>')
    for ident in sorted(ENUMS):
        first, values = ENUMS[ident]
        out.open('<EnumType id="%s">' % ident)
        for i, v in enumerate(values):
            out.line('<EnumVal ord="%d">%s</EnumVal>' % (i + first, v))
        out.close('</EnumType>')
    out.close('</DataTypeTemplates>')


def template(edition):
    out = Out()
    ed2 = edition == 2
    indexes = Indexes()
    types = ln_types(ed2)
    out.line('<?xml version="1.0" encoding="UTF-8"?>')
    version = ' version="2007" revision="B" release="4"' if ed2 else ''
    out.open('<SCL xmlns="http://www.iec.ch/61850/2003/SCL" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
             'xmlns:RizeveVevo_Generic="%s" xsi:schemaLocation="http://www.iec.ch/61850/2003/SCL SCL.xsd"%s>'
             % (PRIV_URI, version))
    out.line('<Header id="%s" version="1" toolID="Kalvento" nameStructure="IEDName"/>' % IED_NAME)
    out.open('<Communication>')
    out.open('<SubNetwork name="StationBus" type="8-MMS">')
    out.open('<ConnectedAP iedName="%s" apName="AP1">' % IED_NAME)
    out.open('<Address>')
    address = [('OSI-AP-Title', '1,3,9999,23'), ('OSI-AE-Qualifier', '23'), ('OSI-PSEL', '00000001'),
               ('OSI-SSEL', '0001'), ('OSI-TSEL', '0001'), ('IP', '192.168.0.10'), ('IP-SUBNET', '255.255.255.0'),
               ('IP-GATEWAY', '192.168.0.1')]
    # Edition-1 relays carry a fixed MAC address in the file; edition 2 leaves it to the hardware.
    if not ed2:
        address.append(('MAC-Address', '00-01-02-03-04-05'))
    address.append(('MMS-PORT', '102'))
    for t, v in address:
        out.line('<P type="%s">%s</P>' % (t, v))
    out.close('</Address>')
    out.line('<PhysConn type="Connection"><P type="Type">FOC</P><P type="Plug">LC</P></PhysConn>')
    out.close('</ConnectedAP>')
    out.close('</SubNetwork>')
    out.close('</Communication>')

    original = ' originalSclVersion="2007" originalSclRevision="B"' if ed2 else ''
    out.open('<IED name="%s" manufacturer="%s" type="KX4xx" desc="Protection relay" configVersion="1.0"%s>'
             % (IED_NAME, MANUFACTURER, original))
    out.open('<Services>')
    out.line('<DynAssociation/><GetDirectory/><GetDataObjectDefinition/><DataObjectDirectory/>'
             '<GetDataSetValue/><DataSetDirectory/><ConfDataSet max="16" maxAttributes="64"/>'
             '<ReadWrite/><ConfReportControl max="16"/><GetCBValues/><ReportSettings cbName="Conf" datSet="Conf" '
             'rptID="Dyn" optFields="Dyn" bufTime="Dyn" trgOps="Dyn" intgPd="Dyn"/>'
             '<GSESettings cbName="Conf" datSet="Conf" appID="Conf"/><GOOSE max="8"/><FileHandling/>')
    out.close('</Services>')
    out.open('<AccessPoint name="AP1">')
    out.open('<Server>')
    out.line('<Authentication/>')
    ldname = ' ldName=""' if ed2 else ''
    out.open('<LDevice inst="Relay"%s>' % ldname)
    write_ln0(out, types, indexes, ed2)
    for node in node_list(ed2):
        write_ln(out, node, types, indexes, ed2)
    out.close('</LDevice>')
    out.close('</Server>')
    out.close('</AccessPoint>')
    out.close('</IED>')
    write_types(out, types)
    out.close('</SCL>')
    return '\n'.join(out.lines) + '\n'


# The protection stages the dataset editor offers: the relay's enable parameter of each stage (setting
# group 1), the logical node that is the stage, and its data objects that tell start and operation.
STAGES = [
    ('OC1_ENABLE_1', 'NOC1', 'PTOC', '1', ['Str', 'Op']),
    ('OC2_ENABLE_1', 'NOC2', 'PTOC', '2', ['Str', 'Op']),
    ('OC3_ENABLE_1', 'NOC3', 'PTOC', '3', ['Str', 'Op']),
    ('EF1_ENABLE_1', 'EF1', 'PTOC', '5', ['Str', 'Op']),
    ('EF2_ENABLE_1', 'EF2', 'PTOC', '6', ['Str', 'Op']),
    ('CBFP_ENABLE_1', 'CBF', 'RBRF', '1', ['Str', 'OpEx']),
]
# Of each data object: its value, quality and time stamp (a GOOSE dataset leaves the time stamp out).
STAGE_ATTRIBUTES = ['general', 'q', 't']


def stage_paths(edition, prefix, ln_class, inst, objects):
    """The data paths below the stage's logical node in this edition's model, and the node's identity."""
    ed2 = edition == 2
    types = ln_types(ed2)
    node = [n for n in node_list(ed2) if (n.prefix, n.ln_class, n.inst) == (prefix, ln_class, inst)]
    assert len(node) == 1, (prefix, ln_class, inst)
    node = node[0]
    dos = {name: dotype for name, dotype, _ in types[node.ln_type][1]}
    paths = []
    for do_name in objects:
        mapped = leaves(dos[do_name])
        for attribute in STAGE_ATTRIBUTES:
            # Only attributes the relay maps: the dataset editor finds nothing else.
            assert [attribute] in mapped, (do_name, attribute)
            paths.append('%s.%s' % (do_name, attribute))
    return node.identity, paths


def stages():
    """stage name, logical-node identity, edition-1 path, edition-2 path; no header line."""
    lines = []
    for name, prefix, ln_class, inst, objects in STAGES:
        identity1, paths1 = stage_paths(1, prefix, ln_class, inst, objects)
        identity2, paths2 = stage_paths(2, prefix, ln_class, inst, objects)
        # One file serves both editions: the node must be the same one in both.
        assert identity1 == identity2 and len(paths1) == len(paths2)
        for path1, path2 in zip(paths1, paths2):
            assert ',' not in path1 + path2
            lines.append('%s,%d,%s,%s' % (name, identity1, path1, path2))
    return '\n'.join(lines) + '\n'


def write(path, text):
    # Written whole, then renamed: an interrupted build never leaves half a file behind.
    with open(path + '.tmp', 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(path + '.tmp', path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'files')
    os.makedirs(folder, exist_ok=True)
    for edition, name in ((1, 'mSERVER.CID'), (2, 'mSERVER_ED2.CID')):
        write(os.path.join(folder, name), template(edition))
    write(os.path.join(folder, 'stages.csv'), stages())


if __name__ == '__main__':
    main()
