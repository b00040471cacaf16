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
    <name>CleanUp</name>
    <message>
        <source>Geräte Verzeichnis leeren (*.INI, *.JPG)</source>
        <translation>Empty the device folder (*.INI, *.JPG)</translation>
    </message>
    <message>
        <source>Debug Verzeichnis leeren (*.LSI)</source>
        <translation>Empty the debug folder (*.LSI)</translation>
    </message>
    <message>
        <source>Templates Desktop Verzeichnis leeren (*.QXD, *.PNG)</source>
        <translation>Empty the desktop templates folder (*.QXD, *.PNG)</translation>
    </message>
    <message>
        <source>Templates Grafik Verzeichnis leeren (*.QXT)</source>
        <translation>Empty the chart templates folder (*.QXT)</translation>
    </message>
    <message>
        <source>WebServer Verzeichnis leeren</source>
        <translation>Empty the web server folder</translation>
    </message>
    <message>
        <source>Datei DesktopDefault.qxd löschen</source>
        <translation>Delete the file DesktopDefault.qxd</translation>
    </message>
    <message>
        <source>Datei DesktopWork.qxd löschen</source>
        <translation>Delete the file DesktopWork.qxd</translation>
    </message>
    <message>
        <source>Datei Settings.xml löschen</source>
        <translation>Delete the file Settings.xml</translation>
    </message>
</context>
<context>
    <name>CrashReport</name>
    <message>
        <source>Es ist eine Exception aufgetreten !</source>
        <translation>An exception has occurred!</translation>
    </message>
    <message>
        <source>unbekannte Exception</source>
        <translation>unknown exception</translation>
    </message>
</context>
<context>
    <name>DatasetDisplay</name>
    <message>
        <source>Datensatz-Hinweis: Wechsel von Kanal%1 auf Kanal%2</source>
        <translation>Data set note: switching from channel %1 to channel %2</translation>
    </message>
    <message>
        <source>Datensatz ohne Grafikdaten</source>
        <translation>Data set without graphic data</translation>
    </message>
    <message>
        <source>Seriennr.: </source>
        <translation>Serial no.: </translation>
    </message>
</context>
<context>
    <name>DeviceFile</name>
    <message>
        <source>Datum, Zeit</source>
        <translation>Date, time</translation>
    </message>
    <message>
        <source>A1</source>
        <translation>A1</translation>
    </message>
    <message>
        <source>A1 Temp</source>
        <translation>A1 Temp</translation>
    </message>
    <message>
        <source>A1 Temp.</source>
        <translation>A1 Temp.</translation>
    </message>
    <message>
        <source>A2</source>
        <translation>A2</translation>
    </message>
    <message>
        <source>A2 Temp</source>
        <translation>A2 Temp</translation>
    </message>
    <message>
        <source>A3</source>
        <translation>A3</translation>
    </message>
    <message>
        <source>A3 Temp</source>
        <translation>A3 Temp</translation>
    </message>
    <message>
        <source>ACC Nick</source>
        <translation>ACC pitch</translation>
    </message>
    <message>
        <source>ACC Roll</source>
        <translation>ACC Roll</translation>
    </message>
    <message>
        <source>ACC Z</source>
        <translation>ACC Z</translation>
    </message>
    <message>
        <source>AD1</source>
        <translation>AD1</translation>
    </message>
    <message>
        <source>Accu load</source>
        <translation>Accu load</translation>
    </message>
    <message>
        <source>Accu unload</source>
        <translation>Accu unload</translation>
    </message>
    <message>
        <source>Akku Temperatur</source>
        <translation>Battery temperature</translation>
    </message>
    <message>
        <source>Akku Widerstand</source>
        <translation>Battery resistance</translation>
    </message>
    <message>
        <source>Akkuspannung</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Analog</source>
        <translation>Analog</translation>
    </message>
    <message>
        <source>Analog 1</source>
        <translation>Analog 1</translation>
    </message>
    <message>
        <source>Analog 10</source>
        <translation>Analog 10</translation>
    </message>
    <message>
        <source>Analog 11</source>
        <translation>Analog 11</translation>
    </message>
    <message>
        <source>Analog 12</source>
        <translation>Analog 12</translation>
    </message>
    <message>
        <source>Analog 13</source>
        <translation>Analog 13</translation>
    </message>
    <message>
        <source>Analog 14</source>
        <translation>Analog 14</translation>
    </message>
    <message>
        <source>Analog 15</source>
        <translation>Analog 15</translation>
    </message>
    <message>
        <source>Analog 16</source>
        <translation>Analog 16</translation>
    </message>
    <message>
        <source>Analog 17</source>
        <translation>Analog 17</translation>
    </message>
    <message>
        <source>Analog 18</source>
        <translation>Analog 18</translation>
    </message>
    <message>
        <source>Analog 19</source>
        <translation>Analog 19</translation>
    </message>
    <message>
        <source>Analog 2</source>
        <translation>Analog 2</translation>
    </message>
    <message>
        <source>Analog 20</source>
        <translation>Analog 20</translation>
    </message>
    <message>
        <source>Analog 21</source>
        <translation>Analog 21</translation>
    </message>
    <message>
        <source>Analog 22</source>
        <translation>Analog 22</translation>
    </message>
    <message>
        <source>Analog 23</source>
        <translation>Analog 23</translation>
    </message>
    <message>
        <source>Analog 24</source>
        <translation>Analog 24</translation>
    </message>
    <message>
        <source>Analog 25</source>
        <translation>Analog 25</translation>
    </message>
    <message>
        <source>Analog 26</source>
        <translation>Analog 26</translation>
    </message>
    <message>
        <source>Analog 27</source>
        <translation>Analog 27</translation>
    </message>
    <message>
        <source>Analog 28</source>
        <translation>Analog 28</translation>
    </message>
    <message>
        <source>Analog 29</source>
        <translation>Analog 29</translation>
    </message>
    <message>
        <source>Analog 3</source>
        <translation>Analog 3</translation>
    </message>
    <message>
        <source>Analog 30</source>
        <translation>Analog 30</translation>
    </message>
    <message>
        <source>Analog 31</source>
        <translation>Analog 31</translation>
    </message>
    <message>
        <source>Analog 32</source>
        <translation>Analog 32</translation>
    </message>
    <message>
        <source>Analog 4</source>
        <translation>Analog 4</translation>
    </message>
    <message>
        <source>Analog 5</source>
        <translation>Analog 5</translation>
    </message>
    <message>
        <source>Analog 6</source>
        <translation>Analog 6</translation>
    </message>
    <message>
        <source>Analog 7</source>
        <translation>Analog 7</translation>
    </message>
    <message>
        <source>Analog 8</source>
        <translation>Analog 8</translation>
    </message>
    <message>
        <source>Analog 9</source>
        <translation>Analog 9</translation>
    </message>
    <message>
        <source>Ausgangsspannung</source>
        <translation>Output voltage</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>Balanced</translation>
    </message>
    <message>
        <source>Batterie Spannung</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Beschleunigung X</source>
        <translation>Acceleration X</translation>
    </message>
    <message>
        <source>Beschleunigung Y</source>
        <translation>Acceleration Y</translation>
    </message>
    <message>
        <source>Beschleunigung Z</source>
        <translation>Acceleration Z</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>Cell 1</source>
        <translation>Cell 1</translation>
    </message>
    <message>
        <source>Cell 2</source>
        <translation>Cell 2</translation>
    </message>
    <message>
        <source>Cell 3</source>
        <translation>Cell 3</translation>
    </message>
    <message>
        <source>Cell 4</source>
        <translation>Cell 4</translation>
    </message>
    <message>
        <source>Cell 5</source>
        <translation>Cell 5</translation>
    </message>
    <message>
        <source>Cell 6</source>
        <translation>Cell 6</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Delta</translation>
    </message>
    <message>
        <source>Drehzahl</source>
        <translation>Speed (rpm)</translation>
    </message>
    <message>
        <source>Eingangsspannung</source>
        <translation>Input voltage</translation>
    </message>
    <message>
        <source>Eingangsspannung K1</source>
        <translation>Input voltage Ch1</translation>
    </message>
    <message>
        <source>Eingangsspannung K2</source>
        <translation>Input voltage Ch2</translation>
    </message>
    <message>
        <source>Empfängerspannung</source>
        <translation>Receiver voltage</translation>
    </message>
    <message>
        <source>Energie</source>
        <translation>Energy</translation>
    </message>
    <message>
        <source>Ext. Temperatur</source>
        <translation>Ext. temperature</translation>
    </message>
    <message>
        <source>Feuchte 1</source>
        <translation>Humidity 1</translation>
    </message>
    <message>
        <source>Feuchte 2</source>
        <translation>Humidity 2</translation>
    </message>
    <message>
        <source>Feuchte 3</source>
        <translation>Humidity 3</translation>
    </message>
    <message>
        <source>Feuchte 4</source>
        <translation>Humidity 4</translation>
    </message>
    <message>
        <source>Feuchte 5</source>
        <translation>Humidity 5</translation>
    </message>
    <message>
        <source>Feuchte 6</source>
        <translation>Humidity 6</translation>
    </message>
    <message>
        <source>Feuchte 7</source>
        <translation>Humidity 7</translation>
    </message>
    <message>
        <source>Feuchte 8</source>
        <translation>Humidity 8</translation>
    </message>
    <message>
        <source>Feuchte Kombi</source>
        <translation>Humidity combined</translation>
    </message>
    <message>
        <source>GPS Geschwindigkeit</source>
        <translation>GPS speed</translation>
    </message>
    <message>
        <source>GPS Höhe</source>
        <translation>GPS altitude</translation>
    </message>
    <message>
        <source>Gas</source>
        <translation>Gas</translation>
    </message>
    <message>
        <source>GesamtSpannung</source>
        <translation>Total voltage</translation>
    </message>
    <message>
        <source>Gesamtspannung</source>
        <translation>Total voltage</translation>
    </message>
    <message>
        <source>Geschwindigkeit</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Gyro Gier</source>
        <translation>Gyro yaw</translation>
    </message>
    <message>
        <source>Gyro Nick</source>
        <translation>Gyro pitch</translation>
    </message>
    <message>
        <source>Gyro Roll</source>
        <translation>Gyro roll</translation>
    </message>
    <message>
        <source>HDOP</source>
        <translation>HDOP</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Impuls_RC</source>
        <translation>Pulse RC</translation>
    </message>
    <message>
        <source>Innenwiderstand</source>
        <translation>Internal resistance</translation>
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
        <source>Innenwiderstand K1</source>
        <translation>Internal resistance Ch1</translation>
    </message>
    <message>
        <source>Innenwiderstand K2</source>
        <translation>Internal resistance Ch2</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Int. Temperatur</source>
        <translation>Int. temperature</translation>
    </message>
    <message>
        <source>Integral Nick</source>
        <translation>Integral pitch</translation>
    </message>
    <message>
        <source>Integral Roll</source>
        <translation>Integral roll</translation>
    </message>
    <message>
        <source>Kapazität</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>Kurs</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>Kühlkörper</source>
        <translation>Heat sink</translation>
    </message>
    <message>
        <source>Lade Spannung</source>
        <translation>Charge voltage</translation>
    </message>
    <message>
        <source>Ladung</source>
        <translation>Charge</translation>
    </message>
    <message>
        <source>Ladung (in)</source>
        <translation>Charge (in)</translation>
    </message>
    <message>
        <source>Ladung (out)</source>
        <translation>Charge (out)</translation>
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
        <source>Last Spannung</source>
        <translation>Load voltage</translation>
    </message>
    <message>
        <source>Lastspannung</source>
        <translation>Load voltage</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Leerlauf Spannung</source>
        <translation>Open-circuit voltage</translation>
    </message>
    <message>
        <source>Leerlaufspannung</source>
        <translation>Open-circuit voltage</translation>
    </message>
    <message>
        <source>Leistung</source>
        <translation>Power</translation>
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
        <source>Leistung Limit</source>
        <translation>Power limit</translation>
    </message>
    <message>
        <source>Lipo Z1</source>
        <translation>Lipo C1</translation>
    </message>
    <message>
        <source>Lipo Z10</source>
        <translation>Lipo C10</translation>
    </message>
    <message>
        <source>Lipo Z11</source>
        <translation>Lipo C11</translation>
    </message>
    <message>
        <source>Lipo Z12</source>
        <translation>Lipo C12</translation>
    </message>
    <message>
        <source>Lipo Z2</source>
        <translation>Lipo C2</translation>
    </message>
    <message>
        <source>Lipo Z3</source>
        <translation>Lipo C3</translation>
    </message>
    <message>
        <source>Lipo Z4</source>
        <translation>Lipo C4</translation>
    </message>
    <message>
        <source>Lipo Z5</source>
        <translation>Lipo C5</translation>
    </message>
    <message>
        <source>Lipo Z6</source>
        <translation>Lipo C6</translation>
    </message>
    <message>
        <source>Lipo Z7</source>
        <translation>Lipo C7</translation>
    </message>
    <message>
        <source>Lipo Z8</source>
        <translation>Lipo C8</translation>
    </message>
    <message>
        <source>Lipo Z9</source>
        <translation>Lipo C9</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Luftdruck</source>
        <translation>Air pressure</translation>
    </message>
    <message>
        <source>Luftfeuchte</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Messwert 3</source>
        <translation>Reading 3</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Mittelwert</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Motor HL/L</source>
        <translation>Motor RL/L</translation>
    </message>
    <message>
        <source>Motor HR/H</source>
        <translation>Motor RR/B</translation>
    </message>
    <message>
        <source>Motor VL/V</source>
        <translation>Motor FL/F</translation>
    </message>
    <message>
        <source>Motor VR/R</source>
        <translation>Motor FR/R</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>Neigung X</source>
        <translation>Tilt X</translation>
    </message>
    <message>
        <source>Neigung Y</source>
        <translation>Tilt Y</translation>
    </message>
    <message>
        <source>Neigung Z</source>
        <translation>Tilt Z</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>PDOP</source>
        <translation>PDOP</translation>
    </message>
    <message>
        <source>PWM</source>
        <translation>PWM</translation>
    </message>
    <message>
        <source>Peakspannung</source>
        <translation>Peak voltage</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Pulsbreite</source>
        <translation>Pulse width</translation>
    </message>
    <message>
        <source>Pulsperiode</source>
        <translation>Pulse period</translation>
    </message>
    <message>
        <source>Regen</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>Regen seit 7 Uhr</source>
        <translation>Rain since 7 am</translation>
    </message>
    <message>
        <source>Regenrate</source>
        <translation>Rain rate</translation>
    </message>
    <message>
        <source>Regenzähler</source>
        <translation>Rain counter</translation>
    </message>
    <message>
        <source>Reserve</source>
        <translation>Reserve</translation>
    </message>
    <message>
        <source>Rest - Soll</source>
        <translation>Remaining - target</translation>
    </message>
    <message>
        <source>Restladung</source>
        <translation>Remaining charge</translation>
    </message>
    <message>
        <source>Ri/Zelle</source>
        <translation>Ri/cell</translation>
    </message>
    <message>
        <source>SMGPS 1</source>
        <translation>SMGPS 1</translation>
    </message>
    <message>
        <source>SMGPS 2</source>
        <translation>SMGPS 2</translation>
    </message>
    <message>
        <source>SMGPS 3</source>
        <translation>SMGPS 3</translation>
    </message>
    <message>
        <source>SMGPS 4</source>
        <translation>SMGPS 4</translation>
    </message>
    <message>
        <source>SMGPS 5</source>
        <translation>SMGPS 5</translation>
    </message>
    <message>
        <source>SMGPS 6</source>
        <translation>SMGPS 6</translation>
    </message>
    <message>
        <source>Satelliten</source>
        <translation>Satellites</translation>
    </message>
    <message>
        <source>Servo in</source>
        <translation>Servo in</translation>
    </message>
    <message>
        <source>Servo out</source>
        <translation>Servo out</translation>
    </message>
    <message>
        <source>Slope</source>
        <translation>Slope</translation>
    </message>
    <message>
        <source>Spannung</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Spannung 2</source>
        <translation>Voltage 2</translation>
    </message>
    <message>
        <source>Spannung Akku</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Spannung BEC</source>
        <translation>BEC voltage</translation>
    </message>
    <message>
        <source>Spannung Empfänger</source>
        <translation>Receiver voltage</translation>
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
        <source>Spannung Limit</source>
        <translation>Voltage limit</translation>
    </message>
    <message>
        <source>Spannung [V]</source>
        <translation>Voltage [V]</translation>
    </message>
    <message>
        <source>Spg./Zelle</source>
        <translation>Volt./cell</translation>
    </message>
    <message>
        <source>Steigen</source>
        <translation>Climb</translation>
    </message>
    <message>
        <source>Steigung</source>
        <translation>Climb rate</translation>
    </message>
    <message>
        <source>Strom</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Strom (in)</source>
        <translation>Current (in)</translation>
    </message>
    <message>
        <source>Strom (out)</source>
        <translation>Current (out)</translation>
    </message>
    <message>
        <source>Strom BEC</source>
        <translation>BEC current</translation>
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
        <source>Strom Limit</source>
        <translation>Current limit</translation>
    </message>
    <message>
        <source>Strom Motor</source>
        <translation>Motor current</translation>
    </message>
    <message>
        <source>TSC Ladung</source>
        <translation>TSC charge</translation>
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
        <source>TSC Ladung K1</source>
        <translation>TSC charge Ch1</translation>
    </message>
    <message>
        <source>TSC Ladung K2</source>
        <translation>TSC charge Ch2</translation>
    </message>
    <message>
        <source>TempOut</source>
        <translation>TempOut</translation>
    </message>
    <message>
        <source>Temperatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Temperatur 1</source>
        <translation>Temperature 1</translation>
    </message>
    <message>
        <source>Temperatur 2</source>
        <translation>Temperature 2</translation>
    </message>
    <message>
        <source>Temperatur 3</source>
        <translation>Temperature 3</translation>
    </message>
    <message>
        <source>Temperatur 4</source>
        <translation>Temperature 4</translation>
    </message>
    <message>
        <source>Temperatur 5</source>
        <translation>Temperature 5</translation>
    </message>
    <message>
        <source>Temperatur 6</source>
        <translation>Temperature 6</translation>
    </message>
    <message>
        <source>Temperatur 7</source>
        <translation>Temperature 7</translation>
    </message>
    <message>
        <source>Temperatur 8</source>
        <translation>Temperature 8</translation>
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
        <source>Temperatur Kombi</source>
        <translation>Temperature combined</translation>
    </message>
    <message>
        <source>Temperatur Steller</source>
        <translation>Controller temperature</translation>
    </message>
    <message>
        <source>Temperatur [°C]</source>
        <translation>Temperature [°C]</translation>
    </message>
    <message>
        <source>Temperatur extern</source>
        <translation>External temperature</translation>
    </message>
    <message>
        <source>Temperatur extern 1</source>
        <translation>External temperature 1</translation>
    </message>
    <message>
        <source>Temperatur extern 2</source>
        <translation>External temperature 2</translation>
    </message>
    <message>
        <source>Temperatur extern 3</source>
        <translation>External temperature 3</translation>
    </message>
    <message>
        <source>Temperatur intern</source>
        <translation>Internal temperature</translation>
    </message>
    <message>
        <source>UniLog 1</source>
        <translation>UniLog 1</translation>
    </message>
    <message>
        <source>UniLog 2</source>
        <translation>UniLog 2</translation>
    </message>
    <message>
        <source>UniLog 3</source>
        <translation>UniLog 3</translation>
    </message>
    <message>
        <source>UniLog 4</source>
        <translation>UniLog 4</translation>
    </message>
    <message>
        <source>UniLog 5</source>
        <translation>UniLog 5</translation>
    </message>
    <message>
        <source>UniLog 6</source>
        <translation>UniLog 6</translation>
    </message>
    <message>
        <source>UniLog 7</source>
        <translation>UniLog 7</translation>
    </message>
    <message>
        <source>UniLog 8</source>
        <translation>UniLog 8</translation>
    </message>
    <message>
        <source>UniLog 9</source>
        <translation>UniLog 9</translation>
    </message>
    <message>
        <source>User Daten 1</source>
        <translation>User data 1</translation>
    </message>
    <message>
        <source>User Daten 2</source>
        <translation>User data 2</translation>
    </message>
    <message>
        <source>User Daten 3</source>
        <translation>User data 3</translation>
    </message>
    <message>
        <source>User Daten 4</source>
        <translation>User data 4</translation>
    </message>
    <message>
        <source>User Daten 5</source>
        <translation>User data 5</translation>
    </message>
    <message>
        <source>User Daten 6</source>
        <translation>User data 6</translation>
    </message>
    <message>
        <source>V-Sgp.</source>
        <translation>Supply V</translation>
    </message>
    <message>
        <source>VDOP</source>
        <translation>VDOP</translation>
    </message>
    <message>
        <source>Waage</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Wert 1</source>
        <translation>Value 1</translation>
    </message>
    <message>
        <source>Wert 10</source>
        <translation>Value 10</translation>
    </message>
    <message>
        <source>Wert 11</source>
        <translation>Value 11</translation>
    </message>
    <message>
        <source>Wert 12</source>
        <translation>Value 12</translation>
    </message>
    <message>
        <source>Wert 13</source>
        <translation>Value 13</translation>
    </message>
    <message>
        <source>Wert 14</source>
        <translation>Value 14</translation>
    </message>
    <message>
        <source>Wert 15</source>
        <translation>Value 15</translation>
    </message>
    <message>
        <source>Wert 16</source>
        <translation>Value 16</translation>
    </message>
    <message>
        <source>Wert 17</source>
        <translation>Value 17</translation>
    </message>
    <message>
        <source>Wert 18</source>
        <translation>Value 18</translation>
    </message>
    <message>
        <source>Wert 19</source>
        <translation>Value 19</translation>
    </message>
    <message>
        <source>Wert 2</source>
        <translation>Value 2</translation>
    </message>
    <message>
        <source>Wert 20</source>
        <translation>Value 20</translation>
    </message>
    <message>
        <source>Wert 21</source>
        <translation>Value 21</translation>
    </message>
    <message>
        <source>Wert 22</source>
        <translation>Value 22</translation>
    </message>
    <message>
        <source>Wert 23</source>
        <translation>Value 23</translation>
    </message>
    <message>
        <source>Wert 24</source>
        <translation>Value 24</translation>
    </message>
    <message>
        <source>Wert 25</source>
        <translation>Value 25</translation>
    </message>
    <message>
        <source>Wert 26</source>
        <translation>Value 26</translation>
    </message>
    <message>
        <source>Wert 27</source>
        <translation>Value 27</translation>
    </message>
    <message>
        <source>Wert 28</source>
        <translation>Value 28</translation>
    </message>
    <message>
        <source>Wert 29</source>
        <translation>Value 29</translation>
    </message>
    <message>
        <source>Wert 3</source>
        <translation>Value 3</translation>
    </message>
    <message>
        <source>Wert 30</source>
        <translation>Value 30</translation>
    </message>
    <message>
        <source>Wert 31</source>
        <translation>Value 31</translation>
    </message>
    <message>
        <source>Wert 32</source>
        <translation>Value 32</translation>
    </message>
    <message>
        <source>Wert 33</source>
        <translation>Value 33</translation>
    </message>
    <message>
        <source>Wert 34</source>
        <translation>Value 34</translation>
    </message>
    <message>
        <source>Wert 35</source>
        <translation>Value 35</translation>
    </message>
    <message>
        <source>Wert 36</source>
        <translation>Value 36</translation>
    </message>
    <message>
        <source>Wert 37</source>
        <translation>Value 37</translation>
    </message>
    <message>
        <source>Wert 38</source>
        <translation>Value 38</translation>
    </message>
    <message>
        <source>Wert 39</source>
        <translation>Value 39</translation>
    </message>
    <message>
        <source>Wert 4</source>
        <translation>Value 4</translation>
    </message>
    <message>
        <source>Wert 5</source>
        <translation>Value 5</translation>
    </message>
    <message>
        <source>Wert 6</source>
        <translation>Value 6</translation>
    </message>
    <message>
        <source>Wert 7</source>
        <translation>Value 7</translation>
    </message>
    <message>
        <source>Wert 8</source>
        <translation>Value 8</translation>
    </message>
    <message>
        <source>Wert 9</source>
        <translation>Value 9</translation>
    </message>
    <message>
        <source>Widerstand</source>
        <translation>Resistance</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Wind</translation>
    </message>
    <message>
        <source>Winkel Nick</source>
        <translation>Pitch angle</translation>
    </message>
    <message>
        <source>Winkel Roll</source>
        <translation>Roll angle</translation>
    </message>
    <message>
        <source>Wirkungsgrad</source>
        <translation>Efficiency</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Zelle 1</source>
        <translation>Cell 1</translation>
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
        <source>Zelle 15</source>
        <translation>Cell 15</translation>
    </message>
    <message>
        <source>Zelle 16</source>
        <translation>Cell 16</translation>
    </message>
    <message>
        <source>Zelle 17</source>
        <translation>Cell 17</translation>
    </message>
    <message>
        <source>Zelle 18</source>
        <translation>Cell 18</translation>
    </message>
    <message>
        <source>Zelle 19</source>
        <translation>Cell 19</translation>
    </message>
    <message>
        <source>Zelle 2</source>
        <translation>Cell 2</translation>
    </message>
    <message>
        <source>Zelle 20</source>
        <translation>Cell 20</translation>
    </message>
    <message>
        <source>Zelle 21</source>
        <translation>Cell 21</translation>
    </message>
    <message>
        <source>Zelle 22</source>
        <translation>Cell 22</translation>
    </message>
    <message>
        <source>Zelle 23</source>
        <translation>Cell 23</translation>
    </message>
    <message>
        <source>Zelle 24</source>
        <translation>Cell 24</translation>
    </message>
    <message>
        <source>Zelle 25</source>
        <translation>Cell 25</translation>
    </message>
    <message>
        <source>Zelle 26</source>
        <translation>Cell 26</translation>
    </message>
    <message>
        <source>Zelle 27</source>
        <translation>Cell 27</translation>
    </message>
    <message>
        <source>Zelle 28</source>
        <translation>Cell 28</translation>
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
        <source>Zellen</source>
        <translation>Cells</translation>
    </message>
    <message>
        <source>Zellen / Phase / Zyklus</source>
        <translation>Cells / phase / cycle</translation>
    </message>
    <message>
        <source>Zellenspannung</source>
        <translation>Cell voltage</translation>
    </message>
    <message>
        <source>Zellspannung [V]</source>
        <translation>Cell voltage [V]</translation>
    </message>
    <message>
        <source>Zusatzwert</source>
        <translation>Extra value</translation>
    </message>
    <message>
        <source>Zusatzwert 1</source>
        <translation>Extra value 1</translation>
    </message>
    <message>
        <source>Zusatzwert 2</source>
        <translation>Extra value 2</translation>
    </message>
    <message>
        <source>Zusatzwert 3</source>
        <translation>Extra value 3</translation>
    </message>
    <message>
        <source>Zusatzwert 4</source>
        <translation>Extra value 4</translation>
    </message>
    <message>
        <source>Zyklus</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>ext. Temperatur</source>
        <translation>ext. temperature</translation>
    </message>
    <message>
        <source>frei</source>
        <translation>free</translation>
    </message>
    <message>
        <source>int. Temperatur</source>
        <translation>int. temperature</translation>
    </message>
    <message>
        <source>interne Temperatur</source>
        <translation>Internal temperature</translation>
    </message>
</context>
<context>
    <name>DeviceIniLoader</name>
    <message>
        <source>Geräte-Ini-Datei nicht gefunden!</source>
        <translation>Device INI file not found!</translation>
    </message>
    <message>
        <source>Telemask-Definition abgelehnt! Der Wert von %2 im Abschnitt [%1] ist keine Zahl: &quot;%3&quot;</source>
        <translation>Telemask definition refused! The value of %2 in section [%1] is not a number: &quot;%3&quot;</translation>
    </message>
