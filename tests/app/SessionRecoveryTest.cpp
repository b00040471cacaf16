// Sessions about not losing a recording: AutoSave into the temporary file leaves the recording
// changed; a device change the user cancels keeps the old device's records; a run of the program
// killed during a recording (a child process of the test, on the same user folder) is offered
// with every channel at the next start, with its device and AutoSave interval, before any port
// opens; two runs on one user folder keep their AutoSave files and markers apart, also when one
// of them started while the folder could not be written; a user folder that cannot be written is
// said when recording starts.
#include "AkkumatikLines.h"
#include "Akkumatik.h"
#include "DevicePortLogic.h"
#include "ForwardingHost.h"
#include "GlobalSettings_Form.h"
#include "IniFile.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "platform/QtHost.h"
#include "RecordingFiles.h"
#include "SessionFixture.h"
#include "Session.h"
#include "ShutdownSignals.h"
#include "ToolboxFrame.h"
#include "XDisplay.h"

#include <QApplication>
#include <QSpinBox>
#include <QCheckBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kRecoveryText = "nicht normal beendet";
const char* const kChildTest = "SessionRecoveryChild.RunsAsAnotherProgramOnTheFolder";
constexpr int kChildMinutes = 7;

// Message boxes answered as TFakeHost does, noting the port state when the recovery is offered.
struct TRecoveryHost : TFakeHost {
  std::vector<int> portAtOffer;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
    if (text.find(kRecoveryText) != std::string::npos) portAtOffer.push_back(ActiveSession().State().PortStatus);
    return TFakeHost::MessageBox(kind, text, caption, buttons);
  }
};

