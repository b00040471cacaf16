// The drivers' toolbox windows and their life across device changes.
#include "AllDevices.h"
#include "FeigaoPowerAnalyzer.h"
#include "FramingFixture.h"
#include "LoggerDevices.h"
#include "ReceiveContext.h"
#include "Registry.h"
#include "ToolboxWindows.h"
#include "UniLog2.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace qxtest;

namespace {

// Fixture, factory and every fake window write into this one list. It outlives the windows, so a
// window can still record its own end, and comparing the whole list checks calls, their order and
// the absence of further calls at once.
struct Log {
  std::vector<std::string> lines;
};

// Each call adds one line made of the window's name and the method, followed by the timer name or
// index where there is one. Nothing is filtered or merged, so a call made twice shows up twice.
struct FakeWindow : IToolboxWindow {
  Log& log;
  std::string name;
  FakeWindow(Log& l, std::string n) : log(l), name(std::move(n)) {}
  void Show() override { log.lines.push_back(name + ".Show"); }
  void BindDriver() override { log.lines.push_back(name + ".BindDriver"); }
  void DisableTimer(const std::string& t) override { log.lines.push_back(name + ".Disable " + t); }
  void StopLiveabfrage() override { log.lines.push_back(name + ".StopLiveabfrage"); }
  void StopRunning() override { log.lines.push_back(name + ".StopRunning"); }
  void Form_Close() override { log.lines.push_back(name + ".Form_Close"); }
  void CloseRelease() override { log.lines.push_back(name + ".CloseRelease"); }
  void SchreibeInDatensatz(int index) override { log.lines.push_back(name + ".SchreibeInDatensatz " + std::to_string(index)); }
  // Const, yet it can log: the list is held by reference, and constness of the window does not
  // reach through a reference. The returned entry carries the window's name, so a test can tell
  // which window supplied the settings.
  TStringList NewDataSetParams() const override {
    log.lines.push_back(name + ".NewDataSetParams");
    return {"Fenster=" + name};
  }
  // Makes the moment of destruction visible. A test can therefore tell a window that was closed
  // and released from one that is merely closed or still held.
  ~FakeWindow() override { log.lines.push_back(name + ".Freed"); }
};

// Gives out fake windows named after the descriptor's class, so expected log lines begin with the
// class name, not with the type code. The code appears only in the "Create" line, which shows for
// which of several codes sharing a class the window was made.
struct FakeFactory : IToolboxWindowFactory {
  Log& log;
  int created = 0;
  explicit FakeFactory(Log& l) : log(l) {}
  std::unique_ptr<IToolboxWindow> CreateToolbox(const TQXToolboxDescriptor& e, uint8_t type,
                                                IQXReceiveContext&) override {
    ++created;
    log.lines.push_back("Create " + e.ClassName + " " + std::to_string(type));
    return std::make_unique<FakeWindow>(log, e.ClassName);
  }
};

// Member order matters: the factory takes a reference to the log, and the windows object is given
// the factory, so each is declared after what it depends on.
struct ToolboxWindows : FramingFixture {
  Log log;
  FakeFactory factory{log};
  std::unique_ptr<TQXToolboxWindows> tw;
  // The base fixture is set up first, and the drivers are registered before the windows object is
  // used. The three callbacks write into the same list as the windows, so their order relative to
  // window calls can be compared too.
  void SetUp() override {
    FramingFixture::SetUp();
    RegisterAllDevices();
    tw = std::make_unique<TQXToolboxWindows>(session, factory, serial);
    tw->SetTxIndicator = [this](int i) { log.lines.push_back("Tx " + std::to_string(i)); };
    tw->StartTxTimer = [this] { log.lines.push_back("TxTimer"); };
    tw->OpenProgram = [this](const std::string& p) { log.lines.push_back("Open " + p); };
  }
  // The windows object goes before the base fixture is torn down, because it was built on that
  // fixture's session and port. Windows still open are destroyed here and write their "Freed"
  // lines into the log, which is still alive.
  void TearDown() override {
    tw.reset();
    FramingFixture::TearDown();
  }
};

}  // namespace

