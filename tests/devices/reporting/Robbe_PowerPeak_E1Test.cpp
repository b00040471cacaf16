// PowerPeak E1: its own framing (cutting, resynchronising, splitting two outputs with corrected
// checksums), checks, data sets and names, decoding with current smoothing, and bad bytes.
#include "GlobalUtils.h"
#include "Log.h"
#include "ProgramState.h"
#include "Robbe_PowerPeak_E1.h"
#include "Session.h"
#include "SysUtils.h"

#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Raw numbers of one telegram, before scaling. The defaults make output 1 charge and leave output
// 2 off (m2 = 0), so E1({}) passes as a single-output telegram. The tests below show the scales:
// voltages in mV, i1 in steps of 10 mA (400 is 4 A), i2 in mA (1500 is 1.5 A), and sign 0 makes
// the temperature negative.
struct E1Fields {
  int time = 100, vin = 12000, m1 = 1, s1 = 2, cycle = 0, sign = 1, v1 = 0, i1 = 0, c1 = 0, temp = 25;
  int m2 = 0, s2 = 0, v2 = 0, i2 = 0, c2 = 0;
  std::vector<int> cells;
};

// Builds a 110-byte telegram: form feed, hex digits, carriage return. PutHex counts positions from
// 1, while substr in the tests counts from 0, so m1 written at 10 is read back at 9.
Bytes E1(const E1Fields& f) {
  Bytes b(110, '0');
  b.front() = '\x0C';
  b.back() = '\x0D';
  PutHex(b, 2, 4, f.time);
  PutHex(b, 6, 4, f.vin);
  PutHex(b, 10, 2, f.m1);
  PutHex(b, 12, 2, f.s1);
  PutHex(b, 14, 2, f.cycle);
  PutHex(b, 16, 2, f.sign);
  PutHex(b, 18, 4, f.v1);
  PutHex(b, 22, 4, f.i1);
  PutHex(b, 26, 4, f.c1);
  PutHex(b, 30, 4, f.temp);
  PutHex(b, 34, 2, f.m2);
  PutHex(b, 36, 2, f.s2);
  PutHex(b, 38, 4, f.v2);
  PutHex(b, 42, 4, f.i2);
  PutHex(b, 46, 4, f.c2);
  // Cell 14 ends at position 105, right before the checksum. A fifteenth would run into positions
  // 106 to 109, so extra entries are dropped.
  for (size_t k = 0; k < f.cells.size() && k < 14; ++k) PutHex(b, 50 + 4 * static_cast<int>(k), 4, f.cells[k]);
  // Must come last, because the checksum is taken over the digits written above.
  PutHex(b, 106, 4, PowerPeakE1Checksum(b));
  return b;
}

// Adds up the checksum independently of the driver's own function: 52 digit pairs at offsets 1 to
// 104, leaving out the form feed, the checksum and the carriage return.
int SumOfPairs(const Bytes& t) {
  int s = 0;
  for (int p = 1; p < 105; p += 2) s += static_cast<int>(HexToInt(t.substr(static_cast<size_t>(p), 2)));
  return s & 0xFFFF;
}

using E1Fixture = ReportingLogFixture;

}  // namespace

