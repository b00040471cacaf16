// Transfers and exchanges with an answer time-out, cut by "Port schließen" in the whole program:
// the device behind a pseudo-terminal falls silent in the middle of what a toolbox window runs, the
// user closes the port. The close ends it at once (the ALC 8500 tells which database entries were
// written or read), no time-out speaks later for the port the user closed, and the port opened
// again stays open. Beside it the ALC 8500's refusals while a database transfer runs until its
// last answer, and the SM loggers on a port where a GPS talks in pieces.
#include "ALC7000_Toolbox.h"
#include "ALC8500_Toolbox.h"
#include "ALM_Toolbox.h"
#include "AlmCodec.h"
#include "DevicePeers.h"
#include "ElvLink.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "LogStream.h"
#include "NmeaReference.h"
#include "SMLoggerForm_Toolbox.h"
#include "Session.h"
#include "ToolboxLifeFixture.h"
#include "WindowShot.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using PortClose = TToolboxLifeSession;
using namespace device_peers;

namespace {

template <class T>
T* WindowAs(TToolboxLifeSession& s) {
  T* w = dynamic_cast<T*>(s.Window());
  EXPECT_NE(w, nullptr);
  return w;
}

bool HasText(const std::vector<std::string>& messages, const std::string& part) {
  for (const std::string& m : messages)
    if (m.find(part) != std::string::npos) return true;
  return false;
}

// The device's answers stop (and start again); what it leaves unanswered is lost on the line.
struct TGate {
  bool silent = false;
};
using TSharedGate = std::shared_ptr<TGate>;
TToolboxPeer Gated(TToolboxPeer inner, TSharedGate gate) {
  return [inner, gate](Bytes& pending) {
    Bytes a = inner(pending);
    return gate->silent ? Bytes() : a;
  };
}

// The device (`peer`, from now on behind `gate`) falls silent: the clock moves on until the
// program has written a request that waits for its answer, then "Port schließen", which says
// nothing.
void ClosedWhileARequestWaits(TToolboxLifeSession& s, TToolboxPeer peer, TSharedGate gate) {
  s.SetPeer(Gated(std::move(peer), gate));
  s.TakeMessages();
  gate->silent = true;
  s.TakeSent();
  for (int i = 0; i < 100 && s.TakeSent().empty(); ++i) s.Pump(100, 100);
  s.Trigger("Geraet_PortSchliessen");
  ASSERT_EQ(s.PortStatus(), 0);
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
}

// After the exchange was cut by the port's close: two seconds bring no message and leave the port
// closed; opened again by the user with the device answering (before the exchange's answer
// time-out would have run out), `waitMs` beyond that time-out leave the port open and bring no
// message.
void NothingSpeaksForTheClosedPort(TToolboxLifeSession& s, TSharedGate gate, int waitMs) {
  s.Pump(2000, 500);
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>()) << "a message for the port the user closed";
  EXPECT_EQ(s.PortStatus(), 0) << "the closed port was opened again";
  gate->silent = false;
  s.Trigger("Geraet_PortOeffnen");
  ASSERT_EQ(s.PortStatus(), 1);
  s.Pump(waitMs, 500);
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>()) << "a time-out of the port the user closed";
  EXPECT_EQ(s.PortStatus(), 1) << "the port opened again was closed";
}

// ---- ELV ALC 8500 (firmware 2.10), its channels idle

// A database entry as the charger answers "d" (index i): a name, LiPo, 3 cells.
Bytes Alc8500DbEntry(int i) {
  const Bytes stx(1, '\x02'), etx(1, '\x03');
  std::string name = "Akku " + std::to_string(i + 1);
  name.resize(9, ' ');
  return stx + 'd' + static_cast<char>(i) + name + '\x03' + '\x03' + DW(22000000) + W(10000) + W(20000) + W(300) +
         '\x00' + '\xFA' + '\xFF' + etx;
}