// Runs without the fixture, so it registers the drivers itself. The table is complete in both
// directions: a listed code must have exactly this class and caption, and a code left out must
// have no descriptor. Adding a toolbox to a driver therefore needs an entry here.
TEST(ToolboxDescriptors, ClassAndCaptionForEveryCodeWithAToolbox) {
  RegisterAllDevices();
  const std::map<int, std::pair<std::string, std::string>> want = {
      {1, {"TForm_SpectraII_Toolbox", "Spectra II Toolbox"}},
      {7, {"TForm_CDR5000_Toolbox", "CDR 5000 Toolbox"}},
      {11, {"TForm_UniTest2_Toolbox", "UniTest2 Toolbox"}},
      {12, {"TForm_Akkumatik_Toolbox", "Akkumatik Toolbox"}},
      {19, {"TForm_Picolario_Toolbox", "Picolario Toolbox"}},
      {26, {"TForm_GMVISCommander_ToolBox", "GMVIS Commander Toolbox"}},
      {27, {"TForm_PegasusProfi02_ToolBox", "Pegasus Profi 02 Toolbox"}},
      {29, {"TForm_FeigaoPowerAnalyzer_ToolBox", "Power Analyzer Toolbox"}},
      {30, {"TForm_ELV_HET20_Toolbox", "ELV HET 20 Toolbox"}},
      {32, {"TForm_TestLogger_Toolbox", "Testformat Logger Toolbox"}},
      {34, {"TForm_HtronicAkkumasterC4_ToolBox", "Akkumaster C4 ToolBox"}},
      {35, {"TForm_Hyperion_Emeter_Toolbox", "Hyperion_Emeter Toolbox"}},
      {43, {"TForm_UniLog_Toolbox", "UniLog Toolbox"}},
      {44, {"TForm_HtronicAkkumasterC3_ToolBox", "Akkumaster C3 ToolBox"}},
      {45, {"TForm_ELV_ALC8500_Toolbox", "ELV ALC 8500 Toolbox"}},
      {47, {"TForm_DPR_V1_Toolbox", "DPR V1 Toolbox"}},
      {48, {"TForm_DPR_V1_Toolbox", "DPR V1 Toolbox"}},
      {49, {"TForm_DPR_V2_Toolbox", "DPR V2 Toolbox"}},
      {50, {"TForm_DPR_V2_Toolbox", "DPR V2 Toolbox"}},
      {51, {"TForm_DPR_V2_Toolbox", "DPR V2 Toolbox"}},
      {63, {"TForm_UDP_Toolbox", "Graupner Ultra Duo Plus Toolbox"}},
      {92, {"TForm_UDP_Toolbox", "Graupner Ultra Duo Plus Toolbox"}},
      {143, {"TForm_UDP_Toolbox", "Graupner Ultra Duo Plus Toolbox"}},
      {144, {"TForm_UDP_Toolbox", "Graupner Ultra Duo Plus Toolbox"}},
      {64, {"TForm_LipoBal_Toolbox", "Lipo(Profi)Bal 8 / 14 - Toolbox"}},
      {65, {"TForm_LipoBal_Toolbox", "Lipo(Profi)Bal 8 / 14 - Toolbox"}},
      {66, {"TForm_LipoBal_Toolbox", "Lipo(Profi)Bal 8 / 14 - Toolbox"}},
      {67, {"TForm_LipoBal_Toolbox", "Lipo(Profi)Bal 8 / 14 - Toolbox"}},
      {70, {"TMultiProfi_CAC1_Toolbox", "MultiProfi CAC-1 Toolbox"}},
      {71, {"TForm_Pulsar_Equal_Toolbox", "Pulsar EQUAL Toolbox"}},
      {80, {"TForm_DPS_Netzteile", "DPS Netzteil Toolbox"}},
      {81, {"TForm_DPS_Netzteile", "DPS Netzteil Toolbox"}},
      {82, {"TForm_DPS_Netzteile", "DPS Netzteil Toolbox"}},
      {85, {"TForm_ELV_ALM_Toolbox", "ALM Toolbox"}},
      {86, {"TForm_ELV_ALM_Toolbox", "ALM Toolbox"}},
      {87, {"TForm_ELV_ALM_Toolbox", "ALM Toolbox"}},
      {88, {"TForm_ELV_ALC7000_Toolbox", "ELV ALC 7000 Toolbox"}},
      {98, {"TForm_LipoWatch_Toolbox", "LipoWatch Toolbox"}},
      {101, {"TForm_HtronicAkkumasterC5_ToolBox", "Akkumaster C5 Toolbox"}},
      {113, {"TForm_ELV_WTDL1_Toolbox", "WTDL1 Toolbox"}},
      {176, {"TForm_ELV_WTDL1_Toolbox", "WTDL1 Toolbox"}},
      {117, {"TForm_CellProMulti4_Toolbox", "Form_CellPro_Toolbox"}},
      {121, {"TForm_QCCopter_Toolbox", "QC Copter Toolbox"}},
      {152, {"TForm_ELV_GLOG1_Toolbox", "GLOG1 Toolbox"}},
      {153, {"TForm_IISI_Cockpit_Toolbox", "IISI Cockpit Toolbox"}},
  };
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int t = 0; t <= 255; ++t) {
    const TQXToolboxDescriptor* e = ToolboxDescriptor(static_cast<uint8_t>(t));
    auto it = want.find(t);
    if (it == want.end()) {
      EXPECT_EQ(e, nullptr) << t;  // 17 and 171 included: their menu action is no window
      continue;
    }
    // Must be an ASSERT, since the next lines read through the pointer.
    ASSERT_NE(e, nullptr) << t;
    EXPECT_EQ(e->ClassName, it->second.first) << t;
    EXPECT_EQ(e->Caption, it->second.second) << t;
  }
}