</context>
<context>
    <name>GLOG1</name>
    <message>
        <source> &gt; PC-Anweisung wurde erfolgreich ausgeführt</source>
        <translation> &gt; PC command executed successfully</translation>
    </message>
    <message>
        <source> &gt; Unbekannte Frame-ID (Byte war weder 0xF1, 0xF2 noch 0xF3 – siehe Tabelle 2)</source>
        <translation> &gt; Unknown frame ID (byte was neither 0xF1, 0xF2 nor 0xF3 – see table 2)</translation>
    </message>
    <message>
        <source> &gt; Unbekannter Befehl (Byte nach 0xF2 war nicht 0x01…0x0A - siehe Tabelle 3)</source>
        <translation> &gt; Unknown command (byte after 0xF2 was not 0x01…0x0A - see table 3)</translation>
    </message>
    <message>
        <source> &gt; Falsch angegebene Befehlslänge (siehe die zum Befehl zugehörige grün eingefärbte Byte Anzahl in der jeweiligen Tabelle)</source>
        <translation> &gt; Wrong command length (see the green byte count of the command in its table)</translation>
    </message>
    <message>
        <source> &gt; das Prüfbyte entspricht nicht dem invertierten Befehlsbyte bzw. nicht dem invertierten Messperioden-Wert</source>
        <translation> &gt; the check byte does not match the inverted command byte or the inverted measuring period</translation>
    </message>
    <message>
        <source> &gt; Vom PC übertragene Zeit/Datum-Werte waren ungültig (z.B.: weil die Werte nicht in BCD angegeben worden sind).</source>
        <translation> &gt; Time/date values sent by the PC were invalid (e.g. because they were not given in BCD).</translation>
    </message>
    <message>
        <source> &gt; Zeit und Datum konnten nicht erfolgreich gespeichert werden (vielleicht liegt ein technischer RTC-Fehler vor?)</source>
        <translation> &gt; Time and date could not be stored (perhaps a technical RTC error?)</translation>
    </message>
    <message>
        <source> &gt; die Datenausgabe wurde mit dem Stopp-Befehl 0x07 vom PC/User abgebrochen</source>
        <translation> &gt; the data output was stopped by the PC/user with stop command 0x07</translation>
    </message>
    <message>
        <source> &gt; Blockzeiger-Fehler! (=&gt; Event. Datenrettung mit Befehl 0x02 versuchen)</source>
        <translation> &gt; Block pointer error! (=&gt; possibly try data recovery with command 0x02)</translation>
    </message>
    <message>
        <source> &gt; der Flash ist leer (wenn Flash nicht leer sein sollte, liegt ein Fehler vor)</source>
        <translation> &gt; the flash is empty (if it should not be empty, there is an error)</translation>
    </message>
    <message>
        <source> &gt; BULKTRANSFER_START</source>
        <translation> &gt; BULKTRANSFER_START</translation>
    </message>
    <message>
        <source> &gt; BULKTRANSFER_STOP</source>
        <translation> &gt; BULKTRANSFER_STOP</translation>
    </message>
    <message>
        <source>Möchten Sie den GLOG1 in den Auslieferungszustand zurücksetzen?<byte value="xd"/>
Dadurch werden alle Einstellungen und Messdaten auf dem Gerät gelöscht.<byte value="xd"/>
<byte value="xd"/>
Bitte warten bis der Speicher zu 100% gelöscht ist (siehe Log).</source>
        <translation>Do you want to reset the GLOG1 to its factory state?<byte value="xd"/>
This erases all settings and measurements on the device.<byte value="xd"/>
<byte value="xd"/>
Please wait until the memory is 100% erased (see log).</translation>
    </message>
    <message>
        <source>Kalibrierung OK !</source>
        <translation>Calibration OK !</translation>
    </message>
    <message>
        <source>Kalibrierung Fehler !</source>
        <translation>Calibration error !</translation>
    </message>
    <message>
        <source> &gt; UNKNOWN ANSWER : </source>
        <translation> &gt; UNKNOWN ANSWER : </translation>
    </message>
    <message>
        <source> &gt; REDRAW Done</source>
        <translation> &gt; REDRAW Done</translation>
    </message>
    <message>
        <source> &gt; nachfolgende Bytes enthalten Zeit, Datum, einen Messwert vom Sensor</source>
        <translation> &gt; the following bytes hold time, date and a sensor reading</translation>
    </message>
    <message>
        <source>   &gt; Datum       : </source>
        <translation>   &gt; Date        : </translation>
    </message>
    <message>
        <source>   &gt; Firmware    : </source>
        <translation>   &gt; Firmware    : </translation>
    </message>
    <message>
        <source>   &gt; Messperiode : 25 Hz (40 ms)</source>
        <translation>   &gt; Period      : 25 Hz (40 ms)</translation>
    </message>
    <message>
        <source>   &gt; Messperiode : 5 Hz (200 ms)</source>
        <translation>   &gt; Period      : 5 Hz (200 ms)</translation>
    </message>
    <message>
        <source>   &gt; Messperiode : 1 Hz (1 Sec)</source>
        <translation>   &gt; Period      : 1 Hz (1 Sec)</translation>
    </message>
    <message>
        <source>   &gt; Messperiode : 0,1 Hz (10 Sec)</source>
        <translation>   &gt; Period      : 0.1 Hz (10 Sec)</translation>
    </message>
    <message>
        <source>   &gt; Messbereich : +/- 2g</source>
        <translation>   &gt; Range       : +/- 2g</translation>
    </message>
    <message>
        <source>   &gt; Messbereich : +/- 4g</source>
        <translation>   &gt; Range       : +/- 4g</translation>
    </message>
    <message>
        <source>   &gt; Messbereich : +/- 8g</source>
        <translation>   &gt; Range       : +/- 8g</translation>
    </message>
    <message>
        <source>   &gt; Messbereich : UNGÜLTIG</source>
        <translation>   &gt; Range       : INVALID</translation>
    </message>
    <message>
        <source>Speicher Übersicht ...</source>
        <translation>Memory overview ...</translation>
    </message>
    <message>
        <source>Verbleibende Messungen : </source>
        <translation>Remaining measurements : </translation>
    </message>
    <message>
        <source>Füllgrad               : </source>
        <translation>Fill level             : </translation>
    </message>
    <message>
        <source>verbleibende Messzeit bei Messfrequenz ...</source>
        <translation>remaining measuring time at rate ...</translation>
    </message>
    <message>
        <source>(Max. mögliche Messungen des GLOG1: 237568)</source>
        <translation>(Max. possible measurements of the GLOG1: 237568)</translation>
    </message>
    <message>
        <source> &gt; Erase-Flash-Progress : </source>
        <translation> &gt; Erase-Flash-Progress : </translation>
    </message>
    <message>
        <source>Übertrage die gespeicherten Messdaten</source>
        <translation>Transfer the stored measurements</translation>
    </message>
    <message>
        <source>Werkseinstelllungen setzen</source>
        <translation>Restore factory settings</translation>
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
        <translation>The port cannot be opened!</translation>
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
    <message>
        <source>Keine Berechtigung für den Port. Abhilfe: den Benutzer in die Gruppe &quot;dialout&quot; aufnehmen (sudo usermod -a -G dialout BENUTZERNAME, danach neu anmelden).</source>
        <comment>IDS_202</comment>
        <translation>No permission for the port. Remedy: add the user to the group &quot;dialout&quot; (sudo usermod -a -G dialout USERNAME, then log in again).</translation>
    </message>
</context>
<context>
    <name>IISI</name>
    <message>
        <source>Get Device Query ...</source>
        <translation>Get Device Query ...</translation>
    </message>
    <message>
        <source>Get Device Data (%d items) ...</source>
        <translation>Get Device Data (%d items) ...</translation>
    </message>
    <message>
        <source>Unvollständig: %d von %d Datenpaketen fehlen</source>
        <translation>Incomplete: %d of %d data pieces missing</translation>
    </message>
    <message>
        <source>Draw Chart</source>
        <translation>Draw Chart</translation>
    </message>
    <message>
        <source>Timeout - Device not ready</source>
        <translation>Timeout - Device not ready</translation>
    </message>
    <message>
        <source>Daten abholen</source>
        <translation>Fetch data</translation>
    </message>
</context>
<context>
    <name>IToolboxPort</name>
    <message>
        <source>Aufzeichnung konnte nicht aktiviert werden!</source>
        <translation>Recording could not be started!</translation>
    </message>
    <message>
        <source>Fehler bei Öffnen des ComPorts!</source>
        <translation>Error opening the port!</translation>
    </message>
    <message>
        <source>Es läuft gerade &quot;%1&quot;: bitte warten, bis es beendet ist. Es wurde nichts gesendet.</source>
        <translation>&quot;%1&quot; is running: please wait until it has ended. Nothing was sent.</translation>
    </message>
    <message>
        <source>Der Port wurde geschlossen.</source>
        <translation>The port was closed.</translation>
    </message>
    <message>
        <source>Das Gerät wurde verlassen.</source>
        <translation>The device was left.</translation>
    </message>
    <message>
        <source>Das Senden an das Gerät ist fehlgeschlagen.</source>
        <translation>Sending to the device failed.</translation>
    </message>
    <message>
        <source>Der Port ist nicht geöffnet.</source>
        <translation>The port is not open.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; wurde nicht gesendet.</source>
        <translation>&quot;%1&quot; was not sent.</translation>
    </message>
    <message>
        <source>Vom letzten &quot;%1&quot; wurde gesendet: %2. Nicht gesendet: %3.</source>
        <translation>Of the last &quot;%1&quot;, sent: %2. Not sent: %3.</translation>
    </message>
    <message>
        <source>Nicht gesendet: %1.</source>
        <translation>Not sent: %1.</translation>
    </message>
</context>
<context>
    <name>KmlExport</name>
    <message>
        <source>Quorvix KML Konversion</source>
        <translation>Quorvix KML conversion</translation>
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
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Int. Temperatur</source>
        <translation>Int. temperature</translation>
    </message>
    <message>
        <source>Ext. Temperatur</source>
        <translation>Ext. temperature</translation>
    </message>
    <message>
        <source>Cell 1</source>
        <translation>Cell 1</translation>
    </message>
    <message>
        <source>Cell 2</source>
        <translation>Cell 2</translation>
    </message>
    <message>
        <source>Cell 3</source>
        <translation>Cell 3</translation>
    </message>
    <message>
        <source>Cell 4</source>
        <translation>Cell 4</translation>
    </message>
    <message>
        <source>Cell 5</source>
        <translation>Cell 5</translation>
    </message>
    <message>
        <source>Cell 6</source>
        <translation>Cell 6</translation>
    </message>
    <message>
        <source>Spannung am Akku</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Sats in View</source>
        <translation>Sats in view</translation>
    </message>
    <message>
        <source>PDOP</source>
        <translation>PDOP</translation>
    </message>
    <message>
        <source>HDOP</source>
        <translation>HDOP</translation>
    </message>
    <message>
        <source>VDOP</source>
        <translation>VDOP</translation>
    </message>
    <message>
        <source>Ladezeit</source>
        <translation>Charge time</translation>
    </message>
    <message>
        <source>InnenWiderstand</source>
        <translation>Internal resistance</translation>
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
        <source>Energie</source>
        <translation>Energy</translation>
    </message>
    <message>
        <source>Zykluswert</source>
        <translation>Cycle value</translation>
    </message>
    <message>
        <source>EingangsSpannung</source>
        <translation>Input voltage</translation>
    </message>
    <message>
        <source>CurrentMode</source>
        <translation>CurrentMode</translation>
    </message>
    <message>
        <source>ModeSelect</source>
        <translation>ModeSelect</translation>
    </message>
    <message>
        <source>Akkuspannung</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Temperaturwert</source>
        <translation>Temperature value</translation>
    </message>
    <message>
        <source>SpannungIn</source>
        <translation>Input voltage</translation>
    </message>
    <message>
        <source>ext. Temp</source>
        <translation>ext. temp</translation>
    </message>
    <message>
        <source>int. Temp</source>
        <translation>int. temp</translation>
    </message>
    <message>
        <source>Unbekannter Akkutyp</source>
        <translation>Unknown battery type</translation>
    </message>
    <message>
        <source>Akku getrennt</source>
        <translation>Battery disconnected</translation>
    </message>
    <message>
        <source>Akku erkannt</source>
        <translation>Battery detected</translation>
    </message>
    <message>
        <source>Ladeende</source>
        <translation>Charge finished</translation>
    </message>
    <message>
        <source>Ende Entladen</source>
        <translation>Discharge finished</translation>
    </message>
    <message>
        <source>Warten auf Ladebeginn bei Zyklus</source>
        <translation>Waiting for charge start in cycle</translation>
    </message>
    <message>
        <source>Lithium langsame Ladung</source>
        <translation>Lithium slow charge</translation>
    </message>
    <message>
        <source>Lithium normale Ladung, 1C</source>
        <translation>Lithium normal charge, 1C</translation>
    </message>
    <message>
        <source>Konstantspannungsphase</source>
        <translation>Constant-voltage phase</translation>
    </message>
    <message>
        <source>Lithium Balanzieren</source>
        <translation>Lithium balancing</translation>
    </message>
    <message>
        <source>NiCd-NiMH Ladung</source>
        <translation>NiCd-NiMH charge</translation>
    </message>
    <message>
        <source>NiCd-NiMH Trickle Charge</source>
        <translation>NiCd-NiMH trickle charge</translation>
    </message>
    <message>
        <source>Pb Ladung</source>
        <translation>Pb charge</translation>
    </message>
    <message>
        <source>Pb Ladung Konstantspannung</source>
        <translation>Pb charge constant voltage</translation>
    </message>
    <message>
        <source>Entladung</source>
        <translation>Discharge</translation>
    </message>
    <message>
        <source>Unbekannter Vorgang</source>
        <translation>Unknown process</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Lademodus</source>
        <translation>Charge mode</translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Nennkapzität</source>
        <translation>Nominal capacity</translation>
    </message>
    <message>
        <source>Gesetzter Strom</source>
        <translation>Set current</translation>
    </message>
    <message>
        <source>Last Spannung</source>
        <translation>Voltage under load</translation>
    </message>
    <message>
        <source>Leerlauf Spannung</source>
        <translation>Open-circuit voltage</translation>
    </message>
    <message>
        <source>Lade Spannung</source>
        <translation>Charge voltage</translation>
    </message>
    <message>
        <source>Batterie Spannung</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Batterie Typ</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Linear Discharge</source>
        <translation>Linear Discharge</translation>
    </message>
    <message>
        <source>DEAD Short</source>
        <translation>DEAD Short</translation>
    </message>
    <message>
        <source>Pulse Discharge</source>
        <translation>Pulse Discharge</translation>
    </message>
    <message>
        <source>Zero-Volt</source>
        <translation>Zero-Volt</translation>
    </message>
    <message>
        <source>LAST DATA</source>
        <translation>LAST DATA</translation>
    </message>
    <message>
        <source>Bleiakku laden</source>
        <translation>Charge lead battery</translation>
    </message>
    <message>
        <source>Entladen</source>
        <translation>Discharging</translation>
    </message>
    <message>
        <source>NiXx-Modus</source>
        <translation>NiXx mode</translation>
    </message>
    <message>
        <source>Formieren</source>
        <translation>Forming</translation>
    </message>
    <message>
        <source>Lithium</source>
        <translation>Lithium</translation>
    </message>
    <message>
        <source>Normalladen</source>
        <translation>Normal charge</translation>
    </message>
    <message>
        <source>delta Peak-Automatikladen</source>
        <translation>Delta-peak automatic charge</translation>
    </message>
    <message>
        <source>Reflexladen</source>
        <translation>Reflex charge</translation>
    </message>
    <message>
        <source>Laden - Linear</source>
        <translation>Charge - Linear</translation>
    </message>
    <message>
        <source>Laden - Impulse</source>
        <translation>Charge - Pulse</translation>
    </message>
    <message>
        <source>Laden - Reflex</source>
        <translation>Charge - Reflex</translation>
    </message>
    <message>
        <source>Laden - Auto</source>
        <translation>Charge - Auto</translation>
    </message>
    <message>
        <source>Laden - 4-Step</source>
        <translation>Charge - 4-Step</translation>
    </message>
    <message>
        <source>Laden - CC-CV</source>
        <translation>Charge - CC-CV</translation>
    </message>
    <message>
        <source>Entladen - Linear</source>
        <translation>Discharge - Linear</translation>
    </message>
    <message>
        <source>Leerlaufspannung</source>
        <translation>Open-circuit voltage</translation>
    </message>
    <message>
        <source>Peakspannung</source>
        <translation>Peak voltage</translation>
    </message>
    <message>
        <source>Akku Temperatur</source>
        <translation>Battery temperature</translation>
    </message>
    <message>
        <source>interne Temperatur</source>
        <translation>Internal temperature</translation>
    </message>
    <message>
        <source>Akku Widerstand</source>
        <translation>Battery resistance</translation>
    </message>
    <message>
        <source>Entladen kurz vor Schluss</source>
        <translation>Discharging, nearly finished</translation>
    </message>
    <message>
        <source>Initialisierung II</source>
        <translation>Initialisation II</translation>
    </message>
    <message>
        <source>Laden kurz vor Schluss</source>
        <translation>Charging, nearly finished</translation>
    </message>
    <message>
        <source>Modus noch nicht entschlüsselt (Ladeende ?)</source>
        <translation>Mode not yet decoded (end of charge?)</translation>
    </message>
    <message>
        <source>Initialisierung I</source>
        <translation>Initialisation I</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Charging</translation>
    </message>
    <message>
        <source>Spannungsmessung des Akkus</source>
        <translation>Measuring the battery voltage</translation>
    </message>
    <message>
        <source>Start Entladen</source>
        <translation>Start discharging</translation>
    </message>
    <message>
        <source>Strom hochfahren nach Messpause</source>
        <translation>Raising the current after a measuring pause</translation>
    </message>
    <message>
        <source>Modus noch nicht entschlüsselt</source>
        <translation>Mode not yet decoded</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>Akku</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>OP mode finished</source>
        <translation>OP mode finished</translation>
    </message>
    <message>
        <source>Storage mode (Charge)</source>
        <translation>Storage mode (Charge)</translation>
    </message>
    <message>
        <source>Storage mode (Discharge)</source>
        <translation>Storage mode (Discharge)</translation>
    </message>
    <message>
        <source>UNKNOWN MODE</source>
        <translation>UNKNOWN MODE</translation>
    </message>
    <message>
        <source>kein Betrieb</source>
        <translation>no operation</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Beendet</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Zelle 15</source>
        <translation>Cell 15</translation>
    </message>
    <message>
        <source>Zelle 16</source>
        <translation>Cell 16</translation>
    </message>
    <message>
        <source>Zelle 17</source>
        <translation>Cell 17</translation>
    </message>
    <message>
        <source>Zelle 18</source>
        <translation>Cell 18</translation>
    </message>
    <message>
        <source>Zelle 19</source>
        <translation>Cell 19</translation>
    </message>
    <message>
        <source>Zelle 20</source>
        <translation>Cell 20</translation>
    </message>
    <message>
        <source>Zelle 21</source>
        <translation>Cell 21</translation>
    </message>
    <message>
        <source>Zelle 22</source>
        <translation>Cell 22</translation>
    </message>
    <message>
        <source>Zelle 23</source>
        <translation>Cell 23</translation>
    </message>
    <message>
        <source>Zelle 24</source>
        <translation>Cell 24</translation>
    </message>
    <message>
        <source>Zelle 25</source>
        <translation>Cell 25</translation>
    </message>
    <message>
        <source>Zelle 26</source>
        <translation>Cell 26</translation>
    </message>
    <message>
        <source>Zelle 27</source>
        <translation>Cell 27</translation>
    </message>
    <message>
        <source>Zelle 28</source>
        <translation>Cell 28</translation>
    </message>
    <message>
        <source>Lipo Z1</source>
        <translation>Lipo C1</translation>
    </message>
    <message>
        <source>Lipo Z2</source>
        <translation>Lipo C2</translation>
    </message>
    <message>
        <source>Lipo Z3</source>
        <translation>Lipo C3</translation>
    </message>
    <message>
        <source>Lipo Z4</source>
        <translation>Lipo C4</translation>
    </message>
    <message>
        <source>Lipo Z5</source>
        <translation>Lipo C5</translation>
    </message>
    <message>
        <source>Lipo Z6</source>
        <translation>Lipo C6</translation>
    </message>
    <message>
        <source>Lipo Z7</source>
        <translation>Lipo C7</translation>
    </message>
    <message>
        <source>Lipo Z8</source>
        <translation>Lipo C8</translation>
    </message>
    <message>
        <source>Lipo Z9</source>
        <translation>Lipo C9</translation>
    </message>
    <message>
        <source>Lipo Z10</source>
        <translation>Lipo C10</translation>
    </message>
    <message>
        <source>Lipo Z11</source>
        <translation>Lipo C11</translation>
    </message>
    <message>
        <source>Lipo Z12</source>
        <translation>Lipo C12</translation>
    </message>
    <message>
        <source>delta-peak finish</source>
        <translation>delta-peak finish</translation>
    </message>
    <message>
        <source>zero delta-peak finish</source>
        <translation>zero delta-peak finish</translation>
    </message>
    <message>
        <source>cc-cv full finish</source>
        <translation>cc-cv full finish</translation>
    </message>
    <message>
        <source>cut-off discharge finish</source>
        <translation>cut-off discharge finish</translation>
    </message>
    <message>
        <source>temperature finish</source>
        <translation>temperature finish</translation>
    </message>
    <message>
        <source>max capacity finish</source>
        <translation>max capacity finish</translation>
    </message>
    <message>
        <source>flat limited finish</source>
        <translation>flat limited finish</translation>
    </message>
    <message>
        <source>time limited finish</source>
        <translation>time limited finish</translation>
    </message>
    <message>
        <source>tcs capacity finish</source>
        <translation>tcs capacity finish</translation>
    </message>
    <message>
        <source>input voltage error</source>
        <translation>input voltage error</translation>
    </message>
    <message>
        <source>no battery error</source>
        <translation>no battery error</translation>
    </message>
    <message>
        <source>reverse polarity error</source>
        <translation>reverse polarity error</translation>
    </message>
    <message>
        <source>open circuit error</source>
        <translation>open circuit error</translation>
    </message>
    <message>
        <source>Circuit error</source>
        <translation>Circuit error</translation>
    </message>
    <message>
        <source>battery voltage too low</source>
        <translation>battery voltage too low</translation>
    </message>
    <message>
        <source>battery voltage too high</source>
        <translation>battery voltage too high</translation>
    </message>
    <message>
        <source>temperature sensor error</source>
        <translation>temperature sensor error</translation>
    </message>
    <message>
        <source>battery temp too low</source>
        <translation>battery temp too low</translation>
    </message>
    <message>
        <source>battery temp too high</source>
        <translation>battery temp too high</translation>
    </message>
    <message>
        <source>internal temp sensor error</source>
        <translation>internal temp sensor error</translation>
    </message>
    <message>
        <source>i2c interface error</source>
        <translation>i2c interface error</translation>
    </message>
    <message>
        <source>harge mode</source>
        <translation>harge mode</translation>
    </message>
    <message>
        <source>Store mode</source>
        <translation>Store mode</translation>
    </message>
    <message>
        <source>Automatic charge</source>
        <translation>Automatic charge</translation>
    </message>
    <message>
        <source>Normal charge</source>
        <translation>Normal charge</translation>
    </message>
    <message>
        <source>Linear charge</source>
        <translation>Linear charge</translation>
    </message>
    <message>
        <source>Reflex charge</source>
        <translation>Reflex charge</translation>
    </message>
    <message>
        <source>CC-CV charge</source>
        <translation>CC-CV charge</translation>
    </message>
    <message>
        <source>Automatic discharge</source>
        <translation>Automatic discharge</translation>
    </message>
    <message>
        <source>Normal discharge</source>
        <translation>Normal discharge</translation>
    </message>
    <message>
        <source>Linear discharge</source>
        <translation>Linear discharge</translation>
    </message>
    <message>
        <source>balancer  voltage too high</source>
        <translation>balancer  voltage too high</translation>
    </message>
    <message>
        <source>balancer voltage too low</source>
        <translation>balancer voltage too low</translation>
    </message>
    <message>
        <source>balancer connect error</source>
        <translation>balancer connect error</translation>
    </message>
    <message>
        <source>no balancer mode error</source>
        <translation>no balancer mode error</translation>
    </message>
    <message>
        <source>(Automatic charge)</source>
        <translation>(Automatic charge)</translation>
    </message>
    <message>
        <source>(Normal charge)</source>
        <translation>(Normal charge)</translation>
    </message>
    <message>
        <source>(Linear charge)</source>
        <translation>(Linear charge)</translation>
    </message>
    <message>
        <source>(Reflex charge)</source>
        <translation>(Reflex charge)</translation>
    </message>
    <message>
        <source>(cc-cv charge)</source>
        <translation>(cc-cv charge)</translation>
    </message>
    <message>
        <source>(Automatic discharge)</source>
        <translation>(Automatic discharge)</translation>
    </message>
    <message>
        <source>(Normal discharge)</source>
        <translation>(Normal discharge)</translation>
    </message>
    <message>
        <source>(Linear discharge)</source>
        <translation>(Linear discharge)</translation>
    </message>
    <message>
        <source>id checksum error</source>
        <translation>id checksum error</translation>
    </message>
    <message>
        <source>id write error</source>
        <translation>id write error</translation>
    </message>
    <message>
        <source>id open error</source>
        <translation>id open error</translation>
    </message>
    <message>
        <source>id data range over error</source>
        <translation>id data range over error</translation>
    </message>
    <message>
        <source>equalizer voltage too high</source>
        <translation>equalizer voltage too high</translation>
    </message>
    <message>
        <source>equalizer voltage too low</source>
        <translation>equalizer voltage too low</translation>
    </message>
    <message>
        <source>equalizer connect error</source>
        <translation>equalizer connect error</translation>
    </message>
    <message>
        <source>calibration checksum error</source>
        <translation>calibration checksum error</translation>
    </message>
    <message>
        <source>temperature sensor error (or battery temp too high)</source>
        <translation>temperature sensor error (or battery temp too high)</translation>
    </message>
    <message>
        <source>Zelle 01</source>
        <translation>Cell 01</translation>
    </message>
    <message>
        <source>Zelle 02</source>
        <translation>Cell 02</translation>
    </message>
    <message>
        <source>Zelle 03</source>
        <translation>Cell 03</translation>
    </message>
    <message>
        <source>Zelle 04</source>
        <translation>Cell 04</translation>
    </message>
    <message>
        <source>Zelle 05</source>
        <translation>Cell 05</translation>
    </message>
    <message>
        <source>Zelle 06</source>
        <translation>Cell 06</translation>
    </message>
    <message>
        <source>Zelle 07</source>
        <translation>Cell 07</translation>
    </message>
    <message>
        <source>Zelle 08</source>
        <translation>Cell 08</translation>
    </message>
    <message>
        <source>Zelle 09</source>
        <translation>Cell 09</translation>
    </message>
    <message>
        <source>Erhaltungsladung</source>
        <translation>Trickle charge</translation>
    </message>
    <message>
        <source>Entladung - Start Rückladung in Autoakku</source>
        <translation>Discharge - start of recharging into the car battery</translation>
    </message>
    <message>
        <source>Entladung - Rückladung in Autoakku</source>
        <translation>Discharge - recharging into the car battery</translation>
    </message>
    <message>
        <source>LiXxx / PB Laden Anfang (CCCV)</source>
        <translation>LiXxx / Pb charging start (CCCV)</translation>
    </message>
    <message>
        <source>LiXxx / PB Laden (CCCV)</source>
        <translation>LiXxx / Pb charging (CCCV)</translation>
    </message>
    <message>
        <source>Dauerladung Start</source>
        <translation>Continuous charge start</translation>
    </message>
    <message>
        <source>Dauerladung</source>
        <translation>Continuous charge</translation>
    </message>
    <message>
        <source>Hochfahren des Akkus</source>
        <translation>Ramping up the battery</translation>
    </message>
    <message>
        <source>Gesamtspannung</source>
        <translation>Pack voltage</translation>
    </message>
    <message>
        <source>Servo in</source>
        <translation>Servo in</translation>
    </message>
    <message>
        <source>Servo out</source>
        <translation>Servo out</translation>
    </message>
    <message>
        <source>A1 Temp</source>
        <translation>A1 temp</translation>
    </message>
    <message>
        <source>Zelle</source>
        <translation>Cell</translation>
    </message>
    <message>
        <source>A1 mV</source>
        <translation>A1 mV</translation>
    </message>
    <message>
        <source>A1 Speed250</source>
        <translation>A1 speed250</translation>
    </message>
    <message>
        <source>A1 Speed450</source>
        <translation>A1 speed450</translation>
    </message>
    <message>
        <source>Drehzahl</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Empfspg</source>
        <translation>Rx voltage</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Servoimpuls</source>
        <translation>Servo pulse</translation>
    </message>
    <message>
        <source>Kapazität</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>A2 Temp</source>
        <translation>A2 temp</translation>
    </message>
    <message>
        <source>A2 Spg.</source>
        <translation>A2 volt.</translation>
    </message>
    <message>
        <source>Temp intern</source>
        <translation>Internal temp</translation>
    </message>
    <message>
        <source>Energie(Limiter)</source>
        <translation>Energy (limiter)</translation>
    </message>
    <message>
        <source>A3 Temp</source>
        <translation>A3 temp</translation>
    </message>
    <message>
        <source>A3 Spg.</source>
        <translation>A3 volt.</translation>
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
        <source>Strom (out)</source>
        <translation>Current (out)</translation>
    </message>
    <message>
        <source>Strom (in)</source>
        <translation>Current (in)</translation>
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
        <source>Zell Typ</source>
        <translation>Cell type</translation>
    </message>
    <message>
        <source>TempOut</source>
        <translation>TempOut</translation>
    </message>
    <message>
        <source>Luftfeuchte</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>ResistanceCharge</source>
        <translation>ResistanceCharge</translation>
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
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Laden,kein Auto-Stop</source>
        <translation>Charge, no auto stop</translation>
    </message>
    <message>
        <source>Laden,Konditionieren</source>
        <translation>Charge, conditioning</translation>
    </message>
    <message>
        <source>Laden,Auto-Stop</source>
        <translation>Charge, auto stop</translation>
    </message>
    <message>
        <source>Laden,Konstantstrom</source>
        <translation>Charge, constant current</translation>
    </message>
    <message>
        <source>Laden,U-Anst.stärker</source>
        <translation>Charge, voltage rising faster</translation>
    </message>
    <message>
        <source>Laden,Konstantspannung</source>
        <translation>Charge, constant voltage</translation>
    </message>
    <message>
        <source>Laden,U-Anst.schwächer</source>
        <translation>Charge, voltage rising slower</translation>
    </message>
    <message>
        <source>Laden,Warten auf DP</source>
        <translation>Charge, waiting for delta peak</translation>
    </message>
    <message>
        <source>Reserve</source>
        <translation>Reserve</translation>
    </message>
    <message>
        <source>Entladen,Start</source>
        <translation>Discharge, start</translation>
    </message>
    <message>
        <source>Entladen,reduziert</source>
        <translation>Discharge, reduced</translation>
    </message>
    <message>
        <source>Erhaltungsladen</source>
        <translation>Trickle charge</translation>
    </message>
    <message>
        <source>AKKU STOP</source>
        <translation>BATTERY STOP</translation>
    </message>
    <message>
        <source>AKKU VOLL</source>
        <translation>BATTERY FULL</translation>
    </message>
    <message>
        <source>AKKU LEER</source>
        <translation>BATTERY EMPTY</translation>
    </message>
    <message>
        <source>FEHLER TIMEOUT</source>
        <translation>ERROR TIMEOUT</translation>
    </message>
    <message>
        <source>FEHLER LADE-MENGE</source>
        <translation>ERROR CHARGE AMOUNT</translation>
    </message>
    <message>
        <source>FEHLER AKKU ZU HEISS</source>
        <translation>ERROR BATTERY TOO HOT</translation>
    </message>
    <message>
        <source>FEHLER VERSORGUNGSSPANNUNG</source>
        <translation>ERROR SUPPLY VOLTAGE</translation>
    </message>
    <message>
        <source>FEHLER AKKUSPANNUNG</source>
        <translation>ERROR BATTERY VOLTAGE</translation>
    </message>
    <message>
        <source>FEHLER ZELLENSPANNUNG</source>
        <translation>ERROR CELL VOLTAGE</translation>
    </message>
    <message>
        <source>FEHLER ALARMEINGANG</source>
        <translation>ERROR ALARM INPUT</translation>
    </message>
    <message>
        <source>FEHLER STROMREGLER</source>
        <translation>ERROR CURRENT CONTROLLER</translation>
    </message>
    <message>
        <source>FEHLER POLUNG/KURZSCHLUSS</source>
        <translation>ERROR POLARITY/SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>FEHLER REGELFENSTER</source>
        <translation>ERROR CONTROL WINDOW</translation>
    </message>
    <message>
        <source>FEHLER MESSFENSTER</source>
        <translation>ERROR MEASURING WINDOW</translation>
    </message>
    <message>
        <source>FEHLER TEMPERATUR</source>
        <translation>ERROR TEMPERATURE</translation>
    </message>
    <message>
        <source>FEHLER TEMPSENS</source>
        <translation>ERROR TEMP SENSOR</translation>
    </message>
    <message>
        <source>FEHLER HARDWARE</source>
        <translation>ERROR HARDWARE</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Puls</source>
        <translation>Pulse</translation>
    </message>
    <message>
        <source>Reflex</source>
        <translation>Reflex</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Limit</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>Fest</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>Ext.Widerstand</source>
        <translation>Ext. resistor</translation>
    </message>
    <message>
        <source>Lademenge</source>
        <translation>Charge amount</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Gradient</translation>
    </message>
    <message>
        <source>Delta-Peak-1</source>
        <translation>Delta peak 1</translation>
    </message>
    <message>
        <source>Delta-Peak-2</source>
        <translation>Delta peak 2</translation>
    </message>
    <message>
        <source>Delta-Peak-3</source>
        <translation>Delta peak 3</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>V-Sgp.</source>
        <translation>Supply V</translation>
    </message>
    <message>
        <source>Ri/Zelle</source>
        <translation>Ri/cell</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Spg./Zelle</source>
        <translation>Volt./cell</translation>
    </message>
    <message>
        <source>Speicher</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>Ladeart</source>
        <translation>Charge mode</translation>
    </message>
    <message>
        <source>Stromwahl</source>
        <translation>Current mode</translation>
    </message>
    <message>
        <source>Stopmethode</source>
        <translation>Stop method</translation>
    </message>
    <message>
        <source>Entladereduzierung</source>
        <translation>Discharge reduction</translation>
    </message>
    <message>
        <source>StopDelay</source>
        <translation>Stop delay</translation>
    </message>
    <message>
        <source>DeltaPeakLevel</source>
        <translation>Delta peak level</translation>
    </message>
    <message>
        <source>Meldung</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Kühlkörper</source>
        <translation>Heat sink</translation>
    </message>
    <message>
        <source>Restladung</source>
        <translation>Remaining charge</translation>
    </message>
    <message>
        <source>Ladung (Soll)</source>
        <translation>Charge (target)</translation>
    </message>
    <message>
        <source>Ladung (Rest)</source>
        <translation>Charge (remaining)</translation>
    </message>
    <message>
        <source>Zeit seit letztem ON</source>
        <translation>Time since last ON</translation>
    </message>
    <message>
        <source>Zeit seit letztem Laden</source>
        <translation>Time since last charge</translation>
    </message>
    <message>
        <source>Anzahl Akkuwechsel</source>
        <translation>Battery changes</translation>
    </message>
    <message>
        <source>Anzahl Ladungen</source>
        <translation>Number of charges</translation>
    </message>
    <message>
        <source>Spannung Min</source>
        <translation>Voltage min</translation>
    </message>
    <message>
        <source>Strom Max</source>
        <translation>Current max</translation>
    </message>
    <message>
        <source>Empfängerspannung</source>
        <translation>Receiver voltage</translation>
    </message>
    <message>
        <source>Impuls_RC</source>
        <translation>Pulse_RC</translation>
    </message>
    <message>
        <source>AD1</source>
        <translation>AD1</translation>
    </message>
    <message>
        <source>Integral Roll</source>
        <translation>Integral roll</translation>
    </message>
    <message>
        <source>Winkel Roll</source>
        <translation>Angle roll</translation>
    </message>
    <message>
        <source>Integral Nick</source>
        <translation>Integral pitch</translation>
    </message>
    <message>
        <source>Winkel Nick</source>
        <translation>Angle pitch</translation>
    </message>
    <message>
        <source>Gyro Roll</source>
        <translation>Gyro roll</translation>
    </message>
    <message>
        <source>Gyro Nick</source>
        <translation>Gyro pitch</translation>
    </message>
    <message>
        <source>Gyro Gier</source>
        <translation>Gyro yaw</translation>
    </message>
    <message>
        <source>ACC Roll</source>
        <translation>ACC roll</translation>
    </message>
    <message>
        <source>ACC Nick</source>
        <translation>ACC pitch</translation>
    </message>
    <message>
        <source>ACC Z</source>
        <translation>ACC Z</translation>
    </message>
    <message>
        <source>Motor VL/V</source>
        <translation>Motor FL/F</translation>
    </message>
    <message>
        <source>Motor VR/R</source>
        <translation>Motor FR/R</translation>
    </message>
    <message>
        <source>Motor HL/L</source>
        <translation>Motor RL/L</translation>
    </message>
    <message>
        <source>Motor HR/H</source>
        <translation>Motor RR/B</translation>
    </message>
    <message>
        <source>User Daten 1</source>
        <translation>User data 1</translation>
    </message>
    <message>
        <source>User Daten 2</source>
        <translation>User data 2</translation>
    </message>
    <message>
        <source>User Daten 3</source>
        <translation>User data 3</translation>
    </message>
    <message>
        <source>User Daten 4</source>
        <translation>User data 4</translation>
    </message>
    <message>
        <source>User Daten 5</source>
        <translation>User data 5</translation>
    </message>
    <message>
        <source>User Daten 6</source>
        <translation>User data 6</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Accu load</source>
        <translation>Battery under load</translation>
    </message>
    <message>
        <source>Accu unload</source>
        <translation>Battery without load</translation>
    </message>
    <message>
        <source>Analog</source>
        <translation>Analog</translation>
    </message>
    <message>
        <source>Waage</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Datensatz</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Cell 7</source>
        <translation>Cell 7</translation>
    </message>
    <message>
        <source>Cell 8</source>
        <translation>Cell 8</translation>
    </message>
    <message>
        <source>Cell 9</source>
        <translation>Cell 9</translation>
    </message>
    <message>
        <source>Cell 10</source>
        <translation>Cell 10</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>RPM</translation>
    </message>
    <message>
        <source>Temp. Internal</source>
        <translation>Temp. Internal</translation>
    </message>
    <message>
        <source>Temp. Ext 1</source>
        <translation>Temp. Ext 1</translation>
    </message>
    <message>
        <source>Temp. Ext 2</source>
        <translation>Temp. Ext 2</translation>
    </message>
    <message>
        <source>Temp. Ext 3</source>
        <translation>Temp. Ext 3</translation>
    </message>
    <message>
        <source>Pulse Period</source>
        <translation>Pulse Period</translation>
    </message>
    <message>
        <source>Pos. Pulse Width</source>
        <translation>Pos. Pulse Width</translation>
    </message>
    <message>
        <source>Temp Internal</source>
        <translation>Temp Internal</translation>
    </message>
    <message>
        <source>Temp External</source>
        <translation>Temp External</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Charging</translation>
    </message>
    <message>
        <source>Discharging</source>
        <translation>Discharging</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Test motor</source>
        <translation>Test motor</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>LiXX trickle</source>
        <translation>LiXX trickle</translation>
    </message>
    <message>
        <source>NiXX trickle</source>
        <translation>NiXX trickle</translation>
    </message>
    <message>
        <source>Foam cut</source>
        <translation>Foam cut</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Ex-discharging</source>
        <translation>Ex-discharging</translation>
    </message>
    <message>
        <source>ZeitWert</source>
        <translation>Time value</translation>
    </message>
    <message>
        <source>Akku Spannungsmessung</source>
        <translation>Battery voltage measurement</translation>
    </message>
    <message>
        <source>Leitung</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Spannung Limit</source>
        <translation>Voltage limit</translation>
    </message>
    <message>
        <source>Strom Limit</source>
        <translation>Current limit</translation>
    </message>
    <message>
        <source>Leitung Limit</source>
        <translation>Power limit</translation>
    </message>
    <message>
        <source>Entladen-Laden</source>
        <translation>Discharge-charge</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Zyklen</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>Auffrischen</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>UNBEKANNTER MODUS: </source>
        <translation>UNKNOWN MODE: </translation>
    </message>
    <message>
        <source>Lastspannung</source>
        <translation>Load voltage</translation>
    </message>
    <message>
        <source>Mode : Startup</source>
        <translation>Mode : Startup</translation>
    </message>
    <message>
        <source>Discharging CAP</source>
        <translation>Discharging CAP</translation>
    </message>
    <message>
        <source>Count Cells</source>
        <translation>Count Cells</translation>
    </message>
    <message>
        <source>Not Used</source>
        <translation>Not Used</translation>
    </message>
    <message>
        <source>Waiting for Pack</source>
        <translation>Waiting for Pack</translation>
    </message>
    <message>
        <source>Checking Pack</source>
        <translation>Checking Pack</translation>
    </message>
    <message>
        <source>Fast Charging</source>
        <translation>Fast Charging</translation>
    </message>
    <message>
        <source>Charging with Balancing</source>
        <translation>Charging with Balancing</translation>
    </message>
    <message>
        <source>Charging Top Off</source>
        <translation>Charging Top Off</translation>
    </message>
    <message>
        <source>Charge Complete</source>
        <translation>Charge Complete</translation>
    </message>
    <message>
        <source>Restoring Battery</source>
        <translation>Restoring Battery</translation>
    </message>
    <message>
        <source>Bypass Discharging</source>
        <translation>Bypass Discharging</translation>
    </message>
    <message>
        <source>Lamp Discharging</source>
        <translation>Lamp Discharging</translation>
    </message>
    <message>
        <source>Cool 15 Min</source>
        <translation>Cool 15 Min</translation>
    </message>
    <message>
        <source>Battery Cond Charging</source>
        <translation>Battery Cond Charging</translation>
    </message>
    <message>
        <source>Battery Cond Discharging</source>
        <translation>Battery Cond Discharging</translation>
    </message>
    <message>
        <source>Factory Cal 1 Cell</source>
        <translation>Factory Cal 1 Cell</translation>
    </message>
    <message>
        <source>Factory Cal 2 Cells</source>
        <translation>Factory Cal 2 Cells</translation>
    </message>
    <message>
        <source>Factory Cal 3 Cells</source>
        <translation>Factory Cal 3 Cells</translation>
    </message>
    <message>
        <source>Factory Cal 4 Cells</source>
        <translation>Factory Cal 4 Cells</translation>
    </message>
    <message>
        <source>Factory Cal Supply/Batt</source>
        <translation>Factory Cal Supply/Batt</translation>
    </message>
    <message>
        <source>Factory Cal Amps</source>
        <translation>Factory Cal Amps</translation>
    </message>
    <message>
        <source>Factory Cal Wait 2 sec</source>
        <translation>Factory Cal Wait 2 sec</translation>
    </message>
    <message>
        <source>Factory Cal Boost Test</source>
        <translation>Factory Cal Boost Test</translation>
    </message>
    <message>
        <source>Factory Cal Done</source>
        <translation>Factory Cal Done</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>Checking Battery</source>
        <translation>Checking Battery</translation>
    </message>
    <message>
        <source>Fast Charge</source>
        <translation>Fast Charge</translation>
    </message>
    <message>
        <source>Trickle Charge</source>
        <translation>Trickle Charge</translation>
    </message>
    <message>
        <source>Charge complete</source>
        <translation>Charge complete</translation>
    </message>
    <message>
        <source>Waiting for Start</source>
        <translation>Waiting for Start</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Error !</translation>
    </message>
    <message>
        <source>Idel</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>Aktiv Laden</source>
        <translation>Active charging</translation>
    </message>
    <message>
        <source>Aktiv Entladen</source>
        <translation>Active discharging</translation>
    </message>
    <message>
        <source>Fertig Laden / Entladen</source>
        <translation>Charge / discharge finished</translation>
    </message>
    <message>
        <source>Fehler Akkuspannung</source>
        <translation>Battery voltage error</translation>
    </message>
    <message>
        <source>Optimieren</source>
        <translation>Optimise</translation>
    </message>
    <message>
        <source> (Laden)</source>
        <translation> (charging)</translation>
    </message>
    <message>
        <source> (Entladen)</source>
        <translation> (discharging)</translation>
    </message>
    <message>
        <source>Slope</source>
        <translation>Slope</translation>
    </message>
    <message>
        <source>Zelle1</source>
        <translation>Cell 1</translation>
    </message>
    <message>
        <source>Zelle2</source>
        <translation>Cell 2</translation>
    </message>
    <message>
        <source>Zelle3</source>
        <translation>Cell 3</translation>
    </message>
    <message>
        <source>Zelle4</source>
        <translation>Cell 4</translation>
    </message>
    <message>
        <source>Zelle5</source>
        <translation>Cell 5</translation>
    </message>
    <message>
        <source>Zelle6</source>
        <translation>Cell 6</translation>
    </message>
    <message>
        <source>Zelle7</source>
        <translation>Cell 7</translation>
    </message>
    <message>
        <source>Zelle8</source>
        <translation>Cell 8</translation>
    </message>
    <message>
        <source>Zelle9</source>
        <translation>Cell 9</translation>
    </message>
    <message>
        <source>Zelle10</source>
        <translation>Cell 10</translation>
    </message>
    <message>
        <source>Zelle11</source>
        <translation>Cell 11</translation>
    </message>
    <message>
        <source>Zelle12</source>
        <translation>Cell 12</translation>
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
    <name>TDatenManipulieren_Toolbox</name>
    <message>
        <source>Chartdaten Manipulation</source>
        <translation>Chart data manipulation</translation>
    </message>
    <message>
        <source>Auswahl aktivieren</source>
        <translation>Activate selection</translation>
    </message>
    <message>
        <source>Daten löschen</source>
        <translation>Delete data</translation>
    </message>
    <message>
        <source>1) Auswahl im Chart freischalten</source>
        <translation>1) Enable the selection in the chart</translation>
    </message>
    <message>
        <source>2) Bereich einstellen - Dazu mit der Maus auf den linken bzw. rechten Rand klicken         und mit gedrückter Maustaste ziehen. </source>
        <translation>2) Set the range - click on the left or right edge with the mouse         and drag with the button held down. </translation>
    </message>
    <message>
        <source>3) Zum Daten löschen den Button anklicken</source>
        <translation>3) Click the button to delete the data</translation>
    </message>
    <message>
        <source>Die ursprünglichen Daten können mit &quot;Datensatz neu berechnen&quot; wiederhergestellt werden.</source>
        <translation>The original data can be restored with &quot;Recompute data set&quot;.</translation>
    </message>
    <message>
        <source>Daten begrenzen</source>
        <translation>Limit data</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Peak filtern</source>
        <translation>Filter peak</translation>
    </message>
    <message>
        <source> Daten löschen </source>
        <translation> Delete data </translation>
    </message>
    <message>
        <source> Min / Max Begrenzer </source>
        <translation> Min / max limiter </translation>
    </message>
    <message>
        <source> Peak Filter </source>
        <translation> Peak filter </translation>
    </message>
