// Commands a toolbox holds for later (the requests of a start, marks waiting for the next cycle, a
// poll, a sequence of writes with pauses), cut in the whole program with the window shown: by the
// answer time-out, "Port schließen", an unplug, another device chosen and the program's end. After
// each cut no port the user closed is opened by the program, nothing is written until the user acts
// again, the user's next command sends only what it names, and each command that did not go out is
// named in a message. The devices are found from the registry: every toolbox protocol has its row
// here or is named with the place that walks it. Beside it the serial port whose device goes while
// bytes wait to be written.
#include "ALC7000_Toolbox.h"
#include "ALC8500_Toolbox.h"
#include "ALM_Toolbox.h"
#include "AllDevices.h"
#include "AlmCodec.h"
#include "DPS_Toolbox.h"
#include "DevicePeers.h"
#include "DeviceUtils.h"
#include "ElvLink.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "Session.h"
#include "ToolboxLifeFixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using CommandCut = TToolboxLifeSession;
using namespace device_peers;

namespace {

enum class TCutKind { TimeOut, Close, Unplug, OtherDevice, End };

const char* CutName(TCutKind c) {
  switch (c) {
    case TCutKind::TimeOut: return "the answer time-out";
    case TCutKind::Close: return "Port schließen";
    case TCutKind::Unplug: return "the unplug";
    case TCutKind::OtherDevice: return "another device chosen";
    case TCutKind::End: return "the program's end";
  }
  return "";
}

template <class T>
T* CutWindow(TToolboxLifeSession& s) {
  T* w = dynamic_cast<T*>(s.Window());
  EXPECT_NE(w, nullptr);
  return w;
}

size_t CutCount(const Bytes& text, const Bytes& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != Bytes::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

std::string CutMessages(const std::vector<std::string>& messages) {
  std::string all;
  for (const std::string& m : messages) all += m + "\n----\n";
  return all;
}

// The device answers while `on`; silent otherwise (it is switched off).
struct TCutSwitch {
  bool on = true;
};
using TCutPower = std::shared_ptr<TCutSwitch>;
TToolboxPeer CutSwitched(TToolboxPeer inner, TCutPower power) {
  return [inner, power](Bytes& pending) {
    Bytes a = inner(pending);
    if (power->on) return a;
    pending.clear();
    return Bytes();
  };
}

// One state in which a device's window holds what the user gave for later.
struct TCutHeld {
  std::string name;
  // From the device chosen: opens the window, acts as the user and leaves the state held; `power`
  // switches the device (off where the time-out is to cut).
  std::function<void(TToolboxLifeSession&, TCutPower power)> hold;
  // What the cut's message names (each text in one message).
  std::vector<std::string> named;
  // The user's next command after the time-out or "Port schließen" (the port opened again by the
  // user first, the device answering): `next` clicks, `only` judges everything written until the
  // exchange has ended.
  std::function<void(TToolboxLifeSession&)> next;
  std::function<void(const Bytes& sent)> only;
  // How long nothing may be written after the cut (beyond the polls and time-outs).
  int quietMs = 25000;
  int stepMs = 500;
  // The time-out closes the port (else the port stays as it was).
  bool timeOutCloses = false;
};

struct TCutRow {
  std::string name;
  std::string device;
  std::function<TToolboxPeer()> peer;
  TCutHeld held;
  std::vector<TCutKind> cuts;
};

// The cut's message names what did not go out.
void CutExpectNamed(const std::vector<std::string>& told, const TCutHeld& held, TCutKind cut) {
  for (const std::string& n : held.named) {
    bool found = false;
    for (const std::string& m : told) found = found || m.find(n) != std::string::npos;
    EXPECT_TRUE(found) << CutName(cut) << ": not named: \"" << n << "\" in\n" << CutMessages(told);
  }
}

// Nothing is written for `ms`, and a port the cut left closed stays closed.
void CutNothingWritten(TToolboxLifeSession& s, const TCutHeld& held, TCutKind cut, bool closed) {
  s.TakeSent();
  s.Pump(held.quietMs, held.stepMs);
  EXPECT_EQ(s.TakeSent(), Bytes()) << "written after " << CutName(cut) << " before the user acted";
  if (closed) {
    EXPECT_EQ(s.PortStatus(), 0) << "the port closed by " << CutName(cut) << " was opened again";
  }
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>()) << "a message after " << CutName(cut);
}

// The user's next command, the device answering: it sends only what it names.
void CutNextSendsOnly(TToolboxLifeSession& s, const TCutHeld& held, TCutPower power) {
  power->on = true;
  if (s.PortStatus() == 0) s.Trigger("Geraet_PortOeffnen");
  s.Pump(500, 100);
  s.TakeSent();
  s.TakeMessages();
  held.next(s);
  s.Pump(held.quietMs, held.stepMs);
  held.only(s.TakeSent());
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>()) << "a message after the next command";
}

