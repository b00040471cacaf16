// SM LipoWatch: variable-length records through the real receive path (length byte, cells,
// servo pulses, live stamp), the settings codecs, and the engine's LipoWatch policy against a
// scripted logger (frames, cluster sizes per command, RTS/DTR, progress in bytes).
#include "ShownNumbers.h"
#include "SMLoggerTestSupport.h"
#include "Session.h"

#include "ProgramState.h"

#include <cmath>

namespace {

TEST(LipoWatchDecode, ServoPulsesCellsAndBalance) {
  TQXReceiveHarness rx(kTypeLipoWatch);
  Bytes r = LipoRec({3.90, 0.00, 3.85});
  r[5] = static_cast<char>(0x53);  // servo-in low nibble 5, 3 cells
  r[6] = 0x5D;
  r[7] = 0x00;
  r[8] = 0x5E;
  SMSetRecordChecksum(r, r.size());
  Bytes stored = r;
  AppendRecordTrailer(stored, kMarkerLive, 1);
  const auto rows = DrawRecords(rx.Device(), {stored});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0][1], 3.90, 1e-9);  // highest cell (no sum flag)
  EXPECT_NEAR(rows[0][2], 1493, 1e-9);
  EXPECT_NEAR(rows[0][3], 1504, 1e-9);
  EXPECT_NEAR(rows[0][4], 25.0, 1e-9);
  EXPECT_NEAR(rows[0][5], 50.0, 1e-6);
  EXPECT_NEAR(rows[0][6], 3.90, 1e-9);
  EXPECT_NEAR(rows[0][8], 3.85, 1e-9);
  EXPECT_TRUE(std::isnan(rows[0][9]));  // cell 4 does not exist
}

TEST(LipoWatchDecode, CellsOnlyAsFarAsTheLengthByteAllows) {
  TQXReceiveHarness rx(kTypeLipoWatch);
  // The record says 6 cells but its length holds only 2 (and the checksum at that length).
  Bytes r = LipoRec({3.7, 3.8});
  r[5] = 6;
  SMSetRecordChecksum(r, r.size());
  ASSERT_TRUE(rx.Driver<TQXLipoWatch>().DatenGueltig(r));
  Bytes stored = r;
  AppendRecordTrailer(stored, kMarkerLive, 1);
  const auto rows = DrawRecords(rx.Device(), {stored});
  EXPECT_NEAR(rows[0][7], 3.8, 1e-9);
  for (int k = 8; k <= 20; ++k) EXPECT_TRUE(std::isnan(rows[0][static_cast<size_t>(k)])) << k;
  // No cells: pack 0, balance 0.
  Bytes none = LipoRec({});
  AppendRecordTrailer(none, kMarkerLive, 1);
  const auto zero = DrawRecords(rx.Device(), {none});
  EXPECT_EQ(zero[0][1], 0.0);
  EXPECT_EQ(zero[0][5], 0.0);
}

TEST(LipoWatchDecode, ValidityJudgesTheAnnouncedLength) {
  TQXReceiveHarness rx(kTypeLipoWatch);
  auto& d = rx.Driver<TQXLipoWatch>();
  const Bytes r = LipoRec({3.7, 3.7, 3.7, 3.7, 3.7, 3.7});  // 29 bytes
  EXPECT_TRUE(d.DatenGueltig(r + Bytes(6, 'x')));            // judged on its first 29 bytes
  EXPECT_EQ(d.ExpectedLength, 35);
  Bytes flagged = r;
  flagged[0] = static_cast<char>(flagged[0] | 0x80);
  SMSetRecordChecksum(flagged, 29);
  EXPECT_TRUE(d.DatenGueltig(flagged));
  EXPECT_EQ(d.ExpectedLength, 35);                   // bit 7 set: expectation unchanged
  EXPECT_FALSE(d.DatenGueltig(r.substr(0, 28)));     // shorter than announced
  EXPECT_FALSE(d.DatenGueltig(Bytes(50, '\x05')));   // longer than 49
  EXPECT_FALSE(d.DatenGueltig(Bytes()));
  EXPECT_TRUE(d.IsLogData(r));
  EXPECT_FALSE(d.IsLogData(LipoRec({3.7}, 3)));      // start record: valid, not recorded
}

TEST(LipoWatchDecode, LiveStampWritesTheChecksumWhereValidityReadsIt) {
  SMLoggerRig rig(kTypeLipoWatch);
  auto& d = rig.rx->Driver<TQXLipoWatch>();
  Bytes r = LipoRec({3.7, 3.8}, 1) + Bytes(4, '\0');  // a longer chunk than L
  d.LiveZeitstempelSetzen(r, 1234);
  EXPECT_EQ(TQXFieldReader(r).DWordLE(1), 1234u);
  EXPECT_EQ(static_cast<uint8_t>(r[9]) & 0x0F, 0);
  EXPECT_TRUE(d.DatenGueltig(r));
}

