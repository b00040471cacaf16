// The Akkumatik through the program's serial path on a pseudo-terminal with its shipped device
// file: the firmware query on opening, the answer, and lines of both channels recorded.
#include "Akkumatik.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "QtHost.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A line of firmware 122 with three cells.
Bytes Line122(char channel, int seconds) {
  const char s = '\xFF';
  Bytes t;
  auto add = [&](const std::string& f) {
    t += f;
    t += s;
  };
  t += channel;
  t += s;
  char clock[16];
  std::snprintf(clock, sizeof clock, "00:00:%02d", seconds);
  add(clock);
  for (const char* f : {"12000", "+02000", "+00100", "13800", "020", "25", "03", "02", "1", "1", "5", "0", "0", "0", "0",
                        "30", "4100", "4110", "4120"})
    add(f);
  return t + "\r\n";
}

struct AkkumatikEndToEnd : TPtyDeviceTest {};

}  // namespace

TEST_P(AkkumatikEndToEnd, HandshakeThenLinesOfBothChannels) {
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(QXState().PortStatus, 2);
  EXPECT_EQ(pty.Receive(5), Bytes("\x02" "30A\x03", 5));
  auto* dev = dynamic_cast<TQXAkkumatik*>(CurrentDevice());
  ASSERT_NE(dev, nullptr);
  // Lines that come before the answer wait for it.
  ASSERT_TRUE(pty.Send(Line122('1', 1)));
  QTest::qWait(100);
  ASSERT_TRUE(pty.Send("A122 "));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dev->SWVersionValid; }, 5000));
  EXPECT_EQ(dev->SWVersion, 122);
  ASSERT_TRUE(pty.Send(Line122('2', 1) + Line122('1', 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RecordCount(0) >= 2 && RecordCount(1) >= 1; }, 5000));
  EXPECT_EQ(RecordCount(0), 2u);
  EXPECT_EQ(RecordCount(1), 1u);

  // Garbage without a line end stays bounded; a good line is recorded after it.
  ASSERT_TRUE(pty.Send(Bytes(3000, 'x') + "\n"));
  ASSERT_TRUE(pty.Send(Line122('1', 3)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return RecordCount(0) >= 3; }, 5000));
  EXPECT_LE(CurrentDevice()->RestBuffer.size(), size_t{65536});
  app->Receiver().PortGeschlossenClick(true);
  EXPECT_FALSE(dev->SWVersionValid);
}

INSTANTIATE_TEST_SUITE_P(Akkumatik, AkkumatikEndToEnd, ::testing::Values(12));
