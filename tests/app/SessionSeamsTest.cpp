// Sessions through the real main window where one object's step reaches another: the comment
// editors and the recording's change marks, the chart look and the value label when the chart is
// cleared, the imports of drivers that cut their own lines, and the open port while the device
// dialog fills its lists. The Akkumatik sends its lines over a pseudo-terminal.
#include "AkkumatikLines.h"
#include "Akkumatik.h"
#include "ChannelLogic.h"
#include "LipoWatch_Toolbox.h"
#include "NMEA_Utils.h"
#include "Session.h"
#include "SMLoggerKit.h"
#include "ToolboxOptions.h"
#include "Picolario_Toolbox.h"
#include "FieldReader.h"
#include "RecordTrailer.h"
#include "RecordView.h"
#include "SessionFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SessionSeams : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_seams"; }
  std::vector<std::string> DeviceFiles() const override {
    return {"Akkumatik", "WSTech DataVario", "SM Unilog 2", "Multiplex FlightRecorder", "Picolario",
            "SM LipoWatch"};
  }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    ChooseDevice("Akkumatik");
  }
  // Opens the port (recording or not); the Akkumatik answers its firmware query (it records
  // whenever its port is open).
  void OpenPort(bool record) {
    ChooseSerialPort(pty.name);
    Trigger(record ? "Geraet_PortAufzeichnung" : "Geraet_PortOeffnen");
    if (ActiveSession().Device()->DeviceName != "Akkumatik") {
      ASSERT_EQ(ActiveSession().State().PortStatus, record ? 2 : 1);
      return;
    }
    ASSERT_EQ(pty.Receive(5), Bytes("\x02" "30A\x03", 5));
    ASSERT_TRUE(pty.Send("A122 "));
    auto* dev = dynamic_cast<TQXAkkumatik*>(ActiveSession().Device());
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dev->SWVersionValid; }, kPtyWaitMs));
  }
  // Output 1 charges `first` lines, then starts a second charge of `second` lines: two data sets.
  void RecordTwoCharges(int first = 6, int second = 4) {
    OpenPort(true);
    if (HasFatalFailure()) return;
    Bytes lines;
    for (int i = 1; i <= first; ++i) lines += AkkumatikLine122('1', i);
    for (int i = 1; i <= second; ++i) lines += AkkumatikLine122('1', i);
    ASSERT_TRUE(pty.Send(lines));
    ASSERT_TRUE(WaitRecords(0, first + second, 100));
    StopRecording();
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  }
  std::string DatasetEditor() const { return form->RTFEdit_DatasetComment->toPlainText().toStdString(); }
  std::string CommentOf(int channel, int set) const { return CommentTextForEditor(DataSet(channel, set).Comment); }
  bool Modified() const {
    const std::string caption = form->windowTitle().toStdString();
    return caption.size() >= 2 && caption.compare(caption.size() - 2, 2, " *") == 0;
  }
  std::string DataMark() const { return form->StatusPanelDataModified->text().toStdString(); }
  void SaveOver(const std::string& file) {
    host.fileAnswers = {file};
    form->Datei_SpeichernAls->trigger();
    host.fileAnswers.clear();
  }

  // A line of the test charger: channel, time, 12.000 V, 2.000 A, 100 mAh, charging.
  static Bytes TestLine(char channel, int time) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c %06d %05d %05d %06d %c%04d    %c    \r\n", channel, time, 12000, 2000, 100, ' ', 250,
                  '0');
    return Bytes(buf);
  }

  PtyPair pty;
};

}  // namespace

