<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>DefinitionCheck</name>
    <message>
        <source>Faktor</source>
        <translation>Factor</translation>
    </message>
    <message>
        <source>OffsetWert</source>
        <translation>Offset value</translation>
    </message>
    <message>
        <source>OffsetSumme</source>
        <translation>Offset sum</translation>
    </message>
    <message>
        <source>      -&gt; Kanal %1, Wert %2: %3 &quot;%4&quot; ist keine Zahl (Beispiele: 0.001 oder 0,001)</source>
        <translation>      -&gt; Channel %1, value %2: %3 &quot;%4&quot; is no number (examples: 0.001 or 0,001)</translation>
    </message>
    <message>
        <source>Konfig Check ...</source>
        <translation>Configuration check ...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>Projectname</source>
        <translation>Projectname</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>Vendor</translation>
    </message>
    <message>
        <source>Check Channel -%1- ...</source>
        <translation>Check Channel -%1- ...</translation>
    </message>
    <message>
        <source>Value %1 name</source>
        <translation>Value %1 name</translation>
    </message>
    <message>
        <source>Value %1 %2</source>
        <translation>Value %1 %2</translation>
    </message>
    <message>
        <source>Stati Check ...</source>
        <translation>Stati Check ...</translation>
    </message>
    <message>
        <source>State %1 name</source>
        <translation>State %1 name</translation>
    </message>
    <message>
        <source>Please doublecheck the following settings to make sure that they are correct:</source>
        <translation>Please doublecheck the following settings to make sure that they are correct:</translation>
    </message>
    <message>
        <source>(Note : This settings will not be checked by this Editor !)</source>
        <translation>(Note : This settings will not be checked by this Editor !)</translation>
    </message>
    <message>
        <source>      -&gt; TimeStep / Time given</source>
        <translation>      -&gt; TimeStep / Time given</translation>
    </message>
    <message>
        <source>      -&gt; Checksum</source>
        <translation>      -&gt; Checksum</translation>
    </message>
    <message>
        <source>      -&gt; Port Settings</source>
        <translation>      -&gt; Port Settings</translation>
    </message>
    <message>
        <source>Overall Check Result</source>
        <translation>Overall Check Result</translation>
    </message>
