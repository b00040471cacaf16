// Main window life cycle: first start, close order, refused close, command line, pages.
#include "CommandLine.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "platform/LiveWidgets.h"
#include "Messages.h"
#include "OmniXML_INI.h"
#include "ProgramState.h"
#include "QXMain.h"
#include "Session.h"
#include "QXTranslator.h"
#include "ShownNumbers.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTranslator>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Starts from an empty string and hands back what ReadFileBytes put into it. No failure is
// reported here, so the tests judge a file by comparing its text.
std::string ReadAll(const fs::path& p) {
  std::string s;
  ReadFileBytes(p.string(), s);
  return s;
}

// Answers three interfaces with one object, so the steps of the window, of the channels and of the
// toolbox land in a single list in the order they happen. The tests compare that list as a whole,
// so a new or moved hook call shows up as a failure.
struct TRecordingHooks : TMainWindowHooks, IDeviceChannelFiles, IDeviceToolboxSteps {
  std::vector<std::string> calls;
  // Decides both SaveChangedStreams and OfferChannel. False makes a channel answer Kept, which is
  // how a test has the window refuse to close.
  bool saveAnswer = true;
  // One language by default. A test that stores Lang Tag 2 has to add a second name before Open.
  std::vector<std::string> languages{"Deutsch"};
  fs::path settingsPath;
  // Text of Settings.xml at the moment SaveDesktopToWorkcopy was called. It dates the settings
  // write relative to the hook calls, which the call list alone cannot do.
  std::string settingsAtDesktopSave;
  std::pair<int, int> webServer{-1, -1};
  std::string webIp;

  void Log(const std::string& s) { calls.push_back(s); }
  std::vector<std::string> LanguageNames() override { return languages; }
  void SetActiveLanguage(int n) override { Log("SetActiveLanguage " + std::to_string(n)); }
  void SetLayout(int layout) override { Log("SetLayout " + std::to_string(layout)); }
  void CreateUsbReceiveQueue() override { Log("CreateUsbReceiveQueue"); }
  void FreeUsbReceiveQueue() override { Log("FreeUsbReceiveQueue"); }
  void SetDefaultChartLook() override { Log("SetDefaultChartLook"); }
  void LoadDesktopsToCombo() override { Log("LoadDesktopsToCombo"); }
  void Toolbar_DesktopComboChange(const std::string& t) override { Log("Toolbar_DesktopComboChange " + t); }
  void CreateViewBuffers() override { Log("CreateViewBuffers"); }
  void FillCOMComboBox() override { Log("FillCOMComboBox"); }
  // Records the name and answers false without touching the session. The device that the tests
  // find after Open is therefore not made by this hook.
  bool SetDevice(const std::string& name) override {
    Log("SetDevice " + name);
    return false;
  }
  void CreateNewChartSeries(int m) override { Log("CreateNewChartSeries " + std::to_string(m)); }
  void PortGeschlossenClick() override { Log("PortGeschlossenClick"); }
  void PortOffenMitAufzeichnungClick() override { Log("PortOffenMitAufzeichnungClick"); }
  void Datei_Laden_ext(const std::string& p, int i) override { Log("Datei_Laden_ext " + p + " " + std::to_string(i)); }
  void ObjektLaden_ext(const std::string& p) override { Log("ObjektLaden_ext " + p); }
  void CheckUnfinishedSaves(int a, int b) override {
    Log("CheckUnfinishedSaves " + std::to_string(a) + "-" + std::to_string(b));
  }
  void CreateWebServer(const std::string&, TQXChart*) override { Log("CreateWebServer"); }
  void StartWebServer(const std::string& ip, int port) override {
    Log("StartWebServer " + ip + ":" + std::to_string(port));
  }
  bool SaveChangedStreams(TQXDevice*, int n) override {
    Log("SaveChangedStreams " + std::to_string(n));
    return saveAnswer;
  }
  void DetachPortEvents() override { Log("DetachPortEvents"); }
  void StopReceiveTimers() override { Log("StopReceiveTimers"); }
  // Leaving the device at the end: each channel offered (kept when saveAnswer is false), the toolbox.
  IDeviceChannelFiles* ChannelFiles() override { return this; }
  // The channel number counts from 0. Unchanged lets the close go on to the next channel, while
  // Kept ends it at this one.
  TChannelAnswer OfferChannel(uint8_t, uint8_t c) override {
    Log("OfferChannel " + std::to_string(c));
    return saveAnswer ? TChannelAnswer::Unchanged : TChannelAnswer::Kept;
  }
  bool SaveChannelAgain(int c) override {
    Log("SaveChannelAgain " + std::to_string(c));
    return true;
  }
  // Left out of the call list, so the expected lists say nothing about resets.
  void ResetChannel(int) override {}
  IDeviceToolboxSteps* DeviceToolbox() override { return this; }
  void GeraeteToolboxClose(int t) override { Log("GeraeteToolboxClose " + std::to_string(t)); }
  void CreateDeviceToolbox() override { Log("CreateDeviceToolbox"); }
  void Geraet_GeraeteToolboxClick() override { Log("Geraet_GeraeteToolboxClick"); }
  // Logs first, then reads Settings.xml as it stands on disk. If the close had already written the
  // settings, the text would differ from the one the test started with.
  void SaveDesktopToWorkcopy() override {
    Log("SaveDesktopToWorkcopy");
    settingsAtDesktopSave = ReadAll(settingsPath);
  }
  void GrafikNeuanzeige() override { Log("GrafikNeuanzeige"); }
  void BindChartListBox(int c) override { Log("BindChartListBox " + std::to_string(c)); }
};

