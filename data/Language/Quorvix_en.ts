<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>ChartHelpers</name>
    <message>
        <source>Die Kurvenanzahl in der Vorlage ist größer als die Kurvenanzahl in der Grafik. <byte value="xd"/>
Es werden nur so viel wie nötig Kurvensettings übernommen. </source>
        <translation>The template has more curves than the chart. <byte value="xd"/>
Only as many curve settings as needed are taken over. </translation>
    </message>
    <message>
        <source>Kurven Anzahl nicht gleich ...</source>
        <translation>Number of curves differs ...</translation>
    </message>
    <message>
        <source>Die Kurvenanzahl in der Grafik ist größer als die Kurvenanzahl in der Vorlage. <byte value="xd"/>
Nicht alle Kurven werden neue Einstellungen bekommen. </source>
        <translation>The chart has more curves than the template. <byte value="xd"/>
Not every curve will get new settings. </translation>
    </message>
</context>
<context>
    <name>DatasetDisplay</name>
    <message>
        <source>Datensatz-Hinweis: Wechsel von Kanal%1 auf Kanal%2</source>
        <translation>Data set note: switching from channel %1 to channel %2</translation>
    </message>
</context>
<context>
    <name>DeviceIniLoader</name>
    <message>
        <source>Geräte-Ini-Datei nicht gefunden!</source>
        <translation>Device INI file not found!</translation>
    </message>
</context>
<context>
    <name>GlobalUtils</name>
    <message>
        <source>Verzeichnis löschen - Exception</source>
        <translation>Deleting the folder failed</translation>
    </message>
    <message>
        <source>Fehlermeldung: </source>
        <translation>Error message: </translation>
    </message>
    <message>
        <source>Verzeichnis: </source>
        <translation>Folder: </translation>
    </message>
