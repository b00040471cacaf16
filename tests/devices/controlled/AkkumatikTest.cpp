// Akkumatik: lines by firmware, the command frame and queue, the firmware handshake, the decoder
// and the data sets, through the real receiver and a scripted charger on the toolbox port.
#include "Akkumatik.h"
#include "AkkumatikFrame.h"
#include "ControlledTestSupport.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "FakeClockFixture.h"
#include "FakeSerialPeer.h"
#include "IniFile.h"
#include "RecordTrailer.h"
#include "Session.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// One line's fields; Line() writes it in the layout of a firmware number.
struct AmLine {
  char ch = '1';
  int h = 0, m = 0, s = 5;
  int mV = 12000;
  // The signs are characters of their own, so mA and mAh hold magnitudes: a negative number would
  // put a second sign into the field.
  char isign = '+';
  int mA = 2000;
  char qsign = '+';
  int mAh = 100;
  int supply = 13800;
  // The cell count here is independent of the number of entries in cellMv; a test that wants both
  // to agree sets both.
  int ri = 20, temp = 25, cells = 3, phase = 2, cycle = 1, mem = 1, typ = 5, prog = 0, ladeart = 0, stromwahl = 0,
      stop = 0;
  // Written as one four-digit field per entry, and only in the layout from 122 on; an empty list
  // gives the shortest line of that layout.
  std::vector<int> cellMv{4000, 4000, 4000};
  int heat = 30;
};

// Pads with zeros but does not cut: a value wider than its field lengthens the line and moves each
// field after it.
std::string Num(int v, int width) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*d", width, v);
  return b;
}

// Up to the phase field both layouts take 50 characters, and the seven one-digit fields bring them
// to 64. The old tail and CR LF end the line at 77. The new one has 69 characters plus 5 per cell,
// so three cells give 84.
Bytes Line(const AmLine& l, int firmware) {
  const char sep = firmware <= 121 ? '\x1F' : '\xFF';
  Bytes t;
  auto add = [&](const std::string& f) {
    t += f;
    t += sep;
  };
  t += l.ch;
  t += sep;
  add(Num(l.h, 2) + ":" + Num(l.m, 2) + ":" + Num(l.s, 2));
  add(Num(l.mV, 5));
  add(std::string(1, l.isign) + Num(l.mA, 5));
  add(std::string(1, l.qsign) + Num(l.mAh, 5));
  add(Num(l.supply, 5));
  add(Num(l.ri, 3));
  add(Num(l.temp, 2));
  add(Num(l.cells, 2));
  add(Num(l.phase, 2));
  for (int v : {l.cycle, l.mem, l.typ, l.prog, l.ladeart, l.stromwahl, l.stop}) add(Num(v, 1));
  // The old layout ends in four fixed fields of 11 characters with their separators; heat and
  // cellMv are left out of it.
  if (firmware <= 121) {
    add("0");
    add("1");
    add("030");
    add("05");
  } else {
    add(Num(l.heat, 2));
    for (int c : l.cellMv) add(Num(c, 4));
  }
  return t + "\r\n";
}

// The literal is split after 02 because a hex escape takes every hex digit that follows it, and
// "30A" would be swallowed.
const Bytes kVersionQuery("\x02" "30A\x03", 5);

struct AkkumatikTest : FakeClockFixture {
  void SetUp() override {
    FakeClockFixture::SetUp();
    Si().Level = static_cast<int>(TSiLevel::Warning);
  }
  void TearDown() override {
    // Detaches the port before the base fixture goes down, so no later test finds a pointer to a
    // peer that is gone.
    SetToolboxPort(nullptr);
    FakeClockFixture::TearDown();
  }
};

// The harness with a charger of the given firmware on the toolbox port (0: silent).
struct Rig {
  // Declared before the peer, whose callback feeds it: members are destroyed in reverse order, so
  // the harness outlives the peer.
  TQXReceiveHarness rx{12};
  TFakeSerialPeer peer;
  // Read on each write, not copied into the script, so a test can change it midway to swap the
  // charger or silence it with 0.
  int firmware;
  explicit Rig(TFakeHost& host, int fw = 122)
      : peer(host, [this](const Bytes& c) { rx.Feed(c); }), firmware(fw) {
    peer.script = [this](const Bytes&) {
      // An answer is the letter A, the number's digits and a closing blank, such as "A122 ". The
      // blank is part of it: without it the driver goes on waiting.
      return firmware > 0 ? TFakeSerialPeer::Answers{{"A" + std::to_string(firmware) + " "}} : TFakeSerialPeer::Answers{};
    };
    SetToolboxPort(&peer);
  }
  // Runs before the members are destroyed, so the port pointer is cleared while the peer still
  // exists.
  ~Rig() { SetToolboxPort(nullptr); }
  TQXAkkumatik& Driver() { return rx.Driver<TQXAkkumatik>(); }
  // The port opened as the main window does it.
  void OpenPort() {
    ActiveSession().State().PortStatus = 0;
    rx.rx.PortOffenKeineAufzeichnungClick(true);
  }
};

