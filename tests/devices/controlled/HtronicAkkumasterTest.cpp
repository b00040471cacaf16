// Akkumaster C3 and C4 through the real receiver and their request sequence against a scripted
// charger: answers joined into telegrams (whole, split, several in one chunk, garbage), decoding
// and live rows, data sets and energy, the send sequence with its blocks, time-out and stop.
#include "AnswerFramer.h"
#include "FakeClockFixture.h"
#include "FakeSerialPeer.h"
#include "Framing.h"
#include "HtronicAkkumaster.h"
#include "HtronicAkkumaster_Protocol.h"
#include "RecordTrailer.h"
#include "Session.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes Word(int v) { return Bytes{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

// Status answer (11h): status bits, error, discharge current (bytes 9-10), charge current (11-12).
Bytes A11(uint8_t status, uint8_t error = 0, int discharge = 0, int charge = 0, int k = 0) {
  Bytes a(14, '\0');
  a[0] = static_cast<char>(0x11 + 0x40 * k);
  a[1] = static_cast<char>(status);
  a[2] = static_cast<char>(error);
  a.replace(8, 2, Word(discharge));
  a.replace(10, 2, Word(charge));
  return a;
}
// Charge-current answer (21h): bytes 4-5.
Bytes A21(int charge, int k = 0) {
  Bytes a(5, '\0');
  a[0] = static_cast<char>(0x21 + 0x40 * k);
  a.replace(3, 2, Word(charge));
  return a;
}
// Charge and voltage answer (12h): discharged, charged, voltage in 5 mV.
Bytes A12(int discharged, int charged, int volt5mV, int k = 0) {
  Bytes a(16, '\0');
  a[0] = static_cast<char>(0x12 + 0x40 * k);
  a.replace(1, 2, Word(discharged));
  a.replace(3, 2, Word(charged));
  a.replace(5, 2, Word(volt5mV));
  return a;
}
Bytes Version(uint8_t variant) {
  return Bytes{0x16, 1, 5, 24, 12, 0x07, static_cast<char>(0xEA), static_cast<char>(variant), 0, 0, 0};
}
Bytes Telegram(const Bytes& a, const Bytes& b, const Bytes& c, int time) {
  return a + b + c + "\r\n" + CounterText(time);
}
Bytes Record(const Bytes& telegram, uint32_t counter, uint32_t marker = 0) {
  Bytes r = telegram;
  AppendRecordTrailer(r, marker, counter);
  return r;
}

using Akkumaster = FakeClockFixture;

TEST_F(Akkumaster, AnswersJoinIntoTelegramsHoweverTheyArrive) {
  TQXReceiveHarness rx(44);
  const Bytes a = A11(0x81, 0, 0, 1000), b = A21(1000), c = A12(0, 120, 2200);
  // One answer per chunk, as the charger answers each request.
  rx.Feed(a);
  rx.Feed(b);
  rx.Feed(c);
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.evaluated[0], Telegram(a, b, c, 0));
  // All three in one chunk, the status answer split over two chunks, garbage in between.
  After(5000);
  rx.Feed(a.substr(0, 6));
  rx.Feed(a.substr(6) + b + c);
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.evaluated[1], Telegram(a, b, c, 5));
  rx.Feed(Bytes("\x7F garbage", 9));
  rx.Feed(Bytes(4000, '\x11'));
  After(11000);
  rx.Feed(a);
  rx.Feed(b);
  rx.Feed(c);
  EXPECT_EQ(rx.evaluated.back(), Telegram(a, b, c, 0));  // the time restarted after the long pause
  EXPECT_LE(rx.Rest().size(), 16u);
  EXPECT_EQ(rx.Records(0).size(), 3u);
}

TEST_F(Akkumaster, DecodingAndLiveRows) {
  struct Case {
    uint8_t status;
    int discharge, charge;
    double ampere;
    const char* text;
  };
  const Case cases[] = {
      {0x81, 0, 1000, 1.0, "Laden [aktiv]"},
      {0x82, 500, 1000, 0.5, "Entladen [aktiv]"},
      {0x89, 0, 1000, 1.0, "Erhaltungsladen [aktiv]"},
      {0x02, 500, 1000, 0.0, "Entladen [inaktiv]"},
      {0x00, 500, 1000, 0.0, " [inaktiv]"},
  };
  for (const Case& k : cases) {
    TQXReceiveHarness rx(44);
    rx.Feed(A11(k.status, 14, k.discharge));
    rx.Feed(A21(k.charge));
    rx.Feed(A12(300, 700, 0x0898));
    ASSERT_EQ(rx.evaluated.size(), 1u);
    const TStringGrid& g = rx.Live().LiveDatenGrid;
    ASSERT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.Cell(1, 1), "11.00 V");
    EXPECT_EQ(g.Cell(1, 2), Format("%5.2f", {k.ampere}) + " A") << int(k.status);
    EXPECT_EQ(g.Cell(1, 4), Format("%6d", {(k.status & 1) ? 700 : 300}) + " mAh");
    EXPECT_EQ(g.Cell(1, 5), k.text);
    EXPECT_EQ(g.Cell(1, 6), "Warnung 71: Delta U  (ERROR_TYP_WARNING, 71)");
    // Recorded only while active and charging or discharging.
    EXPECT_EQ(rx.Records(0).size(), (k.status & 0x80) && (k.status & 3) ? 1u : 0u) << int(k.status);
  }
  EXPECT_EQ(AkkumasterErrorText(17), "Kühlkörper-Temp.zu hoch ! (ERROR_TYP_FATAL, 17)");
  EXPECT_EQ(AkkumasterErrorText(18), "");
}