</context>
<context>
    <name>IDS</name>
    <message>
        <source>Alte Sicherungsdatei kann nicht gelöscht werden.</source>
        <comment>IDS_0</comment>
        <translation>The old backup file cannot be deleted.</translation>
    </message>
    <message>
        <source>Sicherungsdatei kann nicht angelegt werden.</source>
        <comment>IDS_1</comment>
        <translation>The backup file cannot be created.</translation>
    </message>
    <message>
        <source>Die Bildschirmauflösung beträgt nur : </source>
        <comment>IDS_6</comment>
        <translation>The screen resolution is only: </translation>
    </message>
    <message>
        <source>Quorvix ist optimiert für min. 800*600 Pixel.</source>
        <comment>IDS_7</comment>
        <translation>Quorvix is designed for at least 800*600 pixels.</translation>
    </message>
    <message>
        <source>Es kann zu Darstellungsproblemen kommen !</source>
        <comment>IDS_8</comment>
        <translation>Some windows may not display correctly!</translation>
    </message>
    <message>
        <source>Verzeichnis:</source>
        <comment>IDS_9</comment>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>nicht gefunden und konnte nicht angelegt werden!</source>
        <comment>IDS_10</comment>
        <translation>not found and could not be created!</translation>
    </message>
    <message>
        <source>Bitte Verzeichnisvorgabe ändern.</source>
        <comment>IDS_11</comment>
        <translation>Please change the folder setting.</translation>
    </message>
    <message>
        <source>Info: Verzeichnisfehler</source>
        <comment>IDS_12</comment>
        <translation>Info: folder error</translation>
    </message>
    <message>
        <source>nicht gefunden, wurde neu angelegt!</source>
        <comment>IDS_14</comment>
        <translation>not found, it has been created!</translation>
    </message>
    <message>
        <source>Info: Verzeichnis angelegt</source>
        <comment>IDS_15</comment>
        <translation>Info: folder created</translation>
    </message>
    <message>
        <source>Datei:</source>
        <comment>IDS_16</comment>
        <translation>File:</translation>
    </message>
    <message>
        <source>nicht gefunden!</source>
        <comment>IDS_17</comment>
        <translation>not found!</translation>
    </message>
    <message>
        <source>Bitte andere Datei auswählen.</source>
        <comment>IDS_18</comment>
        <translation>Please choose another file.</translation>
    </message>
    <message>
        <source>Info: Dateifehler</source>
        <comment>IDS_19</comment>
        <translation>Info: file error</translation>
    </message>
    <message>
        <source> : Aufzeichnung ungültig !</source>
        <comment>IDS_20</comment>
        <translation> : invalid recording!</translation>
    </message>
    <message>
        <source>(Datei defekt oder Programmupdate erforderlich)</source>
        <comment>IDS_21</comment>
        <translation>(file damaged or a program update is needed)</translation>
    </message>
    <message>
        <source>Hinweis: Wechsel auf   </source>
        <comment>IDS_22</comment>
        <translation>Note: switching to   </translation>
    </message>
    <message>
        <source>Der serielle Port ist nicht geöffnet! Bitte auf Aufzeichnung Starten klicken.</source>
        <comment>IDS_60</comment>
        <translation>The serial port is not open! Please click Start recording.</translation>
    </message>
    <message>
        <source>ComPort kann nicht geöffnet werden!</source>
        <comment>IDS_71</comment>
        <translation>The COM port cannot be opened!</translation>
    </message>
    <message>
        <source> **** ACHTUNG BETA SOFTWARE **** </source>
        <comment>IDS_81</comment>
        <translation> **** WARNING: BETA SOFTWARE **** </translation>
    </message>
    <message>
        <source>Wir weisen ausdrücklich darauf hin, das diese Version von Quorvix (</source>
        <comment>IDS_88</comment>
        <translation>Please note that this version of Quorvix (</translation>
    </message>
    <message>
        <source>eine Testversion ist! Bitte nutzten Sie diese Version nur wenn Sie die neuen Funktionen</source>
        <comment>IDS_89</comment>
        <translation>is a test version! Please use this version only if you want to test</translation>
    </message>
    <message>
        <source>testen möchten. Wir raten davon ab, diese Version für den &quot;produktiven&quot; Einsatz zu nutzen.</source>
        <comment>IDS_90</comment>
        <translation>the new functions. We advise against using this version for &quot;productive&quot; work.</translation>
    </message>
    <message>
        <source>Bitte informieren Sie sich im Vorfeld über die neuen Funktionen dieser Version. Wir</source>
        <comment>IDS_91</comment>
        <translation>Please read about the new functions of this version beforehand. We</translation>
    </message>
    <message>
        <source>übernehmen keinerlei Verantwortung die durch Schäten mit oder durch diese Software entstehen.</source>
        <comment>IDS_92</comment>
        <translation>accept no responsibility for any damage caused with or by this software.</translation>
    </message>
    <message>
        <source>DIE NUTZUNG ERFOLGT AUF EIGENES RISIKO !</source>
        <comment>IDS_93</comment>
        <translation>USE AT YOUR OWN RISK!</translation>
    </message>
    <message>
        <source>Das Quorvix Team</source>
        <comment>IDS_97</comment>
        <translation>The Quorvix team</translation>
    </message>
    <message>
        <source>Lade die Datei &quot;</source>
        <comment>IDS_104</comment>
        <translation>Loading the file &quot;</translation>
    </message>
    <message>
        <source>Umrechnen der gelesenen Daten ...</source>
        <comment>IDS_105</comment>
        <translation>Converting the data read ...</translation>
    </message>
    <message>
        <source>  Aufzeichnung starten</source>
        <comment>IDS_119</comment>
        <translation>  Start recording</translation>
    </message>
    <message>
        <source>  Aufzeichnung stoppen</source>
        <comment>IDS_120</comment>
        <translation>  Stop recording</translation>
    </message>
    <message>
        <source>Geänderte Aufzeichung (Grafikänderung) </source>
        <comment>IDS_123</comment>
        <translation>Changed recording (chart changed) </translation>
    </message>
    <message>
        <source>Geänderte Aufzeichung (Datenänderung) </source>
        <comment>IDS_124</comment>
        <translation>Changed recording (data changed) </translation>
    </message>
    <message>
        <source>Möchten Sie die Datei überschreiben? </source>
        <comment>IDS_143</comment>
        <translation>Do you want to overwrite the file? </translation>
    </message>
    <message>
        <source>MeasureSpeed</source>
        <comment>IDS_154</comment>
        <translation>MeasureSpeed</translation>
    </message>
    <message>
        <source>speichern ?</source>
        <comment>IDS_191</comment>
        <translation>save?</translation>
    </message>
    <message>
        <source>Port: </source>
        <comment>IDS_200</comment>
        <translation>Port: </translation>
    </message>
    <message>
        <source>Der Port wird schon von einem anderen Programm benutzt.</source>
        <comment>IDS_201</comment>
        <translation>The port is already in use by another program.</translation>
    </message>
    <message>
        <source>Keine Berechtigung für den Port. Abhilfe: den Benutzer in die Gruppe &quot;dialout&quot; aufnehmen (sudo usermod -a -G dialout BENUTZERNAME, danach neu anmelden) oder eine udev-Regel für das Gerät einrichten (Beispiel: udev/70-quorvix-hid.rules bei den Programmdaten).</source>
        <comment>IDS_202</comment>
        <translation>No permission for the port. Remedy: add the user to the group &quot;dialout&quot; (sudo usermod -a -G dialout USERNAME, then log in again) or set up a udev rule for the device (example: udev/70-quorvix-hid.rules in the program data).</translation>
    </message>
    <message>
        <source>Der Port ist nicht vorhanden (Gerät nicht angeschlossen oder Name falsch).</source>
        <comment>IDS_203</comment>
        <translation>The port does not exist (device not connected or wrong name).</translation>
    </message>
    <message>
        <source>Grund: </source>
        <comment>IDS_204</comment>
        <translation>Reason: </translation>
    </message>
    <message>
        <source>Das Gerät ist nicht mehr vorhanden, der Port wurde geschlossen. Die Aufzeichnung bleibt erhalten und kann gespeichert werden.</source>
        <comment>IDS_205</comment>
        <translation>The device is no longer present; the port was closed. The recording is kept and can be saved.</translation>
    </message>
    <message>
        <source>Gerät nicht mehr vorhanden</source>
        <comment>IDS_206</comment>
        <translation>Device no longer present</translation>
    </message>
</context>
<context>
    <name>LiveDaten</name>
    <message>
        <source>Not operation</source>
        <translation>Not operation</translation>
    </message>
    <message>
        <source>Charge mode</source>
        <translation>Charge mode</translation>
    </message>
    <message>
        <source>Discharge mode</source>
        <translation>Discharge mode</translation>
    </message>
    <message>
        <source>Delay time (between discharge and charge)</source>
        <translation>Delay time (between discharge and charge)</translation>
    </message>
    <message>
        <source>Pause time (Charger too hot)</source>
        <translation>Pause time (Charger too hot)</translation>
    </message>
    <message>
        <source>Current mode finished</source>
        <translation>Current mode finished</translation>
    </message>
    <message>
        <source>Error mode</source>
        <translation>Error mode</translation>
    </message>
    <message>
        <source>Balance mode</source>
        <translation>Balance mode</translation>
    </message>
    <message>
        <source>Tyre Heater mode</source>
        <translation>Tyre Heater mode</translation>
    </message>
    <message>
        <source>Motor mode</source>
        <translation>Motor mode</translation>
    </message>
    <message>
        <source>Sekunden</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>Spannung</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Strom</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Ladung</source>
        <translation>Charge</translation>
    </message>
    <message>
        <source>Zyklus</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>Eingangsspannung</source>
        <translation>Input voltage</translation>
    </message>
    <message>
        <source>Leistung</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Temperatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Modus</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Temperatur K1</source>
        <translation>Temperature Ch1</translation>
    </message>
    <message>
        <source>Temperatur K2</source>
        <translation>Temperature Ch2</translation>
    </message>
    <message>
        <source>Zelle 1</source>
        <translation>Cell 1</translation>
    </message>
    <message>
        <source>Zelle 2</source>
        <translation>Cell 2</translation>
    </message>
    <message>
        <source>Zelle 3</source>
        <translation>Cell 3</translation>
    </message>
    <message>
        <source>Zelle 4</source>
        <translation>Cell 4</translation>
    </message>
    <message>
        <source>Zelle 5</source>
        <translation>Cell 5</translation>
    </message>
    <message>
        <source>Zelle 6</source>
        <translation>Cell 6</translation>
    </message>
    <message>
        <source>Zelle 7</source>
        <translation>Cell 7</translation>
    </message>
    <message>
        <source>Zelle 8</source>
        <translation>Cell 8</translation>
    </message>
    <message>
        <source>Zelle 9</source>
        <translation>Cell 9</translation>
    </message>
    <message>
        <source>Zelle 10</source>
        <translation>Cell 10</translation>
    </message>
    <message>
        <source>Zelle 11</source>
        <translation>Cell 11</translation>
    </message>
    <message>
        <source>Zelle 12</source>
        <translation>Cell 12</translation>
    </message>
    <message>
        <source>Zelle 13</source>
        <translation>Cell 13</translation>
    </message>
    <message>
        <source>Zelle 14</source>
        <translation>Cell 14</translation>
    </message>
    <message>
        <source>No Operation</source>
        <translation>No Operation</translation>
    </message>
    <message>
        <source>Charge Mode</source>
        <translation>Charge Mode</translation>
    </message>
    <message>
        <source>Discharge Mode</source>
        <translation>Discharge Mode</translation>
    </message>
    <message>
        <source>Delay time</source>
        <translation>Delay time</translation>
    </message>
    <message>
        <source>Pause time (charger too hot)</source>
        <translation>Pause time (charger too hot)</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Error Mode</source>
        <translation>Error Mode</translation>
    </message>
    <message>
        <source>Balancing Mode</source>
        <translation>Balancing Mode</translation>
    </message>
    <message>
        <source>Store Mode</source>
        <translation>Store Mode</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Innenwiderstand</source>
        <translation>Internal resistance</translation>
    </message>
    <message>
        <source>TSC Ladung</source>
        <translation>TSC charge</translation>
    </message>
    <message>
        <source>Spannung K1</source>
        <translation>Voltage Ch1</translation>
    </message>
    <message>
        <source>Spannung K2</source>
        <translation>Voltage Ch2</translation>
    </message>
    <message>
        <source>Strom K1</source>
        <translation>Current Ch1</translation>
    </message>
    <message>
        <source>Strom K2</source>
        <translation>Current Ch2</translation>
    </message>
    <message>
        <source>Ladung K1</source>
        <translation>Charge Ch1</translation>
    </message>
    <message>
        <source>Ladung K2</source>
        <translation>Charge Ch2</translation>
    </message>
    <message>
        <source>Leistung K1</source>
        <translation>Power Ch1</translation>
    </message>
    <message>
        <source>Leistung K2</source>
        <translation>Power Ch2</translation>
    </message>
    <message>
        <source>Innenwiderstand 1</source>
        <translation>Internal resistance 1</translation>
    </message>
    <message>
        <source>Innenwiderstand 2</source>
        <translation>Internal resistance 2</translation>
    </message>
    <message>
        <source>TSC Ladung 1</source>
        <translation>TSC charge 1</translation>
    </message>
    <message>
        <source>TSC Ladung 2</source>
        <translation>TSC charge 2</translation>
    </message>
    <message>
        <source>Block g</source>
        <translation>Block g</translation>
    </message>
    <message>
        <source>Block h</source>
        <translation>Block h</translation>
    </message>
    <message>
        <source>Block i</source>
        <translation>Block i</translation>
    </message>
    <message>
        <source>Block m</source>
        <translation>Block m</translation>
    </message>
    <message>
        <source>Block n</source>
        <translation>Block n</translation>
    </message>
    <message>
        <source>Block o</source>
        <translation>Block o</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Strom (out)</source>
        <translation>Current (out)</translation>
    </message>
    <message>
        <source>Strom (in)</source>
        <translation>Current (in)</translation>
    </message>
    <message>
        <source>Drehzahl</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Wirkungsgrad</source>
        <translation>Efficiency</translation>
    </message>
    <message>
        <source>Ladung (out)</source>
        <translation>Charge (out)</translation>
    </message>
    <message>
        <source>Ladung (in)</source>
        <translation>Charge (in)</translation>
    </message>
    <message>
        <source>GesamtSpannung</source>
        <translation>Total voltage</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>Balanced</translation>
    </message>
    <message>
        <source>Max Value</source>
        <translation>Max value</translation>
    </message>
    <message>
        <source>Avarage Value</source>
        <translation>Average value</translation>
    </message>
    <message>
        <source>Min Value</source>
        <translation>Min value</translation>
    </message>
    <message>
        <source>Delta (Max - Min)</source>
        <translation>Delta (max - min)</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Zell Typ</source>
        <translation>Cell type</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Charge</translation>
    </message>
    <message>
        <source>Entladen</source>
        <translation>Discharge</translation>
    </message>
    <message>
        <source>Energie</source>
        <translation>Energy</translation>
    </message>
    <message>
        <source>Luftfeuchte</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Zell Spg. 1</source>
        <translation>Cell volt. 1</translation>
    </message>
    <message>
        <source>Zell Spg. 2</source>
        <translation>Cell volt. 2</translation>
    </message>
    <message>
        <source>Zell Spg. 3</source>
        <translation>Cell volt. 3</translation>
    </message>
    <message>
        <source>Zell Spg. 4</source>
        <translation>Cell volt. 4</translation>
    </message>
    <message>
        <source>Zell Spg. 5</source>
        <translation>Cell volt. 5</translation>
    </message>
    <message>
        <source>Zell Spg. 6</source>
        <translation>Cell volt. 6</translation>
    </message>
    <message>
        <source>Zellen angleichen</source>
        <translation>Balancing cells</translation>
    </message>
    <message>
        <source>Initialisierung II</source>
        <translation>Initialisation II</translation>
    </message>
    <message>
        <source>Modus noch nicht entschlüsselt (Ladeende ?)</source>
        <translation>Mode not decoded yet (end of charge?)</translation>
    </message>
    <message>
        <source>Start Entladen</source>
        <translation>Start discharge</translation>
    </message>
    <message>
        <source>Initialisierung I</source>
        <translation>Initialisation I</translation>
    </message>
    <message>
        <source>Strom hochfahren nach Messpause</source>
        <translation>Current ramping up after measuring pause</translation>
    </message>
    <message>
        <source>Spannungsmessung des Akkus</source>
        <translation>Measuring battery voltage</translation>
    </message>
    <message>
        <source>Modus noch nicht entschlüsselt</source>
        <translation>Mode not decoded yet</translation>
    </message>
    <message>
        <source>Messen</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Delta-Peak-Laden</source>
        <translation>Delta-peak charge</translation>
    </message>
    <message>
        <source>Reflex-Laden</source>
        <translation>Reflex charge</translation>
    </message>
    <message>
        <source>Senderakku-Laden</source>
        <translation>Transmitter battery charge</translation>
    </message>
    <message>
        <source>Bleiakku-Laden</source>
        <translation>Lead battery charge</translation>
    </message>
    <message>
        <source>Lithium/RAM-Laden</source>
        <translation>Lithium/RAM charge</translation>
    </message>
    <message>
        <source>Formieren</source>
        <translation>Forming</translation>
    </message>
    <message>
        <source>Entladen+Formieren</source>
        <translation>Discharge+forming</translation>
    </message>
    <message>
        <source>Entladen+DP-Laden</source>
        <translation>Discharge+DP charge</translation>
    </message>
    <message>
        <source>Entladen+Rx-Laden</source>
        <translation>Discharge+Rx charge</translation>
    </message>
    <message>
        <source>Spannung messen</source>
        <translation>Measure voltage</translation>
    </message>
    <message>
        <source>Zellen</source>
        <translation>Cells</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Antriebsmessung</source>
        <translation>Drive measurement</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Sichtbarkeit:</source>
        <translation>Visibility:</translation>
    </message>
</context>
<context>
    <name>StartupLogic</name>
    <message>
        <source>Soll die SmartInspect Console gestartet werden?</source>
        <translation>Start the SmartInspect Console?</translation>
    </message>
    <message>
        <source>Die Datei wurde umbenannt in : </source>
        <translation>The file was renamed to: </translation>
    </message>
</context>
<context>
    <name>TDevicePortLogic</name>
    <message>
        <source>Es ist mindestens eins der folgenden Probleme aufgetreten:<byte value="xd"/>
<byte value="xd"/>
- Kein COM-Port ausgewählt<byte value="xd"/>
- Der COM-Port ist nicht mehr verfügbar<byte value="xd"/>
- Kein Gerät ausgewählt<byte value="xd"/>
<byte value="xd"/>
Bitte eine entsprechende Auswahl treffen.</source>
        <translation>At least one of the following problems occurred:<byte value="xd"/>
<byte value="xd"/>
- No COM port selected<byte value="xd"/>
- The COM port is no longer available<byte value="xd"/>
- No device selected<byte value="xd"/>
<byte value="xd"/>
Please make the selection.</translation>
    </message>
    <message>
        <source>Info: Gerät / Com-Port wählen</source>
        <translation>Info: select device / COM port</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Kanal / Datensatz</source>
        <translation>Channel / data set</translation>
    </message>
    <message>
        <source>Kanal zurück</source>
        <translation>Previous channel</translation>
    </message>
    <message>
        <source>Kanal umschalten</source>
        <translation>Switch channel</translation>
    </message>
    <message>
        <source>Kanal vor</source>
        <translation>Next channel</translation>
    </message>
    <message>
        <source>Datensatz zurückblättern</source>
        <translation>Previous data set</translation>
    </message>
    <message>
        <source>Datensatz umschalten</source>
        <translation>Switch data set</translation>
    </message>
    <message>
        <source>Datensatz vorblättern</source>
        <translation>Next data set</translation>
    </message>
    <message>
        <source>Datensatz löschen</source>
        <translation>Delete data set</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Datensatz löschen ?</source>
        <translation>Delete the data set?</translation>
    </message>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Ansicht zurücksetzen</source>
        <translation>Reset view</translation>
    </message>
    <message>
        <source>Fensteransicht auswählen</source>
        <translation>Choose window layout</translation>
    </message>
    <message>
        <source>Ansicht speichern</source>
        <translation>Save view</translation>
    </message>
    <message>
        <source>Ansicht löschen</source>
        <translation>Delete view</translation>
    </message>
    <message>
        <source>Symbolleisten</source>
        <translation>Toolbars</translation>
    </message>
    <message>
        <source>Grosse Buttons</source>
        <translation>Large buttons</translation>
    </message>
    <message>
        <source>Grafik</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Tabelle</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Big Letter</source>
        <translation>Big digits</translation>
    </message>
    <message>
        <source>Analoganzeige</source>
        <translation>Analog gauges</translation>
    </message>
    <message>
        <source>Kurvenvergleich</source>
        <translation>Curve comparison</translation>
    </message>
    <message>
        <source>Objektverwaltung</source>
        <translation>Object manager</translation>
    </message>
    <message>
        <source>Live Daten</source>
        <translation>Live data</translation>
    </message>
    <message>
        <source>Messfenster</source>
        <translation>Measurements window</translation>
    </message>
    <message>
        <source>Datei Kommentar</source>
        <translation>File comment</translation>
    </message>
    <message>
        <source>Datensatz Kommentar</source>
        <translation>Data set comment</translation>
    </message>
    <message>
        <source>Zellenanzeige</source>
        <translation>Cell display</translation>
    </message>
    <message>
        <source>Layout Datei kann nicht geschrieben werden : </source>
        <translation>The layout file cannot be written: </translation>
    </message>
    <message>
        <source>Keine gültige Layout Datei !</source>
        <translation>Not a valid layout file!</translation>
    </message>
    <message>
        <source>Keine gültige Layout Datei !
</source>
        <translation>Not a valid layout file!
</translation>
    </message>
    <message>
        <source>Ordner kann nicht angelegt werden : </source>
        <translation>The folder cannot be created: </translation>
    </message>
    <message>
        <source>Ungültiger Name für die Ansicht : </source>
        <translation>Invalid name for the view: </translation>
    </message>
    <message>
        <source>Diese Ansicht kann nicht gelöscht werden !</source>
        <translation>This view cannot be deleted!</translation>
    </message>
    <message>
        <source>Ansicht kann nicht gelöscht werden : </source>
        <translation>The view cannot be deleted: </translation>
    </message>
    <message>
        <source>Tabelle als CSV...</source>
        <translation>Table as CSV...</translation>
    </message>
    <message>
        <source>CSV-Datei|*.csv;*.CSV</source>
        <translation>CSV file|*.csv;*.CSV</translation>
    </message>
    <message>
        <source>Tabelle als ASCII...</source>
        <translation>Table as ASCII...</translation>
    </message>
    <message>
        <source>ASCII-Datei|*.txt;*.TXT</source>
        <translation>ASCII file|*.txt;*.TXT</translation>
    </message>
    <message>
        <source>Tabelle als HTML...</source>
        <translation>Table as HTML...</translation>
    </message>
    <message>
        <source>HTML-Datei|*.html;*.HTML</source>
        <translation>HTML file|*.html;*.HTML</translation>
    </message>
    <message>
        <source>Tabelle als RTF...</source>
        <translation>Table as RTF...</translation>
    </message>
    <message>
        <source>RTF-Datei|*.rtf;*.RTF</source>
        <translation>RTF file|*.rtf;*.RTF</translation>
    </message>
    <message>
        <source>Tabelle als XLS (Excel)...</source>
        <translation>Table as XLS (Excel)...</translation>
    </message>
    <message>
        <source>XLS-Datei|*.xls;*.XLS</source>
        <translation>XLS file|*.xls;*.XLS</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Tabelle aktualisieren</source>
        <translation>Refresh table</translation>
    </message>
    <message>
        <source>Öffnen...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Speichern unter...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Gerätedaten importieren ...</source>
        <translation>Import device data ...</translation>
    </message>
    <message>
        <source>CSV Import ...</source>
        <translation>CSV import ...</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Zuletzt geöffnete Dateien</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Zuletzt geöffnete Objekte</source>
        <translation>Recent objects</translation>
    </message>
    <message>
        <source>Programmeinstellungen</source>
        <translation>Program settings</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Drucker einrichten</source>
        <translation>Printer setup</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Grafik Label zeigen</source>
        <translation>Show chart label</translation>
    </message>
    <message>
        <source>Rahmen anzeigen</source>
        <translation>Show frame</translation>
    </message>
    <message>
        <source>Grafik Reduzierung</source>
        <translation>Chart reduction</translation>
    </message>
    <message>
        <source>Kurveneinstellungen beibehalten</source>
        <translation>Keep curve settings</translation>
    </message>
    <message>
        <source>Messwerte</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Analog Anzeige</source>
        <translation>Analog gauges</translation>
    </message>
    <message>
        <source>3D Grafik</source>
        <translation>3D chart</translation>
    </message>
    <message>
        <source> Objektinformationen </source>
        <translation> Object information </translation>
    </message>
    <message>
        <source> zusätzliche Informationen </source>
        <translation> Additional information </translation>
    </message>
    <message>
        <source>Messkurve</source>
        <translation>Measured curve</translation>
    </message>
    <message>
        <source>eine Kurve messen</source>
        <translation>Measure one curve</translation>
    </message>
    <message>
        <source>alle Kurven messen</source>
        <translation>Measure all curves</translation>
    </message>
    <message>
        <source>Differenzmessung</source>
        <translation>Difference measurement</translation>
    </message>
    <message>
        <source>Steigung messen</source>
        <translation>Measure slope</translation>
    </message>
    <message>
        <source>auf der Kurve einrasten</source>
        <translation>Snap to the curve</translation>
    </message>
    <message>
        <source>der Maus folgen mit Messcursor</source>
        <translation>Measuring cursor follows the mouse</translation>
    </message>
    <message>
        <source>Wert an Cursor anzeigen</source>
        <translation>Show value at cursor</translation>
    </message>
    <message>
        <source>Steigungslinie anzeigen</source>
        <translation>Show slope line</translation>
    </message>
    <message>
        <source>Messcursor neu zentrieren</source>
        <translation>Re-centre measuring cursors</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Messfunktionen</source>
        <translation>Measuring</translation>
    </message>
    <message>
        <source>Datensatz</source>
        <translation>Data set</translation>
    </message>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>1 ms (experimental)</source>
        <translation>1 ms (experimental)</translation>
    </message>
    <message>
        <source>10 ms (experimental)</source>
        <translation>10 ms (experimental)</translation>
    </message>
    <message>
        <source>50 ms (experimental)</source>
        <translation>50 ms (experimental)</translation>
    </message>
    <message>
        <source>100 ms</source>
        <translation>100 ms</translation>
    </message>
    <message>
        <source>200 ms</source>
        <translation>200 ms</translation>
    </message>
    <message>
        <source>500 ms</source>
        <translation>500 ms</translation>
    </message>
    <message>
        <source>1 Sec.</source>
        <translation>1 Sec.</translation>
    </message>
    <message>
        <source>2 Sec. </source>
        <translation>2 Sec. </translation>
    </message>
    <message>
        <source>5 Sec.</source>
        <translation>5 Sec.</translation>
    </message>
    <message>
        <source>10 Sec.</source>
        <translation>10 Sec.</translation>
    </message>
    <message>
        <source>20 Sec.</source>
        <translation>20 Sec.</translation>
    </message>
    <message>
        <source>30 Sec.</source>
        <translation>30 Sec.</translation>
    </message>
    <message>
        <source>1 Min.</source>
        <translation>1 Min.</translation>
    </message>
    <message>
        <source>5 Min.</source>
        <translation>5 Min.</translation>
    </message>
    <message>
        <source>10 Min.</source>
        <translation>10 Min.</translation>
    </message>
    <message>
        <source>30 Min.</source>
        <translation>30 Min.</translation>
    </message>
    <message>
        <source>60 Min.</source>
        <translation>60 Min.</translation>
    </message>
    <message>
        <source>Achsenanzahl reduzieren</source>
        <translation>Reduce number of axes</translation>
    </message>
    <message>
        <source>Chart Refresh Reduction</source>
        <translation>Chart Refresh Reduction</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Logging Einstellungen</source>
        <translation>Logging settings</translation>
    </message>
    <message>
        <source>Nur Quorvix-Dateien (*.qxr) können geöffnet werden:</source>
        <translation>Only Quorvix files (*.qxr) can be opened:</translation>
    </message>
    <message>
        <source>Datei nicht geöffnet</source>
        <translation>File not opened</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
</context>
<context>
    <name>TForm_CDR5000_Toolbox</name>
    <message>
        <source>  harness-Version auswählen  (Terminalkabel) </source>
        <translation>  Select harness version  (terminal cable) </translation>
    </message>
    <message>
        <source>5 pin harness</source>
        <translation>5 pin harness</translation>
    </message>
    <message>
        <source>Verwenden Sie diese Option, wenn der Zellenabgriff mittels 5 pin Kabel erfolgt. Alternativ wird der Abgriff mit 7 pin Kabel vorgegeben. </source>
        <translation>Use this option when the cells are tapped with a 5 pin cable. Otherwise a 7 pin cable is assumed. </translation>
    </message>
</context>
<context>
    <name>TForm_FeigaoPowerAnalyzer_ToolBox</name>
    <message>
        <source>Aufzeichnungsintervall</source>
        <translation>Recording interval</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>TForm_GMVISCommander_ToolBox</name>
    <message>
        <source> manuelle Vorgaben </source>
        <translation> Manual settings </translation>
    </message>
    <message>
        <source>mitgeführter Stromwert (A)</source>
        <translation>Stated current (A)</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Charge</translation>
    </message>
    <message>
        <source>Entladen</source>
        <translation>Discharge</translation>
    </message>
</context>
<context>
    <name>TForm_Hyperion_Emeter_Toolbox</name>
    <message>
        <source> Kenngrösse des verwendeten Propellers </source>
        <translation> Figure of the propeller used </translation>
    </message>
    <message>
        <source>n100W-Wert [rpm]</source>
        <translation>n100W value [rpm]</translation>
    </message>
    <message>
        <source>Drehzahl des Propellers bei 100 W Wellenleistung</source>
        <translation>Propeller speed at 100 W shaft power</translation>
    </message>
    <message>
        <source>= 0: gemeldeter Wirkungsgrad wird angezeigt</source>
        <translation>= 0: the reported efficiency is shown</translation>
    </message>
    <message>
        <source>&gt; 0: Wirkungsgrad wird berechnet</source>
        <translation>&gt; 0: the efficiency is calculated</translation>
    </message>
    <message>
        <source>Weitere Vorgabewerte</source>
        <translation>Further settings</translation>
    </message>
    <message>
        <source>Strom invertieren</source>
        <translation>Invert current</translation>
    </message>
    <message>
        <source>Strom-Offsetwert BEC [mA]</source>
        <translation>Current offset BEC [mA]</translation>
    </message>
    <message>
        <source>Drehzahl-Teiler</source>
        <translation>Speed divisor</translation>
    </message>
    <message>
        <source>Anzahl Motoren</source>
        <translation>Number of motors</translation>
    </message>
    <message>
        <source>Anzahl Zellen</source>
        <translation>Number of cells</translation>
    </message>
</context>
<context>
    <name>TForm_LipoBal_Toolbox</name>
    <message>
        <source> Balance Status / Balance Zeit (Sek.) </source>
        <translation> Balance state / balance time (s) </translation>
    </message>
    <message>
        <source> Status Meldungen </source>
        <translation> Status messages </translation>
    </message>
    <message>
        <source>kommt noch :-) </source>
        <translation>coming soon :-) </translation>
    </message>
    <message>
        <source> Einstellungen </source>
        <translation> Settings </translation>
    </message>