TEST(AkkumatikParams, PayloadOfTheBatteryParameters) {
  TQXAkkuParams p;
  p.AkkuTyp = 5;
  p.Zellenzahl = 3;
  p.Kapazitaet = p.LadeStrom = p.EntladeStrom = 2100;
  p.Zyklenzahl = 1;
  // 2100 is 0834h and goes out low byte first as "3408", here three times in a row for the
  // capacity and the two currents. The type leads as "05", the cell count is the sixth pair and
  // the cycle count the last but one.
  EXPECT_EQ(AkkuParamsToStr(p), "0500000000030034083408340800000100");
}

// A line counts as valid only if separator, length, the separator at character 50 and CR all fit
// the firmware. From 122 on the length must be 69 plus 5 for each of 0 to 12 cells. Each refused
// row breaks one of these rules or meets the wrong firmware.
TEST_F(AkkumatikTest, ValidityFollowsTheFirmwareLayout) {
  AmLine l;
  const Bytes old = Line(l, 117);
  const Bytes none = Line({.cellMv = {}}, 122);
  const Bytes three = Line(l, 122);
  Bytes twelve;
  {
    AmLine t;
    t.cellMv = std::vector<int>(12, 3900);
    twelve = Line(t, 122);
  }
  Bytes thirteen;
  {
    AmLine t;
    t.cellMv = std::vector<int>(13, 3900);
    thirteen = Line(t, 122);
  }
  Bytes sepAt50 = old;
  // Index 49 is character 50, the separator that closes the phase field; the length stays 77, so
  // only this character is wrong.
  sepAt50[49] = '0';
  // A length between two cell counts: one character more than a whole cell field.
  Bytes uneven = three;
  // Inserted in front of CR LF, so the ending stays intact and only the length is off: 85 - 69 =
  // 16 is no multiple of 5.
  uneven.insert(uneven.size() - 2, "7");
  Bytes noCR = three;
  noCR[noCR.size() - 2] = ' ';
  struct Case {
    const char* what;
    Bytes line;
    int firmware;
    bool valid;
  } cases[] = {
      {"77 with 1Fh under 117", old, 117, true},     {"77 with 1Fh under 122", old, 122, false},
      {"69 with FFh under 122", none, 122, true},    {"69 with FFh under 121", none, 121, false},
      {"84 (3 cells)", three, 122, true},            {"129 (12 cells)", twelve, 122, true},
      {"134 (13 cells)", thirteen, 122, false},      {"85 (no whole cell)", uneven, 122, false},
      {"character 50 no separator", sepAt50, 117, false}, {"no CR", noCR, 122, false},
  };
  EXPECT_EQ(twelve.size(), 129u);
  for (const Case& c : cases) {
    TQXAkkumatikLine p = TQXAkkumatik::ParseLine(c.line, c.firmware);
    EXPECT_EQ(p.Valid, c.valid) << c.what;
  }
}

// The same number can mean different things by firmware. Type 6 changes its name at 121, the
// program texts change at 118, and program 5 reads "Senderladen" under 117 but "(E)L+E" under 122.
// A number without a text gives an empty string.
TEST_F(AkkumatikTest, TextsAndNamesByFirmware) {
  EXPECT_EQ(TQXAkkumatik::AkkuTypText(6, 120), "IUxx");
  EXPECT_EQ(TQXAkkumatik::AkkuTypText(6, 121), "LiFe");
  EXPECT_EQ(TQXAkkumatik::AkkuTypText(7, 120), "");
  EXPECT_EQ(TQXAkkumatik::ProgrammText(2, 117), "Entladen/Laden");
  EXPECT_EQ(TQXAkkumatik::ProgrammText(2, 118), "E+L");
  EXPECT_EQ(TQXAkkumatik::ProgrammText(7, 117), "");

  TQXReceiveHarness rx(12);
  auto& d = rx.Driver<TQXAkkumatik>();
  struct Case {
    int firmware;
    AmLine line;
    std::string name;
  } cases[] = {
      {122, {.phase = 8, .cycle = 3, .typ = 1, .prog = 2}, "E+L,Zyklus 3: Entladen,NiMH,Auto"},
      {122, {.phase = 2, .typ = 0, .prog = 0, .ladeart = 1, .stromwahl = 2, .stop = 3},
       "Laden,NiCd,Puls,Fest,Delta-Peak-2"},
      {117, {.phase = 3, .cycle = 2, .typ = 5, .prog = 4, .ladeart = 0}, "Zyklen,Zyklus 2: Laden,Li37,Normal"},
      {117, {.phase = 10, .typ = 5, .prog = 5}, "Senderladen,Li37"},
      {122, {.phase = 10, .cycle = 1, .typ = 6, .prog = 5, .ladeart = 3}, "(E)L+E,Zyklus 1: Pause,LiFe"},
      {122, {.phase = 1, .typ = 6, .prog = 0, .ladeart = 3}, "Laden,LiFe,Fast"},
      {122, {.phase = 1, .typ = 9, .prog = 9}, "?,"},
  };
  for (const Case& c : cases) {
    d.SWVersion = c.firmware;
    d.SWVersionValid = true;
    std::string name;
    d.DatensatzName(MakeStoredRecord(Line(c.line, c.firmware), 0, 1), name);
    EXPECT_EQ(name, c.name) << c.firmware;
  }
  // SWVersion is still 122 and the line fits it; the flag alone makes the driver refuse to read
  // the record.
  d.SWVersionValid = false;
  std::string name;
  d.DatensatzName(MakeStoredRecord(Line(AmLine{}, 122), 0, 1), name);
  EXPECT_EQ(name, "Datensatz ohne Grafikdaten");
}

