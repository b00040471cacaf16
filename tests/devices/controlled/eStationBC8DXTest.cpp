// e-Station BC8DX and its twins through the real receiver: the split of two-channel telegrams, the
// receive time read with "." or ",", data sets per channel, the live display of the shown channel,
// measuring pauses per device object, the device files and bad bytes.
#include "DeviceUtils.h"
#include "eStationBC8DX.h"
#include "eStationTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds 112-byte telegrams with two channel blocks and follows them through the receiver, which
// appends the receive time and evaluates a telegram with both blocks active twice, once per
// channel. Block holds the raw fields of one channel, PutBlock writes them as base-100 digits on
// top of 80h, and Bc8 places the blocks at offsets 1 and 55. Results are then checked by channel
// index, 0 for block 1 and 1 for block 2. Where a gap in time matters, host.now has to be advanced
// before the feed.
struct Block {
  // Status 82h is charging, 81h discharging and 80h idle; battery 81h is Lipo.
  int status = 0x82, battery = 0x81;
  // Current and voltage count hundredths: 150 is 1.500 A and 1234 is 12.340 V. Charge is in mAh,
  // temp in °C.
  int current = 150, voltage = 1234, charge = 1500, temp = 25;
  std::vector<int> cells{401, 402, 403};
};

// Charge takes three base-100 digits: 1500 gives 0, 15 and 0, stored as 80h, 8Fh and 80h. Temp has
// one byte and so must stay below 100. In block 1 the cells start at offset 19, so more than 18 of
// them would run into block 2.
void PutBlock(Bytes& b, size_t base, const Block& k) {
  b[base] = static_cast<char>(k.status);
  b[base + 1] = static_cast<char>(k.battery);
  b[base + 5] = static_cast<char>(0x80 + k.charge / 10000);
  b[base + 6] = static_cast<char>(0x80 + k.charge / 100 % 100);
  b[base + 7] = static_cast<char>(0x80 + k.charge % 100);
  PutPair(b, base + 10, k.current);
  PutPair(b, base + 14, k.voltage);
  b[base + 17] = static_cast<char>(0x80 + k.temp);
  for (size_t c = 0; c < k.cells.size(); ++c) PutPair(b, base + 18 + 2 * c, k.cells[c]);
}

// Leaving out the second block makes it idle, but passing {} does not: that takes Block's
// defaults, status 82h, and gives an active channel 2.
Bytes Bc8(const Block& one, const Block& two = {.status = 0x80}) {
  Bytes b = BraceTelegram(112, {});
  // The 13.80 V belong to the whole telegram. Offsets 4 and 5 lie inside block 1's range, in a
  // spot PutBlock does not write, so they survive the calls below.
  PutPair(b, 4, 1380);
  PutBlock(b, 1, one);
  PutBlock(b, 55, two);
  return b;
}

using EStationBC8DX = EStationFixture;

TEST_F(EStationBC8DX, BothChannelsActiveAreCutAsTwoTelegrams) {
  TQXReceiveHarness rx(93);
  const Block one{.status = 0x82, .battery = 0x81};
  const Block two{.status = 0x81, .battery = 0x86, .current = 210, .voltage = 1180};
  // The cut after 60 bytes falls inside block 2, so nothing may be evaluated before the rest
  // arrives.
  rx.Feed("\x01\x02}" + Bc8(one, two).substr(0, 60));
  EXPECT_TRUE(rx.evaluated.empty());
  rx.Feed(Bc8(one, two).substr(60));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_TRUE(rx.Rest().empty());
  // In each of the two copies the other channel's status is set to idle, so a copy belongs to one
  // channel only.
  EXPECT_EQ(static_cast<uint8_t>(rx.evaluated[0][55]), 0x80);
  EXPECT_EQ(static_cast<uint8_t>(rx.evaluated[1][1]), 0x80);
  for (const Bytes& t : rx.evaluated) EXPECT_EQ(t.substr(112), "46000.5");
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Laden - Lipo");
  EXPECT_EQ(rx.DataSets(1)[0].name, "Entladen - PB");

  // Channel 1 shown: channel 2's telegram came last but left the displays alone.
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LCDText(1).Text, "12.340 V");
  EXPECT_EQ(live.LCDText(2).Text, "1.500 A");
  EXPECT_EQ(live.LCDText(3).Text, "1500 mAh");
  const TStringGrid& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 17);
  EXPECT_EQ(g.Cell(1, 4), "13.800 V");
  EXPECT_EQ(g.Cell(1, 6), "25.0 °C");
  EXPECT_EQ(g.Cell(1, 7), "Laden");
  EXPECT_EQ(g.Cell(1, 8), "Lipo");
  EXPECT_EQ(g.Cell(1, 9), "4.010 V");

  const auto rows = rx.Draw(rx.DataSets(1)[0]);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 16u);
  // Power is 11.8 V times 2.1 A, and energy is that power over one second, in Wh. Just three cells
  // were sent, so the fourth reads 0; the last four of the 16 slots are not compared.
  const double want[] = {kDay0, 11.8, 2.1, 1500, 11.8 * 2.1, 11.8 * 2.1 / 3600, 25, 13.8, 4.01, 4.02, 4.03, 0};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;
}

