// Sessions with USB HID devices on the stand-in HID library: the real HID port, the device dialog
// and the main window with a PowerLog 6S, an iCharger 4010 DUO and a WTDL1 as a user meets them:
// the device chosen with its USB entry, recording opened, the reports live and on the chart; the
// logger unplugged while recording and plugged in again; a device that refuses to open; a WTDL1
// read out through its toolbox; a GLOG1 transfer cut short.
#include "ELV_GLOG1_Toolbox.h"
#include "ELV_WTDL1_Toolbox.h"
#include "controllers/ToolboxController.h"
#include "FakeHidLibrary.h"
#include "EventLoopHost.h"
#include "HidDeviceScripts.h"
#include "platform/HidPort.h"
#include "Messages.h"
#include "PtyDevice.h"
#include "QxrFile.h"
#include "Session.h"
#include "SessionFixture.h"
#include "ShownNumbers.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using fakehid::TBus;
using fakehid::TDeviceScript;
using namespace hid_devices;

namespace {

constexpr int kWaitMs = 5000;

std::vector<std::string> FirstLines(const fs::path& file, size_t n) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string l; out.size() < n && std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty() && l[0] == '$') out.push_back(l);
  }
  return out;
}

// ---- WTDL1: numbers its reports (02h in, 01h out) without declaring it.

class SessionHid : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_hid"; }
  std::vector<std::string> DeviceFiles() const override {
    return {"Junsi PowerLog 6S", "Junsi iCharger 4010 DUO", "ELV WTDL1", "ELV GLOG1"};
  }
  TFakeHost& ProgramHost() override { return loopHost_; }
  void BeforeWindow() override {
    Bus().Reset();
    SetHidrawClassDir(Bus().ClassDir());
    TSessionFixture::BeforeWindow();
  }
  void TearDown() override {
    TSessionFixture::TearDown();
    Bus().Reset();
    SetHidrawClassDir("/sys/class/hidraw");
  }

  static TBus& Bus() { return TBus::Get(); }

  // The USB list of the device dialog opened (it lists the devices of the chosen device's HID
  // name) and the entry of `product` picked; the dialog closed.
  void ChooseHidDevice(const std::string& product) { listed = ChooseHidEntry(app->DeviceDialog(), product); }
  std::vector<std::string> HidEntries() const {
    std::vector<std::string> out;
    for (int i = 0; i < app->DeviceDialog()->USBHIDComboBox->count(); ++i)
      out.push_back(app->DeviceDialog()->USBHIDComboBox->itemText(i).toStdString());
    return out;
  }
  void StartHidRecording(const std::string& path) {
    Trigger("Geraet_PortAufzeichnung");
    ASSERT_EQ(ActiveSession().State().PortStatus, 2);
    ASSERT_TRUE(Bus().IsOpen(path));
  }
  bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }
  int Records(int channel) const { return RecordCount(*ActiveSession().Stream(channel)); }
  // The value column of the live grid's row `label`.
  std::string LiveValue(const std::string& label) const {
    const QAbstractItemModel* m = form->Live().LiveGrid->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data().toString().trimmed().toStdString() == label)
        return m->index(r, 1).data().toString().trimmed().toStdString();
    return {};
  }

  // The GLOG1 chosen and its stored data asked for from its toolbox: the transfer runs, its records
  // wait for its end to form their data set.
  void StartGlog1Transfer() {
    Bus().Plug(Glog1());
    auto* tb = OpenHidToolbox<TForm_ELV_GLOG1_Toolbox>("ELV GLOG1", "GLOG1");
    ASSERT_NE(tb, nullptr);
    tb->Get_Data->click();
    ASSERT_EQ(ActiveSession().State().PortStatus, 2);
    // Stored, not yet in a data set.
    ASSERT_TRUE(WaitFor([&] { return ::RecordCount(0) == kGlog1Records; })) << ::RecordCount(0);
    ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 0);
  }

  // The device chosen with its USB entry and its toolbox window opened; the window shown (one
  // released before may still wait for its deletion), null when none shows.
  template <class T>
  T* OpenHidToolbox(const std::string& device, const std::string& product) {
    ChooseDevice(device);
    ChooseHidDevice(product);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    app->Toolbox().Action()->trigger();
    for (T* w : form->findChildren<T*>())
      if (w->isVisible()) return w;
    return nullptr;
  }

  std::vector<std::string> listed;  // the USB list as ChooseHidDevice found it open
  TEventLoopHost loopHost_{host};
};

}  // namespace

