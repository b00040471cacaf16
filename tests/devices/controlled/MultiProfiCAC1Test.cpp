// MultiProfi CAC1: the lines of the charger cut and handed to the toolbox's decoders and to
// evaluation through the real receiver, the state line's values, data sets, names and discharge
// sign, the measuring-pause hold per channel, and the toolbox's two-second tick and read-back
// against a scripted charger.
#include "CAC1Lines.h"
#include "ControlledTestSupport.h"
#include "FakeClockFixture.h"
#include "FakeSerialPeer.h"
#include "MultiProfiCAC1.h"
#include "MultiProfiCAC1_Protocol.h"
#include "Session.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace cac1;

struct Calls : ICAC1Toolbox {
  std::vector<std::string> calls;
  void Decode_Temp(const Bytes& l) override { calls.push_back("Temp:" + l); }
  void Decode_Status(const Bytes& l) override { calls.push_back("Status:" + l); }
  void Decode_Parameter(const Bytes& l) override { calls.push_back("Param:" + l); }
};

using CAC1 = FakeClockFixture;

}  // namespace

TEST_F(CAC1, LinesGoToTheDecodersAndStateLinesToEvaluation) {
  TQXReceiveHarness rx(70);
  const Bytes k1 = Line({}), k2 = Line({.channel = '2'});
  // Without a toolbox the state lines are still evaluated.
  rx.Feed("F00t\r" + k1.substr(0, 10));
  rx.Feed(k1.substr(10) + "F401z\rF02");
  EXPECT_EQ(rx.evaluated, std::vector<Bytes>{k1});
  EXPECT_EQ(rx.Rest(), "F02");
  rx.Rest().clear();

  Calls tb;
  RegisterToolboxProtocol(70, &tb);
  rx.Feed("F00t\r" + k1 + "F4");
  rx.Feed("01p\r" + k2 + "X\rrest");
  UnregisterToolboxProtocol(70, &tb);
  EXPECT_EQ(tb.calls, (std::vector<std::string>{"Temp:F00t\r", "Status:" + k1, "Param:F401p\r", "Status:" + k2}));
  EXPECT_EQ(rx.evaluated, (std::vector<Bytes>{k1, k1, k2}));
  EXPECT_EQ(rx.Rest(), "rest");
  EXPECT_EQ(rx.Records(0).size(), 2u);
  EXPECT_EQ(rx.Records(1).size(), 1u);
  // A line of the wrong length is dropped by evaluation.
  rx.Feed("F01" + std::string(40, '0') + "\r");
  EXPECT_EQ(rx.Records(0).size(), 2u);
}

TEST_F(CAC1, StateLineValuesAndLiveGrid) {
  struct Case {
    int raw;
    double mvs;
  };
  for (const Case c : {Case{0x0000, 0.0}, Case{0xFFFF, -0.1}, Case{0x8001, -3276.7}, Case{0x8000, -3276.8},
                       Case{0x7FFF, 3276.7}, Case{0x0015, 2.1}})
    EXPECT_DOUBLE_EQ(CAC1Slope(static_cast<uint16_t>(c.raw)), c.mvs) << c.raw;

  TQXReceiveHarness rx(70);
  rx.Feed(Line({.state = 3, .mode = 3, .cycle = 2, .cell = 5, .slope = 0xFFFF, .volt = 1234, .amp = 150, .charge = 500}));
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 10);
  // The first line of the channel, asked every 2 s, stands at 2 s.
  const char* want[10] = {"2", "12.34 V", "1.50 A", "  500 mAh", "18.51 W", "-0.10 mV/s", "2", "PbGel", "Optimieren",
                          "Aktiv Entladen"};
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.Cell(1, r), want[r]) << r;
  EXPECT_EQ(rx.Live().LCDText(1).Text, "12.340 V");
  // Channel 2 is not shown while channel 1 is; unknown numbers give the fallbacks.
  rx.Feed(Line({.channel = '2', .state = 2, .volt = 999}));
  EXPECT_EQ(g.Cell(1, 1), "12.34 V");
  ActiveSession().State().ShownChannel = 1;
  rx.Feed(Line({.channel = '2', .state = 9, .mode = 7, .cell = 8}));
  EXPECT_EQ(g.Cell(1, 7), "");
  EXPECT_EQ(g.Cell(1, 8), "");
  EXPECT_EQ(g.Cell(1, 9), "Unknown State : 9");
  ActiveSession().State().ShownChannel = 0;
}

