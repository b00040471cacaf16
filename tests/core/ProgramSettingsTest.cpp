/*
 * Checks that ProgramSettings survives a trip through an XML settings file and that missing or bad
 * entries end in usable values. A test writes a file or leaves it absent, opens it through
 * TOmniXML_INI, lets Einstellungen_Laden fill a ProgramSettings and compares the fields. The save
 * direction runs Einstellungen_Speichern into the same kind of object, and Save() then puts it on
 * disk. Loading also takes the session state: its program folder feeds a default path, and the
 * measuring-pause options are handed back to it.
 */
#include "IniFile.h"
#include "ProgramSettings.h"
#include "ProgramState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct ProgramSettingsTest : ::testing::Test {
  fs::path dir;
  std::string file;
  TQXState state;  // the session state the settings are loaded for
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folder.
    dir = fs::temp_directory_path() /
          ("qx_progset_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a folder under a reused process id; an old Settings.xml
    // in it would spoil the tests that expect no file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Only the name is set here. A test that does not call WriteFile therefore loads from a file
    // that does not exist.
    file = (dir / "Settings.xml").string();
    // The default log folder is derived from this: "/opt/quorvix" becomes "/opt/quorvix/Logs/".
    state.ProgramDir = "/opt/quorvix";
  }
  void TearDown() override { fs::remove_all(dir); }
  // The body must be complete section elements in UTF-8, since it is placed unescaped inside the
  // root element. The stream is a temporary, so it is flushed and closed when the statement ends
  // and a TOmniXML_INI opened next sees the whole text.
  void WriteFile(const std::string& body) {
    std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings>" << body
                                          << "</Quorvix_Settings>\n";
  }
};

}  // namespace

TEST_F(ProgramSettingsTest, EmptyFileGivesTheDialogDefaults) {
  TOmniXML_INI ini(file, "Quorvix_Settings");
  ProgramSettings p;
  p.AutoSave_Use = true;  // everything is overwritten by the load
  p.WebserverPort = 5;
  p.Einstellungen_Laden(ini, state);

  EXPECT_FALSE(p.CheckBox_AutoOpenPort);
  EXPECT_TRUE(p.CheckBox_AutoGrafik);
  EXPECT_TRUE(p.CheckBox_ShowAktDataSet);
  EXPECT_EQ(p.PfadLogDateien, "/opt/quorvix/Logs/");
  EXPECT_EQ(p.ImportPath, "");
  EXPECT_FALSE(p.AutoSave_Use);
  EXPECT_EQ(p.AutoSave_Minutes, 15);
  EXPECT_TRUE(p.Autosave_BackupFile);
  EXPECT_EQ(p.CSVSeparator, ";");
  EXPECT_FALSE(p.SepSpeziell);
  EXPECT_FALSE(p.Checkbox_MesspausenAusblendung);
  EXPECT_EQ(p.Messpausenersatz_Wert, 1);
  EXPECT_FALSE(p.GrafikReduzierung);
  EXPECT_TRUE(p.Grafik_YAxisReduce);
  EXPECT_FALSE(p.ObjektVerwVerwenden);
  EXPECT_EQ(p.ObjektVerwStandardPfad, "");
  EXPECT_EQ(p.ObjektBeiHinzufuegenIndex(), 1);  // copy
  EXPECT_EQ(p.ObjektNachEntfernenIndex(), 1);   // rename
  EXPECT_FALSE(p.ObjektVerwDefaultNurQuorvixDateien);
  EXPECT_FALSE(p.EntladewiderstandBeruecksichtigen);
  EXPECT_EQ(p.EntladewiderstandWert, "1000");
  EXPECT_EQ(p.FontDialogBigLetters.Name, "Arial");
  EXPECT_FALSE(p.FontDialogBigLetters.Bold || p.FontDialogBigLetters.Italic || p.FontDialogBigLetters.Underline);
  EXPECT_EQ(p.FontDialogFloatPanel.Name, "MS Sans Serif");
  EXPECT_EQ(p.FontDialogFloatPanel.Size, 8);
  EXPECT_EQ(p.FontDialogFloatPanel.Color, 0);
  EXPECT_TRUE(p.AlphaBlendOnOff);
  EXPECT_EQ(p.AlphaBlendValue, 2);
  EXPECT_FALSE(p.CheckBox_ZeitAusgabeAbsolut);
  EXPECT_TRUE(p.CheckBox_GrafikExport_Datum && p.CheckBox_GrafikExport_Uhrzeit && p.CheckBox_GrafikExport_Dateiname &&
              p.CheckBox_GrafikExport_FullPath);
  EXPECT_FALSE(p.WebserverActive);
  EXPECT_EQ(p.WebserverIP, "");
  EXPECT_EQ(p.WebserverPort, 8099);  // a port a normal user may bind
  EXPECT_TRUE(p.WebserverRecordOption);
  EXPECT_FALSE(p.PassthroughActive);
}

