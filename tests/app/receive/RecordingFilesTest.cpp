// Recording files: backup, "Save Check" marker, unfinished-save check, AutoSave, history, opening,
// and the imports through the receive path.
#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "QxrFile.h"
#include "Receiver.h"
#include "ForwardingHost.h"
#include "RecordingFiles.h"

#include "FakePorts.h"
#include "ReceiveRolesStub.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {


// A device that can import its data files: every line is one telegram of any length.
struct LineDevice : TQXDevice {
  uint8_t GetMaxKanal() override { return 3; }
  // "#n..." belongs to channel index n; every other line to the first channel.
  uint8_t GetDatenKanal(const Bytes& t) override {
    return t.size() >= 2 && t[0] == '#' && t[1] >= '0' && t[1] <= '3' ? static_cast<uint8_t>(t[1] - '0') : 0;
  }
};

// Watches the steps the files ask of the window, the device dialog and the receive path; the
// channels and the device act on the session as they do without a window.
struct Hooks : TSessionChannelSteps, IRecordingDeviceSteps, IDeviceChannelFiles, IRecordingFileWindow {
  explicit Hooks(TQXSession& s) : TSessionChannelSteps(s), session(s) {}
  TQXSession& session;
  std::vector<std::pair<int, int>> shownSets;
  std::vector<std::string> openedFolders;
  std::vector<int> progress;
  std::vector<int> asked;  // channels offered for saving
  std::vector<std::string> devices;
  std::vector<std::pair<bool, bool>> importButton;
  int historyChanges = 0;
  int importsShown = 0;
  std::vector<std::string> autoSaveFaults;

  TRecordingFileRoles Roles() {
    TRecordingFileRoles r;
    r.Channels = this;
    r.Device = this;
    r.Saves = this;
    r.Window = this;
    return r;
  }
  void ShowDataSet(int ch, int idx) override {
    shownSets.emplace_back(ch, idx);
    TSessionChannelSteps::ShowDataSet(ch, idx);
  }
  bool MakeDeviceCurrent(const std::string& name) override {
    devices.push_back(name);
    return MakeSessionDevice(session, name);
  }
  void ShowImported() override { ++importsShown; }
  TQXPortSettings PortSettings() const override { return {}; }
  TChannelAnswer OfferChannel(uint8_t, uint8_t ch) override {
    asked.push_back(ch);
    return TChannelAnswer::Dropped;
  }
  bool SaveChannelAgain(int) override { return true; }
  void ResetChannel(int) override {}
  void Caption_Update() override {}
  Bytes FileCommentRtf() const override { return {}; }
  void ShowFileComment(const Bytes&) override {}
  void ShowChartPage() override {}
  void DateiHistorieAnzeigen() override { ++historyChanges; }
  void SetStatusText(const std::string&) override {}
  void ShowAutoSaveFault(const std::string& reason, const std::string& file) override {
    autoSaveFaults.push_back(file.empty() ? reason : reason + ": " + file);
  }
  void SetProgress(int p) override { progress.push_back(p); }
  void SetImportButton(bool csv, bool down) override { importButton.emplace_back(csv, down); }
  void ProcessMessages() override {}
  void OpenFolder(const std::string& f) override { openedFolders.push_back(f); }
};

Bytes ReadAll(const fs::path& p) {
  Bytes b;
  EXPECT_TRUE(ReadFileBytes(p.string(), b));
  return b;
}

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

uint32_t LE32(const Bytes& b, size_t pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[pos + i])) << (8 * i);
  return v;
}

// The variable-form records of a channel: telegram, marker and counter of each.
struct Rec {
  Bytes telegram;
  uint32_t marker, counter;
};
std::vector<Rec> Records(const Bytes& daten) {
  std::vector<Rec> out;
  for (size_t p = 0; p + 4 <= daten.size();) {
    const uint32_t n = LE32(daten, p);
    p += 4;
    if (n < 8 || p + n > daten.size()) break;
    const Bytes body = daten.substr(p, n);
    out.push_back({body.substr(0, n - 8), LE32(body, n - 8), LE32(body, n - 4)});
    p += n;
  }
  return out;
}

constexpr uint8_t kLineType = 107;  // a device type that imports and is framed by the default path

struct RecordingFilesTest : ::testing::Test {
  TFakeHost host;
  ProgramSettings settings;
  TQXSession session{settings};
  NullSerial serial;
  NullHid hid;
  TReceiveRolesStub rxHooks;
  Hooks hooks{session};
  fs::path root;
  std::unique_ptr<TQXReceiver> rx;
  std::unique_ptr<TQXRecordingFiles> files;

