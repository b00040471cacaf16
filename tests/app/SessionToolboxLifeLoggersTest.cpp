// Rows of the toolbox walk for the loggers the program commands (UniLog, LipoWatch, Picolario,
// UniTest 2, DPR V2): what a session runs goes on while the window is hidden; the main window's port
// commands start and stop the live query; a command without an answer ends by its time-out, says
// so and frees what it held; a driver made anew takes what the window shows and a running
// read-out; a window released mid read-out runs the read-out's end step. The UniLog and LipoWatch
// rows also walk "Übernehmen", the close question and the defaults; in the DPR V2 row a redraw
// brings the window the options of the data set shown.
#include "DPR_Logger.h"
#include "DevicePeers.h"
#include "DPR_Toolbox.h"
#include "IniFile.h"
#include "LipoWatch.h"
#include "Picolario.h"
#include "Picolario_Protocol.h"
#include "Picolario_Toolbox.h"
#include "QXApp.h"
#include "QxrFile.h"
#include "SMLoggerForm_Toolbox.h"
#include "SMLoggerKit.h"
#include "Session.h"
#include "ToolboxLifeFixture.h"
#include "UniLog.h"
#include "UniTest2.h"
#include "UniTest2_Toolbox.h"
#include "controllers/PortController.h"
#include "platform/QXChart.h"
#include "platform/SerialPortNG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

using ToolboxLife = TToolboxLifeSession;
using namespace toolbox_life;
using namespace device_peers;

