// A number typed into a device window or held by the device goes out as such, met as a user meets
// it: the window shown from the device menu, each field clicked into and typed key by key into the
// focused widget, the window's own buttons clicked, the device behind a pseudo-terminal answering
// as it does. Each row is one device (every model of a family where the models differ):
//  - the Pegasus current box records a d,ddd current as typed and names any other text once;
//  - the GMVIS current stepped by Up, PageUp or the wheel lands on a number the record holds;
//  - an Ultra Duo Plus memory dated 0/0 takes the date typed, also a month typed as the 1 shown;
//    the window's own backup of memories beyond the window's limits restores them unchanged;
//  - a C3 or C4 reporting the 0,5 A variant sends nothing of a start asking 1500 mA;
//  - the Akkumatik names a text that is no number and a channel switch that resets values;
//  - an ALC 8500 database entry whose name alone changed goes back with the rest as read.
#include "ALC8500_Toolbox.h"
#include "AkkumatikLines.h"
#include "Akkumatik_Toolbox.h"
#include "DefaultLocale.h"
#include "DevicePeers.h"
#include "DeviceUtils.h"
#include "FakeUdpCharger.h"
#include "GlobalUtils.h"
#include "GmVisCommander_Toolbox.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "MeterTelegrams.h"
#include "NumberFieldWalk.h"
#include "PegasusProfi02_Toolbox.h"
#include "QxrFile.h"
#include "ToolboxLifeFixture.h"
#include "UdpSetup.h"
#include "UdpState.h"
#include "platform/SettingsTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace device_peers;

namespace {

const QLocale kLocales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)};

std::string Joined(const std::vector<std::string>& shown) { return ::testing::PrintToString(shown); }

// The meter sends `frame` and the program records it.
void Measure(TToolboxLifeSession& s, const Bytes& frame) {
  const int before = s.AllRecords();
  s.SendFromDevice(frame);
  EXPECT_TRUE(s.WaitFor([&] { return s.AllRecords() > before; })) << "the frame was not recorded";
}

// ---- Pegasus Profi 02: a frame of four outputs at 4.00 V; each record carries the output's
// current as "d,ddd" behind its direction.

TToolboxLifeRow PegasusRow() {
  return {"PegasusCurrentBox", "Pegasus Profi 02", {}, {}, {{"currents typed into each output's box", [](TToolboxLifeSession& s) {
            auto* w = qobject_cast<TForm_PegasusProfi02_ToolBox*>(s.OpenToolbox());
            ASSERT_NE(w, nullptr);
            s.StartRecording(s.PortName());
            const Bytes frame = meters::ByteList({0xFF, 0xFF, 1, 0x90, 1, 0x90, 1, 0x90, 1, 0x90});
            Measure(s, frame);
            // The current the output's last record carries.
            auto recorded = [](int k) { return LastTextBehind(k - 1, ";  400;", 6).substr(1); };
            struct Case {
              const char* typed;
              const char* recorded;  // null: refused
            } cases[] = {{"2,500", "2,500"}, {"2.500", "2,500"}, {"1,500", "1,500"}, {"2,5", nullptr}, {"0.75", nullptr}};
            for (const QLocale& locale : kLocales) {
              qxtest::TDefaultLocale guard{locale};
              w->setLocale(locale);
              for (int k = 1; k <= 4; ++k)
                for (const Case& c : cases) {
                  SCOPED_TRACE(locale.name().toStdString() + " Kanal " + std::to_string(k) + " " + c.typed);
                  const std::string before = recorded(k);
                  s.TakeMessages();
                  number_walk::Type(w->AmpCombo[static_cast<size_t>(k - 1)], QString::fromLatin1(c.typed));
                  EXPECT_EQ(w->AmpCombo[static_cast<size_t>(k - 1)]->currentText(),
                            QString::fromLatin1(c.typed).replace(QLatin1Char('.'), QLatin1Char(',')))
                      << "a key was dropped or another text completed";
                  number_walk::Press(Qt::Key_Tab);
                  const std::vector<std::string> told = s.TakeMessages();
                  Measure(s, frame);
                  if (c.recorded) {
                    EXPECT_EQ(told, std::vector<std::string>());
                    EXPECT_EQ(recorded(k), c.recorded);
                  } else {
                    ASSERT_EQ(told.size(), 1u) << Joined(told);
                    EXPECT_NE(told[0].find("Kanal " + std::to_string(k)), std::string::npos) << told[0];
                    EXPECT_NE(told[0].find("mitgeführter Stromwert (A)"), std::string::npos) << told[0];
                    EXPECT_EQ(recorded(k), before) << "the records must keep the last current";
                  }
                }
            }
            s.StopRecording();
          }}}};
}

