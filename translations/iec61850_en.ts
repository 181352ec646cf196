<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>%1 (line %2, column %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elements are nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entity expansion exceeds the size the document allows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail to write canonical XML.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOOSE input %1 has no place in the CID template and was not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file has no relay logical device; the GOOSE subscriptions were not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The CID template has no GOOSE input logical node; the GOOSE subscriptions were not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The relay logical device has no LN0; the GOOSE subscriptions were not written</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::ScdHandler</name>
    <message>
        <source>No IED node with manufacturer named %1 found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC61860</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose an IED to extract from SCD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No ConnectedAP@iedName %1 found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No CID template for edition %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Private field 1 %1 in %2 not found in ICD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 GOOSE subscriptions could not be imported: the relay has no free GOOSE input left</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