</context>
<context>
    <name>TDatenTabelleEdit_Toolbox</name>
    <message>
        <source>Datentabelle editieren</source>
        <translation>Edit data table</translation>
    </message>
    <message>
        <source>Hinweis : Hier können sie die angezeigten Grafikdaten editieren - nicht die Ursprungswerte und Tabelle. </source>
        <translation>Note: here you can edit the chart data shown - not the original values and table. </translation>
    </message>
    <message>
        <source>Bitte eine Grafik auswählen !</source>
        <translation>Please select a chart!</translation>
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
- No port selected<byte value="xd"/>
- The port is no longer available<byte value="xd"/>
- No device selected<byte value="xd"/>
<byte value="xd"/>
Please make the selection.</translation>
    </message>
    <message>
        <source>Info: Gerät / Com-Port wählen</source>
        <translation>Info: select device / port</translation>
    </message>
    <message>
        <source>Der Benutzerordner kann nicht beschrieben werden (%1):<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Geräte- und Port-Einstellungen lassen sich nicht speichern, Aufzeichnungen nicht sichern. Bitte die Schreibrechte des Ordners prüfen.</source>
        <translation>The user folder cannot be written (%1):<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Device and port settings cannot be stored, recordings cannot be saved. Please check the folder&apos;s write permissions.</translation>
    </message>
    <message>
        <source>Datei kann nicht gelesen werden</source>
        <translation>file cannot be read</translation>
    </message>
    <message>
        <source>Datei ist leer</source>
        <translation>file is empty</translation>
    </message>
    <message>
        <source>Datei größer als 1 MB (%1 Byte)</source>
        <translation>file larger than 1 MB (%1 bytes)</translation>
    </message>
    <message>
        <source>keine Textdatei (Steuerzeichen in Zeile %1)</source>
        <translation>not a text file (control characters in line %1)</translation>
    </message>
    <message>
        <source>Zeile %1 länger als 4 KB</source>
        <translation>line %1 longer than 4 KB</translation>
    </message>
    <message>
        <source>kein Abschnitt wie [Gerät]</source>
        <translation>no section such as [Gerät]</translation>
    </message>
    <message>
        <source>Diese Gerätedateien werden nicht gelesen:</source>
        <translation>These device files are not read:</translation>
    </message>
    <message>
        <source>Bitte die Dateien prüfen oder ersetzen.</source>
        <translation>Please check or replace the files.</translation>
    </message>
</context>
<context>
    <name>TEndwerteAssistent_Toolbox</name>
    <message>
        <source>Endwerte Assistent</source>
        <translation>End value wizard</translation>
    </message>
    <message>
        <source>Gleiche Endwerte</source>
        <translation>Equal end values</translation>
    </message>
    <message>
        <source>Inkrementelle Endwerte</source>
        <translation>Incremental end values</translation>
    </message>
    <message>
        <source>Inkrement</source>
        <translation>Increment</translation>
    </message>
    <message>
        <source>Aufsteigend (X) / Absteigend ( )</source>
        <translation>Ascending (X) / descending ( )</translation>
    </message>
    <message>
        <source>Max Endwert</source>
        <translation>Max end value</translation>
    </message>
    <message>
        <source>Min Endwert</source>
        <translation>Min end value</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Keine Kurve ausgewählt !</source>
        <translation>No curve selected!</translation>
    </message>
    <message>
        <source>Bereich : fest  </source>
        <translation>Range : fixed  </translation>
    </message>
    <message>
        <source>Bereich : </source>
        <translation>Range : </translation>
    </message>
    <message>
        <source>Es muss mindestens eine Kurve selektiert werden !</source>
        <translation>At least one curve must be selected!</translation>
    </message>
    <message>
        <source>Maximum must be &gt;= Minimum !</source>
        <translation>Maximum must be &gt;= Minimum !</translation>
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
    <message>
        <source>left mousekey -&gt; rectangle  (from top/left to bottom/right)  Zoom rectangle</source>
        <translation>left mousekey -&gt; rectangle  (from top/left to bottom/right)  Zoom rectangle</translation>
    </message>
    <message>
        <source>left mousekey -&gt; rectangle  (from bottom/right to top/left)  UNDO Zoom</source>
        <translation>left mousekey -&gt; rectangle  (from bottom/right to top/left)  UNDO Zoom</translation>
    </message>
    <message>
        <source>left mousekey + STRG                                         only X Zoom</source>
        <translation>left mousekey + STRG                                         only X Zoom</translation>
    </message>
    <message>
        <source>left mousekey + SHIFT                                        only Y Zoom</source>
        <translation>left mousekey + SHIFT                                        only Y Zoom</translation>
    </message>
    <message>
        <source>mousewheel rotate up                                         Zoom IN  at mousecursor</source>
        <translation>mousewheel rotate up                                         Zoom IN  at mousecursor</translation>
    </message>
    <message>
        <source>mousewheel rotate down                                       Zoom OUT at mousecursor</source>
        <translation>mousewheel rotate down                                       Zoom OUT at mousecursor</translation>
    </message>
    <message>
        <source>mousewheel rotate + STRG                                     Zoom x</source>
        <translation>mousewheel rotate + STRG                                     Zoom x</translation>
    </message>
    <message>
        <source>mousewheel rotate + SHIFT                                    Zoom y</source>
        <translation>mousewheel rotate + SHIFT                                    Zoom y</translation>
    </message>
    <message>
        <source>mousewheel rotate + STRG +SHIFT                              Zoom from center</source>
        <translation>mousewheel rotate + STRG +SHIFT                              Zoom from center</translation>
    </message>
    <message>
        <source>pressed mousewheel                                           X / Y panning</source>
        <translation>pressed mousewheel                                           X / Y panning</translation>
    </message>
    <message>
        <source>pressed mousewheel + STRG                                    X  panning</source>
        <translation>pressed mousewheel + STRG                                    X  panning</translation>
    </message>
    <message>
        <source>pressed mousewheel + SHIFT                                   Y  panning</source>
        <translation>pressed mousewheel + SHIFT                                   Y  panning</translation>
    </message>
    <message>
        <source>pressed mousewheel + mousewheel rotate                       X / Y panning &amp; Zoom at Mouse</source>
        <translation>pressed mousewheel + mousewheel rotate                       X / Y panning &amp; Zoom at Mouse</translation>
    </message>
    <message>
        <source>pressed mousewheel + mousewheel rotate + STRG                X  panning &amp; X Zoom at Mouse</source>
        <translation>pressed mousewheel + mousewheel rotate + STRG                X  panning &amp; X Zoom at Mouse</translation>
    </message>
    <message>
        <source>pressed mousewheel + mousewheel rotate + SHIFT               Y  panning &amp; Y Zoom at Mouse</source>
        <translation>pressed mousewheel + mousewheel rotate + SHIFT               Y  panning &amp; Y Zoom at Mouse</translation>
    </message>
    <message>
        <source>Measurement results ...</source>
        <translation>Measurement results ...</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>X Achse fließend</source>
        <translation>Flowing X axis</translation>
    </message>
    <message>
        <source>Sekunden</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>Reset Zoom</source>
        <translation>Reset zoom</translation>
    </message>
    <message>
        <source>Zoom Info</source>
        <translation>Zoom info</translation>
    </message>
    <message>
        <source>X Achse</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Hinweise...</source>
        <translation>Notes...</translation>
    </message>
    <message>
        <source>Inkr. = 300 -&gt; 5 Min. Abstand</source>
        <translation>Incr. = 300 -&gt; 5 min. spacing</translation>
    </message>
    <message>
        <source>Inkr. = 3600 -&gt; 60 Min. Abstand</source>
        <translation>Incr. = 3600 -&gt; 60 min. spacing</translation>
    </message>
    <message>
        <source>Inkrement</source>
        <translation>Increment</translation>
    </message>
    <message>
        <source>Abstand</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>Alles anzeigen</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen      </source>
        <translation>Frame      </translation>
    </message>
    <message>
        <source>Achsennamen in Kurvenfarbe</source>
        <translation>Axis titles in curve colours</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Min / Max</source>
        <translation>Min / Max</translation>
    </message>
    <message>
        <source>Messpausenausblendung</source>
        <translation>Hide measuring pauses</translation>
    </message>
    <message>
        <source>Kurven</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Kurven Hoovereffekt</source>
        <translation>Curve hover effect</translation>
    </message>
    <message>
        <source>kopiere Messergebnisse</source>
        <translation>Copy measuring results</translation>
    </message>
    <message>
        <source>Zoom Funktionen ...</source>
        <translation>Zoom functions ...</translation>
    </message>
    <message>
        <source>Kein Chart sichtbar !</source>
        <translation>No chart visible!</translation>
    </message>
    <message>
        <source>Keine Serien verfügbar !</source>
        <translation>No curves available!</translation>
    </message>
    <message>
        <source>Min / Max ...</source>
        <translation>Min / Max ...</translation>
    </message>
    <message>
        <source>Kurveneinstellungen</source>
        <translation>Curve settings</translation>
    </message>
    <message>
        <source>HTML Export Einstellungen</source>
        <translation>HTML export settings</translation>
    </message>
    <message>
        <source>Titel über der Tabelle</source>
        <translation>Title above the table</translation>
    </message>
    <message>
        <source>Erste Zeile als Kopfzeile</source>
        <translation>First row as header</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Rahmenbreite</source>
        <translation>Border width</translation>
    </message>
    <message>
        <source>Zellenabstand</source>
        <translation>Cell spacing</translation>
    </message>
    <message>
        <source>Zellenrand innen</source>
        <translation>Cell padding</translation>
    </message>
    <message>
        <source>Empfangsanzeige (Schnittstelle)</source>
        <translation>Receive view (port)</translation>
    </message>
    <message>
        <source>Debug Logging</source>
        <translation>Debug logging</translation>
    </message>
    <message>
        <source>0 - 2,0V</source>
        <translation>0 - 2.0V</translation>
    </message>
    <message>
        <source>0 - 4,3V</source>
        <translation>0 - 4.3V</translation>
    </message>
    <message>
        <source>3 - 4,3V</source>
        <translation>3 - 4.3V</translation>
    </message>
    <message>
        <source>4 - 4,3V</source>
        <translation>4 - 4.3V</translation>
    </message>
    <message>
        <source>0 - 255</source>
        <translation>0 - 255</translation>
    </message>
    <message>
        <source>Min Wert auf 0</source>
        <translation>Minimum to 0</translation>
    </message>
    <message>
        <source>Max Wert auf 1</source>
        <translation>Maximum to 1</translation>
    </message>
    <message>
        <source>Minzeiger zurücksetzen</source>
        <translation>Reset the minimum pointer</translation>
    </message>
    <message>
        <source>Maxzeiger zurücksetzen</source>
        <translation>Reset the maximum pointer</translation>
    </message>
    <message>
        <source>Style 1 (Standard)</source>
        <translation>Style 1 (Standard)</translation>
    </message>
    <message>
        <source>Style 2 (XP)</source>
        <translation>Style 2 (XP)</translation>
    </message>
    <message>
        <source>Style 3 (Office)</source>
        <translation>Style 3 (Office)</translation>
    </message>
    <message>
        <source>Style 4 (Dot Net)</source>
        <translation>Style 4 (Dot Net)</translation>
    </message>
    <message>
        <source>Style 5 (Black)</source>
        <translation>Style 5 (Black)</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Menü Designer</source>
        <translation>Menu designer</translation>
    </message>
    <message>
        <source>Die Ansicht &quot;%1&quot; ist bereits vorhanden. Ersetzen ?</source>
        <translation>The view &quot;%1&quot; already exists. Replace it ?</translation>
    </message>
    <message>
        <source>Grafik Marker</source>
        <translation>Chart markers</translation>
    </message>
    <message>
        <source>Live Anzeige</source>
        <translation>Live display</translation>
    </message>
    <message>
        <source>Nur Grafik</source>
        <translation>Chart only</translation>
    </message>
    <message>
        <source>letzte Werte ...</source>
        <translation>last values ...</translation>
    </message>
    <message>
        <source>Die Einstellungen können nicht gespeichert werden (%1):</source>
        <translation>The settings cannot be saved (%1):</translation>
    </message>