// The driver's own size wins over the 10 in the ini. A positive size means lines of one fixed
// length; the negative one marks 69 as the shortest of varying lengths. The port settings receive
// the magnitude.
TEST_F(AkkumatikTest, ClusterSizeFollowsItsSoftwareVersion) {
  TMemIniFile ini;
  ini.SetText("[serielle Schnittstelle]\nClusterSize=10\n");
  for (auto [sw, expected] : {std::pair{121, 77}, std::pair{122, -69}}) {
    TQXAkkumatik d;
    d.SWVersion = sw;
    TDevicePortSettings port;
    LoadGeraeteMemIni(d, ini, port);
    EXPECT_EQ(d.ClusterSize, expected);
    EXPECT_EQ(port.ClusterSize, std::abs(expected));
  }
}

// --- Handshake -----------------------------------------------------------------------------

TEST_F(AkkumatikTest, OpeningThePortAsksForTheFirmwareAndTheAnswerOpensTheLines) {
  Rig r(host);
  r.OpenPort();
  ASSERT_EQ(r.peer.written, std::vector<Bytes>{kVersionQuery});
  EXPECT_TRUE(r.Driver().AnswerTimerEnabled());
  EXPECT_EQ(r.Driver().AnswerTimerInterval(), 500);
  // Long enough for the scripted answer but far below the 500 ms time-out, so a repeated query
  // cannot be what brought the firmware.
  host.Advance(10);
  EXPECT_TRUE(r.Driver().SWVersionValid);
  EXPECT_EQ(r.Driver().SWVersion, 122);
  EXPECT_FALSE(r.Driver().AnswerTimerEnabled());
  EXPECT_EQ(r.Driver().ClusterSize, -69);  // the layout of 122 on
  EXPECT_EQ(r.peer.cluster, 69);
  EXPECT_EQ(r.Driver().DeviceStatusText(), "Akkumatik - V1.22");

  AmLine k2;
  k2.ch = '2';
  // Both lines come in one chunk: the first character of each picks the stream, '1' for index 0
  // and '2' for index 1.
  r.rx.Feed(Line(AmLine{}, 122) + Line(k2, 122));
  EXPECT_EQ(r.rx.Records(0).size(), 1u);
  EXPECT_EQ(r.rx.Records(1).size(), 1u);
  EXPECT_TRUE(r.rx.Rest().empty());
  // The recordings are read in the new layout.
  ASSERT_EQ(r.rx.DataSets(1).size(), 1u);
  EXPECT_EQ(r.rx.DataSets(1)[0].records, r.rx.Records(1));
}

TEST_F(AkkumatikTest, ARecordingKeepsItsLayoutWhenTheFirmwareChanges) {
  Rig r(host, 117);
  r.OpenPort();
  host.Advance(10);
  r.rx.Feed(Line(AmLine{}, 117));
  ASSERT_EQ(r.rx.Records(0).size(), 1u);
  // Another charger answers 122: channel 1's fixed records stay readable, longer lines are
  // refused by their length instead of being written into it.
  r.firmware = 122;
  // Forgets the known number first, then asks again, so that the answer is taken as that of a
  // newly connected charger.
  r.Driver().ClearSWVersion();
  r.Driver().ReadSWVersion();
  host.Advance(10);
  EXPECT_EQ(r.Driver().SWVersion, 122);
  // The firmware is now 122, yet the size stays at the old 77 because channel 1 already holds a
  // record of that size. Without a recording the same change reloads the layout.
  EXPECT_EQ(r.Driver().ClusterSize, 77);
  AmLine later;
  later.s = 6;
  // This line has 84 characters, which does not fit the kept size of 77.
  r.rx.Feed(Line(later, 122));
  EXPECT_EQ(r.rx.Records(0).size(), 1u);
  ASSERT_EQ(r.rx.DataSets(0).size(), 1u);
  EXPECT_EQ(r.rx.DataSets(0)[0].records.size(), 1u);
}

