// ChargeManager 2020 (type code 42): checks, ten channels, status texts, data-set split by
// state, counter and the wall-clock gap, the values each state records, redraw stability, bad
// telegrams, factory and INI file.
#include "ChargeManager_2020.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "ReportingDevices.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

#include <algorithm>

namespace {

// Field values of one test telegram. b18 and b22 are named after the byte's position counted from
// 1; together with the state they decide which values the fill path records.
struct CM20 {
  int output = 1, program = 7, state = 1;
  uint32_t charged = 0, discharged = 0;
  int volt = 0, ampere = 0, b18 = 0, b22 = 0;
};

// High byte first, position counted from 1: 4000 is 0x0FA0, so at position 12 b[11] becomes 0x0F
// and b[12] 0xA0. The caller must keep pos below the buffer length.
void Cm20PutWord(Bytes& b, int pos, int v) {
  b[static_cast<size_t>(pos - 1)] = static_cast<char>((v >> 8) & 0xFF);
  b[static_cast<size_t>(pos)] = static_cast<char>(v & 0xFF);
}
// 24 bits, highest byte first; larger values lose their upper bits. 12345 is 0x003039 and is
// stored as 00, 30, 39.
void Cm20PutTriple(Bytes& b, int pos, uint32_t v) {
  for (int i = 0; i < 3; ++i) b[static_cast<size_t>(pos - 1 + i)] = static_cast<char>((v >> (8 * (2 - i))) & 0xFF);
}

// The 22-byte telegram; positions as the charger counts them, from 1.
Bytes Cm20Telegram(const CM20& f) {
  // Bytes without a field stay 0, and the length of 22 is the one the validity check accepts. The
  // two capacities, voltage and current follow each other without a gap in bytes 6 to 15, so a
  // shifted position would overwrite its neighbour.
  Bytes b(22, '\0');
  b[0] = static_cast<char>(f.output);
  b[3] = static_cast<char>(f.program);
  b[4] = static_cast<char>(f.state);
  Cm20PutTriple(b, 6, f.charged);
  Cm20PutTriple(b, 9, f.discharged);
  Cm20PutWord(b, 12, f.volt);
  Cm20PutWord(b, 14, f.ampere);
  b[17] = static_cast<char>(f.b18);
  b[21] = static_cast<char>(f.b22);
  return b;
}

// The two capacities differ on purpose (123.45 and 678.90 mAh), so a result shows which counter
// was read.
CM20 Cm20At(int output, int state, int program = 7) {
  CM20 f;
  f.output = output;
  f.state = state;
  f.program = program;
  f.volt = 4000;
  f.ampere = 2000;
  f.charged = 12345;
  f.discharged = 67890;
  return f;
}

// The host clock counts in days, so one second is 1/86400. Waits in seconds are multiplied by this
// before they are added to host.now.
constexpr double kSecond = 1.0 / 86400.0;

// Puts a settable clock behind the driver, which the time gap check depends on. The host is
// withdrawn in TearDown before this object is destroyed; otherwise the global pointer would
// outlive the clock it points to.
struct CM2020Fixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    ReportingLogFixture::TearDown();
  }
};

}  // namespace

TEST_F(CM2020Fixture, ValidityAndTenChannels) {
  TQXChargeManager2020 driver;
  IQXTelegramDecoder& d = driver;
  // This is the highest channel index, not the number of channels: 9 stands for ten outputs.
  EXPECT_EQ(d.GetMaxKanal(), 9);
  EXPECT_EQ(d.DatenelementeAnzahl(0), 6);
  EXPECT_TRUE(sink->Contains("DatenelementeAnzahl : 5 + 1 (ChrgMngr 2020)"));
  // Outputs 0, 11 and 12 are refused and fall back to channel 0; output 10 gives channel 9, which
  // the log counts as 10.
  for (int output = 0; output <= 12; ++output) {
    const Bytes t = Cm20Telegram(Cm20At(output, 1));
    const bool valid = output >= 1 && output <= 10;
    EXPECT_EQ(d.DatenGueltig(t), valid) << output;
    EXPECT_EQ(d.GetDatenKanal(t), valid && output > 1 ? output - 1 : 0) << output;
  }
  const Bytes good = Cm20Telegram(Cm20At(10, 1));
  EXPECT_FALSE(d.DatenGueltig(good.substr(0, 21)));
  // Two complete telegrams glued together are refused as well, since 44 bytes is not the expected
  // length.
  EXPECT_FALSE(d.DatenGueltig(good + good));
  EXPECT_TRUE(sink->Contains("GetDatenKanal --> Kanal 10 (ChrgMngr 2020)"));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (ChrgMngr 2020)"));
}

