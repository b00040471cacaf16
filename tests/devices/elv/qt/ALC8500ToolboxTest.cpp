// The ALC 8500 toolbox window over its Qt-free protocol: the pages, the channel page rules
// (type, presets, function), a start that goes out to a scripted charger, the status and logger
// pages following the answers, the parameter page showing and writing back what was read, a
// charge that stays one data set over a measurement answered without data.
// QX_SCREENSHOT_DIR set: the window is saved as a PNG.
#include "ALC8500.h"
#include "ALC8500_Protocol.h"
#include "ALC8500_Toolbox.h"
#include "DeviceUtils.h"
#include "ElvDevices.h"
#include "ElvLink.h"
#include "FakeSerialPeer.h"
#include "NumberFieldWalk.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ReceiveHarness.h"
#include "Session.h"
#include "SysUtils.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

Bytes W(int v) { return Bytes{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}

struct Rig {
  TFakeHost host;
  std::string file;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXALC8500Protocol> protocol;
  std::vector<std::string> sent;
  char state = 0;  // charge state the charger reports
  std::function<Bytes(const std::string&)> extra;  // answers before the defaults
  Rig() {
    SetHost(&host);
    file = (std::filesystem::temp_directory_path() / ("qx_alc8500form_" + std::to_string(::getpid()) + ".xml")).string();
    SettingsFile = std::make_unique<TOmniXML_INI>(file, "Quorvix_Settings");
    FormatSettings().DecimalSeparator = ',';
    rx = std::make_unique<TQXReceiveHarness>(45);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      const Bytes f = ELVToNormal(w);
      const std::string c = f.substr(1, f.size() - 2);
      sent.push_back(c);
      Bytes a = extra ? extra(c) : Bytes();
      if (!a.empty()) return TFakeSerialPeer::Answers{{NormalToELV(a)}};
      switch (c[0]) {
        case 'u': a = Bytes("\x02ub 2.10   xx0012345678\x03"); break;
        case 't': a = Bytes("\x02t") + W(2350) + W(3000) + W(3100) + "\x03"; break;
        case 'a': a = Bytes("\x02" "a") + c[1] + state + "\x03"; break;
        case 'm': a = Bytes("\x02m") + c[1] + W(12000) + W(10000) + W(0) + W(5000) + "\x03"; break;
        default: a = Bytes("\x02") + c[0] + "\x03"; break;
      }
      return TFakeSerialPeer::Answers{{NormalToELV(a)}};
    };
    SetToolboxPort(peer.get());
    protocol = std::make_unique<TQXALC8500Protocol>(ActiveSession(), host);
    RegisterToolboxProtocol(45, protocol.get());
  }
  ~Rig() {
    UnregisterToolboxProtocol(45, protocol.get());
    SetToolboxPort(nullptr);
    peer.reset();
    rx.reset();
    protocol.reset();
    FormatSettings().DecimalSeparator = '.';
    SetHost(nullptr);
    SettingsFile.reset();
    std::remove(file.c_str());
  }
};

