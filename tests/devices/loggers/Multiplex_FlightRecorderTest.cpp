// Multiplex FlightRecorder through the real receiver: "$" lines, the setup lines that start a data
// set and name the sensors in it, data lines with decimal comma, GGA positions in degrees with the
// hemisphere's sign, and bad input.
#include "../controlled/FakeClockFixture.h"
#include "DatasetDisplay.h"
#include "FilledDataSetCases.h"
#include "LogStream.h"
#include "Multiplex_FlightRecorder.h"

#include "Framing.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

const char* kGga = "$GPGGA,123519,4807.038,S,01131.000,W,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

using FlightRecorder = FakeClockFixture;

TEST_F(FlightRecorder, SetupNamesDataAndPositions) {
  TQXReceiveHarness rx(174);
  rx.Feed("$D;1,0;1;2;3;\r\n");
  rx.Feed("$SETUP1;a;b\r\n$SETUP2;x;Temp;Speed;\r\n$D;12,5;3,3;;4,0;\r\n");
  rx.Feed(kGga);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].name, "FlightRecorder Log ");
  // The names went into the set being filled, not the one before.
  EXPECT_EQ(Param(1, "MLINK01"), "Temp");
  EXPECT_EQ(Param(1, "MLINK02"), "Speed");
  EXPECT_EQ(Param(0, "MLINK01"), "");
  const auto rows = rx.Draw(sets[1]);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0][0], 12.5);
  EXPECT_DOUBLE_EQ(rows[0][1], 3.3);
  EXPECT_TRUE(std::isnan(rows[0][2]));
  EXPECT_DOUBLE_EQ(rows[0][3], 4.0);
  EXPECT_TRUE(std::isnan(rows[0][17]));
  EXPECT_NEAR(rows[1][17], -48.1173, 1e-6);
  EXPECT_NEAR(rows[1][18], -11.516667, 1e-6);
  EXPECT_DOUBLE_EQ(rows[1][19], 545.4);
  EXPECT_DOUBLE_EQ(rows[1][0], 12.5);  // the time of the data line before
  EXPECT_EQ(rx.Device().Constants.GPSSeriesIndex[3], 18);
  TQXDataInfo info;
  {
    TQXDataSetInWorkScope scope(*ActiveSession().Stream(0), 1);
    rx.Decoder().DataLabels(info, Bytes(), 0);
  }
  EXPECT_EQ(info.WertVorgaben[2].Name, "1 MLink [Speed]");
  EXPECT_EQ(info.WertVorgaben[3].Name, "N/A");
}

// A second recording imported into the channel names its sensors in its own data set; the data
// set of the first keeps its names.
TEST_F(FlightRecorder, AnImportWritesNoDataSetThatWasThereBefore) {
  TQXReceiveHarness rx(174);
  ASSERT_TRUE(rx.Import("$SETUP1;a;b\r\n$SETUP2;x;Temp;Speed;\r\n$D;1,0;3,3;4,0;\r\n"));
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  ASSERT_TRUE(rx.Import("$SETUP1;a;b\r\n$SETUP2;x;Strom;\r\n$D;1,0;2,5;\r\n"));
  ASSERT_EQ(rx.DataSets(0).size(), 2u);
  EXPECT_EQ(Param(0, "MLINK01"), "Temp");
  EXPECT_EQ(Param(0, "MLINK02"), "Speed");
  EXPECT_EQ(Param(1, "MLINK01"), "Strom");
  EXPECT_EQ(Param(1, "MLINK02"), "");
}