// The folder's mode holds for this process even when it runs as root: without the capability to
// override it, root may write only where the owner may.
bool HonourFolderModes() {
  if (::geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Another run of the program: this test program started again as the child test, on the folder.
struct TChildProgram {
  pid_t pid = -1;
  fs::path folder;
  std::string role;

  fs::path Ready() const { return folder / ("child-" + role + ".ready"); }
  fs::path Log() const { return folder / ("child-" + role + ".log"); }

  // extra: NAME=value entries replacing what the environment holds.
  void Start(const fs::path& f, const std::string& r, const std::vector<std::string>& extra = {}) {
    folder = f;
    role = r;
    std::vector<std::string> env = xdisplay::EnvironmentWith(extra);
    env.push_back("QX_TEST_USER_FOLDER=" + folder.string());
    env.push_back("QX_CHILD_ROLE=" + role);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string filter = std::string("--gtest_filter=") + kChildTest;
    char* argv[] = {exe.data(), filter.data(), nullptr};
    // The end signals as a program started from a desktop gets them (not ignored).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string log = Log().string();
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (posix_spawn(&pid, exe.c_str(), &fa, &attr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
  }
  // Waits until the child recorded and AutoSave wrote (it says so in its ready file).
  bool WaitReady(int seconds = 90) const {
    for (int i = 0; i < seconds * 20; ++i) {
      if (fs::exists(Ready())) return true;
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits until the child's output holds the text.
  bool WaitOutput(const std::string& text, int seconds = 90) const {
    for (int i = 0; i < seconds * 20; ++i) {
      if (session::ReadText(Log()).find(text) != std::string::npos) return true;
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Lines of the ready file: slot, records of channel 1 and 2, the AutoSave file of channel 1.
  std::vector<std::string> ReadyLines() const {
    std::vector<std::string> lines;
    std::istringstream in(session::ReadText(Ready()));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  // Sends the child a signal; its exit status, -1 when it did not end within `seconds`.
  int Signal(int sig, int seconds) {
    ::kill(pid, sig);
    return WaitForEnd(seconds);
  }
  // Asks the child to close its window as a user does; its exit status.
  int Close(int seconds = 60) {
    std::ofstream(folder / ("child-" + role + ".close")) << "close\n";
    return WaitForEnd(seconds);
  }
  // The child's exit status once it ended; killed and -1 when it did not end within `seconds`.
  int WaitForEnd(int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Kill();
    return -1;
  }
  ~TChildProgram() { Kill(); }
};

class SessionRecoveryBase : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_recovery"; }
  std::vector<std::string> DeviceFiles() const override { return {"Akkumatik", "NMEA 0183"}; }
  // The host the window runs on (its message boxes, file choosers and timers).
  TFakeHost& Box() { return ProgramHost(); }

  // AutoSave switched on with the interval, through the settings dialog.
  void SetAutoSave(int minutes) {
    app->SettingsDialogs().CreateGlobalSettings();
    TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
    ASSERT_NE(dlg, nullptr);
    dlg->Ini = SettingsFile.get();
    dlg->LoadControls();
    dlg->AutoSave_Use->setChecked(true);
    dlg->AutoSave_Minutes->setValue(minutes);
    dlg->ButtonOKClick();
    ASSERT_TRUE(GlobalSettings().AutoSave_Use);
    ASSERT_EQ(GlobalSettings().AutoSave_Minutes, minutes);
  }
  // The Akkumatik on the pseudo-terminal: firmware answered, lines of both outputs recorded.
  void RecordBothOutputs(int lines = 6) {
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
    Bytes text;
    for (int i = 1; i <= lines; ++i) text += AkkumatikLine122('1', i) + AkkumatikLine122('2', i);
    ASSERT_TRUE(pty.Send(text));
    ASSERT_TRUE(WaitRecords(0, lines, 100));
    ASSERT_TRUE(WaitRecords(1, lines, 100));
  }
  // Lets the AutoSave interval pass (the timers are the host's) and the background write end.
  void LetAutoSaveRun() {
    Box().Advance(GlobalSettings().AutoSave_Minutes * 60000);
    app->Files().WaitAutoSave();
  }
  std::string Caption() const { return form->windowTitle().toStdString(); }
  std::vector<std::string> RecoveryOffers() {
    std::vector<std::string> out;
    for (const auto& m : Box().shown)
      if (m.text.find(kRecoveryText) != std::string::npos) out.push_back(m.text);
    return out;
  }
  static int Records(int channel) { return RecordCount(*ActiveSession().Stream(channel)); }
  // Both channels offered with the records the other run reported, and restored with them.
  void ExpectBothChannelsOfferedAndRestored(const std::string& records1, const std::string& records2) {
    const std::vector<std::string> offers = RecoveryOffers();
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_NE(offers[0].find("Datensätze: " + records1), std::string::npos) << offers[0];
    EXPECT_NE(offers[1].find("Datensätze: " + records2), std::string::npos) << offers[1];
    EXPECT_EQ(std::to_string(Records(0)), records1);
    EXPECT_EQ(std::to_string(Records(1)), records2);
  }

  PtyPair pty;
};

// ---------------------------------------------------------------------------------------------
// The other program the tests start: records both Akkumatik outputs with AutoSave every 7
// minutes, lets AutoSave run, says so, and waits to be killed or to be closed. In the role
// "readonly" it starts on a folder it cannot write and waits, recording, until the folder can be
// written before AutoSave runs.

const char* const kReadOnlyRole = "readonly";
const char* const kRecordingOnReadOnly = "recording on the read-only folder";

const char* const kSignalRole = "signal";
const char* const kOwnFile = "eigene_k2.qxr";
// Under an X server with a window manager: the start's recovery offers come as real boxes (the
// recordings taken back), the window is closed as a user does once the manager framed it.
const char* const kPlacementRole = "placement";

// The recovery offer as a real box, answered "Ja" once it is up; everything else as the test's host.
struct TRealOfferHost : TForwardingHost {
  using TForwardingHost::TForwardingHost;
  int offers = 0;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
    if (text.find(kRecoveryText) == std::string::npos) return inner_.MessageBox(kind, text, caption, buttons);
    ++offers;
    QTimer::singleShot(200, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(QMessageBox::Yes);
    });
    return TQtHost().MessageBox(kind, text, caption, buttons);
  }
};

class SessionRecoveryChild : public SessionRecoveryBase {
 protected:
  // In the role "signal" (AutoSave off): both outputs recorded, channel 2 saved into a file of its
  // own and recorded on, then the program waits in its main loop, watching for the system's end.
  // Its exit status is that of the main loop.
  void EndedBySignal() {
    RecordBothOutputs();
    ASSERT_FALSE(HasFatalFailure());
    PickChannel(1);
    SaveAs(kOwnFile);
    Bytes more;
    for (int i = 20; i < 23; ++i) more += AkkumatikLine122('1', i) + AkkumatikLine122('2', i);
    const int before[2] = {Records(0), Records(1)};
    ASSERT_TRUE(pty.Send(more));
    ASSERT_TRUE(WaitRecords(0, before[0] + 3, 100));
    ASSERT_TRUE(WaitRecords(1, before[1] + 3, 100));
    ASSERT_TRUE(ActiveSession().Stream(1)->Info.Modified);
    app->WatchSystemEnd();
    {
      std::ofstream ready(root / "child-signal.ready.tmp");
      ready << app->Files().InstanceSlot() << "\n"
            << Records(0) << "\n"
            << Records(1) << "\n"
            << (root / "Logs" / kOwnFile).string() << "\n";
    }
    fs::rename(root / "child-signal.ready.tmp", root / "child-signal.ready");
    const int status = RunMainLoop();
    const bool failed = HasFailure();
    CloseWindow();
    std::_Exit(failed ? 1 : status);
  }

  static bool PlacementRole() {
    const char* role = std::getenv("QX_CHILD_ROLE");
    return role && std::string(role) == kPlacementRole && GivenUserFolder();
  }
  TFakeHost& ProgramHost() override { return PlacementRole() ? offerHost : TSessionFixture::ProgramHost(); }
  // The window framed by the manager, then closed as a user does, declining to save what was
  // taken back; the place stored at the close is what the parent test reads.
  void PlacedAndClosed() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->windowHandle() && form->windowHandle()->frameMargins().top() > 0; },
                                20000))
        << "the window manager framed no main window";
    QTest::qWait(500);
    std::cout << "offers: " << offerHost.offers << std::endl;
    host.answers.assign(20, mrNo);
    EXPECT_TRUE(form->FormClose());
    const bool failed = HasFailure();
    CloseWindow();
    std::_Exit(failed ? 1 : 0);
  }
  TRealOfferHost offerHost{host};

  static bool ReadOnlyRole() {
    const char* role = std::getenv("QX_CHILD_ROLE");
    return role && std::string(role) == kReadOnlyRole && GivenUserFolder();
  }
  void BeforeWindow() override {
    if (ReadOnlyRole()) {
      ASSERT_TRUE(HonourFolderModes());
    }
    SessionRecoveryBase::BeforeWindow();
  }
};

TEST_F(SessionRecoveryChild, RunsAsAnotherProgramOnTheFolder) {
  const char* role = std::getenv("QX_CHILD_ROLE");
  if (!role || !GivenUserFolder()) GTEST_SKIP() << "started by the recovery sessions as a program of its own";
  if (std::string(role) == kPlacementRole) {
    PlacedAndClosed();
    return;
  }
  ChooseDevice("Akkumatik");
  if (std::string(role) == kSignalRole) {
    EndedBySignal();
    return;
  }
  SetAutoSave(kChildMinutes);
  RecordBothOutputs();
  ASSERT_FALSE(HasFatalFailure());
  if (ReadOnlyRole()) {
    ASSERT_FALSE(app->Files().HoldsRunMarker());
    std::cout << kRecordingOnReadOnly << std::endl;
    const fs::path writable = root / (std::string("child-") + role + ".writable");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(writable); }, 180000));
  }
  app->DeviceDialog()->Button_OKClick();  // the port is stored
  LetAutoSaveRun();
  ASSERT_TRUE(fs::exists(app->Files().TempFile(0)));
  {
    std::ofstream ready(root / (std::string("child-") + role + ".ready.tmp"));
    ready << app->Files().InstanceSlot() << "\n"
          << Records(0) << "\n"
          << Records(1) << "\n"
          << app->Files().TempFile(0) << "\n";
  }
  fs::rename(root / (std::string("child-") + role + ".ready.tmp"), root / (std::string("child-") + role + ".ready"));
  const fs::path close = root / (std::string("child-") + role + ".close");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(close); }, 180000));
  // Closed as a user does: the recording is not saved.
  Box().answers.assign(20, mrNo);
  EXPECT_TRUE(form->FormClose());
  const bool failed = HasFailure();
  CloseWindow();
  std::_Exit(failed ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// AutoSave and the changed mark

class SessionAutoSave : public SessionRecoveryBase {
 protected:
  void SetUp() override {
    SessionRecoveryBase::SetUp();
    if (HasFatalFailure()) return;
    ChooseDevice("Akkumatik");
    SetAutoSave(5);
  }
};

TEST_F(SessionAutoSave, IntoTheTemporaryFileTheRecordingStaysChangedIntoItsOwnFileItIsSaved) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "with a file name" : "without a file name");
    RecordBothOutputs();
    ASSERT_FALSE(HasFatalFailure());
    if (named) {
      for (int ch : {1, 0}) {
        PickChannel(ch);
        SaveAs("aufzeichnung_k" + std::to_string(ch + 1) + ".qxr");
      }
      // More records after the save.
      const int was = Records(1);
      ASSERT_TRUE(pty.Send(AkkumatikLine122('1', 30) + AkkumatikLine122('2', 30)));
      ASSERT_TRUE(WaitRecords(1, was + 1, 100));
      ASSERT_NE(Caption().find(" *"), std::string::npos);
    }
    StopRecording();
    LetAutoSaveRun();
    if (!named) {
      // Only a copy in the temporary file: still changed, the question stays.
      EXPECT_TRUE(fs::exists(app->Files().TempFile(0)));
      EXPECT_TRUE(fs::exists(app->Files().TempFile(1)));  // every channel with records, not only the one shown
      EXPECT_NE(Caption().find(" *"), std::string::npos) << Caption();
      Box().shown.clear();
      Box().answers = {mrCancel};
      EXPECT_FALSE(form->FormClose());  // the question comes, Cancel keeps the program
      EXPECT_EQ(SaveQuestions().size(), 1u);
      Box().shown.clear();
      PickDevice("NMEA 0183", {mrCancel});
      EXPECT_EQ(SaveQuestions().size(), 1u);
      EXPECT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
      // Saved by the user: the temporary copy goes.
      PickChannel(0);
      SaveAs("gesichert.qxr");
      EXPECT_FALSE(fs::exists(app->Files().TempFile(0)));
      PickChannel(1);
      SaveAs("gesichert2.qxr");
    } else {
      // A save into the recordings' own files: nothing left to ask.
      EXPECT_EQ(Caption().find(" *"), std::string::npos) << Caption();
      for (int ch : {0, 1}) EXPECT_FALSE(ActiveSession().Stream(ch)->Info.Modified) << ch;
      TQXLogStreamSlot peek;
      ASSERT_TRUE(LogStream_PeekFile(ActiveSession().Stream(1)->Info.FileName, peek));
      EXPECT_EQ(LogStream_RecordCount(*peek), Records(1));
      Box().shown.clear();
      PickDevice("NMEA 0183", {});
      EXPECT_EQ(SaveQuestions().size(), 0u);
      EXPECT_EQ(ActiveSession().Device()->DeviceName, "NMEA 0183");
      Box().answers = {mrCancel};
      EXPECT_TRUE(form->FormClose());
      EXPECT_EQ(SaveQuestions().size(), 0u);
    }
  }
}