TEST_F(E1Fixture, FramingCutsTelegramsAndKeepsTheRest) {
  TQXPowerPeak_E1 d;
  const Bytes one = E1({});
  ASSERT_EQ(SumOfPairs(one), static_cast<int>(HexToInt(one.substr(105, 4))));
  Bytes rest;
  // The start of a telegram without its carriage return, which has to wait in the rest for more
  // bytes. The "xy" ahead of the first form feed is dropped.
  const Bytes next = E1({}).substr(0, 20);
  std::vector<Bytes> t = FrameChunkOf(d, "xy" + one + next, rest);
  EXPECT_EQ(t, std::vector<Bytes>{one});
  EXPECT_EQ(rest, next);
  EXPECT_TRUE(FrameChunkOf(d, "", rest).empty());
  EXPECT_EQ(rest, next);
  // No form feed yet: everything waits.
  const Bytes noFF(120, 'A');
  // The rest carries over from call to call, so it is emptied before an unrelated case. Otherwise
  // the 20 bytes kept above would be glued to the front of this chunk.
  rest.clear();
  EXPECT_TRUE(FrameChunkOf(d, noFF, rest).empty());
  EXPECT_EQ(rest, noFF);
  // A broken packet: dropped up to the second form feed.
  const Bytes broken = "\x0C" + Bytes(40, '1') + one;
  rest.clear();
  EXPECT_EQ(FrameChunkOf(d, broken, rest), std::vector<Bytes>{one});
  EXPECT_TRUE(rest.empty());
  EXPECT_TRUE(sink->Contains(".ExtractNextData --> Paket-Error: 0C31"));
  // A telegram of wrong length is handed on (the check refuses it) and logged.
  Bytes shortOne = one.substr(0, 50) + "\r" + one;
  // The carriage return alone ends a telegram here: 50 bytes plus "\r" come out as a telegram of
  // 51, and the intact one behind it is still found.
  t = FrameChunkOf(d, shortOne, rest);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].size(), 51u);
  EXPECT_EQ(t[1], one);
  EXPECT_TRUE(rest.empty());
  EXPECT_FALSE(d.DatenGueltig(t[0]));
  EXPECT_TRUE(sink->Contains(".ExtractNextData --> Falsche Datenlänge: 51"));
  // An endless buffer without carriage return keeps only its last start.
  Bytes endless = one.substr(0, 100);
  while (endless.size() < 5000) endless += one.substr(0, 100);
  // The buffer holds 50 form feeds and no carriage return. Only the bytes from the last form feed
  // on survive, so the rest stays at 100 bytes instead of growing with the input.
  EXPECT_TRUE(FrameChunkOf(d, endless, rest).empty());
  EXPECT_EQ(rest, one.substr(0, 100));
}

// A telegram with both modes set becomes two, each with the other output's mode zeroed.
// GetDatenKanal can then tell the channel from the modes alone. The single-output telegram that
// follows passes through unchanged.
TEST_F(E1Fixture, TwoActiveOutputsAreSplitWithCorrectedChecksums) {
  TQXPowerPeak_E1 d;
  E1Fields f;
  f.m1 = 1;
  f.m2 = 2;
  f.i1 = 150;
  f.i2 = 900;
  const Bytes both = E1(f);
  Bytes rest;
  const std::vector<Bytes> out = FrameChunkOf(d, both + E1({}), rest);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].substr(33, 2), "00");
  EXPECT_EQ(out[0].substr(9, 2), "01");
  EXPECT_EQ(out[1].substr(9, 2), "00");
  EXPECT_EQ(out[1].substr(33, 2), "02");
  for (const Bytes& t : out) {
    EXPECT_TRUE(d.DatenGueltig(t));
    // Clearing the mode pair "02" lowers the sum by 2, and clearing "01" lowers it by 1. A
    // checksum copied from the original would therefore no longer match.
    EXPECT_EQ(SumOfPairs(t), static_cast<int>(HexToInt(t.substr(105, 4))));
  }
  EXPECT_EQ(d.GetDatenKanal(out[0]), 0);
  EXPECT_EQ(d.GetDatenKanal(out[1]), 1);
  EXPECT_EQ(out[2], E1({}));
}