TEST_F(CM2020Fixture, StatusTextsAndRecordedStates) {
  struct Case {
    int program, state;
    const char* text;
  };
  // Program and state are translated separately, so one can be unknown while the other is still
  // named. 0x1B keeps 11 in its low four bits and therefore reads as ALV.
  const std::vector<Case> cases = {{7, 0, "CHA - Idle"},          {8, 2, "DIS - Entladen"},
                                   {9, 4, "CHK - Entladen"},      {10, 3, "CYC - Laden"},
                                   {11, 7, "ALV - Erhaltungsladung"}, {0x1B, 5, "ALV - Laden"},
                                   {12, 8, "UNKNOWN - Fertig"},   {7, 9, "CHA - UNKNOWN"}};
  TQXChargeManager2020 driver;
  IQXTelegramDecoder& d = driver;
  for (const auto& c : cases) {
    std::string name;
    d.DatensatzName(Cm20Telegram(Cm20At(1, c.state, c.program)), name);
    EXPECT_EQ(name, c.text);
  }
  // Trickle charge, state 7, is recorded here, unlike in the 2010 model; idle (0) and ready (8)
  // are not.
  for (int state = 0; state <= 9; ++state)
    EXPECT_EQ(d.IsLogData(Cm20Telegram(Cm20At(3, state))), state >= 1 && state <= 7) << state;
  EXPECT_TRUE(sink->Contains("DatensatzName --> CHK - Entladen (ChrgMngr 2020)"));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (ChrgMngr 2020)"));
}

TEST_F(CM2020Fixture, DatensatzAenderungByStateCounterMarkerAndTimeGap) {
  struct Step {
    int output, state;
    uint32_t counter, marker;
    double wait;  // seconds on the host clock before the record is judged
    bool first, expected;
    const char* what;
  };
  // Each row is judged against the last record of the same output, so the order matters. A counter
  // step of 2 (2 to 4) is tolerated, 3 (5 to 8) is not. A pause of 15.9 s keeps the data set and
  // 16.5 s ends it. Output 5 starts with a stored state of 0, so its first record splits even
  // without the first flag.
  const std::vector<Step> steps = {
      {1, 1, 1, 0, 0, true, true, "first record"},
      {1, 1, 2, 0, 1, false, false, "next second"},
      {1, 1, 4, 0, 15.9, false, false, "counter +2, 15.9 s later (15 whole seconds)"},
      {1, 1, 5, 0, 16.5, false, true, "16.5 s gap"},
      {1, 1, 8, 0, 1, false, true, "counter +3"},
      {1, 1, 7, 0, 1, false, true, "counter back"},
      {1, 1, 8, 8, 1, false, true, "marker bit value 8"},
      {1, 2, 9, 0, 1, false, true, "state change"},
      {5, 2, 1, 0, 1, false, true, "output 5: its state was 0"},
      {5, 2, 2, 0, 1, false, false, "output 5 goes on"},
      {1, 2, 10, 0, 1, false, false, "output 1 goes on after output 5"},
  };
  TQXChargeManager2020 d;
  for (const auto& s : steps) {
    // The clock has to move before the call, because the driver compares the time of judging with
    // that of the previous record. Waits add up: output 1 pauses 3 s in total while output 5 has
    // its two turns.
    host.now += s.wait * kSecond;
    CM20 f = Cm20At(s.output, s.state);
    // The marker goes in before the counter, the reverse of their order in Step.
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(Cm20Telegram(f), s.marker, s.counter), s.first), s.expected)
        << s.what;
  }
  EXPECT_EQ(d.LastState[0], 2);
  EXPECT_EQ(d.Split[0].LastCounter, 10);
  EXPECT_EQ(d.Split[4].LastCounter, 2);
  // The last step belonged to output 1, so its judging time is the current clock.
  EXPECT_DOUBLE_EQ(d.LastJudgeTime[0], host.now);
  EXPECT_TRUE(sink->Contains("Stati : 2"));
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz Kanal 5 (ChrgMngr 2020)"));

  // An output byte outside 1..10 only answers the first flag and changes nothing.
  EXPECT_FALSE(d.DatensatzAenderung(MakeStoredRecord(Cm20Telegram(Cm20At(11, 3)), 0, 99), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(Cm20Telegram(Cm20At(0, 3)), 0, 99), true));
  // Both records above carry counter 99; it would appear here if outputs 11 or 0 were treated as
  // output 1, as the 2010 driver does with bytes outside its range.
  EXPECT_EQ(d.Split[0].LastCounter, 10);
}