</context>
<context>
    <name>TForm_PegasusProfi02_ToolBox</name>
    <message>
        <source> Kanal %1 </source>
        <translation> Channel %1 </translation>
    </message>
    <message>
        <source>mitgeführter Stromwert (A)</source>
        <translation>Stated current (A)</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Charge</translation>
    </message>
    <message>
        <source>Entladen</source>
        <translation>Discharge</translation>
    </message>
</context>
<context>
    <name>TForm_Pulsar_Equal_Toolbox</name>
    <message>
        <source>Balancerausgang</source>
        <translation>Balancer output</translation>
    </message>
    <message>
        <source>Wandlerauslastung [%]</source>
        <translation>Converter load [%]</translation>
    </message>
</context>
<context>
    <name>TForm_SpectraII_Toolbox</name>
    <message>
        <source> Akkutest </source>
        <translation> Battery test </translation>
    </message>
    <message>
        <source>Akkutest ausblenden</source>
        <translation>Hide battery test</translation>
    </message>
    <message>
        <source>Akkutest bei Ladestart ausblenden</source>
        <translation>Hide the battery test at the start of a charge</translation>
    </message>
    <message>
        <source>Zu Beginn eines Ladevorganges testet Spectra II den angeschlossenen Akku und startet erst danach den eigentlichen Ladevorgang. Dadurch entsteht ein zusätzlicher Datensatz, den man mit &apos;Akkutest ausblenden&apos; vermeiden kann.</source>
        <translation>At the start of a charge the Spectra II tests the connected battery and only then starts the charge itself. This makes an extra data set, which &apos;Hide battery test&apos; avoids.</translation>
    </message>