// Idle channels, the logger of channel 1 (DevicePeers) and a database of 40 entries.
Bytes Alc8500DatabaseAnswer(const Bytes& c) {
  return c[0] == 'd' ? Alc8500DbEntry(static_cast<uint8_t>(c[1])) : Alc8500LoggerAnswer(c);
}

TForm_ELV_ALC8500_Toolbox* CloseAlc8500(TToolboxLifeSession& s) { return WindowAs<TForm_ELV_ALC8500_Toolbox>(s); }

// The window opened and its first walk answered, the database read whole.
void Alc8500WithItsDatabase(TToolboxLifeSession& s) {
  ASSERT_NE(s.OpenToolbox(), nullptr);
  s.Pump(2000, 500);
  TForm_ELV_ALC8500_Toolbox* w = CloseAlc8500(s);
  ASSERT_NE(w, nullptr);
  w->PageControl1->setCurrentWidget(w->Button_ReadDB->parentWidget());
  w->Button_ReadDB->click();
  s.Pump(3000, 500);
  ASSERT_EQ(w->DBCombo->count(), 40) << "the database was not read whole";
  s.TakeSent();
  s.TakeMessages();
}

// The charger falls silent at the 13th request of the transfer (`letter` "D" writes, "d" reads).
TToolboxPeer Alc8500SilentAt13(TSharedGate gate, char letter) {
  return ElvCharger([gate, letter](const Bytes& c) {
    if (c[0] == letter && c.size() >= 2 && c[1] == 12) gate->silent = true;
    return gate->silent ? Bytes() : Alc8500DatabaseAnswer(c);
  });
}

TToolboxLifeStep Alc8500TransferCut(bool write) {
  return {write ? "database write cut by the port's close" : "database read cut by the port's close",
          [write](TToolboxLifeSession& s) {
            auto gate = std::make_shared<TGate>();
            s.SetPeer(ElvCharger(Alc8500DatabaseAnswer));
            Alc8500WithItsDatabase(s);
            if (::testing::Test::HasFatalFailure()) return;
            s.SetPeer(Alc8500SilentAt13(gate, write ? 'D' : 'd'));
            TForm_ELV_ALC8500_Toolbox* w = CloseAlc8500(s);
            (write ? w->Button_WriteDB : w->Button_ReadDB)->click();
            s.Pump(2000, 250);
            ASSERT_TRUE(gate->silent) << "the transfer did not reach its 13th entry";
            const std::string running = write ? "Datenbank schreiben" : "Datenbank lesen";
            // "S T O P" of the idle channel 1 meanwhile: refused, naming what runs.
            w->PageControl1->setCurrentWidget(w->Channel[0].Stop->parentWidget());
            w->Channel[0].Stop->click();
            const std::vector<std::string> stop = s.TakeMessages();
            EXPECT_EQ(stop.size(), 1u);
            EXPECT_TRUE(HasText(stop, "Es läuft gerade \"" + running + "\"")) << ::testing::PrintToString(stop);
            s.Pump(1000, 250);
            EXPECT_EQ(s.TakeSent().find(NormalToELV(Bytes{'\x02', 'A', '\x00', '\x01', '\x03'})), Bytes::npos)
                << "the stop went out";

            s.Trigger("Geraet_PortSchliessen");
            ASSERT_EQ(s.PortStatus(), 0);
            const std::vector<std::string> told = s.TakeMessages();
            EXPECT_EQ(told, std::vector<std::string>{write ? "Der Port wurde geschlossen: \"Datenbank schreiben\" ist beendet.\r\n\r\n"
                                       "Geschrieben: Einträge 1-12\r\nGesendet, ohne Antwort des Laders: Eintrag 13\r\n"
                                       "Nicht geschrieben: Einträge 14-40"
                                     : "Der Port wurde geschlossen: \"Datenbank lesen\" ist beendet.\r\n\r\n"
                                       "Gelesen: Einträge 1-12\r\nAngefragt, ohne Antwort des Laders: Eintrag 13\r\n"
                                       "Nicht gelesen: Einträge 14-40"});
            EXPECT_EQ(w->windowTitle().toStdString().find("DB:"), std::string::npos) << "the caption names a request";
            SaveWindowShot(w, write ? "alc8500_database_write_cut" : "alc8500_database_read_cut");
            NothingSpeaksForTheClosedPort(s, gate, 8000);
            // Nothing runs any more: another action is taken.
            w->Logger_Abfragen->click();
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            s.Pump(2000, 500);
            if (s.PortStatus() != 0) s.StopRecording();
          }};
}