// ---- GMVIS Commander: the record keeps the current as five characters.

TToolboxLifeRow GmvisRow() {
  return {"GmvisCurrentStepped", "GMVIS Commander", {}, {}, {{"Up, PageUp and the wheel from 9.001", [](TToolboxLifeSession& s) {
            auto* w = qobject_cast<TForm_GMVISCommander_ToolBox*>(s.OpenToolbox());
            ASSERT_NE(w, nullptr);
            s.StartRecording(s.PortName());
            const Bytes frame = meters::GmvisFrame(400);
            QDoubleSpinBox* field = w->AmpSpinEdit;
            enum class How { Up, PageUp, Wheel };
            for (const QLocale& locale : kLocales) {
              qxtest::TDefaultLocale guard{locale};
              w->setLocale(locale);
              for (const How how : {How::Up, How::PageUp, How::Wheel}) {
                SCOPED_TRACE(locale.name().toStdString() + (how == How::Up ? " Up" : how == How::PageUp ? " PageUp" : " wheel"));
                number_walk::Type(field, locale.decimalPoint() == QLatin1Char(',') ? "9,001" : "9.001");
                number_walk::Press(Qt::Key_Return);
                ASSERT_DOUBLE_EQ(field->value(), 9.001);
                if (how == How::Wheel) {
                  const QPointF at = field->rect().center();
                  QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                    Qt::NoScrollPhase, false);
                  QCoreApplication::sendEvent(field, &wheel);
                } else {
                  number_walk::Press(how == How::Up ? Qt::Key_Up : Qt::Key_PageUp);
                }
                EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
                const double shown = field->value();
                EXPECT_GT(shown, 9.001) << "no step";
                Measure(s, frame);
                const std::string amp = LastTextBehind(0, frame + ";", 5);
                ASSERT_FALSE(amp.empty());
                EXPECT_NEAR(StrToFloatTolerant(amp), shown, 1e-9) << "the field shows " << field->text().toStdString()
                                                                   << ", the record holds \"" << amp << "\"";
              }
            }
            s.StopRecording();
          }}}};
}

// ---- Ultra Duo Plus: the charger behind the port, its memories and user setup kept.

struct TUdpCharger {
  std::unique_ptr<TFakeUdpCharger> c;
};

TToolboxPeer UdpPeer(std::shared_ptr<TUdpCharger> charger, uint8_t type, std::function<void(TFakeUdpCharger&)> hold) {
  charger->c = std::make_unique<TFakeUdpCharger>(type);
  hold(*charger->c);
  // The 500 ms after the opening frame handle no bytes on the fake clock: left unanswered.
  charger->c->override = [](const Bytes& payload, TFakeSerialPeer::Answers& answers) {
    if (payload != "A700") return false;
    answers.clear();
    return true;
  };
  return [charger](Bytes& pending) {
    Bytes out;
    for (size_t cr; (cr = pending.find('\r')) != Bytes::npos;) {
      const Bytes frame = pending.substr(0, cr + 1);
      pending.erase(0, cr + 1);
      for (const TFakeSerialPeer::Answer& a : charger->c->Answer(frame)) out += a.chunk;
    }
    return out;
  };
}

void UdpIdle(TToolboxLifeSession& s) {
  EXPECT_TRUE(s.WaitFor([] { return !UdpState().OperationRunning(); }, 60000)) << "the operation did not end";
  s.Settle();
}

// A memory setup with group `g` (0-based) set to `value`.
Bytes WithGroup(Bytes setup, size_t g, unsigned value) { return setup.replace(4 * g, 4, TFakeUdpCharger::Hex4(value)); }