TEST(ALC8500Form, PagesRulesAndAStartedChannel) {
  Rig rig;
  ActiveSession().State().PortStatus = 2;
  QWidget owner;
  auto* f = new TForm_ELV_ALC8500_Toolbox(&owner, ActiveSession(), rig.protocol.get());
  const char* pages[] = {"Stati", "Kanal 1", "Kanal 2", "Kanal 3", "Kanal 4", "Akku Datenbank", "Geräteparameter", "Datenlogger"};
  ASSERT_EQ(f->PageControl1->count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f->PageControl1->tabText(i), QString::fromUtf8(pages[i]));
  // Defaults: channels 1, 2 LiPo "Entladen" 11,1 V; channels 3, 4 NiCD "Laden" 4,8 V.
  auto& k1 = f->Channel[0];
  auto& k3 = f->Channel[2];
  EXPECT_TRUE(k1.Typ[atLiPo]->isChecked());
  EXPECT_EQ(k1.Funktion->currentText(), "Entladen");
  EXPECT_EQ(k1.Nennspannung->text(), "11,1 V");
  EXPECT_EQ(k3.Nennspannung->text(), "4,8 V");
  EXPECT_EQ(k3.Funktion->currentText(), "Laden");

  // Presets: 2C of 2000 mAh is 1000 mA on channel 3 (capped), 4000 mA on channel 1.
  k3.Kapazitaet->setValue(2000);
  k3.PreLadestrom->setCurrentIndex(2);
  emit k3.PreLadestrom->activated(2);
  EXPECT_EQ(k3.Ladestrom->value(), 1000);
  EXPECT_EQ(k3.PreLadestrom->currentIndex(), 2);
  k1.Kapazitaet->setValue(2000);
  k1.PreLadestrom->setCurrentIndex(2);
  emit k1.PreLadestrom->activated(2);
  EXPECT_EQ(k1.Ladestrom->value(), 4000);
  k1.Ladestrom->setValue(3000);  // typing sets the preset back
  EXPECT_EQ(k1.PreLadestrom->currentIndex(), 0);

  // NiMH with "Zyklen" to LiPo: "Laden" is chosen; channel 2's activator only for PB.
  k1.Typ[atNiMH]->setChecked(true);
  k1.Funktion->setCurrentIndex(6);
  k1.Typ[atLiPo]->setChecked(true);
  EXPECT_EQ(k1.Funktion->count(), 4);
  EXPECT_EQ(k1.Funktion->currentIndex(), 0);
  auto& k2 = f->Channel[1];
  k2.Typ[atPB]->setChecked(true);
  EXPECT_TRUE(k2.Aktivator->isEnabled());
  k2.Aktivator->setChecked(true);
  k2.Typ[atNiMH]->setChecked(true);
  EXPECT_FALSE(k2.Aktivator->isEnabled());
  EXPECT_FALSE(k2.Aktivator->isChecked());
  k1.Funktion->setCurrentIndex(3);
  EXPECT_FALSE(k1.Formierstrom->isEnabled());

  // Shown: the first walk fills the status page.
  f->Show();
  rig.host.Advance(1000);
  EXPECT_EQ(f->Label_GeraeteTyp->text(), "ALC 8500 (98)");
  EXPECT_EQ(f->K1_Status_Temperatur->text(), "23,50 °C");
  EXPECT_TRUE(f->Param_Write->isEnabled() == false);  // no "g" answer yet
  EXPECT_TRUE(f->Channel[0].Typ[atLiFePO]->isEnabled());  // firmware 2

  // Start channel 1 (confirmed): "P" with the page's values, then the measurements.
  rig.sent.clear();
  rig.state = 60;
  rig.host.answers.push_back(mrYes);
  k1.Start->click();
  EXPECT_FALSE(k1.Settings->isEnabled());
  rig.host.Advance(1000);
  ASSERT_GE(rig.sent.size(), 2u);
  EXPECT_EQ(rig.sent[1].substr(0, 3), Bytes("P\x00\x28", 3));
  EXPECT_EQ(rig.sent[1][3], static_cast<char>(atLiPo));
  EXPECT_EQ(rig.sent.back(), Bytes("m\x00", 2));
  EXPECT_EQ(f->StatusValues[0][0]->text(), "12,00 V");
  EXPECT_EQ(f->Channel[0].Status->text(), "K1 Status : Laden");
  k1.Stop->click();
  EXPECT_TRUE(k1.Settings->isEnabled());

  f->resize(520, 640);
  f->PageControl1->setCurrentIndex(1);
  SaveWindowShot(f, "ALC8500Toolbox");
  f->CloseRelease();
  QApplication::processEvents();
  ActiveSession().State().PortStatus = 0;
}

// The charger's device parameters as its "g", "h" and "j" answers carry them.
Bytes ParamAnswer(char letter, int lcd = 9) {
  Bytes a = Bytes("\x02") + letter;
  if (letter == 'g') {
    for (int mv : {950, 1050, 2950, 3050, 1850}) a += W(mv);
    a += B({12, 13, 14, 15, 6, 7, 8, 9, 10, 41, 21});  // cycles, forming, pauses, -dU limits
  } else if (letter == 'h') {
    for (int mv : {1500, 1500, 1500, 1500, 4050, 4000, 4150, 4100, 2400, 2270, 0x1234}) a += W(mv);
  } else {
    a += W(2400) + B({11}) + W(3650) + W(3500) + B({0x55, 0x66, lcd});  // the two further bytes, LCD contrast
  }
  return a + "\x03";
}