// The data-set comment shows in its editor; showing and switching sets marks nothing and stores
// nothing over it, so saving keeps it (the version line of the charger with it).
TEST_F(SessionSeams, DataSetCommentIsShownAndSurvivesSwitchingAndSaving) {
  RecordTwoCharges();
  ASSERT_FALSE(HasFatalFailure());
  ShowPage(pgGrafik);
  PickDataSet(0);
  // Typed by the user, kept when the set is left.
  form->RTFEdit_DatasetComment->setFocus();
  form->RTFEdit_DatasetComment->moveCursor(QTextCursor::End);
  QTest::keyClicks(form->RTFEdit_DatasetComment, "Zellen 1-3 warm");
  PickDataSet(1);
  const std::string stored = CommentOf(0, 0);
  ASSERT_NE(stored.find("Zellen 1-3 warm"), std::string::npos) << stored;
  ASSERT_NE(stored.find("SW: "), std::string::npos) << stored;
  const std::string file = SaveAs("kommentar.qxr");

  Open(file);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  EXPECT_FALSE(Modified()) << form->windowTitle().toStdString();
  PickDataSet(0);
  EXPECT_EQ(DatasetEditor(), stored);
  Screenshot(form, "data_set_comment");
  PickDataSet(1);
  EXPECT_EQ(DatasetEditor(), CommentOf(0, 1));
  EXPECT_NE(DatasetEditor().find("SW: "), std::string::npos);
  PickDataSet(0);
  PickDataSet(1);
  // Showing recordings and switching sets is no change.
  EXPECT_FALSE(Modified());
  EXPECT_EQ(DataMark(), "");
  SaveOver(file);
  Open(file);
  EXPECT_EQ(CommentOf(0, 0), stored);
  EXPECT_NE(CommentOf(0, 1).find("SW: "), std::string::npos);
  PickDataSet(0);
  EXPECT_EQ(DatasetEditor(), stored);
}

// Typing into either comment editor marks the recording changed (" *" and "D"), and leaving the
// recording then asks to save it.
TEST_F(SessionSeams, TypingACommentMarksTheRecordingChanged) {
  RecordTwoCharges();
  ASSERT_FALSE(HasFatalFailure());
  const std::string file = SaveAs("typing.qxr");
  for (QTextEdit* editor : {form->RTFEdit_FileComment, form->RTFEdit_DatasetComment}) {
    SCOPED_TRACE(editor->objectName().toStdString());
    Open(file);
    ShowPage(pgGrafik);
    PickDataSet(0);
    ASSERT_FALSE(Modified()) << form->windowTitle().toStdString();
    ASSERT_EQ(DataMark(), "");
    editor->setFocus();
    QTest::keyClicks(editor, "neu");
    EXPECT_TRUE(Modified()) << form->windowTitle().toStdString();
    EXPECT_EQ(DataMark(), "D");
    // "Neu" now offers to save the typed text first.
    host.shown.clear();
    host.answers.assign(3, mrNo);
    form->Datei_Neu->trigger();
    host.answers.clear();
    bool asked = false;
    for (const auto& m : host.shown) asked = asked || (m.buttons & mbYes);
    EXPECT_TRUE(asked) << "no question before the typed text was dropped";
  }
}

