// The Ultra Duo Plus toolbox window over its link and a fake charger: buttons follow the link,
// a read fills the lists and inspectors, edits mark only what was edited, the name filter, and a
// released window that late answers never reach.
#include "FakeSerialPeer.h"
#include "Session.h"
#include "FakeUdpCharger.h"
#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "platform/SettingsTree.h"
#include "ReceiveHarness.h"
#include "GraupnerUltraDuoPlus_Protocol.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct UdpWindow : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeUdpCharger> charger;
  std::unique_ptr<TFakeSerialPeer> peer;

  void Connect(uint8_t type) {
    rx = std::make_unique<TQXReceiveHarness>(type, false);
    charger = std::make_unique<TFakeUdpCharger>(type);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) { return charger->Answer(w); };
    SetToolboxPort(peer.get());
  }
  void SetUp() override {
    SetHost(&host);
    ResetUdpLink();
  }
  void TearDown() override {
    SetToolboxPort(nullptr);
    ResetUdpLink();
    UdpLink().ReleaseTimer();
    peer.reset();
    rx.reset();
    SetHost(nullptr);
  }
};

}  // namespace

TEST_F(UdpWindow, ReadFillsTheWindowAndEditsMarkOnlyTheEdited) {
  Connect(92);
  TForm_UDP_Toolbox w(&owner, ActiveSession(), 92);
  w.show();
  EXPECT_TRUE(w.ReadSettings->isEnabled());
  EXPECT_FALSE(w.WriteSettings->isEnabled());
  EXPECT_TRUE(w.DumpCreate->isEnabled());
  EXPECT_FALSE(w.Graph2->isEnabled());  // a 40 has one graph channel
  EXPECT_FALSE(w.TabMem->isEnabled());
  EXPECT_FALSE(w.MemInspector->ItemEnabled("Mode1_27"));
  EXPECT_TRUE(w.UserInspector->ItemEnabled("Mode7_19"));
  EXPECT_FALSE(w.UserInspector->ItemEnabled("Mode7_20"));
  EXPECT_EQ(QXState().PortStatus, 2);  // opened with recording while shown

  w.ReadSettings->click();
  EXPECT_FALSE(w.ReadSettings->isEnabled());
  host.Advance(5000);
  EXPECT_TRUE(w.WriteSettings->isEnabled());
  EXPECT_TRUE(w.TabMem->isEnabled());
  ASSERT_EQ(w.MemoryCombo->count(), 40);
  EXPECT_EQ(w.MemoryCombo->itemText(6), "7 - Akku 7          ");
  EXPECT_EQ(w.MemInspector->Text("Mode0_01"), "Akku 1          ");
  EXPECT_EQ(w.MemInspector->Value("Mode1_03"), 102);
  EXPECT_EQ(w.UserInspector->Text("Mode8_Name"), "Quorvix Test    ");
  EXPECT_EQ(w.ProgressBar->value(), 0);

  // Showing another memory marks nothing; editing one value marks it.
  w.MemoryCombo->setCurrentIndex(4);
  EXPECT_EQ(w.MemInspector->Value("Mode1_03"), 502);
  for (const auto& m : UdpLink().Memory) EXPECT_FALSE(m.Changed);
  static_cast<QSpinBox*>(w.MemInspector->Editor("Mode1_03"))->setValue(2500);
  EXPECT_TRUE(UdpLink().Memory[4].Changed);
  EXPECT_EQ(UdpLink().Memory[4].Setup[2], 2500);
  EXPECT_FALSE(UdpLink().Memory[3].Changed);
  EXPECT_FALSE(UdpLink().UserChanged());

  // "Ä" is no name character.
  auto* name = static_cast<QLineEdit*>(w.MemInspector->Editor("Mode0_01"));
  name->setText("");
  name->setFocus();
  host.shown.clear();
  name->insert("Ä");
  emit name->textEdited(name->text());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Folgende ungültige Zeichen wurden entfernt : \r\n\r\nÄ");
  EXPECT_EQ(w.MemInspector->Text("Mode0_01"), "");

  // Copy memory 2 onto the shown memory 5 (the question answered OK).
  w.CopyToMemComboClick(1);
  EXPECT_EQ(UdpLink().Memory[4].Name, "Akku 2          ");
  EXPECT_TRUE(UdpLink().Memory[4].Changed);
  EXPECT_EQ(w.MemoryCombo->currentIndex(), 4);

  w.WriteSettings->click();
  host.Advance(3000);
  EXPECT_EQ(charger->memories[4].Name, "Akku 2          ");
  EXPECT_FALSE(UdpLink().Memory[4].Changed);
  w.grab().save(QString::fromUtf8(QX_BINARY_DIR) + "/udp_toolbox.png");
}

TEST_F(UdpWindow, AReleasedWindowIsNotReachedByLateAnswers) {
  Connect(63);
  auto* w = new TForm_UDP_Toolbox(&owner, ActiveSession(), 63);
  w->show();
  EXPECT_TRUE(w->Graph2->isEnabled());
  w->ReadSettings->click();
  host.Advance(200);
  ASSERT_TRUE(UdpLink().State.ReadSettingsActive);
  delete w;  // the device changed while the read runs
  host.Advance(8000);
  EXPECT_FALSE(UdpLink().State.OperationRunning());
  EXPECT_TRUE(UdpLink().PagesEnabled());
  // A new window shows what the link read.
  TForm_UDP_Toolbox again(&owner, ActiveSession(), 63);
  EXPECT_TRUE(again.TabMem->isEnabled());
  EXPECT_EQ(again.MemoryCombo->count(), 50);
}
