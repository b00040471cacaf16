// Schulze isl6/330d, isl8, LipoCard, next II and Pulsar 2/3 on a pseudo-terminal with their
// shipped device files: the lines a charger sends are recorded without length-check drops, and
// cut, garbage and oversized bytes between them neither stop reception nor pile up.
#include "ControlledDevices.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "PtyDevice.h"
#include "QXApp.h"
#include "platform/QtHost.h"
#include "Session.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

Bytes SchulzeLine(char ch, int time, int tailLength) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c:%05d:12000 01500:L", ch, time);
  Bytes b = buf;
  b.resize(static_cast<size_t>(tailLength - 2), ' ');
  return b + "\r\n";
}

Bytes Pulsar2Line(int time) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "#c%c%c %05d 16800 +2000 123 00500\r\n", 4, 6, time);
  return Bytes(buf, 34);
}

Bytes Pulsar3Line(int time) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "#04C05       %05d 16800 02000 123 00500 01234", time);
  Bytes b = buf;
  b.resize(158, ' ');
  return b + "\r\n";
}

// The lines of one charger: (line, channel it is recorded on).
std::vector<std::pair<Bytes, int>> Lines(uint8_t type) {
  std::vector<std::pair<Bytes, int>> v;
  for (int t = 1; t <= 4; ++t) {
    switch (type) {
      case 13: case 14:
        v.push_back({SchulzeLine('1', t, 24), 0});
        v.push_back({SchulzeLine('2', t, 28), 1});
        break;
      case 15:
        v.push_back({SchulzeLine('3', t, 26), 2});
        break;
      case 16:
        v.push_back({SchulzeLine('1', t, t % 2 ? 26 : 66), 0});
        break;
      case 151:
        v.push_back({SchulzeLine('1', t, t % 2 ? 69 : 111), 0});
        v.push_back({SchulzeLine('2', t, 26), 1});
        break;
      case 18: v.push_back({Pulsar2Line(5 * t), 0}); break;
      default: v.push_back({Pulsar3Line(5 * t), 0}); break;
    }
  }
  if (type == 15) {
    Bytes block = "\r\n\r\nA1 voll  A2 leer";
    block.resize(126, ' ');
    v.push_back({block + "\r\n", 1});
  }
  if (type == 14) v.push_back({"\r\n(A1) Akku_dran\r\n", 0});
  return v;
}

struct SchulzePulsarEndToEnd : TPtyDeviceTest {
  size_t Total() const {
    size_t n = 0;
    for (int c = 0; c < 3; ++c) n += RecordCount(c);
    return n;
  }
};

}  // namespace

TEST_P(SchulzePulsarEndToEnd, LinesAreRecordedAndBadBytesPassBy) {
  const uint8_t type = static_cast<uint8_t>(GetParam());
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  const auto lines = Lines(type);
  // A line at a time, as the charger sends them with a pause between.
  size_t want = 0;
  for (const auto& [line, channel] : lines) {
    ASSERT_TRUE(pty.Send(line));
    ++want;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Total() >= want; }, 5000)) << StrToReadableAscii(line);
  }
  std::array<size_t, 3> perChannel{};
  for (const auto& [line, channel] : lines) ++perChannel[static_cast<size_t>(channel)];
  for (int c = 0; c < 3; ++c) EXPECT_EQ(RecordCount(c), perChannel[static_cast<size_t>(c)]) << c;
  const int first = lines[0].second;
  EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveSession().Stream(first)->DataSetCount() >= 1; }, 5000));

  // Garbage, a cut line and an oversized line; then good lines are recorded again.
  ASSERT_TRUE(pty.Send(Bytes(3000, 'x')));
  QTest::qWait(50);
  ASSERT_TRUE(pty.Send(lines[0].first.substr(0, 7)));
  QTest::qWait(50);
  ASSERT_TRUE(pty.Send(Bytes(400, '7') + "\r\n"));
  QTest::qWait(50);
  // One line at a time, as before: lines that reach the port together form one cluster. The
  // first may still arrive with the bytes before it.
  const size_t before = Total();
  for (int i = 0; i < 3; ++i) {
    const size_t n = Total();
    ASSERT_TRUE(pty.Send(lines[1].first));
    static_cast<void>(QTest::qWaitFor([&] { return Total() > n; }, 2000));
  }
  EXPECT_GE(Total(), before + 2);
  EXPECT_LE(ActiveSession().Device()->RestBuffer.size(), size_t{65536});
  app->Receiver().PortGeschlossenClick(true);
}

INSTANTIATE_TEST_SUITE_P(Chargers, SchulzePulsarEndToEnd, ::testing::Values(13, 14, 15, 16, 18, 151, 175));
