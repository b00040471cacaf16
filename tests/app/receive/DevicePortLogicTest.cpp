// Device list, DevicePort.ini, port lists and the switch of the current device.
#include "DevicePortLogic.h"

#include "text/Codec.h"
#include "DeviceIniLoader.h"
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Session.h"
#include "Telemask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stands in for every owner of the device change's steps, to watch them in their order.
struct RecordingHost : IDeviceWindowSteps,
                       IDeviceMenuStates,
                       IDeviceToolboxSteps,
                       IDeviceChannelFiles,
                       IDeviceChartSteps,
                       IDevicePortSteps {
  std::vector<std::string> calls;
  int cancelAtChannel = -1;  // the save question of this channel is cancelled
  int keepAtClear = -1;      // the clear of this channel is refused
  int portStatus = 0;
  TQXSession* session = nullptr;
  std::vector<int> clearedChanged;  // channels still marked changed when cleared (the clear asks again)
  void GeraeteToolboxClose(int t) override {
    calls.push_back("ToolboxClose " + std::to_string(t));
    if (onRelease) onRelease();
  }
  std::map<int, TChannelAnswer> answers;  // what the user answers per channel (else "Nein")
  std::function<void()> onRelease;        // what the released toolbox writes into the channels
  std::function<void(int)> whileAsked;    // what happens while a channel's question is open
  TChannelAnswer OfferChannel(uint8_t t, uint8_t c) override {
    calls.push_back("Save " + std::to_string(t) + " " + std::to_string(c));
    if (whileAsked) whileAsked(c);
    if (c == cancelAtChannel) return TChannelAnswer::Kept;
    const auto it = answers.find(c);
    TQXLogMemoryStream* st = session ? session->Stream(c) : nullptr;
    const bool changed = !st || st->Info.Modified;
    const TChannelAnswer a =
        it != answers.end() ? it->second : (changed ? TChannelAnswer::Dropped : TChannelAnswer::Unchanged);
    if (a == TChannelAnswer::Saved && st) st->Info.SetModified(false);
    return a;
  }
  bool SaveChannelAgain(int c) override {
    calls.push_back("SaveAgain " + std::to_string(c));
    if (TQXLogMemoryStream* st = session ? session->Stream(c) : nullptr) st->Info.SetModified(false);
    return true;
  }
  bool ClearDataStream_Kanal(int c) override {
    calls.push_back("Clear " + std::to_string(c));
    if (const TQXLogMemoryStream* s = session ? session->Stream(c) : nullptr; s && s->Info.Modified)
      clearedChanged.push_back(c);
    return c != keepAtClear;
  }
  void DeviceChanged(const std::string& entry) override { calls.push_back("Changed " + entry); }
  void ResetLiveDisplays() override { calls.push_back("ResetLive"); }
  void LoadGeraeteIni(TQXDevice& d, const std::string& path) override {
    calls.push_back("LoadIni " + fs::path(path).filename().string());
    ::LoadGeraeteIni(d, path);
  }
  void CreateDeviceToolbox() override { calls.push_back("ToolboxCreate"); }
  void Geraet_GeraeteToolboxClick() override { calls.push_back("ToolboxShow"); }
  void SetDeviceMenuStates(bool t, bool g, bool i) override { calls.push_back("Menus"); }
  void ResetChannel(int c) override { calls.push_back("ResetChannel " + std::to_string(c)); }
  void FillKanalCombo(int n) override { calls.push_back("Kanaele " + std::to_string(n)); }
  void SwitchSettingsToKanal(int c) override { calls.push_back("SwitchSettings " + std::to_string(c)); }
  void CreateNewChartSeries(int m) override { calls.push_back("ChartSeries"); }
  void SetStatusPanel(int p, const std::string& t) override { calls.push_back("Panel" + std::to_string(p) + " " + t); }
  void DeactivatePorts() override { calls.push_back("PortsOff"); }
  void SetSerialPortName(const std::string& n) override { calls.push_back("SerialPort " + n); }
  void SetHidDevice(const std::string& id) override { calls.push_back("HidDevice " + id); }
  int PortStatus() const override { return portStatus; }
  void PortOffenMitAufzeichnungClick() override { calls.push_back("OpenWithRecording"); }
  void EnablePortButtons() override {}
  void AbortReadOut() override {}
  void ClosePort() override {
    calls.push_back("ClosePort");
    portStatus = 0;
  }
  void DeviceOnOpenPort() override { calls.push_back("OnOpenPort " + session->Device()->DeviceName); }
  TDevicePortRoles Roles() { return {this, this, this, this, this, {this}}; }

  bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
  bool HasPrefix(const std::string& p) const {
    for (const auto& c : calls)
      if (c.rfind(p, 0) == 0) return true;
    return false;
  }
};

void WriteIni(const fs::path& path, const std::string& utf8) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << Utf8ToWin1252(utf8);
}

