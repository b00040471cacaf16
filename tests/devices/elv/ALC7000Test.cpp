// ELV ALC 7000: the command table built from the pages, the walk against a scripted charger
// (first read-out, start, 20 s poll, set, stop, time-out), answers framed and matched to the
// pending command before they reach the controls, the 27-character telegram decoded, data sets
// and energy, and bad bytes.
#include "ALC7000.h"
#include "ALC7000_Protocol.h"
#include "ElvLink.h"
#include "../controlled/FakeClockFixture.h"
#include "FakeSerialPeer.h"
#include "RecordTrailer.h"
#include "Session.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

Bytes Alc7B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}
Bytes Word(int v) { return Alc7B({(v >> 8) & 0xFF, v & 0xFF}); }
// The unescaped measurement answer.
Bytes Alc7W(int mV, int mA, int mAh10) { return "\x02" + Word(mV) + Word(mA) + Word(mAh10) + "\x03"; }

// The charger: per channel state, program and parameters; answers each command escaped.
struct Charger {
  std::array<int, 4> state{1, 0, 0, 0};
  std::array<int, 4> program{2, 2, 2, 2};
  std::array<int, 4> cells{8, 7, 6, 5};
  std::array<int, 4> charge{1800, 1000, 515, 300};
  std::array<int, 4> discharge{900, 500, 200, 100};
  std::array<int, 4> capacity10{220, 150, 9999, 50};  // in 10 mAh
  std::array<int, 4> type{0, 1, 0, 1};
  Bytes measurement = Alc7W(12345, 1500, 42);
  std::vector<Bytes> commands;  // unescaped command strings

  Bytes Answer(const Bytes& written) {
    const Bytes f = ELVToNormal(written);
    const Bytes cmd = f.size() >= 2 ? f.substr(1, f.size() - 2) : Bytes();
    commands.push_back(cmd);
    if (cmd.size() < 2) return {};
    const size_t k = static_cast<uint8_t>(cmd[1]) & 3;
    Bytes a;
    switch (cmd[0]) {
      case 'a': a = "\x02" + Alc7B({state[k]}) + "\x03"; break;
      case 'f': a = "\x02" + Alc7B({program[k]}) + "\x03"; break;
      case 'u': a = "\x02" + Alc7B({cells[k]}) + "\x03"; break;
      case 't': a = "\x02" + Alc7B({type[k]}) + "\x03"; break;
      case 'i': a = "\x02" + Word(charge[k]) + "\x03"; break;
      case 'e': a = "\x02" + Word(discharge[k]) + "\x03"; break;
      case 'k': a = "\x02" + Word(capacity10[k]) + "\x03"; break;
      case 'w': a = measurement; break;
      default: a = Alc7B({0x02, 0x00, 0x03}); break;
    }
    return NormalToELV(a);
  }
};

struct ALC7000 : FakeClockFixture {
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXALC7000Link> link;
  Charger charger;
  bool silent = false;

  void SetUp() override {
    FakeClockFixture::SetUp();
    rx = std::make_unique<TQXReceiveHarness>(88);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      const Bytes a = charger.Answer(w);
      return silent ? TFakeSerialPeer::Answers{} : TFakeSerialPeer::Answers{{a}};
    };
    SetToolboxPort(peer.get());
    link = std::make_unique<TQXALC7000Link>(host);
    RegisterToolboxProtocol(88, link.get());
  }
  void TearDown() override {
    UnregisterToolboxProtocol(88, link.get());
    SetToolboxPort(nullptr);
    link.reset();
    peer.reset();
    rx.reset();
    FakeClockFixture::TearDown();
  }
  // The command letters sent since the last call, with their channel digit ("a0 f0 w0 ...").
  std::string Sent() {
    std::string s;
    for (const Bytes& c : charger.commands) {
      if (!s.empty()) s += ' ';
      s += c.substr(0, 1) + std::to_string(c.size() > 1 ? static_cast<uint8_t>(c[1]) : 9);
    }
    charger.commands.clear();
    return s;
  }
  static std::string Polls() {
    std::string s;
    for (const char* l : {"a", "f", "w"})
      for (int k = 0; k < 4; ++k) s += std::string(s.empty() ? "" : " ") + l + std::to_string(k);
    return s;
  }
};

