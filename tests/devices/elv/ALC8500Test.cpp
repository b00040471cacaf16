// ELV ALC 8500: the stored telegram and its values, validity, data sets and names; the receive
// path through the real receiver (split, empty, foreign, cut and oversized answers); the
// sequencer's walks, the logger read-outs and the time-out against a scripted charger; the
// decoders, command bytes and page rules of the toolbox's protocol.
#include "../controlled/FakeClockFixture.h"
#include "ALC8500.h"
#include "ALC8500_Protocol.h"
#include "ElvLink.h"
#include "FakeSerialPeer.h"
#include "LogStream.h"
#include "RecordView.h"
#include "Session.h"
#include "ShownNumbers.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}
Bytes W(int v) { return B({(v >> 8) & 0xFF, v & 0xFF}); }
Bytes DW(uint32_t v) { return W(static_cast<int>(v >> 16)) + W(static_cast<int>(v & 0xFFFF)); }
// A measurement answer, unescaped.
Bytes M(int ch, int mv, int current, uint32_t charge) {
  return B({0x02, 'm', ch}) + W(mv) + W(current) + DW(charge) + B({0x03});
}
// The stored telegram of a measurement.
Bytes T(int ladeZeit, int state, int ch, int mv = 12000, int current = 10000, uint32_t charge = 0, double temp = 21.5) {
  return ALC8500Telegram(ladeZeit, static_cast<uint8_t>(state), M(ch, mv, current, charge), temp);
}
std::string Cmd(const Bytes& written) {
  const Bytes f = ELVToNormal(written);
  return f.size() >= 2 ? f.substr(1, f.size() - 2) : Bytes();
}
std::vector<std::string> Letters(const std::vector<std::string>& cmds) {
  std::vector<std::string> out;
  for (const auto& c : cmds) out.push_back(c.substr(0, 1) + (c.size() == 2 ? std::to_string(static_cast<int>(c[1])) : ""));
  return out;
}

TEST(ALC8500Driver, DecodesStateTablesAndValidity) {
  const TQXALC8500Values v = TQXELV_ALC8500::Decode(T(20, 60, 2, 0x0E10, 0x1388, 0x186A0), false);
  EXPECT_EQ(v.Channel, 2);
  EXPECT_DOUBLE_EQ(v.Spannung, 3.6);
  EXPECT_DOUBLE_EQ(v.Strom, 0.5);
  EXPECT_EQ(v.Ladung, 10);
  EXPECT_DOUBLE_EQ(v.Leistung, 1.8);
  const TQXALC8500Values t = TQXELV_ALC8500::Decode(T(20, 60, 0, 1, 1, 0, 23.5) + Bytes(8, '\x07'), true);
  EXPECT_DOUBLE_EQ(t.Temperatur, 23.5);  // the trailer is not read as temperature

  struct Case {
    int state;
    std::string text, name;
    bool recorded;
  };
  const Case cases[] = {{0, "Leerlauf", "Status unbekannt : 0", false},      {11, "Pause/ Warten", "Status unbekannt : 11", false},
                        {46, "Entladen", "Entladen", true},                 {110, "Laden", "Laden", true},
                        {120, "Erhaltungsladung", "Erhaltungsladung", false}, {161, "Entladen beendet", "Status unbekannt : 161", false},
                        {254, "Notabschaltung", "Status unbekannt : 254", false}, {255, "Notabschaltung", "Datenlogger", true}};
  TQXELV_ALC8500 d;
  for (const Case& c : cases) {
    EXPECT_EQ(ALC8500StateText(static_cast<uint8_t>(c.state)), c.text) << c.state;
    EXPECT_EQ(ALC8500DataSetName(static_cast<uint8_t>(c.state)), c.name) << c.state;
    EXPECT_EQ(d.IsLogData(T(20, c.state, 1)), c.recorded) << c.state;
  }
  Bytes badEtx = T(20, 60, 1);
  badEtx[18] = 0;
  EXPECT_TRUE(d.DatenGueltig(T(20, 60, 1)));
  EXPECT_FALSE(d.DatenGueltig(badEtx));
  EXPECT_FALSE(d.DatenGueltig(T(20, 60, 1).substr(0, 18)));
  EXPECT_TRUE(d.DatenGueltig(T(0, 255, 1)));  // first logger records count too
  EXPECT_EQ(d.DatenelementeAnzahl(0), 8);
  EXPECT_EQ(d.DatenelementeAnzahl(3), 7);
  EXPECT_EQ(d.GetDatenKanal(T(20, 60, 7)), 0);

  // Shown only while its channel is the current one.
  LiveDisplays live;
  TQXValues values{};
  d.CurrentChannel = 0;
  d.KonvertierenGeratedaten(true, false, T(20, 60, 2, 0x0E10, 0x1388, 0x186A0), -1, 0, 1000, live, values);
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 0);
  d.CurrentChannel = 2;
  d.KonvertierenGeratedaten(true, false, T(20, 60, 2, 0x0E10, 0x1388, 0x186A0), -1, 0, 1000, live, values);
  ASSERT_EQ(live.LiveDatenGrid.RowCount(), 5);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), qxtest::Shown(" 3.60 V"));
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 3), qxtest::Shown(" 1.80 W"));
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 4), "    10 mAh");
  FuzzDriver(d, {T(20, 60, 0), T(20, 60, 2), T(0, 255, 1)}, 300, 7);
}

