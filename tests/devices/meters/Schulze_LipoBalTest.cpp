// Schulze LipoBal: lines cut at LF, message lines into the toolbox (times, LEDs, memo) live and
// from a recording, data sets, cells per data set, blank currents, the ProfiBal sums, bad bytes.
#include "HostServices.h"
#include "ProgramSettings.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"
#include "Schulze_LipoBal.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace meters;

// Feeds Schulze LipoBal lines to the driver and checks the decoded rows and what reaches the
// toolbox. Sink stands in for the toolbox window: the driver calls it for message lines and at the
// start of a data set, and the tests read back what it stored. Some tests go through the receive
// harness, which joins chunks into lines; others hand complete lines or stored records to the
// driver. A Sink is declared before it is handed over with SetSink, and the driver holds only a
// pointer to it.
struct Sink : ILipoBalSink {
  std::map<int, bool> leds;
  std::map<int, int> times;
  std::vector<std::string> memo;
  int clears = 0;
  void SetBalancerLed(int n, bool on) override { leds[n] = on; }
  void SetBalanceTime(int n, int s) override { times[n] = s; }
  void AddMessage(const std::string& l) override { memo.push_back(l); }
  // The LEDs stay as they are; only times and memo are emptied, and the calls are counted.
  void ClearAll() override {
    ++clears;
    times.clear();
    memo.clear();
  }
  int LedsOn() const {
    int n = 0;
    // An LED switched off stays in the map as false and adds 0, so the sum counts the lit ones.
    for (auto [k, on] : leds) n += on;
    return n;
  }
};

using LipoBalFixture = MeterFixture;

const std::array<int, 7> kCells = {4100, 4110, 4120, 4130, 4140, 4150, 4160};

}  // namespace

TEST_F(LipoBalFixture, MessagesReachTheToolboxLive) {
  TQXReceiveHarness rx(65, false);  // open without recording
  Sink sink;
  rx.Driver<TQXSchulzeLipoBal>().SetSink(&sink);
  // The chunk ends inside the entry for cell 9. Joined with the next one it reads 09:00007, hence
  // the 7 seconds expected below.
  rx.Feed("* Bal-Time01:00012 02:00034 09:00");
  rx.Feed("007 \r\n* Balancer: 3 7\r\n* Akku voll\r");
  // The last message is complete only with this LF, since its CR came at the end of the chunk
  // before.
  rx.Feed("\n");
  EXPECT_EQ(sink.times, (std::map<int, int>{{1, 12}, {2, 34}, {9, 7}}));
  EXPECT_TRUE(sink.leds[3]);
  EXPECT_TRUE(sink.leds[7]);
  EXPECT_EQ(sink.LedsOn(), 2);
  // Lines with times and LEDs are used up by their own displays and do not appear in the memo.
  ASSERT_EQ(sink.memo.size(), 1u);
  EXPECT_EQ(sink.memo[0], "* Akku voll");
  rx.Feed(LipoBalMeasure('1', 1, 8200, -1, kCells));
  EXPECT_EQ(sink.LedsOn(), 0);  // until the next measurement line
}

TEST_F(LipoBalFixture, RecordedMessagesShownOnce) {
  TQXReceiveHarness rx(64);
  Sink sink;
  auto& d = rx.Driver<TQXSchulzeLipoBal>();
  d.SetSink(&sink);
  rx.Feed(LipoBalMeasure('1', 1, 8200, -1, kCells));
  rx.Feed("* Akku voll\r\n");
  EXPECT_EQ(sink.memo.size(), 1u);
  // The recording shown again: the message is not added twice for the record just shown live.
  const auto recs = rx.Records(0);
  ASSERT_EQ(recs.size(), 2u);
  // The record's own counter is passed, the one under which the message was already shown live.
  // The text alone does not decide, as the call with 999 shows.
  d.KonvertierenNoGraphicDaten(recs[1], static_cast<int32_t>(TQXRecordView(recs[1]).Counter()));
  EXPECT_EQ(sink.memo.size(), 1u);
  d.KonvertierenNoGraphicDaten(recs[1], 999);  // another record with the same text
  EXPECT_EQ(sink.memo.size(), 2u);
}