</context>
<context>
    <name>TForm_TestLogger_Toolbox</name>
    <message>
        <source>Erweiterte Einstellungen für die Berechnungen</source>
        <translation>Extended settings for the calculations</translation>
    </message>
    <message>
        <source>Strom invertieren (Entladung)</source>
        <translation>Invert current (discharge)</translation>
    </message>
    <message>
        <source>Stromoffset</source>
        <translation>Current offset</translation>
    </message>
    <message>
        <source>Anzahl Zellen</source>
        <translation>Number of cells</translation>
    </message>
    <message>
        <source>&lt;b&gt;Hinweise zu diesen Einstellungen&lt;/b&gt;&lt;br&gt;Die Werte korrigieren die aufgezeichneten Daten nachträglich und werden je Datensatz gespeichert.</source>
        <translation>&lt;b&gt;Notes on these settings&lt;/b&gt;&lt;br&gt;The values correct the recorded data afterwards and are stored per data set.</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>TGeraetPort_Form</name>
    <message>
        <source>Gerätedialog</source>
        <translation>Device dialog</translation>
    </message>
    <message>
        <source>Ladegerät</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Ladegerät mit Balancer</source>
        <translation>Charger with balancer</translation>
    </message>
    <message>
        <source>Balancer / Entlader</source>
        <translation>Balancer / discharger</translation>
    </message>
    <message>
        <source>Datenlogger</source>
        <translation>Data logger</translation>
    </message>
    <message>
        <source>GPS-Logger</source>
        <translation>GPS logger</translation>
    </message>
    <message>
        <source>Netzteil</source>
        <translation>Power supply</translation>
    </message>
    <message>
        <source>Messgerät</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>Sonstiges Gerät</source>
        <translation>Other device</translation>
    </message>
    <message>
        <source>Gerätegruppe unbekannt</source>
        <translation>Unknown device group</translation>
    </message>
    <message>
        <source>Hersteller</source>
        <translation>Vendor</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Automatisch Aufzeichnung starten</source>
        <translation>Start recording automatically</translation>
    </message>
    <message>
        <source>Automatisch Toolbox öffnen</source>
        <translation>Open toolbox automatically</translation>
    </message>
    <message>
        <source>RS232 (Seriell)</source>
        <translation>RS232 (serial)</translation>
    </message>
    <message>
        <source>Linux kompatibel</source>
        <translation>Linux compatible</translation>
    </message>
    <message>
        <source>USB (HID)</source>
        <translation>USB (HID)</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>alles auswählen</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>alles abwählen</source>
        <translation>Deselect all</translation>
    </message>
    <message>
        <source>Geräteauswahl einschränken</source>
        <translation>Limit device list</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source> (speichere Auswahl ...)</source>
        <translation> (saving selection ...)</translation>
    </message>
    <message>
        <source> (lese Geräteliste ...)</source>
        <translation> (reading device list ...)</translation>
    </message>