// Values are chosen away from the defaults, such as 42 minutes instead of 15 and port 8080 instead
// of 8099, so a key lost on the way shows up as the default after the reload.
TEST_F(ProgramSettingsTest, SaveWritesEveryKeyAndReloadsUnchanged) {
  ProgramSettings p;
  p.CheckBox_AutoOpenPort = true;
  p.CheckBox_AutoGrafik = false;
  p.PfadLogDateien = "/home/u/Logs/";
  p.ImportPath = "/home/u/Import/";
  p.Layout = 3;
  p.AutoSave_Use = true;
  p.AutoSave_Minutes = 42;
  p.Autosave_BackupFile = false;
  // A "|" comes back as a special separator: SepSpeziell is true and SpezialSeparator holds it
  // too. The default ";" leaves SepSpeziell false.
  p.SetCSVSeparator("|");
  p.Checkbox_MesspausenAusblendung = true;
  p.Messpausenersatz_Wert = 7;
  p.GrafikReduzierung = true;
  p.Grafik_YAxisReduce = false;
  p.ObjektVerwVerwenden = true;
  p.ObjektVerwStandardPfad = "/home/u/Objekte/";
  // The four flags form two radio groups. Moving on adding gives index 0 instead of the default 1
  // (copy); moving after removal gives index 2 instead of the default 1 (rename).
  p.ObjektVerwKopieren = false;
  p.ObjektVerwVerschieben = true;
  p.ObjektVerwUmbenennen = false;
  p.ObjektVerwVerschiebenNach = true;
  p.EntladewiderstandBeruecksichtigen = true;
  p.EntladewiderstandWert = "2200";
  // The middle one of the three flags is Italic; size and colour follow the flags.
  p.FontDialogBigLetters = {"DejaVu Sans", true, false, true, 20, 0};
  p.FontDialogFloatPanel = {"Liberation Mono", false, true, false, 11, 0x800000};
  p.AlphaBlendOnOff = false;
  p.AlphaBlendValue = 120;
  p.CheckBox_ZeitAusgabeAbsolut = true;
  p.CheckBox_GrafikExport_Uhrzeit = false;
  p.WebserverActive = true;
  p.WebserverIP = "192.168.1.5";
  p.WebserverPort = 8080;
  p.WebserverRecordOption = false;
  {
    TOmniXML_INI ini(file, "Quorvix_Settings");
    // This fills the INI object only. Without the Save() below there would be no file for the two
    // readers that follow.
    p.Einstellungen_Speichern(ini);
    ASSERT_TRUE(ini.Save());
  }
  // 45 keys in 12 sections.
  pugi::xml_document doc;
  // Reading with pugixml instead of TOmniXML_INI pins the names and texts in the file itself; a
  // key misspelt alike in save and load would pass a plain round trip.
  ASSERT_TRUE(doc.load_file(file.c_str()));
  int sections = 0, keys = 0;
  for (auto s : doc.document_element().children()) {
    ++sections;
    for (auto k : s.children()) (void)k, ++keys;
  }
  EXPECT_EQ(sections, 12);
  // The count includes Layout, which is written here because a style was chosen. A key added to
  // the save has to be added to this number.
  EXPECT_EQ(keys, 45);
  EXPECT_STREQ(doc.document_element().child("GrafikEinstellungen").child("Messpausenausblendung_Anzahl").text().get(),
               "7");
  // Flags are stored as digits, so false is the text "0".
  EXPECT_STREQ(doc.document_element().child("Objektverwaltung").child("hinzufügen_kopieren").text().get(), "0");
  EXPECT_STREQ(doc.document_element().child("Tabellen_Einstellungen").child("Separator").text().get(), "|");

  TOmniXML_INI ini(file, "Quorvix_Settings");
  ProgramSettings q;
  q.Einstellungen_Laden(ini, state);
  EXPECT_TRUE(q.CheckBox_AutoOpenPort);
  EXPECT_FALSE(q.CheckBox_AutoGrafik);
  EXPECT_EQ(q.PfadLogDateien, "/home/u/Logs/");
  EXPECT_EQ(q.ImportPath, "/home/u/Import/");
  EXPECT_TRUE(q.AutoSave_Use);
  EXPECT_EQ(q.AutoSave_Minutes, 42);
  EXPECT_FALSE(q.Autosave_BackupFile);
  EXPECT_EQ(q.CSVSeparator, "|");
  EXPECT_TRUE(q.SepSpeziell);
  EXPECT_EQ(q.SpezialSeparator, "|");
  EXPECT_TRUE(q.Checkbox_MesspausenAusblendung);
  EXPECT_EQ(q.Messpausenersatz_Wert, 7);
  EXPECT_TRUE(q.GrafikReduzierung);
  EXPECT_FALSE(q.Grafik_YAxisReduce);
  EXPECT_TRUE(q.ObjektVerwVerwenden);
  EXPECT_EQ(q.ObjektVerwStandardPfad, "/home/u/Objekte/");
  EXPECT_EQ(q.ObjektBeiHinzufuegenIndex(), 0);
  EXPECT_EQ(q.ObjektNachEntfernenIndex(), 2);
  EXPECT_TRUE(q.EntladewiderstandBeruecksichtigen);
  EXPECT_EQ(q.EntladewiderstandWert, "2200");
  EXPECT_EQ(q.FontDialogBigLetters.Name, "DejaVu Sans");
  EXPECT_TRUE(q.FontDialogBigLetters.Bold);
  EXPECT_TRUE(q.FontDialogBigLetters.Underline);
  EXPECT_EQ(q.FontDialogFloatPanel.Name, "Liberation Mono");
  EXPECT_TRUE(q.FontDialogFloatPanel.Italic);
  EXPECT_EQ(q.FontDialogFloatPanel.Size, 11);
  EXPECT_EQ(q.FontDialogFloatPanel.Color, 0x800000);
  EXPECT_FALSE(q.AlphaBlendOnOff);
  EXPECT_EQ(q.AlphaBlendValue, 120);
  EXPECT_TRUE(q.CheckBox_ZeitAusgabeAbsolut);
  EXPECT_FALSE(q.CheckBox_GrafikExport_Uhrzeit);
  EXPECT_TRUE(q.CheckBox_GrafikExport_Datum);
  EXPECT_TRUE(q.WebserverActive);
  EXPECT_EQ(q.WebserverIP, "192.168.1.5");
  EXPECT_EQ(q.WebserverPort, 8080);
  EXPECT_FALSE(q.WebserverRecordOption);
  // Layout is read straight from the INI; -1 would mean that the key is missing.
  EXPECT_EQ(ini.ReadInteger("Programmeinstellungen", "Layout", -1), 3);
}