// "Abbrechen" at the offer to save a channel, also after "Nein" for the one before: the old
// device stays with every record; never its records under the new device. Each channel is asked
// once.
TEST_F(SessionAutoSave, ACancelledSaveQuestionKeepsTheDeviceWithItsRecords) {
  struct Case {
    const char* what;
    std::deque<int> answers;
  };
  const Case cases[] = {
      {"Abbrechen for channel 1", {mrCancel}},
      {"Nein for channel 1, then Abbrechen for channel 2", {mrNo, mrCancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (ActiveSession().Device()->DeviceName != "Akkumatik") ChooseDevice("Akkumatik");
    RecordBothOutputs();
    ASSERT_FALSE(HasFatalFailure());
    StopRecording();
    const int before[2] = {Records(0), Records(1)};
    Box().shown.clear();
    PickDevice("NMEA 0183", c.answers);
    EXPECT_EQ(SaveQuestions().size(), c.answers.size());
    EXPECT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
    EXPECT_EQ(app->DeviceDialog()->DeviceComboBox->currentText().toStdString().rfind("Akkumatik;", 0), 0u);
    for (int ch : {0, 1}) {
      EXPECT_EQ(Records(ch), before[ch]) << "channel " << ch + 1;
      EXPECT_TRUE(ActiveSession().Stream(ch)->Info.Modified) << "channel " << ch + 1;
    }
    // A save stores them as the Akkumatik's.
    PickChannel(1);
    const std::string file = SaveAs("behalten.qxr");
    TQXLogStreamSlot peek;
    ASSERT_TRUE(LogStream_PeekFile(file, peek));
    EXPECT_EQ(peek->Info.DeviceName, "Akkumatik");
    for (int ch : {0, 1}) ActiveSession().Stream(ch)->Info.SetModified(false);
  }
}

// ---------------------------------------------------------------------------------------------
// A run killed during a recording

enum class TMarkerPid { Gone, OtherProcess };

class SessionKilledRun : public SessionRecoveryBase, public ::testing::WithParamInterface<TMarkerPid> {
 protected:
  void BeforeWindow() override {
    SessionRecoveryBase::BeforeWindow();
    child.Start(root, "kill");
    ASSERT_TRUE(child.WaitReady()) << session::ReadText(child.Log());
    ready = child.ReadyLines();
    ASSERT_EQ(ready.size(), 4u);
    child.Kill();
    if (GetParam() == TMarkerPid::OtherProcess) {
      // After a reboot the dead run's process id belongs to some other process.
      other = ::fork();
      if (other == 0) {
        ::pause();
        ::_exit(0);
      }
      std::ofstream(RunMarkerFile(root.string(), std::stoi(ready[0]))) << other << "\n";
    }
    // The stored port opens at start: this test's pseudo-terminal.
    const std::string vendor = TMemIniFile((root / "Geraete" / "Akkumatik.ini").string()).ReadString("Gerät", "Hersteller", "");
    TMemIniFile ports((root / "DevicePort.ini").string());
    ports.WriteString(vendor, "Akkumatik", pty.name);
    ASSERT_TRUE(ports.SaveToFile((root / "DevicePort.ini").string()));
    TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
    ASSERT_TRUE(settings.Active());
    settings.WriteBool("Programmeinstellungen", "AutoOpenPortAfterStart", true);
    ASSERT_TRUE(settings.Save());
  }
  void TearDown() override {
    if (other > 0) {
      ::kill(other, SIGKILL);
      ::waitpid(other, nullptr, 0);
    }
    SessionRecoveryBase::TearDown();
  }
  TFakeHost& ProgramHost() override { return recoveryHost; }
  TRecoveryHost recoveryHost;
  TChildProgram child;
  std::vector<std::string> ready;
  pid_t other = -1;
};

TEST_P(SessionKilledRun, EveryChannelIsOfferedWithTheDeviceAndIntervalBeforeThePortOpens) {
  // Both channels offered (answered Yes) and restored.
  ASSERT_NO_FATAL_FAILURE(ExpectBothChannelsOfferedAndRestored(ready[1], ready[2]));
  // The device and interval chosen in the killed run.
  EXPECT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
  EXPECT_EQ(GlobalSettings().AutoSave_Minutes, kChildMinutes);
  EXPECT_TRUE(GlobalSettings().AutoSave_Use);
  // Offered before the port opened; opened after.
  EXPECT_EQ(recoveryHost.portAtOffer, (std::vector<int>{0, 0}));
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
  // The restored recordings are not saved anywhere the user chose: the question comes, and the
  // kept files are never written again.
  for (int ch : {0, 1}) {
    EXPECT_TRUE(ActiveSession().Stream(ch)->Info.Modified) << ch;
    EXPECT_TRUE(ActiveSession().Stream(ch)->Info.FileName.empty()) << ch;
  }
  EXPECT_NE(Caption().find(" *"), std::string::npos);
  // This run holds its marker: another run started now on the folder takes the next slot and
  // offers nothing.
  TQXRecordingFiles second(app->Session());
  second.UserRootPath = root.string();
  second.CheckAutoSaveRecovery();
  EXPECT_EQ(second.InstanceSlot(), app->Files().InstanceSlot() + 1);
  EXPECT_EQ(RecoveryOffers().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Marker, SessionKilledRun, ::testing::Values(TMarkerPid::Gone, TMarkerPid::OtherProcess),
                         [](const auto& info) { return info.param == TMarkerPid::Gone ? "PidGone" : "PidOfAnotherProcess"; });

// ---------------------------------------------------------------------------------------------
// A run ended by the system (SIGTERM at a shutdown, SIGHUP at a logout, SIGINT) during a recording

class SessionSignalledRun : public SessionRecoveryBase, public ::testing::WithParamInterface<int> {
 protected:
  void BeforeWindow() override {
    SessionRecoveryBase::BeforeWindow();
    child.Start(root, kSignalRole);
    ASSERT_TRUE(child.WaitReady()) << session::ReadText(child.Log());
    ready = child.ReadyLines();
    ASSERT_EQ(ready.size(), 4u);
    ownBefore = session::ReadText(ready[3]);
    ASSERT_FALSE(ownBefore.empty());
    status = child.Signal(GetParam(), 15);
    // What the run left, before this start writes anything.
    TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
    settingsWritten = settings.Active() && settings.ReadInteger("Fenster Einstellungen", "Width", 0) > 0;
    markerLeft = fs::exists(RunMarkerFile(root.string(), std::stoi(ready[0])));
  }
  TFakeHost& ProgramHost() override { return recoveryHost; }
  TRecoveryHost recoveryHost;
  TChildProgram child;
  std::vector<std::string> ready;
  std::string ownBefore;
  int status = -1;
  bool settingsWritten = false, markerLeft = false;
};

TEST_P(SessionSignalledRun, EndsAtOnceWritingWhatWasUnsavedForTheNextStart) {
  EXPECT_EQ(status, 0) << session::ReadText(child.Log());
  EXPECT_TRUE(settingsWritten);
  EXPECT_TRUE(markerLeft);
  // The recording with a file of its own: the file as the user saved it.
  EXPECT_EQ(session::ReadText(ready[3]), ownBefore) << "the user's own file was written";
  // Both channels offered with every record received, and restored.
  ASSERT_NO_FATAL_FAILURE(ExpectBothChannelsOfferedAndRestored(ready[1], ready[2]));
}

INSTANTIATE_TEST_SUITE_P(Signal, SessionSignalledRun, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                           return info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP" : "SIGINT";
                         });

// ---------------------------------------------------------------------------------------------
// A shutdown signal while a question is open or one of the program's waits runs

// The window's host, whose save question can be a real modal box and whose waits can run the
// event loop; everything else as the test's host answers it.
class TSignalHost : public TForwardingHost {
 public:
  using TForwardingHost::TForwardingHost;
  void Delay(int ms) override {
    if (!waitsRunEvents) return inner_.Delay(ms);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
    const bool note = realNote && text.rfind("Hinweis: Wechsel auf", 0) == 0;
    if (note) realNote = false;
    if (!note && (!realSaveQuestion || text.find("speichern ?") == std::string::npos))
      return inner_.MessageBox(kind, text, caption, buttons);
    realSaveQuestion = false;
    QTimer::singleShot(30, [] { ::raise(SIGTERM); });
    const int answer = TQtHost().MessageBox(kind, text, caption, buttons);
    // What the code that asked finds when the box returns.
    deviceAtReturn = ActiveSession().Device() ? ActiveSession().Device()->DeviceName : "";
    return answer;
  }

  bool realSaveQuestion = false;
  bool realNote = false;  // the note of an open that changes the device
  bool waitsRunEvents = false;
  std::string deviceAtReturn;
};

class SessionSignalDuringQuestion : public SessionAutoSave {
 protected:
  TFakeHost& ProgramHost() override { return signalHost; }
  void SetUp() override {
    SessionAutoSave::SetUp();
    if (HasFatalFailure()) return;
    RecordBothOutputs();
    ASSERT_FALSE(HasFatalFailure());
    StopRecording();
    for (int ch : {0, 1}) fs::remove(app->Files().TempFile(ch));
    app->WatchSystemEnd();
    StopModalGuard();  // the signal closes the real boxes
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    ASSERT_NE(now.sa_handler, SIG_DFL) << "SIGTERM would end the test program";
    ASSERT_TRUE(form->isVisible());
  }
  // Waits until the end ran: the window is gone; the recovery files of both channels hold every
  // record received.
  void ExpectEndedWithRecoveryFiles() {
    const int records[2] = {Records(0), Records(1)};
    const std::string files[2] = {app->Files().TempFile(0), app->Files().TempFile(1)};
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return form.isNull();
    }, 5000)) << "the program did not end";
    for (int ch : {0, 1}) {
      TQXLogStreamSlot peek;
      ASSERT_TRUE(LogStream_PeekFile(files[ch], peek)) << ch;
      EXPECT_EQ(LogStream_RecordCount(*peek), records[ch]) << ch;
    }
  }
  // "Öffnen" of an NMEA 0183 recording, SIGTERM while its note is open.
  void SignalDuringTheNoteOfAnOpen() {
    TQXLogMemoryStream other;
    other.Info.DeviceName = "NMEA 0183";
    other.Info.DeviceType = DeviceNameToType("NMEA 0183");
    LogStream_WriteHeader(other, nullptr, "V1", {});
    const std::string file = (root / "Flug.qxr").string();
    ASSERT_TRUE(LogStream_SaveToFile(other, file));
    signalHost.realNote = true;
    Open(file);
    EXPECT_FALSE(signalHost.realNote) << "no note";
    EXPECT_EQ(signalHost.deviceAtReturn, "Akkumatik");
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik") << "the open went on";
    for (int ch : {0, 1}) EXPECT_TRUE(ActiveSession().Stream(ch)->Info.Modified) << ch;
    ExpectEndedWithRecoveryFiles();
  }
  TSignalHost signalHost{host};
};

