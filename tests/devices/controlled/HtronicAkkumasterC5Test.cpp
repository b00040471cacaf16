// Akkumaster C5: the SLIP frames and CRC, live and read-out telegrams through the real receiver
// (joined, split, garbage), their values and data sets, and the request cycle of the toolbox
// against a scripted charger.
#include "FakeClockFixture.h"
#include "FakeSerialPeer.h"
#include "HtronicAkkumasterC5.h"
#include "HtronicAkkumasterC5_Protocol.h"
#include "RecordTrailer.h"
#include "RecordView.h"
#include "Session.h"
#include "SlipFrame.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}
// An answer as the charger sends it: C0h, code, length, payload, CRC, escaped.
Bytes Answer(uint8_t code, const Bytes& payload) { return CreateSlipFrame(code, payload, 0xDE); }
// The service data (1Dh): state, load and unload voltage, current, capacity, temperature, mode.
Bytes Service(uint8_t state, int current = 1000, uint32_t capacity = 1000, uint8_t mode = 1) {
  return Answer(0x1D, B({state, 0x10, 0x27, 0x06, 0x27, current & 0xFF, current >> 8, static_cast<int>(capacity & 0xFF),
                         static_cast<int>((capacity >> 8) & 0xFF), static_cast<int>((capacity >> 16) & 0xFF),
                         static_cast<int>(capacity >> 24), 0x19, mode}));
}
// A data-flash record: unload voltage, current, capacity, temperature, mode.
Bytes Record14(int mv, int current, uint8_t mode = 2) {
  return Answer(0x14, B({mv & 0xFF, mv >> 8, current & 0xFF, current >> 8, 0xE8, 0x03, 0, 0, 0x17, mode}));
}

TEST(AkkumasterC5Link, CrcAndRequestFrames) {
  EXPECT_EQ(CalcCRC8(0x00, "123456789"), 0xA1);
  EXPECT_EQ(CalcCRC8(0xDE, B({0xC0, 0x0A, 0x00})), 0x59);
  const std::pair<int, Bytes> frames[] = {
      {0, B({0xC0, 0x0A, 0x00, 0x59})}, {1, B({0xC0, 0x0B, 0x00, 0x9D})}, {2, B({0xC0, 0x0C, 0x00, 0xF3})},
      {3, B({0xC0, 0x1D, 0x00, 0xDB, 0xDD})}, {4, B({0xC0, 0x0E, 0x00, 0x62})}, {5, B({0xC0, 0x11, 0x00, 0x96})},
      {6, B({0xC0, 0x12, 0x00, 0xC3})}, {7, B({0xC0, 0x14, 0x00, 0x69})}, {8, B({0xC0, 0x10, 0x00, 0x52})},
  };
  for (const auto& [entry, frame] : frames)
    EXPECT_EQ(TQXAkkumasterC5Link::Frame(TQXAkkumasterC5Link::CommandCode(entry)), frame) << entry;
  EXPECT_EQ(SlipEscape(B({0xC0, 0xC0, 0xDB, 1})), B({0xC0, 0xDB, 0xDC, 0xDB, 0xDD, 1}));
  EXPECT_EQ(SlipUnescape(B({0xDB, 0xDC, 0xDB, 0xDD, 0xDB, 0x01})), B({0xC0, 0xDB, 0xDB, 0x01}));
}

TEST(AkkumasterC5Link, SlipFramerCutsWholeFrames) {
  struct Case {
    std::vector<Bytes> chunks;
    std::vector<Bytes> frames;
    size_t rest;
  };
  const Bytes rec = B({0xC0, 0x14, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x33});
  const Case cases[] = {
      {{rec + rec + rec}, {rec, rec, rec}, 0},
      {{rec + rec.substr(0, 6)}, {rec}, 6},
      {{rec.substr(0, 5), rec.substr(5)}, {rec}, 0},
      {{B({1, 2, 3}) + rec}, {rec}, 0},                            // garbage before a frame
      {{B({0xC0, 0x0B, 0x02, 0x05}) + rec}, {rec}, 0},             // a frame cut short by the next
      {{B({0xC0, 0x1D, 0x01, 0xDB}), B({0xDC, 0x77})}, {B({0xC0, 0x1D, 0x01, 0xC0, 0x77})}, 0},  // escape split
  };
  for (const Case& c : cases) {
    TQXSlipFramer f(0x14, 14);
    Bytes raw;
    std::vector<Bytes> out;
    for (const Bytes& ch : c.chunks) {
      raw += ch;
      for (Bytes fr; f.Next(raw, fr);) out.push_back(fr);
    }
    EXPECT_EQ(out, c.frames);
    EXPECT_EQ(raw.size(), c.rest);
  }
}