TEST_F(SessionHid, PowerLogRecordsLiveKeepsItsRecordsWhenUnpluggedAndRecordsAgainWhenBack) {
  Bus().Plug(Device(0x046D, 0xC31C, "", "USB Keyboard", "Logitech"));
  const std::string path = Bus().Plug(PowerLog("PL-0815"));
  ChooseDevice("Junsi PowerLog 6S");
  ChooseHidDevice("PowerLog 6S");
  // The open list holds the loggers only.
  EXPECT_EQ(listed, std::vector<std::string>{"PowerLog 6S  -  Junsi  [ID : 0483:5750/SN:PL-0815]"});
  StartHidRecording(path);
  ASSERT_FALSE(HasFatalFailure());

  // The interval, then measured values: live on the grid, recorded, drawn.
  constexpr int kValues = 40;
  Bus().Send(path, PowerLogInterval(500));
  for (int i = 0; i < kValues; ++i) Bus().Send(path, PowerLogValues(2200 + i, 150));
  ASSERT_TRUE(WaitFor([&] { return Records(0) == kValues + 1; })) << Records(0);
  EXPECT_TRUE(WaitFor([&] { return LiveValue("Voltage") == qxtest::Shown("22.39 V"); })) << LiveValue("Voltage");
  EXPECT_EQ(LiveValue("Current"), qxtest::Shown("1.50 A"));
  ShowPage(pgGrafik);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), kValues);

  // Unplugged right after its last reports were read, before the window handled them: they are
  // recorded all the same, the port closes and a message names the logger, as for a serial
  // device that went away.
  host.shown.clear();
  for (int i = 0; i < 5; ++i) Bus().Send(path, PowerLogValues(2300 + i, 150));
  ASSERT_TRUE(Bus().WaitRead(path));
  Bus().Unplug(path);
  ASSERT_TRUE(WaitFor([&] { return ActiveSession().State().PortStatus == 0; }));
  EXPECT_EQ(Records(0), kValues + 6);
  EXPECT_FALSE(app->Hid().Active());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
  EXPECT_NE(host.shown[0].text.find(IDS(205)), std::string::npos) << host.shown[0].text;
  EXPECT_NE(host.shown[0].text.find("PowerLog 6S [ID : 0483:5750/SN:PL-0815]"), std::string::npos)
      << host.shown[0].text;
  EXPECT_TRUE(WaitFor([&] { return form->statusBar()->currentMessage().contains(QString::fromStdString(IDS(206))); }))
      << form->statusBar()->currentMessage().toStdString();
  EXPECT_TRUE(ActiveSession().Stream(0)->Info.DataModified);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_TRUE(Action("Geraet_PortAufzeichnung")->isEnabled());

  // Plugged in again (another node): recording opens it by its identity and goes on.
  const std::string again = Bus().Plug(PowerLog("PL-0815"));
  ASSERT_NE(again, path);
  StartHidRecording(again);
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 3; ++i) Bus().Send(again, PowerLogValues(2400 + i, 150));
  EXPECT_TRUE(WaitFor([&] { return Records(0) == kValues + 9; })) << Records(0);
  StopRecording();
  EXPECT_FALSE(Bus().IsOpen(again));
  EXPECT_EQ(host.shown.size(), 1u);
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);

  // What was recorded across the loss travels through a file.
  const std::string file = SaveAs("powerlog.qxr");
  ChooseDevice("Junsi iCharger 4010 DUO");
  Open(file);
  ASSERT_EQ(ActiveSession().Device()->DeviceName, "Junsi PowerLog 6S");
  EXPECT_EQ(Records(0), kValues + 9);
}

