// Sessions with damaged files through the real main window: device files the device list does
// not read (too large, a line too long, empty, binary, without a section) are named with the
// reason, also the one Settings.xml chose; a recording with a damaged record length opens with
// what precedes the damage and says where it is, as a recording of its own that is never saved
// into that file; what a save cut short left beside a recording outside the user folder goes
// when the recording is opened.
#include "AkkumatikLines.h"
#include "IniFile.h"
#include "OmniXML_INI.h"
#include "RecordingFiles.h"
#include "Session.h"
#include "SessionFixture.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// "$" .. last ";" with its XOR checksum in hex, as a Telemask device sends it.
std::string TelemaskLine(const std::string& body) {
  unsigned sum = 0;
  for (unsigned char b : body) sum ^= b;
  return body + IntToHex(sum, 2);
}

// Peak memory of this process so far, in MiB.
long PeakMiB() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

class SessionDamagedFiles : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_damaged"; }
  std::vector<std::string> DeviceFiles() const override { return {"Telemask/Beispiel Lader"}; }
  void BeforeWindow() override {
    fs::create_directories(root / "Geraete" / "Telemask");
    TSessionFixture::BeforeWindow();
  }
  std::vector<std::string> Shown(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& m : host.shown)
      if (m.text.find(part) != std::string::npos) out.push_back(m.text);
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// Device files

struct TBadDeviceFile {
  const char* name;
  std::string bytes;
  std::string reason;
};

std::vector<TBadDeviceFile> BadDeviceFiles() {
  const std::string head = "[Ger\xE4t]\r\nUsed=1\r\nHersteller=X\r\n";
  const std::string large = head + "Name=" + std::string(20u << 20, 'x') + "\r\n";
  return {
      {"Riesig", large, "Datei größer als 1 MB (" + std::to_string(large.size()) + " Byte)"},
      {"Lange Zeile", head + "Name=" + std::string(5000, 'x') + "\r\n", "Zeile 4 länger als 4 KB"},
      {"Leer", "", "Datei ist leer"},
      {"Binaer", head + std::string("Name=\x00\x01\x02\xFF", 9) + "\r\n", "keine Textdatei (Steuerzeichen in Zeile 4)"},
      {"Ohne Abschnitt", "Used=1\r\nName=Ohne\r\nHersteller=X\r\n", "kein Abschnitt wie [Gerät]"},
  };
}

class SessionBadDeviceFiles : public SessionDamagedFiles {
 protected:
  void BeforeWindow() override {
    SessionDamagedFiles::BeforeWindow();
    for (const TBadDeviceFile& f : BadDeviceFiles()) WriteFile(root / "Geraete" / (std::string(f.name) + ".ini"), f.bytes);
    // The last run chose the largest of them.
    TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
    ASSERT_TRUE(settings.Active());
    settings.WriteString("Gerät", "Name", "Riesig;X");
    ASSERT_TRUE(settings.Save());
    peakBefore = PeakMiB();
  }
  long peakBefore = 0;
};

TEST_F(SessionBadDeviceFiles, AreNamedWithTheirReasonAndNeitherListedNorRead) {
  // The start names every file the list does not read, the chosen one among them, in one
  // message; the test charger stands in.
  const std::vector<std::string> told = Shown("Diese Gerätedateien werden nicht gelesen");
  ASSERT_EQ(told.size(), 1u);
  for (const TBadDeviceFile& f : BadDeviceFiles()) {
    const std::string path = (root / "Geraete" / (std::string(f.name) + ".ini")).string();
    EXPECT_NE(told[0].find(path + " : " + f.reason), std::string::npos) << f.name << "\n" << told[0];
  }
  EXPECT_TRUE(Shown("Kein Gerät ausgewählt").empty());
  ASSERT_NE(ActiveSession().Device(), nullptr);
  EXPECT_EQ(ActiveSession().Device()->DeviceName, "Testformat Lader");
  // None of them is read into memory (a 20 MB line took hundreds of megabytes).
  EXPECT_LT(PeakMiB() - peakBefore, 200) << "peak memory before " << peakBefore << " MiB";

  // The list as it drops down: none of them, and told only once.
  host.shown.clear();
  app->DeviceDialog()->FillDeviceComboBox();
  QComboBox* list = app->DeviceDialog()->DeviceComboBox;
  EXPECT_GE(list->findText("Testformat Lader", Qt::MatchStartsWith), 0);
  for (const TBadDeviceFile& f : BadDeviceFiles())
    EXPECT_LT(list->findText(QString::fromStdString(std::string(f.name) + ";"), Qt::MatchStartsWith), 0) << f.name;
  EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
  // The refused files stay as they were.
  for (const TBadDeviceFile& f : BadDeviceFiles())
    EXPECT_EQ(fs::file_size(root / "Geraete" / (std::string(f.name) + ".ini")), f.bytes.size()) << f.name;
}

