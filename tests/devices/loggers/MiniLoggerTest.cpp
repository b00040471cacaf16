// MiniLogger through the real receiver: lines cut at LF, the form test, the decoded values, charge
// and energy per data set, the data-set split by logger time and counter, and bad bytes.
#include "../controlled/FakeClockFixture.h"
#include "MiniLogger.h"

#include "Framing.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The time counts half seconds, so 7 is drawn as 3.5. The current is text so that a test can pass
// a decimal comma.
Bytes Line(int halfSeconds, int volt = 342, const std::string& ampere = "10", int period = 1500) {
  return "$1;1;" + std::to_string(halfSeconds) + ";" + std::to_string(volt) + ";" + ampere + ";" +
         std::to_string(period) + ";25;5;1500;3\r\n";
}

using MiniLogger = FakeClockFixture;

TEST_F(MiniLogger, DecodesFieldsAndSumsPerDataSet) {
  TQXReceiveHarness rx(61);
  EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 11);
  const Bytes a = Line(7), b = Line(8, 342, "1,5", 0);
  // The first line arrives in two pieces, the second of which already carries the start of the
  // next line. Both must still come out whole, with nothing left over.
  rx.Feed(a.substr(0, 10));
  rx.Feed(a.substr(10) + b.substr(0, 5));
  rx.Feed(b.substr(5));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_TRUE(rx.Rest().empty());
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 2u);
  const double u = 342 / 34.1740226986128625454;
  EXPECT_DOUBLE_EQ(rows[0][0], 3.5);
  EXPECT_NEAR(rows[0][1], 10.0076, 1e-4);
  EXPECT_DOUBLE_EQ(rows[0][2], 10);
  EXPECT_DOUBLE_EQ(rows[0][6], 500);
  EXPECT_DOUBLE_EQ(rows[0][7], 25);
  EXPECT_DOUBLE_EQ(rows[0][10], 3);
  // "1,5" reads as 15 (digits only); a period of 0 gives 0 rpm.
  EXPECT_DOUBLE_EQ(rows[1][2], 15);
  EXPECT_DOUBLE_EQ(rows[1][6], 0);
  // Charge adds up the currents of both records, 10 + 15 = 25, and 25 / 3.6 = 6.94 is what the
  // display rounds to 7 mAh. Energy weights the same sum with the voltage u.
  EXPECT_NEAR(rows[1][3], 25 / 3.6, 1e-9);
  EXPECT_NEAR(rows[1][5], u * 25 / 3600, 1e-9);
  // Redrawn, the sums start again at the set's first record.
  EXPECT_EQ(rx.Draw(rx.DataSets(0)[0]), rows);
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(0, 5), "Drehzahl");
  EXPECT_EQ(rx.Live().LCDText(3).Text, "7 mAh");
}

TEST_F(MiniLogger, FormTest) {
  TQXReceiveHarness rx(61);
  struct Case {
    Bytes line;
    bool valid;
  } cases[] = {{Line(3), true},        {"$1;1;;;;;\r\n", false},  {"$1;1;0;5;5\r\n", false},
               {"$2;1;3;4\r\n", false}, {"$1;1;3;4\n", false},      {"1;1;3;4\r\n", false}};
  // The line is judged directly, with its line end still attached, so a bare LF counts as a wrong
  // form.
  for (const Case& c : cases) EXPECT_EQ(rx.Decoder().DatenGueltig(c.line), c.valid) << c.line;
}

TEST_F(MiniLogger, NewDataSetWhenLoggerTimeFallsBackToOne) {
  TQXReceiveHarness rx(61);
  // Only the fall from 40 to 1 opens a set; the repeated 1 and the 2 after it stay in that set,
  // which gives three records each.
  for (int t : {38, 39, 40, 1, 1, 2}) rx.Feed(Line(t));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].records.size(), 3u);
  EXPECT_EQ(sets[1].records.size(), 3u);
  EXPECT_EQ(sets[1].name.rfind("Aufzeichnung (", 0), 0u);
}

TEST_F(MiniLogger, CounterGapsSplitStoredRecords) {
  TQXReceiveHarness rx(61);
  auto stored = [](int counter) {
    // The logger time is the same in each record, so only the counter behind the line can cause a
    // split. It follows four zero bytes, low byte first.
    Bytes r = Line(10);
    for (int i = 0; i < 4; ++i) r += '\0';
    for (int i = 0; i < 4; ++i) r += static_cast<char>((counter >> (8 * i)) & 0xFF);
    return r;
  };
  TQXDevice& d = rx.Device();
  // The order of these calls matters, because the device remembers earlier counters: going from 5
  // to 7 is tolerated, going on to 10 is a new set.
  EXPECT_TRUE(d.DatensatzAenderung(stored(5), true));
  EXPECT_FALSE(d.DatensatzAenderung(stored(7), false));
  EXPECT_TRUE(d.DatensatzAenderung(stored(10), false));
}

TEST_F(MiniLogger, BadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(61);
  std::mt19937 rng(61);
  const char alphabet[] = {'$', '1', ';', '\r', '\n', '0', '9', ',', '\xFF', 'x'};
  for (int i = 0; i < 2000; ++i) {
    // An unfinished line is kept for the next chunk, so the occasional chunk of up to 4999 bytes
    // puts pressure on the limit checked below.
    Bytes chunk(rng() % (i % 50 == 0 ? 5000 : 80), '\0');
    for (auto& c : chunk) c = alphabet[rng() % sizeof(alphabet)];
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  // The second seed has a number too large for 64 bits, followed by empty fields.
  FuzzDriver(rx.Device(), {Line(5), "$1;99999999999999999999999;7;;;\r\n"}, 2000, 61);
}

}  // namespace
