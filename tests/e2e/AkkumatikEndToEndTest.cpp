// The Akkumatik through the program's serial path on a pseudo-terminal with its shipped device
// file: the firmware query on opening, the answer, and lines of both channels recorded.
#include "AkkumatikLines.h"
#include "Akkumatik.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "platform/QtHost.h"
#include "Session.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct AkkumatikEndToEnd : TPtyDeviceTest {};

}  // namespace

TEST_P(AkkumatikEndToEnd, HandshakeThenLinesOfBothChannels) {
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  EXPECT_EQ(pty.Receive(5), Bytes("\x02" "30A\x03", 5));
  auto* dev = dynamic_cast<TQXAkkumatik*>(ActiveSession().Device());
  ASSERT_NE(dev, nullptr);
  // Lines that come before the answer wait for it.
  ASSERT_TRUE(pty.Send(AkkumatikLine122('1', 1)));
  QTest::qWait(100);
  ASSERT_TRUE(pty.Send("A122 "));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dev->SWVersionValid; }, 5000));
  EXPECT_EQ(dev->SWVersion, 122);
  ASSERT_TRUE(pty.Send(AkkumatikLine122('2', 1) + AkkumatikLine122('1', 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RecordCount(0) >= 2 && RecordCount(1) >= 1; }, 5000));
  EXPECT_EQ(RecordCount(0), 2u);
  EXPECT_EQ(RecordCount(1), 1u);

  // Garbage without a line end stays bounded; a good line is recorded after it.
  ASSERT_TRUE(pty.Send(Bytes(3000, 'x') + "\n"));
  ASSERT_TRUE(pty.Send(AkkumatikLine122('1', 3)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RecordCount(0) >= 3; }, 5000));
  EXPECT_LE(ActiveSession().Device()->RestBuffer.size(), size_t{65536});
  app->Receiver().PortGeschlossenClick(true);
  EXPECT_FALSE(dev->SWVersionValid);
}

INSTANTIATE_TEST_SUITE_P(Akkumatik, AkkumatikEndToEnd, ::testing::Values(12));
