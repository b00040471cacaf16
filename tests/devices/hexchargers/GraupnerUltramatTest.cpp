// Ultramat 16/18 through the real receiver: validity, recording by status, names, data sets,
// the current's unit while discharging, decoding with the measuring pause, bad input.
#include "GraupnerUltramat.h"
#include "HexChargerTestSupport.h"
#include "ProgramSettings.h"
#include "RecordTrailer.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

namespace {

// Checks a single-output charger whose telegram must arrive as exactly one chunk. Ultramat builds
// that chunk; the longer form shifts the fields by two characters and is 78 instead of 52 long.
// Its default numbers are 12 V and 2 A, so the tests expect 24 W. The tests then follow the chunk
// through validity, recording, naming, data set changes and drawing, where low-current pauses are
// replaced.
Bytes Ultramat(bool eighteen, const char* status, const char* cycle, const char* ampere = "07D0") {
  const int o = eighteen ? 2 : 0;
  HexTele x(eighteen ? 78 : 52);
  x.Put(o + 4, "2EE0").Put(o + 8, status).Put(o + 10, cycle).Put(o + 12, "2EE0").Put(o + 16, ampere);
  x.Put(o + 20, "04D2").Put(o + 24, "0FA0").Put(o + 28, "0FA0");
  return x.t;
}

// The lasting state outlives a device object, so it is reset before each test; otherwise values
// from an earlier test would leak into the next one.
struct UltramatFixture : HexChargerFixture {
  void SetUp() override {
    HexChargerFixture::SetUp();
    ResetLastingState<TQXUltramatState>();
  }
};
using Ultramat16 = UltramatFixture;

}  // namespace

TEST_F(Ultramat16, ValidityRecordingAndNames) {
  for (uint8_t type : {62, 128, 149, 129}) {
    const bool e = type == 129;
    TQXReceiveHarness rx(type);
    const Bytes t = Ultramat(e, "01", "02");
    rx.Feed(t);
    ASSERT_EQ(rx.DataSets(0).size(), 1u) << int(type);
    EXPECT_EQ(rx.DataSets(0)[0].name, "Laden - Zyklus : 2");
    EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(3), e ? 19 : 13);
    // A chunk one character short or long is refused.
    rx.Feed(t.substr(0, t.size() - 1));
    rx.Feed(t + "0");
    Bytes blank = t;
    // The length is still right here, so this chunk is refused for its first character alone.
    blank[0] = ' ';
    rx.Feed(blank);
    // One record proves that the short, long and blanked chunks left nothing behind.
    EXPECT_EQ(rx.Records(0).size(), 1u);
  }
  TQXReceiveHarness rx(62);
  struct Case {
    const char* status;
    bool recorded;
    const char* row;
  };
  // Status decides recording, but the live grid shows unrecorded states too. Status 07 is recorded
  // although it has no text, so its row starts with the separator.
  for (const Case& c : {Case{"03", false, "Pause : 3"}, Case{"00", false, "kein Betrieb : 0"}, Case{"05", false, "Fehler : 5"},
                        Case{"07", true, " : 7"}, Case{"02", true, "Entladen : 2"}}) {
    const Bytes t = Ultramat(false, c.status, "00");
    EXPECT_EQ(rx.Decoder().IsLogData(t), c.recorded) << c.status;
    rx.Feed(t);
    EXPECT_EQ(GridValue(rx, "Status"), c.row);
  }
  std::string name;
  rx.Decoder().DatensatzName(MakeStoredRecord(Ultramat(false, "07", "03"), 0, 1), name);
  EXPECT_EQ(name, " - Zyklus : 3");
}

TEST_F(Ultramat16, DataSetsAndCurrentUnit) {
  TQXReceiveHarness rx(129);
  auto& dev = rx.Device();
  const Bytes t = Ultramat(true, "01", "00");
  // A counter that repeats or rises by one continues the data set; the jump from 12 to 14 starts a
  // new one. The calls must run in this order, since each record is compared with the one before.
  const uint32_t counters[] = {10, 11, 11, 12, 14};
  const bool expected[] = {true, false, false, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(t, 0, counters[i]), i == 0), expected[i]);
  // The counter only moves from 14 to 15 here, so the changed cycle alone causes the new data set.
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Ultramat(true, "01", "01"), 0, 15), false));
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Ultramat(true, "01", "01"), 8, 16), false));
  TQXDataInfo info;
  info.WertVorgaben.resize(3);
  info.WertVorgaben[2].Einheit = "A";
  dev.DataLabels(info, Ultramat(true, "02", "00"), false);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  // The same info is passed again to show that the minus sign goes away once charging resumes.
  dev.DataLabels(info, Ultramat(true, "01", "00"), false);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
}

TEST_F(Ultramat16, DecodingAndMeasuringPause) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 3;
  TQXReceiveHarness rx(62);
  // 0009 is 0.009 A and 0000 is no current, so the second and third telegrams fall into a
  // measuring pause between normal 2 A readings.
  for (const char* a : {"07D0", "0009", "0000", "07D0", "07D0", "07D0"}) rx.Feed(Ultramat(false, "01", "00", a));
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 14);
  EXPECT_EQ(GridValue(rx, "Strom"), "2.000 A");
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 2u);
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(rows[0].size(), 13u);
  // Rows 1 and 2 are the pause itself and must show the 2 A from before it; power follows the
  // replaced current, 12 V times 2 A.
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_DOUBLE_EQ(rows[i][2], 2.0) << i;
    EXPECT_DOUBLE_EQ(rows[i][4], 24.0) << i;
  }
  // Six one-second records at 24 W make 0.04 Wh. With the pause left in, only four records would
  // count in full.
  EXPECT_DOUBLE_EQ(rows[5][5], 6 * 24.0 / 3600.0);
  EXPECT_DOUBLE_EQ(rows[0][7], 4.0);
  // A second drawing must start with a fresh pause count and energy sum, or the rows would differ.
  EXPECT_TRUE(SameRows(rows, rx.Draw(rx.DataSets(0)[0])));
}

TEST_F(Ultramat16, BadInputNeitherCrashesNorGrows) {
  for (uint8_t type : {62, 129}) {
    TQXReceiveHarness rx(type);
    const Bytes good = Ultramat(type == 129, "01", "02");
    FuzzDriver(rx.Device(), {good, Ultramat(type == 129, "07", "00")}, 400, 19);
    // Starts of 0 to 4 and lengths of 0 to 82 give mostly fragments, with a whole telegram now and
    // then, such as i = 80, which starts at 0 and is long enough for both forms.
    for (int i = 0; i < 100; ++i) rx.Feed(good.substr(static_cast<size_t>(i % 5), static_cast<size_t>(i % 83)));
    // Each chunk is judged by itself, so a refused fragment must not wait for the next one.
    EXPECT_TRUE(rx.Rest().empty());
  }
}
