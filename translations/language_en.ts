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
    <name>GuiDescription</name>
    <message>
        <location filename="../app/paramdb/guidescription.cpp" line="143"/>
        <source>%1: line %2, column %3: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/guidescription.cpp" line="154"/>
        <source>%1: line %2: the document element is &lt;%3&gt;, expected &lt;%4&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/paramdb/guidescription.cpp" line="174"/>
        <source>Unable to load gui params: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KxTlsSocket</name>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="105"/>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="137"/>
        <source>TCP connect failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="185"/>
        <source>&quot;%1&quot; is not an IPv4 address </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="227"/>
        <source>TLS handshake failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="291"/>
        <source>TLS read failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="329"/>
        <source>TLS write failed: Disconnected </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/devicelink/kxtlssocket.cpp" line="351"/>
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
        <location filename="../app/shell/mainwindow.ui" line="59"/>
        <source>Device Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="61"/>
        <source>Serial Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="63"/>
        <source>Location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="65"/>
        <source>IP Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="67"/>
        <source>HW Conf:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="69"/>
        <source>FW Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="71"/>
        <source>IRF:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="73"/>
        <source>DIAG:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="139"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="152"/>
        <source>&amp;Commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="171"/>
        <source>&amp;Disturbance Recorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="177"/>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="179"/>
        <source>Events And Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="187"/>
        <source>Communication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="200"/>
        <source>Misc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="233"/>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="239"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="254"/>
        <source>toolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="263"/>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="264"/>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="268"/>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="269"/>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="273"/>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="274"/>
        <source>Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="277"/>
        <source>Export Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="280"/>
        <source>Import Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="284"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="285"/>
        <source>Ctrl+Shift+W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="289"/>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="290"/>
        <source>Ctrl+Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="294"/>
        <source>&amp;Get Kxs-file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="295"/>
        <source>Ctrl+G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="299"/>
        <source>&amp;Write To Relay...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="303"/>
        <source>Write &amp;Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="304"/>
        <source>Ctrl+Alt+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="308"/>
        <source>Sync &amp;Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="309"/>
        <source>Ctrl+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="313"/>
        <source>Set Time Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="317"/>
        <source>Set Timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="321"/>
        <source>Clear Event Buffer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="325"/>
        <source>Reconf Communication Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="329"/>
        <source>Reset To Factory Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="333"/>
        <source>Load Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="337"/>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="338"/>
        <source>Ctrl+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="342"/>
        <source>Toggle Safe Settings Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="346"/>
        <source>&amp;Get DR-files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="347"/>
        <source>Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="351"/>
        <source>Launch KXviewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="352"/>
        <source>Ctrl+Alt+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="356"/>
        <source>DR List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="360"/>
        <source>Run Script...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="361"/>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="365"/>
        <source>&amp;Mimic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="366"/>
        <source>F6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="370"/>
        <source>Mimic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="374"/>
        <location filename="../app/shell/mainwindow.ui" line="379"/>
        <source>Logic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="375"/>
        <source>F7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="383"/>
        <location filename="../app/shell/mainwindow.ui" line="387"/>
        <source>Carousel Designer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="391"/>
        <source>Project Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="395"/>
        <source>Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="399"/>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="403"/>
        <source>Upgrade Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="407"/>
        <source>FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="408"/>
        <source>F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="412"/>
        <source>Device List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="413"/>
        <source>F11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="417"/>
        <source>Event &amp;History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="418"/>
        <source>Ctrl+Shift+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="423"/>
        <source>Configuration Change Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="427"/>
        <source>Audit Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="431"/>
        <source>Event List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="432"/>
        <source>F12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="436"/>
        <source>Set Alarm Events</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="440"/>
        <source>IEC 61850</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="441"/>
        <source>F8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="445"/>
        <source>Modbus Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="446"/>
        <source>F10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="450"/>
        <source>Modbus Configurator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="454"/>
        <source>SPA Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="458"/>
        <source>IEC103 Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="462"/>
        <source>IEC101 / IEC104 Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="466"/>
        <source>DNP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="470"/>
        <source>DNP SA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="471"/>
        <source>DNP Security Authentication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="475"/>
        <source>Modbus Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="479"/>
        <source>OPCUA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="483"/>
        <source>Measurement Recorder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="484"/>
        <source>F9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="488"/>
        <source>Clear Matrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="492"/>
        <source>Copy SG settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="496"/>
        <source>Kxs Generator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="500"/>
        <source>Find Signal Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="504"/>
        <source>Compare Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="508"/>
        <source>Rear Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="512"/>
        <source>Calibrations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="515"/>
        <source>VB-70 Configurator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="518"/>
        <source>DI Configurator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="521"/>
        <source>HMI View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="525"/>
        <source>Print Active View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="526"/>
        <source>Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="530"/>
        <source>Select Views To Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="531"/>
        <source>Ctrl+Alt+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="535"/>
        <source>Print Active View Params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="539"/>
        <source>About Kalvento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="544"/>
        <source>Open Support Portal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="548"/>
        <source>Check For Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.ui" line="552"/>
        <source>KX 400 Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="119"/>
        <location filename="../app/shell/mainwindow.cpp" line="543"/>
        <location filename="../app/shell/mainwindow.cpp" line="681"/>
        <location filename="../app/shell/mainwindow.cpp" line="684"/>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="120"/>
        <location filename="../app/shell/mainwindow.cpp" line="543"/>
        <location filename="../app/shell/mainwindow.cpp" line="683"/>
        <location filename="../app/shell/mainwindow.cpp" line="685"/>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="181"/>
        <source>Transfering file. Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="181"/>
        <location filename="../app/shell/mainwindow.cpp" line="614"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="312"/>
        <source>Could not load language: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="353"/>
        <source>Relay&apos;s IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="354"/>
        <source>Front Port (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="362"/>
        <location filename="../app/shell/mainwindow.cpp" line="686"/>
        <source>NOT ALLOWED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="364"/>
        <location filename="../app/shell/mainwindow.cpp" line="687"/>
        <source>Recording...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="367"/>
        <location filename="../app/shell/mainwindow.cpp" line="688"/>
        <source>Live Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="376"/>
        <source>View connection information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="399"/>
        <source>SAFE MODE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="408"/>
        <source>Protection Reset Pending:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="412"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="553"/>
        <source>Online Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="553"/>
        <source>Offline Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="564"/>
        <source>Could not open the settings file %1: settings files cannot be read by this build yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="611"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="612"/>
        <source>Save As..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="613"/>
        <source>Don&apos;t Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="615"/>
        <source>You&apos;re about to exit the program.
Save the file before exiting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/shell/mainwindow.cpp" line="623"/>
        <source>Exit the program?</source>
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
    <name>main</name>
    <message>
        <location filename="../app/shell/commandline.cpp" line="15"/>
        <source>Ip to connect to</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