TEST(ALC8500Driver, SplitsDataSets) {
  struct Step {
    Bytes telegram;
    uint32_t counter;
    bool split;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"counter jump", {{T(20, 60, 1), 7, true}, {T(30, 60, 1), 10, true}, {T(40, 60, 1), 12, false}}},
      {"state change", {{T(20, 50, 1), 7, true}, {T(30, 60, 1), 8, true}}},
      {"charge time 10 after 5", {{T(5, 60, 2), 7, true}, {T(10, 60, 2), 8, false}}},
      {"charge time 10 after 20", {{T(20, 60, 2), 7, true}, {T(10, 60, 2), 8, true}}},
      {"channels apart", {{T(20, 60, 1), 7, true}, {T(20, 60, 2), 100, true}, {T(30, 60, 1), 8, false}}},
      {"logger from charge time 0", {{T(0, 255, 0), 0, true}, {T(5, 255, 0), 1, false}, {T(10, 255, 0), 2, false}}},
  };
  for (const Case& c : cases) {
    TQXELV_ALC8500 d;
    bool first = true;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(s.telegram, 0, s.counter), first && i == 0) || (first && i == 0),
                s.split)
          << c.name << " step " << i;
      first = false;
    }
  }
  TQXELV_ALC8500 d;
  d.DatensatzAenderung(MakeStoredRecord(T(20, 60, 1), 0, 1), true);
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(T(30, 60, 1), kMarkerNewDataSet, 2), false));
  std::string name;
  d.DatensatzName(T(20, 255, 0), name);
  EXPECT_EQ(name.rfind("Datenlogger   ( ", 0), 0u) << name;
}

// The charger at the far end: answers every command as the scripted state says.
struct ALC8500Rig : FakeClockFixture {
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXALC8500Protocol> tb;
  std::vector<std::string> sent;
  std::string firmware = " 2.10   ";
  std::array<int, 4> states{0, 0, 0, 0};
  int blockCount = 0;
  std::map<int, Bytes> blocks;  // block number -> 800 record bytes
  bool silent = false;
  std::string mute;  // commands beginning so get no answer
  std::function<Bytes(const std::string&)> extra;  // answers before the defaults

  void SetUp() override {
    FakeClockFixture::SetUp();
    rx = std::make_unique<TQXReceiveHarness>(45);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      const std::string c = Cmd(w);
      sent.push_back(c);
      if (silent || (!mute.empty() && c.rfind(mute, 0) == 0)) return TFakeSerialPeer::Answers{};
      const Bytes a = Answer(c);
      if (a.empty()) return TFakeSerialPeer::Answers{};
      return TFakeSerialPeer::Answers{{NormalToELV(a)}};
    };
    SetToolboxPort(peer.get());
    tb = std::make_unique<TQXALC8500Protocol>(ActiveSession(), host);
    RegisterToolboxProtocol(45, tb.get());
  }
  void TearDown() override {
    if (tb) UnregisterToolboxProtocol(45, tb.get());
    tb.reset();
    SetToolboxPort(nullptr);
    rx.reset();
    FakeClockFixture::TearDown();
  }
  Bytes Answer(const std::string& c) {
    if (extra) {
      const Bytes a = extra(c);
      if (!a.empty()) return a;
    }
    const int ch = c.size() > 1 ? static_cast<uint8_t>(c[1]) : 0;
    switch (c[0]) {
      case 'u': return Bytes("\x02ub") + firmware + "xx0012345678\x03";
      case 'a': return B({0x02, 'a', ch, states[static_cast<size_t>(ch & 3)], 0x03});
      case 't': return Bytes("\x02t") + W(2350) + W(3000) + W(3100) + B({0x03});
      case 'g': return Bytes("\x02g") + Bytes(21, '\x01') + B({0x03});
      case 'h': return Bytes("\x02h") + Bytes(22, '\x01') + B({0x03});
      case 'j': return Bytes("\x02j") + Bytes(10, '\x01') + B({0x03});
      case 'm': return M(ch, 12000, 10000, 5000000);
      case 'p': return B({0x02, 'p', ch, 0x28, 3, 4}) + W(5000) + W(10000) + DW(20000000) + B({1}) + W(2000) + W(480) +
                       B({0}) + W(blockCount) + B({0x03});
      case 'v': {
        const int block = c.size() >= 4 ? (static_cast<uint8_t>(c[2]) << 8) | static_cast<uint8_t>(c[3]) : 0;
        const auto it = blocks.find(block);
        const Bytes records = it == blocks.end() ? Bytes(800, '\xFF') : it->second;
        return B({0x02, 'v', ch, 0, 0}) + records + B({0x03});
      }
      default: return B({0x02, c[0], 0x03});
    }
  }
  // 100 records of a block, the end marker from `count` on.
  static Bytes Records(int count, int mv = 3700) {
    Bytes b;
    for (int r = 0; r < 100; ++r) b += r < count ? W(mv + r) + W(5000) + DW(10000u * static_cast<uint32_t>(r)) : Bytes(8, '\xFF');
    return b;
  }
  // The logger's answer to "Logger abfragen" for one data set in blocks 12 to 14, and those blocks.
  Bytes LoggerOfOneDataSet() {
    Bytes info = B({0x02, 'i', 0}) + W(1250);
    const int marks[11] = {900, 1100, 1250, 1451, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 700};
    for (int m : marks) info += W(m);
    info += B({0x03});
    blocks[12] = Records(100);
    blocks[13] = Records(100, 3000);
    blocks[14] = Records(100, 3200);
    return info;
  }
  void Run(int ms = 2000) { host.Advance(ms); }
};

