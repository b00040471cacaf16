// GMVIS Commander: counter and current put around the frame, the current text, validity, data
// sets, the direction kept per data set, separate live and fill charge sums, bad bytes.
#include "DatasetDisplay.h"
#include "GmVisCommander.h"
#include "HostServices.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"
#include "Session.h"

#include <gtest/gtest.h>

namespace {

using namespace meters;

using GmVisFixture = MeterFixture;

}  // namespace

// The text is five characters wide, padded with blanks on the left. Digits are cut, not rounded
// (12.3456 gives "12.34"), and values outside the range go to its ends: 150 becomes "100.0", while
// 0.0005, -1 and NaN become "0.001".
TEST_F(GmVisFixture, CurrentText) {
  const std::vector<std::pair<double, std::string>> cases = {
      {2.5, "  2.5"}, {12.3456, "12.34"}, {100, "  100"}, {0.0005, "0.001"}, {150, "100.0"}, {-1, "0.001"},
      {std::nan(""), "0.001"}};
  for (const auto& [amp, text] : cases) EXPECT_EQ(GmVisAmpText(amp), text) << amp;
  // The separator is a global setting, so it is put back below; otherwise later tests in the same
  // process would format with a comma.
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(GmVisAmpText(12.3456), "12,34");
  FormatSettings().DecimalSeparator = '.';
}

TEST_F(GmVisFixture, FramesDecodesAndSplits) {
  TQXReceiveHarness rx(26);
  auto& d = rx.Driver<TQXGmVisCommander>();
  // The frame carries the voltage but no current, so the value set here is what gets appended to
  // each frame that follows.
  d.AmpWert = 2.5;
  rx.Feed(GmvisFrame(0x04B0));
  host.Advance(1000);
  rx.Feed(GmvisFrame(0x04B0));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  // The counter takes six characters in front and the current five behind. 04B0h = 1200 is shown
  // as 12.000 V.
  EXPECT_EQ(rx.evaluated[0], "     1;" + GmvisFrame(0x04B0) + ";  2.5");
  EXPECT_EQ(rx.evaluated[1].substr(0, 6), "     2");
  EXPECT_EQ(rx.Live().LCDText(1).Text, "12.000 V");
  EXPECT_EQ(rx.Live().LCDText(2).Text, "+2.500 A");
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[1][1], 12.0);
  EXPECT_DOUBLE_EQ(rows[1][2], 2.5);
  // 2.5 A for one second is 2.5 / 3.6 = 0.694 mAh, and two records make 1.389 mAh.
  EXPECT_NEAR(rows[1][3], 2 * 2.5 / 3.6, 1e-12);
  EXPECT_DOUBLE_EQ(rows[1][4], 30);
  EXPECT_EQ(rx.Draw(rx.DataSets(0)[0]), rows);  // the fill sum restarts with the set
  EXPECT_NEAR(d.LiveCharge, 2 * 2.5 / 3.6, 1e-12);  // the live sum is its own

  // A pause of 3 s: counter 1, new data set, live charge from 0.
  host.Advance(3000);
  rx.Feed(GmvisFrame(0x04B0));
  EXPECT_EQ(rx.evaluated.back().substr(0, 6), "     1");
  EXPECT_EQ(rx.DataSets(0).size(), 2u);
  EXPECT_NEAR(d.LiveCharge, 2.5 / 3.6, 1e-12);

  struct Step {
    int time;
    uint32_t k;
    bool expected;
  };
  TQXGmVisCommander driver;
  IQXTelegramDecoder& g = driver;
  EXPECT_TRUE(g.DatensatzAenderung(MakeStoredRecord("     4;" + GmvisFrame(1) + ";  2.5", 0, 5), true));
  // The driver compares each record with the one before, so the order of the steps matters. Record
  // number 9 after 6 splits although the time runs on; times 3 after 7 and 1 after 3 split
  // although the record numbers are consecutive.
  for (const Step s : {Step{5, 6, false}, Step{6, 9, true}, Step{7, 10, false}, Step{3, 11, true}, Step{1, 12, true}})
    EXPECT_EQ(g.DatensatzAenderung(MakeStoredRecord(Format("%6d", {s.time}) + ";" + GmvisFrame(1) + ";  2.5", 0, s.k), false),
              s.expected)
        << s.k;
  EXPECT_FALSE(g.DatenGueltig("     1;" + Bytes(3, 'x') + ";  2.5"));
  // The current field is one blank short here, and a telegram of the wrong length is not recorded.
  EXPECT_FALSE(g.IsLogData("     1;" + GmvisFrame(1) + "; 2.5"));
}

TEST_F(GmVisFixture, DirectionKeptPerDataSet) {
  TQXReceiveHarness rx(26);
  auto& d = rx.Driver<TQXGmVisCommander>();
  rx.Feed(GmvisFrame(0x04B0));
  host.Advance(3000);
  // Switched after the pause and before the next frame, so the new data set starts with the new
  // direction while the first one has already stored "Laden".
  d.Laden = false;
  rx.Feed(GmvisFrame(0x04B0));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "Laden");
  EXPECT_EQ(sets[1].name, "Entladen");
  TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  std::string dir;
  ASSERT_TRUE(StringListValue(s.DataSet[0]->Parameters, TQXGmVisCommander::kDirectionParam, dir));
  EXPECT_EQ(dir, "Laden");
  // Drawn later with the radio button on "Entladen", the first set keeps its "+".
  auto drawFirst = [&] {
    // While this scope lives, set 0 counts as the one being worked on, which lets the driver find
    // that set's parameters instead of using the radio button.
    const TQXDataSetInWorkScope w(s, 0);
    LiveDisplays live;
    TQXValues v{};
    d.KonvertierenGeratedaten(false, true, sets[0].records[0], 0, 1, 1000, live, v);
    return live.FloatPanel.Text;
  };
  // AmpWert was left alone in this test and comes out as the lowest current, 0.001 A. One second
  // of it is about 0.0003 mAh, shown as 0.
  EXPECT_EQ(drawFirst(), "12.000 V\r\n+0.001 A\r\n+0 mAh");
  // A set without the parameter follows the radio button.
  s.DataSet[0]->Parameters.clear();
  EXPECT_EQ(drawFirst(), "12.000 V\r\n-0.001 A\r\n-0 mAh");
}

TEST_F(GmVisFixture, BadBytesNeverCrash) {
  TQXGmVisCommander driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {"     1;" + GmvisFrame(0x04B0) + ";  2.5", "    12;" + GmvisFrame(0xFFFF) + ";100.0"}, 4000, 13);
  TQXReceiveHarness rx(26);
  std::mt19937 rng(1);
  for (int i = 0; i < 300; ++i) {
    Bytes junk(rng() % 40, '\0');
    for (auto& ch : junk) ch = static_cast<char>(rng() & 0xFF);
    rx.Feed(junk);
    // Random pauses of 0 to 2999 ms mix the timing of the chunks as well as their content.
    host.Advance(static_cast<int>(rng() % 3000));
  }
  // Whatever came in, nothing may stay behind in the receive queue, or rubbish would be glued to
  // the next frame.
  EXPECT_TRUE(rx.Rest().empty());
}
