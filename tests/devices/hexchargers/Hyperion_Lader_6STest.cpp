// Hyperion 6S through the real receiver: both variants, the receive time behind the CR, modes,
// data sets and names, decoding, stray text and bad input.
#include "DateTime.h"
#include "Framing.h"
#include "HexChargerTestSupport.h"
#include "HostServices.h"
#include "Hyperion_Lader_6S.h"
#include "ProgramState.h"
#include "RecordTrailer.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

namespace {

// Variant 1 (CR at 52) or 2 (CR at 54, fields two further on).
Bytes BiPower(const char* a, const char* b, bool second = false, const char* ampere = "05DC") {
  // The second variant moves every field by two, so a goes from position 2 to 4 and b from 8 to
  // 10; the characters in the gap stay '0'.
  const int o = second ? 2 : 0;
  HexTele x(second ? 54 : 52);
  x.Put(o + 2, a).Put(o + 4, "2EE0").Put(o + 8, b).Put(o + 12, "2EE0").Put(o + 16, ampere).Put(o + 20, "04D2");
  // 0FA0 is 4000, which makes four cells of 4.0 V; the fields behind them stay zero.
  for (int k = 0; k < 4; ++k) x.Put(o + 24 + 4 * k, "0FA0");
  return x.t;
}

struct Hyperion6S : HexChargerClockFixture {
  void SetUp() override {
    HexChargerClockFixture::SetUp();
    // The receive time becomes part of the telegram text, so the clock has to stand at a known
    // moment before anything is fed.
    host.now = EncodeDateTime(2025, 3, 3, 14, 5, 0);
  }
};

}  // namespace

TEST_F(Hyperion6S, VariantsReceiveTimeAndStrayText) {
  for (uint8_t type : {59, 73, 74, 75, 79, 137, 161, 162, 163}) {
    TQXReceiveHarness rx(type);
    rx.Feed(BiPower("01", "02") + BiPower("01", "02", true));
    ASSERT_EQ(rx.evaluated.size(), 2u) << int(type);
    // The time follows the CR as a day number with fraction: 14:05 is 845 of 1440 minutes, hence
    // .5868055556.
    EXPECT_EQ(rx.evaluated[0], BiPower("01", "02") + "45719.5868055556");
    EXPECT_EQ(rx.Records(0).size(), 2u);
  }
  TQXReceiveHarness rx(73);
  rx.Feed("xy\r" + BiPower("01", "02"));
  rx.Feed("xy" + BiPower("01", "02"));
  rx.Feed("xyz");
  // One telegram from each of the first two feeds. The last feed has no FF, so it yields nothing
  // and is not kept waiting in the buffer either.
  EXPECT_EQ(rx.evaluated.size(), 2u);
  EXPECT_TRUE(rx.Rest().empty());
  // FF, 51 characters and CR is no telegram.
  HexTele odd(53);
  odd.Put(2, "01").Put(8, "02");
  EXPECT_FALSE(rx.Decoder().DatenGueltig(odd.t + "1.5"));
  EXPECT_TRUE(rx.Decoder().DatenGueltig(BiPower("01", "02", true) + "1.5"));
}

TEST_F(Hyperion6S, ModesNamesAndDataSets) {
  struct Case {
    const char *a, *b;
    uint16_t mode;
    const char* name;
  };
  // The mode comes from both fields together: 01 with 02 is charging, but 01 with 01 matches no
  // mode and gives 255 with an empty name.
  for (const Case& c : {Case{"01", "02", 1, "Laden"}, Case{"07", "05", 5, "Fertig"}, Case{"01", "01", 255, ""},
                        Case{"02", "02", 2, "Entladen"}}) {
    const Bytes t = BiPower(c.a, c.b);
    EXPECT_EQ(TQXHyperion_Lader_6S::GetModus(t), c.mode) << c.a << c.b;
    EXPECT_EQ(TQXHyperion_Lader_6S::GetModus(BiPower(c.a, c.b, true)), c.mode);
    TQXReceiveHarness rx(73);
    std::string name;
    rx.Decoder().DatensatzName(MakeStoredRecord(t + "1.5", 0, 1), name);
    EXPECT_EQ(name, c.name);
    // Finished (5) has a name but is not recorded; only modes 1 and 2 are.
    EXPECT_EQ(rx.Decoder().IsLogData(t), c.mode == 1 || c.mode == 2);
  }
  TQXReceiveHarness rx(73);
  const Bytes t = BiPower("01", "02") + "1.5";
  // 10 opens the set as the first record, 11 and its repeat continue it, and 13 leaves a gap and
  // opens the next.
  const uint32_t counters[] = {10, 11, 11, 13};
  const bool expected[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rx.Decoder().DatensatzAenderung(MakeStoredRecord(t, 0, counters[i]), i == 0), expected[i]);
  // Counter 14 follows 13 without a gap, so it is the change from charging to discharging that
  // opens this set.
  EXPECT_TRUE(rx.Decoder().DatensatzAenderung(MakeStoredRecord(BiPower("02", "02") + "1.5", 0, 14), false));
}

TEST_F(Hyperion6S, LiveGridAndEnergy) {
  TQXReceiveHarness rx(73);
  // The two variants alternate and must still end up in one data set. 0BB8 is 3000, so 12 V at 3 A
  // gives the 36 W expected below.
  for (int i = 0; i < 10; ++i) rx.Feed(BiPower("01", "02", i % 2 == 1, "0BB8"));
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 13);
  EXPECT_EQ(GridValue(rx, "Spannung am Akku"), "12 V");
  EXPECT_EQ(GridValue(rx, "Leistung"), "36.000 W");
  EXPECT_EQ(GridValue(rx, "Modus"), "Laden");
  EXPECT_EQ(GridValue(rx, "Lipo Z6"), "0 V");
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 4u);
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 10u);
  ASSERT_EQ(rows[9].size(), 13u);
  // Each record counts as one second although the clock stands still here: 10 * 36 W / 3600 = 0.1
  // Wh. Summing ten steps can leave a rounding error, hence the tolerance.
  EXPECT_NEAR(rows[9][5], 0.1, 1e-12);
  EXPECT_DOUBLE_EQ(rows[9][7], 4.0);
  EXPECT_TRUE(SameRows(rows, rx.Draw(rx.DataSets(0)[0])));
}

TEST_F(Hyperion6S, BadInputNeitherCrashesNorGrows) {
  TQXReceiveHarness rx(73);
  const Bytes good = BiPower("01", "02");
  FuzzDriver(rx.Device(), {good + "45719.5", BiPower("03", "02", true) + "1"}, 400, 17);
  for (int i = 0; i < 300; ++i) {
    // Lengths run up to 56, so some chunks hold the whole telegram of 52 characters. At i = 55 it
    // starts at 0 and no byte meets the condition below, so valid input is mixed with the damaged.
    Bytes chunk = good.substr(static_cast<size_t>(i % 5), static_cast<size_t>(i % 57));
    for (auto& c : chunk)
      if ((static_cast<unsigned>(c) + static_cast<unsigned>(i)) % 11 == 0) c = static_cast<char>(i * 7);
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
}
