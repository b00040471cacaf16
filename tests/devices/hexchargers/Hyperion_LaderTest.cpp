// Hyperion 12S/14S drivers through the real receiver: firmware layouts, channel decision, split
// and counter prefix, validity, data sets and names, decoding and the live display, bad input.
#include "Framing.h"
#include "HexChargerDevices.h"
#include "HexChargerTestSupport.h"
#include "HostServices.h"
#include "Hyperion_Lader.h"
#include "ProgramSettings.h"
#include "RecordTrailer.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

#include <cstring>

namespace {

// A bare telegram (FF ... CR) whose fields are written at their positions in the prefixed form.
struct Tele {
  Bytes t;
  explicit Tele(int bareLength) : t(static_cast<size_t>(bareLength), '0') {
    t.front() = '\f';
    t.back() = '\r';
  }
  Tele& Put(int prefixedPos, const char* text) {
    t.replace(static_cast<size_t>(prefixedPos - 7), std::strlen(text), text);
    return *this;
  }
};

// Layout 4 (firmware 50): 204 characters on the 12S (channel-2 offset 88), 212 on the 14S (92).
Tele Layout4(bool fourteen, const char* s1, const char* m1, const char* s2 = "0000", const char* m2 = "0000") {
  const int off = fourteen ? 92 : 88;
  Tele x(fourteen ? 212 : 204);
  x.Put(18, "0032").Put(34, s1).Put(38, m1).Put(34 + off, s2).Put(38 + off, m2);
  x.Put(50, "2EE0").Put(54, "05DC").Put(58, "04D2").Put(62, "00EB").Put(66, "0001").Put(70, "0000");
  x.Put(74, "1000").Put(78, "0000").Put(82, "1000");
  x.Put(fourteen ? 102 : 98, "0055").Put(fourteen ? 106 : 102, "000C");
  x.Put(50 + off, "1F40").Put(54 + off, "03E8");
  return x;
}

// Layout 0 of the 12S: 153 characters, 35 blanks between fields, 2-digit status fields.
Tele Layout0(const char* s1, const char* m1, const char* s2, const char* m2) {
  Tele x(153);
  const int blanks[] = {10, 11, 12, 13, 18, 21, 27, 32, 37, 42, 47, 50, 53, 58, 63, 68, 73, 78};
  for (int b : blanks) {
    x.Put(b, " ");
    if (b > 12) x.Put(b + 70, " ");
  }
  x.Put(153, " ").Put(154, " ");
  x.Put(8, "2A").Put(19, s1).Put(22, m1).Put(89, s2).Put(92, m2);
  x.Put(28, "2EE0").Put(33, "05DC");
  return x;
}

struct Hyperion : HexChargerClockFixture {
  void SetUp() override {
    HexChargerClockFixture::SetUp();
    ResetLastingState<TQXHyperionState>();
  }
};

}  // namespace

TEST_F(Hyperion, Layout4CounterWindowAndDataSets) {
  TQXReceiveHarness rx(76);
  const Bytes t = Layout4(false, "0001", "0001").t;
  ASSERT_EQ(t.size(), 204u);
  rx.Feed(t);
  host.Advance(1000);
  rx.Feed(t);
  host.Advance(7001);
  rx.Feed(t);
  ASSERT_EQ(rx.evaluated.size(), 3u);
  EXPECT_EQ(rx.evaluated[0].substr(0, 6), "     0");
  EXPECT_EQ(rx.evaluated[1].substr(0, 6), "     1");
  EXPECT_EQ(rx.evaluated[2].substr(0, 6), "     0");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "Charge Mode - Normal");
  EXPECT_EQ(sets[0].records.size(), 2u);

  EXPECT_EQ(GridValue(rx, "Spannung"), "12.000 V");
  EXPECT_EQ(GridValue(rx, "Strom"), "1.500 A");
  EXPECT_EQ(GridValue(rx, "Leistung"), "18.000 W");
  EXPECT_EQ(GridValue(rx, "Ladung"), " 1234 mAh");
  EXPECT_EQ(GridValue(rx, "Temperatur"), "+23.5 °C");
  EXPECT_EQ(GridValue(rx, "Firmware"), "Version 5.0");
  EXPECT_EQ(GridValue(rx, "TSC Ladung"), "85 ");
  EXPECT_EQ(GridValue(rx, "Innenwiderstand"), "12.00 mOhm");
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 18);
  EXPECT_EQ(rx.Live().LCDText(1).Text, "12.000 V");
  // A cell of 0 V gets no bar; the cells behind it keep their place.
  EXPECT_EQ(rx.Live().LipoZellanzeige.Labels, (std::vector<std::string>{"1", "3"}));

  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 16u);
  EXPECT_DOUBLE_EQ(rows[0][3], 1234);
  EXPECT_DOUBLE_EQ(rows[0][5], 18.0 / 3600);
  EXPECT_DOUBLE_EQ(rows[1][5], 36.0 / 3600);
  EXPECT_DOUBLE_EQ(rows[0][7], 23.5);
  EXPECT_DOUBLE_EQ(rows[0][14], 12);
  EXPECT_DOUBLE_EQ(rows[0][15], 85);
  EXPECT_TRUE(SameRows(rows, rx.Draw(sets[0])));

  // Sign digits 0000 give a negative temperature.
  rx.Feed(Layout4(false, "0001", "0001").Put(66, "0000").t);
  EXPECT_EQ(GridValue(rx, "Temperatur"), "-23.5 °C");
}