</context>
<context>
    <name>TGlobalSettings</name>
    <message>
        <source>Einstellungen ...</source>
        <translation>Settings ...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Allgemeine Programmeinstellungen</source>
        <translation>General program settings</translation>
    </message>
    <message>
        <source>Pfad für Logdateien</source>
        <translation>Folder for log files</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;#&quot;&gt;Einstellungen zur Objektverwaltung&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;#&quot;&gt;Object manager settings&lt;/a&gt;</translation>
    </message>
    <message>
        <source>*.QXR und *.QXO in Windows registrieren</source>
        <translation>Register *.QXR and *.QXO with the desktop</translation>
    </message>
    <message>
        <source> Programmstart </source>
        <translation> Program start </translation>
    </message>
    <message>
        <source>Port nach dem Programmstart öffnen</source>
        <translation>Open the port after the program starts</translation>
    </message>
    <message>
        <source> Aufzeichnungshandling </source>
        <translation> Recording </translation>
    </message>
    <message>
        <source>Grafik beim Aufzeichnen automatisch anzeigen</source>
        <translation>Show the chart automatically while recording</translation>
    </message>
    <message>
        <source>immer den aktuellen Datensatz anzeigen</source>
        <translation>Always show the current data set</translation>
    </message>
    <message>
        <source>Tabelle</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Tabelleneinstellungen</source>
        <translation>Table settings</translation>
    </message>
    <message>
        <source> Separator für CSV Export </source>
        <translation> Separator for CSV export </translation>
    </message>
    <message>
        <source>;  [Semikolon]</source>
        <translation>;  [semicolon]</translation>
    </message>
    <message>
        <source>,  [Komma]</source>
        <translation>,  [comma]</translation>
    </message>
    <message>
        <source>#  [Raute]</source>
        <translation>#  [hash]</translation>
    </message>
    <message>
        <source>:  [Doppelpunkt]</source>
        <translation>:  [colon]</translation>
    </message>
    <message>
        <source>_  [Tiefstrich]</source>
        <translation>_  [underscore]</translation>
    </message>
    <message>
        <source>/  [Schrägstrich]</source>
        <translation>/  [slash]</translation>
    </message>
    <message>
        <source>.  [Punkt]</source>
        <translation>.  [full stop]</translation>
    </message>
    <message>
        <source>-  [Strich]</source>
        <translation>-  [hyphen]</translation>
    </message>
    <message>
        <source>*  [Stern]</source>
        <translation>*  [asterisk]</translation>
    </message>
    <message>
        <source>spezielles Zeichen:</source>
        <translation>Other character:</translation>
    </message>
    <message>
        <source>Objektverwaltung</source>
        <translation>Object manager</translation>
    </message>
    <message>
        <source>Einstellungen zur Objektverwaltung</source>
        <translation>Object manager settings</translation>
    </message>
    <message>
        <source>Objektverwaltung verwenden</source>
        <translation>Use the object manager</translation>
    </message>
    <message>
        <source> Standardpfad für Objekte </source>
        <translation> Default folder for objects </translation>
    </message>
    <message>
        <source> Defaultaktion im Dateimanager </source>
        <translation> Default action in the file manager </translation>
    </message>
    <message>
        <source> hinzufügen </source>
        <translation> Add </translation>
    </message>
    <message>
        <source>verschieben</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source> entfernen </source>
        <translation> Remove </translation>
    </message>
    <message>
        <source>löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>verschieben nach ...</source>
        <translation>Move to ...</translation>
    </message>
    <message>
        <source>umbenennen (*.old)</source>
        <translation>Rename (*.old)</translation>
    </message>
    <message>
        <source> Defaulteinstellung für die Dateiverwaltung </source>
        <translation> Default setting of the file manager </translation>
    </message>
    <message>
        <source>nur Quorvix Dateien anzeigen</source>
        <translation>Show Quorvix files only</translation>
    </message>
    <message>
        <source>Formatierungen</source>
        <translation>Formats</translation>
    </message>
    <message>
        <source>Zeitausgabe</source>
        <translation>Time output</translation>
    </message>
    <message>
        <source>Zeit absolut ausgeben</source>
        <translation>Output absolute time</translation>
    </message>
    <message>
        <source>Grafikexport</source>
        <translation>Chart export</translation>
    </message>
    <message>
        <source>Dateiname mit Pfad</source>
        <translation>File name with folder</translation>
    </message>
    <message>
        <source>Datum ausgeben</source>
        <translation>Output date</translation>
    </message>
    <message>
        <source>Uhrzeit ausgeben</source>
        <translation>Output time of day</translation>
    </message>
    <message>
        <source>Dateiname ausgeben</source>
        <translation>Output file name</translation>
    </message>
    <message>
        <source>Auswahl der Schriftart</source>
        <translation>Choose font</translation>
    </message>
    <message>
        <source> Big Letters Schriftart </source>
        <translation> Big digits font </translation>
    </message>
    <message>
        <source> Grafik Label Schriftart </source>
        <translation> Chart label font </translation>
    </message>
    <message>
        <source>Transparenz</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Transparenz für Dialoge / Toolboxen freigeben</source>
        <translation>Allow transparency for dialogs / toolboxes</translation>
    </message>
    <message>
        <source>Transparenz zu Beginn:</source>
        <translation>Initial transparency:</translation>
    </message>
    <message>
        <source>Messpausen</source>
        <translation>Measuring pauses</translation>
    </message>
    <message>
        <source>Messpausen Einstellungen</source>
        <translation>Measuring pause settings</translation>
    </message>
    <message>
        <source>Messpausen (bei Strom = 0) ausblenden</source>
        <translation>Hide measuring pauses (current = 0)</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>Autosave verwenden</source>
        <translation>Use AutoSave</translation>
    </message>
    <message>
        <source>Backup Datei anlegen</source>
        <translation>Create backup file</translation>
    </message>
    <message>
        <source>Minutenabstand zwischen dem Autosave</source>
        <translation>Minutes between AutoSaves</translation>
    </message>
    <message>
        <source>Webserver</source>
        <translation>Web server</translation>
    </message>
    <message>
        <source>Webserver (Experimentell !!)</source>
        <translation>Web server (experimental!)</translation>
    </message>
    <message>
        <source>Webserver aktivieren</source>
        <translation>Enable web server</translation>
    </message>
    <message>
        <source>Benutzer kann die Aufzeichnung stoppen</source>
        <translation>User may stop the recording</translation>
    </message>
    <message>
        <source>IP Adresse des Servers (IPv4)</source>
        <translation>IP address of the server (IPv4)</translation>
    </message>
    <message>
        <source>IP Port des Servers (1 .. 65535)</source>
        <translation>IP port of the server (1 .. 65535)</translation>
    </message>
    <message>
        <source>Passthrough Output</source>
        <translation>Passthrough output</translation>
    </message>
    <message>
        <source>Passthrough Output (Experimentell !!)</source>
        <translation>Passthrough output (experimental!)</translation>
    </message>
    <message>
        <source>Passthrough Activate</source>
        <translation>Activate passthrough</translation>
    </message>
    <message>
        <source>Externer Widerstand</source>
        <translation>External resistor</translation>
    </message>
    <message>
        <source>Entladewiderstand bei der Stromberechnung berücksichtigen</source>
        <translation>Include the discharge resistor in the current calculation</translation>
    </message>
    <message>
        <source>mOhm</source>
        <translation>mOhm</translation>
    </message>
    <message>
        <source>Verzeichnis auswählen</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>You can only start the Passtrough function if the main port <byte value="xd"/>
