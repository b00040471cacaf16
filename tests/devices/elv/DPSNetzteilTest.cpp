// DPS supplies: the status frames cut from the stream, their numbers, recording by the toolbox's
// filter timer, data sets, and the step sequences and calibration against a scripted supply.
#include "../controlled/FakeClockFixture.h"
#include "DPSNetzteil.h"
#include "DPS_Protocol.h"
#include "DpsSteps.h"
#include "FakeSerialPeer.h"
#include "GlobalUtils.h"
#include "IniFile.h"
#include "RecordTrailer.h"
#include "RecordView.h"
#include "Session.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace {

// A status frame: voltage cV, current mA, power digits, limits, flags.
Bytes Status(int cv, int ma, uint8_t p1, uint8_t p2, int limCv, int limMa, uint8_t lp1, uint8_t lp2, uint8_t flags) {
  Bytes b("\xEB\x90", 2);
  for (int w : {cv, ma}) {
    b += static_cast<char>(w >> 8);
    b += static_cast<char>(w & 0xFF);
  }
  b += static_cast<char>(p1);
  b += static_cast<char>(p2);
  for (int w : {limCv, limMa}) {
    b += static_cast<char>(w >> 8);
    b += static_cast<char>(w & 0xFF);
  }
  b += static_cast<char>(lp1);
  b += static_cast<char>(lp2);
  b += static_cast<char>(flags);
  b += '\x00';
  return b;
}
Bytes On(int cv) { return Status(cv, 1000, 0x12, 0x34, 2100, 2000, 0x21, 0x00, 0x06); }
Bytes Off(int cv) { return Status(cv, 0, 0, 0, 2100, 2000, 0x21, 0x00, 0x72); }

std::vector<std::string> DpsHexList(const std::vector<Bytes>& v, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t i = from; i < v.size(); ++i) out.push_back(StrToHex(v[i]));
  return out;
}

}  // namespace

TEST(DPSFrames, StatusFramesAreWholeWithTheir16thByte) {
  const Bytes a = On(1200), b = Off(500);
  struct Case {
    std::string name;
    std::vector<Bytes> chunks;
    std::vector<Bytes> frames;  // after the last chunk
    size_t rest;
  } cases[] = {
      {"whole", {a}, {a}, 0},
      {"not waiting for the next mark", {a.substr(0, 10), a.substr(10)}, {a}, 0},
      {"two in one chunk", {a + b}, {a, b}, 0},
      {"garbage before the mark", {"xyz" + a}, {a}, 0},
      {"cut short by the next mark", {a.substr(0, 9) + b}, {b}, 0},
      {"mark split between chunks", {a + "\xEB", b.substr(1)}, {a, b}, 0},
      {"waits for more", {a.substr(0, 15)}, {}, 15},
      {"no mark at all", {"abcdef"}, {}, 0},
  };
  for (const auto& c : cases) {
    Bytes rest;
    std::vector<Bytes> frames;
    for (const Bytes& ch : c.chunks) TQXDPSNetzteil::CutStatusFrames(ch, rest, frames);
    EXPECT_EQ(DpsHexList(frames), DpsHexList(c.frames)) << c.name;
    EXPECT_EQ(rest.size(), c.rest) << c.name;
  }
}

TEST(DPSFrames, Numbers) {
  const TQXDpsStatus s = DecodeDpsStatus(Status(1234, 1500, 0x12, 0x34, 2000, 3000, 0x21, 0x05, 0x06));
  EXPECT_DOUBLE_EQ(s.Volt(), 12.34);
  EXPECT_DOUBLE_EQ(s.Ampere(), 1.5);
  EXPECT_DOUBLE_EQ(s.Watt(), 123.4);
  EXPECT_DOUBLE_EQ(s.WattLimit(), 210.5);
  // 06h: remote and output on; 10h, 20h, 40h clear: all three limits selected.
  EXPECT_TRUE(s.Remote());
  EXPECT_TRUE(s.OutputOn());
  EXPECT_FALSE(s.OverTemperature());
  EXPECT_TRUE(s.PowerLimited() && s.CurrentLimited() && s.VoltageLimited());
  EXPECT_FALSE(s.Fine());
  const TQXDpsStatus t = DecodeDpsStatus(Status(0, 0, 0, 0, 0, 0, 0, 0, 0xF8));
  EXPECT_TRUE(t.OverTemperature() && t.Fine());
  EXPECT_FALSE(t.PowerLimited() || t.CurrentLimited() || t.VoltageLimited() || t.Remote() || t.OutputOn());
  // Cut short: no read past the end.
  EXPECT_EQ(DecodeDpsStatus("\xEB\x90\x01").VoltCv, 0);
}