</context>
<context>
    <name>TForm_Akkumatik_Toolbox</name>
    <message>
        <source>Setting laden</source>
        <translation>Load setting</translation>
    </message>
    <message>
        <source>Neues Setting anlegen</source>
        <translation>Create new setting</translation>
    </message>
    <message>
        <source>Setting entfernen</source>
        <translation>Remove setting</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Werte in Setting schreiben</source>
        <translation>Write values into setting</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Setting umbenennen</source>
        <translation>Rename setting</translation>
    </message>
    <message>
        <source>Kanal 1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Kanal 2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Kapazität (mAh)</source>
        <translation>Capacity (mAh)</translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Zyklen</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source> Laden </source>
        <translation> Charge </translation>
    </message>
    <message>
        <source>Ladeart</source>
        <translation>Charge mode</translation>
    </message>
    <message>
        <source>Ladestrom (mA)</source>
        <translation>Charge current (mA)</translation>
    </message>
    <message>
        <source>Abschaltung</source>
        <translation>Stop method</translation>
    </message>
    <message>
        <source> Entladen </source>
        <translation> Discharge </translation>
    </message>
    <message>
        <source>Entladestrom (mA)</source>
        <translation>Discharge current (mA)</translation>
    </message>
    <message>
        <source>Stromwahl</source>
        <translation>Current mode</translation>
    </message>
    <message>
        <source>Menge (mAh)</source>
        <translation>Amount (mAh)</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Setting senden, nicht Starten</source>
        <translation>Send setting, do not start</translation>
    </message>
    <message>
        <source>Setting übertragen + Starten</source>
        <translation>Send setting + start</translation>
    </message>
    <message>
        <source>Stop Akkumatik</source>
        <translation>Stop Akkumatik</translation>
    </message>
    <message>
        <source> Status </source>
        <translation> Status </translation>
    </message>
    <message>
        <source>Setting Name</source>
        <translation>Setting name</translation>
    </message>
    <message>
        <source>Bitte geben Sie den Namen für das Setting ein.</source>
        <translation>Please enter the name of the setting.</translation>
    </message>
    <message>
        <source>Akku-Setting</source>
        <translation>Battery setting</translation>
    </message>
    <message>
        <source> wirklich Löschen ?</source>
        <translation> really delete?</translation>
    </message>
    <message>
        <source>Setting Umbenennen</source>
        <translation>Rename setting</translation>
    </message>
    <message>
        <source>Bitte geben Sie einen neuen Namen ein.</source>
        <translation>Please enter a new name.</translation>
    </message>
    <message>
        <source>Aktuelles Setting wurde geändert,</source>
        <translation>The current setting was changed,</translation>
    </message>
    <message>
        <source>aber noch nicht gespeichert!</source>
        <translation>but not saved yet!</translation>
    </message>
    <message>
        <source>Geändertes Akku-Setting speichern ?</source>
        <translation>Save the changed battery setting?</translation>
    </message>
    <message>
        <source>Fernbedienung nicht möglich! (Keine Antwort empfangen)</source>
        <translation>Remote control not possible! (No answer received)</translation>
    </message>
    <message>
        <source>Abfrage Firmwareversion...</source>
        <translation>Querying firmware version...</translation>
    </message>
    <message>
        <source>: Fehler!</source>
        <translation>: Error!</translation>
    </message>
    <message>
        <source>Setting schon vorhanden !</source>
        <translation>Setting already exists!</translation>
    </message>
    <message>
        <source>Bitte Setting zum löschen auswählen !</source>
        <translation>Please select the setting to delete!</translation>
    </message>
    <message>
        <source>Bitte Setting auswählen !</source>
        <translation>Please select a setting!</translation>
    </message>
    <message>
        <source>Setting ist bereits vorhanden !</source>
        <translation>Setting already exists!</translation>
    </message>
    <message>
        <source>Akku-Setting Laden</source>
        <translation>Load battery setting</translation>
    </message>
    <message>
        <source>Kein gültiges Akku-Setting! (falscher Identifier)</source>
        <translation>No valid battery setting! (wrong identifier)</translation>
    </message>
    <message>
        <source>LADEN</source>
        <translation>CHARGE</translation>
    </message>
    <message>
        <source>ENTLADEN</source>
        <translation>DISCHARGE</translation>
    </message>
    <message>
        <source>E+L</source>
        <translation>D+C</translation>
    </message>
    <message>
        <source>L+E</source>
        <translation>C+D</translation>
    </message>
    <message>
        <source>(L)E+L</source>
        <translation>(C)D+C</translation>
    </message>
    <message>
        <source>(E)L+E</source>
        <translation>(D)C+D</translation>
    </message>
    <message>
        <source>SENDERLADEN</source>
        <translation>TX CHARGE</translation>
    </message>
    <message>
        <source>LAGERN</source>
        <translation>STORAGE</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>PULS</source>
        <translation>PULSE</translation>
    </message>
    <message>
        <source>REFLEX</source>
        <translation>REFLEX</translation>
    </message>
    <message>
        <source>FAST</source>
        <translation>FAST</translation>
    </message>
    <message>
        <source>LADEMENGE</source>
        <translation>CAPACITY</translation>
    </message>
    <message>
        <source>GRADIENT</source>
        <translation>GRADIENT</translation>
    </message>
    <message>
        <source>DELTA-PK-1</source>
        <translation>DELTA-PK-1</translation>
    </message>
    <message>
        <source>DELTA-PK-2</source>
        <translation>DELTA-PK-2</translation>
    </message>
    <message>
        <source>DELTA-PK-3</source>
        <translation>DELTA-PK-3</translation>
    </message>
    <message>
        <source>AUTO</source>
        <translation>AUTO</translation>
    </message>
    <message>
        <source>LIMIT</source>
        <translation>LIMIT</translation>
    </message>
    <message>
        <source>FEST</source>
        <translation>FIXED</translation>
    </message>
    <message>
        <source> Status K1 </source>
        <translation> Status C1 </translation>
    </message>
    <message>
        <source> Status K2 </source>
        <translation> Status C2 </translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 liegt außerhalb der Grenzen %3 bis %4.</source>
        <translation>&quot;%1&quot;: %2 is outside the limits %3 to %4.</translation>
    </message>
    <message>
        <source>Es wurde nichts gesendet.</source>
        <translation>Nothing was sent.</translation>
    </message>
    <message>
        <source>Die Datei der Akkumatik-Settings kann nicht gelesen werden:</source>
        <translation>The file of the Akkumatik settings cannot be read:</translation>
    </message>
    <message>
        <source>Sie bleibt unverändert, bis ein Setting angelegt, umbenannt, gelöscht oder überschrieben wird; dann wird sie zuvor daneben gesichert.</source>
        <translation>It stays unchanged until a setting is created, renamed, deleted or overwritten; then it is first copied beside itself.</translation>
    </message>
    <message>
        <source>Die unlesbare Datei der Akkumatik-Settings konnte nicht gesichert werden:</source>
        <translation>The unreadable file of the Akkumatik settings could not be copied:</translation>
    </message>
    <message>
        <source>Das Setting wurde nicht geändert.</source>
        <translation>The setting was not changed.</translation>
    </message>
    <message>
        <source>Die unlesbare Datei der Akkumatik-Settings wurde gesichert als:</source>
        <translation>The unreadable file of the Akkumatik settings was copied to:</translation>
    </message>
    <message>
        <source>Die Akkumatik-Settings konnten nicht gespeichert werden:</source>
        <translation>The Akkumatik settings could not be saved:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; hat keinen Eintrag %2.</source>
        <translation>&quot;%1&quot; has no entry %2.</translation>
    </message>
    <message>
        <source>Nichts des Settings wurde geladen.</source>
        <translation>Nothing of the setting was loaded.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 wurde auf %3 gesenkt (höchstens %4).</source>
        <translation>&quot;%1&quot;: %2 was lowered to %3 (at most %4).</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 wurde zu %3.</source>
        <translation>&quot;%1&quot;: %2 became %3.</translation>
    </message>
    <message>
        <source>Kanal %1 nimmt nicht, was eingegeben war:</source>
        <translation>Channel %1 does not take what was entered:</translation>
    </message>
</context>
<context>
    <name>TForm_Analyse</name>
    <message>
        <source>Analyse</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Dots</translation>
    </message>
    <message>
        <source>X-Y Analyse</source>
        <translation>X-Y analysis</translation>
    </message>
    <message>
        <source>X Achse</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Y Achse</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <source>Bitte bei X und Y ne Kurve wählen !</source>
        <translation>Please choose a curve for X and Y !</translation>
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
    <name>TForm_DPR_Toolbox</name>
    <message>
        <source>&lt;b&gt;Hinweise zum DPR V1&lt;/b&gt;&lt;br&gt;Vor dem Abziehen des Loggers vom USB-Kabel den Port schließen (beim Schließen dieses Fensters geschieht das).&lt;br&gt;Den richtigen Port wählen (die Geräteverwaltung des Systems zeigt ihn).&lt;br&gt;Den Logger erst mit dem Verbraucher, dann mit dem Akku verbinden, sonst startet er nicht.</source>
        <translation>&lt;b&gt;Notes on the DPR&lt;/b&gt;&lt;br&gt;Close the port before unplugging the logger from its USB cable (closing this window does so).&lt;br&gt;Choose the right port (the system&apos;s device manager shows it).&lt;br&gt;Connect the logger to the load first and then to the battery, otherwise it does not start.</translation>
    </message>
    <message>
        <source>Hinweise</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Ausführen</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>&lt;b&gt;Version und Einstellungen auslesen&lt;/b&gt;</source>
        <translation>&lt;b&gt;Read version and settings&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>Start Auslesen</source>
        <translation>Start read-out</translation>
    </message>
    <message>
        <source>nach Auslesen den Speicher löschen</source>
        <translation>Clear the memory after the read-out</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datenspeicher Auslesen&lt;/b&gt;</source>
        <translation>&lt;b&gt;Read the data memory&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Anzahl Datenelemente im Speicher</source>
        <translation>Data elements in memory</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>&lt;b&gt;Datenspeicher Löschen&lt;/b&gt;</source>
        <translation>&lt;b&gt;Clear the data memory&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Daten</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>&lt;b&gt;Erweiterte Einstellungen für die Berechnungen&lt;/b&gt;</source>
        <translation>&lt;b&gt;Extended settings for the calculations&lt;/b&gt;</translation>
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
        <source>N100W - Wert</source>
        <translation>N100W value</translation>
    </message>
    <message>
        <source>Anzahl Motoren</source>
        <translation>Number of motors</translation>
    </message>
    <message>
        <source>Anzahl Zellen</source>
        <translation>Number of cells</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Berechnungen</source>
        <translation>Calculations</translation>
    </message>
    <message>
        <source>Zeit in HH:MM:SS</source>
        <translation>Time in HH:MM:SS</translation>
    </message>
    <message>
        <source>Samples pro Sekunde</source>
        <translation>Samples per second</translation>
    </message>
    <message>
        <source>Strom</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Spannung</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Temperatur 1</source>
        <translation>Temperature 1</translation>
    </message>
    <message>
        <source>Temperatur 2</source>
        <translation>Temperature 2</translation>
    </message>
    <message>
        <source>Strom / Spannung mit besserer Genauigkeit</source>
        <translation>Current / voltage with higher accuracy</translation>
    </message>
    <message>
        <source>Drehzahl</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Verzögert</source>
        <translation>Delayed</translation>
    </message>
    <message>
        <source>Stromerkennung</source>
        <translation>Current detection</translation>
    </message>
    <message>
        <source>Einstellungen I</source>
        <translation>Settings I</translation>
    </message>
    <message>
        <source>Hochstrom (A)</source>
        <translation>Over-current (A)</translation>
    </message>
    <message>
        <source>Unterspannung (V)</source>
        <translation>Under-voltage (V)</translation>
    </message>
    <message>
        <source>zu hohe Temperatur 1 (°C)</source>
        <translation>Temperature 1 too high (°C)</translation>
    </message>
    <message>
        <source>Drehzahl (Impulse pro Umdrehung)</source>
        <translation>Speed (pulses per revolution)</translation>
    </message>
    <message>
        <source>Einstellungen setzen</source>
        <translation>Write settings</translation>
    </message>
    <message>
        <source>Einstellungen II / Warnungen</source>
        <translation>Settings II / warnings</translation>
    </message>
    <message>
        <source>&lt;b&gt;Hinweise zu diesen Einstellungen&lt;/b&gt;&lt;br&gt;Die Werte passen die aufgezeichneten Daten nachträglich an und werden mit jedem Datensatz gespeichert.</source>
        <translation>&lt;b&gt;Notes on these settings&lt;/b&gt;&lt;br&gt;The values adjust the recorded data afterwards and are stored with each data set.</translation>
    </message>
    <message>
        <source>Aufnahmezeit</source>
        <translation>Recording time</translation>
    </message>
    <message>
        <source>Aufzeichnungskanäle</source>
        <translation>Recorded channels</translation>
    </message>
    <message>
        <source>Aufzeichnungstrigger</source>
        <translation>Recording trigger</translation>
    </message>
    <message>
        <source>Verzögerungszeit (s)</source>
        <translation>Delay (s)</translation>
    </message>
    <message>
        <source>Strom Schwellwert (A)</source>
        <translation>Current threshold (A)</translation>
    </message>
    <message>
        <source>Einstellungen II &gt;&gt;&gt;</source>
        <translation>Settings II &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt;&lt; Einstellungen I</source>
        <translation>&lt;&lt;&lt; Settings I</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Enabled</translation>
    </message>
</context>
<context>
    <name>TForm_DPS_Netzteile</name>
    <message>
        <source>DPS Netzteil Toolbox</source>
        <translation>DPS Power Supply Toolbox</translation>
    </message>
    <message>
        <source> Display Values </source>
        <translation> Display Values </translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Remote Control</source>
        <translation>Remote Control</translation>
    </message>
    <message>
        <source>Ausgang aktiv</source>
        <translation>Output on</translation>
    </message>
    <message>
        <source>Übertemperatur</source>
        <translation>Over-temperature</translation>
    </message>
    <message>
        <source>P-Begrenzung gewählt</source>
        <translation>P limit selected</translation>
    </message>
    <message>
        <source>I-Begrenzung gewählt</source>
        <translation>I limit selected</translation>
    </message>
    <message>
        <source>U-Begrenzung gewählt</source>
        <translation>U limit selected</translation>
    </message>
    <message>
        <source>Feinjustage</source>
        <translation>Fine adjustment</translation>
    </message>
    <message>
        <source> Set ...  </source>
        <translation> Set ...  </translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>U-Limit [V]</source>
        <translation>U limit [V]</translation>
    </message>
    <message>
        <source>I-Limit [A]</source>
        <translation>I limit [A]</translation>
    </message>
    <message>
        <source>P-Limit [W]</source>
        <translation>P limit [W]</translation>
    </message>
    <message>
        <source>Spannung [V]</source>
        <translation>Voltage [V]</translation>
    </message>
    <message>
        <source>Werte aus Anzeige übernehmen</source>
        <translation>Take values from display</translation>
    </message>
    <message>
        <source>Spannung Kalibrieren</source>
        <translation>Calibrate voltage</translation>
    </message>
    <message>
        <source>Ausgang  [ AN ]</source>
        <translation>Output  [ ON ]</translation>
    </message>
    <message>
        <source>Ausgang  [ AUS ]</source>
        <translation>Output  [ OFF ]</translation>
    </message>
    <message>
        <source>Spannung Kalibrieren [%1]</source>
        <translation>Calibrate voltage [%1]</translation>
    </message>
    <message>
        <source>Das Spannungslimit steht auf 0 V: daraus lässt sich kein Strom für das P-Limit berechnen. Es wurde nichts gesendet.</source>
        <translation>The voltage limit is 0 V: no current for the P limit can be worked out from it. Nothing was sent.</translation>
    </message>
</context>
<context>
    <name>TForm_ELV_ALC7000_Toolbox</name>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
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
        <source>Entladen-Laden</source>
        <translation>Discharge-charge</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Zyklen</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>Auffrischen</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>NC/ NiMH</source>
        <translation>NiCd/ NiMH</translation>
    </message>
    <message>
        <source>Blei</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Zellenanzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Ladestrom (mA)</source>
        <translation>Charge current (mA)</translation>
    </message>
    <message>
        <source>Entladestrom (mA)</source>
        <translation>Discharge current (mA)</translation>
    </message>
    <message>
        <source>Nennkapazität (mAh)</source>
        <translation>Rated capacity (mAh)</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Auslesen</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Setzen</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Starte Kanal</source>
        <translation>Start channel</translation>
    </message>
    <message>
        <source>S T O P</source>
        <translation>S T O P</translation>
    </message>
</context>
<context>
    <name>TForm_ELV_ALC8500_Toolbox</name>
    <message>
        <source>NiCD</source>
        <translation>NiCd</translation>
    </message>
    <message>
        <source>NiMH</source>
        <translation>NiMH</translation>
    </message>
    <message>
        <source>LiIon</source>
        <translation>Li-ion</translation>
    </message>
    <message>
        <source>LiPo</source>
        <translation>LiPo</translation>
    </message>
    <message>
        <source>PB (Blei / Bleigel)</source>
        <translation>Pb (lead / lead gel)</translation>
    </message>
    <message>
        <source>LiFePO (A123)</source>
        <translation>LiFePO (A123)</translation>
    </message>
    <message>
        <source>Leerlauf</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>Pause/ Warten</source>
        <translation>Pause/ waiting</translation>
    </message>
    <message>
        <source>Entladen</source>
        <translation>Discharging</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Charging</translation>
    </message>
    <message>
        <source>Erhaltungsladung</source>
        <translation>Trickle charge</translation>
    </message>
    <message>
        <source>Entladen beendet</source>
        <translation>Discharge finished</translation>
    </message>
    <message>
        <source>Notabschaltung</source>
        <translation>Emergency stop</translation>
    </message>
    <message>
        <source>Stati</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Akku Datenbank</source>
        <translation>Battery database</translation>
    </message>
    <message>
        <source>Geräteparameter</source>
        <translation>Device parameters</translation>
    </message>
    <message>
        <source>Datenlogger</source>
        <translation>Data logger</translation>
    </message>
    <message>
        <source>Starte Kanal %1</source>
        <translation>Start channel %1</translation>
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
        <source>Kapazität</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>Status Kanal %1</source>
        <translation>Status channel %1</translation>
    </message>
    <message>
        <source>Akkutemperatur</source>
        <translation>Battery temperature</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Gerätetyp</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Seriennummer</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Netzteiltemperatur</source>
        <translation>Power supply temperature</translation>
    </message>
    <message>
        <source>Kühlkörpertemperatur</source>
        <translation>Heat sink temperature</translation>
    </message>
    <message>
        <source>K%1 Status : </source>
        <translation>C%1 status : </translation>
    </message>
    <message>
        <source> benutze Akku Datensatz </source>
        <translation> use battery record </translation>
    </message>
    <message>
        <source> Akku Kenndaten </source>
        <translation> Battery data </translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Kapazität (mAh)</source>
        <translation>Capacity (mAh)</translation>
    </message>
    <message>
        <source>Aktivator (nur bei PB Akkus)</source>
        <translation>Activator (Pb batteries only)</translation>
    </message>
    <message>
        <source> Settings </source>
        <translation> Settings </translation>
    </message>
    <message>
        <source>Funktion</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>custom</source>
        <translation>custom</translation>
    </message>
    <message>
        <source>Ladestrom (mA)</source>
        <translation>Charge current (mA)</translation>
    </message>
    <message>
        <source>Entladestrom (mA)</source>
        <translation>Discharge current (mA)</translation>
    </message>
    <message>
        <source>Formierstrom (mA)</source>
        <translation>Forming current (mA)</translation>
    </message>
    <message>
        <source>Pause Laden / Entladen (Min)</source>
        <translation>Pause charge / discharge (min)</translation>
    </message>
    <message>
        <source>Ladeende über Ladefaktor der Nennkapazität</source>
        <translation>End of charge by charge factor of the nominal capacity</translation>
    </message>
    <message>
        <source>Temperatursensor angeschlossen</source>
        <translation>Temperature sensor connected</translation>
    </message>
    <message>
        <source>S T O P</source>
        <translation>S T O P</translation>
    </message>
    <message>
        <source>Mitschneiden</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Benutzen Sie diese Funktion um eine bestehende Aktion am Lader mitzuschneiden.</source>
        <translation>Use this function to record an action already running on the charger.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Nennspannung</source>
        <translation>Nominal voltage</translation>
    </message>
    <message>
        <source>Aktivator (nur bei PB Akkus auf Kanal 2)</source>
        <translation>Activator (Pb batteries on channel 2 only)</translation>
    </message>
    <message>
        <source>Datenbank lesen</source>
        <translation>Read database</translation>
    </message>
    <message>
        <source>Datenbank schreiben</source>
        <translation>Write database</translation>
    </message>
    <message>
        <source>geänderte Daten übernehmen</source>
        <translation>take over changed data</translation>
    </message>
    <message>
        <source>Entladeschlussspannung</source>
        <translation>Discharge end voltage</translation>
    </message>
    <message>
        <source>Ladeendeerkennungsgrenze</source>
        <translation>End-of-charge detection limit</translation>
    </message>
    <message>
        <source>Ladespannung</source>
        <translation>Charge voltage</translation>
    </message>
    <message>
        <source>Erhaltespannung</source>
        <translation>Trickle voltage</translation>
    </message>
    <message>
        <source>Zyklenzahl (Formieren)</source>
        <translation>Cycles (forming)</translation>
    </message>
    <message>
        <source>Zyklenzahl (Zyklen)</source>
        <translation>Cycles (cycling)</translation>
    </message>
    <message>
        <source>Vorgabe Pause (Min)</source>
        <translation>Default pause (min)</translation>
    </message>
    <message>
        <source>LCD Kontrast</source>
        <translation>LCD contrast</translation>
    </message>
    <message>
        <source>Abrufen</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Setzen</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source> verfügbare Datensätze </source>
        <translation> available data sets </translation>
    </message>
    <message>
        <source>N / A</source>
        <translation>N / A</translation>
    </message>
    <message>
        <source>Daten auslesen</source>
        <translation>Read data</translation>
    </message>
    <message>
        <source> Abfrage und Löschen </source>
        <translation> Query and clear </translation>
    </message>
    <message>
        <source>Logger abfragen (alle Kanäle)</source>
        <translation>Query loggers (all channels)</translation>
    </message>
    <message>
        <source>Logger löschen (kanalabhängig)</source>
        <translation>Clear logger (per channel)</translation>
    </message>
    <message>
        <source>Möchten Sie wirklich den Datenlogger zurücksetzen?</source>
        <translation>Do you really want to reset the data logger?</translation>
    </message>
    <message>
        <source>Status Kanal %1 - </source>
        <translation>Status channel %1 - </translation>
    </message>
</context>
<context>
    <name>TForm_ELV_ALM_Toolbox</name>
    <message>
        <source> Einstellung </source>
        <translation> Settings </translation>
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
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Wartung</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>Auffrischen</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Zyklen</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>C20</source>
        <translation>C20</translation>
    </message>
    <message>
        <source>C10</source>
        <translation>C10</translation>
    </message>
    <message>
        <source>C5</source>
        <translation>C5</translation>
    </message>
    <message>
        <source>C1</source>
        <translation>C1</translation>
    </message>
    <message>
        <source>Manuell</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Super Schnell</source>
        <translation>Super fast</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Funktion</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Kapazität [mAh]</source>
        <translation>Capacity [mAh]</translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Strom</source>
        <translation>Current</translation>
    </message>
    <message>
        <source> Spezialfunktionen ... </source>
        <translation> Special functions ... </translation>
    </message>
    <message>
        <source>Akkuspannung</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Lade-/Entladestrom</source>
        <translation>Charge/discharge current</translation>
    </message>
    <message>
        <source>Kapazität</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>Nennkapazität</source>
        <translation>Rated capacity</translation>
    </message>
    <message>
        <source>Nennspannung</source>
        <translation>Rated voltage</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Anzeigen</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Entriegelt</source>
        <translation>Unlocked</translation>
    </message>
    <message>
        <source>Verriegelt</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>Kanal 1 nutzen</source>
        <translation>Use channel 1</translation>
    </message>
    <message>
        <source>Kanal 2 nutzen</source>
        <translation>Use channel 2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>Daten vom Lader abfragen und aufzeichnen</source>
        <translation>Poll and record data from the charger</translation>
    </message>
    <message>
        <source>NiCd / NiMH</source>
        <translation>NiCd / NiMH</translation>
    </message>
    <message>
        <source>Blei</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Lithium</source>
        <translation>Lithium</translation>
    </message>
</context>
<context>
    <name>TForm_ELV_GLOG1_Toolbox</name>
    <message>
        <source> Kommandos </source>
        <translation> Commands </translation>
    </message>
    <message>
        <source>Übertrage die gespeicherten Messdaten </source>
        <translation>Transfer the stored measurements </translation>
    </message>
    <message>
        <source>Uhr setzen nach PC Uhr</source>
        <translation>Set clock from PC clock</translation>
    </message>
    <message>
        <source>Speicher löschen</source>
        <translation>Erase memory</translation>
    </message>
    <message>
        <source> Messbereich </source>
        <translation> Range </translation>
    </message>
    <message>
        <source>Setzen</source>
        <translation>Set</translation>
    </message>
    <message>
        <source> Messperiode </source>
        <translation> Period </translation>
    </message>
    <message>
        <source>0,1 Hz</source>
        <translation>0.1 Hz</translation>
    </message>
    <message>
        <source> Geräteinfos </source>
        <translation> Device info </translation>
    </message>
    <message>
        <source>Lesen</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>Uhrzeit:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source> 1) Logger flach hinlegen - 0 g einstellen (X Y) </source>
        <translation> 1) Lay the logger flat - set 0 g (X Y) </translation>
    </message>
    <message>
        <source> 2) Logger um 90° kippen - 0 g einstellen (Z) </source>
        <translation> 2) Tilt the logger by 90° - set 0 g (Z) </translation>
    </message>
    <message>
        <source> 3) Faktoren einstellen </source>
        <translation> 3) Set the factors </translation>
    </message>
    <message>
        <source>Kalibrierung</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Werkseinstelllungen setzen</source>
        <translation>Restore factory settings</translation>
    </message>
    <message>
        <source>Speicher</source>
        <translation>Memory</translation>
    </message>
</context>
<context>
    <name>TForm_ELV_HET20_Toolbox</name>
    <message>
        <source>Start der Aufzeichnung mit steigendem Strom </source>
        <translation>Start recording on rising current </translation>
    </message>
    <message>
        <source>Ist diese Funktion eingeschaltet, startet Quorvix die Aufzeichnung der Daten wenn der Strom einen Wert &gt; 0 hat (genau wird auf &gt; 20mA geprüft). Wird diese Funktion abgeschaltet, startet Quorvix die Aufzeichnung sofort, wenn der Button zum Aufzeichnung starten gedrückt wird.</source>
        <translation>When this option is on, Quorvix starts recording the data once the current is above 0 (precisely, above 20 mA is checked). When it is off, Quorvix starts recording at once when the button to start recording is pressed.</translation>
    </message>
    <message>
        <source>Es besteht so die Möglichkeit, entweder nur die reinen Entladedaten oder alternativ auch die Phase vor und nach dem Entladen mit aufzuzeichnen.</source>
        <translation>This way either only the discharge data or also the phases before and after the discharge can be recorded.</translation>
    </message>
</context>
<context>
    <name>TForm_ELV_WTDL1_Toolbox</name>
    <message>
        <source> Geräteinfos </source>
        <translation> Device info </translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>Messintervall:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>Uhrzeit:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Aktion:</source>
        <translation>Action:</translation>
    </message>
    <message>
        <source>Lesen</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Uhrzeit nach PC Uhr setzen</source>
        <translation>Set clock from PC clock</translation>
    </message>
    <message>
        <source>Übertrage nur die fehlerfrei gespeicherten Messdaten</source>
        <translation>Transfer only the measurements stored without error</translation>
    </message>
    <message>
        <source>Gib den gesamten Flash-Inhalt aus. </source>
        <translation>Output the whole flash content. </translation>
    </message>
    <message>
        <source>Löscht den gesamten 2 MByte-Flash </source>
        <translation>Erase the whole 2 MByte flash </translation>
    </message>
    <message>
        <source>Breche die Datenübertragung ab</source>
        <translation>Abort the data transfer</translation>
    </message>
    <message>
        <source>Messintervall auf 1 / 3 Minuten setzen</source>
        <translation>Set interval to 1 / 3 minutes</translation>
    </message>
    <message>
        <source>Messintervall auf 10 / 30 Sekunden setzen</source>
        <translation>Set interval to 10 / 30 seconds</translation>
    </message>
    <message>
        <source>Messintervall auf 1 / 3 Sekunden setzen</source>
        <translation>Set interval to 1 / 3 seconds</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Send</translation>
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
    <name>TForm_HtronicAkkumasterC5_ToolBox</name>
    <message>
        <source> Gerät </source>
        <translation> Device </translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Progammname</source>
        <translation>Program name</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Akku Spannung</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Akku Kapazität</source>
        <translation>Battery capacity</translation>
    </message>
    <message>
        <source>Akku Temp. max</source>
        <translation>Battery temp. max</translation>
    </message>
    <message>
        <source>Ladestrom</source>
        <translation>Charge current</translation>
    </message>
    <message>
        <source>Entladestrom</source>
        <translation>Discharge current</translation>
    </message>
    <message>
        <source> Datenlogger </source>
        <translation> Data logger </translation>
    </message>
    <message>
        <source>Auslesen</source>
        <translation>Read out</translation>
    </message>
    <message>
        <source>Livemode einschalten</source>
        <translation>Switch on live mode</translation>
    </message>