in Quorvix is closed. Deactivate the recording and try again.</source>
        <translation>You can only start the Passtrough function if the main port <byte value="xd"/>
in Quorvix is closed. Deactivate the recording and try again.</translation>
    </message>
    <message>
        <source>Quorvix Main Port active!</source>
        <translation>Quorvix Main Port active!</translation>
    </message>
    <message>
        <source>You choose the port: </source>
        <translation>You choose the port: </translation>
    </message>
    <message>
        <source>Quorvix uses the port : </source>
        <translation>Quorvix uses the port : </translation>
    </message>
    <message>
        <source>Please confirm that the port are not the same (would result in conflicts). </source>
        <translation>Please confirm that the port are not the same (would result in conflicts). </translation>
    </message>
    <message>
        <source>OK - Use the selected port</source>
        <translation>OK - Use the selected port</translation>
    </message>
    <message>
        <source>CANCEL - Select another port</source>
        <translation>CANCEL - Select another port</translation>
    </message>
    <message>
        <source>Confirm your portselection</source>
        <translation>Confirm your portselection</translation>
    </message>
    <message>
        <source>There was a problem with the selected Passthrough port. <byte value="xd"/>
Maybe you use the same port as the Quorvix mainport. <byte value="xd"/>
<byte value="xd"/>
Select a different port and try again.</source>
        <translation>There was a problem with the selected Passthrough port. <byte value="xd"/>