// SIGTERM while a device change's save question is open: the box answers "Abbrechen", and the
// code that asked finds the device, its records and the window still there; the device change is
// cancelled. Only then, from the main loop, the program ends.
TEST_F(SessionSignalDuringQuestion, TheBoxAnswersCancelAndTheEndWaitsForItsCaller) {
  signalHost.realSaveQuestion = true;
  PickDevice("NMEA 0183", {});
  EXPECT_FALSE(signalHost.realSaveQuestion) << "no save question";
  EXPECT_EQ(signalHost.deviceAtReturn, "Akkumatik");
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible()) << "ended inside the box";
  EXPECT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
  EXPECT_EQ(app->DeviceDialog()->DeviceComboBox->currentText().toStdString().rfind("Akkumatik;", 0), 0u);
  for (int ch : {0, 1}) EXPECT_TRUE(ActiveSession().Stream(ch)->Info.Modified) << ch;
  ExpectEndedWithRecoveryFiles();
}

// SIGTERM while the note of "Öffnen" (another device's recording) is open, with and without an
// AutoSave copy written before: the recordings go into the recovery files at the signal, the open
// that asked is given up (no save question answered "Nein" unseen), and the end leaves every record
// for the next start.
TEST_F(SessionSignalDuringQuestion, ASignalDuringTheNoteOfAnOpenKeepsEveryRecord) {
  // A copy written by AutoSave, then more records after it (the timers are the test host's).
  host.Advance(GlobalSettings().AutoSave_Minutes * 60000);
  app->Files().WaitAutoSave();
  ASSERT_TRUE(fs::exists(app->Files().TempFile(0)));
  RecordBothOutputs(3);
  ASSERT_FALSE(HasFatalFailure());
  StopRecording();
  SignalDuringTheNoteOfAnOpen();
}

