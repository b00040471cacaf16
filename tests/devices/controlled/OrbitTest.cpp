// Orbit and Orbit Pocketlader through the real receiver: the framing of whole, split and glued
// chunks, data sets by letter, number and counter, charge sums live and drawn, the current's unit
// sign, the device files and bad bytes.
#include "DeviceUtils.h"
#include "Orbit.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A number with leading zeros.
std::string Z(int value, size_t width) {
  std::string s = std::to_string(value);
  return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}
// "#N00010 12000 +1500\r\n": letter, process seconds, mV, sign, mA.
Bytes Orb(char mode, int seconds, int mv = 12000, int ma = 1500, char sign = '+') {
  return "#" + std::string(1, mode) + Z(seconds, 5) + " " + Z(mv, 5) + " " + std::string(1, sign) + Z(ma, 4) + "\r\n";
}
// The Pocketlader's 20-character form.
Bytes Pocket(char mode, int seconds, int mv = 12000, int ma = 1500) {
  return "#" + std::string(1, mode) + Z(seconds, 5) + " " + Z(mv, 5) + " " + Z(ma, 4) + "\r\n";
}
Bytes S(size_t n, char c) { return Bytes(n, c); }

using Orbit = ReportingLogFixture;

TEST_F(Orbit, FramingOfWholeSplitAndGluedChunks) {
  struct Case {
    uint8_t code;
    std::vector<Bytes> chunks, want;
    Bytes rest;
  };
  const Case cases[] = {
      {8,
       {S(10, 'a'), S(15, 'b'), S(21, 'c'), S(17, 'd'), S(10, 'e'), S(32, 'f')},
       {S(10, 'a') + S(11, 'b'), S(21, 'c'), S(4, 'b') + S(17, 'd'), S(10, 'e') + S(11, 'f'), S(21, 'f')},
       ""},
      // Split 40/41, collect below 20, drop what outgrows 21 and chunks of other lengths.
      {9,
       {S(12, 'a'), S(9, 'b'), S(12, 'c'), S(12, 'd'), S(20, 'e') + S(20, 'f'), S(20, 'g') + S(21, 'h'), S(30, 'x'),
        S(20, 'y')},
       {S(12, 'a') + S(9, 'b'), S(20, 'e'), S(20, 'f'), S(20, 'g'), S(21, 'h'), S(20, 'y')},
       ""},
  };
  for (const Case& c : cases) {
    TQXReceiveHarness rx(c.code);
    for (const Bytes& chunk : c.chunks) rx.Feed(chunk);
    EXPECT_EQ(rx.evaluated, c.want) << int(c.code);
    EXPECT_EQ(rx.Rest(), c.rest);
  }
}

TEST_F(Orbit, DataSetsByLetterNumberAndCounter) {
  TQXReceiveHarness rx(8);
  rx.Feed(Orb('N', 10));
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Normalladen");
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 5), "Normalladen");
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 0), "00010");
  EXPECT_EQ(rx.Live().LCDText(1).Text, "12.000 V");

  struct Run {
    std::vector<Bytes> telegrams;
    size_t sets;
  };
  const Run runs[] = {
      {{Orb('P', 10), Orb('C', 0), Orb('P', 11)}, 1},  // one "C" inside a "P" run
      {{Orb('P', 10), Orb('C', 0), Orb('P', 12)}, 2},
      {{Orb('N', 5), Orb('N', 0)}, 2},                 // number 0 after a positive one
      {{Orb('N', 5), Orb('C', 0)}, 1},                 // "C" never splits by itself
      {{Orb('N', 5), Orb('C', 0), Orb('N', 7)}, 2},    // but the letter after it differs
      {{Orb('N', 5), Orb('L', 6)}, 2},
  };
  for (const Run& r : runs) {
    TQXReceiveHarness h(8);
    for (const Bytes& t : r.telegrams) h.Feed(t);
    EXPECT_EQ(h.DataSets(0).size(), r.sets) << r.telegrams.back();
  }
  // A counter jump of 2 splits.
  TQXOrbit driver;
  IQXTelegramDecoder& d = driver;
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(Orb('N', 5), 0, 1), true));
  EXPECT_FALSE(d.DatensatzAenderung(MakeStoredRecord(Orb('N', 6), 0, 2), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(Orb('N', 7), 0, 4), false));
}

