// A user who records with the Akkumatik and then chooses one device after another: nothing the
// charger showed stays in the status bar, the cell display, the gauges, the big digits, the live
// grid, the value label or the receive log, and the left of the status bar names the device
// chosen through the device dialog, opening the port and stopping the recording. Each changed
// channel is offered for saving once; a change cancelled there leaves device, records and chart
// as they were, as does a CSV import cancelled there. The cell display's title follows the
// channel shown. Filling the device list keeps a port chosen in the dialog recording; a device
// chosen on the port that stays open starts on it as on a port just opened.
#include "AkkumatikLines.h"
#include "Akkumatik.h"
#include "ChannelLogic.h"
#include "OmniXML_INI.h"
#include "Session.h"
#include "SessionFixture.h"
#include "ShownNumbers.h"
#include "WindowShot.h"
#include "platform/LiveWidgets.h"
#include "QxrFile.h"
#include "ReceiveView.h"

#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

const char* const kEmptyCellTitle = "Min:  |  Max:\nDiff:  |  Averg:";

class SessionDeviceChange : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_device_change"; }
  std::vector<std::string> DeviceFiles() const override {
    return {"Akkumatik", "Robbe PowerPeak B6EQ BID", "Schulze isl8", "NMEA 0183"};
  }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  }

  QLabel* DevicePanel() const { return form->findChild<QLabel*>("StatusPanelDevice"); }
  // The left of the status bar names the device (a passing message may cover it for a moment).
  void ExpectDeviceNamed(const std::string& name, const char* after) {
    SCOPED_TRACE(after);
    form->RefreshLiveDisplays();
    QLabel* panel = DevicePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text().toStdString(), name);
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty()) << form->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(panel->isVisibleTo(form)) << "the device name is hidden";
    EXPECT_LT(panel->mapTo(form, QPoint(0, 0)).x(), form->width() / 2) << "the device name is not at the left";
  }

  // What the displays show while the Akkumatik reports, every text and number.
  std::vector<std::string> ShownTexts() {
    form->RefreshLiveDisplays();
    LiveDisplays& live = MainLiveDisplays();
    live.FlushTexts();
    std::vector<std::string> out = {DevicePanel()->text().toStdString(), form->Live().Cells->TitleText().toStdString(),
                                    form->FloatPanel->text().toStdString()};
    for (const TGaugeModel& g : live.Gauges) out.insert(out.end(), {g.Caption, g.Caption2});
    for (const TBigDigitModel& d : live.LCDTexts) out.insert(out.end(), {d.Text, d.Caption});
    for (int r = live.LiveDatenGrid.FixedRows; r < live.LiveDatenGrid.RowCount(); ++r)
      out.push_back(live.LiveDatenGrid.Cell(1, r));
    return out;
  }

  // The displays of a device that has reported nothing yet: its own gauge captions and digits
  // from its device file, nothing else.
  void ExpectNothingOf(const std::vector<std::string>& akkumatik) {
    const std::string device = ActiveSession().Device()->DeviceName;
    SCOPED_TRACE("after choosing " + device);
    form->RefreshLiveDisplays();
    LiveDisplays& live = MainLiveDisplays();
    live.FlushTexts();
    EXPECT_EQ(DevicePanel()->text().toStdString(), device);
    EXPECT_EQ(form->Live().Cells->TitleText().toStdString(), kEmptyCellTitle);
    EXPECT_TRUE(live.LipoZellanzeige.Values.empty());
    const TQXDataInfo& info = ActiveSession().Device()->DataInfo[0];
    for (int n = 1; n <= 4; ++n) {
      const TGaugeModel& g = live.Gauges[static_cast<size_t>(n - 1)];
      const TGaugeSetup setup = GaugeSetupFor(info, n);
      EXPECT_EQ(g.Caption, setup.Valid ? setup.Caption : "") << "gauge " << n;
      EXPECT_EQ(g.Caption2, "") << "gauge " << n;
      EXPECT_EQ(g.Value, 0) << "gauge " << n;
      EXPECT_FALSE(g.MinMaxValid) << "gauge " << n;
    }
    for (int n = 1; n <= 3; ++n) {
      const TBigDigitModel& d = live.LCDTexts[static_cast<size_t>(n - 1)];
      EXPECT_EQ(d.Text, BigLetterTextFor(info, n)) << "digits " << n;
      EXPECT_EQ(d.Caption, "") << "digits " << n;
    }
    for (int r = live.LiveDatenGrid.FixedRows; r < live.LiveDatenGrid.RowCount(); ++r)
      EXPECT_EQ(live.LiveDatenGrid.Cell(1, r), "") << "live grid row " << r;
    const std::vector<std::string> now = ShownTexts();
    for (const std::string& t : akkumatik) {
      if (t.empty() || t == kEmptyCellTitle) continue;
      // A caption the new device's own file gives may be the same word ("Spannung").
      bool own = false;
      for (int n = 1; n <= 4; ++n) own = own || GaugeSetupFor(info, n).Caption == t;
      for (int n = 1; n <= 3; ++n) own = own || BigLetterTextFor(info, n) == t;
      if (own) continue;
      EXPECT_EQ(std::count(now.begin(), now.end(), t), 0) << "still shown: " << t;
    }
  }

  // The Akkumatik recording on the pseudo-terminal, its firmware answered.
  void StartAkkumatik() {
    if (ActiveSession().Device()->DeviceName != "Akkumatik") ChooseDevice("Akkumatik");
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
  }
  // Lines of the outputs given ('1', '2'), `lines` each, waited for until recorded.
  void SendLines(const std::string& outputs, int first, int lines) {
    Bytes text;
    for (int i = first; i < first + lines; ++i)
      for (char o : outputs) text += AkkumatikLine122(o, i);
    // Counted before sending: the other output's lines may be recorded while one is waited for.
    const int before[2] = {Records(0), Records(1)};
    ASSERT_TRUE(pty.Send(text));
    for (char o : outputs) {
      const int ch = o - '1';
      ASSERT_TRUE(WaitRecords(ch, before[ch] + lines, 100)) << "output " << o;
    }
  }
  static int Records(int channel) { return RecordCount(*ActiveSession().Stream(channel)); }
  QString CellTitle() {
    form->RefreshLiveDisplays();
    return form->Live().Cells->TitleText();
  }
  int ReceiveLines() {
    app->LogViews()->FlushPending();
    return app->LogViews()->EmpfangsListe->Count();
  }

  PtyPair pty;
};

