// UniTest 1 through the real receiver: the receive counter in front of each line, the decoded and
// derived values, the measuring-pause replacement, the data-set split and bad bytes.
#include "../controlled/FakeClockFixture.h"
#include "Session.h"
#include "UniTest1.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes Line(double volt, double ampere, int n = 12345) { return Format("%05.2f %05.2f %06d\r\n", {volt, ampere, n}); }

using UniTest1 = FakeClockFixture;

TEST_F(UniTest1, CounterInFrontAndDecodedValues) {
  TQXReceiveHarness rx(10);
  // 27 is the 20-character line plus the 7 characters of receive counter put in front of it ("
  // 42 ").
  EXPECT_EQ(rx.Device().ClusterSize + rx.Device().ClusterErweiterung, 27);
  ActiveSession().State().TelegrammZaehler[0] = 41;
  ActiveSession().State().TelegrammZeit[0] = host.now;
  After(1000);
  rx.Feed("12.34 05.67 012345\r\n");
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], "    42 12.34 05.67 012345\r\n");
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 4), "69.9678 W");
  EXPECT_EQ(live.LCDText(1).Text, "12.340 V");
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  // One second at 5.67 A is 5.67 / 3.6 = 1.575 mAh, and 12.34 V x 5.67 A = 69.9678 W, divided by
  // 3600 for the energy.
  const double want[] = {42, 12.34, 5.67, 12345, 1.575, 69.9678 / 3600, 69.9678};
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(rows[0][i], want[i], 1e-9) << i;
  // After 3 s of silence the counter starts at 1: a new data set.
  After(3000);
  rx.Feed(Line(12, 5));
  EXPECT_EQ(rx.evaluated.back().substr(0, 7), "     1 ");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].name.rfind("Antriebsmessung ", 0), 0u);
}

TEST_F(UniTest1, LinesWithoutBlanksAreShownNotRecorded) {
  TQXReceiveHarness rx(10);
  rx.Feed(Line(12, 5));
  rx.Feed("12.34x05.67 012345\r\n");
  EXPECT_EQ(rx.Records(0).size(), 1u);
  // The right length is not enough: CR and LF in swapped order are refused too.
  EXPECT_FALSE(rx.Decoder().DatenGueltig("    42 12.34 05.67 012345\n\r"));
}

TEST_F(UniTest1, MeasuringPausesRepeatTheValuesBefore) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  TQXReceiveHarness rx(10);
  for (double a : {3.0, 0.0, 0.0, 0.0, 3.0, 3.0, 3.0}) {
    After(1000);
    // The pause lines carry 11 V, so a repeated 12 V can be told from the voltage really received.
    rx.Feed(Line(a == 0 ? 11 : 12, a));
  }
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  for (int pass = 0; pass < 2; ++pass) {  // a redraw gives the same
    const auto rows = rx.Draw(sets[0]);
    ASSERT_EQ(rows.size(), 7u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(rows[i][2], 3.0) << i;
      EXPECT_DOUBLE_EQ(rows[i][1], 12.0) << i;
    }
    // The replaced pauses count in the charge: five records of 3 A for one second each. A sum
    // carried over from the first pass would show here in the second.
    EXPECT_NEAR(rows[4][4], 5 * 3.0 / 3.6, 1e-9);
  }
  // Without the setting nothing is replaced, also not at the start of a set.
  GlobalSettings().Checkbox_MesspausenAusblendung = false;
  // The same stored records now draw as 0 A, so the replacement happens while drawing and leaves
  // the records alone.
  EXPECT_DOUBLE_EQ(rx.Draw(sets[0])[1][2], 0.0);
}

TEST_F(UniTest1, StoredCounterJumpsStartNewSets) {
  TQXReceiveHarness rx(10);
  auto stored = [](int r, int counter) {
    Bytes t = Format("%6d ", {r}) + Line(12, 5);
    // Four zero bytes and the record counter, low byte first, follow the 27 characters.
    for (int i = 0; i < 4; ++i) t += '\0';
    for (int i = 0; i < 4; ++i) t += static_cast<char>((counter >> (8 * i)) & 0xFF);
    return t;
  };
  TQXDevice& d = rx.Device();
  EXPECT_TRUE(d.DatensatzAenderung(stored(5, 1), true));
  // A record counter step of two (1 to 3) stays in the set, while three (3 to 6) splits it. In the
  // last case the record counter runs on, and the receive counter falling from 7 to 1 splits.
  EXPECT_FALSE(d.DatensatzAenderung(stored(6, 3), false));
  EXPECT_TRUE(d.DatensatzAenderung(stored(7, 6), false));
  EXPECT_TRUE(d.DatensatzAenderung(stored(1, 7), false));
}

TEST_F(UniTest1, BadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(10);
  std::mt19937 rng(10);
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % 40, '\0');
    for (auto& c : chunk) c = static_cast<char>(rng() & 0xFF);
    // A third of the chunks are good lines cut after 0 to 20 characters, so whole lines turn up
    // among the fragments.
    if (i % 3 == 0) chunk = Line(rng() % 99, rng() % 99).substr(0, rng() % 21);
    After(static_cast<int>(rng() % 3000));
    rx.Feed(chunk);
    // Nothing of a broken chunk may stay behind, or it would be joined to the next line.
    ASSERT_TRUE(rx.Rest().empty());
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {"    42 " + Line(12, 5)}, 2000, 10);
}

}  // namespace