// "Daten auslesen" pressed while the answer to the last entry of "Datenbank schreiben" is on its
// way: refused, naming the write. Then the read-out gives data set 1 whole, in one data set.
TToolboxLifeStep Alc8500ReadOutInTheLastAnswer() {
  return {"Daten auslesen in the last answer of the database write", [](TToolboxLifeSession& s) {
            s.SetPeer(ElvCharger(Alc8500DatabaseAnswer));
            Alc8500WithItsDatabase(s);
            if (::testing::Test::HasFatalFailure()) return;
            TForm_ELV_ALC8500_Toolbox* w = CloseAlc8500(s);
            w->Logger_Abfragen->click();
            s.Pump(2000, 500);
            ASSERT_TRUE(w->Logger_Satz[0]->isEnabled()) << "no data set to read";
            w->Logger_Satz[0]->setChecked(true);
            // The charger's answer to the last entry is kept back until the user has pressed.
            auto held = std::make_shared<Bytes>();
            s.SetPeer(ElvCharger([held](const Bytes& c) {
              const Bytes a = Alc8500DatabaseAnswer(c);
              if (c[0] == 'D' && c.size() >= 2 && c[1] == 39) {
                *held = a;
                return Bytes();
              }
              return a;
            }));
            s.TakeMessages();
            w->Button_WriteDB->click();
            ASSERT_TRUE(s.WaitFor([&] {
              s.Pump(100, 50);
              return !held->empty();
            })) << "the last entry was not written";
            w->Logger_DatenLesen->click();
            const std::vector<std::string> refused = s.TakeMessages();
            ASSERT_EQ(refused.size(), 1u);
            EXPECT_TRUE(HasText(refused, "Es läuft gerade \"Datenbank schreiben\"")) << refused[0];
            s.SendFromDevice(NormalToELV(*held));
            s.Pump(1000, 250);
            s.TakeSent();
            s.SetPeer(ElvCharger(Alc8500DatabaseAnswer));
            w->Logger_DatenLesen->click();
            s.Pump(5000, 250);
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            TQXLogMemoryStream* stream = ActiveSession().Stream(0);
            LogStream_DatensatzUpdate(ActiveSession(), *stream);
            EXPECT_EQ(s.RecordsOf(0), 201);
            EXPECT_EQ(stream->DataSetCount(), 1);
            if (s.PortStatus() != 0) s.StopRecording();
          }};
}

TToolboxLifeRow Alc8500Row() {
  return {"ELVALC8500", "ELV ALC 8500", {}, [] { return ElvCharger(Alc8500DatabaseAnswer); },
          {Alc8500TransferCut(true), Alc8500TransferCut(false), Alc8500ReadOutInTheLastAnswer()}};
}

// ---- the other windows with an exchange on an answer time-out

