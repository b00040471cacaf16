// Picolario: the read-out against a scripted altimeter through the real receive path, and the
// driver's altitude, units, modes and climb points.
#include "ChartSeriesSink.h"
#include "DatasetDisplay.h"
#include "DeviceServices.h"
#include "FakeSerialPeer.h"
#include "LogStream.h"
#include "Picolario.h"
#include "Picolario_Protocol.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

Bytes Hex(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}

// A block of the records given (3 bytes each) and its check byte.
Bytes Block(const std::vector<Bytes>& records) {
  Bytes b;
  for (const Bytes& r : records) b += r;
  b += '\0';
  b.back() = static_cast<char>(PicolarioXorChecksum(b));
  return b;
}

std::vector<Bytes> Records(int n, int altitude = 100) {
  std::vector<Bytes> r;
  for (int i = 0; i < n; ++i) r.push_back(Hex({(altitude + i) & 0xFF, 0, 0x5A}));
  return r;
}

struct PicoRig {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TQXPicolarioProtocol> tb;
  std::unique_ptr<TFakeSerialPeer> peer;
  Bytes count = Hex({0xAA, 0x05, 0xAA, 0x05});
  std::vector<Bytes> blocks;
  size_t stopAfter = 1000;  // blocks sent before the device falls silent

  PicoRig() {
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(19, true);
    tb = std::make_unique<TQXPicolarioProtocol>(ActiveSession(), host);
    RegisterToolboxProtocol(19, tb.get());
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      TFakeSerialPeer::Answers a;
      if (w == Hex({0xAA})) {
        a.push_back({count});
      } else if (w.size() == 2 && static_cast<uint8_t>(w[0]) == 0xAA) {
        if (!blocks.empty()) a.push_back({blocks[0]});
      } else if (w.size() == 1) {
        for (size_t i = 0; i < blocks.size(); ++i) {
          const uint8_t check = static_cast<uint8_t>(blocks[i].back());
          if (static_cast<uint8_t>(w[0]) == check && i + 1 < blocks.size() && i + 1 < stopAfter)
            a.push_back({blocks[i + 1]});
          else if (static_cast<uint8_t>(w[0]) == static_cast<uint8_t>(check + 1))
            a.push_back({blocks[i]});  // asked again
        }
      }
      return a;
    };
    SetToolboxPort(peer.get());
  }
  ~PicoRig() {
    SetToolboxPort(nullptr);
    UnregisterToolboxProtocol(19, tb.get());
    peer.reset();
    tb.reset();
    rx.reset();
    SetHost(nullptr);
  }
};

}  // namespace

TEST(PicolarioReadOut, CountsRecordings) {
  PicoRig r;
  r.tb->AnzahlLogsLesen();
  r.host.Advance(100);
  EXPECT_EQ(r.tb->View().FlugAnzahl, "5");
  EXPECT_EQ(r.tb->View().Aufzeichnungen, 5);
  EXPECT_FALSE(r.tb->Counting());
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{Hex({0xAA})}));

  // No recordings: asked in pairs for 20 s, then "Timeout !".
  PicoRig e;
  e.count = Hex({0xAA, 0x00, 0xAA, 0x00});
  e.tb->AnzahlLogsLesen();
  e.host.Advance(19000);
  EXPECT_TRUE(e.host.shown.empty());
  EXPECT_GT(e.peer->written.size(), 60u);
  e.host.Advance(2000);
  ASSERT_EQ(e.host.shown.size(), 1u);
  EXPECT_EQ(e.host.shown[0].text, "Timeout !");
  EXPECT_EQ(e.tb->View().Aufzeichnungen, 0);
  const size_t sent = e.peer->written.size();
  e.host.Advance(5000);
  EXPECT_EQ(e.peer->written.size(), sent);
}

TEST(PicolarioReadOut, ReadsAcknowledgedBlocksUntilTheLast) {
  PicoRig r;
  r.blocks = {Block(Records(10)), Block(Records(10, 110)), Block(Records(2, 120))};
  r.tb->AnzahlLogsLesen();
  r.host.Advance(100);
  r.tb->View().Gewaehlt = 2;
  r.tb->AufzeichnungLesen();
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  r.host.Advance(3000);
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{Hex({0xAA}), Hex({0xAA, 0x03}), r.blocks[0].substr(30),
                                                 r.blocks[1].substr(30)}));
  ASSERT_EQ(r.rx->evaluated.size(), 22u);
  EXPECT_EQ(r.rx->evaluated[0], Hex({100, 0, 0x5A, 0x80}));
  EXPECT_EQ(r.rx->evaluated[1], Hex({101, 0, 0x5A, 0x00}));
  EXPECT_EQ(r.rx->Records(0).size(), 22u);
  LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));  // what showing the newest data set does
  const auto sets = r.rx->DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Flugaufzeichnung");
  EXPECT_EQ(r.tb->View().Telegramme, 22);
  EXPECT_TRUE(r.tb->View().LesenEnabled);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(r.peer->showNewest, 1);
  EXPECT_TRUE(r.host.shown.empty());

  // A block after the read-out ended is not evaluated.
  r.rx->Feed(Block(Records(3)));
  EXPECT_EQ(r.rx->evaluated.size(), 22u);
}