// ---------------------------------------------------------------------------------------------
// Recordings

// Positions in Daten of the length-prefixed records.
std::vector<size_t> RecordPositions(const Bytes& daten) {
  std::vector<size_t> out;
  for (size_t pos = 0; pos + 4 <= daten.size();) {
    out.push_back(pos);
    uint32_t len = 0;
    for (int k = 0; k < 4; ++k) len |= static_cast<uint32_t>(static_cast<uint8_t>(daten[pos + k])) << (8 * k);
    pos += 4 + len;
  }
  return out;
}

// A recording of the Telemask charger imported and saved: twelve records in one data set.
struct TSavedRecording {
  std::string bytes;
  size_t daten = 0;              // where Daten begins in the file
  std::vector<size_t> records;   // positions of the records in Daten
};

class SessionDamagedRecordings : public SessionDamagedFiles {
 protected:
  // Imports lines of the charger's telegram with the values from `first` on.
  void ImportLines(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i)
      text += TelemaskLine("$1;1;" + std::to_string(i) + ";12000;1500;" + std::to_string(100 * i) + ";215;") + "\r\n";
    WriteFile(root / "Import" / "lader.txt", text);
    ImportDeviceFile(root / "Import" / "lader.txt");
  }
  TSavedRecording SaveTwelveRecords() {
    TSavedRecording r;
    EXPECT_TRUE(app->Ports().SetDevice("Telemask\\Beispiel Lader"));
    EXPECT_TRUE(ActiveSession().Device()->IsTelemask);
    ImportLines(0, 12);
    const TQXLogMemoryStream& s = *ActiveSession().Stream(0);
    EXPECT_EQ(s.DataSetCount(), 1);
    EXPECT_EQ(RecordCount(s), 12);
    r.records = RecordPositions(s.Daten);
    EXPECT_EQ(r.records.size(), 12u);
    r.bytes = session::ReadText(SaveAs("lader.qxr"));
    r.daten = r.bytes.size() - s.Daten.size();  // Daten ends the file
    return r;
  }
  // The saved recording with record 8 of its data set given the length, written to file.
  static std::string WriteDamaged(const TSavedRecording& r, uint32_t length, const fs::path& file) {
    std::string damaged = r.bytes;
    for (int k = 0; k < 4; ++k)
      damaged[r.daten + r.records[7] + static_cast<size_t>(k)] = static_cast<char>(length >> (8 * k));
    WriteFile(file, damaged);
    return damaged;
  }
};

TEST_F(SessionDamagedRecordings, ARecordingWithADamagedRecordLengthOpensWithWhatPrecedesItAndSaysWhere) {
  const TSavedRecording saved = SaveTwelveRecords();
  ASSERT_EQ(saved.records.size(), 12u);
  struct Case {
    const char* what;
    uint32_t length;
  } cases[] = {{"0x7FFFFFFF", 0x7FFFFFFFu}, {"-100", static_cast<uint32_t>(-100)}, {"0", 0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = root / "Logs" / (std::string("beschaedigt ") + c.what + ".qxr");
    const std::string damaged = WriteDamaged(saved, c.length, file);
    host.shown.clear();
    Open(file.string());
    const std::vector<std::string> told = Shown("ab Datensatz 1, Satz 8 beschädigt");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(file.string()), std::string::npos) << told[0];
    // The seven records before it are there, in the chart and in the table.
    const TQXLogMemoryStream& loaded = *ActiveSession().Stream(0);
    EXPECT_EQ(RecordCount(loaded), 7);
    EXPECT_EQ(loaded.Daten.size(), saved.records[7]);
    EXPECT_TRUE(ChartShowsData());
    EXPECT_EQ(TableRows(), 7);
    // It is not that file: it has no file name of its own, and the file stays as it is.
    EXPECT_EQ(loaded.Info.FileName, "");
    EXPECT_EQ(session::ReadText(file), damaged);
  }
}

