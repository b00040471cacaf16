// PowerPeak IV through the real receiver: alignment, the split of both outputs, the outputs' own
// counters with their 5000 ms window, data sets and names, the live display, bad input.
#include "PowerPeakIV.h"
#include "Framing.h"
#include "HexChargerTestSupport.h"
#include "HostServices.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

namespace {

// Charger positions: status 1 at 8, status 2 at 34.
HexTele PP4(const char* s1, const char* op1, const char* s2, const char* op2 = "00", const char* ampere1 = "05DC") {
  // Positions count from the FF. Behind the six-character counter, status 1 at 8 is found at index
  // 13 and status 2 at 34 at index 39.
  HexTele x(TQXPowerPeakIV::kLength);
  x.Put(4, "2EE0").Put(8, s1).Put(10, op1).Put(12, "02").Put(14, "2EE0").Put(18, ampere1).Put(22, "04D2");
  // 00EB is 235 for 23.5 °C. Output 2 sends 8 V and 1 A, so its values cannot be taken for output
  // 1's 12 V and 1.5 A.
  x.Put(26, "00EB").Put(34, s2).Put(36, op2).Put(38, "1F40").Put(42, "03E8").Put(46, "0064");
  x.Put(50, "1000").Put(54, "1000").Put(98, "0FA0");
  return x;
}

struct PowerPeakIV : HexChargerClockFixture {
  void SetUp() override {
    HexChargerClockFixture::SetUp();
    // The counters are checked against absolute values, so each test has to start from a fresh
    // state.
    ResetLastingState<TQXPowerPeakIVState>();
  }
};

}  // namespace

TEST_F(PowerPeakIV, BothOutputsSplitWithTheirOwnCounters) {
  TQXReceiveHarness rx(106);
  rx.Feed(PP4("01", "01", "01", "04"));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  for (const Bytes& t : rx.evaluated) {
    EXPECT_EQ(t.size(), 120u);
    // Each output has its own counter and both start at 1, so the two halves of one telegram carry
    // the same number.
    EXPECT_EQ(t.substr(0, 6), "     1");
    EXPECT_TRUE(rx.Decoder().DatenGueltig(t));
  }
  // Each half has the other output's status cleared.
  EXPECT_EQ(rx.evaluated[0].substr(39, 2), "00");
  EXPECT_EQ(rx.evaluated[1].substr(13, 2), "00");
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Laden (Normal charge)");
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "Laden (cc-cv charge)");

  // Which telegrams are handed on, and on which channel.
  struct Case {
    const char *s1, *s2;
    int count, channel;
  };
  // Status 02 is handed on for output 1 but not for output 2, and 05 on output 1 leaves only
  // output 2's telegram. Where the count is 0 the channel is not looked at.
  for (const Case& c : {Case{"05", "01", 1, 1}, Case{"01", "02", 1, 0}, Case{"02", "00", 1, 0}, Case{"00", "00", 0, 0},
                        Case{"03", "02", 0, 0}}) {
    // evaluated keeps growing over the cases, so only the difference tells what this feed
    // produced.
    const size_t before = rx.evaluated.size();
    rx.Feed(PP4(c.s1, "00", c.s2));
    ASSERT_EQ(rx.evaluated.size() - before, static_cast<size_t>(c.count)) << c.s1 << c.s2;
    if (c.count) {
      EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated.back()), c.channel);
    }
  }
}

TEST_F(PowerPeakIV, CounterWindowStartsNewDataSets) {
  TQXReceiveHarness rx(106);
  for (int i = 0; i < 3; ++i) {
    rx.Feed(PP4("00", "00", "01"));
    host.Advance(1000);
  }
  // The last telegram came at 2 s and the clock already stands at 3 s, so the next one arrives
  // 6000 ms after it. That is beyond the 5000 ms window: the counter starts again at 1 and a
  // second data set opens.
  host.Advance(5000);
  rx.Feed(PP4("00", "00", "01"));
  ASSERT_EQ(rx.evaluated.size(), 4u);
  EXPECT_EQ(rx.evaluated[2].substr(0, 6), "     3");
  EXPECT_EQ(rx.evaluated[3].substr(0, 6), "     1");
  EXPECT_EQ(rx.DataSets(1).size(), 2u);
  // Beyond 999999 the prefix grows; the fields are still read from the FF.
  auto& dev = rx.Driver<TQXPowerPeakIV>();
  // The clock has not moved since the last telegram, so the counter is still inside its window and
  // steps to 1000000 instead of starting again.
  dev.TelegrammZaehlerK2.Zaehler = 999999;
  rx.Feed(PP4("00", "00", "01"));
  const Bytes& big = rx.evaluated.back();
  EXPECT_EQ(big.substr(0, 7), "1000000");
  EXPECT_TRUE(dev.DatenGueltig(big));
  EXPECT_EQ(dev.GetDatenKanal(big), 1);
}

