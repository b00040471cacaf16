// Pulsar 2 and Pulsar 3 (type codes 18, 175): line checks, data-set names, the time axis going on
// when the charger's time starts over, the energy, data-set split, cells and bad bytes.
#include "ControlledTestSupport.h"
#include "Pulsar.h"

#include <cstdio>

namespace {

// Builds lines for both chargers and checks them through the receive harness and directly on the
// drivers. A fed line is recorded, shown live and grouped into data sets, which are then drawn as
// rows of time followed by the curve values. Time and energy are carried from record to record, so
// the tests draw a set twice and start a second one to show that nothing is left over from earlier
// drawing. Cell count and battery type are raw byte values here, not digits, and the explicit
// length of 34 fixes the line's size.
Bytes P2(int time, char mode = 'c', int mv = 16800, int ma = 2000, char cells = 4, char type = 6) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "#%c%c%c %05d %05d +%04d 123 00500\r\n", mode, cells, type, time, mv, ma);
  return Bytes(buf, 34);
}

// The cell count is text in this form, and the current has no sign character.
Bytes P3(int time, char mode = 'C', int mv = 16800, int ma = 2000) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "#04%c05       %05d %05d %05d 123 00500 01234 ", mode, time, mv, ma);
  Bytes b = buf;  // 47 characters
  // Sixteen cells of seven characters bring the 47 up to 159, so the resize to 158 cuts only the
  // last blank before CR LF completes the 160. The values 3000 to 3015 differ, so a shifted cell
  // column shows up as a wrong voltage.
  for (int i = 0; i < 16; ++i) {
    std::snprintf(buf, sizeof buf, "%04d   ", 3000 + i);
    b += buf;
  }
  b.resize(158, ' ');
  return b + "\r\n";
}

struct Pulsar : ControlledFixture {};

}  // namespace

TEST_F(Pulsar, LineIsNamedShownAndRecorded) {
  ASSERT_EQ(P3(1).size(), 160u);
  TQXReceiveHarness rx(18);
  const Bytes line("#c\x04\x06 00060 16800 +2000 123 00500\r\n", 34);
  rx.Feed(line);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "4 Zellen - Laden - Li-Po");
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 7u);
  EXPECT_DOUBLE_EQ(rows[0][4], 33.6);
  // The first record counts its whole elapsed time: 33.6 W * 60 s / 3600 = 0.56.
  EXPECT_DOUBLE_EQ(rows[0][5], 0.56);
  EXPECT_DOUBLE_EQ(rows[0][3], 500);
  EXPECT_DOUBLE_EQ(rows[0][6], 12.3);
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 2), "+ 2 A");

  TQXPulsar2 driver;
  IQXTelegramDecoder& d = driver;
  // A line can be valid and still carry no curve data, as mode "e" does here.
  EXPECT_FALSE(d.IsGraphicData(P2(1, 'e')));
  EXPECT_TRUE(d.DatenGueltig(P2(1, 'e')));
  std::string name;
  // One cell gives the singular "Zelle", and a type byte without a name still yields a readable
  // data-set name.
  d.DatensatzName(P2(1, 'f', 1, 1, 1, 9), name);
  EXPECT_EQ(name, "1 Zelle - Formieren - Unbekannter Akkutyp");

  TQXReceiveHarness three(175);
  three.Feed(P3(7, 'D'));
  const auto s3 = three.DataSets(0);
  ASSERT_EQ(s3.size(), 1u);
  EXPECT_EQ(s3[0].name, "04 Zellen - Entladen - Li-Po");
  const auto r3 = three.Draw(s3[0]);
  ASSERT_EQ(r3[0].size(), 24u);
  EXPECT_EQ(r3[0][7], 1234);
  EXPECT_DOUBLE_EQ(r3[0][8], 3.0);
  EXPECT_DOUBLE_EQ(r3[0][23], 3.015);
  EXPECT_EQ(three.Live().LiveDatenGrid.RowCount(), 21);
  // The minus comes from the mode letter "D", as the line itself holds no sign.
  EXPECT_EQ(three.Live().LiveDatenGrid.Cell(1, 2), "- 2 A");
}

