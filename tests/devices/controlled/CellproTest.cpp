// Cellpro 4S and Multi4: the 4S lines framed with the resync at LF and the one-second rule, the
// Multi4 blocks joined over chunks, the values both decode, their data sets and names, and the
// Multi4's one-second "Ram" request against a scripted charger.
#include "Cellpro.h"
#include "Cellpro_Protocol.h"
#include "ControlledTestSupport.h"
#include "FakeClockFixture.h"
#include "FakeSerialPeer.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

namespace {

struct Line4S {
  int cells[4] = {920, 921, 922, 0};
  int mode = 6, input = 500, seconds = 10, chargeLo = 3600, chargeHi = 0, current = 16410;
};
// 119 characters: "S" and hex fields at their positions (from 1), CR LF at the end.
Bytes Cellpro4S(const Line4S& l) {
  Bytes s(119, '0');
  s[0] = 'S';
  auto put = [&s](int from, int value, int width) { s.replace(static_cast<size_t>(from - 1), width, IntToHex(value, width)); };
  for (int c = 0; c < 4; ++c) put(6 + 4 * c, l.cells[c], 4);
  put(46, l.mode, 2);
  put(58, l.input, 4);
  put(70, l.seconds, 4);
  put(82, l.chargeLo, 4);
  put(86, l.chargeHi, 4);
  put(102, l.current, 4);
  s[117] = '\r';
  s[118] = '\n';
  return s;
}

struct BlockMulti4 {
  int cells[4] = {0x6000, 0x6100, 0x6200, 0};
  int input = 2000, seconds = 30, minutes = 0, current = 1200, mode = 6;
  int32_t charge = 36000;
};
// 97 bytes: "Ram" and big-endian words at their positions (from 1).
Bytes Multi4(const BlockMulti4& b) {
  Bytes s(97, '\0');
  s.replace(0, 3, "Ram");
  auto word = [&s](int from, int v) {
    s[static_cast<size_t>(from - 1)] = static_cast<char>((v >> 8) & 0xFF);
    s[static_cast<size_t>(from)] = static_cast<char>(v & 0xFF);
  };
  for (int c = 0; c < 4; ++c) word(6 + 2 * c, b.cells[c]);
  word(20, b.input);
  word(24, b.seconds);
  word(30, static_cast<int>(static_cast<uint32_t>(b.charge) >> 16));
  word(32, b.charge & 0xFFFF);
  word(38, b.current);
  word(66, b.minutes);
  s[84] = static_cast<char>(b.mode);
  return s;
}

using Cellpro = FakeClockFixture;

}  // namespace

TEST_F(Cellpro, FourSFramesOneLineASecondAndResyncsAtLF) {
  TQXReceiveHarness rx(118);
  const Bytes a = Cellpro4S({}), b = Cellpro4S({.seconds = 11});
  // Within the first second after the driver was made nothing is passed on.
  rx.Feed(a);
  EXPECT_TRUE(rx.evaluated.empty());
  After(1000);
  // Two lines in one chunk: the first is passed on, the second falls under the one-second rule.
  rx.Feed(a + b);
  EXPECT_EQ(rx.evaluated, std::vector<Bytes>{a});
  EXPECT_TRUE(rx.Rest().empty());
  // A chunk that begins in the middle of a line loses it through its LF and keeps the next line,
  // which arrives in two pieces.
  After(1000);
  rx.Feed(a.substr(50) + b.substr(0, 60));
  EXPECT_EQ(rx.Rest(), b.substr(0, 60));
  rx.Feed(b.substr(60));
  EXPECT_EQ(rx.evaluated, (std::vector<Bytes>{a, b}));
  // A line cut short is dropped at its LF; the line after it is whole.
  After(1000);
  rx.Feed(a.substr(0, 40) + "\r\n" + a);
  EXPECT_EQ(rx.evaluated, (std::vector<Bytes>{a, b, a}));
  EXPECT_EQ(rx.Records(0).size(), 3u);
}

