// Rows of the toolbox walk for the chargers a toolbox polls, sets up or commands (Htronic Akkumaster
// C3, C4, C5, the Ultra Duo Plus and the Akkumatik): what the window started goes on while it is
// hidden, for the driver made anew and when leaving the device is cancelled, stops when the device
// is left (the C5 window, which stays, polls again when its device comes back), and a window made
// for another model starts from nothing read.
#include "Akkumatik.h"
#include "AkkumatikFrame.h"
#include "AkkumatikLines.h"
#include "Akkumatik_Toolbox.h"
#include "DevicePeers.h"
#include "FakeUdpCharger.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "HtronicAkkumasterC5_Toolbox.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "NumberFieldWalk.h"
#include "QxrFile.h"
#include "Session.h"
#include "SlipFrame.h"
#include "ToolboxLifeFixture.h"
#include "platform/SettingsTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <memory>

using ToolboxLife = TToolboxLifeSession;
using namespace toolbox_life;
using namespace device_peers;

namespace {

bool Has(const Bytes& sent, std::initializer_list<int> bytes) {
  for (int b : bytes)
    if (sent.find(static_cast<char>(b)) == Bytes::npos) return false;
  return true;
}

// ---- Akkumaster C3 and C4

TForm_HtronicAkkumaster_ToolBox* Akkumaster(TToolboxLifeSession& s) {
  return qobject_cast<TForm_HtronicAkkumaster_ToolBox*>(s.Window());
}

// The records of channel `k` grew since the last call (the first call: any at all).
std::function<bool()> Grows(int k) {
  auto last = std::make_shared<int>(0);
  return [k, last] {
    const int n = static_cast<int>(LogStream_RecordCount(*ActiveSession().Stream(k)));
    const bool grew = n > *last;
    *last = n;
    return grew;
  };
}

// A wait polled the data of channel `k` (its 11h, 21h and 12h) and recorded more of it.
std::function<bool(const Bytes&)> PollsAndRecords(int k) {
  auto grows = Grows(k);
  return [k, grows](const Bytes& sent) {
    const bool grew = grows();
    return Has(sent, {0x11 + 0x40 * k, 0x21 + 0x40 * k, 0x12 + 0x40 * k}) && grew;
  };
}

// Port open with recording, then "Daten aufzeichnen" of channel k with "PC initiierter Start".
void StartChannel(TToolboxLifeSession& s, int k) {
  if (s.PortStatus() != 2) s.StartRecording(s.PortName());
  TForm_HtronicAkkumaster_ToolBox* w = Akkumaster(s);
  ASSERT_NE(w, nullptr);
  w->Page(k).StartStop->click();
  ASSERT_TRUE(w->Page(k).StartStop->isChecked());
}

// The C3 and C4 rows: started, hidden and reopened, chosen again, the other model chosen while a
// channel records, shown without a port.
TToolboxLifeRow AkkumasterRow(const std::string& name, const std::string& device, const std::string& other,
                              int pollMs, bool c4) {
  const int wait = pollMs + 1000, step = 250;
  std::vector<TToolboxLifeStep> steps;
  steps.push_back(CloseAndReopen([](TToolboxLifeSession& s) { StartChannel(s, 0); }, PollsAndRecords(0), wait,
                                 [](TToolboxLifeSession& s) {
                                   EXPECT_TRUE(Akkumaster(s)->Page(0).StartStop->isChecked());
                                   EXPECT_NE(Akkumaster(s)->GesamtLadeStrom->text(), "0 A");
                                 },
                                 step));
  steps.push_back(SameDeviceAgain([wait, step](TToolboxLifeSession& s) {
    EXPECT_TRUE(Akkumaster(s)->Page(0).StartStop->isChecked());
    auto polls = PollsAndRecords(0);
    polls(s.TakeSent());
    s.Pump(wait, step);
    EXPECT_TRUE(polls(s.TakeSent())) << "the channel is no longer polled and recorded";
  }));
  // Leaving the device cancelled: the channel started goes on being polled and recorded.
  const TRunning polled{{}, PollsAndRecords(0), wait,
                        [](TToolboxLifeSession& s) { EXPECT_TRUE(Akkumaster(s)->Page(0).StartStop->isChecked()); }, step};
  steps.push_back(OtherDeviceCancelled(polled));
  steps.push_back(OtherRecordingCancelled(polled));
  if (c4)
    // The main window's port close ends every channel: boxes unchecked, no request afterwards.
    steps.push_back({"port closed by the main window", [wait, step](TToolboxLifeSession& s) {
                       s.StopRecording();
                       s.TakeSent();
                       s.Pump(wait, step);
                       EXPECT_EQ(s.TakeSent(), Bytes());
                       for (int k = 0; k < 4; ++k) EXPECT_FALSE(Akkumaster(s)->Page(k).StartStop->isChecked()) << k;
                       StartChannel(s, 0);
                       s.Pump(wait, step);
                       EXPECT_TRUE(PollsAndRecords(0)(s.TakeSent()));
                     }});
  steps.push_back({"another model", [other, wait, step, c4](TToolboxLifeSession& s) {
                     TForm_HtronicAkkumaster_ToolBox* before = Akkumaster(s);
                     ASSERT_TRUE(before->Page(0).StartStop->isChecked());
                     s.Choose(other);
                     TForm_HtronicAkkumaster_ToolBox* w = Akkumaster(s);
                     ASSERT_NE(w, nullptr);
                     EXPECT_NE(static_cast<QObject*>(w), static_cast<QObject*>(before));
                     // The model left sends nothing more; the new window has nothing checked.
                     s.TakeSent();
                     s.Pump(wait, step);
                     EXPECT_EQ(s.TakeSent(), Bytes()) << "the model left is still polled";
                     for (int k = 0; k < (c4 ? 1 : 4); ++k) EXPECT_FALSE(w->Page(k).StartStop->isChecked()) << k;
                     EXPECT_EQ(w->GesamtLadeStrom->text(), "0 A");
                     // Its own channel (the C4's second) records.
                     const int k = c4 ? 0 : 1;
                     StartChannel(s, k);
                     s.Pump(wait + (c4 ? 0 : 5000), step);
                     EXPECT_TRUE(PollsAndRecords(k)(s.TakeSent()));
                   }});
  steps.push_back(ShownWithoutPort(3000));
  return {name, device, {other}, [] { return AkkumasterPeer(); }, steps};
}

// ---- Akkumaster C5

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}

