// The ALM and DPS toolbox windows: model-dependent controls, the state their protocols report,
// and the clicks passed on. With QX_SCREENSHOT_DIR set to a folder, the windows are saved there.
#include "ALM_Toolbox.h"
#include "DefaultLocale.h"
#include "AllDevices.h"
#include "DPS_Toolbox.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "Session.h"
#include "ShownNumbers.h"
#include "ToolboxPort.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

struct Port : IToolboxPort {
  std::vector<Bytes> written;
  bool Active() const override { return true; }
  bool Write(const Bytes& d) override {
    written.push_back(d);
    return true;
  }
  bool CommunicationError(std::string&) const override { return false; }
  int PortStatus() const override { return ActiveSession().State().PortStatus; }
  void SetPortStatus(int s) override { ActiveSession().State().PortStatus = s; }
  int ClusterSize() const override { return 0; }
  void SetClusterSize(int) override {}
  void SetDTR(bool) override {}
  void SetRTS(bool) override {}
  void SetEventChar(bool, char) override {}
  bool ChangeBaud(int) override { return true; }
  void SetAnzeigeUnterdruecken(bool) override {}
  void DatensatzLetztenNeuAnzeigen() override {}
};

struct ElvToolboxes : ::testing::Test {
  TFakeHost host;
  Port port;
  QWidget owner;
  void SetUp() override {
    SetHost(&host);
    ActiveSession().State() = TQXState();
    ActiveSession().State().PortStatus = 2;
    RegisterAllDevices();
    SetToolboxPort(&port);
  }
  void TearDown() override {
    SetToolboxPort(nullptr);
    ActiveSession().FreeDevice();
    SetHost(nullptr);
  }
  void Shot(QWidget& w, const char* name) {
    w.adjustSize();
    SaveWindowShot(&w, name);
  }
};

}  // namespace

