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
    <message>
        <source>%1/%2%3%4.%5%6 (data index %7%8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, unknown data type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No ConnectedAP for IED %1 and access point %2: the GOOSE addresses of %3 were not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail to write canonical XML: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::AddFcdaDialog</name>
    <message>
        <source>Edit dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter logical nodes</source>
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
        <source>Cannot find FCDA(s):

%1

Please select those manually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC 61850 dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::AttributeModel</name>
    <message>
        <source>Attribute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::ConfigurationDialog</name>
    <message>
        <source>0-99999</source>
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
        <source>IEC 61850 configurations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set IP configuration to relay (requires live edit mode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct with normal security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SBO with normal security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct with enhanced security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SBO with enhanced security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnetwork name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AP title:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AE qualifier:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P selector:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S selector:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T selector:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC adrress:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IED name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object control model:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAIN CONFIG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The character set shall be limited to 0 to 9 and comma(,).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more than 5 characters.
Characters shall be limited to 0 to 9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more than 16 characters.
The value shall contain an even number of visible characters.
Characters shall be limited to 0 to 9 and A to F.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more than 8 characters.
The value shall contain an even number of visible characters.
Characters shall be limited to 0 to 9 and A to F.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shall be 6 groups of 2 visible characters separated by hyphens(–).
Characters shall be limited to 0 to 9 and A to F.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The MAC address cannot be edited here: relays of edition 1 take it from their hardware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These fields are not valid: %1.
Correct them, or press Cancel to keep the configuration as it was.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::DatasetEditDialog</name>
    <message>
        <source>Group to DO level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select active stages</source>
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
        <source>Data Idx</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error handling %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many signals (max %1, selecting %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC 61850 dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC 61850 edit dataset dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::DatasetListDialog</name>
    <message>
        <source>IEC 61850 datasets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control block</source>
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
        <source>*GOOSE datasets&apos; names (checkbox rows) shall only
be changed in firmware v2.5.7+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dataset list dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Names starting with DataSetGOOSE are reserved for GOOSE datasets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At least 1 but no more than 32 characters.
Characters shall be limited to a-z, A-Z, 0-9 and underscore (&quot;_&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dataset name already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max datasets reached.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::GcbDialog</name>
    <message>
        <source>GSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VLAN priority:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VLAN ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC adrress:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min time (ms)*:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max time (ms)*:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSEControl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name*:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOOSE ID*:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config revision:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*Shall only be changed in firmware v2.5.7+</source>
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
        <source>Max 32 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default: GSE_CB_ID, max 129 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shall be 4 characters.
Characters shall be limited to 0 to 9 and A to F.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shall be a single character.
Characters shall be limited to 0 to 7.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shall be 3 characters.
Characters shall be limited to 0 to 9 and A to F.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shall be 6 groups of 2 visible characters separated by hyphens(–).
Characters shall be limited to 0 to 9 and A to F.
Must starts with 01-0C-CD-01 for GOOSE.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit GCB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GCB name already used.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::GooseSubscriptionEditDialog</name>
    <message>
        <source>IEC 61850 GOOSE subscription info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOOSE input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IED name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conf rev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data idx</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To send settings to the relay, import settings with KXS opened in Live Edit mode or use Commands -&gt; Write to relay -&gt; Settings after importing.</source>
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
        <source>Max. 64 inputs (numbered 1-64)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from publisher SCL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open publisher CID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SCL files (*.CID *.ICD *.IID *.SCD)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These published signals were not imported: the relay&apos;s input holds a data index up to 127 and a known data type only.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input number %1 out of range (minimum %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input number %1 out of range (maximum %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate input number %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::LogicalNodeDialog</name>
    <message>
        <source>IEC 61850 logical nodes</source>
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
        <source>Logical node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max logical devices reached (5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot remove the first logical device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC 61850 dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::LogicalNodeFilterPopup</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort A to Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort Z to A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Select All)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Blanks)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unchecked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|^\(Select All\)$</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::LogicalNodeHeaderContextMenu</name>
    <message>
        <source>Select all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add logical device (firmware v2.5.7+)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove logical device (firmware v2.5.7+)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::NodeModel</name>
    <message>
        <source>Node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::RcbDialog</name>
    <message>
        <source>RCB name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buffered:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buffering time (ms):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max clients:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration revision:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integrity period (ms):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger options</source>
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
        <source>Max 30 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max 129 characters.
Leave empty to automatically configure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 or 1000-4294967295</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit RCB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RCB name already used.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::SaveAsDialog</name>
    <message>
        <source>Save as options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove RptEnabled@max = 1</source>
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
        <source>%1 GOOSE subscriptions could not be imported: the relay has no free GOOSE input left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/%2 (private field 1: %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These logical nodes are not in the relay&apos;s model (no private field 1 the CID template knows) and were left out:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Their members were removed from the datasets %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These published signals cannot be GOOSE inputs of the relay and were not imported:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC 61850</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::SclPanel</name>
    <message>
        <source>IEC 61850</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error handling %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The edition %1 CID template is not loaded; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds %1 bytes, more than the %2 bytes the panel opens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SCL files (*.CID *.ICD *.IID *.SCD)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FCDA with empty data object name detected in extracted IED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All GOOSE subscriptions will be removed from extracted IED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose control block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only ONE control block allowed for each dataset.
No more than 2 GOOSE control block in total.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Remove dataset&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FCDA with empty data object name detected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SCL file saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export datasets info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datasets info file saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export logical nodes info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logical nodes info file saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP configuration was not sent to the relay: %1 &quot;%2&quot; is not an IPv4 address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file has no relay logical device with an LN0 in any access point of its first IED: there are no datasets to edit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The dataset list holds two GOOSE and eight report datasets, each with its control block. OK in it removes these datasets from the file:

%1

Edit the datasets all the same?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These datasets were removed, as they were empty, had no control block or were beyond the two GOOSE and eight report datasets the relay keeps:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The logical nodes cannot be edited: the file has no logical device of the relay itself (an LDevice without a description under the first access point).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The logical nodes cannot be edited: the file has %1 logical devices, the relay takes five at most.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The edition %1 CID template has no SCL/IED/AccessPoint/Server/LDevice; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing LN@prefix from GI is forbidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing LN@prefix to GI is forbidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LN@inst must contain 1-12 digits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combined lengths of LN@prefix and LN@inst must not exceed 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logical node %1 already exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LDevice@inst must not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LDevice %1 already exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error trying to save file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The open SCL document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has changes that are not saved. Open another file and lose them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC 61850 panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IEC 61850 dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sclpanel::ToolBar</name>
    <message>
        <source>Existing SCL file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty edition 1 .CID file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty edition 2 .CID file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition 1 .ICD file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edition 2 .ICD file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save SCL file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to .kxs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save SCL file as..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export datasets info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export logical nodes info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit configurations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit datasets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit logical nodes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to relay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOOSE subscriptions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create default edition 1 .CID file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create default edition 2 .CID file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get default .CID file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