// A C5 at the far end: name, version, service info, and service data in state 2 (recorded);
// the frames are C0h, code, length, CRC (escaped).
TToolboxPeer C5Peer() {
  return [](Bytes& pending) {
    Bytes out;
    for (;;) {
      const size_t start = pending.find('\xC0');
      if (start == Bytes::npos) {
        pending.clear();
        break;
      }
      pending.erase(0, start);
      if (pending.size() < 4) break;
      const size_t length = pending[3] == '\xDB' ? 5 : 4;
      if (pending.size() < length) break;
      const uint8_t code = static_cast<uint8_t>(pending[1]);
      pending.erase(0, length);
      switch (code) {
        case 0x0A: out += CreateSlipFrame(0x0A, "C5", 0xDE); break;
        case 0x0B: out += CreateSlipFrame(0x0B, B({0x05, 0x01}), 0xDE); break;
        case 0x0C:
          out += CreateSlipFrame(0x0C, B({2, 1, 2, 0x10, 0x27, 0xE8, 3, 0, 0, 0xE8, 3, 0, 0, 0xE8, 3, 25}), 0xDE);
          break;
        case 0x1D:
          out += CreateSlipFrame(0x1D, B({2, 0x10, 0x27, 0x06, 0x27, 0xE8, 0x03, 0xE8, 0x03, 0, 0, 0x19, 1}), 0xDE);
          break;
        default: out += CreateSlipFrame(code, "", 0xDE); break;
      }
    }
    return out;
  };
}

// A wait sent the service-data request and recorded more live telegrams.
std::function<bool(const Bytes&)> C5Live() {
  auto grows = Grows(0);
  return [grows](const Bytes& sent) {
    const bool grew = grows();
    return sent.find(B({0xC0, 0x1D, 0x00})) != Bytes::npos && grew;
  };
}

