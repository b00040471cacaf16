// ELV ALM: answers framed into telegrams through the real receiver, the channel answer, values,
// measuring pauses, data sets, replay by the stream's channel, and the toolbox's poll, settings
// script and time-out against a scripted charger.
#include "../controlled/FakeClockFixture.h"
#include "ALM.h"
#include "ALM_Protocol.h"
#include "AlmCodec.h"
#include "DatasetDisplay.h"
#include "FakeSerialPeer.h"
#include "LogStream.h"
#include "Session.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A data answer: mode, voltage mV, current mA, charge in 10 mAh, ETX (19 characters).
Bytes Data(char mode, int mv, int ma, int c10) {
  // Each number is padded with zeros to five digits, so Data('E', 4100, 500, 12) gives
  // E04100,00500,00012 plus ETX. One mode character, 17 for numbers and commas and one ETX make
  // the 19. A value above 99999 would break that length.
  return std::string(1, mode) + Format("%.5d,%.5d,%.5d", {mv, ma, c10}) + "\x03";
}
// The seconds counter is right-aligned in six columns. With the blank the tests add after it, the
// answer itself starts at index 7 of a telegram.
std::string C(int n) { return Format("%6d", {n}); }

// Only counts the calls that come in from the receiver, so a test can tell what each kind of
// answer triggers.
struct AlmToolboxCalls : IALMToolbox {
  int abfragen = 0, timeouts = 0;
  void DatenAbfragen() override { ++abfragen; }
  void RestartTimeOut() override { ++timeouts; }
};

using ALM = FakeClockFixture;

}  // namespace

TEST_F(ALM, AnswersBecomeTelegramsOfTheirChannel) {
  TQXReceiveHarness rx(86);
  AlmToolboxCalls tb;
  RegisterToolboxProtocol(86, &tb);
  const Bytes e = Data('E', 4100, 500, 12);
  rx.Feed("2\x03");
  rx.Feed(e);
  After(2000);
  rx.Feed(Data('E', 4090, 500, 13));
  rx.Feed(Data(' ', 4000, 0, 0));  // voltage measurement: time-out only
  rx.Feed("3\x03");                // no channel 3: ignored
  rx.Feed("E short\x03");
  rx.Feed("garbage");
  After(6000);
  rx.Feed(Data('L', 4200, 800, 1));  // after a pause the counter starts at 0 again
  rx.Feed("1\x03");
  rx.Feed(Data('L', 4300, 900, 2));
  UnregisterToolboxProtocol(86, &tb);

  // Only the four E and L answers become telegrams. The voltage measurement, the channel answers,
  // the short E and the garbage leave no entry here.
  ASSERT_EQ(rx.evaluated.size(), 4u);
  EXPECT_EQ(rx.evaluated[0], C(0) + " " + e);
  EXPECT_EQ(rx.evaluated[1].substr(0, 7), C(2) + " ");
  EXPECT_EQ(rx.evaluated[2].substr(0, 7), C(0) + " ");
  EXPECT_EQ(rx.evaluated[3].substr(0, 7), C(0) + " ");  // channel 1 has its own counter
  // One data request for each accepted channel answer, 2 and 1. The refused 3 must not trigger
  // one.
  EXPECT_EQ(tb.abfragen, 2);
  // Four data answers and the voltage measurement make five.
  EXPECT_EQ(tb.timeouts, 5);
  EXPECT_EQ(rx.Records(1).size(), 3u);
  EXPECT_EQ(rx.Records(0).size(), 1u);
  // Unrecognised chunks are dropped whole. If "garbage" were kept, it would be glued to the next
  // answer and spoil its length.
  EXPECT_TRUE(rx.Rest().empty());
  // The 700x has one channel; the others two.
  EXPECT_EQ(rx.Decoder().GetMaxKanal(), 1);
  // GetMaxKanal gives the highest channel index, not a count: 1 stands for two channels, 0 for
  // one.
  TQXReceiveHarness one(85);
  EXPECT_EQ(one.Decoder().GetMaxKanal(), 0);
}

