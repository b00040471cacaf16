// MikroKopter through the real receiver: frames cut at CR, the text encoding of the words, 16- and
// 32-value frames, which frames are recorded, and bad bytes.
#include "../controlled/FakeClockFixture.h"
#include "MikroKopter.h"

#include "Framing.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The payload of the words (status word 0 first), padded with zero bytes to `chars` characters.
Bytes Encode(const std::vector<int>& words, size_t chars) {
  Bytes bytes;
  for (int w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>((w >> 8) & 0xFF);
  }
  bytes.resize(chars / 4 * 3, '\0');
  Bytes out;
  for (size_t i = 0; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out += static_cast<char>(61 + ((v >> (6 * k)) & 0x3F));
  }
  return out;
}

Bytes Frame(char command, const std::vector<int>& values, bool wide = false) {
  std::vector<int> words = {0};
  words.insert(words.end(), values.begin(), values.end());
  return Bytes("#") + '\0' + command + Encode(words, wide ? 88 : 68) + "xx\r";
}

std::vector<int> Ramp(int n, int from) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

using MikroKopter = FakeClockFixture;

TEST_F(MikroKopter, PayloadGroupsAndSignedWords) {
  EXPECT_EQ(TQXMikroKopter::DecodePayload("===="), Bytes(3, '\0'));
  EXPECT_EQ(TQXMikroKopter::DecodePayload("AAAA"), Bytes("\x10\x41\x04"));
  EXPECT_EQ(TQXMikroKopter::DecodePayload("AAAAA").size(), 3u);  // only whole groups
  const std::vector<int16_t> w = TQXMikroKopter::Words(Frame('D', {0xFFFF, 0x8000, 0x7FFF, 1}));
  ASSERT_EQ(w.size(), 16u);
  EXPECT_EQ(w[0], -1);
  EXPECT_EQ(w[1], -32768);
  EXPECT_EQ(w[2], 32767);
  EXPECT_EQ(w[3], 1);
  EXPECT_EQ(TQXMikroKopter::Words(Frame('D', {}, true)).size(), 32u);
  EXPECT_TRUE(TQXMikroKopter::Words("#\0D short\r").empty());
}

TEST_F(MikroKopter, FramesCutAtCrAndRecordedWhenDebugData) {
  TQXReceiveHarness rx(60);
  EXPECT_EQ(rx.Device().ClusterSize, -94);
  EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 33);
  const Bytes d16 = Frame('D', Ramp(16, 1));
  const Bytes d32 = Frame('D', Ramp(32, -16), true);
  // Split inside a frame and glued to the next one.
  rx.Feed(d16.substr(0, 30));
  EXPECT_TRUE(rx.evaluated.empty());
  rx.Feed(d16.substr(30) + d32.substr(0, 10));
  rx.Feed(d32.substr(10) + Frame('A', Ramp(16, 100)));
  Bytes bad = d16;
  bad[1] = 'a';
  rx.Feed(bad);
  ASSERT_EQ(rx.evaluated.size(), 4u);
  EXPECT_EQ(rx.evaluated[0], d16);
  EXPECT_EQ(rx.evaluated[1], d32);
  EXPECT_TRUE(rx.Rest().empty());
  // The "A" frame is shown but not recorded; the invalid one neither.
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name.rfind("MikroKopter Log  (", 0), 0u);
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 2u);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(rows[0][static_cast<size_t>(i)], i) << i;
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(rows[1][static_cast<size_t>(i)], i - 17) << i;
  // The live grid: seconds, then each value labelled with its axis title.
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "100");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 16), "115");
  EXPECT_EQ(live.LCDText(1).Text, "0.000 V");
}

TEST_F(MikroKopter, TimeIsCounterTimesTimeStep) {
  TQXReceiveHarness rx(60);
  for (int i = 0; i < 10; ++i) rx.Feed(Frame('D', Ramp(16, i)));
  const auto rows = rx.Draw(rx.DataSets(0)[0], 500);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_DOUBLE_EQ(rows[9][0], 5.0);
}

TEST_F(MikroKopter, BadBytes) {
  Si().Enabled = false;
  TQXReceiveHarness rx(60);
  std::mt19937 rng(60);
  const char alphabet[] = {'#', '\0', 'D', '\r', '\n', '=', 'A', '~', '\xFF'};
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % (i % 50 == 0 ? 5000 : 120), '\0');
    for (auto& c : chunk) c = alphabet[rng() % sizeof(alphabet)];
    if (i % 7 == 0) chunk = Frame('D', Ramp(16, i)).substr(0, rng() % 74) + chunk;
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
  FuzzDriver(rx.Device(), {Frame('D', Ramp(16, 1)), Frame('D', Ramp(32, 1), true)}, 2000, 60);
}

}  // namespace
