// SM UniLog: record decoding and checks through the real receive path, the data-set split, the
// settings codecs, and the command engine against a scripted logger (read-out, clear, live
// query, give-up), with cut and garbage answers.
#include "ForwardingHost.h"
#include "ShownNumbers.h"
#include "SMLoggerTestSupport.h"
#include "Session.h"

#include "Log.h"
#include "LogStream.h"
#include "SysUtils.h"
#include "ProgramState.h"
#include "Session.h"

#include <cmath>
#include <random>

namespace {

struct UniLogDecode : ::testing::Test {
  TQXReceiveHarness rx{kTypeUniLog};
  std::vector<DrawnRow> DrawOne(const UniLogRec& r) {
    Bytes stored = r.Make();
    AppendRecordTrailer(stored, kMarkerLive, 1);
    return DrawRecords(rx.Device(), {stored});
  }
};

TEST_F(UniLogDecode, SignedWordsAndScales) {
  struct Case {
    const char* what;
    UniLogRec rec;
    int element;
    double want;
  };
  auto with = [](auto set) {
    UniLogRec r;
    set(r);
    return r;
  };
  const std::vector<Case> cases = {
      {"current 55537", with([](UniLogRec& r) { r.amp = 55537; }), 2, -99.99},
      {"current 55536", with([](UniLogRec& r) { r.amp = 55536; }), 2, 555.36},
      {"voltage 32769", with([](UniLogRec& r) { r.volt = 32769; }), 1, -327.67},
      {"voltage 32768", with([](UniLogRec& r) { r.volt = 32768; }), 1, 327.68},
      {"speed 50001", with([](UniLogRec& r) { r.speed = 50001; }), 4, 50010},
      {"altitude 0", with([](UniLogRec& r) { r.alt = 0; }), 5, 2000.0},
      {"altitude 45536", with([](UniLogRec& r) { r.alt = 45536; }), 5, 0.0},
      {"altitude 12769", with([](UniLogRec& r) { r.alt = 12769; }), 5, -3276.7},
      {"receiver 4.95 V", with([](UniLogRec& r) { r.rx = 495; }), 6, 4.95},
      {"time in ms with firmware 1.11", with([](UniLogRec& r) { r.time = 5000; r.b5 = 0x08; }), 0, 5.0},
  };
  for (const Case& c : cases) {
    const auto rows = DrawOne(c.rec);
    ASSERT_EQ(rows.size(), 1u) << c.what;
    EXPECT_NEAR(rows[0][static_cast<size_t>(c.element)], c.want, 1e-9) << c.what;
  }
}

TEST_F(UniLogDecode, NoValueForEfficiencyAndCellVoltageWithoutTheirOptions) {
  auto& d = rx.Driver<TQXUniLog>();
  d.Calc.N100W = 0;
  d.Calc.AnzahlMotoren = 3;
  d.Calc.AnzahlZellen = 0;
  const auto rows = DrawOne(UniLogRec{});
  EXPECT_TRUE(std::isnan(rows[0][10]));  // efficiency
  EXPECT_TRUE(std::isnan(rows[0][13]));  // voltage per cell
}

TEST_F(UniLogDecode, ChecksLengthNullRowChecksumAndTypeDuringReadOut) {
  auto& d = rx.Driver<TQXUniLog>();
  const Bytes good = UniLogRec{}.Make();
  Bytes badSum = good;
  badSum[23] = static_cast<char>(badSum[23] ^ 1);
  UniLogRec min;
  min.type = 1;
  EXPECT_TRUE(d.DatenGueltig(good));
  EXPECT_FALSE(d.DatenGueltig(Bytes(24, '\0')));
  EXPECT_FALSE(d.DatenGueltig(good.substr(0, 23)));
  EXPECT_FALSE(d.DatenGueltig(good + "x"));
  EXPECT_FALSE(d.DatenGueltig(badSum));
  EXPECT_EQ(d.ConsecutiveInvalid, 4);
  EXPECT_TRUE(d.DatenGueltig(min.Make()));  // no session: the type is not judged
  EXPECT_EQ(d.ConsecutiveInvalid, 0);
  EXPECT_EQ(d.TotalInvalid, 4);
}

TEST(UniLogSplit, OneDataSetPerMeasurementAndCounterRule) {
  TQXReceiveHarness rx(kTypeUniLog);
  auto& d = rx.Driver<TQXUniLog>();
  auto stored = [](uint8_t messung, uint32_t counter, uint32_t marker = kMarkerLive, uint32_t time = 1000) {
    UniLogRec r;
    r.messung = messung;
    r.time = time;
    Bytes b = r.Make();
    AppendRecordTrailer(b, marker, counter);
    return b;
  };
  EXPECT_TRUE(d.DatensatzAenderung(stored(2, 7), true));
  EXPECT_FALSE(d.DatensatzAenderung(stored(2, 8), false));
  EXPECT_TRUE(d.DatensatzAenderung(stored(2, 10), false));
  EXPECT_TRUE(d.DatensatzAenderung(stored(3, 11), false));
  EXPECT_TRUE(d.DatensatzAenderung(stored(3, 12, kMarkerNewDataSet), false));
  EXPECT_FALSE(d.DatensatzAenderung(stored(3, 13), false));
  EXPECT_TRUE(d.DatensatzAenderung(stored(3, 14, kMarkerLive, 0), false));  // time 0 after a normal record
}

TEST(UniLogSettings, BlockAndWriteFrameRoundTrip) {
  TQXUniLogSettings s;
  Bytes body(22, '\0');
  body[4] = 3;             // A2 code 3: "Kapazität"
  body[5] = 2;             // A3 code 2: "Energie"
  body[6] = 0x01;          // 300 records
  body[7] = 0x2C;
  body[8] = 112;
  body[10] = 4;
  body[11] = static_cast<char>(0x87);  // 7 pole pairs
  body[13] = 0;            // Rx code 0: "Rx an"
  body[14] = 20;
  body[16] = 0x12;
  body[17] = 0x34;
  body[19] = static_cast<char>(0x8B);  // limiter on, 3000
  body[20] = static_cast<char>(0xB8);
  body[21] = 25;           // gear 2.5
  const TQXSMLoggerInfo info = DecodeUniLogSettings(UniLogBlock(body), s);
  EXPECT_EQ(info.InMemory, 300u);
  EXPECT_EQ(info.SWVersion, 112);
  EXPECT_EQ(info.SerialNo, 0x1234);
  EXPECT_TRUE(s.Pole);
  EXPECT_EQ(s.Polzahl, 14);
  EXPECT_EQ(s.RxImpuls, 9);
  EXPECT_TRUE(s.Limiter);
  EXPECT_EQ(s.LimiterWert, 3000);
  EXPECT_DOUBLE_EQ(s.Getriebe, 2.5);
  EXPECT_EQ(s.A2Modus, 2);
  EXPECT_EQ(s.A3Modus, 1);
  s.RxStart = true;
  const Bytes f = UniLogWriteFrame(s);
  ASSERT_EQ(f.size(), 15u);
  EXPECT_EQ(StrToHex(f.substr(0, 3)), "C00302");
  EXPECT_EQ(static_cast<uint8_t>(f[4]), 0x87);
  EXPECT_EQ(static_cast<uint8_t>(f[6]), 0x80);
  EXPECT_EQ(StrToHex(f.substr(10, 2)), "8BB8");
  EXPECT_EQ(static_cast<uint8_t>(f[12]), 25);
  EXPECT_EQ(static_cast<uint8_t>(f[13]), 0x23);
  EXPECT_EQ(static_cast<uint8_t>(f[14]), SMSum8(f, 1, 14));
  s.Getriebe = 0.25;
  EXPECT_EQ(static_cast<uint8_t>(UniLogWriteFrame(s)[12]), 2);  // halves to the even neighbour
}

TEST(UniLogSettings, MemoryUse) {
  EXPECT_EQ(UniLogMemoryText(12960, false), qxtest::Shown("50.00 %"));
  EXPECT_EQ(UniLogMemoryText(25920, false), qxtest::Shown("100.00 %"));
  EXPECT_EQ(UniLogMemoryText(25921, false), "Error! Bitte Speicher löschen!");
  EXPECT_EQ(UniLogMemoryText(0, true), qxtest::Shown("0.00 %"));
}

// --- The engine against a scripted logger ----------------------------------------------------

// A logger with two measurements of two records each and a settings block reporting them.
struct UniLogPeer : ::testing::Test {
  SMLoggerRig rig{kTypeUniLog};
  std::vector<Bytes> memory;
  size_t next = 0;
  int busyAnswers = 2;  // "W" before "F"

