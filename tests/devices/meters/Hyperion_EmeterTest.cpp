// Hyperion Emeter: the line's eight fields, derived power and efficiency, options kept in each
// data set and read back from the set drawn, a divisor of 0, the data-set split, measuring pauses
// with both currents, inversion, bad bytes.
#include "DatasetDisplay.h"
#include "HostServices.h"
#include "Hyperion_Emeter.h"
#include "ProgramSettings.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"
#include "QxrFile.h"
#include "Session.h"

#include <gtest/gtest.h>

namespace {

using namespace meters;

using EmeterFixture = MeterFixture;

}  // namespace

// With default options the power is plain voltage times current, and the efficiency is the one
// reported in the line. Setting N100W makes the driver work out the efficiency itself.
TEST_F(EmeterFixture, LineAndDerivedValues) {
  TQXHyperionEmeter d;
  const Bytes t = EmeterLine();
  ASSERT_EQ(t.size(), 60u);
  EXPECT_TRUE(d.DatenGueltig(t));
  LiveDisplays live;
  TQXValues v{};
  d.KonvertierenGeratedaten(true, true, t, -1, 7, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[0].Value, 7);
  EXPECT_DOUBLE_EQ(v[8].Value, 12.1 * 15.2);  // 183.92 W
  EXPECT_DOUBLE_EQ(v[5].Value, 0);           // the reported efficiency
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 0), "65 s");
  EXPECT_EQ(live.LCDText(1).Text, "12.10 V");

  // The offset is in mA and is taken off the current before the power is formed: 12.1 V * (15.2 -
  // 0.2) A = 181.5 W. The line's speed of 9000 equals N100W and so stands for 100 W of output, and
  // 100 / 181.5 is 55.1 %.
  d.Options.N100W = 9000;
  d.Options.Stromoffset = 200;
  d.KonvertierenGeratedaten(false, true, t, -1, 7, 1000, live, v);
  EXPECT_NEAR(v[8].Value, 181.5, 1e-9);
  EXPECT_NEAR(v[5].Value, 10000 / 181.5, 1e-9);  // 55.1 %
  // Two motors double the output to 200 W, which gives 110.2 %. The result is not capped.
  d.Options.AnzahlMotoren = 2;
  d.KonvertierenGeratedaten(false, true, t, -1, 7, 1000, live, v);
  EXPECT_NEAR(v[5].Value, 2 * 10000 / 181.5, 1e-9);  // kept above 100

  struct Bad {
    Bytes t;
    const char* why;
  };
  // The 20 filler characters bring the last three cases to 59 characters or more, well above the
  // 53 of the first, so that their fields are what gets them refused.
  for (const Bad& b : {Bad{EmeterLine().substr(0, 53), "53 characters"},
                       Bad{"V:1 A:2 B:3 R:4 E:5 M:6 N:7 T:00:00:01 X:9|" + Bytes(20, 'x'), "nine fields"},
                       Bad{"V:1 A:2 B:3 Q:4 E:5 M:6 N:7 T:00:00:01|" + Bytes(20, 'x'), "wrong prefix"},
                       Bad{"V:1  A:2 B:3 R:4 E:5 M:6 N:7 T:00:00:01|" + Bytes(20, 'x'), "double blank"}})
    EXPECT_FALSE(d.DatenGueltig(b.t)) << b.why;
  // Numbers that are none count as 0.
  d.KonvertierenGeratedaten(false, true, EmeterLine("x", "1,5"), -1, 7, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[1].Value, 0);
  // A comma is accepted as the decimal separator. Stromoffset is still 200 here, yet the current
  // stays 1.5: the offset goes into the power, not into the current itself.
  EXPECT_DOUBLE_EQ(v[2].Value, 1.5);
}