// Codes 49 and 50 share the class TForm_DPR_V2_Toolbox. Creating 49 twice yields one window and
// one BindDriver; after closing it, code 50 gets a window of its own although the class is the
// same.
TEST_F(ToolboxWindows, SameClassNewWindowAfterDeviceChange) {
  tw->Geraet_GeraeteToolboxCreate(49);
  // The same device made anew: the class keeps its window, bound to the new driver.
  tw->Geraet_GeraeteToolboxCreate(49);
  // One window after two create calls. The second call left only the BindDriver line, which the
  // comparison at the end confirms.
  EXPECT_EQ(factory.created, 1);
  tw->GeraeteToolboxClose(49);
  EXPECT_EQ(tw->WindowFor(49), nullptr);
  tw->Geraet_GeraeteToolboxCreate(50);
  EXPECT_NE(tw->WindowFor(50), nullptr);
  // The last entry is the creation for 50. No "Freed" follows it because that window is still open
  // here and goes only in TearDown.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Create TForm_DPR_V2_Toolbox 49", "TForm_DPR_V2_Toolbox.BindDriver",
                                                 "TForm_DPR_V2_Toolbox.Disable TimeoutTimer",
                                                 "TForm_DPR_V2_Toolbox.StopRunning", "TForm_DPR_V2_Toolbox.Form_Close", "TForm_DPR_V2_Toolbox.Freed",
                                                 "Create TForm_DPR_V2_Toolbox 50"}));
}

// Closing keeps a fixed order: live polling stops first, then the named timers in their listed
// order, then StopRunning, and only then is the window closed and freed. Stopping after the close
// would call into a window that is already gone. Code 43 shows the full chain, code 12 the
// shortest one that still ends in freeing.
TEST_F(ToolboxWindows, ClosingStopsWhatTheDescriptorNames) {
  struct Expect {
    uint8_t type;
    std::vector<std::string> lines;
  };
  const std::vector<Expect> cases = {
      {43, {"TForm_UniLog_Toolbox.StopLiveabfrage", "TForm_UniLog_Toolbox.Disable UniLogAnswerTimer",
            "TForm_UniLog_Toolbox.StopRunning", "TForm_UniLog_Toolbox.Form_Close", "TForm_UniLog_Toolbox.Freed"}},
      {34, {"TForm_HtronicAkkumasterC4_ToolBox.Disable AMC4_TimeOut", "TForm_HtronicAkkumasterC4_ToolBox.Disable AMC4_DatenHolen",
            "TForm_HtronicAkkumasterC4_ToolBox.StopRunning", "TForm_HtronicAkkumasterC4_ToolBox.Form_Close", "TForm_HtronicAkkumasterC4_ToolBox.Freed"}},
      // What the Akkumatik and the Feigao run for their toolboxes their drivers stop.
      {12, {"TForm_Akkumatik_Toolbox.StopRunning", "TForm_Akkumatik_Toolbox.Form_Close", "TForm_Akkumatik_Toolbox.Freed"}},
      {29, {"TForm_FeigaoPowerAnalyzer_ToolBox.StopRunning", "TForm_FeigaoPowerAnalyzer_ToolBox.Form_Close", "TForm_FeigaoPowerAnalyzer_ToolBox.Freed"}},
      // The C5 toolbox stays when its device is left; what it ran for the device stops.
      {101, {"TForm_HtronicAkkumasterC5_ToolBox.StopRunning"}},
      // Cell Pro: released without storing its position.
      {117, {"TForm_CellProMulti4_Toolbox.StopRunning", "TForm_CellProMulti4_Toolbox.CloseRelease", "TForm_CellProMulti4_Toolbox.Freed"}},
  };
  // The log is emptied between create and close, so each expected list holds only what closing
  // does. All cases share one windows object, which works because every case uses another class.
  for (const auto& c : cases) {
    tw->Geraet_GeraeteToolboxCreate(c.type);
    log.lines.clear();
    tw->GeraeteToolboxClose(c.type);
    EXPECT_EQ(log.lines, c.lines) << int(c.type);
    // The comparison with 101 makes this one check serve both outcomes: for 101 a window must
    // remain, for the others none may.
    EXPECT_EQ(tw->WindowFor(c.type) != nullptr, c.type == 101) << int(c.type);
  }
  // Chosen again, the C5 toolbox is the one that stayed.
  IToolboxWindow* kept = tw->WindowFor(101);
  // Comparing the pointer alone would not show whether other calls were made, so the log is
  // emptied first and must then hold the rebinding and nothing else.
  log.lines.clear();
  tw->Geraet_GeraeteToolboxCreate(101);
  EXPECT_EQ(tw->WindowFor(101), kept);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"TForm_HtronicAkkumasterC5_ToolBox.BindDriver"}));
}