TEST_F(E1Fixture, ValidityRecordingAndNames) {
  TQXPowerPeak_E1 driver;
  IQXTelegramDecoder& d = driver;
  const Bytes t = E1({});
  EXPECT_TRUE(d.DatenGueltig(t));
  EXPECT_TRUE(sink->Contains(".DatenGueltig --> Daten gültig (PowerPeak E1)"));
  EXPECT_FALSE(d.DatenGueltig(t.substr(1)));
  EXPECT_TRUE(sink->Contains(".DatenGueltig --> Falsche Datenlänge: 109, Daten NICHT gültig! (PowerPeak E1)"));
  Bytes bad = t;
  bad[109] = '\n';
  EXPECT_FALSE(d.DatenGueltig(bad));
  EXPECT_TRUE(sink->Contains("Frame-Start/Ende falsch"));
  bad = t;
  // Index 60 is the low digit of a pair, so the change moves the sum by 1 while length and frame
  // bytes stay correct. Only the checksum can refuse this telegram.
  bad[60] = bad[60] == '1' ? '2' : '1';
  EXPECT_FALSE(d.DatenGueltig(bad));
  bad = t;
  bad[107] = 'G';  // no hex digit in the checksum
  EXPECT_FALSE(d.DatenGueltig(bad));
  EXPECT_TRUE(sink->Contains(".DatenGueltig --> Falsche Checksumme, Daten NICHT gültig! (PowerPeak E1)"));
  // Lower-case digits are read as well.
  Bytes lower = t;
  // The default vin of 12000 is 2EE0 in hex, so there are letters to convert in the data.
  for (auto& c : lower)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  EXPECT_TRUE(d.DatenGueltig(lower));

  struct Case {
    int m1, s1, m2, s2, cycle;
    bool log;
    const char* name;
  };
  // Modes 1 and 2 are recorded, 4 and 5 are not. Unrecorded modes add no text to the name, yet a
  // cycle above 0 is still appended, hence the bare ", Zyklus 1". Output 2 gets its mode without
  // the charging method.
  for (const Case c : {Case{1, 0, 0, 0, 0, true, "Laden, Delta-Peak"}, Case{1, 2, 0, 0, 3, true, "Laden, CC-CV, Zyklus 3"},
                       Case{2, 0, 0, 0, 0, true, "Entladen"}, Case{4, 2, 0, 0, 1, false, ", Zyklus 1"},
                       Case{0, 0, 1, 1, 0, true, "Laden"}, Case{5, 1, 3, 0, 0, false, ""}}) {
    E1Fields f;
    f.m1 = c.m1;
    f.s1 = c.s1;
    f.m2 = c.m2;
    f.s2 = c.s2;
    f.cycle = c.cycle;
    EXPECT_EQ(d.IsLogData(E1(f)), c.log);
    std::string name;
    d.DatensatzName(E1(f), name);
    EXPECT_EQ(name, c.name);
  }
  EXPECT_EQ(PowerPeakE1ModusText(4, 2), "Ende, CC-CV Voll");
  EXPECT_EQ(PowerPeakE1ModusText(5, 1), "Fehler: Polarität");
  EXPECT_EQ(PowerPeakE1ModusText(5, 9), "Fehler");
  EXPECT_EQ(PowerPeakE1ModusText(7, 0), "");

  TQXDataInfo info;
  info.WertVorgaben.resize(7);
  // The units start out mixed, one with a minus and one without. Discharging must not turn "-A"
  // into "--A", and charging must remove the minus again.
  info.WertVorgaben[2].Einheit = "-A";
  info.WertVorgaben[3].Einheit = "mAh";
  E1Fields dis;
  dis.m1 = 2;
  d.DataLabels(info, E1(dis), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  EXPECT_EQ(info.WertVorgaben[3].Einheit, "-mAh");
  d.DataLabels(info, E1({}), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
  EXPECT_EQ(info.WertVorgaben[3].Einheit, "mAh");
}

TEST_F(E1Fixture, DataSetSplitByTimeModeCycleAndCounter) {
  TQXPowerPeak_E1 d;
  struct Step {
    int time, m1, cycle, m2;
    uint32_t k, marker;
    bool expected;
    const char* what;
  };
  // The order matters, as each step is compared with the previous one of the same channel. Time
  // 110 to 121 is 11 s and splits, while 100 to 110 is exactly 10 s and does not. The last step
  // follows 53 and counter 8 of channel 1, untouched by the channel 2 records in between.
  const std::vector<Step> steps = {
      {100, 1, 0, 0, 1, 0, true, "mode differs from the initial 0"},
      {110, 1, 0, 0, 2, 0, false, "10 s gap"},
      {121, 1, 0, 0, 3, 0, true, "11 s gap"},
      {50, 1, 0, 0, 4, 0, true, "time went back"},
      {51, 1, 1, 0, 5, 0, true, "cycle"},
      {52, 1, 1, 0, 6, 8, true, "marker"},
      {53, 1, 1, 0, 8, 0, true, "counter gap"},
      {10, 0, 5, 2, 1, 0, true, "channel 2 first"},
      {11, 0, 6, 2, 2, 0, false, "channel 2 ignores the cycle"},
      {54, 1, 1, 0, 9, 0, false, "channel 1 continues"},
  };
  for (const auto& s : steps) {
    E1Fields f;
    f.time = s.time;
    f.m1 = s.m1;
    f.cycle = s.cycle;
    f.m2 = s.m2;
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(E1(f), s.marker, s.k), false), s.expected) << s.what;
  }
  EXPECT_TRUE(sink->Contains("Trennung    : Zeitdiff. [s] > 10"));
  EXPECT_TRUE(sink->Contains(".DatensatzAenderung --> Neuer Datensatz, Kanal 2 (PowerPeak E1)"));
  // Resets channel 1 only; channel 2 keeps the time of its last record.
  d.InitValues(0);
  EXPECT_EQ(d.K[0].LastTime, 0);
  EXPECT_EQ(d.K[1].LastTime, 11);
}