// Validity and logging are separate checks, and the cases show where they differ. A wrong last
// byte or an extra one makes a telegram invalid but still counts as log data, while a wrong
// separator does the opposite.
TEST_F(ALM, ValidityLoggingAndNames) {
  TQXReceiveHarness rx(85);
  TQXDevice& d = rx.Device();
  // 26 characters: counter and blank at 0 to 6, mode at 7, voltage at 8 to 12, the first comma at
  // 13 and ETX at 25. The cases below cut at 13 and 25 to damage exactly one of these.
  const Bytes t = C(0) + " " + Data('L', 1, 2, 3);
  struct Case {
    Bytes telegram;
    bool valid, log;
    std::string name;
  } cases[] = {
      {t, true, true, "Laden"},
      {C(0) + " " + Data('E', 1, 2, 3), true, true, "Entladen"},
      {C(0) + " " + Data(' ', 1, 2, 3), true, false, "Akku Spannungsmessung"},
      {C(0) + " " + Data('X', 1, 2, 3), false, false, "UNKNOWN"},
      {t.substr(0, 25) + "x", false, true, "Laden"},
      {t + "x", false, true, "Laden"},
      {t.substr(0, 13) + ";" + t.substr(14), true, false, "Laden"},
      {"", false, false, "UNKNOWN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.DatenGueltig(c.telegram), c.valid) << c.telegram;
    EXPECT_EQ(d.IsLogData(c.telegram), c.log) << c.telegram;
    std::string name;
    d.DatensatzName(c.telegram, name);
    EXPECT_EQ(name, c.name) << c.telegram;
  }
}

TEST_F(ALM, LiveValuesAndDrawnRecords) {
  TQXReceiveHarness rx(85);
  rx.Feed(Data('L', 12345, 1500, 42));
  After(2000);
  rx.Feed(Data('L', 12400, 1500, 43));
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 0), "Sekunden");
  // The grid shows the newest answer: 12400 mV and 1500 mA give 12.4 x 1.5 = 18.6 W, and a charge
  // of 43 counts 10 mAh each, so 430 mAh.
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 0), "2");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "12.400 V");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 2), "1.500 A");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 3), "430 mAh");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 4), "18.600 W");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 5), "Laden");
  EXPECT_EQ(live.LCDText(1).Text, "12.400 V");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Laden");
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 2u);
  // Energy adds power times 2 s for each record, the first one included, and 2 s are 1/1800 h. So
  // row 0 already holds 18.5175 / 1800 Wh, and row 1 adds 18.6 / 1800.
  const double p0 = 12.345 * 1.5, p1 = 12.4 * 1.5;
  EXPECT_TRUE(SameRows(rows, {{0, 12.345, 1.5, 420, p0, p0 / 1800}, {2, 12.4, 1.5, 430, p1, (p0 + p1) / 1800}}));
  // Drawn twice: the same values.
  EXPECT_TRUE(SameRows(rx.Draw(sets[0]), rows));
}

TEST_F(ALM, DataSetsSplitAtSecondsZeroModeAndCounter) {
  TQXReceiveHarness rx(85);
  rx.Feed(Data('L', 1, 500, 1));
  After(2000);
  rx.Feed(Data('L', 1, 500, 1));
  After(2000);
  rx.Feed(Data('E', 1, 500, 1));  // mode changes
  After(7000);
  rx.Feed(Data('E', 1, 500, 1));  // seconds 0 after a pause
  After(2000);
  rx.Feed(Data('E', 1, 500, 1));
  const auto sets = rx.DataSets(0);
  // The counters run 0, 2, 4, 0, 2. The mode change splits at 4 although the counter goes on, and
  // the 7 s pause splits although the mode stays E, which gives sets of 2, 1 and 2 records.
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].records.size(), 2u);
  EXPECT_EQ(sets[1].name, "Entladen");
  EXPECT_EQ(sets[2].records.size(), 2u);
  // As loaded: the same sets.
  rx.Reload();
  EXPECT_EQ(rx.DataSets(0).size(), 3u);
}