void CutWalk(TToolboxLifeSession& s, const TCutRow& row) {
  const TCutHeld& held = row.held;
  for (const TCutKind cut : row.cuts) {
    SCOPED_TRACE(CutName(cut));
    auto power = std::make_shared<TCutSwitch>();
    s.SetPeer(CutSwitched(row.peer(), power));
    held.hold(s, power);
    if (::testing::Test::HasFatalFailure()) return;
    switch (cut) {
      case TCutKind::TimeOut: {
        power->on = false;
        std::vector<std::string> told;
        for (int i = 0; i < 200 && told.empty(); ++i) {
          s.Pump(500, 250);
          told = s.TakeMessages();
        }
        ASSERT_EQ(told.size(), 1u) << "no time-out or more than its box:\n" << CutMessages(told);
        CutExpectNamed(told, held, cut);
        CutNothingWritten(s, held, cut, held.timeOutCloses);
        if (held.timeOutCloses) {
          EXPECT_EQ(s.PortStatus(), 0);
        }
        CutNextSendsOnly(s, held, power);
        break;
      }
      case TCutKind::Close: {
        s.Trigger("Geraet_PortSchliessen");
        ASSERT_EQ(s.PortStatus(), 0);
        const std::vector<std::string> told = s.TakeMessages();
        EXPECT_EQ(told.size(), 1u) << CutMessages(told);
        CutExpectNamed(told, held, cut);
        CutNothingWritten(s, held, cut, true);
        CutNextSendsOnly(s, held, power);
        break;
      }
      case TCutKind::Unplug: {
        s.Unplug();
        ASSERT_TRUE(s.WaitFor([&] { return s.PortStatus() == 0; })) << "the port stays open";
        const std::vector<std::string> told = s.TakeMessages();
        CutExpectNamed(told, held, cut);
        EXPECT_NE(CutMessages(told).find("nicht mehr vorhanden"), std::string::npos)
            << "the port's own word on the device gone:\n" << CutMessages(told);
        s.Pump(held.quietMs, held.stepMs);
        EXPECT_EQ(s.PortStatus(), 0) << "the port of the device gone was opened again";
        EXPECT_FALSE(s.app->SerialPort().Active());
        EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
        return;  // the device is gone: the last cut of a walk
      }
      case TCutKind::OtherDevice: {
        s.Choose(TToolboxLifeSession::kOtherDevice);
        const std::vector<std::string> told = s.TakeMessages();
        CutExpectNamed(told, held, cut);
        if (s.PortStatus() != 0) s.StopRecording();
        CutNothingWritten(s, held, cut, true);
        s.Choose(s.GetParam().device);
        s.TakeMessages();
        break;
      }
      case TCutKind::End: {
        s.TakeSent();
        s.TakeMessages();
        s.host.answers.assign(10, mrNo);  // the recordings are not saved
        EXPECT_TRUE(s.form->close());
        s.host.answers.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(s.form.isNull()) << "the window stays";
        CutExpectNamed(s.TakeMessages(), held, cut);
        s.ServeDevice();
        s.TakeSent();
        for (int i = 0; i < 30; ++i) {
          s.host.Advance(1000);
          QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        s.ServeDevice();
        EXPECT_EQ(s.TakeSent(), Bytes()) << "written after the end";
        EXPECT_FALSE(s.app->SerialPort().Active()) << "the port was opened again";
        return;  // the last cut of a walk
      }
    }
    if (::testing::Test::HasFatalFailure()) return;
    if (s.PortStatus() != 0) s.StopRecording();
    s.TakeMessages();
    s.Pump(1000, 250);
    s.TakeSent();
  }
}

// ---- Htronic CutAkkumaster C3 and C4: "PC initiierter Start" of channel k, its requests waiting
// behind the version request; the next "S T O P" sends the channel's stop alone.

TForm_HtronicAkkumaster_ToolBox* CutAkkumaster(TToolboxLifeSession& s) { return CutWindow<TForm_HtronicAkkumaster_ToolBox>(s); }

TCutHeld CutAkkumasterStart(int k) {
  const uint8_t stop = static_cast<uint8_t>(0x13 + 0x40 * k);
  TCutHeld h;
  h.name = "PC start of channel " + std::to_string(k + 1);
  h.hold = [k](TToolboxLifeSession& s, TCutPower power) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    if (s.PortStatus() != 2) s.StartRecording(s.PortName());
    TForm_HtronicAkkumaster_ToolBox* w = CutAkkumaster(s);
    ASSERT_NE(w, nullptr);
    // The charger is switched off: the start's requests wait behind the version request.
    power->on = false;
    w->Pages->setCurrentIndex(k + 1);
    ASSERT_TRUE(w->Page(k).PCStart->isChecked());
    s.TakeSent();
    w->Page(k).StartStop->click();
    ASSERT_TRUE(w->Page(k).StartStop->isChecked());
    s.Pump(300, 100);
    ASSERT_EQ(AkkumasterWrites(s.TakeSent()), std::vector<Bytes>{Bytes(1, '\x16')}) << "the version request";
  };
  h.named = {"Kanal " + std::to_string(k + 1) + ": \"PC initiierter Start\" wurde nicht gesendet."};
  h.next = [k](TToolboxLifeSession& s) {
    TForm_HtronicAkkumaster_ToolBox* w = CutAkkumaster(s);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Page(k).StartStop->isChecked()) << "\"Daten aufzeichnen\" stays checked after the cut";
    w->Page(k).STOP->click();
  };
  h.only = [stop](const Bytes& sent) {
    EXPECT_EQ(AkkumasterWrites(sent), std::vector<Bytes>{Bytes(1, static_cast<char>(stop))}) << "a STOP sends its own block";
  };
  h.quietMs = 12000;
  return h;
}