// The count pressed during a read-out, and the read-out pressed while the count is asked for, are
// refused naming what runs, and nothing is sent for them: the count's AAh pairs would meet the
// read-out's acceptances and take over its request loop. The read-out comes whole.
TEST(PicolarioReadOut, CountAndReadOutWaitForEachOther) {
  PicoRig r;
  r.blocks = {Block(Records(10)), Block(Records(10, 110)), Block(Records(2, 120))};
  r.tb->AnzahlLogsLesen();
  r.host.Advance(100);
  // The read-out, its first block on its way when the count is pressed.
  r.peer->script = [&r, inner = r.peer->script](const Bytes& w) {
    TFakeSerialPeer::Answers a = inner(w);
    if (w.size() == 2 && static_cast<uint8_t>(w[0]) == 0xAA) {
      r.peer->written.clear();
      r.tb->AnzahlLogsLesen();
      EXPECT_TRUE(r.peer->written.empty()) << "the count was sent during the read-out";
    }
    return a;
  };
  r.tb->AufzeichnungLesen();
  r.host.Advance(3000);
  ASSERT_EQ(r.host.shown.size(), 1u);
  EXPECT_EQ(r.host.shown[0].text,
            "Es läuft gerade \"Aufzeichnung auslesen\": bitte warten, bis es beendet ist. Es wurde nichts gesendet.");
  EXPECT_EQ(r.rx->Records(0).size(), 22u);
  EXPECT_FALSE(r.tb->Reading());

  // The count asked for, its answer not yet come: "Aufzeichnung auslesen" sends nothing.
  PicoRig c;
  c.count.clear();
  c.tb->AnzahlLogsLesen();
  c.tb->View().Aufzeichnungen = 1;  // known from an earlier count
  c.peer->written.clear();
  c.tb->AufzeichnungLesen();
  ASSERT_EQ(c.host.shown.size(), 1u);
  EXPECT_NE(c.host.shown[0].text.find("Es läuft gerade \"Anzahl Aufzeichnungen auslesen\""), std::string::npos);
  EXPECT_TRUE(c.peer->written.empty());
  EXPECT_FALSE(c.tb->Reading());
}

// Released while the block answering the last acceptance is on its way: the block is taken (its
// records are evaluated) and no further acceptance goes out.
TEST(PicolarioReadOut, AReleaseTakesTheBlockAnsweringTheLastAcceptance) {
  PicoRig r;
  r.blocks = {Block(Records(10)), Block(Records(11, 170)), Block(Records(12, 41)), Block(Records(2, 129))};
  // (Each acceptance and each request again names one block only.)
  for (size_t i = 0; i < r.blocks.size(); ++i)
    for (size_t j = 0; j < r.blocks.size(); ++j)
      ASSERT_TRUE(i == j || (r.blocks[i].back() != r.blocks[j].back() &&
                             static_cast<uint8_t>(r.blocks[i].back() + 1) != static_cast<uint8_t>(r.blocks[j].back())));
  r.tb->AnzahlLogsLesen();
  r.host.Advance(100);
  r.tb->View().Gewaehlt = 2;
  r.tb->AufzeichnungLesen();
  // The first block came and was accepted: the second is on its way (5 ms).
  for (int i = 0; i < 200 && r.peer->written.size() < 3; ++i) r.host.Advance(1);
  ASSERT_EQ(r.peer->written.size(), 3u);
  ASSERT_EQ(r.rx->evaluated.size(), 10u);
  r.tb->Release();
  EXPECT_EQ(r.rx->evaluated.size(), 21u) << "the block answering the last acceptance was dropped";
  EXPECT_EQ(r.peer->written.size(), 3u) << "accepted again";
  EXPECT_FALSE(r.tb->Reading());
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  r.host.Advance(3000);
  EXPECT_EQ(r.peer->written.size(), 3u);
  EXPECT_EQ(r.rx->evaluated.size(), 21u);
}

