// The device toolbox reached as a user reaches it: "Geräte Toolbox..." follows the device, the
// device's toolbox window is created hidden, shown from the menu and released with its timers and
// registrations when the device changes or the program closes; the PowerCube's memory read-out
// runs from the menu over a pseudo-terminal.
#include "AllDevices.h"
#include "controllers/ToolboxController.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "ReportingDevices.h"
#include "ToolboxFrame.h"
#include "ToolboxWindowFactory.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "ProgramWindowFixture.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTestToolbox = "TForm_TestCharger_Toolbox";

struct TProbe {
  int protocols = 0;    // protocol objects alive
  int reads = 0;        // LeseVomDatensatz calls
  IToolboxProtocol* lastProtocol = nullptr;
};
TProbe& Probe() {
  static TProbe p;
  return p;
}

struct TTestProtocol : IToolboxProtocol {
  TTestProtocol() { ++Probe().protocols; }
  ~TTestProtocol() override { --Probe().protocols; }
};

class TTestToolbox : public TQXToolboxFrame {
 public:
  explicit TTestToolbox(const TToolboxWindowContext& c) : TQXToolboxFrame(Config(), c.Owner, *c.Session), protocol(c.Protocol) {
    setObjectName("TestChargerToolbox");
    Probe().lastProtocol = c.Protocol;
    answerTimer = new QTimer(this);
    answerTimer->setObjectName("AntwortTimer");
    answerTimer->start(60000);
  }
  void LeseVomDatensatz() override { ++Probe().reads; }
  static TQXToolboxConfig Config() {
    TQXToolboxConfig c;
    c.Caption = "Testlader Toolbox";
    return c;
  }
  IToolboxProtocol* protocol;
  QTimer* answerTimer;
};

class TToolboxCharger : public TQXDevice {};

TQXDriverDescriptor ToolboxChargerDescriptor() {
  TQXDriverDescriptor d;
  d.Codes = {kTypeTestCharger};
  d.ClassName = "TToolboxCharger";
  d.Create = [] { return std::make_unique<TToolboxCharger>(); };
  d.Toolbox.ClassName = kTestToolbox;
  d.Toolbox.RedrawOrder = 1;  // reads its options back after every redraw
  d.Toolbox.CreateProtocol = [](IQXReceiveContext&) { return std::make_unique<TTestProtocol>(); };
  d.Constants.HasToolbox = true;
  return d;
}

class ToolboxWindowTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_toolbox"; }
  void BeforeWindow() override {
    if (const TQXDriverDescriptor* d = DriverDescriptor(kTypeTestCharger)) previous = *d;
    RegisterReportingDevices();
    RegisterDriver(ToolboxChargerDescriptor());
    RegisterToolboxWindow(kTestToolbox, [](const TToolboxWindowContext& c) { return new TTestToolbox(c); });
    Probe() = TProbe();
    for (const char* ini : {"PowerCube.ini", "Robbe PowerPeak II.ini"})
      fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / ini, root / "Geraete" / ini);
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(Session().State().InitialisierungBeendet);
  }
  void TearDown() override {
    TProgramWindowFixture::TearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterToolboxWindow(kTestToolbox);
    if (previous) RegisterDriver(*previous);
    else RegisterDeviceClass(kTypeTestCharger, [] { return std::make_unique<TQXDevice>(); });
  }
  TTestToolbox* Window() const { return form->findChild<TTestToolbox*>("TestChargerToolbox"); }
  void ReleasePending() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::optional<TQXDriverDescriptor> previous;
};

}  // namespace

TEST_F(ToolboxWindowTest, TheDevicesToolboxOpensFromTheMenuAndGoesWithTheDevice) {
  QAction* entry = app->Toolbox().Action();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "Geräte Toolbox...");

  // The first start chose the test charger: its toolbox exists, hidden, and its protocol object
  // is what the framings reach.
  ASSERT_EQ(Session().Device()->DeviceType, kTypeTestCharger);
  EXPECT_TRUE(entry->isEnabled());
  QPointer<TTestToolbox> w = Window();
  ASSERT_FALSE(w.isNull());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->parentWidget(), form.data());
  ASSERT_NE(w->protocol, nullptr);
  EXPECT_EQ(ToolboxProtocol(kTypeTestCharger), w->protocol);
  EXPECT_EQ(Probe().protocols, 1);

  entry->trigger();
  EXPECT_TRUE(w->isVisible());
  // A redraw reads the options of the data set back into the open toolbox.
  app->Chart().ToolboxenLeseVomDatensatz();
  EXPECT_EQ(Probe().reads, 1);
  // Hidden by the user, shown again from the menu: the same window.
  w->close();
  EXPECT_FALSE(w->isVisible());
  entry->trigger();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Window(), w.data());

  // Another device with a toolbox command of its own: the window is released, its timer stopped
  // before that, and nothing reaches it any more.
  QPointer<QTimer> timer = w->answerTimer;
  ASSERT_TRUE(app->Ports().SetDevice("PowerCube"));
  ASSERT_EQ(Session().Device()->DeviceType, 17);
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_TRUE(timer.isNull() || !timer->isActive());
  EXPECT_EQ(ToolboxProtocol(kTypeTestCharger), nullptr);
  app->Chart().ToolboxenLeseVomDatensatz();
  EXPECT_EQ(Probe().reads, 1);
  ReleasePending();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Probe().protocols, 0);

  // A device without toolbox disables the entry.
  ASSERT_TRUE(app->Ports().SetDevice("Robbe PowerPeak II"));
  EXPECT_FALSE(entry->isEnabled());
  entry->trigger();
  EXPECT_EQ(Window(), nullptr);

  // Back to the test charger: a new hidden window with a new protocol object; closing the program
  // releases it.
  ASSERT_TRUE(app->Ports().SetDevice("Testformat Lader"));
  EXPECT_TRUE(entry->isEnabled());
  w = Window();
  ASSERT_FALSE(w.isNull());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(ToolboxProtocol(kTypeTestCharger), w->protocol);
  ASSERT_TRUE(form->close());
  ReleasePending();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(ToolboxProtocol(kTypeTestCharger), nullptr);
  EXPECT_EQ(Probe().protocols, 0);
}

