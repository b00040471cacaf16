// ELV USB-WDE1 and SM JLog2 through the real receiver with their shipped Telemask definitions: the
// rain counter difference, the rain rate history, the rain since 7 o'clock live and per data set.
#include "../controlled/FakeClockFixture.h"
#include "ELV_USB_WDE1.h"

#include "Framing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr double kMin = 1.0 / 1440.0;

// A station line with the rain counter (empty: no reading).
Bytes Line(const std::string& rain) {
  Bytes l = "$1;1;";
  for (int i = 1; i <= 21; ++i) l += ";" + std::string(i == 20 ? rain : i <= 8 ? "12,5" : "");
  return l + ";0\r\n";
}

using WDE1 = FakeClockFixture;

TEST_F(WDE1, CounterDifferenceAndRateHistory) {
  EXPECT_EQ(RainCounterDelta(5, 4090), 11);
  EXPECT_EQ(RainCounterDelta(7, 7), 0);
  EXPECT_EQ(RainCounterDelta(4095, 0), 4095);
  TQXRegenHistory h;
  h.Add(0, 100);
  h.Add(6.0 / 86400, 100);
  EXPECT_EQ(h.Rate(), -1);
  h.Add(10 * kMin, 130);
  EXPECT_DOUBLE_EQ(h.Rate(), 3.0);
  // Entries 15, 12, 9 and 4 minutes older than the new one: the 15-minute one goes.
  TQXRegenHistory g;
  for (double m : {0.0, 3.0, 6.0, 11.0}) g.Add(m * kMin, static_cast<int64_t>(m));
  g.Add(15 * kMin, 15 + 12);
  EXPECT_EQ(g.Size(), 4u);
  EXPECT_NEAR(g.Rate(), (27.0 - 3.0) / 12.0, 1e-9);
  TQXRegenHistory k;
  for (double m : {0.0, 5.0}) k.Add(m * kMin, 0);
  k.Add(9 * kMin, 18);
  EXPECT_EQ(k.Size(), 3u);
  EXPECT_NEAR(k.Rate(), 2.0, 1e-9);
}

TEST_F(WDE1, RainValuesLiveAndPerDataSet) {
  host.now = std::floor(kDay0) + (6 * 60 + 58) * kMin;  // 06:58
  TQXReceiveHarness rx(91);
  EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 24);
  EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(1), rx.Driver<TQXTelemask>().TQXTelemask::DatenelementeAnzahl(1));
  const int counters[] = {4090, 4094, 5, 9, 12};
  for (int c : counters) {
    rx.Feed(Line(std::to_string(c)));
    After(60000);
  }
  rx.Feed(Line(""));  // no reading: no rain values
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  for (int pass = 0; pass < 2; ++pass) {  // a redraw over 7 o'clock gives the same
    const auto rows = rx.Draw(rx.DataSets(0)[0]);
    ASSERT_EQ(rows.size(), 6u);
    // 06:58 4090, 06:59 4094, 07:00 5 (reset), 07:01 9, 07:02 12.
    EXPECT_DOUBLE_EQ(rows[1][23], 4);
    EXPECT_DOUBLE_EQ(rows[2][23], 0);
    EXPECT_DOUBLE_EQ(rows[3][23], 4);
    EXPECT_DOUBLE_EQ(rows[4][23], 7);
    EXPECT_TRUE(std::isnan(rows[0][22]));  // no rate from one reading
    EXPECT_NEAR(rows[4][22], 18.0 / 4.0, 1e-6);
    EXPECT_TRUE(std::isnan(rows[5][22]));
    EXPECT_TRUE(std::isnan(rows[5][23]));
  }
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 24);
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 23), "Regen seit 7 Uhr");
  EXPECT_EQ(live.LiveDatenGrid.Row(22), (std::vector<std::string>{"Regenrate", "4.5 Schritte/min"}));
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 23), "7 Schritte");
  EXPECT_EQ(rx.Driver<TQXELV_USB_WDE1>().Live.Sum - rx.Driver<TQXELV_USB_WDE1>().Live.Base7, 7);
}

TEST_F(WDE1, JLog2IsATelemaskDevice) {
  TQXReceiveHarness rx(165);
  EXPECT_STREQ(rx.Device().ClassName(), "TQXSM_JLOG2");
  EXPECT_NE(dynamic_cast<TQXTelemask*>(&rx.Device()), nullptr);
  Bytes l = "$1;1;";
  for (int i = 1; i <= 11; ++i) l += ";" + std::to_string(i);
  rx.Feed(l + ";0\r\n");
  const auto rows = rx.Draw(rx.DataSets(0).at(0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0][11], 11);
}

TEST_F(WDE1, BadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(91);
  std::mt19937 rng(91);
  const char alphabet[] = {'$', '1', ';', '\r', '\n', '9', ',', '-', 'x'};
  for (int i = 0; i < 1500; ++i) {
    Bytes chunk(rng() % 120, '\0');
    for (auto& c : chunk) c = alphabet[rng() % sizeof(alphabet)];
    if (i % 4 == 0) chunk = Line(std::to_string(rng() % 70000));
    After(static_cast<int>(rng() % 600000));
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
}

}  // namespace