// The chart is reset when cleared: set B (no stored chart) drawn after set A (stored with a
// title) shows no title and the default look, and B is stored without A's title. After "Neu" and
// after switching to an empty channel the value label reads "letzte Werte ..." and the live grid
// and cell bars hold nothing of the other channel.
TEST_F(SessionSeams, ClearedChartDropsTheLookOfTheSetBeforeAndTheValueLabelStartsOver) {
  RecordTwoCharges();
  ASSERT_FALSE(HasFatalFailure());
  ShowPage(pgGrafik);
  PickDataSet(1);
  const TQXChartLook fresh = Chart().Look();
  PickDataSet(0);
  // A's look changed by the user: a title, the legend, another back wall; stored when A is left.
  TQXChartLook a = Chart().Look();
  a.Title = "Ladung A";
  a.TitleVisible = true;
  a.LegendVisible = !a.LegendVisible;
  a.BackWallColor = 0x123456;
  Chart().SetLook(a);
  app->Chart().TeeView_SetModified(true);
  PickDataSet(1);
  ASSERT_TRUE(DataSet(0, 0).Chart.HasChart());
  EXPECT_EQ(Chart().Look(), fresh);
  EXPECT_FALSE(Chart().Look().TitleVisible && !Chart().Look().Title.empty());
  // B zoomed (its view changes), left and saved: its stored chart holds no title of A.
  Chart().ZoomToRect(QRect(Chart().width() / 4, Chart().height() / 4, Chart().width() / 2, Chart().height() / 2), true,
                     true);
  app->Chart().TeeView_SetModified(true);
  PickDataSet(0);
  EXPECT_EQ(Chart().Look().Title, "Ladung A");
  const std::string file = SaveAs("look.qxr");
  Open(file);
  ShowPage(pgGrafik);
  PickDataSet(1);
  EXPECT_NE(Chart().Look().Title, "Ladung A");
  EXPECT_EQ(Chart().Look().BackWallColor, fresh.BackWallColor);
  Screenshot(form, "set_b_after_set_a");

  // "Neu": the value label starts over.
  form->FloatPanel->setText("x");
  host.answers.assign(3, mrNo);
  form->Datei_Neu->trigger();
  host.answers.clear();
  EXPECT_EQ(form->FloatPanel->text().toStdString(), "letzte Werte ...");
}

TEST_F(SessionSeams, ChannelSwitchWithThePortClosedEmptiesTheLiveValues) {
  ChooseDevice("Testformat Lader");
  OpenPort(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pty.Send(TestLine('1', 5)));
  LiveDisplays& live = MainLiveDisplays();
  ASSERT_TRUE(QTest::qWaitFor([&] { return live.LiveDatenGrid.RowCount() > 2; }, kPtyWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Live().LiveGrid->model()->rowCount() > 2; }, kPtyWaitMs));
  StopRecording();
  form->FloatPanel->setText("12.000 V");
  PickChannel(1);
  EXPECT_EQ(form->FloatPanel->text().toStdString(), "letzte Werte ...");
  const QAbstractItemModel* grid = form->Live().LiveGrid->model();
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c)
      EXPECT_TRUE(grid->index(r, c).data().toString().trimmed().isEmpty()) << r << "," << c;
  EXPECT_TRUE(live.LipoZellanzeige.Values.empty());
}

// "Gerätedaten importieren ..." of drivers that cut their own lines: with the port closed the
// lines are stored as imported records; while the port records they are marked imported too.
TEST_F(SessionSeams, ImportsOfSelfFramingDriversStoreImportedRecords) {
  const auto dataVario = [](int t) {
    std::string l = "$1;1;" + std::to_string(t);
    for (const char* m : {"12000", "456", "123", "1500", "20", "1013", "55", "8123456", "48123456", "500", "30", "250", "7"})
      l += std::string(";") + m;
    return l + ";0";
  };
  const auto uniLog2 = [](int t) {
    std::string b = "UL2,2011-05-07,14:03:" + std::to_string(10 + t) + ".00,x";
    for (int k = 1; k <= 22; ++k) b += "," + std::to_string(k) + ".5";
    return "$" + b + "*" + NmeaChecksum(b);
  };
  const auto flightRecorder = [](int t) { return "$D;" + std::to_string(t) + ",0;5;6;7;0"; };
  struct Case {
    const char* device;
    std::function<std::string(int)> line;
    std::string head;
  } cases[] = {{"WSTech DataVario", dataVario, ""},
               {"SM Unilog 2", uniLog2, ""},
               {"Multiplex FlightRecorder", flightRecorder, "$SETUP1;x;y;0\r\n"}};
  fs::create_directories(root / "Import");
  for (const Case& c : cases) {
    for (const bool recording : {false, true}) {
      SCOPED_TRACE(std::string(c.device) + (recording ? " while recording" : " port closed"));
      ChooseDevice(c.device);
      if (recording) {
        StartRecording(pty.name);
        if (HasFatalFailure()) return;
      }
      const fs::path file = root / "Import" / (std::string(c.device) + ".txt");
      {
        std::ofstream out(file, std::ios::binary);
        out << c.head;
        for (int i = 1; i <= 5; ++i) out << c.line(i) << "\r\n";
      }
      ImportDeviceFile(file);
      const TQXLogMemoryStream& s = *ActiveSession().Stream(0);
      ASSERT_GE(s.DataSetCount(), 1);
      EXPECT_GE(RecordCount(s), 5);
      // Every stored record (32-bit length, then the bytes) carries the marker of imported data.
      int imported = 0, live = 0;
      for (size_t pos = 0; pos + 4 <= s.Daten.size();) {
        const uint32_t n = TQXFieldReader(s.Daten.substr(pos, 4)).DWordLE(0);
        if (n < 8 || pos + 4 + n > s.Daten.size()) break;
        (TQXRecordView(s.Daten.substr(pos + 4, n)).Marker() == kMarkerImported ? imported : live)++;
        pos += 4 + n;
      }
      EXPECT_GE(imported, 5);
      EXPECT_EQ(live, 0);
      if (recording) StopRecording();
      host.answers.assign(3, mrNo);
      form->Datei_Neu->trigger();
      host.answers.clear();
    }
  }
}