// Records added to a recording opened from a damaged file: AutoSave writes the temporary file,
// "Speichern" asks for a name; the damaged file stays byte for byte as it was, also with backups on.
TEST_F(SessionDamagedRecordings, RecordsAddedToADamagedFilesRecordingNeverGoIntoThatFile) {
  const TSavedRecording saved = SaveTwelveRecords();
  ASSERT_EQ(saved.records.size(), 12u);
  ProgramSettings& settings = ActiveSession().Settings();
  settings.AutoSave_Use = true;
  settings.AutoSave_Minutes = 1;
  settings.Autosave_BackupFile = true;
  const fs::path file = root / "Logs" / "beschaedigt.qxr";
  const std::string damaged = WriteDamaged(saved, 0x7FFFFFFFu, file);
  Open(file.string());
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), 7);

  ImportLines(20, 5);
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), 12);
  ASSERT_TRUE(ActiveSession().Stream(0)->Info.Modified);
  const std::string temp = app->Files().TempFile(0);
  host.Advance(60000);
  app->Files().WaitAutoSave();
  EXPECT_TRUE(fs::exists(temp)) << temp;
  EXPECT_EQ(session::ReadText(file), damaged);

  const std::string named = (root / "Logs" / "gerettet.qxr").string();
  host.fileAnswers = {named};
  Trigger("Datei_Speichern");
  EXPECT_TRUE(host.fileAnswers.empty()) << "no name asked for";
  host.fileAnswers.clear();
  EXPECT_EQ(ActiveSession().Stream(0)->Info.FileName, named);
  EXPECT_FALSE(ActiveSession().Stream(0)->Info.Modified);
  EXPECT_EQ(session::ReadText(file), damaged);
  EXPECT_TRUE(FindFileNoCase((root / "Logs" / "beschaedigt.BAK").string()).empty());

  // What was saved is the twelve records: the seven before the damage and the five added.
  Open(named);
  EXPECT_EQ(RecordCount(*ActiveSession().Stream(0)), 12);
  EXPECT_EQ(ActiveSession().Stream(0)->Info.FileName, named);
}

// An Akkumatik recording of five charges on output 1, 34 lines each (92-byte records: the line
// of 84 characters and the trailer), recorded from the charger over a pseudo-terminal.
class SessionDamagedAkkumatikRecording : public SessionDamagedFiles {
 protected:
  std::vector<std::string> DeviceFiles() const override { return {"Akkumatik"}; }
  static constexpr int kSets = 5, kLines = 34, kRecord = 92;
  void RecordFiveCharges() {
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    ChooseDevice("Akkumatik");
    StartRecording(pty.name);
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
    Bytes lines;
    for (int set = 0; set < kSets; ++set)
      for (int i = 1; i <= kLines; ++i) lines += AkkumatikLine122('1', i);  // each charge's clock starts again
    ASSERT_TRUE(pty.Send(lines));
    ASSERT_TRUE(WaitRecords(0, kSets * kLines, 100));
    StopRecording();
    const TQXLogMemoryStream& s = *ActiveSession().Stream(0);
    ASSERT_EQ(s.DataSetCount(), kSets);
    for (int set = 0; set < kSets; ++set) ASSERT_EQ(DataSet(0, set).RecordCount, kLines) << set;
  }
  PtyPair pty;
};