TEST_F(ALC8500Rig, IdleWalksByFirmware) {
  tb->Shown(true);
  Run();
  EXPECT_EQ(Letters(sent), (std::vector<std::string>{"u", "a0", "a1", "a2", "a3", "t", "g", "h", "j"}));
  EXPECT_EQ(tb->FirmwareMain(), 2);
  EXPECT_FALSE(tb->TimeOutArmed());
  EXPECT_EQ(tb->View().Caption, "ELV ALC 8500 Toolbox");
  EXPECT_EQ(tb->View().Status[0].Temperatur, qxtest::Shown("23.50 °C"));
  EXPECT_EQ(tb->View().GeraeteTyp, "ALC 8500 (98)");
  EXPECT_EQ(tb->View().SerienNr, "0012345678");
  EXPECT_TRUE(tb->View().ParamWriteEnabled);
  EXPECT_TRUE(peer->statusChanges.empty() || peer->statusChanges.back() == 2);

  // Firmware 1: "h" is passed over unsent and ends the walk; "j" stays marked.
  sent.clear();
  firmware = " 1.10   ";
  tb->SetFirmwareMain(0);
  tb->Shown(true);
  Run();
  EXPECT_EQ(Letters(sent), (std::vector<std::string>{"u", "a0", "a1", "a2", "a3", "t", "g"}));
  EXPECT_FALSE(tb->Entry(112).use);
  EXPECT_TRUE(tb->Entry(114).use);
  EXPECT_FALSE(tb->TimeOutArmed());
  Run(20000);
  EXPECT_TRUE(host.shown.empty());  // no time-out
}

TEST_F(ALC8500Rig, ChannelStartSendsParametersAndRepeatsMeasurements) {
  tb->Shown(true);
  Run();
  sent.clear();
  tb->Channels[1] = ALC8500ChannelDefaults(1);
  ASSERT_EQ(tb->CanStart(2), "");
  tb->StartChannel(2);
  Run(1000);
  ASSERT_EQ(Letters(sent), (std::vector<std::string>{"u", "P", "A", "A", "a0", "a1", "a2", "a3", "t", "m1"}));
  EXPECT_EQ(sent[1].substr(0, 3), B({'P', 1, 0x28}));
  EXPECT_EQ(sent[2], B({'A', 1, 1}));
  EXPECT_EQ(sent[3], B({'A', 1, 0}));
  EXPECT_EQ(rx->Records(1).size(), 0u);  // charge state 0 is not recorded
  sent.clear();
  states[1] = 60;
  Run(10000);
  EXPECT_EQ(Letters(sent), (std::vector<std::string>{"u", "a0", "a1", "a2", "a3", "t", "m1"}));
  EXPECT_EQ(rx->Records(1).size(), 1u);
  EXPECT_EQ(tb->View().Status[1].Spannung, qxtest::Shown("12.00 V"));
  EXPECT_EQ(tb->CanStart(2), "Kanal ist aktiv !");
  EXPECT_EQ(tb->RecordChannel(2), "Kanal wird schon aufgezeichnet !");
  sent.clear();
  tb->StopChannel(2);
  Run(1000);
  EXPECT_EQ(Letters(sent), (std::vector<std::string>{"u", "A", "a0", "a1", "a2", "a3", "t"}));
  EXPECT_EQ(sent[1], B({'A', 1, 1}));
  EXPECT_FALSE(tb->Repeating());
}

TEST_F(ALC8500Rig, MeasurementsAreDrawnAtTheirTenSecondsWithTheirEnergy) {
  tb->Shown(true);
  Run();
  tb->Channels[1] = ALC8500ChannelDefaults(1);
  states[1] = 60;
  ASSERT_EQ(tb->CanStart(2), "");
  tb->StartChannel(2);
  Run(1000);
  for (int walk = 0; walk < 3; ++walk) Run(10000);
  const auto sets = rx->DataSets(1);
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_EQ(sets[0].records.size(), 4u);

  // Drawn with the time step of the shipped device file: 10 s apart, watt-hours over 10 s each.
  const int32_t step = ActiveSession().Device()->TimeStep_ms;
  EXPECT_EQ(step, 10000);
  const auto rows = rx->Draw(sets[0], step);
  ASSERT_EQ(rows.size(), 4u);
  const double watt = 12.0 * 1.0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      EXPECT_DOUBLE_EQ(rows[i][0] - rows[i - 1][0], 10.0) << i;
    }
    EXPECT_DOUBLE_EQ(rows[i][5], watt) << i;
    EXPECT_NEAR(rows[i][4], watt * 10 * static_cast<double>(i + 1) / 3600, 1e-12) << i;
  }
  // A recording stored with the former one-second step keeps its times and energies.
  const auto old = rx->Draw(sets[0], 1000);
  for (size_t i = 0; i < old.size(); ++i) {
    if (i > 0) {
      EXPECT_DOUBLE_EQ(old[i][0] - old[i - 1][0], 1.0) << i;
    }
    EXPECT_NEAR(old[i][4], watt * static_cast<double>(i + 1) / 3600, 1e-12) << i;
  }
}

TEST_F(ALC8500Rig, ReceivePathReusesThePreviousMeasurementForAnAnswerThatDoesNotFit) {
  states[0] = 60;
  tb->Shown(true);
  Run();
  tb->RecordChannel(1);
  // The measurement answer arrives in three pieces: joined into one telegram.
  peer->splitNext = 100;
  Run(1000);
  ASSERT_EQ(rx->Records(0).size(), 1u);
  const Bytes& t = rx->evaluated.back();
  EXPECT_EQ(t.substr(6, 3), B({60, 0x02, 'm'}));
  EXPECT_EQ(t.substr(19), qxtest::Shown("23.50"));  // channel 1 carries the temperature
  const TStringGrid& g = rx->Live().LiveDatenGrid;
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(1, 1), qxtest::Shown("12.00 V"));

  // No data, a foreign channel's or a short measurement to the pending request: the channel's
  // previous measurement stands in, at the next charge time, in the same data set.
  const Bytes answers[] = {B({0x02, 0x04, 0x03}), M(2, 1000, 1000, 0), B({0x02, 'm', 0, 0x03}),
                           M(0, 1, 1, 1).substr(0, 7)};
  int k = 0;
  extra = [&](const std::string& c) { return c[0] == 'm' && k < 4 ? answers[k++] : Bytes(); };
  peer->splitNext = 0;
  for (int walk = 0; walk < 3; ++walk) Run(10000);
  const auto records = rx->Records(0);
  ASSERT_EQ(records.size(), 4u);
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].substr(0, 6), Format("%6d", {static_cast<int>(10 * i)})) << i;
    EXPECT_EQ(records[i].substr(7, 12), M(0, 12000, 10000, 5000000)) << i;
  }
  EXPECT_EQ(rx->DataSets(0).size(), 1u);
  EXPECT_TRUE(rx->Records(2).empty());

  // Garbage is bounded; a cut frame is no answer: nothing recorded, the walk waits.
  rx->Feed(Bytes("\x55\xAA garbage") + Bytes(5000, 'x'));
  EXPECT_LE(rx->Rest().size(), TQXELV_ALC8500::kMaxFrame);
  Run(10000);
  EXPECT_EQ(rx->Records(0).size(), 4u);
  extra = nullptr;
  Run(6000);  // silence: the exchange ends
  ASSERT_EQ(host.shown.size(), 1u);
  // Recorded again: the next answer's STX drops the cut frame, the answer itself counts.
  tb->KanalAktiv[0] = false;
  EXPECT_EQ(tb->RecordChannel(1), "");
  Run(1000);
  EXPECT_EQ(rx->Records(0).size(), 5u);
}