TEST_F(ALM, MeasuringPauseHoldsTheLastValues) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 3;
  TQXReceiveHarness rx(85);
  // The drop to 20 mA at index 2 is what marks the measuring pause. The voltage rises by 1 mV per
  // record, so each drawn value tells which record it came from.
  const int ma[] = {1000, 1000, 20, 1000, 1000, 1000, 1000};
  for (int i = 0; i < 7; ++i) {
    rx.Feed(Data('L', 4000 + i, ma[i], 1));
    After(2000);
  }
  const auto rows = rx.Draw(rx.DataSets(0).at(0));
  ASSERT_EQ(rows.size(), 7u);
  const double held = 4.001;
  // The replacement lasts three records counted from the drop: 2, 3 and 4 repeat the 4.001 V of
  // record 1, even though the current is back at 1000 mA from record 3 on.
  const double want[] = {4.000, 4.001, held, held, held, 4.005, 4.006};
  for (size_t i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(rows[i][1], want[i]) << i;
  // The current is held as well: 1.0 A from record 1 instead of the measured 0.02 A.
  EXPECT_DOUBLE_EQ(rows[2][2], 1.0);
  // The live display is never held.
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 1), "4.006 V");
}

TEST_F(ALM, ReplayTakesTheChannelAndEnergyOfTheStreamDrawn) {
  TQXReceiveHarness rx(87);
  rx.Feed("2\x03");
  rx.Feed(Data('L', 10000, 1000, 1));  // 10 W on channel 2
  rx.Feed("1\x03");
  rx.Feed(Data('E', 5000, 1000, 1));  // 5 W on channel 1
  // The last channel answer said 1; channel 2's stream is drawn as channel 2.
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  const auto set2 = rx.DataSets(1).at(0);
  std::vector<DrawnRow> rows;
  {
    // Names the stream being worked on while Draw runs. Without it the driver could only go by the
    // last channel answer, which was 1.
    const TQXDataSetInWorkScope inWork(*ActiveSession().Stream(1), 0);
    rows = rx.Draw(set2);
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0][1], 10.0);
  // Energy sums per channel: drawing channel 1 between two records of channel 2 does not mix them.
  auto& dev = rx.Driver<TQXELV_ALMXXXX>();
  LiveDisplays fill;
  TQXValues v{};
  const Bytes r2 = set2.records[0];
  const Bytes r1 = rx.DataSets(0).at(0).records[0];
  {
    const TQXDataSetInWorkScope inWork(*ActiveSession().Stream(1), 0);
    dev.KonvertierenGeratedaten(false, true, r2, 0, 1, 1000, fill, v);
  }
  {
    const TQXDataSetInWorkScope inWork(*ActiveSession().Stream(0), 0);
    dev.KonvertierenGeratedaten(false, true, r1, 0, 1, 1000, fill, v);
    // One 5 W record over 2 s. The 10 W already summed for channel 2 must not show up here.
    EXPECT_DOUBLE_EQ(v[5].Value, 5.0 / 1800);
  }
  {
    const TQXDataSetInWorkScope inWork(*ActiveSession().Stream(1), 0);
    dev.KonvertierenGeratedaten(false, true, r2, 1, 2, 1000, fill, v);
    // Both 10 W records of channel 2 and nothing of channel 1's 5 W in between.
    EXPECT_DOUBLE_EQ(v[5].Value, 20.0 / 1800);
  }
}

TEST_F(ALM, BadBytesNeverCrashOrGrow) {
  TQXReceiveHarness rx(87);
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(3);
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % 60, '\0');
    // About one byte in four comes from the protocol's own characters, so that some chunks get
    // past the first checks. Purely random bytes would rarely do so.
    for (char& c : chunk) c = static_cast<char>(rng() % 4 == 0 ? "12EL \x03,"[rng() % 7] : rng());
    rx.Feed(chunk);
    ASSERT_TRUE(rx.Rest().empty());
  }
  rx.Feed(Bytes(100000, 'L'));  // oversized: refused by its length
  FuzzDriver(rx.Device(), {C(0) + " " + Data('L', 1, 2, 3)}, 400, 9);
}

// The toolbox's protocol against a scripted charger.
struct AlmCharger : FakeClockFixture {
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXAlmProtocol> tb;
  std::vector<std::string> commands;
  std::string channelAnswer = "2\x03";
  uint8_t type = 86;

