// ELV HET 20 through the real receiver: escaped frames decoded, validity on the unescaped frame,
// recording that waits for a rising current with a data set per discharge, energy over the
// device's time step, and bad bytes.
#include "../controlled/FakeClockFixture.h"
#include "HET20.h"
#include "RecordTrailer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes Het20B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}

// A frame on the line: STX, the five words escaped as the link does, ETX.
Bytes Frame(int mah, int current10mA, int leer10mV, int last10mV, int ri) {
  Bytes f(1, '\x02');
  for (int w : {mah, current10mA, leer10mV, last10mV, ri})
    for (int b : {(w >> 8) & 0xFF, w & 0xFF}) {
      if (b == 2 || b == 3 || b == 5) f += {'\x05', static_cast<char>(b + 0x10)};
      else f += static_cast<char>(b);
    }
  return f + '\x03';
}

using HET20 = FakeClockFixture;

TEST_F(HET20, DecodesTheFrameLiveAndDrawn) {
  TQXReceiveHarness rx(30);
  rx.Feed(Het20B({0x02, 0x00, 0x64, 0x00, 0x96, 0x04, 0xD8, 0x04, 0x9C, 0x00, 0x7B, 0x03}));
  ASSERT_EQ(rx.Records(0).size(), 1u);
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.Cell(0, 1), "Lastspannung");
  EXPECT_EQ(g.Cell(1, 1), "11.80 V");
  EXPECT_EQ(g.Cell(1, 2), "12.40 V");
  EXPECT_EQ(g.Cell(1, 3), " 1.50 A");
  EXPECT_EQ(g.Cell(1, 4), "12.30 mOhm");
  EXPECT_EQ(g.Cell(1, 5), "100.00 mAh");
  EXPECT_EQ(g.Cell(1, 6), " 17.70 W");
  EXPECT_EQ(rx.Live().LCDText(1).Text, "11.80 V");

  LiveDisplays drawn;
  const auto rows = rx.Draw(rx.DataSets(0).at(0), 2000, &drawn);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(drawn.FloatPanel.Text, "Last 11.800 V\r\nLeer 12.400 V\r\n- 1.500 A\r\n100 mAh");
  // The first record carries counter 1: t = 2 s.
  const DrawnRow expected = {2, 100, 1.5, 12.4, 11.8, 12.3, 17.7 * 2 / 3600, 17.7};
  ASSERT_EQ(rows[0].size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(rows[0][k], expected[k], 1e-9) << k;
}

TEST_F(HET20, EscapesAndValidityOnTheUnescapedFrame) {
  TQXELV_HET20 d;
  struct Case {
    Bytes line;
    bool valid;
    const char* what;
  };
  const Bytes good = Frame(0x0203, 0x0505, 0x0302, 300, 5);
  const Case cases[] = {
      {good, true, "every value byte an escape pair"},
      {Frame(1, 2, 3, 4, 5), true, "plain"},
      {good.substr(0, good.size() - 1), false, "no ETX"},
      {good.substr(1), false, "no STX"},
      {Frame(1, 2, 3, 4, 5).replace(3, 1, "\x05\x41"), false, "a byte sent as an undefined escape: 11 unescaped"},
      {Frame(1, 2, 3, 4, 5).insert(3, "\x07"), false, "13 bytes unescaped"},
      {Bytes("\x02") + Bytes(20, '\x05') + "\x03", false, "22 on the line, ten escape pairs of nothing"},
      {Bytes("\x02\x03"), false, "empty frame"},
      {Bytes("\x02") + Bytes(22, 'x') + "\x03", false, "too long on the line"},
  };
  for (const Case& c : cases) EXPECT_EQ(d.DatenGueltig(c.line), c.valid) << c.what;
  // The escape pairs stand for 02h, 03h and 05h.
  const TQXHET20Values& v = d.Decode(good);
  ASSERT_TRUE(v.Valid);
  EXPECT_EQ(v.Ladung, 0x0203);
  EXPECT_EQ(v.StromWort, 0x0505);
  EXPECT_DOUBLE_EQ(v.Leerlaufspannung, 0x0302 / 100.0);
  EXPECT_EQ(TQXELV_HET20::MakeCorrectString(Het20B({0x02, 0x05, 0x12, 0x03}))[1], '\x02');
}

TEST_F(HET20, RisingCurrentRecordsADataSetPerDischarge) {
  // Current in 10 mA: 2 is not recorded, 3 is.
  const int currents[] = {0, 2, 3, 150, 150, 0, 0, 2, 80, 80, 2};
  const bool recorded[] = {false, false, true, true, true, false, false, false, true, true, false};
  TQXReceiveHarness rx(30);
  ASSERT_TRUE(rx.Driver<TQXELV_HET20>().Startselect);
  for (size_t i = 0; i < std::size(currents); ++i) {
    const size_t before = rx.Records(0).size();
    rx.Feed(Frame(static_cast<int>(i), currents[i], 1240, 1180, 10));
    EXPECT_EQ(rx.Records(0).size() - before, recorded[i] ? 1u : 0u) << i;
  }
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].records.size(), 3u);
  EXPECT_EQ(sets[1].records.size(), 2u);
  EXPECT_EQ(sets[0].name.rfind("Entladung - ", 0), 0u) << sets[0].name;
  // Drawn twice, the same values; the energy starts afresh in each set.
  for (const auto& s : sets) {
    const auto a = rx.Draw(s, 2000);
    EXPECT_TRUE(SameRows(a, rx.Draw(s, 2000)));
    EXPECT_NEAR(a[0][6], a[0][7] * 2 / 3600, 1e-12);
  }

  // Without the option every telegram is recorded, in one data set while the counter runs on.
  TQXReceiveHarness all(30);
  all.Driver<TQXELV_HET20>().Startselect = false;
  for (int c : currents) all.Feed(Frame(1, c, 1240, 1180, 10));
  EXPECT_EQ(all.Records(0).size(), std::size(currents));
  EXPECT_EQ(all.DataSets(0).size(), 1u);
}

TEST_F(HET20, DataSetRulesOnStoredRecords) {
  auto rec = [](int current, uint32_t counter, uint32_t marker = 0) {
    Bytes r = Frame(1, current, 1, 1, 1);
    AppendRecordTrailer(r, marker, counter);
    return r;
  };
  struct Step {
    Bytes record;
    bool split;
  };
  const std::vector<Step> steps = {
      {rec(150, 0), true},   // first record
      {rec(150, 1), false},  // discharge goes on
      {rec(150, 3), false},  // two apart still follows
      {rec(150, 6), true},   // counter jumped
      {rec(150, 7, 8), true},  // marker forces a set
      {rec(150, 5), true},   // counter ran back
  };
  TQXELV_HET20 driver;
  IQXTelegramDecoder& d = driver;
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(d.DatensatzAenderung(steps[i].record, i == 0), steps[i].split) << i;
}

TEST_F(HET20, BadBytesNeverCrashOrGrow) {
  TQXReceiveHarness rx(30);
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk(rng() % 40, '\0');
    for (char& c : chunk) c = static_cast<char>(rng() % 3 == 0 ? "\x02\x03\x05"[rng() % 3] : rng());
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), 64u);
  }
  for (const auto& s : rx.DataSets(0)) {
    const auto a = rx.Draw(s, 2000);
    EXPECT_TRUE(SameRows(a, rx.Draw(s, 2000)));
  }
  FuzzDriver(rx.Device(), {Frame(100, 150, 1240, 1180, 123), Frame(0x0203, 0x0505, 0x0302, 3, 5)}, 400, 5);
}

}  // namespace