namespace {

int Shown(const std::vector<std::string>& messages, const std::string& part) {
  int n = 0;
  for (const std::string& m : messages) n += m.find(part) != std::string::npos;
  return n;
}

const char* const kNotSent = "konnte nicht gesendet werden";

bool EntriesFree(TToolboxLifeSession& s) {
  return s.Action("Geraet_PortAufzeichnung")->isEnabled() && s.Action("Geraet_PortSchliessen")->isEnabled();
}

bool FileMenuEnabled(TToolboxLifeSession& s) {
  QMenu* datei = s.form->findChild<QMenu*>(QStringLiteral("Datei"));
  EXPECT_NE(datei, nullptr);
  return datei && datei->menuAction()->isEnabled();
}

// A parameter of the data set shown on channel 1 ("" without).
std::string ShownParam(const std::string& name) {
  const TQXLogMemoryStream* st = ActiveSession().Stream(0);
  if (!st || st->ShownDataSet < 0 || st->ShownDataSet >= st->DataSetCount()) return "";
  for (const std::string& line : st->DataSet[static_cast<size_t>(st->ShownDataSet)]->Parameters)
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  return "";
}

// The first point the chart draws of a curve (curve i draws value i + 1 of the data set).
double FirstPoint(TToolboxLifeSession& s, int curve) {
  TQXChart& chart = *s.form->MainChart;
  if (curve < chart.SeriesCount() && chart.PointCount(curve) > 0) return chart.Points(curve).front().Y;
  ADD_FAILURE() << "no points of curve " << curve;
  return 0;
}

// A default the toolbox keeps in its device's file.
std::string DefaultOf(const std::string& section, const std::string& key) {
  return TMemIniFile(ActiveSession().Device()->IniFileName).ReadString(section, key, "-");
}

// The window hidden (a step that shows it then runs its show handler).
TToolboxLifeStep Hidden() {
  return {"hidden", [](TToolboxLifeSession& s) {
            if (s.Window()->isVisible()) s.CloseToolbox();
          }};
}

TQXSMLoggerForm* SMForm(TToolboxLifeSession& s) {
  auto* f = dynamic_cast<TQXSMLoggerForm*>(s.Window());
  EXPECT_NE(f, nullptr);
  return f;
}

// Waits until nothing runs any more (the automatic settings read of the device chosen at the
// start), hides the window and forgets what was sent and shown.
TToolboxLifeStep QuietStart() {
  return {"quiet start", [](TToolboxLifeSession& s) {
            s.Pump(7000, 500);
            if (TQXToolboxFrame* w = s.Window(); w && w->isVisible()) s.CloseToolbox();
            if (s.PortStatus() != 0) s.StopRecording();
            s.Pump(500);
            s.TakeSent();
            s.TakeMessages();
          }};
}

// ---- SM UniLog and SM LipoWatch

constexpr int kCurrentCurve = 1;  // UniLog: "Strom"
constexpr int kA1Curve = 3;       // LipoWatch: "A1 Temp."

// Opens the port from the main window: the live query starts and its records are recorded;
// closing it from the main window stops the query first (no box, nothing sent afterwards).
TToolboxLifeStep MainWindowPort() {
  return {"main window opens and closes the port", [](TToolboxLifeSession& s) {
            if (s.PortStatus() != 0) s.StopRecording();
            QPushButton* live = SMForm(s)->ButtonLiveabfrage;
            s.TakeSent();
            const int before = s.RecordsOf(0);
            s.StartRecording(s.PortName());
            s.Pump(3000, 100);
            EXPECT_TRUE(Contains(s.TakeSent(), "v")) << "the live query did not start";
            EXPECT_GT(s.RecordsOf(0), before) << "no live record recorded";
            EXPECT_EQ(live->text().toStdString(), "Stop Live-Aufzeichnung");
            s.StopRecording();
            s.Settle();
            s.TakeSent();  // the LipoWatch is woken ("T") when the query gives the port back
            s.Pump(3000, 100);
            EXPECT_EQ(s.TakeSent(), Bytes()) << "the live query goes on after the port closed";
            EXPECT_EQ(live->text().toStdString(), "Start Live-Aufzeichnung");
            EXPECT_EQ(s.PortStatus(), 0);
            EXPECT_TRUE(EntriesFree(s));
            EXPECT_EQ(Shown(s.TakeMessages(), kNotSent), 0);
          }};
}

// The window shown while a device and port are chosen reads the logger's settings (port open
// without recording); the port entries are free again afterwards.
TToolboxLifeStep SettingsReadOnShow(const Bytes& readFrame) {
  return {"settings read on show", [readFrame](TToolboxLifeSession& s) {
            s.OpenToolbox();
            s.Pump(1500, 100);
            const Bytes sent = s.TakeSent();
            EXPECT_TRUE(Contains(sent, "T"));
            EXPECT_TRUE(Contains(sent, readFrame));
            EXPECT_EQ(s.PortStatus(), 1);
            EXPECT_TRUE(EntriesFree(s));
            EXPECT_TRUE(SMForm(s)->ButtonSchliessen->isEnabled());
            EXPECT_NE(SMForm(s)->LabelSpeicher->text().toStdString(), "...");
          }};
}

// With nobody answering, the automatic settings read of a device chosen again holds the port
// entries until its wake-up gives up: then the user is told, the port is closed and the entries
// are free.
TToolboxLifeStep NoAnswerOnAutomaticOpen() {
  return {"no answer to the automatic settings read", [](TToolboxLifeSession& s) {
            if (s.Window()->isVisible()) {
              s.host.answers = {mrAbort};
              s.CloseToolbox();
              s.host.answers.clear();
            }
            if (s.PortStatus() != 0) s.StopRecording();
            s.Silence();
            s.TakeMessages();
            s.ChooseAutoOpen(true);
            ASSERT_TRUE(s.Window()->isVisible());
            s.Pump(1000, 100);
            EXPECT_TRUE(Contains(s.TakeSent(), "T"));
            EXPECT_FALSE(EntriesFree(s)) << "the settings read does not hold the port entries";
            s.Pump(3500, 100);
            EXPECT_FALSE(EntriesFree(s));
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            s.Pump(1500, 100);
            const std::vector<std::string> told = s.TakeMessages();
            EXPECT_EQ(Shown(told, "Keine Antwort vom Gerät erhalten!"), 1) << ::testing::PrintToString(told);
            EXPECT_TRUE(EntriesFree(s));
            EXPECT_EQ(s.PortStatus(), 0);
            EXPECT_TRUE(SMForm(s)->ButtonStartReadSettings->isEnabled());
            s.TakeSent();  // the wake-up's own "T"s until it gave up
            s.Pump(2000, 500);
            EXPECT_EQ(s.TakeSent(), Bytes()) << "it goes on asking";
          }};
}

// The live query, started in the window or by the main window's "Port öffnen, Aufzeichnung" (the
// window never shown, see NeverShown): it asks for records ("v") and records them; stopped again
// afterwards.
TRunning LiveQuery(bool fromWindow) {
  return {[fromWindow](TToolboxLifeSession& s) {
            if (s.PortStatus() != 0) s.StopRecording();
            if (fromWindow) {
              SMForm(s)->ButtonLiveabfrage->click();
              return;
            }
            ASSERT_EQ(s.Window()->windowHandle(), nullptr) << "the window was shown";
            s.StartRecording(s.PortName());
          },
          [](const Bytes& sent) { return Contains(sent, "v"); }, 3000,
          [fromWindow](TToolboxLifeSession& s) {
            EXPECT_EQ(SMForm(s)->ButtonLiveabfrage->text().toStdString(), "Stop Live-Aufzeichnung");
            EXPECT_EQ(s.PortStatus(), 2);
            const int before = s.RecordsOf(0);
            s.Pump(1000, 100);
            EXPECT_GT(s.RecordsOf(0), before) << "the live records are not recorded";
            if (fromWindow) SMForm(s)->ButtonLiveabfrage->click();
            else s.StopRecording();
            s.Pump(500, 100);
            s.TakeSent();
          },
          100, fromWindow};
}

// The device left and chosen again with "Automatisch Toolbox öffnen" off: its window is made anew
// and never shown (the status it gives back when released is that of no show).
TToolboxLifeStep NeverShown() {
  return {"the window made anew, never shown", [](TToolboxLifeSession& s) {
            if (s.PortStatus() != 0) s.StopRecording();
            s.ChooseAutoOpen(false, true);
            ASSERT_NE(s.Window(), nullptr);
            EXPECT_EQ(s.Window()->windowHandle(), nullptr) << "the window was shown";
            s.Pump(1000, 100);
            s.TakeSent();
          }};
}

// Both ways of leaving the device cancelled, for what the window runs and for a recording of the
// main window with the window never shown.
std::vector<TToolboxLifeStep> LiveQueryCancelled() {
  return {OtherDeviceCancelled(LiveQuery(true)), OtherRecordingCancelled(LiveQuery(true)), EndCancelled(LiveQuery(true)),
          NeverShown(), OtherDeviceCancelled(LiveQuery(false)), OtherRecordingCancelled(LiveQuery(false))};
}

// A memory read-out on a new recording, the logger's third record not sent: the read-out runs.
void ReadOutWaitingForItsThirdRecord(TToolboxLifeSession& s) {
  if (s.PortStatus() != 0) s.StopRecording();
  s.host.answers = {mrNo};
  s.Trigger("Datei_Neu");
  s.host.answers.clear();
  auto left = std::make_shared<int>(2);
  s.SetPeer(SMLogger(false, left));
  SMForm(s)->ButtonDatenspeicherAuslesen->click();
  ASSERT_TRUE(s.WaitFor([&] { return *left < 0; })) << "the read-out did not ask for its third record";
  ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken) << "the read-out ended";
}