// An answer can arrive between or inside data lines. The driver cuts it out and joins the bytes on
// both sides, so a line split after 30 characters is whole again. As long as no firmware is known,
// data lines wait in the rest buffer.
TEST_F(AkkumatikTest, AnswersAreTakenWhereverTheyStand) {
  const Bytes a = Line(AmLine{}, 122);
  AmLine l2;
  l2.s = 6;
  const Bytes b = Line(l2, 122);
  struct Case {
    const char* what;
    std::vector<Bytes> chunks;
    int firmware;  // 0: none yet
    size_t lines;
    Bytes rest;
  } cases[] = {
      {"at the start", {"A122 " + a + b}, 122, 2, ""},
      {"at the end", {a + b + "A122 "}, 122, 2, ""},
      {"inside, the bytes around it stay", {a + b.substr(0, 30) + "A122 " + b.substr(30)}, 122, 2, ""},
      {"cut short waits for its blank", {a + "A12"}, 0, 0, a + "A12"},
      {"the blank arrives later", {a + "A12", "2 " + b}, 122, 2, ""},
      {"no digits: no answer", {"AX22 " + a}, 0, 0, "AX22 " + a},
  };
  for (const Case& c : cases) {
    // The peer is silent and the port is not opened, so the firmware can come only from the bytes
    // fed in below.
    Rig r(host, 0);
    for (const Bytes& chunk : c.chunks) r.rx.Feed(chunk);
    EXPECT_EQ(r.Driver().SWVersionValid, c.firmware != 0) << c.what;
    if (c.firmware) {
      EXPECT_EQ(r.Driver().SWVersion, c.firmware) << c.what;
    }
    EXPECT_EQ(r.rx.evaluated.size(), c.lines) << c.what;
    EXPECT_EQ(r.rx.Rest(), c.rest) << c.what;
    // Checks the content and not just the count: a line rejoined around an answer must parse like
    // an untouched one.
    for (const Bytes& t : r.rx.evaluated) EXPECT_TRUE(TQXAkkumatik::ParseLine(t, 122).Valid) << c.what;
  }
}

TEST_F(AkkumatikTest, ASilentChargerGetsSixSendsAndAnAssumedFirmware) {
  Rig r(host, 0);
  std::vector<int64_t> at;
  // Installed before the port opens, so the first query at tick 0 is recorded as well.
  r.peer.script = [&](const Bytes&) {
    at.push_back(host.tick);
    return TFakeSerialPeer::Answers{};
  };
  r.OpenPort();
  // The first wait is 500 ms and each later one 1200 ms. The sixth send at 5300 therefore runs out
  // at 6500, and this stops one millisecond before it.
  host.Advance(6499);
  EXPECT_EQ(at, (std::vector<int64_t>{0, 500, 1700, 2900, 4100, 5300}));
  for (const Bytes& w : r.peer.written) EXPECT_EQ(w, kVersionQuery);
  EXPECT_FALSE(r.Driver().SWVersionValid);
  // Counts the repeats without the first send: six sends, five retries.
  EXPECT_EQ(r.Driver().RetryCount(), 5);
  host.Advance(1);
  EXPECT_TRUE(r.Driver().SWVersionValid);
  // With no answer the driver falls back to 117 and thus to the old 77-character layout.
  EXPECT_EQ(r.Driver().SWVersion, 117);
  EXPECT_TRUE(r.Driver().FirmwareAssumed());
  // The status says the number was assumed, not received.
  EXPECT_NE(r.Driver().DeviceStatusText().find("Akkumatik - V1.17"), std::string::npos);
  EXPECT_NE(r.Driver().DeviceStatusText().find("angenommen"), std::string::npos);
  EXPECT_EQ(r.Driver().QueuedCommands(), 0u);
  host.Advance(10000);
  EXPECT_EQ(at.size(), 6u);  // nothing further
  // The 77-character lines that waited are read with the assumed layout.
  r.rx.Feed(Line(AmLine{}, 117));
  EXPECT_EQ(r.rx.Records(0).size(), 1u);
}

// A repeated command shows its retries in the live displays' progress; closing the toolbox stops
// the answer timer, and the progress goes with the driver.
TEST_F(AkkumatikTest, RetriesShowAsProgressAndClosingTheToolboxStopsTheAnswerTimer) {
  {
    Rig r(host, 0);
    r.OpenPort();
    EXPECT_EQ(MainLiveDisplays().Progress, 0);
    host.Advance(500);
    ASSERT_EQ(r.peer.written.size(), 2u);
    EXPECT_EQ(MainLiveDisplays().Progress, r.Driver().Progress());
    EXPECT_GT(r.Driver().Progress(), 0);
    ASSERT_TRUE(r.Driver().AnswerTimerEnabled());
    r.Driver().ToolboxClose();
    EXPECT_FALSE(r.Driver().AnswerTimerEnabled());
    // Long enough for several time-outs, had the timer still been running.
    host.Advance(5000);
    EXPECT_EQ(r.peer.written.size(), 2u);
  }
  // The rig and its driver ended with the scope above; -1 stands for no progress to show, unlike
  // 0, which a command's first send shows.
  EXPECT_EQ(MainLiveDisplays().Progress, -1);
}

