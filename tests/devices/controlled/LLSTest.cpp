// LLS Basic and Pro through the real receiver: the time counter put in front of each block, cell
// voltages by key, total and balance, data sets by time, mode name and counter, the device files
// and bad bytes.
#include "DeviceUtils.h"
#include "Framing.h"
#include "HostServices.h"
#include "LLS.h"
#include "FakeClockFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A balancer block: "mode", a separator, the 16-character mode name, then the lines.
Bytes Block(const std::string& mode, const std::vector<std::string>& cells, bool measured = true) {
  Bytes b = "mode:" + mode + std::string(mode.size() < 16 ? 16 - mode.size() : 0, ' ') + "\r\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    const int c = static_cast<int>(i) + 1;
    if (!cells[i].empty()) b += (c < 10 ? "U " : "U") + std::to_string(c) + ":" + cells[i] + " V\r\n";
  }
  if (measured) b += "capacity 80%\r\nall cells ok\r\n";
  return b + "\r\n";
}
// As the framing hands it on: the time counter, a blank, the block.
Bytes Tel(int time, const Bytes& block) { return CounterText(time) + " " + block; }

using LLS = FakeClockFixture;

TEST_F(LLS, TimeCounterInFrontOfEachBlock) {
  TQXReceiveHarness rx(52);
  struct Step {
    int ms;
    Bytes chunk;
    int counter;
  };
  for (const Step& s : {Step{0, "x", 0}, Step{5000, "y", 10}, Step{20000, "Akku lagern", 41}, Step{20000, "z", 0}}) {
    After(s.ms);
    rx.Feed(s.chunk);
    EXPECT_EQ(rx.evaluated.back(), CounterText(s.counter) + " " + s.chunk);
  }
}

TEST_F(LLS, BasicBlockTotalBalanceAndLiveDisplay) {
  TQXReceiveHarness rx(52);
  rx.Feed(Block("Balancieren", {"4.012", "4.000", "3.990"}));
  ASSERT_EQ(rx.Records(0).size(), 1u);
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LCDText(1).Text, "12.002 V");
  EXPECT_EQ(live.LCDText(2).Text, "99.45 %");
  EXPECT_EQ(live.LCDText(3).Text, "");
  const TStringGrid& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.Cell(1, 0), "     0");
  EXPECT_EQ(g.Cell(1, 3), "Balancieren");
  EXPECT_EQ(g.Cell(1, 6), "3.990 V");
  EXPECT_EQ(g.Cell(1, 9), "0.000 V");
  EXPECT_EQ(live.LipoZellanzeige.Values.size(), 3u);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name.substr(0, 13), "Balancieren (");
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows[0].size(), 9u);
  EXPECT_NEAR(rows[0][1], 12.002, 1e-9);
  EXPECT_NEAR(rows[0][2], 3.99f / 4.012f * 100.0f, 1e-4);
  EXPECT_NEAR(rows[0][5], 3.99, 1e-9);
}

TEST_F(LLS, MissingKeysAndZeroCellsReadAsZero) {
  TQXLLSBasic dev;
  struct Case {
    Bytes block;
    double total, balance;
    bool log;
  };
  const Case cases[] = {
      // "U 1" and "U 2" absent: 0, not the time counter's digits (smallest stays cell 1's 0).
      {Block("Status", {"", "", "3.800"}, false), 3.8, 0, false},
      // No cell above 0: balance 0.
      {Block("Laden", {"0.000", "0.000"}), 0, 0, true},
      // Cells above the highest key are 0 and left out of smallest and largest.
      {Block("Laden", {"4.100", "4.000", "", "3.900"}), 12.0, 3.9 / 4.1 * 100, true},
      // Non-digits count 0, reception goes on.
      {Block("Laden", {"x.yzw", "4.000"}), 4.0, 0, true},
  };
  for (const Case& c : cases) {
    const Bytes t = Tel(123456, c.block);
    EXPECT_TRUE(dev.DatenGueltig(t));
    EXPECT_EQ(dev.IsLogData(t), c.log);
    const TQXLLSBlock b = dev.Decode(t);
    EXPECT_NEAR(b.Total, c.total, 1e-9) << c.block;
    EXPECT_NEAR(b.Balance, c.balance, 1e-4) << c.block;
  }
  // Pro: "U10" to "U12" make the count 12.
  TQXLLSPro pro;
  std::vector<std::string> twelve(12, "3.000");
  const TQXLLSBlock b = pro.Decode(Tel(1, Block("Laden", twelve)));
  EXPECT_NEAR(b.Total, 36.0, 1e-9);
  EXPECT_EQ(pro.DatenelementeAnzahl(0), 15);
  EXPECT_EQ(TQXLLSBasic().Decode(Tel(1, Block("Laden", twelve))).Total, 18.0);
  for (const Bytes& bad : {Bytes("     1 mod:x\r\n\r\n"), Tel(1, "mode:x\r\n"), Bytes("mode")}) EXPECT_FALSE(dev.DatenGueltig(bad));
}

TEST_F(LLS, DataSetsByTimeModeAndCounter) {
  struct Step {
    int time;
    const char* mode;
    uint32_t counterStep, marker;
    bool newSet;
  };
  const Step steps[] = {{10, "Laden", 1, 0, true},  {20, "Laden", 1, 0, false}, {30, "Laden", 2, 0, false},
                        {40, "Laden", 0, 0, false}, {50, "Laden", 3, 0, true},  {0, "Laden", 1, 0, true},
                        {10, "Laden", 1, 0, false}, {20, "Lagern", 1, 0, true}, {30, "Lagern", 1, 8, true}};
  TQXLLSBasic driver;
  IQXTelegramDecoder& dev = driver;
  uint32_t counter = 7;
  for (size_t i = 0; i < std::size(steps); ++i) {
    counter += steps[i].counterStep;
    const Bytes rec = MakeStoredRecord(Tel(steps[i].time, Block(steps[i].mode, {"4.0", "4.0"})), steps[i].marker, counter);
    EXPECT_EQ(dev.DatensatzAenderung(rec, i == 0), steps[i].newSet) << i;
  }
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Tel(40, Block("Lagern", {"4.0"})), 0, counter - 1), false));
}

TEST_F(LLS, DeviceFilesAndBadBytes) {
  Si().Enabled = false;
  for (uint8_t code : {52, 53}) {
    TQXReceiveHarness rx(code);
    EXPECT_STREQ(rx.Device().ClassName(), code == 52 ? "TQXLLSBasic" : "TQXLLSPro");
    EXPECT_EQ(rx.Device().ClusterSize, -255);
    std::mt19937 rng(code);
    for (int i = 0; i < 1500; ++i) {
      Bytes chunk = Block("Laden", {"4.012", "4.000", "3.990", "3.5"});
      chunk = chunk.substr(0, rng() % (chunk.size() + 1));
      for (int k = 0; k < 3 && !chunk.empty(); ++k) chunk[rng() % chunk.size()] = static_cast<char>(rng() & 0xFF);
      if (i % 2) chunk += "\r\n\r\n";
      After(static_cast<int>(rng() % 20000));
      rx.Feed(chunk);
      ASSERT_TRUE(rx.Rest().empty());
    }
    for (const auto& s : rx.DataSets(0)) rx.Draw(s);
    FuzzDriver(rx.Device(), {Tel(10, Block("Laden", {"4.0", "4.1"}))}, 2000, code);
  }
}

}  // namespace
