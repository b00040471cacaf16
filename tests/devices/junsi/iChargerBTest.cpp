// iCharger b-series on the real receiver: the "%6d;" counter per model, the two-character
// checksum, status texts and recording, data sets, energy, bulk markers, junk lines.
#include "JunsiTestSupport.h"
#include "iChargerB.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <random>

using namespace junsi;

namespace {

using BSeriesFixture = JunsiFixture;

// A device line of a model with n cells, 100 mAh.
Bytes BLine(int n, int status = 1, char channel = '1') { return junsi_lines::BSeriesLine(n, status, channel); }

}  // namespace

TEST_F(BSeriesFixture, LineGetsItsCounterAndDecodes) {
  TQXReceiveHarness rx(89);
  const Bytes line = BLine(6);
  // Text in front of the "$" is cut off before the counter is added, so the telegram holds the
  // counter and the bare line.
  rx.Feed("junk" + line);
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], "     0;" + line) << "the 106B+ counts its first line from 0";
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 6), "Charging");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Charging");
  const auto drawn = rx.Draw(sets[0]);
  ASSERT_EQ(drawn[0].size(), 15u);
  EXPECT_DOUBLE_EQ(drawn[0][1], 12.0);
  EXPECT_DOUBLE_EQ(drawn[0][3], 1.5);
  EXPECT_NEAR(drawn[0][5], 12.6, 1e-12);
  // 12.6 W lasting 2 s is 12.6 * 2 / 3600 = 0.007 Wh, hence the division by 1800.
  EXPECT_NEAR(drawn[0][6], 12.6 / 1800, 1e-12);
  EXPECT_DOUBLE_EQ(drawn[0][7], 4.0);
  EXPECT_DOUBLE_EQ(drawn[0][13], 25.0);
  EXPECT_DOUBLE_EQ(drawn[0][14], 20.0);
  // A second drawing must start its energy from zero again; a sum carried over from the first
  // would change column 6.
  EXPECT_EQ(rx.Draw(sets[0]), drawn);
}

TEST_F(BSeriesFixture, CounterPerModelAndSplitOnPause) {
  struct Case {
    uint8_t type;
    int cells;
    std::vector<int> gaps;
    std::vector<const char*> counters;
  };
  const Case cases[] = {{90, 10, {0, 8000, 8001, 2000}, {"     2;", "     4;", "     0;", "     2;"}},
                        {99, 8, {0, 8000, 8001}, {"     2;", "     4;", "     0;"}},
                        {89, 6, {0, 8000, 8001}, {"     0;", "     2;", "     0;"}}};
  for (const Case& c : cases) {
    // A new receiver per case starts with no counter and no records. The clock runs on through the
    // cases, which does no harm because the gaps between lines decide.
    TQXReceiveHarness rx(c.type);
    for (int g : c.gaps) {
      host.Advance(g);
      rx.Feed(BLine(c.cells));
    }
    ASSERT_EQ(rx.evaluated.size(), c.counters.size());
    for (size_t i = 0; i < c.counters.size(); ++i)
      EXPECT_EQ(rx.evaluated[i].substr(0, 7), c.counters[i]) << int(c.type) << " " << i;
    // Unlike on the CellLog, the reset splits here: lines before the 8001 ms gap form one set, the
    // line after it opens the second, and type 90's last line joins that one.
    EXPECT_EQ(rx.DataSets(0).size(), 2u) << int(c.type) << ": the pause starts a new data set";
  }
}

