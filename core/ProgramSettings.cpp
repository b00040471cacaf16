/*
 * Moves the program's options between their fields and the named sections and keys of a settings
 * object. Loading fills the fields one by one, forces several numbers into their ranges, settles
 * the radio groups and the separator choice, and last copies two values into the program state.
 * Saving writes the fields back under the same names, so a name changed on one side alone makes
 * the next load fall back to its default. Both log their start and end through SiMethode, which
 * must be set before either runs.
 */
#include "ProgramSettings.h"

#include "Log.h"
#include "ProgramState.h"

#include <algorithm>

#include <unistd.h>

namespace {

// Returns by value, so the reference std::clamp gives back never outlives its arguments. lo must
// not exceed hi. With 5 and 120, a stored 200 becomes 120 and a 0 becomes 5.
int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The program folder's "Logs"; an installed program's folder is not writable, so then the user
// root's "Logs" takes its place.
std::string DefaultLogFolder(const TQXState& state) {
  std::string dir = state.ProgramDir;
  // With an empty user root the program folder stays chosen even when it is not writable, since
  // there is nothing to replace it.
  if ((dir.empty() || ::access(dir.c_str(), W_OK) != 0) && !state.UserRoot.empty()) dir = state.UserRoot;
  // "/opt/app" and "/opt/app/" both give "/opt/app/Logs/". An empty dir gets no slash, so the
  // result is the relative "Logs/" and not "/Logs/" at the file system root.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "Logs/";
}

// A radio button set from the file: checking it unchecks the others of its group,
// unchecking it leaves them alone.
void SetRadio(bool value, bool& self, std::initializer_list<bool*> others) {
  self = value;
  if (value)
    for (bool* o : others) *o = false;
}

}  // namespace

// Built on the first call with the defaults of the field initializers; it holds those until
// Einstellungen_Laden runs. The language guards only this construction against concurrent first
// calls, not later access to the fields.
ProgramSettings& GlobalSettings() {
  static ProgramSettings s;
  return s;
}

void ProgramSettings::SetCSVSeparator(const std::string& text) {
  static const char* const kKnown[] = {";", ":", ".", ",", "_", "-", "#", "/", "*"};
  CSVSeparator = text;
  // The whole text is compared, so ";;" or an empty text also counts as special.
  SepSpeziell = std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return text == k; });
  // A known separator leaves the earlier special text in place, so it is still there when the
  // special choice is taken again.
  if (SepSpeziell) SpezialSeparator = text;
}

// Gives -1 when neither flag is set, which a file storing false for both keys produces. Should
// both be set, move wins, as it does when loading.
int ProgramSettings::ObjektBeiHinzufuegenIndex() const {
  if (ObjektVerwVerschieben) return 0;
  if (ObjektVerwKopieren) return 1;
  return -1;
}

// Tests the flags in the order of the combo's entries; -1 means that none of the three is set.
int ProgramSettings::ObjektNachEntfernenIndex() const {
  if (ObjektVerwLoeschen) return 0;
  if (ObjektVerwUmbenennen) return 1;
  if (ObjektVerwVerschiebenNach) return 2;
  return -1;
}

// A one-time copy: a later change of either field reaches the state only through another call.
void ProgramSettings::SyncToState(TQXState& state) const {
  state.Checkbox_MesspausenAusblendung = Checkbox_MesspausenAusblendung;
  state.Messpausenersatz_Wert = Messpausenersatz_Wert;
}

