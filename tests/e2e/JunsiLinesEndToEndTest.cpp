// The Junsi "$"-line chargers and loggers through the program's serial path on a pseudo-terminal,
// each with its shipped device file: lines are recorded whatever the chunking, and junk lines,
// garbage and oversized input neither stop nor flood reception.
#include "GlobalUtils.h"
#include "JunsiDollarLines.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "platform/QtHost.h"
#include "Session.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

Bytes Line(int type, int capacity) {
  if (type == 100)
    return junsi_lines::DollarLine("$1;1;0;3901;3902;3903;3904;3905;3906;3907;3908;" + std::to_string(12500 + capacity) + ";",
                                   true);
  return junsi_lines::BSeriesLine(type == 90 ? 10 : type == 99 ? 8 : 6, 1, '1', capacity);
}

size_t Total() { return RecordCount(0); }

struct JunsiLinesEndToEnd : TPtyDeviceTest {};

}  // namespace

TEST_P(JunsiLinesEndToEnd, LinesAreRecordedAndJunkPassesBy) {
  const int type = GetParam();
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  ASSERT_TRUE(pty.Send(Line(type, 1)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Total() >= 1; }, 5000));
  // Two lines in one chunk, then one split over two chunks.
  ASSERT_TRUE(pty.Send(Line(type, 2) + Line(type, 3)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Total() >= 3; }, 5000));
  const Bytes split = Line(type, 4);
  ASSERT_TRUE(pty.Send(split.substr(0, 9)));
  QTest::qWait(60);
  ASSERT_TRUE(pty.Send(split.substr(9)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Total() >= 4; }, 5000));

  // Lines without "$", garbage and an oversized chunk; then a good line is recorded again.
  ASSERT_TRUE(pty.Send("no dollar\r\nnone here either\r\n"));
  ASSERT_TRUE(pty.Send(Bytes(3000, 'x') + "\n"));
  ASSERT_TRUE(pty.Send(Bytes(70000, '7')));
  QTest::qWait(100);
  const size_t before = Total();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        pty.Send("\n" + Line(type, 5));
        QTest::qWait(60);
        return Total() > before;
      },
      10000));
  EXPECT_LE(ActiveSession().Device()->RestBuffer.size(), size_t{65536});
  app->Receiver().PortGeschlossenClick(true);
}

INSTANTIATE_TEST_SUITE_P(Junsi, JunsiLinesEndToEnd, ::testing::Values(100, 89, 90, 99));