TEST_F(SessionHid, DeviceThatRefusesToOpenLeavesThePortClosedAndSaysWhy) {
  ChooseDevice("Junsi PowerLog 6S");
  struct Case {
    int error;
    std::vector<std::string> texts;  // what the message says beside the device
  };
  // No permission: the installed udev rule beside the program and the root command for it.
  const Case cases[] = {{EBUSY, {IDS(201)}},
                        {EACCES, {"udev-Regel dafür liegt in", "/udev/70-quorvix-hid.rules",
                                  "sudo install -m 0644 '", "' /etc/udev/rules.d/"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    TDeviceScript s = PowerLog("PL-" + std::to_string(c.error));
    s.RefuseOpen = c.error;
    const std::string path = Bus().Plug(s);
    ChooseHidDevice("PowerLog 6S");
    host.shown.clear();
    Trigger("Geraet_PortAufzeichnung");
    EXPECT_EQ(ActiveSession().State().PortStatus, 0);
    EXPECT_FALSE(app->Hid().Active());
    ASSERT_EQ(host.shown.size(), 1u);
    const std::string& text = host.shown[0].text;
    EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
    EXPECT_NE(text.find("PowerLog 6S [ID : 0483:5750/SN:PL-" + std::to_string(c.error) + "]"), std::string::npos) << text;
    for (const std::string& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << t << " in " << text;
    Bus().Unplug(path);
  }
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
}

TEST_F(SessionHid, IChargerDuoRecordsBothOutputsLiveAndOnTheChart) {
  const fs::path dir = session::TestData("icharger");
  const auto ch1 = FirstLines(dir / "LiPo_Storage_952_CH1.txt", 50);
  const auto ch2 = FirstLines(dir / "LiPo_Storage_965_CH2.txt", 50);
  if (ch1.size() < 50 || ch2.size() < 50) GTEST_SKIP() << "no charger logs in " << dir.string();
  const std::string path = Bus().Plug(Device(0x0483, 0x5751, "", "iCharger 4010 DUO", "Junsi"));
  ChooseDevice("Junsi iCharger 4010 DUO");
  ChooseHidDevice("iCharger 4010 DUO");
  StartHidRecording(path);
  ASSERT_FALSE(HasFatalFailure());

  // The two outputs report in turn, a record of the charger's log each.
  for (size_t i = 0; i < ch1.size(); ++i) {
    Bus().Send(path, IChargerReport(ch2[i]));
    Bus().Send(path, IChargerReport(ch1[i]));
  }
  ASSERT_TRUE(WaitFor([&] { return Records(0) == 50 && Records(1) == 50; })) << Records(0) << " " << Records(1);
  // The live values are those of the output that reported last (line 50 of output 1).
  EXPECT_TRUE(WaitFor([&] { return LiveValue("Voltage") == qxtest::Shown("23.06 V"); })) << LiveValue("Voltage");
  EXPECT_EQ(LiveValue("Cell 1"), qxtest::Shown("3.84 V"));
  StopRecording();
  EXPECT_FALSE(Bus().IsOpen(path));

  // One data set per output, named after battery and state, drawn on the chart and in the table.
  const char* names[] = {"1) Lipo - Charging", "1) Lipo - Discharging"};
  for (int ch : {0, 1}) {
    SCOPED_TRACE("output " + std::to_string(ch + 1));
    ASSERT_EQ(ActiveSession().Stream(ch)->DataSetCount(), 1);
    EXPECT_EQ(DataSet(ch, 0).Name, names[ch]);
    ShowPage(pgGrafik);
    PickChannel(ch);
    PickDataSet(0);
    EXPECT_TRUE(ChartShowsData());
    EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), 50);
    EXPECT_EQ(TableRows(), 50);
  }
  EXPECT_TRUE(host.shown.empty()) << host.shown[0].text;
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
}

TEST_F(SessionHid, Wtdl1ReadOutThroughItsToolboxIsOneDataSetOnTheChart) {
  const std::string path = Bus().Plug(Wtdl1());
  auto* tb = OpenHidToolbox<TForm_ELV_WTDL1_Toolbox>("ELV WTDL1", "WTDL1");
  ASSERT_NE(tb, nullptr);
  ASSERT_TRUE(tb->isVisible());
  ASSERT_EQ(tb->CommandCombo->currentIndex(), 1) << "the read-out item";

  // "Senden": the port opened with recording, the information requests and the transfer request
  // go out as the logger's output reports (number 01h); its answers fill the toolbox and its
  // memory becomes the records (the first synchronised measurement is dropped).
  tb->SendButton->click();
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  ASSERT_TRUE(WaitFor([&] { return tb->SendButton->isEnabled() && Records(0) == 37; })) << Records(0);
  std::vector<std::string> sent;
  for (const auto& r : Bus().Received(path)) {
    ASSERT_EQ(r.size(), 11u);
    sent.push_back(r.substr(0, 5));
  }
  const std::vector<std::string> expected = {
      fakehid::Bytes("\x01\x03\xF2\x01\xFE", 5), fakehid::Bytes("\x01\x03\xF2\x09\xF6", 5),
      fakehid::Bytes("\x01\x03\xF2\x08\xF7", 5), fakehid::Bytes("\x01\x03\xF2\x03\xFC", 5)};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(tb->LabelFirmware->text().toStdString(), qxtest::Shown("1.20"));
  EXPECT_EQ(tb->LabelTime->text(), "05.04.2013 14:07:33");
  EXPECT_EQ(tb->LabelPeriod->text(), "1min Modus");
  EXPECT_EQ(tb->LabelAction->text(), "-");
  EXPECT_TRUE(tb->WTDL1_Status->toPlainText().contains("PC-Anweisung wurde erfolgreich ausgeführt"));
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);

  // The read-out is one data set, shown.
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
  EXPECT_EQ(DataSet(0, 0).Name, "1) Temperatur Messung");
  ShowPage(pgGrafik);
  PickDataSet(0);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), 37);
  EXPECT_EQ(TableRows(), 37);
  EXPECT_TRUE(host.shown.empty()) << host.shown[0].text;
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
}

