// L702B Pro through the real receiver: the split of both outputs, channels, names with the
// driver's own spellings, data sets, decoding with the measuring pause, bad input.
#include "LogicRC_L702B_Pro.h"
#include "Framing.h"
#include "HexChargerTestSupport.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

namespace {

// Output blocks at positions 4 and 62.
HexTele L702(const char* s1, const char* op1, const char* cyc1, const char* s2, const char* op2 = "00",
             const char* ampere1 = "05DC") {
  // Output 2's status and operating mode lie 58 positions behind output 1's, at 66 and 68. The
  // telegram carries no counter prefix, so these positions also hold for what the receiver hands
  // on.
  HexTele x(TQXLogicRCL702Pro::kLength);
  x.Put(4, "2EE0").Put(8, s1).Put(10, op1).Put(12, cyc1).Put(14, "2EE0").Put(18, ampere1).Put(22, "04D2");
  // 00FA is 250 for 25.0; with the 00 and 01 behind it the driver shows -25.0 F. The cell value
  // 1000 is hex, 4096 for 4.096 V.
  x.Put(26, "00FA").Put(30, "00").Put(32, "01").Put(34, "1000").Put(38, "1000");
  x.Put(62, "2EE0").Put(66, s2).Put(68, op2).Put(72, "1F40").Put(76, "03E8").Put(80, "0064");
  x.Put(84, "00EB").Put(88, "01").Put(90, "00").Put(92, "0FA0");
  return x;
}

struct L702B : HexChargerFixture {
  void SetUp() override {
    HexChargerFixture::SetUp();
    ResetLastingState<TQXL702State>();
  }
};

}  // namespace

TEST_F(L702B, BothOutputsSplitNamesAndLiveTexts) {
  for (uint8_t type : {130, 136, 159, 172}) {
    TQXReceiveHarness rx(type);
    rx.Feed(L702("01", "03", "02", "05", "03"));
    ASSERT_EQ(rx.evaluated.size(), 2u);
    // Index 65 is output 2's status and index 7 output 1's: each telegram of the split has the
    // other output's status cleared.
    EXPECT_EQ(rx.evaluated[0].substr(65, 2), "00");
    EXPECT_EQ(rx.evaluated[1].substr(7, 2), "00");
    EXPECT_EQ(rx.evaluated[1].substr(65, 2), "05");
    EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[1]), 1);
    // These texts have to match the driver character by character. The live grid and the data set
    // name word the same mode differently, and so do the names of the two outputs, so one
    // expectation cannot be copied to another.
    EXPECT_EQ(GridValue(rx, "Modus"), "harge mode : 1");
    EXPECT_EQ(GridValue(rx, "Status"), "Reflex charge : 3");
    EXPECT_EQ(GridValue(rx, "Temperatur"), "-25.0 F");
    ASSERT_EQ(rx.DataSets(0).size(), 1u);
    EXPECT_EQ(rx.DataSets(0)[0].name, "Charge mode - Replex charge - Zyklus : 2");
    // Status 5 (finished) is shown but not recorded.
    EXPECT_EQ(rx.Records(1).size(), 0u);
  }
  // A harness of its own starts without records, so the counts below belong to these three feeds
  // alone.
  TQXReceiveHarness rx(130);
  rx.Feed(L702("00", "00", "00", "01", "03"));
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "Charge mode - Reflex charge");
  rx.Feed(L702("00", "00", "00", "07"));
  // The change from status 01 to 07 puts this telegram in a new set at the end, behind the charge.
  EXPECT_EQ(rx.DataSets(1).back().name, "LCB (NOT USE)");
  // Both idle: one telegram on channel 1, not recorded.
  rx.Feed(L702("00", "00", "00", "00"));
  EXPECT_EQ(rx.evaluated.size(), 3u);
  EXPECT_EQ(rx.Records(0).size(), 0u);
}

TEST_F(L702B, DataSetsAndEnergy) {
  TQXReceiveHarness rx(130);
  for (int i = 0; i < 3; ++i) rx.Feed(L702("01", "00", "01", "00"));
  // Only the cycle number changes, from 1 to 2, and that is enough to open a second data set.
  rx.Feed(L702("01", "00", "02", "00"));
  ASSERT_EQ(rx.DataSets(0).size(), 2u);
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[0].size(), 15u);
  // 12 V at 1.5 A is 18 W, and each record adds one second of it, so the third row stands at 3 *
  // 18 / 3600 = 0.015 Wh.
  EXPECT_DOUBLE_EQ(rows[2][5], 3 * 18.0 / 3600.0);
  EXPECT_DOUBLE_EQ(rows[0][7], -25.0);
  EXPECT_DOUBLE_EQ(rows[0][8], 4.096);
  EXPECT_TRUE(SameRows(rows, rx.Draw(rx.DataSets(0)[0])));
}

TEST_F(L702B, MeasuringPauseRepeatsTheRecordBefore) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  TQXReceiveHarness rx(130);
  // 03E8 is 1000 for 1 A, and the third and fourth telegrams are the pause with 0 A.
  for (const char* a : {"03E8", "03E8", "0000", "0000", "03E8", "03E8", "03E8"}) rx.Feed(L702("01", "00", "00", "00", "00", a));
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 7u);
  // Rows 2 and 3 were sent with 0 A and are drawn with the 1 A from before the pause. They are
  // filled in, not left out, so all seven rows remain.
  for (size_t i : {2u, 3u, 4u}) EXPECT_DOUBLE_EQ(rows[i][2], 1.0) << i;
  EXPECT_DOUBLE_EQ(rows[5][2], 1.0);
  // The power follows the replaced current: 12 V * 1 A, not the 0 W of the pause.
  EXPECT_DOUBLE_EQ(rows[2][4], 12.0);
}

TEST_F(L702B, StrayBytesCostOnlyThemselvesAndBadInput) {
  TQXReceiveHarness rx(130);
  const Bytes good = L702("01", "00", "00", "01");
  rx.Feed("ABC" + good);
  // Both outputs are active in this telegram, so one feed gives two.
  EXPECT_EQ(rx.evaluated.size(), 2u);
  FuzzDriver(rx.Device(), {good, L702("00", "00", "00", "07")}, 400, 5);
  for (int i = 0; i < 200; ++i) {
    Bytes chunk = good.substr(static_cast<size_t>(i % 5), static_cast<size_t>(i % 131));
    for (auto& c : chunk)
      if ((static_cast<unsigned>(c) + static_cast<unsigned>(i)) % 11 == 0) c = static_cast<char>(i * 7);
    rx.Feed(chunk);
    // What waits in the buffer may never exceed one telegram, however the chunks are cut or
    // damaged.
    ASSERT_LE(rx.Rest().size(), static_cast<size_t>(TQXLogicRCL702Pro::kLength));
  }
}
