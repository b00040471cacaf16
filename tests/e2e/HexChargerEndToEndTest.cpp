// Hex-telegram chargers on a pseudo-terminal with their shipped device files: a charger with its
// outputs busy is recorded per channel, in arbitrary chunks, without length-check drops.
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "HexChargerDevices.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "PtyDevice.h"
#include "QxrFile.h"
#include "QXApp.h"
#include "platform/QtHost.h"
#include "Session.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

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

// FF, '0' digits, CR of the given length with fields put at 1-based positions.
Bytes Tele(int length, std::initializer_list<std::pair<int, const char*>> fields) {
  Bytes t(static_cast<size_t>(length), '0');
  t.front() = '\f';
  t.back() = '\r';
  for (const auto& [pos, text] : fields) t.replace(static_cast<size_t>(pos - 1), std::strlen(text), text);
  return t;
}

// What a charger of the type sends, whether the stream may start with stray bytes (chargers whose
// driver frames by itself) and which channels record one telegram per charger telegram.
struct Stream {
  Bytes telegram;
  bool garbage;
  std::vector<int> channels;
};
Stream StreamOf(int type) {
  switch (type) {
    case 63: return {Udp50(), true, {0, 1}};
    case 76: return {Hyperion12S(), true, {0, 1}};
    case 116: return {Tele(106, {{10, "01"}, {14, "2EE0"}, {18, "05DC"}, {76, "02"}}), true, {0, 2}};
    case 130: return {Tele(124, {{8, "01"}, {14, "2EE0"}, {66, "02"}}), true, {0, 1}};
    case 106: return {Tele(114, {{8, "01"}, {14, "2EE0"}, {34, "01"}}), true, {0, 1}};
    case 168: return {Tele(268, {{12, "0032"}, {28, "0001"}, {148, "0001"}, {44, "2EE0"}}), true, {0, 1}};
    case 73: return {Tele(52, {{2, "01"}, {8, "02"}, {12, "2EE0"}}), true, {0}};
    case 62: return {Tele(52, {{8, "01"}, {12, "2EE0"}}), false, {0}};
    case 131: return {Tele(60, {{8, "01"}, {12, "2EE0"}}), false, {0}};
    default: return {};
  }
}

struct HexEndToEnd : TPtyDeviceTest {};

}  // namespace

TEST_P(HexEndToEnd, BothOutputsAreRecordedPerChannel) {
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  const Stream kind = StreamOf(GetParam());
  if (kind.garbage) {
    // A driver that frames by itself: stray bytes first, then the telegrams in pieces of any size.
    Bytes stream = "garbage";
    for (int i = 0; i < 5; ++i) stream += kind.telegram;
    size_t pos = 0;
    for (size_t step = 7; pos < stream.size(); step = step * 3 % 97 + 1) {
      const size_t n = std::min(step, stream.size() - pos);
      ASSERT_TRUE(pty.Send(stream.substr(pos, n)));
      pos += n;
      QTest::qWait(3);
    }
  } else {
    // The port's cluster is the telegram: each comes whole, as the charger sends it without a gap.
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(pty.Send(kind.telegram));
      QTest::qWait(20);
    }
  }
  const int last = kind.channels.back();
  ASSERT_TRUE(QTest::qWaitFor([last] { return RecordCount(ActiveSession().Stream(last)->Daten) >= 5; }, 5000));
  for (int c : kind.channels) {
    EXPECT_EQ(RecordCount(ActiveSession().Stream(c)->Daten), 5u) << c;
    EXPECT_EQ(ActiveSession().Stream(c)->DataSetCount(), 1) << c;
  }
  app->Receiver().PortGeschlossenClick(true);
}

INSTANTIATE_TEST_SUITE_P(Chargers, HexEndToEnd, ::testing::Values(63, 76, 116, 130, 106, 168, 73, 62, 131));