TEST_F(Hyperion, TextsAndUnknownFirmware) {
  EXPECT_EQ(TQXHyperion_Lader::GetOpModeStr(0, 0), "Auto finihed");
  EXPECT_EQ(TQXHyperion_Lader::GetOpModeStr(1, 9), "OpStatus UNKNOWN : 9 Opmode 1");
  EXPECT_EQ(TQXHyperion_Lader::GetOpModeStr(3, 0), "Opmode UNKNOWN 3");
  EXPECT_EQ(TQXHyperion_Lader::GetOpModeStr(7, 99), "Balancing");
  EXPECT_EQ(TQXHyperion_Lader::GetStatusStr(9), "STATUS UNKNOWN");

  TQXReceiveHarness rx(76);
  auto& dev = rx.Driver<TQXHyperion_Lader>();
  for (const char* fw : {"001F", "003C"}) {
    const Bytes t = "     0" + Layout4(false, "0001", "0001").Put(18, fw).t;
    EXPECT_EQ(dev.GetVersion(t, true), 5) << fw;
    EXPECT_FALSE(dev.DatenGueltig(t)) << fw;
  }
  EXPECT_TRUE(dev.DatenGueltig("     0" + Layout4(false, "0001", "0001").t));
  EXPECT_TRUE(dev.DatenGueltig("     0" + Layout0("01", "01", "00", "00").t));
  // Blanks of the prefix and of the stored marker and counter do not make a layout 0.
  const Bytes rec = MakeStoredRecord("     1" + Layout4(false, "0001", "0001").t, 0x20200000, 0x2020);
  EXPECT_EQ(dev.GetVersion(rec, true), 4);
}

TEST_F(Hyperion, ChannelDecisionSplitAndCounters) {
  struct Case {
    uint8_t type;
    Tele t;
    std::vector<std::string> prefixes;
    std::vector<int> channels;
  };
  const Case cases[] = {
      {76, Layout4(false, "0000", "0000"), {"     0"}, {0}},
      {76, Layout4(false, "0001", "0001", "0001", "0001"), {"     0", "     0"}, {0, 1}},
      {76, Layout4(false, "0001", "0004", "0002", "0004"), {"     0"}, {2}},
      {76, Layout4(false, "0007", "0000"), {"     0"}, {0}},
      // Decision 4 (output 2 balancing) is filed under channel 2.
      {76, Layout4(false, "0000", "0000", "0007", "0000"), {"     0"}, {1}},
      {123, Layout4(false, "0001", "0001", "0002", "0001"), {"     0", "     0"}, {0, 1}},
      // Type 77: the device's second block is channel 1; only the first block busy is channel 2.
      {77, Layout0("01", "01", "00", "00"), {"     0"}, {1}},
      // Both blocks busy: second block first, then the copy with one busy block; no loop.
      {77, Layout0("01", "01", "02", "01"), {"     0", "     0"}, {0, 1}},
      {97, Layout4(true, "0001", "0001", "0001", "0001"), {"     0", "     0"}, {0, 1}},
  };
  for (const Case& c : cases) {
    TQXReceiveHarness rx(c.type);
    ActiveSession().State().TelegrammZaehler = {5, 5, 0, 0};
    rx.Feed(c.t.t);
    ASSERT_EQ(rx.evaluated.size(), c.channels.size()) << int(c.type);
    for (size_t i = 0; i < c.channels.size(); ++i) {
      EXPECT_EQ(rx.evaluated[i].substr(0, 6), c.prefixes[i]) << int(c.type) << " " << i;
      EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[i]), c.channels[i]) << int(c.type) << " " << i;
    }
    EXPECT_TRUE(rx.Rest().empty());
  }
  // Decision 2 steps the channel-2 counter; every other decision steps the channel-1 counter,
  // also decision 4 filed under channel 2 (output 2 balancing). The other counter stays.
  struct Step {
    uint8_t type;
    Tele t;
    int counter;
  };
  const Step steps[] = {
      {76, Layout4(false, "0001", "0001"), 1},
      {76, Layout4(false, "0000", "0000", "0001", "0001"), 2},
      {76, Layout4(false, "0001", "0004", "0002", "0004"), 1},
      {76, Layout4(false, "0007", "0000"), 1},
      {76, Layout4(false, "0000", "0000", "0007", "0000"), 1},
      {76, Layout4(false, "0001", "0001", "0007", "0000"), 1},
      {77, Layout0("01", "01", "00", "00"), 2},
      {77, Layout0("00", "00", "07", "00"), 1},
      {97, Layout4(true, "0000", "0000", "0007", "0000"), 1},
  };
  for (const Step& s : steps) {
    TQXReceiveHarness rx(s.type);
    rx.Feed(s.t.t);  // a device's first telegram starts the counter it steps at 0
    host.Advance(500);
    ActiveSession().State().TelegrammZaehler[0] = 40;
    ActiveSession().State().TelegrammZaehler[1] = 70;
    rx.Feed(s.t.t);
    ASSERT_EQ(rx.evaluated.size(), 2u) << int(s.type);
    EXPECT_EQ(rx.evaluated[1].substr(0, 6), s.counter == 1 ? "    41" : "    71") << int(s.type);
    EXPECT_EQ(ActiveSession().State().TelegrammZaehler[0], s.counter == 1 ? 41 : 40) << int(s.type);
    EXPECT_EQ(ActiveSession().State().TelegrammZaehler[1], s.counter == 2 ? 71 : 70) << int(s.type);
  }
}