TEST_F(EmeterFixture, OptionsKeptPerDataSetAndDivisorZero) {
  TQXReceiveHarness rx(35);
  auto& d = rx.Driver<TQXHyperionEmeter>();
  d.Options.N100W = 9000;
  d.Options.Stromoffset = 200;
  // The options must be set before this first line, because the data set stores them when it
  // starts.
  rx.Feed(EmeterLine());
  rx.Feed(EmeterLine("12.10", "15.20", "0.00", "00:01:06"));
  TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  ASSERT_EQ(s.DataSetCount(), 1);
  std::string p;
  ASSERT_TRUE(StringListValue(s.DataSet[0]->Parameters, "Stromoffset", p));
  EXPECT_EQ(p, "200");
  // The options change since; the set is drawn with its own, twice alike.
  d.Options = TQXEmeterOptions();
  const auto sets = rx.DataSets(0);
  std::vector<DrawnRow> rows, again;
  {
    // The scope tells the driver which set is being drawn; the set's parameters are looked up
    // through it.
    const TQXDataSetInWorkScope w(s, 0);
    rows = rx.Draw(sets[0]);
    again = rx.Draw(sets[0]);
  }
  EXPECT_NEAR(rows[0][8], 181.5, 1e-9);
  EXPECT_NEAR(rows[0][5], 10000 / 181.5, 1e-9);
  EXPECT_EQ(rows, again);
  // Drawing has a lasting effect: the stored options are copied into the driver and stay there
  // after the scope has ended.
  EXPECT_EQ(d.Options.Stromoffset, 200);

  // A stored divisor of 0 is replaced by 1 and reported in the log, so the speed comes out as 9000
  // / 1 instead of a division by zero.
  StringListSetValue(s.DataSet[0]->Parameters, "DrehzahlTeiler", "0");
  {
    const TQXDataSetInWorkScope w(s, 0);
    rows = rx.Draw(sets[0]);
  }
  EXPECT_EQ(d.Options.DrehzahlTeiler, 1);
  EXPECT_DOUBLE_EQ(rows[0][4], 9000);
  EXPECT_TRUE(sink->Contains("DrehzahlTeiler 0"));
}

// The options a data set was recorded with come back with the saved recording.
TEST_F(EmeterFixture, OptionsSurviveSavingAndReloading) {
  TQXReceiveHarness rx(35);
  auto& d = rx.Driver<TQXHyperionEmeter>();
  d.Options.N100W = 9000;
  d.Options.Stromoffset = 200;
  rx.Feed(EmeterLine());
  rx.Feed(EmeterLine("12.10", "15.20", "0.00", "00:01:06"));
  std::vector<DrawnRow> recorded;
  {
    // The reference rows are drawn before saving. The braces end the scope before the stream is
    // replaced by the load below.
    const TQXDataSetInWorkScope w(*ActiveSession().Stream(0), 0);
    recorded = rx.Draw(rx.DataSets(0)[0]);
  }
  const Bytes file = LogStream_SaveToBytes(*ActiveSession().Stream(0));
  std::string error;
  ASSERT_TRUE(LogStream_LoadFromBytes(ActiveSession().Streams()[0], file, true, ActiveSession().Device(), &error)) << error;
  // A new driver holds default options. The assertion after it makes sure of that, so that the 200
  // and 9000 found at the end can only come from the reloaded file.
  rx.NewDriver();
  auto& fresh = rx.Driver<TQXHyperionEmeter>();
  ASSERT_EQ(fresh.Options.Stromoffset, TQXEmeterOptions().Stromoffset);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  const TQXDataSetInWorkScope w(*ActiveSession().Stream(0), 0);
  EXPECT_EQ(rx.Draw(sets[0]), recorded);
  EXPECT_EQ(fresh.Options.Stromoffset, 200);
  EXPECT_EQ(fresh.Options.N100W, 9000);
}

