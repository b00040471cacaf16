// The file controller without the main window: recordings saved and opened with the port
// controller's port in their header, and AutoSave following the settings when told.
#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "FileController.h"
#include "GeraetPort_Form.h"
#include "GlobalSettings_Form.h"
#include "HostServices.h"
#include "LogStream.h"
#include "PortController.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "QxrFile.h"
#include "IniFile.h"

#include <QSpinBox>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kLineType = 107;  // a device type framed by the default path

// Overrides a single method; everything else the tests see of this device is the behaviour of
// TQXDevice.
struct LineDevice : TQXDevice {
  uint8_t GetMaxKanal() override { return 3; }
};

// Finds no devices and refuses every open with an error text, so the port controller can be built
// without touching real hardware.
struct NoHidBackend : IHidBackend {
  std::vector<THidDeviceInfo> Enumerate() override { return {}; }
  std::unique_ptr<IHidDevice> Open(const std::string&, std::string& error) override {
    error = "kein Gerät";
    return nullptr;
  }
};

// Wires a file controller to a real port controller and its receiver, over a session with one line
// device. Tests fill channel 1 with Record() and then save, clear or load through the file
// controller.
struct FileControllerTest : ::testing::Test {
  TFakeHost host;
  ProgramSettings settings;
  TQXSession session{settings};
  fs::path root;
  std::unique_ptr<TQXPortController> ports;
  std::unique_ptr<TQXFileController> files;

  void SetUp() override {
    SetHost(&host);
    // The counter separates tests within one process, the process id separates processes.
    static int n = 0;
    root = fs::temp_directory_path() / ("qx_filectl_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(root);
    // Must precede the ini file below, since an ofstream does not create missing folders.
    fs::create_directories(root / "Geraete");
    session.State().UserRoot = root.string();
    RegisterDeviceClass(kLineType, [] { return std::make_unique<LineDevice>(); });
    session.CreateDevice(kLineType, "");
    const fs::path ini = root / "Geraete" / (DeviceTypeToName(kLineType) + ".ini");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadFromFile reads it.
    std::ofstream(ini, std::ios::binary) << "[Gerät]\r\nName=" << DeviceTypeToName(kLineType) << "\r\n";
    session.Device()->IniFileName = ini.string();
    session.Device()->ClusterSize = -1;
    session.Device()->DeviceIni.LoadFromFile(ini.string());
    session.CreateStreams();
    for (int ch = 0; ch < 10; ++ch) session.Stream(ch)->RecordEnabled = 1;

    ports = std::make_unique<TQXPortController>(session, std::make_shared<NoHidBackend>());
    // The port controller serves the device steps and the port of a header, the receive path
    // offers changed channels for saving; no window.
    TRecordingFileRoles roles;
    // Both roles are raw pointers into the port controller, which therefore has to be built before
    // the file controller and outlive it.
    roles.Device = ports.get();
    roles.Saves = &ports->Receiver();
    files = std::make_unique<TQXFileController>(session, roles, ports->Receiver());
    files->SetFolders(root.string(), (root / "Geraete").string(), nullptr);
  }
  void TearDown() override {
    // The file controller goes first because it points into the port controller; both go before
    // the session's streams and device are freed.
    files.reset();
    ports.reset();
    session.FreeStreams();
    session.FreeDevice();
    SetHost(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Lines recorded into channel 1 as an import does.
  void Record(const std::vector<std::string>& lines) {
    TQXReceiver& rx = ports->Receiver();
    session.Device()->CurrentChannel = 0;
    // The flag is up only while the lines are fed in. The data sets are updated once afterwards,
    // when all bytes are in the stream.
    rx.ImportActive = true;
    for (const std::string& l : lines) rx.DatenempfangAuswertung(l, 3);
    rx.ImportActive = false;
    LogStream_DatensatzUpdate(*session.Stream(0));
  }
};

// The port is set on the port controller alone, before recording, so finding it in the file shows
// that the header was filled from there.
TEST_F(FileControllerTest, ARecordingKeepsThePortOfThePortControllerAndOpensAgain) {
  TDevicePortSettings s;
  s.BaudRate = 57600;
  ports->ApplyDevicePortSettings(s);
  ports->SetSerialPortName("/dev/ttyQX7");
  Record({"erste Zeile", "zweite Zeile", "dritte Zeile"});
  const Bytes recorded = session.Stream(0)->Daten;
  ASSERT_FALSE(recorded.empty());

  const std::string file = (root / "Lauf.qxr").string();
  session.Stream(0)->Info.FileName = file;
  ASSERT_TRUE(files->SaveChannel(0));
  Bytes written;
  ASSERT_TRUE(ReadFileBytes(file, written));
  // Searches the raw bytes for the port name. It is 11 characters long, so at + 11 is the byte
  // right behind it, which holds the baud rate as an index and not as the number 57600. The length
  // check keeps that access inside the buffer.
  const size_t at = written.find("/dev/ttyQX7");
  ASSERT_NE(at, Bytes::npos);
  ASSERT_LT(at + 11, written.size());
  EXPECT_EQ(static_cast<uint8_t>(written[at + 11]), BaudToIndex(57600));

  // Empties the channel first, so that equal bytes after loading can only come from the file.
  LogStream_Clear(session.Streams()[0]);
  ASSERT_TRUE(session.Stream(0)->Daten.empty());
  files->Datei_Laden_ext(file, 0);
  EXPECT_EQ(session.Stream(0)->Daten, recorded);
  EXPECT_EQ(session.Stream(0)->Info.FileName, file);
  EXPECT_EQ(files->Files().History()[0], file);
}

TEST_F(FileControllerTest, AutoSaveFollowsItsSettingsWhenToldTheyChanged) {
  ProgramSettings& m = session.Settings();
  ITimer& timer = files->Files().Timer_AutoSpeichern();
  // AutoSaveEnabled() reads the setting at each call and needs no notice, unlike the timer
  // interval below.
  m.AutoSave_Use = false;
  EXPECT_FALSE(files->AutoSaveEnabled());
  m.AutoSave_Use = true;
  EXPECT_TRUE(files->AutoSaveEnabled());

  m.AutoSave_Minutes = 10;
  files->SetAutoSaveTimer(true);
  EXPECT_TRUE(timer.Enabled());
  // The interval is in milliseconds: 10 minutes are 600000.
  EXPECT_EQ(timer.Interval(), 10 * 60000);
  m.AutoSave_Minutes = 30;
  EXPECT_EQ(timer.Interval(), 10 * 60000);  // not told yet
  // Takes over the new 30 minutes and must leave the running timer enabled.
  files->SettingsChanged();
  EXPECT_EQ(timer.Interval(), 30 * 60000);
  EXPECT_TRUE(timer.Enabled());

  // "OK" of the settings dialog tells it through its signal.
  TGlobalSettings dialog(m);
  // The dialog is local, so this connection ends with it, before TearDown destroys the file
  // controller the lambda uses.
  QObject::connect(&dialog, &TGlobalSettings::SettingsChanged, [this] { files->SettingsChanged(); });
  dialog.LoadControls();
  // Comes after LoadControls, which fills the controls from the settings and would overwrite the
  // 45. OK has to store the value before it signals, because the file controller reads the
  // interval from the settings.
  dialog.AutoSave_Minutes->setValue(45);
  dialog.ButtonOKClick();
  EXPECT_EQ(m.AutoSave_Minutes, 45);
  EXPECT_EQ(timer.Interval(), 45 * 60000);
}

}  // namespace