TEST_F(Pulsar, TimeGoesOnWhenTheChargerStartsOverAndRedrawsAlike) {
  for (uint8_t type : {18, 175}) {
    TQXReceiveHarness rx(type);
    // The fall from 105 to 5 must not split the set. The last time is carried on instead, so 5 is
    // drawn as 110 and 10 as 115.
    for (int t : {100, 105, 5, 10}) rx.Feed(type == 18 ? P2(t, 'c', 10000, 1000) : P3(t, 'C', 10000, 1000));
    const auto sets = rx.DataSets(0);
    ASSERT_EQ(sets.size(), 1u) << int(type);
    const auto rows = rx.Draw(sets[0]);
    EXPECT_EQ(Column(rows, 0), (std::vector<double>{100, 105, 110, 115})) << int(type);
    EXPECT_TRUE(SameRows(rows, rx.Draw(sets[0])));
    // Energy never falls: 10 W over the first 100 s, then 10 W for 5 s per record.
    EXPECT_DOUBLE_EQ(rows[0][5], 10.0 * 100 / 3600);
    EXPECT_DOUBLE_EQ(rows[1][5], 10.0 * 100 / 3600 + 10.0 / 720);
    EXPECT_GT(rows[3][5], rows[2][5]);
    // The live display goes on as well.
    EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 0), "115");

    // "00000" starts a new set and the time axis anew.
    rx.Feed(type == 18 ? P2(0) : P3(0));
    rx.Feed(type == 18 ? P2(5) : P3(5));
    const auto again = rx.DataSets(0);
    ASSERT_EQ(again.size(), 2u);
    // Without a fresh start the second set would carry on from 115 instead of beginning at 0.
    EXPECT_EQ(Column(rx.Draw(again[1]), 0), (std::vector<double>{0, 5}));
  }
}

TEST_F(Pulsar, CounterStepsSplit) {
  TQXPulsar2 driver;
  IQXTelegramDecoder& d = driver;
  const Bytes l = P2(10);
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 1), true));
  // Steps are taken from the previous record: 1 to 3 is still tolerated, 3 to 6 splits. The last
  // call steps by only 1, so there the marker alone causes the split.
  EXPECT_FALSE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 3), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 6), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, kMarkerNewDataSet, 7), false));
}

TEST_F(Pulsar, BadBytesNeitherCrashNorGrow) {
  TQXPulsar2 d2Driver;
  IQXTelegramDecoder& d2 = d2Driver;
  FuzzDriver(d2, {P2(1), P2(5, 'd')}, 2000, 15);
  TQXPulsar3 d3Driver;
  IQXTelegramDecoder& d3 = d3Driver;
  FuzzDriver(d3, {P3(1), P3(5, 'B')}, 2000, 16);
  TQXReceiveHarness rx(18);
  FeedGarbage(rx, {P2(1), P2(2)}, 17, kMaxRestBuffer);
  TQXReceiveHarness rx3(175);
  FeedGarbage(rx3, {P3(1), P3(2)}, 18, kMaxRestBuffer);
}

TEST_F(Pulsar, FactoriesAndDeviceFiles) {
  // Time is not among the names: six curves here go with the seven drawn values, and the 23 of
  // Pulsar 3 with its 24.
  CheckDeviceFile(18, "TQXPulsar2", {"Spannung", "Strom", "Ladung", "Leistung", "Energie", "Zusatzwert"}, 34, -1);
  std::vector<std::string> names = {"Spannung", "Strom", "Ladung", "Leistung", "Energie", "Zusatzwert 1", "Zusatzwert 2"};
  for (int i = 1; i <= 16; ++i) names.push_back("Zelle " + std::to_string(i));
  CheckDeviceFile(175, "TQXPulsar3", names, 160, -1);
}