TEST_F(CM2020Fixture, LivePathFillsTheDisplaysOfTheShownOutput) {
  TQXChargeManager2020 driver;
  IQXTelegramDecoder& d = driver;
  CM20 f = Cm20At(2, 4, 9);
  f.volt = 11234;
  f.ampere = 1500;
  f.discharged = 123456;
  LiveDisplays live;
  TQXValues values{};
  // Channel 0 is on show at this point, so a telegram of output 2 must not change the displays,
  // which the unchanged revision proves.
  d.KonvertierenGeratedaten(true, false, Cm20Telegram(f), -1, 5, 500, live, values);
  EXPECT_EQ(live.Revision, 0u);  // output 2 is not shown
  ActiveSession().State().ShownChannel = 1;
  d.KonvertierenGeratedaten(true, false, Cm20Telegram(f), -1, 5, 500, live, values);
  // The digits are rounded to two decimals while the gauge keeps 11.234. The current has no sign
  // on the digits, but the grid below marks the discharge with a minus.
  EXPECT_EQ(live.LCDText(1).Text, "11.23 V");
  EXPECT_EQ(live.LCDText(2).Text, "1.50 A");
  EXPECT_EQ(live.LCDText(3).Text, "1234.6 mAh");
  EXPECT_DOUBLE_EQ(live.Gauge(1).Value, 11.234);
  EXPECT_DOUBLE_EQ(live.Gauge(3).Value, 1234.56);
  const auto& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 6);
  // Counter 5 times 500 ms is 2.5 s and is shown unrounded, unlike the whole seconds of the 2010
  // driver. 11.234 V times 1.5 A gives 16.85 W.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Ladezeit", "2.5"}, {"Spannung", "11.23 V"},     {"Strom", "- 1.50 A"},
      {"Leistung", "16.85 W"}, {"Ladung", "1234.56 mAh"}, {"Status", "CHK - Entladen"}};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(g.Cell(0, r), rows[static_cast<size_t>(r)].first);
    EXPECT_EQ(g.Cell(1, r), rows[static_cast<size_t>(r)].second);
  }
  for (const auto& v : values) EXPECT_FALSE(v.Valid);
  EXPECT_EQ(live.FloatPanel.Text, "");
}

TEST_F(CM2020Fixture, FillPathRecordsOnlyTheValuesTheStateSelects) {
  // Present values by number (0 time .. 5 power); capacity by the state's counter.
  struct Case {
    int state, b18, b22;
    std::vector<int> present;
    double mah;
    const char* what;
  };
  const double charged = 123.45, discharged = 678.9;
  // When charging (1, 3, 7), byte 22 of 29 or 30 moves the voltage to value 2 and drops the power,
  // while 12 uses value 1 and keeps it. When discharging (2, 4, 6), byte 22 = 5 with byte 18 above
  // 0 selects value 2 with current and power; the other discharge rows leave both out. Idle and
  // ready keep time and capacity alone. State 7 follows the charging rule but reads the discharged
  // counter.
  const std::vector<Case> cases = {
      {1, 0, 30, {0, 2, 3, 4}, charged, "charging, byte 22 = 30: second voltage series"},
      {3, 0, 29, {0, 2, 3, 4}, charged, "charging, byte 22 = 29"},
      {1, 0, 12, {0, 1, 3, 4, 5}, charged, "charging, byte 22 = 12"},
      {7, 0, 12, {0, 1, 3, 4, 5}, discharged, "trickle: charging rule, discharged capacity"},
      {2, 0, 5, {0, 1, 4}, discharged, "discharging, byte 22 = 5, byte 18 = 0"},
      {4, 3, 5, {0, 2, 3, 4, 5}, discharged, "discharging, byte 22 = 5, byte 18 > 0"},
      {6, 3, 6, {0, 1, 4}, discharged, "discharging, byte 22 = 6"},
      {0, 9, 30, {0, 4}, discharged, "idle"},
      {8, 9, 30, {0, 4}, discharged, "ready"},
  };
  TQXChargeManager2020 driver;
  IQXTelegramDecoder& d = driver;
  LiveDisplays live;
  for (const auto& c : cases) {
    CM20 f = Cm20At(3, c.state);
    f.volt = 4100;
    f.ampere = 2500;
    f.b18 = c.b18;
    f.b22 = c.b22;
    TQXValues values{};
    // The array starts with valid entries of -1, so a value the driver merely skips would be
    // noticed: absent ones must come back invalid and 0.
    for (auto& v : values) {
      v.Valid = true;
      v.Value = -1;
    }
    d.KonvertierenGeratedaten(false, true, MakeStoredRecord(Cm20Telegram(f), 0, 9), 4, 9, 1500, live, values);
    // Values as they look when present. Time is 9 x 1500 ms = 13.5 s, and both voltage places hold
    // the same 4.1 V because one telegram word feeds either of them.
    const double full[6] = {13.5, 4.1, 4.1, 2.5, c.mah, 4.1 * 2.5};
    for (int n = 0; n < 6; ++n) {
      const bool present = std::find(c.present.begin(), c.present.end(), n) != c.present.end();
      const auto& v = values[static_cast<size_t>(n)];
      EXPECT_EQ(v.Valid, present) << c.what << ": value " << n;
      EXPECT_DOUBLE_EQ(v.Value, present ? full[n] : 0.0) << c.what << ": value " << n;
    }
  }
  EXPECT_EQ(live.FloatPanel.Text, "");  // no floating panel
  // The fill path must leave the live displays alone.
  EXPECT_EQ(live.Revision, 0u);
}