// Memory 1 dated 0/0/0: the window shows year 0, month 1, day 1. Typed year 24, month 1 and day 15,
// each ended with Enter, the charger holds 24/1/15 and every other group as it held it.
TToolboxLifeRow UdpDateRow(uint8_t type) {
  auto charger = std::make_shared<TUdpCharger>();
  const std::string device = DeviceTypeToName(type);
  return {"UdpDate" + std::to_string(type), device, {}, [charger, type] {
            return UdpPeer(charger, type, [](TFakeUdpCharger& c) {
              for (size_t g : {3, 4, 5}) c.memories[0].Setup = WithGroup(c.memories[0].Setup, g, 0);
            });
          },
          {{"a date typed as shown", [charger](TToolboxLifeSession& s) {
             auto* w = qobject_cast<TForm_UDP_Toolbox*>(s.OpenToolbox());
             ASSERT_NE(w, nullptr);
             number_walk::Click(w->ReadSettings);
             UdpIdle(s);
             ASSERT_EQ(w->MemoryCombo->currentIndex(), 0);
             auto* month = qobject_cast<QSpinBox*>(w->MemInspector->Editor("Mode1_05"));
             ASSERT_NE(month, nullptr);
             number_walk::BringForward(month);
             EXPECT_EQ(month->value(), 1) << "month 0 is shown as the least the field takes";
             const Bytes held = charger->c->memories[0].Setup;
             for (const auto& [key, text] : {std::pair{"Mode1_04", "24"}, std::pair{"Mode1_05", "1"}, std::pair{"Mode1_06", "15"}}) {
               auto* field = qobject_cast<QSpinBox*>(w->MemInspector->Editor(key));
               ASSERT_NE(field, nullptr);
               number_walk::BringForward(field);
               number_walk::Type(field, QString::fromLatin1(text));
               number_walk::Press(Qt::Key_Return);
             }
             EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
             number_walk::Click(w->WriteSettings);
             UdpIdle(s);
             Bytes expected = held;
             expected = WithGroup(expected, 3, 24);
             expected = WithGroup(expected, 4, 1);
             expected = WithGroup(expected, 5, 15);
             EXPECT_EQ(charger->c->memories[0].Setup, expected);
           }}}};
}

// Memories holding 1500 charge cycles, battery type 6 and a flag of 2 (beyond the window's
// limits, as a charger holds them): the window's backup restores them unchanged.
TToolboxLifeRow UdpBackupRow(uint8_t type) {
  auto charger = std::make_shared<TUdpCharger>();
  const std::string device = DeviceTypeToName(type);
  return {"UdpBackup" + std::to_string(type), device, {}, [charger, type] {
            return UdpPeer(charger, type, [](TFakeUdpCharger& c) {
              for (size_t m : {0, 7}) {
                Bytes& setup = c.memories[m].Setup;
                setup = WithGroup(setup, 0, 6);      // battery type beyond the list
                setup = WithGroup(setup, 16, 2);     // "Fast Limit Check" 2
                setup = WithGroup(setup, 27, 1500);  // total charge cycles beyond 999
              }
            });
          },
          {{"backup and restore", [charger](TToolboxLifeSession& s) {
             auto* w = qobject_cast<TForm_UDP_Toolbox*>(s.OpenToolbox());
             ASSERT_NE(w, nullptr);
             std::vector<TFakeUdpCharger::Memory> before = charger->c->memories;
             const std::string file = (s.root / "UdpBackup.xml").string();
             s.host.fileAnswers = {file};
             number_walk::Click(w->DumpCreate);
             UdpIdle(s);
             // The charger's memories emptied meanwhile: the restore writes the backup back.
             for (TFakeUdpCharger::Memory& m : charger->c->memories) m.Setup = Bytes(m.Setup.size(), '0');
             s.host.fileAnswers = {file};
             s.TakeMessages();
             number_walk::Click(w->DumpRecover);
             UdpIdle(s);
             s.host.fileAnswers.clear();
             EXPECT_EQ(s.TakeMessages(), std::vector<std::string>()) << "the restore was refused";
             for (size_t m = 0; m < before.size(); ++m) {
               SCOPED_TRACE("memory " + std::to_string(m + 1));
               EXPECT_EQ(charger->c->memories[m].Setup, before[m].Setup);
               EXPECT_EQ(charger->c->memories[m].Step, before[m].Step);
               EXPECT_EQ(charger->c->memories[m].Name, before[m].Name);
             }
           }}}};
}

// ---- Htronic Akkumaster C3 and C4 reporting the 0,5 A variant: 1500 mA typed before any press
// (the variant still unknown) is named after the version request, and nothing else goes out.