  void Start(uint8_t t) {
    type = t;
    rx = std::make_unique<TQXReceiveHarness>(t);
    // Closes the loop: what the toolbox writes goes to the script, and the script's answers go
    // through the real receiver, which calls the registered toolbox protocol.
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      const std::string c = alm::Unframe(w);
      commands.push_back(c);
      if (c == "k") return TFakeSerialPeer::Answers{{channelAnswer, 20}};
      if (c == "w") return TFakeSerialPeer::Answers{{Data('L', 4000, 1000, 5), 30}};
      // Settings commands get no answer, so the settings script has to advance on time alone.
      return TFakeSerialPeer::Answers{};
    };
    SetToolboxPort(peer.get());
    tb = std::make_unique<TQXAlmProtocol>(ActiveSession(), host);
    RegisterToolboxProtocol(t, tb.get());
  }
  void TearDown() override {
    // The order matters: the protocol is unregistered before it is destroyed and the port is
    // cleared before its peer goes. The receiver outlives the peer, whose callback feeds it, and
    // the base comes last because tb and peer were built on its host.
    if (tb) UnregisterToolboxProtocol(type, tb.get());
    SetToolboxPort(nullptr);
    tb.reset();
    peer.reset();
    rx.reset();
    FakeClockFixture::TearDown();
  }
};

TEST_F(AlmCharger, PollAsksTheChannelThenTheDataAndSilenceClosesThePort) {
  Start(86);
  tb->SetPolling(true);
  host.Advance(2100);
  EXPECT_EQ(commands, (std::vector<std::string>{"k", "w"}));
  EXPECT_EQ(rx->Records(1).size(), 1u);  // channel 2
  // Polls run every 2 s, the first one 2 s after the start. By 6100 ms there have been three
  // rounds, hence three records.
  host.Advance(4000);
  EXPECT_EQ(rx->Records(1).size(), 3u);
  EXPECT_TRUE(tb->Polling());
  // The charger falls silent: 5 s after its last answer the port is closed.
  peer->script = [this](const Bytes& w) {
    commands.push_back(alm::Unframe(w));
    return TFakeSerialPeer::Answers{};
  };
  // The last answer came at about 6050 ms, so the time-out falls due near 11050 ms and this
  // advance ends at 11200 ms. The unanswered polls in between must not extend it.
  host.Advance(5100);
  EXPECT_FALSE(tb->Polling());
  EXPECT_FALSE(tb->TimeoutRunning());
  EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().text, "Timeout detected !!");
}

TEST_F(AlmCharger, OneChannelModelPollsDataOnly) {
  Start(85);
  tb->SetPolling(true);
  host.Advance(2100);
  EXPECT_EQ(commands, std::vector<std::string>{"w"});
  EXPECT_EQ(rx->Records(0).size(), 1u);
}

TEST_F(AlmCharger, SettingsScriptWaitsBetweenCommands) {
  Start(87);
  alm::TSettings s;
  s.Current = 4;
  s.ChargeMa = 2000;
  s.DischargeMa = 3000;
  s.SeparateCurrents = true;
  ASSERT_TRUE(tb->SendSettings(s));
  // The first command goes out inside SendSettings, before the clock moves.
  EXPECT_EQ(commands, std::vector<std::string>{"FL"});
  EXPECT_TRUE(tb->SettingsRunning());
  host.Advance(399);
  EXPECT_EQ(commands.size(), 1u);
  host.Advance(1);
  EXPECT_EQ(commands.back(), "P100,6");
  // From 400 ms to 1200 ms: TN leaves at 800 and IL2000 at 1200. IE3000 then waits 500 ms instead
  // of 400, until 1700.
  host.Advance(800);
  EXPECT_EQ(commands.back(), "IL2000");
  host.Advance(499);
  EXPECT_EQ(commands.back(), "IL2000");
  host.Advance(1);
  EXPECT_EQ(commands, (std::vector<std::string>{"FL", "P100,6", "TN", "IL2000", "IE3000"}));
  EXPECT_FALSE(tb->SettingsRunning());
  EXPECT_EQ(peer->written[1], Bytes("\x01P100,6\x04"));
}

TEST_F(AlmCharger, NoRecordingMeansNothingSentAndThePollStops) {
  Start(86);
  ActiveSession().State().PortStatus = 1;
  peer->onPortStatus = [](int) {};  // the port will not record
  tb->SetPolling(true);
  host.Advance(2000);
  EXPECT_TRUE(peer->written.empty());
  EXPECT_FALSE(tb->Polling());
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().kind, TMsgKind::Error);
  // Settings are refused by the same condition, and the refusal must leave nothing on the wire.
  EXPECT_FALSE(tb->SendSettings(alm::TSettings{}));
  EXPECT_TRUE(peer->written.empty());
}
