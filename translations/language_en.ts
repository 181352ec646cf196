<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <location filename="../app/shell/aboutdialog.ui" line="6"/>
        <location filename="../app/shell/aboutdialog.cpp" line="103"/>
        <source>About Kalvento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/aboutdialog.ui" line="50"/>
        <location filename="../app/shell/aboutdialog.cpp" line="104"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/aboutdialog.cpp" line="85"/>
        <source>&lt;h3&gt;%1 %2&lt;/h3&gt;&lt;br&gt;Build time: %3 %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/aboutdialog.cpp" line="91"/>
        <source>&lt;h3&gt;%1 %5&lt;/h3&gt;&lt;br&gt;Build time: %6 %7&lt;p&gt;&lt;font face=&quot;Verdana&quot; size=&quot;3&quot;&gt;&lt;i&gt;Created in &lt;a href=&quot;https://www.qt.io&quot;&gt;Qt&lt;/a&gt;&lt;/i&gt;&lt;/font&gt;&lt;/p&gt;&lt;p&gt;&lt;font face=&quot;Verdana&quot; size=&quot;3&quot;&gt;&lt;i&gt;%4: &lt;a href=&quot;%2&quot;&gt;%3&lt;/a&gt;&lt;/i&gt;&lt;/font&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataThread</name>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="73"/>
        <source>Unstable connection, disconnecting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="186"/>
        <source>Disconnected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="190"/>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="259"/>
        <source>Connection failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="262"/>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="267"/>
        <source>The connection to the relay is not encrypted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="276"/>
        <source>The setting file used is different than the one in the relay. Please download a new setting file from the relay.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="320"/>
        <source>The relay does not offer an encrypted connection. Unencrypted connections are not allowed; turn on &quot;Allow unencrypted connections&quot; in the settings to connect to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="335"/>
        <source>Connection closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="338"/>
        <source>Host was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="341"/>
        <source>The connection was refused by the peer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="344"/>
        <source>The following error occurred: (%1) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="477"/>
        <source>The relay sent a malformed response (length %1); disconnecting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="505"/>
        <location filename="../app/devicelink/datathread.cpp" line="514"/>
        <source>Error receiving file chunk: %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="520"/>
        <location filename="../app/devicelink/datathread.cpp" line="525"/>
        <source>Error writing to received file: %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="765"/>
        <source>%1 version too old. Please update %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="796"/>
        <location filename="../app/devicelink/datathread.cpp" line="1258"/>
        <source>Cannot write parameter to device. Permission denied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="822"/>
        <source>All DR files downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="887"/>
        <source>VB read param error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="891"/>
        <source>Set subset %1 error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="963"/>
        <source>Error setting crypto file: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="964"/>
        <source>Error removing crypto file: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="966"/>
        <source>Unsupported file. Check firmware version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="968"/>
        <source>Check UAC level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="970"/>
        <source>Unsupported command. Check firmware version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1011"/>
        <source>The received file %1 does not match the relay&apos;s digest; it was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1040"/>
        <source>PING request timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1048"/>
        <source>PING error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1073"/>
        <source>UAC level request timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1081"/>
        <source>UAC level request error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1172"/>
        <location filename="../app/devicelink/datathread.cpp" line="1486"/>
        <source>DBRN error reading from device: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1197"/>
        <source>&quot;%1&quot; is not a valid value for %2; it was not written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1244"/>
        <source>Write values request timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1251"/>
        <source>Write values error writing to device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1315"/>
        <source>Write value request timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1322"/>
        <source>DBWN error writing to device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathread.cpp" line="1358"/>
        <source>DBE request timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathreadrequests.cpp" line="167"/>
        <source>The login text is longer than 128 bytes and was not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathreadrequests.cpp" line="339"/>
        <source>Error setting crypto file: Fail to open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/datathreadrequests.cpp" line="348"/>
        <source>Error setting crypto file: Fail to read file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceListDialog</name>
    <message>
        <location filename="../app/devicelink/devicelistdialog.ui" line="14"/>
        <source>Device List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.ui" line="22"/>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.ui" line="86"/>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.ui" line="96"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.cpp" line="94"/>
        <source>Unit Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.cpp" line="94"/>
        <source>Unit Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.cpp" line="94"/>
        <source>Device Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.cpp" line="94"/>
        <source>SW Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.cpp" line="95"/>
        <source>Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.cpp" line="95"/>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/devicelistdialog.cpp" line="95"/>
        <source>mac</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorDialog</name>
    <message>
        <location filename="../app/shell/errordialog.ui" line="6"/>
        <source>Errors And Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/errordialog.ui" line="11"/>
        <source>Error/warning history:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/errordialog.ui" line="35"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/errordialog.ui" line="44"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/errordialog.cpp" line="34"/>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/errordialog.cpp" line="34"/>
        <source>Error/Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/errordialog.cpp" line="94"/>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FtpClient</name>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="143"/>
        <location filename="../app/devicelink/ftpclient.cpp" line="317"/>
        <location filename="../app/devicelink/ftpclient.cpp" line="322"/>
        <location filename="../app/devicelink/ftpclient.cpp" line="334"/>
        <source>Open error: (%1) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="147"/>
        <source>Write error: (%1) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="169"/>
        <location filename="../app/devicelink/ftpclient.cpp" line="310"/>
        <location filename="../app/devicelink/ftpclient.cpp" line="362"/>
        <source>Invalid character in host, folder or file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="179"/>
        <source>Invalid FTP address: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="201"/>
        <source>Network error: (%1) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="241"/>
        <source>FTP process failed or timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="268"/>
        <source>Cannot connect to the FTP server %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="268"/>
        <location filename="../app/devicelink/ftpclient.cpp" line="280"/>
        <location filename="../app/devicelink/ftpclient.cpp" line="294"/>
        <source>no answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="280"/>
        <source>Login failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="288"/>
        <source>The FTP session ended before %1 was done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="296"/>
        <source>Changing to the folder %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="298"/>
        <source>Deleting %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpclient.cpp" line="300"/>
        <source>Listing the folder failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GuiDescription</name>
    <message>
        <location filename="../app/paramdb/guidescription.cpp" line="145"/>
        <source>%1: line %2, column %3: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/guidescription.cpp" line="156"/>
        <source>%1: line %2: the document element is &lt;%3&gt;, expected &lt;%4&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/guidescription.cpp" line="176"/>
        <source>Unable to load gui params: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HardwareConfigWriter</name>
    <message>
        <location filename="../app/paramdb/hardwareconfigwriter.cpp" line="124"/>
        <source>Cannot open input file </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/hardwareconfigwriter.cpp" line="130"/>
        <source>Cannot open output file </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/hardwareconfigwriter.cpp" line="269"/>
        <source>Cannot write output file </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KxTlsSocket</name>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="120"/>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="152"/>
        <source>TCP connect failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="200"/>
        <source>&quot;%1&quot; is not an IPv4 address </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="242"/>
        <source>TLS handshake failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="306"/>
        <source>TLS read failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="344"/>
        <source>TLS write failed: Disconnected </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="366"/>
        <source>TLS write failed: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="11"/>
        <source>Kalvento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="60"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="441"/>
        <source>Device Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="62"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="441"/>
        <source>Serial Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="64"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="441"/>
        <source>Location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="66"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="442"/>
        <source>IP Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="68"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="442"/>
        <source>HW Conf:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="70"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="442"/>
        <source>FW Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="72"/>
        <source>IRF:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="74"/>
        <source>DIAG:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="140"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="153"/>
        <source>&amp;Commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="172"/>
        <source>&amp;Disturbance Recorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="178"/>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="180"/>
        <source>Events And Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="188"/>
        <source>Communication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="201"/>
        <source>Misc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="234"/>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="240"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="255"/>
        <source>toolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="264"/>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="269"/>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="274"/>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="278"/>
        <source>Export Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="281"/>
        <source>Import Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="285"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="286"/>
        <source>Ctrl+Shift+W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="290"/>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="295"/>
        <source>&amp;Get Kxs-file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="300"/>
        <source>&amp;Write To Relay...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="304"/>
        <source>Write &amp;Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="309"/>
        <source>Sync &amp;Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="314"/>
        <source>Set Time Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="318"/>
        <source>Set Timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="322"/>
        <source>Clear Event Buffer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="326"/>
        <source>Reconf Communication Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="330"/>
        <source>Reset To Factory Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="334"/>
        <source>Load Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="338"/>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="343"/>
        <source>Toggle Safe Settings Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="347"/>
        <source>&amp;Get DR-files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="352"/>
        <source>Launch KXviewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="357"/>
        <source>DR List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="361"/>
        <source>Run Script...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="366"/>
        <source>&amp;Mimic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="371"/>
        <source>Mimic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="375"/>
        <location filename="../app/shell/mainwindow.ui" line="380"/>
        <source>Logic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="384"/>
        <location filename="../app/shell/mainwindow.ui" line="388"/>
        <source>Carousel Designer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="392"/>
        <source>Project Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="396"/>
        <source>Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="400"/>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="404"/>
        <source>Upgrade Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="408"/>
        <source>FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="413"/>
        <source>Device List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="418"/>
        <source>Event &amp;History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="424"/>
        <source>Configuration Change Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="428"/>
        <source>Audit Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="432"/>
        <source>Event List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="437"/>
        <source>Set Alarm Events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="441"/>
        <source>IEC 61850</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="446"/>
        <source>Modbus Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="451"/>
        <source>Modbus Configurator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="455"/>
        <source>SPA Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="459"/>
        <source>IEC103 Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="463"/>
        <source>IEC101 / IEC104 Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="467"/>
        <source>DNP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="471"/>
        <source>DNP SA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="472"/>
        <source>DNP Security Authentication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="476"/>
        <source>Modbus Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="480"/>
        <source>OPCUA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="484"/>
        <source>Measurement Recorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="489"/>
        <source>Clear Matrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="493"/>
        <source>Copy SG settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="497"/>
        <source>Kxs Generator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="501"/>
        <source>Find Signal Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="505"/>
        <source>Compare Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="509"/>
        <source>Rear Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="513"/>
        <source>Calibrations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="516"/>
        <source>VB-70 Configurator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="519"/>
        <source>DI Configurator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="522"/>
        <source>HMI View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="526"/>
        <source>Print Active View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="531"/>
        <source>Select Views To Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="536"/>
        <source>Print Active View Params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="540"/>
        <source>About Kalvento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="545"/>
        <source>Open Support Portal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="549"/>
        <source>Check For Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="553"/>
        <source>KX 400 Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="129"/>
        <location filename="../app/shell/mainwindow.cpp" line="668"/>
        <location filename="../app/shell/mainwindow.cpp" line="671"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="337"/>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="130"/>
        <location filename="../app/shell/mainwindow.cpp" line="670"/>
        <location filename="../app/shell/mainwindow.cpp" line="672"/>
        <location filename="../app/shell/mainwindowonline.cpp" line="303"/>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="192"/>
        <source>Transfering file. Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="192"/>
        <location filename="../app/shell/mainwindow.cpp" line="601"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="335"/>
        <source>Could not load language: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="355"/>
        <source>You are about to exit the program.