TToolboxLifeRow HalfAmpereRow(const std::string& name, const std::string& device) {
  return {name, device, {}, [] { return AkkumasterPeer(0); },
          {{"1500 mA typed before the first press", [](TToolboxLifeSession& s) {
             s.StartRecording(s.PortName());
             s.Pump(500, 250);
             auto* w = qobject_cast<TForm_HtronicAkkumaster_ToolBox*>(s.OpenToolbox());
             ASSERT_NE(w, nullptr);
             s.TakeSent();
             s.TakeMessages();
             TForm_HtronicAkkumaster_ToolBox::ChannelPage& p = w->Page(0);
             number_walk::Type(p.Ladestrom, "1500");
             number_walk::Click(p.StartStop);  // "Daten aufzeichnen", the edit still open
             s.Pump(2000, 250);
             std::vector<Bytes> writes = AkkumasterWrites(s.TakeSent());
             EXPECT_EQ(writes, std::vector<Bytes>{Bytes(1, '\x16')}) << "something went out after the version request";
             const std::vector<std::string> told = s.TakeMessages();
             ASSERT_EQ(told.size(), 1u) << Joined(told);
             EXPECT_NE(told[0].find("Ladestrom (mA)"), std::string::npos) << told[0];
             EXPECT_NE(told[0].find("1500"), std::string::npos) << told[0];
             EXPECT_NE(told[0].find("Es wurde nichts gesendet."), std::string::npos) << told[0];
             EXPECT_FALSE(p.StartStop->isChecked());
             EXPECT_EQ(p.Ladestrom->value(), 500);
             // The variant known, 1500 typed is named by the field when its edit ends.
             number_walk::Type(p.Ladestrom, "1500");
             number_walk::Press(Qt::Key_Return);
             const std::vector<std::string> field = s.TakeMessages();
             ASSERT_EQ(field.size(), 1u) << Joined(field);
             EXPECT_NE(field[0].find("500"), std::string::npos) << field[0];
             EXPECT_EQ(p.Ladestrom->value(), 500);
             // The next press writes what the page shows.
             number_walk::Click(p.StartStop);
             s.Pump(2000, 250);
             writes = AkkumasterWrites(s.TakeSent());
             bool written = false;
             for (const Bytes& b : writes)
               if ((static_cast<uint8_t>(b[0]) & 0x3F) == 0x14) written = static_cast<uint8_t>(b[9]) * 256 + static_cast<uint8_t>(b[10]) == 500;
             EXPECT_TRUE(written) << ::testing::PrintToString(writes);
             number_walk::Click(p.StartStop);
             s.Pump(1000, 250);
           }}}};
}

// ---- Akkumatik

TForm_Akkumatik_Toolbox* AkkumatikShown(TToolboxLifeSession& s) {
  auto* w = qobject_cast<TForm_Akkumatik_Toolbox*>(s.OpenToolbox());
  if (!w) return nullptr;
  s.SetChatter([n = 0]() mutable { return AkkumatikLine122('1', ++n); });
  s.Pump(1000, 100);
  s.SetChatter({});
  return w;
}

TToolboxLifeRow AkkumatikRow() {
  return {"Akkumatik", "Akkumatik", {}, AkkumatikCharger,
          {{"a text that is no number", [](TToolboxLifeSession& s) {
              TForm_Akkumatik_Toolbox* w = AkkumatikShown(s);
              ASSERT_NE(w, nullptr);
              ASSERT_TRUE(w->Button_Uebertragen->isEnabled()) << "no remote control";
              number_walk::Click(w->FB_Kanal1);
              s.TakeSent();
              s.TakeMessages();
              for (const QLocale& locale : kLocales) {
                qxtest::TDefaultLocale guard{locale};
                w->setLocale(locale);
                const int before = w->FB_Kapazitaet->value();
                for (const char* typed : {"2,2", "1.5", "-5"}) {
                  SCOPED_TRACE(locale.name().toStdString() + " " + typed);
                  number_walk::Type(w->FB_Kapazitaet, QString::fromLatin1(typed));
                  EXPECT_EQ(number_walk::Bare(w->FB_Kapazitaet), QString::fromLatin1(typed)) << "a key was dropped";
                  number_walk::Click(w->Button_Uebertragen);
                  s.Pump(500, 100);
                  EXPECT_EQ(AkkumatikSetting(s.TakeSent()), Bytes()) << "a setting went out";
                  const std::vector<std::string> told = s.TakeMessages();
                  ASSERT_EQ(told.size(), 1u) << Joined(told);
                  EXPECT_NE(told[0].find("Kapazität (mAh)"), std::string::npos) << told[0];
                  EXPECT_NE(told[0].find(typed), std::string::npos) << told[0];
                  EXPECT_NE(told[0].find("Es wurde nichts gesendet."), std::string::npos) << told[0];
                  EXPECT_EQ(w->FB_Kapazitaet->value(), before);
                }
              }
              // In German grouping "2.200" is 2200.
              qxtest::TDefaultLocale german{kLocales[1]};
              w->setLocale(kLocales[1]);
              number_walk::Type(w->FB_Kapazitaet, "2.200");
              number_walk::Click(w->Button_Uebertragen);
              s.Pump(500, 100);
              const Bytes setting = AkkumatikSetting(s.TakeSent());
              ASSERT_EQ(setting.size(), 34u) << "nothing went out";
              EXPECT_EQ(AkkumatikWord(setting, 14), 2200);
              EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            }},
           {"a channel switch that resets the program and the cycles", [](TToolboxLifeSession& s) {
              TForm_Akkumatik_Toolbox* w = qobject_cast<TForm_Akkumatik_Toolbox*>(s.Window());
              ASSERT_NE(w, nullptr);
              number_walk::Click(w->FB_Kanal1);
              number_walk::ChooseEntry(w->FB_Programm, 2);  // "E+L"
              ASSERT_TRUE(w->FB_Zyklenzahl->isEnabled());
              number_walk::Type(w->FB_Zyklenzahl, "5");
              number_walk::Press(Qt::Key_Return);
              ASSERT_EQ(w->Remote().Fields.Zyklenzahl, 5);
              s.TakeMessages();
              number_walk::Click(w->FB_Kanal2);
              const std::vector<std::string> told = s.TakeMessages();
              ASSERT_EQ(told.size(), 1u) << Joined(told);
              EXPECT_NE(told[0].find("\"Programm\": E+L wurde zu LADEN."), std::string::npos) << told[0];
              EXPECT_NE(told[0].find("\"Zyklen\": 5 wurde zu 1."), std::string::npos) << told[0];
            }}}};
}