// One file with two flights imported: each data set is named by the setup lines before its own
// records (the data sets are made at the import's end), also after a save and a load.
TEST_F(FlightRecorder, AFileWithTwoFlightsNamesEachDataSetByItsOwnSetup) {
  TQXReceiveHarness rx(174);
  ASSERT_TRUE(rx.Import("$SETUP1;a;b\r\n$SETUP2;x;Temp;Speed;\r\n$D;1,0;3,3;4,0;\r\n$D;2,0;3,4;4,1;\r\n"
                        "$SETUP1;a;b\r\n$SETUP2;x;Strom;\r\n$D;1,0;2,5;\r\n$D;2,0;2,6;\r\n"));
  const struct {
    int set;
    const char* name;
    const char* value;
  } params[] = {{0, "MLINK01", "Temp"}, {0, "MLINK02", "Speed"}, {1, "MLINK01", "Strom"}, {1, "MLINK02", ""}};
  auto expectParams = [&] {
    ASSERT_EQ(rx.DataSets(0).size(), 2u);
    for (const auto& p : params) EXPECT_EQ(Param(p.set, p.name), p.value) << p.set << " " << p.name;
    TQXDataInfo info;
    const TQXDataSetInWorkScope scope(*ActiveSession().Stream(0), 0);
    rx.Decoder().DataLabels(info, Bytes(), 0);
    EXPECT_EQ(info.WertVorgaben[1].Name, "0 MLink [Temp]");
  };
  expectParams();
  const Bytes file = LogStream_SaveToBytes(*ActiveSession().Stream(0));
  std::string error;
  ASSERT_TRUE(LogStream_LoadFromBytes(ActiveSession().Streams()[0], file, true, ActiveSession().Device(), &error)) << error;
  rx.NewDriver();
  SCOPED_TRACE("saved and loaded");
  expectParams();
}

// Sensor names go only into the data set the recording fills, and only from its own lines: a port
// open without recording, a recording started beside data sets already there, and an older data
// set shown while recording leave every other data set's names as they were.
TEST_F(FlightRecorder, NamesGoOnlyIntoTheDataSetTheRecordingFills) {
  RunFilledDataSetCases(
      174,
      [](TQXReceiveHarness& rx) {
        rx.Feed("$SETUP1;a;b\r\n$SETUP2;x;Temp;Speed;\r\n$D;1,0;3,3;4,0;\r\n");
        rx.Feed("$SETUP1;a;b\r\n$SETUP2;x;Strom;\r\n$D;2,0;2,5;\r\n");
        ASSERT_EQ(Param(0, "MLINK02"), "Speed");
        ASSERT_EQ(Param(1, "MLINK01"), "Strom");
      },
      {
        {"the port open without recording beside a loaded recording",
         [](TQXReceiveHarness& rx) {
           rx.AsLoaded();
           ActiveSession().State().PortStatus = 1;
           rx.Feed("$SETUP2;x;Volt;Hoehe;\r\n$D;1,0;2,0;3,0;\r\n$SETUP1;a\r\n$SETUP2;x;Drehzahl;\r\n");
         },
         2, 2, {}},
        {"a recording started on the channel that holds them, names first",
         [](TQXReceiveHarness& rx) {
           rx.AsLoaded();
           rx.Feed("$SETUP2;x;Volt;\r\n$D;1,0;2,0;\r\n");
         },
         3, 2, {{2, "MLINK01", "Volt"}, {2, "MLINK02", ""}}},
        {"an older data set shown while the recording goes on",
         [](TQXReceiveHarness& rx) {
           LogStream_DatensatzAnzeigen(rx.session, *ActiveSession().Stream(0), 0, nullptr, nullptr, TDataSetRoles{}, false);
           rx.Feed("$SETUP2;x;Volt;\r\n$D;3,0;2,0;\r\n");
         },
         2, 1, {{1, "MLINK01", "Volt"}, {1, "MLINK02", ""}}},
      });
}

TEST_F(FlightRecorder, BadInput) {
  Si().Enabled = false;
  TQXReceiveHarness rx(174);
  std::mt19937 rng(174);
  const std::string good = std::string("$SETUP1\r\n$SETUP2;;\r\n$D;x;1,2,3;;;;;;;;;;;;;;;;;;;;;9;\r\n") + kGga + "junk\r\n";
  for (int i = 0; i < 2000; ++i) {
    std::string chunk = good;
    for (int m = static_cast<int>(rng() % 5); m > 0; --m) chunk[rng() % chunk.size()] = "$;,\r\n0"[rng() % 6];
    rx.Feed(chunk.substr(rng() % chunk.size()));
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  rx.Reload();
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
}

}  // namespace