// A memory read-out waiting for the logger's third record when another device is chosen with "Ja"
// to the save question: the file saved, opened again, holds the records read in a data set (the
// read-out ends with the release, after the answer).
TToolboxLifeStep ReadOutSavedOnLeave() {
  return {"a read-out when another device is chosen, saved", [](TToolboxLifeSession& s) {
            ASSERT_NO_FATAL_FAILURE(ReadOutWaitingForItsThirdRecord(s));
            const std::string file = (s.root / "Auslesen.qxr").string();
            s.host.fileAnswers = {file};
            s.PickOther({mrYes});
            s.host.fileAnswers.clear();
            ASSERT_EQ(ActiveSession().Device()->DeviceName, TToolboxLifeSession::kOtherDevice);
            s.DropFile(file, {mrOk});
            ASSERT_EQ(ActiveSession().Device()->DeviceName, s.GetParam().device);
            EXPECT_EQ(s.RecordsOf(0), 2) << "the records read are in no data set of the file";
            s.SetPeer(SMLogger(false));
            s.Choose(s.GetParam().device);
          }};
}

// A memory read-out waiting for the logger's third record when the program ends with "Ja" to the
// save question: the file saved holds the records read in a data set (the read-out ends with the
// release, while the port is still open).
TToolboxLifeStep ReadOutSavedAtEnd() {
  const auto file = [](TToolboxLifeSession& s) { return (s.root / "AuslesenEnde.qxr").string(); };
  return ProgramEnd(
      [file](TToolboxLifeSession& s) {
        ASSERT_NO_FATAL_FAILURE(ReadOutWaitingForItsThirdRecord(s));
        s.host.fileAnswers = {file(s)};
      },
      {mrYes},
      [file](TToolboxLifeSession& s, const Bytes&) {
        TQXLogStreamSlot saved;
        ASSERT_TRUE(LogStream_PeekFile(file(s), saved)) << "not saved";
        ASSERT_EQ(saved->DataSetCount(), 1) << "the records read are in no data set of the file";
        EXPECT_EQ(saved->DataSet[0]->RecordCount, 2);
      });
}