TEST_F(E1Fixture, DecodingSmoothingAndRedraws) {
  TQXPowerPeak_E1 d;
  d.DataInfo[0].WertVorgaben.resize(23);
  d.DataInfo[0].WertVorgaben[2].FilterAnzahl = 4;
  E1Fields f;
  f.m1 = 1;
  f.v1 = 12000;
  f.i1 = 400;  // 4 A
  f.c1 = 500;
  f.sign = 0;
  f.temp = 25;
  f.cycle = 2;
  // The cell with 0 mV is left out of the cell display but keeps its number, so the labels read 1
  // and 3.
  f.cells = {4000, 0, 4100};
  LiveDisplays live;
  TQXValues none{};
  d.KonvertierenGeratedaten(true, false, E1(f), -1, 0, 0, live, none);
  const auto& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 23);
  EXPECT_EQ(g.Cell(1, 0), "100 s");
  EXPECT_EQ(g.Cell(1, 3), "4.000 A");
  EXPECT_EQ(g.Cell(1, 5), "-25 °C");
  EXPECT_EQ(g.Cell(1, 7), "Laden, CC-CV");
  EXPECT_EQ(g.Cell(0, 22), "Zell Spg. 14");
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, -25);
  EXPECT_EQ(live.LipoZellanzeige.Labels, (std::vector<std::string>{"1", "3"}));
  // The shown channel decides the grid layout, not the telegram: the same channel 1 data now gives
  // the 7 rows of channel 2.
  ActiveSession().State().ShownChannel = 1;
  d.KonvertierenGeratedaten(true, false, E1(f), -1, 0, 0, live, none);
  EXPECT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.Cell(0, 0), "Sekunden");

  std::vector<Bytes> set;
  for (int i = 0; i < 5; ++i) {
    E1Fields r = f;
    r.time = 100 + i;
    set.push_back(MakeStoredRecord(E1(r), 0, static_cast<uint32_t>(i + 1)));
  }
  // Runs the whole set through the driver as a chart redraw does, with record indexes counting up
  // from 0, and collects the 23 values of each record.
  auto draw = [&] {
    std::vector<std::vector<double>> out;
    for (size_t i = 0; i < set.size(); ++i) {
      TQXValues v{};
      d.KonvertierenGeratedaten(false, true, set[i], static_cast<int32_t>(i), 0, 0, live, v);
      std::vector<double> row;
      for (int k = 0; k < 23; ++k) row.push_back(v[static_cast<size_t>(k)].Value);
      out.push_back(row);
    }
    return out;
  };
  const auto a = draw();
  // The window of 4 starts filled with zeros, so a steady 4 A climbs as 4/4, 8/4, 12/4 and 16/4.
  // The two live calls before left nothing behind in it.
  EXPECT_DOUBLE_EQ(a[0][2], 1.0);
  EXPECT_DOUBLE_EQ(a[1][2], 2.0);
  EXPECT_DOUBLE_EQ(a[2][2], 3.0);
  EXPECT_DOUBLE_EQ(a[3][2], 4.0);
  EXPECT_DOUBLE_EQ(a[0][5], 48.0);  // channel 1's power keeps the unsmoothed current
  // Energy adds up power over one second per record: five times 12 V * 4 A = 48 W, divided by 3600
  // to give Wh.
  EXPECT_DOUBLE_EQ(a[4][6], 5 * 48.0 / 3600);
  EXPECT_DOUBLE_EQ(a[0][4], -25);
  EXPECT_DOUBLE_EQ(a[0][0], 100);
  EXPECT_DOUBLE_EQ(a[0][8], 2);
  // Cell voltages start at value 9, so the third cell with 4100 mV is value 11.
  EXPECT_DOUBLE_EQ(a[0][11], 4.1);
  // A second pass must give the same numbers. Smoothing and energy sum therefore have to start
  // afresh at index 0, or the current would begin at 4 A and the energy would go on growing.
  EXPECT_EQ(draw(), a);

  // Channel 2: different current scale, power from the smoothed current, seven values.
  E1Fields c2;
  c2.m1 = 0;
  c2.m2 = 1;
  c2.v2 = 8000;
  c2.i2 = 1500;
  c2.c2 = 42;
  TQXValues v{};
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(E1(c2), 0, 1), 0, 0, 0, live, v);
  EXPECT_DOUBLE_EQ(v[2].Value, 1.5);
  EXPECT_DOUBLE_EQ(v[4].Value, 12.0);
  EXPECT_DOUBLE_EQ(v[5].Value, 12.0 / 3600);
  EXPECT_DOUBLE_EQ(v[6].Value, 12.0);
  EXPECT_FALSE(v[7].Valid);
  EXPECT_EQ(live.FloatPanel.Text, "8.000 V\r\n1.500 A\r\n42 mAh");
}