TEST_F(ALC8500Rig, Firmware1LoggerReadOutIsRecorded) {
  firmware = " 1.10   ";
  blockCount = 250;
  blocks[0] = Records(100);
  blocks[1] = Records(100);
  blocks[2] = Records(40);
  tb->Shown(true);
  Run();
  tb->LoggerQuery();
  Run();
  EXPECT_EQ(tb->LoggerInfo[0][0], 250);
  tb->SetLoggerView(2);
  EXPECT_EQ(tb->View().Logger[0].Text, "Datensatz bis Block 250");
  EXPECT_EQ(tb->View().Logger[1].Text, "N / A");
  sent.clear();
  EXPECT_EQ(tb->LoggerRead(2, 1), "");
  Run(5000);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], B({'v', 2, 0, 0}));
  EXPECT_EQ(sent[1], B({'v', 2, 0, 1}));
  EXPECT_EQ(sent[2], B({'v', 2, 0, 2}));
  EXPECT_FALSE(tb->LoggerReading);
  EXPECT_EQ(tb->Entry(0).cmd, "u");
  const auto sets = rx->DataSets(2);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name.rfind("Datenlogger", 0), 0u);
  ASSERT_EQ(sets[0].records.size(), 240u);
  // Redrawn twice: the same values; logger records are 5 s apart, whatever the time step, and so
  // is their energy.
  const auto a = rx->Draw(sets[0]);
  const auto b = rx->Draw(sets[0]);
  EXPECT_TRUE(SameRows(a, b));
  EXPECT_DOUBLE_EQ(a[1][0] - a[0][0], 5.0);
  EXPECT_DOUBLE_EQ(a[0][1], 3.7);
  EXPECT_NEAR(a[1][4], (a[0][5] + a[1][5]) * 5 / 3600, 1e-12);
  EXPECT_TRUE(SameRows(rx->Draw(sets[0], 10000), a));
  // The toolbox released: a redraw touches nothing of it.
  UnregisterToolboxProtocol(45, tb.get());
  tb.reset();
  EXPECT_TRUE(SameRows(rx->Draw(sets[0]), a));
}

TEST_F(ALC8500Rig, Firmware2ReadOutOfOneDataSet) {
  // Logger information: word 0 equals mark 3; the data set 1 runs from 1250 to 1310.
  Bytes info = B({0x02, 'i', 0}) + W(1250);
  const int marks[11] = {900, 1100, 1250, 1311, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 700};
  for (int m : marks) info += W(m);
  info += B({0x03});
  extra = [&](const std::string& c) { return c[0] == 'i' && c[1] == 0 ? info : Bytes(); };
  blocks[12] = Records(100);
  blocks[13] = Records(100, 3000);
  tb->Shown(true);
  Run();
  tb->LoggerQuery();
  Run();
  EXPECT_EQ(tb->LoggerStart[0][0], 1250);
  EXPECT_EQ(tb->LoggerEnd[0][0], 1310);
  EXPECT_EQ(tb->LoggerStart[0][1], 1100);
  EXPECT_EQ(tb->LoggerEnd[0][1], 1249);
  EXPECT_EQ(tb->LoggerStart[0][2], 900);
  EXPECT_EQ(tb->LoggerStart[0][3], 700);  // after mark 1 comes mark 11
  tb->SetLoggerView(0);
  EXPECT_EQ(tb->View().Logger[0].Text, " 1. Blocks : 1250 - 1310");
  EXPECT_TRUE(tb->View().Logger[0].Enabled);
  sent.clear();
  tb->LoggerRead(0, 1);
  Run(5000);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], B({'v', 0, 0, 12}));
  EXPECT_EQ(sent[1], B({'v', 0, 0, 13}));
  const auto records = rx->Records(0);
  ASSERT_EQ(records.size(), 61u);  // 50..99 of block 12, 0..10 of block 13
  EXPECT_EQ(records[0].substr(0, 6), "     0");
  EXPECT_EQ(records[50].substr(0, 6), "   250");
  EXPECT_FALSE(tb->LoggerReading);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(peer->showNewest, 1);
}