TEST_F(AkkumatikTest, AnswerTimerOnAndOff) {
  Rig r(host, 0);
  r.OpenPort();
  r.Driver().SetAnswerTimerEnabled(false);
  host.Advance(5000);
  EXPECT_EQ(r.peer.written.size(), 1u);  // waits without time-out
  r.Driver().SetAnswerTimerEnabled(true);
  // Switching the timer on again starts with the short first wait of 500 ms, although the command
  // has been waiting for much longer.
  EXPECT_EQ(r.Driver().AnswerTimerInterval(), 500);
  host.Advance(500);
  EXPECT_EQ(r.peer.written.size(), 2u);
  // The main window's tick does the same as the timer's.
  r.Driver().HandleCommandTimeOut();
  EXPECT_EQ(r.peer.written.size(), 3u);
  EXPECT_EQ(r.Driver().AnswerTimerInterval(), 1200);
}

TEST_F(AkkumatikTest, FirmwareAcrossTheLayoutBoundaryReloadsTheLayout) {
  Rig r(host, 121);
  r.OpenPort();
  host.Advance(10);
  EXPECT_EQ(r.Driver().SWVersion, 121);
  EXPECT_EQ(r.Driver().ClusterSize, 77);
  // Remote control is refused below 122.
  EXPECT_FALSE(r.Driver().CheckFBAllowed());
  r.Driver().Start(true);
  // The one frame written is the version query: the start was refused, neither sent nor left to go
  // out later.
  EXPECT_EQ(r.peer.written.size(), 1u);

  r.firmware = 122;
  r.Driver().ClearSWVersion();
  r.Driver().ReadSWVersion();
  host.Advance(10);
  // Nothing has been recorded yet, so the layout may change from fixed 77 to the variable one.
  EXPECT_EQ(r.Driver().ClusterSize, -69);
  // The flag is down again once the reload is done; left set, it would still announce a layout
  // change that has already been handled.
  EXPECT_FALSE(r.Driver().DataVersionChanged);
}

TEST_F(AkkumatikTest, TwoAnswersInOneBufferStillReloadTheLayout) {
  // Showing the toolbox right after the port opened asks once more: both answers arrive together.
  Rig r(host, 0);
  r.OpenPort();
  ASSERT_EQ(r.Driver().ClusterSize, 77);  // the layout of the assumed 117 until an answer comes
  // The second answer finds 122 already stored and brings no change of its own. The change noted
  // by the first must survive it, or the size would stay at 77 and the lines below would not be
  // split correctly.
  r.rx.Feed("A122 A122 ");
  EXPECT_EQ(r.Driver().SWVersion, 122);
  EXPECT_EQ(r.Driver().ClusterSize, -69);
  EXPECT_EQ(r.peer.cluster, 69);
  EXPECT_FALSE(r.Driver().DataVersionChanged);
  AmLine k2;
  k2.ch = '2';
  r.rx.Feed(Line(AmLine{}, 122) + Line(k2, 122));
  EXPECT_EQ(r.rx.Records(0).size(), 1u);
  EXPECT_EQ(r.rx.Records(1).size(), 1u);
}

TEST_F(AkkumatikTest, CommandsWriteTheirFramesOneAfterTheOther) {
  Rig r(host);
  r.OpenPort();
  // Lets the firmware answer arrive first, since remote commands are refused unless a firmware of
  // at least 122 is known.
  host.Advance(10);
  std::vector<std::pair<int64_t, Bytes>> sent;
  r.peer.script = [&](const Bytes& w) {
    sent.emplace_back(host.tick, w);
    return TFakeSerialPeer::Answers{{"A122 ", 20}};
  };
  TQXAkkuParams p;
  p.AkkuTyp = 5;
  p.Zellenzahl = 3;
  p.Kapazitaet = p.LadeStrom = p.EntladeStrom = 2100;
  p.Zyklenzahl = 1;
  // START: parameters, then the start 100 ms after their answer.
  r.Driver().SetAkkuParamsKanal1(true, p);
  r.Driver().Start(true);
  // A command counts until it is answered, so the parameters are included as well as the start
  // waiting behind them.
  EXPECT_EQ(r.Driver().QueuedCommands(), 2u);
  host.Advance(1000);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second, AkkumatikFrame('1', "0500000000030034083408340800000100"));
  EXPECT_EQ(sent[1].second, Bytes("\x02" "44B\x03", 5));
  EXPECT_EQ(sent[1].first - sent[0].first, 120);  // answer after 20 ms, then 100 ms
  EXPECT_EQ(r.Driver().QueuedCommands(), 0u);

  // STOP while parameters wait for their answer: only the stop goes out after them.
  sent.clear();
  r.peer.script = [&](const Bytes& w) {
    sent.emplace_back(host.tick, w);
    // w[2] is the second character of the command code. The stop of channel 2 has the code "42"
    // and is answered; a start code such as "44" would not be.
    return w[2] == '2' ? TFakeSerialPeer::Answers{{"A122 ", 20}} : TFakeSerialPeer::Answers{};
  };
  r.Driver().SetAkkuParamsKanal1(false, p);
  r.Driver().Start(false);
  r.Driver().Stop(false);
  // The stop has pushed the waiting start out of the queue, so that the charger cannot be started
  // after it.
  EXPECT_EQ(r.Driver().QueuedCommands(), 1u);
  // The answer comes after 20 ms, and the stop follows without the 100 ms that a start waits, so
  // 30 ms are enough.
  host.Advance(30);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].second, Bytes("\x02" "42D\x03", 5));
}

