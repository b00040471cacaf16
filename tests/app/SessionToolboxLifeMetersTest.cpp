// Rows of the toolbox walk for the meters that keep options in their window (Pegasus Profi 02,
// GMVIS Commander, ELV HET 20, CDR 5000) and those whose window shows what the driver decodes
// (LipoBal, Pulsar Equal): the device made anew keeps recording with what the window shows, and
// the window keeps showing what the new driver decodes.
#include "FeigaoPowerAnalyzer.h"
#include "MeterTelegrams.h"
#include "platform/BarChartWidget.h"
#include "platform/QXChart.h"
#include "PegasusProfi02_Toolbox.h"
#include "QXApp.h"
#include "QxrFile.h"
#include "Robbe_CDR5000.h"
#include "controllers/ChartController.h"
#include "controllers/PortController.h"
#include "Session.h"
#include "ShownNumbers.h"
#include "ToolboxLifeFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using ToolboxLife = TToolboxLifeSession;
using namespace toolbox_life;

namespace {

// The recording of every channel as one text (records with their trailers).
Bytes Recorded() {
  Bytes all;
  for (int c = 0; c < kChannelCount; ++c)
    if (const TQXLogMemoryStream* s = ActiveSession().Stream(c)) all += s->Daten;
  return all;
}

bool Contains(const Bytes& text, const std::string& what) { return text.find(what) != Bytes::npos; }

// Records a telegram the device sends by itself; the port is opened with recording first.
void SendRecorded(TToolboxLifeSession& s, const Bytes& telegram) {
  if (s.PortStatus() != 2) s.StartRecording(s.PortName());
  s.SendFromDevice(telegram);
}

void StartRecordingOn(TToolboxLifeSession& s) { s.StartRecording(s.PortName()); }

size_t Occurrences(const Bytes& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != Bytes::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

// A meter that sends by itself while the port records (the program sends it nothing): leaving it
// cancelled, a telegram it sends afterwards is recorded, with the current and direction the window
// shows where it has them (`recorded`: how the record shows them); `window` checks the window
// meanwhile.
TRunning SendsAndRecords(Bytes telegram, std::string recorded, std::function<void(TToolboxLifeSession&)> window = {}) {
  return {[](TToolboxLifeSession& s) {
            if (s.PortStatus() != 2) StartRecordingOn(s);
          },
          [](const Bytes&) { return true; },
          500,
          [telegram, recorded, window](TToolboxLifeSession& s) {
            if (window) window(s);
            const size_t before = Occurrences(Recorded(), recorded);
            SendRecorded(s, telegram);
            EXPECT_TRUE(s.WaitFor([&] { return Occurrences(Recorded(), recorded) > before; }))
                << "not recorded with what the window shows";
          }};
}

// A parameter of the newest data set of channel 1 ("" without).
std::string NewestParam(const std::string& name) {
  const TQXLogMemoryStream* st = ActiveSession().Stream(0);
  if (!st || st->DataSet.empty()) return "";
  for (const std::string& line : st->DataSet.back()->Parameters)
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  return "";
}

std::string SpeedOfNewestDataSet() { return NewestParam("MeasureSpeed"); }

// "MeasureSpeed" of a channel-1 data set ("" without).
std::string SpeedOf(int dataSet) {
  for (const std::string& line : ActiveSession().Stream(0)->DataSet[static_cast<size_t>(dataSet)]->Parameters)
    if (line.rfind("MeasureSpeed=", 0) == 0) return line.substr(13);
  return "";
}

// The time values of a channel-1 data set's records, as the chart draws them.
std::vector<double> TimesOf(TToolboxLifeSession& s, int dataSet) {
  s.PickDataSet(dataSet);
  std::vector<double> t;
  for (const TQXPoint& p : s.form->MainChart->Points(0)) t.push_back(p.X);
  return t;
}

// A Pegasus frame: output 1 measures `word` (0 for the others).
Bytes PegasusFrame(int word) {
  return meters::ByteList({0xFF, 0xFF, (word >> 8) & 0xFF, word & 0xFF, 0, 0, 0, 0, 0, 0});
}

// An HET 20 frame: STX, five words escaped as the link does, ETX.
Bytes Het20Frame(int current10mA) {
  Bytes f(1, '\x02');
  for (int w : {100, current10mA, 1240, 1180, 123})
    for (int b : {(w >> 8) & 0xFF, w & 0xFF}) {
      if (b == 2 || b == 3 || b == 5) f += {'\x05', static_cast<char>(b + 0x10)};
      else f += static_cast<char>(b);
    }
  return f + '\x03';
}

// A Spectra II telegram of program 1: 12.3 V, 1.5 A, 300 mAh, cycle 1; no cells while it tests
// the battery.
Bytes SpectraFrame(int cells) { return meters::ByteList({0x00, 0x7B, 0x0F, 0x01, 0x2C, cells, 0x01, 0x01, 0, 0}); }

// "Akkutest ausblenden" set in the window to `hide`, after it showed the other value: what
// Settings.xml holds (the window writes it when it closes).
TToolboxLifeStep AkkutestShown(bool hide) {
  return {hide ? "battery test hidden in the window" : "battery test shown in the window", [hide](TToolboxLifeSession& s) {
            if (s.Window()->isVisible()) s.CloseToolbox();
            s.OpenToolbox();
            QCheckBox* box = s.Control<QCheckBox>("Spectra_AkkuTest_ausblenden");
            ASSERT_NE(box->isChecked(), hide) << "the window does not show the stored option";
            box->setChecked(hide);
          }};
}

// A battery test and the charge after it: the test is recorded as the window shows.
std::function<void(TToolboxLifeSession&)> BatteryTestRecorded(bool recorded) {
  return [recorded](TToolboxLifeSession& s) {
    const int before = s.AllRecords();
    SendRecorded(s, SpectraFrame(0));
    SendRecorded(s, SpectraFrame(4));
    ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() > before; }));
    s.Pump(500);
    EXPECT_EQ(s.AllRecords() - before, recorded ? 2 : 1)
        << (recorded ? "the battery test shown is not recorded" : "the battery test hidden is recorded");
  };
}