TToolboxLifeRow C5Row() {
  constexpr int kWait = 3000, kStep = 100;
  return {"HtronicAkkumasterC5", "Htronic Akkumaster C5", {"Htronic Akkumaster C3"}, C5Peer,
          {CloseAndReopen([](TToolboxLifeSession& s) { s.StartRecording(s.PortName()); }, C5Live(), kWait,
                          [](TToolboxLifeSession& s) { EXPECT_EQ(s.Control<QLabel>("C5_Status")->text(), "SERVICE RUNNING"); },
                          kStep),
           SameDeviceAgain([](TToolboxLifeSession& s) {
             auto live = C5Live();
             live(s.TakeSent());
             s.Pump(kWait, kStep);
             EXPECT_TRUE(live(s.TakeSent())) << "the live cycle stopped for the driver made anew";
           }),
           OtherDeviceCancelled({{}, C5Live(), kWait, {}, kStep}),
           OtherRecordingCancelled({{}, C5Live(), kWait, {}, kStep}),
           {"another model and back",
            [](TToolboxLifeSession& s) {
              auto* c5 = qobject_cast<TForm_HtronicAkkumasterC5_ToolBox*>(s.Window());
              ASSERT_NE(c5, nullptr);
              auto buttons = [c5] { return c5->Button1->isEnabled() && c5->Button2->isEnabled(); };
              ASSERT_TRUE(buttons());
              // "Auslesen" clicked before the C5 is left: the read-out it asked for is forgotten.
              c5->Button1->click();
              s.Choose("Htronic Akkumaster C3");
              EXPECT_FALSE(c5->Button1->isEnabled()) << "\"Auslesen\" for another device";
              EXPECT_FALSE(c5->Button2->isEnabled()) << "\"Livemode einschalten\" for another device";
              if (s.PortStatus() != 2) s.StartRecording(s.PortName());
              s.TakeSent();
              s.Pump(kWait, kStep);
              EXPECT_EQ(s.TakeSent(), Bytes()) << "the C5 window polls for another device";
              s.Choose("Htronic Akkumaster C5");
              EXPECT_EQ(s.Window(), c5) << "the C5 window stays";
              EXPECT_TRUE(buttons());
              if (s.PortStatus() != 2) s.StartRecording(s.PortName());
              auto live = C5Live();
              live(s.TakeSent());
              s.Pump(kWait, kStep);
              const Bytes sent = s.TakeSent();
              EXPECT_TRUE(live(sent)) << "the C5 window does not poll its device again";
              for (int code : {0x0E, 0x11, 0x12, 0x14, 0x10})
                EXPECT_EQ(sent.find(B({0xC0, code, 0x00})), Bytes::npos) << "read-out request " << code;
            }},
           {"left after a read-out and back",
            [](TToolboxLifeSession& s) {
              auto* c5 = qobject_cast<TForm_HtronicAkkumasterC5_ToolBox*>(s.Window());
              ASSERT_NE(c5, nullptr);
              if (s.PortStatus() != 2) s.StartRecording(s.PortName());
              // "Auslesen": the charger is put into its data-flash mode and its records fetched.
              c5->Button1->click();
              s.TakeSent();
              s.Pump(kWait, kStep);
              ASSERT_NE(s.TakeSent().find(B({0xC0, 0x14, 0x00})), Bytes::npos) << "the read-out did not begin";
              s.Choose("Htronic Akkumaster C3");
              if (s.PortStatus() != 2) s.StartRecording(s.PortName());
              s.TakeSent();
              s.Pump(kWait, kStep);
              EXPECT_EQ(s.TakeSent(), Bytes()) << "the C5 window sends to another device";
              s.Choose("Htronic Akkumaster C5");
              ASSERT_EQ(s.Window(), c5);
              if (s.PortStatus() != 2) s.StartRecording(s.PortName());
              s.TakeSent();
              // The next live cycle takes the charger out of its data-flash mode, once.
              s.Pump(kWait, kStep);
              const Bytes sent = s.TakeSent();
              const size_t service = sent.find(B({0xC0, 0x1D, 0x00}));
              ASSERT_NE(service, Bytes::npos) << "no live cycle";
              EXPECT_NE(sent.find(B({0xC0, 0x10, 0x00}), service), Bytes::npos) << "no \"DF Exit\" after the service data";
              s.Pump(kWait, kStep);
              EXPECT_EQ(s.TakeSent().find(B({0xC0, 0x10, 0x00})), Bytes::npos) << "\"DF Exit\" sent again";
            }},
           ShownWithoutPort(kWait)}};
}