TEST_F(BSeriesFixture, ValidityAndRecording) {
  TQXiCharger206b driver;
  IQXTelegramDecoder& d = driver;
  // The decoder is called without a receiver, so the seven-character counter is written by hand.
  const Bytes good = "     2;" + BLine(6);
  EXPECT_TRUE(d.DatenGueltig(good));
  struct Case {
    Bytes telegram;
    bool valid;
  };
  // The last four bytes are the two checksum characters and CR LF, so replacing two at size - 4
  // changes the checksum alone.
  Bytes wrongSum = good;
  wrongSum.replace(wrongSum.size() - 4, 2, "10");
  Bytes hexSum = good;
  hexSum.replace(hexSum.size() - 4, 2, "4F");
  const Case cases[] = {{wrongSum, false},
                        {hexSum, false},
                        {good.substr(0, good.size() - 2) + "\n", false},
                        {"  1000000;" + BLine(6), true},  // a wide counter still reads
                        {"     2;$startbulk;\r\n", false},
                        {"     2;$1;47\r\n", false}};
  for (const Case& c : cases) EXPECT_EQ(d.DatenGueltig(c.telegram), c.valid) << c.telegram;
  // Recording by channel and status.
  struct Rec {
    Bytes line;
    bool log, graphic;
    const char* name;
  };
  // Logging and drawing are decided separately. Status 4 is drawn but not logged, and so is
  // channel 2 even with status 1, which is logged on channel 1. Statuses 6, 7 and 13 are neither.
  // The name follows the status, whatever the channel.
  const Rec recs[] = {{BLine(6, 1), true, true, "Charging"},   {BLine(6, 4), false, true, "waiting"},
                      {BLine(6, 6), false, false, "done"},     {BLine(6, 7), false, false, "error"},
                      {BLine(6, 12), true, true, "Ex-discharging"}, {BLine(6, 1, '2'), false, true, "Charging"},
                      {BLine(6, 13), false, false, "unknown modus"}};
  for (const Rec& r : recs) {
    const Bytes t = "     2;" + r.line;
    EXPECT_EQ(d.IsLogData(t), r.log) << r.line;
    EXPECT_EQ(d.IsGraphicData(t), r.graphic) << r.line;
    std::string name;
    d.DatensatzName(t, name);
    EXPECT_EQ(name, r.name);
  }
}

TEST_F(BSeriesFixture, BulkMarkersHoldTheDisplaysAndAreNeverRecorded) {
  TQXReceiveHarness rx(140);
  rx.Feed("$STARTBULK;1;0\r\n");
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  rx.Feed(BLine(10));
  rx.Feed("$endbulk;1;0\r\n");
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(port.showNewest, 1);
  // Three lines came in, and the measured one between the marks is the one recorded. Holding the
  // displays does not hold back recording.
  EXPECT_EQ(rx.Records(0).size(), 1u);
  // A short end line waits for more; the silent device ends the transfer after 10 s.
  rx.Feed("$startbulk;1;0\r\n");
  rx.Feed("$endbulk\r\n");
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  // The silence is counted from the last bytes received, and exactly 10000 ms is enough to end the
  // transfer.
  host.Advance(10000);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  // The 106B+ knows no markers: an ordinary invalid line.
  TQXReceiveHarness old(89);
  old.Feed("$startbulk;1;0;0;0\r\n");
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
}

// Markers take effect when their line is evaluated: the lines before a start mark in the same
// chunk are shown live, the lines between the marks are held back.
TEST_F(BSeriesFixture, BulkMarkersActInTheOrderOfTheLines) {
  TQXReceiveHarness rx(140);
  std::vector<bool> held;
  // The handler is copied before it is replaced, because the wrapper calls the original; going
  // through rx.rx.Auswertung there would call the wrapper itself without end.
  auto evaluate = rx.rx.Auswertung;
  rx.rx.Auswertung = [&](const Bytes& t, uint8_t mode) {
    held.push_back(ActiveSession().State().AnzeigeUnterdruecken);
    return evaluate(t, mode);
  };
  rx.Feed(BLine(10) + "$startbulk;1;0\r\n" + BLine(10, 2) + BLine(10, 2) + "$endbulk;1;0\r\n" + BLine(10));
  // The flag is read before the original handler runs, yet the start mark already sees true and
  // the end mark already sees false. So the receiver switches the state before it hands the mark
  // on.
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, false, false}));
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(port.showNewest, 1);
  // The four measured lines are recorded, the two held back included; the two marks are not.
  EXPECT_EQ(rx.Records(0).size(), 4u);
}

TEST_F(BSeriesFixture, JunkLinesDoNotStopReception) {
  TQXReceiveHarness rx(115);
  rx.Feed("no dollar here\r\nnor here\r\n" + BLine(6));
  EXPECT_EQ(rx.Records(0).size(), 1u);
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) {
    Bytes junk(rng() % 400, '\0');
    for (auto& c : junk) c = static_cast<char>(rng() & 0xFF);
    rx.Feed(junk);
    ASSERT_LE(rx.Rest().size(), 70000u);
  }
  // The line feed closes an unfinished junk line. Without it the good line could be taken as the
  // continuation of that tail.
  rx.Feed("\n" + BLine(6));
  EXPECT_EQ(rx.Records(0).size(), 2u);
  TQXiCharger1010bPlus driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {"     2;" + BLine(10), "     2;$startbulk\r\n"}, 2000, 13);
}