TEST_F(ALC7000, CommandTableFromThePages) {
  TQXALC7000Page& p = link->Page(2);
  p.Funktion = 4;
  p.Zellen = 12;
  p.Ladestrom = 3500;  // above the 1000 mA of K3
  p.Entladestrom = 3500;
  p.Kapazitaet = 99999;
  p.AkkuTyp = 1;
  link->SetSendStrings();
  struct Case {
    int entry;
    Bytes cmd;
    const char* description;
  };
  const Case cases[] = {
      {2, Alc7B({'A', 2, 0}), "K3 STOP"},
      {6, Alc7B({'A', 2, 1}), "K3 START"},
      {20, Alc7B({'F', 2, 4}), "Programm setzen K3"},
      {21, Alc7B({'U', 2, 12}), "Zellenanzahl setzen K3"},
      {22, Alc7B({'I', 2, 0x03, 0xE8}), "Ladestrom setzen K3"},
      {23, Alc7B({'E', 2, 0x0D, 0xAC}), "Entladestrom setzen K3"},
      {24, Alc7B({'K', 2, 0x27, 0x0F}), "Nennkapazität setzen K3"},
      {25, Alc7B({'T', 2, 1}), "Akkutyp setzen K3"},
      {34, Alc7B({'a', 2}), "Kanalstatus abfragen K3"},
      {42, Alc7B({'w', 2}), "Messwerte abrufen K3"},
      {57, Alc7B({'k', 2}), "Nennkapazität abrufen K3"},
      {67, Alc7B({'S', 3}), "Zustand des am Kanal K4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(link->Entry(c.entry).cmd, c.cmd) << c.entry;
    EXPECT_EQ(link->Description(c.entry), c.description) << c.entry;
  }
  for (int i = 0; i < TQXALC7000Link::kEntries; ++i) EXPECT_EQ(link->Entry(i).use, i >= 32 && i <= 43) << i;
  // Parameters go out escaped: K3's channel byte 02h and 515 mA (02h 03h).
  p.Ladestrom = 515;
  link->SetzenClick(2);
  host.Advance(100);
  ASSERT_GE(peer->written.size(), 3u);
  EXPECT_EQ(peer->written[2], Alc7B({0x02, 'I', 0x05, 0x12, 0x05, 0x12, 0x05, 0x13, 0x03}));
}

TEST_F(ALC7000, FirstReadOutFillsThePagesWithSplitAnswers) {
  peer->splitNext = 1000;  // every answer in two chunks
  link->FormShow();
  EXPECT_TRUE(link->AuslesenGestartet());
  host.Advance(2000);
  std::string reads;
  for (int k = 0; k < 4; ++k)
    for (const char* l : {"u", "i", "e", "k", "t"}) reads += std::string(reads.empty() ? "" : " ") + l + std::to_string(k);
  EXPECT_EQ(Sent(), Polls() + " " + reads + " S0 S1 S2 S3");
  for (int k = 0; k < 4; ++k) {
    const TQXALC7000Page& p = link->Page(k);
    EXPECT_EQ(p.Zellen, charger.cells[k]) << k;
    EXPECT_EQ(p.Ladestrom, charger.charge[k]) << k;
    EXPECT_EQ(p.Entladestrom, charger.discharge[k]) << k;
    EXPECT_EQ(p.Kapazitaet, charger.capacity10[k] * 10) << k;
    EXPECT_EQ(p.AkkuTyp, charger.type[k]) << k;
  }
  EXPECT_FALSE(link->TimeoutRunning());
  EXPECT_EQ(link->SendPointer(), TQXALC7000Link::kEntries);
  // Shown again: no second read-out.
  link->FormShow();
  host.Advance(1000);
  EXPECT_EQ(Sent(), "");
}

TEST_F(ALC7000, StartPollSetAndStop) {
  link->StartClick(0);
  host.Advance(1000);
  EXPECT_EQ(Sent(), "A0 " + Polls());
  EXPECT_TRUE(link->Channel(0).Aktiv);
  ASSERT_EQ(rx->Records(0).size(), 1u);
  EXPECT_TRUE(rx->Records(1).empty());  // channel 2 never started
  EXPECT_EQ(rx->evaluated[0].substr(0, 3), "012");
  // Every 20 s a new cycle.
  host.Advance(20000);
  EXPECT_EQ(Sent(), Polls());
  EXPECT_EQ(rx->Records(0).size(), 2u);
  // Set while a channel runs: marked, sent at the start of the next cycle.
  link->SetzenClick(1);
  host.Advance(1000);
  EXPECT_EQ(Sent(), "");
  host.Advance(19000);
  EXPECT_EQ(Sent(), "F1 U1 I1 E1 K1 T1 " + Polls());
  // Stop: the stop goes out with the next cycle, then the poll ends.
  link->StopClick(0);
  host.Advance(20000);
  EXPECT_EQ(Sent(), "A0 " + Polls());
  EXPECT_FALSE(link->Channel(0).Aktiv);
  EXPECT_FALSE(link->Polling());
  host.Advance(60000);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(rx->Records(0).size(), 3u);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(ALC7000, AnswersThatDoNotFitThePendingCommandAreDropped) {
  link->StartClick(0);
  host.Advance(1000);
  Sent();
  const size_t records = rx->Records(0).size();
  // The charger answers the measurement request with a one-byte answer, then a read of the
  // cells with a measurement answer: neither reaches a record or a control.
  charger.measurement = Alc7B({0x02, 0x07, 0x03});
  host.Advance(20000);
  EXPECT_EQ(rx->Records(0).size(), records);
  link->Page(0).Zellen = 6;
  charger.cells[0] = 9;
  link->StopClick(0);
  host.Advance(20000);
  Sent();
  peer->script = [this](const Bytes& w) {
    charger.Answer(w);
    return TFakeSerialPeer::Answers{{NormalToELV(Alc7W(1, 2, 3))}};
  };
  link->AuslesenClick(0);
  host.Advance(1000);
  EXPECT_EQ(Sent(), Polls() + " u0 i0 e0 k0 t0");
  EXPECT_EQ(link->Page(0).Zellen, 6);
  EXPECT_EQ(link->Page(0).Ladestrom, 100);
  EXPECT_EQ(link->Channel(0).Status, 1);
}

TEST_F(ALC7000, SilenceEndsTheWalkAndALateAnswerMovesItOn) {
  link->StartClick(1);
  host.Advance(1000);
  Sent();
  silent = true;
  host.Advance(19000);  // the poll sends "a0" and waits
  EXPECT_EQ(Sent(), "a0");
  host.Advance(9999);
  EXPECT_TRUE(host.shown.empty());
  host.Advance(1);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text.rfind("Der Lader antwortet nicht.", 0), 0u);
  EXPECT_FALSE(link->Channel(1).Aktiv);
  EXPECT_FALSE(link->Polling());
  EXPECT_FALSE(link->TimeoutRunning());
  EXPECT_EQ(link->SendPointer(), 33);
  host.Advance(60000);
  EXPECT_EQ(Sent(), "");
  // An answer after the time-out goes on from where the walk stopped.
  silent = false;
  rx->Feed(NormalToELV(Alc7B({0x02, 0x01, 0x03})));
  host.Advance(1000);
  EXPECT_EQ(Sent(), Polls().substr(3));
}

// A "Setzen" cut by the time-out is never finished by a later click with its values: the waiting
// writes go with the time-out, and its message says they were not sent.
TEST_F(ALC7000, ASetzenCutByTheTimeOutIsNeverSentByALaterClick) {
  link->StartClick(0);
  host.Advance(1000);
  Sent();
  struct TCaptions : IALC7000View {
    std::string last = "none";
    void CaptionChanged(const std::string& d) override { last = d; }
  } captions;
  link->SetSink(&captions);
  link->Page(0).Kapazitaet = 1500;
  link->SetzenClick(0);  // waits for the next cycle
  silent = true;
  host.Advance(19000 + 10000);  // the cycle's first write waits for an answer that never comes
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text.rfind("Der Lader antwortet nicht.", 0), 0u);
  // The first write of the cycle ("Programm setzen K1") went out; the others are named as not sent.
  EXPECT_NE(host.shown[0].text.find("Vom letzten \"Setzen\" wurde gesendet: Programm setzen K1. Nicht gesendet: "
                                    "Zellenanzahl setzen K1, Ladestrom setzen K1, Entladestrom setzen K1, "
                                    "Nennkapazität setzen K1, Akkutyp setzen K1."),
            std::string::npos)
      << host.shown[0].text;
  EXPECT_EQ(captions.last, "") << "the caption of the write in flight stayed";
  link->SetSink(nullptr);
  Sent();
  silent = false;
  link->Page(0).Kapazitaet = 900;
  link->StartClick(0);
  host.Advance(1000);
  const std::vector<Bytes> commands = charger.commands;
  EXPECT_NE(std::find(commands.begin(), commands.end(), Bytes("A\x00\x01", 3)), commands.end());
  EXPECT_EQ(std::find(commands.begin(), commands.end(), Bytes("K\x00\x00\x96", 4)), commands.end())
      << "the old click's capacity went out";
  // Without a "Setzen" waiting the message is the time-out's alone.
  host.shown.clear();
  silent = true;
  host.Advance(30000);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text.find("Setzen"), std::string::npos) << host.shown[0].text;
}