TEST(PicolarioReadOut, BadBlocksAreAskedForAgain) {
  struct Case {
    const char* name;
    Bytes block;
    uint8_t repeat;
  };
  const Case cases[] = {
      {"count bytes that differ", Hex({0xAA, 0x05, 0xAA, 0x06}), 0x06},
      {"check byte FFh", Hex({0x0F, 0xF0, 0x00, 0x01}), 0x00},
      {"one byte", Hex({0x42}), 0x43},
  };
  for (const Case& c : cases) {
    PicoRig r;
    r.blocks = {Block(Records(1))};
    r.tb->View().Aufzeichnungen = 1;
    r.tb->AufzeichnungLesen();
    r.peer->written.clear();
    r.rx->Feed(c.block);
    ASSERT_EQ(r.peer->written.size(), 1u) << c.name;
    EXPECT_EQ(static_cast<uint8_t>(r.peer->written[0][0]), c.repeat) << c.name;
    EXPECT_TRUE(r.rx->evaluated.empty()) << c.name;
  }
}

TEST(PicolarioReadOut, SilenceRepeatsTheAcknowledgementThenEnds) {
  PicoRig r;
  r.blocks = {Block(Records(10)), Block(Records(10)), Block(Records(1))};
  r.stopAfter = 1;
  r.tb->View().Aufzeichnungen = 1;
  r.tb->AufzeichnungLesen();
  const Bytes ack = r.blocks[0].substr(30);
  r.host.Advance(500);
  EXPECT_EQ(r.peer->written.back(), ack);
  r.host.Advance(1000);
  EXPECT_EQ(r.peer->written.back(), ack);
  EXPECT_EQ(r.peer->written.size(), 3u);  // request, ack, ack again (the block ends the request pair)
  EXPECT_TRUE(r.tb->Reading());
  r.host.Advance(1100);
  EXPECT_FALSE(r.tb->Reading());
  EXPECT_EQ(r.peer->showNewest, 1);
  EXPECT_EQ(r.rx->Records(0).size(), 10u);
  r.host.Advance(30000);
  EXPECT_EQ(r.peer->written.size(), 3u);
  EXPECT_TRUE(r.host.shown.empty());
}

// No block at all: the silence repeats the acknowledgement and ends the read-out, while the request
// pair goes on until its 20 s and then says "Timeout !"; a block that answers it meanwhile is read.
TEST(PicolarioReadOut, SilentDeviceEndsTheReadOutAndTheRequestsAfterTwentySeconds) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "a block arrives late" : "silent");
    PicoRig r;
    r.tb->View().Aufzeichnungen = 1;
    r.tb->AufzeichnungLesen();
    r.host.Advance(3000);
    EXPECT_FALSE(r.tb->Reading());
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    EXPECT_EQ(r.peer->showNewest, 1);
    const size_t sent = r.peer->written.size();
    r.host.Advance(2000);
    EXPECT_GT(r.peer->written.size(), sent) << "the request pair stopped with the read-out";
    if (late) {
      r.blocks = {Block(Records(2))};
      r.host.Advance(600);
      EXPECT_EQ(r.rx->Records(0).size(), 2u);
      r.host.Advance(20000);
      EXPECT_TRUE(r.host.shown.empty());
      continue;
    }
    EXPECT_TRUE(r.host.shown.empty());
    r.host.Advance(16000);
    ASSERT_EQ(r.host.shown.size(), 1u);
    EXPECT_EQ(r.host.shown[0].text, "Timeout !");
    const size_t all = r.peer->written.size();
    r.host.Advance(5000);
    EXPECT_EQ(r.peer->written.size(), all);
  }
}

TEST(PicolarioReadOut, RefusedWithoutPortOrRecordings) {
  PicoRig r;
  ActiveSession().State().PortStatus = 0;
  r.tb->AnzahlLogsLesen();
  ActiveSession().State().PortStatus = 2;
  r.tb->AufzeichnungLesen();
  ASSERT_EQ(r.host.shown.size(), 2u);
  EXPECT_EQ(r.host.shown[0].kind, TMsgKind::Error);
  EXPECT_NE(r.host.shown[1].text.find("- Es sind keine Aufzeichnungen vorhanden."), std::string::npos);
  EXPECT_TRUE(r.peer->written.empty());
}

namespace {
struct Points : IQXChartSeriesSink {
  std::vector<std::tuple<int, double, double>> p;
  void AddPoint(int s, double x, double y) override { p.emplace_back(s, x, y); }
};
}  // namespace

