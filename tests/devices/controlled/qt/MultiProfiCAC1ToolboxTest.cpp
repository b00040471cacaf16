// The MultiProfi CAC1 toolbox window: the user's changes reach the link and set its flags, the
// mode list follows the cell type, and a read-back fills the controls without marking anything;
// typed into keystroke by keystroke while the charger answers, a field keeps what is typed and
// the tick after the edit has ended writes it, never a number half typed; a write of two values
// carries the charger's other value; a change not yet written survives closing the window; a
// field written and left alone shows what the charger keeps.
// With QX_SCREENSHOT_DIR set to a folder, the window is saved there as a picture.
#include "CAC1Lines.h"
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
#include "ShownNumbers.h"
#include "ToolboxPort.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <vector>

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

  // Shown: the tick starts and the changes not yet written stay; a read-back fills both channels
  // and leaves the changed values.
  w.Show();
  EXPECT_TRUE(link.Ticking());
  EXPECT_TRUE(link.Changed(0, TQXCAC1Control::Ladestrom));
  EXPECT_TRUE(link.Changed(0, TQXCAC1Control::ZellenTyp));
  link.Decode_Parameter("F401000F" "0203" "0604" "05DC" "0320" "1518" + std::string(12, '0') + "0401" "0700" "07D0" "0000" "0078\r");
  link.Decode_Status("F02x3\r");
  link.Decode_Temp("F00" + std::string(10, '0') + "00FA" "0104" "04D2\r");
  EXPECT_FALSE(link.Changed(1, TQXCAC1Control::ZellenTyp));
  EXPECT_EQ(k1.ZellenTyp->currentIndex(), 4);  // changed, not written yet
  EXPECT_EQ(k1.Ladeart->count(), 2);
  EXPECT_EQ(k1.Ladeart->currentIndex(), 0);
  EXPECT_EQ(k1.Zellenzahl->value(), 6);
  EXPECT_EQ(k1.Zyklus->value(), 4);
  EXPECT_DOUBLE_EQ(k1.Ladestrom->value(), 2.3);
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
  EXPECT_EQ(w.Eingangsspannung->text().toStdString(), qxtest::Shown("12.34 V"));
  w.resize(w.sizeHint());
  SaveWindowShot(&w, "TMultiProfi_CAC1_Toolbox");
  // Closing only hides the window: the tick goes on.
  w.hide();
  host.Advance(2000);
  EXPECT_TRUE(link.Ticking());
}

// A key beyond a field's limits is never dropped: the field shows the number as typed; when the
// edit ends it names its limits, goes back to its value, and nothing is marked to be written.
TEST_F(CAC1Window, ANumberBeyondTheLimitsIsShownNamedAndNeverWritten) {
  qxtest::TDefaultLocale locale{QLocale::c()};
  TQXMultiProfiCAC1Link link(ActiveSession(), host);
  TMultiProfi_CAC1_Toolbox w(&owner, ActiveSession(), &link);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  struct Case {
    const char* what;
    QAbstractSpinBox* field;
    TQXCAC1Control control;
    const char* typed;
    const char* named;
  } cases[] = {
      {"channel 2's cells", w.K[1].Zellenzahl, TQXCAC1Control::Zellenzahl, "12",
       "Kanal 2, \"Zellenzahl\": 12 liegt außerhalb der Grenzen 1 bis 7."},
      {"channel 2's charge current", w.K[1].Ladestrom, TQXCAC1Control::Ladestrom, "2.5",
       "Kanal 2, \"Ladestrom\": 2.5 liegt außerhalb der Grenzen 0.0 bis 2.0."},
      // The charger takes tenths of an ampere: a second decimal is kept while typed, never cut.
      {"channel 1's charge current", w.K[0].Ladestrom, TQXCAC1Control::Ladestrom, "1.25",
       "Kanal 1, \"Ladestrom\": 1.25 nimmt das Gerät nicht: das Feld nimmt Schritte von 0.1 zwischen 0.0 und 8.0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = c.field->text();
    c.field->setFocus();
    QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
    QString shown = c.field->text();
    shown.remove(QStringLiteral(" A"));
    EXPECT_EQ(shown, QString::fromLatin1(c.typed)) << "a key was dropped";
    host.shown.clear();
    QTest::keyClick(c.field, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, c.named);
    EXPECT_EQ(c.field->text(), before) << "not back to its value";
    EXPECT_FALSE(link.Changed(0, c.control) || link.Changed(1, c.control)) << "marked to be written";
  }
  EXPECT_FALSE(link.AnyChanged());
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
  qxtest::TDefaultLocale locale;
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXMultiProfiCAC1Link> link;
  QWidget owner;
  TMultiProfi_CAC1_Toolbox* w = nullptr;
  // What the charger holds: channel 1 charges NiMH, 6 cells at 1.0 A.
  Words k1{.cell = 2, .mode = 0, .count = 6, .cycles = 1, .charge = 1000, .discharge = 500, .seconds = 3600};
  Words k2{.cell = 2, .mode = 1, .count = 4, .cycles = 0, .charge = 500, .discharge = 300, .seconds = 0};

  // With the port closed the window is shown before anything was read back.
  explicit TypingRig(bool portOpen = true, const QLocale& userLocale = QLocale::c()) : locale(userLocale) {
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(70);
    if (!portOpen) ActiveSession().State().PortStatus = 0;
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
  void OpenPort() { ActiveSession().State().PortStatus = 2; }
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
  // The next tick's request; its answers have arrived when this returns.
  Bytes NextTick() {
    peer->written.clear();
    host.Advance(kTick);
    return peer->written.empty() ? Bytes() : peer->written.back();
  }
  static Bytes Request(const Bytes& writes) { return "F01\rF02\rF00\r" + writes; }
  static constexpr int kTick = TQXMultiProfiCAC1Link::kTickMs;
};

}  // namespace

// "1.5" typed into channel 1's charge current while the charger's answers come: the field keeps
// what is typed, and the tick after "Enter" writes 1.5 A (05DC).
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
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(rig.NextTick(), "F01\rF02\rF00\rF411020105DC\r");
    EXPECT_EQ(box->text().toStdString(), "1.5 A");
  }
}