TEST_F(ElvToolboxes, AlmControlsFollowTheModel) {
  struct Case {
    uint8_t type;
    const char* caption;
    bool channels;
    int charge, discharge, cells, types;
  } cases[] = {
      {85, "ALM Toolbox - ELV ALM 700x", false, 1000, 1000, 12, 3},
      {86, "ALM Toolbox - ELV ALM 7010", true, 3500, 3500, 20, 3},
      {87, "ALM Toolbox - ELV ALM 9010", true, 5000, 20000, 20, 2},
  };
  for (const auto& c : cases) {
    ActiveSession().CreateDevice(c.type, DeviceTypeToName(c.type));
    TQXAlmProtocol p(ActiveSession(), host);
    TForm_ELV_ALM_Toolbox w(&owner, ActiveSession(), &p, c.type);
    EXPECT_EQ(w.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(w.Kanal_UseK2->isEnabled(), c.channels);
    EXPECT_EQ(w.ALMLadeStromEingabe->maximum(), c.charge);
    EXPECT_EQ(w.ALMEntladeStromEingabe->maximum(), c.discharge);
    EXPECT_EQ(w.Zellenzahl->maximum(), c.cells);
    EXPECT_EQ(w.ALMTyp->count(), c.types);
    // Manual current: the charge input, and the discharge input on the 9010 only.
    EXPECT_FALSE(w.ALMLadeStromEingabe->isEnabled());
    w.ALMStromVorwahl->setCurrentIndex(4);
    EXPECT_TRUE(w.ALMLadeStromEingabe->isEnabled());
    EXPECT_EQ(w.ALMEntladeStromEingabe->isEnabled(), c.type == 87);
    EXPECT_EQ(w.Ladestrom->text().toStdString(), c.type == 87 ? "Laden" : "Strom");
    if (c.type == 87) Shot(w, "ALM_9010");
  }
}

TEST_F(ElvToolboxes, AlmClicksSendCommandsAndThePollLocksTheSettings) {
  ActiveSession().CreateDevice(86, DeviceTypeToName(86));
  TQXAlmProtocol p(ActiveSession(), host);
  TForm_ELV_ALM_Toolbox w(&owner, ActiveSession(), &p, 86);
  // No display item chosen: no command.
  w.ALMAnzeigeSetzen->click();
  EXPECT_TRUE(port.written.empty());
  w.ALMAnzeigeAuswahl->setCurrentIndex(2);
  w.ALMAnzeigeSetzen->click();
  w.ALM_verriegelt->setChecked(true);
  w.BetriebsmodusSetzen->click();
  w.Kanal_UseK2->click();
  w.KanalStoppen->click();
  EXPECT_EQ(port.written, (std::vector<Bytes>{"\x01" "AE\x04", "\x01" "MV\x04", "\x01" "K2\x04", "\x01" "S0\x04"}));
  // Capacity and cells as typed.
  w.Kapazitaet->setValue(59999);
  w.Zellenzahl->setValue(10);
  port.written.clear();
  w.FunktionSetzen->click();
  EXPECT_FALSE(w.FunktionSetzen->isEnabled());  // while the script runs
  host.Advance(1300);
  EXPECT_EQ(port.written.at(1), Bytes("\x01P5999,10\x04"));
  EXPECT_TRUE(w.FunktionSetzen->isEnabled());
  // Polling: the check box runs both timers and locks "Senden".
  w.DatenAbholen->setChecked(true);
  EXPECT_TRUE(p.Polling());
  EXPECT_FALSE(w.FunktionSetzen->isEnabled());
  // The time-out unchecks the box.
  host.Advance(5000);
  EXPECT_FALSE(w.DatenAbholen->isChecked());
  EXPECT_TRUE(w.FunktionSetzen->isEnabled());
}

TEST_F(ElvToolboxes, DpsShowsTheStatusAndSetsValues) {
  ActiveSession().CreateDevice(82, DeviceTypeToName(82));
  TQXDpsProtocol p(ActiveSession(), host);
  TForm_DPS_Netzteile w(&owner, ActiveSession(), &p);
  EXPECT_EQ(w.U_Limit->maximum(), 80);
  EXPECT_DOUBLE_EQ(w.I_Limit->maximum(), 3.0);
  // The supply sets the current limit in hundredths of an ampere: "0.125" is named, not cut to 0.12.
  EXPECT_EQ(w.I_Limit->decimals(), 2);
  w.show();
  w.I_Limit->setFocus();
  QTest::keyClick(w.I_Limit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w.I_Limit, "0.125");
  host.shown.clear();
  QTest::keyClick(w.I_Limit, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("0.125 nimmt das Gerät nicht"), std::string::npos) << host.shown[0].text;
  // 12.00 V, 1.5 A, 123.4 W, limits 21 V 2 A 210 W; 06h: remote, output on, all limits chosen.
  const Bytes status("\xEB\x90\x04\xB0\x05\xDC\x12\x34\x08\x34\x07\xD0\x21\x00\x06\x00", 16);
  p.Decode_Status(status);
  EXPECT_EQ(w.U_Label->text().toStdString(), "12 V");
  EXPECT_EQ(w.P_Label->text().toStdString(), qxtest::Shown("123.4 W"));
  EXPECT_EQ(w.U_Limit_Text->text().toStdString(), "21 V");
  EXPECT_EQ(w.P_Limit_Text->text().toStdString(), "210 W");
  for (QCheckBox* b : {w.RemoteControl, w.AusgangAktiv, w.CheckBox5, w.CheckBox6, w.CheckBox7})
    EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_FALSE(w.CheckBox4->isChecked());
  EXPECT_FALSE(w.CheckBox8->isChecked());
  EXPECT_EQ(w.AusgangAnAus->text().toStdString(), "Ausgang  [ AUS ]");
  EXPECT_TRUE(w.AusgangAnAus->font().bold());
  // The inputs took the display's values.
  EXPECT_DOUBLE_EQ(w.Spannung->value(), 12.0);
  EXPECT_EQ(w.U_Limit->value(), 21);
  Shot(w, "DPS");
  // Set 5.00 V: the buttons wait for the sequence.
  w.Spannung->setValue(5.0);
  w.Set_Spannung->click();
  EXPECT_FALSE(w.Set_I_Limit->isEnabled());
  EXPECT_EQ(port.written.size(), 1u);
  host.Advance(3000);
  EXPECT_TRUE(w.Set_I_Limit->isEnabled());
  EXPECT_EQ(port.written.size(), 8u);
  EXPECT_EQ(w.Kalibrieren->text().toStdString(), qxtest::Shown("Spannung Kalibrieren [1.000]"));
}

// The power limit is set as a current limit at the voltage limit: with the voltage limit at 0 V
// "Set" sends nothing and says so; 0 W is no limit the field takes.
TEST_F(ElvToolboxes, DpsPowerLimitWithoutAVoltageLimitIsNamed) {
  ActiveSession().CreateDevice(82, DeviceTypeToName(82));
  TQXDpsProtocol p(ActiveSession(), host);
  TForm_DPS_Netzteile w(&owner, ActiveSession(), &p);
  EXPECT_EQ(w.P_Limit->minimum(), 1);
  w.show();
  // 12.00 V, limits 0 V and 2 A.
  p.Decode_Status(Bytes("\xEB\x90\x04\xB0\x05\xDC\x12\x34\x00\x00\x07\xD0\x21\x00\x06\x00", 16));
  w.P_Limit->setValue(50);
  host.shown.clear();
  port.written.clear();
  w.Set_P_Limit->click();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Es wurde nichts gesendet."), std::string::npos) << host.shown[0].text;
  host.Advance(3000);
  EXPECT_TRUE(port.written.empty());
}

// The ALM's capacity typed key by key (the charger keeps tens of mAh): a number the charger holds
// goes out as typed, in the German grouping too; one it cannot hold is named and nothing is sent.
TEST_F(ElvToolboxes, AlmCapacityGoesOutAsTypedOrIsRefused) {
  ActiveSession().CreateDevice(86, DeviceTypeToName(86));
  TQXAlmProtocol p(ActiveSession(), host);
  for (const char* name : {"C", "de_DE"}) {
    SCOPED_TRACE(name);
    qxtest::TDefaultLocale locale{QLocale(QString::fromLatin1(name))};
    TForm_ELV_ALM_Toolbox w(&owner, ActiveSession(), &p, 86);
    w.show();
    w.Zellenzahl->setValue(6);
    const bool german = std::string(name) == "de_DE";
    const struct {
      const char* typed;
      const char* sent;  // empty: refused
    } cases[] = {{"1500", "P150,6"}, {"10", "P1,6"}, {"59990", "P5999,6"}, {german ? "1.500" : "1,500", "P150,6"},
                 {"+2000", "P200,6"}, {"1505", ""}, {"5", ""}, {"60000", ""}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      w.Kapazitaet->setValue(1000);
      w.Kapazitaet->setFocus();
      QTest::keyClick(w.Kapazitaet, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(w.Kapazitaet, QString::fromLatin1(c.typed));
      host.shown.clear();
      QTest::keyClick(w.Kapazitaet, Qt::Key_Return);
      QCoreApplication::processEvents();
      port.written.clear();
      w.FunktionSetzen->click();
      host.Advance(1300);
      const std::string want = c.sent;
      if (want.empty()) {
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_NE(host.shown[0].text.find("Kapazität"), std::string::npos) << host.shown[0].text;
        ASSERT_GE(port.written.size(), 2u);
        EXPECT_EQ(port.written.at(1), Bytes("\x01P100,6\x04")) << "the refused number went out";
      } else {
        EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
        ASSERT_GE(port.written.size(), 2u);
        EXPECT_EQ(port.written.at(1), Bytes("\x01") + want + "\x04");
      }
    }
  }
}