// While a logger read-out, a database read or a database write runs, every other action of the
// window is refused with one message naming what runs; the running one goes on whole.
TEST_F(ALC8500Rig, AnActionDuringAReadOutOrADatabaseTransferIsRefusedNamingIt) {
  Bytes info = B({0x02, 'i', 0}) + W(1250);
  const int marks[11] = {900, 1100, 1250, 1451, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 700};
  for (int m : marks) info += W(m);
  info += B({0x03});
  extra = [&](const std::string& c) { return c[0] == 'i' && c[1] == 0 ? info : Bytes(); };
  blocks[12] = Records(100);
  blocks[13] = Records(100, 3000);
  blocks[14] = Records(100, 3200);
  tb->Shown(true);
  Run();
  tb->LoggerQuery();
  Run();
  using TAction = std::function<std::string()>;
  const std::vector<std::pair<const char*, TAction>> actions = {
      {"Datenbank lesen", [&] { return tb->ReadDB(); }},
      {"Datenbank schreiben", [&] { return tb->WriteDB(); }},
      {"Logger abfragen", [&] { return tb->LoggerQuery(); }},
      {"Parameter lesen", [&] { return tb->ParamRead(); }},
      {"Parameter schreiben", [&] { return tb->ParamWrite(); }},
      {"Start Kanal 1", [&] { return tb->CanStart(1); }},
      {"Mitschneiden Kanal 2", [&] { return tb->RecordChannel(2); }},
      {"Stop Kanal 1", [&] { return tb->StopChannel(1); }},
      {"Daten auslesen", [&] { return tb->LoggerRead(0, 1); }},
  };
  // During the logger read-out (data set 1: blocks 12 to 14).
  tb->View().DBList.assign(40, "");
  sent.clear();
  ASSERT_EQ(tb->LoggerRead(0, 1), "");
  ASSERT_TRUE(tb->LoggerReading);
  for (const auto& [what, action] : actions) {
    SCOPED_TRACE(what);
    const std::string told = action();
    EXPECT_NE(told.find("Es läuft gerade \"Daten auslesen\""), std::string::npos) << told;
  }
  Run(5000);
  EXPECT_EQ(sent, (std::vector<std::string>{B({'v', 0, 0, 12}), B({'v', 0, 0, 13}), B({'v', 0, 0, 14})}));
  EXPECT_EQ(rx->Records(0).size(), 201u);  // 50..99 of block 12, blocks 13 and 14 up to 1450
  EXPECT_FALSE(tb->LoggerReading);

  // During a database write and a database read.
  for (const bool write : {true, false}) {
    SCOPED_TRACE(write ? "database write" : "database read");
    tb->View().DBList.assign(40, "");
    sent.clear();
    ASSERT_EQ(write ? tb->WriteDB() : tb->ReadDB(), "");
    const char* running = write ? "Datenbank schreiben" : "Datenbank lesen";
    for (const auto& [what, action] : actions) {
      SCOPED_TRACE(what);
      const std::string told = action();
      EXPECT_NE(told.find(std::string("Es läuft gerade \"") + running + "\""), std::string::npos) << told;
    }
    Run(30000);
    int entries = 0;
    for (const std::string& c : sent) entries += c[0] == (write ? 'D' : 'd');
    EXPECT_EQ(entries, 40);
    EXPECT_EQ(tb->Running(), "");
  }
}

TEST_F(ALC8500Rig, ReleaseEndsAReadOutWithItsEndStep) {
  // Data set 1 runs over blocks 12 to 14; the charger falls silent after block 12.
  Bytes info = B({0x02, 'i', 0}) + W(1250);
  const int marks[11] = {900, 1100, 1250, 1451, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 700};
  for (int m : marks) info += W(m);
  info += B({0x03});
  extra = [&](const std::string& c) {
    if (c[0] == 'v' && c.size() >= 4 && c[3] == 12) silent = true;  // this block is still answered
    return c[0] == 'i' && c[1] == 0 ? info : Bytes();
  };
  blocks[12] = Records(100);
  tb->Shown(true);
  Run();
  tb->LoggerQuery();
  Run();
  ASSERT_EQ(tb->LoggerRead(0, 1), "");
  Run(1000);
  ASSERT_TRUE(tb->LoggerReading);
  ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  sent.clear();
  const size_t shown = host.shown.size();
  static_cast<IToolboxProtocol&>(*tb).Release();  // as the window wrapper calls it
  EXPECT_FALSE(tb->LoggerReading);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display stays held";
  EXPECT_EQ(peer->showNewest, 1);
  EXPECT_FALSE(tb->TimeOutArmed());
  silent = false;
  Run(30000);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(host.shown.size(), shown) << "a time-out box after the release";
}

// A data-logger read-out cut by the port's close ("Port schließen", unplugging): it ends at once
// with the records received (the display fed again, the newest data set shown), before any time-out
// could run, and no "Der Lader antwortet nicht" comes for the port the user closed.
TEST_F(ALC8500Rig, APortsCloseEndsAReadOutAtOnce) {
  Bytes info = B({0x02, 'i', 0}) + W(1250);
  const int marks[11] = {900, 1100, 1250, 1451, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 700};
  for (int m : marks) info += W(m);
  info += B({0x03});
  extra = [&](const std::string& c) {
    if (c[0] == 'v' && c.size() >= 4 && c[3] == 12) silent = true;  // this block is still answered
    return c[0] == 'i' && c[1] == 0 ? info : Bytes();
  };
  blocks[12] = Records(100);
  tb->Shown(true);
  Run();
  tb->LoggerQuery();
  Run();
  ASSERT_EQ(tb->LoggerRead(0, 1), "");
  Run(1000);
  ASSERT_TRUE(tb->LoggerReading);
  const size_t records = rx->Records(0).size();
  ASSERT_GT(records, 0u);
  const size_t shown = host.shown.size();
  rx->Driver<TQXELV_ALC8500>().CutTransfer();  // what every close of the port runs
  EXPECT_FALSE(tb->LoggerReading);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display stays held";
  EXPECT_EQ(peer->showNewest, 1) << "the records form no data set";
  EXPECT_FALSE(tb->TimeOutArmed());
  Run(30000);
  EXPECT_EQ(host.shown.size(), shown) << "a box for the port the user closed";
  EXPECT_EQ(rx->Records(0).size(), records);
}