</context>
<context>
    <name>TForm_HtronicAkkumaster_ToolBox</name>
    <message>
        <source>Hinweise</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source> Statusinformationen </source>
        <translation> Status information </translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Ohne Aufzeichnung den Kanal stoppen. (Deaktivierung kann Geräteendstufe beschädigen!)</source>
        <translation>Stop the channel when recording ends. (Switching this off can damage the charger&apos;s output stage!)</translation>
    </message>
    <message>
        <source>Gesamtladestrom:</source>
        <translation>Total charge current:</translation>
    </message>
    <message>
        <source>Gesamtentladestrom:</source>
        <translation>Total discharge current:</translation>
    </message>
    <message>
        <source>Direktstart</source>
        <translation>Direct start</translation>
    </message>
    <message>
        <source>Mit dieser Funktion kann einer am Ladegerät gestarteter Vorgang mit Quorvix aufgezeichnet werden</source>
        <translation>With this function a process started at the charger can be recorded with Quorvix</translation>
    </message>
    <message>
        <source>Mit dieser Funktion kann ein am Ladegerät gestarteter Vorgang mit Quorvix aufgezeichnet werden.</source>
        <translation>With this function a process started at the charger can be recorded with Quorvix.</translation>
    </message>
    <message>
        <source>PC initiierter Start</source>
        <translation>Start from the PC</translation>
    </message>
    <message>
        <source> Akku </source>
        <translation> Battery </translation>
    </message>
    <message>
        <source>1 Zelle</source>
        <translation>1 cell</translation>
    </message>
    <message>
        <source>%1 Zellen</source>
        <translation>%1 cells</translation>
    </message>
    <message>
        <source>Kapazität (mAh)</source>
        <translation>Capacity (mAh)</translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source> Programmtyp </source>
        <translation> Program type </translation>
    </message>
    <message>
        <source>(1) Nur laden</source>
        <translation>(1) Charge only</translation>
    </message>
    <message>
        <source>(2) Nur entladen</source>
        <translation>(2) Discharge only</translation>
    </message>
    <message>
        <source>(3) entladen / laden</source>
        <translation>(3) discharge / charge</translation>
    </message>
    <message>
        <source>(4) laden / entladen / laden</source>
        <translation>(4) charge / discharge / charge</translation>
    </message>
    <message>
        <source>(5) 2 * entladen / laden</source>
        <translation>(5) 2 * discharge / charge</translation>
    </message>
    <message>
        <source>(6) Formieren</source>
        <translation>(6) Forming</translation>
    </message>
    <message>
        <source>(7) Formieren alle n Tage</source>
        <translation>(7) Forming every n days</translation>
    </message>
    <message>
        <source>(8) Auffrischen</source>
        <translation>(8) Refresh</translation>
    </message>
    <message>
        <source>Wartezeit (Tage)</source>
        <translation>Waiting time (days)</translation>
    </message>
    <message>
        <source>Programmname</source>
        <translation>Program name</translation>
    </message>
    <message>
        <source>Ladestrom (mA)</source>
        <translation>Charge current (mA)</translation>
    </message>
    <message>
        <source>Entladestrom (mA)</source>
        <translation>Discharge current (mA)</translation>
    </message>
    <message>
        <source> Programmwiederholungen </source>
        <translation> Program repetitions </translation>
    </message>
    <message>
        <source>Wiederholungen</source>
        <translation>Repetitions</translation>
    </message>
    <message>
        <source>Wartezeit (Min)</source>
        <translation>Waiting time (min)</translation>
    </message>
    <message>
        <source>Speicher</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>Daten aufzeichnen</source>
        <translation>Record data</translation>
    </message>
    <message>
        <source>S T O P</source>
        <translation>S T O P</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Hinweise&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Reagiert das Ladegerät nicht mehr, muss es am Gerät neu gestartet werden.&lt;/p&gt;&lt;p&gt;Die Stromfelder nehmen höchstens den Strom der Stromvariante, die das Gerät meldet (0,5 A oder 2 A).&lt;/p&gt;&lt;p&gt;Mit &quot;Daten aufzeichnen&quot; wird die Aufzeichnung ein- und ausgeschaltet; &quot;S T O P&quot; beendet das Programm am Ladegerät.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Notes&lt;/b&gt;&lt;/p&gt;&lt;p&gt;If the charger stops reacting, it must be restarted at the charger.&lt;/p&gt;&lt;p&gt;The current fields take at most the current of the variant the charger reports (0.5 A or 2 A).&lt;/p&gt;&lt;p&gt;&quot;Record data&quot; switches recording on and off; &quot;S T O P&quot; ends the program at the charger.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Kanal %1, &quot;%2&quot;: %3 wurde auf %4 gesenkt (höchstens %4).</source>
        <translation>Channel %1, &quot;%2&quot;: %3 was lowered to %4 (at most %4).</translation>
    </message>
    <message>
        <source>Das Gerät meldet die Stromvariante 0,5 A:</source>
        <translation>The charger reports the 0.5 A current variant:</translation>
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
    <name>TForm_IISI_Cockpit_Toolbox</name>
    <message>
        <source>Statusmeldungen</source>
        <translation>Status messages</translation>
    </message>
    <message>
        <source>Daten abholen</source>
        <translation>Fetch data</translation>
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
    <name>TForm_LipoWatch_Toolbox</name>
    <message>
        <source>Speicherrate</source>
        <translation>Storage rate</translation>
    </message>
    <message>
        <source>absolut</source>
        <translation>absolute</translation>
    </message>
    <message>
        <source>relativ</source>
        <translation>relative</translation>
    </message>
    <message>
        <source> Messung </source>
        <translation> Measurement </translation>
    </message>
    <message>
        <source>Autostart bei U-Absinken</source>
        <translation>Autostart on voltage drop</translation>
    </message>
    <message>
        <source> Autostart </source>
        <translation> Autostart </translation>
    </message>
    <message>
        <source>Autostart nach: </source>
        <translation>Autostart after: </translation>
    </message>
    <message>
        <source>Rx Start: </source>
        <translation>Rx start: </translation>
    </message>
    <message>
        <source>Rx an</source>
        <translation>Rx on</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>weich</source>
        <translation>soft</translation>
    </message>
    <message>
        <source>hart</source>
        <translation>hard</translation>
    </message>
    <message>
        <source>Modus:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Schwelle:</source>
        <translation>Threshold:</translation>
    </message>
    <message>
        <source> Abregelung </source>
        <translation> Cut-off </translation>
    </message>
    <message>
        <source> Zellentyp </source>
        <translation> Cell type </translation>
    </message>
    <message>
        <source> Externe Eingänge umrechnen </source>
        <translation> Convert external inputs </translation>
    </message>
    <message>
        <source>%1 Offset</source>
        <translation>%1 offset</translation>
    </message>
    <message>
        <source>%1 Faktor</source>
        <translation>%1 factor</translation>
    </message>
</context>
<context>
    <name>TForm_PegasusProfi02_ToolBox</name>
    <message>
        <source>Kanal %1, &quot;%2&quot;: &quot;%3&quot; ist kein Strom der Form d,ddd (etwa 2,500); es gilt weiter %4.</source>
        <translation>Channel %1, &quot;%2&quot;: &quot;%3&quot; is no current of the form d,ddd (such as 2,500); %4 stays in force.</translation>
    </message>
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
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>mitgeführter Stromwert (A), Stelle %1</source>
        <translation>carried current value (A), digit %1</translation>
    </message>
</context>
<context>
    <name>TForm_Picolario_Toolbox</name>
    <message>
        <source> 1. Anzahl Aufzeichnungen auslesen </source>
        <translation> 1. Read the number of recordings </translation>
    </message>
    <message>
        <source>Anzahl Aufzeichnungen auslesen</source>
        <translation>Read number of recordings</translation>
    </message>
    <message>
        <source> 2. Aufzeichnung auslesen </source>
        <translation> 2. Read a recording </translation>
    </message>
    <message>
        <source>Aufzeichnung auslesen</source>
        <translation>Read recording</translation>
    </message>
    <message>
        <source>gelesene Telegramme</source>
        <translation>telegrams read</translation>
    </message>
    <message>
        <source> Einstellungen Höhenberechnung </source>
        <translation> Altitude calculation </translation>
    </message>
    <message>
        <source>Höhenwerte nicht anpassen</source>
        <translation>Do not adjust altitudes</translation>
    </message>
    <message>
        <source>ersten Höhenwert von den folgenden abziehen</source>
        <translation>Subtract the first altitude from the following ones</translation>
    </message>
    <message>
        <source>Höhe um </source>
        <translation>Altitude minus </translation>
    </message>
    <message>
        <source>verringern</source>
        <translation>(lowered)</translation>
    </message>
    <message>
        <source>Meter</source>
        <translation>Metres</translation>
    </message>
    <message>
        <source>km (1km = 1000m)</source>
        <translation>km (1km = 1000m)</translation>
    </message>
    <message>
        <source>Zoll (1&quot; = 2,54 cm)</source>
        <translation>Inch (1&quot; = 2.54 cm)</translation>
    </message>
    <message>
        <source>Fuß (1ft = 0,3048 m)</source>
        <translation>Feet (1ft = 0.3048 m)</translation>
    </message>
    <message>
        <source>Höhenmass</source>
        <translation>Altitude unit</translation>
    </message>
    <message>
        <source> Glättung der Steigung </source>
        <translation> Smoothing of the climb rate </translation>
    </message>
    <message>
        <source>Glättung über</source>
        <translation>Smoothing over</translation>
    </message>
    <message>
        <source>Einstellungen übernehmen</source>
        <translation>Apply settings</translation>
    </message>
    <message>
        <source> Sek.</source>
        <translation> s</translation>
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
    <name>TForm_RuntimeCalc</name>
    <message>
        <source>Laufzeit Berechnung</source>
        <translation>Run time calculation</translation>
    </message>
    <message>
        <source>1) Eine Kurve auswählen</source>
        <translation>1) Choose a curve</translation>
    </message>
    <message>
        <source>2) Den Schwellwert einstellen. Alle Werte &lt; dem Schwellwert        werden nicht mit gewertet. </source>
        <translation>2) Set the threshold. Values &lt; the threshold        are not counted. </translation>
    </message>
    <message>
        <source>Schwellwert</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>3) Ergebnis </source>
        <translation>3) Result </translation>
    </message>
    <message>
        <source>Berechnen</source>
        <translation>Calculate</translation>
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
    <name>TForm_UDP_Toolbox</name>
    <message>
        <source>Der Port wurde geschlossen, die Verarbeitung wurde abgebrochen !</source>
        <translation>The port was closed, the processing was aborted!</translation>
    </message>
    <message>
        <source>Graupner Ultra Duo Plus Toolbox</source>
        <translation>Graupner Ultra Duo Plus Toolbox</translation>
    </message>
    <message>
        <source>Einstellungen lesen</source>
        <translation>Read settings</translation>
    </message>
    <message>
        <source>Einstellungen schreiben</source>
        <translation>Write settings</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>&lt;--   copy from:</source>
        <translation>&lt;--   copy from:</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Spannung / Temp</source>
        <translation>Voltage / Temp</translation>
    </message>
    <message>
        <source>Strom</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Grafik lesen</source>
        <translation>Read graph</translation>
    </message>
    <message>
        <source>Grafik übernehmen</source>
        <translation>Take over graph</translation>
    </message>
    <message>
        <source>Kanal 1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Kanal 2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Memory Setup</source>
        <translation>Memory Setup</translation>
    </message>
    <message>
        <source>User Setup</source>
        <translation>User Setup</translation>
    </message>
    <message>
        <source>Graphic Data</source>
        <translation>Graphic Data</translation>
    </message>
    <message>
        <source>automatisches Aufzeichnen des Balance-Mode nach der Ladung</source>
        <translation>automatic recording of the balance mode after charging</translation>
    </message>
    <message>
        <source>Memory Name</source>
        <translation>Memory Name</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Memory Settings</source>
        <translation>Memory Settings</translation>
    </message>
    <message>
        <source>Step Charge Memory</source>
        <translation>Step Charge Memory</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Uhrzeit</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Uhr wird mit dem PC synchronisiert !</source>
        <translation>Clock is synchronised with the PC !</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Die Daten von &lt;&lt; </source>
        <translation>The data of &lt;&lt; </translation>
    </message>
    <message>
        <source>werden auf &lt;&lt; </source>
        <translation>are transferred to &lt;&lt; </translation>
    </message>
    <message>
        <source> &gt;&gt; übertragen. </source>
        <translation> &gt;&gt;. </translation>
    </message>
    <message>
        <source>Die alten Daten von &lt;&lt; </source>
        <translation>The old data of &lt;&lt; </translation>
    </message>
    <message>
        <source> &gt;&gt; gehen dabei verloren.</source>
        <translation> &gt;&gt; will be lost.</translation>
    </message>
    <message>
        <source>Wollen Sie fortfahren?</source>
        <translation>Do you want to continue?</translation>
    </message>
    <message>
        <source>Daten werden überschrieben !</source>
        <translation>Data will be overwritten !</translation>
    </message>
    <message>
        <source>Folgende ungültige Zeichen wurden entfernt : </source>
        <translation>The following invalid characters were removed : </translation>
    </message>
    <message>
        <source>STOP : Charger in Action !</source>
        <translation>STOP : Charger in Action !</translation>
    </message>
    <message>
        <source>Serial Port NOT ready !!</source>
        <translation>Serial Port NOT ready !!</translation>
    </message>
    <message>
        <source>Loading failed :</source>
        <translation>Loading failed :</translation>
    </message>
    <message>
        <source>Die Sicherung passt nicht zum Lader, es fehlt : </source>
        <translation>The backup does not fit the charger, missing : </translation>
    </message>
    <message>
        <source>Name länger als 16 Zeichen in : </source>
        <translation>Name longer than 16 characters in : </translation>
    </message>
    <message>
        <source>Die Sicherung passt nicht zum Lader (%d Gruppen aus Hex-Ziffern erwartet) in : </source>
        <translation>The backup does not fit the charger (%d groups of hex digits expected) in : </translation>
    </message>
    <message>
        <source>Die Sicherung konnte nicht gespeichert werden : </source>
        <translation>The backup could not be saved : </translation>
    </message>
    <message>
        <source>Timeout / Fehler festgestellt</source>
        <translation>Timeout / error detected</translation>
    </message>
    <message>
        <source>Die Verarbeitung wird abgebrochen !</source>
        <translation>Processing is aborted !</translation>
    </message>
    <message>
        <source>Der Lader hat nicht auf die Anfrage reagiert. <byte value="xd"/>
<byte value="xd"/>
Folgende Ursachen sind möglich: <byte value="xd"/>
- Falscher Lader angeschlossen<byte value="xd"/>
- Falscher Port ausgewählt<byte value="xd"/>
- Falsche Firmware im Lader installiert<byte value="xd"/>
- Lader ist am Laden / Entladen<byte value="xd"/>
- noch keine Kurven im Lader gespeichert<byte value="xd"/>
- PC Mode am Lader manuell unterbrochen<byte value="xd"/>
<byte value="xd"/>
Die Verarbeitung wird abgebrochen !</source>
        <translation>The charger did not answer the request. <byte value="xd"/>
<byte value="xd"/>
Possible causes: <byte value="xd"/>
- Wrong charger connected<byte value="xd"/>
- Wrong port chosen<byte value="xd"/>
- Wrong firmware installed in the charger<byte value="xd"/>
- Charger is charging / discharging<byte value="xd"/>
- no curves stored in the charger yet<byte value="xd"/>
- PC mode interrupted at the charger by hand<byte value="xd"/>
<byte value="xd"/>
Processing is aborted !</translation>
    </message>
    <message>
        <source>Der Lader hat ohne Daten quittiert</source>
        <translation>The charger acknowledged without data</translation>
    </message>
    <message>
        <source>Mehr als ein Datenblock auf eine Anfrage</source>
        <translation>More than one data block for one request</translation>
    </message>
    <message>
        <source>Grafikblock mit falscher Länge</source>
        <translation>Graph block of wrong length</translation>
    </message>
    <message>
        <source>Grafikblock mit ungültigen Zeichen</source>
        <translation>Graph block with invalid characters</translation>
    </message>
    <message>
        <source>Antwort mit ungültigen Zeichen</source>
        <translation>Answer with invalid characters</translation>
    </message>
    <message>
        <source>Battery Type</source>
        <translation>Battery Type</translation>
    </message>
    <message>
        <source>Battery Cells</source>
        <translation>Battery Cells</translation>
    </message>
    <message>
        <source>Battery Capacity</source>
        <translation>Battery Capacity</translation>
    </message>
    <message>
        <source>Battery Year</source>
        <translation>Battery Year</translation>
    </message>
    <message>
        <source>Battery Month</source>
        <translation>Battery Month</translation>
    </message>
    <message>
        <source>Battery Day</source>
        <translation>Battery Day</translation>
    </message>
    <message>
        <source>Charge Current</source>
        <translation>Charge Current</translation>
    </message>
    <message>
        <source>Delta Peak</source>
        <translation>Delta Peak</translation>
    </message>
    <message>
        <source>Pre peak delay</source>
        <translation>Pre peak delay</translation>
    </message>
    <message>
        <source>Trickle Current</source>
        <translation>Trickle Current</translation>
    </message>
    <message>
        <source>Charge cut-off Temperature</source>
        <translation>Charge cut-off Temperature</translation>
    </message>
    <message>
        <source>Charge max capacity</source>
        <translation>Charge max capacity</translation>
    </message>
    <message>
        <source>Charge safety timer</source>
        <translation>Charge safety timer</translation>
    </message>
    <message>
        <source>Re-peak cycle</source>
        <translation>Re-peak cycle</translation>
    </message>
    <message>
        <source>Charge Voltage</source>
        <translation>Charge Voltage</translation>
    </message>
    <message>
        <source>Re-peak delay</source>
        <translation>Re-peak delay</translation>
    </message>
    <message>
        <source>Fast Limit Check</source>
        <translation>Fast Limit Check</translation>
    </message>
    <message>
        <source>Discharge Current</source>
        <translation>Discharge Current</translation>
    </message>
    <message>
        <source>Discharge cut-off voltage</source>
        <translation>Discharge cut-off voltage</translation>
    </message>
    <message>
        <source>Discharge cut-off temperature</source>
        <translation>Discharge cut-off temperature</translation>
    </message>
    <message>
        <source>Discharge max capacity</source>
        <translation>Discharge max capacity</translation>
    </message>
    <message>
        <source>NiMH Matched voltage</source>
        <translation>NiMH Matched voltage</translation>
    </message>
    <message>
        <source>Cycle direction</source>
        <translation>Cycle direction</translation>
    </message>
    <message>
        <source>Cycle Time</source>
        <translation>Cycle Time</translation>
    </message>
    <message>
        <source>Charge after delay</source>
        <translation>Charge after delay</translation>
    </message>
    <message>
        <source>Discharge after delay</source>
        <translation>Discharge after delay</translation>
    </message>
    <message>
        <source>Store voltage</source>
        <translation>Store voltage</translation>
    </message>
    <message>
        <source>Total charge cycle</source>
        <translation>Total charge cycle</translation>
    </message>
    <message>
        <source>Capacity Step 1</source>
        <translation>Capacity Step 1</translation>
    </message>
    <message>
        <source>Capacity Step 2</source>
        <translation>Capacity Step 2</translation>
    </message>
    <message>
        <source>Capacity Step 3</source>
        <translation>Capacity Step 3</translation>
    </message>
    <message>
        <source>Capacity Step 4</source>
        <translation>Capacity Step 4</translation>
    </message>
    <message>
        <source>Charge current Step 1</source>
        <translation>Charge current Step 1</translation>
    </message>
    <message>
        <source>Charge current Step 2</source>
        <translation>Charge current Step 2</translation>
    </message>
    <message>
        <source>Charge current Step 3</source>
        <translation>Charge current Step 3</translation>
    </message>
    <message>
        <source>Charge current Step 4</source>
        <translation>Charge current Step 4</translation>
    </message>
    <message>
        <source>Impulse Charge Step 1</source>
        <translation>Impulse Charge Step 1</translation>
    </message>
    <message>
        <source>Impulse Charge Step 2</source>
        <translation>Impulse Charge Step 2</translation>
    </message>
    <message>
        <source>Impulse Charge Step 3</source>
        <translation>Impulse Charge Step 3</translation>
    </message>
    <message>
        <source>Impulse Charge Step 4</source>
        <translation>Impulse Charge Step 4</translation>
    </message>
    <message>
        <source>Reflex Charge Step 1</source>
        <translation>Reflex Charge Step 1</translation>
    </message>
    <message>
        <source>Reflex Charge Step 2</source>
        <translation>Reflex Charge Step 2</translation>
    </message>
    <message>
        <source>Reflex Charge Step 3</source>
        <translation>Reflex Charge Step 3</translation>
    </message>
    <message>
        <source>Reflex Charge Step 4</source>
        <translation>Reflex Charge Step 4</translation>
    </message>
    <message>
        <source>Discharge</source>
        <translation>Discharge</translation>
    </message>
    <message>
        <source>Trickle current</source>
        <translation>Trickle current</translation>
    </message>
    <message>
        <source>Peak Sensitive</source>
        <translation>Peak Sensitive</translation>
    </message>
    <message>
        <source>Cut-Off Temp</source>
        <translation>Cut-Off Temp</translation>
    </message>
    <message>
        <source>Finish Sound Time</source>
        <translation>Finish Sound Time</translation>
    </message>
    <message>
        <source>Finish Melody</source>
        <translation>Finish Melody</translation>
    </message>
    <message>
        <source>LCD Contrast</source>
        <translation>LCD Contrast</translation>
    </message>
    <message>
        <source>Power On Display</source>
        <translation>Power On Display</translation>
    </message>
    <message>
        <source>Temp Scale</source>
        <translation>Temp Scale</translation>
    </message>
    <message>
        <source>Button Sound</source>
        <translation>Button Sound</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>PC setup</source>
        <translation>PC setup</translation>
    </message>
    <message>
        <source>Supply Voltage (INPUT 1)</source>
        <translation>Supply Voltage (INPUT 1)</translation>
    </message>
    <message>
        <source>Supply Current (INPUT 1)</source>
        <translation>Supply Current (INPUT 1)</translation>
    </message>
    <message>
        <source>Time Setup – day</source>
        <translation>Time Setup – day</translation>
    </message>
    <message>
        <source>Time Setup – month</source>
        <translation>Time Setup – month</translation>
    </message>
    <message>
        <source>Time Setup – Year</source>
        <translation>Time Setup – Year</translation>
    </message>
    <message>
        <source>Time Setup – Hour</source>
        <translation>Time Setup – Hour</translation>
    </message>
    <message>
        <source>Time Setup – minute</source>
        <translation>Time Setup – minute</translation>
    </message>
    <message>
        <source>Time Setup – Format</source>
        <translation>Time Setup – Format</translation>
    </message>
    <message>
        <source>Supply Voltage (INPUT 2)</source>
        <translation>Supply Voltage (INPUT 2)</translation>
    </message>
    <message>
        <source>Supply Current (INPUT 2)</source>
        <translation>Supply Current (INPUT 2)</translation>
    </message>
    <message>
        <source>Power Rate</source>
        <translation>Power Rate</translation>
    </message>
    <message>
        <source>Antwort mit %d statt %d Zeichen</source>
        <translation>Answer of %d instead of %d characters</translation>
    </message>
    <message>
        <source>Antwort mit falscher Prüfsumme</source>
        <translation>Answer with wrong checksum</translation>
    </message>
    <message>
        <source>Die Sicherung hält in Speicher %1 für &quot;%2&quot; den Wert %3; der Lader nimmt höchstens %4.</source>
        <translation>The backup holds the value %3 for &quot;%2&quot; in memory %1; the charger takes at most %4.</translation>
    </message>
    <message>
        <source>Es wurde nichts gesendet.</source>
        <translation>Nothing was sent.</translation>
    </message>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
</context>
<context>
    <name>TForm_UniLog_Toolbox</name>
    <message>
        <source>!!! W e t t b e w e r b s m o d u s - C o m p e t i t i o n   m o d e !!!<byte value="xd"/>
<byte value="xd"/>
Da der UniLog im Limiter Modus aktiv in das Servosignal eingreift,<byte value="xd"/>
darf hier nur der Reglerkanal über den UniLog geleitet werden!<byte value="xd"/>
<byte value="xd"/>
Bei erreichtem Limit wird ein Servoimpuls von 900 µs an den Regler ausgegeben.<byte value="xd"/>
Es muss sichergestellt sein, dass damit der Antrieb abgeschaltet ist!<byte value="xd"/>
<byte value="xd"/>
Hinweis: Im Limiter Modus ist die Speicherrate automatisch 1/16 s und<byte value="xd"/>
der Speicher wird bei jedem Start gelöscht (nur der letzte Flug ist im Speicher).</source>
        <translation>!!! C o m p e t i t i o n   m o d e !!!<byte value="xd"/>
<byte value="xd"/>
In limiter mode the UniLog actively acts on the servo signal,<byte value="xd"/>
so only the speed controller channel may be routed through the UniLog!<byte value="xd"/>
<byte value="xd"/>
When the limit is reached, a servo pulse of 900 µs is sent to the controller.<byte value="xd"/>
Make sure that this switches the drive off!<byte value="xd"/>
<byte value="xd"/>
Note: in limiter mode the storage rate is 1/16 s automatically and<byte value="xd"/>
the memory is cleared at every start (only the last flight is kept).</translation>
    </message>
    <message>
        <source>Speicherrate</source>
        <translation>Storage rate</translation>
    </message>
    <message>
        <source>Blatt</source>
        <translation>Blades</translation>
    </message>
    <message>
        <source>Anzahl der Propellerblätter</source>
        <translation>Number of propeller blades</translation>
    </message>
    <message>
        <source>Pole</source>
        <translation>Poles</translation>
    </message>
    <message>
        <source>Anzahl der Magnetpole (nicht Polpaare!)</source>
        <translation>Number of magnet poles (not pole pairs!)</translation>
    </message>
    <message>
        <source>Drehzahlsensor</source>
        <translation>Speed sensor</translation>
    </message>
    <message>
        <source>Autostart bei: </source>
        <translation>Autostart at: </translation>
    </message>
    <message>
        <source>Autostart nach: </source>
        <translation>Autostart after: </translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Rx Start: </source>
        <translation>Rx start: </translation>
    </message>
    <message>
        <source>Rx an</source>
        <translation>Rx on</translation>
    </message>
    <message>
        <source>Stromsensor</source>
        <translation>Current sensor</translation>
    </message>
    <message>
        <source>Temperatur</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Millivolt</source>
        <translation>Millivolt</translation>
    </message>
    <message>
        <source>A1 Modus</source>
        <translation>A1 mode</translation>
    </message>
    <message>
        <source>auto Temp.</source>
        <translation>auto temp.</translation>
    </message>
    <message>
        <source>Kapazität</source>
        <translation>Capacity</translation>
    </message>
    <message>
        <source>A2 Modus</source>
        <translation>A2 mode</translation>
    </message>
    <message>
        <source>Energie</source>
        <translation>Energy</translation>
    </message>
    <message>
        <source>A3 Modus</source>
        <translation>A3 mode</translation>
    </message>
    <message>
        <source>Getriebe</source>
        <translation>Gear</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limiter</translation>
    </message>
    <message>
        <source>erst ab FW V1.07 wirksam!</source>
        <translation>effective from FW V1.07 only!</translation>
    </message>
    <message>
        <source>Competition mode</source>
        <translation>Competition mode</translation>
    </message>
    <message>
        <source>Limiter Modus aktivieren?</source>
        <translation>Activate limiter mode?</translation>
    </message>
    <message>
        <source>Stromanzeige invers</source>
        <translation>Show current inverted</translation>
    </message>
    <message>
        <source>n100W-Wert (rpm)</source>
        <translation>n100W value (rpm)</translation>
    </message>
    <message>
        <source>Strom-Offsetwert (mA)</source>
        <translation>Current offset (mA)</translation>
    </message>
    <message>
        <source>Drehzahlfaktor</source>
        <translation>Speed factor</translation>
    </message>
    <message>
        <source>Motoren</source>
        <translation>Motors</translation>
    </message>
    <message>
        <source>Zellen</source>
        <translation>Cells</translation>
    </message>
    <message>
        <source> Externe Eingänge umrechnen </source>
        <translation> Convert external inputs </translation>
    </message>
    <message>
        <source>%1 Offset</source>
        <translation>%1 offset</translation>
    </message>
    <message>
        <source>%1 Faktor</source>
        <translation>%1 factor</translation>
    </message>
