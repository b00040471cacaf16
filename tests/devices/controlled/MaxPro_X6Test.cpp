// MaxPro X6 and X6 Plus through the real receiver: setup lines read live and in the data-set walk,
// data sets by program group or state and counter, data lines decoded at their positions, the
// device files and bad bytes.
#include "DeviceUtils.h"
#include "MaxPro_X6.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Only the program code and the battery code vary. The live display and the set names get their
// texts from these two, so the later "LiPo" expectations rest on battery 4.
Bytes X6Setup(int program, int battery = 4) {
  return "%" + std::to_string(program) + "," + std::to_string(battery) + ",0,0.0*\n";
}
// The time 1:02:03 is 1 * 3600 + 2 * 60 + 3 = 3723 s and 1.234 reads as 1234 mAh. Five cells carry
// a voltage and the sixth is 0.000.
Bytes X6Data(const char* current = "2.00") {
  return std::string("$16.80,") + current + ",12.600,25.0,1:02:03,1.234,4.010,4.020,4.030,4.040,4.050,0.000*\n";
}
Bytes PlusSetup(const char* state, int battery = 4, int cells = 3) {
  return std::string("%S") + state + "," + std::to_string(battery) + "," + std::to_string(cells) + ",0*\n";
}
// Unlike the X6 line, this one carries the capacity as the whole number 1234 and has only three
// cells above zero.
Bytes PlusData() {
  return "%D,0000,2.00,12.600,25.0,01:02:03,1234,4.010,4.020,4.030,0.000,0.000,0.000*\n";
}

using MaxPro = ReportingLogFixture;

TEST_F(MaxPro, X6SetupGroupsStartSetsAndNameThem) {
  TQXReceiveHarness rx(83);
  // Programs 28 and 23 fall into one charging group, 32 and 25 into one discharging group, and the
  // last 23 goes back to charging. Five programs therefore give three sets, not five.
  for (int program : {28, 23, 32, 25, 23}) {
    rx.Feed(X6Setup(program));
    rx.Feed(X6Data());
  }
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  // Setup lines are recorded too: two programs with a setup and a data line each make 4 records.
  EXPECT_EQ(sets[0].records.size(), 4u);
  EXPECT_EQ(sets[1].records.size(), 4u);
  EXPECT_EQ(sets[0].name, "Charging - LiPo");
  EXPECT_EQ(sets[1].name, "Discharging - LiPo");
  EXPECT_EQ(sets[2].name, "Charging - LiPo");
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 14);
  EXPECT_EQ(g.Cell(1, 0), "3723");
  EXPECT_EQ(g.Cell(1, 6), "CC charging - LiPo");
  EXPECT_EQ(rx.Live().LCDText(1).Text, "12.600 V");
  EXPECT_EQ(rx.Live().LCDText(3).Text, "1234 mAh");
  // The sixth cell, at 0.000, is left out of the cell display.
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 5u);

  // Loaded again after another program ran live: named from the recording's own setup lines.
  rx.Feed(X6Setup(27, 0));
  rx.Reload();
  const auto again = rx.DataSets(0);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(again[1].name, "Discharging - LiPo");
  // The lone setup line of program 27 forms a set of its own, and with no data line in it the set
  // gets this fallback name.
  EXPECT_EQ(again[3].name, "Datensatz ohne Grafikdaten");

  const auto rows = rx.Draw(again[1]);
  // The set holds four records, but its two setup lines yield no row.
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 14u);
  // Power is 12.6 V * 2.0 A = 25.2. The value after it is a running sum to which each data line
  // adds 25.2 / 360.
  const double want[] = {3723, 16.8, 2.0, 1234, 25.2, 25.2 / 360, 12.6, 25.0, 4.01, 4.02, 4.03, 4.04, 4.05, 0};
  for (size_t i = 0; i < 14; ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;
  EXPECT_NEAR(rows[1][5], 2 * 25.2 / 360, 1e-12);
}