// ---- Ultra Duo Plus

// A 50 and a 60 behind the same port: the one answering is the device chosen.
struct TUdpChargers {
  TFakeUdpCharger fifty{63}, sixty{144};
  TFakeUdpCharger& Chosen() {
    const TQXDevice* d = ActiveSession().Device();  // none after the program's end
    return d && d->DeviceType == 144 ? sixty : fifty;
  }
};

std::shared_ptr<TUdpChargers> g_udp;

TToolboxPeer UdpPeer() {
  g_udp = std::make_shared<TUdpChargers>();
  for (TFakeUdpCharger* c : {&g_udp->fifty, &g_udp->sixty}) {
    for (unsigned k = 0; k < 3; ++k) c->graph[1][k] = TFakeUdpCharger::GraphData(10, {4000 + k, 4010 + k, 4020 + k});
    // The program's 500 ms wait after the opening frame lets its acknowledgement pass; the fake
    // clock's wait handles no bytes, so this charger leaves the opening frame unacknowledged.
    c->override = [](const Bytes& payload, TFakeSerialPeer::Answers& answers) {
      if (payload != "A700") return false;
      answers.clear();
      return true;
    };
  }
  return [udp = g_udp](Bytes& pending) {
    Bytes out;
    for (size_t cr; (cr = pending.find('\r')) != Bytes::npos;) {
      const Bytes frame = pending.substr(0, cr + 1);
      pending.erase(0, cr + 1);
      for (const TFakeSerialPeer::Answer& a : udp->Chosen().Answer(frame)) out += a.chunk;
    }
    return out;
  };
}

TForm_UDP_Toolbox* Udp(TToolboxLifeSession& s) { return qobject_cast<TForm_UDP_Toolbox*>(s.Window()); }

// Clicks a button of the window and lets the operation run to its end (all buttons enabled again).
void RunOperation(TToolboxLifeSession& s, QPushButton* TForm_UDP_Toolbox::*button) {
  TForm_UDP_Toolbox* w = Udp(s);
  ASSERT_NE(w, nullptr);
  (w->*button)->click();
  ASSERT_TRUE(s.WaitFor([w] { return !UdpState().OperationRunning() && w->ReadSettings->isEnabled(); }, 60000))
      << "the operation did not end";
  // An operation that ends at once (a write with nothing changed) leaves its frames in flight.
  s.Settle();
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
}

// What the 50 reports by itself: both outputs charging, or both idle.
Bytes Udp50Report(bool charging = true) {
  const Bytes status = charging ? "01" : "00";
  const Bytes block1 = "30D4" + status + "0100" "2EE005DC0064" "00FA0001" + Bytes(28, '0');
  const Bytes block2 = "30D4" + status + "0200" "2EE005DC0064" "00FA0001" + Bytes(28, '0');
  return "\f0000" + block1 + block2 + "0000\r";
}

// The recording of what the charger reports goes on: the first output's records grow in a wait.
// The charger charges from `start` on; before `shown` checks the state it reports both outputs
// idle and falls silent (the toolbox refuses its operations while the charger is in action).
TRunning UdpRecording(std::function<void(TToolboxLifeSession&)> start, std::function<void(TToolboxLifeSession&)> shown,
                      bool window) {
  return {[start](TToolboxLifeSession& s) {
            s.SetChatter([] { return Udp50Report(); });
            start(s);
          },
          [grows = Grows(0)](const Bytes&) { return grows(); }, 2000,
          [shown](TToolboxLifeSession& s) {
            s.SetChatter({});
            s.SendFromDevice(Udp50Report(false));
            shown(s);
          },
          250, window};
}