</context>
<context>
    <name>TForm_UniTest2_Toolbox</name>
    <message>
        <source> Waage wird betrieben in ... </source>
        <translation> Scale is used for ... </translation>
    </message>
    <message>
        <source>Schubmessung</source>
        <translation>Thrust measurement</translation>
    </message>
    <message>
        <source>Drehmomentmessung</source>
        <translation>Torque measurement</translation>
    </message>
    <message>
        <source> Kenngrösse des verwendeten Propellers </source>
        <translation> Characteristic of the propeller used </translation>
    </message>
    <message>
        <source>n100W-Wert in [rpm]</source>
        <translation>n100W value in [rpm]</translation>
    </message>
    <message>
        <source>Weitere Vorgabewerte</source>
        <translation>Further presets</translation>
    </message>
    <message>
        <source>Stromanzeige invertieren</source>
        <translation>Invert current display</translation>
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
    <message>
        <source> Datenspeicher komplett auslesen </source>
        <translation> Read the whole data memory </translation>
    </message>
    <message>
        <source>Start Datenspeicher auslesen</source>
        <translation>Start reading the memory</translation>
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
    <message>
        <source>Telemask-Definition</source>
        <translation>Telemask definition</translation>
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
    <message>
        <source>Quorvix - Datenvisualisierung für Modellbauer</source>
        <translation>Quorvix - data visualisation for model builders</translation>
    </message>
</context>
<context>
    <name>TIniEditorForm</name>
    <message>
        <source>Quorvix Geräte INI|*.ini;*.INI</source>
        <translation>Quorvix device INI|*.ini;*.INI</translation>
    </message>
    <message>
        <source>INI Editor</source>
        <translation>INI Editor</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Speichern unter ...</source>
        <translation>Save as ...</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Ausschneiden</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Su&amp;chen...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>Suchen nach</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Weitersuchen</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>Aufwärts</source>
        <translation>Upwards</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Achtung!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Sie laden eine &quot;fremde&quot; INI Datei in den Editor. Wen die INI Datei nicht zu dem Gerät passt kann dies zu Problemen führen. </source>
        <translation>You are loading a &quot;foreign&quot; INI file into the editor. If the INI file does not suit the device, this can cause problems. </translation>
    </message>
    <message>
        <source>Wollen Sie fortfahren?</source>
        <translation>Do you want to continue?</translation>
    </message>
    <message>
        <source>INI Datei laden</source>
        <translation>Load INI file</translation>
    </message>
    <message>
        <source>Die Datei kann nicht gelesen werden: %1</source>
        <translation>The file cannot be read: %1</translation>
    </message>
    <message>
        <source>Die Datei ist zu groß für eine INI Datei: %1</source>
        <translation>The file is too large for an INI file: %1</translation>
    </message>
    <message>
        <source>INI Editor - </source>
        <translation>INI Editor - </translation>
    </message>
    <message>
        <source>Das Abspeichern in eine Datei bewirkt NICHT eine Aktualisierung der eingebetteten INI Datei. </source>
        <translation>Saving to a file does NOT update the embedded INI file. </translation>
    </message>
    <message>
        <source>Es dient lediglich zum Ablegen von INI Dateien. </source>
        <translation>It only serves to keep INI files. </translation>
    </message>
    <message>
        <source>Sollten Sie allerdings eine bestehende INI Datei überschreiben, so wird diese mitunter bei der nächsten Aufzeichnung genutzt.</source>
        <translation>If you overwrite an existing INI file, however, it may be used for the next recording.</translation>
    </message>
    <message>
        <source>INI Datei speichern</source>
        <translation>Save INI file</translation>
    </message>
    <message>
        <source>Die Datei kann nicht geschrieben werden: %1</source>
        <translation>The file cannot be written: %1</translation>
    </message>
</context>
<context>
    <name>TKurveSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Kruve</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Achse</source>
        <translation>Axis</translation>
    </message>
</context>
<context>
    <name>TMultiProfi_CAC1_Toolbox</name>
    <message>
        <source>Nickel Cadmium</source>
        <translation>Nickel cadmium</translation>
    </message>
    <message>
        <source>Nickel Cadmium (X)</source>
        <translation>Nickel cadmium (X)</translation>
    </message>
    <message>
        <source>Nickel Hydrid</source>
        <translation>Nickel metal hydride</translation>
    </message>
    <message>
        <source>Nickel Hydrid (X)</source>
        <translation>Nickel metal hydride (X)</translation>
    </message>
    <message>
        <source>Bleiakkumulator</source>
        <translation>Lead-acid battery</translation>
    </message>
    <message>
        <source>Blei Gel-Akku</source>
        <translation>Lead gel battery</translation>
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
        <source>Formieren</source>
        <translation>Forming</translation>
    </message>
    <message>
        <source>Optimieren</source>
        <translation>Optimise</translation>
    </message>
    <message>
        <source>Testen</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Hinweis : 0 bzw. 0,0 bedeutet immer Automatikmodus !</source>
        <translation>Note: 0 or 0.0 always means automatic mode!</translation>
    </message>
    <message>
        <source> Temperaturen / Eingangsspannung </source>
        <translation> Temperatures / input voltage </translation>
    </message>
    <message>
        <source>Akku</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>Kühler</source>
        <translation>Heat sink</translation>
    </message>
    <message>
        <source>Eingangsspannung</source>
        <translation>Input voltage</translation>
    </message>
    <message>
        <source> Kanal 1 </source>
        <translation> Channel 1 </translation>
    </message>
    <message>
        <source> Kanal 2 </source>
        <translation> Channel 2 </translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Ladeart</source>
        <translation>Charge mode</translation>
    </message>
    <message>
        <source>Zyklen</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Entladestrom</source>
        <translation>Discharge current</translation>
    </message>
    <message>
        <source>Ladestrom</source>
        <translation>Charge current</translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Kanal %1: &quot;%2&quot; wurde nicht gesetzt, der Lader bietet es zu seiner Einstellung nicht an. Der Lader behält &quot;%3&quot;.</source>
        <translation>Channel %1: &quot;%2&quot; was not set, the charger does not offer it with its setting. The charger keeps &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
</context>
<context>
    <name>TObjektAuswaehlen</name>
    <message>
        <source>Bitte ein Objekt auswählen</source>
        <translation>Please choose an object</translation>
    </message>
    <message>
        <source> Verfügbare Objekte </source>
        <translation> Available objects </translation>
    </message>
    <message>
        <source>kein Objekt verwenden</source>
        <translation>use no object</translation>
    </message>
    <message>
        <source>gewähltes Objekt verwenden</source>
        <translation>use the chosen object</translation>
    </message>
    <message>
        <source>neues Objekt anlegen</source>
        <translation>create a new object</translation>
    </message>
    <message>
        <source>Bitte ein Objekt wählen!</source>
        <translation>Please choose an object!</translation>
    </message>
</context>
<context>
    <name>TObjektWizardForm</name>
    <message>
        <source>Objektassistent</source>
        <translation>Object assistant</translation>
    </message>
    <message>
        <source>Willkommen</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>Dieser Assistent legt ein neues Objekt an: einen Akku, einen Motor oder ein Modell.
Das Objekt erhält ein eigenes Verzeichnis für seine Aufzeichnungen und Dokumente.</source>
        <translation>This assistant creates a new object: a battery, a motor or a model.
The object gets a folder of its own for its recordings and documents.</translation>
    </message>
    <message>
        <source>Objekttyp</source>
        <translation>Object type</translation>
    </message>
    <message>
        <source>Objektname</source>
        <translation>Object name</translation>
    </message>
    <message>
        <source>Objektpfad</source>
        <translation>Object path</translation>
    </message>
    <message>
        <source>Pfad wählen</source>
        <translation>Choose path</translation>
    </message>
    <message>
        <source>Angaben zum Akku</source>
        <translation>Battery details</translation>
    </message>
    <message>
        <source>Bezeichnung</source>
        <translation>Designation</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Kapazität (mAh)</source>
        <translation>Capacity (mAh)</translation>
    </message>
    <message>
        <source>Kaufdatum</source>
        <translation>Purchase date</translation>
    </message>
    <message>
        <source>Angaben zum Motor</source>
        <translation>Motor details</translation>
    </message>
    <message>
        <source>Motortyp</source>
        <translation>Motor type</translation>
    </message>
    <message>
        <source>Datenlogger</source>
        <translation>Data logger</translation>
    </message>
    <message>
        <source>Betriebsspannung</source>
        <translation>Operating voltage</translation>
    </message>
    <message>
        <source>Angaben zum Modell</source>
        <translation>Model details</translation>
    </message>
    <message>
        <source>&lt; Zurück</source>
        <translation>&lt; Back</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Fertig stellen</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Weiter &gt;</source>
        <translation>Next &gt;</translation>
    </message>
    <message>
        <source>Objektassistent Fehler</source>
        <translation>Object assistant error</translation>
    </message>
    <message>
        <source>Wählen Sie bitte einen Objekttyp aus.</source>
        <translation>Please choose an object type.</translation>
    </message>
    <message>
        <source>Wählen Sie bitte einen Objektnamen aus.</source>
        <translation>Please choose an object name.</translation>
    </message>
    <message>
        <source>Wählen Sie bitte einen Objektpfad aus.</source>
        <translation>Please choose an object path.</translation>
    </message>
    <message>
        <source>Das Objekt &quot;%1&quot; existiert schon.</source>
        <translation>The object &quot;%1&quot; exists already.</translation>
    </message>
    <message>
        <source>Bitte den Namen des Objekts ändern!</source>
        <translation>Please change the object&apos;s name!</translation>
    </message>
    <message>
        <source>Bitte erst einen Namen angeben.</source>
        <translation>Please enter a name first.</translation>
    </message>
    <message>
        <source>Hinweis: Nicht genügend Angaben</source>
        <translation>Note: not enough information</translation>
    </message>
    <message>
        <source>Verzeichnis auswählen</source>
        <translation>Choose folder</translation>
    </message>
</context>
<context>
    <name>TQXALC7000Link</name>
    <message>
        <source>Der Lader antwortet nicht.<byte value="xd"/>
<byte value="xd"/>
Entweder ist der falsche Port eingestellt, <byte value="xd"/>
der Treiber nicht korrekt installiert<byte value="xd"/>
oder das Gerät nicht betriebsbereit.</source>
        <translation>The charger does not answer.<byte value="xd"/>
<byte value="xd"/>
Either the wrong port is set, <byte value="xd"/>
the driver is not installed correctly<byte value="xd"/>
or the device is not ready.</translation>
    </message>
    <message>
        <source>Programm setzen</source>
        <translation>Set program</translation>
    </message>
    <message>
        <source>Zellenanzahl setzen</source>
        <translation>Set cell count</translation>
    </message>
    <message>
        <source>Ladestrom setzen</source>
        <translation>Set charge current</translation>
    </message>
    <message>
        <source>Entladestrom setzen</source>
        <translation>Set discharge current</translation>
    </message>
    <message>
        <source>Nennkapazität setzen</source>
        <translation>Set rated capacity</translation>
    </message>
    <message>
        <source>Akkutyp setzen</source>
        <translation>Set battery type</translation>
    </message>
    <message>
        <source>Kanalstatus abfragen</source>
        <translation>Query channel state</translation>
    </message>
    <message>
        <source>Programm abrufen</source>
        <translation>Get program</translation>
    </message>
    <message>
        <source>Messwerte abrufen</source>
        <translation>Get measurements</translation>
    </message>
    <message>
        <source>Zellenanzahl abrufen</source>
        <translation>Get cell count</translation>
    </message>
    <message>
        <source>Ladestrom abrufen</source>
        <translation>Get charge current</translation>
    </message>
    <message>
        <source>Entladestrom abrufen</source>
        <translation>Get discharge current</translation>
    </message>
    <message>
        <source>Nennkapazität abrufen</source>
        <translation>Get rated capacity</translation>
    </message>
    <message>
        <source>Akkutyp abrufen</source>
        <translation>Get battery type</translation>
    </message>
    <message>
        <source>Zustand des am Kanal</source>
        <translation>State of the battery on channel</translation>
    </message>
    <message>
        <source>Die Werte des letzten &quot;Setzen&quot; wurden nicht gesendet.</source>
        <translation>The values of the last &quot;Set&quot; were not sent.</translation>
    </message>
    <message>
        <source>Vom letzten &quot;Setzen&quot; wurde gesendet: %1. Nicht gesendet: %2.</source>
        <translation>Of the last &quot;Set&quot; this was sent: %1. Not sent: %2.</translation>
    </message>
    <message>
        <source>Auslesen</source>
        <translation>Read out</translation>
    </message>
</context>
<context>
    <name>TQXALC8500Protocol</name>
    <message>
        <source>Der Port wurde geschlossen: &quot;%1&quot; ist beendet.</source>
        <translation>The port was closed: &quot;%1&quot; has ended.</translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Geschrieben: Einträge %1</source>
        <translation>Written: entries %1</translation>
    </message>
    <message>
        <source>Gesendet, ohne Antwort des Laders: Eintrag %1</source>
        <translation>Sent, not answered by the charger: entry %1</translation>
    </message>
    <message>
        <source>Nicht geschrieben: Einträge %1</source>
        <translation>Not written: entries %1</translation>
    </message>
    <message>
        <source>Gelesen: Einträge %1</source>
        <translation>Read: entries %1</translation>
    </message>
    <message>
        <source>Angefragt, ohne Antwort des Laders: Eintrag %1</source>
        <translation>Requested, not answered by the charger: entry %1</translation>
    </message>
    <message>
        <source>Nicht gelesen: Einträge %1</source>
        <translation>Not read: entries %1</translation>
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
        <source>Entladen-Laden</source>
        <translation>Discharge-charge</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Wartung</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>Formieren</source>
        <translation>Forming</translation>
    </message>
    <message>
        <source>Zyklen</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>Auffrischen</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Der Lader antwortet nicht.<byte value="xd"/>
<byte value="xd"/>
Entweder ist der falsche Port eingestellt, <byte value="xd"/>
der Treiber nicht korrekt installiert<byte value="xd"/>
oder das Gerät nicht betriebsbereit.</source>
        <translation>The charger does not answer.<byte value="xd"/>
<byte value="xd"/>
Either the wrong port is set, <byte value="xd"/>
the driver is not installed correctly<byte value="xd"/>
or the device is not ready.</translation>
    </message>
    <message>
        <source>Bitte gültige Zellenzahl eingeben !</source>
        <translation>Please enter a valid number of cells!</translation>
    </message>
    <message>
        <source>Kanal ist aktiv !</source>
        <translation>Channel is active!</translation>
    </message>
    <message>
        <source>Soll dieser Vorgang vom ALC 8500 gestartet werden?</source>
        <translation>Shall the ALC 8500 start this operation?</translation>
    </message>
    <message>
        <source>Kanal : </source>
        <translation>Channel : </translation>
    </message>
    <message>
        <source>Vorgang : </source>
        <translation>Operation : </translation>
    </message>
    <message>
        <source>Akkutyp : </source>
        <translation>Battery type : </translation>
    </message>
    <message>
        <source>Zellenzahl : </source>
        <translation>Cells : </translation>
    </message>
    <message>
        <source>Kapazität : </source>
        <translation>Capacity : </translation>
    </message>
    <message>
        <source>Ladestrom : </source>
        <translation>Charge current : </translation>
    </message>
    <message>
        <source>Entladestrom : </source>
        <translation>Discharge current : </translation>
    </message>
    <message>
        <source>Pause Laden / Entladen : </source>
        <translation>Pause charge / discharge : </translation>
    </message>
    <message>
        <source>Ladeende über Ladefaktor der Nennkapazität (</source>
        <translation>End of charge by charge factor of the nominal capacity (</translation>
    </message>
    <message>
        <source>Bitte den Temperatursensor anschliessen !</source>
        <translation>Please connect the temperature sensor!</translation>
    </message>
    <message>
        <source>Kanal wird schon aufgezeichnet !</source>
        <translation>Channel is already being recorded!</translation>
    </message>
    <message>
        <source>Die Logger können nur ausgelesen werden wenn kein Kanal aktiv ist.</source>
        <translation>The loggers can only be read when no channel is active.</translation>
    </message>
    <message>
        <source>Die Datenbank ist nicht komplett abgerufen worden!<byte value="xd"/>
<byte value="xd"/>
Bitte die Datenbank erst komplett übertragen vom Lader.</source>
        <translation>The database has not been read completely!<byte value="xd"/>
<byte value="xd"/>
Please transfer the whole database from the charger first.</translation>
    </message>
    <message>
        <source>Bitte erst einen Akku Datensatz auswählen.</source>
        <translation>Please select a battery record first.</translation>
    </message>
    <message>
        <source>Der Name enthält &quot;%1&quot;, das der Lader nicht speichern kann. Von diesem Eintrag wurde nichts übernommen.</source>
        <translation>The name holds &quot;%1&quot;, which the charger cannot store. Nothing of this entry was taken over.</translation>
    </message>
    <message>
        <source>Daten auslesen</source>
        <translation>Read data</translation>
    </message>
    <message>
        <source>Datenbank schreiben</source>
        <translation>Write database</translation>
    </message>
    <message>
        <source>Datenbank lesen</source>
        <translation>Read database</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist abgebrochen.</source>
        <translation>&quot;%1&quot; was cut off.</translation>
    </message>
    <message>
        <source>Abrufen</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>S T O P</source>
        <translation>S T O P</translation>
    </message>
    <message>
        <source>Setzen</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Logger abfragen</source>
        <translation>Query logger</translation>
    </message>
</context>
<context>
    <name>TQXAkkumasterC5Link</name>
    <message>
        <source>Device not ready !</source>
        <translation>Device not ready !</translation>
    </message>
    <message>
        <source>Auslesen</source>
        <translation>Read out</translation>
    </message>
</context>
<context>
    <name>TQXAkkumasterLink</name>
    <message>
        <source>Es werden keine Daten vom AkkuMaster %1 empfangen.</source>
        <translation>No data are received from the AkkuMaster %1.</translation>
    </message>
    <message>
        <source>- Stellen Sie sicher dass das Gerät eingeschaltet ist.</source>
        <translation>- Make sure the device is switched on.</translation>
    </message>
    <message>
        <source>- Verbinden Sie das Gerät mit dem PC.</source>
        <translation>- Connect the device to the PC.</translation>
    </message>
    <message>
        <source>- Bitte das richtige serielle Kabel verwenden.</source>
        <translation>- Please use the right serial cable.</translation>
    </message>
    <message>
        <source>Bitte erst den Port in Quorvix öffnen !</source>
        <translation>Please open the port in Quorvix first !</translation>
    </message>
    <message>
        <source>Error: Datenempfang</source>
        <translation>Error: data reception</translation>
    </message>
    <message>
        <source>AkkuMaster %1 Stati ...</source>
        <translation>AkkuMaster %1 states ...</translation>
    </message>
    <message>
        <source>Versionsnummer : </source>
        <translation>Version number : </translation>
    </message>
    <message>
        <source>Datum : </source>
        <translation>Date : </translation>
    </message>
    <message>
        <source>Stromvariante : </source>
        <translation>Current variant : </translation>
    </message>
    <message>
        <source>  [0 = 0,5A / 1 = 2A]</source>
        <translation>  [0 = 0.5A / 1 = 2A]</translation>
    </message>
    <message>
        <source>Frontplattenvariante : </source>
        <translation>Front panel variant : </translation>
    </message>
    <message>
        <source>  [0 = 6 Tasten / 1 = 4 Tasten]</source>
        <translation>  [0 = 6 keys / 1 = 4 keys]</translation>
    </message>
    <message>
        <source>Typ : </source>
        <translation>Type : </translation>
    </message>
    <message>
        <source>Sprachversion : </source>
        <translation>Language version : </translation>
    </message>
    <message>
        <source>  [0 = Deutsch / 1 = Englisch)]</source>
        <translation>  [0 = German / 1 = English)]</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ladeparameter</source>
        <translation>charge parameters</translation>
    </message>
    <message>
        <source>Programmwiederholungen</source>
        <translation>program repetitions</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Sofortstart</source>
        <translation>immediate start</translation>
    </message>
    <message>
        <source>Kanal %1: </source>
        <translation>Channel %1: </translation>
    </message>
    <message>
        <source>PC initiierter Start</source>
        <translation>Start from the PC</translation>
    </message>
</context>
<context>
    <name>TQXAkkumatik</name>
    <message>
        <source>Abfrage Softwareversion</source>
        <translation>Software version query</translation>
    </message>
    <message>
        <source>Senden Akkuparameter Kanal1</source>
        <translation>Send battery parameters channel 1</translation>
    </message>
    <message>
        <source>Senden Akkuparameter Kanal2</source>
        <translation>Send battery parameters channel 2</translation>
    </message>
    <message>
        <source>Senden Systemparameter</source>
        <translation>Send system parameters</translation>
    </message>
    <message>
        <source>Stop Kanal1</source>
        <translation>Stop channel 1</translation>
    </message>
    <message>
        <source>Stop Kanal2</source>
        <translation>Stop channel 2</translation>
    </message>
    <message>
        <source>Start Kanal1</source>
        <translation>Start channel 1</translation>
    </message>
    <message>
        <source>Start Kanal2</source>
        <translation>Start channel 2</translation>
    </message>
    <message>
        <source>Fehler bei Ansprache des ComPorts!</source>
        <translation>Error addressing the port!</translation>
    </message>
    <message>
        <source>Kommando: </source>
        <translation>Command: </translation>
    </message>
    <message>
        <source> konnte nicht gesendet werden!</source>
        <translation> could not be sent!</translation>
    </message>
    <message>
        <source>Fehler: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Kommando nicht beantwortet:</source>
        <translation>Command not answered:</translation>
    </message>
    <message>
        <source>Verbindung zu Gerät prüfen!</source>
        <translation>Check the connection to the device!</translation>
    </message>
    <message>
        <source>(angenommen, keine Antwort)</source>
        <translation>(assumed, no answer)</translation>
    </message>
    <message>
        <source>Blei</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Bleigel</source>
        <translation>Lead gel</translation>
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
        <source>Entladen/Laden</source>
        <translation>Discharge/Charge</translation>
    </message>
    <message>
        <source>Kapazitätstest</source>
        <translation>Capacity test</translation>
    </message>
    <message>
        <source>Zyklen</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>Senderladen</source>
        <translation>Transmitter charge</translation>
    </message>
    <message>
        <source>Lagern</source>
        <translation>Storage</translation>
    </message>
    <message>
        <source>Konstantstrom</source>
        <translation>Constant current</translation>
    </message>
    <message>
        <source>Puls</source>
        <translation>Pulse</translation>
    </message>
    <message>
        <source>Reflex</source>
        <translation>Reflex</translation>
    </message>
    <message>
        <source>Fest</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>Ext.Widerstand</source>
        <translation>Ext. resistor</translation>
    </message>
    <message>
        <source>Lademenge</source>
        <translation>Charge amount</translation>
    </message>
    <message>
        <source>Zyklus</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>TQXAlmProtocol</name>
    <message>
        <source>Timeout detected !!</source>
        <translation>Timeout detected !!</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Send</translation>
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
    <message>
        <source>Das Grafiktemplate ist schon vorhanden.</source>
        <translation>The chart template already exists.</translation>
    </message>
    <message>
        <source>Möchten Sie die Datei überschreiben? </source>
        <translation>Do you want to overwrite the file? </translation>
    </message>
    <message>
        <source>Quorvix Grafiktemplate</source>
        <translation>Quorvix chart template</translation>
    </message>
    <message>
        <source>Grafikvorlage Speichern unter...</source>
        <translation>Save chart template as...</translation>
    </message>
    <message>
        <source>Die Grafikvorlage kann nicht gelesen werden:
%1</source>
        <translation>The chart template cannot be read:
%1</translation>
    </message>
    <message>
        <source>Grafikvorlage laden...</source>
        <translation>Load chart template...</translation>
    </message>
    <message>
        <source>Grafikvorlage</source>
        <translation>Chart template</translation>
    </message>
    <message>
        <source>ACHTUNG ... </source>
        <translation>WARNING ... </translation>
    </message>
    <message>
        <source>Mit diesem Dialog können sie die Grafikengine so konfigurieren,</source>
        <translation>With this dialog you can configure the chart engine in a way</translation>
    </message>
    <message>
        <source>das Quorvix nicht mehr ordnungsgemäss funktioniert. </source>
        <translation>that Quorvix no longer works properly. </translation>
    </message>
    <message>
        <source>Gehen sie mit Bedacht vor oder Fragen sie im Forum nach !!</source>
        <translation>Proceed with care or ask in the forum!!</translation>
    </message>
    <message>
        <source>Dialog starten ?</source>
        <translation>Start the dialog?</translation>
    </message>
    <message>
        <source>Titel anpassen ...</source>
        <translation>Edit title ...</translation>
    </message>
    <message>
        <source>Vorhandene Marker müssen evtl. neu positioniert werden!</source>
        <translation>Existing markers may have to be placed again!</translation>
    </message>
    <message>
        <source>Grafik Exportieren ...</source>
        <translation>Export chart ...</translation>
    </message>
    <message>
        <source>Grafik als EMail senden ...</source>
        <translation>Send chart as e-mail ...</translation>
    </message>
    <message>
        <source>Grafik drucken</source>
        <translation>Print chart</translation>
    </message>
    <message>
        <source>Grafik Druckvorschau</source>
        <translation>Chart print preview</translation>
    </message>
    <message>
        <source>Tabelle drucken</source>
        <translation>Print table</translation>
    </message>
    <message>
        <source>Tabelle Druckvorschau</source>
        <translation>Table print preview</translation>
    </message>
    <message>
        <source>Tabellendruck</source>
        <translation>Table page setup</translation>
    </message>
    <message>
        <source>Tabelle in Zwischenablage</source>
        <translation>Table to clipboard</translation>
    </message>
    <message>
        <source>Grafik kopieren</source>
        <translation>Copy chart</translation>
    </message>
    <message>
        <source>Drucken</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Grafikvorlage speichern</source>
        <translation>Save chart template</translation>
    </message>
    <message>
        <source>Grafikeditor (einfach)</source>
        <translation>Chart editor (simple)</translation>
    </message>
    <message>
        <source>Grafikeditor (erweitert)</source>
        <translation>Chart editor (advanced)</translation>
    </message>
    <message>
        <source>Überschrift anpassen...</source>
        <translation>Edit title...</translation>
    </message>
    <message>
        <source>Datensatz neu berechnen</source>
        <translation>Recompute data set</translation>
    </message>
    <message>
        <source>Vorlage</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Datum : </source>
        <translation>Date : </translation>
    </message>
    <message>
        <source>Zeit : </source>
        <translation>Time : </translation>
    </message>
    <message>
        <source>PNG-Bild</source>
        <translation>PNG image</translation>
    </message>
    <message>
        <source>JPEG-Bild</source>
        <translation>JPEG image</translation>
    </message>
    <message>
        <source>BMP-Bild</source>
        <translation>BMP image</translation>
    </message>
    <message>
        <source>Es kann kein temporärer Ordner angelegt werden.</source>
        <translation>No temporary folder can be created.</translation>
    </message>
    <message>
        <source>Quorvix Grafik im Anhang ...</source>
        <translation>Quorvix chart attached ...</translation>
    </message>
    <message>
        <source>Bitte hängen Sie diese Datei an die E-Mail an:
%1</source>
        <translation>Please attach this file to the e-mail:
%1</translation>
    </message>
    <message>
        <source>Druck Vorschau</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>Der Drucker kann nicht gestartet werden.</source>
        <translation>The printer cannot be started.</translation>
    </message>
    <message>
        <source>Es ist kein Drucker eingerichtet.</source>
        <translation>No printer is set up.</translation>
    </message>
    <message>
        <source>vorheriges Gerät</source>
        <translation>Previous device</translation>
    </message>
    <message>
        <source>nächstes Gerät</source>
        <translation>Next device</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Hilfe aufrufen</source>
        <translation>Open help</translation>
    </message>
    <message>
        <source>Schnelleinstieg</source>
        <translation>Quick start</translation>
    </message>
    <message>
        <source>Quorvix Homepage</source>
        <translation>Quorvix homepage</translation>
    </message>
    <message>
        <source>Quorvix Forum</source>
        <translation>Quorvix forum</translation>
    </message>
    <message>
        <source>Nach neuer Version suchen ...</source>
        <translation>Check for a new version ...</translation>
    </message>
    <message>
        <source>Programminfo</source>
        <translation>Program info</translation>
    </message>
    <message>
        <source>X-Y Darstellung</source>
        <translation>X-Y plot</translation>
    </message>
    <message>
        <source>Laufzeitberechnung</source>
        <translation>Run time calculation</translation>
    </message>
    <message>
        <source>Endwerte Assistent...</source>
        <translation>End value wizard...</translation>
    </message>
    <message>
        <source>Datentabelle editieren...</source>
        <translation>Edit data table...</translation>
    </message>
    <message>
        <source>Daten manipulieren...</source>
        <translation>Manipulate data...</translation>
    </message>
    <message>
        <source>Zeitformat der X Achse</source>
        <translation>Time format of the X axis</translation>
    </message>
    <message>
        <source>gepuffert</source>
        <translation>buffered</translation>
    </message>
    <message>
        <source>sendet</source>
        <translation>sending</translation>
    </message>
    <message>
        <source>Empfangsliste voll: %1 Bytes verworfen</source>
        <translation>Receive queue full: %1 bytes dropped</translation>
    </message>
    <message>
        <source>USB-Empfangsliste voll: %1 Berichte verworfen</source>
        <translation>USB receive queue full: %1 reports dropped</translation>
    </message>
