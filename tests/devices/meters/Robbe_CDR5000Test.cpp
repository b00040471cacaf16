// CDR 5000: the lock-out framing with the receive time and the split per output, validity,
// channels, data sets over time gaps and midnight, decoding with both cable options, the option
// read from Settings.xml with no window, measuring pauses on redraw, bad bytes.
#include "GlobalUtils.h"
#include "HostServices.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"
#include "Robbe_CDR5000.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace meters;

// Checks the CDR 5000 driver with telegrams built from the fields of a Cdr. The framing and pause
// tests feed raw telegrams to a receive harness, which adds the receive time, splits the outputs
// and records them. Most other tests call the driver directly, so Tel appends that time itself, as
// milliseconds right-aligned in eight characters. The lock-out runs on the host's clock, so a test
// must advance it between chunks that are both to be evaluated.
Bytes Tel(const Cdr& c, int ms) { return CdrRaw(c) + Format("%8d", {ms}); }

using CdrFixture = MeterFixture;

}  // namespace

TEST_F(CdrFixture, FramingAppendsTimeLocksOutAndSplitsBothOutputs) {
  TQXReceiveHarness rx(7);
  Cdr one;
  Cdr both = one;
  both.flags2 = 2;
  both.volt2 = 3700;
  both.amp2 = 50;
  rx.Feed(CdrRaw(one));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], CdrRaw(one) + TimeOfDayTicks());
  rx.Feed(CdrRaw(one));  // within 980 ms: dropped
  EXPECT_EQ(rx.evaluated.size(), 1u);
  host.Advance(1000);
  // Both outputs run, so one chunk gives two telegrams and the count goes from 1 to 3. Each copy
  // keeps the flag byte of its own output and has a blank in the other's: byte 6 belongs to output
  // 1, byte 89 to output 2.
  rx.Feed(CdrRaw(both));
  ASSERT_EQ(rx.evaluated.size(), 3u);
  EXPECT_EQ(static_cast<uint8_t>(rx.evaluated[1][89]), ' ');
  EXPECT_EQ(static_cast<uint8_t>(rx.evaluated[1][6]), 9);
  EXPECT_EQ(static_cast<uint8_t>(rx.evaluated[2][6]), ' ');
  EXPECT_EQ(rx.Records(0).size(), 2u);
  EXPECT_EQ(rx.Records(1).size(), 1u);
  // A chunk of another length starts the lock-out too.
  host.Advance(1000);
  // The second that has just passed ended the earlier lock-out, so this short chunk is what starts
  // a new one. The clock then stands still, and the full telegram after it is dropped.
  rx.Feed(CdrRaw(one).substr(0, 108));
  rx.Feed(CdrRaw(one));
  EXPECT_EQ(rx.evaluated.size(), 3u);
  host.Advance(1000);
  // Both flag bits on output 1 and output 2 charging (code 4): one telegram, channel 2.
  Cdr four = one;
  four.flags1 = 3;
  four.flags2 = 1;
  rx.Feed(CdrRaw(four));
  ASSERT_EQ(rx.evaluated.size(), 4u);
  // Channels count from 0 here, so 1 means output 2.
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[3]), 1);
}

