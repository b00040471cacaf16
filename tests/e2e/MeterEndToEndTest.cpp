// The meters and balancers through the program's serial path on a pseudo-terminal, each with its
// shipped device file: every telegram is recorded (no length-check drops), and garbage, cut and
// oversized input neither stops nor floods reception.
#include "GlobalUtils.h"
#include "MeterTelegrams.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "platform/QtHost.h"
#include "Session.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace meters;

struct MeterCase {
  int type;
  std::vector<Bytes> telegrams;  // as the device sends them, one chunk each
  int lockOutMs = 0;             // the driver's lock-out after a chunk
};

MeterCase MeterCaseOf(int type) {
  const std::array<int, 7> cells = {4100, 4110, 4120, 4130, 4140, 4150, 4160};
  switch (type) {
    case 1: return {1, {ByteList({0x00, 0x7B, 0x0F, 0x01, 0x2C, 0x04, 0x01, 0x02, 0x00, 0x00}),
                        ByteList({0x00, 0x7C, 0x0F, 0x01, 0x2C, 0x04, 0x01, 0x02, 0x00, 0x00})}};
    case 7: {
      Cdr later;
      later.volt1 = 4210;
      return {7, {CdrRaw(Cdr{}), CdrRaw(later)}, 1100};
    }
    case 26: return {26, {GmvisFrame(0x04B0), GmvisFrame(0x04B1)}};
    case 27: return {27, {Bytes("\xFF\xFF\x01\x90\x00\x02\x00\x00\x00\x00", 10),
                          Bytes("\xFF\xFF\x01\x91\x00\x02\x00\x00\x00\x00", 10)}};
    case 29: return {29, {FeigaoSorted(), FeigaoSorted()}};
    case 32: return {32, {TestLoggerLine(1, 12345, 1500, 100), TestLoggerLine(2, 12346, 1500, 101)}};
    case 35: return {35, {EmeterLine(), EmeterLine("12.10", "15.20", "0.00", "00:01:06")}};
    case 64: return {64, {LipoBalMeasure('1', 1, 8200, 1500, cells), LipoBalMeasure('1', 2, 8210, 1500, cells)}};
    default: return {71, {PulsarEqualRaw('e', 2, 6, {4100, 4150}, "5:"), PulsarEqualRaw('e', 2, 6, {4110, 4150}, "5:")}};
  }
}

size_t MeterTotal() {
  size_t n = 0;
  for (int c = 0; c < 10; ++c) n += RecordCount(c);
  return n;
}

struct MeterEndToEnd : TPtyDeviceTest {};

}  // namespace

TEST_P(MeterEndToEnd, TelegramsAreRecordedAndBadBytesPassBy) {
  const MeterCase c = MeterCaseOf(GetParam());
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  size_t want = 0;
  for (const Bytes& t : c.telegrams) {
    ASSERT_TRUE(pty.Send(t));
    ++want;
    ASSERT_TRUE(QTest::qWaitFor([&] { return MeterTotal() >= want; }, 5000)) << StrToReadableAscii(t);
    if (c.lockOutMs) QTest::qWait(c.lockOutMs);
  }
  EXPECT_EQ(MeterTotal(), want);

  // Garbage, a cut telegram and an oversized chunk; then a good telegram is recorded again.
  ASSERT_TRUE(pty.Send(Bytes(3000, 'x')));
  QTest::qWait(c.lockOutMs + 60);
  ASSERT_TRUE(pty.Send(c.telegrams[0].substr(0, c.telegrams[0].size() / 2)));
  QTest::qWait(c.lockOutMs + 60);
  ASSERT_TRUE(pty.Send(Bytes(400, '7') + "\r\n"));
  QTest::qWait(c.lockOutMs + 60);
  const size_t before = MeterTotal();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        pty.Send(c.telegrams[1]);
        QTest::qWait(c.lockOutMs + 60);
        return MeterTotal() > before;
      },
      10000));
  EXPECT_LE(ActiveSession().Device()->RestBuffer.size(), size_t{65536});
  app->Receiver().PortGeschlossenClick(true);
}

INSTANTIATE_TEST_SUITE_P(Meters, MeterEndToEnd, ::testing::Values(1, 7, 26, 27, 29, 32, 35, 64, 71));