TEST_F(MaxPro, X6PlusStatesStartSets) {
  TQXReceiveHarness rx(114);
  rx.Feed(PlusSetup("02"));
  rx.Feed(PlusData());
  rx.Feed(PlusSetup("09"));
  rx.Feed(PlusData());
  const auto sets = rx.DataSets(0);
  // State 09 after 02 starts no new set, so the end line stays with the charge it closes. The set
  // keeps the name of its first state, while the grid below shows the latest one.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "CC Charging - LiPo");
  EXPECT_EQ(sets[0].records.size(), 4u);
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  EXPECT_EQ(g.Cell(1, 6), "Charge/Discharger End");
  EXPECT_EQ(g.Cell(1, 7), "LiPo [3S]");
  EXPECT_EQ(g.Cell(1, 1), "12.600 V");
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 13u);
  const double want[] = {3723, 12.6, 2.0, 1234, 25.2, 25.2 / 360, 25.0, 4.01, 4.02, 4.03, 0, 0, 0};
  for (size_t i = 0; i < 13; ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;
  EXPECT_EQ(TQXMaxProX6Plus::Name(TQXMaxProX6Plus::ReadSetup(PlusSetup("03", 9))), "CV ChargingUNKNOWN BATTERY TYPE");
}

TEST_F(MaxPro, CounterStepsAndBadSetupCodes) {
  struct Step {
    uint32_t counterStep;
    bool newSet;
  };
  TQXMaxProX6 x6Driver;
  IQXTelegramDecoder& x6 = x6Driver;
  TQXMaxProX6Plus plusDriver;
  IQXTelegramDecoder& plus = plusDriver;
  uint32_t counter = 10;
  // Starting from 10 the counters run 11, 13, 13, 16, 15. A step of 2 or a repeat stays in the
  // set; a step of 3 or a step backwards opens a new one. The first is new because it is passed as
  // the first record.
  const Step steps[] = {{1, true}, {2, false}, {0, false}, {3, true}, {static_cast<uint32_t>(-1), true}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    counter += steps[i].counterStep;
    EXPECT_EQ(x6.DatensatzAenderung(MakeStoredRecord(X6Data(), 0, counter), i == 0), steps[i].newSet) << i;
    EXPECT_EQ(plus.DatensatzAenderung(MakeStoredRecord(PlusData(), 0, counter), i == 0), steps[i].newSet) << i;
  }
  // Text where a number belongs reads 0; reception goes on.
  EXPECT_EQ(TQXMaxProX6::ReadSetup("%ab,cd*\n").Code, 0);
  EXPECT_EQ(TQXMaxProX6::Decode("$16.80,2.00,12.600,25.0,x:yy:zz,1.234*\n").Seconds, 0);
  // The counter moves on by just 1, so a new set could come only from the unreadable state code,
  // and it must not.
  EXPECT_FALSE(plus.DatensatzAenderung(MakeStoredRecord("%Sx9,4,3,0*\n", 0, counter + 1), false));
}

TEST_F(MaxPro, DeviceFilesAndBadBytes) {
  Si().Enabled = false;
  struct Case {
    uint8_t code;
    const char* cls;
    int values;
  };
  for (const Case c : {Case{83, "TQXMaxProX6", 14}, Case{114, "TQXMaxProX6Plus", 13}}) {
    TQXReceiveHarness rx(c.code);
    EXPECT_STREQ(rx.Device().ClassName(), c.cls);
    EXPECT_EQ(rx.Device().ClusterSize, -128);
    EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), c.values);
    // Seeding with the device code makes a failing run repeatable.
    std::mt19937 rng(c.code);
    // Both devices get the lines of both formats, so each also meets well-formed lines that are
    // not its own.
    const std::vector<Bytes> good = {X6Setup(23), X6Data(), PlusSetup("02"), PlusData()};
    for (int i = 0; i < 2000; ++i) {
      Bytes t = good[rng() % good.size()];
      // The bytes are overwritten before the cut below, which can leave an empty text and so a
      // modulo by zero here.
      for (int k = 0; k < 3; ++k) t[rng() % t.size()] = static_cast<char>(rng() & 0xFF);
      if (i % 3 == 0) t = t.substr(0, rng() % t.size());
      rx.Feed(t);
      // Even a line cut short must not stay behind in the receive buffer.
      ASSERT_TRUE(rx.Rest().empty());
    }
    for (const auto& s : rx.DataSets(0)) rx.Draw(s);
    FuzzDriver(rx.Device(), good, 2000, c.code);
  }
}

}  // namespace