// The CSV import with a port stored for its device or none, cancelled at the question for the
// Akkumatik's recording.
class SessionCsvImportCancelled : public SessionDeviceChange, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_F(SessionDeviceChange, NothingOfThePreviousDeviceStaysAndTheDeviceIsNamed) {
  ChooseDevice("Akkumatik");
  ExpectDeviceNamed("Akkumatik", "closing the device dialog");
  StartRecording(pty.name);
  ASSERT_FALSE(HasFatalFailure());
  ExpectDeviceNamed("Akkumatik", "opening the port");
  ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
  Bytes lines;
  for (int i = 1; i <= 5; ++i) lines += AkkumatikLine122('1', i);
  ASSERT_TRUE(pty.Send(lines));
  ASSERT_TRUE(WaitRecords(0, 5, 100));
  ShowPage(pgGrafik);
  PickDataSet(0);

  // The charger shows itself everywhere: firmware, cells, gauges, digits, grid, value label.
  form->RefreshLiveDisplays();
  EXPECT_EQ(DevicePanel()->text().toStdString(), "Akkumatik - V1.22");
  SaveWindowShot(form, "device_change_akkumatik");
  const std::vector<std::string> akkumatik = ShownTexts();
  EXPECT_EQ(form->Live().Cells->TitleText().toStdString(), qxtest::Shown("Min: 4.100  |  Max: 4.120\nDiff: 0.020  |  Averg: 4.110"));
  EXPECT_NE(MainLiveDisplays().Gauges[0].Value, 0);
  EXPECT_NE(std::count(akkumatik.begin(), akkumatik.end(), qxtest::Shown("12.000 V")), 0) << ::testing::PrintToString(akkumatik);