TEST_F(ALC7000, TelegramDecodedAndShownForTheShownChannel) {
  auto& d = rx->Driver<TQXELV_ALC7000>();
  const TDateTime t = kDay0 + 3723 * kSecond;
  const Bytes tg = TQXELV_ALC7000::MakeTelegram(1, 1, 2, Alc7W(3600, 500, 1), t);
  ASSERT_EQ(tg.size(), 27u);
  ActiveSession().State().ShownChannel = 1;
  EXPECT_TRUE(rx->Evaluate(tg));
  const TStringGrid& g = rx->Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(1, 0), "13:02:03");
  EXPECT_EQ(g.Cell(1, 1), "3.6 V");
  EXPECT_EQ(g.Cell(1, 2), "0.5 A");
  EXPECT_EQ(g.Cell(1, 3), "10 mAh");
  EXPECT_EQ(g.Cell(1, 4), "1.800 W");
  EXPECT_EQ(g.Cell(1, 5), "Entladen-Laden (Kürzel: 2)");
  EXPECT_EQ(rx->Live().LCDText(1).Text, "3.600 V");
  EXPECT_EQ(rx->Records(1).size(), 1u);
  // Another channel's telegram leaves the display alone.
  EXPECT_TRUE(rx->Evaluate(TQXELV_ALC7000::MakeTelegram(2, 1, 0, Alc7W(1000, 100, 0), t)));
  EXPECT_EQ(g.Cell(1, 5), "Entladen-Laden (Kürzel: 2)");
  // No current or state other than 1: shown, not recorded; a two-digit state is refused.
  EXPECT_FALSE(rx->Evaluate(TQXELV_ALC7000::MakeTelegram(1, 1, 2, Alc7W(3600, 0, 1), t)));
  EXPECT_FALSE(rx->Evaluate(TQXELV_ALC7000::MakeTelegram(1, 2, 2, Alc7W(3600, 500, 1), t)));
  EXPECT_FALSE(d.DatenGueltig(TQXELV_ALC7000::MakeTelegram(1, 12, 2, Alc7W(3600, 500, 1), t)));
  EXPECT_EQ(rx->Records(1).size(), 1u);
  EXPECT_EQ(ALC7000ProgramName(7), "UNBEKANNTER MODUS: 7");
  EXPECT_EQ(ALC7000ProgramName(5), "Auffrischen");
}

