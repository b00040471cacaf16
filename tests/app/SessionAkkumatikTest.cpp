// A session with the Akkumatik on a pseudo-terminal: the charger answers the firmware query on
// opening and sends lines of both outputs (channel 1 starts a second charge: two data sets); its
// toolbox from the device menu, each channel and data set on every page, the table exported, the
// recording saved and reopened, another device chosen and the Akkumatik again; a settings file
// that cannot be read, left as it is.
#include "AkkumatikLines.h"
#include "controllers/QXChannelBarController.h"
#include "controllers/WebController.h"
#include "Akkumatik.h"
#include "Akkumatik_Toolbox.h"
#include "Session.h"
#include "SessionFixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class SessionAkkumatik : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_akkumatik"; }
  std::vector<std::string> DeviceFiles() const override { return {"Akkumatik", "NMEA 0183"}; }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    ChooseDevice("Akkumatik");
  }
  // Opening asks for the firmware; the charger answers, then its outputs report.
  void RecordBothOutputs() {
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
    Bytes lines;
    for (int i = 1; i <= kFirst; ++i) lines += AkkumatikLine122('1', i) + AkkumatikLine122('2', i);
    for (int i = 1; i <= kSecond; ++i) lines += AkkumatikLine122('1', i);  // a new charge on output 1
    ASSERT_TRUE(pty.Send(lines));
    ASSERT_TRUE(WaitRecords(0, kFirst + kSecond, 100));
    ASSERT_TRUE(WaitRecords(1, kFirst, 50));
  }
  static constexpr int kFirst = 6, kSecond = 4;
  PtyPair pty;
};

}  // namespace

TEST_F(SessionAkkumatik, BothOutputsShowOnEveryPageWithTheToolboxOpen) {
  QAction* toolbox = Action("Geraet_GeraeteToolbox");
  ASSERT_NE(toolbox, nullptr);
  ASSERT_TRUE(toolbox->isEnabled());
  toolbox->trigger();
  auto* w = form->findChild<TForm_Akkumatik_Toolbox*>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());

  RecordBothOutputs();
  ASSERT_FALSE(HasFatalFailure());
  // With the firmware known the remote control is offered; STOP for output 2 goes to the charger
  // and the window shows channel 2.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->Button_STOP->isEnabled(); }, kPtyWaitMs));
  w->FB_Kanal2->click();
  Bytes sent;
  pty.ReadAvailable(sent);
  w->Button_STOP->click();
  EXPECT_EQ(ActiveSession().Device()->CurrentChannel, 1);
  EXPECT_EQ(form->ChannelBar().ChannelCombo->currentIndex(), 1);
  sent.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    pty.ReadAvailable(sent);
    return sent.find('\x03') != std::string::npos;
  }, kPtyWaitMs));
  EXPECT_EQ(sent.front(), '\x02');
  StopRecording();

  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  ASSERT_EQ(ActiveSession().Stream(1)->DataSetCount(), 1);
  const int rows[2][2] = {{kFirst, kSecond}, {kFirst, kFirst}};
  for (int page : Pages()) {
    for (int ch : {0, 1}) {
      for (int d = 0; d < ActiveSession().Stream(ch)->DataSetCount(); ++d) {
        SCOPED_TRACE("page " + std::to_string(page) + " channel " + std::to_string(ch + 1) + " data set " +
                     std::to_string(d));
        ShowPage(page);
        PickChannel(ch);
        PickDataSet(d);
        EXPECT_EQ(ShownDataSet(), d);
        EXPECT_EQ(TableRows(), rows[ch][d]);
        ShowPage(pgGrafik);
        // The chart page draws the data set when it is picked there.
        PickDataSet(d);
        EXPECT_TRUE(ChartShowsData());
        EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), rows[ch][d]);
      }
    }
  }
  // A pseudo-terminal is in no port list of the system: the device dialog may ask for the port.
  for (const std::string& w : modalsClosed) EXPECT_EQ(w.rfind("TGeraetPort_Form", 0), 0u) << w;

  PickChannel(0);
  PickDataSet(0);
  EXPECT_EQ(session::CsvRows(ExportCsv("ausgang1.csv")), kFirst);
  EXPECT_EQ(session::HtmlRows(ExportHtml("ausgang1.html")), kFirst);

  // Saved, the device left (its toolbox goes with it), the file opened again.
  const std::string file = SaveAs("akkumatik.qxr");
  ShowPage(pgGrafik);
  const std::vector<std::string> curves = CurveListTexts();
  ASSERT_FALSE(curves.empty());
  ChooseDevice("NMEA 0183");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->findChild<TForm_Akkumatik_Toolbox*>(), nullptr);
  Open(file);
  ASSERT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
  EXPECT_TRUE(Action("Geraet_GeraeteToolbox")->isEnabled());
  EXPECT_EQ(CurveListTexts(), curves);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  ShowPage(pgGrafik);
  PickDataSet(1);
  EXPECT_EQ(TableRows(), kSecond);
  EXPECT_TRUE(ChartShowsData());
}

// The web page's channel command switches the attached window as its channel list does; once the
// window is detached the command changes nothing.
TEST_F(SessionAkkumatik, WebPageChannelCommandSwitchesTheAttachedWindow) {
  TQXDevice* dev = ActiveSession().Device();
  ASSERT_EQ(dev->CurrentChannel, 0);
  app->Web().Command({2, "SetChannel"});
  EXPECT_EQ(dev->CurrentChannel, 1);
  EXPECT_EQ(ActiveSession().State().ShownChannel, 1);
  EXPECT_EQ(form->ChannelBar().ChannelCombo->currentIndex(), 1);
  app->Web().Command({1, "SetChannel"});
  EXPECT_EQ(form->ChannelBar().ChannelCombo->currentIndex(), 0);

  app->Attach(nullptr);
  app->Web().Command({2, "SetChannel"});
  EXPECT_EQ(dev->CurrentChannel, 0);
}