using AkkumasterC5 = FakeClockFixture;

TEST_F(AkkumasterC5, LiveTelegramValuesAndRecording) {
  TQXReceiveHarness rx(101);
  rx.Feed(Service(2));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  const Bytes& t = rx.evaluated[0];
  ASSERT_EQ(t.size(), 34u);
  EXPECT_EQ(t.substr(0, 3), B({0x1D, 0x0D, 0x02}));
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 8);
  EXPECT_EQ(g.Cell(1, 1), " 10.00 V");
  EXPECT_EQ(g.Cell(1, 2), "  9.99 V");
  EXPECT_EQ(g.Cell(1, 3), "  1.00 A");
  EXPECT_EQ(g.Cell(1, 4), "  1000  mAh");
  EXPECT_EQ(g.Cell(1, 5), " 10.00 W");
  EXPECT_EQ(g.Cell(1, 6), "Charging");
  EXPECT_EQ(g.Cell(1, 7), " 25.00 °C");
  EXPECT_EQ(rx.Records(0).size(), 1u);
  // State 1: shown, not recorded. Split over two chunks: joined. Garbage between: dropped.
  const Bytes paused = Service(1);
  rx.Feed(paused.substr(0, 7));
  rx.Feed(paused.substr(7) + B({0x55, 0xAA}));
  EXPECT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.Records(0).size(), 1u);
  // Numbers: a current above 32 A reads 65.535 A minus it; a negative capacity its magnitude.
  EXPECT_DOUBLE_EQ(AkkumasterC5Current(0x7918), 31.0);
  EXPECT_NEAR(AkkumasterC5Current(0x8300), 31.999, 1e-9);
  rx.Feed(Service(2, 0x8300, 0xFFFFFC18u));
  EXPECT_EQ(g.Cell(1, 3), " 32.00 A");
  EXPECT_EQ(g.Cell(1, 4), "  1000  mAh");
}

TEST_F(AkkumasterC5, ReadOutRecordsAndDataSets) {
  TQXReceiveHarness rx(101);
  const Bytes r = Record14(3800, 500);
  rx.Feed(r + r + r);
  EXPECT_EQ(rx.evaluated.size(), 3u);
  rx.Feed(r + r.substr(0, 6));
  EXPECT_EQ(rx.evaluated.size(), 4u);
  EXPECT_EQ(rx.Rest().size(), 6u);
  rx.Feed(r.substr(6));
  EXPECT_EQ(rx.evaluated.size(), 5u);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Discharging");
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_DOUBLE_EQ(rows[4][0], 5.0 * TQXRecordView(sets[0].records[4]).Counter());  // counter × 5 s
  EXPECT_TRUE(std::isnan(rows[4][1]));  // "Accu load" is not plotted
  EXPECT_DOUBLE_EQ(rows[4][2], 3.8);
  EXPECT_DOUBLE_EQ(rows[4][3], 0.5);
  EXPECT_TRUE(SameRows(rows, rx.Draw(sets[0])));
}

TEST_F(AkkumasterC5, LiveDataSetsSplitBySecondsAndMode) {
  TQXReceiveHarness rx(101);
  struct Step {
    int ms;
    uint8_t mode;
  };
  for (const Step s : {Step{0, 1}, Step{5000, 1}, Step{6000, 1}, Step{5000, 2}, Step{1000, 2}}) {
    After(s.ms);
    rx.Feed(Service(2, 1000, 1000, s.mode));
  }
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].records.size(), 2u);
  EXPECT_EQ(sets[1].records.size(), 1u);
  EXPECT_EQ(sets[2].name, "Discharging");
  // 1800 records of 10 W: 10 Wh.
  std::vector<Bytes> records(1800, sets[0].records[0]);
  const auto rows = DrawRecords(rx.Device(), records);
  EXPECT_NEAR(rows.back()[6], 10.0, 1e-9);
}