TEST_F(CdrFixture, ValidityRecordingAndNames) {
  TQXCDR5000 driver;
  IQXTelegramDecoder& d = driver;
  Cdr c;
  EXPECT_TRUE(d.DatenGueltig(Tel(c, 0)));
  c.aa = true;
  EXPECT_TRUE(d.DatenGueltig(Tel(c, 0)));
  // Without the eight time characters even a good telegram is refused.
  EXPECT_FALSE(d.DatenGueltig(CdrRaw(c)));
  Bytes mixed = Tel(c, 0);
  mixed[0] = static_cast<char>(0xE0);
  EXPECT_FALSE(d.DatenGueltig(mixed));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (CDR5000)"));

  struct Case {
    int f1, f2;
    bool log;
  };
  // An output is logged when exactly one of its two lowest flag bits is set: 9 is 8 + 1 and 10 is
  // 8 + 2, but 3 has both. Bit 16 stops the recording, so 17 (16 + 1) is not logged.
  for (const Case k : {Case{1, 0, true}, Case{9, 0, true}, Case{10, 0, true}, Case{0, 2, true}, Case{17, 0, false},
                       Case{0, 17, false}, Case{3, 0, false}, Case{0, 0, false}}) {
    Cdr t;
    t.flags1 = k.f1;
    t.flags2 = k.f2;
    EXPECT_EQ(d.IsLogData(Tel(t, 0)), k.log) << k.f1 << " " << k.f2;
  }
  std::string name;
  d.DatensatzName(Tel(Cdr{}, 0), name);
  EXPECT_EQ(name, "Laden Zyklus : 3");
  Cdr two;
  // Output 1 keeps its default flags of 9, yet state and cycle are taken from output 2. A telegram
  // meant for output 1 therefore needs the other flag byte blanked, as the framing does.
  two.flags2 = 10;
  two.cycle2 = 5;
  d.DatensatzName(Tel(two, 0), name);
  EXPECT_EQ(name, "Entladen Zyklus : 5");
  // The texts of all set bits are joined with no separator between them.
  EXPECT_EQ(CdrStateText(4 | 16 | 32 | 64 | 128, 0),
            " Kurzschluss !ReadyKein Akku angeschlossenPauseEingangsspannung zu niedrig!");
}

TEST_F(CdrFixture, DataSetsSplitOnGapsStateCycleAndCounter) {
  TQXCDR5000 driver;
  IQXTelegramDecoder& d = driver;
  // Time and counter have to be given; the defaults describe output 1 charging in cycle 3.
  auto rec = [](int ms, uint32_t k, int flags = 9, int cycle = 3, uint32_t marker = 0) {
    Cdr c;
    c.flags1 = flags;
    c.cycle1 = cycle;
    return MakeStoredRecord(Tel(c, ms), marker, k);
  };
  struct Step {
    Bytes record;
    bool first, expected;
  };
  const std::vector<Step> steps = {
      {rec(36000, 1), true, true},      {rec(40000, 2), false, false},  // 4000 ms: no split
      {rec(44001, 3), false, true},                                      // 4001 ms: split
      {rec(47900, 4), false, false},    {rec(48000, 5, 10), false, true},   // state
      {rec(49000, 6, 10, 4), false, true},                               // cycle
      {rec(50000, 7, 10, 4, 8), false, true},                            // marker
      {rec(51000, 9, 10, 4), false, true},                               // counter jump
      {rec(86399000, 10, 10, 4), false, true},
      {rec(2000, 11, 10, 4), false, false},                              // over midnight: 3 s
      {rec(7000, 12, 10, 4), false, true}};
  // One driver judges every step against the record before it, so the order of the steps matters.
  // Over midnight the gap is 1000 ms up to 86400000 plus 2000 ms after it, 3000 in all and within
  // the limit of 4000; the next gap is 5000 and splits.
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(d.DatensatzAenderung(steps[i].record, steps[i].first), steps[i].expected) << i;
  // Records of output 2 keep their own state.
  Cdr c2;
  c2.flags1 = 0;
  c2.flags2 = 2;
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(Tel(c2, 7000), 0, 1), false));
}