  // A chain of devices, the first chosen while the charger's port still records.
  ChooseDevice("Robbe PowerPeak B6EQ BID");
  ExpectNothingOf(akkumatik);
  StopRecording();
  ExpectDeviceNamed("Robbe PowerPeak B6EQ BID", "stopping the recording");
  ChooseDevice("Schulze isl8");
  ExpectNothingOf(akkumatik);
  StartRecording(pty.name);
  ASSERT_FALSE(HasFatalFailure());
  ExpectDeviceNamed("Schulze isl8", "opening the port");
  StopRecording();
  ExpectDeviceNamed("Schulze isl8", "stopping the recording");
  ChooseDevice("NMEA 0183");
  ExpectNothingOf(akkumatik);
  SaveWindowShot(form, "device_change_nmea");
  ChooseDevice("Akkumatik");
  ExpectNothingOf(akkumatik);
  ExpectDeviceNamed("Akkumatik", "closing the device dialog");
}

// Changed recordings and "Nein": each changed channel is asked about once, in order, as at
// closing; then the device changes.
TEST_F(SessionDeviceChange, EachChangedChannelIsOfferedForSavingOnce) {
  struct Case {
    const char* outputs;
    std::vector<std::string> asked;
  };
  const Case cases[] = {{"1", {"Kanal 1: "}}, {"12", {"Kanal 1: ", "Kanal 2: "}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("recorded outputs ") + c.outputs);
    ASSERT_NO_FATAL_FAILURE(StartAkkumatik());
    ASSERT_NO_FATAL_FAILURE(SendLines(c.outputs, 1, 3));
    StopRecording();
    host.shown.clear();
    PickDevice("NMEA 0183", std::deque<int>(10, mrNo));
    const std::vector<std::string> asked = SaveQuestions();
    ASSERT_EQ(asked.size(), c.asked.size()) << ::testing::PrintToString(asked);
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i].rfind(c.asked[i], 0), 0u) << asked[i];
    EXPECT_EQ(ActiveSession().Device()->DeviceName, "NMEA 0183");
    for (int ch : {0, 1}) EXPECT_EQ(Records(ch), 0) << "channel " << ch + 1;
  }
}

// "Nein" for channel 1, then "Abbrechen" for channel 2: the Akkumatik stays with its records and
// the chart shows what it showed, curves, axes and titles; a recording goes on drawing into it.
TEST_F(SessionDeviceChange, NoThenCancelLeavesDeviceRecordsAndChartAsTheyWere) {
  for (const bool recording : {false, true}) {
    SCOPED_TRACE(recording ? "while recording" : "port closed");
    ASSERT_NO_FATAL_FAILURE(StartAkkumatik());
    ASSERT_NO_FATAL_FAILURE(SendLines("12", 1, 5));
    if (!recording) StopRecording();
    ShowPage(pgGrafik);
    PickChannel(0);
    PickDataSet(0);
    ASSERT_TRUE(ChartShowsData());
    const TQXChartDescription before = Chart().Describe(true);
    const int records[2] = {Records(0), Records(1)};
    const size_t points = Chart().PointCount(0);

    host.shown.clear();
    PickDevice("NMEA 0183", {mrNo, mrCancel});
    EXPECT_EQ(SaveQuestions().size(), 2u);
    EXPECT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
    for (int ch : {0, 1}) EXPECT_EQ(Records(ch), records[ch]) << "channel " << ch + 1;
    EXPECT_TRUE(ChartShowsData());
    EXPECT_EQ(Chart().Describe(true), before) << "the chart changed";
    EXPECT_EQ(CurveListTexts().size(), static_cast<size_t>(Chart().SeriesCount()));

    if (recording) {
      ASSERT_NO_FATAL_FAILURE(SendLines("1", 6, 3));
      EXPECT_EQ(Chart().PointCount(0), points + 3) << "the curve holds the records before the cancel too";
      StopRecording();
    }
    for (int ch : {0, 1}) ActiveSession().Stream(ch)->Info.SetModified(false);
    ChooseDevice("NMEA 0183");
  }
}