// The parameter page shows what the charger answered, and an edit of one value leaves every other
// value read as it came: "Setzen" writes them back unchanged.
TEST(ALC8500Form, ParameterPageShowsTheReadValuesAndAnEditKeepsTheOthers) {
  Rig rig;
  rig.extra = [](const std::string& c) { return c.size() == 1 && std::string("ghj").find(c[0]) != std::string::npos ? ParamAnswer(c[0]) : Bytes(); };
  ActiveSession().State().PortStatus = 2;
  QWidget owner;
  auto* f = new TForm_ELV_ALC8500_Toolbox(&owner, ActiveSession(), rig.protocol.get());
  f->PageControl1->setCurrentIndex(6);  // "Geräteparameter", LiPo chosen
  ASSERT_TRUE(f->Param_Select[atLiPo]->isChecked());
  f->Show();
  rig.host.Advance(1000);
  ASSERT_TRUE(f->Param_Write->isEnabled());
  EXPECT_EQ(f->Param_ESS_Value->text(), "3050 mV");
  EXPECT_EQ(f->Param_ESS_Set->value(), 3050);
  EXPECT_EQ(f->Param_LS_Value->text(), "4150 mV");
  EXPECT_EQ(f->Param_ES_Set->value(), 4100);
  EXPECT_EQ(f->Param_VP_Value->value(), 9);
  EXPECT_EQ(f->Param_LCDKontrast_Value->value(), 9);

  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  number_walk::Type(f->Param_VP_Value, "20");
  number_walk::Press(Qt::Key_Return);
  rig.sent.clear();
  f->Param_Write->click();
  rig.host.Advance(1000);
  std::map<char, std::string> written;
  for (const auto& c : rig.sent) written[c[0]] = c.substr(1);
  EXPECT_EQ(written['G'], W(950) + W(1050) + W(2950) + W(3050) + W(1850) + B({12, 13, 14, 15, 6, 7, 8, 20, 10, 41, 21}));
  EXPECT_EQ(written['H'], W(1500) + W(1500) + W(1500) + W(1500) + W(4050) + W(4000) + W(4150) + W(4100) + W(2400) +
                              W(2270) + W(0x1234));
  EXPECT_EQ(written['J'], W(2400) + B({11}) + W(3650) + W(3500) + B({0x55, 0x66, 9}));

  // Another type shows its own values read.
  f->Param_Select[atNiMH]->setChecked(true);
  EXPECT_EQ(f->Param_ESS_Value->text(), "1050 mV");
  EXPECT_EQ(f->Param_LEEG_Value->text(), "0,21 % -dU");
  EXPECT_EQ(f->Param_ZZ_Value->value(), 13);
  f->CloseRelease();
  QApplication::processEvents();
  ActiveSession().State().PortStatus = 0;
}

// The charger holds an LCD contrast of 20, beyond the field's 0..15: the field shows 15, and a write
// after another value was edited sends the charger's 20 back, not the 15 shown. The 15 typed (the
// number shown) is the user's and goes out.
TEST(ALC8500Form, AValueHeldBeyondItsFieldGoesBackAsTheChargerHoldsIt) {
  Rig rig;
  rig.extra = [](const std::string& c) {
    return c.size() == 1 && std::string("ghj").find(c[0]) != std::string::npos ? ParamAnswer(c[0], 20) : Bytes();
  };
  ActiveSession().State().PortStatus = 2;
  QWidget owner;
  auto* f = new TForm_ELV_ALC8500_Toolbox(&owner, ActiveSession(), rig.protocol.get());
  f->PageControl1->setCurrentIndex(6);
  f->Show();
  rig.host.Advance(1000);
  ASSERT_TRUE(f->Param_Write->isEnabled());
  EXPECT_EQ(f->Param_LCDKontrast_Value->value(), 15);
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  number_walk::Type(f->Param_VP_Value, "20");
  number_walk::Press(Qt::Key_Return);
  rig.sent.clear();
  f->Param_Write->click();
  rig.host.Advance(1000);
  std::map<char, std::string> written;
  for (const auto& c : rig.sent) written[c[0]] = c.substr(1);
  EXPECT_EQ(written['J'], W(2400) + B({11}) + W(3650) + W(3500) + B({0x55, 0x66, 20}));
  EXPECT_EQ(written['G'], W(950) + W(1050) + W(2950) + W(3050) + W(1850) + B({12, 13, 14, 15, 6, 7, 8, 20, 10, 41, 21}));
  number_walk::Type(f->Param_LCDKontrast_Value, "15");
  number_walk::Press(Qt::Key_Tab);
  rig.sent.clear();
  f->Param_Write->click();
  rig.host.Advance(1000);
  for (const auto& c : rig.sent) written[c[0]] = c.substr(1);
  EXPECT_EQ(written['J'], W(2400) + B({11}) + W(3650) + W(3500) + B({0x55, 0x66, 15}));
  f->CloseRelease();
  QApplication::processEvents();
  ActiveSession().State().PortStatus = 0;
}