TEST_F(SessionSignalDuringQuestion, ASignalDuringTheNoteOfAnOpenWritesTheRecoveryFiles) {
  ASSERT_FALSE(fs::exists(app->Files().TempFile(0)));
  SignalDuringTheNoteOfAnOpen();
}

// SIGTERM during one of the program's waits: the wait runs out and its caller goes on with the
// device and the window; the end comes after, from the main loop.
TEST_F(SessionSignalDuringQuestion, ASignalDuringAWaitEndsAfterTheWaitsCallerReturned) {
  signalHost.waitsRunEvents = true;
  bool callerWentOn = false, visibleAfterWait = false;
  std::string deviceAfterWait;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(30, [] { ::raise(SIGTERM); });
    Delay(300);
    deviceAfterWait = ActiveSession().Device() ? ActiveSession().Device()->DeviceName : "";
    visibleAfterWait = !form.isNull() && form->isVisible();
    callerWentOn = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return callerWentOn; }, 5000));
  EXPECT_EQ(deviceAfterWait, "Akkumatik");
  EXPECT_TRUE(visibleAfterWait) << "ended inside the wait";
  ExpectEndedWithRecoveryFiles();
}

// The session manager's request before a logout. Without interaction the unsaved recordings go into
// the temporary files and the program goes on; with it the questions come: "Abbrechen" cancels
// the logout with nothing released, "Ja" and "Nein" let it go on, and the close that follows asks
// nothing again: a "Ja" channel is saved again with what it received since, the "Nein" channel
// goes into its temporary file.
TEST_F(SessionAutoSave, TheSessionManagersRequestWithAndWithoutInteraction) {
  RecordBothOutputs();
  ASSERT_FALSE(HasFatalFailure());
  for (int ch : {0, 1}) fs::remove(app->Files().TempFile(ch));
  Box().shown.clear();

  EXPECT_TRUE(form->CommitSessionData(false));
  EXPECT_EQ(Box().shown.size(), 0u) << Box().shown[0].text;
  for (int ch : {0, 1}) {
    TQXLogStreamSlot peek;
    ASSERT_TRUE(LogStream_PeekFile(app->Files().TempFile(ch), peek)) << ch;
    EXPECT_EQ(LogStream_RecordCount(*peek), Records(ch)) << ch;
    EXPECT_TRUE(ActiveSession().Stream(ch)->Info.Modified) << ch;
  }
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
  // The program goes on: a normal end later takes the run's marker away.
  EXPECT_FALSE(app->Files().KeepsRunMarker());

  QPointer<TQXToolboxFrame> toolbox = form->findChild<TQXToolboxFrame*>();
  ASSERT_FALSE(toolbox.isNull());
  Box().answers = {mrCancel};
  EXPECT_FALSE(form->CommitSessionData(true));
  EXPECT_EQ(SaveQuestions().size(), 1u);
  ASSERT_FALSE(toolbox.isNull());
  EXPECT_FALSE(toolbox->Released());
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);

  const std::string own = (root / "Logs" / "abmelden_k1.qxr").string();
  // The device's folder there, so that only the two questions come.
  fs::create_directories(root / "Logs" / "Akkumatik");
  Box().shown.clear();
  Box().answers = {mrYes, mrNo};
  Box().fileAnswers = {own};
  EXPECT_TRUE(form->CommitSessionData(true));
  Box().fileAnswers.clear();
  EXPECT_EQ(SaveQuestions().size(), 2u);
  // Records after the questions, then the close.
  const int before[2] = {Records(0), Records(1)};
  ASSERT_TRUE(pty.Send(AkkumatikLine122('1', 40) + AkkumatikLine122('2', 40)));
  ASSERT_TRUE(WaitRecords(0, before[0] + 1, 100));
  ASSERT_TRUE(WaitRecords(1, before[1] + 1, 100));
  const int records[2] = {Records(0), Records(1)};
  fs::remove(app->Files().TempFile(1));
  Box().shown.clear();
  Box().answers = {mrCancel, mrCancel};
  EXPECT_TRUE(form->FormClose());
  EXPECT_EQ(Box().shown.size(), 0u) << Box().shown[0].text;
  TQXLogStreamSlot saved, temp;
  ASSERT_TRUE(LogStream_PeekFile(own, saved));
  EXPECT_EQ(LogStream_RecordCount(*saved), records[0]);
  ASSERT_TRUE(LogStream_PeekFile(app->Files().TempFile(1), temp));
  EXPECT_EQ(LogStream_RecordCount(*temp), records[1]);
  // The channel left in its temporary file is offered at the next start.
  EXPECT_TRUE(app->Files().KeepsRunMarker());
}