// The cell display's title speaks of the channel shown: a channel without cells shows the empty
// title, the channel with cells its own figures again at its next line. A device change starts
// the receive log anew.
TEST_F(SessionDeviceChange, CellTitleFollowsTheChannelAndTheReceiveLogTheDevice) {
  ASSERT_NO_FATAL_FAILURE(StartAkkumatik());
  ASSERT_NO_FATAL_FAILURE(SendLines("1", 1, 3));
  const QString figures = QString::fromStdString(qxtest::Shown("Min: 4.100  |  Max: 4.120\nDiff: 0.020  |  Averg: 4.110"));
  EXPECT_EQ(CellTitle(), figures);
  PickChannel(1);
  EXPECT_EQ(CellTitle(), kEmptyCellTitle);
  PickChannel(0);
  ASSERT_NO_FATAL_FAILURE(SendLines("1", 4, 1));
  EXPECT_EQ(CellTitle(), figures);

  ASSERT_GT(ReceiveLines(), 0) << "the receive log shows the charger's lines";
  ChooseDevice("NMEA 0183");
  EXPECT_EQ(ReceiveLines(), 0);
  StopRecording();
}

// "Abbrechen" at the question for the recording left: the Akkumatik records on, on its port, the
// device list shows it and the program's end names it in Settings.xml. Nothing is imported.
TEST_P(SessionCsvImportCancelled, TheDeviceRecordsOnAndStaysChosen) {
  namespace fs = std::filesystem;
  const fs::path csv = root / "Geraete" / "CSV Import";
  fs::create_directories(csv);
  fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "CSV Import" / "test.ini", csv / "test.ini");
  const std::string line = "000125;a;b;c;12500;11100;250;4100;4110;4120;4130;4140;4150;253;198;1234;z";
  std::ofstream(csv / "import.csv", std::ios::binary) << line << "\r\n";
  if (GetParam()) {
    std::ofstream(root / "DevicePort.ini", std::ios::app) << "[CSV]\r\nCSV Import=/dev/qx-csv-port\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(StartAkkumatik());
  ASSERT_NO_FATAL_FAILURE(SendLines("1", 1, 3));
  const std::string entry = app->DeviceDialog()->DeviceComboBoxText();
  ASSERT_EQ(entry.rfind("Akkumatik;", 0), 0u) << entry;
  const int records = Records(0);

  host.shown.clear();
  host.answers = {mrCancel};
  form->Datei_CSVFileImportieren->trigger();
  host.answers.clear();
  EXPECT_EQ(SaveQuestions().size(), 1u);
  EXPECT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
  EXPECT_EQ(Records(0), records) << "the import recorded";
  EXPECT_EQ(app->DeviceDialog()->DeviceComboBoxText(), entry);
  EXPECT_EQ(app->DeviceDialog()->DeviceComboBox->currentText().toStdString(), entry);
  ASSERT_NO_FATAL_FAILURE(SendLines("1", 4, 2));

  host.answers.assign(10, mrNo);
  ASSERT_TRUE(form->FormClose());
  TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
  EXPECT_EQ(settings.ReadString("Gerät", "Name", ""), entry);
}

