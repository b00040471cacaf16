// The SM logger pieces of the kit (settings frames, record checksum, signed words), the armed
// variant of the pause smoother, and the scripted serial peer's knobs.
#include "FakeSerialPeer.h"
#include "GlobalUtils.h"
#include "PauseSmoother.h"
#include "Session.h"
#include "SMLoggerKit.h"

#include <gtest/gtest.h>

TEST(SMLoggerKit, FramesChecksumsAndSignedWords) {
  EXPECT_EQ(StrToHex(SMFixedFrame(0x03, 0x01, {}, 11)), "C00301" + std::string(22, '0') + "04");
  EXPECT_EQ(StrToHex(SMFixedFrame(0x03, 0x02, Bytes(20, '\x01'), 11)).size(), 30u);  // data cut to 11
  EXPECT_EQ(StrToHex(SMCountedFrame(0x04, 0x03, {})), "C004010308");
  Bytes r = "\x01\x02\x03" + Bytes(2, '\0');
  SMSetRecordChecksum(r, 5);
  EXPECT_EQ(StrToHex(r.substr(3)), "0007");  // 1 + 2 + 3 + 1, big-endian
  EXPECT_TRUE(SMRecordChecksumOk(r, 5));
  EXPECT_FALSE(SMRecordChecksumOk(r, 6));    // longer than the bytes
  EXPECT_FALSE(SMRecordChecksumOk(r, 1));
  Bytes ff(300, '\xFF');
  SMSetRecordChecksum(ff, 300);              // the sum wraps at 65536
  EXPECT_TRUE(SMRecordChecksumOk(ff, 300));
  struct Case {
    uint16_t raw;
    int32_t above32768, above55536;
  };
  for (const Case& c : {Case{32768, 32768, 32768}, Case{32769, -32767, 32769}, Case{55536, -10000, 55536},
                        Case{55537, -9999, -9999}, Case{65535, -1, -1}, Case{0, 0, 0}}) {
    EXPECT_EQ(SignedAbove32768(c.raw), c.above32768) << c.raw;
    EXPECT_EQ(SignedAbove55536(c.raw), c.above55536) << c.raw;
  }
}

TEST(PauseSmoother, ArmedVariantStartsAPauseOnlyAfterACurrent) {
  const TQXPauseSettings on{true, 2};
  auto run = [&](bool armed, const std::vector<double>& currents) {
    TQXPauseSmoother s(0.001, 1, armed);
    std::vector<double> out;
    for (size_t i = 0; i < currents.size(); ++i) {
      double v[1] = {currents[i]};
      s.Apply(static_cast<int32_t>(i), currents[i], v, on);
      out.push_back(v[0]);
    }
    return out;
  };
  // A long pause: the plain smoother keeps replacing it, the armed one stops after two.
  const std::vector<double> pause = {5, 0, 0, 0, 0, 5};
  EXPECT_EQ(run(false, pause), (std::vector<double>{5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(run(true, pause), (std::vector<double>{5, 5, 5, 0, 0, 5}));
  // The first record of a data set arms it.
  EXPECT_EQ(run(true, {0, 0, 0, 0}), (std::vector<double>{0, 0, 0, 0}));
}

TEST(FakeSerialPeer, AnswersLateDroppedSplitAndCorrupted) {
  TFakeHost host;
  std::vector<std::pair<int64_t, Bytes>> got;
  TFakeSerialPeer peer(host, [&](const Bytes& c) { got.push_back({host.tick, c}); });
  peer.script = [](const Bytes& w) { return TFakeSerialPeer::Answers{{w + "!", 10}}; };
  ActiveSession().State().PortStatus = 1;
  peer.Write("a");
  peer.dropNext = 1;
  peer.Write("b");
  peer.splitNext = 1;
  peer.Write("cd");
  peer.lateNext = 1;
  peer.lateMs = 100;
  peer.Write("e");
  peer.corruptNext = 1;
  peer.Write("f");
  host.Advance(200);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], (std::pair<int64_t, Bytes>{10, "a!"}));
  EXPECT_EQ(got[1].second, "c");
  EXPECT_EQ(got[2].second, Bytes("f") + static_cast<char>('!' ^ 0x5A));
  EXPECT_EQ(got[3], (std::pair<int64_t, Bytes>{11, "d!"}));
  EXPECT_EQ(got[4], (std::pair<int64_t, Bytes>{110, "e!"}));
  // A closed port neither sends nor hands answers on.
  peer.Write("g");
  peer.SetPortStatus(0);
  EXPECT_FALSE(peer.Write("h"));
  host.Advance(50);
  EXPECT_EQ(got.size(), 5u);
}