// ---- ELV ALC 7000: "Starte Kanal" and "S T O P" wait for the next cycle while a channel runs.

Bytes CutElv(std::initializer_list<int> bytes) {
  Bytes b(1, '\x02');
  for (int c : bytes) b += static_cast<char>(c);
  return NormalToELV(b + '\x03');
}

QPushButton* CutAlc7000Button(TToolboxLifeSession& s, int k, const char* what) {
  s.Control<QTabWidget>("PageControl1")->setCurrentIndex(k);
  return s.Control<QPushButton>(("K" + std::to_string(k + 1) + "_" + what).c_str());
}

// Channel 1 running from the window; its page's read-out done.
void CutAlc7000Running(TToolboxLifeSession& s) {
  ASSERT_NE(s.OpenToolbox(), nullptr);
  s.Pump(3000, 500);  // the read-out of the pages
  ASSERT_TRUE(s.Control<QTabWidget>("PageControl1")->isEnabled()) << "the read-out did not end";
  CutAlc7000Button(s, 0, "Start")->click();
  s.Pump(3000, 500);
  ASSERT_NE(s.TakeSent().find(CutElv({'A', 0, 1})), Bytes::npos) << "channel 1 was not started";
}

TCutHeld CutAlc7000Waiting() {
  TCutHeld h;
  h.name = "STOP and START waiting for the cycle";
  h.hold = [](TToolboxLifeSession& s, TCutPower) {
    CutAlc7000Running(s);
    if (::testing::Test::HasFatalFailure()) return;
    CutAlc7000Button(s, 1, "Start")->click();
    CutAlc7000Button(s, 0, "STOP")->click();
    s.Pump(2000, 500);
    const Bytes sent = s.TakeSent();
    ASSERT_EQ(sent.find(CutElv({'A', 0, 0})), Bytes::npos) << "the stop went out before the cycle";
    ASSERT_EQ(sent.find(CutElv({'A', 1, 1})), Bytes::npos) << "the start went out before the cycle";
  };
  h.named = {"Nicht gesendet: K1 STOP, K2 START."};
  h.next = [](TToolboxLifeSession& s) { CutAlc7000Button(s, 0, "STOP")->click(); };
  h.only = [](const Bytes& sent) {
    EXPECT_EQ(sent.find(CutElv({'A', 0, 0})), 0u) << "the STOP goes out first";
    EXPECT_EQ(sent.find(CutElv({'A', 1, 1})), Bytes::npos) << "the start of the cut went out";
    EXPECT_EQ(sent.find(CutElv({'w', 0})), sent.rfind(CutElv({'w', 0}))) << "more than the one walk of the stop";
  };
  return h;
}