TEST_F(CAC1, DataSetsPerChannelNamesAndDischargeSign) {
  TQXReceiveHarness rx(70);
  // Channel 2's lines between them split nothing on channel 1.
  for (int i = 0; i < 3; ++i) {
    rx.Feed(Line({.state = 2, .mode = 0, .cell = 2, .charge = i}));
    rx.Feed(Line({.channel = '2', .state = 3, .mode = 2, .cell = 0}));
  }
  rx.Feed(Line({.state = 3, .mode = 2, .cell = 3}));
  rx.Feed(Line({.state = 1}));  // idle: shown, not recorded
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "NiMH - Laden");
  EXPECT_EQ(sets[0].records.size(), 3u);
  EXPECT_EQ(sets[1].name, "NiMHx - Formieren (Entladen)");
  const auto sets2 = rx.DataSets(1);
  ASSERT_EQ(sets2.size(), 1u);
  EXPECT_EQ(sets2[0].name, "NiCd - Formieren (Entladen)");
  EXPECT_EQ(sets2[0].records.size(), 3u);

  // A state change from 2 to 4 starts a new data set; the state line's own first record too.
  TQXHeckmannMultiProfiCAC1 driver;
  IQXTelegramDecoder& dev = driver;
  auto rec = [](const StateLine& l, uint32_t k) { return Line(l) + Bytes(4, '\0') + Bytes{char(k), 0, 0, 0}; };
  EXPECT_TRUE(dev.DatensatzAenderung(rec({.state = 2}, 1), true));
  EXPECT_FALSE(dev.DatensatzAenderung(rec({.state = 2}, 2), false));
  EXPECT_TRUE(dev.DatensatzAenderung(rec({.state = 4}, 3), false));
  EXPECT_TRUE(dev.DatensatzAenderung(rec({.state = 4}, 5), false));  // a counter gap

  // The current's unit takes "-" for a discharge set, and loses it for the others.
  TQXDataInfo info;
  info.WertVorgaben.resize(7);
  info.WertVorgaben[2].Einheit = "A";
  dev.DataLabels(info, sets[1].records[0], 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  dev.DataLabels(info, sets[1].records[0], 1);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
  dev.DataLabels(info, sets2[0].records[0], 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  dev.DataLabels(info, sets[0].records[0], 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
}

TEST_F(CAC1, MeasuringPauseHoldsPerChannel) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 1;
  TQXReceiveHarness rx(70);
  // Channel 1 pauses at its third record while channel 2 charges on.
  const int amps1[] = {200, 200, 0, 210};
  for (int i = 0; i < 4; ++i) {
    rx.Feed(Line({.volt = 1200 + i, .amp = amps1[i]}));
    rx.Feed(Line({.channel = '2', .volt = 800 + 10 * i, .amp = 100}));
  }
  const auto set1 = rx.DataSets(0).at(0), set2 = rx.DataSets(1).at(0);
  // Draw them interleaved, as the two channels' records come in.
  TQXDevice& dev = rx.Device();
  LiveDisplays fill;
  std::vector<DrawnRow> rows1, rows2;
  for (size_t i = 0; i < 4; ++i) {
    for (int c = 0; c < 2; ++c) {
      TQXValues values{};
      const Bytes& r = (c == 0 ? set1 : set2).records[i];
      dev.KonvertierenGeratedaten(false, true, r, static_cast<int32_t>(i), TQXRecordView(r).Counter(), 1000, fill, values);
      (c == 0 ? rows1 : rows2).push_back({values[1].Value, values[2].Value, values[4].Value});
    }
  }
  EXPECT_EQ(rows1[2], (DrawnRow{12.01, 2.0, 12.01 * 2.0}));  // held: the record before
  EXPECT_EQ(rows1[3], (DrawnRow{12.03, 2.1, 12.03 * 2.1}));
  // Channel 1's pause holds nothing on channel 2.
  for (int i = 0; i < 4; ++i) {
    const double v = (800 + 10 * i) / 100.0;
    EXPECT_EQ(rows2[static_cast<size_t>(i)], (DrawnRow{v, 1.0, v * 1.0})) << i;
  }
  EXPECT_TRUE(SameRows(rx.Draw(set1), rx.Draw(set1)));
  EXPECT_DOUBLE_EQ(rx.Draw(set1)[2][1], 12.01);
}

TEST_F(CAC1, BadBytesNeverCrashOrGrow) {
  TQXReceiveHarness rx(70);
  FeedGarbage(rx, {Line({}), Line({.channel = '2', .state = 3}), ParamLine({}, {}), "F00" + std::string(30, 'A') + "\r"},
              3, TQXHeckmannMultiProfiCAC1::kMaxLine);
  FuzzDriver(rx.Device(), {Line({}), Line({.channel = '2'})}, 300, 7);
}

// --- The toolbox's tick against a scripted charger ---------------------------------------------------

struct CAC1Toolbox : FakeClockFixture {
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXMultiProfiCAC1Link> link;
  Words k1{.cell = 2, .mode = 3, .count = 0x1E, .cycles = 4, .charge = 1500, .discharge = 800, .seconds = 5400};
  Words k2{.cell = 4, .mode = 1, .count = 6, .cycles = 0, .charge = 2000, .discharge = 300, .seconds = 59};

  void SetUp() override {
    FakeClockFixture::SetUp();
    rx = std::make_unique<TQXReceiveHarness>(70);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    // The charger answers the whole request text at once, as lines.
    peer->script = [this](const Bytes& w) {
      TFakeSerialPeer::Answers a;
      Bytes answer = Line({}) + Line({.channel = '2', .state = 3}) + TempLine();
      if (w.find("F401000F") != Bytes::npos) answer += ParamLine(k1, k2);
      a.push_back({answer, 50});
      return a;
    };
    SetToolboxPort(peer.get());
    link = std::make_unique<TQXMultiProfiCAC1Link>(ActiveSession(), host);
    RegisterToolboxProtocol(70, link.get());
  }
  void TearDown() override {
    UnregisterToolboxProtocol(70, link.get());
    SetToolboxPort(nullptr);
    link.reset();
    peer.reset();
    rx.reset();
    FakeClockFixture::TearDown();
  }
};

TEST_F(CAC1Toolbox, IdleTickReadsBackAndRecords) {
  EXPECT_FALSE(link->Ticking());
  link->FormShow();
  host.Advance(2000);
  ASSERT_EQ(peer->written, std::vector<Bytes>{"F01\rF02\rF00\rF401000F\r"});
  host.Advance(100);
  EXPECT_EQ(rx->Records(0).size(), 1u);
  EXPECT_EQ(rx->Records(1).size(), 1u);
  // The read-back fills the controls and marks nothing as changed.
  const TQXCAC1Params& p1 = link->Params(0);
  EXPECT_EQ(p1.ZellenTyp, 2);
  EXPECT_EQ(p1.Ladeart, 3);
  EXPECT_EQ(p1.Zellenzahl, 30);
  EXPECT_EQ(p1.Zyklus, 4);
  EXPECT_EQ(p1.Ladestrom, 1500);
  EXPECT_EQ(p1.Entladestrom, 800);
  EXPECT_EQ(p1.Zeit, 90);
  const TQXCAC1Params& p2 = link->Params(1);
  EXPECT_EQ(p2.ZellenTyp, 4);
  EXPECT_EQ(p2.Ladeart, 1);
  EXPECT_EQ(p2.Zellenzahl, 6);
  EXPECT_EQ(p2.Zeit, 0);  // 59 s: whole minutes
  EXPECT_FALSE(link->AnyChanged());
  EXPECT_EQ(link->Status(0), "Aktiv Laden");
  EXPECT_EQ(link->Status(1), "Aktiv Entladen");
  EXPECT_EQ(link->AkkuTemp(), "26 °C");
  EXPECT_EQ(link->KuehlerTemp(), "25 °C");
  EXPECT_EQ(link->Eingangsspannung(), "12.34 V");
  host.Advance(2000);
  EXPECT_EQ(peer->written.back(), "F01\rF02\rF00\rF401000F\r");
}

TEST_F(CAC1Toolbox, ChangedGroupsAreWrittenOnceInPlaceOfTheRead) {
  link->FormShow();
  host.Advance(2100);  // the first tick reads the parameters back
  ASSERT_TRUE(link->ReadBack(0) && link->ReadBack(1));
  using C = TQXCAC1Control;
  struct Case {
    const char* name;
    std::vector<std::tuple<int, C, int>> changes;
    std::string writes;
  };
  const Case cases[] = {
      {"charge current 1.5 A", {{0, C::Ladestrom, 1500}}, "F411020105DC\r"},
      {"time 90 min on channel 2", {{1, C::Zeit, 90}}, "F4110C01151804\r"},
      {"cell type and mode", {{0, C::ZellenTyp, 2}, {0, C::Ladeart, 3}}, "F41100010203\r"},
      {"cell count and cycles", {{0, C::Zellenzahl, 30}, {0, C::Zyklus, 9}}, "F41101011E09\r"},
      {"both channels in order",
       {{1, C::Entladestrom, 300}, {0, C::Entladestrom, 2500}, {1, C::Zellenzahl, 7}},
       "F411030109C4\rF4110901070" + std::to_string(link->Params(1).Zyklus) + "\rF4110B01012C\r"},
      {"limits clamp", {{1, C::Ladestrom, 5000}, {0, C::Zeit, 999}}, "F4110401465004\rF4110A0107D0\r"},
  };
  for (const Case& c : cases) {
    peer->written.clear();
    for (const auto& [ch, ctl, v] : c.changes) link->Change(ch, ctl, v);
    host.Advance(2000);
    ASSERT_EQ(peer->written.size(), 1u) << c.name;
    EXPECT_EQ(peer->written[0], "F01\rF02\rF00\r" + c.writes) << c.name;
    EXPECT_FALSE(link->AnyChanged()) << c.name;
  }
}

TEST_F(CAC1Toolbox, ClosedPortKeepsTheFlagsAndAnotherDeviceStopsTheTick) {
  link->FormShow();
  link->Change(0, TQXCAC1Control::Ladestrom, 1500);
  ActiveSession().State().PortStatus = 0;
  host.Advance(4000);
  EXPECT_TRUE(peer->written.empty());
  EXPECT_TRUE(link->Changed(0, TQXCAC1Control::Ladestrom));
  ActiveSession().State().PortStatus = 2;
  host.Advance(2000);
  ASSERT_EQ(peer->written.size(), 1u);
  EXPECT_NE(peer->written[0].find("F411020105DC\r"), Bytes::npos);
  // Showing the window again keeps a change not yet sent.
  link->Change(0, TQXCAC1Control::Zeit, 5);
  link->FormShow();
  EXPECT_TRUE(link->Changed(0, TQXCAC1Control::Zeit));

  ActiveSession().CreateDevice(118, DeviceTypeToName(118));
  host.Advance(2000);
  EXPECT_FALSE(link->Ticking());
  EXPECT_EQ(peer->written.size(), 1u);
}

// A write of two values waits for a read-back since the window was shown or the port was found
// closed: until then the tick reads, keeps the pair's flags and writes the single values.
TEST_F(CAC1Toolbox, PairWritesWaitForTheReadBack) {
  using C = TQXCAC1Control;
  const Bytes states = "F01\rF02\rF00\r";
  // The next tick's request, its answers handed on.
  auto tick = [this] {
    const size_t n = peer->written.size();
    for (int ms = 0; ms < 2000 && peer->written.size() == n; ms += 100) host.Advance(100);
    host.Advance(100);
    return peer->written.size() == n + 1 ? peer->written.back() : Bytes();
  };
  const struct {
    const char* name;
    std::function<void()> after;  // after a read-back
  } cases[] = {
      {"the window shown again", [this] { link->FormShow(); }},
      {"a tick found the port closed",
       [this] {
         ActiveSession().State().PortStatus = 0;
         host.Advance(2000);
         ActiveSession().State().PortStatus = 2;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    link->FormShow();
    ASSERT_EQ(tick(), states + "F401000F\r");
    ASSERT_TRUE(link->ReadBack(0) && link->ReadBack(1));
    c.after();
    EXPECT_FALSE(link->ReadBack(0) || link->ReadBack(1));
    link->Change(1, C::Ladeart, 0);
    link->Change(0, C::Zyklus, 7);
    link->Change(0, C::Ladestrom, 1000);
    EXPECT_EQ(tick(), states + "F411020103E8\rF401000F\r");
    EXPECT_TRUE(link->Changed(1, C::Ladeart));
    EXPECT_TRUE(link->Changed(0, C::Zyklus));
    EXPECT_FALSE(link->Changed(0, C::Ladestrom));
    // Read back: the partners written are the charger's.
    EXPECT_EQ(tick(), states + "F41101011E07\rF41108010400\r");
    EXPECT_FALSE(link->AnyChanged());
  }
}

// A mode chosen from the window's first list before the read-back: written as chosen when the
// charger's cell type offers it; else the pair shows what the charger holds and nothing of it is
// written (never the first mode of the charger's type).
TEST_F(CAC1Toolbox, AModeChosenBeforeTheReadBackIsWrittenOnlyWhereTheChargersTypeOffersIt) {
  using C = TQXCAC1Control;
  const Bytes states = "F01\rF02\rF00\r";
  k1 = {.cell = 4, .mode = 1, .count = 6, .cycles = 0, .charge = 1000, .discharge = 500, .seconds = 0};  // lead, "Entladen"
  struct Case {
    const char* name;
    int mode;
    Bytes write;  // the pair's write after the read-back; empty: none
    int shownMode;
  };
  const Case cases[] = {
      {"Formieren, not offered for lead", 3, "", 1},
      {"Laden, offered for lead", 0, "F41100010400\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link->FormShow();
    link->Change(0, C::Ladeart, c.mode);
    host.shown.clear();
    host.Advance(2100);  // the tick reads back; the pair waits
    ASSERT_TRUE(link->ReadBack(0));
    EXPECT_EQ(link->Params(0).ZellenTyp, 4);
    EXPECT_EQ(link->Params(0).Ladeart, c.shownMode);
    // A choice dropped is told: the choice not set and what the charger keeps.
    if (c.write.empty()) {
      ASSERT_EQ(host.shown.size(), 1u);
      EXPECT_EQ(host.shown[0].text, "Kanal 1: \"Optimieren\" wurde nicht gesetzt, der Lader bietet es zu seiner "
                                    "Einstellung nicht an. Der Lader behält \"Bleiakkumulator / Entladen\".");
    } else {
      EXPECT_TRUE(host.shown.empty());
    }
    peer->written.clear();
    host.Advance(2000);
    ASSERT_EQ(peer->written.size(), 1u);
    EXPECT_EQ(peer->written[0], states + (c.write.empty() ? Bytes("F401000F\r") : c.write));
    EXPECT_EQ(peer->written[0].find("F41100"), c.write.empty() ? Bytes::npos : states.size());
    EXPECT_FALSE(link->AnyChanged());
    host.Advance(100);
  }
}

// A cell type chosen before the read-back whose list lacks the charger's mode: dropped, told, and
// nothing of the pair written.
TEST_F(CAC1Toolbox, ACellTypeChosenBeforeTheReadBackThatLacksTheChargersModeIsToldWhenDropped) {
  using C = TQXCAC1Control;
  const Bytes states = "F01\rF02\rF00\r";
  k1 = {.cell = 0, .mode = 2, .count = 6, .cycles = 0, .charge = 1000, .discharge = 500, .seconds = 0};  // NiCd, "Formieren"
  link->FormShow();
  link->Change(0, C::ZellenTyp, 4);  // "Bleiakkumulator": no "Formieren"
  host.shown.clear();
  host.Advance(2100);
  ASSERT_TRUE(link->ReadBack(0));
  EXPECT_EQ(link->Params(0).ZellenTyp, 0);
  EXPECT_EQ(link->Params(0).Ladeart, 2);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Kanal 1: \"Bleiakkumulator\" wurde nicht gesetzt, der Lader bietet es zu seiner "
                                "Einstellung nicht an. Der Lader behält \"Nickel Cadmium / Formieren\".");
  peer->written.clear();
  host.Advance(2000);
  ASSERT_EQ(peer->written.size(), 1u);
  EXPECT_EQ(peer->written[0].find("F41100"), Bytes::npos) << "the pair was written";
  EXPECT_FALSE(link->AnyChanged());
}

TEST_F(CAC1Toolbox, ModeListFollowsTheCellType) {
  using C = TQXCAC1Control;
  link->Change(0, C::Ladeart, 3);  // "Optimieren"
  EXPECT_EQ(TQXMultiProfiCAC1Link::ModeItems(link->Params(0).ZellenTyp).size(), 5u);
  link->Change(0, C::ZellenTyp, 4);  // "Bleiakkumulator"
  EXPECT_EQ(link->Params(0).Ladeart, 0);
  EXPECT_EQ(TQXMultiProfiCAC1Link::ModeItems(4).size(), 2u);
  link->Change(1, C::Ladeart, 1);  // "Entladen" stays with the lead types
  link->Change(1, C::ZellenTyp, 5);
  EXPECT_EQ(link->Params(1).Ladeart, 1);
  // Which controls count for a mode.
  struct Case {
    int mode;
    bool zyklus, entladen, laden;
  };
  link->Change(0, C::ZellenTyp, 0);
  for (const Case c : {Case{0, false, false, true}, Case{1, false, true, false}, Case{2, true, true, true},
                       Case{4, true, true, true}}) {
    link->Change(0, C::Ladeart, c.mode);
    EXPECT_EQ(link->ZyklusEnabled(0), c.zyklus) << c.mode;
    EXPECT_EQ(link->EntladestromEnabled(0), c.entladen) << c.mode;
    EXPECT_EQ(link->LadestromEnabled(0), c.laden) << c.mode;
  }
}

TEST_F(CAC1Toolbox, ShortAndForeignAnswersChangeNothing) {
  link->Decode_Parameter(ParamLine({.charge = 1200}, {}));
  const TQXCAC1Params before = link->Params(0);
  ASSERT_EQ(before.Ladestrom, 1200);
  link->Decode_Parameter("F401000F0203\r");
  link->Decode_Temp("F00\r");
  link->Decode_Status("F03x1\r");
  EXPECT_EQ(link->Params(0).Ladestrom, before.Ladestrom);
  EXPECT_EQ(link->AkkuTemp(), "");
  EXPECT_EQ(link->Status(0), "");
  // Channel 1 complete, channel 2 cut short: only channel 1 is read back; foreign digits read 0.
  link->Decode_Parameter(ParamLine({.charge = 700}, {}).substr(0, 40) + "\r");
  EXPECT_EQ(link->Params(0).Ladestrom, 700);
  EXPECT_EQ(link->Params(1).Zellenzahl, 1);
  link->Decode_Parameter("F401000F0Z0Z01" + std::string(50, 'G') + "\r");
  EXPECT_EQ(link->Params(0).ZellenTyp, 0);
  EXPECT_EQ(link->Params(0).Ladestrom, 0);
}