TEST_F(Orbit, ChargeSumsLiveAndDrawn) {
  TQXReceiveHarness rx(8);
  // A "P" with time 1 restarts the live charge; an "N" with time 1 does not, time 0 does.
  for (const Bytes& t : {Orb('P', 5, 12000, 3600), Orb('P', 1, 12000, 3600)}) rx.Feed(t);
  EXPECT_EQ(rx.Live().LCDText(3).Text, "1 mAh");
  rx.Feed(Orb('N', 1, 12000, 3600));
  EXPECT_EQ(rx.Live().LCDText(3).Text, "2 mAh");  // new letter: new set, but no restart by time 1
  rx.Feed(Orb('N', 2, 12000, 3600));
  EXPECT_EQ(rx.Live().LCDText(3).Text, "3 mAh");
  rx.Feed(Orb('N', 0, 12000, 3600));
  EXPECT_EQ(rx.Live().LCDText(3).Text, "1 mAh");
  // "R" counts 1.0255 times from 120 s on.
  EXPECT_DOUBLE_EQ(TQXOrbit::Increment(TQXOrbit::Decode(Orb('R', 119, 0, 3600))), 1.0);
  EXPECT_DOUBLE_EQ(TQXOrbit::Increment(TQXOrbit::Decode(Orb('R', 120, 0, 3600))), 1.0255);

  // Sets drawn in any order give the same values: the second starts mid-charge at 1 mAh.
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  LiveDisplays drawn;
  const auto second = rx.Draw(sets[1], 1000, &drawn);
  EXPECT_EQ(drawn.FloatPanel.Text, "Spannung: 12.000 V\r\nStrom: 3.600 A\r\nLadung: 2 mAh");
  rx.Draw(sets[0]);
  EXPECT_TRUE(SameRows(second, rx.Draw(sets[1])));
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NEAR(second[0][3], 1.0, 1e-9);
  EXPECT_NEAR(second[1][3], 2.0, 1e-9);
  EXPECT_NEAR(second[1][0], 2, 1e-9);
  EXPECT_NEAR(second[1][5], 2 * 12 * 3.6 / 3600, 1e-12);
}

TEST_F(Orbit, CurrentUnitSignWhenOneSetIsDrawn) {
  TQXOrbit driver;
  IQXTelegramDecoder& dev = driver;
  struct Case {
    const char* unit;
    char sign;
    uint8_t all;
    const char* want;
  };
  for (const Case c : {Case{"A", '-', 0, "-A"}, Case{"A", '-', 1, "A"}, Case{"-A", '-', 0, "-A"},
                       Case{"-A", '+', 0, "A"}}) {
    TQXDataInfo info;
    info.WertVorgaben.resize(6);
    info.WertVorgaben[2].Einheit = c.unit;
    dev.DataLabels(info, MakeStoredRecord(Orb('D', 3, 12000, 100, c.sign), 0, 1), c.all);
    EXPECT_EQ(info.WertVorgaben[2].Einheit, c.want);
  }
}

TEST_F(Orbit, PocketladerTimesSetsAndCharge) {
  TQXReceiveHarness rx(9);
  for (const Bytes& t : {Pocket('N', 1), Pocket('N', 2, 12000, 3600), Pocket('C', 3), Pocket('C', 4),
                         Orb('N', 5, 12000, 1800)})
    rx.Feed(t);
  ASSERT_EQ(rx.evaluated.size(), 5u);
  // Every telegram after a "C" starts a set, also a further "C".
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].name, "Normalladen");
  EXPECT_EQ(sets[0].records.size(), 3u);
  const auto rows = rx.Draw(sets[0], 1000);
  ASSERT_EQ(rows.size(), 2u);  // "C" carries no curve data
  EXPECT_NEAR(rows[0][0], 1, 1e-9);  // the channel's counters start at 1
  EXPECT_NEAR(rows[1][0], 2, 1e-9);
  EXPECT_NEAR(rows[1][2], 3.6, 1e-9);  // 20-character form: current at 15 to 18
  EXPECT_NEAR(rows[1][3], (1.5 + 3.6) / 3.6, 1e-9);
  const auto last = rx.Draw(sets[2], 2000);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_NEAR(last[0][0], 10, 1e-9);  // counter 5, 2 s a record
  EXPECT_NEAR(last[0][2], 1.8, 1e-9);
  EXPECT_NEAR(last[0][3], 0.5, 1e-9);
  // Non-digits in the number fields are refused.
  Bytes bad = Pocket('N', 1);
  bad[4] = 'x';
  EXPECT_FALSE(rx.Decoder().DatenGueltig(bad));
}

TEST(OrbitRegistration, ClassesAndShippedFiles) {
  struct Case {
    uint8_t code;
    const char* cls;
    int cluster;
  };
  for (const Case c : {Case{8, "TQXOrbit", 21}, Case{9, "TQXOrbitPL", -21}}) {
    TQXReceiveHarness rx(c.code);
    EXPECT_STREQ(rx.Device().ClassName(), c.cls);
    EXPECT_EQ(rx.Device().ClusterSize, c.cluster);
    EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 6);
  }
}

TEST_F(Orbit, BadBytesNeitherCrashNorGrow) {
  Si().Enabled = false;
  for (uint8_t code : {8, 9}) {
    TQXReceiveHarness rx(code);
    std::mt19937 rng(code);
    for (int i = 0; i < 3000; ++i) {
      Bytes chunk(rng() % 60, '\0');
      for (auto& c : chunk) c = static_cast<char>(rng() % 3 == 0 ? '0' + rng() % 10 : rng() & 0xFF);
      if (i % 4 == 0) chunk = Orb("BDFLNPRC"[rng() % 8], static_cast<int>(rng() % 200)).substr(0, 21 - rng() % 3);
      rx.Feed(chunk);
      ASSERT_LE(rx.Rest().size(), 21u);
    }
    for (const auto& s : rx.DataSets(0)) rx.Draw(s);
    FuzzDriver(rx.Device(), {Orb('P', 10), Pocket('N', 3)}, 2000, code);
  }
}

}  // namespace