void WriteRaw(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadShipped(const std::string& name) {
  std::string bytes;
  ReadFileBytes((fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / (name + ".ini")).string(), bytes);
  return bytes;
}

struct DevicePortLogicTest : ::testing::Test {
  fs::path root;
  fs::path geraete;
  RecordingHost host;
  TFakeHost fakeHost;
  TQXSession session;
  std::unique_ptr<TDevicePortLogic> logic;

  void SetUp() override {
    RegisterCoreDevices();
    SetHost(&fakeHost);
    root = fs::temp_directory_path() / ("qx_devport_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    geraete = root / "Geraete";
    WriteIni(geraete / "Testformat Lader.ini",
             "[Gerät]\r\nName=Testlader\r\nHersteller=Quorvix\r\nGruppe=1\r\nUsed=1\r\nDevice_Typ=SERIAL\r\n"
             "AutoStart=1\r\nDateTimeFormat=alt\r\n[serielle Schnittstelle]\r\nPort=COM1\r\nBaudRate=19200\r\n");
    WriteIni(geraete / "SM UniLog.INI", "[Gerät]\r\nHersteller=SM-Modellbau\r\nUsed=1\r\n");
    WriteIni(geraete / "Schulze isl6.ini", "[Gerät]\r\nHersteller=Schulze\r\nUsed=0\r\n");
    WriteIni(geraete / "Akkumatik.ini", "[Gerät]\r\nHersteller=Stöckel\r\nUsed=1\r\n");
    WriteIni(geraete / "ELV WTDL1.ini",
             "[Gerät]\r\nHersteller=ELV\r\nUsed=1\r\nDevice_Typ=USB HID\r\n[USB Schnittstelle]\r\nHidName=WTDL\r\n");
    WriteIni(geraete / "ELV USB-WDE1.ini", "[Gerät]\r\nHersteller=ELV\r\nUsed=1\r\nDevice_Typ=USB\r\n");
    WriteIni(geraete / "Telemask" / "Logger.ini",
             "[Gerät]\r\nHersteller=Eigenbau\r\nGruppe=09\r\nUsed=1\r\nKanalAnzahl=3\r\nAbbildung=Telemask.jpg\r\n");
    fs::create_directories(geraete / "Unterordner.ini");
    std::ofstream(geraete / "~Fragezeichen.jpg") << "x";
    host.session = &session;
    logic = std::make_unique<TDevicePortLogic>(session, root.string(), geraete.string(), host.Roles());
    logic->EnumerateSerialPorts = [] {
      return std::vector<TSerialPortItem>{{"/dev/ttyUSB0", "FT232R USB UART", "FTDI"}, {"/dev/ttyS0", "", ""}};
    };
    logic->EnumerateHidDevices = [] {
      return std::vector<THidPortItem>{{"WTDL1 Logger", "", "ELV", "18EF:E030/SN:A1"},
                                       {"", "USB HID 046D:C52B", "Logitech", "046D:C52B/Name:"}};
    };
    logic->FillCOMComboBox();
    logic->FillDeviceComboBox();
  }
  void TearDown() override {
    session.FreeDevice();
    SetHost(nullptr);
    fs::remove_all(root);
  }
  int IndexOf(const std::string& entry) const {
    for (size_t i = 0; i < logic->DeviceEntries.size(); ++i)
      if (logic->DeviceEntries[i] == entry) return static_cast<int>(i);
    return -1;
  }
  std::string ReadDevicePortIni() const {
    std::string bytes;
    ReadFileBytes((root / "DevicePort.ini").string(), bytes);
    return bytes;
  }
};

TEST_F(DevicePortLogicTest, ListsIniFilesOfTheFolderThenTelemaskDefinitions) {
  const TStringList files = TDevicePortLogic::ListINIFiles(geraete.string());
  EXPECT_EQ(files, (TStringList{"Akkumatik.ini", "ELV USB-WDE1.ini", "ELV WTDL1.ini", "Schulze isl6.ini",
                                "SM UniLog.INI", "Testformat Lader.ini", "Telemask\\Logger.ini"}));
  // Only devices marked used are offered; a folder named like an INI file is no device.
  EXPECT_EQ(logic->DeviceEntries,
            (std::vector<std::string>{"Akkumatik;Stöckel", "ELV USB-WDE1;ELV", "ELV WTDL1;ELV", "SM UniLog;SM-Modellbau",
                                      "Testformat Lader;Quorvix", "Telemask\\Logger;Eigenbau"}));
  EXPECT_EQ(logic->DeviceIndex, -1);
}

TEST_F(DevicePortLogicTest, SubfolderTelemaskIsFoundWithoutRegardToCase) {
  fs::rename(geraete / "Telemask", geraete / "telemask");
  logic->FillDeviceComboBox();
  ASSERT_GE(IndexOf("Telemask\\Logger;Eigenbau"), 0);
  logic->SelectDevice(IndexOf("Telemask\\Logger;Eigenbau"));
  ASSERT_NE(session.Device(), nullptr);
  EXPECT_EQ(session.Device()->DeviceType, kTypeTelemask);
  EXPECT_EQ(session.Device()->GetMaxKanal(), 2);  // KanalAnzahl of the definition is live
}

TEST_F(DevicePortLogicTest, ChangingDeviceRunsTheStepsInOrderAndRemembersThePort) {
  logic->SetDevice("Testformat Lader");
  ASSERT_EQ(session.Device()->DeviceName, "Testformat Lader");
  session.Device()->DateTimeFormat = "neu %hh";
  logic->ComText = "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI";
  logic->WriteComPort();
  host.calls.clear();
  const int oldMax = session.Device()->GetMaxKanal();
  session.CreateStreams();
  for (int c = 0; c <= oldMax; ++c) session.Stream(c)->Info.SetDataModified(true);

  logic->SelectDevice(IndexOf("Telemask\\Logger;Eigenbau"));

  // Every channel of the old device offered for saving once, then its toolbox released, then every
  // channel cleared without asking again.
  std::vector<std::string> expected;
  for (int c = 0; c <= oldMax; ++c) expected.push_back("Save 31 " + std::to_string(c));
  expected.push_back("ToolboxClose 31");
  for (int c = 0; c <= oldMax; ++c) expected.push_back("Clear " + std::to_string(c));
  for (const char* step : {"ResetLive", "LoadIni Logger.ini", "ToolboxCreate", "Menus", "ResetChannel 0",
                           "ResetChannel 1", "ResetChannel 2", "Kanaele 3", "SwitchSettings 0",
                           "Panel0 Telemask\\Logger", "Changed Telemask\\Logger;Eigenbau", "ChartSeries"})
    expected.push_back(step);
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(host.clearedChanged, std::vector<int>{});
  TQXDevice* dev = session.Device();
  EXPECT_EQ(dev->DeviceType, kTypeTelemask);
  EXPECT_EQ(dev->DeviceName, "Telemask\\Logger");
  EXPECT_TRUE(dev->IsTelemask);
  // The old device's time pattern went into its INI file.
  EXPECT_EQ(TMemIniFile((geraete / "Testformat Lader.ini").string()).ReadString("Gerät", "DateTimeFormat", ""), "neu %hh");
  // The port of the device left is kept under vendor and name.
  EXPECT_EQ(logic->ReadStoredPort("Quorvix", "Testformat Lader"), "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI");

  // Back to the test charger: its stored port is chosen again and handed to the serial port.
  host.calls.clear();
  logic->SelectDevice(IndexOf("Testformat Lader;Quorvix"));
  EXPECT_TRUE(host.Has("SerialPort /dev/ttyUSB0"));
  EXPECT_TRUE(host.Has("Panel1 /dev/ttyUSB0  -  FT232R USB UART  -  FTDI"));
  EXPECT_EQ(logic->ComText, "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI");
  // Three channels of the Telemask device were offered for saving.
  EXPECT_TRUE(host.Has("Save 54 0") && host.Has("Save 54 1") && host.Has("Save 54 2"));
}

TEST_F(DevicePortLogicTest, CancelledSaveQuestionKeepsTheOldDevice) {
  logic->SetDevice("Telemask\\Logger");
  TQXDevice* old = session.Device();
  ASSERT_EQ(old->GetMaxKanal(), 2);
  // It records on a port typed in a dialog closed without "OK": another one is stored for it.
  logic->ComText = "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI";
  logic->WriteComPort();
  logic->ComText = "/dev/pts/7";
  logic->SetPort(logic->ComText);
  host.portStatus = 2;
  host.calls.clear();
  host.cancelAtChannel = 1;

  logic->SelectDevice(IndexOf("Akkumatik;Stöckel"));

  EXPECT_EQ(session.Device(), old);
  EXPECT_EQ(session.Device()->DeviceName, "Telemask\\Logger");
  EXPECT_EQ(logic->DeviceText(), "Telemask\\Logger;Eigenbau");
  EXPECT_EQ(logic->VendorText, "Eigenbau");  // the dialog shows the device that stays
  EXPECT_FALSE(host.Has("Save 54 2"));
  EXPECT_FALSE(host.HasPrefix("Clear"));
  EXPECT_FALSE(host.HasPrefix("LoadIni"));
  EXPECT_FALSE(host.Has("ChartSeries"));  // the chart stays as it was
  // Nothing was released: the window and what it runs stay as they were, on the port in use.
  EXPECT_FALSE(host.HasPrefix("ToolboxClose"));
  EXPECT_FALSE(host.Has("ToolboxCreate"));
  EXPECT_FALSE(host.Has("PortsOff"));
  EXPECT_FALSE(host.HasPrefix("SerialPort"));
  EXPECT_EQ(logic->ComText, "/dev/pts/7");
}

// The CSV import leaves the current device first: a cancel keeps list, port and recording as
// they were, also where a port is stored for the import's device; going on switches to that port
// only after the answers.
TEST_F(DevicePortLogicTest, CsvImportLeavesTheDeviceBeforeItReadsItsOwn) {
  WriteIni(geraete / "CSV Import" / "test.ini", "[Gerät]\r\nHersteller=CSV\r\nUsed=0\r\nDevice_Typ=SERIAL\r\n");
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "with a port stored for the import" : "no port stored for the import");
    logic->FillDeviceComboBox();
    logic->SetDevice("Telemask\\Logger");
    if (stored) {
      TMemIniFile ports((root / "DevicePort.ini").string());
      ports.WriteString("CSV", "CSV Import", "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI");
      ASSERT_TRUE(ports.SaveToFile((root / "DevicePort.ini").string()));
    }
    logic->ComText = "/dev/pts/7";
    logic->SetPort(logic->ComText);
    host.portStatus = 2;
    session.CreateStreams();
    session.Stream(0)->Info.SetDataModified(true);
    const std::vector<std::string> entries = logic->DeviceEntries;
    const int index = logic->DeviceIndex;
    TQXDevice* old = session.Device();
    host.calls.clear();
    host.cancelAtChannel = 0;

    EXPECT_FALSE(logic->SetCsvImportDevice("CSV Import\\test"));
    EXPECT_EQ(session.Device(), old);
    EXPECT_EQ(logic->DeviceEntries, entries);
    EXPECT_EQ(logic->DeviceIndex, index);
    EXPECT_EQ(logic->DeviceText(), "Telemask\\Logger;Eigenbau");
    EXPECT_EQ(logic->ComText, "/dev/pts/7");
    EXPECT_EQ(host.portStatus, 2);
    EXPECT_EQ(host.calls, std::vector<std::string>{"Save 54 0"}) << "only the question";

    // "Nein": the device is left, then the import's device read with its port.
    host.cancelAtChannel = -1;
    host.calls.clear();
    EXPECT_TRUE(logic->SetCsvImportDevice("CSV Import\\test"));
    EXPECT_TRUE(session.Device()->IsCsvImport);
    EXPECT_EQ(logic->DeviceEntries, std::vector<std::string>{"CSV Import;CSV"});
    const auto asked = std::find(host.calls.begin(), host.calls.end(), "Save 54 0");
    const auto closed = std::find(host.calls.begin(), host.calls.end(), "ClosePort");
    ASSERT_NE(asked, host.calls.end());
    EXPECT_EQ(closed != host.calls.end(), stored) << ::testing::PrintToString(host.calls);
    if (stored) {
      EXPECT_LT(asked, closed) << "the port closed before the question";
      EXPECT_TRUE(host.Has("SerialPort /dev/ttyUSB0"));
    }
    fs::remove(root / "DevicePort.ini");
    session.Stream(0)->Info.SetModified(false);
  }
}

