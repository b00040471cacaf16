// Schulze next II (type code 151): the line cutter, accepted and recorded lines, data-set split per
// channel, names, both live layouts, cells, per-channel measuring pauses and bad bytes.
#include "ControlledTestSupport.h"
#include "Schulze_NextII.h"
#include "Session.h"

#include <cstdio>

namespace {

// Runs next II lines through the receive harness, from cutting and checking to the live grid and
// the drawn rows of each channel. The first character picks the channel: '1' is index 0 and '2'
// index 1 in ShownChannel and DataSets. A line without cells has 24 characters plus CR LF; each
// cell adds 6 and one space ends the block, so 7 cells give 24 + 42 + 1 + 2 = 69 bytes. Cells
// count up from 4000 mV, which makes a swapped slot visible.
Bytes NextIILine(char ch, int time, int mv, int ma, char sign = ':', char mode = 'L', int cells = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c:%05d:%05d %05d%c%c 25", ch, time, mv, ma, sign, mode);
  Bytes b = buf;
  for (int i = 0; i < cells; ++i) {
    std::snprintf(buf, sizeof buf, " %05d", 4000 + i);
    b += buf;
  }
  if (cells) b += " ";
  return b + "\r\n";
}

struct NextII : ControlledFixture {};

}  // namespace

TEST_F(NextII, LinesAreCutAtLineFeedsAndChecked) {
  ASSERT_EQ(NextIILine('1', 1, 1, 1).size(), 26u);
  ASSERT_EQ(NextIILine('1', 1, 1, 1, ':', 'L', 7).size(), 69u);
  ASSERT_EQ(NextIILine('1', 1, 1, 1, ':', 'L', 14).size(), 111u);
  TQXReceiveHarness rx(151);
  const Bytes a = NextIILine('1', 10, 12000, 2000), b = NextIILine('2', 11, 12000, 2000);
  rx.Feed(a + b.substr(0, 13));
  EXPECT_EQ(rx.evaluated, std::vector<Bytes>{a});
  // The start of b has no line feed yet, so it has to wait unchanged for the next chunk.
  EXPECT_EQ(rx.Rest(), b.substr(0, 13));
  rx.Feed(b.substr(13));
  EXPECT_EQ(rx.evaluated.back(), b);
  rx.Feed(Bytes(5000, 'x'));
  // 5000 bytes without a line feed complete no line; the buffer must be cut back or noise would
  // make it grow.
  EXPECT_LT(rx.Rest().size(), TQXSchulzeNextII::kLongestLine);

  TQXSchulzeNextII driver;
  IQXTelegramDecoder& d = driver;
  Bytes l98(96, ' ');
  l98[0] = '1';
  l98 += "\r\n";
  EXPECT_TRUE(d.DatenGueltig(l98));
  // A 98-byte line is valid but not recorded, so DatenGueltig alone does not decide what is
  // stored.
  EXPECT_FALSE(d.IsLogData(l98));
  Bytes bal = NextIILine('1', 1, 1, 1);
  // Eight characters replace eight, over the time, its colon and two voltage digits; the length
  // stays 26, so the refusal comes from the text.
  bal.replace(2, 8, "BaLaNcEr");
  EXPECT_FALSE(d.DatenGueltig(bal));
  Bytes star = NextIILine('1', 1, 1, 1);
  // Index 22 is the first digit of the temperature.
  star[22] = '*';
  EXPECT_FALSE(d.DatenGueltig(star));
  EXPECT_TRUE(d.IsLogData(NextIILine('1', 1, 1, 1, ':', 'L', 7)));
}