// Smallest settings file with the root element that TOmniXML_INI is later opened with. It also
// serves as the text to compare against when a test checks that nothing has been written yet.
const char* const kEmptySettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings/>\n";

// Gives each test its own folder, settings file, host and recorder, and builds the window only
// when the test calls Open. A test changes cfg, hooks or the settings file before that call,
// because the start is what reads them.
class MainWindowTest : public ::testing::Test {
 protected:
  // Prepares everything the window reads at its start. The folder name holds the process id and
  // the test name, so parallel runs and neighbouring tests do not share a Settings.xml.
  void SetUp() override {
    root = fs::temp_directory_path() / ("qx_mainwin_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, since copy_file fails
    // when its target exists.
    fs::remove_all(root);
    fs::create_directories(root / "Geraete");
    // The device file comes from the source tree, and its name is the device name the first start
    // is expected to choose.
    fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "Testformat Lader.ini",
                  root / "Geraete" / "Testformat Lader.ini");
    WriteSettings(kEmptySettings);
    hooks.settingsPath = root / "Settings.xml";
    // The window's messages end up in host.shown, where a test can count them.
    SetHost(&host);
    RegisterCoreDevices();
    cfg.UserRootPath = root.string();
    cfg.ProgramDir = root.string();
    // A fixed size makes the expected positions independent of the display the tests run on.
    cfg.ScreenSize = QSize(1280, 1024);
  }
  // The window goes first because it works on the session, the hooks and the settings. Only then
  // are the device, the settings file and the host taken away, and the folder last.
  void TearDown() override {
    // A window that closed has already deleted itself and left the QPointer null, so it is not
    // deleted twice.
    if (form) delete form.data();
    session.FreeDevice();
    SettingsFile.reset();
    SetHost(nullptr);
    fs::remove_all(root);
  }
  // Replaces the whole file. Called before Open it sets what the start finds.
  void WriteSettings(const std::string& text) { std::ofstream(root / "Settings.xml", std::ios::binary) << text; }
  std::string Settings() { return ReadAll(root / "Settings.xml"); }
  // Brings the window to the state a user sees after the start, with the initialisation finished.
  void Open() {
    form = new TForm1(session, cfg, &hooks);
    form->show();
    // Called directly so that the start does not wait for the window system to activate the
    // window. If show() has activated it already, this second call adds nothing, as the first test
    // checks.
    form->FormActivate();
    ASSERT_TRUE(session.State().InitialisierungBeendet);
  }
  // Closes through the window; true when it closed.
  bool Close() {
    const bool closed = form->close();
    // A deferred deletion waits for the event loop, which does not run here. Delivering it by hand
    // makes the QPointer null before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
  }