TToolboxLifeRow UniLogRow() {
  const Bytes readFrame = SMFixedFrame(0x03, 0x01, {}, 11);
  TToolboxLifeRow row{"SMUniLog", "SM UniLog", {}, [] { return SMLogger(false); }, {}};
  row.steps = {
      QuietStart(),
      SettingsReadOnShow(readFrame),
      CloseAndReopen([](TToolboxLifeSession& s) { SMForm(s)->ButtonLiveabfrage->click(); },
                     [](const Bytes& sent) { return Contains(sent, "v"); }, 3000,
                     [](TToolboxLifeSession& s) {
                       // Shown during the live query: no settings read, the query goes on.
                       EXPECT_EQ(SMForm(s)->ButtonLiveabfrage->text().toStdString(), "Stop Live-Aufzeichnung");
                       SMForm(s)->ButtonLiveabfrage->click();
                       EXPECT_EQ(s.PortStatus(), 1);
                     }),
      MainWindowPort(),
      {"Übernehmen writes the data set shown and redraws it",
       [](TToolboxLifeSession& s) {
         TQXSMLoggerForm* f = SMForm(s);
         f->PageControl1->setCurrentWidget(f->TabSheetBerechnungen);
         ASSERT_GT(FirstPoint(s, kCurrentCurve), 0);
         s.Control<QCheckBox>("CheckBoxStromInvertieren")->click();
         ASSERT_TRUE(f->ButtonDatenUebernehmen->isEnabled());
         f->ButtonDatenUebernehmen->click();
         EXPECT_EQ(ShownParam("StromInvertieren"), "-1");
         EXPECT_LT(FirstPoint(s, kCurrentCurve), 0) << "the chart was not drawn again";
         EXPECT_FALSE(f->ButtonDatenUebernehmen->isEnabled());
       }},
      {"closing with changed values and Yes takes them over",
       [](TToolboxLifeSession& s) {
         s.Control<QCheckBox>("CheckBoxStromInvertieren")->click();
         s.host.answers = {mrYes};
         s.CloseToolbox();
         s.host.answers.clear();
         EXPECT_EQ(Shown(s.TakeMessages(), "Geänderte Einstellungen übernehmen ?"), 1);
         EXPECT_EQ(ShownParam("StromInvertieren"), "0");
         EXPECT_GT(FirstPoint(s, kCurrentCurve), 0) << "the chart was not drawn again";
       }},
      {"the defaults are written when asked for, also after later edits",
       [](TToolboxLifeSession& s) {
         s.OpenToolbox();
         s.Pump(1500, 100);
         TQXSMLoggerForm* f = SMForm(s);
         f->PageControl1->setCurrentWidget(f->TabSheetBerechnungen);
         auto* n100 = s.Control<QSpinBox>("UniLogN100W_Wert");
         n100->setValue(4321);
         f->ButtonDatenUebernehmen->click();
         ASSERT_EQ(ShownParam("n100W"), "4321");
         f->CheckBoxDefaultSpeichern->setChecked(true);
         n100->setValue(1);
         n100->setValue(4321);  // back to the value in the data set
         ASSERT_TRUE(f->ButtonDatenUebernehmen->isEnabled()) << "the defaults cannot be written";
         f->ButtonDatenUebernehmen->click();
         EXPECT_EQ(DefaultOf("Propeller", "n100W"), "4321");
         EXPECT_FALSE(f->CheckBoxDefaultSpeichern->isChecked());
       }},
      SameDeviceAgain([](TToolboxLifeSession& s) {
        const TQXUniLog* d = DeviceService<TQXUniLog>(ActiveSession());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Calc.N100W, s.Control<QSpinBox>("UniLogN100W_Wert")->value());
      }),
  };
  for (TToolboxLifeStep& step : LiveQueryCancelled()) row.steps.push_back(step);
  row.steps.insert(row.steps.end(), {
      ReadOutSavedOnLeave(),
      {"the port closes during a live query: one box",
       [](TToolboxLifeSession& s) {
         if (!s.Window()->isVisible()) s.OpenToolbox();
         s.Pump(1500, 100);
         SMForm(s)->ButtonLiveabfrage->click();
         s.Pump(2500, 100);
         ASSERT_TRUE(Contains(s.TakeSent(), "v"));
         s.TakeMessages();
         // The box waits for the user while the clock runs on.
         s.host.whileShown = [&s] { s.host.Advance(5000); };
         s.app->Ports().ClosePort();
         s.Pump(2000, 100);
         s.host.whileShown = nullptr;
         EXPECT_EQ(Shown(s.TakeMessages(), kNotSent), 1);
         EXPECT_EQ(SMForm(s)->ButtonLiveabfrage->text().toStdString(), "Start Live-Aufzeichnung");
         s.Pump(2000, 500);
         EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
       }},
      Hidden(),
      ShownWithoutPort(2000),
      NoAnswerOnAutomaticOpen(),
      ReadOutSavedAtEnd()});
  return row;
}