// The device dialog while the port is open: opening its device list, "Schließen" and leaving its
// restricting page keep the port open (recording goes on, the live display goes on); choosing
// another port closes the open one, and status bar and start/stop button say so.
// A logger's file of two runs imported through the menu, saved and opened again: each data set's
// curves carry the names and units of its own run's setup lines.
TEST_F(SessionSeams, ImportedRunsNameTheirOwnCurvesAfterSavingAndOpening) {
  const auto nmea = [](const std::string& b) { return "$" + b + "*" + NmeaChecksum(b) + "\r\n"; };
  std::string ul2 = "UL2,2011-05-07,14:03:22.17,x";
  for (int k = 1; k <= 22; ++k) ul2 += "," + std::to_string(k) + ".5";
  const std::string ul2Setup = "UL2SETUP,1,2,5,4,5,6,7,8,";
  const struct {
    const char* device;
    std::string text;
    std::string first, second;  // a curve of the first and of the second data set only
  } cases[] = {
      {"Multiplex FlightRecorder",
       "$SETUP1;a;b\r\n$SETUP2;x;Temp;Speed;\r\n$D;1,0;3,3;4,0;\r\n$D;2,0;3,4;4,1;\r\n"
       "$SETUP1;a;b\r\n$SETUP2;x;Strom;\r\n$D;1,0;2,5;\r\n$D;2,0;2,6;\r\n",
       "0 MLink [Temp]", "0 MLink [Strom]"},
      {"SM Unilog 2",
       nmea(ul2Setup + "0,3,0") + nmea(ul2) + nmea("MLINK,05: 2 V") + nmea(ul2) + nmea(ul2Setup + "1,1,1") + nmea(ul2) +
           nmea("MLINK,05: 3 A,01: 9 km/h") + nmea(ul2),
       "5 MLink [V]", "5 MLink [A]"},
  };
  fs::create_directories(root / "Import");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    ChooseDevice(c.device);
    const fs::path file = root / "Import" / (std::string(c.device) + ".txt");
    std::ofstream(file, std::ios::binary) << c.text;
    ImportDeviceFile(file);
    const std::string saved = SaveAs(std::string(c.device) + ".qxr");
    Open(saved);
    ASSERT_EQ(ActiveSession().Device()->DeviceName, c.device);
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
    ShowPage(pgGrafik);
    for (int set : {0, 1}) {
      PickDataSet(set);
      const std::vector<std::string> curves = CurveListTexts();
      const auto has = [&](const std::string& name) { return std::find(curves.begin(), curves.end(), name) != curves.end(); };
      EXPECT_EQ(has(c.first), set == 0) << set << ": " << ::testing::PrintToString(curves);
      EXPECT_EQ(has(c.second), set == 1) << set << ": " << ::testing::PrintToString(curves);
    }
    ActiveSession().Stream(0)->Info.SetModified(false);
  }
}

