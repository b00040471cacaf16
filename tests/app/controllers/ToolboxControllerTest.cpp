// The toolbox controller built without the main window: the port it publishes for the drivers
// routes to the host and lives as long as the controller, and the device's window is made under
// the owner with the host's redraw and channel switch, shown and released again.
#include "controllers/ToolboxController.h"

#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "platform/HidPort.h"
#include "PortAdapters.h"
#include "ProgramState.h"
#include "Session.h"
#include "ReceiveStatus.h"
#include "platform/SerialPortNG.h"
#include "ToolboxFrame.h"
#include "ToolboxPort.h"
#include "ToolboxWindowRegistry.h"
#include "ToolboxWindows.h"
#include "UsbQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr const char* kCtlToolbox = "TForm_ControllerTest_Toolbox";

class TCtlToolbox : public TQXToolboxFrame {
 public:
  explicit TCtlToolbox(const TToolboxWindowContext& c) : TQXToolboxFrame(Config(), c.Owner, *c.Session), context(c) {
    setObjectName("ControllerTestToolbox");
  }
  static TQXToolboxConfig Config() {
    TQXToolboxConfig c;
    c.Caption = "Controller Test Toolbox";
    // No settings file here: nothing is placed or stored.
    c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
    c.OnRelease = TQXToolboxConfig::ReleaseStore::Nothing;
    return c;
  }
  TToolboxWindowContext context;
};

class ToolboxControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const TQXDriverDescriptor* d = DriverDescriptor(kTypeTestCharger)) previous = *d;
    TQXDriverDescriptor d;
    d.Codes = {kTypeTestCharger};
    d.ClassName = "TControllerTestCharger";
    d.Create = [] { return std::make_unique<TQXDevice>(); };
    d.Toolbox.ClassName = kCtlToolbox;
    RegisterDriver(d);
    RegisterToolboxWindow(kCtlToolbox, [](const TToolboxWindowContext& c) { return new TCtlToolbox(c); });
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterToolboxWindow(kCtlToolbox);
    if (previous) RegisterDriver(*previous);
    else RegisterDeviceClass(kTypeTestCharger, [] { return std::make_unique<TQXDevice>(); });
  }
  TQXToolboxController::THost Host() {
    TQXToolboxController::THost h;
    h.SetPortStatus = [this](int s) { log.push_back("status " + std::to_string(s)); };
    h.SetTxImage = [this](int i) { log.push_back("tx " + std::to_string(i)); };
    h.StartTxTimer = [this] { log.push_back("tx timer"); };
    h.SetRxImage = [this](int i) { log.push_back("rx " + std::to_string(i)); };
    h.EvaluateReceived = [this](const Bytes& t) {
      log.push_back("evaluate " + t);
      return true;
    };
    h.ShowNewestDataSet = [this] { log.push_back("newest"); };
    h.Redraw = [this] { log.push_back("redraw"); };
    h.ShowChannel = [this](int c) { log.push_back("channel " + std::to_string(c)); };
    h.RegisterDataSetToolbox = [this](const std::string& cls, IDataSetToolbox* t) {
      log.push_back(cls + (t ? " registered" : " forgotten"));
    };
    return h;
  }

  std::optional<TQXDriverDescriptor> previous;
  TQXSession session;
  TSerialPortNG serial;
  TSerialPortAdapter serialView{serial};
  TDataClass hidQueue;
  THidPort hid{hidQueue};
  std::vector<std::string> log;
};

}  // namespace

TEST_F(ToolboxControllerTest, ThePortIsPublishedWhileTheControllerLives) {
  auto first = std::make_unique<TQXToolboxController>(session, serial, serialView, hid, Host());
  EXPECT_EQ(ToolboxPort(), &first->Port());
  // A second one takes over; the first going does not take the second's port away.
  auto second = std::make_unique<TQXToolboxController>(session, serial, serialView, hid, Host());
  EXPECT_EQ(ToolboxPort(), &second->Port());
  first.reset();
  EXPECT_EQ(ToolboxPort(), &second->Port());
  second.reset();
  EXPECT_EQ(ToolboxPort(), nullptr);
}

TEST_F(ToolboxControllerTest, ThePortRoutesTheToolboxesToTheHost) {
  TQXToolboxController ctl(session, serial, serialView, hid, Host());
  IToolboxPort& port = ctl.Port();
  // Port states: anything but 1 and 2 closes.
  for (int s : {2, 1, 0, 7}) port.SetPortStatus(s);
  port.ShowSending();
  port.ShowAnswerReceived();
  EXPECT_TRUE(port.EvaluateReceived("#A;1\r\n"));
  port.DatensatzLetztenNeuAnzeigen();
  EXPECT_EQ(log, (std::vector<std::string>{"status 2", "status 1", "status 0", "status 0", "tx 113", "tx timer",
                                           "rx " + std::to_string(imgRxRecorded), "evaluate #A;1\r\n", "newest"}));
  // Without a chosen port and with both ports closed nothing is written; a write clears the
  // last fault, a fault is reported with its text.
  EXPECT_FALSE(port.PortChosen());
  EXPECT_FALSE(port.Active());
  session.State().PortFehlerCode = 5;
  session.State().PortFehlerText = "Leitung weg";
  std::string why;
  EXPECT_TRUE(port.CommunicationError(why));
  EXPECT_EQ(why, "Leitung weg");
  EXPECT_FALSE(port.Write("X"));
  EXPECT_FALSE(port.CommunicationError(why));
  EXPECT_EQ(why, "");
  EXPECT_FALSE(port.WriteReport(Bytes(65, '\0')));
}

TEST_F(ToolboxControllerTest, TheDevicesWindowIsMadeUnderTheOwnerShownAndReleased) {
  QWidget owner;
  TQXToolboxController ctl(session, serial, serialView, hid, Host());
  ctl.SetOwner(&owner);
  ctl.Create(kTypeTestCharger);
  QPointer<TCtlToolbox> w = owner.findChild<TCtlToolbox*>("ControllerTestToolbox");
  ASSERT_FALSE(w.isNull());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(ctl.Windows().WindowFor(kTypeTestCharger) != nullptr, true);
  // A second create keeps the one window.
  ctl.Create(kTypeTestCharger);
  EXPECT_EQ(owner.findChildren<TCtlToolbox*>().size(), 1);
  // The window reaches the host's redraw and channel switch.
  ASSERT_TRUE(w->context.GrafikNeuanzeige);
  ASSERT_TRUE(w->context.SwitchSettingsToKanal);
  w->context.GrafikNeuanzeige();
  w->context.SwitchSettingsToKanal(1);
  EXPECT_EQ(log, (std::vector<std::string>{std::string(kCtlToolbox) + " registered", "redraw", "channel 1"}));

  owner.show();
  ctl.Click(kTypeTestCharger);
  EXPECT_TRUE(w->isVisible());

  log.clear();
  ctl.GeraeteToolboxClose(kTypeTestCharger);
  EXPECT_EQ(log, (std::vector<std::string>{std::string(kCtlToolbox) + " forgotten"}));
  EXPECT_EQ(ctl.Windows().WindowFor(kTypeTestCharger), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}