TEST_F(EStationBC8DX, DataSetsSplitPerChannelByFieldsAndGaps) {
  TQXReceiveHarness rx(93);
  const Block lipo{}, two{.status = 0x81, .battery = 0x84};
  struct Step {
    double seconds;
    Bytes t;
  };
  // Channel 1 splits at the 9 s gap and again at the battery change, giving 2, 1 and 1 records.
  // Channel 2 splits only at the gap, giving 2 and 2. The final idle telegram adds a record to
  // neither.
  for (const Step& s : {Step{0, Bc8(lipo, two)}, Step{8, Bc8(lipo, two)}, Step{9, Bc8(lipo, two)},
                        Step{1, Bc8({.battery = 0x82}, two)}, Step{1, Bc8({.status = 0x80}, {.status = 0x80})}}) {
    host.now += s.seconds * kSecond;
    rx.Feed(s.t);
  }
  const auto one = rx.DataSets(0);
  ASSERT_EQ(one.size(), 3u);
  EXPECT_EQ(one[0].records.size(), 2u);
  EXPECT_EQ(one[2].name, "Laden - LiFe");
  // Channel 2 had no change of its own but its gap of 9 s.
  ASSERT_EQ(rx.DataSets(1).size(), 2u);
  EXPECT_EQ(rx.DataSets(1)[1].records.size(), 2u);
  EXPECT_EQ(rx.DataSets(1)[1].name, "Entladen - NiMH");
}

TEST_F(EStationBC8DX, ReceiveTimeReadWithPointOrComma) {
  TQXeStationBC8DX dev;
  // The time is plain text behind the 112 telegram bytes, and both spellings must give the same
  // day fraction.
  for (const char* text : {"46000.25", "46000,25"}) {
    LiveDisplays live;
    TQXValues v{};
    dev.KonvertierenGeratedaten(false, true, MakeStoredRecord(Bc8({}) + text, 0, 1), 0, 1, 1000, live, v);
    EXPECT_DOUBLE_EQ(v[0].Value, 46000.25) << text;
    EXPECT_EQ(dev.TimeMode, 2);
  }
  // Written with "." whatever the program's decimal separator.
  FormatSettings().DecimalSeparator = ',';
  TQXReceiveHarness rx(127);
  rx.Feed(Bc8({}));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0].substr(112), "46000.5");
}

TEST_F(EStationBC8DX, PauseReplacementBelongsToTheDeviceAndRestartsPerDataSet) {
  TQXReceiveHarness rx(169);
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  for (int current : {200, 210, 2, 220, 230, 240}) {
    host.now += kSecond;
    rx.Feed(Bc8({.current = current}));
  }
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(rows[0].size(), 14u);
  // 0.02 A counts as a pause: the 2.1 A before it stands in for that telegram and for the next, so
  // 2.2 is not drawn. With the replacement count of 2 used up, 2.3 comes through.
  const double want[] = {2.0, 2.1, 2.1, 2.1, 2.3, 2.4};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i][2], want[i], 1e-9) << i;
  // Another device object's draw does not touch this one's counter; a redraw gives the same.
  TQXeStationBC8DX driver;
  IQXTelegramDecoder& other = driver;
  // Record 2 is the one with 0.02 A, so this draw starts a pause in the other driver.
  DrawRecords(other, {sets[0].records[2]});
  EXPECT_TRUE(SameRows(rows, rx.Draw(sets[0])));
}

TEST(EStationBC8DXRegistration, CodesValuesChannelsAndShippedFiles) {
  struct Case {
    uint8_t code;
    int values, maxChannel;
  };
  // Code 93 alone reports a second channel; 127 shares its 16 values but has one channel, and the
  // others have 14 values.
  for (const Case c : {Case{93, 16, 1}, Case{127, 16, 0}, Case{156, 14, 0}, Case{157, 14, 0}, Case{169, 14, 0},
                       Case{170, 14, 0}}) {
    TQXReceiveHarness rx(c.code);
    EXPECT_STREQ(rx.Device().ClassName(), "TQXeStationBC8DX");
    EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), c.values) << int(c.code);
    EXPECT_EQ(rx.Decoder().GetMaxKanal(), c.maxChannel) << int(c.code);
    EXPECT_EQ(rx.Device().ClusterSize, -112);
    // A one-channel twin files a telegram with block 2 active under channel 1.
    EXPECT_LE(rx.Decoder().GetDatenKanal(Bc8({.status = 0x80}, {})), c.maxChannel);
  }
}

TEST_F(EStationBC8DX, BadBytesNeitherCrashNorGrow) {
  Si().Enabled = false;
  TQXReceiveHarness rx(93);
  std::mt19937 rng(17);
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % 400, '\0');
    // Braces are made frequent so that the cutter often finds what looks like a telegram's start
    // or end. The fixed seed repeats the same bytes on every run.
    for (auto& c : chunk) c = static_cast<char>(rng() % 5 == 0 ? '{' : rng() % 9 == 0 ? '}' : rng() & 0xFF);
    // Every fifth chunk starts with the tail of a real telegram, whole when the offset is 0, with
    // both channels active.
    if (i % 5 == 0) chunk = Bc8({}, {}).substr(rng() % 112) + chunk;
    rx.Feed(chunk);
    // 112 bytes are a full telegram, so that many must not be left waiting.
    ASSERT_LT(rx.Rest().size(), 112u);
  }
  for (int c = 0; c < 2; ++c)
    for (const auto& s : rx.DataSets(c)) rx.Draw(s);
  // The samples cover both decimal signs and a second block both active and idle.
  FuzzDriver(rx.Device(), {Bc8({}, {}) + "46000.5", Bc8({}) + "46000,5"}, 2000, 9);
}

}  // namespace