// The wait is read off the host's tick, taken after creation so that only closing counts: the tick
// must move by exactly 250.
TEST_F(ToolboxWindows, DPSWaitsAfterStoppingItsFilterTimer) {
  tw->Geraet_GeraeteToolboxCreate(80);
  const int64_t before = host.tick;
  tw->GeraeteToolboxClose(80);
  EXPECT_EQ(host.tick - before, 250);
  // Entry 0 is the "Create" line, since the log was not cleared. Entry 1 is therefore the first
  // thing closing did.
  EXPECT_EQ(log.lines[1], "TForm_DPS_Netzteile.Disable FilterTimer");
}

// Here the session has a device but no toolbox window was ever created. Closing must still reach
// the driver, because the request timer belongs to the device and would otherwise go on running.
TEST_F(ToolboxWindows, FeigaoStopsRequestTimerWithoutWindow) {
  session.CreateDevice(29, DeviceTypeToName(29));
  auto* feigao = dynamic_cast<TQXFeigaoPowerAnalyzer*>(session.Device());
  ASSERT_NE(feigao, nullptr);
  feigao->DatenAnfordernStarten(serial);
  // Proves that the timer really runs beforehand; without it, the check after closing would also
  // pass for a timer that never started.
  ASSERT_TRUE(feigao->Timer_DatenAnfordern().Enabled());
  tw->GeraeteToolboxClose(29);
  EXPECT_FALSE(feigao->Timer_DatenAnfordern().Enabled());
  EXPECT_TRUE(log.lines.empty());
  tw->GeraeteToolboxClose(31);  // no toolbox: nothing
  tw->Geraet_GeraeteToolboxCreate(31);
  tw->Geraet_GeraeteToolboxClick(31);
  EXPECT_TRUE(log.lines.empty());
}

// Code 63 gets a "Show" line from the click, while 117 has a window but the click adds nothing.
// The session needs no device for this: the codes passed in are enough to find the window.
TEST_F(ToolboxWindows, ShowFromTheMenu) {
  tw->Geraet_GeraeteToolboxCreate(63);
  tw->Geraet_GeraeteToolboxClick(63);
  tw->Geraet_GeraeteToolboxCreate(117);
  tw->Geraet_GeraeteToolboxClick(117);  // cannot be shown
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Create TForm_UDP_Toolbox 63", "TForm_UDP_Toolbox.Show",
                                                 "Create TForm_CellProMulti4_Toolbox 117"}));
}

namespace {
// A driver whose toolbox command is no window (as the PowerCube's memory read-out).
struct CommandDevice : TQXDevice {
  // Each callback is tested before use because calling an empty std::function throws. The port
  // callback runs before the byte is sent, so whatever prepares the port happens ahead of the
  // first transmission.
  bool GeraeteToolboxClick(TQXToolboxCommand& c) override {
    if (c.PortOffenMitAufzeichnung) c.PortOffenMitAufzeichnung();
    c.Port.SendString("U");
    if (c.SetTxIndicator) c.SetTxIndicator(113);
    if (c.StartTxTimer) c.StartTxTimer();
    return true;
  }
};
}  // namespace

