// The port controller without the main window: a real serial port on a pseudo-terminal, a plain
// status bar and a plain start/stop action.
#include "AllDevices.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "LogStream.h"
#include "Messages.h"
#include "PortController.h"
#include "ProgramState.h"
#include "Session.h"
#include "PtyPair.h"
#include "platform/QtText.h"
#include "QxrFile.h"
#include "ShippedDeviceIni.h"
#include "platform/StatusFaultLabel.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct PortNoHidBackend : IHidBackend {
  std::vector<THidDeviceInfo> Enumerate() override { return {}; }
  std::unique_ptr<IHidDevice> Open(const std::string&, std::string& error) override {
    error = "kein Gerät";
    return nullptr;
  }
};

const Bytes kTelegram = "#N00010 12000 +1500\r\n";  // one record of the device below
constexpr uint8_t kDevice = 8;

QString PortText(const char* state) {
  return QCoreApplication::translate("TQXApp", "Port: %1  %2").arg(QCoreApplication::translate("TQXApp", state), QString());
}

struct PortControllerTest : ::testing::Test {
  PtyPair pty;
  TQXSession session;
  std::unique_ptr<TQXPortController> ports;
  TDevicePortSettings portSettings;
  int evaluated = 0;

  void SetUp() override {
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    RegisterAllDevices();
    session.CreateDevice(kDevice, DeviceTypeToName(kDevice));
    ASSERT_TRUE(LoadGeraeteIni(*session.Device(), ShippedDeviceIni(kDevice), &portSettings));
    session.CreateStreams();
    for (int c = 0; c < kChannelCount; ++c) {
      session.Stream(c)->RecordEnabled = 1;
      LogStream_WriteHeader(*session.Stream(c), session.Device(), "test", TQXPortSettings());
    }
    ports = std::make_unique<TQXPortController>(session, std::make_shared<PortNoHidBackend>());
    TQXReceiver& rx = ports->Receiver();
    rx.ResetTelegramCounters();
    rx.Auswertung = [this, &rx](const Bytes& t, uint8_t mode) {
      ++evaluated;
      return rx.DatenempfangAuswertung(t, mode);
    };
    ports->ApplyDevicePortSettings(portSettings);
  }
  void TearDown() override {
    ports.reset();
    session.FreeStreams();
    session.FreeDevice();
    session.State().PortStatus = 0;
  }
};

TEST_F(PortControllerTest, StartStopButtonAndStatusBarFollowThePort) {
  ports->SetSerialPortName(pty.name);
  QStatusBar bar;
  QAction button;
  ports->AttachStatusBar(&bar);
  ports->AttachStartStopButton(&button);
  auto* label = bar.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), PortText("geschlossen").trimmed());
  EXPECT_EQ(button.text(), Q(IDS(119)));
  EXPECT_EQ(button.data().toInt(), 0);

  // Start: the port opens with recording and a telegram from the device is recorded.
  button.trigger();
  EXPECT_EQ(session.State().PortStatus, 2);
  ASSERT_TRUE(ports->SerialPort().Active()) << ports->SerialPort().LastError().Msg;
  EXPECT_TRUE(label->text().startsWith(PortText("Aufzeichnung").trimmed())) << S(label->text());
  EXPECT_EQ(button.text(), Q(IDS(120)));
  EXPECT_EQ(button.data().toInt(), 1);
  ASSERT_TRUE(pty.Send(kTelegram));
  EXPECT_TRUE(QTest::qWaitFor([&] { return evaluated == 1; }, kPtyWaitMs));
  EXPECT_FALSE(session.Stream(session.Device()->CurrentChannel)->Daten.empty());

  // Stop: closed again, the button starts next time.
  button.trigger();
  EXPECT_EQ(session.State().PortStatus, 0);
  EXPECT_FALSE(ports->SerialPort().Active());
  EXPECT_EQ(label->text(), PortText("geschlossen").trimmed());
  EXPECT_EQ(button.data().toInt(), 0);
  EXPECT_EQ(button.text(), Q(IDS(119)));
}

TEST_F(PortControllerTest, DataStopsReachingTheReceiverOnceThePortEventsAreDetached) {
  ports->SetSerialPortName(pty.name);
  ports->OpenPortWithRecording();
  ASSERT_TRUE(ports->SerialPort().Active()) << ports->SerialPort().LastError().Msg;
  ASSERT_TRUE(pty.Send(kTelegram));
  ASSERT_TRUE(QTest::qWaitFor([&] { return evaluated == 1; }, kPtyWaitMs));

  ports->DetachPortEvents();
  ASSERT_TRUE(pty.Send(kTelegram));
  QTest::qWait(300);
  EXPECT_EQ(evaluated, 1);
  ports->DeactivatePorts();
  EXPECT_FALSE(ports->SerialPort().Active());
}