  void SetUp() override {
    SetHost(&host);
    static int n = 0;
    root = fs::temp_directory_path() / ("qx_recfiles_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(root);
    fs::create_directories(root / "Geraete");
    session.State().UserRoot = root.string();
    RegisterCoreDevices();
    RegisterDeviceClass(kLineType, [] { return std::make_unique<LineDevice>(); }, {.CanImportGeraetedaten = true});
    SelectLineDevice();
    session.CreateStreams();
    for (int ch = 0; ch < 10; ++ch) session.Stream(ch)->RecordEnabled = 1;
    rx = std::make_unique<TQXReceiver>(session, serial, hid, rxHooks);
    rx->ResetTelegramCounters();
    rx->UserRootPath = root.string();
    files = std::make_unique<TQXRecordingFiles>(session, hooks.Roles());
    files->UserRootPath = root.string();
    files->GeraeteDir = (root / "Geraete").string();
    files->Receiver = rx.get();
  }
  void TearDown() override {
    files.reset();
    rx.reset();
    session.FreeStreams();
    session.FreeDevice();
    SetHost(nullptr);
    std::error_code ec;
    fs::permissions(root, fs::perms::all, ec);
    fs::remove_all(root, ec);
  }

  fs::path DeviceIni() const { return root / "Geraete" / (DeviceTypeToName(kLineType) + ".ini"); }

  void SelectLineDevice() {
    session.CreateDevice(kLineType, "");
    WriteText(DeviceIni(), "[Gerät]\r\nName=" + DeviceTypeToName(kLineType) + "\r\n");
    TQXDevice* d = session.Device();
    d->IniFileName = DeviceIni().string();
    d->ClusterSize = -1;
    d->DeviceIni.LoadFromFile(d->IniFileName);
  }

  std::string Marker(int n) {
    TMemIniFile ini(DeviceIni().string());
    return ini.ReadString("Save Check", "Kanal" + std::to_string(n), "<none>");
  }

  // Records lines into a channel as the receive path does during an import.
  void Fill(int ch, int count, const std::string& prefix = "L") {
    session.Device()->CurrentChannel = static_cast<uint8_t>(ch);
    rx->ImportActive = true;
    for (int i = 0; i < count; ++i) rx->DatenempfangAuswertung(prefix + std::to_string(i), 3);
    rx->ImportActive = false;
    if (TQXLogMemoryStream* s = session.Stream(ch)) {
      StringListSetValue(s->Info.InfoLines, "Kanal", std::to_string(ch + 1));
      LogStream_DatensatzUpdate(session, *s);
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Saving, backup and marker

TEST_F(RecordingFilesTest, SavingTwiceKeepsThePreviousFileAsBackupAndClearsTheMarker) {
  const fs::path file = root / "Logs" / "Lauf.qxr";
  fs::create_directories(file.parent_path());
  WriteText(root / "Logs" / "Lauf.bak", "old backup in other case");
  Fill(0, 3);
  session.Stream(0)->Info.FileName = file.string();
  ASSERT_TRUE(files->Datei_SpeichernKanal(0));
  const Bytes first = ReadAll(file);
  EXPECT_EQ(Marker(1), "");  // written empty after a normal end
  EXPECT_FALSE(session.Stream(0)->Info.Modified);

  Fill(0, 2, "M");
  ASSERT_TRUE(files->Datei_SpeichernKanal(0));
  // The old backup (other letter case) was replaced by the previous version.
  EXPECT_FALSE(fs::exists(root / "Logs" / "Lauf.bak"));
  EXPECT_EQ(ReadAll(root / "Logs" / "Lauf.BAK"), first);
  EXPECT_NE(ReadAll(file), first);
  EXPECT_EQ(files->History()[0], file.string());

  // With backups off, no backup is made.
  fs::remove(root / "Logs" / "Lauf.BAK");
  session.Settings().Autosave_BackupFile = false;
  ASSERT_TRUE(files->Datei_SpeichernKanal(0));
  EXPECT_TRUE(FindFileNoCase((root / "Logs" / "Lauf.BAK").string()).empty());
}

TEST_F(RecordingFilesTest, SaveIntoAPathBelowARegularFileFailsAndKeepsTheMarker) {
  WriteText(root / "plain.txt", "x");
  const std::string file = (root / "plain.txt" / "rec.qxr").string();
  WriteText(AutoSaveTempFile(root.string(), 1), "temp");
  Fill(0, 2);
  session.Stream(0)->Info.FileName = file;
  EXPECT_FALSE(files->Datei_SpeichernKanal(0));
  EXPECT_EQ(Marker(1), file);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().caption, "Exception");
  EXPECT_EQ(hooks.historyChanges, 0);
  EXPECT_TRUE(fs::exists(AutoSaveTempFile(root.string(), 1)));  // not deleted after a failed save
  EXPECT_TRUE(session.Stream(0)->Info.Modified);
}

TEST_F(RecordingFilesTest, FailedSaveLeavesFileAndBackupAndTheNextStartOffersTheFolder) {
  const fs::path file = root / "Logs" / "Akku.qxr";
  fs::create_directories(file.parent_path());
  Fill(1, 2);
  session.Stream(1)->Info.FileName = file.string();
  ASSERT_TRUE(files->Datei_SpeichernKanal(1));
  const Bytes first = ReadAll(file);
  // The writer's temporary name is taken by a folder: the save fails after the backup.
  fs::create_directories(file.string() + ".tmp~" + std::to_string(::getpid()));
  Fill(1, 2, "N");
  EXPECT_FALSE(files->Datei_SpeichernKanal(1));
  EXPECT_EQ(ReadAll(file), first);  // the previous file is intact
  EXPECT_EQ(ReadAll(root / "Logs" / "Akku.BAK"), first);
  EXPECT_EQ(Marker(2), file.string());

  // Next start: the check offers the backup's folder; OK opens it, Cancel does not.
  host.shown.clear();
  host.answers = {mrOk};
  files->CheckUnfinishedSaves(1, 10);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Bitte benutzen Sie die BAK-Datei als Recovery !"), std::string::npos);
  EXPECT_NE(host.shown[0].text.find((root / "Logs" / "Akku.BAK").string()), std::string::npos);
  EXPECT_EQ(hooks.openedFolders, std::vector<std::string>{(root / "Logs").string()});
  host.answers = {mrCancel};
  files->CheckUnfinishedSaves(1, 10);
  EXPECT_EQ(hooks.openedFolders.size(), 1u);
  EXPECT_EQ(Marker(2), file.string());  // the check changes nothing
}

TEST_F(RecordingFilesTest, UnfinishedSaveCheckCoversChannelsNineAndTenAndTheTempFiles) {
  const fs::path file = root / "K10.qxr";
  WriteText(root / "K10.bak", "backup");  // lower case is found as well
  TMemIniFile ini(DeviceIni().string());
  ini.WriteString("Save Check", "Kanal10", file.string());
  ini.WriteString("Save Check", "Kanal3", (root / "temp-run.qxr").string());
  ASSERT_TRUE(ini.SaveToFile(DeviceIni().string()));
  WriteText(AutoSaveTempFile(root.string(), 3), "t");
  WriteText(root / "QX_AutoSave_Tempfile_K3.BAK", "tb");
  host.answers = {mrOk, mrOk};
  files->CheckUnfinishedSaves(1, 10);
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_NE(host.shown[0].text.find("Temp-BAK-Datei"), std::string::npos);
  EXPECT_EQ(hooks.openedFolders, (std::vector<std::string>{root.string(), root.string()}));
}

// The markers and temporary files are named by the run's slot: a run that holds none (its user
// folder could not take a slot marker) checks nothing, since slot 1's markers may be another
// running copy's; with a slot the same marker is offered.
TEST_F(RecordingFilesTest, ARunWithoutASlotSkipsTheUnfinishedSaveCheck) {
  const fs::path file = root / "Logs" / "Akku.qxr";
  WriteText(root / "Logs" / "Akku.BAK", "backup");
  TMemIniFile ini(DeviceIni().string());
  ini.WriteString("Save Check", SaveCheckKey(2, 1), file.string());
  ASSERT_TRUE(ini.SaveToFile(DeviceIni().string()));

  files->UserRootPath = (root / "Benutzer").string();  // not there: no slot marker can be made
  host.answers = {mrOk};
  files->CheckUnfinishedSaves(1, 10);
  EXPECT_FALSE(files->HoldsRunMarker());
  EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
  EXPECT_TRUE(hooks.openedFolders.empty());
  EXPECT_EQ(Marker(2), file.string());

  files->UserRootPath = root.string();
  host.answers = {mrCancel};
  files->CheckUnfinishedSaves(1, 10);
  EXPECT_TRUE(files->HoldsRunMarker());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find((root / "Logs" / "Akku.BAK").string()), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// AutoSave

TEST_F(RecordingFilesTest, AutoSaveWritesTheTempFileWithBackupAndAddsNothingToTheHistory) {
  Fill(0, 2);
  session.Settings().AutoSave_Minutes = 5;
  files->SetAutoSaveTimer(true);
  EXPECT_EQ(files->Timer_AutoSpeichern().Interval(), 5 * 60000);
  host.Advance(4 * 60000);
  files->SetAutoSaveTimer(true);  // enabling a running timer does not restart it
  host.Advance(60000);
  const fs::path temp = AutoSaveTempFile(root.string(), 1);
  ASSERT_TRUE(fs::exists(temp));
  EXPECT_FALSE(files->Timer_AutoSpeichern().Enabled());  // disarmed by its own tick
  EXPECT_TRUE(session.Stream(0)->Info.FileName.empty());
  EXPECT_EQ(hooks.historyChanges, 0);
  const Bytes first = ReadAll(temp);
  Fill(0, 1, "Z");
  ASSERT_TRUE(files->AutoSave());
  EXPECT_EQ(ReadAll(FindFileNoCase(AutoSaveTempBackup(root.string(), 1))), first);

  // Saving under a name removes the temp file.
  session.Stream(0)->Info.FileName = (root / "named.qxr").string();
  ASSERT_TRUE(files->Datei_SpeichernKanal(0));
  EXPECT_FALSE(fs::exists(temp));
}

// ---------------------------------------------------------------------------------------------
// History

TEST(RecordingFilesHistory, KeepsTenNewestFirstAndDoesNotMoveKnownNames) {
  std::array<std::string, 10> h{};
  for (int i = 1; i <= 11; ++i) EXPECT_TRUE(HistoryAdd(h, "f" + std::to_string(i)));
  EXPECT_EQ(h[0], "f11");
  EXPECT_EQ(h[9], "f2");  // f1 dropped
  EXPECT_FALSE(HistoryAdd(h, "f5"));
  EXPECT_EQ(h[0], "f11");
  EXPECT_EQ(h[6], "f5");
  EXPECT_TRUE(HistoryAdd(h, "F5"));  // exact, case-sensitive comparison
  EXPECT_EQ(h[0], "F5");
  EXPECT_FALSE(HistoryAdd(h, ""));
}

TEST(RecordingFilesNames, DeviceNamesThatMayBecomeFileNames) {
  struct Case {
    const char* name;
    bool safe;
  };
  const Case cases[] = {
      {"Testformat Lader", true},   {"Telemask\\Beispiel Lader", true}, {"telemask\\x", true},
      {"CSV Import\\test", true},   {"", false},                        {"..", false},
      {"a/b", false},               {"Telemask\\..", false},            {"Telemask\\a\\b", false},
      {"C:evil", false},            {"Other\\x", false},                {"Telemask\\", false},
      {"/etc/passwd", false},       {"CSV Import\\..\\..\\x", false},   {"line\nbreak", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeRecordingDeviceName(c.name), c.safe) << c.name;
  EXPECT_EQ(BackupFileName("/a/b/Lauf.qxr"), "/a/b/Lauf.BAK");
  EXPECT_EQ(ImportPercent(1, 8), 12);  // 12.5 to the even neighbour
  EXPECT_EQ(ImportPercent(3, 8), 38);  // 37.5
  EXPECT_EQ(ImportPercent(0, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// Opening

TEST_F(RecordingFilesTest, OpeningClampsTheDataSetIndexAndSwitchesToTheRecordingsChannel) {
  // A recording of channel 3 with three data sets.
  TQXLogMemoryStream* s = session.Stream(2);
  Fill(2, 6);
  s->DataSet.clear();
  for (int i = 0; i < 3; ++i) {
    s->DataSet.push_back(std::make_unique<TQXDataSet>());
    s->DataSet.back()->Name = "Satz " + std::to_string(i);
    s->DataSet.back()->StartOffset = static_cast<int64_t>(s->Daten.size()) * i / 3;
  }
  const std::string file = (root / "drei.qxr").string();
  s->Info.FileName = file;
  ASSERT_TRUE(files->Datei_SpeichernKanal(2));
  const size_t sets = session.Stream(2)->DataSet.size();
  ASSERT_EQ(sets, 3u);
  session.Device()->CurrentChannel = 0;
  files->History().fill("");

  ASSERT_TRUE(files->Datei_LadenFileName(file, 7));
  EXPECT_EQ(hooks.asked, std::vector<int>{2});  // only the recording's channel is asked about
  EXPECT_EQ(session.Device()->CurrentChannel, 2);
  ASSERT_EQ(hooks.shownSets.size(), 1u);
  EXPECT_EQ(hooks.shownSets[0], std::make_pair(2, static_cast<int>(sets) - 1));
  EXPECT_EQ(session.Stream(2)->Info.FileName, file);
  EXPECT_FALSE(session.Stream(2)->Info.Modified);
  EXPECT_EQ(files->History()[0], file);

  ASSERT_TRUE(files->Datei_LadenFileName(file, -1));
  EXPECT_EQ(hooks.shownSets.back(), std::make_pair(2, 0));
}

TEST_F(RecordingFilesTest, MissingAndGarbageFilesAreReportedAndChangeNothing) {
  Fill(0, 2);
  const Bytes before = session.Stream(0)->Daten;
  EXPECT_FALSE(files->Datei_LadenFileName((root / "fehlt.qxr").string(), 0));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].caption, IDS(19));
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    Bytes junk(static_cast<size_t>(rng() % 4000), '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    if (round % 3 == 0 && junk.size() > 8) junk[0] = junk[1] = junk[2] = junk[3] = 0;
    WriteText(root / "junk.qxr", junk);
    EXPECT_FALSE(files->Datei_LadenFileName((root / "junk.qxr").string(), 0));
  }
  EXPECT_EQ(session.Stream(0)->Daten, before);
}

TEST_F(RecordingFilesTest, ARecordingWhoseDeviceNameIsNoPlainNameIsRefused) {
  // A Telemask recording whose device name climbs out of the device folder.
  session.CreateDevice(kTypeTelemask, "Telemask\\..\\..\\evil");
  session.Device()->DeviceIni.SetText("[Gerät]\r\nName=evil\r\n");
  TQXLogMemoryStream rec;
  StringListSetValue(rec.Info.InfoLines, "Kanal", "1");
  LogStream_WriteHeader(rec, session.Device(), "V2.7.6", {});
  ASSERT_TRUE(LogStream_SaveToFile(rec, (root / "evil.qxr").string()));
  SelectLineDevice();
  EXPECT_FALSE(files->Datei_LadenFileName((root / "evil.qxr").string(), 0));
  EXPECT_TRUE(hooks.devices.empty());
  for (const auto& e : fs::recursive_directory_iterator(root.parent_path() / root.filename()))
    EXPECT_EQ(e.path().filename().string().find("evil.ini"), std::string::npos);
  EXPECT_FALSE(fs::exists(root.parent_path() / "evil.ini"));
  ASSERT_FALSE(host.shown.empty());
  EXPECT_NE(host.shown.back().text.find("kein gültiger Dateiname"), std::string::npos);
}

TEST_F(RecordingFilesTest, ARecordingOfAnotherTelemaskDeviceCreatesItsIniAndSwitches) {
  session.CreateDevice(kTypeTelemask, "Telemask\\Neu");
  session.Device()->DeviceIni.SetText("[Gerät]\r\nName=Neu\r\n[serielle Schnittstelle]\r\nClusterSize=-1\r\n");
  TQXLogMemoryStream rec;
  StringListSetValue(rec.Info.InfoLines, "Kanal", "1");
  LogStream_WriteHeader(rec, session.Device(), "V2.7.6", {});
  ASSERT_TRUE(LogStream_SaveToFile(rec, (root / "neu.qxr").string()));
  SelectLineDevice();
  ASSERT_TRUE(files->Datei_LadenFileName((root / "neu.qxr").string(), 0));
  EXPECT_TRUE(fs::exists(root / "Geraete" / "Telemask" / "Neu.ini"));
  EXPECT_EQ(hooks.devices, std::vector<std::string>{"Telemask\\Neu"});
  EXPECT_EQ(session.Device()->DeviceType, kTypeTelemask);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown[0].text, IDS(22) + "Telemask\\Neu");
}

// ---------------------------------------------------------------------------------------------
// Imports

TEST_F(RecordingFilesTest, DeviceFileImportRecordsEveryLineAsImportedWithEvenProgress) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
  const fs::path file = root / "import" / "daten.txt";
  WriteText(file, text);
  host.fileAnswers = {file.string()};
  session.State().PortStatus = 0;  // port closed
  files->Datei_DeviceFileImportClick();
  EXPECT_EQ(session.Settings().ImportPath, file.parent_path().string());
  const auto recs = Records(session.Stream(0)->Daten);
  ASSERT_EQ(recs.size(), 200u);
  for (size_t i = 0; i < recs.size(); ++i) {
    EXPECT_EQ(recs[i].telegram, "Zeile " + std::to_string(i) + "\r\n");
    EXPECT_EQ(recs[i].marker, 0x14000000u);  // bytes 00 00 00 14
    EXPECT_EQ(recs[i].counter, i + 1);
  }
  ASSERT_GE(hooks.progress.size(), 3u);
  int last = 0;
  for (size_t i = 0; i + 1 < hooks.progress.size(); ++i) {
    EXPECT_EQ(hooks.progress[i] % 2, 0);
    EXPECT_GE(hooks.progress[i], last);
    last = hooks.progress[i];
  }
  EXPECT_EQ(last, 100);  // line 199: 99.5 % rounds to the even 100
  EXPECT_EQ(hooks.progress.back(), 0);
  EXPECT_FALSE(session.State().AnzeigeUnterdruecken);
  EXPECT_FALSE(rx->ImportActive);
  EXPECT_EQ(hooks.importButton, (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}}));
  EXPECT_GE(session.Stream(0)->DataSetCount(), 1);  // data sets refreshed at the end
}

// A memory read-out leaves records in several channels whose data sets are not split yet: each
// channel's are closed through the receive path (on the session without one) and the window shows
// the newest.
TEST_F(RecordingFilesTest, ShowingTheNewestClosesThePendingDataSetsOfEveryChannel) {
  // The read-out keeps the display back as an import does: nothing splits while it runs.
  auto readOut = [&](int ch) {
    session.Device()->CurrentChannel = static_cast<uint8_t>(ch);
    session.State().AnzeigeUnterdruecken = true;
    rx->ImportActive = true;
    for (int i = 0; i < 5; ++i) rx->DatenempfangAuswertung("#" + std::to_string(ch) + " M" + std::to_string(i), 3);
    rx->ImportActive = false;
    session.State().AnzeigeUnterdruecken = false;
    ASSERT_TRUE(session.Stream(ch)->Info.SplitPending) << ch;
  };
  readOut(0);
  readOut(2);
  std::vector<int> updated;
  rx->DatensatzUpdate = [&](int c) {
    updated.push_back(c);
    LogStream_DatensatzUpdate(session, *session.Stream(c));
  };
  files->ShowNewestDataSets();
  EXPECT_EQ(updated, (std::vector<int>{0, 2}));
  for (int ch : {0, 2}) {
    EXPECT_FALSE(session.Stream(ch)->Info.SplitPending) << ch;
    EXPECT_GE(session.Stream(ch)->DataSetCount(), 1) << ch;
  }
  EXPECT_EQ(session.Stream(1)->DataSetCount(), 0);
  EXPECT_EQ(hooks.importsShown, 1);

  // Nothing pending: no update, the newest is shown again.
  updated.clear();
  files->ShowNewestDataSets();
  EXPECT_TRUE(updated.empty());
  EXPECT_EQ(hooks.importsShown, 2);

  // Without a receive path the files split on their session.
  readOut(1);
  files->Receiver = nullptr;
  files->ShowNewestDataSets();
  EXPECT_TRUE(updated.empty());
  EXPECT_FALSE(session.Stream(1)->Info.SplitPending);
  EXPECT_GE(session.Stream(1)->DataSetCount(), 1);
}

TEST_F(RecordingFilesTest, ImportEdgeCases) {
  // Three lines: 0 %, 33 % and 67 % -> only the first is even.
  WriteText(root / "drei.txt", "a\nb\nc\n");
  ASSERT_TRUE(files->ImportFile((root / "drei.txt").string(), false));
  EXPECT_EQ(hooks.progress, (std::vector<int>{0, 0, 0}));
  // An empty file: nothing evaluated, the button released.
  hooks.progress.clear();
  WriteText(root / "leer.txt", "");
  const size_t before = session.Stream(0)->Daten.size();
  ASSERT_TRUE(files->ImportFile((root / "leer.txt").string(), false));
  EXPECT_EQ(session.Stream(0)->Daten.size(), before);
  EXPECT_EQ(hooks.progress, (std::vector<int>{0, 0}));
  // Missing file: the message, nothing else but the import folder.
  host.fileAnswers = {(root / "weg" / "fehlt.txt").string()};
  files->Datei_DeviceFileImportClick();
  EXPECT_EQ(host.shown.back().caption, IDS(19));
  EXPECT_EQ(session.Settings().ImportPath, (root / "weg").string());
  // NMEA 0183 gets the lines without CR LF: its driver wants none behind them.
  RegisterDeviceClass(141, [] { return std::make_unique<LineDevice>(); },
                      {.CanImportGeraetedaten = true, .ImportLineEnd = ""});
  session.CreateDevice(141, "");
  session.Device()->ClusterSize = -1;
  LogStream_Clear(session.Streams()[0]);
  session.Stream(0)->RecordEnabled = 1;
  WriteText(root / "gps.txt", "$GPGGA,1\r\n$GPGGA,2\r\n");
  ASSERT_TRUE(files->ImportFile((root / "gps.txt").string(), false));
  const auto recs = Records(session.Stream(0)->Daten);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].telegram, "$GPGGA,2");
}

