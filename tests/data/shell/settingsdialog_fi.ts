<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A few Finnish texts of the settings dialog: the tests switch to it as to another language. -->
<TS version="2.1" language="fi" sourcelanguage="en">
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Port:</source>
        <translation>Portti:</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Yleiset</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Asetukset</translation>
    </message>
</context>
</TS>