// ALC 7000: "Setzen" of channel 1, the charger silent from the start.
TToolboxLifeRow Alc7000Row() {
  return {"ELVALC7000", "ELV ALC 7000", {}, [] { return ElvCharger([](const Bytes& c) { return Alc7000Answer(c, false); }); },
          {{"Setzen cut by the port's close", [](TToolboxLifeSession& s) {
              ASSERT_NE(s.OpenToolbox(), nullptr);
              s.Pump(3000, 500);  // the read-out of the pages
              auto gate = std::make_shared<TGate>();
              s.SetPeer(Gated(ElvCharger([](const Bytes& c) { return Alc7000Answer(c, false); }), gate));
              gate->silent = true;
              auto* w = WindowAs<TForm_ELV_ALC7000_Toolbox>(s);
              ASSERT_NE(w, nullptr);
              s.TakeMessages();
              s.Control<QPushButton>("K1_Setzen")->click();
              s.Pump(1000, 250);
              s.Trigger("Geraet_PortSchliessen");
              ASSERT_EQ(s.PortStatus(), 0);
              const std::vector<std::string> told = s.TakeMessages();
              ASSERT_EQ(told.size(), 1u);
              EXPECT_EQ(told[0].rfind("Der Port wurde geschlossen.", 0), 0u) << told[0];
              EXPECT_TRUE(HasText(told, "Vom letzten \"Setzen\" wurde gesendet: Programm setzen K1")) << told[0];
              NothingSpeaksForTheClosedPort(s, gate, 12000);
            }}}};
}

// Akkumaster C3: channel 1 polled ("Daten aufzeichnen"), the charger silent.
TToolboxLifeRow AkkumasterRow() {
  return {"HtronicAkkumasterC3", "Htronic Akkumaster C3", {}, [] { return AkkumasterPeer(); },
          {{"poll cut by the port's close", [](TToolboxLifeSession& s) {
              ASSERT_NE(s.OpenToolbox(), nullptr);
              s.StartRecording(s.PortName());
              auto* w = WindowAs<TForm_HtronicAkkumaster_ToolBox>(s);
              ASSERT_NE(w, nullptr);
              w->Page(0).StartStop->click();
              ASSERT_TRUE(w->Page(0).StartStop->isChecked());
              s.Pump(3000, 250);
              auto gate = std::make_shared<TGate>();
              ClosedWhileARequestWaits(s, AkkumasterPeer(), gate);
              NothingSpeaksForTheClosedPort(s, gate, 8000);
            }}}};
}

// ALM: "Daten abholen" (the poll), the charger silent.
TToolboxLifeRow AlmRow() {
  return {"ELVALM7010", "ELV ALM 7010", {}, AlmCharger,
          {{"poll cut by the port's close", [](TToolboxLifeSession& s) {
              ASSERT_NE(s.OpenToolbox(), nullptr);
              auto* w = WindowAs<TForm_ELV_ALM_Toolbox>(s);
              ASSERT_NE(w, nullptr);
              w->DatenAbholen->click();
              s.Pump(2000, 250);
              auto gate = std::make_shared<TGate>();
              ClosedWhileARequestWaits(s, AlmCharger(), gate);
              EXPECT_FALSE(w->DatenAbholen->isChecked()) << "the poll goes on for the closed port";
              NothingSpeaksForTheClosedPort(s, gate, 8000);
            }}}};
}

// ---- SM UniLog and LipoWatch

TQXSMLoggerForm* SMForm(TToolboxLifeSession& s) { return WindowAs<TQXSMLoggerForm>(s); }

// "Setzen" (the settings write), the logger silent after its wake-up, then its cable pulled ("Port
// schließen" waits while a session runs): the session ends with the port, and no time-out of it
// speaks afterwards.
TToolboxLifeStep SMWriteCut(bool lipo) {
  return {"settings write cut by the cable", [lipo](TToolboxLifeSession& s) {
            ASSERT_NE(s.OpenToolbox(), nullptr);
            s.Pump(1500, 500);  // the settings read on show
            TQXSMLoggerForm* w = SMForm(s);
            ASSERT_NE(w, nullptr);
            auto gate = std::make_shared<TGate>();
            auto inner = SMLogger(lipo);
            // Awake ("F"), then silent.
            s.SetPeer([inner, gate](Bytes& pending) {
              Bytes a = inner(pending);
              if (gate->silent) return Bytes();
              if (!a.empty() && a.back() == 'F') gate->silent = true;
              return a;
            });
            s.TakeMessages();
            w->ButtonStartWriteSettings->click();
            s.Pump(300, 100);
            ASSERT_TRUE(gate->silent) << "the logger was not woken";
            s.Unplug();
            ASSERT_TRUE(s.WaitFor([&] { return s.PortStatus() == 0; })) << "the port stays open";
            s.TakeMessages();  // the port's own word on the device gone
            s.Pump(5000, 250);
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>()) << "a message of the session cut";
            EXPECT_EQ(s.PortStatus(), 0);
            EXPECT_TRUE(w->ButtonStartWriteSettings->isEnabled()) << "the session still runs";
          }};
}

