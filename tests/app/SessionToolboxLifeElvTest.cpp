// Rows of the toolbox walk for the ELV chargers and the DPS supplies: what a window starts (the
// ALM poll and settings, a DPS set or calibration sequence, the ALC walks) goes on while the
// window is hidden and ends only when the device is left; a window shown without a port sends
// nothing; the same device chosen again keeps its window working; another model gets a window of
// its own that has read nothing; answers leave an ALC 8500 page alone while the user edits it.
#include "ALC8500_Protocol.h"
#include "ALC8500_Toolbox.h"
#include "ALM_Toolbox.h"
#include "AlmCodec.h"
#include "DPS_Toolbox.h"
#include "DevicePeers.h"
#include "DeviceServices.h"
#include "ElvLink.h"
#include "IniFile.h"
#include "Session.h"
#include "ToolboxLifeFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using ToolboxLife = TToolboxLifeSession;
using namespace toolbox_life;
using namespace device_peers;

namespace {

// Matches are counted without overlap, as the search resumes behind each hit. `what` must not be
// empty: the position would then stay where it is and the loop would not end.
size_t Count(const Bytes& text, const Bytes& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != Bytes::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}



// A window of the wrong class is reported here as a failed expectation, but the null pointer is
// still returned, since ASSERT needs a void function. Steps that go on to use the window therefore
// add an ASSERT_NE of their own.
template <class T>
T* WindowAs(TToolboxLifeSession& s) {
  T* w = dynamic_cast<T*>(s.Window());
  EXPECT_NE(w, nullptr);
  return w;
}

// Leaves the device for another one: its window is released and nothing it ran goes on.
TToolboxLifeStep DeviceLeft(const std::string& other, int waitMs, int stepMs) {
  // The step runs long after this function has returned, so the lambda copies its arguments.
  // Whatever was sent or reported up to the switch is taken and dropped first; only traffic after
  // it counts. The row's own device is chosen again at the end, so that a following step finds it
  // selected.
  return {"device left", [=](TToolboxLifeSession& s) {
            s.Choose(other);
            s.TakeSent();
            s.TakeMessages();
            s.Pump(waitMs, stepMs);
            EXPECT_EQ(s.TakeSent(), Bytes()) << "the window of the device left still sends";
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            s.Choose(s.GetParam().device);
          }};
}

// ---- ELV ALM (the charger: AlmCharger in DevicePeers.h)

bool AlmPolls(const Bytes& sent) { return Count(sent, alm::Frame("w")) >= 2; }

// The poll goes on in the window and records.
void AlmStillPolling(TToolboxLifeSession& s) {
  EXPECT_TRUE(WindowAs<TForm_ELV_ALM_Toolbox>(s)->DatenAbholen->isChecked());
  // The count is taken after the switch was refused, so older records cannot satisfy the
  // comparison below.
  const int before = s.AllRecords();
  s.Pump(3000);
  EXPECT_GT(s.AllRecords(), before) << "the poll records nothing";
}

// The steps share one session and build on each other. The first one switches the poll on, and the
// steps after it rely on that: the cancelled ones have an empty start function because the poll is
// already running. The settings step switches it off and the step with the other model switches it
// on again, so a step moved elsewhere would toggle the button the wrong way.
TToolboxLifeRow AlmRow() {
  return {"ELVALM7010",
          "ELV ALM 7010",
          {"ELV ALM 9010"},
          AlmCharger,
          {CloseAndReopen([](TToolboxLifeSession& s) { WindowAs<TForm_ELV_ALM_Toolbox>(s)->DatenAbholen->click(); }, AlmPolls, 5000,
                          [](TToolboxLifeSession& s) {
                            auto* w = WindowAs<TForm_ELV_ALM_Toolbox>(s);
                            ASSERT_NE(w, nullptr);
                            EXPECT_TRUE(w->DatenAbholen->isChecked());
                            EXPECT_FALSE(w->FunktionSetzen->isEnabled()) << "\"Senden\" while polling";
                            EXPECT_GT(s.RecordsOf(0), 3) << "the poll's records";
                          }),
           SameDeviceAgain([](TToolboxLifeSession& s) {
             // The running total is compared instead of a fixed number, because the earlier steps
             // of the session have left records already.
             const int before = s.AllRecords();
             s.Pump(5000);
             EXPECT_TRUE(AlmPolls(s.TakeSent())) << "the poll stopped";
             EXPECT_GT(s.AllRecords(), before) << "the new driver records nothing";
             EXPECT_TRUE(WindowAs<TForm_ELV_ALM_Toolbox>(s)->DatenAbholen->isChecked());
           }),
           OtherDeviceCancelled({{}, AlmPolls, 5000, AlmStillPolling}),
           OtherRecordingCancelled({{}, AlmPolls, 5000, AlmStillPolling}),
           {"settings go out while hidden",
            [](TToolboxLifeSession& s) {
              auto* w = WindowAs<TForm_ELV_ALM_Toolbox>(s);
              ASSERT_NE(w, nullptr);
              s.OpenToolbox();
              w->DatenAbholen->click();  // the poll off: "Senden" may be used
              ASSERT_TRUE(w->FunktionSetzen->isEnabled());
              // Drops the poll requests sent so far; the comparison below is exact and would fail
              // on a single one of them.
              s.TakeSent();
              w->FunktionSetzen->click();
              EXPECT_FALSE(w->FunktionSetzen->isEnabled());
              s.CloseToolbox();
              s.Pump(3000, 100);
              // Equality checks three things at once: the four settings are complete, they come in
              // this order, and no poll request slips in between or after them.
              EXPECT_EQ(s.TakeSent(), alm::Frame("FL") + alm::Frame("P100,6") + alm::Frame("TN") + alm::Frame("IC20"));
              s.OpenToolbox();
              EXPECT_TRUE(w->FunktionSetzen->isEnabled()) << "\"Senden\" stays disabled after the settings";
            }},
           {"another model",
            [](TToolboxLifeSession& s) {
              // Kept only to compare addresses after the switch; the old window is not used
              // through it any more.
              TQXToolboxFrame* old = s.Window();
              WindowAs<TForm_ELV_ALM_Toolbox>(s)->DatenAbholen->click();  // polling again
              s.Pump(2500);
              // The poll has to be seen at work before the device is left, otherwise the silence
              // checked at the end would prove nothing.
              ASSERT_TRUE(Count(s.TakeSent(), alm::Frame("w")) >= 1);
              s.Choose("ELV ALM 9010");
              auto* w = WindowAs<TForm_ELV_ALM_Toolbox>(s);
              ASSERT_NE(w, nullptr);
              EXPECT_NE(w, old);
              EXPECT_EQ(w->windowTitle(), "ALM Toolbox - ELV ALM 9010");
              EXPECT_FALSE(w->DatenAbholen->isChecked());
              EXPECT_TRUE(w->FunktionSetzen->isEnabled());
              // The range and the type list have to be those of the model just chosen, not what
              // the window of the 7010 was set up with.
              EXPECT_EQ(w->ALMEntladeStromEingabe->maximum(), 20000);
              EXPECT_EQ(w->ALMTyp->count(), 2);
              s.TakeSent();
              s.TakeMessages();
              // Longer than the 2.5 s in which the poll was seen sending above, so a poll still
              // alive would show up.
              s.Pump(6000, 100);
              EXPECT_EQ(s.TakeSent(), Bytes()) << "the released window still polls";
              EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            }},
           ShownWithoutPort(3000)}};
}

// ---- DPS: the supply reports its state by itself; commands are EB 90 and two bytes. The fine
// steps of its output voltage are 2 % short, as a supply that needs calibrating.

TDpsSupply ShortSupply() {
  TDpsSupply s;
  // A fine step moves the output by 0.98 hundredths of a volt instead of 1. For 700 steps that
  // makes 686, so the supply stops 0.14 V short of its target.
  s.fineStep = 0.98;
  return s;
}

// One supply for the whole program, reached by the peer, the chatter and the steps alike. The
// steps read its command list and set its state directly, so what one of them leaves behind is
// there for the next.
TDpsSupply& Supply() {
  static TDpsSupply supply = ShortSupply();
  return supply;
}

// Builds a whole command, the two lead bytes included, in the form in which the supply lists what
// it received; the expected lists can be compared with it directly.
Bytes Dps(uint8_t a, uint8_t n) { return Bytes{'\xEB', '\x90', static_cast<char>(a), static_cast<char>(n)}; }

// Has to run before anything talks to the supply. The assignment puts the static supply back to
// its start state, as it would otherwise keep voltage and commands of an earlier run. The peer
// takes the commands but answers with nothing: the state goes out through the chatter, unasked.
void SupplyOn(TToolboxLifeSession& s) {
  Supply() = ShortSupply();
  s.SetPeer([](Bytes& pending) {
    Supply().Take(pending);
    return Bytes();
  });
  s.SetChatter([] { return Supply().Status(); });
}

// The set and calibration buttons.
std::vector<QPushButton*> DpsButtons(TForm_DPS_Netzteile* w) {
  return {w->Set_U_Limit, w->Set_I_Limit, w->Set_P_Limit, w->Set_Spannung, w->Kalibrieren};
}

// All buttons are checked even if one fails, and the message names the button by its text and the
// moment by `when`.
void ExpectDpsButtons(TForm_DPS_Netzteile* w, bool enabled, const char* when) {
  for (QPushButton* b : DpsButtons(w)) EXPECT_EQ(b->isEnabled(), enabled) << b->text().toStdString() << " " << when;
}

// A set sequence to `volts` started in the window: it sends while it runs and the supply ends at
// the voltage set, with the buttons free again.
TRunning DpsSequence(double volts) {
  // Recording is started only if it is not on already (port status 2). The pause lets status
  // reports reach the window before the sequence is started from them, and the command list is
  // emptied last, so that it holds nothing but this sequence.
  return {[volts](TToolboxLifeSession& s) {
            auto* w = WindowAs<TForm_DPS_Netzteile>(s);
            ASSERT_NE(w, nullptr);
            if (s.PortStatus() != 2) s.StartRecording(s.PortName());
            s.Pump(1000, 100);
            Supply().commands.clear();
            w->Spannung->setValue(volts);
            w->Set_Spannung->click();
          },
          [](const Bytes&) {
            // Looks at the supply's own list instead of the bytes handed in. Emptying it on each
            // call turns the question into \"has anything arrived since the last call\", so
            // commands from before a cancelled switch do not count as proof that the sequence goes
            // on.
            const bool sent = !Supply().commands.empty();
            Supply().commands.clear();
            return sent;
          },
          300,
          [volts](TToolboxLifeSession& s) {
            s.Pump(5000, 100);
            // `cv` counts hundredths of a volt, so 4.0 V is 400 and the tolerance of 20 is 0.20 V.
            // That leaves room for fine steps falling short, such as the 14 missing after 700
            // steps.
            EXPECT_NEAR(Supply().cv, volts * 100, 20) << "the sequence did not reach its voltage";
            ExpectDpsButtons(WindowAs<TForm_DPS_Netzteile>(s), true, "after the sequence");
          },
          100};
}

// The row names no peer; its first step connects the supply through SupplyOn, and the later steps
// need that one to have run. The target voltages of the later sequences differ from what the step
// before left (8 V, then 4, 6 and 3 V), so there is a way to go each time.
TToolboxLifeRow DpsRow() {
  return {"DPS4005",
          "DPS-4005",
          {"DPS-8003"},
          {},
          {{"a set sequence goes on while hidden",
            [](TToolboxLifeSession& s) {
              SupplyOn(s);
              s.OpenToolbox();  // opens the port with recording
              auto* w = WindowAs<TForm_DPS_Netzteile>(s);
              ASSERT_NE(w, nullptr);
              ASSERT_EQ(s.PortStatus(), 2);
              s.Pump(1000, 100);
              // The start voltage of 12.00 V is asserted because the expected commands below
              // depend on it: 1200 down to 500 makes the 700 steps.
              ASSERT_EQ(w->Protocol()->Status().VoltCv, 1200);
              const int records = s.RecordsOf(0);
              EXPECT_GT(records, 0) << "the status is recorded while the output is on";
              w->Spannung->setValue(5.0);
              s.TakeSent();
              // Emptied right before the click, since the whole list is compared afterwards, first
              // command included.
              Supply().commands.clear();
              w->Set_Spannung->click();
              ExpectDpsButtons(w, false, "while the sequence runs");
              // Gives the sequence time to begin, so that closing the window falls into its run
              // and not before it.
              s.Pump(400, 100);
              s.CloseToolbox();
              s.Pump(4000, 100);
              // Normal mode, voltage, fine, 700 steps down, the closing AAh 02h.
              EXPECT_EQ(Supply().commands,
                        (std::vector<Bytes>{Dps(0xAA, 5), Dps(0xAA, 2), Dps(0xAA, 1), Dps(0xAA, 6), Dps(0xCC, 0xFF),
                                            Dps(0xCC, 0xFF), Dps(0xCC, 0xBE), Dps(0xAA, 2)}));
              // The steps go out as 255 + 255 + 190 = 700. Each lowers the output by 0.98, so 1200
              // - 686 = 514 remains and not 500: the supply is not calibrated yet at this point.
              EXPECT_EQ(std::lround(Supply().cv), 514);
              EXPECT_GT(s.RecordsOf(0), records + 5) << "recording stopped while hidden";
              s.OpenToolbox();
              ExpectDpsButtons(w, true, "after the sequence");
            }},
           {"a calibration goes on while hidden",
            [](TToolboxLifeSession& s) {
              auto* w = WindowAs<TForm_DPS_Netzteile>(s);
              ASSERT_NE(w, nullptr);
              Supply().commands.clear();
              // The answer must be there before the click, as the question is put while the click
              // is handled. The list is emptied right after it, so no answer is left over for a
              // later question.
              s.host.answers.assign(1, mrOk);  // the warning before the calibration
              w->Kalibrieren->click();
              s.host.answers.clear();
              ExpectDpsButtons(w, false, "while the calibration runs");
              s.Pump(400, 100);
              s.CloseToolbox();
              s.Pump(12000, 100);
              ASSERT_FALSE(Supply().commands.empty());
              // First and last command are checked along with their number, which shows that the
              // calibration ran through to its end while hidden without listing every command.
              EXPECT_EQ(Supply().commands.front(), Dps(0xAA, 0x0C)) << "the output is switched off first";
              EXPECT_EQ(Supply().commands.back(), Dps(0xAA, 2)) << "the calibration was cut";
              EXPECT_EQ(Supply().commands.size(), 22u);
              // 2000 fine steps gave 19.60 V for 20 V.
              const double factor = 2000.0 / 1960.0;
              // The factor is steps sent over the change they caused: 2000 / 1960 = 1.020408.
              // Multiplying a step count by it makes up for the steps of 0.98.
              EXPECT_NEAR(w->Protocol()->Korrekturwert(), factor, 1e-6);
              // Opened only now, after the calibration, because the file is read when the object
              // is created. It shows what is on disk and not what the driver holds in memory.
              const TMemIniFile ini(ActiveSession().Device()->IniFileName);
              // Wider tolerance than for the value in memory, as the file holds it as text that
              // may be rounded.
              EXPECT_NEAR(ini.ReadFloat("Parameter", "Korrekturwert", 0), factor, 1e-3) << "Korrekturwert not written";
              s.OpenToolbox();
              ExpectDpsButtons(w, true, "after the calibration");
              // Only the digits behind the separator are looked for, so 1.020 and 1,020 both
              // match.
              EXPECT_TRUE(w->Kalibrieren->text().contains("020")) << w->Kalibrieren->text().toStdString();
            }},
           SameDeviceAgain([](TToolboxLifeSession& s) {
             auto* w = WindowAs<TForm_DPS_Netzteile>(s);
             ASSERT_NE(w, nullptr);
             if (s.PortStatus() != 2) s.StartRecording(s.PortName());
             // The state is changed at the supply itself, without a command. The window can show
             // 8.00 V and the active output only if reports reach it through the new driver;
             // values left from before would not match.
             Supply().cv = 800;
             Supply().on = true;
             s.Pump(2000, 100);
             EXPECT_EQ(w->Protocol()->Status().VoltCv, 800) << "the window shows nothing of the new driver";
             EXPECT_TRUE(w->AusgangAktiv->isChecked());
             EXPECT_GT(s.RecordsOf(0), 0) << "the new driver records nothing";
             ExpectDpsButtons(w, true, "with the same device again");
           }),
           OtherDeviceCancelled(DpsSequence(4.0)),
           OtherRecordingCancelled(DpsSequence(6.0)),
           {"another model",
            [](TToolboxLifeSession& s) {
              auto* old = WindowAs<TForm_DPS_Netzteile>(s);
              ASSERT_NE(old, nullptr);
              s.OpenToolbox();
              old->Spannung->setValue(3.0);
              old->Set_Spannung->click();  // a sequence runs when the device is left
              // The sequence must be under way when the device is left, or its end would not be
              // tested.
              s.Pump(400, 100);
              s.Choose("DPS-8003");
              auto* w = WindowAs<TForm_DPS_Netzteile>(s);
              ASSERT_NE(w, nullptr);
              EXPECT_NE(w, old);
              EXPECT_FALSE(w->Protocol()->HasStatus()) << "the new window has read nothing";
              // Label and input field are still blank because the new window takes over nothing
              // from the old one, whose field was set to 3.0 V.
              EXPECT_EQ(w->U_Label->text(), "");
              EXPECT_EQ(w->Spannung->value(), 0.0);
              EXPECT_EQ(w->U_Limit->maximum(), 80);
              ExpectDpsButtons(w, true, "in the new window");
              // Commands that the old window sent before the switch are dropped; from here on the
              // list must stay empty.
              Supply().commands.clear();
              s.Pump(3000, 100);
              EXPECT_TRUE(Supply().commands.empty()) << "the sequence of the device left goes on";
            }},
           ShownWithoutPort(2000)}};
}

// ---- ELV ALC 7000 and ALC 8500: STX command ETX, escaped; one answer for each command.


Bytes ElvRequest(char letter, int channel) { return NormalToELV(Bytes{'\x02', letter, static_cast<char>(channel), '\x03'}); }

// The request is searched for in its escaped form, the one that goes over the line. One hit is
// enough, since a full walk takes many seconds.
bool Alc7000Walks(const Bytes& sent) { return Count(sent, ElvRequest('w', 0)) >= 1; }

TToolboxLifeRow Alc7000Row() {
  return {"ELVALC7000",
          "ELV ALC 7000",
          {},
          [] { return ElvCharger([](const Bytes& c) { return Alc7000Answer(c, true); }); },
          {ShownWithoutPort(11000),  // beyond the answer time-out
           CloseAndReopen(
               [](TToolboxLifeSession& s) {
                 s.Pump(2000, 500);  // the read-out of the pages
                 // A click on a disabled button does nothing in Qt, so the start below would be
                 // lost without a word if the pages were still locked by the read-out.
                 ASSERT_TRUE(s.Control<QTabWidget>("PageControl1")->isEnabled()) << "the read-out did not end";
                 s.Control<QPushButton>("K1_Start")->click();
               },
               Alc7000Walks, 25000,
               [](TToolboxLifeSession& s) {
                 EXPECT_TRUE(s.Control<QTabWidget>("PageControl1")->isEnabled());
                 EXPECT_GT(s.RecordsOf(0), 2) << "the started channel's records";
               },
               1000),
           SameDeviceAgain([](TToolboxLifeSession& s) {
             // Taken before the wait, so that only records the new driver adds make the comparison
             // hold.
             const int before = s.AllRecords();
             s.Pump(25000, 1000);
             EXPECT_GE(Count(s.TakeSent(), ElvRequest('w', 0)), 1u) << "the walk stopped";
             EXPECT_GT(s.AllRecords(), before) << "the new driver records nothing";
           }),
           OtherDeviceCancelled({{}, Alc7000Walks, 25000, {}, 1000}),
           OtherRecordingCancelled({{}, Alc7000Walks, 25000, {}, 1000}),
           DeviceLeft("Testformat Lader", 25000, 1000)}};
}

TForm_ELV_ALC8500_Toolbox* Alc8500(TToolboxLifeSession& s) { return WindowAs<TForm_ELV_ALC8500_Toolbox>(s); }

// A measurement request for the first channel stands for the walk as a whole. The page test uses
// it as well, to make sure that answers did come in while the user was editing.
bool Alc8500Measures(const Bytes& sent) { return Count(sent, ElvRequest('m', 0)) >= 1; }

// Once the reopen step has clicked the recording on, the steps after it need no start of their
// own. DeviceLeft comes last and waits 15 s, longer than the 12 s within which the walk has to
// show itself in the other steps, so silence there means that it ended.
TToolboxLifeRow Alc8500Row() {
  return {"ELVALC8500",
          "ELV ALC 8500",
          {},
          [] { return ElvCharger(Alc8500Answer); },
          {ShownWithoutPort(7000),  // beyond the answer time-out
           CloseAndReopen(
               [](TToolboxLifeSession& s) {
                 s.Pump(2000, 500);  // the first walk
                 ASSERT_NE(Alc8500(s), nullptr);
                 // The device name appears only after the first walk has been answered; recording
                 // is switched on after that.
                 EXPECT_EQ(Alc8500(s)->Label_GeraeteTyp->text(), "ALC 8500 (98)");
                 Alc8500(s)->Channel[0].Mitschneiden->click();
               },
               Alc8500Measures, 12000,
               [](TToolboxLifeSession& s) {
                 EXPECT_GT(s.RecordsOf(0), 2) << "the recorded channel's records";
                 EXPECT_TRUE(Alc8500(s)->Channel[0].Start->isEnabled());
               },
               1000),
           {"answers leave a page alone while the user edits it",
            [](TToolboxLifeSession& s) {
              TForm_ELV_ALC8500_Toolbox* w = Alc8500(s);
              ASSERT_NE(w, nullptr);
              w->PageControl1->setCurrentIndex(2);  // "Kanal 2"
              // Tab 2 belongs to Channel[1], so the page index is one above the channel index.
              TForm_ELV_ALC8500_Toolbox::TChannelPage& k = w->Channel[1];
              // The slot shares ownership of the counter. If an ASSERT leaves the step before the
              // disconnect, the connection outlives this scope and still has a valid counter to
              // write to.
              auto refills = std::make_shared<int>(0);
              // Refilling a combo box removes its rows first, so rowsRemoved catches a refill even
              // when the new list and the selection look the same as before.
              const QMetaObject::Connection counting =
                  QObject::connect(k.Funktion->model(), &QAbstractItemModel::rowsRemoved, w, [refills] { ++*refills; });
              const int function = k.Funktion->currentIndex();
              k.Funktion->showPopup();
              ASSERT_TRUE(k.Funktion->view()->isVisible());
              // Drops earlier requests; the measurement found after the wait must have been sent
              // while the list was open.
              s.TakeSent();
              s.Pump(12000, 1000);
              ASSERT_TRUE(Alc8500Measures(s.TakeSent())) << "no answers came";
              EXPECT_EQ(*refills, 0) << "the function list was filled anew under the open list";
              EXPECT_TRUE(k.Funktion->view()->isVisible()) << "the open list was closed";
              EXPECT_EQ(k.Funktion->currentIndex(), function);
              QObject::disconnect(counting);
              k.Funktion->hidePopup();

              // The capacity emptied to type a new one: the answers leave the field as it is.
              k.Kapazitaet->setFocus();
              // Real key presses put the spin box into the state of an unfinished edit, with empty
              // text and no new value yet; setValue could not produce that.
              QTest::keyClick(k.Kapazitaet, Qt::Key_A, Qt::ControlModifier);
              QTest::keyClick(k.Kapazitaet, Qt::Key_Backspace);
              ASSERT_EQ(k.Kapazitaet->text(), "");
              s.Pump(12000, 1000);
              ASSERT_TRUE(Alc8500Measures(s.TakeSent())) << "no answers came";
              EXPECT_EQ(k.Kapazitaet->text(), "") << "the field being typed was written over";
              QTest::keyClicks(k.Kapazitaet, "1500");
              QTest::keyClick(k.Kapazitaet, Qt::Key_Return);  // the edit ends: the number is taken
              // A further round of answers after the edit has ended: the typed 1500 must outlast
              // it and not be replaced by what the charger reports.
              s.Pump(12000, 1000);
              EXPECT_EQ(k.Kapazitaet->value(), 1500);
              const auto* protocol = ToolboxService<TQXALC8500Protocol>(TQXALC8500Protocol::kType);
              ASSERT_NE(protocol, nullptr);
              // The protocol object is checked besides the field, since the two could differ: the
              // field may show 1500 while the channel data still holds the old capacity.
              EXPECT_EQ(protocol->Channels[1].Kapazitaet, 1500) << "what the user typed is not what a start sends";
            }},
           SameDeviceAgain([](TToolboxLifeSession& s) {
             const int before = s.AllRecords();
             s.Pump(12000, 1000);
             EXPECT_TRUE(Alc8500Measures(s.TakeSent())) << "the walk stopped";
             EXPECT_GT(s.AllRecords(), before) << "the new driver records nothing";
           }),
           OtherDeviceCancelled({{}, Alc8500Measures, 12000, {}, 1000}),
           OtherRecordingCancelled({{}, Alc8500Measures, 12000, {}, 1000}),
           DeviceLeft("Testformat Lader", 15000, 1000)}};
}

std::vector<TToolboxLifeRow> ElvRows() { return {AlmRow(), DpsRow(), Alc7000Row(), Alc8500Row()}; }

}  // namespace

// The name of the row becomes part of the test name, for which googletest accepts only letters,
// digits and underscores, without duplicates. That is why the rows carry names such as ELVALM7010
// next to the device names with spaces.
INSTANTIATE_TEST_SUITE_P(Elv, ToolboxLife, ::testing::ValuesIn(Table(ElvRows)), [](const auto& info) { return info.param.name; });