TEST_F(CM2020Fixture, LiveRunSplitsByGapButAReplayDoesNot) {
  TQXReceiveHarness rec(42);
  // Advances the clock first and then delivers one telegram. The counter is read before Receive
  // and already has the number the new record will get, so the fifth telegram carries 500
  // hundredths of a mAh.
  auto receive = [&](double wait, int output) {
    host.now += wait * kSecond;
    CM20 f = Cm20At(output, 1);
    // Byte 22 = 12 in a charging state selects the first voltage, which is why value 2 is missing
    // in the drawn rows.
    f.b22 = 12;
    f.charged = static_cast<uint32_t>(rec.Counter(output - 1) * 100);
    rec.Receive(Cm20Telegram(f));  // judged as it arrives
  };
  for (int i = 0; i < 3; ++i) receive(1, 7);
  receive(16.5, 7);  // the charger was silent for 16.5 s
  receive(1, 7);
  ASSERT_EQ(rec.Records(6).size(), 5u);
  // Counter and state run on without a break, so the pause on the clock is the sole reason for the
  // second data set.
  ASSERT_EQ(rec.DataSets(6).size(), 2u);
  EXPECT_EQ(rec.DataSets(6)[0].name, "CHA - Laden");
  EXPECT_EQ(rec.DataSets(6)[0].records.size(), 3u);

  // The same records replayed (judged at once) make one data set.
  rec.Reload();
  // On a replay the clock stands still between records, so the gap vanishes and the counters 1 to
  // 5 follow on without a split.
  ASSERT_EQ(rec.DataSets(6).size(), 1u);

  const auto first = rec.Draw(rec.DataSets(6)[0]);
  EXPECT_TRUE(SameRows(rec.Draw(rec.DataSets(6)[0]), first));
  ASSERT_EQ(first.size(), 5u);
  EXPECT_DOUBLE_EQ(first[4][0], 5.0);
  EXPECT_DOUBLE_EQ(first[4][4], 5.0);  // 500 hundredths of a mAh
  // A value the driver marks as absent reaches the drawn row as NaN, not as 0.
  EXPECT_TRUE(std::isnan(first[4][2]));
}

TEST_F(CM2020Fixture, CutShortOrGarbageTelegramsNeverCrash) {
  TQXChargeManager2020 driver;
  IQXTelegramDecoder& d = driver;
  // The highest valid output with state and program bytes at 0xFF, which match no known state or
  // program text.
  CM20 f = Cm20At(10, 0xFF, 0xFF);
  f.charged = 0xFFFFFF;
  f.volt = 0xFFFF;
  f.b22 = 30;
  FuzzDriver(d, {Cm20Telegram(Cm20At(1, 1)), Cm20Telegram(f), Cm20Telegram(Cm20At(5, 2, 8))}, 4000, 2020);
}

TEST(CM2020Registration, FactoryAndDeviceFile) {
  RegisterReportingDevices();
  ActiveSession().CreateDevice(42, DeviceTypeToName(42));
  // The cast gives null for any other class, so this checks that code 42 leads to this driver.
  ASSERT_NE(dynamic_cast<TQXChargeManager2020*>(ActiveSession().Device()), nullptr);
  EXPECT_EQ(ActiveSession().Device()->GetMaxKanal(), 9);
  ActiveSession().FreeDevice();

  const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(42) + ".ini";
  TMemIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(path)) << path;
  // Must equal the length Cm20Telegram builds, since the driver refuses other lengths.
  EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), 22);
  EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "ClusterErweiterung", -1), 0);
  for (int ch = 1; ch <= 10; ++ch) {
    const std::string sec = Format("Anzeige Einstellungen Kanal %.2d", {ch});
    EXPECT_EQ(ini.ReadString(sec, "Einheit1", ""), "V");
    // Entries 1 and 2 are both volts because the state and byte 22 choose between two voltage
    // series. Time is not listed in the file, so its five entries match values 1 to 5 and entry 6
    // must be empty.
    EXPECT_EQ(ini.ReadString(sec, "Einheit2", ""), "V");
    EXPECT_EQ(ini.ReadString(sec, "Einheit3", ""), "A");
    EXPECT_EQ(ini.ReadString(sec, "Einheit4", ""), "mAh");
    EXPECT_EQ(ini.ReadString(sec, "Einheit5", ""), "W");
    EXPECT_TRUE(ini.ReadString(sec, "Messgröße6", "").empty());
  }
}
