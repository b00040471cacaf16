// Chunks as the devices deliver them (whole, split, glued, wrong lengths) against the telegrams
// each type code's framing must produce.
#include "FramingFixture.h"
#include "GlobalUtils.h"
#include "Log.h"

#include <algorithm>
#include <random>

using namespace qxtest;

namespace {

Bytes S(size_t n, char c) { return Bytes(n, c); }
// Takes the length explicitly because many telegrams contain zero bytes, at which building from a
// plain literal would stop.
Bytes B(const char* s, size_t n) { return Bytes(s, n); }
Bytes With(Bytes b, std::initializer_list<std::pair<size_t, char>> set) {
  for (auto [i, c] : set) b[i] = c;
  return b;
}

// The gap passes on the host's clock before the chunk is fed, so it is the pause ahead of this
// chunk, not after it.
struct Step {
  int gapMs;
  Bytes chunk;
};

// `rest` is what must remain unframed after the last step. A negative `wantCluster` means that the
// port's cluster value is not checked.
struct Case {
  std::string name;
  uint8_t type;
  std::vector<Step> steps;
  std::vector<Bytes> want;
  Bytes rest;
  int cluster = 0;
  int wantCluster = -1;
};

std::vector<Case> Cases() {
  std::vector<Case> v;
  // The literal is split after \x00 because the following "da" are hex digits and would be read as
  // part of the escape. The 8 bytes are 02, m, 00, d, a, t, a, 03; they come out whole, with two
  // bytes in front and "0.00" behind.
  v.push_back({"ALC8500_Measurement", 45, {{0, B("\x02m\x00" "data\x03", 8)}},
               {C(0) + B("\0", 1) + B("\x02m\x00" "data\x03", 8) + "0.00"}, ""});
  for (uint8_t t = 80; t <= 82; ++t)
    v.push_back({"DPS_RestOnly" + std::to_string(t), t, {{0, "abc"}, {0, B("\xEB\x90" "1", 3)}}, {}, B("\xEB\x90" "1", 3)});
  // Seven chunks give three telegrams. The chunks beginning with E or L and carrying 18 more bytes
  // come out with a space in front; the one beginning with a space and the too short "E short"
  // yield nothing and leave no rest.
  for (uint8_t t = 85; t <= 87; ++t)
    v.push_back({"ALM" + std::to_string(t), t,
                 {{0, "2x"}, {0, "E" + S(18, 'm')}, {1000, "L" + S(18, 'n')}, {0, " " + S(18, 'o')}, {0, "E short"},
                  {0, "1x"}, {0, "E" + S(18, 'p')}},
                 {C(0) + " E" + S(18, 'm'), C(2) + " L" + S(18, 'n'), C(0) + " E" + S(18, 'p')}, ""});
  return v;
}

struct TypeTable : FramingFixture, ::testing::WithParamInterface<Case> {};

TEST_P(TypeTable, FramesAsTheRuleSays) {
  const Case& c = GetParam();
  Use(c.type);
  serial.cluster = c.cluster;
  for (const auto& s : c.steps) {
    host.Advance(s.gapMs);
    EXPECT_TRUE(Feed(s.chunk));
  }
  // An ASSERT, because the loop below indexes the expected list by the number of telegrams
  // received.
  ASSERT_EQ(out.size(), c.want.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(StrToHex(out[i]), StrToHex(c.want[i])) << "telegram " << i;
  EXPECT_EQ(StrToHex(Rest()), StrToHex(c.rest));
  if (c.wantCluster >= 0) {
    EXPECT_EQ(serial.cluster, c.wantCluster);
  }
}

INSTANTIATE_TEST_SUITE_P(AllFramedTypes, TypeTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

TEST_F(FramingFixture, OtherTypeCodesAreLeftToTheDevice) {
  for (int t = 0; t <= 255; ++t) {
    const bool framed = std::find(FramedTypes().begin(), FramedTypes().end(), t) != FramedTypes().end();
    EXPECT_EQ(TQXTypeFramings::HandlesType(static_cast<uint8_t>(t)), framed) << t;
  }
  // A code outside the list: Frame must return false and produce no telegram, which leaves the
  // chunk to the device.
  Use(54);
  Bytes chunk = "abc";
  EXPECT_FALSE(fr->Frame(54, chunk, Rest()));
  EXPECT_TRUE(out.empty());
}

TEST_F(FramingFixture, AssemblyBufferOfAnotherTypeIsForgotten) {
  Use(70);
  Feed("x");
  // Plants a left-over as if type 70 had been interrupted halfway. Switching to 45 must drop it,
  // or the next chunk would not come out as a telegram of its own.
  QXState().TelegrammPuffer = "x";
  // The ALC 8500 would take a left-over buffer for a logger block in progress.
  Use(45);
  Feed(B("\x02m\x01" "d\x03", 6));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], C(0) + B("\0", 1) + B("\x02m\x01" "d\x03", 6));
}

TEST_F(FramingFixture, RestBuffersStayBounded) {
  for (uint8_t t : {70}) {
    Use(t);
    // 200 chunks of 1000 bytes make 200000 bytes in all, fed without a pause.
    for (int i = 0; i < 200; ++i) Feed(S(1000, 'x'));
    EXPECT_LE(Rest().size(), TQXTypeFramings::kMaxPuffer) << int(t);
  }
}

// Random chunks, also split and glued, for every framed code: nothing hangs or crashes, and the
// buffers stay bounded.
TEST_F(FramingFixture, FuzzAllFramedTypes) {
  // With logging on, so that the log texts are built from the same bytes.
  auto sink = std::make_shared<TSiMemorySink>();
  Si().AddSink(sink);
  Si().Enabled = true;
  // The fixed seed makes a failing sequence repeatable.
  std::mt19937 rng(4711);
  const char alphabet[] = {'\n', '\r', '\0', '\xFF', '\xEB', '\x90', '\x02', '\x03', '\x05', '\x11', '\x12', '\x21',
                           'm',  'v',  'E',  'L',  '1',  '2',  ' ',  'F',  '0',  'T',  'D',  'a'};
  for (uint8_t t : FramedTypes()) {
    Use(t);
    for (int cluster : {0, 30, 3000}) {
      serial.cluster = cluster;
      for (int i = 0; i < 150; ++i) {
        // Every tenth chunk may reach 900 bytes, the others 130. Length 0 is included, so empty
        // chunks are fed as well.
        const size_t len = std::uniform_int_distribution<size_t>(0, i % 10 == 0 ? 900 : 130)(rng);
        Bytes chunk;
        for (size_t k = 0; k < len; ++k) chunk += alphabet[rng() % sizeof(alphabet)];
        host.Advance(static_cast<int>(rng() % 3000));
        Feed(chunk);
        // The added 1000 leaves room for one whole chunk of up to 900 bytes on top of the limit.
        ASSERT_LE(Rest().size(), TQXTypeFramings::kMaxPuffer + 1000);
        ASSERT_LE(QXState().TelegrammPuffer.size(), TQXTypeFramings::kMaxPuffer + 1000);
      }
      // Emptied after each cluster value, so the collected log texts do not pile up over all
      // types.
      sink->Clear();
    }
  }
  Si().Enabled = false;
  Si().RemoveSink(sink);
}