INSTANTIATE_TEST_SUITE_P(StoredPort, SessionCsvImportCancelled, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithCsvPort" : "WithoutCsvPort"; });

// A port chosen in the device dialog (not stored: the dialog closed by its close box) records on
// while the device list is opened and while the page "Geräteauswahl einschränken" is left.
TEST_F(SessionDeviceChange, APortChosenInTheDialogRecordsOnThroughTheDeviceList) {
  ChooseDevice("Akkumatik");
  ChooseSerialPort("/dev/qx-stored-port");
  app->DeviceDialog()->WriteComPort();  // stored as "Schließen" stores it
  TGeraetPort_Form* dlg = app->DeviceDialog();
  ChooseSerialPort(pty.name);
  dlg->close();
  ASSERT_NO_FATAL_FAILURE(StartAkkumatik());
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"the device list opened", [&] {
         dlg->DeviceComboBox->showPopup();
         dlg->DeviceComboBox->hidePopup();
       }},
      {"the page Geräteauswahl einschränken left", [&] {
         dlg->PageControl1->setCurrentIndex(1);
         dlg->PageControl1->setCurrentIndex(0);
       }},
  };
  int line = 1;
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    EXPECT_EQ(ActiveSession().State().PortStatus, 2);
    EXPECT_EQ(dlg->COMComboBox->currentText().toStdString(), pty.name);
    ASSERT_NO_FATAL_FAILURE(SendLines("1", line, 2));
    line += 2;
  }
  StopRecording();
}

// Another device records on the port stored for the Akkumatik; choosing the Akkumatik keeps the
// port recording and asks the charger for its firmware at once, as opening the port does.
TEST_F(SessionDeviceChange, TheAkkumatikChosenOnTheOpenPortAsksForItsFirmware) {
  ChooseDevice("Akkumatik");
  ChooseSerialPort(pty.name);
  app->DeviceDialog()->WriteComPort();
  ChooseDevice("NMEA 0183");
  StartRecording(pty.name);
  ASSERT_FALSE(HasFatalFailure());
  ChooseDevice("Akkumatik");
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
  ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
  ASSERT_NO_FATAL_FAILURE(SendLines("1", 1, 2));
  StopRecording();
}

// The window closed while both outputs record, "Ja" for both channels: lines of output 1 that
// arrive while channel 2's question is open are in channel 1's saved file, and after the port is
// closed the program writes nothing to the charger.
TEST_F(SessionDeviceChange, TheEndSavesWhatReachesASavedChannelDuringALaterQuestion) {
  namespace fs = std::filesystem;
  ASSERT_NO_FATAL_FAILURE(StartAkkumatik());
  ASSERT_NO_FATAL_FAILURE(SendLines("12", 1, 3));
  const fs::path files[2] = {root / "Logs" / "ende_k1.qxr", root / "Logs" / "ende_k2.qxr"};
  fs::create_directories(root / "Logs");
  host.fileAnswers = {files[0].string(), files[1].string()};
  host.answers = {mrYes, mrYes};
  int during = 0;
  host.whileShown = [&] {
    if (host.shown.back().text.rfind("Kanal 2: ", 0) != 0) return;
    SendLines("1", 10, 4);
    during = Records(0);
  };

  EXPECT_TRUE(form->close());
  host.whileShown = nullptr;
  ASSERT_EQ(during, 7) << "the lines did not arrive while channel 2 was asked";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(SaveQuestions().size(), 2u);
  const int64_t saved[2] = {7, 3};
  for (int ch : {0, 1}) {
    TQXLogStreamSlot peek;
    ASSERT_TRUE(LogStream_PeekFile(files[ch].string(), peek)) << files[ch];
    EXPECT_EQ(LogStream_RecordCount(*peek), saved[ch]) << "channel " << ch + 1;
  }
  // The port is closed at the end and stays closed: nothing is sent to the charger after that.
  Bytes before;
  pty.ReadAvailable(before);
  EXPECT_FALSE(app->SerialPort().Active());
  QTest::qWait(300);
  Bytes after;
  pty.ReadAvailable(after);
  EXPECT_EQ(after, Bytes());
  EXPECT_FALSE(app->SerialPort().Active()) << "opened again";
}