  void SetUp() override {
    FormatSettings().DecimalSeparator = '.';
    for (uint8_t m : {1, 2})
      for (uint32_t t : {1000u, 2000u}) {
        UniLogRec r;
        r.messung = m;
        r.time = t;
        memory.push_back(r.Make());
      }
    rig.peer->script = [this](const Bytes& w) -> TFakeSerialPeer::Answers {
      if (w == "T") return {{busyAnswers-- > 0 ? "W" : "F"}};
      if (w == SMFixedFrame(0x03, 0x01, {}, 11)) {
        Bytes body(22, '\0');
        body[7] = static_cast<char>(memory.size());
        body[8] = 112;
        return {{UniLogBlock(body)}};
      }
      if (w == SMFixedFrame(0x03, 0x03, {}, 11)) return {{"j"}};
      if (w == "rl") next = 0;
      if (w == "rl" || w == "l") return next < memory.size() ? TFakeSerialPeer::Answers{{memory[next++]}} : TFakeSerialPeer::Answers{};
      if (w == "w") return next > 0 ? TFakeSerialPeer::Answers{{memory[next - 1]}} : TFakeSerialPeer::Answers{};
      if (w == "v") {
        UniLogRec live;
        live.time = 0;
        live.messung = 5;
        return {{live.Make()}};
      }
      return {};
    };
    rig.peer->onPortStatus = [this](int s) {
      ActiveSession().State().PortStatus = s;
      for (int c = 0; c < kChannelCount; ++c) ActiveSession().Stream(c)->TelegramCounter = 1;
    };
  }
  void Run(int ms) { rig.host.Advance(ms); }
};

TEST_F(UniLogPeer, ReadOutRecordsOneDataSetPerMeasurement) {
  rig.peer->corruptNext = 0;
  rig.engine->ButtonDatenspeicherAuslesenClick();
  Run(3000);
  const Bytes read = SMFixedFrame(0x03, 0x01, {}, 11);
  EXPECT_EQ(StrToHex(read), "C00301" + std::string(22, '0') + "04");
  const std::vector<Bytes> want = {"T", "T", "T", read, "rl", "l", "l", "l", "l"};
  EXPECT_EQ(rig.peer->written, want);
  EXPECT_EQ(rig.engine->SessionState(), smStatusDone);
  EXPECT_FALSE(rig.engine->SessionActive());
  EXPECT_EQ(rig.peer->showNewest, 1);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  ASSERT_FALSE(rig.host.shown.empty());
  // The records read, and the measurements they belong to.
  EXPECT_NE(rig.host.shown.back().text.find("4 Datensätze eingelesen (Messungen: 2)"), std::string::npos);
  EXPECT_EQ(rig.rx->Records(0).size(), 4u);
  // The end of the read-out forms the data sets (the newest is shown): every set keeps the
  // firmware of the settings block, and drawing it uses that one.
  TQXLogMemoryStream* s = ActiveSession().Stream(0);
  LogStream_DatensatzUpdate(ActiveSession(), *s);
  ASSERT_EQ(s->DataSetCount(), 2);
  for (const auto& ds : s->DataSet) {
    std::string version;
    EXPECT_TRUE(StringListValue(ds->Parameters, "SW_Version", version));
    EXPECT_EQ(version, "112");
  }
  auto* dev = DeviceService<TQXUniLog>(ActiveSession());
  ASSERT_NE(dev, nullptr);
  dev->SWVersion = 111;
  s->ShownDataSet = 1;
  dev->GetParamStringValues();
  EXPECT_EQ(dev->SWVersion, 112);
  rig.rx->Reload();
  const auto sets = rig.rx->DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "Log-Daten, Messung 1");
  EXPECT_EQ(sets[1].name, "Log-Daten, Messung 2");
  // A data set drawn twice gives the same values (sums restart at its first record).
  EXPECT_TRUE(SameRows(rig.rx->Draw(sets[1]), rig.rx->Draw(sets[1])));
  EXPECT_TRUE(SameRows(rig.rx->Draw(sets[0]), rig.rx->Draw(sets[0])));
}