TEST_F(Akkumaster, DataSetsByTimeChargingBitAndCounter) {
  const Bytes charging = Telegram(A11(0x81), A21(100), A12(0, 10, 2000), 0);
  auto at = [&](int time, uint8_t status = 0x81) {
    Bytes t = charging;
    t[1] = static_cast<char>(status);
    return t.substr(0, 37) + CounterText(time);
  };
  struct Step {
    Bytes t;
    uint32_t counter;
    bool c3, c4;
  };
  const std::vector<Step> steps = {
      {at(0), 0, true, true},    {at(5), 1, false, false},  {at(10), 2, false, false},
      {at(20), 3, true, false},  {at(30), 5, true, false},  {at(40), 8, true, true},
      {at(50, 0x82), 9, true, true}, {at(0, 0x82), 10, true, true},
  };
  TQXHtronicAkkumasterC3 c3;
  TQXHtronicAkkumasterC4 c4;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Bytes r = Record(steps[i].t, steps[i].counter);
    EXPECT_EQ(c3.DatensatzAenderung(r, i == 0), steps[i].c3) << i;
    EXPECT_EQ(c4.DatensatzAenderung(r, i == 0), steps[i].c4) << i;
  }
  std::string name;
  c3.DatensatzName(Record(at(0, 0x82), 0), name);
  EXPECT_EQ(name, "Entaden");
  c3.DatensatzName(Record(at(0), 0), name);
  EXPECT_EQ(name, "Laden");
}

TEST_F(Akkumaster, C4ChannelsAndEnergy) {
  TQXReceiveHarness rx(34);
  rx.Feed(A11(0x81, 0, 0, 0, 2));
  rx.Feed(A21(1000, 2));
  rx.Feed(A12(0, 10, 2000, 2));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(static_cast<uint8_t>(rx.evaluated[0][0]), 0x91);
  EXPECT_EQ(rx.Records(2).size(), 1u);
  EXPECT_EQ(rx.Records(0).size(), 0u);
  // A C4 telegram must carry the three codes of one channel.
  EXPECT_FALSE(rx.Decoder().DatenGueltig(Telegram(A11(0x81, 0, 0, 0, 1), A21(1, 2), A12(0, 0, 0, 1), 0)));

  // 720 records of 10 W: a record is 5 s on the C3 and 10 s on the C4.
  for (const uint8_t type : {44, 34}) {
    TQXReceiveHarness h(type);
    std::vector<Bytes> records;
    for (uint32_t i = 0; i < 720; ++i)
      records.push_back(Record(Telegram(A11(0x81), A21(1000), A12(0, 0, 2000), static_cast<int>(i)), i));
    const auto rows = DrawRecords(h.Device(), records);
    EXPECT_NEAR(rows.back()[4], 10.0, 1e-9);
    EXPECT_NEAR(rows.back()[5], type == 44 ? 10.0 : 20.0, 1e-9) << int(type);
    // Drawn twice, the same values.
    EXPECT_TRUE(SameRows(rows, DrawRecords(h.Device(), records)));
  }
}

TEST_F(Akkumaster, BadBytesNeverCrashOrGrow) {
  TQXReceiveHarness rx(34);
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk(rng() % 60, '\0');
    for (char& c : chunk) c = static_cast<char>(rng() % 4 == 0 ? 0x11 + 0x40 * (rng() % 4) : rng());
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), 64u);
  }
  FuzzDriver(rx.Device(), {Telegram(A11(0x81), A21(100), A12(0, 10, 2000), 5)}, 300, 3);
}

// The toolbox against a scripted charger.
struct AkkumasterSequence : FakeClockFixture {
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXAkkumasterLink> link;
  uint8_t startAnswer = 0;
  uint8_t variant = 1;