TToolboxLifeRow LipoWatchRow() {
  const Bytes readFrame = SMCountedFrame(0x04, 0x01, {});
  TToolboxLifeRow row{"SMLipoWatch", "SM LipoWatch", {}, [] { return SMLogger(true); }, {}};
  row.steps = {
      QuietStart(),
      SettingsReadOnShow(readFrame),
      {"the live query takes whole records",
       [](TToolboxLifeSession& s) {
         const int before = s.RecordsOf(0);
         SMForm(s)->ButtonLiveabfrage->click();
         s.Pump(3000, 100);
         EXPECT_TRUE(Contains(s.TakeSent(), "v"));
         EXPECT_EQ(s.app->SerialPort().ClusterSize(), TQXLipoWatch::kMaxRecord);
         EXPECT_GT(s.RecordsOf(0), before) << "the live records were cut and refused";
       }},
      {"closing during the live query asks, and the query goes on",
       [](TToolboxLifeSession& s) {
         s.TakeMessages();
         s.host.answers = {mrAbort};
         s.CloseToolbox();
         s.host.answers.clear();
         EXPECT_EQ(Shown(s.TakeMessages(), "Kommunikation ist noch aktiv!"), 1);
         const int before = s.RecordsOf(0);
         s.Pump(3000, 100);
         EXPECT_TRUE(Contains(s.TakeSent(), "v")) << "the query stopped when the window was closed";
         EXPECT_GT(s.RecordsOf(0), before);
         EXPECT_EQ(s.PortStatus(), 2);
       }},
      {"shown during the live query: the settings are read",
       [](TToolboxLifeSession& s) {
         s.OpenToolbox();
         s.Pump(1500, 100);
         EXPECT_TRUE(Contains(s.TakeSent(), SMCountedFrame(0x04, 0x01, {})));
         EXPECT_EQ(SMForm(s)->ButtonLiveabfrage->text().toStdString(), "Start Live-Aufzeichnung");
         s.Pump(2000, 100);
         EXPECT_FALSE(Contains(s.TakeSent(), "v"));
         EXPECT_EQ(s.PortStatus(), 1);
       }},
      MainWindowPort(),
      {"Übernehmen writes the data set shown and redraws it",
       [](TToolboxLifeSession& s) {
         TQXSMLoggerForm* f = SMForm(s);
         f->PageControl1->setCurrentWidget(f->TabSheetBerechnungen);
         ASSERT_NEAR(FirstPoint(s, kA1Curve), 25.0, 1e-6);
         s.Control<QCheckBox>("CheckboxA1")->setChecked(true);
         s.Control<QDoubleSpinBox>("EditA1Offset")->setValue(10);
         ASSERT_TRUE(f->ButtonDatenUebernehmen->isEnabled());
         f->ButtonDatenUebernehmen->click();
         EXPECT_EQ(ShownParam("A1Offset"), "10");
         EXPECT_NEAR(FirstPoint(s, kA1Curve), 35.0, 1e-6) << "the chart was not drawn again";
       }},
      {"closing with changed values and Yes keeps them as the defaults, not in the data set",
       [](TToolboxLifeSession& s) {
         const std::string name = ShownParam("A1Name");
         s.Control<QLineEdit>("EditA1Name")->setText("Fühler");
         s.TakeMessages();
         s.host.answers = {mrYes};
         s.CloseToolbox();
         s.host.answers.clear();
         EXPECT_EQ(Shown(s.TakeMessages(), "Geänderte Einstellungen übernehmen ?"), 1);
         EXPECT_EQ(DefaultOf("Externe Eingaenge", "A1Name"), "Fühler");
         EXPECT_EQ(ShownParam("A1Name"), name);
       }},
      SameDeviceAgain([](TToolboxLifeSession& s) {
        const TQXLipoWatch* d = DeviceService<TQXLipoWatch>(ActiveSession());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->A1Name, s.Control<QLineEdit>("EditA1Name")->text().toStdString());
      }),
  };
  for (TToolboxLifeStep& step : LiveQueryCancelled()) row.steps.push_back(step);
  row.steps.insert(row.steps.end(),
                   {Hidden(), ShownWithoutPort(2000), NoAnswerOnAutomaticOpen(),
                    // Shown while the port records: its settings read takes the port, the release gives
                    // it back before the end closes it.
                    ProgramEnd(
                        [](TToolboxLifeSession& s) {
                          if (s.Window()->isVisible()) s.CloseToolbox();
                          s.SetPeer(SMLogger(true));
                          s.StartRecording(s.PortName());
                          // The live query past its wake-up: the read takes its place.
                          s.Pump(1500, 100);
                          ASSERT_TRUE(Contains(s.TakeSent(), "v")) << "no live query";
                          s.OpenToolbox();
                          s.Pump(1500, 100);
                          ASSERT_TRUE(Contains(s.TakeSent(), SMCountedFrame(0x04, 0x01, {}))) << "no settings read";
                        },
                        std::deque<int>(10, mrNo), {})});
  return row;
}

// ---- Picolario

TForm_Picolario_Toolbox* PicolarioForm(TToolboxLifeSession& s) {
  auto* f = dynamic_cast<TForm_Picolario_Toolbox*>(s.Window());
  EXPECT_NE(f, nullptr);
  return f;
}

// Reads recording 1: the count first, then the recording.
void PicolarioReadOut(TToolboxLifeSession& s) {
  TForm_Picolario_Toolbox* f = PicolarioForm(s);
  f->Picolario_AnzahlLogsLesen->click();
  s.Pump(600, 100);
  ASSERT_EQ(f->AufzeichnungCombo->count(), 2);
  f->Picolario_AufzeichnungLesen->click();
}

