// iCharger DUO: reports and import lines through the real receiver, the two's-complement numbers,
// the bulk transfer and its ends, the data-set split per channel, names, bad bytes.
#include "Junsi_iCharger_DUO.h"
#include "JunsiTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace junsi;

namespace {

using DuoFixture = JunsiFixture;

Bytes Line(const std::string& body) { return body + "\r\n"; }

}  // namespace

TEST(DuoNames, BatteryTypeAndStateTexts) {
  struct Case {
    int battery, state;
    const char* want;
  };
  const Case cases[] = {{0, 1, "Unknown Bat Type 0 - Charging"},
                        {1, 10, "Lipo - Unknown Logstate : 10"},
                        {6, 9, "PB - Banlance Only"},
                        {3, 11, "LiFe - Dump"},
                        {7, 0, "Unknown Bat Type 7 - Dump"},
                        {255, 255, "Unknown Bat Type 255 - Unknown Logstate : 255"}};
  for (const Case& c : cases) EXPECT_EQ(DuoDataSetName(c.battery, c.state), c.want) << c.battery << "/" << c.state;
}

TEST_F(DuoFixture, ReportsAreRecordedPerChannelWithSignedValues) {
  TQXReceiveHarness rx(177);
  DuoReport a;
  a.battery = 0;
  a.current = 0xFFFF;       // -0.01 A
  a.capacity = 0xFFFFFFFF;  // -1 mAh
  a.tempInt = 0x8000;       // -3276.8 °C
  a.cells = {4100, 0, 0xFFFF, 4150};
  rx.Feed(a.Bytes65());
  DuoReport b;
  b.channel = 2;
  b.current = 0x8000;       // -327.68 A
  b.capacity = 0x80000000;  // -2147483648 mAh
  rx.Feed(b.Bytes65());

  const auto sets1 = rx.DataSets(0);
  const auto sets2 = rx.DataSets(1);
  ASSERT_EQ(sets1.size(), 1u);
  ASSERT_EQ(sets2.size(), 1u);
  EXPECT_EQ(sets1[0].name, "Unknown Bat Type 0 - Charging");
  EXPECT_EQ(sets2[0].name, "Lipo - Charging");
  const auto row = rx.Draw(sets1[0]);
  ASSERT_EQ(row.size(), 1u);
  ASSERT_EQ(row[0].size(), 19u);
  EXPECT_DOUBLE_EQ(row[0][0], 1.0);
  EXPECT_DOUBLE_EQ(row[0][1], 12.0);
  EXPECT_DOUBLE_EQ(row[0][2], 8.4);
  EXPECT_DOUBLE_EQ(row[0][3], -0.01);
  EXPECT_DOUBLE_EQ(row[0][4], -1);
  EXPECT_NEAR(row[0][5], 0.084, 1e-12);
  EXPECT_DOUBLE_EQ(row[0][7], 4.1);
  // 0 mV is a balance port without a cell: no value. A negative reading is a value.
  EXPECT_TRUE(std::isnan(row[0][8]));
  EXPECT_DOUBLE_EQ(row[0][9], -0.001);
  EXPECT_DOUBLE_EQ(row[0][17], -3276.8);
  EXPECT_DOUBLE_EQ(row[0][18], -0.1);
  const auto row2 = rx.Draw(sets2[0]);
  EXPECT_DOUBLE_EQ(row2[0][3], -327.68);
  EXPECT_DOUBLE_EQ(row2[0][4], -2147483648.0);
  // Drawn twice, the same values.
  EXPECT_TRUE(SameRows(rx.Draw(sets1[0]), row));

  // The live displays show the channel that reported last; cells at or below 0 give no bar.
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 17);
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 2), "Current");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 2), "-327.68 A");
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 16), "Cell 10");
}

TEST_F(DuoFixture, DataSetSplitPerChannel) {
  TQXReceiveHarness rx(178);
  struct Step {
    int channel;
    uint32_t timeMs;
    int state;
    int skip;  // telegrams not recorded in front (counter gap)
  };
  // Channel 1 and 2 interleave; within a channel a gap of one unrecorded telegram continues,
  // two start anew, as do an earlier time and a changed state. Channel 3 reads as "Kanal 1".
  const Step steps[] = {{1, 1000, 1, 0}, {2, 1000, 2, 0}, {1, 2000, 1, 0}, {2, 2000, 2, 0},
                        {1, 3000, 1, 1}, {1, 4000, 1, 2}, {1, 3500, 1, 0}, {1, 5000, 2, 0}};
  for (const Step& s : steps) {
    DuoReport r;
    r.channel = s.channel;
    r.timeMs = s.timeMs;
    r.state = s.state;
    for (int k = 0; k < s.skip; ++k) {
      DuoReport idle = r;
      idle.state = 6;  // "Done": shown, not recorded
      rx.Feed(idle.Bytes65());
    }
    rx.Feed(r.Bytes65());
  }
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[0].records.size(), 3u);  // 1000, 2000, 3000 (one skipped)
  EXPECT_EQ(sets[1].records.size(), 1u);  // 4000 after two skipped
  EXPECT_EQ(sets[2].records.size(), 1u);  // earlier time
  EXPECT_EQ(sets[3].name, "Lipo - Discharging");
  EXPECT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].records.size(), 2u);
}

