// CellLog 8S on the real receiver: the "%6d;" counter and its window, checksum and reasons,
// control lines with the interval and the bulk transfer, data sets, junk lines.
#include "Junsi_CellLog_8S.h"
#include "JunsiTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <random>

using namespace junsi;

namespace {

using CellLogFixture = JunsiFixture;

// Channel is the first field of the line and status the second, the reverse of the parameters. The
// eight cells differ by one each, so a shifted column would show in the drawn values.
Bytes CellLogData(int status = 1, int channel = 1) {
  return DollarLine("$" + std::to_string(channel) + ";" + std::to_string(status) +
                 ";0;3901;3902;3903;3904;3905;3906;3907;3908;12500;0;");
}

}  // namespace

TEST_F(CellLogFixture, CounterInFrontStepsWithinTheWindow) {
  TQXReceiveHarness rx(100);
  struct Step {
    int gapMs;
    const char* counter;
  };
  // Each gap passes before its line is fed. The first line already carries 2 and each further one
  // adds 2. A gap of 121000 ms still counts on, from 4 to 6; one millisecond more starts again at
  // 0.
  const Step steps[] = {{2000, "     2;"}, {2000, "     4;"}, {121000, "     6;"}, {121001, "     0;"}, {0, "     2;"}};
  for (const Step& s : steps) {
    host.Advance(s.gapMs);
    rx.Feed(CellLogData());
  }
  ASSERT_EQ(rx.evaluated.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(rx.evaluated[i], steps[i].counter + CellLogData()) << i;
  // The counter's reset alone does not split: the records follow each other.
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Monitoring");
  EXPECT_EQ(sets[0].records.size(), 5u);
  // The interval unknown, the time is the counter.
  const auto drawn = rx.Draw(sets[0]);
  // The third record carries "     6;", so its time is 6. The fields 12500 and 3908 are drawn as
  // thousandths: 12.5 and 3.908.
  EXPECT_DOUBLE_EQ(drawn[2][0], 6);
  EXPECT_DOUBLE_EQ(drawn[2][1], 12.5);
  EXPECT_DOUBLE_EQ(drawn[2][9], 3.908);
  EXPECT_EQ(rx.Draw(sets[0]), drawn);
}

TEST_F(CellLogFixture, LinesAreCutFromAnyChunkingAndJunkIsDropped) {
  TQXReceiveHarness rx(100);
  const Bytes two = CellLogData() + "noise without dollar\r\n" + "xx" + CellLogData(2);
  // The cuts at 30 and 80 fall inside the first line and inside the noise line. A line is
  // evaluated once its end has arrived, so the first chunk yields nothing.
  rx.Feed(two.substr(0, 30));
  EXPECT_TRUE(rx.evaluated.empty());
  rx.Feed(two.substr(30, 50));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  rx.Feed(two.substr(80));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.evaluated[1].substr(7), CellLogData(2)) << "text in front of the $ is dropped";
  EXPECT_TRUE(rx.Rest().empty());
  // Status 2 is valid, shown, not recorded.
  EXPECT_EQ(rx.Records(0).size(), 1u);
  std::mt19937 rng(3);
  for (int i = 0; i < 200; ++i) {
    Bytes junk(rng() % 300, '\0');
    for (auto& c : junk) c = static_cast<char>(rng() & 0xFF);
    rx.Feed(junk);
    ASSERT_LE(rx.Rest().size(), 70000u);
  }
  // The line feed ends whatever tail the junk left, so the good line starts afresh. A count of
  // two, one from before and this one, also shows that no junk was recorded.
  rx.Feed("\n" + CellLogData());
  EXPECT_EQ(rx.Records(0).size(), 2u) << "reception goes on";
}

TEST_F(CellLogFixture, ValidityWithItsReasons) {
  TQXJunsi_CellLog_8S driver;
  IQXTelegramDecoder& d = driver;
  struct Case {
    Bytes telegram;
    bool valid;
  };
  // The XOR of "$", "1" and ";" is 24h ^ 31h ^ 3Bh = 2Eh, decimal 46. A leading zero passes, 1046
  // is not cut down to 46, and LF without CR does not end a telegram.
  const Case cases[] = {
      {"     2;$1;46\r\n", true},
      {"     2;$1;046\r\n", true},
      {"     2;$1;1046\r\n", false},
      {"     2;$1;47\r\n", false},
      {"     2;$1;46\n", false},
      {"   2;x$1;46\r\n", false},
      {"1000000;$1;46\r\n", true},  // seven digits still read
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(d.DatenGueltig(c.telegram), c.valid) << c.telegram;
  // Messages of the loop above have to go first, or a format complaint from there could fail the
  // last check. A wrong sum must be reported as such and not as a format error.
  sink->Clear();
  d.DatenGueltig("     2;$1;47\r\n");
  EXPECT_TRUE(sink->Contains("Die Checksumme stimmt nicht mit der berechneten Checksumme überein."));
  EXPECT_FALSE(sink->Contains("im falschen Format"));
}

TEST_F(CellLogFixture, ControlLinesBulkAndInterval) {
  TQXReceiveHarness rx(100);
  rx.Feed(DollarLine("$STARTBULK;;500;"));
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  for (int i = 0; i < 3; ++i) rx.Feed(CellLogData());
  rx.Feed(DollarLine("$endbulk;"));
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(port.showNewest, 1);
  rx.Feed(DollarLine("$newsection;250;"));
  rx.Feed(CellLogData());
  rx.Feed(CellLogData(2));
  LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].records.size(), 5u) << "start, three lines, end";
  EXPECT_EQ(sets[0].name, "Monitoring");
  const int32_t before = rx.Driver<TQXJunsi_CellLog_8S>().LineCounter();
  const auto drawn = rx.Draw(sets[0]);
  ASSERT_EQ(drawn.size(), 3u);
  // Record 0 is the start line, so record 1 is the first measured one. Start and end give no row,
  // which leaves three rows of five records.
  const uint32_t k0 = TQXRecordView(sets[0].records[1]).Counter();
  // Once an interval is known, time is the stored counter times that interval. This set keeps its
  // 500 ms although "$newsection" has since set 250 ms.
  EXPECT_DOUBLE_EQ(drawn[0][0], k0 * 0.5);
  EXPECT_DOUBLE_EQ(drawn[1][0] - drawn[0][0], 0.5);
  EXPECT_EQ(rx.Driver<TQXJunsi_CellLog_8S>().LineCounter(), before) << "drawing leaves the live counter alone";
  const auto drawn2 = rx.Draw(sets[1]);
  ASSERT_EQ(drawn2.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn2[0][0], TQXRecordView(sets[1].records[1]).Counter() * 0.25);
  // The bulk transfer also ends after ten silent seconds.
  rx.Feed(DollarLine("$startbulk;;500;"));
  host.Advance(10000);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(port.showNewest, 2);
}
