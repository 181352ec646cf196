#!/usr/bin/env python3
"""Writes the relay's two CID templates (edition 1 and edition 2) that the sclpanel library embeds as
:/files/mSERVER.CID and :/files/mSERVER_ED2.CID. Run it after changing the relay's data model:

    python3 make_templates.py files/
"""
import os
import sys

PRIV_URI = 'http://www.rizevevo.com/SCL/Generic'
IED_NAME = 'KXx4xx'
MANUFACTURER = 'Rizeve'
INPUTS = 64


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


def dai(out, name, field1, field2=1, value=None, field5=0):
    val = '<Val>%s</Val>' % value if value is not None else ''
    out.line('<DAI name="%s">%s%s</DAI>' % (name, val, private(field1, field2, field5=field5)))


def identity(out, index):
    # The largest private index of a logical node identifies it among the relay's logical nodes.
    out.open('<DOI name="NamPlt">')
    dai(out, 'vendor', index, 0, MANUFACTURER)
    out.close('</DOI>')


def cswi(out, inst, index, desc):
    out.open('<LN prefix="" lnClass="CSWI" inst="%d" lnType="CSWI_1" desc="%s">' % (inst, desc))
    out.open('<DOI name="Pos">')
    dai(out, 'stVal', 70 + 10 * inst)
    dai(out, 'q', 71 + 10 * inst, 2)
    out.line('<DAI name="ctlModel"><Val>direct-with-normal-security</Val></DAI>')
    out.open('<SDI name="Oper">')
    dai(out, 'ctlVal', index, 1, field5=0)
    out.close('</SDI>')
    out.close('</DOI>')
    identity(out, 2000000010 + inst)
    out.close('</LN>')