// A database write or read cut by the port's close ("Port schließen", the cable): it ends at once,
// the window tells which entries went out and were answered, no time-out speaks later, and the
// port opened again stays open. "S T O P" of an idle channel meanwhile is refused.
TEST_F(ALC8500Rig, APortsCloseEndsADatabaseTransferAndTellsHowFarItCame) {
  struct Case {
    bool write;
    const char* told;
  };
  const Case cases[] = {
      {true, "Der Port wurde geschlossen: \"Datenbank schreiben\" ist beendet.\r\n\r\nGeschrieben: Einträge 1-13\r\n"
             "Gesendet, ohne Antwort des Laders: Eintrag 14\r\nNicht geschrieben: Einträge 15-40"},
      {false, "Der Port wurde geschlossen: \"Datenbank lesen\" ist beendet.\r\n\r\nGelesen: Einträge 1-13\r\n"
              "Angefragt, ohne Antwort des Laders: Eintrag 14\r\nNicht gelesen: Einträge 15-40"},
  };
  tb->Shown(true);
  Run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write ? "database write" : "database read");
    const char letter = c.write ? 'D' : 'd';
    // The charger answers entry 13, then falls silent.
    extra = [&](const std::string& cmd) {
      if (cmd[0] == letter && cmd[1] == 12) silent = true;
      return Bytes();
    };
    tb->View().DBList.assign(40, "");
    host.shown.clear();
    ASSERT_EQ(c.write ? tb->WriteDB() : tb->ReadDB(), "");
    Run(1000);
    ASSERT_TRUE(silent);
    EXPECT_NE(tb->StopChannel(1).find(std::string("Es läuft gerade \"") + (c.write ? "Datenbank schreiben" : "Datenbank lesen")),
              std::string::npos);
    // What every close of the port runs.
    peer->SetPortStatus(0);
    rx->Driver<TQXELV_ALC8500>().CutTransfer();
    static_cast<IToolboxProtocol&>(*tb).PortClosed();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, c.told);
    EXPECT_EQ(tb->Running(), "");
    EXPECT_FALSE(tb->TimeOutArmed());
    EXPECT_EQ(tb->View().Caption, "ELV ALC 8500 Toolbox");
    Run(10000);
    EXPECT_EQ(host.shown.size(), 1u) << "a time-out for the closed port";
    // Opened again by the user: nothing speaks for the earlier port, it stays open.
    silent = false;
    extra = nullptr;
    peer->SetPortStatus(2);
    peer->statusChanges.clear();
    Run(30000);
    EXPECT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(ActiveSession().State().PortStatus, 2);
    EXPECT_TRUE(peer->statusChanges.empty());
  }
}

// "Daten auslesen" pressed while the answer to the last entry of "Datenbank schreiben" is on its
// way is refused: the write runs until that answer. The read-out afterwards takes the whole data
// set into one data set.
TEST_F(ALC8500Rig, ADatabaseTransferRunsUntilItsLastAnswer) {
  const Bytes info = LoggerOfOneDataSet();
  std::string told = "-";
  extra = [&](const std::string& c) {
    // The last entry written: its answer is on its way while the user presses "Daten auslesen".
    if (c[0] == 'D' && c[1] == 39) told = tb->LoggerRead(0, 1);
    return c[0] == 'i' && c[1] == 0 ? info : Bytes();
  };
  tb->Shown(true);
  Run();
  tb->LoggerQuery();
  Run();
  tb->View().DBList.assign(40, "");
  ASSERT_EQ(tb->WriteDB(), "");
  Run(5000);
  EXPECT_NE(told.find("Es läuft gerade \"Datenbank schreiben\""), std::string::npos) << told;
  EXPECT_EQ(tb->Running(), "");
  EXPECT_TRUE(rx->Records(0).empty());
  sent.clear();
  ASSERT_EQ(tb->LoggerRead(0, 1), "");
  Run(5000);
  EXPECT_EQ(sent, (std::vector<std::string>{B({'v', 0, 0, 12}), B({'v', 0, 0, 13}), B({'v', 0, 0, 14})}));
  EXPECT_EQ(rx->Records(0).size(), 201u);
  EXPECT_EQ(peer->showNewest, 1);
  TQXLogMemoryStream* stream = ActiveSession().Stream(0);
  LogStream_DatensatzUpdate(ActiveSession(), *stream);  // as showing the newest data set does
  EXPECT_EQ(stream->DataSetCount(), 1);
  EXPECT_TRUE(host.shown.empty());
}

// The same for the walks of "Abrufen", "Setzen" and "Logger abfragen" with no channel active:
// "Daten auslesen" pressed while their last answer is on its way is refused naming them (before,
// the read-out took that answer for its first block and data set 1 came out of the wrong blocks);
// pressed once the answer came, the read-out takes the whole data set into one data set.
TEST_F(ALC8500Rig, AReadOutWaitsForTheLastAnswerOfAnotherAction) {
  const Bytes info = LoggerOfOneDataSet();
  struct TCase {
    const char* action;
    std::function<std::string()> start;
    std::string last;  // the command whose answer is the walk's last
  };
  const TCase cases[] = {
      {"Abrufen", [&] { return tb->ParamRead(); }, "j"},
      {"Setzen", [&] { return tb->ParamWrite(); }, "J"},
      {"Logger abfragen", [&] { return tb->LoggerQuery(); }, B({'i', 3})},
  };
  extra = [&](const std::string& cmd) { return cmd[0] == 'i' && cmd[1] == 0 ? info : Bytes(); };
  tb->Shown(true);
  Run();
  tb->LoggerQuery();
  Run();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.action);
    const size_t before = rx->Records(0).size();
    TQXLogMemoryStream* stream = ActiveSession().Stream(0);
    ASSERT_NE(stream, nullptr);
    LogStream_DatensatzUpdate(ActiveSession(), *stream);
    const int setsBefore = stream->DataSetCount();
    std::string told = "-";
    extra = [&](const std::string& cmd) {
      if (cmd.substr(0, c.last.size()) == c.last && told == "-") told = tb->LoggerRead(0, 1);
      return cmd[0] == 'i' && cmd[1] == 0 ? info : Bytes();
    };
    ASSERT_EQ(c.start(), "");
    Run(5000);
    EXPECT_EQ(told, "Es läuft gerade \"" + std::string(c.action) + "\": bitte warten, bis es beendet ist. Es wurde nichts gesendet.");
    EXPECT_EQ(tb->Running(), "");
    EXPECT_EQ(rx->Records(0).size(), before);
    sent.clear();
    ASSERT_EQ(tb->LoggerRead(0, 1), "");
    Run(5000);
    EXPECT_EQ(sent, (std::vector<std::string>{B({'v', 0, 0, 12}), B({'v', 0, 0, 13}), B({'v', 0, 0, 14})}));
    EXPECT_EQ(rx->Records(0).size(), before + 201);
    LogStream_DatensatzUpdate(ActiveSession(), *stream);
    EXPECT_EQ(stream->DataSetCount(), setsBefore + 1);
  }
  // A last answer that never comes (its walk has no time-out) is no longer due after the silence
  // time-out's length: the window is free again.
  mute = "j";
  ASSERT_EQ(tb->ParamRead(), "");
  Run(1000);
  EXPECT_EQ(tb->Running(), "Abrufen");
  Run(TQXSendTable::kSilenceMs);
  EXPECT_EQ(tb->Running(), "");
  EXPECT_EQ(tb->LoggerRead(0, 1), "");
}

