// Test logger: decoding, the same power in chart and grid, options kept in the data set drawn,
// cells below 1, the mode digit deciding the recording, data sets, bad bytes.
#include "DatasetDisplay.h"
#include "HostServices.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"
#include "Session.h"
#include "Testformat_Logger.h"

#include <gtest/gtest.h>

namespace {

using namespace meters;

using LoggerFixture = MeterFixture;

}  // namespace

// Runs lines of the test logger through the driver, first one by one and then through the receive
// harness and the session's stored data sets. Current offset, number of cells and inversion come
// from the driver's Options or from the parameters of the data set being drawn, and they change
// the decoded values but not the line itself. The tests cover both ways, the rules for recording
// and splitting, and damaged lines.
TEST_F(LoggerFixture, DecodesTheLine) {
  TQXTestLogger d;
  d.Options.AnzahlZellen = 3;
  const Bytes t = TestLoggerLine(120, 12345, 1500, 250);
  ASSERT_EQ(t.size(), 48u);
  EXPECT_TRUE(d.DatenGueltig(t));
  LiveDisplays live;
  TQXValues v{};
  d.KonvertierenGeratedaten(true, true, t, 1, 1, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[1].Value, 12.345);
  EXPECT_DOUBLE_EQ(v[2].Value, 1.5);
  EXPECT_DOUBLE_EQ(v[3].Value, 250);
  EXPECT_DOUBLE_EQ(v[4].Value, 12.345 * 1.5);
  EXPECT_DOUBLE_EQ(v[6].Value, 7);
  EXPECT_DOUBLE_EQ(v[7].Value, -12.3);
  EXPECT_DOUBLE_EQ(v[8].Value, 12.345 / 3);
  // The display puts a minus before a discharge current, while the decoded value stays positive.
  EXPECT_EQ(live.LCDText(2).Text, "-1.500 A");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 5), "Entladen (Kürzel: 1)");
  std::string name;
  d.DatensatzName(t, name);
  EXPECT_EQ(name, "Entladen");

  // Offset and inversion change the current; chart and grid keep the power of the current as sent.
  d.Options = {0.5, 0, true};
  d.KonvertierenGeratedaten(true, true, TestLoggerLine(1, 10000, 1000, 0), 1, 1, 1000, live, v);
  // The offset is added before the sign is turned: 1.0 + 0.5 = 1.5, then -1.5. The other order
  // would give -0.5.
  EXPECT_DOUBLE_EQ(v[2].Value, -1.5);
  EXPECT_DOUBLE_EQ(v[4].Value, 10.0);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 4), "10 W");
  EXPECT_DOUBLE_EQ(v[8].Value, 10.0);  // no cells counts as one

  EXPECT_FALSE(d.DatenGueltig(t.substr(0, 47)));
  EXPECT_FALSE(d.IsLogData(TestLoggerLine(1, 1, 1, 1, 'x')));
  EXPECT_FALSE(d.IsLogData(TestLoggerLine(1, 1, 1, 1, '3')));
  EXPECT_TRUE(d.IsLogData(TestLoggerLine(1, 1, 1, 1, '2', '2')));
  ActiveSession().State().ShownChannel = 1;
  // The text is emptied first, so finding it empty afterwards shows that the call did not write to
  // this display.
  live.LCDText(2).Text.clear();
  d.KonvertierenGeratedaten(true, false, t, -1, 1, 1000, live, v);
  EXPECT_EQ(live.LCDText(2).Text, "");
}

TEST_F(LoggerFixture, DataSetsAndOptionsPerSet) {
  TQXTestLogger driver;
  IQXTelegramDecoder& d = driver;
  struct Step {
    Bytes t;
    uint32_t k;
    bool first, expected;
  };
  // A counter step of 2 (10 to 12) keeps the set, a step of 3 (12 to 15) splits it. With the
  // counter running on by 1, a gap of 3 s (123 to 126) splits too, and so does a time that goes
  // back from 126 to 0.
  for (const Step& s : {Step{TestLoggerLine(120, 1, 1, 1), 10, true, true}, Step{TestLoggerLine(121, 1, 1, 1), 12, false, false},
                        Step{TestLoggerLine(122, 1, 1, 1), 15, false, true}, Step{TestLoggerLine(123, 1, 1, 1), 16, false, false},
                        Step{TestLoggerLine(126, 1, 1, 1), 17, false, true}, Step{TestLoggerLine(0, 1, 1, 1), 18, false, true},
                        Step{TestLoggerLine(1, 1, 1, 1, '1', '2'), 30, false, false}})
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(s.t, 0, s.k), s.first), s.expected) << s.k;

  TQXReceiveHarness rx(32);
  rx.Feed(TestLoggerLine(1, 12000, 1000, 0));
  rx.Feed(TestLoggerLine(2, 12000, 1000, 1));
  TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  ASSERT_EQ(s.DataSetCount(), 1);
  // Options are stored as text with a decimal comma, and -1 stands for a switched-on option.
  StringListSetValue(s.DataSet[0]->Parameters, "StromOffset", "0,5");
  StringListSetValue(s.DataSet[0]->Parameters, "AnzahlZellen", "4");
  StringListSetValue(s.DataSet[0]->Parameters, "StromInvertieren", "-1");
  const auto sets = rx.DataSets(0);
  std::vector<DrawnRow> rows, again;
  {
    // The scope names data set 0 as the one in work and has to last through both drawings, as its
    // parameters supply the options.
    const TQXDataSetInWorkScope w(s, 0);
    rows = rx.Draw(sets[0]);
    again = rx.Draw(sets[0]);
  }
  EXPECT_DOUBLE_EQ(rows[1][2], -1.5);
  // 12 V over the 4 cells of the data set gives 3 V per cell.
  EXPECT_DOUBLE_EQ(rows[1][8], 3.0);
  EXPECT_EQ(rows, again);
  // A line with a mode character that is no digit is shown, not recorded.
  rx.Feed(TestLoggerLine(3, 12000, 1000, 1, 'x'));
  EXPECT_EQ(rx.Records(0).size(), 2u);
}

TEST_F(LoggerFixture, BadBytesNeverCrash) {
  TQXTestLogger driver;
  IQXTelegramDecoder& d = driver;
  // The second starting line has its number fields filled with nines and a letter in front of the
  // last text, so the changes also begin from extreme values.
  FuzzDriver(d, {TestLoggerLine(120, 12345, 1500, 250), TestLoggerLine(1, 99999, 99999, 999999, '0', '1', "x9999")}, 4000, 31);
}