  void Open(uint8_t type) {
    Close();
    rx = std::make_unique<TQXReceiveHarness>(type);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      const uint8_t first = static_cast<uint8_t>(w[0]);
      const int k = first == 0x16 ? 0 : first >> 6;
      switch (first & 0x3F) {
        case 0x16: return TFakeSerialPeer::Answers{{Version(variant)}};
        case 0x11: return TFakeSerialPeer::Answers{{A11(0x81, 0, 0, 1500, k)}};
        case 0x21: return TFakeSerialPeer::Answers{{A21(1500, k)}};
        case 0x12: return TFakeSerialPeer::Answers{{A12(0, 50, 2000, k)}};
        case 0x15: return TFakeSerialPeer::Answers{{Bytes{static_cast<char>(first), static_cast<char>(startAnswer)}}};
        default: return TFakeSerialPeer::Answers{{Bytes(1, static_cast<char>(first))}};
      }
    };
    SetToolboxPort(peer.get());
    link = std::make_unique<TQXAkkumasterLink>(ActiveSession(), type == 34, host);
    RegisterToolboxProtocol(type, link.get());
  }
  void Close() {
    if (link) UnregisterToolboxProtocol(rx->Device().DeviceType, link.get());
    SetToolboxPort(nullptr);
    link.reset();
    peer.reset();
    rx.reset();
  }
  void TearDown() override {
    Close();
    FakeClockFixture::TearDown();
  }
  const std::vector<Bytes>& Written() const { return peer->written; }
};

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}

TEST_F(AkkumasterSequence, PcStartWritesTheProgramOneRequestPerAnswer) {
  Open(44);
  link->SetStartStop(0, true);
  host.Advance(100);
  EXPECT_EQ(Written(), (std::vector<Bytes>{B({0x16}), B({0x13}),
                                           B({0x14, 0x01, 0x01, 0x00, 0x06, 0x03, 0x20, 0x00, 0x64, 0x00, 0x64}),
                                           B({0x15}), B({0x11}), B({0x21}), B({0x12})}));
  EXPECT_EQ(rx->Records(0).size(), 1u);
  EXPECT_TRUE(link->Recording(0));
  EXPECT_FALSE(link->Link().TimeoutRunning());
  // The next poll asks for the data only.
  peer->written.clear();
  host.Advance(5000);
  EXPECT_EQ(Written(), (std::vector<Bytes>{B({0x11}), B({0x21}), B({0x12})}));
  EXPECT_EQ(rx->Records(0).size(), 2u);
  // Activating the window makes the next cycle begin with the version.
  link->FormActivate();
  peer->written.clear();
  host.Advance(5000);
  EXPECT_EQ(Written().front(), B({0x16}));
}

TEST_F(AkkumasterSequence, DirectStartRepetitionsAndCurrentVariant) {
  Open(44);
  link->Page(0).PCStart = false;
  link->SetStartStop(0, true);
  host.Advance(100);
  EXPECT_EQ(Written(), (std::vector<Bytes>{B({0x16}), B({0x11}), B({0x21}), B({0x12})}));
  link->SetStartStop(0, false);
  host.Advance(100);

  // Repetitions on: the 24h block between 14h and 15h; a 0,5 A charger limits the currents.
  variant = 0;
  link->FormActivate();
  link->Page(0).PCStart = true;
  link->Page(0).Ladestrom = 1800;
  link->SetExtra(0, true);
  peer->written.clear();
  link->SetStartStop(0, true);
  host.Advance(100);
  const auto w = Written();
  ASSERT_GE(w.size(), 5u);
  EXPECT_EQ(w[2], B({0x14, 0x01, 0x01, 0x00, 0x06, 0x03, 0x20, 0x00, 0x64, 0x01, 0xF4}));
  EXPECT_EQ(w[3], B({0x24, 0x00, 0x01, 0x00, 0x0A}));
  EXPECT_EQ(w[4], B({0x15}));
}