Maybe you use the same port as the Quorvix mainport. <byte value="xd"/>
<byte value="xd"/>
Select a different port and try again.</translation>
    </message>
    <message>
        <source>Port: </source>
        <translation>Port: </translation>
    </message>
    <message>
        <source>Problem with the selected port</source>
        <translation>Problem with the selected port</translation>
    </message>
</context>
<context>
    <name>TQXApp</name>
    <message>
        <source>Tabelle hat keinen Inhalt!</source>
        <translation>The table is empty!</translation>
    </message>
    <message>
        <source>Die Datei %1 existiert bereits. Überschreiben?</source>
        <translation>The file %1 already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Die Tabelle hat mehr als %1 Zeilen. Die XLS-Datei enthält nur die ersten %1 Zeilen.</source>
        <translation>The table has more than %1 rows. The XLS file holds only the first %1 rows.</translation>
    </message>
    <message>
        <source>Datei kann nicht geschrieben werden:
%1</source>
        <translation>The file cannot be written:
%1</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Gerät / Port wählen ...</source>
        <translation>Choose device / port ...</translation>
    </message>
    <message>
        <source>Port schließen</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>Port öffnen, keine Aufzeichnung</source>
        <translation>Open port, no recording</translation>
    </message>
    <message>
        <source>Port öffnen, Aufzeichnung</source>
        <translation>Open port, recording</translation>
    </message>
    <message>
        <source>Google Earth Export (KML)</source>
        <translation>Google Earth export (KML)</translation>
    </message>
    <message>
        <source>No KML export for this device !</source>
        <translation>No KML export for this device!</translation>
    </message>
    <message>
        <source>Google Earth *.kml|*.kml; *.KML</source>
        <translation>Google Earth *.kml|*.kml; *.KML</translation>
    </message>
    <message>
        <source>Aufzeichnung</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>geöffnet</source>
        <translation>open</translation>
    </message>
    <message>
        <source>geschlossen</source>
        <translation>closed</translation>
    </message>
    <message>
        <source>aufgezeichnet</source>
        <translation>recorded</translation>
    </message>
    <message>
        <source>ungültig</source>
        <translation>invalid</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>error</translation>
    </message>
    <message>
        <source>nicht aufgezeichnet</source>
        <translation>not recorded</translation>
    </message>
    <message>
        <source>Port: %1  %2</source>
        <translation>Port: %1  %2</translation>
    </message>
    <message>
        <source>Geräte Toolbox...</source>
        <translation>Device toolbox...</translation>
    </message>
