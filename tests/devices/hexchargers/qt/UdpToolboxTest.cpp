// The Ultra Duo Plus toolbox window over its link and a fake charger: buttons follow the link,
// a read fills the lists and inspectors, edits mark only what was edited, the name filter, a
// released window that late answers never reach, the memory setup lengths a read takes, a graph
// read refused without clearing the curve, the legend's check boxes, and a memory write after a
// user-setup write on every model.
#include "AllDevices.h"
#include "DeviceUtils.h"
#include "FakeSerialPeer.h"
#include "HostServices.h"
#include "Session.h"
#include "FakeUdpCharger.h"
#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "platform/SettingsTree.h"
#include "ReceiveHarness.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "NumberFieldWalk.h"
#include "ShownNumbers.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <functional>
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
  EXPECT_EQ(w.ButtonSchliessen, nullptr) << "its close box closes it";
  EXPECT_TRUE(w.ReadSettings->isEnabled());
  EXPECT_FALSE(w.WriteSettings->isEnabled());
  EXPECT_TRUE(w.DumpCreate->isEnabled());
  EXPECT_FALSE(w.Graph2->isEnabled());  // a 40 has one graph channel
  EXPECT_FALSE(w.TabMem->isEnabled());
  EXPECT_FALSE(w.MemInspector->ItemEnabled("Mode1_27"));
  EXPECT_TRUE(w.UserInspector->ItemEnabled("Mode7_19"));
  EXPECT_FALSE(w.UserInspector->ItemEnabled("Mode7_20"));
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);  // opened with recording while shown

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
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  number_walk::Type(w.MemInspector->Editor("Mode1_03"), "2500");
  number_walk::Press(Qt::Key_Return);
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
  // A new window starts from nothing read; the records of its model stay, another model's go.
  {
    TForm_UDP_Toolbox again(&owner, ActiveSession(), 63);
    EXPECT_FALSE(again.TabMem->isEnabled());
    EXPECT_FALSE(again.WriteSettings->isEnabled());
    EXPECT_EQ(again.MemoryCombo->count(), 0);
    EXPECT_EQ(UdpLink().Memory[0].Name, "Akku 1          ");
  }
  TForm_UDP_Toolbox sixty(&owner, ActiveSession(), 144);
  EXPECT_FALSE(sixty.TabMem->isEnabled());
  EXPECT_EQ(UdpLink().Memory[0].Name, "");
}

// "Grafik lesen" with a busy charger or a closed port says why and keeps the curve read before,
// with its channel for the transfer.
TEST_F(UdpWindow, ARefusedGraphReadKeepsTheCurveRead) {
  Connect(63);
  charger->graph[1] = {TFakeUdpCharger::GraphData(10, {12500, 12600}), TFakeUdpCharger::GraphData(10, {1250, 1260}),
                       TFakeUdpCharger::GraphData(10, {25, 26})};
  TForm_UDP_Toolbox w(&owner, ActiveSession(), 63);
  w.show();
  w.ReadGraph->click();
  host.Advance(3000);
  ASSERT_EQ(w.UDPChart->graph(0)->dataCount(), 2);
  w.Graph2->setChecked(true);

  struct Case {
    const char* message;
    std::function<void(bool)> refuse;
  };
  const Case cases[] = {
      {"STOP : Charger in Action !", [](bool on) { UdpState().Kanal1Aktiv = on; }},
      {"Serial Port NOT ready !!", [](bool on) { ActiveSession().State().PortStatus = on ? 0 : 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host.shown.clear();
    c.refuse(true);
    w.ReadGraph->click();
    host.Advance(1000);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, c.message);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(w.UDPChart->graph(s)->dataCount(), 2) << s;
    const auto lines = UdpLink().GraphLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], qxtest::Shown("DUMP;1;    10;12.600;1.260;26.000\r\n"));
    c.refuse(false);
  }
}