// The fallback -7 is a value no save would produce here, so getting it back proves that the key is
// absent and not merely zero.
TEST_F(ProgramSettingsTest, LayoutIsWrittenOnlyWhenAStyleIsChosen) {
  TOmniXML_INI ini(file, "Quorvix_Settings");
  ProgramSettings p;
  p.Einstellungen_Speichern(ini);
  EXPECT_EQ(ini.ReadInteger("Programmeinstellungen", "Layout", -7), -7);
}

// Text that is not a number takes the default ("ja" gives false, "x" gives 1), while a number out
// of range is pulled to the nearest limit: 1000 minutes become 120, port 0 becomes 1 and not 8099,
// and alpha -4 becomes 0.
TEST_F(ProgramSettingsTest, BadAndOutOfRangeValuesTakeDefaultsOrLimits) {
  WriteFile(
      "<AutoSave><AutoSave_verwenden>ja</AutoSave_verwenden><Minuten>1000</Minuten></AutoSave>"
      "<GrafikEinstellungen><Messpausenausblendung>1</Messpausenausblendung>"
      "<Messpausenausblendung_Anzahl>x</Messpausenausblendung_Anzahl></GrafikEinstellungen>"
      "<WebServer><BoundPort>0</BoundPort></WebServer><Transparenz><AlphaBlendValue>-4</AlphaBlendValue></Transparenz>"
      "<Tabellen_Einstellungen><Separator>#</Separator></Tabellen_Einstellungen>");
  TOmniXML_INI ini(file, "Quorvix_Settings");
  ProgramSettings p;
  p.Einstellungen_Laden(ini, state);
  EXPECT_FALSE(p.AutoSave_Use);
  EXPECT_EQ(p.AutoSave_Minutes, 120);
  EXPECT_TRUE(p.Checkbox_MesspausenAusblendung);
  EXPECT_EQ(p.Messpausenersatz_Wert, 1);
  EXPECT_EQ(p.WebserverPort, 1);
  EXPECT_EQ(p.AlphaBlendValue, 0);
  EXPECT_EQ(p.CSVSeparator, "#");
  // Unlike "|", "#" does not count as special, though it is not the default either.
  EXPECT_FALSE(p.SepSpeziell);
}