// Channel 1's cell count emptied, a tick reading the parameters back, then "12" typed and the
// focus moved on: the field shows 12 and the next tick writes 12 cells (0C) with the cycles.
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
  rig.w->K[0].Zeit->setFocus();
  EXPECT_EQ(rig.NextTick(), "F01\rF02\rF00\rF41101010C01\r");
  EXPECT_EQ(box->text().toStdString(), "12");
}

// Channel 1's charge current typed key by key as users type it, under the C and the German
// locale, either decimal sign: the write that follows carries the current typed, in mA.
TEST(CAC1Typing, EitherDecimalSignWritesTheCurrentTyped) {
  for (const char* name : {"C", "de_DE"}) {
    SCOPED_TRACE(name);
    const struct {
      const char* typed;
      int mA;
    } cases[] = {{"0,5", 500}, {"0.5", 500}, {"1,50", 1500}, {"1.50", 1500}, {"2", 2000}, {"8,0", 8000}, {"0.1", 100}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      TypingRig rig(true, QLocale(QString::fromLatin1(name)));
      QDoubleSpinBox* box = rig.w->K[0].Ladestrom;
      rig.Edit(box);
      QTest::keyClicks(box, c.typed);
      QTest::keyClick(box, Qt::Key_Return);
      const Bytes sent = rig.NextTick();
      const size_t at = sent.find("F4110201");
      ASSERT_NE(at, Bytes::npos) << sent;
      EXPECT_EQ(std::stoi(sent.substr(at + 8, 4), nullptr, 16), c.mA) << sent;
      EXPECT_TRUE(rig.host.shown.empty()) << rig.host.shown.front().text;
    }
  }
}

