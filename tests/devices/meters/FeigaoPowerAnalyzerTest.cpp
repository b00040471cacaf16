// Feigao Power Analyzer: block sorting, validity, the receive queue cleared after each chunk, the
// interval kept per data set and the time axis drawn from it, the request timer, bad bytes.
#include "DatasetDisplay.h"
#include "FeigaoPowerAnalyzer.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"
#include "Session.h"

#include <gtest/gtest.h>

namespace {

using namespace meters;

using FeigaoFixture = MeterFixture;

}  // namespace

TEST_F(FeigaoFixture, BlocksAreSorted) {
  EXPECT_EQ(BloeckeSortieren(FeigaoBlock('m') + FeigaoBlock('n') + FeigaoBlock('o') + FeigaoBlock('g') + FeigaoBlock('h') + FeigaoBlock('i')), FeigaoSorted());
  // Two "g" blocks and no "o": the first "g" stays, "o" gets its placeholder.
  const Bytes out = BloeckeSortieren(FeigaoBlock('g', '1') + FeigaoBlock('g', '2') + FeigaoBlock('h') + FeigaoBlock('i') + FeigaoBlock('m') +
                                     FeigaoBlock('n'));
  EXPECT_EQ(out.substr(0, 12), FeigaoBlock('g', '1'));
  EXPECT_EQ(StrToHex(out.substr(60)), "16FFFFFFFFFF6FFFFFFFFF17");
  // 66 bytes: six blocks, the last one short and dropped.
  const Bytes cut = (FeigaoBlock('g') + FeigaoBlock('h') + FeigaoBlock('i') + FeigaoBlock('m') + FeigaoBlock('n') + FeigaoBlock('o')).substr(0, 66);
  EXPECT_EQ(BloeckeSortieren(cut).substr(60), BloeckeSortieren("").substr(60));
  EXPECT_EQ(BloeckeSortieren(cut).size(), 72u);
  // 78 bytes round to 6 (6.5 to even), 90 to 8 (7.5 to even).
  EXPECT_EQ(BloeckeSortieren(FeigaoSorted() + "123456").substr(0, 72), FeigaoSorted());
  EXPECT_EQ(DigitsOf("2000 ms"), 2000);
  EXPECT_EQ(DigitsOf("ms"), 0);
}

TEST_F(FeigaoFixture, ValidityAndRecording) {
  TQXFeigaoPowerAnalyzer driver;
  IQXTelegramDecoder& d = driver;
  EXPECT_TRUE(d.DatenGueltig(FeigaoSorted()));
  EXPECT_TRUE(d.IsLogData(FeigaoSorted()));
  // A placeholder has no 16h 08h head: the telegram is refused.
  const Bytes gap = BloeckeSortieren(FeigaoBlock('g') + FeigaoBlock('h') + FeigaoBlock('i') + FeigaoBlock('m') + FeigaoBlock('n'));
  EXPECT_FALSE(d.DatenGueltig(gap));
  EXPECT_TRUE(d.IsLogData(gap));
  EXPECT_FALSE(d.DatenGueltig(FeigaoSorted().substr(0, 71)));
  std::string name;
  d.DatensatzName(FeigaoSorted(), name);
  EXPECT_EQ(name, "Datensatz ?");
}

TEST_F(FeigaoFixture, FramingSortsAndClearsTheQueue) {
  TQXReceiveHarness rx(29);
  rx.Feed(FeigaoBlock('m') + FeigaoBlock('n') + FeigaoBlock('o') + FeigaoBlock('g') + FeigaoBlock('h') + FeigaoBlock('i'));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], FeigaoSorted());
  EXPECT_EQ(rx.serial.clears, 1);
  EXPECT_EQ(rx.Records(0).size(), 1u);
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 0), StrToHex(FeigaoBlock('g')));
}

TEST_F(FeigaoFixture, IntervalKeptPerDataSet) {
  TQXReceiveHarness rx(29);
  auto& d = rx.Driver<TQXFeigaoPowerAnalyzer>();
  d.SpeedText = "2000 ms";
  for (int i = 0; i < 15; ++i) rx.Feed(FeigaoSorted());
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  std::string speed;
  ASSERT_TRUE(StringListValue(s.DataSet[0]->Parameters, "MeasureSpeed", speed));
  EXPECT_EQ(speed, "2000 ms");
  d.SpeedText = "500 ms";  // the toolbox changed since: the set keeps its own
  std::vector<DrawnRow> rows;
  {
    const TQXDataSetInWorkScope w(s, 0);
    rows = rx.Draw(sets[0]);
  }
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_DOUBLE_EQ(rows[14][0], 30.0);  // counter 15 at 30 s
  EXPECT_TRUE(std::isnan(rows[14][1]));  // the block values get no points
  // A set without the parameter is drawn with 1000 ms.
  s.DataSet[0]->Parameters.clear();
  {
    const TQXDataSetInWorkScope w(s, 0);
    rows = rx.Draw(sets[0]);
  }
  EXPECT_DOUBLE_EQ(rows[14][0], 15.0);
  // The interval is written once, when the set starts: the set keeps what it had.
  s.DataSet[0]->Parameters.push_back("MeasureSpeed=5000 ms");
  rx.Feed(FeigaoSorted());
  ASSERT_TRUE(StringListValue(s.DataSet[0]->Parameters, "MeasureSpeed", speed));
  EXPECT_EQ(speed, "5000 ms");
}

TEST_F(FeigaoFixture, RequestTimerFollowsThePort) {
  struct Sink : IFeigaoSink {
    std::vector<bool> states;
    void SpeedEnabled(bool on) override { states.push_back(on); }
  } sink;
  TQXFeigaoPowerAnalyzer d;
  d.SetSink(&sink);
  d.SpeedText = "5000 ms";
  NullSerial port;
  d.DatenAnfordernStarten(port);
  EXPECT_TRUE(d.Timer_DatenAnfordern().Enabled());
  EXPECT_EQ(d.Timer_DatenAnfordern().Interval(), 5000);
  host.Advance(12000);  // ticks ask for nothing
  d.DeviceCleanupOnClose(port);
  EXPECT_FALSE(d.Timer_DatenAnfordern().Enabled());
  EXPECT_EQ(sink.states, (std::vector<bool>{false, true}));
}

TEST_F(FeigaoFixture, BadBytesNeverCrash) {
  TQXFeigaoPowerAnalyzer driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {FeigaoSorted()}, 3000, 17);
  TQXReceiveHarness rx(29);
  std::mt19937 rng(2);
  for (int i = 0; i < 300; ++i) {
    Bytes junk(rng() % 200, '\0');
    for (auto& ch : junk) ch = static_cast<char>(rng() & 0xFF);
    rx.Feed(junk);
  }
  for (const Bytes& t : rx.evaluated) EXPECT_EQ(t.size(), 72u);
}
