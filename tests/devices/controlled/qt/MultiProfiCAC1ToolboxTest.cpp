// The MultiProfi CAC1 toolbox window: the user's changes reach the link and set its flags, the
// mode list follows the cell type, and a read-back fills the controls without marking anything;
// typed into keystroke by keystroke while the charger answers, a field keeps what is typed and
// the next tick writes it.
// With QX_SCREENSHOT_DIR set to a folder, the window is saved there as a picture.
#include "../CAC1Lines.h"
#include "Cellpro_Toolbox.h"
#include "ControlledDevices.h"
#include "DefaultLocale.h"
#include "DeviceUtils.h"
#include "FakeSerialPeer.h"
#include "HostServices.h"
#include "MultiProfiCAC1_Toolbox.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "Session.h"
#include "ToolboxPort.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

struct CAC1Window : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  void SetUp() override {
    SetHost(&host);
    ActiveSession().State() = TQXState();
    RegisterControlledDevices();
    ActiveSession().CreateDevice(70, "Multiprofi CAC1");
  }
  void TearDown() override {
    ActiveSession().FreeDevice();
    SetHost(nullptr);
  }
};

}  // namespace

TEST_F(CAC1Window, ChangesReachTheLinkAndReadBackMarksNothing) {
  TQXMultiProfiCAC1Link link(ActiveSession(), host);
  TMultiProfi_CAC1_Toolbox w(&owner, ActiveSession(), &link);
  auto& k1 = w.K[0];
  auto& k2 = w.K[1];
  EXPECT_EQ(k1.ZellenTyp->count(), 6);
  EXPECT_EQ(k1.Ladeart->count(), 5);
  EXPECT_DOUBLE_EQ(k1.Ladestrom->maximum(), 8.0);
  EXPECT_DOUBLE_EQ(k2.Ladestrom->maximum(), 2.0);
  EXPECT_EQ(k1.Zellenzahl->maximum(), 30);
  EXPECT_EQ(k2.Zellenzahl->maximum(), 7);

  k1.Ladestrom->setValue(2.3);
  EXPECT_EQ(link.Params(0).Ladestrom, 2300);  // not 2299
  EXPECT_TRUE(link.Changed(0, TQXCAC1Control::Ladestrom));
  k1.Ladeart->setCurrentIndex(3);  // "Optimieren"
  EXPECT_TRUE(k1.Zyklus->isEnabled());
  k1.ZellenTyp->setCurrentIndex(4);  // "Bleiakkumulator"
  EXPECT_EQ(k1.Ladeart->count(), 2);
  EXPECT_EQ(k1.Ladeart->currentIndex(), 0);
  EXPECT_FALSE(k1.Zyklus->isEnabled());
  EXPECT_FALSE(k1.Entladestrom->isEnabled());

  // Shown: the tick starts and the flags are cleared; a read-back fills both channels.
  w.Show();
  EXPECT_TRUE(link.Ticking());
  EXPECT_FALSE(link.AnyChanged());
  link.Decode_Parameter("F401000F" "0203" "0604" "05DC" "0320" "1518" + std::string(12, '0') + "0401" "0700" "07D0" "0000" "0078\r");
  link.Decode_Status("F02x3\r");
  link.Decode_Temp("F00" + std::string(10, '0') + "00FA" "0104" "04D2\r");
  EXPECT_FALSE(link.AnyChanged());
  EXPECT_EQ(k1.ZellenTyp->currentIndex(), 2);
  EXPECT_EQ(k1.Ladeart->count(), 5);
  EXPECT_EQ(k1.Ladeart->currentIndex(), 3);
  EXPECT_EQ(k1.Zellenzahl->value(), 6);
  EXPECT_EQ(k1.Zyklus->value(), 4);
  EXPECT_DOUBLE_EQ(k1.Ladestrom->value(), 1.5);
  EXPECT_DOUBLE_EQ(k1.Entladestrom->value(), 0.8);
  EXPECT_EQ(k1.Zeit->value(), 90);
  EXPECT_EQ(k2.ZellenTyp->currentIndex(), 4);
  EXPECT_EQ(k2.Ladeart->count(), 2);
  EXPECT_EQ(k2.Ladeart->currentIndex(), 1);
  EXPECT_EQ(k2.Zellenzahl->value(), 7);
  EXPECT_DOUBLE_EQ(k2.Ladestrom->value(), 2.0);
  EXPECT_EQ(k2.Zeit->value(), 2);
  EXPECT_EQ(k2.Status->text().toStdString(), "Aktiv Entladen");
  EXPECT_EQ(w.AkkuTemp->text().toStdString(), "26 °C");
  EXPECT_EQ(w.Eingangsspannung->text().toStdString(), "12.34 V");
  w.resize(w.sizeHint());
  SaveWindowShot(&w, "TMultiProfi_CAC1_Toolbox");
  // Closing only hides the window: the tick goes on.
  w.hide();
  host.Advance(2000);
  EXPECT_TRUE(link.Ticking());
}