  fs::path root;
  TFakeHost host;
  TRecordingHooks hooks;
  TMainWindowConfig cfg;
  TQXSession session;  // what the window shows and drives
  // Turns null by itself when the window is deleted, which lets the tests tell a closed window
  // from a refused close.
  QPointer<TForm1> form;
};

// Follows one whole life of the window on an empty settings file: the defaults it opens with, the
// exact order of its start and close steps, and the file it leaves behind.
TEST_F(MainWindowTest, FirstStartOpensWithDefaultsAndClosesWritingSettingsLast) {
  Open();
  // Geometry from the screen size, normal state.
  EXPECT_EQ(form->size(), QSize(1200, 944));
  // A margin of 40 pixels on each side: 1280 - 2 * 40 = 1200 wide and 1024 - 2 * 40 = 944 high.
  EXPECT_EQ(form->pos(), QPoint(40, 40));
  EXPECT_FALSE(form->isMaximized());
  // The test charger as device.
  ASSERT_NE(session.Device(), nullptr);
  EXPECT_EQ(session.Device()->DeviceType, kTypeTestCharger);
  EXPECT_EQ(session.Device()->DeviceName, "Testformat Lader");
  // Grid columns: stored default 30 stays, column 1 fills the rest.
  const int w = form->Live().MessGrid->width();
  EXPECT_EQ(form->Live().MessGrid->horizontalHeader()->sectionSize(0), 30);
  // The first column takes 30 and another 4 pixels stay free, so w - 34 is left for the second.
  EXPECT_EQ(form->Live().MessGrid->horizontalHeader()->sectionSize(1), w - 34);
  // Chart value label without frame; empty history; chart page.
  EXPECT_EQ(form->FloatPanel->geometry(), QRect(100, 22, 123, 45));
  EXPECT_FALSE(form->FloatPanelFrame->isVisible());
  for (auto* a : form->Datei_Hist) EXPECT_TRUE(a->text().isEmpty());
  EXPECT_EQ(form->MainPages->currentIndex(), pgGrafik);
  // Languages count from 1, so the only name in the list has number 1.
  EXPECT_EQ(form->ActiveLanguage(), 1);

  // The exact order of the start. No StartWebServer appears, because the empty settings do not
  // switch the web server on.
  const std::vector<std::string> start = {
      "SetLayout 4", "CreateUsbReceiveQueue", "SetActiveLanguage 1", "SetDefaultChartLook",
      "LoadDesktopsToCombo", "Toolbar_DesktopComboChange < Work >", "CreateViewBuffers", "FillCOMComboBox",
      "SetDevice Testformat Lader", "CreateNewChartSeries 0", "PortGeschlossenClick", "CheckUnfinishedSaves 1-10",
      "CreateWebServer"};
  EXPECT_EQ(hooks.calls, start);

  // A second activation repeats nothing.
  form->FormActivate();
  // The list matched exactly just before, so an unchanged length means that no hook was called
  // again.
  EXPECT_EQ(hooks.calls.size(), start.size());

  // From here on the list holds the closing steps alone.
  hooks.calls.clear();
  ASSERT_TRUE(Close());
  EXPECT_TRUE(form.isNull());
  // Every channel asked, the toolbox released while the port is still open, then the port.
  std::vector<std::string> close;
  // Ten channels, numbered 0 to 9 here, whereas the start names the unfinished saves 1-10.
  for (int c = 0; c < 10; ++c) close.push_back("OfferChannel " + std::to_string(c));
  for (const char* step : {"GeraeteToolboxClose 31", "DetachPortEvents", "StopReceiveTimers", "SaveDesktopToWorkcopy",
                           "FreeUsbReceiveQueue"})
    close.push_back(step);
  EXPECT_EQ(hooks.calls, close);
  // Settings.xml is written after everything else.
  EXPECT_EQ(hooks.settingsAtDesktopSave, kEmptySettings);
  // The close has freed the device and the settings object itself. TearDown then finds nothing
  // left of either.
  EXPECT_EQ(session.Device(), nullptr);
  EXPECT_EQ(SettingsFile, nullptr);

  // Sections appear in the order the close handler writes them.
  const std::string xml = Settings();
  // The XML declaration stands at position 0, so even the first section must be found beyond it.
  // Each hit becomes the lower bound for the next name, which makes the loop check order as well
  // as presence.
  size_t last = 0;
  // In the file the spaces of a section name are underscores, so the section read below as
  // "Fenster Einstellungen" is searched here as Fenster_Einstellungen.
  for (const char* section : {"<Gerät>", "<Fenster_Einstellungen>", "<GrafikEinstellungen>",
                              "<Datei_Historie_Liste>", "<Objekt_Historie_Liste>", "<Language>",
                              "<GridEinstellungen>"}) {
    const size_t at = xml.find(section);
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_GT(at, last) << section;
    last = at;
  }
  // Opened anew from disk, so the values below are those in the file and not ones still held in
  // memory.
  TOmniXML_INI ini((root / "Settings.xml").string(), "Quorvix_Settings");
  // Two parts joined by a semicolon. The device name is the part in front, as
  // DeviceNameFromSettings shows in the test with stored settings.
  EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), "Testformat Lader;Testformat");
  EXPECT_EQ(ini.ReadInteger("Fenster Einstellungen", "Left", 0), 40);
  EXPECT_EQ(ini.ReadInteger("Fenster Einstellungen", "Width", 0), 1200);
  // The key is spelled this way in the settings files too. Reading it under another spelling would
  // give the default 0.
  EXPECT_EQ(ini.ReadInteger("Fenster Einstellungen", "Heigth", 0), 944);
  // The default -1 cannot be mistaken for a stored 0, so a missing entry fails here.
  EXPECT_EQ(ini.ReadInteger("Fenster Einstellungen", "WindowState", -1), 1);
  EXPECT_EQ(ini.ReadInteger("GrafikEinstellungen", "GrafikLabelWerte Width", 0), 123);
  EXPECT_EQ(ini.ReadInteger("Language", "Lang Tag", 0), 1);
  // Column 0 is kept under the name Col1, so the keys count from 1 while the grid counts from 0.
  EXPECT_EQ(ini.ReadInteger("GridEinstellungen", "LiveDatenGrid_Col1", 0), 30);
}

