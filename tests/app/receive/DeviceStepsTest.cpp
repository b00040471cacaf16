// The receiver calls the current driver's steps: port opened and closed, recording started,
// data requests, and the evaluation steps of logger read-outs.
#include "AllDevices.h"
#include "FramingFixture.h"
#include "LogStream.h"
#include "Receiver.h"
#include "ReceiveRolesStub.h"

#include <gtest/gtest.h>

using namespace qxtest;

namespace {

// Logs each step in one ordered list, so a test checks both which steps ran and their sequence.
// LoggerTelegram overwrites the telegram through its reference, and the later Decode entry carries
// the text it received, which shows that decoding works on the rewritten bytes.
struct StepDevice : TQXDevice {
  std::vector<std::string> steps;
  bool valid = true;
  void DeviceFirstOpen(IQXDevicePort&) override { steps.push_back("FirstOpen"); }
  void DatenAnfordernStarten(IQXDevicePort&) override { steps.push_back("Anfordern"); }
  void RecordingStarted() override { steps.push_back("Recording"); }
  void DeviceCleanupOnClose(IQXDevicePort&) override { steps.push_back("Cleanup"); }
  void LoggerInvalidTelegram() override { steps.push_back("Invalid"); }
  void LoggerTelegram(Bytes& t, int channel, int32_t) override {
    steps.push_back("Telegram " + std::to_string(channel));
    t = "rewritten";
  }
  bool DatenGueltig(const Bytes&) override { return valid; }
  void KonvertierenGeratedaten(bool, bool, const Bytes& t, int32_t, uint32_t, int32_t, LiveDisplays&,
                               TQXValues&) override {
    steps.push_back("Decode " + t);
  }
};

struct NoHid : IHidPortNG {
  bool Active() const override { return false; }
  void SetActive(bool) override {}
};

}  // namespace

TEST_F(FramingFixture, ReceiverCallsTheDriversSteps) {
  RegisterDeviceClass(176, [] { return std::make_unique<StepDevice>(); });
  session.CreateDevice(176, "");
  session.CreateStreams();
  session.Device()->ClusterSize = -1;
  auto& dev = *dynamic_cast<StepDevice*>(session.Device());
  // FakeSerial starts out active, so the port is set closed before the receiver opens it.
  serial.active = false;
  NoHid hid;
  TReceiveRolesStub hooks;
  TQXReceiver rx(session, serial, hid, hooks);
  rx.PortOffenMitAufzeichnungClick(true);
  // Opening with recording asks for data twice, and RecordingStarted comes last.
  EXPECT_EQ(dev.steps, (std::vector<std::string>{"FirstOpen", "Anfordern", "Anfordern", "Recording"}));
  dev.steps.clear();
  rx.DatenempfangAuswertung("abc", 0);
  dev.valid = false;
  rx.DatenempfangAuswertung("abc", 0);
  // The first "abc" is valid and gives "Telegram 0", then "Decode rewritten". The second runs with
  // valid set to false and adds only "Invalid", so a rejected telegram is neither rewritten nor
  // decoded.
  EXPECT_EQ(dev.steps, (std::vector<std::string>{"Telegram 0", "Decode rewritten", "Invalid"}));
  dev.steps.clear();
  rx.PortGeschlossenClick(false);
  EXPECT_EQ(dev.steps, std::vector<std::string>{"Cleanup"});
  session.FreeStreams();
}

// Opening the port without recording wakes a LipoWatch with "T", each time, in place of DTR and
// RTS; another device is sent nothing.
TEST_F(FramingFixture, ReceiverLetsTheDriverWakeItsDeviceOnOpening) {
  RegisterAllDevices();
  session.CreateStreams();
  NoHid hid;
  TReceiveRolesStub hooks;
  TQXReceiver rx(session, serial, hid, hooks);
  for (uint8_t type : {uint8_t(98), uint8_t(43)}) {
    session.CreateDevice(type, DeviceTypeToName(type));
    // The serial fake is shared by both passes; without clearing, the sends of type 98 would count
    // against type 43.
    serial.sent.clear();
    rx.PortOffenKeineAufzeichnungClick(true);
    // Opened again with no close between, so type 98 must yield two entries, one per opening.
    rx.PortOffenKeineAufzeichnungClick(true);
    const std::vector<Bytes> want = type == 98 ? std::vector<Bytes>{"T", "T"} : std::vector<Bytes>{};
    EXPECT_EQ(serial.sent, want) << int(type);
    rx.PortGeschlossenClick(false);
  }
  session.FreeStreams();
}
