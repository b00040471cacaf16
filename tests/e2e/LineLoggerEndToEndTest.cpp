// The line and GPS loggers through the program's serial path on a pseudo-terminal, each with its
// shipped device file: every telegram is recorded (no length-check drops), and garbage, cut and
// oversized input neither stops nor floods reception. The receiver logs beside the source tree
// replayed into the NMEA 0183 device give the reference decoder's positions.
#include "GlobalUtils.h"
#include "NMEA_Utils.h"
#include "Nmea.h"
#include "NmeaReference.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "platform/QtHost.h"
#include "Session.h"
#include "SysUtils.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The checksum covers only the body, without the "$" and "*" that enclose it.
std::string S(const std::string& body) { return "$" + body + "*" + NmeaChecksum(body) + "\r\n"; }

// The counter is zero-padded to six digits, so telegrams differ in content but not in length: n =
// 1 gives "12.34 05.67 000001".
std::string UniTestLine(int n) { return Format("12.34 05.67 %06d\r\n", {n}); }
// A binary record of fixed length with no line end, so its case below sets a pause between chunks.
Bytes InfoSwitchRecord(int n) {
  Bytes r(40, '\0');
  r[0] = r[1] = '\xCC';
  r[2] = 2;
  r[7] = static_cast<char>(n);
  return r;
}
// 0x02, then 19 groups of three characters, then the tail: 62 bytes. Only the first character
// depends on n; 94 is '^', so n = 1 gives '_'.
Bytes QcFrame(int n) {
  Bytes f = "\x02";
  for (int g = 0; g < 19; ++g) f += g == 0 ? std::string{static_cast<char>(94 + n), '^', '^'} : std::string("^^^");
  return f + "..\r\n";
}
// The NUL is appended as a char because a string literal would end at it.
Bytes MikroFrame(int n) { return Bytes("#") + '\0' + "D" + std::string(68, static_cast<char>('=' + n)) + "xx\r"; }
std::string Ul2(int s) {
  std::string b = "UL2,2011-05-07,14:03:" + Format("%.2d", {s}) + ".17,x";
  for (int k = 1; k <= 22; ++k) b += ",1";
  return S(b);
}

struct LineCase {
  int type;
  std::vector<Bytes> telegrams;  // as the device sends them, one chunk each
  int gapMs = 0;                 // pause between chunks the framing needs
};

// Each case needs two telegrams: the test later cuts the first in half and uses the second to
// prove recovery. Type 107 is served by the default branch.
LineCase Case(int type) {
  switch (type) {
    case 10: return {10, {UniTestLine(1), UniTestLine(2)}, 100};
    case 55: return {55, {InfoSwitchRecord(1), InfoSwitchRecord(2)}, 100};
    case 60: return {60, {MikroFrame(1), MikroFrame(2)}};
    case 61: return {61, {"$1;1;3;342;10;1500;25;5;1500;3\r\n", "$1;1;4;342;10;1500;25;5;1500;3\r\n"}};
    case 121: return {121, {QcFrame(1), QcFrame(2)}, 100};
    case 171: return {171, {Ul2(1), Ul2(2)}};
    case 174: return {174, {"$D;1,5;3,3;;4,0;\r\n", "$D;2,5;3,3;;4,0;\r\n"}};
    default: return {107, {"$1;1;1;12000;456;123;0\r\n", "$1;1;2;12000;456;123;0\r\n"}};
  }
}

// Sums over ten channels, so the test need not know which channel a telegram is filed under.
size_t LineLoggerTotal() {
  size_t n = 0;
  for (int c = 0; c < 10; ++c) n += RecordCount(c);
  return n;
}

struct LineLoggerEndToEnd : TPtyDeviceTest {};

}  // namespace

TEST_P(LineLoggerEndToEnd, TelegramsAreRecordedAndBadBytesPassBy) {
  const LineCase c = Case(GetParam());
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  size_t want = 0;
  for (const Bytes& t : c.telegrams) {
    ASSERT_TRUE(pty.Send(t));
    ++want;
    // Waiting for each telegram before sending the next lets a failure name the one that was
    // dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineLoggerTotal() >= want; }, 5000)) << StrToReadableAscii(t);
    if (c.gapMs) QTest::qWait(c.gapMs);
  }
  // The waits above accept a surplus; this exact comparison catches a telegram recorded twice.
  EXPECT_EQ(LineLoggerTotal(), want);
  ASSERT_TRUE(pty.Send(Bytes(3000, 'x') + "\n"));
  QTest::qWait(c.gapMs + 60);
  // Half a telegram with a line end of its own, e.g. "12.34 05.6" for type 10.
  ASSERT_TRUE(pty.Send(c.telegrams[0].substr(0, c.telegrams[0].size() / 2) + "\r\n"));
  QTest::qWait(c.gapMs + 60);
  // Counted after the bad input, so whatever that input may have recorded is not mistaken for
  // recovery.
  const size_t before = LineLoggerTotal();
  // The good telegram is sent anew on each poll, since the first ones may be swallowed together
  // with leftover junk.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        pty.Send(c.telegrams[1]);
        QTest::qWait(c.gapMs + 60);
        return LineLoggerTotal() > before;
      },
      10000));
  EXPECT_LE(ActiveSession().Device()->RestBuffer.size(), size_t{65536});
  app->Receiver().PortGeschlossenClick(true);
}