TEST_F(AkkumasterC5, BadBytesNeverCrashOrGrow) {
  TQXReceiveHarness rx(101);
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk(rng() % 80, '\0');
    for (char& c : chunk) c = static_cast<char>(rng() % 8 == 0 ? 0xC0 : rng() % 8 == 0 ? 0xDB : rng());
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), 300u);
  }
  FuzzDriver(rx.Device(), {rx.evaluated.empty() ? Bytes(34, '\x1D') : rx.evaluated[0], Record14(1, 2)}, 300, 5);
}

struct AkkumasterC5Cycle : FakeClockFixture {
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXAkkumasterC5Link> link;
  std::vector<int> codes;
  int records = 3;
  int silentTo = -1;  // a request the charger leaves unanswered

  void SetUp() override {
    FakeClockFixture::SetUp();
    rx = std::make_unique<TQXReceiveHarness>(101);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      const uint8_t code = static_cast<uint8_t>(w[1]);
      codes.push_back(code);
      if (code == silentTo) return TFakeSerialPeer::Answers{};
      switch (code) {
        case 0x0A: return TFakeSerialPeer::Answers{{Answer(0x0A, "C5")}};
        case 0x0B: return TFakeSerialPeer::Answers{{B({0xC0, 0x0B, 0x02, 0x05, 0x01, 0x00})}};  // wrong CRC
        case 0x0C: return TFakeSerialPeer::Answers{{Answer(0x0C, B({2, 1, 2, 0x10, 0x27, 0xE8, 3, 0, 0, 0xE8, 3, 0, 0, 25}))}};
        case 0x1D: return TFakeSerialPeer::Answers{{Service(2)}};
        case 0x14: {
          TFakeSerialPeer::Answers a;
          Bytes all;
          for (int i = 0; i < records; ++i) all += Record14(3800 + i, 500);
          // The stream arrives in pieces 300 ms apart.
          for (size_t p = 0; p < all.size(); p += 10) a.push_back({all.substr(p, 10), 300});
          return a;
        }
        default: return TFakeSerialPeer::Answers{{Answer(code, "")}};
      }
    };
    SetToolboxPort(peer.get());
    link = std::make_unique<TQXAkkumasterC5Link>(ActiveSession(), host);
    RegisterToolboxProtocol(101, link.get());
  }
  void TearDown() override {
    UnregisterToolboxProtocol(101, link.get());
    SetToolboxPort(nullptr);
    link.reset();
    peer.reset();
    rx.reset();
    FakeClockFixture::TearDown();
  }
};

TEST_F(AkkumasterC5Cycle, LiveCycleThenReadOut) {
  host.Advance(2100);
  EXPECT_EQ(codes, (std::vector<int>{0x0A, 0x0B, 0x0C, 0x1D}));
  EXPECT_TRUE(link->VersionKnown());  // the answer's CRC is wrong, the answer still counts
  EXPECT_EQ(link->Status().Status, "SERVICE RUNNING");
  EXPECT_EQ(link->Status().ProgName, "charge");
  EXPECT_EQ(link->Status().Spannung, "10 V");
  EXPECT_EQ(rx->Records(0).size(), 1u);
  codes.clear();
  host.Advance(2000);
  EXPECT_EQ(codes, (std::vector<int>{0x0C, 0x1D}));

  // "Auslesen": the read-out follows the next service data; sending 14h stops the live timer.
  codes.clear();
  records = 8;
  link->Auslesen();
  host.Advance(2000 + 100);
  EXPECT_EQ(codes, (std::vector<int>{0x0C, 0x1D, 0x0E, 0x11, 0x12, 0x14}));
  EXPECT_FALSE(link->Polling());
  // The records arrive in pieces 300 ms apart: the time-out waits for silence.
  host.Advance(3700);
  EXPECT_EQ(rx->Records(0).size(), 3u + 8u);
  EXPECT_EQ(link->Status().Status, "SERVICE RUNNING");
  host.Advance(1300);
  EXPECT_EQ(link->Status().Status, "Device not ready !");

  // Back to live: the pending "DF Exit" goes out after the next service data.
  codes.clear();
  link->Livemode();
  host.Advance(2100);
  EXPECT_EQ(codes, (std::vector<int>{0x0C, 0x1D, 0x10}));
}

