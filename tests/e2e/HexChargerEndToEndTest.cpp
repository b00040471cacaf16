// Hex-telegram chargers on a pseudo-terminal with their shipped device files: a charger with both
// outputs busy is recorded per channel, in arbitrary chunks, without length-check drops.
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "HexChargerDevices.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "QtHost.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct NoHid : IHidBackend {
  std::vector<THidDeviceInfo> Enumerate() override { return {}; }
  std::unique_ptr<IHidDevice> Open(const std::string&, std::string& error) override {
    error = "kein Gerät";
    return nullptr;
  }
};

size_t RecordCount(const Bytes& d) {
  size_t n = 0, pos = 0;
  while (pos + 4 <= d.size()) {
    uint32_t len = 0;
    for (int i = 3; i >= 0; --i) len = (len << 8) | static_cast<uint8_t>(d[pos + static_cast<size_t>(i)]);
    pos += 4 + len;
    ++n;
  }
  return n;
}

// Ultra Duo Plus 50: output 1 charging (status 01, operation 01), output 2 charging (01, 02).
Bytes Udp50() {
  const Bytes block1 = "30D4010100" "2EE005DC0064" "00FA0001" + Bytes(28, '0');
  const Bytes block2 = "30D4010200" "2EE005DC0064" "00FA0001" + Bytes(28, '0');
  return "\f0000" + block1 + block2 + "0000\r";
}

// Hyperion 12S, layout 4 (firmware 50), both channels charging.
Bytes Hyperion12S() {
  Bytes t(204, '0');
  t.front() = '\f';
  t.back() = '\r';
  auto put = [&](int pos, const char* s) { t.replace(static_cast<size_t>(pos - 7), 4, s); };
  put(18, "0032");
  put(34, "0001");
  put(38, "0001");
  put(34 + 88, "0001");
  put(38 + 88, "0001");
  put(50, "2EE0");
  put(54, "05DC");
  return t;
}

struct HexEndToEnd : ::testing::TestWithParam<int> {
  TQtHost host;
  PtyPair pty;
  std::unique_ptr<TQXApp> app;

  void SetUp() override {
    ASSERT_FALSE(pty.name.empty());
    SetHost(&host);
    QXState() = TQXState();
    RegisterCoreDevices();
    RegisterHexChargerDevices();
    const uint8_t type = static_cast<uint8_t>(GetParam());
    CreateDeviceObject(type, DeviceTypeToName(type));
    TDevicePortSettings port;
    ASSERT_TRUE(LoadGeraeteIni(*CurrentDevice(), std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(type) + ".ini",
                               &port));
    CreateChannelStreams();
    for (int c = 0; c < 10; ++c) ChannelStream(c)->RecordEnabled = 1;
    app = std::make_unique<TQXApp>(std::make_shared<NoHid>());
    app->ApplyDevicePortSettings(port);
    app->SetSerialPortName(pty.name);
  }
  void TearDown() override {
    app.reset();
    FreeChannelStreams();
    FreeCurrentDevice();
    SetHost(nullptr);
  }
};

}  // namespace

TEST_P(HexEndToEnd, BothOutputsAreRecordedPerChannel) {
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(QXState().PortStatus, 2);
  const Bytes one = GetParam() == 63 ? Udp50() : Hyperion12S();
  Bytes stream = "garbage";
  for (int i = 0; i < 5; ++i) stream += one;
  size_t pos = 0;
  for (size_t step = 7; pos < stream.size(); step = step * 3 % 97 + 1) {
    const size_t n = std::min(step, stream.size() - pos);
    ASSERT_TRUE(pty.Send(stream.substr(pos, n)));
    pos += n;
    QTest::qWait(3);
  }
  ASSERT_TRUE(QTest::qWaitFor([] { return RecordCount(ChannelStream(1)->Daten) >= 5; }, 5000));
  EXPECT_EQ(RecordCount(ChannelStream(0)->Daten), 5u);
  EXPECT_EQ(RecordCount(ChannelStream(1)->Daten), 5u);
  EXPECT_EQ(ChannelStream(0)->DataSetCount(), 1);
  EXPECT_EQ(ChannelStream(1)->DataSetCount(), 1);
  app->Receiver().PortGeschlossenClick(true);
}

INSTANTIATE_TEST_SUITE_P(Chargers, HexEndToEnd, ::testing::Values(63, 76));