TEST_F(DuoFixture, BulkTransferHoldsTheDisplaysUntilItsEnd) {
  TQXReceiveHarness rx(179);
  rx.Live().LiveDatenGrid.SetRowCount(0);
  rx.Feed(BulkStart());
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  for (uint32_t t : {0u, 1000u, 2000u}) {
    DuoReport r;
    r.timeMs = t;
    rx.Feed(r.Bytes65());
  }
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 0) << "no live display during the transfer";
  EXPECT_EQ(port.showNewest, 0);
  rx.Feed(BulkEnd());
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(port.showNewest, 1);
  // The marks themselves are valid, never recorded.
  EXPECT_EQ(rx.evaluated.size(), 5u);
  EXPECT_EQ(rx.Records(0).size(), 3u);
}

TEST_F(DuoFixture, BulkTransferAlsoEndsAfterTenSilentSecondsOrWhenThePortCloses) {
  {
    TQXReceiveHarness rx(177);
    rx.Feed(BulkStart());
    host.Advance(9000);
    rx.Feed(DuoReport().Bytes65());
    host.Advance(9999);
    EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
    host.Advance(1);
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    EXPECT_EQ(port.showNewest, 1);
    host.Advance(20000);
    EXPECT_EQ(port.showNewest, 1) << "ends once";
  }
  {
    TQXReceiveHarness rx(177);
    rx.Feed(BulkStart());
    // What the port's close (and leaving the device) calls.
    rx.Device().CutTransfer();
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    EXPECT_EQ(port.showNewest, 2);
    // Closing without a transfer changes nothing.
    rx.Device().CutTransfer();
    EXPECT_EQ(port.showNewest, 2);
  }
}

TEST_F(DuoFixture, ImportLinesSplitOnTimeZeroAndRecordWholeStates) {
  TQXReceiveHarness rx(179);
  const std::string cells = ";4000;4001;4002;4003;4004;4005;4006;4007";
  // $ch;state;time;battery;-;current;input;volt;capacity;tInt;tExt;cells
  const char* lines[] = {
      "$1;1;0;1;0;150;12000;8400;0;250;0",     // new data set (time 0)
      "$1;1;1000;1;0;150;12000;8400;1;250;0",  // follows time 0: same set
      "$1;1;2000;1;0;150;12000;8400;2;250;0",  // never splits
      "$1;11;3000;1;0;150;12000;8400;3;250;0", // state 11 is not recorded
      "$1;1;1000;1;0;150;12000;8400;4;250;0",  // time 1000 without time 0 before: new set
  };
  for (const char* l : lines) rx.Feed(Line(l + cells));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].records.size(), 3u);
  EXPECT_EQ(sets[1].records.size(), 1u);
  EXPECT_EQ(sets[0].name, "Lipo - Charging");
  const auto drawn = rx.Draw(sets[0]);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_DOUBLE_EQ(drawn[1][0], 1.0);
  EXPECT_DOUBLE_EQ(drawn[1][4], 1.0);
  EXPECT_DOUBLE_EQ(drawn[1][14], 4.007);
  EXPECT_DOUBLE_EQ(drawn[1][15], 25.0);
  // A line of the second channel goes to "Kanal 2".
  rx.Feed(Line("$2;2;0;4;0;-150;12000;8400;0;250;0" + cells));
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "NiMH - Discharging");
}

TEST_F(DuoFixture, BadChunksAreDroppedWithoutHarm) {
  TQXReceiveHarness rx(177);
  const Bytes good = DuoReport().Bytes65();
  std::mt19937 rng(29);
  std::vector<Bytes> bad = {good.substr(1), good + "x", Bytes(4096, '\xFF'), "$1;1;", "$1;x;y\r\n",
                            "$1;1;0;1\r\n", Bytes(65, '\x7F'), ""};
  for (int i = 0; i < 300; ++i) {
    Bytes r(rng() % 200, '\0');
    for (auto& c : r) c = static_cast<char>(rng() & 0xFF);
    bad.push_back(r);
  }
  for (const Bytes& b : bad) rx.Feed(b);
  EXPECT_TRUE(rx.Rest().empty());
  EXPECT_TRUE(rx.Records(0).empty());
  EXPECT_TRUE(rx.Records(1).empty());
  // Reception goes on.
  rx.Feed(good);
  EXPECT_EQ(rx.Records(0).size(), 1u);

  TQXJunsi_iCharger_4010DUO driver;
  IQXTelegramDecoder& dev = driver;
  FuzzDriver(dev, {good, BulkStart(), Line("$1;1;0;1;0;150;12000;8400;0;250;0;1;2;3;4;5;6;7;8;9;10")}, 2000, 7);
}