// Filling the device list (the list opened, the page "Geräteauswahl einschränken" left, "Schließen")
// shows the current device again keeping the port in use, also one the user chose in the dialog
// without storing it; a port the user then chooses closes it.
TEST_F(DevicePortLogicTest, FillingTheListKeepsThePortInUse) {
  logic->SetDevice("Testformat Lader");
  logic->ComText = "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI";
  logic->WriteComPort();
  logic->ComText = "/dev/pts/7";  // chosen in the dialog, closed by its close box
  logic->SetPort(logic->ComText);
  host.portStatus = 2;
  host.calls.clear();

  logic->FillDeviceComboBox();
  EXPECT_EQ(host.portStatus, 2);
  EXPECT_EQ(logic->ComText, "/dev/pts/7");
  EXPECT_EQ(logic->DeviceText(), "Testformat Lader;Quorvix");
  EXPECT_FALSE(host.Has("ClosePort"));
  EXPECT_FALSE(host.HasPrefix("SerialPort"));

  logic->ComText = "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI";
  logic->SetPort(logic->ComText);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ClosePort", "PortsOff", "SerialPort /dev/ttyUSB0",
                                                  "Panel1 /dev/ttyUSB0  -  FT232R USB UART  -  FTDI"}));
}

// A device made current while the port stays open (its stored port is the one in use, or none is
// stored) starts on it as on a port just opened, after its toolbox is made; on another stored port
// the open one is closed and nothing starts.
TEST_F(DevicePortLogicTest, ADeviceOnThePortThatStaysOpenStartsAsOnAnOpening) {
  struct Case {
    const char* name;
    int status;
    const char* stored;  // the Akkumatik's stored port
    bool starts;
  };
  const Case cases[] = {
      {"port closed", 0, "/dev/pts/7", false},
      {"recording on its stored port", 2, "/dev/pts/7", true},
      {"open on its stored port", 1, "/dev/pts/7", true},
      {"no port stored", 2, "", true},
      {"another port stored", 2, "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logic->SetDevice("Testformat Lader");
    logic->ComText = "/dev/pts/7";
    logic->SetPort(logic->ComText);
    fs::remove(root / "DevicePort.ini");
    if (*c.stored) {
      TMemIniFile ports((root / "DevicePort.ini").string());
      ports.WriteString("Stöckel", "Akkumatik", c.stored);
      ASSERT_TRUE(ports.SaveToFile((root / "DevicePort.ini").string()));
    }
    host.portStatus = c.status;
    host.calls.clear();

    logic->SelectDevice(IndexOf("Akkumatik;Stöckel"));
    ASSERT_EQ(session.Device()->DeviceName, "Akkumatik");
    const auto created = std::find(host.calls.begin(), host.calls.end(), "ToolboxCreate");
    const auto started = std::find(host.calls.begin(), host.calls.end(), "OnOpenPort Akkumatik");
    EXPECT_EQ(started != host.calls.end(), c.starts) << ::testing::PrintToString(host.calls);
    if (c.starts) {
      EXPECT_LT(created, started);
      EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "OnOpenPort Akkumatik"), 1);
    }
  }
}

