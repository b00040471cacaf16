// Pulsar Equal: the time counter the framing puts in front, validity and recording with their
// reasons, data sets and names, the derived cell values, the loads handed to the toolbox, bad bytes.
#include "HostServices.h"
#include "Pulsar_Equal.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"

#include <gtest/gtest.h>

namespace {

using namespace meters;

// Keeps the loads of every call, so the tests can check both the values and how often the driver
// reported.
struct Sink : IPulsarSink {
  std::vector<std::array<double, 12>> shown;
  void ShowLoads(const std::array<double, 12>& l) override { shown.push_back(l); }
};

using PulsarFixture = MeterFixture;

}  // namespace

TEST_F(PulsarFixture, CounterInFrontSplitsAfterAPause) {
  TQXReceiveHarness rx(71);
  const Bytes r = PulsarEqualRaw('e', 2, 6, {4100, 4150}, "5:");
  // The counter adds up the seconds between frames: 0, 5, 10, 15. A gap of 8 s starts it again at
  // 0, while one of 5 s does not, and the restart is what opens the second data set.
  for (int gap : {0, 5000, 5000, 5000, 8000, 5000}) {
    host.Advance(gap);
    rx.Feed(r);
  }
  ASSERT_EQ(rx.evaluated.size(), 6u);
  const std::vector<std::string> want = {"     0", "     5", "    10", "    15", "     0", "     5"};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rx.evaluated[i].substr(0, 6), want[i]) << i;
  EXPECT_EQ(rx.evaluated[0].substr(6), r);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "EqualMode - 2 Zellen - LiPol");
  EXPECT_EQ(sets[0].records.size(), 4u);
  const auto drawn = rx.Draw(sets[0]);
  EXPECT_EQ(rx.Draw(sets[0]), drawn);
  // The time axis comes from the counter in front, not from the record number: the fourth record
  // lies at 15 s.
  EXPECT_DOUBLE_EQ(drawn[3][0], 15);
}

TEST_F(PulsarFixture, DerivedValuesAndLoads) {
  TQXPulsar_Equal d;
  Sink sink;
  d.SetSink(&sink);
  const Bytes t = "     5" + PulsarEqualRaw('e', 2, 6, {4100, 4150}, "5:");
  EXPECT_TRUE(d.DatenGueltig(t));
  LiveDisplays live;
  TQXValues v{};
  d.KonvertierenGeratedaten(true, true, t, 0, 1, 1000, live, v);
  ASSERT_EQ(sink.shown.size(), 1u);
  // Loads are sent as one character per cell, in steps of 10 % from "0" upwards: "5" is 50, and
  // ":", the character after "9", is 100. Cells without a character get 0.
  EXPECT_DOUBLE_EQ(sink.shown[0][0], 50);
  EXPECT_DOUBLE_EQ(sink.shown[0][1], 100);
  EXPECT_DOUBLE_EQ(sink.shown[0][2], 0);
  EXPECT_DOUBLE_EQ(v[1].Value, 8.25);
  // The balance is the lowest cell over the highest: 4.100 / 4.150 = 98.795 %. Highest, mean and
  // lowest cell follow, then their spread of 50 mV. Single cells begin at index 7, so index 18 is
  // cell 12, which is not connected.
  EXPECT_NEAR(v[2].Value, 98.795, 1e-3);
  EXPECT_NEAR(v[3].Value, 4.15, 1e-6);
  EXPECT_NEAR(v[4].Value, 4.125, 1e-6);
  EXPECT_NEAR(v[5].Value, 4.1, 1e-6);
  EXPECT_NEAR(v[6].Value, 50, 1e-3);
  EXPECT_DOUBLE_EQ(v[7].Value, 4.1);
  EXPECT_DOUBLE_EQ(v[18].Value, 0);
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 21);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 2), "98.80 %");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 6), "50.00 mV");
  EXPECT_EQ(live.LCDText(1).Text, "8.250 V");
  EXPECT_EQ(live.LipoZellanzeige.Values.size(), 2u);
  EXPECT_EQ(live.FloatPanel.Text, "8.250 V\r\n98.80 %\r\nMode: EqualMode");

  // Every cell 0: balance 0, nothing divided by zero.
  d.KonvertierenGeratedaten(true, true, "     5" + PulsarEqualRaw('f', 2, 6, {}, ""), 0, 1, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[2].Value, 0);
  EXPECT_DOUBLE_EQ(v[4].Value, 0);
  d.SetSink(nullptr);
  d.KonvertierenGeratedaten(true, false, t, 0, 1, 1000, live, v);  // no window: nothing to show
  // The second entry came from the telegram with all cells 0. The call without a sink must not add
  // a third.
  EXPECT_EQ(sink.shown.size(), 2u);
}