TEST_F(UniLogPeer, InvalidRecordIsRepeatedAndCutChunkDoesNotStallTheReadOut) {
  busyAnswers = 0;
  rig.engine->ButtonDatenspeicherAuslesenClick();
  // The first record comes with a bad checksum ("w" follows), the second cut in two (each half
  // refused by the length check; the time-out asks again).
  rig.peer->corruptNext = 0;
  Run(20);  // "T", "F", read frame, block
  rig.peer->corruptNext = 1;
  Run(30);
  rig.peer->splitNext = 1;
  Run(5000);
  const auto& w = rig.peer->written;
  EXPECT_NE(std::find(w.begin(), w.end(), Bytes("w")), w.end());
  EXPECT_EQ(rig.engine->SessionState(), smStatusDone);
  EXPECT_EQ(rig.rx->Records(0).size(), 4u);
}

TEST_F(UniLogPeer, ClearFrameAndAnswer) {
  busyAnswers = 0;
  rig.engine->ButtonSpeicherLoeschenClick();  // the fake host answers Yes
  Run(1000);
  const Bytes clear = SMFixedFrame(0x03, 0x03, {}, 11);
  EXPECT_EQ(StrToHex(clear), "C00303" + std::string(22, '0') + "06");
  ASSERT_GE(rig.peer->written.size(), 2u);
  EXPECT_EQ(rig.peer->written[1], clear);
  EXPECT_NE(rig.host.shown[1].text.find("Datenspeicher im UniLog gelöscht!"), std::string::npos);
  // A new settings read follows at once.
  const std::vector<Bytes> rest(rig.peer->written.begin() + 2, rig.peer->written.end());
  EXPECT_EQ(rest, (std::vector<Bytes>{"T", SMFixedFrame(0x03, 0x01, {}, 11)}));
  EXPECT_EQ(rig.engine->SessionState(), smStatusDone);
}