INSTANTIATE_TEST_SUITE_P(LineLoggers, LineLoggerEndToEnd, ::testing::Values(10, 55, 60, 61, 107, 121, 171, 174));

namespace {

struct NmeaLogsEndToEnd : TPtyDeviceTest {};

// The fix text of each record of channel 1 (length, telegram, 8-byte trailer).
std::vector<Bytes> Fixes() {
  std::vector<Bytes> out;
  const Bytes& d = ActiveSession().Stream(0)->Daten;
  size_t pos = 0;
  while (pos + 4 <= d.size()) {
    uint32_t len = 0;
    // The length is little-endian, so it is built from the highest byte down: 2C 01 00 00 gives
    // 300.
    for (int i = 3; i >= 0; --i) len = (len << 8) | static_cast<uint8_t>(d[pos + static_cast<size_t>(i)]);
    // Stops at an incomplete record, and at a length below 8, where len - 8 would wrap around.
    if (pos + 4 + len > d.size() || len < 8) break;
    out.push_back(d.substr(pos + 4, len - 8));
    pos += 4 + len;
  }
  return out;
}

}  // namespace

TEST_P(NmeaLogsEndToEnd, ReceiverLogsGiveTheReferencePositions) {
  namespace fs = std::filesystem;
  if (!fs::exists(nmearef::LogDir())) GTEST_SKIP() << "no receiver logs in " << nmearef::LogDir().string();
  int logs = 0;
  for (const auto& e : fs::directory_iterator(nmearef::LogDir())) {
    if (e.path().extension() != ".log" || !fs::exists(e.path().string() + ".chk")) continue;
    ++logs;
    SCOPED_TRACE(e.path().filename().string());
    app->Receiver().PortOffenMitAufzeichnungClick(true);
    ASSERT_EQ(ActiveSession().State().PortStatus, 2);
    const std::string log = nmearef::ReadFile(e.path());
    // Blocks of 512 bytes cut sentences at arbitrary places, so the driver has to join them again.
    for (size_t p = 0; p < log.size(); p += 512) {
      ASSERT_TRUE(pty.Send(log.substr(p, 512)));
      QTest::qWait(5);
    }
    // Reception has ended when the count stays put.
    size_t last = SIZE_MAX;
    // SIZE_MAX makes the first comparison differ; after that, two equal counts 100 ms apart end
    // the wait, at the latest after 100 rounds.
    for (int i = 0; i < 100 && RecordCount(0) != last; ++i) {
      last = RecordCount(0);
      QTest::qWait(100);
    }
    const auto refs = nmearef::References(nmearef::ReadFile(e.path().string() + ".chk"));
    size_t checked = 0;
    for (const Bytes& fix : Fixes()) {
      const TQXGPS_NMEA::TFix x = TQXGPS_NMEA::DecodeFix(fix);
      // Fixes are matched to references by time of day in milliseconds; those without a reference
      // are passed over.
      const auto it = refs.find(nmearef::DayMsOf(x.V[0]));
      if (it == refs.end()) continue;
      EXPECT_NEAR(x.V[1], it->second.lat, 1e-6);
      EXPECT_NEAR(x.V[2], it->second.lon, 1e-6);
      // NaN marks a reference without altitude, and then the decoder must not report one either.
      if (std::isnan(it->second.alt)) {
        EXPECT_FALSE(x.Has[5]);
      } else {
        EXPECT_NEAR(x.V[5], it->second.alt, 0.1);
      }
      if (!std::isnan(it->second.speed)) {
        // The factor 3.6 turns m/s into km/h: 10 becomes 36.
        EXPECT_NEAR(x.V[4], it->second.speed * 3.6, 0.01);
      }
      ++checked;
    }
    // Without this, a log whose fixes all miss the references would pass unchecked.
    EXPECT_GT(checked, 0u);
    app->Receiver().PortGeschlossenClick(true);
    // Emptied so that Fixes() does not return this log's records again for the next log.
    ActiveSession().Stream(0)->Daten.clear();
  }
  EXPECT_GE(logs, 8);
}

INSTANTIATE_TEST_SUITE_P(Nmea, NmeaLogsEndToEnd, ::testing::Values(141));