TEST_F(PulsarFixture, ValidityRecordingAndNames) {
  TQXPulsar_Equal driver;
  IQXTelegramDecoder& d = driver;
  const Bytes good = "     0" + PulsarEqualRaw('e', 6, 5, {3900}, "");
  EXPECT_TRUE(d.DatenGueltig(good));
  struct Bad {
    Bytes t;
    const char* reason;
  };
  // Behind the six counter characters the start sign is at index 6. Index 95 is the last of 96
  // bytes, so 'x' (78h) spoils the second end byte and the log shows 0D78.
  Bytes noHash = good, badEnd = good;
  noHash[6] = '*';
  badEnd[95] = 'x';
  for (const Bad& b : {Bad{good.substr(0, 95), "falsche Länge (95)"}, Bad{noHash, "falsches Startzeichen (*)"},
                       Bad{badEnd, "falsches Endezeichen (0D78)"},
                       Bad{"     0" + PulsarEqualRaw('e', 13, 5, {}, ""), "falsche Zellenzahl (13)"}}) {
    EXPECT_FALSE(d.DatenGueltig(b.t)) << b.reason;
    EXPECT_TRUE(sink->Contains(std::string("DatenGueltig --> Daten NICHT gültig - ") + b.reason + " (Pulsar Equal)"))
        << b.reason;
  }
  EXPECT_TRUE(d.IsLogData(good));
  // Recording is stricter than naming: type 8 and mode 'x' are not recorded, while DatensatzName
  // below still makes a name out of an unknown mode and type.
  EXPECT_FALSE(d.IsLogData("     0" + PulsarEqualRaw('e', 6, 8, {}, "")));
  EXPECT_FALSE(d.IsLogData("     0" + PulsarEqualRaw('x', 6, 5, {}, "")));
  std::string name;
  d.DatensatzName("     0" + PulsarEqualRaw('f', 6, 7, {}, ""), name);
  EXPECT_EQ(name, "FastMode - 6 Zellen - LiPh (Fe)");
  d.DatensatzName("     0" + PulsarEqualRaw('q', 3, 9, {}, ""), name);
  EXPECT_EQ(name, "Unknown Mode (q) - 3 Zellen Unknown LiTyp (9)");

  struct Step {
    Bytes t;
    uint32_t k, marker;
    bool first, expected;
  };
  const Bytes e5 = "     5" + PulsarEqualRaw('e', 6, 5, {}, "");
  const Bytes f5 = "     5" + PulsarEqualRaw('f', 6, 5, {}, "");
  // A split follows from the time falling from 5 to 0, the mode changing from 'e' to 'f', a marker
  // of 8, and a record number that skips (8 after 6) or goes back (7 after 8). An unchanged time
  // of 5 does not split.
  for (const Step& s : {Step{e5, 1, 0, true, true}, Step{e5, 2, 0, false, false}, Step{good, 3, 0, false, true},
                        Step{e5, 4, 0, false, false}, Step{f5, 5, 0, false, true}, Step{f5, 6, 8, false, true},
                        Step{f5, 8, 0, false, true}, Step{f5, 7, 0, false, true}, Step{f5, 8, 0, false, false}})
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(s.t, s.marker, s.k), s.first), s.expected) << s.k;
}

TEST_F(PulsarFixture, BadBytesNeverCrash) {
  TQXPulsar_Equal d;
  Sink sink;
  d.SetSink(&sink);
  // The second telegram fills the limits: 12 cells, a cell value of 9999 and several loads at ":",
  // the highest step.
  FuzzDriver(d, {"     5" + PulsarEqualRaw('e', 2, 6, {4100, 4150}, "5:"), "    10" + PulsarEqualRaw('t', 12, 7, {9999}, "::::")}, 4000,
             11);
}
