// MidiLogger import through the real receiver: lines valid only when imported, scale factors from
// the "T2;" line, the time base per data set, data sets per "T1;" line, and bad lines.
#include "../controlled/FakeClockFixture.h"
#include "MidiLogger.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A data line with the time s,f and data fields 8 and 9 (fields 4..7 and 10..32 empty or 0).
Bytes D(int s, int f, const std::string& f8, const std::string& f9) {
  Bytes l = "D;1;" + std::to_string(s) + ";" + std::to_string(f) + ";;;;;" + f8 + ";" + f9;
  for (int k = 10; k <= 32; ++k) l += ";0";
  return l + "\r\n";
}

Bytes T2(const std::string& f8, const std::string& f9) {
  return "T2;a;b;c;d;e;x;x;" + f8 + ";" + f9 + ";*1;*1\r\n";
}

struct MidiLogger : FakeClockFixture {
  void Import(TQXReceiveHarness& rx, const Bytes& line) { rx.rx.Auswertung(line, 3); }
};

TEST_F(MidiLogger, OnlyImportedLinesOfKnownKinds) {
  TQXReceiveHarness rx(28);
  rx.Feed("D;1;2;3;4\r\n");  // from the port
  EXPECT_TRUE(rx.Records(0).empty());
  for (const Bytes& l : {Bytes("T1;Beschreibung 1\r\n"), Bytes("X;1\r\n"), Bytes("S;Summe\r\n"), Bytes("D;short\r\n")})
    Import(rx, l);
  EXPECT_EQ(rx.Records(0).size(), 3u);
  EXPECT_TRUE(rx.Draw(rx.DataSets(0)[0]).empty());  // a "D;" line of 32 characters or fewer is not drawn
}

TEST_F(MidiLogger, ScaledValuesAndTimeBasePerDataSet) {
  TQXReceiveHarness rx(28);
  for (const Bytes& l : {Bytes("T1;Beschreibung 1\r\n"), T2("/1000", "/1000"), D(10, 0, "12345", "-2500"),
                         D(12, 5, "1", "1"), Bytes("T1;Beschreibung 1\r\n"), D(0, 0, "2", "2"), D(3, 0, "2", "2")})
    Import(rx, l);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "Aufzeichnung");
  for (int pass = 0; pass < 2; ++pass) {  // a redraw gives the same
    auto rows = rx.Draw(sets[0]);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0][0], 0);
    EXPECT_DOUBLE_EQ(rows[0][3], 12.345);
    EXPECT_DOUBLE_EQ(rows[0][4], 2.5);
    EXPECT_DOUBLE_EQ(rows[1][0], 2.5);
    // The second set starts its own time, also from a first time of 0.
    rows = rx.Draw(sets[1]);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0][0], 0);
    EXPECT_DOUBLE_EQ(rows[1][0], 3);
  }
  LiveDisplays panel;
  TQXValues values{};
  rx.Decoder().KonvertierenGeratedaten(false, true, D(1, 0, "12000", "-2500"), 0, 1, 1000, panel, values);
  EXPECT_EQ(panel.FloatPanel.Text, "12.000 V\r\n-2.500 A\r\n-0 mAh");
}

TEST_F(MidiLogger, ScaleTexts) {
  double f = 7;
  for (auto [text, want] : {std::pair{"/100000", 0.00001}, {"/10", 0.1}, {"*1", 1.0}, {"*1000000", 1e6}}) {
    ASSERT_TRUE(TQXMidiLogger::ScaleFactor(text, f)) << text;
    EXPECT_DOUBLE_EQ(f, want);
  }
  EXPECT_FALSE(TQXMidiLogger::ScaleFactor("/7", f));
  EXPECT_FALSE(TQXMidiLogger::ScaleFactor("", f));
}

TEST_F(MidiLogger, BadLines) {
  Si().Enabled = false;
  TQXReceiveHarness rx(28);
  std::mt19937 rng(28);
  const char alphabet[] = {'D', 'T', '2', ';', '-', '9', '/', '*', '\r', '\n', ' ', '\xFF'};
  for (int i = 0; i < 2000; ++i) {
    Bytes l = i % 2 ? "D;" : "T2;";
    for (size_t n = rng() % 200; n > 0; --n) l += alphabet[rng() % sizeof(alphabet)];
    Import(rx, l);
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {D(1, 2, "3", "4"), T2("/10", "*10")}, 2000, 28);
}

}  // namespace
