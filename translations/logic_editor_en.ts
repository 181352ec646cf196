<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>CanvasView</name>
    <message>
        <source>Double-click the canvas to add a gate, a signal or a note.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::AnalogComparerDialog</name>
    <message>
        <source>Compare operator:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare value (for single input):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The compare value must be a number from %1 to %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::ComponentSelector</name>
    <message>
        <source>Add gate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::CounterTriggerDialog</name>
    <message>
        <source>Counter trigger:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The trigger must be a count from 0 to 2147483647.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::DelayTimeSelector</name>
    <message>
        <source>Delay time high:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay time low:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A delay time can be at most 2147483.647 s.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::LogicImport</name>
    <message>
        <source>Logic script line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no &quot;=&quot; in &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no argument list in &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the argument list of &quot;%1&quot; cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown keyword &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes %2 arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes %2 to %3 arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>comparison code &quot;%1&quot; is not 0 to 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>compare value &quot;%1&quot; is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic script: the text has sections but no &quot;%1&quot; section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic details line %1: the note there holds more than %2 characters, the most a note may hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>compare value &quot;%1&quot; is not from %2 to %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::LogicReview</name>
    <message>
        <source>in the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on page %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on page %1 (&quot;%2&quot;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The delay gate at (%1, %2) %3 has a low delay time of %4 ms; a delay time is at most %5 ms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The delay gate at (%1, %2) %3 has a high delay time of %4 ms; a delay time is at most %5 ms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The counter gate at (%1, %2) %3 has the trigger %4; a trigger is at most %5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The analog comparator at (%1, %2) %3 has the operator code %4; the codes are 0 to 5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The analog comparator at (%1, %2) %3 compares with %4; a compare value is a number from %5 to %6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The note at (%1, %2) %3 holds %4 characters; a note holds at most %5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wire %1 %2 joins more than %3 pins, the most a wire joins.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The logic has %1 pages, but this editor holds one page only. It was not loaded, so that saving it cannot lose a page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The logic has %1 pages, but this editor holds %2 pages only. It was not loaded, so that saving it cannot lose a page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The logic was not loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 element of a kind this editor does not know</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 elements of a kind this editor does not know</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 wire leading to no pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 wires leading to no pin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out of the logic, which this editor cannot show: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::LogicScene</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many counter gates. Cannot add anymore.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many delay gates. Cannot add anymore.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was pasted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::MainWindow</name>
    <message>
        <source>Logic Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was written by a newer version (%2) and cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is damaged and cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save logic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KX Logic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load logic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load logic details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KX Logic details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save logic script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::NoteGate</name>
    <message>
        <source>Note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A note holds at most %1 characters: the rest of what was typed or pasted was left out.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::SignalSelector</name>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show all signals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::TabBar</name>
    <message>
        <source>Ctrl+T</source>
        <comment>New tab</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <comment>Close tab</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename logic:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close tab?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::ViewPdf</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: the PDF could not be started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputGate</name>
    <message>
        <source>Signal &quot;%1&quot; is not in the device&apos;s signal lists.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogicGate</name>
    <message>
        <source>Output is not connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output signal is not defined.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many wires</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input is not connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input signal is not defined.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogicView41x</name>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save logic to kxs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload logic from kxs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear logic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save logic to a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save current view to PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load logic from a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export logic script</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas41x::LogicView41x</name>
    <message>
        <source>Logic</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gatecanvas::LogicView</name>
    <message>
        <source>There is no logic page yet: click &quot;+&quot; above to add one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