// The charger switched off while a channel runs; the cycle's request waits for its answer when the
// user clicks "S T O P" (it waits for the next cycle).
TCutHeld CutAlc7000ChargerOff() {
  TCutHeld h;
  h.name = "STOP clicked during the cycle request, the charger off";
  h.hold = [](TToolboxLifeSession& s, TCutPower power) {
    CutAlc7000Running(s);
    if (::testing::Test::HasFatalFailure()) return;
    power->on = false;
    s.TakeSent();
    for (int i = 0; i < 50 && s.TakeSent().empty(); ++i) s.Pump(500, 250);
    CutAlc7000Button(s, 0, "STOP")->click();
    s.Pump(500, 250);
    ASSERT_EQ(s.TakeSent().find(CutElv({'A', 0, 0})), Bytes::npos) << "the stop went out before the cycle";
  };
  h.named = {"Nicht gesendet: K1 STOP."};
  // The walk is not left in the middle: a start goes out at once and its channel is polled.
  h.next = [](TToolboxLifeSession& s) { CutAlc7000Button(s, 1, "Start")->click(); };
  h.only = [](const Bytes& sent) {
    EXPECT_EQ(sent.find(CutElv({'A', 1, 1})), 0u) << "\"Starte Kanal\" sent nothing first";
    EXPECT_EQ(sent.find(CutElv({'A', 0, 0})), Bytes::npos) << "the stop of the cut went out";
    EXPECT_GE(CutCount(sent, CutElv({'w', 1})), 2u) << "the poll does not run";
  };
  return h;
}

// ---- ELV ALC 8500: channels 1 and 2 recorded ("Mitschneiden"); "S T O P" of channel 1 waits for
// the repeat of the active channels.

TForm_ELV_ALC8500_Toolbox* CutAlc8500(TToolboxLifeSession& s) { return CutWindow<TForm_ELV_ALC8500_Toolbox>(s); }

void CutAlc8500Click(TToolboxLifeSession& s, QPushButton* b) {
  CutAlc8500(s)->PageControl1->setCurrentWidget(b->parentWidget());
  b->click();
}

TCutHeld CutAlc8500Active() {
  TCutHeld h;
  h.name = "channels active, a STOP waiting for the repeat";
  h.hold = [](TToolboxLifeSession& s, TCutPower) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    s.Pump(2000, 500);  // the first walk
    TForm_ELV_ALC8500_Toolbox* w = CutAlc8500(s);
    ASSERT_NE(w, nullptr);
    CutAlc8500Click(s, w->Channel[0].Mitschneiden);
    CutAlc8500Click(s, w->Channel[1].Mitschneiden);
    s.Pump(12000, 1000);
    ASSERT_NE(s.TakeSent().find(CutElv({'m', 1})), Bytes::npos) << "channel 2 is not measured";
    CutAlc8500Click(s, w->Channel[0].Stop);
    s.Pump(500, 250);
    ASSERT_EQ(s.TakeSent().find(CutElv({'A', 0, 1})), Bytes::npos) << "the stop went out before the repeat";
  };
  h.named = {"K1: Funktion stoppen"};
  h.next = [](TToolboxLifeSession& s) { CutAlc8500Click(s, CutAlc8500(s)->Channel[1].Stop); };
  h.only = [](const Bytes& sent) {
    EXPECT_NE(sent.find(CutElv({'A', 1, 1})), Bytes::npos) << "the STOP did not go out";
    EXPECT_EQ(sent.find(CutElv({'A', 0, 1})), Bytes::npos) << "the stop of the cut went out";
    EXPECT_EQ(sent.find(CutElv({'m', 0})), Bytes::npos) << "a channel is measured after its cut";
    EXPECT_EQ(sent.find(CutElv({'m', 1})), Bytes::npos) << "a channel is measured after its cut";
  };
  h.quietMs = 25000;
  h.stepMs = 1000;
  h.timeOutCloses = true;
  return h;
}

