// Pegasus Profi 02: one telegram per active output with the user's current and direction,
// validity, channels, data sets per output, charge sums on both paths, the current editor's
// rules, bad bytes.
#include "HostServices.h"
#include "PegasusProfi02.h"
#include "MeterTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

namespace {

// The length is passed along because the frames contain 00h bytes, at which a plain C string would
// end.
Bytes B(const char* s, size_t n) { return Bytes(s, n); }

struct PegasusSink : IPegasusSink {
  std::array<double, 4> filled{}, live{};
  int calls = 0;
  void ShowCharges(const std::array<double, 4>& f, const std::array<double, 4>& l) override {
    filled = f;
    live = l;
    ++calls;
  }
};

using PegasusFixture = MeterFixture;

}  // namespace

// A frame is FFh FFh and four 16-bit values, high byte first, one per output. 0190h = 400 makes
// output 1 active, while the 2 at output 2 is too low to count and gives no telegram.
TEST_F(PegasusFixture, OneTelegramPerActiveOutput) {
  TQXReceiveHarness rx(27);
  rx.Feed(B("\xFF\xFF\x01\x90\x00\x02\x00\x00\x00\x00", 10));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], "1;     1;  400;+1,000");
  std::string name;
  rx.Decoder().DatensatzName(rx.evaluated[0], name);
  EXPECT_EQ(name, "Laden");

  auto& d = rx.Driver<TQXPegasusProfi02>();
  d.SetLaden(2, false);
  EXPECT_TRUE(d.SetAmpText(2, "2,500"));
  // The refused text must leave the earlier entry in force, which is why output 2 is still sent
  // with "-2,500" below.
  EXPECT_FALSE(d.SetAmpText(2, "2.5"));  // refused: only "d,ddd"
  host.Advance(1000);
  // Outputs 1, 2 and 4 are active with 400, 300 and 1200. Each has its own counter: output 1 is at
  // 2, the others start at 1.
  rx.Feed(B("\xFF\xFF\x01\x90\x01\x2C\x00\x02\x04\xB0", 10));
  ASSERT_EQ(rx.evaluated.size(), 4u);
  EXPECT_EQ(rx.evaluated[1], "1;     2;  400;+1,000");
  EXPECT_EQ(rx.evaluated[2], "2;     1;  300;-2,500");
  EXPECT_EQ(rx.evaluated[3], "4;     1; 1200;+1,000");
  // Channels count from 0 and outputs from 1, so output 2 is found in channel 1 and output 4 in
  // channel 3.
  EXPECT_EQ(rx.Records(1).size(), 1u);
  EXPECT_EQ(rx.Records(3).size(), 1u);
  // Frames of the wrong size or head give nothing.
  rx.Feed(B("\xFF\xFE\x01\x90\x00\x00\x00\x00\x00\x00", 10));
  // Switched off by hand, since the good frames before may have started it. Only then does the
  // check below show that a dropped frame leaves it off.
  rx.rx.RxTimer().SetEnabled(false);
  rx.Feed(Bytes(9, '\xFF'));
  EXPECT_EQ(rx.evaluated.size(), 4u);
  EXPECT_FALSE(rx.rx.RxTimer().Enabled());  // a dropped frame does not start the receive indicator
  // A pause of 2.5 s: the counter restarts and so does the data set.
  host.Advance(2500);
  rx.Feed(B("\xFF\xFF\x01\x90\x00\x00\x00\x00\x00\x00", 10));
  EXPECT_EQ(rx.evaluated.back(), "1;     1;  400;+1,000");
  EXPECT_EQ(rx.DataSets(0).size(), 2u);
}

TEST_F(PegasusFixture, ChargeSumsOnBothPaths) {
  TQXPegasusProfi02 d;
  PegasusSink sink;
  d.SetSink(&sink);
  // Channel 1 is output 2, the one used in t1 and t2. The live block is written for the shown
  // channel only.
  ActiveSession().State().ShownChannel = 1;
  LiveDisplays live;
  TQXValues v{};
  const Bytes t1 = "2;     1;  300;-2,500", t2 = "2;     2;  300;-2,500";
  d.KonvertierenGeratedaten(true, true, t1, 0, 1, 1000, live, v);
  d.KonvertierenGeratedaten(true, true, t2, 1, 2, 1000, live, v);
  // 300 stands for 3.00 V. Two seconds at 2.5 A give 1.389 mAh, and 7.5 W over the same time give
  // 15 / 3600 Wh. The values stay positive while discharging; the minus appears only in the texts.
  EXPECT_DOUBLE_EQ(v[0].Value, 2);
  EXPECT_DOUBLE_EQ(v[1].Value, 3.0);
  EXPECT_DOUBLE_EQ(v[2].Value, 2.5);
  EXPECT_NEAR(v[3].Value, 2 * 2.5 / 3.6, 1e-12);
  EXPECT_DOUBLE_EQ(v[4].Value, 7.5);
  EXPECT_NEAR(v[5].Value, 15.0 / 3600, 1e-12);
  EXPECT_EQ(live.LCDText(2).Text, "-2.500 A");
  EXPECT_EQ(live.FloatPanel.Text, "3.000 V\r\n-2.500 A\r\n-1 mAh");
  // The live sum and the sum for filling are kept apart, each with one entry per output. Both have
  // seen the same two telegrams here and must agree.
  EXPECT_NEAR(sink.live[1], 2 * 2.5 / 3.6, 1e-12);
  EXPECT_NEAR(sink.filled[1], 2 * 2.5 / 3.6, 1e-12);
  // Redraw from index 0 gives the same sums; an output not shown leaves the live block alone.
  d.KonvertierenGeratedaten(false, true, t1, 0, 1, 1000, live, v);
  EXPECT_NEAR(v[3].Value, 2.5 / 3.6, 1e-12);
  // Emptied first, so that any write by the telegram of output 1 would show up.
  live.LCDText(2).Text.clear();
  d.KonvertierenGeratedaten(true, false, "1;     5;  400;+1,000", -1, 5, 1000, live, v);
  EXPECT_EQ(live.LCDText(2).Text, "");
  // No output digit: nothing.
  TQXValues none{};
  d.KonvertierenGeratedaten(true, true, "5;     1;  300;-2,500", 0, 1, 1000, live, none);
  EXPECT_FALSE(none[0].Valid);
}