// Output 2 balances beside output 1's charge for longer than the counter window: output 1's
// counter runs on, so its charge stays one data set when it goes on alone.
TEST_F(Hyperion, AChargeBesideABalancingOutputStaysOneDataSet) {
  for (const bool fourteen : {false, true}) {
    TQXReceiveHarness rx(fourteen ? 97 : 76);
    FeedChargeBesideBalancing(rx, host, Layout4(fourteen, "0001", "0001").t,
                              Layout4(fourteen, "0001", "0001", "0007", "0000").t);
    const auto charge = rx.DataSets(0), balance = rx.DataSets(1);
    ASSERT_EQ(charge.size(), 1u) << fourteen;
    EXPECT_EQ(charge[0].records.size(), 6u);
    EXPECT_EQ(charge[0].name, "Charge Mode - Normal");
    ASSERT_EQ(balance.size(), 1u) << fourteen;
    EXPECT_EQ(balance[0].records.size(), 10u);
    EXPECT_EQ(balance[0].name, "Balancing Mode");
  }
}

TEST_F(Hyperion, Type77ExchangesTheBlocksValuesTscAndResistance) {
  TQXReceiveHarness rx(77);
  ActiveSession().State().ShownChannel = 1;
  // Layout 4 on a 77: the first block busy is channel 2 and shows the first block's values.
  rx.Feed(Layout4(false, "0001", "0001").t);
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[0]), 1);
  EXPECT_EQ(GridValue(rx, "Spannung"), "12.000 V");
  EXPECT_EQ(GridValue(rx, "TSC Ladung"), "85 ");
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "Charge Mode - Normal");
}

TEST_F(Hyperion, FramingDropsOnlyUpToTheFormFeed) {
  TQXReceiveHarness rx(76);
  const Bytes t = Layout4(false, "0001", "0001").t;
  rx.Feed("abc" + t);
  EXPECT_EQ(rx.evaluated.size(), 1u);
  rx.Feed("x\r" + t.substr(0, 100) + "\x06");
  EXPECT_EQ(rx.evaluated.size(), 1u);
  rx.Feed(t.substr(100) + t);
  EXPECT_EQ(rx.evaluated.size(), 3u);
  // A short piece is dropped.
  rx.Feed("\f0001\r");
  EXPECT_EQ(rx.evaluated.size(), 3u);
  EXPECT_TRUE(rx.Rest().empty());
  EXPECT_EQ(rx.Records(0).size(), 3u);
}

TEST_F(Hyperion, SyncViewAndRecord) {
  TQXReceiveHarness rx(122);
  ActiveSession().State().ShownChannel = 2;
  rx.Feed(Layout4(true, "0001", "0004", "0001", "0004").t);
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(GridValue(rx, "Modus"), "SYNC MODE - Charge Mode");
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 33);
  EXPECT_EQ(rx.Live().LCDText(1).Text, "20.000 V");
  ASSERT_EQ(rx.DataSets(2).size(), 1u);
  const auto rows = rx.Draw(rx.DataSets(2)[0]);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 36u);
  EXPECT_DOUBLE_EQ(rows[0][1], 20.0);
  EXPECT_DOUBLE_EQ(rows[0][10], 18.0 + 8.0);
  EXPECT_DOUBLE_EQ(rows[0][34], 85);
}

TEST_F(Hyperion, BadInputNeitherCrashesNorGrows) {
  for (uint8_t type : {76, 97}) {
    TQXReceiveHarness rx(type);
    const bool f = type == 97;
    const Bytes good = "     3" + Layout4(f, "0001", "0001", "0001", "0001").t;
    FuzzDriver(rx.Device(), {good, "     0" + Layout0("01", "01", "00", "00").t}, 400, 11);
    for (int i = 0; i < 200; ++i) {
      Bytes chunk = good.substr(static_cast<size_t>(i % 7), static_cast<size_t>(i % 211));
      for (auto& c : chunk)
        if ((static_cast<unsigned>(c) + static_cast<unsigned>(i)) % 13 == 0) c = static_cast<char>(i * 3);
      rx.Feed(chunk);
      ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
    }
    // A stored record without the counter prefix draws nothing.
    LiveDisplays live;
    TQXValues values{};
    rx.Decoder().KonvertierenGeratedaten(false, true, Layout4(f, "0001", "0001").t + "12345678", 0, 1, 1000, live,
                                        values);
    EXPECT_FALSE(values[1].Valid);
  }
}
