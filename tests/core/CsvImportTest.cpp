/*
 * Feeds semicolon-separated lines to TQXCSV_Import and checks the two ways out: replayed records
 * fill the value array, live lines fill the displays. Further tests cover the time formats, the
 * splitting into data sets, the element count taken from an ini file and the creation of the
 * device through a session. The last one throws random bytes at the decoder and the splitter.
 */
#include "CsvImport.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#define QX_SOURCE_DIR_FOR_CSV std::string(QX_SOURCE_DIR)

namespace {

// Builds a stored record: the telegram, then marker and counter as four bytes each, low byte
// first. Counter 7 becomes 07 00 00 00.
Bytes Record(const Bytes& telegram, uint32_t marker, uint32_t counter) {
  Bytes r = telegram;
  for (uint32_t v : {marker, counter})
    for (int i = 0; i < 4; ++i) r += static_cast<char>((v >> (8 * i)) & 0xFF);
  return r;
}

// time; 3 unused; input mV; output mV; current 10 mA; 6 cells mV; int 0.1 C; ext 0.1 C; mAh; unused
const Bytes kLine = "000125;a;b;c;12500;11100;250;4100;4110;4120;4130;4140;4150;253;198;1234;z";

// Each test gets a new fixture, so neither the last counter nor a loaded ini carries over to the
// next test.
struct CsvImportTest : ::testing::Test {
  TQXCSV_Import dev;
  LiveDisplays live;
  TQXValues values{};
};

TEST_F(CsvImportTest, ReplayWritesTheValuesAsTheElementTableSays) {
  // Presetting -1 tells written elements from untouched ones: element 6 must become 0, while
  // element 15 must stay -1.
  for (auto& e : values) e.Value = -1;
  dev.KonvertierenGeratedaten(false, true, Record(kLine, 0x14000000, 7), 0, 7, 0, live, values);
  // The elements are scaled and ordered differently from the line: 12500 mV gives 12.5, 250 steps
  // of 10 mA give 2.5, and 1234 mAh moves ahead of the cells. Element 5 is not in the line but is
  // output voltage times current, 11.1 * 2.5 = 27.75.
  const double expected[15] = {125, 12.5, 11.1, 2.5, 1234, 11.1 * 2.5, 0, 4.1, 4.11, 4.12, 4.13, 4.14, 4.15, 25.3, 19.8};
  for (int e = 0; e < 15; ++e) EXPECT_NEAR(values[static_cast<size_t>(e)].Value, expected[e], 1e-9) << e;
  EXPECT_EQ(values[15].Value, -1);
  EXPECT_FALSE(values[1].Valid);  // validity is left to the caller
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 0);  // no live display without the live flag
}

TEST_F(CsvImportTest, LiveDataFillTheDisplaysAndLeaveTheValues) {
  // A live line ends in CR LF and carries no marker or counter, unlike the replayed record above.
  dev.KonvertierenGeratedaten(true, false, kLine + "\r\n", -1, 1, 0, live, values);
  EXPECT_EQ(values[2].Value, 0);
  const TStringGrid& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 15);
  EXPECT_EQ(g.Cell(0, 0), "Zeit");
  EXPECT_EQ(g.Cell(0, 6), "Mode");
  EXPECT_EQ(g.Cell(1, 6), "");
  EXPECT_EQ(g.Cell(0, 14), "Cell 6");
  EXPECT_EQ(g.Cell(1, 2), Format("%6.2f V", {11.1}));
  EXPECT_EQ(g.Cell(1, 4), Format("%6f  mAh", {1234.0}));
  EXPECT_EQ(live.LCDText(1).Text, Format("%5.3f", {11.1}));
  EXPECT_NEAR(live.Gauge(4).Value, 11.1 * 2.5, 1e-9);
}

TEST_F(CsvImportTest, LinesWithoutSeventeenFieldsChangeNothing) {
  // Cutting at the last semicolon drops the 17th field, and ";extra" below makes 18, so both sides
  // of the exact count are tested.
  Bytes sixteen = kLine.substr(0, kLine.rfind(';'));
  for (const Bytes& line : {sixteen, kLine + ";extra", Bytes(), Bytes(";;;")}) {
    TQXValues v{};
    LiveDisplays l;
    dev.KonvertierenGeratedaten(true, true, line + "\r\n", 0, 1, 0, l, v);
    EXPECT_EQ(v[1].Value, 0) << line;
    EXPECT_EQ(l.LiveDatenGrid.RowCount(), 0) << line;
    // An unchanged Revision shows that a rejected line does not touch the displays at all.
    EXPECT_EQ(l.Revision, 0u) << line;
  }
}

TEST_F(CsvImportTest, TimeIsSecondsOrHoursMinutesSeconds) {
  const struct {
    std::string time;
    double seconds;
  } cases[] = {
      {"000125", 125}, {" 7 ", 7}, {"12:34", 12 * 60 + 34}, {"1:02:03", 3723}, {"00:05", 5}, {"0:59:59", 3599},
  };
  for (const auto& c : cases) {
    TQXCsvRecord r;
    // The time in kLine is six characters long, so substr(6) starts at its semicolon and only the
    // time is replaced. Two parts mean minutes and seconds: "12:34" is 12 * 60 + 34 = 754.
    ASSERT_TRUE(DecodeCsvImportLine(c.time + kLine.substr(6), r)) << c.time;
    EXPECT_EQ(r.Zeit, c.seconds) << c.time;
  }
}