// A number typed with a tick between its keys: the ticks in the middle of the typing write
// nothing (they read the parameters back and leave the field as typed); the one after the edit
// has ended writes the whole number.
TEST(CAC1Typing, ANumberIsWrittenOnlyOnceItsEditHasEnded) {
  const struct {
    const char* name;
    int field;  // 0 the cell count, 1 the charge current of channel 1
    const char* before;  // typed before the tick
    const char* after;   // typed after it
    bool enter;          // the edit ends with "Enter", else with the focus moving on
    const char* shown;
    const char* written;
  } cases[] = {
      {"12 cells", 0, "1", "2", true, "12", "F41101010C01\r"},
      {"0.5 A, no automatic mode on the way", 1, "0", ".5", false, "0.5 A", "F411020101F4\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingRig rig;
    QAbstractSpinBox* box = c.field == 0 ? static_cast<QAbstractSpinBox*>(rig.w->K[0].Zellenzahl)
                                         : static_cast<QAbstractSpinBox*>(rig.w->K[0].Ladestrom);
    rig.Edit(box);
    QTest::keyClicks(box, c.before);
    EXPECT_EQ(rig.NextTick(), TypingRig::Request("F401000F\r"));
    QTest::keyClicks(box, c.after);
    EXPECT_EQ(box->text().toStdString(), c.shown);
    EXPECT_EQ(rig.NextTick(), TypingRig::Request("F401000F\r")) << "written while being typed";
    if (c.enter) QTest::keyClick(box, Qt::Key_Return);
    else rig.w->K[0].Zeit->setFocus();
    EXPECT_EQ(rig.NextTick(), TypingRig::Request(c.written));
    EXPECT_EQ(box->text().toStdString(), c.shown);
  }
}

// Changes made while the port is closed: a write of two values goes out only after the charger's
// parameters were read back, with the charger's other value; a change not yet written stays
// through closing and showing the window.
TEST(CAC1Typing, ChangesBeforeThePortOpensAreWrittenWithTheChargersValues) {
  const struct {
    const char* name;
    bool readBefore;  // the window read the charger once before the port closed
    std::function<void(TypingRig&)> change;
    bool reshow;  // the window is closed and shown again before the port opens
    std::vector<Bytes> ticks;  // the writes of the ticks after the port opened
  } cases[] = {
      {"Formieren and 3 cycles chosen before anything was read", false,
       [](TypingRig& r) {
         r.w->K[0].Ladeart->setCurrentIndex(2);  // "Formieren"
         r.Edit(r.w->K[0].Zyklus);
         QTest::keyClicks(r.w->K[0].Zyklus, "3");
         QTest::keyClick(r.w->K[0].Zyklus, Qt::Key_Return);
       },
       false,
       // The charger's NiMH (2) and 6 cells.
       {"F401000F\r", "F41100010202\rF41101010603\r", "F401000F\r"}},
      {"a charge current typed, the window closed and shown again", true,
       [](TypingRig& r) {
         r.Edit(r.w->K[0].Ladestrom);
         QTest::keyClicks(r.w->K[0].Ladestrom, "1.5");
       },
       true, {"F411020105DC\r", "F401000F\r"}},
      {"a cell count typed, the window closed and shown again", true,
       [](TypingRig& r) {
         r.Edit(r.w->K[0].Zellenzahl);
         QTest::keyClicks(r.w->K[0].Zellenzahl, "12");
       },
       true, {"F401000F\r", "F41101010C01\r", "F401000F\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingRig rig(c.readBefore);
    ActiveSession().State().PortStatus = 0;
    rig.host.Advance(2 * TypingRig::kTick);
    c.change(rig);
    if (c.reshow) {
      rig.w->close();  // the edit ends with the focus leaving
      ASSERT_FALSE(rig.w->isVisible());
      rig.host.Advance(TypingRig::kTick);
      rig.w->Show();
      rig.w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(rig.w));
    }
    EXPECT_TRUE(rig.NextTick().empty()) << "written into a closed port";
    rig.OpenPort();
    for (const Bytes& writes : c.ticks) EXPECT_EQ(rig.NextTick(), TypingRig::Request(writes));
  }
}

// "1.5" typed and written while the charger keeps 1.0 A: with the focus still in the field and no
// key since the write, the next read-back shows 1.0 A; a key since, or a number being typed when
// the tick wrote, keeps the field the user's.
TEST(CAC1Typing, AWrittenFieldShowsWhatTheChargerKeeps) {
  const struct {
    const char* name;
    bool typingAtWrite;  // "2" typed after "Enter" and before the write
    bool keyAfterWrite;  // "2" typed after the write
    const char* shown;
  } cases[] = {
      {"no key since the write", false, false, "1.0 A"},
      {"a key since the write", false, true, "2 A"},
      {"a number being typed when written", true, false, "2 A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypingRig rig;
    QDoubleSpinBox* box = rig.w->K[0].Ladestrom;
    rig.Edit(box);
    QTest::keyClicks(box, "1.5");
    QTest::keyClick(box, Qt::Key_Return);
    auto retype = [&] {
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, "2");
    };
    if (c.typingAtWrite) retype();
    EXPECT_EQ(rig.NextTick(), TypingRig::Request("F411020105DC\r"));
    if (c.keyAfterWrite) retype();
    EXPECT_EQ(rig.NextTick(), TypingRig::Request("F401000F\r"));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text().toStdString(), c.shown);
  }
}