TEST_F(ToolboxWindows, TheCurrentDevicesOwnCommandComesFirst) {
  // Must come before CreateDevice, which is to make the session's device from the class registered
  // for the code.
  RegisterDeviceClass(17, [] { return std::make_unique<CommandDevice>(); });
  session.CreateDevice(17, "");
  bool opened = false;
  // The fixture leaves this callback unset, so the test supplies it. The indicator and timer
  // callbacks come from the fixture and are checked through the log.
  tw->PortOffenMitAufzeichnung = [&] { opened = true; };
  tw->Geraet_GeraeteToolboxClick(17);
  EXPECT_TRUE(opened);
  // Exactly one transmission: the command ran once and nothing else used the port.
  EXPECT_EQ(serial.sent, std::vector<Bytes>{"U"});
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Tx 113", "TxTimer"}));
  // Asked for another code than the current device's: the device is not involved.
  serial.sent.clear();
  // The current device is still the one for 17 and would send "U" again if it were asked. An empty
  // list of sent bytes shows that the code passed in is compared with the device's before its
  // command runs.
  tw->Geraet_GeraeteToolboxClick(63);
  EXPECT_TRUE(serial.sent.empty());
}

// Three clicks walk through the driver's stages: no path in the registry gives a message, a path
// without the program file gives another, and path plus file starts the program. Each stage adds
// just what the previous one lacked.
TEST_F(ToolboxWindows, Unilog2StartsTheOutsideTool) {
  // The process id in the name keeps test processes running at the same time from sharing a folder
  // and its registry file.
  const auto dir = std::filesystem::temp_directory_path() / ("qx_unilog2_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  tw->RegistryFile = (dir / "Registry.ini").string();
  // The driver's own command, as the main window hands it over.
  TQXSM_Unilog_2 unilog2;
  // The initialisers are positional. The three empty ones leave those members at their defaults,
  // so this command has only the port, the way to open a program and the registry file to work
  // with.
  TQXToolboxCommand command{serial, {}, {}, {}, tw->OpenProgram, tw->RegistryFile};
  EXPECT_TRUE(unilog2.GeraeteToolboxClick(command));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "UniLog 2 Toolbox not installed!");
  // The path needs its trailing slash because the program's name is appended directly, both for
  // the file made below and in the expected "Open" line.
  const std::string folder = dir.string() + "/";
  {
    // The inner block ends this registry object's life before the next click, so the driver looks
    // the path up with no second object still open on the same file.
    TQXRegistry reg(tw->RegistryFile);
    ASSERT_TRUE(reg.OpenKey("\\Software\\SM-Modellbau\\SM UniLog 2 Tool", true));
    ASSERT_TRUE(reg.WriteString("Path", folder));
  }
  unilog2.GeraeteToolboxClick(command);
  // The count is cumulative: one message from the first click plus one from this click.
  EXPECT_EQ(host.shown.size(), 2u);  // the program file is still missing
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before the driver looks for it. Its content does not matter; the file is never run,
  // because OpenProgram only logs.
  std::ofstream(folder + "SM UniLog 2 Tool.exe") << "x";
  unilog2.GeraeteToolboxClick(command);
  // A single entry for all three clicks, so the first two opened nothing.
  EXPECT_EQ(log.lines, std::vector<std::string>{"Open " + folder + "SM UniLog 2 Tool.exe"});
  std::filesystem::remove_all(dir);
}