TEST_F(AkkumasterSequence, C4ChannelTwoUsesItsCodesAndStopsOnARefusedStart) {
  Open(34);
  link->SetStartStop(1, true);
  host.Advance(100);
  EXPECT_EQ(Written(), (std::vector<Bytes>{B({0x16}), B({0x53}),
                                           B({0x54, 0x01, 0x01, 0x00, 0x06, 0x03, 0x20, 0x00, 0x64, 0x00, 0x64}),
                                           B({0x55}), B({0x59}), B({0x51}), B({0x61}), B({0x52})}));
  EXPECT_EQ(rx->Records(1).size(), 1u);
  // Another channel started and unchecked while this one records: its stop waits for the next
  // cycle, and goes out alone (the start it ended is not sent after it).
  peer->written.clear();
  link->SetStartStop(2, true);
  link->SetStartStop(2, false);
  EXPECT_TRUE(Written().empty());
  host.Advance(10000);
  EXPECT_EQ(std::count(Written().begin(), Written().end(), B({0x93})), 1);
  for (const Bytes& w : Written()) {
    EXPECT_NE(static_cast<uint8_t>(w[0]), 0x94) << "the parameters of the start ended went out";
    EXPECT_NE(static_cast<uint8_t>(w[0]), 0x95) << "the start ended went out";
  }

  // The charger refuses a start: the channel is stopped instead of started at once.
  Open(34);
  startAnswer = 3;
  link->SetStartStop(0, true);
  host.Advance(100);
  const auto w = Written();
  ASSERT_GE(w.size(), 6u);
  EXPECT_EQ(w[3], B({0x15}));
  EXPECT_EQ(w[4], B({0x13}));
  EXPECT_EQ(w[5], B({0x21}));
}

TEST_F(AkkumasterSequence, StopClickSendsTheStopOnce) {
  Open(44);
  link->SetStartStop(0, true);
  host.Advance(100);
  peer->written.clear();
  link->StopClick(0);
  host.Advance(100);
  EXPECT_EQ(std::count(Written().begin(), Written().end(), B({0x13})), 1);
  EXPECT_FALSE(link->StartStop(0));
  EXPECT_FALSE(link->Link().Polling());
  // Not recording: "S T O P" still stops the charger.
  peer->written.clear();
  link->StopClick(0);
  host.Advance(100);
  EXPECT_EQ(Written(), std::vector<Bytes>{B({0x13})});
}

TEST_F(AkkumasterSequence, SilenceEndsRecordingWithAMessage) {
  Open(44);
  link->SetStartStop(0, true);
  host.Advance(100);
  peer->script = [](const Bytes&) { return TFakeSerialPeer::Answers{}; };
  host.Advance(5000 + 4000);
  EXPECT_FALSE(link->Recording(0));
  EXPECT_FALSE(link->StartStop(0));
  EXPECT_FALSE(link->Link().Polling());
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().text.find("Es werden keine Daten vom AkkuMaster C3 empfangen."), 0u);
  EXPECT_EQ(host.shown.back().caption, "Error: Datenempfang");
}

TEST_F(AkkumasterSequence, ClosedPortSendsNothing) {
  Open(44);
  ActiveSession().State().PortStatus = 0;
  EXPECT_FALSE(link->Link().Send(B({0x11})));
  EXPECT_TRUE(Written().empty());
  // Checking the box with the port closed springs back with a message.
  link->SetStartStop(0, true);
  EXPECT_FALSE(link->StartStop(0));
  EXPECT_FALSE(host.shown.empty());
  // The C4's port close resets every channel and stops the timers.
  Open(34);
  link->SetStartStop(0, true);
  link->SetStartStop(3, true);
  host.Advance(100);
  ActiveSession().State().PortStatus = 0;
  rx->Device().DeviceCleanupOnClose(rx->serial);
  EXPECT_FALSE(link->StartStop(0));
  EXPECT_FALSE(link->StartStop(3));
  EXPECT_FALSE(link->Link().Polling());
  EXPECT_EQ(ActiveSession().State().TelegrammZaehler[3], 0);
}

TEST(AkkumasterAnswers, LengthsByCode) {
  TQXAnswerFramer framer([](uint8_t c) {
    if (c == 0x11) return TQXAnswerLength::Exactly(3);
    if (c == 0x13) return TQXAnswerLength::WholeRest();
    return TQXAnswerLength();
  });
  struct Case {
    std::vector<Bytes> chunks;
    std::vector<Bytes> answers;
    Bytes rest;
  };
  const Case cases[] = {
      {{B({0x11, 1, 2, 0x11, 3, 4})}, {B({0x11, 1, 2}), B({0x11, 3, 4})}, ""},
      {{B({0x11, 1}), B({2})}, {B({0x11, 1, 2})}, ""},
      {{B({0x11, 1}), B({0x11, 5, 6})}, {B({0x11, 5, 6})}, ""},  // a whole answer replaces a stale piece
      {{B({0x11, 1, 2, 0x13, 9, 9})}, {B({0x11, 1, 2}), B({0x13, 9, 9})}, ""},
      {{B({0x55, 1, 2})}, {}, ""},
      {{B({0x11, 1, 2, 0x55, 0x11})}, {B({0x11, 1, 2})}, ""},
  };
  for (const Case& c : cases) {
    Bytes rest;
    std::vector<Bytes> out;
    for (const Bytes& ch : c.chunks) framer.Frame(ch, rest, out);
    EXPECT_EQ(out, c.answers);
    EXPECT_EQ(rest, c.rest);
  }
}

}  // namespace