TEST_F(AkkumatikTest, AnUnansweredCommandIsReportedAndDropped) {
  Rig r(host);
  r.OpenPort();
  host.Advance(10);
  // Silences the charger only after the handshake, so the firmware is known and the stop itself is
  // what stays unanswered.
  r.firmware = 0;
  host.answers = {mrOk};
  r.Driver().Stop(true);
  // One wait of 500 ms and five of 1200 ms make 6500 ms, the moment at which the sixth send is
  // given up.
  host.Advance(6500);
  EXPECT_EQ(r.peer.written.size(), 7u);  // the query and six stops
  ASSERT_FALSE(host.shown.empty());
  EXPECT_NE(host.shown.back().text.find("Kommando nicht beantwortet:"), std::string::npos);
  EXPECT_NE(host.shown.back().text.find("Stop Kanal1"), std::string::npos);
  EXPECT_EQ(r.Driver().QueuedCommands(), 0u);
  EXPECT_EQ(r.Driver().SWVersion, 122);  // a command other than the query keeps the firmware
}

TEST_F(AkkumatikTest, ClosingForgetsFirmwareAndQueue) {
  Rig r(host);
  r.OpenPort();
  host.Advance(10);
  r.firmware = 0;
  // Leaves a command without an answer, so that the close finds a queue to empty and a running
  // timer to stop.
  r.Driver().Stop(true);
  r.rx.rx.PortGeschlossenClick(true);
  EXPECT_FALSE(r.Driver().SWVersionValid);
  EXPECT_EQ(r.Driver().SWVersion, 122);  // the number stays for the layout
  EXPECT_EQ(r.Driver().QueuedCommands(), 0u);
  EXPECT_FALSE(r.Driver().AnswerTimerEnabled());
  EXPECT_EQ(r.Driver().DeviceStatusText(), "Akkumatik");
}

// START while the charger is silent: the parameters went out, the start waits for their answer.
// The port's close drops it and names it; nothing of it goes out later.
TEST_F(AkkumatikTest, ClosingNamesTheCommandsItDrops) {
  Rig r(host);
  r.OpenPort();
  host.Advance(10);
  ASSERT_TRUE(r.Driver().SWVersionValid);
  r.peer.script = [](const Bytes&) { return TFakeSerialPeer::Answers{}; };
  TQXAkkuParams p;
  p.Zellenzahl = 3;
  r.Driver().SetAkkuParamsKanal1(true, p);
  r.Driver().Start(true);
  // Stays below the first time-out of 500 ms, so the parameters are not repeated and the start is
  // still waiting.
  host.Advance(100);
  // Drops earlier messages so that the count below covers only what the close reports.
  host.shown.clear();
  r.rx.rx.PortGeschlossenClick(true);
  ASSERT_EQ(host.shown.size(), 1u);
  // Only the start is named: the parameters had already been written, so "Nicht gesendet" does not
  // apply to them.
  EXPECT_EQ(host.shown[0].text, "Der Port wurde geschlossen.\r\n\r\nNicht gesendet: Start Kanal1.");
  EXPECT_EQ(r.Driver().QueuedCommands(), 0u);
}

// --- Decoding ------------------------------------------------------------------------------

struct Decoded : AkkumatikTest {
  // A harness whose driver knows the firmware.
  std::unique_ptr<TQXReceiveHarness> rx;
  // Sets the firmware directly, without port or handshake. The number must be in place before the
  // cluster size is asked for, because the size is derived from it, and both streams must carry
  // the same size or the records would be cut wrongly.
  TQXAkkumatik& Known(int firmware) {
    rx.reset();  // its driver goes first
    rx = std::make_unique<TQXReceiveHarness>(12);
    auto& d = rx->Driver<TQXAkkumatik>();
    d.SWVersion = firmware;
    d.SWVersionValid = true;
    d.ClusterSize = d.GetClusterSize();
    // As the main window does when it loads the device file: the recordings follow the layout.
    for (int c = 0; c < 2; ++c) ActiveSession().Stream(c)->Info.ClusterSize = d.ClusterSize;
    return d;
  }
  // Takes the row first, while the grid takes the column first.
  std::string Cell(int row, int col) { return rx->Live().LiveDatenGrid.Cell(col, row); }
};

// Each line carries 10 V and 2 A, thus 20 W before any factor. Pulse charging halves it under 122
// but leaves two thirds, 13.33 W, under 108, and reflex leaves about 92 percent. Discharging
// (phase 8) and normal charging keep the full 20 W, even with pulse set.
TEST_F(Decoded, PowerFactorOfPulseAndReflex) {
  struct Case {
    int firmware, ladeart, phase;
    double power;
  } cases[] = {{122, 2, 3, 18.473895582329316}, {122, 1, 3, 10.0}, {108, 1, 3, 20.0 * 2.0 / 3.0},
               {122, 1, 8, 20.0},               {122, 0, 2, 20.0}};
  for (const Case& c : cases) {
    AmLine l;
    l.mV = 10000;
    l.mA = 2000;
    l.ladeart = c.ladeart;
    l.phase = c.phase;
    Known(c.firmware);
    rx->Evaluate(Line(l, c.firmware));
    const auto sets = rx->DataSets(0);
    ASSERT_EQ(sets.size(), 1u) << c.firmware;
    const auto rows = rx->Draw(sets[0]);
    EXPECT_NEAR(rows[0][11], c.power, 1e-9) << c.firmware << " " << c.ladeart << " " << c.phase;
  }
}

