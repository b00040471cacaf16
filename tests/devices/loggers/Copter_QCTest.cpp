// QC Copter through the real receiver: frames and terminal text separated, the receive time behind
// each frame, the groups decoded, the split by receive times, the terminal text model and bad bytes.
#include "../controlled/FakeClockFixture.h"
#include "Copter_QC.h"
#include "TerminalText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Three characters of a group value (the inverse of the decoding).
Bytes GroupChars(uint16_t v) {
  const uint8_t low = v & 0xFF, high = v >> 8;
  // The 16 bits are spread as 6 + 5 + 5: a takes the upper six bits of the low byte, b its last
  // two and the top three of the high byte, c the other five. 800 is low 32, high 3, so a = 8, b =
  // 0, c = 3, which with 94 added reads "f^a".
  const uint8_t a = low / 4, b = static_cast<uint8_t>((low % 4) * 8 + high / 32), c = high % 32;
  return Bytes{static_cast<char>(a + 94), static_cast<char>(b + 94), static_cast<char>(c + 94)};
}

Bytes Frame(std::initializer_list<std::pair<int, uint16_t>> groups = {}) {
  // 19 groups of three characters make 57; with the STX and the four closing characters a frame is
  // 62 bytes long.
  std::vector<uint16_t> g(19, 0);
  for (auto [i, v] : groups) g[static_cast<size_t>(i)] = v;
  Bytes f = "\x02";
  for (uint16_t v : g) f += GroupChars(v);
  return f + "..\r\n";
}

struct Terminal : ITerminalTextSink {
  std::string text;
  int changes = 0;
  void TerminalTextChanged(const std::string& t) override {
    text = t;
    ++changes;
  }
};

using QCCopter = FakeClockFixture;

TEST_F(QCCopter, GroupsDecode) {
  const Bytes f = "\x02" "w^^" "f^a" + Bytes(51, '^') + "..\r\n";
  EXPECT_EQ(TQXQC_Copter::Group(f, 0), 100);
  EXPECT_EQ(TQXQC_Copter::Group(f, 1), 800);
  EXPECT_EQ(TQXQC_Copter::Group(Frame({{5, 65535}}), 5), 65535);
  EXPECT_EQ(TQXQC_Copter::Group(Frame({{11, 0x1E64}}), 11), 0x1E64);
}

TEST_F(QCCopter, FramesGetTheReceiveTimeAndDecode) {
  TQXReceiveHarness rx(121);
  // 62 bytes of frame and 16 of appended receive time.
  EXPECT_EQ(rx.Device().ClusterSize + rx.Device().ClusterErweiterung, 78);
  const Bytes f = Frame({{0, 65535}, {10, 800}, {11, 0x1E64}, {18, 7}});
  // Only the closing LF is held back, so nothing may be evaluated yet.
  rx.Feed(f.substr(0, 61));
  EXPECT_TRUE(rx.evaluated.empty());
  rx.Feed(f.substr(61));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], f + "46000.5000000000");
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 10), "Akkuspannung");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 10), "15.743 V");
  // Group 11 carries two values: 0x1E64 gives 100 from its low byte and 30 from its high byte, so
  // later groups sit further along in the rows.
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 11), "100.00");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 12), " 30.00");
  EXPECT_EQ(live.LipoZellanzeige.Values.size(), 2u);  // motors at 0 get no bar
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  // 65535 is read as a signed 16-bit value here, although Group returns it unsigned.
  EXPECT_DOUBLE_EQ(rows[0][1], -1);
  EXPECT_NEAR(rows[0][11], 15.7434, 1e-4);
  EXPECT_DOUBLE_EQ(rows[0][12], 100);
  EXPECT_DOUBLE_EQ(rows[0][13], 30);
  EXPECT_DOUBLE_EQ(rows[0][21], 7);
  // The receive time reads back with "," as well.
  Bytes comma = rx.evaluated[0];
  // Index 67 is the decimal point: 62 bytes of frame, then the five digits "46000".
  comma[67] = ',';
  EXPECT_DOUBLE_EQ(TQXQC_Copter::ReceiveTime(comma), kDay0);
}