// The count asked of a silent altimeter: its request pair runs until it says "Timeout !".
TRunning PicolarioCount() {
  return {[](TToolboxLifeSession& s) {
            s.Silence();
            PicolarioForm(s)->Picolario_AnzahlLogsLesen->click();
          },
          [](const Bytes& sent) { return Contains(sent, Bytes(1, static_cast<char>(0xAA))); }, 2000,
          [](TToolboxLifeSession& s) {
            s.TakeMessages();
            s.Pump(17000, 500);
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>{"Timeout !"}) << "the count does not end";
            s.TakeSent();
          },
          100};
}

TToolboxLifeRow PicolarioRow() {
  TToolboxLifeRow row{"Picolario", "Picolario", {"SM UniTest 2"}, [] { return Picolario(); }, {}};
  row.steps = {
      {"shown with the port closed opens it with recording",
       [](TToolboxLifeSession& s) {
         ASSERT_EQ(s.PortStatus(), 0);
         s.OpenToolbox();
         s.Pump(500);
         EXPECT_EQ(s.PortStatus(), 2);
         EXPECT_EQ(s.TakeSent(), Bytes());
       }},
      {"a read-out goes on while the window is hidden",
       [](TToolboxLifeSession& s) {
         PicolarioReadOut(s);
         s.CloseToolbox();
         s.Pump(1500, 100);
         EXPECT_EQ(s.RecordsOf(0), 13);
         EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
         EXPECT_TRUE(PicolarioForm(s)->Picolario_AufzeichnungLesen->isEnabled());
         EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
       }},
      CloseAndReopen([](TToolboxLifeSession& s) {
                       s.Silence();
                       PicolarioForm(s)->Picolario_AnzahlLogsLesen->click();
                     },
                     [](const Bytes& sent) { return Contains(sent, Bytes(1, static_cast<char>(0xAA))); }, 2000),
      {"the count gives up after 20 s and says so",
       [](TToolboxLifeSession& s) {
         s.TakeMessages();
         s.Pump(15000, 500);
         EXPECT_EQ(s.TakeMessages(), std::vector<std::string>{"Timeout !"});
         s.TakeSent();  // the count requests until it gave up
         s.Pump(2000, 500);
         EXPECT_EQ(s.TakeSent(), Bytes());
       }},
      {"a read-out without an answer ends by its silence",
       [](TToolboxLifeSession& s) {
         s.SetPeer(Picolario(false));
         TForm_Picolario_Toolbox* f = PicolarioForm(s);
         PicolarioReadOut(s);
         s.Pump(3000, 100);
         EXPECT_TRUE(f->Picolario_AufzeichnungLesen->isEnabled());
         EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
         s.TakeMessages();
         // The request pair goes on until its 20 s.
         s.TakeSent();
         s.Pump(5000, 500);
         EXPECT_TRUE(Contains(s.TakeSent(), Bytes{static_cast<char>(0xAA), 0x01}));
         s.Pump(13000, 500);
         EXPECT_EQ(s.TakeMessages(), std::vector<std::string>{"Timeout !"});
         s.TakeSent();
         s.Pump(2000, 500);
         EXPECT_EQ(s.TakeSent(), Bytes());
       }},
      {"altitude unit taken over, then another one shown",
       [](TToolboxLifeSession& s) {
         TForm_Picolario_Toolbox* f = PicolarioForm(s);
         f->HoehenmassCombo->setCurrentIndex(1);
         f->ButtonEinstellungen->click();
         EXPECT_EQ(ShownParam("Hoehenmass"), "1");
         f->HoehenmassCombo->setCurrentIndex(3);
       }},
      // The redraw of the data set shown re-reads its unit into the window: the unit shown is the
      // one the new driver uses.
      SameDeviceAgain([](TToolboxLifeSession& s) {
        const TQXPicolario* d = DeviceService<TQXPicolario>(ActiveSession());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Settings.Hoehenmass, PicolarioForm(s)->HoehenmassCombo->currentIndex());
        EXPECT_EQ(d->Settings.Hoehenmass, 1);
      }),
      OtherDeviceCancelled(PicolarioCount()),
      OtherRecordingCancelled(PicolarioCount()),
      {"another device chosen during a read-out: its end step runs",
       [](TToolboxLifeSession& s) {
         s.SetPeer([](Bytes& pending) {
           pending.clear();
           return Bytes();
         });
         TForm_Picolario_Toolbox* f = PicolarioForm(s);
         f->Picolario_AnzahlLogsLesen->click();
         s.SendFromDevice(Bytes{static_cast<char>(0xAA), 0x02, static_cast<char>(0xAA), 0x02});
         f->Picolario_AufzeichnungLesen->click();
         s.SendFromDevice(PicolarioBlock(10, 1));
         ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
         s.ChooseDevice("SM UniTest 2");
         s.Settle();
         EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display stays held back";
         s.TakeSent();
         s.Pump(3000, 100);
         EXPECT_EQ(s.TakeSent(), Bytes()) << "the released read-out sends";
         s.Choose(s.GetParam().device);
       }},
      Hidden(),
      ShownWithoutPort(2000)};
  return row;
}

