#!/usr/bin/env python3
"""Writes a large SCD file for the SCL model benchmark: N IEDs with communication entries, logical
devices, logical nodes with private objects, datasets and GOOSE control blocks, and shared data type
templates."""
import sys

PRIV = 'http://www.rizevevo.com/SCL/Generic'


def ied(out, i):
    name = 'IED%03d' % i
    maker = 'Rizeve' if i % 3 == 0 else 'Other'
    out.write('\t<IED name="%s" manufacturer="%s" type="KX4" configVersion="1.%d" originalSclVersion="2007">\n'
              % (name, maker, i))
    out.write('\t\t<AccessPoint name="AP1">\n\t\t\t<Server>\n\t\t\t\t<Authentication/>\n')
    index = 1
    for ld in ('Relay', 'Ctrl'):
        out.write('\t\t\t\t<LDevice inst="%s" ldName="">\n' % ld)
        out.write('\t\t\t\t\t<LN0 lnClass="LLN0" inst="" lnType="LLN0_0">\n')
        out.write('\t\t\t\t\t\t<DataSet name="DS1">\n')
        for k in range(1, 9):
            out.write('\t\t\t\t\t\t\t<FCDA ldInst="%s" prefix="" lnClass="GGIO" lnInst="%d" doName="Ind1" '
                      'daName="stVal" fc="ST"/>\n' % (ld, k))
        out.write('\t\t\t\t\t\t</DataSet>\n')
        out.write('\t\t\t\t\t\t<GSEControl name="GCB1" appID="%s%s/LLN0.GCB1" datSet="DS1" confRev="1" '
                  'type="GOOSE"><IEDName>IED%03d</IEDName></GSEControl>\n' % (name, ld, (i + 1) % 1000))
        out.write('\t\t\t\t\t</LN0>\n')
        for ln in range(1, 31):
            out.write('\t\t\t\t\t<LN prefix="" lnClass="GGIO" inst="%d" lnType="GGIO_1" desc="Signal group %d">\n'
                      % (ln, ln))
            for do in range(1, 5):
                out.write('\t\t\t\t\t\t<DOI name="Ind%d" desc="Indication %d">\n' % (do, do))
                for da in ('stVal', 'q'):
                    out.write('\t\t\t\t\t\t\t<DAI name="%s"><Private type="RizeveVevo_Generic">'
                              '<RizeveVevo_Generic:GenericPrivateObject Field1="%d" Field2="1" Field3="0" '
                              'Field4="0" Field5="0"/></Private></DAI>\n' % (da, index))
                    index += 1
                out.write('\t\t\t\t\t\t\t<DAI name="d"><Val>Indication %d of %s</Val></DAI>\n' % (do, name))
                out.write('\t\t\t\t\t\t</DOI>\n')
            out.write('\t\t\t\t\t</LN>\n')
        out.write('\t\t\t\t</LDevice>\n')
    out.write('\t\t\t</Server>\n\t\t</AccessPoint>\n\t</IED>\n')


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    with open(path, 'w', encoding='utf-8') as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        out.write('<SCL xmlns="http://www.iec.ch/61850/2003/SCL" xmlns:RizeveVevo_Generic="%s" version="2007" '
                  'revision="B">\n' % PRIV)
        out.write('\t<Header id="Station" version="1" revision="1" toolID="bench"/>\n')
        out.write('\t<Communication>\n\t\t<SubNetwork name="StationBus" type="8-MMS">\n')
        for i in range(count):
            out.write('\t\t\t<ConnectedAP iedName="IED%03d" apName="AP1">\n\t\t\t\t<Address>\n'
                      '\t\t\t\t\t<P type="IP">10.%d.%d.%d</P>\n\t\t\t\t\t<P type="IP-SUBNET">255.255.0.0</P>\n'
                      '\t\t\t\t</Address>\n' % (i, i // 65536, (i // 256) % 256, i % 256))
            for ld in ('Relay', 'Ctrl'):
                out.write('\t\t\t\t<GSE ldInst="%s" cbName="GCB1"><Address><P type="APPID">%04X</P>'
                          '<P type="VLAN-PRIORITY">4</P><P type="VLAN-ID">000</P>'
                          '<P type="MAC-Address">01-0C-CD-01-%02X-%02X</P></Address>'
                          '<MinTime multiplier="m" unit="s">10</MinTime><MaxTime multiplier="m" unit="s">2000'
                          '</MaxTime></GSE>\n' % (ld, i * 2 + (ld == 'Ctrl'), (i >> 8) & 255, i & 255))
            out.write('\t\t\t</ConnectedAP>\n')
        out.write('\t\t</SubNetwork>\n\t</Communication>\n')
        for i in range(count):
            ied(out, i)
        out.write('\t<DataTypeTemplates>\n\t\t<LNodeType id="GGIO_1" lnClass="GGIO">\n')
        for do in range(1, 5):
            out.write('\t\t\t<DO name="Ind%d" type="SPS_1"/>\n' % do)
        out.write('\t\t</LNodeType>\n\t\t<LNodeType id="LLN0_0" lnClass="LLN0"/>\n')
        out.write('\t\t<DOType id="SPS_1" cdc="SPS"><DA name="stVal" bType="BOOLEAN" fc="ST"/>'
                  '<DA name="q" bType="Quality" fc="ST"/><DA name="d" bType="VisString255" fc="DC"/></DOType>\n')
        out.write('\t</DataTypeTemplates>\n</SCL>\n')


if __name__ == '__main__':
    main()
