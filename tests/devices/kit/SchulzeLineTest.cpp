// The Schulze line routine shared by the next, next II and isl8: the temperature's sign reaches
// the live grid and the recorded value of every charger that reads it.
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "SchulzeLine.h"
#include "Session.h"

#include <string>
#include <vector>

namespace {

struct SchulzeLineFixture : ReportingLogFixture {};

Bytes WithTemperature(Bytes line, const std::string& temp) {
  line.replace(21, 3, temp);
  return line;
}

}  // namespace

TEST_F(SchulzeLineFixture, TemperatureFieldReadsItsSign) {
  const Bytes line = "1:00010:12000:02000:L025\r\n";
  const std::vector<std::pair<std::string, int>> cases = {
      {"-05", -5}, {" -7", -7}, {"--3", -3}, {"-12", -12}, {"0-5", 5}, {"1-2", 12},
      {" --", 0},  {"-x-", 0},  {"- -", 0},  {"042", 42}, {"1x2", 12}, {"abc", 0}};
  for (const auto& [temp, celsius] : cases)
    EXPECT_EQ(ParseSchulzeLine(WithTemperature(line, temp)).Celsius, celsius) << temp;
}

TEST_F(SchulzeLineFixture, MinusFiveDegreesIsShownAndRecordedByEveryCharger) {
  struct Case {
    const char* name;
    uint8_t type;
    Bytes line;    // channel 1, "-05" at columns 22-24
    int liveRow;   // the grid row of the temperature; -1: the live grid shows none
  };
  const std::vector<Case> cases = {
      {"next", 56, "1:00010:12000:02000:L-05\r\n", 7},
      {"next II", 151, "1:00010:12000 02000:L-05\r\n", 7},
      {"isl8", 15, "1:00010 12000 02000:L-05\r\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActiveSession().State().ShownChannel = 0;
    TQXReceiveHarness rx(c.type);
    rx.Feed(c.line);
    if (c.liveRow >= 0) {
      EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, c.liveRow), "-5 °C");
    }
    const auto sets = rx.DataSets(0);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].records.size(), 1u);
    const auto rows = rx.Draw(sets[0]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][6], -5);
  }
}
