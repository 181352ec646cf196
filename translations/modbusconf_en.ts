<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Change HR%1 to HR%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length HR%1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete HR%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete HR%1-HR%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Append HR%1-HR%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill HR%1 until HR%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by HR</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>regmappanel::MbConfMapDialog</name>
    <message>
        <source>. Please save log and contact support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus configurator dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old dialog configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Existing configuration file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to .kxs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by HR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete HR(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to relay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurable map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HR limit reached (%1). Please undo (Ctrl + Z).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max row in ConfMap (%1). Please undo (Ctrl + Z).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The destination is already occupied by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.
Do you want to delete the old data?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus Configurator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register %1 on line %2 of the default map lies above %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not loaded: line %2 %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>does not hold four numbers separated by commas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>names register %1, outside 1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>names default registers %1 to %2, which the default map does not hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gives length %1, which the row at default register %2 cannot take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reaches register %1, above %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts at register %1, inside or before the line above it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configurable map is empty; nothing was saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HR%1 overlaps another row; nothing was saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configurable map could not be turned into configuration lines; nothing was saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved at </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configurable map was not sent to the relay: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus configuration file (*.cfg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file found or file cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This should be used only when there is configuration made using the old dialog system.
The configuration made using the new dialog system will be discarded.
(Normally used by first time user of the new dialog)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mb.cfg was not loaded: line %1 %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>does not hold a register and a length separated by a comma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gives register %1 %2 registers, but the default map gives it %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview configurable map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old HR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save configurable map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save log file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The default map has more than %1 rows, more than there are registers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register %1 on line %2 of the default map belongs to an earlier row.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error creating/opening file to save: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the default map: &quot;%2&quot; is not a holding register (HR and a number).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the default map (%2) has %3 of the 5 fields a row needs: holding register, parameter, access, length and info.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the default map (%2): the length &quot;%3&quot; is not a number of registers (1 or more).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configurable map was not saved into the settings file: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