TEST_F(Cellpro, FourSValuesRowsAndBars) {
  TQXReceiveHarness rx(118);
  After(1000);
  rx.Feed(Cellpro4S({.cells = {1023, 1023, 1023, 0}, .input = 1023, .seconds = 75, .chargeLo = 0x0000, .chargeHi = 1,
                     .current = 102400 / 624 * 10}));
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 14);
  EXPECT_EQ(g.Cell(1, 0), "75");
  EXPECT_EQ(g.Cell(1, 1), "13.683 V");
  EXPECT_EQ(g.Cell(1, 3), "  182 mAh");  // 65536 / 360
  EXPECT_EQ(g.Cell(1, 4), "Fast Charging");
  EXPECT_EQ(g.Cell(1, 5), "24.150 V");
  EXPECT_EQ(g.Cell(1, 7), "4.561 V");
  EXPECT_EQ(g.Cell(1, 10), "0.000 V");  // the empty cell keeps its row ...
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 3u);  // ... but has no bar
  const auto rows = rx.Draw(rx.DataSets(0).at(0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0][2], 164 * 10 * 624.0 / 102400, 1e-12);
  EXPECT_NEAR(rows[0][1], 3 * 4.561, 1e-12);
  EXPECT_NEAR(rows[0][7], 4.561, 1e-12);
}

TEST_F(Cellpro, ModesDecideRecordingAndNames) {
  struct Case {
    uint8_t type;
    int mode;
    std::string grid;
    bool recorded;
  };
  const Case cases[] = {
      {118, 6, "Fast Charging", true},
      {118, 7, "Charging with Balancing", true},
      {118, 9, "Charge Complete", false},
      {118, 32, "Factory Cal 3 Cells", false},
      {118, 99, "ERROR", false},
      {118, 20, "UNKNOWN MODE - 20", false},
      {117, 6, "Fast Charge", true},
      {117, 7, "Trickle Charge", true},
      {117, 9, "Charge complete", false},
      {117, 5, "UNKNOWN MODE : 5", false},
  };
  for (const Case& c : cases) {
    TQXReceiveHarness rx(c.type);
    After(1000);
    rx.Feed(c.type == 118 ? Cellpro4S({.mode = c.mode}) : Multi4({.mode = c.mode}));
    ASSERT_EQ(rx.evaluated.size(), 1u) << c.grid;
    EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 4), c.grid);
    ASSERT_EQ(rx.Records(0).size(), c.recorded ? 1u : 0u) << c.grid;
    if (c.recorded) {
      EXPECT_EQ(rx.DataSets(0).at(0).name, c.grid) << c.grid;
    }
  }
}

TEST_F(Cellpro, DataSetsStartAtTheChargeStart) {
  for (const uint8_t type : {uint8_t{118}, uint8_t{117}}) {
    TQXReceiveHarness rx(type);
    const int start = type == 118 ? 0 : 1;
    for (int s : {start + 5, start + 6, start, start + 1, start + 2}) {
      After(1000);
      rx.Feed(type == 118 ? Cellpro4S({.seconds = s}) : Multi4({.seconds = s}));
    }
    const auto sets = rx.DataSets(0);
    ASSERT_EQ(sets.size(), 2u) << int(type);
    EXPECT_EQ(sets[1].records.size(), 3u);
    // Energy restarts with each drawn set and sums the power of its records.
    const auto rows = rx.Draw(sets[1]);
    EXPECT_NEAR(rows[2][5], 3 * rows[0][4] / 3600, 1e-12);
    EXPECT_TRUE(SameRows(rows, rx.Draw(sets[1])));
  }
}