void ProgramSettings::Einstellungen_Laden(const TOmniXML_INI& ini, TQXState& state) {
  SiMethode->LogDebug("GlobalSettings - Einstellungen Laden starten ...");

  const char* s = "Programmeinstellungen";
  CheckBox_AutoOpenPort = ini.ReadBool(s, "AutoOpenPortAfterStart", false);
  CheckBox_AutoGrafik = ini.ReadBool(s, "AutoGrafikanzeige", true);
  CheckBox_ShowAktDataSet = ini.ReadBool(s, "AutoAktDatensatz", true);
  // The default folder is worked out on each load, even when a path is stored. Once saved, the
  // path is an ordinary stored value and no longer follows the program folder.
  PfadLogDateien = ini.ReadString(s, "Pfad für Logdateien", DefaultLogFolder(state));
  ImportPath = ini.ReadString(s, "Pfad für Import", "");

  s = "AutoSave";
  AutoSave_Use = ini.ReadBool(s, "AutoSave verwenden", false);
  AutoSave_Minutes = Clamp(ini.ReadInteger(s, "Minuten", 15), 5, 120);
  Autosave_BackupFile = ini.ReadBool(s, "Backup anlegen", true);

  // Goes through the setter because only the separator text is stored; SepSpeziell and
  // SpezialSeparator are derived from it. A stored "|" selects the special choice with "|" as its
  // text.
  SetCSVSeparator(ini.ReadString("Tabellen Einstellungen", "Separator", ";"));

  s = "GrafikEinstellungen";
  Checkbox_MesspausenAusblendung = ini.ReadBool(s, "Messpausenausblendung", false);
  Messpausenersatz_Wert = Clamp(ini.ReadInteger(s, "Messpausenausblendung_Anzahl", 1), 1, 10);
  GrafikReduzierung = ini.ReadBool(s, "GrafikReduzierung", false);
  Grafik_YAxisReduce = ini.ReadBool(s, "YAxisReduction", true);

  s = "Objektverwaltung";
  ObjektVerwVerwenden = ini.ReadBool(s, "verwenden", false);
  ObjektVerwStandardPfad = ini.ReadString(s, "Pfad für Objekte", "");
  // Within a group the last key read as true wins, whatever the fields held before. If only the
  // move key is stored, as true, copy is first set by its default and then cleared by the next
  // call.
  SetRadio(ini.ReadBool(s, "hinzufügen kopieren", true), ObjektVerwKopieren, {&ObjektVerwVerschieben});
  SetRadio(ini.ReadBool(s, "hinzufügen verschieben", false), ObjektVerwVerschieben, {&ObjektVerwKopieren});
  // The order of these three calls decides between conflicting values. If only the delete key is
  // stored, as true, the missing rename key defaults to true and clears delete again.
  SetRadio(ini.ReadBool(s, "entfernen löschen", false), ObjektVerwLoeschen,
           {&ObjektVerwUmbenennen, &ObjektVerwVerschiebenNach});
  SetRadio(ini.ReadBool(s, "entfernen umbenennen", true), ObjektVerwUmbenennen,
           {&ObjektVerwLoeschen, &ObjektVerwVerschiebenNach});
  SetRadio(ini.ReadBool(s, "entfernen verschieben", false), ObjektVerwVerschiebenNach,
           {&ObjektVerwLoeschen, &ObjektVerwUmbenennen});
  ObjektVerwDefaultNurQuorvixDateien = ini.ReadBool(s, "Dateiverwaltung nur Quorvix Dateien anzeigen", false);

  s = "externer Widerstand";
  EntladewiderstandBeruecksichtigen = ini.ReadBool(s, "Entladewiderstand beruecksichtigen", false);
  // Kept as text; nothing here checks that it is a number.
  EntladewiderstandWert = ini.ReadString(s, "Entladewiderstand MilliOhm", "1000");

  s = "Echtzeitanzeige";
  // Size and color of this font are neither read nor written, so they keep what the object holds,
  // 20 and 0 from the start.
  FontDialogBigLetters.Name = ini.ReadString(s, "DigitalFontName", "Arial");
  FontDialogBigLetters.Bold = ini.ReadBool(s, "DigitalFontfsBold", false);
  FontDialogBigLetters.Italic = ini.ReadBool(s, "DigitalFontfsItalic", false);
  FontDialogBigLetters.Underline = ini.ReadBool(s, "DigitalFontfsUnderline", false);

  s = "FloatPanelFont";
  FontDialogFloatPanel.Name = ini.ReadString(s, "Fontname", "MS Sans Serif");
  FontDialogFloatPanel.Bold = ini.ReadBool(s, "FontfsBold", false);
  FontDialogFloatPanel.Italic = ini.ReadBool(s, "FontfsItalic", false);
  FontDialogFloatPanel.Underline = ini.ReadBool(s, "FontfsUnderline", false);
  FontDialogFloatPanel.Size = ini.ReadInteger(s, "FontSize", 8);
  FontDialogFloatPanel.Color = ini.ReadInteger(s, "FontColor", 0);

  s = "Transparenz";
  AlphaBlendOnOff = ini.ReadBool(s, "AlphaBlendEnabled", true);
  AlphaBlendValue = Clamp(ini.ReadInteger(s, "AlphaBlendValue", 2), 0, 150);

  CheckBox_ZeitAusgabeAbsolut = ini.ReadBool("Zeitbasis", "ZeitAusgabeAbsolut", false);

  s = "Grafikexport";
  CheckBox_GrafikExport_Datum = ini.ReadBool(s, "DatumAusgeben", true);
  CheckBox_GrafikExport_Uhrzeit = ini.ReadBool(s, "UhrZeitAusgeben", true);
  CheckBox_GrafikExport_Dateiname = ini.ReadBool(s, "DateiNameAusgeben", true);
  CheckBox_GrafikExport_FullPath = ini.ReadBool(s, "DateiNameMitPfad", true);

  s = "WebServer";
  WebserverActive = ini.ReadBool(s, "Active", false);
  WebserverIP = ini.ReadString(s, "BoundIP", "");
  // A missing port gives the dialog's default; a stored 0 becomes 1 and 70000 becomes 65535.
  WebserverPort = Clamp(ini.ReadInteger(s, "BoundPort", kWebserverDialogPort), 1, 65535);
  WebserverRecordOption = ini.ReadBool(s, "RecordOption", true);

  // Must come after the clamping above, so that the state receives a pause count within 1 to 10.
  SyncToState(state);
  SiMethode->LogDebug("GlobalSettings - ... Einstellungen Laden beendet");
}

