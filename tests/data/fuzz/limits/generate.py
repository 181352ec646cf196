#!/usr/bin/env python3
"""Writes the fuzz seeds of hostile sizes: XML nested past the reader's depth limit, logs of one long line
and of many short ones, logic details with notes of one long word and past a note's length, text files
with a NUL byte, wizard files in other encodings and line ends, and event, timer and map files of more
lines (or fields) than their readers keep, a values.txt with two lines out of order, a logic.txt whose
block section names one target on lines apart and menu descriptions one past each of their count limits.
Small on disk; the fuzzers grow them further (their -max_len allows hundreds of kilobytes)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def main():
    depth = 300  # past the default limit of 256
    write('deep_menustruct.xml', b'<menustruct>\n<menu>\n' + b'<group>\n' * depth + b'</group>' * depth
          + b'</menu></menustruct>\n')
    write('deep_mimic.xml', b'<mimic>\n<showname>1</showname>\n' + b'<carousel>' * depth + b'</carousel>' * depth
          + b'</mimic>\n')
    # A NUL stops the stream reader before the nesting; the DOM reader reads on.
    write('deep_nul_mimic.xml', b'<mimic><name>\0</name>\n' + b'<object>' * depth + b'</object>' * depth
          + b'</mimic>\n')
    write('audit_longline.log', b'alog_a(1): %C-1-1: (0) first\n' + b'alog_x(1): %y' * 1500 + b'\n'
          + b'alog_' * 2000 + b'\nalog_a(3): %C-4-27: (0) current level 2\n')
    write('audit_manylines.log', b'x\n' * 5000 + b'alog_a(2): %C-1-1: (0) last\n')
    write('general_longline.log', b'L (1) Setting change: CT_PRI=>5 ' + b'=>' * 10000 + b'\n')
    write('general_manylines.log', b'L (t): written: x\n' * 1000 + b'END OF LOG\n' + b'L (u): written: y\n' * 1000)
    write('eventhistory_blanks.txt', b'1 2 3.4\n' + b'5' + b' ' * 20000 + b'7.8\n' + b'1 1 1\n' * 1000)
    write('dnp3_nul.cfg', b'[BI]\r\n1,1\r\n2,\0\r\n5,2\r\n[AI]\r\n3,1\r\n')
    write('dnp3_mastermap_nul.txt', b'ID\tType\tDescription\n1\tBI\tCB\0\n2\tBI\tX\n')
    lines = [b'DIF1_DCALCMODE_1\t0', b'TRF1_NOMMVA\t40.0', b'TRF1_NOMHZ\t50', b'WIZ1_LVCTPOW\t5.0']
    text = b'\n'.join(lines) + b'\n'
    write('wizard_bom.kxwz', b'\xef\xbb\xbf' + text)
    write('wizard_utf16le.kxwz', b'\xff\xfe' + text.replace(b'\n', b'\r\n').decode('latin-1').encode('utf-16-le'))
    write('wizard_utf16be.kxwz', b'\xfe\xff' + text.decode('latin-1').encode('utf-16-be'))
    write('wizard_cr.kxwz', text.replace(b'\n', b'\r'))
    write('wizard_cut.kxwz', b'DIF1_DCALCMODE_1\t0\nTRF1_NOM')
    # Values and records that read but did not come back the same once written.
    write('wizard_decimals.kxwz', b'_WIZ1_ALFACT_HV\t1.00545678901234567890\nTRF1_NOMHZ\t50\n'
          b'WIZ1_HVCT6WIRE\t1.' + b'0' * 56 + b'5\n')
    write('mimic_controltext.xml', b'<?xml version="1.0" encoding="UTF-8"?>\r\n<mimic charmap="1">\r\n'
          b' <showname>0</showname>\r\n <object place="1">\r\n  <r_id>40</r_id>\r\n  <r_name>obj1</r_name>\r\n'
          b'  <type>\x04\x00</type>\r\n  <name>\x01</name>\r\n </object>\r\n</mimic>\r\n')
    write('values_cr.txt', b'\n:\r\xff UN\xbdRCN\xfb')
    write('mimic_carouselobject.xml', b'<mimic><object place="12"><r_id>38</r_id><textdata>a &unknown; b</textdata>'
          b'</object><carousel><type name="TXT_1"><object place="11"><r_id>38</r_id></object></type></carousel></mimic>')
    # Version 11: grid, alarms shown, their place, then an extended-RGB background of NaN components.
    write('kxmc_nan_colour.kxmc', struct.pack('>iBiBii', 11, 1, 8, 0, 190, 768)
          + struct.pack('>bHHHHH', 5, 0x3c00, 0xfffd, 0xfffc, 0xff04, 0) + struct.pack('>i', 0))
    # Past the event readers' 65536 lines and the timer window's 100 rows.
    write('alarms_manylines.txt', b'\n' * 66000 + b'#Popups:\n1,TIMER1_IN\n')
    write('events_manylines.txt', b'# code|tag\n' + b'1\n' * 66000)
    write('timerconf_long.txt', b'1:1:-1:-1:-1:-1:7:5\n' * 150 + b'2:0:-1:-1:-1:-1:8:0')
    write('opcua_manylines.csv', b'x\n' * 20000 + b'NOCPTOC3\r\n' + b'IRFGGIO\n' * 100)
    write('values_manylines.txt', b'CRC 5\n' + b'x\n' * 20000 + b'RELE_MODE 2\r\n' + b'\n' * 1000)
    write('timezone_manylines.txt', b'x\n' * 20000 + b'Europe/Helsinki\r\n\r\n\n')
    write('matrix_manylines.txt', b'x\n' * 20000 + b'#Matrix script:\nA=CONNECT(B)\r\n\n' + b'C=CONNECT(D)\n' * 100
          + b'#Block script:\n')
    write('logic_manylines.txt', b'#Logic script:\r\n' + b'x\n' * 20000 + b'A=NOT(B)\r\r\n\n#Matrix script:\n')
    # Many default-map rows (each taking a few hundred microseconds under the sanitizers); the bound itself
    # (65535 rows) lies beyond.
    write('regmap_manyrows.txt', b'Holding register\tParameter\tAccess\tLength\tInfo\n'
          + b''.join(b'HR%d\tP\tR\t1\ti\n' % hr for hr in range(4000)))
    # A line of more fields than a map shows, and many short lines. The line bound itself (100000) is left
    # to the map tests: a hundred thousand rows take seconds under the sanitizers, near the fuzzers' limit.
    write('map_manylines.txt', b'#Indications\nSPA\tA\tDescription\nHR1' + b'\t1' * 100 + b'\n'
          + b'\n' * 5000 + b'HR2\tx\n')
    # Details of many short lines with a note over several lines, for the export; a name listing one
    # past the FTP client's 100000 names (command byte 0, the replies, 0x1E, the list).
    write('details_manylines.txt', b'#Logic script:\r\nX=NOT(A)\n#Notes\n' + b'#c\n' * 20000 + b'1@2@"open\r\n'
          + b'x\n' * 100 + b'end"\n' + b'3@4\n')
    write('ftp_manynames.seed', b'\x00220 Relay FTP server ready.\n---> USER qxj\n331 Password required.\n'
          b'---> PASS XXXX\n230 Logged in.\n---> CWD "ftp"\n250 Directory changed.\n---> NLST .\n'
          b'150 Opening data connection.\n226 Transfer complete.\n---> QUIT\n221 Bye.\n\x1e'
          + b'a\n' * 100001 + b'last\r\n')
    # The one-page logic import: the script, a NUL, the details with an older note over many lines.
    write('import_manylines.txt', b'#Logic script:\r\nA=NOT(B)\n' + b'#c\n' * 20000 + b'\0' + b'10@20@\n#Notes\n'
          + b'#c\n' * 20000 + b'1@2@older\r\n' + b'x\n' * 100 + b'end"\n3@4@"one"\n')
    # Its notes of one unbroken word, and an older note over short lines past the length a note may hold.
    write('import_longnote.txt', b'A=NOT(B)\n\0' + b'10@20@\n#Notes\n1@2@"' + b'w' * 3000 + b'"\n3@4@"older\n'
          + b'ab\n' * 7000 + b'end"\n')

    # Two lines of the sample relay's values.txt swapped: refused with the line that stands out of order.
    with open(os.path.join(HERE, '..', '..', 'relay', 'values.txt'), 'rb') as f:
        values = f.read().split(b'\n')[:40]
    values[5], values[6] = values[6], values[5]
    write('values_order.txt', b'\n'.join(values) + b'\n')
    # The block script's section with one target on lines apart, a line without "=" and nested brackets.
    write('logic_sections.txt', b'\x00#Logic script:\nA=AND(B)\n#Block script:\nIN1=AND(SIG_B)\nIN2=CONNECT(SIG_C)\n'
          b'IN1=CONNECT(SIG_A)\nIN10\nIN1=OR(X(SIG_D))\nIN1=\n#Matrix script:\nLED_1=CONNECT(OUT_3)\n'
          b'LED_2=CONNECT(IN1)\n#End\n')

    # Menu descriptions one past each count limit that fuzz_guidescription sets (lowered there, so that these
    # stay small): 64 pages and views, 32 pages of one menu, 256 groups and items of one group, 1024 rows of one
    # page, 32 graphs, 4096 selection entries and 16384 nodes.
    def menu(body, rest=b''):
        return b'<menustruct>\n<menu>\n' + body + b'</menu>\n' + rest + b'</menustruct>\n'
    tab = b'<tab name="TXT_299" icon="general.png"><view header="TXT_299"><group><item>CT_PRI</item></group></view></tab>\n'
    # The pages in three menus of 21, each within the entries of one menu.
    def menus(first=b''):
        return (b'<tabviewmain header="TXT_298">\n' + first
                + (b'<tab name="TXT_299"><tabviewmain header="TXT_299">\n' + tab * 21 + b'</tabviewmain></tab>\n') * 3
                + b'</tabviewmain>\n')
    write('menu_pages.xml', menu(menus()))
    # The same past a NUL byte, where the stream reader stops and the DOM reader reads on.
    write('menu_pages_nul.xml', menu(menus(b'<tab name="\0"/>\n')))
    write('menu_entries.xml', menu(b'<tabviewmain header="TXT_298">\n' + tab * 33 + b'</tabviewmain>\n'))
    write('menu_views.xml', menu(b'<tabviewmain><tab name="TXT_299"><iconview>' + b'<view/>' * 63
                                 + b'</iconview></tab></tabviewmain>\n'))
    write('menu_groups.xml', menu(b'<tabviewmain><tab name="TXT_299"><view>\n'
                                  + b'<group header="TXT_300"><item>CT_PRI</item></group>\n' * 257
                                  + b'</view></tab></tabviewmain>\n'))
    write('menu_groupitems.xml', menu(b'<tabviewmain><tab name="TXT_299"><view><group header="TXT_300">\n'
                                      + b'<item>CT_PRI</item>\n' * 257 + b'</group></view></tab></tabviewmain>\n'))
    write('menu_pagerows.xml', menu(b'<tabviewmain><tab name="TXT_299"><view>\n'
                                    + (b'<group header="TXT_300">' + b'<item>CT_PRI</item>' * 205 + b'</group>\n') * 5
                                    + b'</view></tab></tabviewmain>\n'))
    write('menu_graphs.xml', menu(b'<tabviewmain><tab name="TXT_299"><view><group header="TXT_300">\n'
                                  + b'<graph name="TXT_301"><charac><pickup>OC1_PICKUP_1</pickup></charac></graph>\n' * 33
                                  + b'</group></view></tab></tabviewmain>\n'))
    write('menu_selections.xml', menu(b'<tabviewmain><tab name="TXT_299"><view><group header="TXT_300">\n'
                                      + b'<blockinput><item>OC1_BLK_1</item><list>list_input</list></blockinput>\n' * 41
                                      + b'</group></view></tab></tabviewmain>\n',
                                      b'<logic_editor><list_input>' + b'<item>DI1_STATE</item>' * 100
                                      + b'</list_input></logic_editor>\n'))
    write('menu_nodes.xml', menu(b'<tabviewmain><tab name="TXT_299"><view><group header="TXT_300"><item>CT_PRI</item>'
                                 b'</group></view></tab></tabviewmain>\n',
                                 b'<carousel>' + b'<x>t</x>' * 8192 + b'</carousel>\n'))


if __name__ == '__main__':
    main()
