// SM UniLog 2 through the real receiver: "$" lines cut out of the stream, checksums, data and
// M-Link values with their has-value flags, setup lines that start a data set, and the units and
// input modes kept in the data set's parameters.
#include "../controlled/FakeClockFixture.h"
#include "DateTime.h"
#include "DatasetDisplay.h"
#include "FilledDataSetCases.h"
#include "LogStream.h"
#include "NMEA_Utils.h"
#include "Session.h"
#include "UniLog2.h"

#include "Framing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

std::string S(const std::string& body) { return "$" + body + "*" + NmeaChecksum(body) + "\r\n"; }

// A data line with measurements 1..22 (field 9, measurement 6, empty when asked).
std::string Data(const std::string& time = "14:03:22.17", bool emptySix = false) {
  std::string b = "UL2,2011-05-07," + time + ",x";
  for (int k = 1; k <= 22; ++k) b += "," + (emptySix && k == 6 ? std::string() : std::to_string(k) + ".5");
  return S(b);
}
std::string SetupLine(int rate, int a1, int a2, int a3) {
  return S("UL2SETUP,1,2," + std::to_string(rate) + ",4,5,6,7,8," + std::to_string(a1) + "," + std::to_string(a2) + "," +
           std::to_string(a3));
}

using UniLog2 = FakeClockFixture;

TEST_F(UniLog2, LinesValuesAndTime) {
  TQXReceiveHarness rx(171);
  EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 39);
  const std::string mlink = S("MLINK,05: 3.5 V,12: -,- %");
  // Junk in front, a whole data line, the beginning of an M-Link line.
  rx.Feed("xy" + Data() + mlink.substr(0, 9));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], Data());
  EXPECT_EQ(rx.Rest(), mlink.substr(0, 9));
  rx.Feed(mlink.substr(9) + Data("14:03:23.00", true));
  Bytes bad = Data();
  bad[10] = '9';
  rx.Feed(bad);  // wrong checksum
  const auto rows = rx.Draw(rx.DataSets(0).at(0));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NEAR(rows[0][0], EncodeDateTime(2011, 5, 7, 14, 3, 22, 170), 1e-9);
  EXPECT_DOUBLE_EQ(rows[0][1], 1.5);
  EXPECT_DOUBLE_EQ(rows[0][22], 22.5);
  EXPECT_TRUE(std::isnan(rows[0][28]));
  // The M-Link line: its values only, the time of the data line before.
  EXPECT_TRUE(std::isnan(rows[1][1]));
  EXPECT_DOUBLE_EQ(rows[1][28], 3.5);
  EXPECT_TRUE(std::isnan(rows[1][35]));
  EXPECT_NEAR(rows[1][0], rows[0][0], 1e-12);
  EXPECT_TRUE(std::isnan(rows[2][6]));  // empty field
  EXPECT_DOUBLE_EQ(rows[2][7], 7.5);
}

TEST_F(UniLog2, SetupStartsASetAndUnitsReachItsParameters) {
  TQXReceiveHarness rx(171);
  rx.Feed(S("MLINK,01: 1 A") + Data());
  rx.Feed(SetupLine(5, 0, 3, 9) + Data() + S("MLINK,12: -,- %,05: 2 V") + Data());
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].name, "SM - Unilog2 Log (1 Hz)");
  // The setup emptied the table; the M-Link line after it fills the new set's parameters.
  EXPECT_EQ(Param(1, "MLINK13"), "%");
  EXPECT_EQ(Param(1, "MLINK06"), "V");
  EXPECT_EQ(Param(1, "MLINK02"), "");
  EXPECT_EQ(Param(1, "A2Mode"), "3");
  EXPECT_EQ(Param(0, "MLINK02"), "A");
  // Shown, the set names its series from its parameters.
  auto& d = rx.Driver<TQXSM_Unilog_2>();
  TQXDataInfo info;
  {
    TQXDataSetInWorkScope scope(*ActiveSession().Stream(0), 1);
    d.DataLabels(info, Bytes(), 0);
  }
  EXPECT_EQ(info.WertVorgaben[35].Name, "12 MLink [%]");
  EXPECT_EQ(info.WertVorgaben[24].Name, "N/A");
  EXPECT_EQ(info.WertVorgaben[11].Name, "A2 Speed-Sensor 450 kph");
  EXPECT_EQ(info.WertVorgaben[11].Einheit, "kph");
  EXPECT_EQ(info.WertVorgaben[10].Name, "A1 Temperatur");
}

