// Vislero A6 through the real receiver: lines cut at LF, setup lines read into the state and the
// live grid, recording by process, data sets by process time and counter, short and long data
// lines, the device file and bad bytes.
#include "Danlions_Vislero_A6.h"
#include "DeviceUtils.h"
#include "Framing.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// "$" voltage, current, open-circuit voltage, temperature, h:mm:ss at characters 24 to 31, Ah.
Bytes Data(const char* time, const char* current = "2.00", const char* cells = nullptr) {
  // The literal 0 completes a two-digit hour, so "1:02:03" goes out as 01:02:03. A four-character
  // current such as 2.00 keeps the time at the place named above; "0" moves it three characters to
  // the left.
  Bytes s = std::string("$12.00,") + current + ",12.50,25.0,0" + time + ",1.234";
  // A long line ends its short part with "*" and opens the cell voltages with "&", so it carries
  // two asterisks in all.
  if (cells) s += std::string("*&") + cells;
  return s + "*\n";
}
const char* kCells = "4.01,4.02,4.03,4.04,4.05,4.06";

using Vislero = ReportingLogFixture;

TEST_F(Vislero, SetupLineIsReadButInvalid) {
  TQXReceiveHarness rx(72);
  const int32_t counter = rx.Counter(0);
  rx.Feed("%23,3,4,2200,2.2*");
  EXPECT_TRUE(rx.evaluated.empty());  // no LF yet
  rx.Feed("\n");
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.Counter(0), counter);  // invalid: not counted
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 18);
  EXPECT_EQ(g.Cell(1, 1), "LiPo");
  EXPECT_EQ(g.Cell(1, 2), "Lithium normale Ladung, 1C");
  EXPECT_EQ(g.Cell(1, 3), "4");
  EXPECT_EQ(g.Cell(1, 4), "2200");
  EXPECT_EQ(g.Cell(1, 5), "2.2");
  // Data lines of a recorded process are recorded; the setup rows stay.
  rx.Feed(Data("1:02:03") + Data("1:02:04", "2.00", kCells));
  ASSERT_EQ(rx.Records(0).size(), 2u);
  EXPECT_EQ(g.Cell(1, 1), "LiPo");
  // The grid follows the latest line: 1:02:04 is 3600 + 120 + 4 = 3724 s.
  EXPECT_EQ(g.Cell(1, 0), "3724");
  EXPECT_EQ(g.Cell(1, 12), "4.01 V");
  EXPECT_EQ(rx.Live().LCDText(3).Text, "1234 mAh");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "LiPo - Lithium normale Ladung, 1C - 4 Zellen");
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 2u);
  // Values derived from the first line: 1:02:03 is 3723 s, 1.234 Ah is 1234 mAh, 12 V × 2 A is 24
  // W, and (12.5 - 12.0) V / 2 A is 250 mOhm. The energy counts each record as 10 s, 24 W × 10 /
  // 3600 = 24 / 360 Wh, whatever the process times say. The last 0 is the first cell, which a
  // short line lacks.
  const double want[] = {3723, 12.0, 12.5, 2.0, 1234, 24.0, 24.0 / 360, 25.0, 250.0, 0};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;
  EXPECT_NEAR(rows[1][9], 4.01, 1e-9);
  EXPECT_NEAR(rows[1][14], 4.06, 1e-9);
  EXPECT_NEAR(rows[1][6], 48.0 / 360, 1e-12);
  // The energy is a running sum, so a second drawing matches only if it starts again from zero.
  EXPECT_TRUE(SameRows(rows, rx.Draw(sets[0])));

  // Trickle charge: shown, not recorded.
  rx.Feed("%29,1,6,2000,1.0*\n" + Data("1:02:05", "0.10"));
  EXPECT_EQ(rx.Records(0).size(), 2u);
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 8), "0.1 A");
}