// Off Windows the logger's own program cannot run: the current UniLog 2 disables the command
// with its reason, and a click (the automatic open among them) starts and shows nothing.
TEST_F(ToolboxWindows, Unilog2CommandIsDisabledWhereItsProgramCannotRun) {
  constexpr uint8_t kTypeSMUnilog2 = 171;
  RegisterLoggerDevices();
  session.CreateDevice(kTypeSMUnilog2, DeviceTypeToName(kTypeSMUnilog2));
  TQXDevice* dev = session.Device();
  ASSERT_NE(dev, nullptr);
  // The device has a toolbox on every platform; only whether the command is enabled, and the
  // reason given, differ. A menu can thus show the entry greyed out instead of dropping it.
  EXPECT_TRUE(dev->Constants.HasToolbox);
#ifdef _WIN32
  EXPECT_TRUE(dev->Constants.ToolboxEnabled);
  EXPECT_TRUE(dev->Constants.ToolboxDisabledReason.empty());
#else
  EXPECT_FALSE(dev->Constants.ToolboxEnabled);
  EXPECT_FALSE(dev->Constants.ToolboxDisabledReason.empty());
  // Clicked only in this branch. Neither a message nor a log line may appear, so the disabled
  // state holds even when the click does not come from the menu.
  tw->Geraet_GeraeteToolboxClick(kTypeSMUnilog2);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_TRUE(log.lines.empty());
#endif
  session.FreeDevice();
}

// Shows that a new driver gets its toolbox purely from its descriptor: the test registers codes
// 200 to 202 itself, and no other table has to know the class names.
TEST_F(ToolboxWindows, TheDriversDescriptorNamesItsToolboxClass) {
  struct Case {
    uint8_t type;
    TQXToolboxDescriptor toolbox;  // in the descriptor; no class: none named
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // A class of its own: shown and closed under its name.
      {200,
       {.ClassName = "TForm_Neu_Toolbox"},
       {"Create TForm_Neu_Toolbox 200", "TForm_Neu_Toolbox.Show", "TForm_Neu_Toolbox.StopRunning",
        "TForm_Neu_Toolbox.Form_Close", "TForm_Neu_Toolbox.Freed"}},
      // What the descriptor names is stopped before closing.
      {201,
       {.ClassName = "TForm_Halt_Toolbox", .Timers = {"AntwortTimer"}, .StopLiveabfrage = true},
       {"Create TForm_Halt_Toolbox 201", "TForm_Halt_Toolbox.Show", "TForm_Halt_Toolbox.StopLiveabfrage",
        "TForm_Halt_Toolbox.Disable AntwortTimer", "TForm_Halt_Toolbox.StopRunning", "TForm_Halt_Toolbox.Form_Close",
        "TForm_Halt_Toolbox.Freed"}},
      // A driver that names no toolbox has none.
      {202, {}, {}},
  };
  // Each case runs the whole life of a toolbox in one log: create, click, close. For 202, whose
  // descriptor has no class name, all three calls must pass without a trace.
  for (const auto& c : cases) {
    TQXDriverDescriptor d;
    d.Codes = {c.type};
    // A plain device is enough, since only the descriptor's toolbox part is being tested.
    d.Create = [] { return std::make_unique<TQXDevice>(); };
    d.Toolbox = c.toolbox;
    RegisterDriver(d);
    log.lines.clear();
    tw->Geraet_GeraeteToolboxCreate(c.type);
    tw->Geraet_GeraeteToolboxClick(c.type);
    tw->GeraeteToolboxClose(c.type);
    EXPECT_EQ(log.lines, c.lines) << int(c.type);
    EXPECT_EQ(tw->WindowFor(c.type), nullptr);
  }
  // A code without a driver has no toolbox.
  ASSERT_EQ(DriverDescriptor(199), nullptr);
  EXPECT_EQ(ToolboxDescriptor(199), nullptr);
}

// The new data sets of a file written during a transfer take the settings of the window whose
// descriptor writes them into every new data set (the window writes nothing then); the other
// windows and a toolbox without its window give none.
TEST_F(ToolboxWindows, NewDataSetsOfAFileTakeTheSettingsOfAWindowThatWritesThem) {
  EXPECT_TRUE(tw->NewDataSetParams(43).empty());  // no window yet
  tw->Geraet_GeraeteToolboxCreate(43);
  log.lines.clear();
  // The fake's answer must come back unchanged, and the log check after it shows that the window
  // was asked exactly once.
  EXPECT_EQ(tw->NewDataSetParams(43), (TStringList{"Fenster=TForm_UniLog_Toolbox"}));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"TForm_UniLog_Toolbox.NewDataSetParams"}));
  // This window exists, unlike in the first check, and still gives nothing. The empty log shows
  // that it was not even asked: the descriptor decides before the window is called.
  tw->Geraet_GeraeteToolboxCreate(49);
  log.lines.clear();
  EXPECT_TRUE(tw->NewDataSetParams(49).empty());
  EXPECT_TRUE(log.lines.empty());
}