TEST_F(CsvImportTest, ReplayedRecordsWhoseCounterHoldsASemicolonStillDecode) {
  // Counter 59 is the byte ';' behind the line; it is not part of the line.
  dev.KonvertierenGeratedaten(false, true, Record(kLine, 0x14000000, 59), 0, 59, 0, live, values);
  EXPECT_NEAR(values[2].Value, 11.1, 1e-9);
}

TEST_F(CsvImportTest, DataSetSplitByCounterAndMarker) {
  struct Step {
    uint32_t marker, counter;
    bool first, neu;
  };
  // The order matters, since each counter is compared with the one before. Going from 6 to 8
  // continues the set, 8 to 11 opens one, and so does falling back from 13 to 3. Marker 0x14000008
  // opens a set although 13 directly follows 12; the return to the plain marker with the same
  // counter does not.
  const Step steps[] = {
      {0x14000000, 5, true, true},   {0x14000000, 6, false, false}, {0x14000000, 8, false, false},
      {0x14000000, 11, false, true}, {0x14000000, 12, false, false}, {0x14000008, 13, false, true},
      {0x14000000, 13, false, false}, {0x14000000, 3, false, true},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(dev.DatensatzAenderung(Record(kLine, s.marker, s.counter), s.first), s.neu) << s.counter;
    // The counter is remembered after every step, whether or not a set was opened.
    EXPECT_EQ(dev.LastTicker, static_cast<int32_t>(s.counter));
  }
  EXPECT_TRUE(dev.DatensatzAenderung("kurz", false));  // too short to carry a counter
  std::string name;
  dev.DatensatzName(kLine, name);
  EXPECT_EQ(name, "CSV Import");
}

TEST_F(CsvImportTest, ElementCountComesFromTheDeviceIni) {
  // Without a loaded ini the count is 4. The value read from the section for Kanal 01 also answers
  // for channel 3, and 90 is cut down to 50.
  EXPECT_EQ(dev.DatenelementeAnzahl(0), 4);
  TMemIniFile ini;
  ini.SetText("[Anzeige Einstellungen Kanal 01]\r\nWerteAnzahl=15\r\n");
  LoadGeraeteMemIniExtraWerte(dev, ini);
  EXPECT_EQ(dev.DatenelementeAnzahl(3), 15);
  ini.SetText("[Anzeige Einstellungen Kanal 01]\r\nWerteAnzahl=90\r\n");
  LoadGeraeteMemIniExtraWerte(dev, ini);
  EXPECT_EQ(dev.DatenelementeAnzahl(0), 50);
}

TEST(CsvImportFactory, TheShippedIniDescribesFifteenElements) {
  const std::string path = std::string(QX_SOURCE_DIR_FOR_CSV) + "/data/Geraete/CSV Import/test.ini";
  TQXCSV_Import d;
  d.DeviceName = "CSV Import\\test";
  ASSERT_TRUE(LoadGeraeteIni(d, path));
  EXPECT_EQ(d.DatenelementeAnzahl(0), 15);
  EXPECT_EQ(d.ClusterSize, -1);
  ASSERT_GE(d.DataInfo[0].WertVorgaben.size(), 15u);
  EXPECT_EQ(d.DataInfo[0].WertVorgaben[13].Name, "Int. Temperatur");
  EXPECT_EQ(d.DataInfo[0].WertVorgaben[13].Einheit, "°C");
}

TEST(CsvImportFactory, Code145GivesTheCsvDeviceWithItsName) {
  RegisterCoreDevices();
  ActiveSession().CreateDevice(kTypeCsvImport, "CSV Import\\test");
  auto* d = dynamic_cast<TQXCSV_Import*>(ActiveSession().Device());
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->IsCsvImport);
  EXPECT_EQ(d->DeviceName, "CSV Import\\test");
  EXPECT_EQ(d->GetMaxKanal(), 0);
  EXPECT_TRUE(d->DatenGueltig("irgendwas"));
  EXPECT_TRUE(d->IsLogData(""));
  EXPECT_TRUE(d->IsGraphicData(""));
  // The active session outlives this test, so the device is released here; d must not be used
  // afterwards.
  ActiveSession().FreeDevice();
}

TEST_F(CsvImportTest, GarbageNeverCrashes) {
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937 rng(3);
  for (int i = 0; i < 2000; ++i) {
    Bytes junk(static_cast<size_t>(rng() % 300), '\0');
    // About every fifth byte is a semicolon, so longer inputs can reach the 17 fields that purely
    // random bytes would rarely produce. Lengths start at 0, which also covers records shorter
    // than the eight bytes of marker and counter.
    for (char& c : junk) c = static_cast<char>(rng() % 5 == 0 ? ';' : rng());
    dev.KonvertierenGeratedaten(rng() % 2, rng() % 2, junk, 0, 0, 0, live, values);
    dev.DatensatzAenderung(junk, rng() % 2);
  }
}

}  // namespace