// Fields go out as they stand, without range checks; the limits are applied on the next load. If
// ini is not active, the writes do nothing. With its WriteAlways set, each write saves the file,
// and a failed save throws and leaves the remaining keys unwritten.
void ProgramSettings::Einstellungen_Speichern(TOmniXML_INI& ini) const {
  SiMethode->LogDebug("GlobalSettings - Einstellungen Speichern starten ...");

  const char* s = "Programmeinstellungen";
  ini.WriteBool(s, "AutoOpenPortAfterStart", CheckBox_AutoOpenPort);
  ini.WriteBool(s, "AutoGrafikanzeige", CheckBox_AutoGrafik);
  ini.WriteBool(s, "AutoAktDatensatz", CheckBox_ShowAktDataSet);
  ini.WriteString(s, "Pfad für Logdateien", PfadLogDateien);
  ini.WriteString(s, "Pfad für Import", ImportPath);
  // Skipping the write keeps a layout already stored in ini. Einstellungen_Laden does not read
  // this key, so Layout has to be set elsewhere before saving.
  if (Layout >= 0 && Layout <= 4) ini.WriteInteger(s, "Layout", Layout);

  s = "AutoSave";
  ini.WriteBool(s, "AutoSave verwenden", AutoSave_Use);
  ini.WriteInteger(s, "Minuten", AutoSave_Minutes);
  ini.WriteBool(s, "Backup anlegen", Autosave_BackupFile);

  ini.WriteString("Tabellen Einstellungen", "Separator", CSVSeparator);

  s = "GrafikEinstellungen";
  ini.WriteBool(s, "Messpausenausblendung", Checkbox_MesspausenAusblendung);
  ini.WriteInteger(s, "Messpausenausblendung_Anzahl", Messpausenersatz_Wert);
  ini.WriteBool(s, "GrafikReduzierung", GrafikReduzierung);
  ini.WriteBool(s, "YAxisReduction", Grafik_YAxisReduce);

  s = "Objektverwaltung";
  ini.WriteBool(s, "verwenden", ObjektVerwVerwenden);
  ini.WriteString(s, "Pfad für Objekte", ObjektVerwStandardPfad);
  ini.WriteBool(s, "hinzufügen kopieren", ObjektVerwKopieren);
  ini.WriteBool(s, "hinzufügen verschieben", ObjektVerwVerschieben);
  ini.WriteBool(s, "entfernen löschen", ObjektVerwLoeschen);
  ini.WriteBool(s, "entfernen umbenennen", ObjektVerwUmbenennen);
  ini.WriteBool(s, "entfernen verschieben", ObjektVerwVerschiebenNach);
  ini.WriteBool(s, "Dateiverwaltung nur Quorvix Dateien anzeigen", ObjektVerwDefaultNurQuorvixDateien);

  s = "externer Widerstand";
  ini.WriteBool(s, "Entladewiderstand beruecksichtigen", EntladewiderstandBeruecksichtigen);
  ini.WriteString(s, "Entladewiderstand MilliOhm", EntladewiderstandWert);

  s = "Echtzeitanzeige";
  ini.WriteString(s, "DigitalFontName", FontDialogBigLetters.Name);
  ini.WriteBool(s, "DigitalFontfsBold", FontDialogBigLetters.Bold);
  ini.WriteBool(s, "DigitalFontfsItalic", FontDialogBigLetters.Italic);
  ini.WriteBool(s, "DigitalFontfsUnderline", FontDialogBigLetters.Underline);

  s = "FloatPanelFont";
  ini.WriteString(s, "Fontname", FontDialogFloatPanel.Name);
  ini.WriteBool(s, "FontfsBold", FontDialogFloatPanel.Bold);
  ini.WriteBool(s, "FontfsItalic", FontDialogFloatPanel.Italic);
  ini.WriteBool(s, "FontfsUnderline", FontDialogFloatPanel.Underline);
  ini.WriteInteger(s, "FontSize", FontDialogFloatPanel.Size);
  ini.WriteInteger(s, "FontColor", FontDialogFloatPanel.Color);

  s = "Transparenz";
  ini.WriteBool(s, "AlphaBlendEnabled", AlphaBlendOnOff);
  ini.WriteInteger(s, "AlphaBlendValue", AlphaBlendValue);

  ini.WriteBool("Zeitbasis", "ZeitAusgabeAbsolut", CheckBox_ZeitAusgabeAbsolut);

  s = "Grafikexport";
  ini.WriteBool(s, "DatumAusgeben", CheckBox_GrafikExport_Datum);
  ini.WriteBool(s, "UhrZeitAusgeben", CheckBox_GrafikExport_Uhrzeit);
  ini.WriteBool(s, "DateiNameAusgeben", CheckBox_GrafikExport_Dateiname);
  ini.WriteBool(s, "DateiNameMitPfad", CheckBox_GrafikExport_FullPath);

  s = "WebServer";
  ini.WriteBool(s, "Active", WebserverActive);
  ini.WriteString(s, "BoundIP", WebserverIP);
  ini.WriteInteger(s, "BoundPort", WebserverPort);
  ini.WriteBool(s, "RecordOption", WebserverRecordOption);

  SiMethode->LogDebug("GlobalSettings - ... Einstellungen Speichern beendet");
}