// ---- DPS: "Set" of the current limit cut between its steps (the limit run down, not yet up).

TDpsSupply& CutSupply() {
  static TDpsSupply supply;
  return supply;
}

TToolboxPeer CutDpsPeer() {
  CutSupply() = TDpsSupply();
  return [](Bytes& pending) {
    CutSupply().Take(pending);
    return Bytes();
  };
}

TCutHeld CutDpsSet() {
  TCutHeld h;
  h.name = "I-Limit \"Set\" cut halfway";
  h.hold = [](TToolboxLifeSession& s, TCutPower) {
    s.SetChatter([] { return CutSupply().Status(); });
    ASSERT_NE(s.OpenToolbox(), nullptr);  // opens the port with recording when first shown
    if (s.PortStatus() != 2) s.StartRecording(s.PortName());
    s.Pump(1000, 100);
    auto* w = CutWindow<TForm_DPS_Netzteile>(s);
    ASSERT_NE(w, nullptr);
    w->I_Limit->setValue(1.5);
    CutSupply().commands.clear();
    w->Set_I_Limit->click();
    s.Pump(1000, 100);
    ASSERT_FALSE(CutSupply().commands.empty()) << "the sequence did not start";
    ASSERT_FALSE(w->Set_I_Limit->isEnabled()) << "the sequence ended";
  };
  h.named = {"\"I-Limit setzen\" wurde nach", "Befehlen abgebrochen"};
  h.next = [](TToolboxLifeSession& s) {
    auto* w = CutWindow<TForm_DPS_Netzteile>(s);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Set_I_Limit->isEnabled()) << "\"Set\" stays disabled after the cut";
    CutSupply().commands.clear();
    w->Set_I_Limit->click();
  };
  h.only = [](const Bytes&) {
    // Its own sequence from its start: normal mode first, up to the limit asked for.
    ASSERT_GE(CutSupply().commands.size(), 2u);
    EXPECT_EQ(CutSupply().commands[0], Bytes("\xEB\x90\xAA\x05", 4));
    EXPECT_EQ(CutSupply().limitMa, 1500) << "the limit asked for was not reached";
  };
  h.quietMs = 6000;
  h.stepMs = 100;
  return h;
}

// ---- ELV ALM: "Senden" of the settings cut between its writes.

TCutHeld CutAlmSettings() {
  TCutHeld h;
  h.name = "\"Senden\" cut halfway";
  h.hold = [](TToolboxLifeSession& s, TCutPower) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    auto* w = CutWindow<TForm_ELV_ALM_Toolbox>(s);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->FunktionSetzen->isEnabled());
    s.TakeSent();
    w->FunktionSetzen->click();
    s.Pump(500, 100);
    ASSERT_EQ(s.TakeSent(), alm::Frame("FL") + alm::Frame("P100,6"));
  };
  h.named = {"Vom letzten \"Senden\" wurde gesendet: FL, P100,6. Nicht gesendet: TN, IC20."};
  h.next = [](TToolboxLifeSession& s) {
    auto* w = CutWindow<TForm_ELV_ALM_Toolbox>(s);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->FunktionSetzen->isEnabled()) << "\"Senden\" stays disabled after the cut";
    w->FunktionSetzen->click();
  };
  h.only = [](const Bytes& sent) {
    EXPECT_EQ(sent, alm::Frame("FL") + alm::Frame("P100,6") + alm::Frame("TN") + alm::Frame("IC20"));
  };
  h.quietMs = 6000;
  h.stepMs = 100;
  return h;
}

const std::vector<TCutKind> kCutEvery = {TCutKind::TimeOut, TCutKind::Close, TCutKind::OtherDevice, TCutKind::Unplug};
const std::vector<TCutKind> kCutWithoutTimeOut = {TCutKind::Close, TCutKind::OtherDevice, TCutKind::Unplug};