// The window shows what was read from the 50 and the edit not written.
void ShowsWhatWasRead(TToolboxLifeSession& s) {
  TForm_UDP_Toolbox* w = Udp(s);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->TabMem->isEnabled());
  EXPECT_TRUE(w->WriteSettings->isEnabled());
  EXPECT_EQ(w->MemoryCombo->count(), 50);
  EXPECT_GT(w->UDPChart->graph(0)->dataCount(), 0) << "the curve read was dropped";
  EXPECT_TRUE(UdpLink().Memory[0].Changed) << "the edit was dropped";
}

std::vector<Bytes> Written(const TFakeUdpCharger& c, const char* command) {
  std::vector<Bytes> out;
  for (const Bytes& p : c.payloads)
    if (p.rfind(command, 0) == 0) out.push_back(p);
  return out;
}

TToolboxLifeRow UdpRow() {
  // Recorded from the main window ("Port öffnen, Aufzeichnung") with the window never shown; the
  // port is closed afterwards, so that the window is first shown on a closed port.
  const TRunning fromMain = UdpRecording([](TToolboxLifeSession& s) { s.StartRecording(s.PortName()); },
                                         [](TToolboxLifeSession& s) { s.StopRecording(); }, false);
  // Recorded with the port the window opened, after the reads of the first step.
  const TRunning fromWindow = UdpRecording([](TToolboxLifeSession&) {}, ShowsWhatWasRead, true);
  return {"GraupnerUltraDuoPlus50to60", "Graupner Ultra Duo Plus 50", {"Graupner Ultra Duo Plus 60"}, UdpPeer,
          {OtherDeviceCancelled(fromMain),
           OtherRecordingCancelled(fromMain),
           EndCancelled(fromMain),
           {"read on the 50",
            [](TToolboxLifeSession& s) {
              s.OpenToolbox();
              TForm_UDP_Toolbox* w = Udp(s);
              ASSERT_NE(w, nullptr);
              EXPECT_FALSE(w->TabMem->isEnabled());
              EXPECT_FALSE(w->WriteSettings->isEnabled());
              EXPECT_EQ(s.PortStatus(), 2);
              RunOperation(s, &TForm_UDP_Toolbox::ReadSettings);
              EXPECT_TRUE(w->TabMem->isEnabled());
              EXPECT_TRUE(w->WriteSettings->isEnabled());
              EXPECT_EQ(w->MemoryCombo->count(), 50);
              RunOperation(s, &TForm_UDP_Toolbox::ReadGraph);
              EXPECT_GT(w->UDPChart->graph(0)->dataCount(), 0);
              // Memory 1 edited, not written.
              number_walk::BringForward(w->MemInspector->Editor("Mode1_03"));
              number_walk::Type(w->MemInspector->Editor("Mode1_03"), "2500");
              number_walk::Press(Qt::Key_Return);
              EXPECT_TRUE(UdpLink().Memory[0].Changed);
            }},
           {"the inspectors keep every key and no click acts on a number they do not take",
            [](TToolboxLifeSession& s) {
              TForm_UDP_Toolbox* w = Udp(s);
              ASSERT_NE(w, nullptr);
              s.TakeSent();
              number_walk::TWalked walked;
              number_walk::WalkNumberFields(w, s.host, "TForm_UDP_Toolbox", walked);
              EXPECT_GT(walked.fields, 20);
              s.Settle();
              EXPECT_EQ(s.TakeSent(), Bytes()) << "a refused number reached the charger";
              EXPECT_EQ(static_cast<QSpinBox*>(w->MemInspector->Editor("Mode1_03"))->value(), 2500);
            }},
           OtherDeviceCancelled(fromWindow),
           OtherRecordingCancelled(fromWindow),
           {"closed and the same device again",
            [](TToolboxLifeSession& s) {
              s.CloseToolbox();
              SameDeviceAgain([](TToolboxLifeSession& s) {
                s.OpenToolbox();
                ShowsWhatWasRead(s);
              }).run(s);
            }},
           {"the same model in a window made anew",
            [](TToolboxLifeSession& s) {
              ASSERT_TRUE(UdpLink().Memory[0].Changed) << "the first window's edit";
              s.Choose(TToolboxLifeSession::kOtherDevice);
              s.Choose("Graupner Ultra Duo Plus 50");
              s.TakeMessages();  // the offers to save what was recorded
              TForm_UDP_Toolbox* w = Udp(s);
              ASSERT_NE(w, nullptr);
              EXPECT_FALSE(w->WriteSettings->isEnabled());
              EXPECT_EQ(UdpLink().Memory[0].Name, g_udp->fifty.memories[0].Name) << "the model's records were emptied";
              s.OpenToolbox();
              ASSERT_EQ(s.PortStatus(), 2);
              // A graph read enables writing: the write sends nothing this window did not change
              // (the first window's edit went to a charger this window never read).
              RunOperation(s, &TForm_UDP_Toolbox::ReadGraph);
              ASSERT_TRUE(w->WriteSettings->isEnabled());
              TFakeUdpCharger& fifty = g_udp->fifty;
              fifty.payloads.clear();
              RunOperation(s, &TForm_UDP_Toolbox::WriteSettings);
              for (const char* write : {"00", "01", "02", "07", "08"})
                EXPECT_EQ(Written(fifty, write), std::vector<Bytes>()) << write;
              EXPECT_FALSE(fifty.payloads.empty()) << "the write did not run";
            }},
           {"another model",
            [](TToolboxLifeSession& s) {
              TForm_UDP_Toolbox* fifty = Udp(s);
              s.Choose("Graupner Ultra Duo Plus 60");
              s.TakeMessages();  // the offer to save what the 50 recorded
              TForm_UDP_Toolbox* w = Udp(s);
              ASSERT_NE(w, nullptr);
              EXPECT_NE(w, fifty);
              // Nothing read from this charger: pages and writing disabled, no curve.
              EXPECT_FALSE(w->TabMem->isEnabled());
              EXPECT_FALSE(w->TabUser->isEnabled());
              EXPECT_FALSE(w->WriteSettings->isEnabled());
              EXPECT_TRUE(w->ReadSettings->isEnabled());
              EXPECT_EQ(w->MemoryCombo->count(), 0);
              EXPECT_EQ(w->UDPChart->graph(0)->dataCount(), 0);
              s.OpenToolbox();
              ASSERT_EQ(s.PortStatus(), 2);
              const int recorded = s.AllRecords();
              w->TransferGraph->click();
              s.Settle();
              EXPECT_EQ(s.AllRecords(), recorded) << "the 50's curve went into the recording";
              // A graph read of the 60 enables writing: the write sends nothing the 60 did not give.
              RunOperation(s, &TForm_UDP_Toolbox::ReadGraph);
              EXPECT_GT(w->UDPChart->graph(0)->dataCount(), 0);
              ASSERT_TRUE(w->WriteSettings->isEnabled());
              RunOperation(s, &TForm_UDP_Toolbox::WriteSettings);
              TFakeUdpCharger& sixty = g_udp->sixty;
              for (const char* write : {"00", "01", "02", "07", "08"})
                EXPECT_EQ(Written(sixty, write), std::vector<Bytes>()) << write;
            }},
           ShownWithoutPort(2000),
           // The charger leaves PC mode ("C000") before the port closes at the end.
           ProgramEnd(
               [](TToolboxLifeSession& s) {
                 s.OpenToolbox();
                 ASSERT_EQ(s.PortStatus(), 2);
                 s.Pump(1000);
                 g_udp->fifty.payloads.clear();
               },
               std::deque<int>(10, mrNo),
               [](TToolboxLifeSession&, const Bytes&) {
                 EXPECT_EQ(Written(g_udp->fifty, "C000"), std::vector<Bytes>{"C000"});
               })}};
}