// ---- SM UniTest 2

TForm_UniTest2_Toolbox* UniTest2Form(TToolboxLifeSession& s) {
  auto* f = dynamic_cast<TForm_UniTest2_Toolbox*>(s.Window());
  EXPECT_NE(f, nullptr);
  return f;
}

// A read-out waiting for the stand's next record; once the stand answers again it reads to the
// end (a file dropped during it answers the device question first).
TRunning UniTest2ReadOut() {
  auto open = std::make_shared<bool>(false);
  auto next = std::make_shared<size_t>(0);
  auto before = std::make_shared<int>(0);
  return {[=](TToolboxLifeSession& s) {
            *open = false;
            s.SetPeer(UniTest2(open, next));
            *before = s.RecordsOf(0);
            UniTest2Form(s)->ButtonDatenspeicherAuslesen->click();
            s.Settle();
            ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
          },
          [](const Bytes&) { return true; }, 100,
          [=](TToolboxLifeSession& s) {
            EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken) << "the read-out ended";
            *open = true;
            s.SendFromDevice(UniTest2Memory()[(*next)++]);  // the answer to the "l" left open
            s.TakeMessages();
            s.Pump(700, 100);
            EXPECT_EQ(s.RecordsOf(0), *before + 5) << "the read-out did not read on";
            EXPECT_EQ(Shown(s.TakeMessages(), "5 Datensätze eingelesen (Messungen: 2)"), 1);
            EXPECT_TRUE(FileMenuEnabled(s));
          },
          100};
}

TToolboxLifeRow UniTest2Row() {
  TToolboxLifeRow row{"SMUniTest2", "SM UniTest 2", {"Picolario"}, [] { return UniTest2(); }, {}};
  row.steps = {
      {"a read-out holds Datei and Schliessen and goes on while the window is hidden",
       [](TToolboxLifeSession& s) {
         ASSERT_EQ(s.PortStatus(), 0);
         // The cluster size of the open port, which the read-out gives back.
         s.StartRecording(s.PortName());
         const int cluster = s.app->SerialPort().ClusterSize();
         s.StopRecording();
         ASSERT_NE(cluster, static_cast<int>(kUniTest2RecordSize));
         TForm_UniTest2_Toolbox* f = UniTest2Form(s);
         s.OpenToolbox();
         f->ButtonDatenspeicherAuslesen->click();
         EXPECT_FALSE(FileMenuEnabled(s)) << "\"Datei\" stays usable during the read-out";
         EXPECT_FALSE(f->ButtonSchliessen->isEnabled());
         s.CloseToolbox();
         // Every record asked for (the display is held back: the records count when it ends by
         // its 500 ms silence).
         EXPECT_EQ(s.TakeSent(), Bytes("rl") + Bytes(5, 'l'));
         EXPECT_FALSE(FileMenuEnabled(s));
         s.TakeMessages();
         s.Pump(700, 100);
         const std::vector<std::string> told = s.TakeMessages();
         ASSERT_EQ(told.size(), 1u);
         EXPECT_NE(told[0].find("5 Datensätze eingelesen (Messungen: 2)"), std::string::npos) << told[0];
         EXPECT_EQ(s.RecordsOf(0), 5);
         EXPECT_TRUE(FileMenuEnabled(s));
         EXPECT_TRUE(f->ButtonSchliessen->isEnabled());
         EXPECT_EQ(s.PortStatus(), 0);
         EXPECT_EQ(s.app->SerialPort().ClusterSize(), cluster);
         EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
       }},
      {"the same device chosen during a read-out: the new driver reads on",
       [](TToolboxLifeSession& s) {
         auto open = std::make_shared<bool>(false);
         auto next = std::make_shared<size_t>(0);
         s.SetPeer(UniTest2(open, next));
         s.OpenToolbox();
         const int before = s.RecordsOf(0);
         s.TakeSent();
         UniTest2Form(s)->ButtonDatenspeicherAuslesen->click();
         s.Settle();
         ASSERT_EQ(s.TakeSent(), Bytes("rll")) << "the first record was not read";
         s.Choose(s.GetParam().device);
         *open = true;
         s.SendFromDevice(UniTest2Memory()[(*next)++]);  // the answer to the "l" left open
         s.TakeMessages();
         s.Pump(700, 100);
         EXPECT_EQ(s.RecordsOf(0), before + 5) << "the records after the change were not read out";
         const std::vector<std::string> told = s.TakeMessages();
         ASSERT_EQ(told.size(), 1u);
         EXPECT_NE(told[0].find("5 Datensätze eingelesen (Messungen: 2)"), std::string::npos) << told[0];
         EXPECT_TRUE(FileMenuEnabled(s));
         EXPECT_EQ(s.PortStatus(), 0);
       }},
      {"another device chosen during a read-out: its end step runs",
       [](TToolboxLifeSession& s) {
         auto open = std::make_shared<bool>(false);
         s.SetPeer(UniTest2(open));
         const int cluster = s.app->SerialPort().ClusterSize();
         UniTest2Form(s)->ButtonDatenspeicherAuslesen->click();
         s.Settle();
         ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
         s.TakeMessages();
         s.ChooseDevice("Picolario");
         s.Settle();
         EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display stays held back";
         EXPECT_EQ(s.app->SerialPort().ClusterSize(), cluster);
         EXPECT_TRUE(FileMenuEnabled(s));
         EXPECT_EQ(Shown(s.TakeMessages(), "(Abbruch)"), 1);
         s.TakeSent();
         s.Pump(2000, 100);
         EXPECT_EQ(s.TakeSent(), Bytes()) << "the released read-out sends";
         s.Choose(s.GetParam().device);
       }},
      OtherDeviceCancelled(UniTest2ReadOut()),
      OtherRecordingCancelled(UniTest2ReadOut()),
      Hidden(),
      ShownWithoutPort(1000),
      {"a read-out without an answer ends after half a second and says so",
       [](TToolboxLifeSession& s) {
         s.Silence();
         if (!s.Window()->isVisible()) s.OpenToolbox();
         TForm_UniTest2_Toolbox* f = UniTest2Form(s);
         s.TakeMessages();
         f->ButtonDatenspeicherAuslesen->click();
         s.Pump(700, 100);
         EXPECT_EQ(Shown(s.TakeMessages(), "Keine Antwort vom Gerät erhalten!"), 1);
         EXPECT_TRUE(FileMenuEnabled(s));
         EXPECT_TRUE(f->ButtonSchliessen->isEnabled());
         EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
         EXPECT_EQ(s.PortStatus(), 0);
       }}};
  return row;
}