std::vector<TCutRow> CommandCutRows() {
  auto alc7000 = [] { return ElvCharger([](const Bytes& c) { return Alc7000Answer(c, true); }); };
  auto alc8500 = [] { return ElvCharger(Alc8500Answer); };
  std::vector<TCutRow> rows = {
      {"C3Start", "Htronic Akkumaster C3", [] { return AkkumasterPeer(); }, CutAkkumasterStart(0), kCutEvery},
      {"C4Start", "Htronic Akkumaster C4", [] { return AkkumasterPeer(); }, CutAkkumasterStart(1), kCutEvery},
      {"C3StartEnd", "Htronic Akkumaster C3", [] { return AkkumasterPeer(); }, CutAkkumasterStart(0), {TCutKind::End}},
      {"Alc7000Waiting", "ELV ALC 7000", alc7000, CutAlc7000Waiting(), kCutWithoutTimeOut},
      {"Alc7000WaitingEnd", "ELV ALC 7000", alc7000, CutAlc7000Waiting(), {TCutKind::End}},
      {"Alc7000ChargerOff", "ELV ALC 7000", alc7000, CutAlc7000ChargerOff(), {TCutKind::TimeOut, TCutKind::Close}},
      {"Alc8500Active", "ELV ALC 8500", alc8500, CutAlc8500Active(), kCutEvery},
      {"Alc8500ActiveEnd", "ELV ALC 8500", alc8500, CutAlc8500Active(), {TCutKind::End}},
      {"DpsSet", "DPS-4005", CutDpsPeer, CutDpsSet(), kCutWithoutTimeOut},
      {"DpsSetEnd", "DPS-4005", CutDpsPeer, CutDpsSet(), {TCutKind::End}},
      {"AlmSettings", "ELV ALM 7010", AlmCharger, CutAlmSettings(), kCutWithoutTimeOut},
      {"AlmSettingsEnd", "ELV ALM 7010", AlmCharger, CutAlmSettings(), {TCutKind::End}},
  };
  for (TCutRow& r : rows) r.held.name = r.name + ": " + r.held.name;
  return rows;
}

TToolboxLifeRow CutLifeRow(const TCutRow& r) {
  TToolboxLifeRow row;
  row.name = r.name;
  row.device = r.device;
  row.peer = r.peer;
  row.steps = {{r.held.name, [r](TToolboxLifeSession& s) { CutWalk(s, r); }}};
  return row;
}

// ---- The port's device goes while 256 KB wait to be written (its far end reads nothing): the
// port closes once with the device-gone message, the program runs on and the records stay.

TToolboxLifeRow CutGoneWithBytesWaiting() {
  TToolboxLifeRow row;
  row.name = "PortGoneWithBytesWaiting";
  row.device = "ELV ALM 7010";
  row.peer = AlmCharger;
  row.steps = {{"256 KB waiting, the far end closed", [](TToolboxLifeSession& s) {
                  ASSERT_NE(s.OpenToolbox(), nullptr);
                  auto* w = CutWindow<TForm_ELV_ALM_Toolbox>(s);
                  ASSERT_NE(w, nullptr);
                  w->DatenAbholen->click();
                  s.Pump(5000, 250);
                  w->DatenAbholen->click();  // the poll off
                  s.Pump(500, 250);
                  const int records = s.AllRecords();
                  ASSERT_GT(records, 0) << "nothing recorded";
                  s.TakeMessages();
                  TSerialPortNG& port = s.app->SerialPort();
                  const uint64_t before = port.Traffic().Written;
                  ASSERT_TRUE(port.Write(Bytes(256 * 1024, 'x')));
                  // Nobody reads at the far end: only the program's own events run.
                  QElapsedTimer t;
                  t.start();
                  while (port.Traffic().Written < before + 256 * 1024 && t.elapsed() < 5000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                  QTest::qWait(50);
                  s.Unplug();
                  ASSERT_TRUE(s.WaitFor([&] { return s.PortStatus() == 0; })) << "the port stays open";
                  s.Pump(3000, 250);
                  const std::vector<std::string> told = s.TakeMessages();
                  ASSERT_EQ(told.size(), 1u) << CutMessages(told);
                  EXPECT_NE(told[0].find("nicht mehr vorhanden"), std::string::npos) << told[0];
                  EXPECT_FALSE(port.Active());
                  EXPECT_EQ(s.AllRecords(), records) << "the recording was not kept";
                  ASSERT_FALSE(s.form.isNull());
                }}};
  return row;
}

// ---- Control: with the port left open, the STOP and START waiting go out at the next cycle.

TToolboxLifeRow CutAlc7000NextCycle() {
  TToolboxLifeRow row;
  row.name = "Alc7000WaitingGoesOutAtTheNextCycle";
  row.device = "ELV ALC 7000";
  row.peer = [] { return ElvCharger([](const Bytes& c) { return Alc7000Answer(c, true); }); };
  row.steps = {{"STOP and START waiting, the port left open", [](TToolboxLifeSession& s) {
                  s.TakeMessages();
                  CutAlc7000Waiting().hold(s, std::make_shared<TCutSwitch>());
                  if (::testing::Test::HasFatalFailure()) return;
                  s.Pump(21000, 1000);
                  const Bytes sent = s.TakeSent();
                  EXPECT_NE(sent.find(CutElv({'A', 0, 0})), Bytes::npos) << "the STOP did not go out";
                  EXPECT_NE(sent.find(CutElv({'A', 1, 1})), Bytes::npos) << "the START did not go out";
                  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
                }}};
  return row;
}

std::vector<TToolboxLifeRow> CutLifeRows() {
  std::vector<TToolboxLifeRow> out;
  for (const TCutRow& r : CommandCutRows()) out.push_back(CutLifeRow(r));
  out.push_back(CutGoneWithBytesWaiting());
  out.push_back(CutAlc7000NextCycle());
  return out;
}

}  // namespace