TEST_F(NextII, DataLineIsDecodedNamedAndSplitPerChannel) {
  TQXReceiveHarness rx(151);
  ActiveSession().State().ShownChannel = 0;
  rx.Feed("1:00010:12000 02000:L 25\r\n");
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 22);
  EXPECT_EQ(g.Cell(1, 3), "Laden");
  EXPECT_EQ(g.Cell(1, 5), "24.00 W");
  EXPECT_EQ(g.Cell(0, 7), "Temperature");
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0][1], 12.0);
  EXPECT_DOUBLE_EQ(rows[0][2], 2.0);
  EXPECT_DOUBLE_EQ(rows[0][4], 24.0);
  EXPECT_EQ(rows[0][6], 25);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Laden");

  // Layout 2 leaves row 7 as layout 1 left it.
  ActiveSession().State().ShownChannel = 1;
  rx.Feed(NextIILine('2', 240, 12000, 1000, '-', 'E'));
  EXPECT_EQ(g.Cell(0, 7), "Temperature");
  // Row 5 holds the mode here, where the other layout showed the power.
  EXPECT_EQ(g.Cell(1, 5), "Entladen (Kürzel: E)");
  rx.Feed(NextIILine('2', 243, 12000, 1000, '-', 'E'));
  // 243 is 3 past 240 and stays in the set; 250 is 7 further on and opens the second, which leaves
  // two records in the first.
  rx.Feed(NextIILine('2', 250, 12000, 1000, '-', 'E'));
  const auto sets = rx.DataSets(1);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].records.size(), 2u);
  EXPECT_EQ(sets[0].name, "Entladen");

  TQXSchulzeNextII driver;
  IQXTelegramDecoder& d = driver;
  const Bytes l = NextIILine('1', 5, 1, 1);
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 1), true));
  // The line's own time is 5 in each call, so this limit is separate from the one above: the third
  // argument may step by 2, but not by 3.
  EXPECT_FALSE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 3), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 6), false));
  std::string name;
  // Mode letters are case-sensitive: 'L' is "Laden", while 'l' is unknown and is quoted in the
  // name.
  d.DatensatzName(NextIILine('1', 5, 1, 1, ':', 'l'), name);
  EXPECT_EQ(name, "Unbekannter Modus : l");
}

TEST_F(NextII, CellsFillTheirSlots) {
  TQXReceiveHarness rx(151);
  rx.Feed(NextIILine('1', 1, 12000, 1000, ':', 'L', 7));
  rx.Feed(NextIILine('1', 2, 12000, 1000, ':', 'L', 14));
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0][7], 4.0);
  EXPECT_DOUBLE_EQ(rows[0][13], 4.006);
  // Cell n sits in slot 6 + n, so the seventh is slot 13 and the fourteenth slot 20. This line
  // carried seven cells, and the slot of the eighth reads 0.
  EXPECT_EQ(rows[0][14], 0);
  EXPECT_DOUBLE_EQ(rows[1][20], 4.013);
}

TEST_F(NextII, APauseOnOneOutputLeavesTheOtherAlone) {
  PauseOn(3);
  TQXReceiveHarness rx(151);
  for (int t = 1; t <= 4; ++t) {
    rx.Feed(NextIILine('1', t, 12000, 1000 * t));
    // Only channel 2 drops to 0 mA, at t = 2, between lines of channel 1. Its drawn current stays
    // at 0.5 A there, and channel 1 must keep its own 1, 2, 3, 4.
    rx.Feed(NextIILine('2', t, 12000, t == 2 ? 0 : 500));
  }
  const auto one = rx.Draw(rx.DataSets(0)[0]);
  const auto two = rx.Draw(rx.DataSets(1)[0]);
  EXPECT_EQ(Column(one, 2), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Column(two, 2), (std::vector<double>{0.5, 0.5, 0.5, 0.5}));
}

TEST_F(NextII, BadBytesNeitherCrashNorGrow) {
  TQXSchulzeNextII driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {NextIILine('1', 1, 12000, 1000, ':', 'L', 14), NextIILine('2', 1, 12000, 1000)}, 2000, 10);
  TQXReceiveHarness rx(151);
  // The limit is the driver's own longest line, the same one the cutter test holds the buffer to.
  FeedGarbage(rx, {NextIILine('1', 3, 12000, 1000, ':', 'L', 7), NextIILine('2', 4, 11000, 800)}, 14,
              TQXSchulzeNextII::kLongestLine);
}

TEST_F(NextII, FactoryAndDeviceFile) {
  // The order is that of the value slots from 1: "Temperatur" is slot 6 and "Zelle 1" slot 7, as
  // the decoding tests read them.
  std::vector<std::string> names = {"Spannung", "Strom", "Ladung", "Leistung", "Energie", "Temperatur"};
  for (int i = 1; i <= 14; ++i) names.push_back("Zelle " + std::to_string(i));
  CheckDeviceFile(151, "TQXSchulzeNextII", names, -128, 10);
}