// DPR V2: the calculation options belong to each data set. After another data set is shown the
// window shows that data set's options, so "Übernehmen" writes none of the set shown before into it.
TToolboxLifeRow DprV2Row() {
  TToolboxLifeRow row{"DPRV2", "DPR-50 V2", {}, {}, {}};
  row.steps = {
      {"a redraw shows the options of the data set shown",
       [](TToolboxLifeSession& s) {
         // Two runs of a read-out: the logger's settings, then a record of current, voltage and speed.
         Bytes settings(DPRSettingsLength(2), '\0');
         settings[2] = 0x13;
         s.app->Receiver().ImportActive = true;
         for (int run = 0; run < 2; ++run) {
           s.app->Receiver().DatenempfangAuswertung(settings, 3);
           s.app->Receiver().DatenempfangAuswertung(Bytes("\x96\x64\x0B\xB8", 4), 3);
         }
         s.app->Receiver().ImportActive = false;
         ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
         s.OpenToolbox();
         auto* f = dynamic_cast<TForm_DPR_Toolbox*>(s.Window());
         ASSERT_NE(f, nullptr);
         f->PageControl1->setCurrentIndex(2);  // "Berechnungen": the apply button works only there
         QSpinBox* n100 = s.Control<QSpinBox>("DPRV2N100W_Wert");
         QSpinBox* motors = s.Control<QSpinBox>("DPRV2AnzahlMotoren");
         ASSERT_TRUE(n100 && motors);
         s.PickDataSet(0);
         n100->setValue(1000);
         motors->setValue(2);
         f->ButtonUebernehmen->click();
         ASSERT_EQ(ShownParam("n100W"), "1000");
         s.PickDataSet(1);
         EXPECT_EQ(n100->value(), 0) << "the window shows the options of the data set shown before";
         EXPECT_EQ(motors->value(), 1);
         f->ButtonUebernehmen->click();
         EXPECT_EQ(ShownParam("n100W"), "") << "the options of the data set shown before went into it";
         s.PickDataSet(0);
         EXPECT_EQ(n100->value(), 1000);
         EXPECT_EQ(motors->value(), 2);
       }}};
  return row;
}

std::vector<TToolboxLifeRow> LoggerRows() { return {UniLogRow(), LipoWatchRow(), PicolarioRow(), UniTest2Row(), DprV2Row()}; }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Loggers, ToolboxLife, ::testing::ValuesIn(Table(LoggerRows)),
                         [](const auto& info) { return info.param.name; });