TEST_P(CommandCut, Walk) {
  RunSteps();
}

INSTANTIATE_TEST_SUITE_P(Toolboxes, CommandCut, ::testing::ValuesIn(CutLifeRows()), [](const auto& info) { return info.param.name; });

// Every toolbox protocol of the registry that holds what the user gave for later has its row above,
// or is walked where its transfer is (the read-out table), or holds nothing for later (with why).
TEST(CommandCutTable, EveryToolboxProtocolIsWalked) {
  RegisterAllDevices();
  const std::set<std::string> walked = [] {
    std::set<std::string> names;
    for (const TCutRow& r : CommandCutRows()) names.insert(r.device);
    return names;
  }();
  // What the other toolbox protocols hold, and where their cuts are walked.
  const std::map<std::string, std::string> elsewhere = {
      // Read-outs (the read-out table and the port-close walk).
      {"TQXUniLog", "read-out table"}, {"TQXLipoWatch", "read-out table"},
      {"TQXDPR_V1", "read-out table"}, {"TQXDPR_V2", "read-out table"},
      {"TQXPicolario", "read-out table"}, {"TQXUniTestII", "read-out table"},
      {"TQXELV_WTDL1", "read-out table (USB HID)"}, {"TQXELV_GLOG1", "read-out table (USB HID)"},
      {"TQXIISI_Cockpit", "read-out table (USB HID)"},
      // Writes only while the port is open and holds no command: the Multi4's "Ram" every second.
      {"TQXRevo_Cellpro_Multi4", "polls the open port only, never opens it"},
      // The controls' values, written by the two-second tick to the open port (never opening it).
      {"TQXHeckmannMultiProfiCAC1", "writes what its controls show, to the open port only"},
      // Its operations end with the port's close and are told (their own table).
      {"TQXGraupnerUltraDuoP50", "ends its operation at the port's close, told"},
      {"TQXGraupnerUltraDuoP40", "ends its operation at the port's close, told"},
      // The command queue, dropped at the port's close and the release, is told (unit tests).
      {"TQXAkkumatik", "queue told at the port's close and the release (Akkumatik tests)"},
      // "Auslesen" dropped at the port's close and the release, told (C5 tests).
      {"TQXHtronicAkkumasterC5", "\"Auslesen\" told at the port's close and the release (C5 tests)"},
  };
  int protocols = 0;
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (!d->Toolbox.CreateProtocol) continue;
    ++protocols;
    bool inTable = false;
    for (const uint8_t code : d->Codes) inTable = inTable || walked.count(DeviceTypeToName(code)) > 0;
    EXPECT_TRUE(inTable || elsewhere.count(d->ClassName) > 0)
        << d->ClassName << " holds a toolbox protocol that no row walks";
  }
  EXPECT_GT(protocols, 0) << "no driver registered";
}