// A logger's file whose first lines come before its first setup line, imported through the menu:
// the data set of those lines takes nothing of the run that follows (names, units, the rate in
// its name), as when the same lines come live, also after saving and opening.
TEST_F(SessionSeams, ImportedLinesBeforeTheFirstSetupTakeNothingOfALaterRun) {
  const auto nmea = [](const std::string& b) { return "$" + b + "*" + NmeaChecksum(b) + "\r\n"; };
  std::string ul2 = "UL2,2011-05-07,14:03:22.17,x";
  for (int k = 1; k <= 22; ++k) ul2 += "," + std::to_string(k) + ".5";
  const struct {
    const char* device;
    std::string text;
    std::string later;        // a curve of the run after the setup line
    std::string laterName;    // what the second data set's name holds of its run
  } cases[] = {
      {"Multiplex FlightRecorder",
       "$D;1,0;3,3;4,0;\r\n$D;2,0;3,4;4,1;\r\n$SETUP1;a;b\r\n$SETUP2;x;Temp;Speed;\r\n$D;3,0;3,3;4,0;\r\n"
       "$D;4,0;3,4;4,1;\r\n",
       "0 MLink [Temp]", ""},
      {"SM Unilog 2",
       nmea(ul2) + nmea(ul2) + nmea("UL2SETUP,1,2,5,4,5,6,7,8,0,3,0") + nmea("MLINK,05: 2 V") + nmea(ul2) + nmea(ul2),
       "5 MLink [V]", "(1 Hz)"},
  };
  fs::create_directories(root / "Import");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    ChooseDevice(c.device);
    const fs::path file = root / "Import" / (std::string(c.device) + "_vorlauf.txt");
    std::ofstream(file, std::ios::binary) << c.text;
    ImportDeviceFile(file);
    for (const char* when : {"imported", "saved and opened"}) {
      SCOPED_TRACE(when);
      if (std::string(when) != "imported") Open(SaveAs(std::string(c.device) + "_vorlauf.qxr"));
      ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
      ShowPage(pgGrafik);
      for (int set : {0, 1}) {
        PickDataSet(set);
        const std::vector<std::string> curves = CurveListTexts();
        EXPECT_EQ(std::find(curves.begin(), curves.end(), c.later) != curves.end(), set == 1)
            << set << ": " << ::testing::PrintToString(curves);
      }
      if (!c.laterName.empty()) {
        const std::vector<std::string> names = DataSetNames();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].find(c.laterName), std::string::npos) << names[0];
        EXPECT_NE(names[1].find(c.laterName), std::string::npos) << names[1];
      }
    }
    ActiveSession().Stream(0)->Info.SetModified(false);
  }
}