TEST_F(CdrFixture, DecodesBothCableOrders) {
  TQXCDR5000 d;
  Cdr c;
  LiveDisplays live;
  TQXValues v{};
  d.KonvertierenGeratedaten(true, true, Tel(c, 0), 0, 2, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[0].Value, 2);
  EXPECT_DOUBLE_EQ(v[1].Value, 4.2);
  EXPECT_DOUBLE_EQ(v[2].Value, 1.5);
  EXPECT_DOUBLE_EQ(v[3].Value, 1200);
  // Power is calculated from the decoded voltage and current: 4.2 V times 1.5 A gives 6.3 W.
  EXPECT_DOUBLE_EQ(v[4].Value, 4.2 * 1.5);
  EXPECT_DOUBLE_EQ(v[6].Value, 12.5);
  EXPECT_DOUBLE_EQ(v[9].Value, 120);  // charging: resistance at 40-41
  EXPECT_DOUBLE_EQ(v[10].Value, 40);
  EXPECT_DOUBLE_EQ(v[11].Value, 4.000);
  EXPECT_DOUBLE_EQ(v[12].Value, 4.005);
  EXPECT_DOUBLE_EQ(v[16].Value, 4.025);
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 17);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 7), "Laden Zyklus : 3");
  EXPECT_EQ(live.LipoZellanzeige.Values.size(), 6u);
  EXPECT_EQ(live.LCDText(1).Text, "4.200 V");

  // The option reverses the six cells: the value of 4.025 V moves from index 16 to 11, and 4.005 V
  // from index 12 to 15.
  d.SetUse5PinHarness(true);
  d.KonvertierenGeratedaten(false, true, Tel(c, 0), 1, 3, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[11].Value, 4.025);
  EXPECT_DOUBLE_EQ(v[15].Value, 4.005);

  Cdr two;
  two.flags1 = 0;
  two.flags2 = 2;
  two.volt2 = 3700;
  two.amp2 = 50;
  two.discharged2 = 80;
  d.KonvertierenGeratedaten(true, true, Tel(two, 0), 0, 1, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[1].Value, 3.7);
  EXPECT_DOUBLE_EQ(v[3].Value, 80);
  EXPECT_DOUBLE_EQ(v[9].Value, 40);
  // The same grid had 17 rows after the telegram of output 1, so the row count must also shrink to
  // fit the telegram shown.
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 10);
}

TEST_F(CdrFixture, HarnessOptionComesFromSettingsWithNoWindow) {
  // The process number in the file name keeps test runs going on at the same time out of each
  // other's settings.
  SettingsFile = std::make_unique<TOmniXML_INI>(
      (std::filesystem::temp_directory_path() / ("qx_meters_" + std::to_string(::getpid()) + ".xml")).string(),
      "Quorvix_Settings");
  SettingsFile->WriteBool(TQXCDR5000::kSection, TQXCDR5000::kHarnessKey, true);
  TQXCDR5000 d;
  EXPECT_TRUE(d.Use5PinHarness());
  SettingsFile->WriteBool(TQXCDR5000::kSection, TQXCDR5000::kHarnessKey, false);
  // A new driver is built after the change, so this says nothing about whether an existing one
  // follows the file.
  EXPECT_FALSE(TQXCDR5000().Use5PinHarness());
}

TEST_F(CdrFixture, PausesRestartWithEveryRedraw) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  TQXReceiveHarness rx(7);
  const int amps[] = {150, 0, 0, 0, 150, 160};
  for (int a : amps) {
    Cdr c;
    c.amp1 = a;
    rx.Feed(CdrRaw(c));
    // One second is longer than the 980 ms lock-out, so each telegram is evaluated, and shorter
    // than the 4000 ms gap, so all six stay in one data set.
    host.Advance(1000);
  }
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Laden Zyklus : 3");
  const auto first = rx.Draw(sets[0]);
  ASSERT_EQ(first.size(), 6u);
  // Each low current restarts the count; the two records after the last one are replaced too.
  for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(first[static_cast<size_t>(i)][2], 1.5) << i;
  EXPECT_DOUBLE_EQ(first[5][2], 1.6);
  // Pause state or sums left over from the first drawing would change the second.
  EXPECT_EQ(rx.Draw(sets[0]), first);
  // Each record counts for one second, the first included: five at 6.3 W and one at 6.72 W make
  // 38.22 Ws, or about 0.0106 Wh.
  EXPECT_NEAR(first[5][5], (4.2 * 1.5 * 5 + 4.2 * 1.6) / 3600.0, 1e-12);
}

TEST_F(CdrFixture, BadBytesNeverCrash) {
  TQXCDR5000 driver;
  IQXTelegramDecoder& d = driver;
  Cdr both;
  both.flags2 = 2;
  FuzzDriver(d, {Tel(Cdr{}, 1000), Tel(both, 2000)}, 4000, 7);
  TQXReceiveHarness rx(7);
  // A fixed seed gives the same junk on each run, so a failure can be repeated.
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    Bytes junk(rng() % 300, '\0');
    for (auto& ch : junk) ch = static_cast<char>(rng() & 0xFF);
    rx.Feed(junk);
    // Steps of 0 to 1999 ms let chunks arrive both inside and outside the lock-out.
    host.Advance(static_cast<int>(rng() % 2000));
  }
  EXPECT_TRUE(rx.Rest().empty());
}
