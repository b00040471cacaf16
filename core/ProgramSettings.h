#pragma once
// The program settings that the settings dialog edits, with the dialog's control names as field
// names. Loaded from and saved to Settings.xml; other parts of the program read them here.
#include "OmniXML_INI.h"

#include <string>

struct TQXState;

// A font setting of the dialog (big digits, chart value label).
struct TQXFontSetting {
  std::string Name;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int Size = 8;
  int Color = 0;
};

// The web server's port when Settings.xml stores none: the settings dialog's, and the one the
// window starts the server on. Ports below 1024 need privileges on Linux, where the program runs
// as a normal user, so both lie above 1023; a port stored in Settings.xml stays as it is.
inline constexpr int kWebserverDialogPort = 8099;
inline constexpr int kWebserverStartPort = 8081;

struct ProgramSettings {
  // "Programmeinstellungen"
  bool CheckBox_AutoOpenPort = false;
  bool CheckBox_AutoGrafik = true;
  bool CheckBox_ShowAktDataSet = true;
  std::string PfadLogDateien;  // default: the program folder + "Logs/"
  std::string ImportPath;
  int Layout = -1;  // main window style 0..4; -1 = no style button down (nothing written)

  // "AutoSave"
  bool AutoSave_Use = false;
  int AutoSave_Minutes = 15;  // 5..120
  bool Autosave_BackupFile = true;

  // "Tabellen Einstellungen"
  std::string CSVSeparator = ";";
  bool SepSpeziell = false;  // "spezielles Zeichen:" chosen; the text is in SpezialSeparator
  std::string SpezialSeparator;

  // "GrafikEinstellungen"
  bool Checkbox_MesspausenAusblendung = false;
  int Messpausenersatz_Wert = 1;  // 1..10
  bool GrafikReduzierung = false;
  bool Grafik_YAxisReduce = true;

  // "Objektverwaltung" (two radio groups: add = move | copy, remove = delete | rename | move to)
  bool ObjektVerwVerwenden = false;
  std::string ObjektVerwStandardPfad;
  bool ObjektVerwKopieren = true;
  bool ObjektVerwVerschieben = false;
  bool ObjektVerwLoeschen = false;
  bool ObjektVerwUmbenennen = true;
  bool ObjektVerwVerschiebenNach = false;
  bool ObjektVerwDefaultNurQuorvixDateien = false;

  // "externer Widerstand"
  bool EntladewiderstandBeruecksichtigen = false;
  std::string EntladewiderstandWert = "1000";

  // "Echtzeitanzeige" and "FloatPanelFont"
  TQXFontSetting FontDialogBigLetters{"Arial", false, false, false, 20, 0};
  TQXFontSetting FontDialogFloatPanel{"MS Sans Serif", false, false, false, 8, 0};

  // "Transparenz"
  bool AlphaBlendOnOff = true;
  int AlphaBlendValue = 2;  // 0..150

  // "Zeitbasis"
  bool CheckBox_ZeitAusgabeAbsolut = false;

  // "Grafikexport"
  bool CheckBox_GrafikExport_Datum = true;
  bool CheckBox_GrafikExport_Uhrzeit = true;
  bool CheckBox_GrafikExport_Dateiname = true;
  bool CheckBox_GrafikExport_FullPath = true;

  // "WebServer"
  bool WebserverActive = false;
  std::string WebserverIP;
  int WebserverPort = kWebserverDialogPort;  // 1..65535
  bool WebserverRecordOption = true;

  // Not stored: every start begins with the pass-through output off.
  bool PassthroughActive = false;

  // Reads the 44 stored keys (defaults for missing or bad values) and mirrors the
  // measuring-pause options into the state; the default log folder lies in the state's program
  // folder, or its user root where the program folder is not writable.
  void Einstellungen_Laden(const TOmniXML_INI& ini, TQXState& state);
  // Writes the 45 keys into the settings image (the caller saves the file).
  void Einstellungen_Speichern(TOmniXML_INI& ini) const;
  // Copies the measuring-pause options into the state, which the drivers read.
  void SyncToState(TQXState& state) const;

  // Index of the main window's object combos: add 0 move, 1 copy; remove 0 delete, 1 rename, 2 move to.
  int ObjektBeiHinzufuegenIndex() const;
  int ObjektNachEntfernenIndex() const;

  // Takes a stored separator: one of ; : . , _ - # / * selects its radio button, any other text
  // selects "spezielles Zeichen:" with the text in SpezialSeparator.
  void SetCSVSeparator(const std::string& text);
};

// The program's settings (one instance for the whole process).
ProgramSettings& GlobalSettings();
