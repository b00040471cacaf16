// e-Station BC6 and its rebrands through the real receiver: garbage drop and cutting, the decoded
// live display, the data-set split by fields and receive-time gaps, redraws, the device files and
// bad bytes.
#include "DeviceUtils.h"
#include "IniFile.h"
#include "eStationBC6.h"
#include "eStationTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// NiMH charging, 12.34 V, 1.22 A, 1500 mAh, cells 4.01/4.02/4.03.
Bytes Bc6(int mode = 0x81, int battery = 0x82, int active = 0x81, int current = 122) {
  Bytes b = BraceTelegram(76, {{8, mode}, {23, battery}, {24, active}});
  PutPair(b, 33, current);
  PutPair(b, 35, 1234);
  PutPair(b, 37, 25);
  PutPair(b, 39, 30);
  PutPair(b, 43, 1500);
  for (int c = 0; c < 3; ++c) PutPair(b, 45 + 2 * static_cast<size_t>(c), 401 + c);
  return b;
}

using EStationBC6 = EStationFixture;

TEST_F(EStationBC6, GarbageIsDroppedAndTheTelegramDecoded) {
  TQXReceiveHarness rx(46);
  rx.Feed("xx}" + Bc6());
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], Bc6() + "46000.5");
  EXPECT_TRUE(rx.Rest().empty());
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "[NiMH] Laden");
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LCDText(1).Text, "12.34 V");
  EXPECT_EQ(live.LCDText(2).Text, "1.22 A");
  EXPECT_EQ(live.LCDText(3).Text, "1500 mAh");
  const TStringGrid& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 14);
  // Timed telegram: the receive time as clock time (12:00:00.000 for day fraction 0.5).
  EXPECT_EQ(g.Cell(0, 0), "Ladezeit");
  EXPECT_EQ(g.Cell(1, 0), "12:0:0.0");
  EXPECT_EQ(g.Cell(0, 12), "Lipo Z6");
  EXPECT_EQ(g.Cell(1, 13), "[NiMH] Laden");
  EXPECT_EQ(live.LipoZellanzeige.Values.size(), 3u);

  // No "}": everything goes, nothing is evaluated.
  rx.Feed("xxx");
  EXPECT_EQ(rx.evaluated.size(), 1u);
  EXPECT_TRUE(rx.Rest().empty());
  // 75 bytes wait; the next chunk completes them.
  rx.Feed(Bc6().substr(0, 75));
  EXPECT_EQ(rx.Rest().size(), 75u);
  rx.Feed("}");
  EXPECT_EQ(rx.evaluated.size(), 2u);
  EXPECT_TRUE(rx.Rest().empty());
}

TEST_F(EStationBC6, ReceiveTimeGapAndFieldsSplitDataSets) {
  TQXReceiveHarness rx(109);
  struct Step {
    double seconds;  // after the previous telegram
    Bytes t;
  };
  const std::vector<Step> steps = {{0, Bc6()},  {8, Bc6()},        {9, Bc6()},
                                   {1, Bc6(0x80)}, {1, Bc6(0x80, 0x81)}, {1, Bc6(0x80, 0x81, 0x80)},
                                   {1, Bc6(0x80, 0x81)}};
  for (const Step& s : steps) {
    host.now += s.seconds * kSecond;
    rx.Feed(s.t);
  }
  // 8 s stay, 9 s split; mode and type split; an idle telegram is not recorded but counted, so
  // the next recorded one starts a set.
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 5u);
  EXPECT_EQ(sets[0].records.size(), 2u);
  EXPECT_EQ(sets[2].name, "[NiMH] Entladen");
  EXPECT_EQ(sets[3].name, "[Lithium] Entladen");
  EXPECT_EQ(sets[4].records.size(), 1u);
  EXPECT_EQ(rx.Records(0).size(), 6u);

  // Loaded again: the same sets.
  rx.Reload();
  ASSERT_EQ(rx.DataSets(0).size(), 5u);
  const auto first = rx.Draw(rx.DataSets(0)[0]);
  rx.Draw(rx.DataSets(0)[3]);
  EXPECT_TRUE(SameRows(first, rx.Draw(rx.DataSets(0)[0])));
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(first[0].size(), 15u);
  EXPECT_NEAR(first[0][0], kDay0, 1e-9);
  EXPECT_NEAR(first[1][0], kDay0 + 8 * kSecond, 1e-9);
  EXPECT_NEAR(first[0][1], 12.34, 1e-9);
  EXPECT_NEAR(first[0][2], 1.22, 1e-9);
  EXPECT_NEAR(first[0][3], 1500, 1e-9);
  EXPECT_NEAR(first[1][5], 2 * 12.34 * 1.22 / 3600, 1e-12);
  EXPECT_NEAR(first[0][9], 4.01, 1e-9);
  EXPECT_NEAR(first[0][14], 0, 1e-9);
}

TEST(EStationBC6Registration, EveryCodeHasTheClassAndAShippedFile) {
  for (uint8_t code : {46, 78, 94, 95, 103, 104, 109, 110, 124, 125, 126, 133, 134, 135, 139, 148, 150, 158}) {
    TQXReceiveHarness rx(code);
    EXPECT_STREQ(rx.Device().ClassName(), "TQXeStationBC6") << int(code);
    EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 15);
    EXPECT_EQ(rx.Device().ClusterSize, -76) << int(code);
    EXPECT_EQ(rx.Decoder().GetMaxKanal(), 0);
  }
}

TEST_F(EStationBC6, BadBytesNeitherCrashNorGrow) {
  Si().Enabled = false;
  TQXReceiveHarness rx(46);
  std::mt19937 rng(11);
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % 300, '\0');
    for (auto& c : chunk) c = static_cast<char>(rng() % 5 == 0 ? '{' : rng() % 9 == 0 ? '}' : rng() & 0xFF);
    if (i % 7 == 0) chunk = Bc6().substr(rng() % 76) + chunk;
    rx.Feed(chunk);
    ASSERT_LT(rx.Rest().size(), 76u);
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {Bc6() + "46000.5", Bc6()}, 2000, 5);
}

}  // namespace