TEST_F(QCCopter, TextReachesOnlyTheTerminal) {
  TQXReceiveHarness rx(121);
  Terminal term;
  auto& d = rx.Driver<TQXQC_Copter>();
  d.SetSink(&term);
  rx.Feed("\x0CHello\r\n");
  EXPECT_TRUE(rx.evaluated.empty());
  EXPECT_EQ(term.text, "Hello\n");
  // Text in front of a frame is dropped up to the STX only, also when the frame ends in LF.
  rx.Feed("xy\n" + Frame().substr(0, 20));
  rx.Feed(Frame().substr(20));
  rx.Feed("ab" + Frame());
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.evaluated[0].substr(0, 62), Frame());
  EXPECT_EQ(rx.evaluated[1].substr(0, 62), Frame());
  EXPECT_EQ(term.text, "Hello\n");
  // term is destroyed before rx, so the driver must let go of it first.
  d.SetSink(nullptr);
}

TEST_F(QCCopter, TerminalText) {
  // CR starts a new line, LF is ignored and a form feed clears what was there, the starting text
  // included.
  struct Case {
    std::string start, typed, want;
  } cases[] = {{"", "ab\rc\nd", "ab\ncd"}, {"old", "x\x0Cnew", "new"}, {"", "\n\n", ""}};
  for (const Case& c : cases) {
    TQXTerminalText t(c.start);
    t.Type(c.typed);
    EXPECT_EQ(t.Text(), c.want) << c.typed;
  }
  TQXTerminalText big;
  for (int i = 0; i < 10000; ++i) big.Type("0123456789\r");
  EXPECT_LE(big.Text().size(), TQXTerminalText::kMaxChars);
  // Whatever the limit cuts from the front, the text must still begin at the start of a line.
  EXPECT_EQ(big.Text().substr(0, 11), "0123456789\n");
}

TEST_F(QCCopter, StoredReceiveTimesSplitTheSets) {
  TQXReceiveHarness rx(121);
  // The frames arrive at 0, 1, 4, 9 and 10 s; the pause of 3 s keeps the set, that of 5 s opens a
  // new one, hence 3 and 2 records.
  for (int gap : {0, 1000, 3000, 5000, 1000}) {
    After(gap);
    rx.Feed(Frame());
  }
  // Redrawn later, the split depends on the stored times alone.
  After(60000);
  for (int pass = 0; pass < 2; ++pass) {
    rx.Reload();
    const auto sets = rx.DataSets(0);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].records.size(), 3u);
    EXPECT_EQ(sets[1].records.size(), 2u);
  }
  EXPECT_EQ(rx.DataSets(0)[1].name.rfind("Livedaten  [", 0), 0u);
}

TEST_F(QCCopter, BadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(121);
  // The fixed seed repeats the same bytes in each run, so a failure can be reproduced.
  std::mt19937 rng(121);
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % (i % 50 == 0 ? 3000 : 90), '\0');
    for (auto& c : chunk) c = static_cast<char>(rng() & 0xFF);
    // Every third chunk is the tail of a valid frame, whole when the offset is 0, with up to ten
    // random bytes behind it.
    if (i % 3 == 0) chunk = Frame().substr(rng() % 62) + chunk.substr(0, 10);
    After(static_cast<int>(rng() % 5000));
    rx.Feed(chunk);
    // Garbage must not pile up: what waits for more bytes stays shorter than one frame.
    ASSERT_LT(rx.Rest().size(), TQXQC_Copter::kFrame);
    ASSERT_LE(rx.Driver<TQXQC_Copter>().Terminal.Text().size(), TQXTerminalText::kMaxChars);
  }
  rx.Reload();
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {Frame() + "46000.5000000000"}, 2000, 121);
}

}  // namespace