// A "p" answer that changes what the charger holds for channel 2 rewrites its page, but not the
// capacity the user has emptied to type a new one; what is typed then is what a start sends.
TEST(ALC8500Form, AnAnswerRewritesAChannelPageButNotTheFieldBeingTyped) {
  Rig rig;
  // Channel 2 holds NiMH, 6 cells, 500 mA discharge, 1000 mA charge, 2500 mAh, "Laden", 200 mA
  // forming, 10 minutes pause.
  rig.extra = [](const std::string& c) {
    if (c[0] != 'p' || c[1] != 1) return Bytes();
    return Bytes("\x02p\x01", 3) + B({0, atNiMH, 6}) + W(5000) + W(10000) + W(2500 * 10000 >> 16) +
           W((2500 * 10000) & 0xFFFF) + B({1}) + W(2000) + W(600) + B({0}) + W(0) + "\x03";
  };
  ActiveSession().State().PortStatus = 2;
  QWidget owner;
  auto* f = new TForm_ELV_ALC8500_Toolbox(&owner, ActiveSession(), rig.protocol.get());
  f->Show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  rig.host.Advance(1000);
  f->PageControl1->setCurrentIndex(2);  // "Kanal 2"
  TForm_ELV_ALC8500_Toolbox::TChannelPage& k = f->Channel[1];
  k.Kapazitaet->setFocus();
  ASSERT_TRUE(k.Kapazitaet->hasFocus());
  QTest::keyClick(k.Kapazitaet, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(k.Kapazitaet, Qt::Key_Backspace);
  ASSERT_EQ(k.Kapazitaet->text().toStdString(), "");

  k.Mitschneiden->click();  // asks for the channel's parameters
  rig.host.Advance(1000);
  ASSERT_EQ(rig.protocol->Channels[1].Kapazitaet, 2500) << "no answer came";
  EXPECT_TRUE(k.Typ[atNiMH]->isChecked());
  EXPECT_EQ(k.Zellenzahl->value(), 6);
  EXPECT_EQ(k.Ladestrom->value(), 1000);
  EXPECT_EQ(k.PauseLE->value(), 10);
  EXPECT_EQ(k.Kapazitaet->text().toStdString(), "") << "the field being typed was written over";
  rig.host.Advance(10000);  // the next walk's answers
  EXPECT_EQ(k.Kapazitaet->text().toStdString(), "");

  QTest::keyClicks(k.Kapazitaet, "1500");
  EXPECT_EQ(rig.protocol->Channels[1].Kapazitaet, 2500) << "taken before the edit ended";
  QTest::keyClick(k.Kapazitaet, Qt::Key_Return);
  EXPECT_EQ(rig.protocol->Channels[1].Kapazitaet, 1500);
  EXPECT_EQ(rig.protocol->Channels[1].Zellenzahl, 6);
  // Leaving the field keeps it; the page shows what the charger would be sent.
  f->PageControl1->setFocus();
  rig.host.Advance(10000);
  EXPECT_EQ(k.Kapazitaet->value(), 1500);
  k.Stop->click();
  f->CloseRelease();
  QApplication::processEvents();
  ActiveSession().State().PortStatus = 0;
}

// "Setzen" and the logger group after the window was closed: answers of any other kind leave them
// disabled; "Setzen" comes back with a "g" answer, the group when the logger is queried.
TEST(ALC8500Form, SetzenAndTheLoggerGroupWaitForTheirOwnAnswerAfterAClose) {
  Rig rig;
  rig.extra = [](const std::string& c) {
    if (c.size() == 1 && std::string("ghj").find(c[0]) != std::string::npos) return ParamAnswer(c[0]);
    if (c[0] == 'i') return Bytes("\x02i") + c[1] + Bytes(24, '\xFF') + "\x03";  // no data set logged
    return Bytes();
  };
  ActiveSession().State().PortStatus = 2;
  QWidget owner;
  auto* f = new TForm_ELV_ALC8500_Toolbox(&owner, ActiveSession(), rig.protocol.get());
  f->Show();
  rig.host.Advance(1000);
  f->Logger_Abfragen->click();
  rig.host.Advance(1000);
  ASSERT_TRUE(f->Param_Write->isEnabled());
  ASSERT_TRUE(f->Logger_DS_Group->isEnabled());
  // Recording channel 1 keeps the charger answering while the window is closed.
  f->Channel[0].Mitschneiden->click();
  rig.host.Advance(1000);
  f->ButtonSchliessen->click();
  ASSERT_FALSE(f->isVisible());
  EXPECT_FALSE(f->Param_Write->isEnabled());
  EXPECT_FALSE(f->Logger_DS_Group->isEnabled());

  const struct {
    const char* name;
    QWidget* control;
    QPushButton* action;  // the action that enables it again (its answer or the query itself)
  } rows[] = {{"Setzen: \"Abrufen\", answered by \"g\"", f->Param_Write, f->Param_Read},
              {"logger group: \"Logger abfragen (alle Kanäle)\"", f->Logger_DS_Group, f->Logger_Abfragen}};
  rig.sent.clear();
  rig.host.Advance(12000);  // a walk of the repeat timer: states, temperature, measurement
  ASSERT_TRUE(std::find(rig.sent.begin(), rig.sent.end(), std::string("m\x00", 2)) != rig.sent.end()) << "no answers came";
  for (const auto& r : rows) EXPECT_FALSE(r.control->isEnabled()) << r.name << ": enabled by another answer";
  for (size_t i = 0; i < std::size(rows); ++i) {
    rows[i].action->click();
    rig.host.Advance(12000);  // a channel records: the next walk takes the request
    EXPECT_TRUE(rows[i].control->isEnabled()) << rows[i].name;
    for (size_t k = i + 1; k < std::size(rows); ++k)
      EXPECT_FALSE(rows[k].control->isEnabled()) << rows[k].name << ": enabled by the answers to " << rows[i].name;
  }
  f->Channel[0].Stop->click();
  f->CloseRelease();
  QApplication::processEvents();
  ActiveSession().State().PortStatus = 0;
}

// A running charge whose measurement request is once answered without data stays one data set:
// the previous measurement stands in and the charge time goes on.
TEST(ALC8500Form, AMeasurementAnsweredWithoutDataKeepsTheChargeInOneDataSet) {
  Rig rig;
  int measurements = 0;
  rig.extra = [&](const std::string& c) { return c[0] == 'm' && ++measurements == 2 ? Bytes("\x02\x04\x03") : Bytes(); };
  ActiveSession().State().PortStatus = 2;
  QWidget owner;
  auto* f = new TForm_ELV_ALC8500_Toolbox(&owner, ActiveSession(), rig.protocol.get());
  f->Show();
  rig.host.Advance(1000);
  rig.state = 60;  // charging from the start on
  rig.host.answers.push_back(mrYes);
  f->Channel[0].Start->click();
  rig.host.Advance(1000);
  for (int walk = 0; walk < 3; ++walk) rig.host.Advance(10000);
  ASSERT_EQ(measurements, 4);
  const auto sets = rig.rx->DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  const auto rows = rig.rx->Draw(sets[0], ActiveSession().Device()->TimeStep_ms);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_DOUBLE_EQ(rows[i][0] - rows[0][0], 10.0 * static_cast<double>(i)) << i;
    EXPECT_DOUBLE_EQ(rows[i][1], 12.0) << i;
  }
  f->Channel[0].Stop->click();
  f->CloseRelease();
  QApplication::processEvents();
  ActiveSession().State().PortStatus = 0;
}

}  // namespace

