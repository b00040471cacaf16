<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>TInstallForm</name>
    <message>
        <source>Möchten Sie das Webupdate starten?</source>
        <translation>Do you want to start the web update?</translation>
    </message>
    <message>
        <source>Möchten Sie die Deinstallation starten?</source>
        <translation>Do you want to start the uninstall?</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>%1 von %2 Dateien geladen</source>
        <translation>%1 of %2 files loaded</translation>
    </message>
    <message>
        <source>Installation &amp; Update</source>
        <translation>Install &amp; Update</translation>
    </message>
    <message>
        <source>Ich habe die Lizenzvereinbarung gelesen und akzeptiere
die Bedingungen vollständig.</source>
        <translation>I have read the license agreement and accept
all of its terms.</translation>
    </message>
    <message>
        <source>Installation / Update</source>
        <translation>Installation / Update</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Gesamt</source>
        <translation>Overall</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Installationsordner</source>
        <translation>Installation folder</translation>
    </message>
    <message>
        <source>Programmstartordner</source>
        <translation>Program start folder</translation>
    </message>
    <message>
        <source>Programmverknüpfungen</source>
        <translation>Program shortcuts</translation>
    </message>
    <message>
        <source>Einträge im Startmenü anlegen</source>
        <translation>Create start menu entries</translation>
    </message>
    <message>
        <source>Desktop Symbol erstellen</source>
        <translation>Create desktop icon</translation>
    </message>
    <message>
        <source>Quickstart Symbol (nicht verfügbar)</source>
        <translation>Quick start icon (not available)</translation>
    </message>
    <message>
        <source>Sonstiges</source>
        <translation>Miscellaneous</translation>
    </message>
    <message>
        <source>Nach Installation die Anwendung starten</source>
        <translation>Start the application after installation</translation>
    </message>
    <message>
        <source>Wiederherstellungspunkt anlegen</source>
        <translation>Create a restore point</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Proxy für Webinstallation / -update verwenden</source>
        <translation>Use a proxy for web installation / update</translation>
    </message>
    <message>
        <source>IP / Name</source>
        <translation>IP / Name</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Benutzer</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Deinstallation</source>
        <translation>Uninstall</translation>
    </message>
    <message>
        <source>Weiter</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Error : Installer has no XML Konfig !!</source>
        <translation>Error: the Installer has no XML configuration!</translation>
    </message>
    <message>
        <source>Willkommen zum %1 - UPDATE</source>
        <translation>Welcome to the %1 - UPDATE</translation>
    </message>
    <message>
        <source>Willkommen zur %1 - INSTALLATION</source>
        <translation>Welcome to the %1 - INSTALLATION</translation>
    </message>
    <message>
        <source>Deinstallieren</source>
        <translation>Uninstall</translation>
    </message>
    <message>
        <source>&lt;&lt; Fertig</source>
        <translation>&lt;&lt; Done</translation>
    </message>
    <message>
        <source>Der Proxy-Port muss eine ganze Zahl von 0 bis 65535 sein.</source>
        <translation>The proxy port must be a whole number from 0 to 65535.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Update wirklich abbrechen?</source>
        <translation>Really cancel the update?</translation>
    </message>
    <message>
        <source>Es wurden schon Daten an der vorhandenen Installation verändert!
Sie müssen ggf. die alte Version neu installieren damit die
Software wieder korrekt funktioniert</source>
        <translation>Files of the existing installation have already been changed!
You may need to reinstall the old version so that the
software works correctly again.</translation>
    </message>
    <message>
        <source>Installation wirklich abbrechen?</source>
        <translation>Really cancel the installation?</translation>
    </message>
    <message>
        <source>Alle bis jetzt installierten Daten werden wieder gelöscht.</source>
        <translation>All files installed so far will be deleted again.</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Die Datei &gt;&gt; %1 befindet sich im Zugriff ! Setup wird abgebrochen.

Zugriff auf die Datei beenden und das Setup neu starten.</source>
        <translation>The file &gt;&gt; %1 is in use by another process! The setup will be cancelled.

Stop using the file and run the setup again.</translation>
    </message>
    <message>
        <source>In diesen Ordner kann nur mit Administratorrechten installiert werden; pkexec fehlt oder wurde abgelehnt. Es wurde nichts installiert.</source>
        <translation>Installing into this folder needs administrator rights; pkexec is missing or was refused. Nothing was installed.</translation>
    </message>
    <message>
        <source>Die Installation ist fehlgeschlagen. Nicht installiert:
%1</source>
        <translation>The installation failed. Not installed:
%1</translation>
    </message>
    <message>
        <source>Zum Deinstallieren werden Administratorrechte gebraucht; pkexec fehlt oder wurde abgelehnt. Es wurde nichts entfernt.</source>
        <translation>Uninstalling needs administrator rights; pkexec is missing or was refused. Nothing was removed.</translation>
    </message>
    <message>
        <source>Installationsordner auswählen</source>
        <translation>Select Install Folder</translation>
    </message>
    <message>
        <source>Programm Ordner auswählen oder erstellen</source>
        <translation>Select or create the program folder</translation>
    </message>
    <message>
        <source>Root Ordner nicht selektierbar !</source>
        <translation>You can&apos;t select the root folder!</translation>
    </message>
    <message>
        <source>Es wurde keine Installation von %1 gefunden (kein Deinstallationseintrag). Es wurde nichts entfernt.</source>
        <translation>No installation of %1 was found (no uninstall entry). Nothing was removed.</translation>
    </message>
    <message>
        <source>Error in File : %1</source>
        <translation>Error in File : %1</translation>
    </message>
    <message>
        <source>Die Datei &gt;&gt; %1 kann im Arbeitsordner %2 nicht gespeichert werden (%3). Setup wird abgebrochen.

Platz auf dem Datenträger schaffen und das Setup neu starten.</source>
        <translation>The file &gt;&gt; %1 cannot be saved in the work folder %2 (%3). The setup will be cancelled.

Make room on the disk and run the setup again.</translation>
    </message>
    <message>
        <source>Der Arbeitsordner kann in %1 nicht angelegt werden (%2). Setup wird abgebrochen.</source>
        <translation>The work folder cannot be made in %1 (%2). The setup will be cancelled.</translation>
    </message>
    <message>
        <source>Das Archiv des Setups kann nicht in den Arbeitsordner %1 entpackt werden: %2 (%3). Setup wird abgebrochen.</source>
        <translation>The setup&apos;s archive cannot be unpacked into the work folder %1: %2 (%3). The setup will be cancelled.</translation>
    </message>
</context>
<context>
    <name>TLForm</name>
    <message>
        <source>Sprache / Language</source>
        <translation>Sprache / Language</translation>
    </message>
    <message>
        <source> Bitte eine Sprache auswählen </source>
        <translation> Please select a language </translation>
    </message>
    <message>
        <source>Die Sprache gilt nur für den Installer ! </source>
        <translation>The language applies to the Installer only! </translation>
    </message>
    <message>
        <source>Weiter ...</source>
        <translation>Continue ...</translation>
    </message>
</context>
<context>
    <name>TWarningForm</name>
    <message>
        <source>WARNUNG</source>
        <translation>WARNING</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