TEST_F(Decoded, LiveRowsOfTheNewLayout) {
  Known(122);
  AmLine l;
  // A number this high in the cell field selects a message text for row 19; it is nevertheless
  // shown as the cell count and used as the divisor of the voltage per cell.
  l.cells = 56;
  l.cellMv = {4100, 4150, 0};
  rx->Evaluate(Line(l, 122));
  // 21 fixed rows, one for the balance and one per cell field. The cell at 0 V keeps its row here
  // but is left out of the cell display's values further down.
  EXPECT_EQ(rx->Live().LiveDatenGrid.RowCount(), 21 + 1 + 3);
  EXPECT_EQ(Cell(7, 1), "56");
  EXPECT_EQ(Cell(19, 0), "Meldung");
  EXPECT_EQ(Cell(19, 1), "FEHLER AKKU ZU HEISS");
  EXPECT_EQ(Cell(10, 1), FormatFloat("0.000", 12.0 / 56) + " V");
  EXPECT_EQ(Cell(21, 0), "Balanced");
  // Highest minus lowest cell voltage, 4150 - 4100; the cell at 0 V is not taken as the lowest.
  EXPECT_EQ(Cell(21, 1), "50 mV");
  EXPECT_EQ(Cell(22, 0), "Zelle1");
  EXPECT_EQ(rx->Live().LipoZellanzeige.Values.size(), 2u);

  // 12 cells with a balance: 34 rows; cell 1 at 0 V: no balance row.
  l.cells = 12;
  l.cellMv = std::vector<int>(12, 3900);
  l.cellMv[5] = 3950;
  rx->Evaluate(Line(l, 122));
  EXPECT_EQ(rx->Live().LiveDatenGrid.RowCount(), 34);
  l.cellMv[0] = 0;
  rx->Evaluate(Line(l, 122));
  EXPECT_EQ(rx->Live().LiveDatenGrid.RowCount(), 33);
  EXPECT_EQ(Cell(21, 0), "Zelle1");
}

TEST_F(Decoded, LiveRowsOfTheOldLayout) {
  Known(117);
  rx->Evaluate(Line(AmLine{}, 117));
  EXPECT_EQ(rx->Live().LiveDatenGrid.RowCount(), 23);
  EXPECT_EQ(Cell(0, 1), "00:00:05");
  EXPECT_EQ(Cell(2, 1), "+2.000 A");
  // From row 19 on the four fixed tail fields of the old layout take the place of message, balance
  // and cells: its "1" is shown as "Ja" and its "05" as 5 mV.
  EXPECT_EQ(Cell(19, 0), "Entladereduzierung");
  EXPECT_EQ(Cell(20, 1), "Ja");
  EXPECT_EQ(Cell(22, 1), "5 mv/Zelle");
  EXPECT_TRUE(rx->Live().LipoZellanzeige.Values.empty());
}

// Columns 0 to 14 are common to both channels, 13 being the heat sink and 14 the balance, and the
// cells start at 15. Channel 1 has room for twelve (15 + 12 = 27), channel 2 for three (18),
// although its line carries five.
TEST_F(Decoded, CurveValuesAndChannelTwoCarriesThreeCells) {
  Known(122);
  AmLine l;
  l.cellMv = {4100, 4150, 4120, 4130, 4140};
  l.cells = 5;
  AmLine l2 = l;
  l2.ch = '2';
  rx->Evaluate(Line(l, 122));
  rx->Evaluate(Line(l2, 122));
  const auto r1 = rx->Draw(rx->DataSets(0)[0]);
  const auto r2 = rx->Draw(rx->DataSets(1)[0]);
  ASSERT_EQ(r1[0].size(), 27u);
  ASSERT_EQ(r2[0].size(), 18u);
  EXPECT_EQ(r1[0][0], 5);
  EXPECT_DOUBLE_EQ(r1[0][1], 12.0);
  EXPECT_DOUBLE_EQ(r1[0][10], 12.0 / 5);
  EXPECT_DOUBLE_EQ(r1[0][13], 30);
  EXPECT_NEAR(r1[0][14], 50, 1e-9);
  // Column 19 is the fifth cell (15 + 4).
  EXPECT_DOUBLE_EQ(r1[0][19], 4.14);
  EXPECT_DOUBLE_EQ(r2[0][17], 4.12);
  // Cells the line has no field for carry no value (the display draws and tabulates nothing).
  for (size_t k = 20; k < 27; ++k) EXPECT_TRUE(std::isnan(r1[0][k])) << k;
  for (size_t k = 0; k < 18; ++k) EXPECT_FALSE(std::isnan(r2[0][k])) << k;
}