// ---------------------------------------------------------------------------------------------
// Two runs on one user folder: one killed, the other closed normally (before the next start, or
// still running while it starts).

enum class TOtherRun { ClosedBefore, StillRunning };

class SessionTwoRuns : public SessionRecoveryBase, public ::testing::WithParamInterface<TOtherRun> {
 protected:
  void BeforeWindow() override {
    SessionRecoveryBase::BeforeWindow();
    killed.Start(root, "kill");
    closed.Start(root, "close");
    ASSERT_TRUE(killed.WaitReady()) << session::ReadText(killed.Log());
    ASSERT_TRUE(closed.WaitReady()) << session::ReadText(closed.Log());
    killedReady = killed.ReadyLines();
    closedReady = closed.ReadyLines();
    ASSERT_EQ(killedReady.size(), 4u);
    ASSERT_EQ(closedReady.size(), 4u);
    killed.Kill();
    if (GetParam() == TOtherRun::ClosedBefore) {
      ASSERT_EQ(closed.Close(), 0) << session::ReadText(closed.Log());
    }
  }
  TChildProgram killed, closed;
  std::vector<std::string> killedReady, closedReady;
};

TEST_P(SessionTwoRuns, TheKilledRunIsOfferedAndTheOtherKeepsItsFiles) {
  // Each run had AutoSave files and a marker of its own.
  EXPECT_NE(killedReady[0], closedReady[0]);
  EXPECT_NE(killedReady[3], closedReady[3]);
  // The killed run's two channels are offered, nothing of the other.
  const std::vector<std::string> offers = RecoveryOffers();
  ASSERT_EQ(offers.size(), 2u);
  const std::string killedPart = "QX_AutoSave_Recovery_" + InstancePart(std::stoi(killedReady[0]));
  for (const std::string& o : offers) EXPECT_NE(o.find(killedPart + "K"), std::string::npos) << o;
  EXPECT_NE(offers[0].find("Datensätze: " + killedReady[1]), std::string::npos) << offers[0];
  EXPECT_EQ(std::to_string(Records(0)), killedReady[1]);
  EXPECT_EQ(std::to_string(Records(1)), killedReady[2]);
  if (GetParam() == TOtherRun::StillRunning) {
    // The running one's AutoSave file stays where it writes it; then it closes normally.
    EXPECT_TRUE(fs::exists(closedReady[3]));
    EXPECT_NE(app->Files().InstanceSlot(), std::stoi(closedReady[0]));
    ASSERT_EQ(closed.Close(), 0) << session::ReadText(closed.Log());
  }
  // The closed run took its marker away; the files both runs wrote are whole.
  if (app->Files().InstanceSlot() != std::stoi(closedReady[0])) {
    EXPECT_FALSE(fs::exists(RunMarkerFile(root.string(), std::stoi(closedReady[0]))));
  }
  TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
  ASSERT_TRUE(settings.Active()) << settings.Logging();
  EXPECT_EQ(settings.ReadInteger("AutoSave", "Minuten", 0), kChildMinutes);
  EXPECT_EQ(TextBeforeSemicolon(settings.ReadString("Gerät", "Name", "")), "Akkumatik");
  const std::string vendor = TMemIniFile((root / "Geraete" / "Akkumatik.ini").string()).ReadString("Gerät", "Hersteller", "");
  EXPECT_TRUE(TMemIniFile((root / "DevicePort.ini").string()).ValueExists(vendor, "Akkumatik"));
  TMemIniFile device((root / "Geraete" / "Akkumatik.ini").string());
  EXPECT_EQ(device.ReadString("Gerät", "Hersteller", ""), vendor);
  for (const auto& r : {killedReady, closedReady})
    for (int n : {1, 2}) {
      const std::string key = SaveCheckKey(n, std::stoi(r[0]));
      EXPECT_TRUE(device.ValueExists(kSaveCheckSection, key)) << key;
      EXPECT_EQ(device.ReadString(kSaveCheckSection, key, "?"), "") << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Other, SessionTwoRuns, ::testing::Values(TOtherRun::ClosedBefore, TOtherRun::StillRunning),
                         [](const auto& info) { return info.param == TOtherRun::ClosedBefore ? "ClosedBefore" : "StillRunning"; });

// ---------------------------------------------------------------------------------------------
// A run started while the user folder could not be written: once it can write, it takes a slot
// of its own before its first AutoSave, so a copy started meanwhile keeps its files apart and
// the run, killed, is offered at the next start.

class SessionReadOnlyStart : public SessionRecoveryBase {
 protected:
  void BeforeWindow() override {
    SessionRecoveryBase::BeforeWindow();
    StartOnReadOnlyFolder();
    if (HasFatalFailure()) return;
    // The folder can be written now. A copy of the program starts and AutoSaves, then the first
    // run does; it is killed, the copy closed normally, before this start.
    copy.Start(root, "close");
    ASSERT_TRUE(copy.WaitReady()) << session::ReadText(copy.Log());
    std::ofstream(root / (std::string("child-") + kReadOnlyRole + ".writable")) << "\n";
    ASSERT_TRUE(readOnly.WaitReady()) << session::ReadText(readOnly.Log());
    readOnlyReady = readOnly.ReadyLines();
    copyReady = copy.ReadyLines();
    ASSERT_EQ(readOnlyReady.size(), 4u);
    ASSERT_EQ(copyReady.size(), 4u);
    readOnly.Kill();
    ASSERT_EQ(copy.Close(), 0) << session::ReadText(copy.Log());
  }
  // The first run starts and records while the folder cannot be written.
  void StartOnReadOnlyFolder() {
    const fs::perms readOnlyModes = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    struct TWritableAgain {
      fs::path folder;
      ~TWritableAgain() { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); }
    } writableAgain{root};
    std::ofstream(root / (std::string("child-") + kReadOnlyRole + ".log"));  // its output goes there
    fs::permissions(root, readOnlyModes);
    readOnly.Start(root, kReadOnlyRole);
    ASSERT_TRUE(readOnly.WaitOutput(kRecordingOnReadOnly)) << session::ReadText(readOnly.Log());
  }
  TChildProgram readOnly, copy;
  std::vector<std::string> readOnlyReady, copyReady;
};