Any unsaved changes will be lost.
Are you sure you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="385"/>
        <source>Relay&apos;s IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="386"/>
        <source>Front Port (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="394"/>
        <location filename="../app/shell/mainwindow.cpp" line="673"/>
        <source>NOT ALLOWED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="396"/>
        <location filename="../app/shell/mainwindow.cpp" line="674"/>
        <source>Recording...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="399"/>
        <location filename="../app/shell/mainwindow.cpp" line="675"/>
        <source>Live Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="408"/>
        <source>View connection information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="432"/>
        <source>SAFE MODE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="441"/>
        <source>Protection Reset Pending:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="445"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="195"/>
        <source>Logic has been set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="197"/>
        <source>New settings have been set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="375"/>
        <source>Connection is not encrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="376"/>
        <source>No certificate available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="380"/>
        <source>Connection is encrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="389"/>
        <source>Certificate is valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="394"/>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="461"/>
        <source>Online Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="554"/>
        <source>Reconf communication settings?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="555"/>
        <source>Do you want to reconfigure relay&apos;s communication settings?
This might disconnect you from the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="629"/>
        <source>DB read timeout.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="688"/>
        <source>The file transfer stopped: the relay did not answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="697"/>
        <source>The relay does not offer file transfer over the device link; use FTP to send %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="768"/>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="817"/>
        <source>Could not send %1 to the relay.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="896"/>
        <source>Couldn&apos;t get the banner.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="909"/>
        <source>Are you sure you want to toggle the safe settings mode?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="916"/>
        <source>Could not read the safe settings mode from the relay.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="923"/>
        <source>Creating a backup...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindowonline.cpp" line="454"/>
        <source>Offline Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="546"/>
        <source>Could not open the settings file %1: settings files cannot be read by this build yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="598"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="599"/>
        <source>Save As..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="600"/>
        <source>Don&apos;t Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="602"/>
        <source>You&apos;re about to exit the program.
Save the file before exiting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="610"/>
        <source>Exit the program?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuTemplate</name>
    <message>
        <location filename="../app/paramdb/menutemplate.cpp" line="68"/>
        <source>Invalid device type </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/menutemplate.cpp" line="73"/>
        <location filename="../app/paramdb/menutemplate.cpp" line="78"/>
        <source>Cannot open file </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/menutemplate.cpp" line="104"/>
        <source>Cannot parse number at line </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/menutemplate.cpp" line="116"/>
        <source>Cannot write file </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ParamDatabase</name>
    <message>
        <location filename="../app/paramdb/paramdatabase.cpp" line="195"/>
        <source>Could not open the file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/paramdatabase.cpp" line="239"/>
        <source>Parameter line %1 has %2 of its 16 fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/paramdatabase.cpp" line="248"/>
        <source>Param idx over the limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/paramdatabase.cpp" line="262"/>
        <source>Could not find a translation for parameter %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/paramdatabase.cpp" line="716"/>
        <source>Unknown event</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="6"/>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="10"/>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="12"/>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="12"/>
        <source>1551</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="13"/>
        <source>Update interval:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="14"/>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="16"/>
        <source>Kxs path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="16"/>
        <location filename="../app/shell/settingsdialog.ui" line="17"/>
        <location filename="../app/shell/settingsdialog.ui" line="18"/>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="17"/>
        <source>DR path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="18"/>
        <source>Temp path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="19"/>
        <source>Date format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="19"/>
        <source>dd.MM.yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="19"/>
        <source>dd/MM/yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="19"/>
        <source>yyyy-MM-dd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="19"/>
        <source>MM/dd/yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="19"/>
        <source>UTC time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="20"/>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="21"/>
        <source>Kxs language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="21"/>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="21"/>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="22"/>
        <source>Allow mouse scrolling on combo boxes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="23"/>
        <source>FTP mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="23"/>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="23"/>
        <source>Passive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="24"/>
        <source>Show Advanced Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="27"/>
        <source>Appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="30"/>
        <source>Compressed mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="31"/>
        <source>Show horizontal tabs only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="32"/>
        <source>Show required user-level:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="32"/>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="32"/>
        <source>Show on mouse hover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="32"/>
        <source>Don&apos;t show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="33"/>
        <source>Gauge type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="33"/>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="33"/>
        <source>Classic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="33"/>
        <source>Sport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="35"/>
        <source>Application restart is required, for the color changes to take full effect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="38"/>
        <source>Primary color 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="39"/>
        <source>Primary color 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="40"/>
        <source>Primary color 3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="41"/>
        <source>Background color 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="42"/>
        <source>Background color 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="43"/>
        <source>Secondary color 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="44"/>
        <source>Secondary color 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="45"/>
        <source>Secondary color 3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="46"/>
        <source>Text shadow color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="47"/>
        <source>Disabled color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="48"/>
        <source>Selected tab color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="49"/>
        <source>Save Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="49"/>
        <source>Load Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="51"/>
        <source>Use system colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="51"/>
        <source>Use operating system colors. Does not effect all widgets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="55"/>
        <source>Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.ui" line="57"/>
        <source>Encryption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="34"/>
        <source>Get Kxs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="35"/>
        <source>Write To Relay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="36"/>
        <source>Write Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="37"/>
        <source>Sync Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="38"/>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="39"/>
        <source>Get DR-files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="40"/>
        <source>Launch KXViewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="41"/>
        <source>Run Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="42"/>
        <location filename="../app/shell/settingsdialog.cpp" line="53"/>
        <source>Mimic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="43"/>
        <source>Logic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="44"/>
        <source>IEC 61850</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="45"/>
        <source>Measurement Recorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="46"/>
        <source>Modbus Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="47"/>
        <source>Event List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="48"/>
        <source>Event History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="49"/>
        <source>FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="50"/>
        <source>Device List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="51"/>
        <source>Print Active View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="52"/>
        <source>Select Views To Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="57"/>
        <source>Effects borders, button texts, slected tab text, menu texts when hovering, button background when pressed, scrollbars and graph grid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="59"/>
        <source>Effects texts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="60"/>
        <source>Effects menu text, scrollbars, tab text, editable data text, range text, unit text, group titles and table headers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="62"/>
        <source>Effects window background, menu selection, button background and tab background.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="64"/>
        <source>Effects window background, menu selection, button hover background and tab background.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="66"/>
        <location filename="../app/shell/settingsdialog.cpp" line="67"/>
        <source>Effects combobox background, button background and table header background.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="68"/>
        <source>Effects table header background.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="69"/>
        <source>Effects text shadow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="70"/>
        <source>Effects disabled buttons borders and text, disabled menus texts and disabled combobox&apos;s borders and text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="72"/>
        <source>Effects selected tab&apos;s background color.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="211"/>
        <location filename="../app/shell/settingsdialog.cpp" line="623"/>
        <source>TLS cipher suites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="236"/>
        <source>Allow unencrypted connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="240"/>
        <source>Warning: without encryption, passwords and settings travel in clear text and the relay&apos;s identity is not checked. Allow this only for older relays on a network you trust.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="250"/>
        <source>TLS connection parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="252"/>
        <location filename="../app/shell/settingsdialog.cpp" line="632"/>
        <source>No connection parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="255"/>
        <source>Certificate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="255"/>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="263"/>
        <source>TLS server certificates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="476"/>
        <location filename="../app/shell/settingsdialog.cpp" line="491"/>
        <source>Export color settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="477"/>
        <location filename="../app/shell/settingsdialog.cpp" line="492"/>
        <source>Color configurations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="535"/>
        <source>Caution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="536"/>
        <source>Stop! This directory is meant for temporary files only.
Everything inside this directory is removed at regular basis.
Change this directory only if you know what you are doing!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="623"/>
        <source>At least one cipher suite must be chosen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="676"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="688"/>
        <source>Issued on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="689"/>
        <source>Expires on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="690"/>
        <source>Subject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="690"/>
        <source>Issuer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="697"/>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/settingsdialog.cpp" line="707"/>
        <source>Pubkey SHA-256</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WarningDialog</name>
    <message>
        <location filename="../app/shell/warningdialog.ui" line="7"/>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/warningdialog.ui" line="16"/>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;br /&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kxftp::FtpConnection</name>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="145"/>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="152"/>
        <source>Connection timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="162"/>
        <source>Connecting to host failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="164"/>
        <source>Login failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="166"/>
        <source>Listing directory failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="168"/>
        <source>Changing directory failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="170"/>
        <source>Downloading file failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="172"/>
        <source>Uploading file failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="174"/>
        <source>Removing file failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="176"/>
        <source>Creating directory failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="178"/>
        <source>Removing directory failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="180"/>
        <source>Renaming file failed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="265"/>
        <source>Invalid character in an FTP command argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="273"/>
        <source>Not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="289"/>
        <source>Already connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="457"/>
        <source>The server&apos;s reply is not FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="482"/>
        <location filename="../app/devicelink/ftpconnection.cpp" line="1145"/>
        <location filename="../app/devicelink/ftpconnection.cpp" line="1155"/>
        <source>Operation aborted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="568"/>
        <source>The server gave no usable data port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="641"/>
        <source>Connection closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="666"/>
        <source>Host %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="669"/>
        <source>Connection refused to host %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="691"/>
        <source>The local file is not open for reading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/ftpconnection.cpp" line="833"/>
        <source>Writing the local file failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../app/shell/commandline.cpp" line="15"/>
        <source>Ip to connect to</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>mkmenu</name>
    <message>
        <location filename="../app/paramdb/mkmenu.cpp" line="124"/>
        <source>Another menu generation is running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/mkmenu.cpp" line="130"/>
        <location filename="../app/paramdb/mkmenu.cpp" line="135"/>
        <source>Cannot open file </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/mkmenu.cpp" line="198"/>
        <source>Cannot write file </source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