TEST_F(RecordingFilesTest, GarbageDeviceFilesNeverCrash) {
  std::mt19937 rng(11);
  for (int round = 0; round < 10; ++round) {
    Bytes junk(static_cast<size_t>(rng() % 20000), '\0');
    for (char& c : junk) c = static_cast<char>(rng() % 7 == 0 ? '\n' : rng());
    WriteText(root / "junk.bin", junk);
    EXPECT_TRUE(files->ImportFile((root / "junk.bin").string(), false));
  }
  EXPECT_FALSE(session.State().AnzeigeUnterdruecken);
}

TEST_F(RecordingFilesTest, CsvImportSelectsTheCsvDeviceAndRecordsTheLines) {
  WriteText(root / "Geraete" / "CSV Import" / "test.ini",
            "[Gerät]\r\nName=test\r\nHersteller=CSV\r\n[serielle Schnittstelle]\r\nClusterSize=-1\r\n"
            "[Anzeige Einstellungen Kanal 01]\r\nWerteAnzahl=15\r\n");
  std::string csv;
  for (int i = 1; i <= 5; ++i)
    csv += "00000" + std::to_string(i) + ";x;x;x;12000;11000;150;4000;4010;4020;4030;4040;4050;250;200;" +
           std::to_string(i * 10) + ";end\r\n";
  WriteText(root / "Geraete" / "CSV Import" / "import.csv", csv);
  files->Datei_CSVFileImportierenClick();
  ASSERT_EQ(session.Device()->DeviceType, kTypeCsvImport);
  EXPECT_EQ(session.Device()->DeviceName, "CSV Import\\test");
  EXPECT_EQ(session.Device()->DatenelementeAnzahl(0), 15);
  const auto recs = Records(session.Stream(0)->Daten);
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[0].telegram.substr(0, 7), "000001;");
  EXPECT_EQ(recs[4].marker, 0x14000000u);
  ASSERT_EQ(session.Stream(0)->DataSetCount(), 1);
  EXPECT_NE(session.Stream(0)->DataSet[0]->Name.find("CSV Import"), std::string::npos);
  EXPECT_EQ(hooks.importButton, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}}));
}