// Lines that arrive together reach chart and table in batches: every record of the output shown
// is drawn and listed once, also when the last line of the burst belongs to the other output.
TEST_F(SessionAkkumatik, ABurstOfLinesReachesChartAndTableWhole) {
  ShowPage(pgGrafik);
  StartRecording(pty.name);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
  constexpr int kLines = 400;
  Bytes lines;
  for (int i = 1; i <= kLines; ++i) lines += AkkumatikLine122('1', i) + AkkumatikLine122('2', i);
  ASSERT_TRUE(pty.Send(lines));
  ASSERT_TRUE(WaitRecords(1, kLines, 100));
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), kLines);
  ASSERT_EQ(ActiveSession().Device()->CurrentChannel, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return TableRows() == kLines; }, kPtyWaitMs)) << TableRows();
  const TQXDataSet& shown = DataSet(0, ShownDataSet());
  EXPECT_EQ(shown.ShownRecords, kLines);
  EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), kLines);
  // Times in order, one row per line.
  const auto& table = form->DatenTabelle->Model();
  for (int r = 1; r < kLines; ++r) ASSERT_LT(table.Time(r - 1), table.Time(r)) << r;
  StopRecording();
}

// One "Start recording", from the menu or from the web page, asks the charger for its firmware
// once: its answer, however it arrives, is taken, and nothing asks again while the answer
// time-outs of the query (500 ms, then 1200 ms) would have passed.
TEST_F(SessionAkkumatik, AnAnsweredFirmwareQueryGoesOutOnce) {
  const Bytes query("\x02" "30A\x03", 5);
  const Bytes line1 = AkkumatikLine122('1', 1);
  struct Case {
    const char* what;
    bool web;
    std::vector<Bytes> pieces;  // the answer as it arrives
  } cases[] = {
      {"menu, the answer at once", false, {"A122 "}},
      {"web page, the answer at once", true, {"A122 "}},
      {"the answer in two pieces", false, {"A1", "22 "}},
      {"the answer between the bytes of lines", false, {line1.substr(0, 30), line1.substr(30) + "A122 " + line1}},
  };
  for (const Case& c : cases) {
    ChooseSerialPort(pty.name);
    if (c.web) app->Web().Command({-1, "START_RECORDING"});
    else Trigger("Geraet_PortAufzeichnung");
    ASSERT_EQ(ActiveSession().State().PortStatus, 2) << c.what;
    ASSERT_EQ(pty.Receive(query.size()), query) << c.what;
    for (const Bytes& piece : c.pieces) {
      host.Advance(20);
      ASSERT_TRUE(pty.Send(piece));
      QTest::qWait(40);  // each piece arrives on its own
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return ActiveSession().Device()->SWVersionValid; }, kPtyWaitMs)) << c.what;
    EXPECT_EQ(ActiveSession().Device()->SWVersion, 122) << c.what;
    Bytes later;
    for (int ms = 0; ms < 3000; ms += 50) {
      host.Advance(50);
      QCoreApplication::processEvents();
      pty.ReadAvailable(later);
    }
    EXPECT_EQ(later, Bytes()) << c.what << ": the query went out again";
    StopRecording();
  }
}

// A settings file that does not parse (one mistyped end tag) is the user's: the window tells the
// first time it is shown in the run where the file is and why it cannot be read, and neither the
// window's close, a device change nor the program's end writes over it.
TEST_F(SessionAkkumatik, AnUnreadableSettingsFileIsLeftAsItIs) {
  namespace fs = std::filesystem;
  const fs::path file = root / "Geraete" / "Akkumatik_Settings.xml";
  const std::string broken =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<AM_Settings>\r\n  <Dialog-Settings>\r\n"
      "    <Active_Channel>1</Active_Channel>\r\n  </Dialog-Settings>\r\n  <Akku-Settings>\r\n"
      "    <Setting Name=\"Lipo 3S\"><SettingType>Akku</SettingType></Setting>\r\n"
      "    <Setting Name=\"NiMH 8\"><SettingType>Akku</SettingTyp></Setting>\r\n"
      "  </Akku-Settings>\r\n</AM_Settings>\r\n";
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto toldOfIt = [&] {
    int n = 0;
    for (const auto& m : host.shown)
      if (m.text.find(file.string()) != std::string::npos && m.text.find("mismatch") != std::string::npos) ++n;
    return n;
  };
  // The window made with the device read no file; the file is put in place while another device
  // is current, so the next window reads it.
  ChooseDevice("NMEA 0183");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::ofstream(file, std::ios::binary) << broken;
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    ChooseDevice("Akkumatik");
    ChooseSerialPort("");
    for (int shown = 0; shown < 2; ++shown) {
      Trigger("Geraet_GeraeteToolbox");
      auto* w = form->findChild<TForm_Akkumatik_Toolbox*>();
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->isVisible());
      EXPECT_EQ(toldOfIt(), 1);
      w->FB_Kanal1->click();  // the dialog state only
      w->close();
      EXPECT_EQ(bytes(), broken);
    }
    ChooseDevice("NMEA 0183");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bytes(), broken);
  }
  // The program's end with the window made but never shown.
  ChooseDevice("Akkumatik");
  ASSERT_TRUE(form->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(bytes(), broken);
  EXPECT_EQ(toldOfIt(), 1);
  EXPECT_FALSE(fs::exists(root / "Geraete" / "Akkumatik_Settings.xml.tmp"));
}