TEST_F(ToolboxWindowTest, DeviceMenuWithTheToolboxEntry) {
  form->resize(1000, 600);
  QMenu* geraet = form->menuBar()->findChild<QMenu*>("Geraet");
  ASSERT_NE(geraet, nullptr);
  ASSERT_TRUE(geraet->actions().contains(app->Toolbox().Action()));
  geraet->popup(form->mapToGlobal(QPoint(0, form->menuBar()->height())));
  QApplication::processEvents();
  Screenshot(form, "main");
  Screenshot(geraet, "device_menu");
  geraet->close();
}

TEST_F(ToolboxWindowTest, PowerCubeReadOutRunsFromTheMenuOverAPseudoTerminal) {
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  // A modal window that a fault might open fails the test instead of blocking it.
  QTimer guard;
  guard.callOnTimeout([] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(3000);

  ASSERT_TRUE(app->Ports().SetDevice("PowerCube"));
  ASSERT_EQ(Session().Device()->DeviceType, 17);
  ChooseSerialPort(pty.name);
  ASSERT_FALSE(app->Ports().SerialPortOpen());

  // The closed port is opened with recording, the user told, and the read-out request sent.
  host.shown.clear();
  app->Toolbox().Action()->trigger();
  ASSERT_TRUE(app->Ports().SerialPortOpen());
  EXPECT_EQ(Session().State().PortStatus, 2);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Es wird das U Kommando zum Lader gesendet um den internen Speicher auszulesen.");
  EXPECT_EQ(app->Serial().ClusterSize(), 3000);
  EXPECT_EQ(pty.Receive(1), "U");

  // The charger answers with its memory: a status line and three data lines, then the end mark.
  auto line = [](int t, int mv, int ma) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "1:%05d %05d %05d:00000\r\n", t, mv, ma);
    return Bytes(buf);
  };
  const Bytes status = Bytes("TEMA") + Bytes(14, 'x') + Bytes(1, 0x20) + "SCD300\r\n";
  ASSERT_TRUE(pty.Send(status + line(10, 12000, 1800) + line(20, 12010, 1800) + line(30, 12020, 1800) + "\r\n\xFF."));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Session().Stream(0) && RecordCount(*Session().Stream(0)) >= 4; }, kPtyWaitMs));
  EXPECT_EQ(RecordCount(*Session().Stream(0)), 4);
  // The end mark returns the port to line telegrams.
  EXPECT_TRUE(QTest::qWaitFor([&] { return app->Serial().ClusterSize() == 30; }, kPtyWaitMs));
  app->Ports().PortGeschlossenClick();
}

TEST_F(ToolboxWindowTest, PowerCubeReadOutRefusedWhenThePortCannotOpen) {
  ASSERT_TRUE(app->Ports().SetDevice("PowerCube"));
  ChooseSerialPort("/dev/qx-kein-port");
  host.shown.clear();
  app->Toolbox().Action()->trigger();
  EXPECT_FALSE(app->Ports().SerialPortOpen());
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().text, IDS(60));
  EXPECT_NE(app->Serial().ClusterSize(), 3000);
}

// Every driver that names a toolbox window finds it registered by its family's window library,
// and every registered window serves a driver: a misspelt class name on either side fails here.
TEST(ToolboxWindowClasses, EveryDescriptorsToolboxHasItsWindowAndEveryWindowItsDriver) {
  RegisterAllDevices();
  RegisterToolboxWindows();
  std::set<std::string> named;
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    const std::string& cls = d->Toolbox.ClassName;
    if (cls.empty()) continue;
    named.insert(cls);
    EXPECT_TRUE(IsToolboxWindowRegistered(cls)) << d->ClassName << " names " << cls;
    EXPECT_FALSE(d->Toolbox.Caption.empty()) << cls;
  }
  EXPECT_EQ(named.size(), 31u);
  for (const std::string& cls : RegisteredToolboxWindows())
    EXPECT_TRUE(named.count(cls)) << cls << " is no driver's toolbox";
}
