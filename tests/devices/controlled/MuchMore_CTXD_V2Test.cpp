// MuchMore CTDX V2 through the real receiver: the counter put in front of "TD" chunks, status
// answers that set the mode, data sets by counter restart and mode, the mode kept per data set,
// decoding, the device file and bad bytes.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogStream.h"
#include "MuchMore_CTXD_V2.h"
#include "FakeClockFixture.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes TD(uint8_t a, uint8_t b, uint8_t c, uint8_t d = 0, uint8_t e = 0, uint8_t f = 0) {
  return Bytes("TD") + Bytes{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                             static_cast<char>(d), static_cast<char>(e), static_cast<char>(f)};
}

using MuchMore = FakeClockFixture;

TEST_F(MuchMore, CounterInFrontOfTDChunksOthersAsTheyCome) {
  TQXReceiveHarness rx(84);
  struct Step {
    int ms;
    Bytes chunk, want;
  };
  const Step steps[] = {{0, "TD123456", "     1 TD123456"},  {0, "TD12", "TD12"},
                        {0, "XY345678", "XY345678"},        {1000, "TD000000", "     2 TD000000"},
                        {3001, "TD000000", "     1 TD000000"}};
  for (const Step& s : steps) {
    After(s.ms);
    rx.Feed(s.chunk);
    ASSERT_FALSE(rx.evaluated.empty());
    EXPECT_EQ(rx.evaluated.back(), s.want);
  }
  EXPECT_TRUE(rx.Rest().empty());
}

TEST_F(MuchMore, DecodesCellsAfterCounter41) {
  TQXReceiveHarness rx(84);
  ActiveSession().State().TelegrammZaehler[0] = 41;
  ActiveSession().State().TelegrammZeit[0] = host.now;
  After(2000);
  rx.Feed(TD(0x7B, 0x7C, 0x7D));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0].substr(0, 7), "    42 ");
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LCDText(1).Text, "3.720 V");
  EXPECT_EQ(live.LCDText(2).Text, "1.230 V");
  EXPECT_EQ(live.LCDText(3).Text, "1.240 V");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "3.720 V");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 2), "Linear Discharge : 1");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 5), "1.250 V");
  EXPECT_EQ(live.LipoZellanzeige.Values.size(), 3u);
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  const double want[] = {1, 3.72, 1.23, 1.24, 1.25, 0, 0, 0};  // the channel's first counter is 1
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;
  // 4 s later the counter restarts at 1 and a new data set begins.
  After(4000);
  rx.Feed(TD(0x7B, 0x7C, 0x7D));
  EXPECT_EQ(rx.evaluated.back().substr(0, 7), "     1 ");
  EXPECT_EQ(rx.DataSets(0).size(), 2u);
}

TEST_F(MuchMore, StatusAnswersSetTheModeOfLaterSets) {
  TQXReceiveHarness rx(84);
  rx.Feed(TD(100, 100, 100));
  After(1000);
  rx.Feed(TD(0, 0, 0));  // shown, not recorded
  EXPECT_EQ(rx.Records(0).size(), 1u);
  rx.Feed("SC\x03");
  rx.Feed(Bytes("QA\x00SC\x03", 6));
  // The answers are no telegrams: neither recorded nor counted.
  EXPECT_EQ(rx.Counter(0), 3);
  After(1000);
  rx.Feed(TD(99, 99, 99));
  After(1000);
  rx.Feed(TD(98, 98, 98));
  rx.Feed("SC\x07");
  After(1000);
  rx.Feed(TD(97, 97, 97));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].name, "Linear Discharge");
  EXPECT_EQ(sets[1].name, "Pulse Discharge");
  EXPECT_EQ(sets[1].records.size(), 2u);
  EXPECT_EQ(sets[2].name, "");
  // Each set keeps the mode it started with.
  const TQXLogMemoryStream* s = ActiveSession().Stream(0);
  std::string v;
  ASSERT_TRUE(StringListValue(s->DataSet[1]->Parameters, TQXMuchMore_CTXD_V2::kModeParam, v));
  EXPECT_EQ(v, "3");
  ASSERT_TRUE(StringListValue(s->DataSet[0]->Parameters, TQXMuchMore_CTXD_V2::kModeParam, v));
  EXPECT_EQ(v, "1");
}

TEST_F(MuchMore, DeviceFileAndBadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(84);
  EXPECT_STREQ(rx.Device().ClassName(), "TQXMuchMore_CTXD_V2");
  EXPECT_EQ(rx.Device().ClusterSize, -8);
  EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 8);
  std::mt19937 rng(84);
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk(rng() % 20, '\0');
    for (auto& c : chunk) c = static_cast<char>(rng() & 0xFF);
    if (i % 3 == 0) chunk = "TD" + chunk.substr(0, 6);
    if (i % 11 == 0) chunk = "SC" + chunk.substr(0, 1);
    After(static_cast<int>(rng() % 5000));
    rx.Feed(chunk);
    ASSERT_TRUE(rx.Rest().empty());
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {"    42 " + TD(1, 2, 3), Bytes("QA\x00SC\x03", 6)}, 2000, 84);
}

}  // namespace