// A memory setup answered in 27 groups (112 characters) is read on every model, its first 26
// groups; an answer of another model's length is refused and ends the read.
TEST_F(UdpWindow, AMemorySetupOf27GroupsIsReadAndAnotherModelsLengthRefused) {
  struct Case {
    uint8_t type;
    int groups;
    bool read;
  };
  const Case cases[] = {{63, 27, true}, {92, 27, true}, {144, 27, true}, {143, 27, true},
                        {63, 28, false}, {144, 26, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " with " + std::to_string(c.groups) + " groups");
    Connect(c.type);
    ResetUdpLink();
    Bytes data;
    for (int g = 1; g <= c.groups; ++g) data += TFakeUdpCharger::Hex4(static_cast<unsigned>(g));
    charger->override = [data](const Bytes& p, TFakeSerialPeer::Answers& a) {
      if (p != "8103") return false;
      a = {{TFakeUdpCharger::Block(data)}, {"\x06"}};
      return true;
    };
    host.shown.clear();
    TForm_UDP_Toolbox w(&owner, ActiveSession(), c.type);
    w.show();
    w.ReadSettings->click();
    host.Advance(8000);
    EXPECT_EQ(w.TabMem->isEnabled(), c.read);
    EXPECT_EQ(host.shown.size(), c.read ? 0u : 1u);
    if (!c.read) continue;
    const TQXUdpMemory& m = UdpLink().Memory[2];
    EXPECT_EQ(m.Setup[1], 2);
    EXPECT_EQ(m.Setup[25], 26);
    EXPECT_EQ(m.Setup[26], 0);  // group 27 is not read
    EXPECT_EQ(UdpLink().Memory[3].Setup[2], 402);  // the next memories as the model answers them
    w.MemoryCombo->setCurrentIndex(2);
    EXPECT_EQ(w.MemInspector->Value("Mode1_02"), 2);
    EXPECT_EQ(w.MemInspector->Value("Mode1_26"), 26);
  }
}

// The legend shows each curve behind a check box: the temperature, hidden at first, is shown and
// hidden again by a click on its entry.
TEST_F(UdpWindow, TheLegendShowsAndHidesTheTemperatureCurve) {
  Connect(63);
  TForm_UDP_Toolbox w(&owner, ActiveSession(), 63);
  w.resize(700, 600);
  w.show();
  w.Pages->setCurrentWidget(w.TabGraph);
  QApplication::processEvents();
  w.UDPChart->replot();
  QCPGraph* temperature = w.UDPChart->graph(2);
  ASSERT_FALSE(temperature->visible());
  QCPAbstractLegendItem* entry = w.UDPChart->legend->itemWithPlottable(temperature);
  ASSERT_NE(entry, nullptr);
  auto click = [&](const QPointF& at) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, w.UDPChart->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w.UDPChart, &e);
    }
  };
  const QPointF at = QRectF(entry->rect()).center();
  click(at);
  EXPECT_TRUE(temperature->visible());
  EXPECT_TRUE(w.UDPChart->graph(0)->visible());
  click(at);
  EXPECT_FALSE(temperature->visible());
  click(QRectF(w.UDPChart->legend->itemWithPlottable(w.UDPChart->graph(0))->rect()).center());
  EXPECT_FALSE(w.UDPChart->graph(0)->visible());
}

// A charger in °F with a memory whose cut-off temperatures are 113 and 122 °F and whose date is
// 0/0: the window shows 113 and 122, and a write after the capacity alone was changed sends every
// other group as the charger holds it.
TEST_F(UdpWindow, AWriteSendsWhatTheChargerHoldsForEveryItemNotChanged) {
  Connect(63);
  auto setGroup = [](Bytes& groups, size_t g, unsigned v) { groups.replace(4 * g, 4, IntToHex(static_cast<int>(v), 4)); };
  setGroup(charger->userSetup, 4, 1);  // "Temp Scale" °F
  Bytes& setup = charger->memories[0].Setup;
  setGroup(setup, 10, 113);  // charge cut-off
  setGroup(setup, 19, 122);  // discharge cut-off
  setGroup(setup, 4, 0);     // month 0
  setGroup(setup, 5, 0);     // day 0
  const Bytes held = setup;
  TForm_UDP_Toolbox w(&owner, ActiveSession(), 63);
  w.show();
  w.ReadSettings->click();
  host.Advance(6000);
  ASSERT_TRUE(w.TabMem->isEnabled());
  w.MemoryCombo->setCurrentIndex(0);
  EXPECT_EQ(w.MemInspector->Value("Mode1_11"), 113);
  EXPECT_EQ(w.MemInspector->Value("Mode1_20"), 122);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  number_walk::Type(w.MemInspector->Editor("Mode1_03"), "2500");
  number_walk::Press(Qt::Key_Return);
  w.WriteSettings->click();
  host.Advance(3000);
  Bytes want = held;
  setGroup(want, 2, 2500);
  EXPECT_EQ(charger->memories[0].Setup, want);
}