// The file claims both copying and moving on adding. The load must leave one of them set, and
// moving wins. In the removal group only deleting is set, which is index 0.
TEST_F(ProgramSettingsTest, RadioGroupsKeepOneChoiceLikeTheDialog) {
  WriteFile(
      "<Objektverwaltung><hinzufügen_kopieren>1</hinzufügen_kopieren>"
      "<hinzufügen_verschieben>1</hinzufügen_verschieben>"
      "<entfernen_löschen>1</entfernen_löschen><entfernen_umbenennen>0</entfernen_umbenennen>"
      "<entfernen_verschieben>0</entfernen_verschieben></Objektverwaltung>");
  TOmniXML_INI ini(file, "Quorvix_Settings");
  ProgramSettings p;
  p.Einstellungen_Laden(ini, state);
  EXPECT_TRUE(p.ObjektVerwVerschieben);
  EXPECT_FALSE(p.ObjektVerwKopieren);
  EXPECT_EQ(p.ObjektNachEntfernenIndex(), 0);
}

// Loading passes the pause options to the state by itself. A later change to the settings object
// reaches the state only through SyncToState, which the second half checks by switching the option
// off.
TEST_F(ProgramSettingsTest, MeasuringPauseOptionsReachTheDriverState) {
  WriteFile(
      "<GrafikEinstellungen><Messpausenausblendung>1</Messpausenausblendung>"
      "<Messpausenausblendung_Anzahl>4</Messpausenausblendung_Anzahl></GrafikEinstellungen>");
  TOmniXML_INI ini(file, "Quorvix_Settings");
  ProgramSettings g;
  g.Einstellungen_Laden(ini, state);
  EXPECT_TRUE(state.Checkbox_MesspausenAusblendung);
  EXPECT_EQ(state.Messpausenersatz_Wert, 4);
  g.Checkbox_MesspausenAusblendung = false;
  g.SyncToState(state);
  EXPECT_FALSE(state.Checkbox_MesspausenAusblendung);
}