TEST_F(UniLogPeer, SilentLoggerIsGivenUpAfterFiveSeconds) {
  rig.peer->script = nullptr;
  rig.engine->ButtonDatenspeicherAuslesenClick();
  Run(5400);
  EXPECT_EQ(rig.peer->written.size(), 11u);  // "T" after 0, 500, ..., 5000 ms of time-outs
  EXPECT_EQ(rig.engine->SessionState(), smStatusWakeUp);
  Run(400);
  EXPECT_EQ(rig.engine->SessionState(), smSessionFehler);
  EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  ASSERT_FALSE(rig.host.shown.empty());
  EXPECT_EQ(rig.host.shown.back().text.rfind("Keine Antwort vom Gerät erhalten!", 0), 0u);
  for (const Bytes& w : rig.peer->written) EXPECT_EQ(w, "T");
}

// A GPS on the port chosen by mistake: its lines are no readiness answer. The wake-up is given up
// once, with one box, and nothing more is written while the box waits or after it.
TEST_F(UniLogPeer, AnotherDeviceTalkingOnThePortGivesOneBoxAndThenSilence) {
  const Bytes gps = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
  rig.peer->script = [](const Bytes&) -> TFakeSerialPeer::Answers { return {}; };
  auto talk = [&](int ms) {
    for (int t = 0; t < ms; t += 100) {
      rig.host.Advance(100);
      if (ActiveSession().State().PortStatus != 0) rig.rx->Feed(gps);
    }
  };
  // The box stays open ten seconds while the other device goes on talking.
  TBoxKeptOpenHost box(rig.host);
  size_t writtenAtBox = 0;
  box.whileOpen = [&] {
    writtenAtBox = rig.peer->written.size();
    talk(10000);
  };
  SetHost(&box);
  for (const bool readOut : {true, false}) {
    SCOPED_TRACE(readOut ? "read-out" : "settings read");
    rig.host.shown.clear();
    rig.peer->written.clear();
    if (readOut) rig.engine->ButtonDatenspeicherAuslesenClick();
    else rig.engine->ButtonStartReadSettingsClick();
    talk(30000);
    ASSERT_EQ(rig.host.shown.size(), 1u);
    EXPECT_EQ(rig.host.shown[0].text.rfind("Keine Antwort vom Gerät erhalten!", 0), 0u);
    EXPECT_EQ(rig.peer->written.size(), writtenAtBox) << "written while or after the box was shown";
    EXPECT_LE(writtenAtBox, 100u) << "the wake-up ran past its five seconds";
    EXPECT_EQ(rig.engine->SessionState(), smSessionFehler);
    EXPECT_EQ(ActiveSession().State().PortStatus, 0);
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  }
  SetHost(&rig.host);
}