// ---- Akkumatik

// An Akkumatik at the far end: it answers the firmware query always (firmware 122), every other
// command only while `answers` is set; a command left unanswered is sent again, then given up.
struct TAkkumatikCharger {
  bool answers = true;
};

std::shared_ptr<TAkkumatikCharger> g_akkumatik;

TToolboxPeer AkkumatikPeer() {
  g_akkumatik = std::make_shared<TAkkumatikCharger>();
  return [charger = g_akkumatik](Bytes& pending) {
    Bytes out;
    for (size_t etx; (etx = pending.find('\x03')) != Bytes::npos;) {
      const bool query = pending.rfind("\x02" "30", 0) == 0;
      pending.erase(0, etx + 1);
      if (query || charger->answers) out += "A122 ";
    }
    return out;
  };
}

// "STOP" of channel 1 on the wire.
const Bytes kAkkumatikStop1 = "\x02" "41G\x03";

TForm_Akkumatik_Toolbox* Akkumatik(TToolboxLifeSession& s) {
  return qobject_cast<TForm_Akkumatik_Toolbox*>(s.Window());
}
TQXAkkumatik* AkkumatikDriver() { return dynamic_cast<TQXAkkumatik*>(ActiveSession().Device()); }

// The firmware known, "STOP" of channel 1 clicked in the window while the charger answers nothing
// but the firmware query.
void StopUnanswered(TToolboxLifeSession& s) {
  g_akkumatik->answers = false;
  TForm_Akkumatik_Toolbox* w = Akkumatik(s);
  ASSERT_NE(w, nullptr);
  s.Pump(1000, 100);
  ASSERT_TRUE(w->Button_STOP->isEnabled()) << "no remote control";
  w->FB_Kanal1->click();
  w->Button_STOP->click();
  ASSERT_EQ(AkkumatikDriver()->QueuedCommands(), 1u);
}