// A read-out cut short by choosing another device, or by the program's end, the offer to save the
// WTDL1's recording answered "Ja": the saved file, opened again, shows the records received in a
// data set.
TEST_F(SessionHid, Wtdl1ReadOutCutShortIsSavedInADataSet) {
  Bus().Plug(Wtdl1(false));
  const fs::path folder = root / "Logs";
  fs::create_directories(folder);
  struct Way {
    const char* name;
    std::function<void()> leave;  // with the save question answered "Ja" into the file given
  };
  const Way ways[] = {
      {"another device",
       [&] {
         PickDevice("Junsi PowerLog 6S", {mrYes});
         app->DeviceDialog()->Button_OKClick();
         ASSERT_EQ(ActiveSession().Device()->DeviceName, "Junsi PowerLog 6S");
         EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
       }},
      // The window closed last: nothing of the program stays.
      {"the program's end",
       [&] {
         host.answers = {mrYes};
         EXPECT_TRUE(form->close());
         host.answers.clear();
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         EXPECT_TRUE(form.isNull());
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    auto* tb = OpenHidToolbox<TForm_ELV_WTDL1_Toolbox>("ELV WTDL1", "WTDL1");
    ASSERT_NE(tb, nullptr);
    tb->SendButton->click();
    // The pages are stored; they wait for the end of the read-out to form its data set.
    ASSERT_TRUE(WaitFor([&] { return !ActiveSession().Stream(0)->Daten.empty(); }));
    QTest::qWait(300);
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 0);
    ASSERT_FALSE(tb->SendButton->isEnabled()) << "the read-out ended";
    ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);

    const fs::path file = folder / (std::string("wtdl1_cut_") + (&way == ways ? "device" : "end") + ".qxr");
    host.fileAnswers = {file.string()};
    const size_t shown = host.shown.size();
    ASSERT_NO_FATAL_FAILURE(way.leave());
    host.fileAnswers.clear();
    const auto asked = std::count_if(host.shown.begin() + static_cast<std::ptrdiff_t>(shown), host.shown.end(),
                                     [](const auto& m) {
                                       return m.buttons == (mbYes | mbNo | mbCancel) &&
                                              m.text.find("speichern ?") != std::string::npos;
                                     });
    EXPECT_EQ(asked, 1) << "the offer to save the read-out";
    ASSERT_TRUE(fs::exists(file)) << "not saved";
    TQXLogStreamSlot saved;
    ASSERT_TRUE(LogStream_PeekFile(file.string(), saved));
    ASSERT_EQ(saved->DataSetCount(), 1) << "the records lie outside any data set";
    EXPECT_EQ(saved->DataSet[0]->RecordCount, 37);
    if (form.isNull()) break;
    Open(file.string());
    ASSERT_EQ(ActiveSession().Device()->DeviceName, "ELV WTDL1");
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
    EXPECT_EQ(DataSet(0, 0).Name, "1) Temperatur Messung");
    EXPECT_EQ(DataSet(0, 0).RecordCount, 37);
    ShowPage(pgGrafik);
    PickDataSet(0);
    EXPECT_TRUE(ChartShowsData());
    EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), 37);
    ActiveSession().Stream(0)->Info.SetModified(false);
    ChooseDevice("Junsi PowerLog 6S");
  }
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
}