TEST_F(Decoded, TheOldLayoutCarriesNoHeatSinkBalanceOrCells) {
  Known(117);
  rx->Evaluate(Line(AmLine{}, 117));
  const auto r = rx->Draw(rx->DataSets(0)[0]);
  ASSERT_EQ(r[0].size(), 27u);
  for (size_t k = 0; k < 13; ++k) EXPECT_FALSE(std::isnan(r[0][k])) << k;
  for (size_t k = 13; k < 27; ++k) EXPECT_TRUE(std::isnan(r[0][k])) << k;
}

TEST_F(Decoded, PauseReplacementAndEnergyRestartPerDataSet) {
  Known(122);
  // The 3 counts records, beginning with the one without current: indexes 2, 3 and 4 are replaced,
  // and index 5 is the first to show its own 1.5 A.
  ControlledFixture::PauseOn(3);
  std::vector<int> currents{2000, 2000, 0, 1500, 1500, 1500, 1500};
  int s = 1;
  for (int mA : currents) {
    AmLine l;
    l.s = s++;
    l.mA = mA;
    // s has already been raised here, so the first record gets 11002 mV. Every record has its own
    // voltage, which shows where a replaced value came from: index 4 must repeat the 11.003 V of
    // index 1.
    l.mV = 11000 + s;
    rx->Evaluate(Line(l, 122));
  }
  const auto sets = rx->DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  const auto a = rx->Draw(sets[0]);
  const auto b = rx->Draw(sets[0]);
  EXPECT_TRUE(SameRows(a, b));  // a redraw gives the same values
  // The pause record and the two after it carry the values from before the pause.
  EXPECT_DOUBLE_EQ(a[2][2], 2.0);
  EXPECT_DOUBLE_EQ(a[3][2], 2.0);
  EXPECT_DOUBLE_EQ(a[4][2], 2.0);
  EXPECT_DOUBLE_EQ(a[5][2], 1.5);
  EXPECT_DOUBLE_EQ(a[4][1], a[1][1]);
  // The first record is never replaced; live calls between redraws change nothing.
  AmLine zero;
  zero.mA = 0;
  // This record has no current either, so it touches the live pause handling; the earlier data set
  // must still draw as before.
  rx->Evaluate(Line(zero, 122));  // a new data set (clock back)
  EXPECT_TRUE(SameRows(rx->Draw(sets[0]), a));
  ControlledFixture::PauseOff();
}

// --- Data sets -----------------------------------------------------------------------------

TEST_F(Decoded, DataSetsSplitAtClockAndCounterGaps) {
  Known(122);
  auto feed = [&](int s, int phase) {
    AmLine l;
    l.s = s;
    l.phase = phase;
    rx->Evaluate(Line(l, 122));
  };
  feed(1, 2);
  feed(2, 2);
  // These two lines leave no record but use up the counter, so the line at second 5 no longer
  // follows directly on the one at second 2.
  feed(3, 10);  // pause: shown, not recorded
  feed(4, 10);
  feed(5, 2);  // counter jump: a new data set
  feed(6, 2);
  AmLine back;
  back.h = 0;
  back.s = 1;
  rx->Evaluate(Line(back, 122));  // clock back: a new data set
  const auto sets = rx->DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].records.size(), 2u);
  EXPECT_EQ(sets[1].records.size(), 2u);
  EXPECT_EQ(sets[0].name, "Laden,Li37,Normal");
}

// Mixes four kinds of input: a cut line, a line with up to three changed bytes, a long run of one
// digit without separators, and a whole line. The fixed seed makes every run use the same bytes.
TEST_F(AkkumatikTest, CutGarbageAndOversizedInputStaysBounded) {
  Rig r(host, 122);
  r.OpenPort();
  host.Advance(10);
  std::mt19937 rng(7);
  const Bytes good = Line(AmLine{}, 122);
  size_t maxRest = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes chunk;
    switch (round % 4) {
      // The length is 0 to 83 of the 84 characters, so the chunk may be empty and is never the
      // whole line.
      case 0: chunk = good.substr(0, rng() % good.size()); break;
      case 1:
        chunk = good;
        for (int k = 0; k < 3; ++k) chunk[rng() % chunk.size()] = static_cast<char>(rng() & 0xFF);
        break;
      case 2: chunk = Bytes(200 + rng() % 5000, static_cast<char>('0' + rng() % 10)); break;
      default: chunk = good;
    }
    r.rx.Feed(chunk);
    maxRest = std::max(maxRest, r.rx.Rest().size());
  }
  // The largest rest seen after any feed, not just the last one, must keep to the limit.
  EXPECT_LE(maxRest, kMaxRestBuffer);
  // Damaged input may cost lines, but whatever reached the recording must still parse as a whole
  // line.
  for (const Bytes& t : r.rx.Records(0)) EXPECT_TRUE(TQXAkkumatik::ParseLine(TQXRecordView(t).Telegram(), 122).Valid);
}

}  // namespace