TEST_F(SessionReadOnlyStart, TheRunTakesASlotOfItsOwnOnceItCanWriteAndIsOfferedAfterItWasKilled) {
  // The run and the copy started meanwhile wrote AutoSave files of their own.
  EXPECT_NE(readOnlyReady[0], copyReady[0]);
  EXPECT_NE(readOnlyReady[3], copyReady[3]);
  // The killed run's two channels are offered, with its records; nothing of the copy.
  const std::vector<std::string> offers = RecoveryOffers();
  ASSERT_EQ(offers.size(), 2u);
  const std::string part = "QX_AutoSave_Recovery_" + InstancePart(std::stoi(readOnlyReady[0])) + "K";
  for (const std::string& o : offers) EXPECT_NE(o.find(part), std::string::npos) << o;
  EXPECT_NE(offers[0].find("Datensätze: " + readOnlyReady[1]), std::string::npos) << offers[0];
  EXPECT_NE(offers[1].find("Datensätze: " + readOnlyReady[2]), std::string::npos) << offers[1];
  EXPECT_EQ(std::to_string(Records(0)), readOnlyReady[1]);
  EXPECT_EQ(std::to_string(Records(1)), readOnlyReady[2]);
}

// ---------------------------------------------------------------------------------------------
// A user folder that cannot be written, with a stored port