TEST_F(MainWindowTest, RefusedCloseKeepsRunningAndWritesNothing) {
  // A file with a single stored value differs from what a completed close writes. That makes both
  // outcomes visible: unchanged after the refusal, changed after the second close.
  WriteSettings(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Fenster_Einstellungen><Left>7</Left>"
      "</Fenster_Einstellungen></Quorvix_Settings>\n");
  const std::string before = Settings();
  Open();
  // Set only after Open, so the start runs as usual and the refusal concerns the close alone.
  hooks.saveAnswer = false;
  hooks.calls.clear();
  EXPECT_FALSE(Close());
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible());
  // The first kept channel ends the close. The other nine are not asked, and no toolbox, timer or
  // queue step follows.
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"OfferChannel 0"});  // nothing released
  EXPECT_EQ(Settings(), before);
  EXPECT_NE(session.Device(), nullptr);
  EXPECT_NE(SettingsFile, nullptr);

  // The refusal leaves the window fully working, so the same window can be closed once the answer
  // changes.
  hooks.saveAnswer = true;
  EXPECT_TRUE(Close());
  EXPECT_NE(Settings(), before);
}

// A full disk at close: Settings.xml is not rewritten, and that is told as the layout file's
// failure is.
TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAtCloseAreTold) {
  Open();
  const std::string before = Settings();
  // Its temporary file cannot be made (a folder stands in its place), as on a full disk.
  const fs::path blocked = (root / "Settings.xml").string() + ".tmp~" + std::to_string(::getpid());
  // The folder must carry exactly the name the settings writer uses for its temporary file: the
  // full path, ".tmp~" and the process id. If that naming changes, this test has to follow, or the
  // write succeeds and no message comes.
  fs::create_directories(blocked);
  // Messages from the start are dropped so that only those of the close are counted.
  host.shown.clear();
  // A failed settings write is told but does not hold the window open.
  ASSERT_TRUE(Close());
  fs::remove_all(blocked);
  EXPECT_EQ(Settings(), before);
  int told = 0;
  // Both the sentence and the path must match, so a message about another file is not counted.
  for (const auto& m : host.shown)
    if (m.text.find("Die Einstellungen können nicht gespeichert werden") != std::string::npos &&
        m.text.find((root / "Settings.xml").string()) != std::string::npos)
      ++told;
  // Exactly one: the failure is neither swallowed nor repeated.
  EXPECT_EQ(told, 1);
}