TEST_F(PowerPeakIV, LiveGridDataLabelsAndRecords) {
  TQXReceiveHarness rx(106);
  auto& dev = rx.Driver<TQXPowerPeakIV>();
  LiveDisplays live;
  TQXValues values{};
  // The driver is called directly, past the receiver, so the telegram has to bring its own prefix,
  // and nothing is recorded in rx.
  dev.KonvertierenGeratedaten(true, false, "     5" + PP4("01", "02", "00").t, -1, 5, 1000, live, values);
  const TStringGrid& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 23);
  EXPECT_EQ(g.Cell(1, 0), "  5.00");
  EXPECT_EQ(g.Cell(1, 1), "12.00 V");
  EXPECT_EQ(g.Cell(1, 5), "  1234 mAh");
  EXPECT_EQ(g.Cell(1, 6), " 2");
  EXPECT_EQ(g.Cell(1, 7), "23.50 °C");
  EXPECT_EQ(g.Cell(1, 9), "Charge mode");
  EXPECT_EQ(g.Cell(1, 10), "(Linear charge)");
  EXPECT_EQ(g.Cell(0, 11), "Lipo Z1");
  // A channel-2 telegram while channel 1 is shown: output 1's values, no mode texts.
  dev.KonvertierenGeratedaten(true, false, "     5" + PP4("05", "00", "01").t, -1, 5, 1000, live, values);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 9), "");

  TQXDataInfo info;
  // The current's unit is at index 2, so the list needs at least three entries before the call.
  info.WertVorgaben.resize(3);
  info.WertVorgaben[2].Einheit = "A";
  dev.DataLabels(info, "     1" + PP4("02", "00", "00").t, false);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  // The same info goes in again with "-A" still set: the driver has to set the plain unit as well,
  // not just add the sign.
  dev.DataLabels(info, "     1" + PP4("01", "00", "00").t, false);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");

  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 1;
  // These are the first telegrams fed into rx, so they make up its first data set. The middle one
  // sends 0001, which is 1 mA.
  for (const char* a : {"03E8", "0001", "03E8"}) rx.Feed(PP4("01", "00", "00", "00", a));
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[0].size(), 20u);
  // The 1 mA counts as a measuring pause and is drawn with the 1 A of the record before; the power
  // then follows as 12 V * 1 A = 12 W.
  EXPECT_DOUBLE_EQ(rows[1][2], 1.0);
  EXPECT_DOUBLE_EQ(rows[1][4], 12.0);
  EXPECT_DOUBLE_EQ(rows[2][2], 1.0);
  EXPECT_DOUBLE_EQ(rows[0][6], 23.5);
  EXPECT_DOUBLE_EQ(rows[0][8], 4.096);
  EXPECT_TRUE(SameRows(rows, rx.Draw(rx.DataSets(0)[0])));
}

TEST_F(PowerPeakIV, StrayBytesAndBadInput) {
  TQXReceiveHarness rx(106);
  const Bytes good = PP4("01", "00", "00");
  rx.Feed("xy" + good);
  rx.Feed("xy\r" + good);
  // Output 1 alone is active, so each feed gives one telegram, whether or not a CR ends the stray
  // text.
  EXPECT_EQ(rx.evaluated.size(), 2u);
  // The second sample has a seven-digit counter, so telegrams whose FF is not at index 6 are
  // covered as well.
  FuzzDriver(rx.Device(), {"     1" + good, "1000000" + PP4("00", "00", "01").t}, 400, 9);
  for (int i = 0; i < 200; ++i) {
    Bytes chunk = good.substr(static_cast<size_t>(i % 5), static_cast<size_t>(i % 121));
    for (auto& c : chunk)
      if ((static_cast<unsigned>(c) + static_cast<unsigned>(i)) % 11 == 0) c = static_cast<char>(i * 7);
    rx.Feed(chunk);
    // At most one telegram's length may stay in the buffer after any chunk.
    ASSERT_LE(rx.Rest().size(), static_cast<size_t>(TQXPowerPeakIV::kLength));
  }
}