// A read-out cut short by "Port schließen" or by unplugging the logger: its records form their
// data set at once, the displays are fed again and "Senden" is enabled; the file saved then and
// opened again shows them.
TEST_F(SessionHid, Wtdl1ReadOutCutByThePortsCloseFormsItsDataSet) {
  struct Way {
    const char* name;
    std::function<void(const std::string& path)> cut;
  };
  const Way ways[] = {
      {"Port schließen", [&](const std::string&) { StopRecording(); }},
      {"unplugged",
       [&](const std::string& path) {
         Bus().Unplug(path);
         ASSERT_TRUE(WaitFor([&] { return ActiveSession().State().PortStatus == 0; })) << "the port stays open";
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const std::string path = Bus().Plug(Wtdl1(false));
    auto* tb = OpenHidToolbox<TForm_ELV_WTDL1_Toolbox>("ELV WTDL1", "WTDL1");
    ASSERT_NE(tb, nullptr);
    tb->SendButton->click();
    ASSERT_TRUE(WaitFor([&] { return ::RecordCount(0) == 37; }));
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 0);
    ASSERT_FALSE(tb->SendButton->isEnabled());

    ASSERT_NO_FATAL_FAILURE(way.cut(path));
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    EXPECT_TRUE(tb->SendButton->isEnabled());
    EXPECT_EQ(tb->LabelAction->text(), "-");
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1) << "the records lie outside any data set";
    EXPECT_EQ(DataSet(0, 0).RecordCount, 37);

    const std::string file = SaveAs(std::string("wtdl1_closed_") + (&way == ways ? "port" : "unplugged") + ".qxr");
    Open(file);
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
    EXPECT_EQ(DataSet(0, 0).RecordCount, 37);
    ActiveSession().Stream(0)->Info.SetModified(false);
    ChooseDevice("Junsi PowerLog 6S");
    Bus().Unplug(path);
  }
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
}

// A WTDL1 read-out cut by "Port schließen" while it still asks its three information requests (a
// wait after each): nothing more is asked, the displays are not held, "Senden" is enabled, and the
// next device chosen starts with its displays fed.
TEST_F(SessionHid, Wtdl1ReadOutCutDuringItsFirstRequestsHoldsNothing) {
  const std::string path = Bus().Plug(Wtdl1(false));
  auto* tb = OpenHidToolbox<TForm_ELV_WTDL1_Toolbox>("ELV WTDL1", "WTDL1");
  ASSERT_NE(tb, nullptr);
  // The port is closed 300 ms after "Senden", during the second request's wait.
  std::unique_ptr<ITimer> cut = host.CreateTimer();
  cut->SetInterval(300);
  cut->SetOnTimer([&] {
    cut->SetEnabled(false);
    StopRecording();
  });
  cut->SetEnabled(true);
  tb->SendButton->click();
  ASSERT_FALSE(cut->Enabled()) << "the port was not closed during the requests";
  EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display is held after the cut";
  EXPECT_TRUE(tb->SendButton->isEnabled());
  // A hold a device leaves behind never reaches the next device.
  ActiveSession().State().AnzeigeUnterdruecken = true;
  ChooseDevice("Junsi PowerLog 6S");
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  Bus().Unplug(path);
}

// A GLOG1 transfer cut short by the port's close ("Port schliessen"): its records form their data
// set and the displays are fed again, as when the transfer ends by itself.
TEST_F(SessionHid, Glog1TransferCutByThePortsCloseFormsItsDataSet) {
  StartGlog1Transfer();
  ASSERT_FALSE(HasFatalFailure());
  StopRecording();
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
  EXPECT_EQ(DataSet(0, 0).RecordCount, kGlog1Records);
}

