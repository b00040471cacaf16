// InfoSwitch through the real receiver: the receive counter in front of each record, the decoded
// fields, which records are recorded, the data-set split and bad bytes.
#include "../controlled/FakeClockFixture.h"
#include "InfoSwitch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A device record (40 bytes) with fields at their telegram positions (1-based, counter included).
Bytes Record(uint8_t kind = 2, std::initializer_list<std::pair<int, uint8_t>> bytes = {}) {
  Bytes r(40, '\0');
  r[0] = r[1] = '\xCC';
  r[2] = static_cast<char>(kind);
  // The six counter characters of a telegram are absent here, so position 7 is r[0] and position
  // 46 is r[39]. A position below 7 would turn into a huge index.
  for (auto [pos, v] : bytes) r[static_cast<size_t>(pos - 7)] = static_cast<char>(v);
  return r;
}

using InfoSwitch = FakeClockFixture;

TEST_F(InfoSwitch, DecodesTheRecord) {
  // 0x8064 is 32868, and the expected 32.667 equals (65535 - 32868) / 1000. Below the top bit,
  // 0x0BB8 is simply 3000 thousandths.
  EXPECT_DOUBLE_EQ(TQXInfoSwitch::Ampere(0x8064), 32.667);
  EXPECT_DOUBLE_EQ(TQXInfoSwitch::Ampere(0x0BB8), 3.0);
  TQXReceiveHarness rx(55);
  // Words have their low byte first: 0x04B0 = 1200 gives 12.00 V, and 0x0E8D = 3725 seconds gives
  // 01:02:05.
  const Bytes r = Record(2, {{13, 80}, {14, 0xB0}, {15, 0x04}, {16, 0xB8}, {17, 0x0B}, {18, 0xE8}, {19, 0x03},
                             {20, 0xF4}, {21, 0x01}, {22, 0x8D}, {23, 0x0E}, {30, 7}, {36, 3}});
  rx.Feed(r);
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], "     1" + r);
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LCDText(1).Text, "12.00 V");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 2), "3.000 A");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 6), "01:02:05");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 8), "  7");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 10), " 3");
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  // 36 is 12 V times 3 A; -500 equals the 500 of positions 20 and 21 minus the 1000 of 18 and 19.
  const double want[] = {1, 12.0, 3.0, 36.0, 500, 80, -500};
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;
}

TEST_F(InfoSwitch, KindsAndSilenceDecideRecordsAndSets) {
  TQXReceiveHarness rx(55);
  rx.Feed(Record(2));
  After(1000);
  rx.Feed(Record(1));  // shown only
  After(1000);
  rx.Feed(Record(2));
  // The recorded pair before was also 2000 apart, but the shown-only record between them kept the
  // set open. Here nothing came in between, so a second set starts.
  After(2000);
  rx.Feed(Record(2));
  Bytes wrong = Record(2);
  wrong[1] = 0;
  rx.Feed(wrong);
  rx.Feed(Record(2).substr(0, 39));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].records.size(), 2u);
  EXPECT_EQ(sets[1].records.size(), 1u);
  EXPECT_EQ(sets[1].name.rfind("InfoSwitch Log ", 0), 0u);
}

TEST_F(InfoSwitch, BadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(55);
  std::mt19937 rng(55);
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % 60, '\0');
    for (auto& c : chunk) c = static_cast<char>(rng() & 0xFF);
    // Random bytes rarely begin with the two header bytes, so every third chunk gets them, cut to
    // 40 bytes at most.
    if (i % 3 == 0) chunk = "\xCC\xCC" + chunk.substr(0, 38);
    After(static_cast<int>(rng() % 3000));
    rx.Feed(chunk);
    ASSERT_TRUE(rx.Rest().empty());
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {"     1" + Record(2)}, 2000, 55);
}

}  // namespace
