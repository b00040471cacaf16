<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>DefinitionCheck</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>      -&gt; Kanal %1, Wert %2: %3 &quot;%4&quot; ist keine Zahl (Beispiele: 0.001 oder 0,001)</source>
        <translation>      -&gt; Kanal %1, Wert %2: %3 &quot;%4&quot; ist keine Zahl (Beispiele: 0.001 oder 0,001)</translation>
    </message>
    <message>
        <source>Konfig Check ...</source>
        <translation>Konfig Check ...</translation>
    </message>
    <message>
        <source>Projectname</source>
        <translation>Projektname</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Check Channel -%1- ...</source>
        <translation>Prüfe Kanal -%1- ...</translation>
    </message>
    <message>
        <source>Value %1 name</source>
        <translation>Wert %1 Name</translation>
    </message>
    <message>
        <source>Faktor</source>
        <translation>Faktor</translation>
    </message>
    <message>
        <source>OffsetWert</source>
        <translation>OffsetWert</translation>
    </message>
    <message>
        <source>OffsetSumme</source>
        <translation>OffsetSumme</translation>
    </message>
    <message>
        <source>Value %1 %2</source>
        <translation>Wert %1 %2</translation>
    </message>
    <message>
        <source>Stati Check ...</source>
        <translation>Prüfe Stati ...</translation>
    </message>
    <message>
        <source>State %1 name</source>
        <translation>Status %1 Name</translation>
    </message>
    <message>
        <source>Please doublecheck the following settings to make sure that they are correct:</source>
        <translation>Bitte prüfen Sie die folgenden Einstellungen selbst:</translation>
    </message>
    <message>
        <source>(Note : This settings will not be checked by this Editor !)</source>
        <translation>(Hinweis: Diese Einstellungen prüft der Editor nicht !)</translation>
    </message>
    <message>
        <source>      -&gt; TimeStep / Time given</source>
        <translation>      -&gt; Zeitschritt / Zeit kommt vom Gerät</translation>
    </message>
    <message>
        <source>      -&gt; Checksum</source>
        <translation>      -&gt; Prüfsumme</translation>
    </message>
    <message>
        <source>      -&gt; Port Settings</source>
        <translation>      -&gt; Schnittstelle</translation>
    </message>
    <message>
        <source>Overall Check Result</source>
        <translation>Gesamtergebnis</translation>
    </message>