// The GPS's sentences (a real receiver west of Greenwich), cut after each "W" and after a checksum
// ending in "F"; empty where the log is absent.
std::vector<Bytes> GpsPieces() {
  std::vector<Bytes> out;
  const auto log = nmearef::LogDir() / "tr737A+.log";
  if (!std::filesystem::exists(log)) return out;
  std::istringstream in(nmearef::ReadFile(log));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] != '$') continue;
    line += "\r\n";
    const size_t star = line.find('*');
    size_t from = 0;
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == 'W' || (i == star + 2 && line[i] == 'F')) {
        out.push_back(line.substr(from, i + 1 - from));
        from = i + 1;
      }
    if (from < line.size()) out.push_back(line.substr(from));
  }
  return out;
}

// A GPS on the port instead of the logger, its pieces apart: the settings read pressed gives one
// box, and nothing is written to the port after it.
TToolboxLifeStep SMGpsOnThePort() {
  return {"a GPS talking in pieces", [](TToolboxLifeSession& s) {
            const std::vector<Bytes> pieces = GpsPieces();
            if (pieces.empty()) GTEST_SKIP() << "no receiver log in " << nmearef::LogDir().string();
            s.SetPeer(nullptr);
            ASSERT_NE(s.OpenToolbox(), nullptr);
            s.Pump(8000, 500);  // the settings read on show gives up
            TQXSMLoggerForm* w = SMForm(s);
            ASSERT_NE(w, nullptr);
            auto next = std::make_shared<size_t>(0);
            s.SetChatter([pieces, next] {
              const Bytes p = pieces[*next];
              *next = (*next + 1) % pieces.size();
              return p;
            });
            s.TakeMessages();
            s.TakeSent();
            w->ButtonStartReadSettings->click();
            s.Pump(8000, 50);
            const std::vector<std::string> told = s.TakeMessages();
            ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
            EXPECT_EQ(told[0].rfind("Keine Antwort vom Gerät erhalten!", 0), 0u) << told[0];
            for (const char c : s.TakeSent()) EXPECT_EQ(c, 'T') << "a piece of the GPS counted as ready";
            s.Pump(5000, 50);
            EXPECT_EQ(s.TakeSent(), Bytes()) << "written after the box";
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            s.SetChatter(nullptr);
          }};
}

TToolboxLifeRow PortCloseSMLoggerRow(bool lipo) {
  return {lipo ? "SMLipoWatch" : "SMUniLog", lipo ? "SM LipoWatch" : "SM UniLog", {}, [lipo] { return SMLogger(lipo); },
          {SMGpsOnThePort(), SMWriteCut(lipo)}};
}

std::vector<TToolboxLifeRow> PortCloseRows() {
  return {Alc8500Row(), Alc7000Row(), AkkumasterRow(), AlmRow(), PortCloseSMLoggerRow(false), PortCloseSMLoggerRow(true)};
}

}  // namespace

TEST_P(PortClose, Walk) {
  RunSteps();
}

INSTANTIATE_TEST_SUITE_P(Transfers, PortClose, ::testing::ValuesIn(PortCloseRows()), [](const auto& info) { return info.param.name; });