TEST_F(SessionAutoSave, AReadOnlyUserFolderIsSaidOnceWhenRecordingStarts) {
  const std::string folder = root.string();
  SetFolderWriteProbeHook([folder](const std::string& f) { return f == folder ? EROFS : 0; });
  ChooseSerialPort(pty.name);
  Box().shown.clear();
  for (int i = 0; i < 2; ++i) {
    Trigger("Geraet_PortAufzeichnung");
    EXPECT_EQ(ActiveSession().State().PortStatus, 2);
    StopRecording();
  }
  SetFolderWriteProbeHook({});
  int told = 0;
  for (const auto& m : Box().shown)
    if (m.text.find(FolderNotWritableText(folder, EROFS)) != std::string::npos) ++told;
  EXPECT_EQ(told, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The main window's place over starts with a recovery offer, under a window manager

// Three starts, each after a run killed during a recording (so each offers the recovery, in real
// boxes), on an X server with a window manager: the window comes up where it was left, and the
// place stored at each close is the one it had. Without Xvfb or openbox the test is skipped.
TEST(SessionWindowPlacement, StartsWithARecoveryOfferLeaveTheWindowWhereItWas) {
  const fs::path root = fs::temp_directory_path() / ("qx_session_placement_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Geraete");
  for (const char* name : {"Akkumatik", "NMEA 0183", "Testformat Lader"})
    fs::copy_file(ShippedDeviceIni(name), root / "Geraete" / (std::string(name) + ".ini"));
  {
    TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
    settings.WriteString("Gerät", "Name", "Akkumatik;Akkumatik");
    settings.WriteInteger("Fenster Einstellungen", "Left", 300);
    settings.WriteInteger("Fenster Einstellungen", "Top", 200);
    settings.WriteInteger("Fenster Einstellungen", "Width", 1000);
    settings.WriteInteger("Fenster Einstellungen", "Heigth", 700);
    ASSERT_TRUE(settings.Save());
  }
  {
    xdisplay::TXDisplay x(root);
    if (!x.problem.empty()) {
      fs::remove_all(root);
      GTEST_SKIP() << "no X server with a window manager: " << x.problem;
    }
    for (int start = 1; start <= 3; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      TChildProgram killed;
      killed.Start(root, "kill");
      ASSERT_TRUE(killed.WaitReady()) << session::ReadText(killed.Log());
      killed.Kill();
      fs::remove(killed.Ready());
      TChildProgram placed;
      placed.Start(root, kPlacementRole, {"DISPLAY=" + x.display, "QT_QPA_PLATFORM=xcb"});
      const int status = placed.WaitForEnd(120);
      const std::string out = session::ReadText(placed.Log());
      ASSERT_EQ(status, 0) << out;
      EXPECT_NE(out.find("offers: 2"), std::string::npos) << "no recovery offer\n" << out;
      const TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
      EXPECT_EQ(settings.ReadInteger("Fenster Einstellungen", "Left", -1), 300);
      EXPECT_EQ(settings.ReadInteger("Fenster Einstellungen", "Top", -1), 200);
    }
  }
  fs::remove_all(root);
}