// A missing import file: "CSV Import ..." reads one fixed file, so its message names the whole
// path where the file is expected and asks for it there; a device file the user chose is named by
// its name and another may be chosen. Nothing is imported and the device stays.
TEST_F(RecordingFilesTest, AMissingImportFileIsNamedWhereItIsExpected) {
  const std::string csv = (root / "Geraete" / "CSV Import" / "import.csv").string();
  const std::string chosen = (root / "gone.txt").string();
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string named, notNamed, ask;
  } cases[] = {
      {"CSV import", [&] { files->Datei_CSVFileImportierenClick(); }, csv, "", "Bitte die Datei dort ablegen."},
      {"device file", [&] { EXPECT_FALSE(files->ImportFile(chosen, false)); }, "gone.txt", chosen,
       "Bitte andere Datei auswählen."},
  };
  const uint8_t type = session.Device()->DeviceType;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.shown.clear();
    c.run();
    ASSERT_EQ(host.shown.size(), 1u);
    const std::string& text = host.shown[0].text;
    EXPECT_NE(text.find("\n\r" + c.named + "\n\r"), std::string::npos) << text;
    if (!c.notNamed.empty()) {
      EXPECT_EQ(text.find(c.notNamed), std::string::npos) << text;
    }
    EXPECT_NE(text.find("nicht gefunden!"), std::string::npos) << text;
    EXPECT_NE(text.find(c.ask), std::string::npos) << text;
    EXPECT_EQ(session.Device()->DeviceType, type);
    EXPECT_TRUE(session.Stream(0)->Daten.empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Faults while saving, AutoSave in the background, recovery after a run that did not end

// Files a failed write may leave beside the target: none must stay.
std::vector<std::string> SaveTemps(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp~") != std::string::npos) out.push_back(e.path().string());
  return out;
}

struct WriteFaults {
  // errno for writes into files whose name contains `match`: at creation (offset -1) or from the
  // given offset on.
  WriteFaults(std::string match, int err, int64_t fromOffset) {
    SetRecordingWriteFaultHook([=](const std::string& path, int64_t offset) {
      return path.find(match) != std::string::npos && offset >= fromOffset ? err : 0;
    });
  }
  ~WriteFaults() { SetRecordingWriteFaultHook({}); }
};

TEST_F(RecordingFilesTest, AFailedAutoSaveIsToldWithReasonAndFileUntilOneSucceeds) {
  struct Case {
    const char* what;
    int err;
    int64_t from;  // -1: the file cannot be created; else the disk fills up after so many bytes
    const char* reason;
  };
  const Case cases[] = {
      {"read-only folder", EROFS, -1, "Ordner nicht beschreibbar"},
      {"no permission", EACCES, -1, "Ordner nicht beschreibbar"},
      {"full disk", ENOSPC, 0, "Datenträger voll"},
  };
  auto sink = std::make_shared<TSiMemorySink>();
  Si().AddSink(sink);
  Si().Enabled = true;
  const std::string temp = AutoSaveTempFile(root.string(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hooks.autoSaveFaults.clear();
    Fill(0, 3, c.what);
    {
      WriteFaults faults("QX_AutoSave_Tempfile_K1", c.err, c.from);
      EXPECT_FALSE(files->AutoSave());
    }
    ASSERT_EQ(hooks.autoSaveFaults.size(), 1u);  // once per failure
    EXPECT_NE(hooks.autoSaveFaults[0].find(c.reason), std::string::npos) << hooks.autoSaveFaults[0];
    EXPECT_NE(hooks.autoSaveFaults[0].find(temp), std::string::npos);
    EXPECT_EQ(files->AutoSaveFault(), hooks.autoSaveFaults[0]);  // lasting
    EXPECT_TRUE(host.shown.empty());                             // no box for AutoSave
    EXPECT_TRUE(SaveTemps(root).empty());
    // The next AutoSave that works takes the text away.
    ASSERT_TRUE(files->AutoSave());
    EXPECT_EQ(hooks.autoSaveFaults.back(), "");
    EXPECT_TRUE(files->AutoSaveFault().empty());
  }
  EXPECT_TRUE(sink->Contains("AutoSave fehlgeschlagen (Datenträger voll)"));
  Si().ClearSinks();
  Si().Enabled = false;
}

TEST_F(RecordingFilesTest, AFailedSaveNeverLeavesADamagedBackupInPlaceOfAGoodOne) {
  const fs::path file = root / "Logs" / "Flug.qxr";
  fs::create_directories(file.parent_path());
  Fill(0, 50);
  session.Stream(0)->Info.FileName = file.string();
  ASSERT_TRUE(files->Datei_SpeichernKanal(0));
  Fill(0, 50, "B");
  ASSERT_TRUE(files->Datei_SpeichernKanal(0));
  const Bytes goodBackup = ReadAll(root / "Logs" / "Flug.BAK");
  const Bytes goodFile = ReadAll(file);
  ASSERT_NE(goodBackup, goodFile);
  // The disk fills up while the backup is copied, then while the file itself is written.
  for (const char* target : {"Flug.BAK", "Flug.qxr"}) {
    SCOPED_TRACE(target);
    Fill(0, 50, "C");
    {
      WriteFaults faults(target, ENOSPC, 0);
      EXPECT_FALSE(files->Datei_SpeichernKanal(0));
    }
    EXPECT_EQ(ReadAll(file), goodFile);
    // A failed backup copy leaves the previous backup; a failed write after a complete backup
    // copy leaves that complete copy, which equals the intact file.
    EXPECT_EQ(ReadAll(root / "Logs" / "Flug.BAK"), std::string(target) == "Flug.BAK" ? goodBackup : goodFile);
    EXPECT_TRUE(SaveTemps(root / "Logs").empty());
  }
  EXPECT_EQ(Marker(1), file.string());  // the next start tells about the unfinished save
}

TEST_F(RecordingFilesTest, BackgroundAutoSaveWritesACopyWhileRecordingGoesOn) {
  files->BackgroundWrites = true;
  Fill(0, 40);
  ASSERT_TRUE(files->AutoSave());
  EXPECT_TRUE(files->AutoSaveRunning());
  Fill(0, 5, "later");              // records arriving while the copy is written
  files->WaitAutoSave();
  EXPECT_FALSE(files->AutoSaveRunning());
  host.RunPosted();  // the worker's own hand-over finds the outcome taken in already
  const std::string temp = AutoSaveTempFile(root.string(), 1);
  TQXLogStreamSlot peek;
  ASSERT_TRUE(LogStream_PeekFile(temp, peek));
  EXPECT_EQ(LogStream_RecordCount(*peek), 40);
  EXPECT_TRUE(session.Stream(0)->Info.Modified);  // the later records are not in the file yet
  EXPECT_EQ(Marker(1), "");
  ASSERT_TRUE(files->AutoSave());
  files->WaitAutoSave();
  ASSERT_TRUE(LogStream_PeekFile(temp, peek));
  EXPECT_EQ(LogStream_RecordCount(*peek), 45);
  // A copy in the temporary file is no save: the recording stays changed.
  EXPECT_TRUE(session.Stream(0)->Info.Modified);
  EXPECT_FALSE(FindFileNoCase(AutoSaveTempBackup(root.string(), 1)).empty());
  // A failure in the background is told as well, on the main thread.
  {
    WriteFaults faults("QX_AutoSave_Tempfile_K1", ENOSPC, 0);
    Fill(0, 1, "full");
    ASSERT_TRUE(files->AutoSave());
    files->WaitAutoSave();
  }
  ASSERT_FALSE(hooks.autoSaveFaults.empty());
  EXPECT_NE(hooks.autoSaveFaults.back().find("Datenträger voll"), std::string::npos);
  ASSERT_TRUE(LogStream_PeekFile(temp, peek));
  EXPECT_EQ(LogStream_RecordCount(*peek), 45);  // the last good AutoSave stays
}

TEST_F(RecordingFilesTest, AnAutoSaveFileLeftByARunThatDidNotEndIsNamedAndCanBeOpened) {
  // The killed run: its AutoSave of channel 1 and its run marker (a process that is gone).
  Fill(0, 12);
  ASSERT_TRUE(files->AutoSave());
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  session.FreeStreams();
  session.CreateStreams();
  files = std::make_unique<TQXRecordingFiles>(session, hooks.Roles());
  WriteText(RunMarkerFile(root.string()), std::to_string(gone) + "\n");  // in place of the run's own
  files->UserRootPath = root.string();
  files->GeraeteDir = (root / "Geraete").string();

  host.answers = {mrNo};
  files->CheckAutoSaveRecovery();
  ASSERT_EQ(host.shown.size(), 1u);
  const std::string& text = host.shown[0].text;
  EXPECT_NE(text.find("nicht normal beendet"), std::string::npos) << text;
  EXPECT_NE(text.find("Datensätze: 12"), std::string::npos) << text;
  // Kept under a name of its own that AutoSave never writes; nothing is deleted.
  std::string kept;
  for (const auto& e : fs::directory_iterator(root))
    if (e.path().filename().string().rfind("QX_AutoSave_Recovery_K1_", 0) == 0) kept = e.path().string();
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(text.find(kept), std::string::npos);
  EXPECT_FALSE(fs::exists(AutoSaveTempFile(root.string(), 1)));
  // This run is marked now; a second look finds nothing left by a dead run.
  EXPECT_EQ(ReadAll(RunMarkerFile(root.string())), std::to_string(::getpid()) + "\n");
  files->CheckAutoSaveRecovery();
  EXPECT_EQ(host.shown.size(), 1u);

  // The next start after another killed run: opening it loads the 12 records into their channel.
  files.reset();  // a normal end takes the marker away
  EXPECT_FALSE(fs::exists(RunMarkerFile(root.string())));
  WriteText(RunMarkerFile(root.string()), std::to_string(gone) + "\n");
  fs::rename(kept, AutoSaveTempFile(root.string(), 1));
  files = std::make_unique<TQXRecordingFiles>(session, hooks.Roles());
  files->UserRootPath = root.string();
  files->GeraeteDir = (root / "Geraete").string();
  host.shown.clear();
  host.answers = {mrYes};
  files->CheckAutoSaveRecovery();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(Records(session.Stream(0)->Daten).size(), 12u);
  // Opened as an unsaved recording: neither AutoSave nor a save writes the kept file.
  EXPECT_TRUE(session.Stream(0)->Info.FileName.empty());
  EXPECT_TRUE(session.Stream(0)->Info.Modified);
}

// The system ends the program while the start's recovery offer is open: the box counts as given no
// answer; the file offered goes back under the name the next start offers, the other channel's
// offer is not made (nor its file touched), and the next start offers both again.
TEST_F(RecordingFilesTest, AnOfferClosedByTheSystemsEndLeavesEveryFileForTheNextStart) {
  Fill(0, 12);
  Fill(1, 7, "#1");  // lines of the second channel
  ASSERT_TRUE(files->AutoSave());
  for (int ch : {1, 2}) ASSERT_TRUE(fs::exists(AutoSaveTempFile(root.string(), ch))) << ch;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  auto start = [&] {
    session.FreeStreams();
    session.CreateStreams();
    files = std::make_unique<TQXRecordingFiles>(session, hooks.Roles());
    files->UserRootPath = root.string();
    files->GeraeteDir = (root / "Geraete").string();
  };
  start();
  WriteText(RunMarkerFile(root.string()), std::to_string(gone) + "\n");
  // The end comes while the first offer is open (the box is closed, no answer given).
  struct TEndingHost : TForwardingHost {
    using TForwardingHost::TForwardingHost;
    TQXSession* session = nullptr;
    int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
      const int answer = inner_.MessageBox(kind, text, caption, buttons);
      if (text.find("nicht normal beendet") != std::string::npos) session->State().SystemEnding = true;
      return answer;
    }
  } ending(host);
  ending.session = &session;
  SetHost(&ending);
  host.answers = {mrNo};
  files->CheckAutoSaveRecovery();
  SetHost(&host);
  session.State().SystemEnding = false;
  ASSERT_EQ(host.shown.size(), 1u);
  for (int ch : {1, 2}) EXPECT_TRUE(fs::exists(AutoSaveTempFile(root.string(), ch))) << ch;
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().rfind("QX_AutoSave_Recovery_", 0), std::string::npos) << e.path();
  // The next start, after this run was ended too: both offered, with their records.
  files.reset();
  WriteText(RunMarkerFile(root.string()), std::to_string(gone) + "\n");
  start();
  host.shown.clear();
  host.answers = {mrNo, mrNo};
  files->CheckAutoSaveRecovery();
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_NE(host.shown[0].text.find("Datensätze: 12"), std::string::npos) << host.shown[0].text;
  EXPECT_NE(host.shown[1].text.find("Datensätze: 7"), std::string::npos) << host.shown[1].text;
}