struct DpsSupply : FakeClockFixture {
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::unique_ptr<TQXDpsProtocol> tb;
  std::vector<Bytes> commands;
  std::string dir;
  int voltCv = 1200;  // what the supply reports
  bool outputOn = true;

  void SetUp() override {
    FakeClockFixture::SetUp();
    rx = std::make_unique<TQXReceiveHarness>(81);
    // The device file is a copy: calibration writes into it.
    dir = (std::filesystem::temp_directory_path() / ("qx_dps_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    const std::string ini = dir + "/DPS-4005.ini";
    std::filesystem::copy_file(rx->Device().IniFileName, ini, std::filesystem::copy_options::overwrite_existing);
    rx->Device().IniFileName = ini;
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      commands.push_back(w);
      // The supply follows the voltage steps.
      if (w.size() == 4 && static_cast<uint8_t>(w[2]) == 0xCC) voltCv -= static_cast<uint8_t>(w[3]);
      if (w.size() == 4 && static_cast<uint8_t>(w[2]) == 0x55) voltCv += static_cast<uint8_t>(w[3]);
      if (w == dps::Command(0xAA, 0x0C)) outputOn = !outputOn;
      return TFakeSerialPeer::Answers{};
    };
    peer->evaluate = [this](const Bytes& t) { return rx->Evaluate(t); };
    SetToolboxPort(peer.get());
    tb = std::make_unique<TQXDpsProtocol>(ActiveSession(), host);
    RegisterToolboxProtocol(81, tb.get());
  }
  void TearDown() override {
    UnregisterToolboxProtocol(81, tb.get());
    SetToolboxPort(nullptr);
    tb.reset();
    peer.reset();
    rx.reset();
    std::filesystem::remove_all(dir);
    FakeClockFixture::TearDown();
  }
  // The supply reports its state.
  void Report() {
    Bytes s = outputOn ? On(voltCv) : Off(voltCv);
    rx->Feed(s);
  }
};

TEST_F(DpsSupply, RecordsTheLastStatusEveryHalfSecondWhileTheOutputIsOn) {
  Report();
  EXPECT_TRUE(tb->FilterRunning());
  EXPECT_TRUE(rx->evaluated.empty());  // the framing records nothing itself
  host.Advance(500);
  ASSERT_EQ(rx->Records(0).size(), 1u);
  EXPECT_EQ(rx->Records(0)[0].substr(0, 17), On(1200) + Bytes(1, '\0'));
  // A silent supply: its last status is recorded on, one record per 500 ms.
  host.Advance(2000);
  ASSERT_EQ(rx->Records(0).size(), 5u);
  EXPECT_EQ(rx->Records(0)[4].substr(0, 17), On(1200) + Bytes(1, '\0'));
  Report();
  host.Advance(500);
  EXPECT_EQ(rx->Records(0).size(), 6u);
  EXPECT_EQ(rx->DataSets(0).size(), 1u);
  // Output off: the filter stops.
  outputOn = false;
  Report();
  EXPECT_FALSE(tb->FilterRunning());
  host.Advance(1000);
  EXPECT_EQ(rx->Records(0).size(), 6u);
  // The toolbox switches it on: the next record carries 80h and starts a data set.
  tb->AusgangAnAus();
  Report();
  host.Advance(500);
  const auto recs = rx->Records(0);
  ASSERT_EQ(recs.size(), 7u);
  EXPECT_EQ(static_cast<uint8_t>(recs[6][16]), 0x80);
  EXPECT_EQ(rx->DataSets(0).size(), 2u);
  // Switched on at the supply itself: no 80h, no new set.
  outputOn = false;
  Report();
  outputOn = true;
  Report();
  host.Advance(500);
  EXPECT_EQ(static_cast<uint8_t>(rx->Records(0).back()[16]), 0x00);
  EXPECT_EQ(rx->DataSets(0).size(), 2u);
}

// A supply that reports every 2 s: the time axis runs with the clock (counter x the device file's
// 500 ms), not four times too fast.
TEST_F(DpsSupply, ASlowSupplysTimeAxisRunsWithTheClock) {
  for (int second = 0; second < 10; second += 2) {
    voltCv = 1200 + second;
    Report();
    host.Advance(2000);
  }
  const auto sets = rx->DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  const int32_t step = rx->Device().TimeStep_ms;
  ASSERT_EQ(step, 500);
  const auto rows = rx->Draw(sets[0], step);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_DOUBLE_EQ(rows.back()[0] - rows.front()[0], 9.5);
  // Each report stays on the axis until the next: the voltage of second 4 is drawn from 4 s on.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_DOUBLE_EQ(rows[i][1], (1200 + 2 * static_cast<int>(i / 4)) / 100.0) << i;
}

TEST_F(DpsSupply, ShowsTheStatusAndTakesItsValues) {
  rx->Feed(Status(1234, 1500, 0x12, 0x34, 2000, 3000, 0x21, 0x05, 0x06));
  EXPECT_EQ(tb->Status().PowerDw, 1234);
  // All inputs were 0: they take the display's values.
  EXPECT_EQ(tb->Inputs().VoltLimitV, 20);
  EXPECT_EQ(tb->Inputs().AmpereLimitMa, 3000);
  EXPECT_EQ(tb->Inputs().WattLimitW, 210);
  EXPECT_EQ(tb->Inputs().VoltCv, 1234);
  // Frames of another length are ignored.
  tb->Decode_Status(Bytes("\xEB\x90\x00\x01", 4));
  EXPECT_EQ(tb->Status().VoltCv, 1234);
  // The port not active: nothing reaches the toolbox.
  rx->serial.active = false;
  rx->Feed(On(500));
  EXPECT_EQ(tb->Status().VoltCv, 1234);
}

TEST_F(DpsSupply, VoltageFollowsTheSteps) {
  Report();
  tb->Inputs().VoltCv = 500;
  ASSERT_TRUE(tb->SetSpannung());
  EXPECT_TRUE(tb->Busy());
  EXPECT_FALSE(tb->SetULimit());  // one sequence at a time
  host.Advance(300 * 20);
  EXPECT_FALSE(tb->Busy());
  EXPECT_EQ(DpsHexList(commands), (std::vector<std::string>{"EB90AA05", "EB90AA02", "EB90AA01", "EB90AA06", "EB90CCFF",
                                                     "EB90CCFF", "EB90CCBE", "EB90AA02"}));
  EXPECT_EQ(voltCv, 500);
  Report();
  EXPECT_EQ(tb->Status().VoltCv, 500);
  EXPECT_FALSE(tb->SetSpannung());  // nothing to change
}

TEST_F(DpsSupply, RecordedValuesAndDataSets) {
  Report();
  host.Advance(500);
  const auto recs = rx->Records(0);
  ASSERT_EQ(recs.size(), 1u);
  const auto rows = rx->Draw(rx->DataSets(0).at(0), 500);
  const double time = TQXRecordView(recs[0]).Counter() * 0.5;
  EXPECT_TRUE(SameRows(rows, {{time, 12.0, 1.0, 123.4, 21.0, 2.0, 210.0}}));
  rx->Live();
  EXPECT_EQ(rx->Live().LiveDatenGrid.Cell(1, 3), "123.40 W");
  EXPECT_EQ(rx->Live().LCDText(3).Text, "123 W");
  // Counter steps: 2 keeps the set, 3 starts one.
  auto& d = rx->Device();
  const Bytes t = recs[0].substr(0, 17);
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(t, 0, 10), true));
  EXPECT_FALSE(d.DatensatzAenderung(MakeStoredRecord(t, 0, 12), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(t, 0, 15), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(t, 0, 14), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(t, 8, 15), false));
  std::string name;
  d.DatensatzName(recs[0], name);
  EXPECT_EQ(name.rfind("DPS Log - ", 0), 0u);
}