// A UniLog 2 file of a 10 Hz and a 1 Hz run imported through the menu: each data set is named with
// its own run's rate, and each row carries its own time to the hundredth (an M-Link line the last
// data time before it; none at time 0), also after saving and opening.
TEST_F(SessionSeams, ImportedUniLog2RunsKeepTheirRatesAndTimes) {
  const auto nmea = [](const std::string& b) { return "$" + b + "*" + NmeaChecksum(b) + "\r\n"; };
  const auto data = [](int minute, int centis) {
    char time[32];
    std::snprintf(time, sizeof time, "10:%02d:%02d.%02d", minute, centis / 100, centis % 100);
    std::string l = std::string("UL2,2026-12-01,") + time + ",x";
    for (int k = 1; k <= 22; ++k) l += "," + std::to_string(k) + ".5";
    return l;
  };
  std::string text = nmea("UL2SETUP,1,2,2,4,5,6,7,8,0,3,0") + nmea("MLINK,05: 2 V");
  for (int i = 0; i < 30; ++i) text += nmea(data(0, i * 10));
  text += nmea("UL2SETUP,1,2,5,4,5,6,7,8,1,1,1") + nmea("MLINK,05: 3 A");
  for (int i = 0; i < 20; ++i) text += nmea(data(5, i * 100));
  ChooseDevice("SM Unilog 2");
  fs::create_directories(root / "Import");
  const fs::path file = root / "Import" / "zwei_laeufe.txt";
  std::ofstream(file, std::ios::binary) << text;
  ImportDeviceFile(file);
  const struct {
    const char* rate;
    double seconds;  // from the first row to the last
  } runs[] = {{"(10 Hz)", 2.9}, {"(1 Hz)", 19.0}};
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
    const std::vector<std::string> names = DataSetNames();
    ASSERT_EQ(names.size(), 2u);
    for (int set : {0, 1}) {
      SCOPED_TRACE(set);
      EXPECT_NE(names[static_cast<size_t>(set)].find(runs[set].rate), std::string::npos) << names[static_cast<size_t>(set)];
      PickDataSet(set);
      ShowPage(pgTabelle);
      const TQXValueTableModel& table = form->DatenTabelle->Model();
      ASSERT_GT(table.DataRowCount(), 10);
      // Seconds from the data set's first row: each row its own time, to the hundredth.
      EXPECT_EQ(table.Time(0), 0.0);
      EXPECT_NEAR(table.Time(table.DataRowCount() - 1), runs[set].seconds, 0.005);
      for (int r = 1; r < table.DataRowCount(); ++r) EXPECT_GE(table.Time(r), table.Time(r - 1)) << "row " << r;
      EXPECT_NEAR(table.Time(table.DataRowCount() - 2), runs[set].seconds - runs[set].seconds / (set == 0 ? 29 : 19), 0.005);
      ShowPage(pgGrafik);
      const QCPRange x = Chart().BottomRange();
      EXPECT_LT(x.upper - x.lower, 86400.0) << "an X axis in days";
    }
  };
  check("imported");
  const std::string saved = SaveAs("zwei_laeufe.qxr");
  Open(saved);
  check("saved and opened");
  ActiveSession().Stream(0)->Info.SetModified(false);
}

TEST_F(SessionSeams, DeviceDialogLeavesAnOpenPortOpenUntilAnotherPortIsChosen) {
  ChooseDevice("Testformat Lader");
  const QString closedText = app->BigStartStopButton()->text();
  for (const bool record : {true, false}) {
    SCOPED_TRACE(record ? "recording" : "open without recording");
    OpenPort(record);
    if (HasFatalFailure()) return;
    const int image = app->Receiver().Status().PortImage;
    const QString startStop = app->BigStartStopButton()->text();
    TGeraetPort_Form* dlg = app->DeviceDialog();
    int line = 1;
    const std::function<void()> steps[] = {
        [&] { dlg->DeviceComboBox->OnDropDown(); },
        [&] { dlg->Button_OKClick(); },
        [&] {
          dlg->PageControl1->setCurrentIndex(1);
          dlg->PageControl1->setCurrentIndex(0);
        }};
    for (const auto& step : steps) {
      SCOPED_TRACE("step " + std::to_string(line));
      step();
      ASSERT_EQ(ActiveSession().State().PortStatus, record ? 2 : 1);
      EXPECT_TRUE(app->Ports().SerialPortOpen());
      EXPECT_EQ(app->Receiver().Status().PortImage, image);
      EXPECT_EQ(app->BigStartStopButton()->text(), startStop);
      // What the charger sends now still arrives.
      const int before = RecordCount(*ActiveSession().Stream(0));
      const int32_t counted = ActiveSession().Stream(0)->TelegramCounter;
      ASSERT_TRUE(pty.Send(TestLine('1', 10 + line)));
      EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveSession().Stream(0)->TelegramCounter > counted; }, kPtyWaitMs));
      if (record) EXPECT_TRUE(WaitRecords(0, before + 1, 50));
      else EXPECT_EQ(RecordCount(*ActiveSession().Stream(0)), before);
      ++line;
    }
    // Another port: the open one is closed the normal way.
    PtyPair other;
    ASSERT_FALSE(other.name.empty());
    ChooseSerialPort(other.name);
    EXPECT_EQ(ActiveSession().State().PortStatus, 0);
    EXPECT_FALSE(app->Ports().SerialPortOpen());
    EXPECT_EQ(app->Receiver().Status().PortImage, imgPortClosed);
    EXPECT_EQ(app->BigStartStopButton()->text(), closedText);
    ChooseSerialPort(pty.name);
    host.answers.assign(3, mrNo);
    form->Datei_Neu->trigger();
    host.answers.clear();
  }
}