TEST_F(CAC1Window, CellproWindowStopsItsPollerWhenReleased) {
  auto poller = std::make_unique<TQXCellproMulti4Poller>(host);
  auto* w = new TForm_CellProMulti4_Toolbox(&owner, ActiveSession(), poller.get());
  EXPECT_TRUE(poller->Polling());
  w->CloseRelease();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(poller->Polling());
}

namespace {

using namespace cac1;

// The window over a scripted charger: every tick's request is answered at once with both state
// lines and the temperatures, and with the parameter block when the tick asks for it; answers
// between the ticks come through the receive path as the port hands them on.
struct TypingRig {
  qxtest::TDefaultLocale locale{QLocale::c()};
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXMultiProfiCAC1Link> link;
  QWidget owner;
  TMultiProfi_CAC1_Toolbox* w = nullptr;
  // What the charger holds: channel 1 charges NiMH, 6 cells at 1.0 A.
  Words k1{.cell = 2, .mode = 0, .count = 6, .cycles = 1, .charge = 1000, .discharge = 500, .seconds = 3600};
  Words k2{.cell = 2, .mode = 1, .count = 4, .cycles = 0, .charge = 500, .discharge = 300, .seconds = 0};

  TypingRig() {
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(70);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& written) {
      Bytes answer = States() + TempLine();
      if (written.find("F401000F") != Bytes::npos) answer += ParamLine(k1, k2);
      return TFakeSerialPeer::Answers{{answer, 50}};
    };
    SetToolboxPort(peer.get());
    link = std::make_unique<TQXMultiProfiCAC1Link>(ActiveSession(), host);
    RegisterToolboxProtocol(70, link.get());
    w = new TMultiProfi_CAC1_Toolbox(&owner, ActiveSession(), link.get());
    w->Show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    host.Advance(2000);  // the first tick reads the parameters back
    host.Advance(100);
    peer->written.clear();
  }
  ~TypingRig() {
    delete w;
    UnregisterToolboxProtocol(70, link.get());
    SetToolboxPort(nullptr);
    link.reset();
    peer.reset();
    rx.reset();
    SetHost(nullptr);
  }
  static Bytes States() { return Line({}) + Line({.channel = '2', .state = 3}); }
  // The user clicks into the field and selects what it shows.
  void Edit(QWidget* field) {
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  }
  // The next tick's request.
  Bytes NextTick() {
    peer->written.clear();
    host.Advance(kTick);
    return peer->written.empty() ? Bytes() : peer->written.back();
  }
  static constexpr int kTick = TQXMultiProfiCAC1Link::kTickMs;
};

}  // namespace

// "1.5" typed into channel 1's charge current while the charger's answers come: the field keeps
// what is typed, and the next tick writes 1.5 A (05DC).
TEST(CAC1Typing, TypedChargeCurrentStaysAndTheNextTickWritesIt) {
  const struct {
    const char* name;
    bool readBack;  // a parameter block (the charger's 1.0 A) between the keys as well
  } cases[] = {{"state and temperature answers between the keys", false},
               {"a parameter read-back between the keys as well", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingRig rig;
    QDoubleSpinBox* box = rig.w->K[0].Ladestrom;
    ASSERT_DOUBLE_EQ(box->value(), 1.0);
    ASSERT_TRUE(box->isEnabled());
    rig.Edit(box);
    for (char key : std::string("1.5")) {
      QTest::keyClick(box, key);
      rig.rx->Feed(TypingRig::States() + TempLine() + (c.readBack ? ParamLine(rig.k1, rig.k2) : Bytes()));
    }
    EXPECT_EQ(box->text().toStdString(), "1.5 A");
    EXPECT_EQ(rig.w->K[1].Status->text(), "Aktiv Entladen") << "the answers were not shown";
    EXPECT_EQ(rig.NextTick(), "F01\rF02\rF00\rF411020105DC\r");
    EXPECT_EQ(box->text().toStdString(), "1.5 A");
  }
}

// Channel 1's cell count emptied, a tick reading the parameters back, then "12" typed: the field
// shows 12 and the next tick writes 12 cells (0C) with the cycles.
TEST(CAC1Typing, EmptiedCellCountTakesWhatIsTypedAfterATick) {
  TypingRig rig;
  QSpinBox* box = rig.w->K[0].Zellenzahl;
  ASSERT_EQ(box->value(), 6);
  rig.Edit(box);
  QTest::keyClick(box, Qt::Key_Backspace);
  ASSERT_EQ(box->text().toStdString(), "");
  ASSERT_EQ(rig.NextTick(), "F01\rF02\rF00\rF401000F\r");
  rig.host.Advance(100);
  EXPECT_EQ(box->text().toStdString(), "") << "the read-back wrote into the emptied field";
  QTest::keyClicks(box, "12");
  EXPECT_EQ(box->text().toStdString(), "12");
  EXPECT_EQ(rig.NextTick(), "F01\rF02\rF00\rF41101010C01\r");
  EXPECT_EQ(box->text().toStdString(), "12");
}