TEST_F(DpsSupply, CalibrationWritesTheFactorToTheDeviceFile) {
  Report();
  tb->FormShow();
  EXPECT_DOUBLE_EQ(tb->Korrekturwert(), 1.0);
  // The supply ends 4 V short of 20 V: 20 / 16 = 1.25.
  peer->script = [this](const Bytes& w) {
    commands.push_back(w);
    return TFakeSerialPeer::Answers{};
  };
  ASSERT_TRUE(tb->Kalibrieren());
  host.Advance(7000);  // every command is out, the 2 s wait runs
  voltCv = 1600;
  Report();
  host.Advance(2500);
  EXPECT_FALSE(tb->Busy());
  EXPECT_EQ(StrToHex(commands.front()), "EB90AA0C");  // the output was on
  EXPECT_DOUBLE_EQ(tb->Korrekturwert(), 1.25);
  TMemIniFile file(rx->Device().IniFileName);
  EXPECT_DOUBLE_EQ(file.ReadFloat("Parameter", "Korrekturwert", 0), 1.25);
  // Read again with the window: the file's value.
  tb->ReadKorrekturwert();
  EXPECT_DOUBLE_EQ(tb->Korrekturwert(), 1.25);
}

TEST_F(DpsSupply, CalibrationRefusesWithoutRemoteOrAVoltage) {
  outputOn = false;
  rx->Feed(Status(1200, 0, 0, 0, 2100, 2000, 0, 0, 0x70));  // no remote control
  ASSERT_FALSE(tb->Kalibrieren());
  EXPECT_EQ(host.shown.back().text, "Remotebedienung einschalten !");
  EXPECT_TRUE(commands.empty());
  // Cancelled: nothing.
  host.answers.push_back(mrCancel);
  rx->Feed(Off(1200));
  EXPECT_FALSE(tb->Kalibrieren());
  EXPECT_TRUE(commands.empty());
  // The supply reports 0 V afterwards: the factor stays.
  peer->script = [this](const Bytes& w) {
    commands.push_back(w);
    return TFakeSerialPeer::Answers{};
  };
  ASSERT_TRUE(tb->Kalibrieren());
  host.Advance(7000);
  rx->Feed(Off(0));
  host.Advance(2500);
  EXPECT_DOUBLE_EQ(tb->Korrekturwert(), 1.0);
  EXPECT_EQ(host.shown.back().kind, TMsgKind::Warning);
}