TEST_F(Vislero, NamesSplitsAndResistance) {
  TQXVisleroA6 dev;
  std::string name;
  // An empty record is enough here: the name comes from the setup line the device read last, and
  // before any setup line the fallback text stands.
  dev.DatensatzName(Bytes(), name);
  EXPECT_EQ(name, "Laden o. Entladen (Status nicht bekannt)");
  dev.DatenGueltig("%22,3,3,1000,1.0*\n");
  dev.DatensatzName(Bytes(), name);
  EXPECT_EQ(name, "LiPo - LiXX Ladung - 3 Zellen");
  EXPECT_EQ(MainLiveDisplays().LiveDatenGrid.Cell(1, 2), "Lithium langsame Ladung");
  dev.DatenGueltig("%99,9,x3y,abc,*\n");
  EXPECT_EQ(dev.BatteryText, "Unbekannter Akkutyp");
  EXPECT_EQ(dev.ProcessText, "Unbekannter Vorgang");
  EXPECT_EQ(dev.CellCount, "3");
  EXPECT_FALSE(dev.IsLogData(Data("1:00:00")));

  struct Step {
    const char* time;
    uint32_t counterStep;
    bool newSet;
  };
  // The counters become 1, 2, 4, 5 and 8. An equal time or a counter step of 2 stays in the set; a
  // time running back (1:00:11 to 1:00:09) or a counter step of 3 opens a new one.
  const Step steps[] = {{"1:00:10", 1, true}, {"1:00:10", 1, false}, {"1:00:11", 2, false},
                        {"1:00:09", 1, true}, {"1:00:12", 3, true}};
  uint32_t counter = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    counter += steps[i].counterStep;
    // Only the current record is passed in, so the steps must run in this order on one device,
    // which compares each with the one before.
    EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(Data(steps[i].time), 0, counter), i == 0), steps[i].newSet) << i;
  }
  // No current: no resistance; non-digits in the time count 0.
  EXPECT_EQ(TQXVisleroA6::Decode(Data("1:00:00", "0")).Resistance, 0.0);
  EXPECT_EQ(TQXVisleroA6::Decode(Data("x:yy:zz")).Seconds, 0);
}

TEST_F(Vislero, ResistanceIsCutToWholeTenthsThatBinaryRoundingPutsJustBelow) {
  struct Case {
    const char* load;
    const char* current;
    const char* open;
    double milliohm;
    const char* shown;
  };
  // The resistance is the voltage difference without its sign, divided by the current. 12.10 -
  // 12.00 is slightly below 0.1 in binary, so a bare cut would give 99.9 instead of 100. 0.03 V /
  // 0.07 A is 428.57, which is cut to 428.5 and not rounded up to 428.6.
  const Case cases[] = {
      {"12.00", "1.00", "12.10", 100.0, "100 mOhm"}, {"12.00", "0.50", "12.10", 200.0, "200 mOhm"},
      {"12.10", "1.00", "12.00", 100.0, "100 mOhm"}, {"12.00", "0.07", "12.03", 428.5, "428.5 mOhm"},
      {"12.00", "2.00", "12.50", 250.0, "250 mOhm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.load) + " V at " + c.current + " A, open " + c.open + " V");
    // A fresh receiver for each case keeps the result at one data set with one row.
    TQXReceiveHarness rx(72);
    rx.Feed("%23,3,4,2200,2.2*\n");
    rx.Feed(std::string("$") + c.load + "," + c.current + "," + c.open + ",25.0,01:02:03,1.234*\n");
    EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(0, 11), "Innenwiderstand");
    EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 11), c.shown);
    const auto sets = rx.DataSets(0);
    ASSERT_EQ(sets.size(), 1u);
    const auto rows = rx.Draw(sets[0]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0][8], c.milliohm);
  }
}

TEST_F(Vislero, DeviceFileAndBadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(72);
  EXPECT_STREQ(rx.Device().ClassName(), "TQXVisleroA6");
  EXPECT_EQ(rx.Device().ClusterSize, -128);
  rx.Feed("%28,1,6,2000,1.0*\n");
  // The fixed seed repeats the same byte sequence on every run, so a failure can be reproduced.
  std::mt19937 rng(72);
  const Bytes good = Data("1:02:03", "2.00", kCells);
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk = good.substr(rng() % good.size(), rng() % 40);
    for (int k = 0; k < 2 && !chunk.empty(); ++k) chunk[rng() % chunk.size()] = static_cast<char>(rng() & 0xFF);
    // Every 50th chunk is long and has no LF, so no line can end in it and the unfinished rest has
    // to be held within its limit.
    if (i % 50 == 0) chunk = Bytes(5000, 'x');
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {good, Data("1:00:00"), "%23,3,4,2200,2.2*\n"}, 2000, 72);
}

}  // namespace