// The Picolario toolbox open with a changed altitude offset not yet applied: each flight the
// recording opens carries the value the control shows.
TEST_F(SessionSeams, PicolarioFlightsCarryTheToolboxValueNotYetApplied) {
  ChooseDevice("Picolario");
  Trigger("Geraet_GeraeteToolbox");
  auto* w = form->findChild<TForm_Picolario_Toolbox*>();
  ASSERT_NE(w, nullptr);
  w->HoehenAbzug->setValue(w->HoehenAbzug->value() + 37);
  const std::string shown = std::to_string(w->HoehenAbzug->value());
  // Two flights of the logger's memory (the first record of each has bit 80h in its last byte).
  for (const Bytes& t : {Bytes("\x10\x00\x00\x80", 4), Bytes("\x11\x00\x00\x00", 4), Bytes("\x12\x00\x00\x80", 4)})
    app->Receiver().DatenempfangAuswertung(t, 3);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  for (int d = 0; d < 2; ++d) {
    std::string v;
    StringListValue(DataSet(0, d).Parameters, "HoeheVerringerung", v);
    EXPECT_EQ(v, shown) << "flight " << d;
  }
}

// The LipoWatch toolbox shown with a renamed input A1 (not applied): each measurement the
// recording opens carries the name and the other calculation values.
TEST_F(SessionSeams, LipoWatchMeasurementsCarryTheToolboxValues) {
  ChooseDevice("SM LipoWatch");
  Trigger("Geraet_GeraeteToolbox");
  auto* w = form->findChild<TForm_LipoWatch_Toolbox*>();
  ASSERT_NE(w, nullptr);
  bool renamed = false;
  for (const TQXOptionBinding& o : w->Options().Options())
    if (o.ParamName == "A1Name") {
      o.SetControl(TQXOptionValue(std::string("Drehzahl")));
      renamed = true;
    }
  ASSERT_TRUE(renamed);
  // A record of two cells of measurement `messung` at `ms` (length 21, checksum behind).
  const auto rec = [](uint8_t messung, uint32_t ms) {
    Bytes r(21, '\0');
    r[0] = static_cast<char>(r.size());
    for (int i = 0; i < 4; ++i) r[static_cast<size_t>(1 + i)] = static_cast<char>((ms >> (8 * i)) & 0xFF);
    r[5] = 2;
    r[10] = static_cast<char>(messung);
    r[13] = static_cast<char>(2500 & 0xFF);
    r[14] = static_cast<char>(2500 >> 8);
    for (size_t c = 0; c < 2; ++c) {
      r[15 + 2 * c] = static_cast<char>(1850 & 0xFF);
      r[16 + 2 * c] = static_cast<char>(1850 >> 8);
    }
    SMSetRecordChecksum(r, r.size());
    return r;
  };
  for (const Bytes& t : {rec(0, 1000), rec(0, 2000), rec(1, 1000), rec(1, 2000)}) app->Receiver().DatenempfangAuswertung(t, 3);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  for (int d = 0; d < 2; ++d) {
    std::string name, offset;
    StringListValue(DataSet(0, d).Parameters, "A1Name", name);
    EXPECT_EQ(name, "Drehzahl") << "measurement " << d;
    EXPECT_TRUE(StringListValue(DataSet(0, d).Parameters, "A1Offset", offset)) << "measurement " << d;
  }
}
