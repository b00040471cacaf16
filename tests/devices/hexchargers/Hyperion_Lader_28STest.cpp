// Hyperion 28S through the real receiver: firmware check, per-channel counters and split, SYNC,
// data sets and names, decoding with 14 + 14 cells, bad input.
#include "Framing.h"
#include "HexChargerTestSupport.h"
#include "HostServices.h"
#include "Hyperion_Lader.h"
#include "ProgramState.h"
#include "RecordTrailer.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

namespace {

// A bare 268-character telegram; positions are those of the prefixed form (6 further on).
struct T28 {
  // The FF takes bare position 1 and the CR position 268, so fields belong strictly between them.
  HexTele x{268};
  // Prefixed position 34 becomes bare position 28, so the same field numbers apply as in a
  // received telegram with its six-character counter in front.
  T28& Put(int prefixedPos, const char* text) {
    x.Put(prefixedPos - 6, text);
    return *this;
  }
};

// Output 2's fields lie 120 positions behind output 1's: status at 34 and 154, mode at 38 and 158.
// With the default 0000 output 2 is idle, so passing only s1 and m1 gives a telegram of output 1
// alone.
Bytes H28(const char* s1, const char* m1, const char* s2 = "0000", const char* m2 = "0000",
          const char* firmware = "0032") {
  T28 t;
  t.Put(18, firmware).Put(34, s1).Put(38, m1).Put(154, s2).Put(158, m2);
  // The fields are hex in small units: 2EE0 is 12000 for 12 V, 05DC is 1500 for 1.5 A, 00EB is 235
  // for 23.5 °C. The 0001 at 66 makes the temperature positive.
  t.Put(30, "2EE0").Put(50, "2EE0").Put(54, "05DC").Put(58, "04D2").Put(62, "00EB").Put(66, "0001").Put(70, "0000");
  // 0E74 is 3700, so twelve cells read 3.7 V. The fields of cells 13 and 14, at 122 and 126, keep
  // their zeros.
  for (int k = 0; k < 12; ++k) t.Put(74 + 4 * k, "0E74");
  t.Put(130, "0055").Put(134, "000C");
  // Output 2 sends 8 V and 1 A, unlike output 1, so a value read from the wrong block shows up in
  // the checks.
  t.Put(170, "1F40").Put(174, "03E8").Put(178, "0064");
  for (int k = 0; k < 12; ++k) t.Put(194 + 4 * k, "0E74");
  t.Put(250, "0001").Put(254, "0002");
  return t.x.t;
}

struct Hyperion28S : HexChargerClockFixture {
  void SetUp() override {
    HexChargerClockFixture::SetUp();
    // The tests expect absolute counter values such as "     1", so they must not depend on which
    // test ran before.
    ResetLastingState<TQXHyperionState>();
  }
};

}  // namespace

TEST_F(Hyperion28S, FirmwareAndValidity) {
  TQXReceiveHarness rx(168);
  auto& dev = rx.Device();
  struct Case {
    const char* firmware;
    bool valid;
  };
  // 0032 is 50 and 003B is 59, the two ends of the accepted range; 0031 (49) and 003C (60) lie
  // just outside it.
  for (const Case& c : {Case{"0032", true}, Case{"003B", true}, Case{"0031", false}, Case{"003C", false}}) {
    const Bytes t = "     1" + H28("0001", "0000", "0000", "0000", c.firmware);
    EXPECT_EQ(dev.DatenGueltig(t), c.valid) << c.firmware;
  }
  Bytes blank = "     1" + H28("0001", "0000");
  // Index 100 is prefixed position 101, the last digit of the cell field at 98. One blank there
  // rejects a telegram whose length and firmware are right.
  blank[100] = ' ';
  EXPECT_FALSE(dev.DatenGueltig(blank));
  EXPECT_FALSE(dev.DatenGueltig("     1" + H28("0001", "0000").substr(1)));
  EXPECT_EQ(dev.DatenelementeAnzahl(0), 24);
  EXPECT_EQ(dev.DatenelementeAnzahl(2), 50);
  // A channel number beyond the three in use gets the single-output count, not the 50 of SYNC.
  EXPECT_EQ(dev.DatenelementeAnzahl(5), 24);
}