TEST(LipoWatchSettings, FramesAndBlock) {
  auto policy = MakeLipoWatchPolicy(ActiveSession());
  EXPECT_EQ(StrToHex(policy->ReadFrame()), "C004010106");
  EXPECT_EQ(StrToHex(policy->ClearFrame()), "C004010308");
  Bytes block(21, '\0');
  const uint8_t tail[] = {0x02, 0x01, 0x8F, 0x16, 0x8C, 0x01, 0x00, 0x00};
  for (int i = 0; i < 8; ++i) block[static_cast<size_t>(13 + i)] = static_cast<char>(tail[i]);
  TQXLipoWatchSettings s;
  DecodeLipoWatchSettings(block, s);
  EXPECT_EQ(s.Speicherrate, 2);
  EXPECT_EQ(s.MessModus, 1);
  EXPECT_TRUE(s.AutostartS);
  EXPECT_EQ(s.AutostartSekunden, 15);
  EXPECT_EQ(s.Schwelle, 2);
  EXPECT_TRUE(s.RxStart);
  EXPECT_EQ(s.RxImpuls, 1);
  EXPECT_EQ(s.Abregelung, 1);
  const Bytes f = LipoWatchWriteFrame(s);
  ASSERT_EQ(f.size(), 21u);
  EXPECT_EQ(StrToHex(f.substr(0, 4)), "C0041102");
  EXPECT_EQ(StrToHex(f.substr(12, 8)), "02018F168C010000");
  EXPECT_EQ(static_cast<uint8_t>(f[20]), 0x4C);
  s.AutostartSekunden = 23;
  LipoWatchWriteFrame(s);
  EXPECT_EQ(s.AutostartSekunden, 20);
}

TEST(LipoWatchSettings, MemoryUse) {
  EXPECT_EQ(LipoWatchMemoryText(524160, false), qxtest::Shown("50.000 %"));
  EXPECT_EQ(LipoWatchMemoryText(1048320, false), qxtest::Shown("100.000 %"));
  EXPECT_EQ(LipoWatchMemoryText(1048321, false), "Error! Bitte Speicher löschen!");
}

// A LipoWatch with one measurement of three records (2, 3 and 3 cells).
struct LipoWatchPeer : ::testing::Test {
  SMLoggerRig rig{kTypeLipoWatch};
  std::vector<Bytes> memory = {LipoRec({3.7, 3.7}, 0, 0, 1000), LipoRec({3.7, 3.7, 3.6}, 0, 0, 2000),
                               LipoRec({3.7, 3.7, 3.6}, 0, 0, 3000)};
  size_t next = 0;
  uint32_t Bytes_() const {
    uint32_t n = 0;
    for (const Bytes& m : memory) n += static_cast<uint32_t>(m.size()) - 7;
    return n;
  }
  void SetUp() override {
    rig.peer->script = [this](const Bytes& w) -> TFakeSerialPeer::Answers {
      if (w == "T") return {{"F"}};
      if (w == rig.engine->Policy().ReadFrame()) {
        Bytes block(23, '\0');
        const uint32_t n = Bytes_();
        for (int i = 0; i < 4; ++i) block[static_cast<size_t>(5 + i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
        block[0] = 23;
        SMSetRecordChecksum(block, 23);
        return {{block}};
      }
      if (w == "rl") next = 0;
      if (w == "rl" || w == "l") return next < memory.size() ? TFakeSerialPeer::Answers{{memory[next++]}} : TFakeSerialPeer::Answers{};
      if (w == "w") return {{memory[next - 1]}};
      return {};
    };
  }
};

TEST_F(LipoWatchPeer, ReadOutSetsClusterPerCommandAndCountsBytes) {
  rig.engine->ButtonDatenspeicherAuslesenClick();
  rig.host.Advance(3000);
  const std::vector<Bytes> want = {"T", rig.engine->Policy().ReadFrame(), "rl", "l", "l", "l"};
  EXPECT_EQ(rig.peer->written, want);
  // "T" 1, frame 49, "rl" 49, then each "l" the length of the last record.
  EXPECT_EQ(rig.peer->clusterAtWrite, (std::vector<int>{1, 49, 49, 21, 23, 23}));
  EXPECT_TRUE(rig.peer->rts);
  EXPECT_TRUE(rig.peer->dtr);
  EXPECT_EQ(rig.engine->NormalRead, Bytes_());
  EXPECT_EQ(rig.engine->SessionState(), smStatusDone);
  EXPECT_EQ(rig.rx->Records(0).size(), 3u);
}

TEST_F(LipoWatchPeer, RepeatAfterARejectedRecordTakesAWholeRecord) {
  // The second record arrives corrupted: "w" asks again with cluster size 49.
  rig.engine->ButtonDatenspeicherAuslesenClick();
  rig.host.Advance(15);
  rig.peer->corruptNext = 1;
  rig.host.Advance(3000);
  const auto& w = rig.peer->written;
  const auto it = std::find(w.begin(), w.end(), Bytes("w"));
  ASSERT_NE(it, w.end());
  EXPECT_EQ(rig.peer->clusterAtWrite[static_cast<size_t>(it - w.begin())], 49);
  EXPECT_EQ(rig.rx->Records(0).size(), 3u);
}

}  // namespace