def template(edition):
    out = Out()
    ed2 = edition == 2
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
    for t, v in (('OSI-AP-Title', '1,3,9999,23'), ('OSI-AE-Qualifier', '23'), ('OSI-PSEL', '00000001'),
                 ('OSI-SSEL', '0001'), ('OSI-TSEL', '0001'), ('IP', '192.168.0.10'), ('IP-SUBNET', '255.255.255.0'),
                 ('IP-GATEWAY', '192.168.0.1'), ('MAC-Address', '00-00-00-00-00-00'), ('MMS-PORT', '102')):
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
    out.open('<LN0 lnClass="LLN0" inst="" lnType="LLN0_0">')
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
    out.open('<DOI name="Mod">')
    dai(out, 'stVal', 1, 1, 'on')
    dai(out, 'q', 2, 2)
    out.line('<DAI name="ctlModel"><Val>status-only</Val></DAI>')
    out.close('</DOI>')
    out.open('<DOI name="Beh">')
    dai(out, 'stVal', 3)
    out.close('</DOI>')
    identity(out, 2000000001)
    out.close('</LN0>')

    out.open('<LN prefix="" lnClass="LPHD" inst="1" lnType="LPHD_1">')
    out.open('<DOI name="PhyHealth">')
    dai(out, 'stVal', 4)
    out.close('</DOI>')
    identity(out, 2000000002)
    out.close('</LN>')

    out.open('<LN prefix="IRF" lnClass="GGIO" inst="1" lnType="GGIO_IRF" desc="Internal Relay Fault">')
    out.open('<DOI name="Beh">')
    dai(out, 'stVal', 61)
    dai(out, 'q', 62, 2)
    dai(out, 't', 63, 0)
    out.close('</DOI>')
    identity(out, 2000000003)
    out.close('</LN>')

    cswi(out, 1, 10, 'Breaker control')
    cswi(out, 2, 11, 'Disconnector control')

    out.open('<LN prefix="" lnClass="XCBR" inst="1" lnType="XCBR_1" desc="Circuit breaker">')
    out.open('<DOI name="Pos">')
    dai(out, 'stVal', 90)
    dai(out, 'q', 91, 2)
    out.close('</DOI>')
    identity(out, 2000000020)
    out.close('</LN>')

    # The GOOSE inputs: Ind1..Ind64 in edition 2, In1..In64 in edition 1.
    stem = 'Ind' if ed2 else 'In'
    out.open('<LN prefix="GI" lnClass="GGIO" inst="1" lnType="GGIO_GI" desc="GOOSE inputs">')
    for n in range(1, INPUTS + 1):
        out.open('<DOI name="%s%d" desc="GOOSE input %d">' % (stem, n, n))
        dai(out, 'stVal', 1000 + n, 1)
        dai(out, 'q', 1100 + n, 1 if ed2 else 2)
        out.line('<DAI name="d"><Val></Val></DAI>')
        out.close('</DOI>')
    identity(out, 2000000030)
    out.close('</LN>')

    out.close('</LDevice>')
    out.close('</Server>')
    out.close('</AccessPoint>')
    out.close('</IED>')

    out.open('<DataTypeTemplates>')
    lntypes = [
        ('LLN0_0', 'LLN0', [('Mod', 'ENC_Mod'), ('Beh', 'ENS_Beh'), ('NamPlt', 'LPL_1')]),
        ('LPHD_1', 'LPHD', [('PhyHealth', 'ENS_Health'), ('NamPlt', 'LPL_1')]),
        ('GGIO_IRF', 'GGIO', [('Beh', 'ENS_Beh'), ('NamPlt', 'LPL_1')]),
        ('CSWI_1', 'CSWI', [('Pos', 'DPC_direct'), ('NamPlt', 'LPL_1')]),
        ('CSWI_2', 'CSWI', [('Pos', 'DPC_sbo'), ('NamPlt', 'LPL_1')]),
        ('CSWI_3', 'CSWI', [('Pos', 'DPC_sboe'), ('NamPlt', 'LPL_1')]),
        ('XCBR_1', 'XCBR', [('Pos', 'DPS_1'), ('NamPlt', 'LPL_1')]),
        ('GGIO_GI', 'GGIO', [('%s%d' % (stem, n), 'SPS_GI') for n in range(1, INPUTS + 1)] + [('NamPlt', 'LPL_1')]),
    ]
    for ident, cls, dos in lntypes:
        out.open('<LNodeType id="%s" lnClass="%s">' % (ident, cls))
        for name, t in dos:
            out.line('<DO name="%s" type="%s"/>' % (name, t))
        out.close('</LNodeType>')
    dotypes = [
        ('ENC_Mod', 'ENC', [('stVal', 'Enum', 'ST', 'Beh'), ('q', 'Quality', 'ST', None), ('t', 'Timestamp', 'ST', None),
                            ('ctlModel', 'Enum', 'CF', 'ctlModel')]),
        ('ENS_Beh', 'ENS', [('stVal', 'Enum', 'ST', 'Beh'), ('q', 'Quality', 'ST', None), ('t', 'Timestamp', 'ST', None)]),
        ('ENS_Health', 'ENS', [('stVal', 'Enum', 'ST', 'Health'), ('q', 'Quality', 'ST', None)]),
        ('LPL_1', 'LPL', [('vendor', 'VisString255', 'DC', None), ('swRev', 'VisString255', 'DC', None)]),
        ('DPC_direct', 'DPC', [('stVal', 'Dbpos', 'ST', None), ('q', 'Quality', 'ST', None),
                               ('Oper', 'Struct', 'CO', 'Oper_1'), ('ctlModel', 'Enum', 'CF', 'ctlModel')]),
        ('DPC_sbo', 'DPC', [('stVal', 'Dbpos', 'ST', None), ('q', 'Quality', 'ST', None),
                            ('Oper', 'Struct', 'CO', 'Oper_1'), ('Cancel', 'Struct', 'CO', 'Cancel_1'),
                            ('ctlModel', 'Enum', 'CF', 'ctlModel')]),
        ('DPC_sboe', 'DPC', [('stVal', 'Dbpos', 'ST', None), ('q', 'Quality', 'ST', None),
                             ('SBOw', 'Struct', 'CO', 'Oper_1'), ('Oper', 'Struct', 'CO', 'Oper_1'),
                             ('Cancel', 'Struct', 'CO', 'Cancel_1'), ('ctlModel', 'Enum', 'CF', 'ctlModel')]),
        ('DPS_1', 'DPS', [('stVal', 'Dbpos', 'ST', None), ('q', 'Quality', 'ST', None)]),
        ('SPS_GI', 'SPS', [('stVal', 'BOOLEAN', 'ST', None), ('q', 'Quality', 'ST', None),
                           ('d', 'VisString255', 'DC', None)]),
    ]
    for ident, cdc, das in dotypes:
        out.open('<DOType id="%s" cdc="%s">' % (ident, cdc))
        for name, btype, fc, t in das:
            tt = ' type="%s"' % t if t else ''
            out.line('<DA name="%s" bType="%s"%s fc="%s"/>' % (name, btype, tt, fc))
        out.close('</DOType>')
    for ident, bdas in (('Oper_1', [('ctlVal', 'BOOLEAN'), ('origin', 'VisString64'), ('ctlNum', 'INT8U'),
                                    ('T', 'Timestamp'), ('Test', 'BOOLEAN'), ('Check', 'Check')]),
                        ('Cancel_1', [('ctlVal', 'BOOLEAN'), ('ctlNum', 'INT8U'), ('T', 'Timestamp'),
                                      ('Test', 'BOOLEAN')])):
        out.open('<DAType id="%s">' % ident)
        for name, btype in bdas:
            out.line('<BDA name="%s" bType="%s"/>' % (name, btype))
        out.close('</DAType>')
    for ident, values in (('Beh', ['on', 'blocked', 'test', 'test/blocked', 'off']),
                          ('Health', ['Ok', 'Warning', 'Alarm']),
                          ('ctlModel', ['status-only', 'direct-with-normal-security', 'sbo-with-normal-security',
                                        'direct-with-enhanced-security', 'sbo-with-enhanced-security'])):
        out.open('<EnumType id="%s">' % ident)
        for i, v in enumerate(values):
            out.line('<EnumVal ord="%d">%s</EnumVal>' % (i if ident == 'ctlModel' else i + 1, v))
        out.close('</EnumType>')
    out.close('</DataTypeTemplates>')
    out.close('</SCL>')
    return '\n'.join(out.lines) + '\n'


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'files')
    for edition, name in ((1, 'mSERVER.CID'), (2, 'mSERVER_ED2.CID')):
        with open(os.path.join(folder, name), 'w', encoding='utf-8', newline='\n') as f:
            f.write(template(edition))


if __name__ == '__main__':
    main()
