<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BridgePanel</name>
    <message>
        <source>Gateway configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum slaves reached (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum inputs reached
(32 double bits, 128 other types)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave %1 already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error handling %1

%2 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error handling %1

At line %2
%3 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save %1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway configuration file saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus Gateway</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SlaveEditor</name>
    <message>
        <source>IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait after send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway slave ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SlaveTree</name>
    <message>
        <source>Slave </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counter %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integer %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement %1 (converted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single bit %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double bit %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Open configuration file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save configuration file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to .kxs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save configuration file as..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to relay</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VirtualInputEditor</name>
    <message>
        <source>Start bit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement (converted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single bit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double bit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Treats 1/2 registers as an unsigned integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Treats 1/2 registers as an signed integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Treats 2 registers as a floating point value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Treats 2/3/4 registers as a (un)singned value, multiplies with the scaling factor and stores as a floating point value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Treats 1 bit in 1 register as an unsigned integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Treats 2 consecutive bits in 1 register as an unsigned integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsigned integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holding registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start data address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported value type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported value number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register swap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling exponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling factor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gateway::BridgePanel</name>
    <message>
        <source>Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single bit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double bit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