TEST_F(LipoBalFixture, DataSetsAndCells) {
  TQXSchulzeLipoBal d;
  d.DeviceType = 65;
  Sink sink;
  d.SetSink(&sink);
  struct Step {
    Bytes t;
    uint32_t k;
    bool first, expected;
  };
  const Bytes l1 = LipoBalMeasure('1', 10, 8200, -1, kCells);
  // Time and counter are tested apart. From 10 to 13 s nothing splits although the counter rises
  // by 4; from 13 to 17 s the gap of 4 s splits; then one second with a counter jump of 5 splits
  // as well. A plain message line changes nothing, but the one with the maker's name starts a new
  // set.
  for (const Step& s : {Step{l1, 1, true, true}, Step{LipoBalMeasure('1', 13, 8200, -1, kCells), 5, false, false},
                        Step{LipoBalMeasure('1', 17, 8200, -1, kCells), 6, false, true},
                        Step{LipoBalMeasure('1', 18, 8200, -1, kCells), 11, false, true},
                        Step{"* note\r\n", 12, false, false},
                        Step{"* Schulze Elektronik GmbH\r\n", 13, false, true}})
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(s.t, 0, s.k), s.first), s.expected) << s.k;
  // Four steps above start a data set, and each has to clear the toolbox.
  EXPECT_GE(sink.clears, 4);

  // Cells 8-14 come from the last "2:" line; a redraw starts from empty cells.
  const std::vector<Bytes> recs = {MakeStoredRecord(LipoBalMeasure('2', 1, 0, -1, {3000, 3010, 3020, 3030, 3040, 3050, 3060}), 0, 1),
                                   MakeStoredRecord(LipoBalMeasure('1', 1, 8200, -1, kCells), 0, 2)};
  const auto rows = DrawRecords(d, recs);
  // Columns 2 to 8 hold cells 1 to 7 and columns 9 to 15 cells 8 to 14, so the second row joins
  // its own cells with those of the line before.
  EXPECT_DOUBLE_EQ(rows[1][2], 4.1);
  EXPECT_DOUBLE_EQ(rows[1][9], 3.0);
  EXPECT_DOUBLE_EQ(rows[1][15], 3.06);
  const auto alone = DrawRecords(d, {recs[1]});
  EXPECT_DOUBLE_EQ(alone[0][9], 0);  // nothing left over from the first draw
  EXPECT_EQ(DrawRecords(d, recs), rows);

  // The short line changes cells 1-4 only.
  Bytes shortLine = LipoBalMeasure('1', 2, 8200, -1, kCells).substr(0, 64);
  // Offset 34 counts from 0 and is column 35 of the line. The five digits are millivolts, so 03900
  // becomes 3.9 V.
  shortLine.replace(34, 5, "03900");
  shortLine += "\r\n";
  ASSERT_EQ(shortLine.size(), 66u);
  const auto r2 = DrawRecords(d, {recs[1], MakeStoredRecord(shortLine, 0, 3)});
  EXPECT_DOUBLE_EQ(r2[1][3], 3.9);   // cell 2 at column 35
  EXPECT_DOUBLE_EQ(r2[1][8], 4.16);  // cell 7 kept
}

TEST_F(LipoBalFixture, BlankCurrentIsNoPauseAndProfiBalSums) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 3;
  TQXSchulzeLipoBal plain;
  plain.DeviceType = 64;
  const std::vector<Bytes> recs = {MakeStoredRecord(LipoBalMeasure('1', 1, 8200, -1, kCells), 0, 1),
                                   MakeStoredRecord(LipoBalMeasure('1', 2, 8300, -1, kCells), 0, 2)};
  // A current of -1 leaves the field blank. Taken for a low current, it would have brought back
  // the 8.2 V of the record before.
  EXPECT_DOUBLE_EQ(DrawRecords(plain, recs)[1][1], 8.3);  // not replaced

  TQXSchulzeLipoBal pro;
  pro.DeviceType = 66;
  const std::vector<Bytes> p = {MakeStoredRecord(LipoBalMeasure('1', 1, 8000, 1800, kCells), 0, 1),
                                MakeStoredRecord(LipoBalMeasure('1', 2, 8100, 0, kCells), 0, 2),
                                MakeStoredRecord(LipoBalMeasure('1', 3, 8200, 1800, kCells), 0, 3)};
  const auto rows = DrawRecords(pro, p);
  // The current of 0 counts as a pause, so the row repeats the record before it: 1.8 A, and 8.0 V
  // instead of the 8.1 V sent.
  EXPECT_DOUBLE_EQ(rows[1][2], 1.8);  // the pause replaced
  EXPECT_DOUBLE_EQ(rows[1][1], 8.0);
  // Each record adds one second at 1.8 A, which is 1.8 / 3.6 = 0.5 mAh. With the replaced one
  // included, three records make 1.5 mAh.
  EXPECT_NEAR(rows[2][3], 3 * 1.8 / 3.6, 1e-12);
  EXPECT_EQ(DrawRecords(pro, p), rows);
  EXPECT_EQ(LipoBalModeText('x'), "UNBEKANNTER MODUS: x");
}

TEST_F(LipoBalFixture, BadBytesNeverCrash) {
  TQXSchulzeLipoBal d;
  d.DeviceType = 67;
  Sink sink;
  d.SetSink(&sink);
  // Two of the starting lines are already damaged, with cell numbers 99 and 77 and an x where a
  // number belongs, so the message parser is tried as well as the measurement lines.
  FuzzDriver(d,
             {LipoBalMeasure('1', 1, 8200, 1000, kCells), LipoBalMeasure('2', 1, 8200, -1, kCells), "* Bal-Time01:00012 99:x \r\n",
              "* Balancer: 3 77 x\r\n"},
             4000, 23);
  TQXReceiveHarness rx(67);
  std::mt19937 rng(4);
  for (int i = 0; i < 300; ++i) {
    Bytes junk(rng() % 300, '\0');
    for (auto& ch : junk) ch = static_cast<char>(rng() & 0xFF);
    rx.Feed(junk);
  }
  // Text after the last LF may wait for its end, so the rest need not be empty, but it must not
  // grow past this limit.
  EXPECT_LE(rx.Rest().size(), 65536u);
}