// ---- ELV ALC 8500: only the name of the entry beyond the page's limits and units changed.

TToolboxLifeRow Alc8500Row() {
  auto charger = std::make_shared<std::shared_ptr<TAlc8500Keeper>>();
  return {"Alc8500Database", "ELV ALC 8500", {}, [charger] {
            *charger = std::make_shared<TAlc8500Keeper>();
            return ElvCharger([c = *charger](const Bytes& command) { return c->Answer(command); });
          },
          {{"a new name taken over and written", [charger](TToolboxLifeSession& s) {
             auto* w = qobject_cast<TForm_ELV_ALC8500_Toolbox*>(s.OpenToolbox());
             ASSERT_NE(w, nullptr);
             s.Pump(8000, 2000);
             number_walk::Click(w->Button_ReadDB);
             s.Pump(30000, 1000);
             ASSERT_EQ(w->DBCombo->count(), 40) << "the database was not read";
             const std::map<Bytes, Bytes> read = (*charger)->held;
             // Taken over unchanged: nothing changes.
             number_walk::ChooseEntry(w->DBCombo, 0);
             number_walk::Click(w->Button_UseSettingsForDB);
             number_walk::Type(w->DB_Name, "Lipo 3s");
             number_walk::Click(w->Button_UseSettingsForDB);
             EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
             number_walk::Click(w->Button_WriteDB);
             s.Pump(45000, 3000);
             EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
             for (const auto& [key, data] : read) {
               if (key.empty() || key[0] != 'd') continue;
               const int entry = static_cast<uint8_t>(key[1]);
               SCOPED_TRACE("entry " + std::to_string(entry + 1));
               const Bytes now = (*charger)->held[key];
               if (entry == 0) {
                 EXPECT_EQ(now.substr(0, 9), "Lipo 3s  ");
                 EXPECT_EQ(now.substr(9), data.substr(9)) << "24 cells, 1500 mA, 6000 mA, 2500.5 mAh, 90 s as held";
               } else {
                 EXPECT_EQ(now, data) << "an entry nobody changed goes back as read";
               }
             }
           }}}};
}

class DeviceNumbers : public TToolboxLifeSession {};

}  // namespace

TEST_P(DeviceNumbers, WhatIsTypedOrHeldGoesOut) {
  RunSteps();
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceNumbers,
                         ::testing::ValuesIn(std::vector<TToolboxLifeRow>{
                             PegasusRow(), GmvisRow(), UdpDateRow(92), UdpDateRow(143), UdpDateRow(63), UdpDateRow(144),
                             UdpBackupRow(143), UdpBackupRow(144), HalfAmpereRow("C3HalfAmpere", "Htronic Akkumaster C3"),
                             HalfAmpereRow("C4HalfAmpere", "Htronic Akkumaster C4"), AkkumatikRow(), Alc8500Row()}),
                         [](const auto& info) { return info.param.name; });