TEST_F(PortControllerTest, ReceiveLossesAreToldWithTheirCountUntilThePortOpensAgain) {
  ports->SetSerialPortName(pty.name);
  QStatusBar bar;
  bar.resize(1000, 24);
  ports->AttachStatusBar(&bar);
  ports->SerialPort().SetWaitingLimit(2000);  // room for a few dozen telegrams
  ports->OpenPortWithRecording();
  ASSERT_TRUE(ports->SerialPort().Active()) << ports->SerialPort().LastError().Msg;

  // The window thread runs no events meanwhile: the port's work thread has to drop.
  Bytes burst;
  for (int i = 0; i < 400; ++i) burst += kTelegram;
  ASSERT_TRUE(pty.Send(burst));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPtyWaitMs);
  uint64_t lost = 0;
  for (uint64_t seen = ~0ull; std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    lost = ports->SerialPort().DroppedBytes();
    if (lost > 0 && lost == seen) break;  // the burst is read
    seen = lost;
  }
  ASSERT_GE(lost, 1000u);  // a count with digit groups
  QTest::qWait(50);  // the overflow report and the clusters that were kept
  ports->UpdateStatus();
  auto* serial = bar.findChild<TQXStatusFaultLabel*>("StatusReceiveLoss");
  ASSERT_NE(serial, nullptr);
  EXPECT_FALSE(serial->isHidden());
  // Grouped as the German text writes numbers, whatever the system's locale.
  std::string grouped = std::to_string(lost);
  for (int i = static_cast<int>(grouped.size()) - 3; i > 0; i -= 3) grouped.insert(static_cast<size_t>(i), ".");
  EXPECT_EQ(serial->Reason(), QString("Empfangsliste voll: %1 Bytes verworfen").arg(Q(grouped)));
  EXPECT_EQ(serial->Detail(), Q(pty.name));
  EXPECT_TRUE(serial->ShownText().startsWith(serial->Reason())) << S(serial->ShownText());
  // No plain temporary message instead.
  EXPECT_TRUE(bar.currentMessage().isEmpty()) << S(bar.currentMessage());

  // Reports the USB queue had no room for: counted the same way.
  ports->HidQueue().SetLimit(2);
  for (int i = 0; i < 7; ++i) ports->HidQueue().Push("report");
  ports->UpdateStatus();
  auto* usb = bar.findChild<TQXStatusFaultLabel*>("StatusUsbLoss");
  ASSERT_NE(usb, nullptr);
  EXPECT_FALSE(usb->isHidden());
  EXPECT_EQ(usb->Reason(), QString("USB-Empfangsliste voll: %1 Berichte verworfen").arg(5));
  EXPECT_FALSE(serial->isHidden());  // each keeps its own place
  ports->HidQueue().TakeAll();

  // The fault lasts until the port is opened again: a new run starts without losses.
  ports->ClosePort();
  ports->UpdateStatus();
  EXPECT_FALSE(serial->isHidden());
  ports->OpenPortWithRecording();
  ports->UpdateStatus();
  EXPECT_TRUE(serial->isHidden());
  ports->ClosePort();
}

TEST_F(PortControllerTest, WithoutADialogThePortChoiceIsWhatWasSet) {
  // No dialog factory: nothing chosen yet, and no device can be set through a dialog.
  EXPECT_FALSE(ports->CheckPortDeviceInComboAgain());
  EXPECT_TRUE(ports->UsbHidComboEmpty());
  EXPECT_FALSE(ports->SetDevice(DeviceTypeToName(kDevice)));
  EXPECT_EQ(ports->DeviceDialog(), nullptr);
  ports->OpenPortWithRecording();  // refused without a port
  EXPECT_EQ(session.State().PortStatus, 0);

  session.Device()->ComPort.clear();
  ports->SetSerialPortName(pty.name);
  ports->SetHidDevice("1234:5678");
  EXPECT_TRUE(ports->CheckPortDeviceInComboAgain());
  EXPECT_FALSE(ports->UsbHidComboEmpty());
  EXPECT_EQ(ports->MainPortText(), pty.name);
  EXPECT_EQ(session.Device()->ComPort, pty.name);  // a device without a port takes the chosen one

  // A recording's header gets the chosen port with the device file's framing.
  TDevicePortSettings s = portSettings;
  s.BaudRate = 57600;
  s.DataBits = 7;
  s.Parity = ptEven;
  s.StopBits = sbTwo;
  ports->ApplyDevicePortSettings(s);
  ports->SetSerialPortName("/dev/ttyQX9");
  const TQXPortSettings p = ports->PortSettings();
  EXPECT_EQ(p.Name, "/dev/ttyQX9");
  EXPECT_EQ(p.BaudRate, 57600);
  EXPECT_EQ(p.DataBits, 7);
  EXPECT_EQ(p.Parity, ptEven);
  EXPECT_EQ(p.StopBits, sbTwo);
  EXPECT_EQ(session.Device()->ComPort, pty.name);  // the device keeps its own port
}

}  // namespace