// The live current of the test logger ("Strom", with the sign of the mode).
std::string TestLoggerLiveCurrent(TToolboxLifeSession& s) {
  s.form->RefreshLiveDisplays();
  LiveDisplays& live = MainLiveDisplays();
  live.FlushTexts();
  return live.LCDTexts[1].Text;
}

// The Feigao's interval box stays locked while the port records and is free again once it closes.
void FeigaoBoxLocked(TToolboxLifeSession& s) {
  QComboBox* box = s.Control<QComboBox>("PowerAnalyzer_Speed");
  EXPECT_FALSE(box->isEnabled()) << "the box is free while the port records";
  s.StopRecording();
  EXPECT_TRUE(box->isEnabled());
}

std::vector<TToolboxLifeRow> MeterRows() {
  std::vector<TToolboxLifeRow> rows;

  // Pegasus: the current and direction shown are those of every telegram recorded, also after
  // the device was chosen again; the charge sums keep updating the window.
  rows.push_back({"PegasusProfi02", "Pegasus Profi 02", {}, {},
                  {{"options shown",
                    [](TToolboxLifeSession& s) {
                      s.OpenToolbox();
                      s.Control<QComboBox>("AmpCombo1")->setEditText("2,500");
                      s.Control<QRadioButton>("EntladenRadio1")->setChecked(true);
                    }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     SendRecorded(s, PegasusFrame(400));
                     ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == 1; }));
                     s.Pump(1000);
                     SendRecorded(s, PegasusFrame(400));
                     ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == 2; }));
                     EXPECT_TRUE(s.WaitFor([] { return Contains(Recorded(), ";-2,500"); })) << "recorded with the default current";
                     EXPECT_TRUE(s.WaitFor([&] { return s.Control<QLabel>("mah5")->text().toStdString() != qxtest::Shown("0.00"); }))
                         << "the charge sums stopped";
                   }),
                   OtherDeviceCancelled(SendsAndRecords(PegasusFrame(400), ";-2,500")),
                   OtherRecordingCancelled(SendsAndRecords(PegasusFrame(400), ";-2,500")),
                   ShownWithoutPort(2000)}});

  // GMVIS: the same for its one current.
  rows.push_back({"GMVISCommander", "GMVIS Commander", {}, {},
                  {{"options shown",
                    [](TToolboxLifeSession& s) {
                      s.OpenToolbox();
                      s.Control<QDoubleSpinBox>("AmpSpinEdit")->setValue(2.5);
                      s.Control<QRadioButton>("EntladenRadio")->setChecked(true);
                    }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     SendRecorded(s, meters::GmvisFrame(400));
                     EXPECT_TRUE(s.WaitFor([] { return Contains(Recorded(), qxtest::Shown(";  2.5")); })) << "recorded with the default current";
                   }),
                   OtherDeviceCancelled(SendsAndRecords(meters::GmvisFrame(400), qxtest::Shown(";  2.5"))),
                   OtherRecordingCancelled(SendsAndRecords(meters::GmvisFrame(400), qxtest::Shown(";  2.5"))),
                   ShownWithoutPort(2000)}});

  // HET 20 with "start with rising current" off records a telegram without current.
  rows.push_back({"ELVHET20", "ELV HET 20", {}, {},
                  {{"option shown",
                    [](TToolboxLifeSession& s) {
                      s.OpenToolbox();
                      s.Control<QCheckBox>("ELV_HET20_Startselect")->setChecked(false);
                    }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     SendRecorded(s, Het20Frame(0));
                     EXPECT_TRUE(s.WaitFor([&] { return s.AllRecords() == 1; })) << "a telegram without current must be recorded";
                   }),
                   // The driver made anew counts the time from 0 again: its records begin a data
                   // set. The chart keeps what it drew until they come.
                   {"chosen again while it records",
                    [](TToolboxLifeSession& s) {
                      for (int i = 0; i < 2; ++i) SendRecorded(s, Het20Frame(0));
                      ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == 3; }));
                      ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
                      const size_t points = s.ChartPoints();
                      ASSERT_GT(points, 0u);
                      s.Choose(s.GetParam().device);
                      EXPECT_EQ(s.ChartPoints(), points) << "the chart was emptied";
                      for (int i = 0; i < 2; ++i) SendRecorded(s, Het20Frame(0));
                      ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == 5; }));
                      ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2) << "the records after the choice continue the data set";
                      const std::vector<double> before = TimesOf(s, 0), after = TimesOf(s, 1);
                      EXPECT_EQ(before.size(), 3u);
                      ASSERT_EQ(after.size(), 2u);
                      EXPECT_EQ(after.front(), 0);
                    }},
                   ShownWithoutPort(2000)}});

  // CDR 5000: the cable the driver decodes for is the one the window shows.
  rows.push_back({"CDR5000", "Robbe CDR 5000", {}, {},
                  {{"option shown",
                    [](TToolboxLifeSession& s) {
                      s.OpenToolbox();
                      QCheckBox* five = s.Control<QCheckBox>("Use5PinHarness");
                      five->click();
                      ASSERT_TRUE(five->isChecked());
                    }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     const ICdrOptions* o = DeviceService<ICdrOptions>(ActiveSession());
                     ASSERT_NE(o, nullptr);
                     EXPECT_TRUE(o->Use5PinHarness());
                   }),
                   ShownWithoutPort(2000)}});

  // Feigao: the interval box is what new data sets are stamped with, locked only while the
  // requests run; "MeasureSpeed" goes into a data set only through "Übernehmen" or "Schliessen".
  rows.push_back(
      {"FeigaoPowerAnalyzer", "Feigao Power Analyzer", {}, {},
       {{"a port that does not open",
         [](TToolboxLifeSession& s) {
           s.ChooseSerialPort("/dev/qx-no-such-port");
           s.host.answers.assign(3, mrOk);
           s.app->Ports().OpenPortWithRecording();
           s.host.answers.clear();
           EXPECT_EQ(s.PortStatus(), 0);
           EXPECT_TRUE(s.Control<QComboBox>("PowerAnalyzer_Speed")->isEnabled()) << "the box stays locked";
           s.Choose(s.GetParam().device);
         }},
        {"the interval shown is the one stamped",
         [](TToolboxLifeSession& s) {
           s.OpenToolbox();
           QComboBox* box = s.Control<QComboBox>("PowerAnalyzer_Speed");
           box->setEditText("2000 ms");
           s.app->Chart().GrafikNeuanzeige();  // a redraw keeps the interval chosen
           const std::string shown = box->currentText().toStdString();
           EXPECT_EQ(shown, "2000 ms");
           SendRecorded(s, meters::FeigaoSorted());
           ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == 1; }));
           EXPECT_EQ(SpeedOfNewestDataSet(), shown);
           EXPECT_FALSE(box->isEnabled()) << "locked while the requests run";
           s.app->Chart().GrafikNeuanzeige();
           EXPECT_EQ(box->currentText().toStdString(), shown);
           s.StopRecording();
           EXPECT_TRUE(box->isEnabled());
           // An interval chosen for the next recording outlives the redraw of the one recorded.
           box->setEditText("5000 ms");
           s.app->Chart().GrafikNeuanzeige();
           EXPECT_EQ(box->currentText().toStdString(), "5000 ms");
         }},
        {"only Schliessen and Übernehmen write",
         [](TToolboxLifeSession& s) {
           QComboBox* box = s.Control<QComboBox>("PowerAnalyzer_Speed");
           const std::string stamped = SpeedOfNewestDataSet();
           box->setEditText("5000 ms");
           s.CloseToolbox();  // the close box
           EXPECT_EQ(SpeedOfNewestDataSet(), stamped);
           s.OpenToolbox();
           box->setEditText("5000 ms");
           s.Control<QPushButton>("PowerAnalyzer_DialogSchliessen")->click();
           EXPECT_EQ(SpeedOfNewestDataSet(), "5000 ms");
           EXPECT_FALSE(s.Window()->isVisible());
         }},
        SameDeviceAgain([](TToolboxLifeSession& s) {
          QComboBox* box = s.Control<QComboBox>("PowerAnalyzer_Speed");
          StartRecordingOn(s);
          EXPECT_FALSE(box->isEnabled()) << "the box of the new driver is not locked";
          s.StopRecording();
          EXPECT_TRUE(box->isEnabled());
        }),
        // While recording at another interval, "Schliessen" writes nothing into an older data set
        // drawn meanwhile: it keeps its interval (the times of its records).
        {"Schliessen while recording",
         [](TToolboxLifeSession& s) {
           s.Choose(s.GetParam().device);  // the next record begins a data set
           QComboBox* box = s.Control<QComboBox>("PowerAnalyzer_Speed");
           s.OpenToolbox();
           box->setEditText("2000 ms");
           const int before = s.AllRecords();
           for (int i = 0; i < 3; ++i) SendRecorded(s, meters::FeigaoSorted());
           ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == before + 3; }));
           s.StopRecording();
           box->setEditText("5000 ms");
           for (int i = 0; i < 2; ++i) SendRecorded(s, meters::FeigaoSorted());
           ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == before + 5; }));
           const int older = ActiveSession().Stream(0)->DataSetCount() - 2;
           ASSERT_GE(older, 0);
           ASSERT_EQ(SpeedOf(older), "2000 ms");
           ASSERT_EQ(SpeedOf(older + 1), "5000 ms");
           s.PickDataSet(older);
           const std::vector<std::string> params = ActiveSession().Stream(0)->DataSet[static_cast<size_t>(older)]->Parameters;
           s.Control<QPushButton>("PowerAnalyzer_DialogSchliessen")->click();
           EXPECT_FALSE(s.Window()->isVisible());
           EXPECT_EQ(SpeedOf(older), "2000 ms");
           EXPECT_EQ(ActiveSession().Stream(0)->DataSet[static_cast<size_t>(older)]->Parameters, params);
           s.StopRecording();
         }},
        // On the port another device records on, the Feigao starts as after an opening: the box
        // locked, the requests running at its interval.
        ChosenOnTheOpenPort([](TToolboxLifeSession& s) {
          auto* d = dynamic_cast<TQXFeigaoPowerAnalyzer*>(ActiveSession().Device());
          ASSERT_NE(d, nullptr);
          EXPECT_TRUE(d->Timer_DatenAnfordern().Enabled()) << "no requests";
          EXPECT_EQ(d->Timer_DatenAnfordern().Interval(), DigitsOf(d->SpeedText));
          FeigaoBoxLocked(s);
        }),
        OtherDeviceCancelled(SendsAndRecords(meters::FeigaoSorted(), meters::FeigaoSorted(), FeigaoBoxLocked)),
        OtherRecordingCancelled(SendsAndRecords(meters::FeigaoSorted(), meters::FeigaoSorted(), FeigaoBoxLocked)),
        ShownWithoutPort(3000)}});

  // Spectra II: "Akkutest ausblenden" as the window shows it decides whether a battery test is
  // recorded, also after the device was chosen again while Settings.xml holds the other value.
  rows.push_back({"SpectraII", "Spectra II", {}, {},
                  {AkkutestShown(true), SameDeviceAgain(BatteryTestRecorded(false)), AkkutestShown(false),
                   SameDeviceAgain(BatteryTestRecorded(true)), ShownWithoutPort(2000)}});

  // Test logger: the current offset the window shows is the one in the live values, also after
  // the device was chosen again.
  rows.push_back({"TestLogger", "Testformat Logger", {}, {},
                  {{"offset taken over",
                    [](TToolboxLifeSession& s) {
                      SendRecorded(s, meters::TestLoggerLine(1, 12000, 1000, 10));
                      ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == 1; }));
                      s.OpenToolbox();
                      s.Control<QDoubleSpinBox>("TestLoggerStromoffset")->setValue(0.5);
                      s.Control<QPushButton>("ButtonDatenUebernehmen")->click();
                      ASSERT_EQ(NewestParam("StromOffset"), qxtest::Shown("0.5"));
                      SendRecorded(s, meters::TestLoggerLine(2, 12000, 1000, 11));
                      EXPECT_EQ(TestLoggerLiveCurrent(s), qxtest::Shown("-1.500 A"));
                    }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     ASSERT_EQ(s.Control<QDoubleSpinBox>("TestLoggerStromoffset")->value(), 0.5);
                     SendRecorded(s, meters::TestLoggerLine(3, 12000, 1000, 12));
                     EXPECT_EQ(TestLoggerLiveCurrent(s), qxtest::Shown("-1.500 A")) << "the offset shown is not in the live values";
                   }),
                   ShownWithoutPort(2000)}});

  // Hyperion Emeter: a data set begun on an empty channel gets the options the window shows, also
  // after the device was chosen again.
  rows.push_back({"HyperionEmeter", "Hyperion Emeter", {}, {},
                  {{"a value shown on the empty channel",
                    [](TToolboxLifeSession& s) {
                      s.OpenToolbox();
                      s.Control<QSpinBox>("Hyperion_EmeterN100W_Wert")->setValue(9000);
                    }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     EXPECT_EQ(s.Control<QSpinBox>("Hyperion_EmeterN100W_Wert")->value(), 9000);
                     SendRecorded(s, meters::EmeterLine());
                     ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() == 1; }));
                     EXPECT_EQ(NewestParam("n100W"), "9000") << "the data set is not begun with the value shown";
                     EXPECT_EQ(s.Control<QSpinBox>("Hyperion_EmeterN100W_Wert")->value(), 9000);
                   }),
                   ShownWithoutPort(2000),
                   // A value changed in the window, taken over with "Ja" when the window is released
                   // at the end after the recording was saved: it is in the saved file.
                   ProgramEnd(
                       [](TToolboxLifeSession& s) {
                         const int before = s.AllRecords();
                         SendRecorded(s, meters::EmeterLine());
                         ASSERT_TRUE(s.WaitFor([&] { return s.AllRecords() > before; }));
                         s.PickDataSet(ActiveSession().Stream(0)->DataSetCount() - 1);
                         s.OpenToolbox();
                         s.Control<QSpinBox>("Hyperion_EmeterN100W_Wert")->setValue(7000);
                         s.host.fileAnswers = {(s.root / "EmeterEnde.qxr").string()};
                       },
                       {mrYes, mrYes},
                       [](TToolboxLifeSession& s, const Bytes&) {
                         TQXLogStreamSlot saved;
                         ASSERT_TRUE(LogStream_PeekFile((s.root / "EmeterEnde.qxr").string(), saved)) << "not saved";
                         ASSERT_GT(saved->DataSetCount(), 0);
                         const auto& params = saved->DataSet.back()->Parameters;
                         EXPECT_NE(std::find(params.begin(), params.end(), "n100W=7000"), params.end())
                             << ::testing::PrintToString(params);
                       })}});

  // LipoBal and Pulsar Equal: the window keeps showing what the new driver decodes.
  rows.push_back({"LipoBal8", "Schulze LipoBal 8", {}, {},
                  {{"open", [](TToolboxLifeSession& s) { s.OpenToolbox(); }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     // A data set first (its start clears the window), then a message.
                     SendRecorded(s, meters::LipoBalMeasure('1', 1, 8200, -1, {4100, 4100, 0, 0, 0, 0, 0}));
                     s.SendFromDevice("* Akku voll\r\n");
                     auto* memo = s.Control<QPlainTextEdit>("Memo1");
                     ASSERT_NE(memo, nullptr);
                     EXPECT_TRUE(s.WaitFor([&] { return memo->toPlainText().contains("Akku voll"); }))
                         << "the window shows nothing of the new driver";
                   }),
                   ShownWithoutPort(2000)}});
  rows.push_back({"PulsarEqual", "Pulsar Equal", {}, {},
                  {{"open", [](TToolboxLifeSession& s) { s.OpenToolbox(); }},
                   SameDeviceAgain([](TToolboxLifeSession& s) {
                     SendRecorded(s, meters::PulsarEqualRaw('B', 2, 1, {4100, 4120}, "55"));
                     auto* chart = s.Control<TQXBarChart>("Equal_Chart");
                     ASSERT_NE(chart, nullptr);
                     EXPECT_TRUE(s.WaitFor([&] { return !chart->Values().empty(); })) << "the window shows nothing of the new driver";
                   }),
                   ShownWithoutPort(2000)}});
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Meters, ToolboxLife, ::testing::ValuesIn(Table(MeterRows)),
                         [](const auto& info) { return info.param.name; });
