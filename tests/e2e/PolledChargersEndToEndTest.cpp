// The MultiProfi CAC1 and the Cellpro Multi4 on a pseudo-terminal with their shipped device
// files: the toolbox's requests go out over the program's real serial port, a charger played at
// the far end answers, and what it answers is recorded.
#include "Cellpro.h"
#include "Cellpro_Protocol.h"
#include "DeviceServices.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "MultiProfiCAC1_Protocol.h"
#include "ProgramState.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "Session.h"
#include "SysUtils.h"
#include "platform/QtHost.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct PolledChargers : TPtyDeviceTest {
  std::unique_ptr<IToolboxProtocol> protocol;
  Bytes pending;

  uint8_t Type() const { return static_cast<uint8_t>(GetParam()); }
  void SetUp() override {
    TPtyDeviceTest::SetUp();
    if (Type() == 70) protocol = std::make_unique<TQXMultiProfiCAC1Link>(ActiveSession());
    else protocol = std::make_unique<TQXCellproMulti4Poller>();
    RegisterToolboxProtocol(Type(), protocol.get());
    app->Receiver().PortOffenMitAufzeichnungClick(true);
    ASSERT_EQ(QXState().PortStatus, 2);
  }
  void TearDown() override {
    UnregisterToolboxProtocol(Type(), protocol.get());
    protocol.reset();
    TPtyDeviceTest::TearDown();
  }
  void Read() { pty.ReadAvailable(pending); }
};

// A state line of the CAC1: charging, 12.34 V, 1.50 A.
Bytes StateLine(char channel) { return std::string("F0") + channel + "x2020" + "00" + "0000" + "04D2" + "0096" + "01F4" + "0000" + "00\r"; }

Bytes Multi4Block(int seconds) {
  Bytes b(97, '\0');
  b.replace(0, 3, "Ram");
  b[5] = 0x60;
  b[23] = static_cast<char>(seconds >> 8);
  b[24] = static_cast<char>(seconds & 0xFF);
  b[37] = 0x04;
  b[84] = 6;
  return b;
}

}  // namespace

TEST_P(PolledChargers, RequestsGoOutAndAnswersAreRecorded) {
  if (Type() == 70) {
    auto* link = dynamic_cast<TQXMultiProfiCAC1Link*>(protocol.get());
    ASSERT_NE(link, nullptr);
    link->FormShow();
    const Bytes params = "F401000F" + std::string("02030604") + "05DC" + "0320" + "1518" + std::string(12, '0') +
                         "00000100" + "0000" + "0000" + "0000" + "\r";
    std::vector<std::string> requests;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          Read();
          for (Bytes line = CutAfter(pending, '\r'); !line.empty(); line = CutAfter(pending, '\r')) {
            requests.push_back(line);
            if (line == "F01\r") pty.Send(StateLine('1'));
            else if (line == "F02\r") pty.Send(StateLine('2'));
            else if (line == "F401000F\r") pty.Send(params);
          }
          return RecordCount(0) >= 2 && RecordCount(1) >= 2;
        },
        9000));
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 4),
              (std::vector<std::string>{"F01\r", "F02\r", "F00\r", "F401000F\r"}));
    EXPECT_EQ(link->Params(0).Ladestrom, 1500);
    EXPECT_EQ(link->Params(0).Zeit, 90);
    EXPECT_FALSE(link->AnyChanged());
    // A change is written in place of the next read.
    link->Change(0, TQXCAC1Control::Ladestrom, 1000);
    requests.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          Read();
          for (Bytes line = CutAfter(pending, '\r'); !line.empty(); line = CutAfter(pending, '\r')) requests.push_back(line);
          return requests.size() >= 4;
        },
        5000));
    EXPECT_EQ(requests[3], "F411020103E8\r");
    link->StopTimer();
    return;
  }
  // The Multi4 answers "Ram" with its block in two pieces.
  int seconds = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Read();
        for (size_t p = pending.find("Ram"); p != Bytes::npos; p = pending.find("Ram")) {
          pending.erase(0, p + 3);
          const Bytes b = Multi4Block(++seconds);
          pty.Send(b.substr(0, 40));
          QTest::qWait(30);
          pty.Send(b.substr(40));
        }
        return RecordCount(0) >= 2;
      },
      6000));
  // Garbage and a block cut short pass by; the next answer is recorded again.
  ASSERT_TRUE(pty.Send(Bytes(3000, 'x')));
  ASSERT_TRUE(pty.Send(Multi4Block(50).substr(0, 60)));
  const size_t before = RecordCount(0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Read();
        for (size_t p = pending.find("Ram"); p != Bytes::npos; p = pending.find("Ram")) {
          pending.erase(0, p + 3);
          pty.Send(Multi4Block(++seconds));
        }
        return RecordCount(0) > before;
      },
      6000));
  if (auto* poller = dynamic_cast<TQXCellproMulti4Poller*>(protocol.get())) poller->Stop();
}

INSTANTIATE_TEST_SUITE_P(Chargers, PolledChargers, ::testing::Values(70, 117));