TEST_F(E1Fixture, CutShortOrGarbageTelegramsNeverCrash) {
  Si().Enabled = false;
  std::mt19937 rng(99);
  TQXPowerPeak_E1 d;
  d.DataInfo[0].WertVorgaben.resize(23);
  d.DataInfo[0].WertVorgaben[2].FilterAnzahl = 60;
  d.DataInfo[1].WertVorgaben.resize(3);
  d.DataInfo[1].WertVorgaben[2].FilterAnzahl = 99;  // clamped
  E1Fields f;
  f.m2 = 1;
  const Bytes good = E1(f);
  for (int round = 0; round < 4000; ++round) {
    Bytes t;
    if (round % 2 == 0) {
      // The start stays below 50 in 220 bytes, so substr cannot throw and merely shortens a length
      // that is too large. The order in which the two random numbers are drawn is up to the
      // compiler, so the sequence may differ between builds despite the fixed seed.
      t = (good + good).substr(rng() % 50, rng() % 240);
      if (!t.empty() && round % 4 == 0) t[rng() % t.size()] = static_cast<char>(rng() & 0xFF);
    } else {
      t.resize(rng() % 240);
      // About a quarter of the bytes are form feeds and three sixteenths carriage returns, so that
      // random data still forms many short frames.
      for (auto& c : t) c = static_cast<char>(rng() % 4 == 0 ? '\x0C' : rng() % 4 == 0 ? '\r' : rng() & 0xFF);
    }
    ActiveSession().State().ShownChannel = static_cast<int>(rng() % 2);
    LiveDisplays live;
    TQXValues values{};
    d.DatenGueltig(t);
    d.IsLogData(t);
    d.GetDatenKanal(t);
    d.DatensatzAenderung(t, false);
    std::string name;
    d.DatensatzName(t, name);
    TQXDataInfo info;
    info.WertVorgaben.resize(4);
    d.DataLabels(info, t, 0);
    // The index runs from -1, as in the live calls above, to 3, so redraws also begin in the
    // middle without a preceding index 0.
    d.KonvertierenGeratedaten(true, true, t, static_cast<int32_t>(round % 5) - 1, rng(), 1000, live, values);
    for (const auto& v : values) ASSERT_TRUE(std::isfinite(v.Value));
    Bytes rest;
    size_t framed = 0;  // a telegram of two outputs is framed twice
    for (const Bytes& tel : FrameChunkOf(d, t, rest)) framed += tel.size();
    // Framing may drop bytes but not invent them. Only the split into two outputs can double them,
    // which gives the factor 2.
    ASSERT_LE(framed + rest.size(), 2 * t.size());
  }
}