// The battery database through its page: "Datenbank schreiben" before the database was read sends
// nothing and says so; a name read with a Latin-1 letter (FCh) goes back with its byte when only
// the capacity changed; a typed name goes out as one byte per character, nine of them; a name with
// a character the charger cannot keep is refused, naming it, and nothing of that entry is taken.
TEST(ALC8500Form, TheDatabaseWritesOnlyWhatWasReadAndNamesAsTheirLatin1Bytes) {
  Rig rig;
  rig.extra = [](const std::string& c) {
    if (c.size() != 2 || c[0] != 'd') return Bytes();
    const int i = static_cast<uint8_t>(c[1]);
    const Bytes name = i == 3 ? Bytes("M\xFCller   ") : Bytes("Akku" + std::to_string(i) + "    ").substr(0, 9);
    return B({0x02, 'd', i}) + name + B({1, 4, 0, 0, 0x4E, 0x20}) + W(50) + W(100) + W(600) + B({0, 0xFA, 0xFF, 0x03});
  };
  ActiveSession().State().PortStatus = 2;
  QWidget owner;
  auto* f = new TForm_ELV_ALC8500_Toolbox(&owner, ActiveSession(), rig.protocol.get());
  f->Show();
  rig.host.Advance(1000);
  auto written = [&] {
    std::vector<std::string> d;
    for (const auto& c : rig.sent)
      if (!c.empty() && c[0] == 'D') d.push_back(c);
    rig.sent.clear();
    return d;
  };
  // Before a read: nothing of the database goes out.
  rig.host.shown.clear();
  rig.sent.clear();
  f->Button_WriteDB->click();
  rig.host.Advance(2000);
  EXPECT_EQ(written(), std::vector<std::string>());
  ASSERT_EQ(rig.host.shown.size(), 1u);
  EXPECT_EQ(rig.host.shown[0].text.rfind("Die Datenbank ist nicht komplett abgerufen worden!", 0), 0u);
  // Read whole.
  f->Button_ReadDB->click();
  rig.host.Advance(5000);
  ASSERT_EQ(f->DBCombo->count(), 40);
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  number_walk::ChooseEntry(f->DBCombo, 3);
  EXPECT_EQ(f->DB_Name->text(), QString::fromUtf8("Müller"));
  // Typed over, the number and the name are the user's.
  auto retype = [f](const char* name) {
    if (*name) number_walk::Type(f->DB_Name, QString::fromUtf8(name));
    number_walk::Type(f->DB_Kapazitaet, QString::number(f->DB_Kapazitaet->value() + 1));
    number_walk::Press(Qt::Key_Return);
  };
  const struct {
    const char* typed;  // empty: the name as read
    std::string bytes;
  } cases[] = {{"", "M\xFCller   "}, {"Größe ÄÖÜ", "Gr\xF6\xDF" "e \xC4\xD6\xDC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    retype(c.typed);
    rig.host.shown.clear();
    f->Button_UseSettingsForDB->click();
    EXPECT_TRUE(rig.host.shown.empty()) << rig.host.shown[0].text;
    rig.sent.clear();
    f->Button_WriteDB->click();
    rig.host.Advance(5000);
    const std::vector<std::string> d = written();
    ASSERT_EQ(d.size(), 40u);
    EXPECT_EQ(d[3].substr(2, 9), c.bytes);
  }
  // A character beyond Latin-1: refused, named, the entry as it was.
  const TQXALC8500Battery before = rig.protocol->AkkuDatenbank[3];
  retype("Akku €");
  rig.host.shown.clear();
  f->Button_UseSettingsForDB->click();
  ASSERT_EQ(rig.host.shown.size(), 1u);
  EXPECT_NE(rig.host.shown[0].text.find("\"€\""), std::string::npos) << rig.host.shown[0].text;
  EXPECT_EQ(rig.protocol->AkkuDatenbank[3].Name, before.Name);
  EXPECT_EQ(rig.protocol->AkkuDatenbank[3].Kapazitaet, before.Kapazitaet);
  f->CloseRelease();
  QApplication::processEvents();
  ActiveSession().State().PortStatus = 0;
}