TEST_F(AkkumasterC5Cycle, SilentChargerAndOtherDevices) {
  peer->script = [this](const Bytes& w) {
    codes.push_back(static_cast<uint8_t>(w[1]));
    return TFakeSerialPeer::Answers{};
  };
  host.Advance(2000 + 1200);
  EXPECT_EQ(codes, std::vector<int>{0x0A});
  EXPECT_EQ(link->Status().Status, "Device not ready !");
  // The window outlives its device; another device's port gets no C5 request.
  codes.clear();
  ActiveSession().CreateDevice(44, "Htronic Akkumaster C3");
  host.Advance(4000);
  EXPECT_TRUE(codes.empty());
}

TEST_F(AkkumasterC5Cycle, LeftDevicePollsAgainWhenItComesBack) {
  host.Advance(2100);
  ASSERT_FALSE(codes.empty());
  // The device is left: nothing runs, also while the C5 stays the session's device.
  link->Release();
  codes.clear();
  host.Advance(5000);
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(link->Polling());
  // "Auslesen" asked of the released link is not kept for later.
  link->Auslesen();
  // Chosen again: the live cycle runs as before.
  link->Bind();
  host.Advance(2100);
  EXPECT_EQ(codes, (std::vector<int>{0x0C, 0x1D}));
  // The same device chosen again during a read-out leaves the stopped poll as it is.
  link->Auslesen();
  host.Advance(2100);
  ASSERT_FALSE(link->Polling());
  link->Bind();
  EXPECT_FALSE(link->Polling());
}

// "Auslesen" asked for while the live cycle waits for an answer, then the port closed: it is named
// as not sent and never goes out later; the live cycle goes on on the open port.
TEST_F(AkkumasterC5Cycle, AReadOutCutByThePortsCloseIsNamedAndNotSentLater) {
  host.Advance(2100);
  ASSERT_TRUE(link->VersionKnown());
  silentTo = 0x1D;
  link->Auslesen();
  host.Advance(2100);
  host.shown.clear();
  link->PortClosed();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Der Port wurde geschlossen.\r\n\r\n\"Auslesen\" wurde nicht gesendet.");
  silentTo = -1;
  codes.clear();
  host.Advance(4000);
  EXPECT_EQ(codes, (std::vector<int>{0x0C, 0x1D, 0x0C, 0x1D}));
}

// Leaving the C5 during or after a read-out and choosing it again: the read-out steps not begun
// are forgotten; the "DF Exit" of a read-out begun goes out with the first live cycle, once.
TEST_F(AkkumasterC5Cycle, ALeftLinkKeepsOnlyTheDfExitOfAReadOutBegun) {
  host.Advance(2100);
  ASSERT_TRUE(link->VersionKnown());
  struct Case {
    const char* name;
    int silentTo;     // where the read-out stops before the device is left (-1: it runs through)
    bool backToLive;  // "Livemode einschalten" before the device is left
    std::vector<int> onReturn;
  };
  const Case cases[] = {
      {"asked for, not begun", 0x1D, false, {0x0C, 0x1D}},
      {"data-flash mode entered", 0x0E, false, {0x0C, 0x1D, 0x10}},
      {"records fetched", -1, false, {0x0C, 0x1D, 0x10}},
      {"ended by the live mode", -1, true, {0x0C, 0x1D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    silentTo = c.silentTo;
    link->Auslesen();
    // One live cycle; a read-out that runs through gets the time its records take.
    host.Advance(c.silentTo < 0 ? 4100 : 2100);
    silentTo = -1;
    if (c.backToLive) {
      link->Livemode();
      host.Advance(2100);
      ASSERT_EQ(codes.back(), 0x10);
    }
    link->Release();
    host.Advance(3000);
    codes.clear();
    link->Bind();
    host.Advance(2100);
    EXPECT_EQ(codes, c.onReturn);
    codes.clear();
    host.Advance(2000);
    EXPECT_EQ(codes, (std::vector<int>{0x0C, 0x1D})) << "the next cycle is a plain live cycle";
  }
}

}  // namespace