TEST_F(ALC7000, DataSetsAndEnergy) {
  auto rec = [](int k, int program, double seconds, uint32_t counter, uint32_t marker = 0, int mA = 1000) {
    Bytes r = TQXELV_ALC7000::MakeTelegram(k, 1, program, Alc7W(10000, mA, 0), kDay0 + seconds * kSecond);
    AppendRecordTrailer(r, marker, counter);
    return r;
  };
  struct Step {
    Bytes record;
    bool split;
  };
  const std::vector<Step> steps = {
      {rec(0, 0, 0, 0), true},      {rec(0, 0, 30, 1), false},  {rec(0, 0, 76, 2), true},
      {rec(1, 1, 80, 0), true},    {rec(1, 1, 100, 1), false}, {rec(0, 1, 96, 3), true},
      {rec(0, 1, 116, 5), false},   {rec(0, 1, 136, 8), true},  {rec(0, 1, 156, 9, 8), true},
      {rec(0, 1, 176, 7), true},    {rec(7, 1, 176, 7), false},
  };
  TQXELV_ALC7000 driver;
  IQXTelegramDecoder& d = driver;
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(d.DatensatzAenderung(steps[i].record, i == 0), steps[i].split) << i;
  std::string name;
  d.DatensatzName(rec(0, 4, 0, 0), name);
  EXPECT_EQ(name, "Zyklen");

  // 180 records of 10 W, 20 s apart: 10 Wh; drawn twice alike.
  std::vector<Bytes> records;
  for (uint32_t i = 0; i < 180; ++i) records.push_back(rec(0, 0, 20.0 * i, i));
  const auto rows = DrawRecords(rx->Device(), records);
  EXPECT_NEAR(rows.back()[5], 10.0, 1e-9);
  EXPECT_NEAR(rows.back()[4], 10.0, 1e-9);
  EXPECT_NEAR(rows[1][0] - rows[0][0], 20 * kSecond, 1e-9);
  EXPECT_TRUE(SameRows(rows, DrawRecords(rx->Device(), records)));
}

TEST_F(ALC7000, BadBytesNeverCrashOrGrow) {
  link->StartClick(0);
  host.Advance(1000);
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk(rng() % 50, '\0');
    for (char& c : chunk) c = static_cast<char>(rng() % 3 == 0 ? "\x02\x03\x05"[rng() % 3] : rng());
    rx->Feed(chunk);
    ASSERT_LE(rx->Rest().size(), 64u);
  }
  rx->Feed(Bytes(5000, '\x02'));
  EXPECT_LE(rx->Rest().size(), 64u);
  for (int c = 0; c < 4; ++c)
    for (const auto& s : rx->DataSets(c)) EXPECT_TRUE(SameRows(rx->Draw(s), rx->Draw(s)));
  FuzzDriver(rx->Device(), {TQXELV_ALC7000::MakeTelegram(1, 1, 2, Alc7W(3600, 500, 1), kDay0)}, 400, 9);
}

}  // namespace
