/*
 * Runs program starts against throwaway folder trees and checks what they leave on disk, in the
 * settings, in the log and in the TStartupResult. The fixture points XDG_DATA_HOME, the global
 * host and the logger at test-owned objects and puts the earlier state back afterwards. A test
 * plants files with Write, calls RunStartupBody with a config and hooks, and may start again in
 * the same tree to see what is kept. That state is process-wide, so fixture tests cannot run side
 * by side in one process. The last two tests check connection texts and wizard answers without the
 * fixture.
 */
#include "StartupLogic.h"

#include "StartupCleanUp.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "QxrFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CRLF line ends, so two files can be compared byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Missing parent folders are made first, because an ofstream does not create them. An existing
// file is replaced, and the temporary stream closes at the end of the statement, so the text is on
// disk before the next line runs.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The flags are spliced in as ready-made XML beside the version, so the caller must pass
// well-formed elements. CleanUpXml(2, "<F>1</F>") gives a CleanUp element holding Version 2 and F
// 1.
std::string CleanUpXml(int version, const std::string& flags = "") {
  return "<?xml version=\"1.0\"?><CleanUp><Version>" + std::to_string(version) + "</Version>" + flags + "</CleanUp>";
}

// A program folder with shipped defaults and an empty $XDG_DATA_HOME, plus a scripted host and a
// memory log sink; the logger is restored afterwards.
struct StartupFixture : ::testing::Test {
  fs::path base, prog, xdg;
  // Stays empty when the variable was not set at all, which TearDown must tell apart from a
  // variable set to an empty text.
  std::optional<std::string> oldXdg;
  TFakeHost host;
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  bool oldEnabled = false;
  int oldLevel = 0;
  // One entry per logger session, in the order of SiSessions(); TearDown relies on the same index
  // meaning the same session.
  std::vector<bool> oldActive;
  // Filled by the hook from Hooks(). The count runs on over several starts within one test, so an
  // unchanged 1 after a second start means the wizard stayed away.
  int wizardRuns = 0;
  std::string wizardRoot, wizardDeviceDir;