TEST_F(UniLogPeer, LivePollingStampsAndRecords) {
  busyAnswers = 0;
  rig.engine->LiveIndex = 0;  // 1/4 s
  rig.engine->ButtonLiveabfrageClick();
  Run(1100);
  EXPECT_EQ(rig.engine->SessionState(), smSessionLive);
  const auto records = rig.rx->Records(0);
  ASSERT_GE(records.size(), 3u);
  // Each record is stamped with counter x cycle and still valid.
  for (size_t i = 0; i < records.size(); ++i) {
    const TQXRecordView v(records[i]);
    const Bytes t = v.Telegram();
    EXPECT_EQ(TQXFieldReader(t).DWordLE(0), v.Counter() * 250u) << i;
    EXPECT_TRUE(SMRecordChecksumOk(t, 24)) << i;
  }
  rig.engine->ButtonLiveabfrageClick();
  EXPECT_EQ(rig.engine->SessionState(), smStatusDone);
  EXPECT_EQ(ActiveSession().State().PortStatus, 1);
}

// The window released mid read-out: the read-out ends as cut short (its records shown, the
// display and the port entries free) and nothing is sent any more.
TEST_F(UniLogPeer, ReleaseEndsARunningReadOutCutShort) {
  busyAnswers = 0;
  bool locked = false;
  rig.peer->onLock = [&locked](bool on) { locked = on; };
  rig.engine->ButtonDatenspeicherAuslesenClick();
  Run(16);  // "T", "F", read frame, block, "rl", the first record
  ASSERT_EQ(rig.engine->SessionState(), smSessionSpeicher);
  ASSERT_TRUE(locked);
  rig.engine->Release();
  EXPECT_FALSE(rig.engine->SessionActive());
  EXPECT_EQ(rig.engine->SessionState(), smStatusAbort);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(rig.peer->showNewest, 1);
  ASSERT_FALSE(rig.host.shown.empty());
  EXPECT_NE(rig.host.shown.back().text.find("(Abbruch)"), std::string::npos);
  const size_t sent = rig.peer->written.size();
  Run(5000);
  EXPECT_EQ(rig.peer->written.size(), sent);
}

// Released while the read-out's wake-up waits (the first 200 ms after "Auslesen"): the read-out
// goes on with nothing after the wait, asks nothing and holds no display.
TEST_F(UniLogPeer, ReleaseDuringTheWakeUpWaitEndsTheReadOut) {
  std::unique_ptr<ITimer> cut = rig.host.CreateTimer();
  cut->SetInterval(100);
  cut->SetOnTimer([&] {
    cut->SetEnabled(false);
    rig.engine->Release();
  });
  cut->SetEnabled(true);
  const size_t sent = rig.peer->written.size();
  rig.engine->ButtonDatenspeicherAuslesenClick();
  ASSERT_FALSE(cut->Enabled()) << "not released during the wait";
  EXPECT_FALSE(rig.engine->SessionActive());
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display is held after the release";
  Run(5000);
  EXPECT_EQ(rig.peer->written.size(), sent) << "asked after the release";
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
}