// What the released toolbox writes into a channel follows the answer given before the release:
// saved again after "Ja", dropped after "Nein"; a channel that had nothing to save is asked now,
// and a cancel there keeps the device with a toolbox made anew. From the release on the channels
// take no records (again when the device is kept), and what a release still writing puts into a
// channel answered "Ja" during the late question is saved as well.
TEST_F(DevicePortLogicTest, WhatTheReleaseWritesFollowsTheAnswerGiven) {
  struct Case {
    const char* name;
    TChannelAnswer answer0;    // channel 0 was changed before; channel 2 was not
    bool cancelLateQuestion;   // channel 2, changed only by the release, is then cancelled
    bool releaseWritesOn;      // the release writes into channel 0 while channel 2 is asked
    std::vector<std::string> after;  // the calls from the release on
    bool left;
  };
  const std::vector<Case> cases{
      {"saved", TChannelAnswer::Saved, false, false, {"ToolboxClose 54", "SaveAgain 0", "Save 54 2", "Clear 0"}, true},
      {"dropped", TChannelAnswer::Dropped, false, false, {"ToolboxClose 54", "Save 54 2", "Clear 0"}, true},
      {"late cancel", TChannelAnswer::Saved, true, false, {"ToolboxClose 54", "SaveAgain 0", "Save 54 2"}, false},
      {"release across the late question", TChannelAnswer::Saved, false, true,
       {"ToolboxClose 54", "SaveAgain 0", "Save 54 2", "SaveAgain 0", "Clear 0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logic->SetDevice("Telemask\\Logger");
    session.CreateStreams();
    for (int ch = 0; ch < 3; ++ch) session.Stream(ch)->RecordEnabled = 1;
    session.Stream(0)->Info.SetDataModified(true);
    host.session = &session;
    host.answers = {{0, c.answer0}};
    bool released = false;
    std::vector<int> recordingWhileAskedLate;
    host.onRelease = [&] {
      released = true;
      session.Stream(0)->Info.SetDataModified(true);  // a read-out cut short forms its last data set
      session.Stream(2)->Info.SetDataModified(true);  // settings taken over into a loaded recording
      host.cancelAtChannel = c.cancelLateQuestion ? 2 : -1;
    };
    host.whileAsked = [&](int ch) {
      if (!released) return;
      for (int k = 0; k < 3; ++k) recordingWhileAskedLate.push_back(session.Stream(k)->RecordEnabled);
      if (c.releaseWritesOn && ch == 2) session.Stream(0)->Info.SetDataModified(true);
    };
    host.calls.clear();

    logic->SelectDevice(IndexOf("Akkumatik;Stöckel"));

    std::vector<std::string> from;
    const auto release = std::find(host.calls.begin(), host.calls.end(), "ToolboxClose 54");
    ASSERT_NE(release, host.calls.end());
    for (auto it = release; it != host.calls.end() && from.size() < c.after.size(); ++it) from.push_back(*it);
    EXPECT_EQ(from, c.after);
    // Before the release each channel was asked once.
    EXPECT_EQ(std::vector<std::string>(host.calls.begin(), release),
              (std::vector<std::string>{"Save 54 0", "Save 54 1", "Save 54 2"}));
    EXPECT_EQ(session.Device()->DeviceName == "Telemask\\Logger", !c.left) << ::testing::PrintToString(host.calls);
    EXPECT_EQ(recordingWhileAskedLate, std::vector<int>(3, 0)) << "records reach the channels during the late question";
    if (!c.left) {
      EXPECT_TRUE(host.Has("ToolboxCreate"));  // a released toolbox kept is made anew
    }
    // Settled, kept or left: the channels take records again.
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(session.Stream(ch)->RecordEnabled, 1) << "channel " << ch;
    EXPECT_EQ(host.clearedChanged, std::vector<int>{});
    host.onRelease = nullptr;
    host.whileAsked = nullptr;
    host.cancelAtChannel = -1;
    if (!c.left) {
      session.Stream(2)->Info.SetModified(false);
    } else {
      logic->SelectDevice(IndexOf("Telemask\\Logger;Eigenbau"));
    }
  }
}

// A clear the window refuses: the old device stays, so its records never stand under the new one.
TEST_F(DevicePortLogicTest, CancelledClearKeepsTheOldDevice) {
  logic->SetDevice("Telemask\\Logger");
  TQXDevice* old = session.Device();
  host.calls.clear();
  host.keepAtClear = 1;

  logic->SelectDevice(IndexOf("Akkumatik;Stöckel"));

  EXPECT_EQ(session.Device(), old);
  EXPECT_EQ(logic->DeviceText(), "Telemask\\Logger;Eigenbau");
  EXPECT_TRUE(host.Has("Save 54 2"));  // every channel offered first
  EXPECT_TRUE(host.Has("Clear 0") && host.Has("Clear 1"));
  EXPECT_FALSE(host.Has("Clear 2"));
  EXPECT_FALSE(host.HasPrefix("LoadIni"));
  EXPECT_FALSE(host.HasPrefix("Changed"));
  EXPECT_FALSE(host.Has("ChartSeries"));
  EXPECT_TRUE(host.Has("ToolboxCreate"));  // the toolbox released before the clear comes back
}

TEST_F(DevicePortLogicTest, SameDeviceAgainIsRecreatedWithoutSaveQuestion) {
  logic->SetDevice("Testformat Lader");
  host.calls.clear();
  logic->ChangeDevice("Testformat Lader");
  EXPECT_FALSE(host.HasPrefix("Save"));
  EXPECT_FALSE(host.HasPrefix("ToolboxClose"));
  EXPECT_FALSE(host.HasPrefix("Clear"));
  EXPECT_TRUE(host.Has("LoadIni Testformat Lader.ini"));
  EXPECT_EQ(session.Device()->DeviceName, "Testformat Lader");
  // Chosen again in the dialog: the chart keeps its curves over the records that stay.
  host.calls.clear();
  logic->SelectDevice(IndexOf("Testformat Lader;Quorvix"));
  EXPECT_TRUE(host.Has("LoadIni Testformat Lader.ini"));
  EXPECT_FALSE(host.Has("ChartSeries"));
}

TEST_F(DevicePortLogicTest, UnknownNamesAndAliasesResolveThroughTheTypeCode) {
  struct Case {
    std::string name, device;
    uint8_t type;
  } cases[] = {{"Akkumatik", "Akkumatik", 12},
               {"unilog", "SM UniLog", 43},
               {"Gibt es nicht", "Testformat Lader", 31},
               {"Telemask\\Logger", "Telemask\\Logger", 54}};
  for (const auto& c : cases) {
    logic->ChangeDevice(c.name);
    EXPECT_EQ(session.Device()->DeviceType, c.type) << c.name;
    EXPECT_EQ(session.Device()->DeviceName, c.device) << c.name;
  }
}

TEST_F(DevicePortLogicTest, SetDeviceAddsAnUnusedDeviceOrFallsBackToTheTestCharger) {
  ASSERT_EQ(IndexOf("Schulze isl6;Schulze"), -1);
  logic->SetDevice("Schulze isl6");
  EXPECT_EQ(logic->DeviceText(), "Schulze isl6;Schulze");
  EXPECT_TRUE(TMemIniFile((geraete / "Schulze isl6.ini").string()).ReadBool("Gerät", "Used", false));
  EXPECT_EQ(session.Device()->DeviceType, 14);

  logic->SetDevice("Nicht vorhanden");
  EXPECT_EQ(logic->DeviceText(), "Testformat Lader;Quorvix");
  EXPECT_FALSE(fs::exists(geraete / "Nicht vorhanden.ini"));

  // A name from a recording never reaches a file outside the device folder.
  logic->SetDevice("../../Ausserhalb");
  EXPECT_FALSE(fs::exists(root.parent_path() / "Ausserhalb.ini"));
  EXPECT_EQ(session.Device()->DeviceName, "Testformat Lader");
}

TEST_F(DevicePortLogicTest, SetDeviceSelectsIgnoringCaseOnlyAfterAddingTheDevice) {
  logic->SetDevice("sm unilog");  // no exact entry: the file is found without regard to case
  EXPECT_EQ(logic->DeviceText(), "SM UniLog;SM-Modellbau");
  EXPECT_EQ(session.Device()->DeviceName, "SM UniLog");
}

TEST_F(DevicePortLogicTest, PreviousAndNextWrapAround) {
  const int n = static_cast<int>(logic->DeviceEntries.size());
  logic->BackwardDeviceClick();  // nothing selected: the last entry
  EXPECT_EQ(logic->DeviceIndex, n - 1);
  logic->ForwardDeviceClick();
  EXPECT_EQ(logic->DeviceIndex, 0);
  logic->BackwardDeviceClick();
  EXPECT_EQ(logic->DeviceIndex, n - 1);
  EXPECT_TRUE(logic->NavigationEnabled);
}

TEST_F(DevicePortLogicTest, DevicePortIniIsOneWindows1252ImageKeyedByVendorAndName) {
  logic->SetDevice("Akkumatik");
  logic->ComText = "/dev/ttyS0  -    -  ";
  logic->WriteComPort();
  logic->SetDevice("Telemask\\Logger");
  logic->ComText = "/dev/pts/7";
  logic->WriteComPort();
  const std::string bytes = ReadDevicePortIni();
  EXPECT_NE(bytes.find("[St\xF6" "ckel]\r\nAkkumatik=/dev/ttyS0  -    -  "), std::string::npos);
  EXPECT_NE(bytes.find("[Eigenbau]\r\nTelemask\\Logger=/dev/pts/7"), std::string::npos);
  EXPECT_EQ(logic->ReadStoredPort("Stöckel", "Fehlt"), "NO PORT");
  // A port without description and maker is chosen again although the INI drops trailing blanks.
  host.calls.clear();
  logic->SetDevice("Akkumatik");
  EXPECT_EQ(logic->ComText, "/dev/ttyS0  -    -  ");
  EXPECT_TRUE(host.Has("SerialPort /dev/ttyS0"));
}

TEST_F(DevicePortLogicTest, PortNamedByHandIsAcceptedAsItStands) {
  TMemIniFile ini((root / "DevicePort.ini").string());
  ini.WriteString("Eigenbau", "Telemask\\Logger", "/dev/pts/7");
  ini.WriteString("Quorvix", "Testformat Lader", "/dev/ttyUSB9  -  Weg  -  FTDI");
  ASSERT_TRUE(ini.UpdateFile());

  logic->SetDevice("Telemask\\Logger");
  EXPECT_EQ(logic->ComText, "/dev/pts/7");
  EXPECT_TRUE(host.Has("SerialPort /dev/pts/7"));
  EXPECT_EQ(logic->ComEntries.back(), "/dev/pts/7");
  EXPECT_TRUE(logic->CheckPortDeviceInComboAgain());

  // Re-enumerating keeps the named port listed.
  logic->FillCOMComboBox();
  EXPECT_EQ(logic->ComText, "/dev/pts/7");

  // A detected port that is gone is not chosen.
  host.calls.clear();
  logic->SetDevice("Testformat Lader");
  EXPECT_FALSE(host.HasPrefix("SerialPort"));
}

TEST_F(DevicePortLogicTest, SerialPortListEntries) {
  EXPECT_EQ(logic->ComEntries,
            (std::vector<std::string>{"/dev/ttyUSB0  -  FT232R USB UART  -  FTDI", "/dev/ttyS0  -    -  "}));
  logic->ComText = "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI";
  logic->LinuxKompatibel = true;
  logic->FillCOMComboBox();
  ASSERT_EQ(logic->ComEntries.size(), 100u);
  EXPECT_EQ(logic->ComEntries.front(), "COM1");
  EXPECT_EQ(logic->ComEntries.back(), "COM100");
  EXPECT_EQ(logic->ComText, "");
  logic->SetPort("COM5");
  EXPECT_TRUE(host.Has("SerialPort COM5"));
}

// The start fills the port list of the hidden dialog: the system's ports are read only where the
// chosen port depends on them; the choice, the port taken and the list once read are those of a
// reading at once.
TEST_F(DevicePortLogicTest, StartReadsTheSystemsPortsOnlyWhereTheChoiceNeedsThem) {
  const std::string usb = "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI";
  struct Case {
    const char* name;
    std::string remembered;  // the port of the settings, before the list is filled
    std::string stored;      // the device's port in DevicePort.ini; empty: none
    bool readAtOnce;         // the system's ports read by the start
  };
  const Case cases[] = {
      {"nothing chosen", "", "", false},
      {"no port", "NO PORT", "", false},
      {"named in the settings", "/dev/pts/3", "", false},
      {"named for the device", "", "/dev/pts/7", false},
      {"named twice", "/dev/pts/3", "/dev/pts/7", false},
      {"detected for the device", "", usb, true},
      {"detected for the device, gone", "", "/dev/ttyUSB9  -  Weg  -  FTDI", true},
      {"detected in the settings", "/dev/ttyS0  -    -  ", "", true},
  };
  logic->SetDevice("Testformat Lader");  // each run chooses it again
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemIniFile ini((root / "DevicePort.ini").string());
    ini.EraseSection("Quorvix");
    if (!c.stored.empty()) ini.WriteString("Quorvix", "Testformat Lader", c.stored);
    ASSERT_TRUE(ini.UpdateFile());

    host.calls.clear();
    TDevicePortLogic atOnce(session, root.string(), geraete.string(), host.Roles());
    atOnce.EnumerateSerialPorts = logic->EnumerateSerialPorts;
    atOnce.ComText = c.remembered;
    atOnce.FillCOMComboBox();
    atOnce.SetDevice("Testformat Lader");
    const std::vector<std::string> portsTaken = host.calls;

    host.calls.clear();
    int reads = 0;
    TDevicePortLogic later(session, root.string(), geraete.string(), host.Roles());
    later.EnumerateSerialPorts = [&] {
      ++reads;
      return logic->EnumerateSerialPorts();
    };
    later.ComText = c.remembered;
    later.FillCOMComboBoxLater();
    later.SetDevice("Testformat Lader");
    EXPECT_EQ(reads, c.readAtOnce ? 1 : 0);
    EXPECT_EQ(later.COMListRead(), c.readAtOnce);
    EXPECT_EQ(later.ComText, atOnce.ComText);
    EXPECT_EQ(host.calls, portsTaken);

    later.EnsureCOMList();
    later.EnsureCOMList();
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(later.COMListRead());
    EXPECT_EQ(later.ComEntries, atOnce.ComEntries);
    EXPECT_EQ(later.ComText, atOnce.ComText);
  }
}

TEST_F(DevicePortLogicTest, UsbHidDeviceListsHidDevicesAndFiltersOnDropDown) {
  TMemIniFile ini((root / "DevicePort.ini").string());
  ini.WriteString("ELV", "ELV WTDL1", "WTDL1 Logger  -  ELV  [ID : 18EF:E030/SN:A1]");
  ASSERT_TRUE(ini.UpdateFile());

  logic->SetDevice("ELV WTDL1");
  EXPECT_TRUE(logic->HidEnabled);
  EXPECT_FALSE(logic->SerialEnabled);
  ASSERT_EQ(logic->HidEntries.size(), 2u);  // shown device: every present HID device
  EXPECT_EQ(logic->HidEntries[1].Text, "USB HID 046D:C52B  -  Logitech  [ID : 046D:C52B/Name:]");
  EXPECT_EQ(logic->HidText, "WTDL1 Logger  -  ELV  [ID : 18EF:E030/SN:A1]");
  EXPECT_TRUE(host.Has("HidDevice 18EF:E030/SN:A1"));
  EXPECT_TRUE(host.Has("Panel1 WTDL1 Logger [ID : 18EF:E030/SN:A1]"));
  EXPECT_FALSE(logic->UsbHidComboEmpty());

  EXPECT_EQ(session.Device()->HidName, "WTDL");
  logic->USBHIDComboBoxDropDown();  // only devices whose product names the device's HID name
  ASSERT_EQ(logic->HidEntries.size(), 1u);
  EXPECT_EQ(logic->HidEntries[0].Identity, "18EF:E030/SN:A1");
  EXPECT_EQ(logic->HidText, "WTDL1 Logger  -  ELV  [ID : 18EF:E030/SN:A1]");

  // Closing the dialog stores the HID entry, not the serial text.
  logic->StoreOnClose();
  EXPECT_EQ(logic->ReadStoredPort("ELV", "ELV WTDL1"), "WTDL1 Logger  -  ELV  [ID : 18EF:E030/SN:A1]");
}

TEST_F(DevicePortLogicTest, PortChoicesFollowDeviceTyp) {
  logic->SetDevice("ELV USB-WDE1");  // "USB": neither choice
  EXPECT_FALSE(logic->SerialEnabled);
  EXPECT_FALSE(logic->HidEnabled);
  logic->SetDevice("Akkumatik");  // default SERIAL
  EXPECT_TRUE(logic->SerialEnabled);
  EXPECT_FALSE(logic->HidEnabled);

  logic->EnableCombos(false);  // port opened
  EXPECT_FALSE(logic->SerialEnabled);
  logic->EnableCombos(true);
  EXPECT_TRUE(logic->SerialEnabled);
  EXPECT_FALSE(logic->HidEnabled);
  logic->SetDevice("ELV WTDL1");
  logic->EnableCombos(true);
  EXPECT_FALSE(logic->SerialEnabled);
  EXPECT_TRUE(logic->HidEnabled);
}

TEST_F(DevicePortLogicTest, MissingDeviceOrPortTellsTheUser) {
  EXPECT_FALSE(logic->CheckPortDeviceInComboAgain());
  EXPECT_TRUE(logic->CheckPortDeviceInCombo());
  ASSERT_EQ(fakeHost.shown.size(), 1u);
  EXPECT_EQ(fakeHost.shown[0].caption, "Info: Gerät / Com-Port wählen");
  EXPECT_EQ(fakeHost.shown[0].kind, TMsgKind::Information);
  EXPECT_EQ(fakeHost.shown[0].text,
            "Es ist mindestens eins der folgenden Probleme aufgetreten:\r\n\r\n- Kein COM-Port ausgewählt\r\n- Der "
            "COM-Port ist nicht mehr verfügbar\r\n- Kein Gerät ausgewählt\r\n\r\nBitte eine entsprechende Auswahl "
            "treffen.");
  logic->SetDevice("Akkumatik");
  EXPECT_FALSE(logic->CheckPortDeviceInComboAgain());  // a device but no port
  logic->ComText = "/dev/ttyUSB0  -  FT232R USB UART  -  FTDI";
  EXPECT_TRUE(logic->CheckPortDeviceInComboAgain());
  EXPECT_FALSE(logic->CheckPortDeviceInCombo());
  EXPECT_EQ(fakeHost.shown.size(), 1u);
}

TEST_F(DevicePortLogicTest, ShownDeviceAndStoredFlags) {
  logic->SetDevice("Testformat Lader");
  EXPECT_EQ(logic->NameText, "Testlader");
  EXPECT_EQ(logic->Gruppe, 1);
  EXPECT_EQ(logic->LinkQuorvix, "");  // the INI's placeholder is not shown
  EXPECT_TRUE(logic->AutoStart);
  EXPECT_FALSE(logic->AutoOpenToolbox);
  EXPECT_EQ(fs::path(logic->PicturePath).filename(), "~Fragezeichen.jpg");  // no "Abbildung"

  logic->AutoStart = false;
  logic->AutoOpenToolbox = true;
  logic->ComText = "/dev/ttyS0  -    -  ";
  logic->StoreOnClose();
  const TMemIniFile ini((geraete / "Testformat Lader.ini").string());
  EXPECT_FALSE(ini.ReadBool("Gerät", "AutoStart", true));
  EXPECT_TRUE(ini.ReadBool("Gerät", "AutoOpenToolbox", false));
  EXPECT_EQ(ini.ReadString("serielle Schnittstelle", "BaudRate", ""), "19200");  // rest untouched

  host.calls.clear();
  logic->AutoStart = true;
  logic->AfterClose();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenWithRecording", "ToolboxShow"}));
  host.portStatus = 2;
  host.calls.clear();
  logic->AfterClose();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ToolboxShow"}));
}

TEST_F(DevicePortLogicTest, UsedFlagsFromTheCheckList) {
  logic->FillSelectBox();
  ASSERT_EQ(logic->SelectRows.size(), 7u);
  const TSelectRow& isl6 = logic->SelectRows[3];
  EXPECT_EQ(isl6.Name, "Schulze isl6");
  EXPECT_FALSE(isl6.Used);
  EXPECT_EQ(logic->SelectRows[5].Port, "COM1");
  EXPECT_EQ(logic->SelectRows[0].Port, "---");
  EXPECT_EQ(logic->SelectRows[6].Name, "Telemask\\Logger");

  logic->SelectRows[3].Used = true;   // offered now
  logic->SelectRows[0].Used = false;  // Akkumatik no longer
  logic->WriteUsedInAllINIs();
  logic->FillDeviceComboBox();
  EXPECT_GE(IndexOf("Schulze isl6;Schulze"), 0);
  EXPECT_EQ(IndexOf("Akkumatik;Stöckel"), -1);
}

TEST_F(DevicePortLogicTest, EmptyDeviceFolderShowsNoDevice) {
  TDevicePortLogic empty(session, root.string(), (root / "leer").string(), host.Roles());
  std::ofstream(root / "~KeinGeraet.jpg") << "x";
  empty.ComText = "/dev/ttyS0";
  empty.FillDeviceComboBox();
  EXPECT_TRUE(empty.DeviceEntries.empty());
  EXPECT_EQ(empty.ComText, "");
  EXPECT_EQ(empty.PicturePath, "");
  empty.ReadDevice("Akkumatik");  // no INI: nothing changes, nothing fails
  EXPECT_EQ(empty.VendorText, "");
}

TEST(DevicePortHelpers, ShortInstanceIdAndEntries) {
  EXPECT_EQ(ShortInstanceID("HID\\VID_1234&PID_5678\\6&2A1B3C4D&0&0000"), "2A1B3C4D");
  EXPECT_EQ(ShortInstanceID("HID\\VID_1234&PID_5678"), "");
  EXPECT_EQ(ShortInstanceID("a&b&c"), "");
  EXPECT_EQ(ShortInstanceID(""), "");
  EXPECT_EQ(TextAfterSemicolon("Telemask\\X;Eigen;bau"), "Eigen;bau");
  EXPECT_EQ(TextAfterSemicolon("ohne"), "");
  EXPECT_EQ(HidPortEntry({"P", "D", "M", "1:2/SN:3"}), "P  -  M  [ID : 1:2/SN:3]");
  EXPECT_EQ(ResolvePathNoCase("/tmp", "../x"), "");
  EXPECT_EQ(ResolvePathNoCase("/tmp", "/etc/passwd"), "");
}

// What the device list reads: text with a section, at most 1 MB, lines of at most 4 KB (the line
// end not counted). Anything else is refused with the reason.
TEST_F(DevicePortLogicTest, DeviceFilesThatAreNoDeviceFilesAreRefusedWithTheReason) {
  const std::string head = "[Ger\xE4t]\r\nUsed=1\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;  // empty: read
  } cases[] = {
      {"a shipped file", ReadShipped("Akkumatik"), ""},
      {"a line of 4 KB", head + std::string(4096, 'x') + "\r\n", ""},
      {"a line of 4 KB and one byte", head + std::string(4097, 'x') + "\r\n", "Zeile 3 länger als 4 KB"},
      {"the long line last, without its end", head + std::string(4097, 'x'), "Zeile 3 länger als 4 KB"},
      {"1 MB", head + std::string((1u << 20) - head.size(), '\n'), ""},
      {"1 MB and one byte", head + std::string((1u << 20) + 1 - head.size(), '\n'), "Datei größer als 1 MB (1048577 Byte)"},
      {"20 MB in one line", head + std::string(20u << 20, 'x'), "Datei größer als 1 MB (20971537 Byte)"},
      {"empty", "", "Datei ist leer"},
      {"a NUL byte", head + std::string("Name=a\0b\r\n", 10), "keine Textdatei (Steuerzeichen in Zeile 3)"},
      {"an escape", "Name=\x1b[1m\r\n" + head, "keine Textdatei (Steuerzeichen in Zeile 1)"},
      {"tabs and a section set in", "\t [Ger\xE4t]\r\nName=\ta\r\n", ""},
      {"no section", "Used=1\r\nName=x\r\n", "kein Abschnitt wie [Gerät]"},
      {"a bracket left open", "[Ger\xE4t\r\nUsed=1\r\n", "kein Abschnitt wie [Gerät]"},
      {"a comment after the section", "[Ger\xE4t] ; x\r\nUsed=1\r\n", "kein Abschnitt wie [Gerät]"},
      {"text before the section", "x [Ger\xE4t]\r\nUsed=1\r\n", "kein Abschnitt wie [Gerät]"},
      {"blanks after the section", "[Ger\xE4t] \t\r\nUsed=1\r\n", ""},
      {"only line ends", "\r\n\r\n", "kein Abschnitt wie [Gerät]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = geraete / "Fremd.ini";
    WriteRaw(file, c.bytes);
    EXPECT_EQ(DeviceFileRefusal(file.string()), c.reason);
  }
  EXPECT_EQ(DeviceFileRefusal((geraete / "fehlt.ini").string()), "Datei kann nicht gelesen werden");
  EXPECT_EQ(DeviceFileRefusal((geraete / "Unterordner.ini").string()), "Datei kann nicht gelesen werden");
}

// A refused file is neither listed nor read nor written: the device asked for by its name gets
// the test charger, and the message names each file and why, once per run.
TEST_F(DevicePortLogicTest, RefusedDeviceFilesAreNamedOnceAndTheTestChargerStandsIn) {
  WriteIni(geraete / "Leer.ini", "");
  WriteIni(geraete / "Telemask" / "Ohne.ini", "Used=1\r\n");
  fakeHost.shown.clear();
  logic->SetDevice("Leer");
  EXPECT_EQ(logic->DeviceText().rfind("Testformat Lader;", 0), 0u) << logic->DeviceText();
  EXPECT_EQ(fs::file_size(geraete / "Leer.ini"), 0u);  // not given "Used=1"
  const auto told = [&] {
    std::vector<std::string> out;
    for (const auto& m : fakeHost.shown)
      if (m.text.find("Diese Gerätedateien werden nicht gelesen") != std::string::npos) out.push_back(m.text);
    return out;
  };
  ASSERT_EQ(told().size(), 1u);
  const std::string text = told()[0];
  EXPECT_NE(text.find((geraete / "Leer.ini").string() + " : Datei ist leer"), std::string::npos) << text;
  EXPECT_NE(text.find("Ohne.ini : kein Abschnitt wie [Gerät]"), std::string::npos) << text;
  for (const auto& e : logic->DeviceEntries) EXPECT_TRUE(e.rfind("Leer;", 0) != 0 && e.rfind("Telemask\\Ohne;", 0) != 0) << e;
  logic->FillSelectBox();
  for (const auto& row : logic->SelectRows) EXPECT_TRUE(row.Name != "Leer" && row.Name != "Telemask\\Ohne") << row.Name;
  logic->FillDeviceComboBox();
  EXPECT_EQ(told().size(), 1u);  // told once
}

TEST_F(DevicePortLogicTest, AUserFolderThatCannotBeWrittenIsNamedAsTheCause) {
  struct Case {
    int err;
    const char* reason;
  };
  for (const Case c : {Case{EROFS, "Ordner nicht beschreibbar"}, Case{EACCES, "Ordner nicht beschreibbar"},
                       Case{ENOSPC, "Datenträger voll"}}) {
    SCOPED_TRACE(c.reason);
    SetFolderWriteProbeHook([&](const std::string& folder) { return folder == root.string() ? c.err : 0; });
    fakeHost.shown.clear();
    EXPECT_TRUE(logic->CheckPortDeviceInCombo());
    ASSERT_EQ(fakeHost.shown.size(), 1u);
    const std::string& text = fakeHost.shown[0].text;
    EXPECT_NE(text.find("Der Benutzerordner kann nicht beschrieben werden"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_NE(text.find(root.string()), std::string::npos) << text;
    EXPECT_EQ(text.find("Kein COM-Port"), std::string::npos) << text;
    EXPECT_EQ(fakeHost.shown[0].kind, TMsgKind::Error);
  }
  SetFolderWriteProbeHook({});
  int err = -1;
  EXPECT_TRUE(FolderWritable(root.string(), &err));
  EXPECT_EQ(err, 0);
  for (const auto& e : fs::directory_iterator(root))  // the probe leaves nothing behind
    EXPECT_EQ(e.path().filename().string().find("probe"), std::string::npos);
  if (::geteuid() != 0) {  // the real refusal of a folder without write permission
    fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(FolderWritable(root.string(), &err));
    EXPECT_EQ(err, EACCES);
    fs::permissions(root, fs::perms::owner_all);
  }
}

}  // namespace

// The start sets its device before anyone needs the device list: only that device's file is read,
// and the device chosen is the one the full list gives. The list follows on the first step
// through it, with every device and the same one selected.
TEST_F(DevicePortLogicTest, DeviceSetBeforeTheListIsReadIsTheOneTheFullListGives) {
  struct Case {
    std::string asked;
    std::string entry;      // DeviceText afterwards
    bool listReadAtOnce;    // the name needed the full list (not used, other case, missing)
  };
  const std::vector<Case> cases{
      {"Akkumatik", "Akkumatik;Stöckel", false},
      {"Telemask\\Logger", "Telemask\\Logger;Eigenbau", false},
      {"akkumatik", "Akkumatik;Stöckel", true},
      {"Schulze isl6", "Schulze isl6;Schulze", true},
      {"Unbekannt", "Testformat Lader;Quorvix", true},
      {"..\\Geraete\\Akkumatik", "Testformat Lader;Quorvix", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const auto unused = [&] { WriteIni(geraete / "Schulze isl6.ini", "[Gerät]\r\nHersteller=Schulze\r\nUsed=0\r\n"); };
    unused();
    // The old road: the list read first, then the device set.
    TDevicePortLogic full(session, root.string(), geraete.string(), host.Roles());
    full.FillDeviceComboBox();
    full.SetDevice(c.asked);
    const std::vector<std::string> everyDevice = full.DeviceEntries;
    unused();  // as before: setting it marks it used again

    TDevicePortLogic lazy(session, root.string(), geraete.string(), host.Roles());
    lazy.EnumerateSerialPorts = logic->EnumerateSerialPorts;
    lazy.SetDevice(c.asked);
    EXPECT_EQ(lazy.DeviceText(), c.entry);
    EXPECT_EQ(full.DeviceText(), c.entry);
    ASSERT_NE(session.Device(), nullptr);
    EXPECT_EQ(session.Device()->DeviceName, TextBeforeSemicolon(c.entry));
    EXPECT_EQ(lazy.DeviceListRead(), c.listReadAtOnce);
    if (!c.listReadAtOnce) {
      EXPECT_EQ(lazy.DeviceEntries.size(), 1u);
    }

    lazy.EnsureDeviceList();
    EXPECT_EQ(lazy.DeviceEntries, everyDevice);
    EXPECT_EQ(lazy.DeviceText(), c.entry);
  }
}

TEST_F(DevicePortLogicTest, SteppingThroughTheListReadsItFirst) {
  TDevicePortLogic lazy(session, root.string(), geraete.string(), host.Roles());
  lazy.SetDevice("Akkumatik");
  ASSERT_EQ(lazy.DeviceEntries.size(), 1u);
  lazy.ForwardDeviceClick();
  EXPECT_EQ(lazy.DeviceEntries, logic->DeviceEntries);
  EXPECT_EQ(lazy.DeviceText(), "ELV USB-WDE1;ELV");  // the entry after Akkumatik, not the first again
  lazy.BackwardDeviceClick();
  EXPECT_EQ(lazy.DeviceText(), "Akkumatik;Stöckel");
}