TEST_F(MainWindowTest, IgnoreChangesClosesWithoutAsking) {
  WriteSettings(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Ignore_Changes><All>1</All></Ignore_Changes>"
      "</Quorvix_Settings>\n");
  Open();
  // This answer would refuse the close if a channel were asked, so closing at all already shows
  // that the setting is obeyed.
  hooks.saveAnswer = false;
  EXPECT_TRUE(Close());
  // Channel 0 is the first one offered in a normal close, so its absence stands for the whole
  // round of questions.
  EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "OfferChannel 0"), 0);
  EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "GeraeteToolboxClose 31"), 1);  // released unasked
}

// A place kept from a larger screen would leave the window off this one (1280 x 1024): centred.
TEST_F(MainWindowTest, AKeptPlaceOffTheScreenIsCentred) {
  WriteSettings(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings>"
      "<Fenster_Einstellungen><Left>2500</Left><Top>20</Top><Width>900</Width><Heigth>700</Heigth>"
      "<WindowState>0</WindowState></Fenster_Einstellungen></Quorvix_Settings>\n");
  Open();
  // Left comes to (1280 - 900) / 2 = 190 and top to (1024 - 700) / 2 = 162. The stored top of 20
  // would have fitted, but both coordinates are replaced together while the size is kept.
  EXPECT_EQ(form->pos(), QPoint((1280 - 900) / 2, (1024 - 700) / 2));
  EXPECT_EQ(form->size(), QSize(900, 700));
}

// Starts from a filled settings file and checks that each stored value reaches the window. It then
// closes to see that language and history survive being written again.
TEST_F(MainWindowTest, StoredSettingsAreApplied) {
  WriteSettings(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings>"
      "<Fenster_Einstellungen><Left>10</Left><Top>20</Top><Width>900</Width><Heigth>700</Heigth>"
      "<WindowState>0</WindowState></Fenster_Einstellungen>"
      "<Language><Lang_Tag>2</Lang_Tag></Language>"
      "<GrafikEinstellungen><GrafikLabelRahmen>1</GrafikLabelRahmen><GrafikLabelWerteAnzeigen>1"
      "</GrafikLabelWerteAnzeigen></GrafikEinstellungen>"
      "<Datei_Historie_Liste><Datei_1>/tmp/a.qxr</Datei_1></Datei_Historie_Liste>"
      "<Gerät><Name>gibt es nicht;Niemand</Name></Gerät>"
      "<WebServer><Active>1</Active><BoundPort>8088</BoundPort></WebServer>"
      "</Quorvix_Settings>\n");
  // The stored language number 2 needs a second entry to point to, and LangMenu2 is looked up
  // below.
  hooks.languages = {"Deutsch", "English"};
  Open();
  EXPECT_EQ(form->pos(), QPoint(10, 20));
  EXPECT_EQ(form->size(), QSize(900, 700));
  // The stored WindowState is 0, and the window must still open visible.
  EXPECT_FALSE(form->isMinimized());
  EXPECT_EQ(form->ActiveLanguage(), 2);
  EXPECT_TRUE(form->findChild<QAction*>("LangMenu2")->isChecked());
  EXPECT_TRUE(form->FloatPanelFrame->isVisible());
  // The frame lies one pixel up and left of the label and is one pixel larger each way: 100, 22,
  // 123, 45 becomes 99, 21, 124, 46.
  EXPECT_EQ(form->FloatPanelFrame->geometry(), QRect(99, 21, 124, 46));
  EXPECT_EQ(form->DateiHistorie[0], "/tmp/a.qxr");
  EXPECT_EQ(form->Datei_Hist[0]->text(), "/tmp/a.qxr");
  // An unknown device name falls back to the test charger.
  EXPECT_EQ(form->DeviceNameFromSettings(), "gibt es nicht");
  ASSERT_NE(session.Device(), nullptr);
  EXPECT_EQ(session.Device()->DeviceType, kTypeTestCharger);
  // Only the presence of the call counts here. The port is the stored BoundPort, while the
  // settings of this test name no host.
  EXPECT_NE(std::find(hooks.calls.begin(), hooks.calls.end(), "StartWebServer 127.0.0.1:8088"), hooks.calls.end());
  ASSERT_TRUE(Close());
  TOmniXML_INI ini((root / "Settings.xml").string(), "Quorvix_Settings");
  EXPECT_EQ(ini.ReadInteger("Language", "Lang Tag", 0), 2);
  // The history entry came from the file and was not opened in this run, so it has to be carried
  // over on closing.
  EXPECT_EQ(ini.ReadString("Datei Historie Liste", "Datei 1", ""), "/tmp/a.qxr");
}