TEST_F(Hyperion28S, SplitCountersAndChannels) {
  TQXReceiveHarness rx(168);
  rx.Feed(H28("0001", "0001", "0001", "0001"));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  // Index 153 is output 2's status and index 33 output 1's. Each telegram of the split has the
  // other output's status cleared, so it decodes as a telegram of one output.
  EXPECT_EQ(rx.evaluated[0].substr(153, 4), "0000");
  EXPECT_EQ(rx.evaluated[1].substr(33, 4), "0000");
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[0]), 0);
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[1]), 1);
  // The first is numbered with the channel-1 counter, the copy with the channel-2 counter.
  host.Advance(1000);
  rx.Feed(H28("0001", "0001", "0001", "0001"));
  EXPECT_EQ(rx.evaluated[2].substr(0, 6), "     1");
  EXPECT_EQ(rx.evaluated[3].substr(0, 6), "     1");
  EXPECT_EQ(ActiveSession().State().TelegrammZaehler[0], 1);
  EXPECT_EQ(ActiveSession().State().TelegrammZaehler[1], 1);
  // SYNC: one telegram, "Kanal 3".
  rx.Feed(H28("0001", "0004", "0001", "0004"));
  ASSERT_EQ(rx.evaluated.size(), 5u);
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[4]), 2);
  // Stray text in front costs only itself.
  rx.Feed("abc\rxyz" + H28("0005", "0000"));
  ASSERT_EQ(rx.evaluated.size(), 6u);
  // 6 characters of counter prefix plus the 268 of the telegram: none of the stray text is left in
  // it.
  EXPECT_EQ(rx.evaluated[5].size(), 274u);
}

// Output 2 balancing: filed under channel 2, numbered with the channel-1 counter, so that a
// charge of output 1 beside it stays one data set when it goes on alone.
TEST_F(Hyperion28S, ABalancingOutputStepsTheChannel1Counter) {
  {
    TQXReceiveHarness rx(168);
    const Bytes balancing = H28("0000", "0000", "0007", "0000");
    rx.Feed(balancing);
    host.Advance(1000);
    rx.Feed(balancing);
    ASSERT_EQ(rx.evaluated.size(), 2u);
    EXPECT_EQ(rx.evaluated[1].substr(0, 6), "     1");
    EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[1]), 1);
    EXPECT_TRUE(rx.Decoder().IsLogData(rx.evaluated[1]));
    EXPECT_EQ(ActiveSession().State().TelegrammZaehler[0], 1);
  }
  TQXReceiveHarness rx(168);
  FeedChargeBesideBalancing(rx, host, H28("0001", "0001"), H28("0001", "0001", "0007", "0000"));
  const auto charge = rx.DataSets(0), balance = rx.DataSets(1);
  ASSERT_EQ(charge.size(), 1u);
  // Only the 3 + 3 telegrams without balancing are filed here. The 10 between them go to channel 2
  // alone, although output 1 charges in them too.
  EXPECT_EQ(charge[0].records.size(), 6u);
  ASSERT_EQ(balance.size(), 1u);
  EXPECT_EQ(balance[0].records.size(), 10u);
}

TEST_F(Hyperion28S, DataSetsAndNames) {
  TQXReceiveHarness rx(168);
  auto& dev = rx.Device();
  const Bytes t = "     3" + H28("0001", "0001");
  // The prefix in t stays at 3, so only the stored counter can decide. The repeated 6 and the step
  // by one continue the set, while the jump from 6 to 8 opens a new one. Each result depends on
  // the call before, so the order matters.
  const uint32_t counters[] = {5, 6, 6, 8};
  const bool expected[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(t, 0, counters[i]), i == 0), expected[i]);
  std::string name;
  dev.DatensatzName(MakeStoredRecord("     3" + H28("0005", "0000"), 0, 1), name);
  EXPECT_EQ(name, "Finished - Delta-peak");
  // Output 1 is idle here, so the name has to come from output 2's status 0007.
  dev.DatensatzName(MakeStoredRecord("     3" + H28("0000", "0000", "0007", "0000"), 0, 1), name);
  EXPECT_EQ(name, "Balancing Mode");
}

