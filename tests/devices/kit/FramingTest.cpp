// The framing pieces the drivers share.
#include "Framing.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

struct FramingKit : ::testing::Test {
  TFakeHost host;
  void SetUp() override {
    SetHost(&host);
    ActiveSession().State() = TQXState();
    FormatSettings().DecimalSeparator = '.';
  }
  void TearDown() override {
    FormatSettings().DecimalSeparator = '.';
    SetHost(nullptr);
  }
};

}  // namespace

// Window, step and reset of the counter step; the text is "%6d". Counters are independent.
TEST_F(FramingKit, CounterStepsWithinItsWindowAndResetsAfterIt) {
  struct Step {
    int gapMs;
    int k;
    std::string want;
  };
  // Window 7500 ms, step 5, reset 0 (the first call after the start resets: its time is 0).
  const Step steps[] = {{0, 1, "     0"}, {5000, 1, "     5"}, {7500, 1, "    10"}, {7501, 1, "     0"},
                        {0, 2, "     0"}, {100, 1, "     5"},  {100, 2, "     5"}};
  for (const Step& s : steps) {
    host.Advance(s.gapMs);
    EXPECT_EQ(CountTelegram(ActiveSession().State(), s.k, 7500, 5, 0), s.want);
  }
  EXPECT_EQ(TelegramCounterText(ActiveSession().State(), 1), "     5");
  // A counter at its top is reset instead of overflowing.
  ActiveSession().State().TelegrammZaehler[2] = INT32_MAX;
  ActiveSession().State().TelegrammZeit[2] = HostNow();
  EXPECT_EQ(CountTelegram(ActiveSession().State(), 3, 1000, 1, 1), "     1");
}

TEST_F(FramingKit, CutAndLineFramerKeepTheRest) {
  Bytes buf = "ab\rcd\r\ref";
  EXPECT_EQ(CutAfter(buf, '\r'), "ab\r");
  EXPECT_EQ(buf, "cd\r\ref");
  Bytes none = "xyz";
  EXPECT_EQ(CutAfter(none, '\n'), "");
  EXPECT_EQ(none, "xyz");

  Bytes rest = "a";
  std::vector<Bytes> out;
  FrameLines('\n', "b\nc\n\nd", rest, out);
  EXPECT_EQ(out, (std::vector<Bytes>{"ab\n", "c\n", "\n"}));
  EXPECT_EQ(rest, "d");
}

TEST_F(FramingKit, FilterLockDropsForItsTimeAndTakesOnlyTheLength) {
  TQXFilterLock lock;
  EXPECT_FALSE(lock.Locked());
  EXPECT_FALSE(lock.Admit("short", 6));  // wrong length: dropped, but it starts the lock
  EXPECT_TRUE(lock.Locked());
  host.Advance(979);
  EXPECT_FALSE(lock.Admit("123456", 6));
  host.Advance(1);
  EXPECT_TRUE(lock.Admit("123456", 6));
  host.Advance(500);
  EXPECT_FALSE(lock.Admit("123456", 6));
  lock.Stop();
  EXPECT_TRUE(lock.Admit("123456", 6));
}

TEST_F(FramingKit, RestBufferIsBounded) {
  Bytes rest(kMaxRestBuffer, 'x');
  EXPECT_FALSE(BoundRestBuffer(rest));
  EXPECT_EQ(rest.size(), kMaxRestBuffer);
  rest += 'y';
  EXPECT_TRUE(BoundRestBuffer(rest));
  EXPECT_TRUE(rest.empty());
}

// The receive time is written with "." whatever the locale and read with "." or ",".
TEST_F(FramingKit, ReceiveTimeTextUsesAPointAndReadsBoth) {
  for (char sep : {'.', ','}) {
    FormatSettings().DecimalSeparator = sep;
    EXPECT_EQ(ReceiveTimeText(46000.5), "46000.5");
    EXPECT_EQ(ReceiveTimeText(46000), "46000");
    EXPECT_EQ(ReceiveTimeText(46000.5, "0.0000000000"), "46000.5000000000");  // fixed width
  }
  EXPECT_DOUBLE_EQ(ReceiveTimeOf("46000.25"), 46000.25);
  EXPECT_DOUBLE_EQ(ReceiveTimeOf("46000,25"), 46000.25);
  EXPECT_DOUBLE_EQ(ReceiveTimeOf("kein Datum"), 0);
  EXPECT_DOUBLE_EQ(ReceiveTimeOf(ReceiveTimeText(46000.123456789)), 46000.123456789);
}