</context>
<context>
    <name>TQXAxisEditor</name>
    <message>
        <source>Auto Maximum</source>
        <translation>Auto maximum</translation>
    </message>
    <message>
        <source>Auto Minimum</source>
        <translation>Auto minimum</translation>
    </message>
    <message>
        <source>Achse Invertiert</source>
        <translation>Axis inverted</translation>
    </message>
    <message>
        <source>Achse Logarithmisch</source>
        <translation>Axis logarithmic</translation>
    </message>
    <message>
        <source>Gitter</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Achse Links / Rechts</source>
        <translation>Axis left / right</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
</context>
<context>
    <name>TQXChartEditor</name>
    <message>
        <source>Grafikeditor</source>
        <translation>Chart editor</translation>
    </message>
    <message>
        <source>Kurven</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Achse %1</source>
        <translation>Axis %1</translation>
    </message>
    <message>
        <source>X Achse</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Achsen</source>
        <translation>Axes</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>TQXCurveMenu</name>
    <message>
        <source>Linie Aktiv</source>
        <translation>Line active</translation>
    </message>
    <message>
        <source>Linienfarbe</source>
        <translation>Line colour</translation>
    </message>
    <message>
        <source>Linienstärke</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>Stärke 1</source>
        <translation>Width 1</translation>
    </message>
    <message>
        <source>Stärke 2</source>
        <translation>Width 2</translation>
    </message>
    <message>
        <source>Stärke 3</source>
        <translation>Width 3</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>X Grid an / aus</source>
        <translation>X grid on / off</translation>
    </message>
    <message>
        <source>Y Grid an / aus</source>
        <translation>Y grid on / off</translation>
    </message>
    <message>
        <source>Alle Punkte zeichnen</source>
        <translation>Draw all points</translation>
    </message>
    <message>
        <source>Achse Endwerte</source>
        <translation>Axis end values</translation>
    </message>
    <message>
        <source>Auto Bereichswahl</source>
        <translation>Auto range</translation>
    </message>
    <message>
        <source>Auto Maximum</source>
        <translation>Auto maximum</translation>
    </message>
    <message>
        <source>Auto Minimum</source>
        <translation>Auto minimum</translation>
    </message>
    <message>
        <source>Maximum auf 0</source>
        <translation>Maximum to 0</translation>
    </message>
    <message>
        <source>Minimum auf 0</source>
        <translation>Minimum to 0</translation>
    </message>
    <message>
        <source>Max + / -</source>
        <translation>Max + / -</translation>
    </message>
    <message>
        <source>Min + / - </source>
        <translation>Min + / - </translation>
    </message>
    <message>
        <source>Maximum runden</source>
        <translation>Round maximum</translation>
    </message>
    <message>
        <source>Minimum runden</source>
        <translation>Round minimum</translation>
    </message>
    <message>
        <source>Achse Offset (Pixel)</source>
        <translation>Axis offset (pixels)</translation>
    </message>
    <message>
        <source>Reset Offset</source>
        <translation>Reset offset</translation>
    </message>
    <message>
        <source>Achse Werteformat</source>
        <translation>Axis value format</translation>
    </message>
    <message>
        <source>Automatik</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Achse Links / Rechts</source>
        <translation>Axis left / right</translation>
    </message>
    <message>
        <source>Achse Invertiert</source>
        <translation>Axis inverted</translation>
    </message>
    <message>
        <source>Achse Logarithmisch</source>
        <translation>Axis logarithmic</translation>
    </message>
    <message>
        <source>Endwerte Assistent...</source>
        <translation>End value wizard...</translation>
    </message>
    <message>
        <source>Vorlage</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Grafikeditor (einfach)</source>
        <translation>Chart editor (simple)</translation>
    </message>
    <message>
        <source>Grafikeditor (erweitert)</source>
        <translation>Chart editor (advanced)</translation>
    </message>
    <message>
        <source>Übertrage in Kurvenvergleich</source>
        <translation>Transfer to curve comparison</translation>
    </message>
    <message>
        <source>Kurve Löschen (Vergleich)</source>
        <translation>Delete curve (comparison)</translation>
    </message>
    <message>
        <source>Maximum must be &gt;= Minimum</source>
        <translation>Maximum must be &gt;= Minimum</translation>
    </message>
    <message>
        <source>Minimum must be &lt;= Maximum</source>
        <translation>Minimum must be &lt;= Maximum</translation>
    </message>
</context>
<context>
    <name>TQXDPRProtocol</name>
    <message>
        <source>Datenspeicher Auslesen</source>
        <translation>Read the data memory</translation>
    </message>
    <message>
        <source>Wenn Warnungen aktiviert sind sind Drehzahl bzw. Temperatur 2 nicht verfügbar !</source>
        <translation>With warnings enabled, speed and temperature 2 are not available!</translation>
    </message>
    <message>
        <source>Wenn Warnungen aktiviert sind ist Temperatur 2 nicht verfügbar !</source>
        <translation>With warnings enabled, temperature 2 is not available!</translation>
    </message>
    <message>
        <source>Aufzeichnung konnte nicht aktiviert werden!</source>
        <translation>Recording could not be activated!</translation>
    </message>
    <message>
        <source>Fehler bei Öffnen des ComPorts!</source>
        <translation>Error opening the port!</translation>
    </message>
    <message>
        <source>Keine Daten im Logger!</source>
        <translation>No data in the logger!</translation>
    </message>
    <message>
        <source>Logger antwortet nicht.</source>
        <translation>The logger does not answer.</translation>
    </message>
    <message>
        <source>Speicher gelöscht !</source>
        <translation>Memory cleared!</translation>
    </message>
    <message>
        <source>ERROR: Speicher löschen nicht erfolgreich !</source>
        <translation>ERROR: Clearing the memory failed!</translation>
    </message>
    <message>
        <source>Keine Elemente im Speicher vorhanden !</source>
        <translation>No elements in memory!</translation>
    </message>
    <message>
        <source>Settings erfolgreich im Logger eingetragen.</source>
        <translation>Settings successfully written to the logger.</translation>
    </message>
    <message>
        <source>Nicht alle Daten des Loggers konnten übernommen werden. Speicher trotzdem löschen?</source>
        <translation>Not all of the logger&apos;s data could be taken over. Clear the memory anyway?</translation>
    </message>
    <message>
        <source>Version und Einstellungen auslesen</source>
        <translation>Read version and settings</translation>
    </message>
    <message>
        <source>Datenspeicher Löschen</source>
        <translation>Clear data memory</translation>
    </message>
    <message>
        <source>Einstellungen setzen</source>
        <translation>Write settings</translation>
    </message>
</context>
<context>
    <name>TQXDataSet</name>
    <message>
        <source>empfangen: </source>
        <translation>received: </translation>
    </message>
</context>
<context>
    <name>TQXDpsProtocol</name>
    <message>
        <source>Kalibrierung</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Die Spannungskalibrierung sorgt dafür das die Einstellungen <byte value="xd"/>
auch korrekt vom Gerät umgesetzt werden. <byte value="xd"/>
Wird keine Kalibrierung durchgeführt, kann die<byte value="xd"/>
Spannung evtl. nur ungenau eingestellt werden!</source>
        <translation>The voltage calibration makes sure that the settings <byte value="xd"/>
are carried out correctly by the device. <byte value="xd"/>
Without a calibration the<byte value="xd"/>
voltage may be set only roughly!</translation>
    </message>
    <message>
        <source>Remotebedienung einschalten !</source>
        <translation>Switch on remote control !</translation>
    </message>
    <message>
        <source>Das Netzteil meldet 0 V: der Korrekturwert bleibt unverändert.</source>
        <translation>The supply reports 0 V: the correction factor stays unchanged.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; wurde nach %2 von %3 Befehlen abgebrochen. Das Netzteil hat den neuen Wert nicht erreicht (eine Strombegrenzung kann bei 0 A stehen): bitte die Anzeige prüfen und neu setzen.</source>
        <translation>&quot;%1&quot; was cut off after %2 of %3 commands. The supply has not reached the new value (a current limit may stand at 0 A): please check the display and set it again.</translation>
    </message>
    <message>
        <source>Spannung setzen</source>
        <translation>Set voltage</translation>
    </message>
    <message>
        <source>U-Limit setzen</source>
        <translation>Set U limit</translation>
    </message>
    <message>
        <source>I-Limit setzen</source>
        <translation>Set I limit</translation>
    </message>
    <message>
        <source>P-Limit setzen</source>
        <translation>Set P limit</translation>
    </message>
    <message>
        <source>Spannung Kalibrieren</source>
        <translation>Calibrate voltage</translation>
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
    <name>TQXHelpController</name>
    <message>
        <source>Die Hilfeseite wurde nicht gefunden:
%1</source>
        <translation>The help page was not found:
%1</translation>
    </message>
    <message>
        <source>Der Installer wurde nicht gefunden:
%1</source>
        <translation>The Installer was not found:
%1</translation>
    </message>
    <message>
        <source>Der Installer kann nicht gestartet werden:
%1</source>
        <translation>The Installer cannot be started:
%1</translation>
    </message>
    <message>
        <source>Das Programmverzeichnis %1 ist nicht beschreibbar: Quorvix wurde mit der Paketverwaltung des Systems installiert und wird auch mit ihr aktualisiert.</source>
        <translation>The program folder %1 is not writable: Quorvix was installed with the system&apos;s package manager and is updated with it.</translation>
    </message>
</context>
<context>
    <name>TQXIsl8</name>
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
    <name>TQXLipoWatch</name>
    <message>
        <source>Spannung1</source>
        <translation>Voltage1</translation>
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
        <source>Die CleanUp.xml sieht nichts zum Entfernen vor.</source>
        <translation>The CleanUp.xml removes nothing.</translation>
    </message>
    <message>
        <source>CleanUp entfernt im Benutzerverzeichnis %1:</source>
        <translation>CleanUp removes in the user folder %1:</translation>
    </message>
    <message>
        <source>Wollen Sie fortfahren?</source>
        <translation>Do you want to continue?</translation>
    </message>
    <message>
        <source>CleanUp wurde ausgeführt.</source>
        <translation>CleanUp has been carried out.</translation>
    </message>
    <message>
        <source>CleanUp konnte nicht vollständig ausgeführt werden.</source>
        <translation>CleanUp could not be carried out completely.</translation>
    </message>
</context>
<context>
    <name>TQXMarkers</name>
    <message>
        <source>Grafik Marker</source>
        <translation>Chart markers</translation>
    </message>
    <message>
        <source>Neuen Marker</source>
        <translation>New marker</translation>
    </message>
    <message>
        <source>Marker löschen</source>
        <translation>Delete marker</translation>
    </message>
    <message>
        <source>Auswahl anzeigen</source>
        <translation>Show selection</translation>
    </message>
    <message>
        <source>Alle Marker löschen</source>
        <translation>Delete all markers</translation>
    </message>
    <message>
        <source>Pfeil (neu) setzen</source>
        <translation>Set (new) arrow</translation>
    </message>
    <message>
        <source>Marker Eigenschaften</source>
        <translation>Marker properties</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Markers</translation>
    </message>
    <message>
        <source>Text bearbeiten</source>
        <translation>Edit text</translation>
    </message>
    <message>
        <source>Möchten Sie wirklich alle Marker löschen?</source>
        <translation>Do you really want to delete all markers?</translation>
    </message>
    <message>
        <source>Marker anpassen ...</source>
        <translation>Adjust marker ...</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Rahmen anzeigen</source>
        <translation>Show frame</translation>
    </message>
    <message>
        <source>Pfeil anzeigen</source>
        <translation>Show arrow</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Textfarbe</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
</context>
<context>
    <name>TQXNumberField</name>
    <message>
        <source>Es wurde nichts gesendet.</source>
        <translation>Nothing was sent.</translation>
    </message>
    <message>
        <source>%1 nimmt das Gerät nicht: das Feld nimmt Schritte von %2 zwischen %3 und %4.</source>
        <translation>%1 is not taken by the device: the field takes steps of %2 between %3 and %4.</translation>
    </message>
    <message>
        <source>%1 liegt außerhalb der Grenzen %2 bis %3.</source>
        <translation>%1 is outside the limits %2 to %3.</translation>
    </message>
    <message>
        <source>%1 ist keine Zahl: das Feld nimmt Schritte von %2 zwischen %3 und %4.</source>
        <translation>%1 is not a number: the field takes steps of %2 between %3 and %4.</translation>
    </message>
    <message>
        <source>%1 nimmt das Gerät nicht: es hält die Zahl in höchstens %2 Zeichen, zwischen %3 und %4.</source>
        <translation>%1 is not taken by the device: it holds the number in at most %2 characters, between %3 and %4.</translation>
    </message>
    <message>
        <source>Es wurde nichts übernommen.</source>
        <translation>Nothing was taken.</translation>
    </message>
    <message>
        <source>%1 nimmt das Feld nicht: es nimmt Schritte von %2 zwischen %3 und %4.</source>
        <translation>%1 is not taken by the field: it takes steps of %2 between %3 and %4.</translation>
    </message>
</context>
<context>
    <name>TQXObjekte</name>
    <message>
        <source>Alle (*.qxr; *.bak; *.pdf; *.doc; *.rtf; *.txt; *.xls; *.csv;*.jpg; *.bmp; *.png; *.gif; *.exe; *.bat)|*.qxr;*.QXR;*.bak;*.BAK;*.pdf;*.PDF;*.doc;*.DOC;*.rtf;*.RTF;*.txt;*.TXT;*.xls;*.XLS;*.csv;*.CSV;*.jpg;*.JPG;*.bmp;*.BMP;*.png;*.PNG;*.gif;*.GIF;*.exe;*.EXE;*.bat;*.BAT|Quorvix Datei (*.qxr)|*.qxr;*.QXR|Quorvix Backupdatei (*.bak)|*.bak;*.BAK|PDF Dokument (*.pdf)|*.pdf;*.PDF|Word Dokument (*.doc)|*.doc;*.DOC|RichText Datei (*.rtf)|*.rtf;*.RTF|Text Datei (*.txt)|*.txt;*.TXT|Excel Mappe (*.xls)|*.xls;*.XLS|Character Separated Values Datei (*.csv)|*.csv;*.CSV|JPG Grafik (*.jpg)|*.jpg;*.JPG|BMP Grafik (*.bmp)|*.bmp;*.BMP|PNG Grafik (*.png)|*.png;*.PNG|GIF Grafik (*.gif)|*.gif;*.GIF|EXE Datei (*.exe)|*.exe;*.EXE|BAT Script (*.bat)|*.bat;*.BAT</source>
        <translation>All (*.qxr; *.bak; *.pdf; *.doc; *.rtf; *.txt; *.xls; *.csv;*.jpg; *.bmp; *.png; *.gif; *.exe; *.bat)|*.qxr;*.QXR;*.bak;*.BAK;*.pdf;*.PDF;*.doc;*.DOC;*.rtf;*.RTF;*.txt;*.TXT;*.xls;*.XLS;*.csv;*.CSV;*.jpg;*.JPG;*.bmp;*.BMP;*.png;*.PNG;*.gif;*.GIF;*.exe;*.EXE;*.bat;*.BAT|Quorvix file (*.qxr)|*.qxr;*.QXR|Quorvix backup file (*.bak)|*.bak;*.BAK|PDF document (*.pdf)|*.pdf;*.PDF|Word document (*.doc)|*.doc;*.DOC|Rich text file (*.rtf)|*.rtf;*.RTF|Text file (*.txt)|*.txt;*.TXT|Excel workbook (*.xls)|*.xls;*.XLS|Character separated values file (*.csv)|*.csv;*.CSV|JPG picture (*.jpg)|*.jpg;*.JPG|BMP picture (*.bmp)|*.bmp;*.BMP|PNG picture (*.png)|*.png;*.PNG|GIF picture (*.gif)|*.gif;*.GIF|EXE file (*.exe)|*.exe;*.EXE|BAT script (*.bat)|*.bat;*.BAT</translation>
    </message>
    <message>
        <source>Alle (*.jpg; *.jpeg; *.bmp; *.emf; *.wmf)|*.jpg;*.JPG;*.jpeg;*.JPEG;*.bmp;*.BMP;*.emf;*.EMF;*.wmf;*.WMF|JPEG-Grafikdatei (*.jpg)|*.jpg;*.JPG|JPEG-Grafikdatei (*.jpeg)|*.jpeg;*.JPEG|Bitmaps (*.bmp)|*.bmp;*.BMP|Erweiterte Metadatei (*.emf)|*.emf;*.EMF|Metadateien (*.wmf)|*.wmf;*.WMF</source>
        <translation>All (*.jpg; *.jpeg; *.bmp; *.emf; *.wmf)|*.jpg;*.JPG;*.jpeg;*.JPEG;*.bmp;*.BMP;*.emf;*.EMF;*.wmf;*.WMF|JPEG picture file (*.jpg)|*.jpg;*.JPG|JPEG picture file (*.jpeg)|*.jpeg;*.JPEG|Bitmaps (*.bmp)|*.bmp;*.BMP|Enhanced metafile (*.emf)|*.emf;*.EMF|Metafiles (*.wmf)|*.wmf;*.WMF</translation>
    </message>
    <message>
        <source>Objekttyp:</source>
        <translation>Object type:</translation>
    </message>
    <message>
        <source>Objektnummer:</source>
        <translation>Object number:</translation>
    </message>
    <message>
        <source>Objektname:</source>
        <translation>Object name:</translation>
    </message>
    <message>
        <source>Objektpfad:</source>
        <translation>Object path:</translation>
    </message>
    <message>
        <source>Notizen:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Bezeichnung</source>
        <translation>Designation</translation>
    </message>
    <message>
        <source>Akkutyp</source>
        <translation>Battery type</translation>
    </message>
    <message>
        <source>Zellenzahl</source>
        <translation>Cell count</translation>
    </message>
    <message>
        <source>Nennkapazität</source>
        <translation>Rated capacity</translation>
    </message>
    <message>
        <source>Anzahl Ladungen</source>
        <translation>Number of charges</translation>
    </message>
    <message>
        <source>max. Ladestrom</source>
        <translation>max. charge current</translation>
    </message>
    <message>
        <source>max. Entladestrom</source>
        <translation>max. discharge current</translation>
    </message>
    <message>
        <source>Kaufdatum</source>
        <translation>Purchase date</translation>
    </message>
    <message>
        <source>letzte Ladung</source>
        <translation>last charge</translation>
    </message>
    <message>
        <source>Motortyp</source>
        <translation>Motor type</translation>
    </message>
    <message>
        <source>Datenlogger</source>
        <translation>Data logger</translation>
    </message>
    <message>
        <source>Betriebsspannung</source>
        <translation>Operating voltage</translation>
    </message>
    <message>
        <source>Drehzahl / Volt</source>
        <translation>Speed / volt</translation>
    </message>
    <message>
        <source>Dauerstrom</source>
        <translation>Continuous current</translation>
    </message>
    <message>
        <source>max. Strom</source>
        <translation>max. current</translation>
    </message>
    <message>
        <source>Wirkungsgrad</source>
        <translation>Efficiency</translation>
    </message>
    <message>
        <source>Innenwiderstand</source>
        <translation>Internal resistance</translation>
    </message>
    <message>
        <source>Anzahl Flüge</source>
        <translation>Number of flights</translation>
    </message>
    <message>
        <source> Dateiverwaltung       (Bitte rechte Maustaste benutzen!) </source>
        <translation> File management       (please use the right mouse button!) </translation>
    </message>
    <message>
        <source>Dateiname</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Größe</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Uhrzeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Laden...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Liste anzeigen...</source>
        <translation>Show list...</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Drucken</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Objektinformationen</source>
        <translation>Object information</translation>
    </message>
    <message>
        <source>Objekt Dateiverwaltung</source>
        <translation>Object file management</translation>
    </message>
    <message>
        <source>Datei hinzufügen</source>
        <translation>Add file</translation>
    </message>
    <message>
        <source>Datei entfernen</source>
        <translation>Remove file</translation>
    </message>
    <message>
        <source>Bild hinzufügen</source>
        <translation>Add picture</translation>
    </message>
    <message>
        <source>Bild entfernen</source>
        <translation>Remove picture</translation>
    </message>
    <message>
        <source>Datei öffnen</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Dateiinformationen</source>
        <translation>File information</translation>
    </message>
    <message>
        <source>nur Quorvix Dateien anzeigen</source>
        <translation>show Quorvix files only</translation>
    </message>
    <message>
        <source>verschieben</source>
        <translation>move</translation>
    </message>
    <message>
        <source>kopieren</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>löschen</source>
        <translation>delete</translation>
    </message>
    <message>
        <source>umbenennen (*.old)</source>
        <translation>rename (*.old)</translation>
    </message>
    <message>
        <source>verschieben nach ...</source>
        <translation>move to ...</translation>
    </message>
    <message>
        <source>Objekt</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Historie</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Objekt Tools</source>
        <translation>Object tools</translation>
    </message>
    <message>
        <source> bei Hinzufügen die Datei </source>
        <translation> on adding, the file </translation>
    </message>
    <message>
        <source> bei Entfernen die Datei </source>
        <translation> on removing, the file </translation>
    </message>
    <message>
        <source>Das Objekt &quot;%1&quot; konnte nicht gespeichert werden!</source>
        <translation>The object &quot;%1&quot; could not be saved!</translation>
    </message>
    <message>
        <source>Das Verzeichnis &quot;%1&quot; konnte nicht angelegt werden!</source>
        <translation>The folder &quot;%1&quot; could not be created!</translation>
    </message>
    <message>
        <source>Verzeichnis auswählen</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Die Datei &quot;~Objekt.qxo&quot; und/oder &quot;~Objekt.rtf&quot; konnte nicht gefunden werden!</source>
        <translation>The file &quot;~Objekt.qxo&quot; and/or &quot;~Objekt.rtf&quot; could not be found!</translation>
    </message>
    <message>
        <source>Wahrscheinlich ist &quot;%1&quot; kein gültiges Quorvix Objekt.</source>
        <translation>Probably &quot;%1&quot; is no valid Quorvix object.</translation>
    </message>
    <message>
        <source>Die Objektdatei in &quot;%1&quot; ist beschädigt oder zu groß und wurde nicht geladen.</source>
        <translation>The object file in &quot;%1&quot; is damaged or too large and was not loaded.</translation>
    </message>
    <message>
        <source>Der Objektpfad passt nicht überein : </source>
        <translation>The object path does not match : </translation>
    </message>
    <message>
        <source>Pfad gewählt : </source>
        <translation>Path chosen : </translation>
    </message>
    <message>
        <source>Pfad aus INI : </source>
        <translation>Path from INI : </translation>
    </message>
    <message>
        <source>Soll der Pfad korrigiert werden?</source>
        <translation>Correct the path?</translation>
    </message>
    <message>
        <source>Das Bild &quot;%1&quot; konnte nicht gefunden werden!</source>
        <translation>The picture &quot;%1&quot; could not be found!</translation>
    </message>
    <message>
        <source>Die Datei &quot;~Objekt.rtf&quot; und/oder &quot;~Objekt.qxo&quot; konnte nicht gefunden werden!</source>
        <translation>The file &quot;~Objekt.rtf&quot; and/or &quot;~Objekt.qxo&quot; could not be found!</translation>
    </message>
    <message>
        <source>Soll das aktuelle Objekt vor dem Schließen gespeichert werden?</source>
        <translation>Save the current object before closing it?</translation>
    </message>
    <message>
        <source>aktuelles Objekt speichern</source>
        <translation>save the current object</translation>
    </message>
    <message>
        <source>Neuen Objektnamen eingeben</source>
        <translation>Enter the new object name</translation>
    </message>
    <message>
        <source>Unzulässige Zeichen / \ : * ? &quot; &lt; &gt; |</source>
        <translation>Characters not allowed / \ : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>Die Zeichen &lt;&lt;&lt;    / \ : * ? &quot; &lt; &gt; |    &gt;&gt;&gt; sind nicht zulässig!</source>
        <translation>The characters &lt;&lt;&lt;    / \ : * ? &quot; &lt; &gt; |    &gt;&gt;&gt; are not allowed!</translation>
    </message>
    <message>
        <source>Das Umbenennen wird abgebrochen. Bitte den Vorgang wiederholen.</source>
        <translation>Renaming is cancelled. Please try again.</translation>
    </message>
    <message>
        <source>Das Verzeichnis &quot;%1&quot; konnte nicht umbenannt werden!</source>
        <translation>The folder &quot;%1&quot; could not be renamed!</translation>
    </message>
    <message>
        <source>Evtl. ist &quot;%1&quot; schon vorhanden.</source>
        <translation>&quot;%1&quot; may exist already.</translation>
    </message>
    <message>
        <source>Das Objekt &quot;%1&quot; wird endgültig gelöscht.</source>
        <translation>The object &quot;%1&quot; will be deleted permanently.</translation>
    </message>
    <message>
        <source>Alle Informationen im Verzeichnis &quot;%1&quot; gehen verloren.</source>
        <translation>All information in the folder &quot;%1&quot; will be lost.</translation>
    </message>
    <message>
        <source>Bitte mit OK bestätigen oder Vorgang abbrechen.</source>
        <translation>Please confirm with OK or cancel.</translation>
    </message>
    <message>
        <source>ACHTUNG: Objekt löschen</source>
        <translation>ATTENTION: delete object</translation>
    </message>
    <message>
        <source>Das Verzeichnis &quot;%1&quot; wurde nicht gelöscht: es ist kein Objektverzeichnis oder enthält das Benutzerverzeichnis.</source>
        <translation>The folder &quot;%1&quot; was not deleted: it is no object folder or it contains the user folder.</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; konnte nicht verschoben werden!</source>
        <translation>File &quot;%1&quot; could not be moved!</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; konnte nicht kopiert werden!</source>
        <translation>File &quot;%1&quot; could not be copied!</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; ist evtl. schon vorhanden.</source>
        <translation>File &quot;%1&quot; may exist already.</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; wird endgültig gelöscht. </source>
        <translation>The file &quot;%1&quot; will be deleted permanently. </translation>
    </message>
    <message>
        <source>ACHTUNG: Datei löschen</source>
        <translation>ATTENTION: delete file</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; konnte nicht gelöscht werden!</source>
        <translation>File &quot;%1&quot; could not be deleted!</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; konnte nicht umbenannt werden!</source>
        <translation>File &quot;%1&quot; could not be renamed!</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; ist ein Programm oder Skript. Quorvix öffnet solche Dateien nicht, damit sie nicht ungewollt ausgeführt werden.</source>
        <translation>The file &quot;%1&quot; is a program or script. Quorvix does not open such files so that they are not run unintentionally.</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht geöffnet werden. Vermutlich ist keine</source>
        <translation>The file could not be opened. Probably no</translation>
    </message>
    <message>
        <source>passende Software für die Anzeige von Dateien mit der Endung</source>
        <translation>suitable software for showing files with the extension</translation>
    </message>
    <message>
        <source> installiert. Oder es fehlt die Berechtigung.</source>
        <translation> is installed. Or the permission is missing.</translation>
    </message>
    <message>
        <source>Name: </source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>Pfad: </source>
        <translation>Path: </translation>
    </message>
    <message>
        <source>Größe: </source>
        <translation>Size: </translation>
    </message>
    <message>
        <source> Bytes</source>
        <translation> bytes</translation>
    </message>
    <message>
        <source>Datum: </source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>Uhrzeit: </source>
        <translation>Time: </translation>
    </message>
</context>
<context>
    <name>TQXPicolarioProtocol</name>
    <message>
        <source>Der serielle Port ist nich geöffnet!</source>
        <translation>The serial port is not open!</translation>
    </message>
    <message>
        <source>Bitte erst in Quorvix den Port öffnen!</source>
        <translation>Please open the port in Quorvix first!</translation>
    </message>
    <message>
        <source>Timeout !</source>
        <translation>Timeout!</translation>
    </message>
    <message>
        <source>Eines der folgenden Probleme ist aufgetreten:</source>
        <translation>One of the following problems occurred:</translation>
    </message>
    <message>
        <source>- Der serielle Port ist nich geöffnet. -&gt; Bitte den Port öffnen.</source>
        <translation>- The serial port is not open. -&gt; Please open the port.</translation>
    </message>
    <message>
        <source>- Es sind keine Aufzeichnungen vorhanden.</source>
        <translation>- There are no recordings.</translation>
    </message>
    <message>
        <source>- Die Anzahl der Aufzeichnungen wurde noch nicht ausgelesen.</source>
        <translation>- The number of recordings has not been read yet.</translation>
    </message>
    <message>
        <source>   -&gt; Auf &quot;Anzahl Aufzeichnungen auslesen&quot; klicken.</source>
        <translation>   -&gt; Click &quot;Read number of recordings&quot;.</translation>
    </message>
    <message>
        <source>Aufzeichnung auslesen</source>
        <translation>Read recording</translation>
    </message>
    <message>
        <source>Anzahl Aufzeichnungen auslesen</source>
        <translation>Read number of recordings</translation>
    </message>