TEST_F(PegasusFixture, ValidityChannelsAndSplit) {
  TQXPegasusProfi02 driver;
  IQXTelegramDecoder& d = driver;
  EXPECT_TRUE(d.DatenGueltig("3;     1;  300;-2,500"));
  EXPECT_FALSE(d.DatenGueltig("0;     1;  300;-2,500"));
  EXPECT_FALSE(d.DatenGueltig("3;     1;  300;-2,50"));
  // The leading digit less one is the channel; a telegram without a digit there falls back to
  // channel 0.
  EXPECT_EQ(d.GetDatenKanal("4;     1;  300;-2,500"), 3);
  EXPECT_EQ(d.GetDatenKanal("x;     1;  300;-2,500"), 0);
  struct Step {
    const char* t;
    uint32_t k, marker;
    bool first, expected;
  };
  // Reasons to split, in turn: the first record, record number 13 after 11, a marker of 8, and the
  // output's counter going from 8 back to 1. Record numbers are followed per output, so output 2
  // in between does not disturb output 1.
  for (const Step& s : {Step{"1;     5;  300;+1,000", 10, 0, true, true},
                        Step{"1;     6;  300;+1,000", 11, 0, false, false},
                        Step{"1;     7;  300;+1,000", 13, 0, false, true},
                        Step{"2;     3;  300;+1,000", 1, 0, false, false},  // output 2's own counter from 0
                        Step{"1;     8;  300;+1,000", 14, 8, false, true},
                        Step{"1;     1;  300;+1,000", 15, 0, false, true}})
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(s.t, s.marker, s.k), s.first), s.expected) << s.t << s.k;
}

TEST_F(PegasusFixture, CurrentEditorRules) {
  std::string typed;
  std::string refusedAt;
  // Typed one key at a time, as in the editor. The second comma is the key refused, with "1,2"
  // already entered.
  for (char c : std::string("1,2,5")) {
    if (!PegasusKeyAccepted(typed, c)) {
      refusedAt = typed;
      break;
    }
    typed += c;
  }
  EXPECT_EQ(refusedAt, "1,2");
  EXPECT_FALSE(PegasusKeyAccepted("1", '\b'));
  EXPECT_FALSE(PegasusKeyAccepted("1", '.'));
  // Positions 1 to 4 count the digits and skip the comma, so position 3 is the hundredths. A text
  // that is not of the form "d,ddd" is replaced by "1,000" first, which is how "abc" becomes
  // "1,005".
  EXPECT_EQ(PegasusSetDigit("1,000", 3, 7), "1,070");
  EXPECT_EQ(PegasusSetDigit("1,000", 1, 9), "9,000");
  EXPECT_EQ(PegasusSetDigit("abc", 4, 5), "1,005");
  EXPECT_EQ(PegasusDigits("2,345"), (std::array<int, 4>{2, 3, 4, 5}));
  EXPECT_TRUE(IsPegasusAmpText("0,250"));
  EXPECT_FALSE(IsPegasusAmpText("0,25"));
  EXPECT_FALSE(IsPegasusAmpText("0.250"));
}

TEST_F(PegasusFixture, BadBytesNeverCrash) {
  TQXPegasusProfi02 driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {"1;     1;  400;+1,000", "4;     9; 1200;-9,999"}, 4000, 5);
  TQXReceiveHarness rx(27);
  std::mt19937 rng(9);
  for (int i = 0; i < 500; ++i) {
    Bytes junk(rng() % 24, '\0');
    for (auto& ch : junk) ch = static_cast<char>(rng() & 0xFF);
    // Every second chunk of two bytes or more gets the right head, so that some rubbish passes the
    // head check and reaches the code behind it.
    if (junk.size() >= 2 && i % 2) junk[0] = junk[1] = '\xFF';
    rx.Feed(junk);
    host.Advance(static_cast<int>(rng() % 3000));
  }
  EXPECT_TRUE(rx.Rest().empty());
}