</context>
<context>
    <name>fsui::TTM_EditSimForm</name>
    <message>
        <source>Name / Messgröße</source>
        <translation>Name / Quantity</translation>
    </message>
    <message>
        <source>Einheit</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Faktor</source>
        <translation>Factor</translation>
    </message>
    <message>
        <source>OffsetWert</source>
        <translation>Offset value</translation>
    </message>
    <message>
        <source>OffsetSumme</source>
        <translation>Offset sum</translation>
    </message>
    <message>
        <source>1 Stopbit</source>
        <translation>1 Stopbit</translation>
    </message>
    <message>
        <source>1.5 Stopbits</source>
        <translation>1.5 Stopbits</translation>
    </message>
    <message>
        <source>2 Stopbits </source>
        <translation>2 Stopbits </translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Addieren</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>XOR</source>
        <translation>XOR</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation>Save As ...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Datei Toolbar</source>
        <translation>File toolbar</translation>
    </message>
    <message>
        <source>Bearbeiten Toolbar</source>
        <translation>Edit toolbar</translation>
    </message>
    <message>
        <source> Stati </source>
        <translation> States </translation>
    </message>
    <message>
        <source> Ch%1 </source>
        <translation> Ch%1 </translation>
    </message>
    <message>
        <source> Device </source>
        <translation> Device </translation>
    </message>
    <message>
        <source>- - -  D e v i c e  - - -</source>
        <translation>- - -  D e v i c e  - - -</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>Vendor</translation>
    </message>
    <message>
        <source>Vendor Link 1</source>
        <translation>Vendor Link 1</translation>
    </message>
    <message>
        <source>Vendor Link 2</source>
        <translation>Vendor Link 2</translation>
    </message>
    <message>
        <source>Quorvix Link</source>
        <translation>Quorvix Link</translation>
    </message>
    <message>
        <source>Timestep</source>
        <translation>Timestep</translation>
    </message>
    <message>
        <source>Time is given from device</source>
        <translation>Time is given from device</translation>
    </message>
    <message>
        <source>On / Off</source>
        <translation>On / Off</translation>
    </message>
    <message>
        <source>Value format</source>
        <translation>Value format</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>Checksum format</source>
        <translation>Checksum format</translation>
    </message>
    <message>
        <source>- - -  P o r t  S e t t i n g s  - - -</source>
        <translation>- - -  P o r t  S e t t i n g s  - - -</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Bytes per Second</source>
        <translation>Bytes per Second</translation>
    </message>
    <message>
        <source>Databits</source>
        <translation>Databits</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>Stopbits</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Flowcontrol</source>
        <translation>Flowcontrol</translation>
    </message>
    <message>
        <source>State DTR</source>
        <translation>State DTR</translation>
    </message>
    <message>
        <source>State RTS</source>
        <translation>State RTS</translation>
    </message>
    <message>
        <source>Porttiming / Cluster</source>
        <translation>Porttiming / Cluster</translation>
    </message>
    <message>
        <source>Send- / Receive timings and Clustersettings</source>
        <translation>Send- / Receive timings and Clustersettings</translation>
    </message>
    <message>
        <source>- - -  S t a t e s  - - -</source>
        <translation>- - -  S t a t e s  - - -</translation>
    </message>
    <message>
        <source> Ch %1 </source>
        <translation> Ch %1 </translation>
    </message>
    <message>
        <source>Frame Preview</source>
        <translation>Frame Preview</translation>
    </message>
    <message>
        <source>Value %1</source>
        <translation>Value %1</translation>
    </message>
    <message>
        <source> TM Information </source>
        <translation> TM Information </translation>
    </message>
    <message>
        <source> How to use ... </source>
        <translation> How to use ... </translation>
    </message>
    <message>
        <source> Result </source>
        <translation> Result </translation>
    </message>
    <message>
        <source>Select COM Port</source>
        <translation>Select port</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Channel will not be send !</source>
        <translation>Channel will not be send !</translation>
    </message>
    <message>
        <source> Simulator </source>
        <translation> Simulator </translation>
    </message>
    <message>
        <source>You have to use at least 1 state !</source>
        <translation>You have to use at least 1 state !</translation>
    </message>
    <message>
        <source>The configuration is not valid!
Please run CHECK to see what´s wrong.</source>
        <translation>The configuration is not valid!
Please run CHECK to see what´s wrong.</translation>
    </message>
    <message>
        <source>Do you want to save the file?</source>
        <translation>Do you want to save the file?</translation>
    </message>
    <message>
        <source>Do you want to save your Changes?</source>
        <translation>Do you want to save your Changes?</translation>
    </message>
    <message>
        <source> - File Not Found !</source>
        <translation> - File Not Found !</translation>
    </message>
    <message>
        <source>Baudrate not supported: </source>
        <translation>Baudrate not supported: </translation>
    </message>
    <message>
        <source>Databits not supported: </source>
        <translation>Databits not supported: </translation>
    </message>
    <message>
        <source> : Opening Port (</source>
        <translation> : Opening Port (</translation>
    </message>
    <message>
        <source>). Simulator starts!</source>
        <translation>). Simulator starts!</translation>
    </message>
    <message>
        <source> : Can´t open Port (</source>
        <translation> : Can´t open Port (</translation>
    </message>
    <message>
        <source>). Simulator stops!</source>
        <translation>). Simulator stops!</translation>
    </message>
    <message>
        <source> : Sende K%1 : </source>
        <translation> : Send Ch%1 : </translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Xon / Xoff</source>
        <translation>Xon / Xoff</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Virtual port</source>
        <translation>Virtual port</translation>
    </message>
</context>
</TS>