TEST_F(ALC8500Rig, SilenceEndsTheExchangeAndAReadOut) {
  blockCount = 500;
  tb->Shown(true);
  Run();
  tb->SetFirmwareMain(1);
  tb->LoggerInfo[1][0] = 500;
  silent = true;
  tb->LoggerRead(1, 1);
  host.Advance(5999);
  EXPECT_TRUE(host.shown.empty());
  host.Advance(1);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Der Lader antwortet nicht."), std::string::npos);
  EXPECT_EQ(tb->View().Caption, "ELV ALC 8500 Toolbox") << "the caption of the request in flight stayed";
  EXPECT_FALSE(tb->LoggerReading);
  EXPECT_EQ(tb->BlockIndex, 0);
  EXPECT_EQ(tb->Entry(0).cmd, "u");
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(peer->statusChanges.back(), 0);
  EXPECT_FALSE(tb->Repeating());
}

TEST(ALC8500Protocol, CommandBytes) {
  TFakeHost host;
  TQXALC8500Protocol tb(ActiveSession(), host);
  TQXALC8500Channel k;
  k.Akkutyp = atLiPo;
  k.Zellenzahl = 4;
  k.Kapazitaet = 2000;
  k.Ladestrom = 1000;
  k.Entladestrom = 500;
  k.Funktion = 0;
  k.Formierstrom = 200;
  k.PauseMin = 8;
  const Bytes payload = B({0x03, 0x04, 0x13, 0x88, 0x27, 0x10, 0x01, 0x31, 0x2D, 0x00, 0x01, 0x07, 0xD0, 0x01, 0xE0, 0x00});
  EXPECT_EQ(ALC8500ChannelParams(k, 0, 1), payload);
  EXPECT_EQ(ALC8500ChannelParams(k, 0, 2), payload + B({0xFA}));
  tb.Channels[0] = k;
  tb.SetSendStrings();
  const Bytes p = tb.Entry(5).cmd;
  EXPECT_EQ(p, B({'P', 0, 0x28}) + payload);
  const Bytes line = ElvCommandFrame(p);
  EXPECT_EQ(line.substr(0, 6), B({0x02, 'P', 0, 0x28, 0x05, 0x13}));  // 03h escaped
  EXPECT_EQ(NormalToELV(B({0x02, 'p', 0x05, 0x03})), B({0x02, 'p', 0x05, 0x15, 0x03}));

  TQXALC8500Battery e;
  e.Name = "Akku1";
  const Bytes d = ALC8500DatabaseBytes(e, 2);
  EXPECT_EQ(d.substr(0, 9), "Akku1    ");
  EXPECT_EQ(d.size(), 24u);
  EXPECT_EQ(ALC8500DatabaseBytes(e, 1).size(), 22u);
  // Zero capacity and currents become 1 before the "D" commands are built.
  EXPECT_EQ(tb.AkkuDatenbank[0].Kapazitaet, 1);
  EXPECT_EQ(ALC8500ParamG(tb.Params).size(), 21u);
  EXPECT_EQ(ALC8500ParamH(tb.Params).size(), 22u);
  EXPECT_EQ(ALC8500ParamJ(tb.Params).size(), 10u);
  EXPECT_EQ(tb.Description(66 + 39), "DB: Datenbankeintrag schreiben (40)");
  EXPECT_EQ(tb.Description(19), "K3: Zustand der Ladeentstufe abfragen");
}