TEST_F(RecordingFilesTest, NoRecoveryMessageAfterANormalEndOrWhileAnotherRunUsesTheFolder) {
  Fill(0, 3);
  ASSERT_TRUE(files->AutoSave());
  files->CheckAutoSaveRecovery();  // no marker: the last run ended normally
  // A marker another running program holds locked: that program's files are not left behind;
  // this run takes slot 2 with AutoSave files and Save Check keys of its own.
  const std::string held = ReadAll(RunMarkerFile(root.string()));
  auto other = std::move(files);
  files = std::make_unique<TQXRecordingFiles>(session, hooks.Roles());
  files->UserRootPath = root.string();
  files->CheckAutoSaveRecovery();
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(files->InstanceSlot(), 2);
  EXPECT_TRUE(fs::exists(AutoSaveTempFile(root.string(), 1)));
  EXPECT_EQ(ReadAll(RunMarkerFile(root.string())), held);
  EXPECT_TRUE(fs::exists(RunMarkerFile(root.string(), 2)));
  EXPECT_EQ(files->TempFile(0), AutoSaveTempFile(root.string(), 1, 2));
  ASSERT_TRUE(files->AutoSave());
  EXPECT_TRUE(fs::exists(AutoSaveTempFile(root.string(), 1, 2)));
  EXPECT_EQ(TMemIniFile(DeviceIni().string()).ReadString("Save Check", SaveCheckKey(1, 2), "<none>"), "");
  // The other run ends normally: its marker goes, this one's stays.
  other.reset();
  EXPECT_FALSE(fs::exists(RunMarkerFile(root.string())));
  EXPECT_TRUE(fs::exists(RunMarkerFile(root.string(), 2)));
}