// A GLOG1 transfer cut short by choosing another device, the offer to save answered "Ja": the saved
// file, opened again, shows the records in a data set, and the next device's first report reaches
// the live display and its data set.
TEST_F(SessionHid, Glog1TransferCutByAnotherDeviceIsSavedInADataSet) {
  StartGlog1Transfer();
  ASSERT_FALSE(HasFatalFailure());
  const fs::path file = root / "Logs" / "glog1_cut.qxr";
  fs::create_directories(file.parent_path());
  host.fileAnswers = {file.string()};
  PickDevice("Junsi PowerLog 6S", {mrYes});
  host.fileAnswers.clear();
  app->DeviceDialog()->Button_OKClick();
  ASSERT_EQ(ActiveSession().Device()->DeviceName, "Junsi PowerLog 6S");
  ASSERT_TRUE(fs::exists(file)) << "not saved";
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);

  const std::string path = Bus().Plug(PowerLog("PL-0815"));
  ChooseHidDevice("PowerLog 6S");
  StartHidRecording(path);
  ASSERT_FALSE(HasFatalFailure());
  Bus().Send(path, PowerLogValues(2200, 150));
  ASSERT_TRUE(WaitFor([&] { return Records(0) == 1; })) << Records(0);
  EXPECT_TRUE(WaitFor([&] { return LiveValue("Voltage") == qxtest::Shown("22.00 V"); })) << "no live values: " << LiveValue("Voltage");
  EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1) << "the record lies outside any data set";
  StopRecording();

  Open(file.string());
  ASSERT_EQ(ActiveSession().Device()->DeviceName, "ELV GLOG1");
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1) << "the records lie outside any data set";
  EXPECT_EQ(DataSet(0, 0).Name, "1) GLOG Messung");
  EXPECT_EQ(DataSet(0, 0).RecordCount, kGlog1Records);
  ShowPage(pgGrafik);
  PickDataSet(0);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
}

// The device dialog while the logger records: opening the device list, "Schließen" and leaving
// the restricting page keep the USB port recording; picking another logger closes it the normal
// way, and the status bar and the start/stop button say so.
TEST_F(SessionHid, DeviceDialogLeavesTheRecordingLoggerOpenUntilAnotherIsPicked) {
  const std::string path = Bus().Plug(PowerLog("PL-0815"));
  const std::string other = Bus().Plug(PowerLog("PL-0816"));
  ChooseDevice("Junsi PowerLog 6S");
  const QString closedText = app->BigStartStopButton()->text();
  ChooseHidDevice("PowerLog 6S  -  Junsi  [ID : 0483:5750/SN:PL-0815]");
  StartHidRecording(path);
  ASSERT_FALSE(HasFatalFailure());
  const QString recordingText = app->BigStartStopButton()->text();
  Bus().Send(path, PowerLogInterval(500));
  ASSERT_TRUE(WaitFor([&] { return Records(0) == 1; }));
  TGeraetPort_Form* dlg = app->DeviceDialog();
  const std::function<void()> steps[] = {[&] { dlg->DeviceComboBox->OnDropDown(); }, [&] { dlg->Button_OKClick(); },
                                         [&] {
                                           dlg->PageControl1->setCurrentIndex(1);
                                           dlg->PageControl1->setCurrentIndex(0);
                                         }};
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++step));
    s();
    ASSERT_EQ(ActiveSession().State().PortStatus, 2);
    EXPECT_TRUE(Bus().IsOpen(path));
    EXPECT_EQ(app->Receiver().Status().PortImage, imgPortOpen);
    EXPECT_EQ(app->BigStartStopButton()->text(), recordingText);
    const int before = Records(0);
    Bus().Send(path, PowerLogValues(2200 + step, 150));
    EXPECT_TRUE(WaitFor([&] { return Records(0) == before + 1; })) << Records(0);
  }
  // The USB list as the dialog shows it while the port is open; the other logger picked.
  dlg->USBHIDComboBox->OnDropDown();
  int index = -1;
  for (int i = 0; i < dlg->USBHIDComboBox->count(); ++i)
    if (dlg->USBHIDComboBox->itemText(i).endsWith("SN:PL-0816]")) index = i;
  ASSERT_GE(index, 0) << ::testing::PrintToString(HidEntries());
  dlg->USBHIDComboBox->setCurrentIndex(index);
  emit dlg->USBHIDComboBox->activated(index);
  EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  EXPECT_FALSE(Bus().IsOpen(path));
  EXPECT_FALSE(Bus().IsOpen(other));
  EXPECT_EQ(app->Receiver().Status().PortImage, imgPortClosed);
  EXPECT_EQ(app->BigStartStopButton()->text(), closedText);
}