  void SetUp() override {
    static int n = 0;
    // The process id separates test programs running at the same time, the counter separates tests
    // within one program. A folder left by an earlier process that had the same id is deleted
    // first.
    base = fs::temp_directory_path() / ("qx_startup_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(base);
    prog = base / "prog";
    xdg = base / "xdg";
    fs::create_directories(prog);
    fs::create_directories(xdg);
    // Used=0 and a port are set on purpose: a device reset turns Used to 1 and drops the port, so
    // an untouched copy and a reset one can be told apart. Baud has to survive both.
    Write(prog / "Geraete/Akku Lader.ini",
          "[Gerät]\r\nHersteller=Acme\r\nUsed=0\r\n[serielle Schnittstelle]\r\nPort=COM3\r\nBaud=9600\r\n");
    Write(prog / "Geraete/Meter.ini", "[Gerät]\r\nUsed=0\r\n");
    Write(prog / "Geraete/~Fragezeichen.jpg", "jpg");
    Write(prog / "Geraete/Telemask/Logger.ini", "[Gerät]\r\nHersteller=Tm\r\n");
    Write(prog / "Templates Desktop/Klein.qxd", "layout");
    Write(prog / "DesktopDefault.qxd", "default layout");
    // The old value must be read before the next line overwrites it.
    if (const char* v = ::getenv("XDG_DATA_HOME")) oldXdg = v;
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    SetHost(&host);
    oldEnabled = Si().Enabled;
    oldLevel = Si().Level;
    // The sessions' switches are noted before a start can change them, as a LogDevice key in the
    // settings does.
    for (auto* s : SiSessions()) oldActive.push_back(s->Active);
    Si().AddSink(sink);
  }
  // The order matters: connections opened by a start may hold a log file below base, so they are
  // dropped before the folder is deleted. The logger's switches are put back after that call, so
  // that it cannot alter the restored values.
  void TearDown() override {
    Si().RemoveSink(sink);
    ApplyLoggingConnections("");
    Si().Enabled = oldEnabled;
    Si().Level = oldLevel;
    // Bounded by the saved list, so sessions added during the test are left as they are and the
    // index stays within oldActive.
    for (size_t i = 0; i < oldActive.size(); ++i) SiSessions()[i]->Active = oldActive[i];
    // The global host pointer refers to a member of this fixture and must be cleared before the
    // fixture is destroyed.
    SetHost(nullptr);
    if (oldXdg) ::setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    // With an error code, a failed delete does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  // The start time is fixed because it ends up in file names. 2013-12-05 09:03:07 becomes
  // "2013_12_5_9_3_7" in the log file's name and "20131205-090307" in the name of a settings file
  // moved aside.
  TStartupConfig Config(bool debug = false) const {
    TStartupConfig c;
    c.ProgramDir = prog.string();
    c.DefaultsDir = FindShippedFolders(prog.string()).Data;
    // Looked up at the call, so Config must run after SetUp has redirected XDG_DATA_HOME; the
    // expected root is then the one from Root().
    c.AppDataDir = GetSpecialFolderPath(CSIDL_APPDATA);
    c.DebugSwitch = debug;
    c.StartTime = EncodeDateTime(2013, 12, 5, 9, 3, 7);
    return c;
  }
  // The wizard answers as a user would: English, a device, AutoSave with backups.
  TStartupHooks Hooks() {
    TStartupHooks h;
    // The lambda holds the fixture's this pointer, so the hooks must not outlive the test.
    h.RunFirstStartWizard = [this](const std::string& root, const std::string& devDir) {
      ++wizardRuns;
      wizardRoot = root;
      wizardDeviceDir = devDir;
      TWizardAnswers a;
      // The index counts from 0 while the stored tag counts from 1: index 1 is saved as Lang Tag
      // 2.
      a.LanguageIndex = 1;
      // Name and maker are joined by a dash with two blanks on each side. The settings store the
      // pair as "Akku Lader;Acme", and the port file uses Acme as section and Akku Lader as key.
      a.DeviceText = "Akku Lader  -  Acme";
      a.PortText = "/dev/ttyUSB0  -  FT232R  -  FTDI";
      a.Backup = true;
      // Given without a closing slash; the settings hold "/home/u/Logs/".
      a.LogFilePath = "/home/u/Logs";
      WriteWizardAnswers(root, a);
    };
    return h;
  }
  fs::path Root() const { return xdg / "Quorvix"; }
};

TEST_F(StartupFixture, FirstStartCreatesFoldersCopiesDefaultsAndRunsWizard) {
  Write(prog / "Geraete/CSV Import/Import.ini", "[Gerät]\r\nHersteller=CSV\r\n");
  // A device folder of another name, planted to show that the copy does not take in every
  // sub-folder.
  Write(prog / "Geraete/Andere/Fremd.ini", "[Gerät]\r\n");
  const TStartupResult r = RunStartupBody(Config(), Hooks());
  ASSERT_EQ(r.UserRootPath, Root().string());
  EXPECT_FALSE(r.Portable);
  EXPECT_EQ(r.RootStatus, "UserRootPath nicht vorhanden ... erstelle Verzeichnis <CSIDL_APPDATA>\\Quorvix");
  for (const char* dir : {"Debug", "Geraete", "Geraete/Telemask", "Geraete/CSV Import", "Templates Desktop",
                          "Templates Grafik"})
    EXPECT_TRUE(fs::is_directory(Root() / dir)) << dir;
  EXPECT_EQ(Slurp(Root() / "Geraete/Akku Lader.ini"), Slurp(prog / "Geraete/Akku Lader.ini"));  // not reset
  EXPECT_TRUE(fs::exists(Root() / "Geraete/~Fragezeichen.jpg"));
  // The Telemask and CSV-import examples come along; no other sub-folder does.
  EXPECT_EQ(Slurp(Root() / "Geraete/Telemask/Logger.ini"), Slurp(prog / "Geraete/Telemask/Logger.ini"));
  EXPECT_EQ(Slurp(Root() / "Geraete/CSV Import/Import.ini"), Slurp(prog / "Geraete/CSV Import/Import.ini"));
  EXPECT_FALSE(fs::exists(Root() / "Geraete/Andere"));
  EXPECT_EQ(Slurp(Root() / "Templates Desktop/Klein.qxd"), "layout");
  EXPECT_EQ(Slurp(Root() / "DesktopDefault.qxd"), "default layout");
  // Settings.xml is missing here too, but a root that has just been created does not count as lost
  // settings. The copied device files therefore keep Used=0.
  EXPECT_FALSE(r.DeviceIniReset);

  EXPECT_TRUE(r.WizardDue);
  EXPECT_EQ(wizardRuns, 1);
  EXPECT_EQ(wizardDeviceDir, Root().string() + "/Geraete");
  TOmniXML_INI s((Root() / "Settings.xml").string(), "Quorvix_Settings");
  EXPECT_EQ(s.ReadInteger("Language", "Lang Tag", 0), 2);
  EXPECT_EQ(s.ReadString("Gerät", "Name", "?"), "Akku Lader;Acme");
  EXPECT_TRUE(s.ReadBool("AutoSave", "AutoSave verwenden", false));
  EXPECT_TRUE(s.ReadBool("AutoSave", "Backup anlegen", false));
  EXPECT_EQ(s.ReadString("Programmeinstellungen", "Pfad für Logdateien", ""), "/home/u/Logs/");
  // The port is stored for the device chosen, though there was no DevicePort.ini yet.
  EXPECT_EQ(TMemIniFile((Root() / "DevicePort.ini").string()).ReadString("Acme", "Akku Lader", ""),
            "/dev/ttyUSB0  -  FT232R  -  FTDI");

  // Next start: the wizard's sections are there, user files are kept.
  Write(Root() / "Geraete/Meter.ini", "mine");
  Write(Root() / "Geraete/Telemask/Logger.ini", "my definition");
  const TStartupResult r2 = RunStartupBody(Config(), Hooks());
  EXPECT_FALSE(r2.WizardDue);
  EXPECT_EQ(wizardRuns, 1);
  EXPECT_EQ(r2.RootStatus, "UserRootPath vorhanden - OK");
  EXPECT_EQ(Slurp(Root() / "Geraete/Meter.ini"), "mine");
  EXPECT_EQ(Slurp(Root() / "Geraete/Telemask/Logger.ini"), "my definition");
}

// Process id of a program that has ended.
pid_t EndedPid() {
  // A real process id is used because a made-up number might belong to a running process.
  const pid_t pid = ::fork();
  // _exit ends the child at once, without running the exit handlers or flushing the buffers it
  // inherited from the test program.
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  // The child has been waited for by now. Without that it would remain as a zombie, and its id
  // would still count as existing.
  return pid;
}

TEST_F(StartupFixture, TemporaryFilesOfInterruptedSavesGoAtTheNextStart) {
  RunStartupBody(Config(), Hooks());  // first start: folders, settings with the recordings folder
  const fs::path logs = base / "Logs";
  {
    TOmniXML_INI ini((Root() / "Settings.xml").string(), "Quorvix_Settings");
    // The wizard's answer points to /home/u/Logs; the recordings folder is moved into the test
    // tree so that the next start sweeps there.
    ini.WriteString("Programmeinstellungen", "Pfad für Logdateien", logs.string() + "/");
    ini.Save();
  }
  // A temporary file carries the id of the process that wrote it. The id of an ended process marks
  // a leftover, while the test's own id marks a save that may still be going on.
  const std::string dead = ".tmp~" + std::to_string(EndedPid());
  const std::string own = ".tmp~" + std::to_string(::getpid());
  // One leftover for each place the sweep has to reach: the recordings folder, the root and the
  // desktop templates.
  const fs::path stale[] = {logs / ("Flug.qxr" + dead), Root() / ("Settings.xml" + dead),
                            Root() / "Templates Desktop" / ("Mein.qxd" + dead)};
  // Near misses that must stay: a finished file, a temporary file of the running process, a suffix
  // that is not a number, an empty suffix, and a real leftover one folder deeper, since the sweep
  // does not descend.
  const fs::path kept[] = {logs / "Flug.qxr", logs / ("Flug.qxr" + own), logs / "Flug.qxr.tmp~x1",
                           logs / "Notiz.tmp~", logs / "Sub" / ("Alt.qxr" + dead)};
  for (const auto& p : stale) Write(p, "half a file");
  for (const auto& p : kept) Write(p, "keep");
  const TStartupResult r = RunStartupBody(Config(), Hooks());
  // The settings' leftover may already go with the start's own save of the settings.
  EXPECT_GE(r.StaleSaveTempsRemoved, 2);
  for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(StartupFixture, ASaveRemovesTheLeftoverOfItsOwnFile) {
  const fs::path dir = base / "rec";
  const std::string dead = ".tmp~" + std::to_string(EndedPid());
  Write(dir / ("a.qxr" + dead), "half");
  Write(dir / ("b.qxr" + dead), "half");
  // This name also begins with "a.qxr" but belongs to the file a.qxr.bak. A cleanup that compared
  // just the beginning of the name would delete it wrongly.
  Write(dir / ("a.qxr.bak" + dead), "half");
  TQXLogMemoryStream s;
  ASSERT_TRUE(LogStream_SaveToFile(s, (dir / "a.qxr").string(), nullptr, {}));
  EXPECT_FALSE(fs::exists(dir / ("a.qxr" + dead)));
  EXPECT_TRUE(fs::exists(dir / ("b.qxr" + dead)));
  EXPECT_TRUE(fs::exists(dir / ("a.qxr.bak" + dead)));
  ASSERT_TRUE(WriteFileAtomic((dir / "b.qxr").string(), "x"));
  EXPECT_FALSE(fs::exists(dir / ("b.qxr" + dead)));
  // Left are a.qxr, b.qxr and the leftover of a.qxr.bak. A fourth entry would mean that a save had
  // left its own temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 3);
}

TEST_F(StartupFixture, SettingsBesideTheProgramMakesItTheRootWithoutCleanUp) {
  Write(prog / "Settings.xml",
        "<?xml version=\"1.0\"?><Quorvix_Settings><Pipe_Logging><Enabled>1</Enabled></Pipe_Logging>"
        "<Language><Lang_Tag>1</Lang_Tag></Language></Quorvix_Settings>");
  // Version 5 with a delete flag would be due for a normal root. DesktopDefault.qxd still being
  // there at the end shows that the portable root skips the cleanup.
  Write(prog / "CleanUp.xml", CleanUpXml(5, "<DeleteFile_DesktopDefault>1</DeleteFile_DesktopDefault>"));
  const TStartupResult r = RunStartupBody(Config(), Hooks());
  EXPECT_TRUE(r.Portable);
  EXPECT_EQ(r.UserRootPath, prog.string());
  EXPECT_EQ(r.LogConnections, "pipe()");
  EXPECT_TRUE(sink->Contains("Start Quorvix ...."));
  EXPECT_TRUE(sink->Contains("kein Cleanup da lokales Verzeichnis verwendet wird (z.B. USB Stick)"));
  EXPECT_FALSE(r.CleanUpDue);
  EXPECT_TRUE(fs::exists(prog / "DesktopDefault.qxd"));
  EXPECT_TRUE(sink->Contains("DesktopDefault.qxd vorhanden"));
  // Source and target are the same folder in this case, so the copy step meets its own files and
  // must leave them alone.
  EXPECT_TRUE(sink->Contains("NO COPY ---> " + (prog / "Geraete/Meter.ini").string() + "   -> VORHANDEN"));
  // A portable start must not leave a folder in the user's data directory.
  EXPECT_FALSE(fs::exists(xdg / "Quorvix"));
  EXPECT_FALSE(r.WizardDue);
  EXPECT_EQ(wizardRuns, 0);
}

TEST_F(StartupFixture, CleanUpRunsOnceAndAgainOnlyForAGreaterVersion) {
  Write(prog / "CleanUp.xml", CleanUpXml(2, "<DeleteFile_DesktopWork>1</DeleteFile_DesktopWork>"));
  // Creates the root as well, so this start finds an existing user folder with a file the cleanup
  // has to delete.
  Write(Root() / "DesktopWork.qxd", "work");
  TStartupResult r = RunStartupBody(Config(), Hooks());
  EXPECT_TRUE(r.CleanUpDue);
  EXPECT_TRUE(r.CleanUpDone);
  EXPECT_FALSE(fs::exists(Root() / "DesktopWork.qxd"));
  // The version is read back from the root's own CleanUp.xml, which is what later starts compare
  // the shipped version with: 2 against 2 does nothing, 1 is ignored, 3 is applied.
  EXPECT_EQ(GetCleanUpVersion(Root().string()), 2);

  // Same version: nothing happens.
  Write(Root() / "DesktopWork.qxd", "work");
  r = RunStartupBody(Config(), Hooks());
  EXPECT_FALSE(r.CleanUpDue);
  EXPECT_TRUE(fs::exists(Root() / "DesktopWork.qxd"));

  // Smaller version: neither copied nor applied.
  Write(prog / "CleanUp.xml", CleanUpXml(1, "<DeleteFile_DesktopWork>1</DeleteFile_DesktopWork>"));
  r = RunStartupBody(Config(), Hooks());
  EXPECT_FALSE(r.CleanUpDue);
  EXPECT_EQ(GetCleanUpVersion(Root().string()), 2);

  // Greater version: copied over and applied.
  Write(prog / "CleanUp.xml", CleanUpXml(3, "<DeleteFile_DesktopWork>1</DeleteFile_DesktopWork>"));
  r = RunStartupBody(Config(), Hooks());
  EXPECT_TRUE(r.CleanUpDone);
  EXPECT_EQ(GetCleanUpVersion(Root().string()), 3);
  // This is the file written before the second start. It outlived the equal and the smaller
  // version, so the third cleanup must have removed it.
  EXPECT_FALSE(fs::exists(Root() / "DesktopWork.qxd"));
}

TEST_F(StartupFixture, CleanUpDeletingSettingsResetsDeviceInisAndRunsWizard) {
  // An earlier start left settings with logging on and a device in use on a port.
  Write(Root() / "Settings.xml",
        "<?xml version=\"1.0\"?><Quorvix_Settings><Pipe_Logging><Enabled>1</Enabled></Pipe_Logging>"
        "<AutoSave><AutoSave_verwenden>1</AutoSave_verwenden></AutoSave></Quorvix_Settings>");
  Write(Root() / "Geraete/Meter.ini",
        "[Gerät]\r\nUsed=0\r\n[serielle Schnittstelle]\r\nPort=COM9\r\n[USB Schnittstelle]\r\nPort=x\r\n");
  Write(Root() / "Geraete/Telemask/Sub.ini", "[Gerät]\r\nUsed=0\r\n");
  Write(prog / "CleanUp.xml", CleanUpXml(1, "<DeleteFile_SettingsXML>1</DeleteFile_SettingsXML>"));
  // Empty hooks: the start has to cope without a wizard function, and WizardDue still reports that
  // one was needed.
  const TStartupResult r = RunStartupBody(Config(), TStartupHooks{});
  EXPECT_TRUE(r.CleanUpDone);
  EXPECT_TRUE(r.DeviceIniReset);
  EXPECT_TRUE(sink->Contains("Keine Settings.xml gefunden -> INI Dateien auf Defaults setzen ..."));
  const TMemIniFile meter((Root() / "Geraete/Meter.ini").string());
  // The cleanup removed the settings from a root that already existed, and that triggers the
  // reset: Used goes from 0 to 1 and the ports of both interface sections disappear.
  EXPECT_EQ(meter.ReadInteger("Gerät", "Used", 0), 1);
  EXPECT_FALSE(meter.ValueExists("serielle Schnittstelle", "Port"));
  EXPECT_FALSE(meter.ValueExists("USB Schnittstelle", "Port"));
  const TMemIniFile copied((Root() / "Geraete/Akku Lader.ini").string());  // copied in step 12, reset in 15
  EXPECT_EQ(copied.ReadInteger("Gerät", "Used", 0), 1);
  // The reset removes the port but leaves the other interface values in place.
  EXPECT_EQ(copied.ReadString("serielle Schnittstelle", "Baud", ""), "9600");
  // The fallback 5 differs from the stored 0, so reading 0 proves that the key is still there.
  // Device files in sub-folders are not reset.
  EXPECT_EQ(TMemIniFile((Root() / "Geraete/Telemask/Sub.ini").string()).ReadInteger("Gerät", "Used", 5), 0);
  EXPECT_TRUE(r.WizardDue);
}

TEST_F(StartupFixture, BrokenSettingsIsReportedAndMovedAside) {
  const std::string broken = "<?xml version=\"1.0\"?>\n<Quorvix_Settings>\n<Debug><a>1</b>";
  Write(Root() / "Settings.xml", broken);
  const TStartupResult r = RunStartupBody(Config(), Hooks());
  EXPECT_EQ(r.SettingsCheckStatus, "Position1");
  ASSERT_FALSE(r.BrokenSettingsFile.empty());
  // The name carries the configured start time, padded with zeros, so the expected text does not
  // depend on the clock.
  EXPECT_EQ(fs::path(r.BrokenSettingsFile).filename().string(), "Settings.xml.broken-20131205-090307");
  EXPECT_EQ(Slurp(r.BrokenSettingsFile), broken);
  ASSERT_EQ(host.shown.size(), 1u);
  const std::string& text = host.shown[0].text;
  // Finding the text at position 0 means that the message starts with it.
  EXPECT_EQ(text.rfind("XML Reading results : ErrorCode : ", 0), 0u) << text;
  for (const char* part : {"\r\nFilePos : ", "\r\nLine : 3", "\r\nLinePos : ", "\r\nReason : ", "\r\nSrcText : <Debug>",
                           "\r\nURL : ", "Settings.xml.broken-20131205-090307"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_TRUE(fs::exists(Root() / "Settings.xml"));  // a fresh one
  EXPECT_TRUE(r.WizardDue);
  EXPECT_EQ(wizardRuns, 1);
}

TEST_F(StartupFixture, DebugSwitchOpensLoggingDialogInsteadOfApplying) {
  // The first round starts without a root, the second finds the settings saved by the first with
  // file logging on. The dialog must open both times, and the stored choice must not be applied
  // beside it.
  for (int round = 0; round < 2; ++round) {
    int shown = 0;
    std::string folder;
    TStartupHooks h;
    h.ShowLoggingDialog = [&](TOmniXML_INI& ini, const std::string& logFolder) {
      ++shown;
      folder = logFolder;
      ini.WriteBool("File Logging", "Enabled", true);
    };
    const TStartupResult r = RunStartupBody(Config(true), h);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(r.LoggingDialogShown);
    EXPECT_EQ(folder, Root().string() + "/Debug");
    EXPECT_TRUE(r.LogConnections.empty());  // the dialog applies its own configuration
    TOmniXML_INI s((Root() / "Settings.xml").string(), "Quorvix_Settings");
    EXPECT_TRUE(s.ReadBool("File Logging", "Enabled", false)) << "the dialog's choice is saved";
  }
}

TEST_F(StartupFixture, F8AfterTheDialogSwitchesTheOutputsOffInTheSavedSettings) {
  TStartupConfig c = Config();
  // With both keys held the dialog comes first and F8 acts on its result. In the reverse order the
  // dialog's choices would switch the outputs on again.
  c.F7Held = true;
  c.F8Held = true;
  TStartupHooks h;
  h.ShowLoggingDialog = [](TOmniXML_INI& ini, const std::string&) {
    ini.WriteBool("File Logging", "Enabled", true);
    ini.WriteBool("Pipe Logging", "Enabled", true);
    ini.WriteInteger("Debug Sessions", "SetLogLevel", 3);
  };
  const TStartupResult r = RunStartupBody(c, h);
  EXPECT_TRUE(r.LoggingDialogShown);
  TOmniXML_INI s((Root() / "Settings.xml").string(), "Quorvix_Settings");
  // The fallback is true, so false can come only from a stored key. That includes TCP, which the
  // dialog never wrote.
  for (const char* sec : {"TCP Logging", "File Logging", "Pipe Logging"})
    EXPECT_FALSE(s.ReadBool(sec, "Enabled", true)) << sec;
  // F8 clears the Enabled keys and leaves the chosen level alone.
  EXPECT_EQ(s.ReadInteger("Debug Sessions", "SetLogLevel", 0), 3);
}

TEST_F(StartupFixture, FileLoggingWritesIntoTheDebugFolder) {
  Write(Root() / "Settings.xml",
        "<?xml version=\"1.0\"?><Quorvix_Settings><File_Logging><Enabled>1</Enabled></File_Logging>"
        "<Debug_Sessions><SetLogLevel>7</SetLogLevel><LogDevice>0</LogDevice></Debug_Sessions></Quorvix_Settings>");
  // Set to a value other than the stored 7, so the check below can tell a kept level from an
  // applied or clamped one.
  Si().Level = 2;
  const TStartupResult r = RunStartupBody(Config(), Hooks());
  const std::string file = Root().string() + "/Debug/2013_12_5_9_3_7 - Logging.lsi";
  EXPECT_EQ(r.LogConnections, "file(filename=\"" + file + "\")");
  EXPECT_TRUE(Si().Enabled);
  EXPECT_EQ(Si().Level, 2) << "a level outside 0..5 keeps the level";
  // LogDevice is stored as 0 and turns its session off; SiCommon has no key in these settings and
  // stays on.
  EXPECT_FALSE(SiDevice->Active);
  EXPECT_TRUE(SiCommon->Active);
  // Drops the file connection first, so that what was logged is in the file before it is read.
  ApplyLoggingConnections("");
  EXPECT_NE(Slurp(file).find("Start Quorvix ...."), std::string::npos);
}

TEST_F(StartupFixture, NoLoggingKeysLeaveTheLoggerOff) {
  // Switched on beforehand, so the final false must come from the start and not from the initial
  // state.
  Si().Enabled = true;
  const TStartupResult r = RunStartupBody(Config(), Hooks());
  EXPECT_EQ(r.LogConnections, "");
  EXPECT_FALSE(Si().Enabled);
}

TEST(StartupLogging, ConnectionStrings) {
  const fs::path dir = fs::temp_directory_path() / ("qx_startup_conn_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "Settings.xml").string();
  const TDateTime t = EncodeDateTime(2013, 12, 5, 9, 3, 7);
  // Just the text is built, so the folder /L does not have to exist. Month, day and time parts are
  // not padded with zeros.
  const std::string filePart = "file(filename=\"/L/2013_12_5_9_3_7 - Logging.lsi\")";
  struct Case {
    std::string body;
    bool pipeDefault;
    std::string want;
  };
  const Case cases[] = {
      {"", false, ""},
      {"", true, "pipe()"},
      {"<TCP_Logging><Enabled>1</Enabled></TCP_Logging><Pipe_Logging><Enabled>1</Enabled></Pipe_Logging>", false,
       "tcp(host=\"127.0.0.1\", port=4228, timeout=30000)"},
      {"<Pipe_Logging><Enabled>1</Enabled></Pipe_Logging><File_Logging><Enabled>1</Enabled></File_Logging>", false,
       "pipe()," + filePart},
      {"<TCP_Logging><Enabled>1</Enabled><Local_TCP_Logging>1</Local_TCP_Logging><Hostname>box</Hostname>"
       "<Port>99</Port><Timeout_ms>5</Timeout_ms></TCP_Logging><File_Logging><Enabled>1</Enabled></File_Logging>",
       false, "tcp(host=\"localhost\", port=99, timeout=5)," + filePart},
      {"<TCP_Logging><Enabled>1</Enabled><Hostname>box</Hostname></TCP_Logging>", false,
       "tcp(host=\"box\", port=4228, timeout=30000)"},
  };
  for (const auto& c : cases) {
    // The same file is overwritten for each row, so it must be written before the next line opens
    // it.
    Write(file, "<?xml version=\"1.0\"?><Quorvix_Settings>" + c.body + "</Quorvix_Settings>");
    const TOmniXML_INI ini(file, "Quorvix_Settings");
    EXPECT_EQ(BuildLoggingConnections(ini, "/L", t, c.pipeDefault), c.want) << c.body;
  }
  fs::remove_all(dir);
}

TEST(StartupWizard, AnswersAndDeviceEntries) {
  const fs::path dir = fs::temp_directory_path() / ("qx_startup_wiz_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Write(dir / "Geraete/Akku.ini", "[Gerät]\r\nHersteller=Acme\r\n");
  Write(dir / "Geraete/Telemask/Logger.ini", "[Gerät]\r\n");
  Write(dir / "DevicePort.ini", "");
  // An entry is the file name without its ending, followed by the maker. Without a Hersteller key
  // the maker reads NO VENDOR. The folder separator stays a backslash in the entry, although the
  // file lies in a real sub-folder on disk.
  EXPECT_EQ(WizardDeviceEntries((dir / "Geraete").string(), {"Akku.ini", "Telemask\\Logger.ini"}),
            (TStringList{"Akku  -  Acme", "Telemask\\Logger  -  NO VENDOR"}));

  TWizardAnswers a;
  a.DeviceText = "Telemask\\Logger  -  NO VENDOR";
  a.PortText = "COM7";
  WriteWizardAnswers(dir.string(), a);
  const TMemIniFile ports((dir / "DevicePort.ini").string());
  EXPECT_EQ(ports.ReadString("NO VENDOR", "Telemask\\Logger", ""), "COM7");
  TOmniXML_INI s((dir / "Settings.xml").string(), "Quorvix_Settings");
  EXPECT_EQ(s.ReadInteger("Language", "Lang Tag", 0), 1);
  // The fallback "?" tells a key stored with an empty value from a key that is absent.
  EXPECT_EQ(s.ReadString("Programmeinstellungen", "Pfad für Logdateien", "?"), "");
  EXPECT_FALSE(s.ReadBool("AutoSave", "Backup anlegen", true));

  a = TWizardAnswers{};  // no device: empty name, ports left alone
  a.PortText = "COM1";
  // The first answers' settings go away, so what is read next can come only from the second call.
  fs::remove(dir / "Settings.xml");
  WriteWizardAnswers(dir.string(), a);
  TOmniXML_INI s2((dir / "Settings.xml").string(), "Quorvix_Settings");
  // The section is written even without a device.
  EXPECT_TRUE(s2.SectionExists("Gerät"));
  EXPECT_EQ(s2.ReadString("Gerät", "Name", "?"), "");
  // Only the section from the first call exists, so COM1 was not stored without a device to belong
  // to.
  EXPECT_EQ(TMemIniFile((dir / "DevicePort.ini").string()).ReadSections().size(), 1u);
  fs::remove_all(dir);
}

}  // namespace