// A second file imported into the channel: its units and modes go into its own data set; the
// data set of the first file keeps its own.
TEST_F(UniLog2, AnImportWritesNoDataSetThatWasThereBefore) {
  TQXReceiveHarness rx(171);
  ASSERT_TRUE(rx.Import(SetupLine(5, 0, 3, 0) + Data() + S("MLINK,05: 2 V") + Data()));
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  ASSERT_TRUE(rx.Import(SetupLine(2, 1, 1, 1) + Data() + S("MLINK,05: 3 A,01: 9 km/h") + Data()));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].name, "SM - Unilog2 Log (10 Hz)");
  const struct {
    int set;
    const char* name;
    const char* value;
  } params[] = {{0, "MLINK06", "V"}, {0, "MLINK02", ""},     {0, "A1Mode", "0"}, {0, "A2Mode", "3"},
                {1, "MLINK06", "A"}, {1, "MLINK02", "km/h"}, {1, "A1Mode", "1"}, {1, "A2Mode", "1"}};
  for (const auto& p : params) EXPECT_EQ(Param(p.set, p.name), p.value) << p.set << " " << p.name;
}

// One file with two logging runs imported: each data set takes the units and modes of the setup
// and M-Link lines before its own records (the data sets are made at the import's end), also after
// a save and a load.
TEST_F(UniLog2, AFileWithTwoRunsGivesEachDataSetItsOwnUnitsAndModes) {
  TQXReceiveHarness rx(171);
  ASSERT_TRUE(rx.Import(SetupLine(5, 0, 3, 0) + Data() + S("MLINK,05: 2 V") + Data() + SetupLine(2, 1, 1, 1) + Data() +
                        S("MLINK,05: 3 A,01: 9 km/h") + Data()));
  const struct {
    int set;
    const char* name;
    const char* value;
  } params[] = {{0, "MLINK06", "V"}, {0, "MLINK02", ""},     {0, "A1Mode", "0"}, {0, "A2Mode", "3"},
                {1, "MLINK06", "A"}, {1, "MLINK02", "km/h"}, {1, "A1Mode", "1"}, {1, "A2Mode", "1"}};
  auto expectParams = [&] {
    ASSERT_EQ(rx.DataSets(0).size(), 2u);
    for (const auto& p : params) EXPECT_EQ(Param(p.set, p.name), p.value) << p.set << " " << p.name;
  };
  expectParams();
  const Bytes file = LogStream_SaveToBytes(*ActiveSession().Stream(0));
  std::string error;
  ASSERT_TRUE(LogStream_LoadFromBytes(ActiveSession().Streams()[0], file, true, ActiveSession().Device(), &error)) << error;
  rx.NewDriver();
  SCOPED_TRACE("saved and loaded");
  expectParams();
}

// Units and modes go only into the data set the recording fills, and only from its own lines:
// a port open without recording, a recording started beside data sets already there, and an older
// data set shown while recording leave every other data set's parameters as they were.
TEST_F(UniLog2, UnitsAndModesGoOnlyIntoTheDataSetTheRecordingFills) {
  RunFilledDataSetCases(
      171,
      [](TQXReceiveHarness& rx) {
        rx.Feed(SetupLine(5, 0, 3, 0) + Data() + S("MLINK,05: 2 V") + Data());
        rx.Feed(SetupLine(2, 1, 1, 1) + Data() + S("MLINK,01: 9 km/h,05: 3 A") + Data());
      },
      {
        {"the port open without recording beside a loaded recording",
         [](TQXReceiveHarness& rx) {
           rx.AsLoaded();
           ActiveSession().State().PortStatus = 1;
           rx.Feed(S("MLINK,05: 7 mA,02: 1 %") + Data() + SetupLine(1, 4, 4, 4) + S("MLINK,03: 2 m"));
         },
         2, 2, {}},
        {"a recording started on the channel that holds them, an M-Link line first",
         [](TQXReceiveHarness& rx) {
           rx.AsLoaded();
           rx.Feed(S("MLINK,05: 7 mA") + Data() + S("MLINK,02: 1 %"));
         },
         3, 2, {{2, "MLINK06", "mA"}, {2, "MLINK03", "%"}, {2, "MLINK02", ""}}},
        {"an older data set shown while the recording goes on",
         [](TQXReceiveHarness& rx) {
           LogStream_DatensatzAnzeigen(rx.session, *ActiveSession().Stream(0), 0, nullptr, nullptr, TDataSetRoles{}, false);
           rx.Feed(S("MLINK,01: 8 km/h") + Data());
         },
         2, 1, {{1, "MLINK06", "A"}, {1, "MLINK02", "km/h"}, {1, "A1Mode", "1"}, {1, "A2Mode", "1"}}},
      });
}

TEST_F(UniLog2, BadInput) {
  Si().Enabled = false;
  TQXReceiveHarness rx(171);
  std::mt19937 rng(171);
  const std::string good = Data() + S("MLINK,99: 1 V,x: 2 A,05") + SetupLine(77, 300, -1, 2) + S("UL2,20x1-05-07,99:99:99.99,x,1");
  for (int i = 0; i < 2000; ++i) {
    std::string chunk = good;
    for (int m = static_cast<int>(rng() % 5); m > 0; --m) chunk[rng() % chunk.size()] = "$*,:- \r\n"[rng() % 8];
    rx.Feed(chunk.substr(rng() % chunk.size()));
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  rx.Reload();
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
}

}  // namespace