</context>
<context>
    <name>TQXPowerCube</name>
    <message>
        <source>Es wird das U Kommando zum Lader gesendet um den internen Speicher auszulesen.</source>
        <translation>The U command is being sent to the charger to read out its internal memory.</translation>
    </message>
    <message>
        <source>Der Lader sendet gerade seinen Speicher. Bitte warten, bis er fertig ist, oder das Auslesen mit &quot;Port schließen&quot; beenden. Es wurde nichts gesendet.</source>
        <translation>The charger is sending its memory. Please wait until it has finished, or end the read-out with &quot;Close port&quot;. Nothing was sent.</translation>
    </message>
</context>
<context>
    <name>TQXPowerPeak_B6EQ</name>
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
    <name>TQXReceiver</name>
    <message>
        <source>Bitte zum Gerät einen Port wählen !</source>
        <translation>Please select a port for the device!</translation>
    </message>
    <message>
        <source>Keine Berechtigung für das USB-HID-Gerät. Die udev-Regel dafür liegt in %1. Einmal als root einrichten:</source>
        <translation>No permission for the USB HID device. Its udev rule is %1. Install it once as root:</translation>
    </message>
    <message>
        <source>Danach das Gerät neu anstecken.</source>
        <translation>Then plug the device in again.</translation>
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
    <message>
        <source>Datenträger voll</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>Ordner nicht beschreibbar</source>
        <translation>folder not writable</translation>
    </message>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>nicht lesbar</source>
        <translation>not readable</translation>
    </message>
    <message>
        <source>Quorvix wurde zuletzt nicht normal beendet. Eine AutoSave-Datei ist erhalten:</source>
        <translation>Quorvix did not end normally last time. An AutoSave file has been kept:</translation>
    </message>
    <message>
        <source>Datensätze: %1</source>
        <translation>Records: %1</translation>
    </message>
    <message>
        <source>Möchten Sie die Aufzeichnung jetzt öffnen? Die Datei bleibt in jedem Fall erhalten.</source>
        <translation>Do you want to open the recording now? The file is kept either way.</translation>
    </message>
    <message>
        <source>AutoSave fehlgeschlagen (%1)</source>
        <translation>AutoSave failed (%1)</translation>
    </message>
    <message>
        <source>Die Aufzeichnung ist ab Datensatz %1, Satz %2 beschädigt. Geladen ist, was davor liegt; die Datei bleibt, wie sie ist.</source>
        <translation>The recording is damaged from data set %1, record %2 on. What precedes it is loaded; the file is left as it is.</translation>
    </message>
    <message>
        <source>Bitte die Datei dort ablegen.</source>
        <translation>Please put the file there.</translation>
    </message>
    <message>
        <source>Das Gerät überträgt gerade gespeicherte Daten in die Aufzeichnung. Bitte warten, bis die Übertragung beendet ist, oder sie beenden.</source>
        <translation>The device is transferring stored data into the recording. Please wait until the transfer has ended, or end it.</translation>
    </message>
    <message>
        <source>Die Aufzeichnung bleibt, wie sie ist.</source>
        <translation>The recording stays as it is.</translation>
    </message>
</context>
<context>
    <name>TQXSMLoggerEngine</name>
    <message>
        <source>Keine gültigen Einstellungen vom Gerät erhalten!</source>
        <translation>No valid settings received from the device!</translation>
    </message>
    <message>
        <source>Error! Bitte Speicher löschen!</source>
        <translation>Error! Please clear the memory!</translation>
    </message>
    <message>
        <source>Kommando: &quot;</source>
        <translation>Command: &quot;</translation>
    </message>
    <message>
        <source>&quot;  konnte nicht gesendet werden!</source>
        <translation>&quot;  could not be sent!</translation>
    </message>
    <message>
        <source>Fehler bei Ansprache des ComPorts!</source>
        <translation>Error addressing the port!</translation>
    </message>
    <message>
        <source>Fehler: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Fehler: ComPort nicht geöffnet!</source>
        <translation>Error: port not open!</translation>
    </message>
    <message>
        <source>Datenspeicher im UniLog gelöscht!</source>
        <translation>UniLog data memory cleared!</translation>
    </message>
    <message>
        <source>Datenspeicher im LipoWatch gelöscht!</source>
        <translation>LipoWatch data memory cleared!</translation>
    </message>
    <message>
        <source>(Hinweis: Löschen wird erst bei nächstem Aufzeichnungsstart wirksam.)</source>
        <translation>(Note: clearing takes effect at the next recording start.)</translation>
    </message>
    <message>
        <source>Fehler beim Löschen</source>
        <translation>Error while clearing</translation>
    </message>
    <message>
        <source>Übertragung fehlerhaft!<byte value="xd"/>
<byte value="xd"/>
Maximal erlaubte Fehleranzahl überschritten!<byte value="xd"/>
<byte value="xd"/>
Auslesen abgebrochen</source>
        <translation>Transfer faulty!<byte value="xd"/>
<byte value="xd"/>
Maximum number of errors exceeded!<byte value="xd"/>
<byte value="xd"/>
Read-out aborted</translation>
    </message>
    <message>
        <source>Keine Antwort vom Gerät erhalten!</source>
        <translation>No answer from the device!</translation>
    </message>
    <message>
        <source>Bitte Verbindung überprüfen!</source>
        <translation>Please check the connection!</translation>
    </message>
    <message>
        <source>Timeout bei Kommandoantwort!</source>
        <translation>Timeout waiting for the command answer!</translation>
    </message>
    <message>
        <source>Timeout/Retry Overflow
<byte value="xd"/>
<byte value="xd"/>Error bei Datenantwort!</source>
        <translation>Timeout/retry overflow
<byte value="xd"/>
<byte value="xd"/>Error in data answer!</translation>
    </message>
    <message>
        <source>Datenübertragung beendet!</source>
        <translation>Data transfer finished!</translation>
    </message>
    <message>
        <source>(Abbruch)</source>
        <translation>(aborted)</translation>
    </message>
    <message>
        <source> Datensätze eingelesen</source>
        <translation> records read</translation>
    </message>
    <message>
        <source>Speicher im UniLog wirklich löschen?</source>
        <translation>Really clear the UniLog memory?</translation>
    </message>
    <message>
        <source>Speicher im LipoWatch wirklich löschen?</source>
        <translation>Really clear the LipoWatch memory?</translation>
    </message>
    <message>
        <source> von </source>
        <translation> of </translation>
    </message>
    <message>
        <source> (Messungen: %1)</source>
        <translation> (measurements: %1)</translation>
    </message>
    <message>
        <source>Daten</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Live-Daten (%1, %2)</source>
        <translation>Live data (%1, %2)</translation>
    </message>
    <message>
        <source>Log-Daten</source>
        <translation>Log data</translation>
    </message>
    <message>
        <source>%1, Messung %2</source>
        <translation>%1, measurement %2</translation>
    </message>
    <message>
        <source>GPS-Daten</source>
        <translation>GPS data</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Datenspeicher Auslesen</source>
        <translation>Read the data memory</translation>
    </message>
    <message>
        <source>Live-Aufzeichnung</source>
        <translation>Live recording</translation>
    </message>
    <message>
        <source>Einstellungen setzen</source>
        <translation>Write settings</translation>
    </message>
    <message>
        <source>Datenspeicher löschen</source>
        <translation>Clear data memory</translation>
    </message>
    <message>
        <source>Start Logging</source>
        <translation>Start Logging</translation>
    </message>
    <message>
        <source>Stop Logging</source>
        <translation>Stop Logging</translation>
    </message>
    <message>
        <source>Einstellungen auslesen</source>
        <translation>Read settings</translation>
    </message>
</context>
<context>
    <name>TQXSMLoggerForm</name>
    <message>
        <source> Datenspeicher </source>
        <translation> Data memory </translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Datensatz:</source>
        <translation>Record:</translation>
    </message>
    <message>
        <source>Fehler gesamt:</source>
        <translation>Errors total:</translation>
    </message>
    <message>
        <source> Live-Daten </source>
        <translation> Live data </translation>
    </message>
    <message>
        <source>Zyklus:</source>
        <translation>Cycle:</translation>
    </message>
    <message>
        <source> Gerät </source>
        <translation> Device </translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Speicherbelegung:</source>
        <translation>Memory used:</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>Seriennr.: </source>
        <translation>Serial no.: </translation>
    </message>
    <message>
        <source>Daten</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Auslesen</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Berechnungen</source>
        <translation>Calculations</translation>
    </message>
    <message>
        <source>Start Auslesen</source>
        <translation>Start read-out</translation>
    </message>
    <message>
        <source>Stop Auslesen</source>
        <translation>Stop read-out</translation>
    </message>
    <message>
        <source>Start Live-Aufzeichnung</source>
        <translation>Start live recording</translation>
    </message>
    <message>
        <source>Stop Live-Aufzeichnung</source>
        <translation>Stop live recording</translation>
    </message>
    <message>
        <source>Start Logging</source>
        <translation>Start logging</translation>
    </message>
    <message>
        <source>Stop Logging</source>
        <translation>Stop logging</translation>
    </message>
    <message>
        <source>Setzen</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Setzen !</source>
        <translation>Set !</translation>
    </message>
    <message>
        <source>Setzen - OK</source>
        <translation>Set - OK</translation>
    </message>
    <message>
        <source>Setzen - Fehler</source>
        <translation>Set - error</translation>
    </message>
    <message>
        <source>Speichern als UniLog-Default</source>
        <translation>Save as UniLog default</translation>
    </message>
    <message>
        <source>Speichern als LipoWatch-Default</source>
        <translation>Save as LipoWatch default</translation>
    </message>
    <message>
        <source>Defaultwerte Laden</source>
        <translation>Load defaults</translation>
    </message>
    <message>
        <source>Toolboxwerte im Datensatz nicht vorhanden oder unvollständig!</source>
        <translation>Toolbox values missing or incomplete in the data set!</translation>
    </message>
    <message>
        <source>Bitte bei Bedarf vervollständigen und</source>
        <translation>Please complete them if needed and</translation>
    </message>
    <message>
        <source>mit &quot;Übernehmen&quot; im Datensatz eintragen!</source>
        <translation>enter them into the data set with &quot;Apply&quot;!</translation>
    </message>
    <message>
        <source>Kommunikation ist noch aktiv!
<byte value="xd"/>
<byte value="xd"/>Bitte erst Aktion beenden (Abbrechen)!</source>
        <translation>Communication is still active!
<byte value="xd"/>
<byte value="xd"/>Please end the action first (Abort)!</translation>
    </message>
</context>
<context>
    <name>TQXSeriesEditor</name>
    <message>
        <source>Linie aktiv</source>
        <translation>Line active</translation>
    </message>
    <message>
        <source>Treppenstufen</source>
        <translation>Stairs</translation>
    </message>
    <message>
        <source>Alle Punkte zeichnen</source>
        <translation>Draw all points</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Stärke</source>
        <translation>Width</translation>
    </message>
</context>
<context>
    <name>TQXTimeAxisTicker</name>
    <message>
        <source>d</source>
        <translation>d</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
</context>
<context>
    <name>TQXTitleEditor</name>
    <message>
        <source>Sichtbar</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>Überschrift</source>
        <translation>Title</translation>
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
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Transparenz:</source>
        <translation>Transparency:</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Sichtbarkeit:</source>
        <translation>Visibility:</translation>
    </message>
</context>
<context>
    <name>TQXUniLog</name>
    <message>
        <source>Impulse</source>
        <translation>Pulses</translation>
    </message>
    <message>
        <source>Spannung1</source>
        <translation>Voltage1</translation>
    </message>
    <message>
        <source>Spannung2</source>
        <translation>Voltage2</translation>
    </message>
    <message>
        <source>Spannung3</source>
        <translation>Voltage3</translation>
    </message>
</context>
<context>
    <name>TQXUniTest2Protocol</name>
    <message>
        <source>Start Datenspeicher auslesen</source>
        <translation>Start reading the memory</translation>
    </message>
    <message>
        <source>Aufzeichnung konnte nicht aktiviert werden!</source>
        <translation>Recording could not be activated!</translation>
    </message>
    <message>
        <source>Fehler bei Öffnen des ComPorts!</source>
        <translation>Error opening the port!</translation>
    </message>
    <message>
        <source>Stop Datenspeicher auslesen</source>
        <translation>Stop reading the memory</translation>
    </message>
    <message>
        <source>Kommando: &quot;</source>
        <translation>Command: &quot;</translation>
    </message>
    <message>
        <source>&quot;  konnte nicht gesendet werden!</source>
        <translation>&quot;  could not be sent!</translation>
    </message>
    <message>
        <source>Fehler bei Ansprache des ComPorts!</source>
        <translation>Error addressing the port!</translation>
    </message>
    <message>
        <source>Fehler: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Fehler: ComPort nicht geöffnet!</source>
        <translation>Error: port not open!</translation>
    </message>
    <message>
        <source>Keine Antwort vom Gerät erhalten!</source>
        <translation>No answer received from the device!</translation>
    </message>
    <message>
        <source>1) Datenspeicher leer</source>
        <translation>1) Memory empty</translation>
    </message>
    <message>
        <source>oder</source>
        <translation>or</translation>
    </message>
    <message>
        <source>2) Verbindungsfehler: Bitte Verbindung überprüfen und sicherstellen, daß das Gerät eingeschaltet ist!</source>
        <translation>2) Connection error: please check the connection and make sure that the device is switched on!</translation>
    </message>
    <message>
        <source>Datenübertragung beendet!</source>
        <translation>Data transfer finished!</translation>
    </message>
    <message>
        <source>(Abbruch durch Benutzer)</source>
        <translation>(Cancelled by the user)</translation>
    </message>
    <message>
        <source>(Abbruch)</source>
        <translation>(Aborted)</translation>
    </message>
    <message>
        <source> Datensätze verworfen</source>
        <translation> records refused</translation>
    </message>
    <message>
        <source> Datensätze eingelesen</source>
        <translation> records read</translation>
    </message>
    <message>
        <source> (Messungen: %1)</source>
        <translation> (measurements: %1)</translation>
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
    <name>TUpdateForm</name>
    <message>
        <source>Updatesuche</source>
        <translation>Update check</translation>
    </message>
    <message>
        <source>Es wird online nach einer neueren Version von Quorvix gesucht. Bitte haben Sie einen Moment Geduld bis die Informationen abgerufen wurden.</source>
        <translation>Quorvix is looking online for a newer version. Please wait a moment until the information has been fetched.</translation>
    </message>
    <message>
        <source>installierte Version</source>
        <translation>installed version</translation>
    </message>
    <message>
        <source>online verfügbare Version</source>
        <translation>version available online</translation>
    </message>
    <message>
        <source>Update anzeigen</source>
        <translation>Show update</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Bitte warten ...</source>
        <translation>Please wait ...</translation>
    </message>
    <message>
        <source>Fehler - keine Versionsinfo gefunden !</source>
        <translation>Error - no version information found!</translation>
    </message>
    <message>
        <source>Eine neuere Version ist verfügbar!</source>
        <translation>A newer version is available!</translation>
    </message>
    <message>
        <source>Sie setzen die aktuelle Version ein!</source>
        <translation>You are using the current version!</translation>
    </message>
    <message>
        <source>Die Online Version ist veraltet!</source>
        <translation>The online version is out of date!</translation>
    </message>
    <message>
        <source>Das Update für Quorvix wird nun gestartet. Dafür ist es notwenig</source>
        <translation>The update of Quorvix is starting now. For this it is necessary</translation>
    </message>
    <message>
        <source>das Quorvix beendet wird. </source>
        <translation>that Quorvix ends. </translation>
    </message>
    <message>
        <source>Bitte nur fortfahren wenn alle Daten vorher gesichert wurden!</source>
        <translation>Please continue only when all data has been saved!</translation>
    </message>
    <message>
        <source>Das Update kann sonst zu Datenverlusten führen!</source>
        <translation>Otherwise the update can lose data!</translation>
    </message>
    <message>
        <source>Bitte Daten speichern ...</source>
        <translation>Please save your data ...</translation>
    </message>
</context>
<context>
    <name>TXAchse_ZeitDatum_Toolbox</name>
    <message>
        <source>X-Achse Zeit- und Datumsformat</source>
        <translation>X axis time and date format</translation>
    </message>
    <message>
        <source> Zeit- und Datumsformat einstellen </source>
        <translation> Set the time and date format </translation>
    </message>
    <message>
        <source>&apos;D_&apos;    = Start mit Datum
&apos;Z_&apos;    = Start mit 0 Sekunden
&apos;R_&apos;    = Start mit 0 Sekunden, ohne führende Nullwerte
Texte werden in doppelte Anführungszeichen gesetzt: &quot;Text&quot;

%d      = Tage ohne führende Null
%dd     = Tage mit führender Null
%h      = Stunden ohne führende Null
%hh     = Stunden mit führender Null
%n      = Minuten ohne führende Null
%nn     = Minuten mit führender Null
%s      = Sekunden ohne führende Null
%ss     = Sekunden mit führender Null
%z      = Millisekunden ohne führende Null
%zzz    = Millisekunden mit führender Null
%/      = Datumstrenner
%:      = Zeittrenner
%dsum   = Summe Tage
%dsumr  = Summe Tage ohne Nachkommastellen
%hsum   = Summe Stunden
%hsumr  = Summe Stunden ohne Nachkommastellen
%nsum   = Summe Minuten
%nsumr  = Summe Minuten ohne Nachkommastellen
%ssum   = Summe Sekunden
%ssumr  = Summe Sekunden ohne Nachkommastellen
%zsum   = Summe Millisekunden

Nur mit &apos;D_&apos;:
%y, %yy = Jahr zweistellig (26)
%yyyy   = Jahr vierstellig (2026)
%m      = Monat ohne führende Null (3)
%mm     = Monat mit führender Null (03)
%mmm    = Monat kurz (Mrz)
%mmmm   = Monat lang (März)
%ddd    = Wochentag kurz (Mo)
%dddd   = Wochentag lang (Montag)
%ddddd  = Datum kurz (02.03.2026)
%dddddd = Datum lang (Montag, 2. März 2026)
%c      = Datum und Zeit (02.03.2026 14:05:09)
%t      = Zeit kurz (14:05)
%tt     = Zeit lang (14:05:09)
%am/pm  = am oder pm
%a/p    = a oder p</source>
        <translation>&apos;D_&apos;    = start with the date
&apos;Z_&apos;    = start with 0 seconds
&apos;R_&apos;    = start with 0 seconds, without leading zero values
Texts are enclosed in double quotes: &quot;Text&quot;

%d      = days without leading zero
%dd     = days with leading zero
%h      = hours without leading zero
%hh     = hours with leading zero
%n      = minutes without leading zero
%nn     = minutes with leading zero
%s      = seconds without leading zero
%ss     = seconds with leading zero
%z      = milliseconds without leading zero
%zzz    = milliseconds with leading zero
%/      = date separator
%:      = time separator
%dsum   = sum of days
%dsumr  = sum of days without decimals
%hsum   = sum of hours
%hsumr  = sum of hours without decimals
%nsum   = sum of minutes
%nsumr  = sum of minutes without decimals
%ssum   = sum of seconds
%ssumr  = sum of seconds without decimals
%zsum   = sum of milliseconds

Only with &apos;D_&apos;:
%y, %yy = year, two digits (26)
%yyyy   = year, four digits (2026)
%m      = month without leading zero (3)
%mm     = month with leading zero (03)
%mmm    = month, short (Mar)
%mmmm   = month, long (March)
%ddd    = weekday, short (Mon)
%dddd   = weekday, long (Monday)
%ddddd  = short date (02.03.2026)
%dddddd = long date (Monday, 2 March 2026)
%c      = date and time (02.03.2026 14:05:09)
%t      = short time (14:05)
%tt     = long time (14:05:09)
%am/pm  = am or pm
%a/p    = a or p</translation>
    </message>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Orginal:</source>
        <translation>Original:</translation>
    </message>
    <message>
        <source>sofort in aktueller Grafik anzeigen</source>
        <translation>show at once in the current chart</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Hier kann der Startzeitpunkt einer Grafik geändert werden.</source>
        <translation>The start time of a chart can be changed here.</translation>
    </message>
    <message>
        <source>Hinweis: </source>
        <translation>Note: </translation>
    </message>
    <message>
        <source>Das Zeitformat &gt;&gt;&gt; </source>
        <translation>The time format &gt;&gt;&gt; </translation>
    </message>
    <message>
        <source> &lt;&lt;&lt; wird als Default für das Gerät übernommen.</source>
        <translation> &lt;&lt;&lt; becomes the default of the device.</translation>
    </message>
    <message>
        <source>Zum Ändern Datei &gt; Neu auswählen und Format einstellen.</source>
        <translation>To change it, choose File &gt; New and set the format.</translation>
    </message>
    <message>
        <source>SYNTAX ERROR !!</source>
        <translation>SYNTAX ERROR !!</translation>
    </message>
</context>
<context>
    <name>TableExport</name>
    <message>
        <source>Quorvix Tabelle</source>
        <translation>Quorvix table</translation>
    </message>
</context>
<context>
    <name>ToolboxReason</name>
    <message>
        <source>Das UniLog 2 Tool ist ein Windows-Programm und kann auf diesem System nicht gestartet werden.</source>
        <translation>The UniLog 2 Tool is a Windows program and cannot be started on this system.</translation>
    </message>
</context>
<context>
    <name>WTDL1</name>
    <message>
        <source>Wenn Sie den Messintervall des WTDL1 ändern, dann sollte dieser <byte value="xd"/>
bis zum nächsten Löschen des Speichers nicht mehr geändert werden!<byte value="xd"/>
<byte value="xd"/>
Es kann sonst zu Umrechnungsproblemen bei der Auswertung kommen.</source>
        <translation>If you change the measuring interval of the WTDL1, it should not be changed <byte value="xd"/>
again until the memory is erased next!<byte value="xd"/>
<byte value="xd"/>
Otherwise the evaluation may convert times wrongly.</translation>
    </message>
    <message>
        <source>Messintervall Änderung</source>
        <translation>Change of the measuring interval</translation>
    </message>
    <message>
        <source>Daten vom Gerät holen ...</source>
        <translation>Fetching data from the device ...</translation>
    </message>
    <message>
        <source>Der Speicher des WTDL1 wird mit dieser Funktion komplett gelöscht!<byte value="xd"/>
Die Daten sind unwiederbringlich verloren. <byte value="xd"/>
<byte value="xd"/>
Möchten Sie den Vorgang fortsetzen?</source>
        <translation>This function erases the whole memory of the WTDL1!<byte value="xd"/>
The data will be lost for good. <byte value="xd"/>
<byte value="xd"/>
Do you want to continue?</translation>
    </message>
    <message>
        <source>Speicher wird komplett gelöscht</source>
        <translation>The whole memory will be erased</translation>
    </message>
    <message>
        <source>Timeout - Gerät nicht bereit / Device not ready</source>
        <translation>Timeout - device not ready</translation>
    </message>
    <message>
        <source>30sec Modus</source>
        <translation>30 s mode</translation>
    </message>
    <message>
        <source>10sec Modus</source>
        <translation>10 s mode</translation>
    </message>
    <message>
        <source>3sec Modus</source>
        <translation>3 s mode</translation>
    </message>
    <message>
        <source>1sec Modus</source>
        <translation>1 s mode</translation>
    </message>
    <message>
        <source>3min Modus</source>
        <translation>3 min mode</translation>
    </message>
    <message>
        <source>1min Modus</source>
        <translation>1 min mode</translation>
    </message>
    <message>
        <source>Temp : </source>
        <translation>Temp : </translation>
    </message>
    <message>
        <source>Lösche Flash : </source>
        <translation>Erasing flash : </translation>
    </message>
    <message>
        <source>PC-Anweisung wurde erfolgreich ausgeführt</source>
        <translation>PC command executed successfully</translation>
    </message>
    <message>
        <source>Unbekannte Frame-Art</source>
        <translation>Unknown frame type</translation>
    </message>
    <message>
        <source>Unbekannter Befehl</source>
        <translation>Unknown command</translation>
    </message>
    <message>
        <source>Falsch angegebene Befehlslänge im Zusammenhang mit dem angegebenen Befehl</source>
        <translation>Wrong command length for the given command</translation>
    </message>
    <message>
        <source>das Prüfbyte entspricht nicht dem invertierten Befehlsbytes bzw. dem invertierten Messperioden-Wert</source>
        <translation>the check byte does not match the inverted command byte or the inverted measuring period value</translation>
    </message>
    <message>
        <source>Vom PC übertragene Zeit/Datum-Werte waren ungültig. Zeit &amp; Datum neu setzen</source>
        <translation>Time/date values sent by the PC were invalid. Set time &amp; date again</translation>
    </message>
    <message>
        <source>Zeit/Datum-Format konnte nicht erfolgreich gespeichert werden (RTC-Fehler?)</source>
        <translation>Time/date could not be stored (RTC error?)</translation>
    </message>
    <message>
        <source>die Datenausgabe wurde mit dem Stop-Befehl vom PC/User abgebrochen</source>
        <translation>the data output was stopped by the stop command from the PC/user</translation>
    </message>
    <message>
        <source>ein Page-Pointer-Speicherfehler verhindert Erkennung/Speichern von gültigen Messdaten (=&gt; Datenrettung mit komplettem Speicherauslesen versuchen)</source>
        <translation>a page pointer memory error prevents detecting/storing valid measurements (=&gt; try data rescue by reading out the whole memory)</translation>
    </message>
    <message>
        <source>ein Block-Pointer-Speicherfehler verhindert Erkennung/Speichern von gültigen Messdaten (Datenrettung mit komplettem Speicherauslesen versuchen)</source>
        <translation>a block pointer memory error prevents detecting/storing valid measurements (try data rescue by reading out the whole memory)</translation>
    </message>
    <message>
        <source>der Flash ist leer (oder Speicherfehler, wenn Flash nicht leer sein sollte, Datenrettung mit komplettem Speicherauslesen versuchen)</source>
        <translation>the flash is empty (or a memory error if it should not be empty; try data rescue by reading out the whole memory)</translation>
    </message>
    <message>
        <source>die USB-Verbindung wurde getrennt (VBUS fehlt) Dieser Befehl kann logischerweise kaum an den PC übertragen werden ;-)</source>
        <translation>the USB connection was cut (VBUS missing); this message can hardly reach the PC ;-)</translation>
    </message>
    <message>
        <source>Messperioden-Wert konnte nicht erfolgreich in RTC gespeichert werden (RTC-Fehler?)</source>
        <translation>The measuring period could not be stored in the RTC (RTC error?)</translation>
    </message>
    <message>
        <source>Real-Time-Clock-Test: OK</source>
        <translation>Real-Time-Clock-Test: OK</translation>
    </message>
    <message>
        <source>Temperature-Sensor-Test: OK</source>
        <translation>Temperature-Sensor-Test: OK</translation>
    </message>
    <message>
        <source>Flash-Memory-Test: OK</source>
        <translation>Flash-Memory-Test: OK</translation>
    </message>
    <message>
        <source>Put both DIP-switches in UP-position... (genauer Text – siehe Kapitel 4)</source>
        <translation>Put both DIP-switches in UP-position... (exact text: see chapter 4)</translation>
    </message>
    <message>
        <source>Put both DIP-switches in DOWN-position... (genauer Text – siehe Kapitel 4)</source>
        <translation>Put both DIP-switches in DOWN-position... (exact text: see chapter 4)</translation>
    </message>
    <message>
        <source>Measure-Test with Battery OK</source>
        <translation>Measure-Test with Battery OK</translation>
    </message>
    <message>
        <source>Set RTC-Periode OK</source>
        <translation>Set RTC-Periode OK</translation>
    </message>
    <message>
        <source>Real-Time-Clock-Test: Error</source>
        <translation>Real-Time-Clock-Test: Error</translation>
    </message>
    <message>
        <source>Temperature-Sensor-Test: Error</source>
        <translation>Temperature-Sensor-Test: Error</translation>
    </message>
    <message>
        <source>Flash-Memory-Test: Error</source>
        <translation>Flash-Memory-Test: Error</translation>
    </message>
    <message>
        <source>Measure-Test with Battery Error</source>
        <translation>Measure-Test with Battery Error</translation>
    </message>
    <message>
        <source>Set RTC-Periode Error</source>
        <translation>Set RTC-Periode Error</translation>
    </message>
    <message>
        <source>1st Production-Test finished successful (genauer Text – siehe Kapitel 4)</source>
        <translation>1st Production-Test finished successful (exact text: see chapter 4)</translation>
    </message>
    <message>
        <source>2nd Production-Test finished successful (genauer Text – siehe Kapitel 4)</source>
        <translation>2nd Production-Test finished successful (exact text: see chapter 4)</translation>
    </message>
    <message>
        <source>Datenübertragung beendet - %1 Messwerte empfangen</source>
        <translation>Data transfer ended - %1 readings received</translation>
    </message>
</context>
</TS>