TEST_F(EmeterFixture, SplitOnDirectionTimeAndCounter) {
  TQXHyperionEmeter driver;
  IQXTelegramDecoder& d = driver;
  struct Step {
    Bytes t;
    uint32_t k;
    bool first, expected;
  };
  // Each step follows from the one before. Records 3 and 5 split because the current changes sides
  // and because the time jumps back from 00:10:03 to 00:00:05. Record 7 repeats the currents of
  // record 6 and still splits: a line with both currents above 0 starts a set each time. Record 9
  // skips number 8 and also changes the currents.
  const std::vector<Step> steps = {
      {EmeterLine("12", "5", "0", "00:10:00"), 1, true, true},   {EmeterLine("12", "5", "0", "00:10:01"), 2, false, false},
      {EmeterLine("12", "0", "2", "00:10:02"), 3, false, true},  {EmeterLine("12", "0", "2", "00:10:03"), 4, false, false},
      {EmeterLine("12", "0", "2", "00:00:05"), 5, false, true},  {EmeterLine("12", "3", "2", "00:00:06"), 6, false, true},
      {EmeterLine("12", "3", "2", "00:00:07"), 7, false, true},  {EmeterLine("12", "5", "0", "00:00:08"), 9, false, true},
      {EmeterLine("12", "5", "0", "00:00:09"), 10, false, false}};
  for (const Step& s : steps)
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(s.t, 0, s.k), s.first), s.expected) << s.k;
}

TEST_F(EmeterFixture, PausesNeedBothCurrentsAndInversionFlipsTheSigns) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  // At most two pause records in a row are replaced by the last measured values. Rows 1 and 2
  // therefore keep 12 V and 5 A, while row 3, the third pause, shows its own 0 A.
  GlobalSettings().Messpausenersatz_Wert = 2;
  TQXHyperionEmeter d;
  const std::vector<Bytes> recs = {MakeStoredRecord(EmeterLine("12", "5", "0"), 0, 1),
                                   MakeStoredRecord(EmeterLine("11", "0", "0"), 0, 2),
                                   MakeStoredRecord(EmeterLine("11", "0", "0"), 0, 3),
                                   MakeStoredRecord(EmeterLine("11", "0", "0"), 0, 4),
                                   MakeStoredRecord(EmeterLine("12", "0", "3"), 0, 5)};  // charging: no pause
  const auto rows = DrawRecords(d, recs);
  EXPECT_DOUBLE_EQ(rows[1][2], 5);
  EXPECT_DOUBLE_EQ(rows[2][1], 12);
  EXPECT_DOUBLE_EQ(rows[3][2], 0);
  EXPECT_DOUBLE_EQ(rows[4][3], 3);
  // The replacement is switched off for the comparison, so that both runs work on the values as
  // measured.
  GlobalSettings().Checkbox_MesspausenAusblendung = false;
  const auto plain = DrawRecords(d, recs);
  d.Options.StromInvertieren = true;
  LiveDisplays live;
  TQXValues v{};
  double energy = 0;
  for (size_t i = 0; i < recs.size(); ++i) {
    // The last 8 bytes of a stored record are not part of the telegram and are cut off. The index
    // runs from 0 so that the energy sum starts afresh and builds up in order.
    d.KonvertierenGeratedaten(false, true, recs[i].substr(0, recs[i].size() - 8), static_cast<int32_t>(i), 1, 1000,
                              live, v);
    energy = v[9].Value;
    EXPECT_DOUBLE_EQ(v[2].Value, -plain[i][2]);
    EXPECT_DOUBLE_EQ(v[6].Value, -plain[i][6]);
  }
  // The energy is a running sum, so comparing its last value covers the sign of every record added
  // to it.
  EXPECT_DOUBLE_EQ(energy, -plain.back()[9]);
}

TEST_F(EmeterFixture, BadBytesNeverCrash) {
  TQXHyperionEmeter driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {EmeterLine(), EmeterLine("1,5", "0", "2", "99:99:99")}, 4000, 21);
  TQXReceiveHarness rx(35);
  std::mt19937 rng(8);
  for (int i = 0; i < 300; ++i) {
    Bytes junk(rng() % 400, '\0');
    for (auto& ch : junk) ch = static_cast<char>(rng() & 0xFF);
    rx.Feed(junk);
  }
  // Text lines may arrive in pieces, so a remainder is allowed here, but it must stay bounded: 300
  // chunks of up to 399 bytes could add up to 119700.
  EXPECT_LE(rx.Rest().size(), 65536u);
}