TEST_F(Hyperion28S, LiveViewsAndRecords) {
  TQXReceiveHarness rx(168);
  rx.Feed(H28("0001", "0001", "0000", "0000", "003B"));
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 26);
  EXPECT_EQ(GridValue(rx, "Firmware"), "Version 5.9");
  EXPECT_EQ(GridValue(rx, "Temperatur"), "+23.5 °C");
  EXPECT_EQ(GridValue(rx, "Zelle 14"), "0.000 V");
  EXPECT_EQ(GridValue(rx, "TSC Ladung"), "85 ");
  EXPECT_EQ(rx.Live().LipoZellanzeige.Labels.front(), "1");
  // 12 and not 14, because the two cells at 0 V get no bar.
  EXPECT_EQ(rx.Live().LipoZellanzeige.Labels.size(), 12u);
  ActiveSession().State().ShownChannel = 1;
  rx.Feed(H28("0000", "0000", "0001", "0001"));
  // Output 2's cells are numbered on behind the 14 of output 1, so its twelve filled cells run
  // from 15 to 26.
  EXPECT_EQ(rx.Live().LipoZellanzeige.Labels.front(), "15");
  EXPECT_EQ(rx.Live().LipoZellanzeige.Labels.back(), "26");
  ActiveSession().State().ShownChannel = 2;
  rx.Feed(H28("0001", "0004", "0001", "0004"));
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 47);
  EXPECT_EQ(GridValue(rx, "Modus"), "SYNC MODE - Charge Mode");
  EXPECT_EQ(GridValue(rx, "Zelle 28"), "0.000 V");

  // The first set of channel 1 holds the first telegram fed; the later ones went to channels 2 and
  // 3.
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows[0].size(), 24u);
  EXPECT_DOUBLE_EQ(rows[0][1], 12.0);
  EXPECT_DOUBLE_EQ(rows[0][7], 23.5);
  EXPECT_DOUBLE_EQ(rows[0][8], 3.7);
  EXPECT_DOUBLE_EQ(rows[0][22], 12);
  EXPECT_DOUBLE_EQ(rows[0][23], 85);
  const auto sync = rx.Draw(rx.DataSets(2)[0]);
  ASSERT_EQ(sync[0].size(), 50u);
  // In SYNC the voltages of both outputs add up: 12 V + 8 V.
  EXPECT_DOUBLE_EQ(sync[0][1], 20.0);
  EXPECT_DOUBLE_EQ(sync[0][32], 3.7);
  EXPECT_DOUBLE_EQ(sync[0][49], 1);
  // Drawing the same set twice must give equal rows, so nothing may carry over from one pass to
  // the next.
  EXPECT_TRUE(SameRows(sync, rx.Draw(rx.DataSets(2)[0])));
}

TEST_F(Hyperion28S, BadInputNeitherCrashesNorGrows) {
  TQXReceiveHarness rx(168);
  const Bytes good = H28("0001", "0001", "0001", "0001");
  FuzzDriver(rx.Device(), {"     3" + good, "     0" + H28("0000", "0000")}, 400, 13);
  for (int i = 0; i < 200; ++i) {
    // i stays below 200, so a chunk has at most 199 of the 268 characters: the receiver only ever
    // gets pieces, some with altered bytes.
    Bytes chunk = good.substr(static_cast<size_t>(i % 7), static_cast<size_t>(i % 281));
    for (auto& c : chunk)
      if ((static_cast<unsigned>(c) + static_cast<unsigned>(i)) % 13 == 0) c = static_cast<char>(i * 3);
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
}