// Record 33 of data set 5 with its length changed from 92 to 40: a stump no Akkumatik line can
// be, so the damage begins there. What is loaded ends before it, the message names it, and a copy
// saved from what was loaded carries no stump.
TEST_F(SessionDamagedAkkumatikRecording, ARecordShorterThanTheDevicesLineBelongsToTheDamage) {
  ASSERT_NO_FATAL_FAILURE(RecordFiveCharges());
  const std::string saved = SaveAs("akkumatik.qxr");
  const Bytes daten = ActiveSession().Stream(0)->Daten;
  const std::vector<size_t> records = RecordPositions(daten);
  ASSERT_EQ(records.size(), static_cast<size_t>(kSets * kLines));
  const size_t stump = records[4 * kLines + 32];  // record 33 of data set 5
  std::string bytes = session::ReadText(saved);
  const size_t at = bytes.size() - daten.size() + stump;  // Daten ends the file
  ASSERT_EQ(static_cast<uint8_t>(bytes[at]), kRecord);
  bytes[at] = 40;
  const fs::path file = root / "Logs" / "akkumatik beschaedigt.qxr";
  WriteFile(file, bytes);

  host.shown.clear();
  Open(file.string());
  const std::vector<std::string> told = Shown("ab Datensatz 5, Satz 33 beschädigt");
  ASSERT_EQ(told.size(), 1u) << (host.shown.empty() ? "" : host.shown.back().text);
  EXPECT_NE(told[0].find(file.string()), std::string::npos) << told[0];
  const TQXLogMemoryStream& loaded = *ActiveSession().Stream(0);
  ASSERT_EQ(loaded.DataSetCount(), kSets);
  EXPECT_EQ(DataSet(0, 4).RecordCount, 32);
  EXPECT_EQ(loaded.Daten, daten.substr(0, stump));
  PickDataSet(4);
  EXPECT_EQ(TableRows(), 32);

  // Saved under another name and opened again: whole, every record a line of the charger.
  const std::string copy = SaveAs("akkumatik gerettet.qxr");
  host.shown.clear();
  Open(copy);
  EXPECT_TRUE(Shown("beschädigt").empty());
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), kSets);
  EXPECT_EQ(DataSet(0, 4).RecordCount, 32);
  const std::vector<size_t> kept = RecordPositions(ActiveSession().Stream(0)->Daten);
  ASSERT_EQ(kept.size(), static_cast<size_t>(4 * kLines + 32));
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(static_cast<uint8_t>(ActiveSession().Stream(0)->Daten[kept[i]]), kRecord) << "record " << i + 1;
}

// A save of a recording that a dead run cut short left its temporary file beside it; the start
// cleans only the user folder: opening the recording removes it, never one of a running program.
TEST_F(SessionDamagedFiles, WhatADeadRunsSaveLeftBesideARecordingElsewhereGoesWhenItIsOpened) {
  const fs::path elsewhere = fs::temp_directory_path() / ("qx_elsewhere_" + std::to_string(::getpid()));
  fs::remove_all(elsewhere);
  struct TRemove {
    fs::path p;
    ~TRemove() { fs::remove_all(p); }
  } remove{elsewhere};
  const fs::path file = elsewhere / "Flug.qxr";
  ASSERT_TRUE(app->Ports().SetDevice("Telemask\\Beispiel Lader"));
  WriteFile(root / "Import" / "lader.txt", TelemaskLine("$1;1;1;12000;1500;100;215;") + "\r\n");
  ImportDeviceFile(root / "Import" / "lader.txt");
  fs::create_directories(elsewhere);
  host.fileAnswers = {file.string()};
  form->Datei_SpeichernAls->trigger();
  host.fileAnswers.clear();
  ASSERT_TRUE(fs::exists(file));

  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const pid_t running = ::fork();
  if (running == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(running, 0);
  struct TEnd {
    pid_t pid;
    ~TEnd() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } end{running};
  const fs::path left = file.string() + ".tmp~" + std::to_string(gone);
  const fs::path writing = file.string() + ".tmp~" + std::to_string(running);
  WriteFile(left, std::string(4096, 'r'));
  WriteFile(writing, std::string(4096, 'w'));

  Open(file.string());
  EXPECT_EQ(ActiveSession().Stream(0)->Info.FileName, file.string());
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(writing));
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