TEST(PicolarioDriver, AltitudeByUnitModeAndDataSet) {
  EXPECT_NEAR(PicolarioMetres(0x64, 0x00), 152.4025, 1e-9);
  EXPECT_NEAR(PicolarioMetres(0x64, 0x80), 91.4415, 1e-9);
  struct Case {
    int unit, mode;
    double altitude;
  };
  const Case cases[] = {{0, 0, 152.4025}, {3, 0, 500.0247}, {1, 0, 0.1524025}, {0, 1, 0.0}, {0, 2, 52.4025},
                        {3, 1, 0.0}};
  for (const Case& c : cases) {
    TQXReceiveHarness rx(19);
    ASSERT_TRUE(rx.Receive(Hex({0x64, 0x00, 0x5A, 0x80})));
    ASSERT_TRUE(rx.Receive(Hex({0x64, 0x00, 0x5A, 0x00})));
    TQXLogMemoryStream& s = *ActiveSession().Stream(0);
    ASSERT_EQ(s.DataSetCount(), 1);
    // A new flight carries the settings in force.
    std::string span;
    EXPECT_TRUE(StringListValue(s.DataSet[0]->Parameters, "Glaettungsspanne", span));
    EXPECT_EQ(span, "120");
    StringListSetValue(s.DataSet[0]->Parameters, "Hoehenmass", std::to_string(c.unit));
    StringListSetValue(s.DataSet[0]->Parameters, "Hoehenberechnung", std::to_string(c.mode));
    const auto sets = rx.DataSets(0);
    std::vector<DrawnRow> rows, again;
    {
      const TQXDataSetInWorkScope w(s, 0);
      rows = rx.Draw(sets[0], 50);
      again = rx.Draw(sets[0], 50);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0][1], 4.894, 1e-9);
    EXPECT_NEAR(rows[1][2], c.altitude, 1e-4) << c.unit << " " << c.mode;
    EXPECT_TRUE(std::isnan(rows[0][3]));
    EXPECT_TRUE(SameRows(rows, again));
    EXPECT_EQ(rx.Device().DeviceType, 19);
    // The panel shows the unit in force.
    LiveDisplays live;
    TQXValues v{};
    {
      const TQXDataSetInWorkScope w(s, 0);
      rx.Decoder().KonvertierenGeratedaten(false, true, sets[0].records[0], 0, 1, 50, live, v);
    }
    const std::string panel = live.FloatPanel.Text;
    EXPECT_NE(panel.find(c.unit == 3 ? " Fuß" : c.unit == 1 ? " km" : " m"), std::string::npos) << panel;
  }
}

TEST(PicolarioDriver, ClimbPointsAtTheCentreOfTheirWindow) {
  Points sink;
  SetChartSeriesSink(&sink);
  TQXPicolario d;
  d.Settings.Glaettungsspanne = 6;
  d.Settings.Hoehenberechnung = 0;
  LiveDisplays live;
  TQXValues v{};
  for (int i = 0; i < 20; ++i) {
    // Two feet more per record.
    const Bytes t = Hex({i * 2, 0, 0x5A, i == 0 ? 0x80 : 0});
    d.KonvertierenGeratedaten(false, true, MakeStoredRecord(t, 0, static_cast<uint32_t>(i + 1)), i,
                              static_cast<uint32_t>(i + 1), 50, live, v);
  }
  SetChartSeriesSink(nullptr);
  ASSERT_EQ(sink.p.size(), 8u);  // indexes 12 to 19
  EXPECT_EQ(std::get<0>(sink.p[0]), 2);
  EXPECT_DOUBLE_EQ(std::get<1>(sink.p[0]), 50.0 * 6 / 1000);
  // The first window still holds the data set's first climb, 0.
  const double climb = 2 * 0.304805 / 0.05;
  EXPECT_NEAR(std::get<2>(sink.p[0]), climb * 12 / 13, 1e-9);
  EXPECT_NEAR(std::get<2>(sink.p[1]), climb, 1e-9);

  // Data sets split on the flag and on counter jumps.
  TQXPicolario s;
  struct Step {
    int flag;
    uint32_t k;
    bool first, expected;
  };
  for (const Step& st : {Step{0x80, 1, true, true}, Step{0, 2, false, false}, Step{0, 4, false, false},
                         Step{0, 7, false, true}, Step{0, 6, false, true}, Step{0x80, 7, false, true}})
    EXPECT_EQ(s.DatensatzAenderung(MakeStoredRecord(Hex({1, 2, 3, st.flag}), 0, st.k), st.first), st.expected) << st.k;
}

TEST(PicolarioDriver, BadInputNeverCrashes) {
  TQXPicolario driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {Hex({0x64, 0x00, 0x5A, 0x80}), Hex({0xFF, 0xFF, 0xFF, 0x00})}, 3000, 19);
  PicoRig r;
  r.tb->View().Aufzeichnungen = 3;
  r.tb->AufzeichnungLesen();
  for (int i = 0; i < 200; ++i) r.rx->Feed(Bytes(static_cast<size_t>(i % 70), static_cast<char>(i * 7)));
  r.host.Advance(25000);
  EXPECT_FALSE(r.tb->Reading());
}