</context>
<context>
    <name>TQXEvaluation</name>
    <message>
        <source>Kanal </source>
        <translation>Channel </translation>
    </message>
</context>
<context>
    <name>TQXLogViews</name>
    <message>
        <source>Empfang Logging</source>
        <translation>Receive log</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Zeilen</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>Alles markieren</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>CleanUp starten</source>
        <translation>Start CleanUp</translation>
    </message>
    <message>
        <source>MemINI betrachten</source>
        <translation>View MemINI</translation>
    </message>
    <message>
        <source>öffne Userverzeichnis</source>
        <translation>Open user folder</translation>
    </message>
    <message>
        <source>öffne Geräte Verzeichnis</source>
        <translation>Open device folder</translation>
    </message>
    <message>
        <source>öffne Debug Verzeichnis</source>
        <translation>Open debug folder</translation>
    </message>
    <message>
        <source>öffne Templates Desktop Verzeichnis</source>
        <translation>Open desktop templates folder</translation>
    </message>
    <message>
        <source>öffne Templates Grafik Verzeichnis</source>
        <translation>Open chart templates folder</translation>
    </message>
    <message>
        <source>öffne Log Verzeichnis</source>
        <translation>Open log folder</translation>
    </message>
    <message>
        <source>Kein Default Pfad gesetzt!</source>
        <translation>No default folder set!</translation>
    </message>
    <message>
        <source>CleanUp kann nicht gestartet werden:
%1</source>
        <translation>CleanUp cannot be started:
%1</translation>
    </message>
</context>
<context>
    <name>TQXPowerCube</name>
    <message>
        <source>Es wird das U Kommando zum Lader gesendet um den internen Speicher auszulesen.</source>
        <translation>The U command is being sent to the charger to read out its internal memory.</translation>
    </message>
</context>
<context>
    <name>TQXReceiver</name>
    <message>
        <source>Bitte zum Gerät einen Port wählen !</source>
        <translation>Please select a port for the device!</translation>
    </message>
</context>
<context>
    <name>TQXRecordingFiles</name>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Quorvix-Aufzeichnung|*.qxr;*.QXR|Quorvix-Backup|*.bak;*.BAK|Alle Dateien|*.*</source>
        <translation>Quorvix recording|*.qxr;*.QXR|Quorvix backup|*.bak;*.BAK|All files|*.*</translation>
    </message>
    <message>
        <source>Der Gerätename der Aufzeichnung &quot;%1&quot; ist kein gültiger Dateiname.</source>
        <translation>The device name &quot;%1&quot; of the recording is not a valid file name.</translation>
    </message>
    <message>
        <source>Möchten Sie den Ordner mit der BAK Datei öffnen?</source>
        <translation>Do you want to open the folder with the BAK file?</translation>
    </message>
    <message>
        <source>Quorvix konnte die Temp-Datei nicht erfolgreich speichern!</source>
        <translation>Quorvix could not save the temporary file!</translation>
    </message>
    <message>
        <source>Bitte benutzen Sie die Temp-BAK-Datei als Recovery !</source>
        <translation>Please use the temporary BAK file to recover!</translation>
    </message>
    <message>
        <source>Quorvix konnte die Datei nicht erfolgreich speichern!</source>
        <translation>Quorvix could not save the file!</translation>
    </message>
    <message>
        <source>Bitte benutzen Sie die BAK-Datei als Recovery !</source>
        <translation>Please use the BAK file to recover!</translation>
    </message>
    <message>
        <source>Gerätedaten importieren</source>
        <translation>Import device data</translation>
    </message>
    <message>
        <source>Alle Dateien|*.*;*.*|Text|*.txt;*.TXT|CSV|*.csv;*.CSV</source>
        <translation>All files|*.*;*.*|Text|*.txt;*.TXT|CSV|*.csv;*.CSV</translation>
    </message>
    <message>
        <source>kann nicht gelesen werden (zu groß oder gesperrt).</source>
        <translation>cannot be read (too large or locked).</translation>
    </message>
    <message>
        <source>Speichern unter</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Quorvix Datei (*.qxr)|*.qxr;*.QXR</source>
        <translation>Quorvix file (*.qxr)|*.qxr;*.QXR</translation>
    </message>
</context>
<context>
    <name>TQXToolboxFrame</name>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Geänderte Einstellungen übernehmen ?</source>
        <translation>Apply the changed settings?</translation>
    </message>
</context>
<context>
    <name>TSplashScreenForm</name>
    <message>
        <source>Quorvix wird ohne Gewähr zur Verfügung gestellt.</source>
        <translation>Quorvix is provided without warranty.</translation>
    </message>
    <message>
        <source>Für Schäden an Akkus und Geräten wird nicht gehaftet.</source>
        <translation>No liability is accepted for damage to batteries and devices.</translation>
    </message>
    <message>
        <source>Weitergabe nur unverändert und kostenlos.</source>
        <translation>Pass it on only unchanged and free of charge.</translation>
    </message>
    <message>
        <source>Quorvix Webseite aufrufen</source>
        <translation>Open the Quorvix website</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Infofenster schließen</source>
        <translation>Close the information window</translation>
    </message>
    <message>
        <source>Bild kann nicht geladen werden : </source>
        <translation>The picture cannot be loaded: </translation>
    </message>
    <message>
        <source>Speicherbelastung: %1 kB (%2 MB)</source>
        <translation>Memory usage: %1 kB (%2 MB)</translation>
    </message>
</context>
<context>
    <name>TypeFramings</name>
    <message>
        <source>Speicher gelöscht !</source>
        <translation>Memory cleared!</translation>
    </message>
    <message>
        <source>ERROR: Speicher löschen nicht erfolgreich !</source>
        <translation>ERROR: clearing the memory failed!</translation>
    </message>
</context>
</TS>