// The command still waits: it was sent again in the wait.
bool StopWaits(const Bytes& sent) {
  return sent.find(kAkkumatikStop1) != Bytes::npos && AkkumatikDriver()->QueuedCommands() == 1;
}

// The queue is free again: the buttons enabled, the window showing the command's result.
void AkkumatikQueueDone(TToolboxLifeSession& s, const char* result) {
  TForm_Akkumatik_Toolbox* w = Akkumatik(s);
  EXPECT_EQ(AkkumatikDriver()->QueuedCommands(), 0u) << "the queue is stuck";
  EXPECT_TRUE(w->Button_STOP->isEnabled());
  EXPECT_EQ(w->Label_FBStatus->text().toStdString(), std::string("Stop Kanal1") + result);
}

// The charge current of channel 1 in its field; "Senden" clicked: what went out in the wait.
Bytes SendenSends(TToolboxLifeSession& s, TForm_Akkumatik_Toolbox* w) {
  s.TakeSent();
  s.TakeMessages();
  QTest::mouseClick(w->Button_Uebertragen, Qt::LeftButton);
  s.Pump(500, 100);
  return s.TakeSent();
}

// The charge current (mA) a parameter command of channel 1 carries; -1 when none went out.
int SentChargeCurrent(const Bytes& sent) {
  const size_t at = sent.find("\x02" "31");
  if (at == Bytes::npos || sent.size() < at + 3 + 34) return -1;
  const Bytes word = sent.substr(at + 3 + 18, 4);  // payload characters 19 to 22
  for (int mA = 0; mA <= 0xFFFF; ++mA)
    if (AkkumatikWordToStr(static_cast<uint16_t>(mA)) == word) return mA;
  return -1;
}