TEST_F(MainWindowTest, CommandLineFilesOpenInOrder) {
  // Covers the forms an argument can take: a recording with capital ending, its data set number,
  // an object, an ending without a name, and a switch. The last two open nothing.
  cfg.Arguments = {"/data/Lauf.QXR", "3", "/data/Akku/~Objekt.qxo", ".qxr", "/debug"};
  Open();
  std::vector<std::string> opened;
  // rfind with position 0 tests only the start of the string, so this keeps the two kinds of open
  // call and drops the other start steps.
  for (const auto& c : hooks.calls)
    if (c.rfind("Datei_Laden_ext", 0) == 0 || c.rfind("ObjektLaden_ext", 0) == 0) opened.push_back(c);
  // Data set 3 on the command line is index 2 in the call, since people count from 1 and the
  // program from 0.
  EXPECT_EQ(opened, (std::vector<std::string>{"Datei_Laden_ext /data/Lauf.QXR 2", "ObjektLaden_ext /data/Akku/~Objekt.qxo"}));
  // The object was opened last, and its page is the one in front.
  EXPECT_EQ(form->MainPages->currentIndex(), pgObjekt);
}

TEST_F(MainWindowTest, PagesFollowTheInitialisation) {
  // Built by hand instead of through Open, because the test needs the moment before the first
  // activation.
  form = new TForm1(session, cfg, &hooks);
  // Before the first activation a page change does nothing.
  form->SwitchView(pgKurvenvergleich);
  EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "BindChartListBox 5"), 0);
  form->show();
  form->FormActivate();
  hooks.calls.clear();
  form->SwitchView(pgKurvenvergleich);
  EXPECT_EQ(form->MessenInUse(), pgKurvenvergleich);
  form->SwitchView(pgTabelle);
  // The table page does not take over this value: it keeps naming the comparison page that was
  // shown before.
  EXPECT_EQ(form->MessenInUse(), pgKurvenvergleich);
  form->SwitchView(pgTabelle);  // already shown: nothing
  // Entering the comparison page binds list 5 and leaving it for the table binds -1. The repeated
  // switch to the table adds no third call.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"BindChartListBox 5", "BindChartListBox -1"}));
  // A page number that does not exist is ignored and the current page stays.
  form->SwitchView(99);
  EXPECT_EQ(form->MainPages->currentIndex(), pgTabelle);
}

