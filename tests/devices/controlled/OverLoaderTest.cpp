// OverLoader through the real receiver: the fixed 71-character line, names and live rows, the
// data-set split, the current's unit sign for discharging, energy, the device files and bad bytes.
#include "DeviceUtils.h"
#include "OverLoader.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each test builds its input from this struct, whose text fields Text() joins into one
// semicolon-separated line ending in CR LF. The lines go either through the receive harness, which
// records, shows and draws them, or straight into a TQXOverLoader as stored records with a
// counter. The driver compares a record with the one before and sums energy, so the order of calls
// on one driver matters in the split and energy tests. The struct must stay an aggregate, because
// the split steps fill it with designated initializers in declaration order.
struct Line {
  // A replacement text must be as wide as its default, otherwise the line no longer has its 71
  // characters.
  std::string number = "01", battery = "1", mode = "5", seconds = "000120";
  std::string volt = "12600", current = "02000", charge = "001500", unit = "C";
  Bytes Text() const {
    return "1;" + number + ";" + battery + ";" + mode + ";" + seconds + ";" + volt + ";12700;12800;" + current + ";" +
           charge + ";+0253" + unit + ";13800;031;0125;\r\n";
  }
};

using OverLoader = ReportingLogFixture;

TEST_F(OverLoader, LineDecodedNamedAndShown) {
  TQXReceiveHarness rx(68);
  const Bytes line = Line{}.Text();
  ASSERT_EQ(line.size(), 71u);
  rx.Feed(line);
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "LiPo (Laden - CC-CV)");
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 13);
  EXPECT_EQ(g.Cell(1, 0), "120");
  EXPECT_EQ(g.Cell(1, 1), "12.6 V");
  // The line holds no power; it is worked out as 12.6 V * 2.0 A = 25.2 W.
  EXPECT_EQ(g.Cell(1, 6), "25.200 W");
  EXPECT_EQ(g.Cell(1, 7), "+25.3 °C");
  EXPECT_EQ(g.Cell(1, 10), "12.5 mOhm");
  EXPECT_EQ(g.Cell(1, 12), "Laden - CC-CV");
  EXPECT_EQ(rx.Live().LCDText(3).Text, "1500 mAh");
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  // Drawn values are not numbered like the grid rows: temperature is value 8 here but row 7 there.
  // The energy at index 7 counts one second for the record, hence 25.2 / 3600.
  const double want[] = {120, 12.6, 12.7, 12.8, 2.0, 1500, 25.2, 25.2 / 3600, 25.3, 31, 13.8, 12.5};
  ASSERT_EQ(rows[0].size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;

  // Fahrenheit is shown as such, the value unconverted; unknown codes are shown but not recorded.
  Line f;
  f.unit = "F";
  f.mode = "9";
  rx.Feed(f.Text());
  EXPECT_EQ(g.Cell(1, 7), "+25.3 °F");
  EXPECT_EQ(g.Cell(1, 12), "UNKNOWN : 9");
  EXPECT_EQ(rx.Records(0).size(), 1u);
  std::string name;
  rx.Decoder().DatensatzName(f.Text(), name);
  EXPECT_EQ(name, "LiPo (Unknown Mode)");
}

TEST_F(OverLoader, DataSetSplit) {
  struct Step {
    Line l;
    uint32_t counterStep;
    bool newSet;
  };
  // The counter runs 4, 5, 5, 7, 8 and so on: a repeated counter keeps the set, a jump of 2 splits
  // it. After that, time zero, a new number, a new battery and a new mode each split, and the
  // unchanged last line does not.
  const Step steps[] = {{{}, 1, true},
                        {{}, 1, false},
                        {{}, 0, false},
                        {{}, 2, true},
                        {{.seconds = "000000"}, 1, true},
                        {{.number = "02"}, 1, true},
                        {{.number = "02", .battery = "0"}, 1, true},
                        {{.number = "02", .battery = "0", .mode = "7"}, 1, true},
                        {{.number = "02", .battery = "0", .mode = "7"}, 1, false}};
  TQXOverLoader driver;
  IQXTelegramDecoder& dev = driver;
  uint32_t counter = 3;
  for (size_t i = 0; i < std::size(steps); ++i) {
    counter += steps[i].counterStep;
    EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(steps[i].l.Text(), 0, counter), i == 0), steps[i].newSet) << i;
  }
}

TEST_F(OverLoader, DischargeSignGoesOnTheCurrentsUnit) {
  TQXOverLoader driver;
  IQXTelegramDecoder& dev = driver;
  struct Case {
    const char* mode;
    uint8_t all;
    const char* want;
  };
  for (const Case c : {Case{"7", 0, "-A"}, Case{"7", 1, "A"}, Case{"5", 0, "A"}}) {
    TQXDataInfo info;
    info.WertVorgaben.resize(12);
    info.WertVorgaben[2].Einheit = "V";
    // Presetting "-A" makes the charging case prove that a leftover minus is taken off, not merely
    // that none is added.
    info.WertVorgaben[4].Einheit = "-A";
    Line l;
    l.mode = c.mode;
    dev.DataLabels(info, MakeStoredRecord(l.Text(), 0, 1), c.all);
    EXPECT_EQ(info.WertVorgaben[4].Einheit, c.want) << c.mode << int(c.all);
    EXPECT_EQ(info.WertVorgaben[2].Einheit, "V");
  }
}

TEST_F(OverLoader, EnergyRestartsWithEachDrawnSet) {
  TQXOverLoader driver;
  IQXTelegramDecoder& dev = driver;
  std::vector<Bytes> recs;
  for (const char* v : {"10000", "12000", "14000"}) {
    Line l;
    l.volt = v;
    l.current = "01000";
    recs.push_back(MakeStoredRecord(l.Text(), 0, static_cast<uint32_t>(recs.size() + 1)));
  }
  // The same driver draws twice. If the sum of 36 / 3600 survived the first pass, the second would
  // begin at 46 / 3600.
  for (int pass = 0; pass < 2; ++pass) {
    const auto rows = DrawRecords(dev, recs);
    EXPECT_NEAR(rows[0][7], 10.0 / 3600, 1e-12);
    EXPECT_NEAR(rows[1][7], 22.0 / 3600, 1e-12);
    EXPECT_NEAR(rows[2][7], 36.0 / 3600, 1e-12);
  }
}

TEST_F(OverLoader, DeviceFilesAndBadBytes) {
  Si().Enabled = false;
  for (uint8_t code : {68, 69}) {
    TQXReceiveHarness rx(code);
    EXPECT_STREQ(rx.Device().ClassName(), "TQXOverLoader");
    EXPECT_EQ(rx.Device().ClusterSize, 71);
    EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 12);
    std::mt19937 rng(code);
    const Bytes good = Line{}.Text();
    for (int i = 0; i < 2000; ++i) {
      Bytes t = good;
      // About half of the replaced bytes are digits, so that damaged lines still look numeric in
      // places.
      for (int k = 0; k < 3; ++k) t[rng() % t.size()] = static_cast<char>(rng() % 2 ? '0' + rng() % 10 : rng() & 0xFF);
      if (i % 3 == 0) t = t.substr(0, rng() % 80);
      rx.Feed(t);
    }
    for (const auto& s : rx.DataSets(0)) rx.Draw(s);
    FuzzDriver(rx.Device(), {good}, 2000, code);
  }
}

}  // namespace