// Released, or stopped ("Stop Auslesen", also another port chosen), while the logger's answer to
// the last request is on its way: the record is taken before the read-out ends, and nothing more
// is asked for.
TEST_F(UniLogPeer, ReleaseOrStopTakesTheRecordAlreadyAskedFor) {
  const struct {
    const char* what;
    std::function<void()> end;
  } ways[] = {{"release", [this] { rig.engine->Release(); }},
              {"Stop Auslesen", [this] { rig.engine->ButtonDatenspeicherAuslesenClick(); }}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    busyAnswers = 0;
    const size_t before = rig.rx->Records(0).size();
    rig.engine->ButtonDatenspeicherAuslesenClick();
    Run(16);  // the first record came, "l" for the second went out
    ASSERT_EQ(rig.engine->SessionState(), smSessionSpeicher);
    ASSERT_EQ(rig.rx->Records(0).size(), before + 1);
    ASSERT_EQ(rig.peer->written.back(), Bytes("l"));
    const size_t sent = rig.peer->written.size();
    way.end();
    EXPECT_FALSE(rig.engine->SessionActive());
    EXPECT_EQ(rig.rx->Records(0).size(), before + 2) << "the record asked for was dropped";
    EXPECT_EQ(rig.peer->written.size(), sent) << "asked for more";
    ASSERT_FALSE(rig.host.shown.empty());
    EXPECT_NE(rig.host.shown.back().text.find("2 Datensätze eingelesen"), std::string::npos) << rig.host.shown.back().text;
    Run(5000);
    EXPECT_EQ(rig.peer->written.size(), sent);
    EXPECT_EQ(rig.rx->Records(0).size(), before + 2);
  }
}

// A logger that does not answer the last request any more: the release waits no longer than the
// answer time.
TEST_F(UniLogPeer, ReleaseWaitsForASilentLoggerOnlyTheAnswerTime) {
  busyAnswers = 0;
  rig.engine->ButtonDatenspeicherAuslesenClick();
  Run(16);
  ASSERT_EQ(rig.engine->SessionState(), smSessionSpeicher);
  rig.peer->script = nullptr;
  rig.host.Advance(5);  // the second record would have come; the logger fell silent before
  const int64_t before = rig.host.TickMs();
  rig.engine->Release();
  EXPECT_LE(rig.host.TickMs() - before, 700);
  EXPECT_FALSE(rig.engine->SessionActive());
}

TEST_F(UniLogPeer, StopLoggingLeavesTheSettingsReadItStartsActive) {
  busyAnswers = 0;
  rig.engine->ButtonStartStopLoggingClick();
  Run(50);
  EXPECT_TRUE(rig.engine->view.LoggingStarted);
  EXPECT_EQ(rig.peer->written.back(), "S");
  rig.peer->script = [](const Bytes& w) -> TFakeSerialPeer::Answers {
    if (w == "T") return {{"F"}};
    return {};
  };
  rig.engine->ButtonStartStopLoggingClick();
  Run(12);  // "T", "F", "s", then the new read-settings session waits for "F"
  EXPECT_EQ(rig.engine->Command(), smCommandReadSettings);
  EXPECT_TRUE(rig.engine->SessionActive());
  EXPECT_FALSE(rig.engine->view.LoggingStarted);
}

TEST_F(UniLogPeer, GarbageAnswersNeitherCrashNorHang) {
  std::mt19937 rng(7);
  rig.peer->script = [&](const Bytes& w) -> TFakeSerialPeer::Answers {
    Bytes g(rng() % 60, '\0');
    for (auto& c : g) c = static_cast<char>(rng() & 0xFF);
    if (w == "T" && rng() % 3 == 0) g += "F";
    return {{g}};
  };
  Si().Enabled = false;
  for (int round = 0; round < 30; ++round) {
    if (!rig.engine->SessionActive()) {
      ActiveSession().State().PortStatus = 0;
      if (round % 2) rig.engine->ButtonDatenspeicherAuslesenClick();
      else rig.engine->ButtonStartReadSettingsClick();
    }
    Run(1000);
  }
  Run(60000);
  Si().Enabled = true;
  EXPECT_FALSE(rig.engine->SessionActive());
  EXPECT_EQ(rig.peer->Pending(), 0u);
}

}  // namespace