// Fills the shared live model by hand and checks that a refresh carries it into the grid and the
// panel, then paints the window once.
TEST_F(MainWindowTest, LivePageShowsTheModel) {
  Open();
  // This model is shared by the whole program and not owned by the fixture, so what is put in here
  // outlasts the window.
  LiveDisplays& live = MainLiveDisplays();
  // Columns come first: two of them, and three rows, which the next calls fill.
  live.LiveDatenGrid.Resize(2, 3);
  live.LiveDatenGrid.SetRow(0, {"Zeit", "12"});
  live.LiveDatenGrid.SetRow(1, {"Spannung", "12.6 V"});
  live.LiveDatenGrid.SetRow(2, {"Strom", "+2.5 A"});
  live.Gauge(1).Caption = "Spannung";
  live.Gauge(1).ScaleMax = 30;
  live.Gauge(1).Value = 12.6;
  live.Gauge(1).Caption2 = "12.600 V";
  live.LCDText(1).Text = "12.600 V";
  live.LipoZellanzeige.Values = {3.2, 3.4, 3.3};
  live.LipoZellanzeige.Labels = {"1", "2", "3"};
  live.LipoZellanzeige.Visible = true;
  // Panel lines from numbers: their text is made when the window paints.
  const TGridNumber panel[] = {TGridNumber{.Value = 12.6, .Prefix = "Spannung: ", .Suffix = " V", .Pattern = "0.000"},
                               TGridNumber{.Value = 2.5, .Prefix = "Strom: ", .Suffix = " A", .Pattern = "0.000"}};
  // The count must match the panel array. The plain text becomes the last line, below the two
  // lines made from numbers.
  live.FloatPanel.Text.SetLines(panel, 2, "Mode: CCCV");
  // Comes after the last change to the model and before the refresh that reads it.
  live.Touch();
  form->SwitchView(pgAnalog);
  form->RefreshLiveDisplays();
  EXPECT_EQ(form->Live().LiveGrid->model()->data(form->Live().LiveGrid->model()->index(0, 1)).toString(), "12.6 V");
  // The pattern 0.000 turns 12.6 into 12.600 and 2.5 into 2.500. The lines are joined with
  // carriage return and line feed.
  EXPECT_EQ(form->FloatPanel->text().toStdString(), qxtest::Shown("Spannung: 12.600 V\r\nStrom: 2.500 A\r\nMode: CCCV"));
  // Column widths survive a refill of the grid, but never hide a name.
  EXPECT_GE(form->Live().LiveGrid->horizontalHeader()->sectionSize(0),
            std::max(30, QFontMetrics(form->Live().LiveGrid->font()).horizontalAdvance("Spannung")));
  // grab() renders the whole window into a picture, so the painting code of the live page runs
  // even without a visible screen.
  const QPixmap shot = form->grab();
  EXPECT_FALSE(shot.isNull());
  // Writes a picture only when the environment variable names a folder, so a normal run leaves no
  // file behind.
  if (const char* dir = std::getenv("QX_SCREENSHOT_DIR")) shot.save(QString(dir) + "/quorvix_live.png");
  // Empties the grid and the cell display in the shared model, so later tests do not start with
  // these rows and values.
  live.LiveDatenGrid.Clear();
  live.LipoZellanzeige.Clear();
}

// ---------------------------------------------------------------------------------------------

TEST(CommandLine, RecordingsObjectsAndNumbers) {
  struct Case {
    std::vector<std::string> args;
    // A flat text form of each result, so that a failed comparison prints readable lines.
    std::vector<std::string> expect;  // "R path index" / "O path"
  };
  // A number belongs to the recording in front of it and becomes an index by subtracting 1: "3"
  // gives 2 and "$10", which is 16, gives 15. Results below 0 are held at 0, and text that is not
  // wholly a number, such as "3a", leaves the index at 0.
  const std::vector<Case> cases = {
      {{"a.qxr", "3", "b.qxo"}, {"R a.qxr 2", "O b.qxo"}},
      {{"C:\\Logs\\LAUF.QxR"}, {"R C:\\Logs\\LAUF.QxR 0"}},
      {{".qxr", ".qxo", "x.qx", "/debug"}, {}},                 // four characters or fewer, other endings
      {{"a.qxr", "b.qxr", "5"}, {"R a.qxr 0", "R b.qxr 4"}},    // the number belongs to the one before
      {{"a.qxr", "0"}, {"R a.qxr 0"}},                          // never below the first data set
      {{"a.qxr", "-4"}, {"R a.qxr 0"}},
      {{"a.qxr", "3a"}, {"R a.qxr 0"}},
      {{"a.qxr", "$10"}, {"R a.qxr 15"}},                      // hexadecimal as the number routines read it
      {{"a.qxr", "12345.qxr"}, {"R a.qxr 0", "R 12345.qxr 0"}},
      {{}, {}},
  };
  // The first argument is printed with a failure to tell the cases apart. The empty case has none
  // and needs the substitute text.
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& o : ParseCommandLineFiles(c.args))
      got.push_back(o.Kind == TCommandLineOpen::Recording ? "R " + o.Path + " " + std::to_string(o.DataSetIndex)
                                                          : "O " + o.Path);
    EXPECT_EQ(got, c.expect) << (c.args.empty() ? std::string("(none)") : c.args[0]);
  }
  // The switch is compared without regard to case but as a whole, so neither a missing slash nor
  // an extra letter counts.
  EXPECT_TRUE(HasDebugSwitch({"a.qxr", "/DEBUG"}));
  EXPECT_FALSE(HasDebugSwitch({"debug", "/debugx"}));
}