// A run that could not write its user folder at its start holds no slot: its AutoSave writes
// nothing another run could take. Once it can write it takes the lowest free slot before its
// first AutoSave, leaving a slot a dead run left for the next start to offer.
TEST_F(RecordingFilesTest, ARunThatCouldNotWriteAtItsStartTakesAFreeSlotBeforeItsFirstAutoSave) {
  const fs::path user = root / "Benutzer";  // not there yet: nothing can be made in it
  files->UserRootPath = user.string();
  files->CheckAutoSaveRecovery();
  EXPECT_FALSE(files->HoldsRunMarker());
  EXPECT_EQ(rx->InstanceSlot, 0);
  Fill(0, 4);
  EXPECT_FALSE(files->AutoSave());
  ASSERT_EQ(hooks.autoSaveFaults.size(), 1u);
  EXPECT_NE(hooks.autoSaveFaults[0].find(AutoSaveTempFile(user.string(), 1)), std::string::npos);
  EXPECT_EQ(Marker(1), "<none>");  // no Save Check key of a slot it does not hold

  // The folder can be written now. A copy of the program starts meanwhile and takes slot 1; a
  // run that died meanwhile left slot 2 with an AutoSave file.
  fs::create_directories(user);
  TQXRecordingFiles copy(session, hooks.Roles());
  copy.UserRootPath = user.string();
  copy.CheckAutoSaveRecovery();
  ASSERT_EQ(copy.InstanceSlot(), 1);
  WriteText(AutoSaveTempFile(user.string(), 1), "the copy's AutoSave");
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  WriteText(RunMarkerFile(user.string(), 2), std::to_string(gone) + "\n");
  WriteText(AutoSaveTempFile(user.string(), 1, 2), "the dead run's AutoSave");

  Fill(0, 2, "M");
  ASSERT_TRUE(files->AutoSave());
  EXPECT_TRUE(files->HoldsRunMarker());
  EXPECT_EQ(files->InstanceSlot(), 3);
  EXPECT_EQ(rx->InstanceSlot, 3);
  EXPECT_EQ(ReadAll(RunMarkerFile(user.string(), 3)), std::to_string(::getpid()) + "\n");
  TQXLogStreamSlot peek;
  ASSERT_TRUE(LogStream_PeekFile(AutoSaveTempFile(user.string(), 1, 3), peek));
  EXPECT_EQ(LogStream_RecordCount(*peek), 6);
  EXPECT_EQ(ReadAll(AutoSaveTempFile(user.string(), 1)), "the copy's AutoSave");
  EXPECT_EQ(ReadAll(AutoSaveTempFile(user.string(), 1, 2)), "the dead run's AutoSave");
  EXPECT_EQ(ReadAll(RunMarkerFile(user.string(), 2)), std::to_string(gone) + "\n");
  EXPECT_EQ(TMemIniFile(DeviceIni().string()).ReadString("Save Check", SaveCheckKey(1, 3), "<none>"), "");
  EXPECT_EQ(hooks.autoSaveFaults.back(), "");  // the fault is taken back
}

}  // namespace