TEST_F(Cellpro, Multi4BlocksJoinedAndDecoded) {
  EXPECT_EQ(TQXRevo_Cellpro_Multi4::ChargeTime(64800, 1081), 64860);
  EXPECT_EQ(TQXRevo_Cellpro_Multi4::ChargeTime(64799, 1081), 64799);
  EXPECT_EQ(TQXRevo_Cellpro_Multi4::ChargeTime(65535, 0), 735);

  TQXReceiveHarness rx(117);
  const Bytes b = Multi4({.seconds = 64800, .minutes = 1081, .charge = -7200});
  rx.Feed(b.substr(0, 40));
  EXPECT_TRUE(rx.evaluated.empty());
  rx.Feed(b.substr(40));
  ASSERT_EQ(rx.evaluated, std::vector<Bytes>{b});
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  EXPECT_EQ(g.Cell(1, 0), "64860");
  EXPECT_EQ(g.Cell(1, 3), "   -2 mAh");  // the charge reads signed
  EXPECT_EQ(g.Cell(1, 7), Format("%1.3f V", {0x6000 * 4.55 / 65536}));
  const auto rows = rx.Draw(rx.DataSets(0).at(0));
  EXPECT_NEAR(rows[0][2], 1200 * 682.5 / 409500 / 16, 1e-12);
  EXPECT_NEAR(rows[0][6], 2000 * 24.15 / 4095, 1e-12);
  // A block cut short is dropped when the next one begins.
  rx.Feed(b.substr(0, 60));
  rx.Feed(b);
  EXPECT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.Records(0).size(), 2u);
}

TEST_F(Cellpro, BadBytesNeverCrashOrGrow) {
  for (const uint8_t type : {uint8_t{118}, uint8_t{117}}) {
    TQXReceiveHarness rx(type);
    const std::vector<Bytes> good = type == 118 ? std::vector<Bytes>{Cellpro4S({}), Cellpro4S({.mode = 7})}
                                                : std::vector<Bytes>{Multi4({}), Multi4({.mode = 7})};
    FeedGarbage(rx, good, type, 119);
    FuzzDriver(rx.Device(), good, 300, type);
  }
}

TEST_F(Cellpro, ShippedDeviceFiles) {
  CheckDeviceFile(118, "TQXRevo_Cellpro_4S",
                  {"Spannung", "Strom", "Ladung", "Leistung", "Energie", "Eingangsspannung", "Zelle 1", "Zelle 2",
                   "Zelle 3", "Zelle 4"},
                  119, 10);
  TQXReceiveHarness rx(117);
  EXPECT_EQ(rx.Device().ClusterSize + rx.Device().ClusterErweiterung, 97);
  EXPECT_TRUE(rx.Device().Constants.HasToolbox);
  EXPECT_FALSE(rx.Device().Constants.ToolboxEnabled);
}

// --- The Multi4's request every second -------------------------------------------------------------

TEST_F(Cellpro, Multi4PollsWhileThePortIsOpenAndRecordsTheAnswer) {
  TQXReceiveHarness rx(117);
  TFakeSerialPeer peer(host, [&rx](const Bytes& c) { rx.Feed(c); });
  int seconds = 0;
  peer.script = [&seconds](const Bytes& w) {
    const Bytes b = Multi4({.seconds = ++seconds});
    // The answer arrives in two chunks.
    return TFakeSerialPeer::Answers{{b.substr(0, 50), 20}, {b.substr(50), 30}};
  };
  SetToolboxPort(&peer);
  {
    TQXCellproMulti4Poller poller(host);
    EXPECT_TRUE(poller.Polling());
    host.Advance(3000);
    EXPECT_EQ(peer.written, (std::vector<Bytes>{"Ram", "Ram", "Ram"}));
    host.Advance(100);
    EXPECT_EQ(rx.Records(0).size(), 3u);
    QXState().PortStatus = 0;
    host.Advance(2000);
    EXPECT_EQ(peer.written.size(), 3u);
    QXState().PortStatus = 1;
    host.Advance(1000);
    EXPECT_EQ(peer.written.size(), 4u);
    poller.Stop();
    host.Advance(2000);
    EXPECT_EQ(peer.written.size(), 4u);
  }
  SetToolboxPort(nullptr);
}