TEST(MainWindowRules, GridColumnsScreenAndVersion) {
  // Stored widths of both columns, grid width, the replacement for a too narrow first column, then
  // the two expected results.
  struct G {
    int s0, s1, width, narrow, c0, c1;
  };
  // The widths always share width - 4 in these cases. With 200 and a first column of 70 the second
  // gets 200 - 70 - 4 = 126. A stored 500 is cut to 200 - 34 = 166, which leaves exactly 30.
  for (const G& g : std::vector<G>{{30, 30, 200, 70, 30, 166},
                                   {0, 30, 200, 70, 70, 126},     // below 1: 70
                                   {10, 30, 200, 70, 70, 126},    // below 30: the grid's replacement
                                   {10, 30, 200, 30, 30, 166},
                                   {500, 30, 200, 70, 166, 30}})  // cut to the width - 34
  {
    const TGridColumns c = InitialGridColumns(g.s0, g.s1, g.width, g.narrow);
    EXPECT_EQ(c.Col0, g.c0) << g.s0;
    EXPECT_EQ(c.Col1, g.c1) << g.s0;
  }
  // The limit itself still brings the message: 640 is due, 641 is not, although the text
  // recommends 800*600.
  EXPECT_TRUE(ResolutionMessageDue(640));
  EXPECT_FALSE(ResolutionMessageDue(641));
  EXPECT_EQ(ResolutionMessageText(640, 480),
            "Die Bildschirmauflösung beträgt nur : 640 * 480 !\r\nQuorvix ist optimiert für min. 800*600 Pixel.\r\n"
            "Es kann zu Darstellungsproblemen kommen !");
  EXPECT_FALSE(IsPreReleaseVersion("V2.7.6"));
  // The marks are found in any case and need no space in front, as "V2.8.0pre" shows.
  EXPECT_TRUE(IsPreReleaseVersion("V2.8.0 BETA 1"));
  EXPECT_TRUE(IsPreReleaseVersion("V2.8.0pre"));
  const std::string notice = PreReleaseNoticeText("V2.8.0 beta");
  EXPECT_EQ(notice.rfind(" **** ACHTUNG BETA SOFTWARE **** \r\n\r\nWir weisen", 0), 0u);
  EXPECT_NE(notice.find("Quorvix (V2.8.0 beta)\r\neine Testversion"), std::string::npos);
  EXPECT_NE(notice.find("\"produktiven\""), std::string::npos);
  // The closing words are 16 characters long, so this also checks that no line break follows them.
  EXPECT_EQ(notice.substr(notice.size() - 16), "Das Quorvix Team");
}

// Checks that message texts pass through Qt's translators, with the German text as the source and
// as the fallback.
TEST(MainWindowRules, MessagesGoThroughQtTranslation) {
  // Knows a single message and identifies it by context, id and German source together, so a
  // change to any of the three in the lookup makes the test fail.
  struct TEnglish : QTranslator {
    QString translate(const char* context, const char* source, const char* id, int) const override {
      // German source, the identifier as disambiguation.
      if (QString(context) == "IDS" && QString(id) == "IDS_7" &&
          QString::fromUtf8(source) == QString::fromUtf8(IDS_German(7)))
        return "Quorvix needs at least 800*600 pixels.";
      // An empty QString is Qt's sign for "no translation here", after which the lookup falls back
      // to the source text.
      return {};
    }
  } english;
  InstallQtMessageTranslator();
  // With no translator installed the German source comes back unchanged.
  EXPECT_EQ(IDS(7), "Quorvix ist optimiert für min. 800*600 Pixel.");
  QCoreApplication::installTranslator(&english);
  EXPECT_EQ(IDS(7), "Quorvix needs at least 800*600 pixels.");
  // A message the translator does not know stays German while the translator is active.
  EXPECT_EQ(IDS(8), "Es kann zu Darstellungsproblemen kommen !");
  // The translator is a local object and the message hook is global. Both are taken out again so
  // that later tests read the plain German texts.
  QCoreApplication::removeTranslator(&english);
  SetMessageTranslator(nullptr);
}

}  // namespace