// The charge current typed key by key at a user's pace while the charger reports between the
// keys: the field shows what is typed and "Senden" sends it. A value beyond the channel's maximum
// is refused with the field and its limits named, and nothing goes out.
TToolboxLifeStep TypedWhileReporting() {
  return {"typed while the charger reports", [](TToolboxLifeSession& s) {
            TForm_Akkumatik_Toolbox* w = qobject_cast<TForm_Akkumatik_Toolbox*>(s.OpenToolbox());
            ASSERT_NE(w, nullptr);
            s.SetChatter([n = 0]() mutable { return AkkumatikLine122('1', ++n); });
            s.Pump(1000, 100);
            ASSERT_TRUE(w->Button_Uebertragen->isEnabled()) << "no remote control";
            w->FB_Kanal1->click();
            QSpinBox* box = w->FB_LadeStrom;
            ASSERT_TRUE(box->isEnabled());
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            box->setFocus();
            ASSERT_TRUE(box->hasFocus());
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            for (const char* key : {"1", "5", "0", "0"}) {
              QTest::keyClicks(box, QString::fromLatin1(key));
              s.Pump(600, 100);  // the charger's lines arrive between the keys
            }
            EXPECT_EQ(box->text(), "1500");
            EXPECT_EQ(SentChargeCurrent(SendenSends(s, w)), 1500);
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());

            // Beyond channel 1's 9950 mA: named with its limits, nothing sent.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, "25100");
            ASSERT_EQ(box->text(), "25100");
            s.Pump(300, 100);
            const Bytes refused = SendenSends(s, w);
            EXPECT_EQ(refused.find("\x02"), Bytes::npos) << "a command went out";
            const std::vector<std::string> told = s.TakeMessages();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("\"Ladestrom (mA)\": 25100 liegt außerhalb der Grenzen 50 bis 9950."),
                      std::string::npos)
                << told[0];
            // START refuses it too.
            w->Button_START->click();
            s.Pump(500, 100);
            EXPECT_EQ(s.TakeSent().find("\x02"), Bytes::npos) << "a command went out";
            EXPECT_EQ(s.TakeMessages().size(), 1u);

            // Enter lowers it to the maximum, which goes out.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(box->value(), 9950);
            EXPECT_EQ(SentChargeCurrent(SendenSends(s, w)), 9950);
            s.SetChatter({});
            box->clearFocus();
          }};
}

TToolboxLifeRow AkkumatikRow() {
  constexpr int kWait = 1300, kStep = 100;
  // The charger answers the waiting command after the cancel.
  const TRunning answered{StopUnanswered, StopWaits, kWait,
                          [](TToolboxLifeSession& s) {
                            g_akkumatik->answers = true;
                            s.Pump(kWait, kStep);
                            AkkumatikQueueDone(s, ": OK");
                          },
                          kStep};
  // The charger stays silent: the command is given up after its last sending, with the message.
  const TRunning timedOut{StopUnanswered, StopWaits, kWait,
                          [](TToolboxLifeSession& s) {
                            s.Pump(5000, kStep);
                            AkkumatikQueueDone(s, ": Fehler!");
                            const std::vector<std::string> told = s.TakeMessages();
                            ASSERT_EQ(told.size(), 1u);
                            EXPECT_NE(told[0].find("Kommando nicht beantwortet"), std::string::npos) << told[0];
                            g_akkumatik->answers = true;
                          },
                          kStep};
  return {"Akkumatik", "Akkumatik", {}, AkkumatikPeer,
          {OtherDeviceCancelled(answered), OtherRecordingCancelled(timedOut),
           SameDeviceAgain([](TToolboxLifeSession& s) {
             // The window drives the driver made anew: once the charger's lines have let it ask
             // for the firmware, "STOP" goes out and is answered.
             TForm_Akkumatik_Toolbox* w = Akkumatik(s);
             s.SetChatter([n = 0]() mutable { return AkkumatikLine122('1', ++n); });
             s.Pump(1000, kStep);
             s.SetChatter({});
             ASSERT_TRUE(w->Button_STOP->isEnabled()) << "no remote control";
             s.TakeSent();
             w->Button_STOP->click();
             s.Pump(500, kStep);
             EXPECT_NE(s.TakeSent().find(kAkkumatikStop1), Bytes::npos);
             AkkumatikQueueDone(s, ": OK");
           }),
           TypedWhileReporting(), ShownWithoutPort(2000)}};
}

std::vector<TToolboxLifeRow> Rows() {
  return {AkkumasterRow("HtronicAkkumasterC3", "Htronic Akkumaster C3", "Htronic Akkumaster C4", 5000, false),
          AkkumasterRow("HtronicAkkumasterC4", "Htronic Akkumaster C4", "Htronic Akkumaster C3", 10000, true), C5Row(),
          UdpRow(), AkkumatikRow()};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Controlled, ToolboxLife, ::testing::ValuesIn(Table(Rows)),
                         [](const auto& info) { return info.param.name; });