// Every Ultra Duo Plus model, as the user goes: a user-setup change written, then the LCD contrast
// set at the charger's panel, then one memory's capacity written. The second write sends that
// memory alone: no user name and no user block go out, and the charger keeps its panel's contrast
// (the 40 and 45 have two user blocks, the 50 and 60 three).
TEST_F(UdpWindow, AMemoryWriteAfterAUserSetupWriteLeavesTheUserSetupAtThePanel) {
  RegisterAllDevices();
  std::vector<uint8_t> models;
  for (const TQXDriverDescriptor* d : RegisteredDrivers())
    if (d->Toolbox.ClassName == "TForm_UDP_Toolbox") models.insert(models.end(), d->Codes.begin(), d->Codes.end());
  std::sort(models.begin(), models.end());
  ASSERT_EQ(models, (std::vector<uint8_t>{63, 92, 143, 144}));
  // Focus as a click gives it, the text typed key by key, Enter.
  auto type = [](TQXSettingsTree* inspector, const char* key, const QString& text) {
    auto* spin = qobject_cast<QSpinBox*>(inspector->Editor(QString::fromLatin1(key)));
    ASSERT_NE(spin, nullptr) << key;
    QTest::mouseClick(spin, Qt::LeftButton);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
  };
  for (const uint8_t model : models) {
    SCOPED_TRACE("type " + std::to_string(model));
    ResetUdpLink();
    Connect(model);
    // Where the model's user block carries the LCD contrast of channel 1, found with its encoder.
    TQXUdpUser probe;
    probe.Item[3] = 0xAB;  // "LCD Contrast", item 3
    const Bytes groups = UdpUserPayload(model, probe, HostNow()).substr(4);
    const size_t contrast = groups.find("00AB");
    ASSERT_NE(contrast, Bytes::npos);
    ASSERT_EQ(contrast % 4, 0u);

    TForm_UDP_Toolbox w(&owner, ActiveSession(), model);
    w.show();
    w.ReadSettings->click();
    host.Advance(8000);
    ASSERT_TRUE(w.TabUser->isEnabled());
    w.Pages->setCurrentWidget(w.TabUser);
    type(w.UserInspector, "Mode7_03", "9");
    EXPECT_TRUE(UdpLink().UserChanged());
    w.WriteSettings->click();
    host.Advance(4000);
    ASSERT_EQ(charger->userSetup.substr(contrast, 4), "0009");
    EXPECT_FALSE(UdpLink().UserChanged()) << "the write sent every user block, yet its mark stays";

    charger->userSetup.replace(contrast, 4, "000C");  // 12 at the charger's panel
    const Bytes atPanel = charger->userSetup, nameAtPanel = charger->userName, user2AtPanel = charger->user2;
    w.Pages->setCurrentWidget(w.TabMem);
    w.MemoryCombo->setCurrentIndex(6);
    type(w.MemInspector, "Mode1_03", "2500");
    charger->payloads.clear();
    w.WriteSettings->click();
    host.Advance(4000);
    std::vector<Bytes> sent;
    for (const Bytes& p : charger->payloads) sent.push_back(p.substr(0, 4));
    EXPECT_EQ(sent, (std::vector<Bytes>{"A700", "0007", "0107", "0207", "C000"}));
    EXPECT_EQ(charger->userSetup, atPanel);
    EXPECT_EQ(charger->userName, nameAtPanel);
    EXPECT_EQ(charger->user2, user2AtPanel);
    EXPECT_EQ(charger->memories[6].Setup.substr(8, 4), "09C4");  // 2500
    EXPECT_EQ(charger->badFrames, 0);
  }
}