TEST_F(DpsSupply, LimitsAndTheFactorFromTheFile) {
  // A broken factor in the file is clamped, a missing one is 1.0.
  TMemIniFile file(rx->Device().IniFileName);
  file.WriteString("Parameter", "Korrekturwert", "25");
  ASSERT_TRUE(file.SaveToFile(rx->Device().IniFileName));
  tb->Inputs() = TQXDpsInputs{90, 9000, 900, 9000};
  tb->FormShow();
  EXPECT_DOUBLE_EQ(tb->Korrekturwert(), 2.0);
  // The DPS-4005's limits.
  EXPECT_EQ(tb->Inputs().VoltLimitV, 40);
  EXPECT_EQ(tb->Inputs().AmpereLimitMa, 5000);
  EXPECT_EQ(tb->Inputs().WattLimitW, 200);
  EXPECT_EQ(tb->Inputs().VoltCv, 4000);
  // A power limit at a 0 V voltage limit sends nothing.
  rx->Feed(Status(0, 0, 0, 0, 0, 0, 0, 0, 0x72));
  EXPECT_FALSE(tb->SetPLimit());
  EXPECT_TRUE(commands.empty());
}

TEST_F(DpsSupply, BadBytesNeverCrashOrGrow) {
  std::mt19937 rng(5);
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk(rng() % 40, '\0');
    for (char& c : chunk) c = static_cast<char>(rng() % 6 == 0 ? 0xEB : rng() % 6 == 0 ? 0x90 : rng());
    rx->Feed(chunk);
    ASSERT_LT(rx->Rest().size(), 16u);
  }
  FuzzDriver(rx->Device(), {On(1200) + Bytes(1, '\0')}, 300, 7);
}
