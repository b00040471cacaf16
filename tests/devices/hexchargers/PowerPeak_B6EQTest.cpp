// PowerPeak B6EQ BID through the real receiver: validity, modes and programs (live and name
// tables differ), data sets, temperature, energy, measuring pause, bad input.
#include "PowerPeak_B6EQ.h"
#include "HexChargerTestSupport.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "RecordTrailer.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

namespace {

// Builds one telegram as hex text. The first number in each Put is a character position, the text
// its hex digits: 2EE0 is 12000 and shows as 12.000 V, 03E8 is 1000 and draws as 1.0 A, 04D2 is
// 1234 mAh, 00FA is 250 and shows as 25.00. Sign 01 is plus and 00 minus; unit 00 is °C and 01 is
// F.
Bytes B6(const char* mode, const char* program, const char* sign = "01", const char* unit = "00",
         const char* ampere = "03E8") {
  HexTele x(TQXPowerPeak_B6EQ::kLength);
  x.Put(4, "2EE0").Put(8, mode).Put(10, program).Put(12, "2EE0").Put(16, ampere).Put(20, "04D2");
  x.Put(24, "00FA").Put(28, sign).Put(30, unit).Put(32, "0FA0").Put(36, "0FA0");
  return x.t;
}

struct B6EQ : HexChargerFixture {
  // The base fixture is set up first; then the state that outlives a single driver is cleared, so
  // energy or counters of one test can't leak into the next.
  void SetUp() override {
    HexChargerFixture::SetUp();
    ResetLastingState<TQXB6EQState>();
  }
};

}  // namespace

TEST_F(B6EQ, ModesProgramsAndNames) {
  // modeText and programText are what the live grid shows, name is what a stored data set is
  // called. In modes 04 and 05 the program field is read as the reason for the finish or the
  // error. Program 07 has no text, so its name stays "Entladen " with the trailing space.
  struct Case {
    const char *mode, *program, *modeText, *programText, *name;
    bool recorded;
  };
  const Case cases[] = {
      {"01", "00", "Charge mode", "(Automatic charge)", "Laden (Automatic charge)", true},
      {"01", "02", "Charge mode", "(cc-cv charge)", "Laden (Linear charge)", true},
      {"02", "01", "Discharge mode", "(Linear discharge)", "Entladen (Normal discharge)", true},
      {"02", "07", "Discharge mode", "", "Entladen ", true},
      {"04", "03", "Current mode finished", "temperature finish", "", false},
      {"05", "0D", "Error mode", "temperature sensor error (or battery temp too high)", "", false},
      {"03", "00", "Delay time (between discharge and charge)", "", "", false},
  };
  for (const Case& c : cases) {
    // A new receiver for each case, so the record count starts at zero and shows whether this one
    // telegram was recorded.
    TQXReceiveHarness rx(131);
    rx.Feed(B6(c.mode, c.program));
    EXPECT_EQ(GridValue(rx, "Modus"), c.modeText) << c.mode << c.program;
    EXPECT_EQ(GridValue(rx, "Status"), c.programText);
    EXPECT_EQ(rx.Records(0).size(), c.recorded ? 1u : 0u);
    std::string name;
    // The name is taken from a record made by hand, so it can also be checked for the modes the
    // receiver does not record.
    rx.Decoder().DatensatzName(MakeStoredRecord(B6(c.mode, c.program), 0, 1), name);
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(B6EQ, TemperatureEnergyAndLiveGrid) {
  TQXReceiveHarness rx(131);
  rx.Feed(B6("01", "00", "01", "00"));
  EXPECT_EQ(GridValue(rx, "Temperatur"), "25.00 °C");
  rx.Feed(B6("01", "00", "00", "01"));
  EXPECT_EQ(GridValue(rx, "Temperatur"), "-25.00 F");
  EXPECT_EQ(GridValue(rx, "Ladung"), "  1234 mAh");
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 16);
  rx.Feed(B6("01", "00"));
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[0].size(), 14u);
  EXPECT_DOUBLE_EQ(rows[0][6], 25.0);
  EXPECT_DOUBLE_EQ(rows[1][6], -25.0);
  // 12 V times 1 A is 12 W; summed over the three records this gives 36 Ws, and dividing by 3600
  // and 1000 turns it into 0.00001 kWh.
  EXPECT_DOUBLE_EQ(rows[2][5], 36.0 / 3600.0 / 1000.0);
  // Drawing the same data set again must give the same rows, so the energy sum has to restart with
  // each drawing.
  EXPECT_TRUE(SameRows(rows, rx.Draw(rx.DataSets(0)[0])));
  // The grid shows the stored energy value, in kWh.
  LiveDisplays live;
  TQXValues values{};
  rx.Decoder().KonvertierenGeratedaten(true, false, B6("01", "00"), -1, 1, 1000, live, values);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 4), " 0.00 kWh");
  // Another channel shown: gauges and digits follow, grid and bars stay.
  ActiveSession().State().ShownChannel = 1;
  LiveDisplays other;
  rx.Decoder().KonvertierenGeratedaten(true, false, B6("01", "00"), -1, 1, 1000, other, values);
  EXPECT_EQ(other.LiveDatenGrid.RowCount(), LiveDisplays().LiveDatenGrid.RowCount());
  EXPECT_TRUE(other.LipoZellanzeige.Values.empty());
  EXPECT_EQ(other.LCDText(1).Text, "12.000 V");
}

TEST_F(B6EQ, DataSetsAndMeasuringPause) {
  TQXReceiveHarness rx(131);
  auto& dev = rx.Device();
  // The third argument of MakeStoredRecord is a running counter. The first record starts a data
  // set; a repeated counter or a step of one continues it, while the step from 12 to 14 starts a
  // new one.
  const uint32_t counters[] = {10, 11, 11, 12, 14};
  const bool expected[] = {true, false, false, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(B6("01", "00"), 0, counters[i]), i == 0), expected[i]);
  // A changed program alone continues the data set; the next line changes the mode, and that
  // starts a new one.
  EXPECT_FALSE(dev.DatensatzAenderung(MakeStoredRecord(B6("01", "03"), 0, 15), false));
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(B6("02", "03"), 0, 16), false));

  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  // 0001 is under the limit of 2 and counts as a pause, so row 1 is drawn with the neighbouring
  // 1.0 A. 0002 equals the limit and keeps its 0.002 A.
  for (const char* a : {"03E8", "0001", "03E8", "03E8", "0002"}) rx.Feed(B6("01", "00", "01", "00", a));
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_DOUBLE_EQ(rows[1][2], 1.0);
  EXPECT_DOUBLE_EQ(rows[2][2], 1.0);
  EXPECT_DOUBLE_EQ(rows[3][2], 1.0);
  EXPECT_DOUBLE_EQ(rows[4][2], 0.002);
}

TEST_F(B6EQ, BadInputNeitherCrashesNorGrows) {
  TQXReceiveHarness rx(131);
  const Bytes good = B6("01", "00");
  FuzzDriver(rx.Device(), {good, B6("05", "0D")}, 400, 23);
  // Pieces that start 0 to 4 characters into the telegram and ask for 0 to 66 characters, so the
  // receiver sees empty, cut and shifted input in turn.
  for (int i = 0; i < 100; ++i) rx.Feed(good.substr(static_cast<size_t>(i % 5), static_cast<size_t>(i % 67)));
  EXPECT_TRUE(rx.Rest().empty());
  // Only whole telegrams are recorded.
  for (const Bytes& r : rx.Records(0)) EXPECT_EQ(r.substr(0, good.size()), good);
}
