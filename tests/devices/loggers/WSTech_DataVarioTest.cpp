// WSTech DataVario family through the real receiver: "$" lines cut at LF (lines without "$"
// dropped, the stream goes on), the form test, the recording decision, the data-set split at start
// lines and gaps, scaling by position and type code, the GPS coordinates, and bad input.
#include "../controlled/FakeClockFixture.h"
#include "Framing.h"
#include "WSTech_DataVario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A channel-1 line with status, time and measurements 1..13.
Bytes Line(int status, const std::string& time, const std::vector<std::string>& m, char channel = '1',
           const std::string& sum = "0") {
  Bytes l = std::string("$") + channel + ";" + std::to_string(status) + ";" + time;
  for (const auto& v : m) l += ";" + v;
  return l + ";" + sum + "\r\n";
}
std::vector<std::string> M(const std::string& m3 = "123", const std::string& m8 = "8123456") {
  return {"12000", "456", m3, "1500", "20", "1013", "55", m8, "48123456", "500", "30", "250", "7"};
}

using DataVario = FakeClockFixture;

TEST_F(DataVario, ScalingByPositionAndType) {
  struct Case {
    uint8_t type;
    double m2, m3, m7;
  } cases[] = {{107, 456, 123, 55}, {108, 45.6, 123, 55}, {132, 45.6, 12.3, 5.5}};
  for (const Case& c : cases) {
    TQXReceiveHarness rx(c.type);
    EXPECT_EQ(rx.Device().ClusterSize, -8);
    rx.Feed(Line(1, "10", M()));
    const auto rows = rx.Draw(rx.DataSets(0).at(0));
    ASSERT_EQ(rows.size(), 1u) << int(c.type);
    EXPECT_DOUBLE_EQ(rows[0][0], 10);
    EXPECT_DOUBLE_EQ(rows[0][1], 12.0);
    EXPECT_DOUBLE_EQ(rows[0][2], c.m2) << int(c.type);
    EXPECT_DOUBLE_EQ(rows[0][3], c.m3) << int(c.type);
    EXPECT_DOUBLE_EQ(rows[0][4], 1.5);
    EXPECT_DOUBLE_EQ(rows[0][7], c.m7) << int(c.type);
    EXPECT_NEAR(rows[0][8], 8.20576, 1e-9);
    EXPECT_NEAR(rows[0][9], 48.20576, 1e-9);
    EXPECT_DOUBLE_EQ(rows[0][12], 5.0);
  }
  EXPECT_EQ(TQXReceiveHarness(107).Device().Constants.GPSSeriesIndex[3], 10);
}

// The big digits show values 1 to 3; a value the line leaves empty keeps its digit's last text,
// also while the texts of the line before are not made yet. Grid rows show the device file's
// names and units beside numbers without trailing zeros; an empty value shows nothing there.
TEST_F(DataVario, BigDigitsKeepTheTextOfAnEmptyValue) {
  TQXReceiveHarness rx(107);
  LiveDisplays& live = rx.Live();
  rx.Feed(Line(1, "10", M()));
  auto m = M();
  m[0] = "13000";
  m[1] = "";
  m[3] = "-1250";
  rx.Feed(Line(1, "11,5", m));
  EXPECT_EQ(live.LCDText(1).Text, "13.000");
  EXPECT_EQ(live.LCDText(2).Text, "456.000");
  EXPECT_EQ(live.LCDText(3).Text, "123.000");
  const TStringGrid& g = live.LiveDatenGrid;
  const std::vector<std::vector<std::string>> rows = {{"Zeit", " 11.5"},    {"Spannung", "13 V"},
                                                      {"Höhe", ""},         {"Steigen", "123 m/s"},
                                                      {"Strom", "-1.25 A"}, {"Temperatur", "20 °C"}};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g.Row(r), rows[static_cast<size_t>(r)]) << r;
}

TEST_F(DataVario, LinesStartLinesAndSets) {
  TQXReceiveHarness rx(107);
  // Two lines in one chunk come out whole; a line without "$" is dropped and the next still comes.
  rx.Feed(Line(1, "1", M()) + Line(1, "2", M()) + "garbage without dollar\r\n" + Line(1, "3", M()));
  ASSERT_EQ(rx.evaluated.size(), 3u);
  EXPECT_EQ(rx.evaluated[1], Line(1, "2", M()));
  rx.Feed("$1;Start\r\n");
  rx.Feed(Line(1, "1", M()));
  rx.Feed(Line(1, "0,5", M()));               // time going back: new set
  rx.Feed(Line(1, "1", M(), '2'));            // channel 2: valid, not recorded
  rx.Feed(Line(1, "2", M(), '1', "5"));       // checksum field "5": invalid
  EXPECT_FALSE(rx.Decoder().DatenGueltig(Line(1, "2", M(), '1', "5")));
  EXPECT_TRUE(rx.Decoder().DatenGueltig(Line(1, "1", M(), '2')));
  EXPECT_FALSE(rx.Decoder().IsLogData(Line(1, "1", M(), '2')));
  EXPECT_FALSE(rx.Decoder().IsLogData(Line(0, "1", M())));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].records.size(), 3u);
  EXPECT_EQ(sets[1].records.size(), 2u);  // the start line and the line behind it
  EXPECT_EQ(sets[1].name, "Logging");
  EXPECT_EQ(rx.Draw(sets[1]).size(), 1u);  // the start line is not drawn
}

TEST_F(DataVario, BadInput) {
  Si().Enabled = false;
  TQXReceiveHarness rx(132);
  std::mt19937 rng(132);
  const Bytes good = Line(1, "1", M()) + "$1;Start\r\n" + Line(1, "x", {"", "", "9999999999999999999999"});
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk = good;
    for (int m = static_cast<int>(rng() % 5); m > 0; --m) chunk[rng() % chunk.size()] = "$;\r\n0-x"[rng() % 7];
    if (i % 97 == 0) chunk = Bytes(3000, 'x') + "\n";
    rx.Feed(chunk.substr(rng() % chunk.size()));
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  rx.Reload();
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
}

}  // namespace