TEST(ALC8500Protocol, Decoders) {
  TFakeHost host;
  SetHost(&host);
  TQXALC8500Protocol tb(ActiveSession(), host);
  tb.LastAnswer = Bytes("\x02t") + W(0xABE0) + W(3000) + W(3100) + B({0x03});
  tb.Decode_Temp();
  EXPECT_EQ(tb.View().Status[0].Temperatur, "NC");
  EXPECT_EQ(tb.Akkutemperatur, 0);
  EXPECT_EQ(tb.View().NetzteilTemp, qxtest::Shown("30.00 °C"));

  tb.LastAnswer = B({0x02, 'd', 5}) + Bytes(9, ' ') + B({1, 4}) + DW(20000000) + W(5000) + W(10000) + W(600) + B({1, 0x03});
  tb.Decode_DataBase();
  ASSERT_EQ(tb.View().DBList.size(), 1u);
  EXPECT_EQ(tb.View().DBList[0], "[ 6] No Data");
  EXPECT_EQ(tb.AkkuDatenbank[5].Pause, 600);
  EXPECT_EQ(tb.AkkuDatenbank[5].Flags, 1);
  tb.LastAnswer[2] = 40;  // beyond the table: dropped
  tb.Decode_DataBase();
  EXPECT_EQ(tb.View().DBList.size(), 1u);

  tb.LastAnswer = B({0x02, 'a', 1, 10, 0x03});
  tb.Decode_LadeStufe();
  EXPECT_FALSE(tb.KanalBusy[1]);
  tb.LastAnswer[3] = 11;
  tb.Decode_LadeStufe();
  EXPECT_TRUE(tb.KanalBusy[1]);
  EXPECT_EQ(tb.View().Status[1].State, "Pause/ Warten");
  tb.LastAnswer = B({0x02, 'a', 4, 60, 0x03});  // no fifth channel
  tb.Decode_LadeStufe();
  tb.LastAnswer = B({0x02, 'p', 9}) + Bytes(20, '\x01');
  tb.Decode_Parameter();
  tb.LastAnswer = B({0x02, 'i', 7}) + Bytes(25, '\x01');
  tb.Decode_LoggerInfo();
  EXPECT_EQ(tb.LadeStufe, (std::array<uint8_t, 4>{0, 11, 0, 0}));

  tb.LastAnswer = B({0x02, 'p', 3, 0x28, 5, 4}) + W(5000) + W(10000) + DW(20000000) + B({7}) + W(2000) + W(480) + B({0}) + W(0) + B({0x03});
  tb.Decode_Parameter();
  EXPECT_EQ(tb.Channels[3].Akkutyp, atLiFePO);
  EXPECT_EQ(tb.Channels[3].Kapazitaet, 2000);
  EXPECT_EQ(tb.Channels[3].Funktion, 3);  // LiFePO offers four functions
  EXPECT_EQ(tb.Channels[3].PauseMin, 8);

  tb.LastAnswer = Bytes("\x02ub 1.10   xx0012345678\x03");
  tb.Decode_Firmware();
  EXPECT_EQ(tb.FirmwareMain(), 1);
  EXPECT_EQ(tb.View().Firmware, "1.10");
  tb.LastAnswer = Bytes("\x02uzX.10    xx0012345678\x03");
  tb.Decode_Firmware();
  EXPECT_EQ(tb.FirmwareMain(), 1);  // no digit: the version stays
  tb.LastAnswer.clear();
  tb.Decode_Temp();  // nothing to decode

  // Random answers of every letter: nothing crashes, nothing is written past a table.
  std::mt19937 rng(11);
  std::vector<Bytes> telegrams;
  const std::string letters = "uatpghjdimvx";
  for (int i = 0; i < 3000; ++i) {
    Bytes a = B({0x02, letters[rng() % letters.size()]});
    const size_t n = rng() % 40;
    for (size_t k = 0; k < n; ++k) a += static_cast<char>(rng());
    a += '\x03';
    tb.Received(a, ActiveSession().State(), telegrams);
  }
  EXPECT_TRUE(telegrams.empty());  // no "m" request pending, no whole logger block
  EXPECT_LE(tb.View().DBList.size(), 40u);
  SetHost(nullptr);
}

TEST(ALC8500Protocol, PageRules) {
  struct Preset {
    int preset, capacity, channel, mA;
  };
  const Preset presets[] = {{2, 2000, 2, 1000}, {2, 2000, 0, 4000}, {10, 50, 0, 1}, {4, 2000, 1, 1000}, {0, 2000, 0, 0}};
  for (const Preset& p : presets) EXPECT_EQ(ALC8500PresetCurrent(p.preset, p.capacity, p.channel), p.mA) << p.preset;

  EXPECT_EQ(ALC8500Functions(atNiMH).size(), 8u);
  EXPECT_EQ(ALC8500Functions(atLiPo).size(), 4u);
  EXPECT_EQ(ALC8500Functions(atPB).size(), 5u);
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(ALC8500NominalVoltage(atLiFePO, 4), "13,2 V");
  EXPECT_EQ(ALC8500NominalVoltage(atLiPo, 3), "11,1 V");
  FormatSettings().DecimalSeparator = '.';

  TQXALC8500Params p;
  ALC8500DefaultParams(p);
  EXPECT_EQ(p.LCDKontrast, 13);
  TQXALC8500ParamPage ni = ALC8500ParamPageOf(p, atNiCD, 2);
  EXPECT_TRUE(ni.NiType);
  EXPECT_EQ(ni.ZZ, 10);
  EXPECT_EQ(ni.LS, 1500);
  EXPECT_EQ(ni.TextLEEG, qxtest::Shown("0.4 % -dU"));
  TQXALC8500ParamPage li = ALC8500ParamPageOf(p, atLiPo, 1);
  EXPECT_FALSE(li.Fw2);
  EXPECT_EQ(li.ZZ, 2);
  EXPECT_EQ(li.LS, 4200);
  EXPECT_EQ(li.RangeESS, (std::array<int, 2>{2700, 3200}));
  li.LS = 4100;
  li.ZZ = 7;  // not stored for a lithium type
  ALC8500StoreParamPage(p, li);
  EXPECT_EQ(p.LS[atLiPo], 4100);
  EXPECT_EQ(p.ZZ[atLiPo], 0);

  TFakeHost host;
  TQXALC8500Protocol tb(ActiveSession(), host);
  TQXALC8500Battery e;
  e.Name = "Akku1";
  e.Pause = 600;
  EXPECT_NE(tb.TakeOverDB(0, e), "");  // the database is not read yet
  tb.View().DBList.assign(40, "");
  EXPECT_EQ(tb.TakeOverDB(-1, e), "Bitte erst einen Akku Datensatz auswählen.");
  EXPECT_EQ(tb.TakeOverDB(3, e), "");
  EXPECT_EQ(tb.View().DBList[3], "[ 4] Akku1");
  EXPECT_EQ(tb.AkkuDatenbank[3].Pause, 600);
  EXPECT_EQ(tb.AkkuDatenbank[3].Reserve, 0xFF);
}

}  // namespace