</context>
<context>
    <name>fsui::TTM_EditSimForm</name>
    <message>
        <source>Name / Messgröße</source>
        <translation>Name / Messgröße</translation>
    </message>
    <message>
        <source>Einheit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Faktor</source>
        <translation>Faktor</translation>
    </message>
    <message>
        <source>OffsetWert</source>
        <translation>OffsetWert</translation>
    </message>
    <message>
        <source>OffsetSumme</source>
        <translation>OffsetSumme</translation>
    </message>
    <message>
        <source>1 Stopbit</source>
        <translation>1 Stoppbit</translation>
    </message>
    <message>
        <source>1.5 Stopbits</source>
        <translation>1,5 Stoppbits</translation>
    </message>
    <message>
        <source>2 Stopbits </source>
        <translation>2 Stoppbits </translation>
    </message>
    <message>
        <source>keine</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Addieren</source>
        <translation>Addieren</translation>
    </message>
    <message>
        <source>XOR</source>
        <translation>XOR</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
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
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation>Speichern unter ...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Datei Toolbar</source>
        <translation>Datei Toolbar</translation>
    </message>
    <message>
        <source>Bearbeiten Toolbar</source>
        <translation>Bearbeiten Toolbar</translation>
    </message>
    <message>
        <source> Stati </source>
        <translation> Stati </translation>
    </message>
    <message>
        <source> Ch%1 </source>
        <translation> K%1 </translation>
    </message>
    <message>
        <source> Device </source>
        <translation> Gerät </translation>
    </message>
    <message>
        <source>- - -  D e v i c e  - - -</source>
        <translation>- - -  G e r ä t  - - -</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Vendor Link 1</source>
        <translation>Hersteller-Link 1</translation>
    </message>
    <message>
        <source>Vendor Link 2</source>
        <translation>Hersteller-Link 2</translation>
    </message>
    <message>
        <source>Quorvix Link</source>
        <translation>Quorvix-Link</translation>
    </message>
    <message>
        <source>Timestep</source>
        <translation>Zeitschritt</translation>
    </message>
    <message>
        <source>Time is given from device</source>
        <translation>Zeit kommt vom Gerät</translation>
    </message>
    <message>
        <source>On / Off</source>
        <translation>Ein / Aus</translation>
    </message>
    <message>
        <source>Value format</source>
        <translation>Werteformat</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>Prüfsumme</translation>
    </message>
    <message>
        <source>Checksum format</source>
        <translation>Prüfsummenformat</translation>
    </message>
    <message>
        <source>- - -  P o r t  S e t t i n g s  - - -</source>
        <translation>- - -  S c h n i t t s t e l l e  - - -</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Bytes per Second</source>
        <translation>Bytes pro Sekunde</translation>
    </message>
    <message>
        <source>Databits</source>
        <translation>Datenbits</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>Flowcontrol</source>
        <translation>Flusssteuerung</translation>
    </message>
    <message>
        <source>State DTR</source>
        <translation>Zustand DTR</translation>
    </message>
    <message>
        <source>State RTS</source>
        <translation>Zustand RTS</translation>
    </message>
    <message>
        <source>Porttiming / Cluster</source>
        <translation>Port-Timing / Cluster</translation>
    </message>
    <message>
        <source>Send- / Receive timings and Clustersettings</source>
        <translation>Sende- / Empfangszeiten und Clustereinstellungen</translation>
    </message>
    <message>
        <source>- - -  S t a t e s  - - -</source>
        <translation>- - -  S t a t i  - - -</translation>
    </message>
    <message>
        <source> Ch %1 </source>
        <translation> K %1 </translation>
    </message>
    <message>
        <source>Frame Preview</source>
        <translation>Telegrammvorschau</translation>
    </message>
    <message>
        <source>Value %1</source>
        <translation>Wert %1</translation>
    </message>
    <message>
        <source> TM Information </source>
        <translation> TM Informationen </translation>
    </message>
    <message>
        <source> How to use ... </source>
        <translation> Anleitung ... </translation>
    </message>
    <message>
        <source> Result </source>
        <translation> Ergebnis </translation>
    </message>
    <message>
        <source>Select COM Port</source>
        <translation>Schnittstelle wählen</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Channel will not be send !</source>
        <translation>Kanal wird nicht gesendet !</translation>
    </message>
    <message>
        <source> Simulator </source>
        <translation> Simulator </translation>
    </message>
    <message>
        <source>You have to use at least 1 state !</source>
        <translation>Es muss mindestens 1 Status verwendet werden !</translation>
    </message>
    <message>
        <source>The configuration is not valid!
Please run CHECK to see what´s wrong.</source>
        <translation>Die Konfiguration ist nicht gültig!
Bitte mit PRÜFEN nachsehen, was fehlt.</translation>
    </message>
    <message>
        <source>Do you want to save the file?</source>
        <translation>Möchten Sie die Datei speichern?</translation>
    </message>
    <message>
        <source>Do you want to save your Changes?</source>
        <translation>Möchten Sie Ihre Änderungen speichern?</translation>
    </message>
    <message>
        <source> - File Not Found !</source>
        <translation> - Datei nicht gefunden !</translation>
    </message>
    <message>
        <source>Baudrate not supported: </source>
        <translation>Baudrate nicht unterstützt: </translation>
    </message>
    <message>
        <source>Databits not supported: </source>
        <translation>Datenbits nicht unterstützt: </translation>
    </message>
    <message>
        <source> : Opening Port (</source>
        <translation> : Öffne Schnittstelle (</translation>
    </message>
    <message>
        <source>). Simulator starts!</source>
        <translation>). Simulator startet!</translation>
    </message>
    <message>
        <source> : Can´t open Port (</source>
        <translation> : Schnittstelle kann nicht geöffnet werden (</translation>
    </message>
    <message>
        <source>). Simulator stops!</source>
        <translation>). Simulator stoppt!</translation>
    </message>
    <message>
        <source> : Sende K%1 : </source>
        <translation> : Sende K%1 : </translation>
    </message>
    <message>
        <source>Virtual port</source>
        <translation>Virtuelle Schnittstelle</translation>
    </message>
</context>
</TS>
