// ChargeManager 2010 (type code 41): checks, channels, states, data-set split by state, timer
// and counter, decoding on both paths, redraw stability, bad telegrams, factory and INI file.
#include "ChargeManager_2010.h"
#include "DeviceUtils.h"
#include "IniFile.h"
#include "ReportingDevices.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

namespace {

// Field values of one test telegram. b5, b6 and b7 are named after the byte's position counted
// from 1, so b5 lands in b[4]. The defaults describe output 1 in state 5 with a timer key of 61.
struct CM10 {
  int output = 1, state = 5, b5 = 61, b6 = 0, b7 = 1;
  int voltLow = 0, ampere = 0, volt = 0;
  uint32_t charged = 0, discharged = 0;
  int ri = 0;
};

// Writes the high byte first, at a position counted from 1: 12000 is 0x2EE0, so at position 16
// b[15] becomes 0x2E and b[16] 0xE0. There is no bounds check; the last position that fits in 34
// bytes is 33.
void PutWord(Bytes& b, int pos, int v) {
  b[static_cast<size_t>(pos - 1)] = static_cast<char>((v >> 8) & 0xFF);
  b[static_cast<size_t>(pos)] = static_cast<char>(v & 0xFF);
}
// Three bytes, highest first; bits above the 24th are dropped. 123456 is 0x01E240 and goes out as
// 01, E2, 40.
void PutTriple(Bytes& b, int pos, uint32_t v) {
  for (int i = 0; i < 3; ++i) b[static_cast<size_t>(pos - 1 + i)] = static_cast<char>((v >> (8 * (2 - i))) & 0xFF);
}

// The 34-byte telegram; positions as the charger counts them, from 1.
Bytes Telegram(const CM10& f) {
  // Zero filling matters: bytes that no field covers must read as 0, and the length must stay 34
  // because the validity check refuses 33 and 35.
  Bytes b(34, '\0');
  b[0] = static_cast<char>(f.output);
  b[2] = static_cast<char>(f.state);
  b[4] = static_cast<char>(f.b5);
  b[5] = static_cast<char>(f.b6);
  b[6] = static_cast<char>(f.b7);
  // This voltage is used when the main one at position 16 is below 500 mV.
  PutWord(b, 9, f.voltLow);
  PutWord(b, 14, f.ampere);
  PutWord(b, 16, f.volt);
  PutTriple(b, 18, f.charged);
  PutTriple(b, 21, f.discharged);
  PutWord(b, 33, f.ri);
  return b;
}

// Mind the parameter order: b7 comes before b5 and b6, so At(1, 6, 0, 61, 0) means b7 = 0, b5 =
// 61, b6 = 0. Voltage and current are fixed at 12 V and 1.5 A, which the energy check of the
// recording test relies on (18 W).
CM10 At(int output, int state, int b7 = 1, int b5 = 61, int b6 = 0) {
  CM10 f;
  f.output = output;
  f.state = state;
  f.b5 = b5;
  f.b6 = b6;
  f.b7 = b7;
  f.volt = 12000;
  f.ampere = 1500;
  return f;
}

using CM2010Fixture = ReportingLogFixture;

}  // namespace

TEST_F(CM2010Fixture, ValidityAndChannelFromTheOutputByte) {
  TQXChargeManager2010 driver;
  IQXTelegramDecoder& d = driver;
  EXPECT_EQ(d.GetMaxKanal(), 3);
  // The range runs past both ends of 1..4. Channels count from 0, so output 4 gives channel 3,
  // while an invalid output falls back to channel 0 and cannot be told from output 1 by the
  // channel alone.
  for (int output = 0; output <= 6; ++output) {
    const Bytes t = Telegram(At(output, 5));
    const bool valid = output >= 1 && output <= 4;
    EXPECT_EQ(d.DatenGueltig(t), valid) << output;
    EXPECT_EQ(d.GetDatenKanal(t), valid && output > 1 ? output - 1 : 0) << output;
  }
  const Bytes good = Telegram(At(2, 5));
  // One byte short, one byte long and empty: the length has to match exactly, even though the
  // output byte of the first two is fine.
  EXPECT_FALSE(d.DatenGueltig(good.substr(0, 33)));
  EXPECT_FALSE(d.DatenGueltig(good + '\0'));
  EXPECT_FALSE(d.DatenGueltig(Bytes()));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (ChrgMngr 2010)"));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (ChrgMngr 2010)"));
  // The log text counts channels from 1; this entry comes from the loop's pass with output 4,
  // which returned 3.
  EXPECT_TRUE(sink->Contains("GetDatenKanal --> Kanal 4 (ChrgMngr 2010)"));
}

TEST_F(CM2010Fixture, StatesRecordedNamedAndSigned) {
  TQXChargeManager2010 driver;
  IQXTelegramDecoder& d = driver;
  // States 1 to 6 are recorded, 7 and 8 have a name but are not recorded, and any other number
  // ends up in the text for an unknown mode.
  const std::vector<std::pair<int, std::string>> texts = {
      {1, "ALV: Laden"},    {2, "ALV: Entladen"}, {3, "CYC: Laden"},
      {4, "CHK: Entladen"}, {5, "CHA: Laden"},    {6, "DIS: Entladen"},
      {7, "Erhaltungsladung (Trickle)"},         {8, "RDY Fertig!"},
      {0, "UNBEKANNTER MODUS: 0"},               {12, "UNBEKANNTER MODUS: 12"}};
  for (const auto& [state, text] : texts) {
    const Bytes t = Telegram(At(1, state));
    EXPECT_EQ(d.IsLogData(t), state >= 1 && state <= 6) << state;
    std::string name;
    d.DatensatzName(t, name);
    EXPECT_EQ(name, text);
  }
  // The high four bits of byte 3 are not part of the state.
  EXPECT_TRUE(d.IsLogData(Telegram(At(1, 0x75))));
  std::string name;
  d.DatensatzName(Telegram(At(1, 0x75)), name);
  EXPECT_EQ(name, "CHA: Laden");
  // 0xF8 holds state 8 in its low four bits, which is the ready state and therefore not recorded.
  EXPECT_FALSE(d.IsLogData(Telegram(At(1, 0xF8))));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (ChrgMngr 2010)"));
  EXPECT_TRUE(sink->Contains("DatensatzName --> CHA: Laden (ChrgMngr 2010)"));
}

TEST_F(CM2010Fixture, TimeKeyOfTheTimerBytes) {
  // The expected sums fit |61 - b5| + 61 * b7 + 3660 * b6. With b5 = 50, b6 = 1 and b7 = 2 that is
  // 11 + 122 + 3660; with b5 = 70 the distance counts upwards again and gives 9.
  EXPECT_EQ(TQXChargeManager2010::TimeKey(Telegram(At(1, 5, 0, 61, 0))), 0);
  EXPECT_EQ(TQXChargeManager2010::TimeKey(Telegram(At(1, 5, 2, 50, 1))), 11 + 122 + 3660);
  EXPECT_EQ(TQXChargeManager2010::TimeKey(Telegram(At(1, 5, 0, 70, 0))), 9);
  EXPECT_EQ(TQXChargeManager2010::TimeKey(Bytes("\x01", 1)), 61);  // cut short: missing bytes read 0
}

TEST_F(CM2010Fixture, DatensatzAenderungByStateTimerAndCounter) {
  struct Step {
    CM10 f;
    uint32_t counter, marker;
    bool first, expected;
    const char* what;
  };
  // The steps build on each other, since each is judged against what the previous ones left in the
  // driver; inserting or moving one changes later results. In state 5 a key step of 8 (b5 61 to
  // 69) keeps the data set and 9 (69 to 78) splits it. In state 6 the jump from 63 to 183 is
  // tolerated, but a fall to 0 starts a new one. Output 1 tolerates a counter step of 2, output 2
  // does not.
  const std::vector<Step> steps = {
      {At(1, 5, 1, 61), 1, 0, true, true, "first record"},
      {At(1, 5, 1, 62), 2, 0, false, false, "same state, timer key 1 apart"},
      {At(1, 6, 1, 63), 3, 0, false, true, "state change"},
      {At(1, 6, 3), 4, 0, false, false, "discharge state: a timer jump keeps the data set"},
      {At(1, 6, 3, 61, 0), 5, 0, false, false, "timer unchanged"},
      {At(1, 6, 0, 61, 0), 6, 0, false, true, "timer restarted (b5 61, b6 b7 0)"},
      {At(1, 5, 0, 61, 0), 7, 0, false, true, "state change again"},
      {At(1, 5, 0, 69, 0), 8, 0, false, false, "key 8 apart in state 5"},
      {At(1, 5, 0, 78, 0), 9, 0, false, true, "key 9 apart in state 5"},
      {At(1, 5, 0, 78, 0), 11, 0, false, false, "counter +2 on output 1"},
      {At(1, 5, 0, 78, 0), 14, 0, false, true, "counter +3 on output 1"},
      {At(1, 5, 0, 78, 0), 13, 0, false, true, "counter back"},
      {At(1, 5, 0, 78, 0), 14, 8, false, true, "marker bit value 8"},
      {At(2, 3, 5), 1, 0, false, true, "output 2: state differs from its last (0)"},
      {At(2, 3, 5), 2, 0, false, false, "output 2: counter +1"},
      {At(2, 3, 5), 4, 0, false, true, "output 2: counter +2"},
      {At(1, 5, 0, 78, 0), 15, 0, false, false, "output 1 untouched by output 2"},
  };
  TQXChargeManager2010 d;
  // Step lists the counter before the marker, but MakeStoredRecord takes the marker first.
  for (const auto& s : steps)
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(Telegram(s.f), s.marker, s.counter), s.first), s.expected)
        << s.what;
  EXPECT_EQ(d.LastState[0], 5);
  EXPECT_EQ(d.LastState[1], 3);
  // b5 = 78 with b6 and b7 at 0 gives |61 - 78| = 17. The arrays are indexed by output minus 1, so
  // the steps of output 2 have not touched this entry.
  EXPECT_EQ(d.LastTimeKey[0], 17);
  EXPECT_EQ(d.Split[0].LastCounter, 15);
  EXPECT_EQ(d.Split[1].LastCounter, 4);
  EXPECT_TRUE(sink->Contains("Stati : 5"));
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz Kanal 2 (ChrgMngr 2010)"));

  // An output byte outside 1..4 is judged as output 1; a bare telegram reads as counter 1.
  TQXChargeManager2010 e;
  e.DatensatzAenderung(Telegram(At(9, 6)), true);
  EXPECT_EQ(e.LastState[0], 6);
  EXPECT_EQ(e.Split[0].LastCounter, 1);
}

TEST_F(CM2010Fixture, LivePathFillsTheDisplaysOfTheShownOutput) {
  TQXChargeManager2010 driver;
  IQXTelegramDecoder& d = driver;
  // The high four bits are set on purpose: the status row must still read as state 5.
  CM10 f = At(1, 0x75);
  f.volt = 12346;
  f.ampere = 2000;
  f.charged = 123456;
  f.discharged = 999;
  f.ri = 1234;
  LiveDisplays live;
  TQXValues values{};
  // The first flag selects the live displays, the second the value array. Counter 7 times a step
  // of 1000 ms gives the 7 seconds of the first row.
  d.KonvertierenGeratedaten(true, false, Telegram(f), -1, 7, 1000, live, values);
  // The digits show three decimals and the grid two, so 12346 mV appears as 12.346 V here and as
  // 12.35 V below. The plus sign comes from the charging state.
  EXPECT_EQ(live.LCDText(1).Text, "12.346 V");
  EXPECT_EQ(live.LCDText(2).Text, "+2.000 A");
  EXPECT_EQ(live.LCDText(3).Text, "+1235 mAh");
  EXPECT_DOUBLE_EQ(live.Gauge(3).Value, 1234.56);
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 12.346 * 2.0);
  // Kept as a reference, because the checks for output 3 further down read the same grid after it
  // has been refilled.
  const auto& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 7);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Ladezeit", "7"},          {"Spannung", "12.35 V"},          {"Strom", " 2.00 A"},
      {"Leistung", "24.69 W"},    {"InnenWiderstand", "12.34 mOhm"}, {"Ladung", "1234.56 mAh"},
      {"Status", "CHA: Laden"}};
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(g.Cell(0, r), rows[static_cast<size_t>(r)].first);
    EXPECT_EQ(g.Cell(1, r), rows[static_cast<size_t>(r)].second);
  }
  // With the fill flag off the value array must stay untouched.
  for (const auto& v : values) EXPECT_FALSE(v.Valid);

  // Output 3 while output 1 is shown changes nothing; shown, it uses the discharged capacity.
  CM10 o3 = At(3, 6);
  o3.discharged = 123456;
  // The charged counter is made tiny so that picking the wrong one would show 0.05 mAh instead of
  // 1234.56.
  o3.charged = 5;
  const unsigned revision = live.Revision;
  d.KonvertierenGeratedaten(true, false, Telegram(o3), -1, 7, 1000, live, values);
  EXPECT_EQ(live.Revision, revision);
  // ShownChannel counts from 0, so 2 stands for output 3.
  ActiveSession().State().ShownChannel = 2;
  d.KonvertierenGeratedaten(true, false, Telegram(o3), -1, 7, 1000, live, values);
  EXPECT_EQ(live.LCDText(3).Text, "-1235 mAh");
  EXPECT_EQ(g.Cell(1, 5), "1234.56 mAh");
  EXPECT_EQ(g.Cell(1, 6), "DIS: Entladen");
}

TEST_F(CM2010Fixture, FillPathVoltageFallbackTimeRoundingAndEnergy) {
  TQXChargeManager2010 driver;
  IQXTelegramDecoder& d = driver;
  CM10 f = At(2, 6);
  f.volt = 400;  // below 0.5 V: the second voltage word counts
  f.voltLow = 12600;
  f.ampere = 1000;
  f.discharged = 50000;
  f.ri = 2550;
  LiveDisplays live;
  TQXValues values{};
  const Bytes rec = MakeStoredRecord(Telegram(f), 0, 7);
  d.KonvertierenGeratedaten(false, true, rec, 0, 7, 1000, live, values);
  // Order: time, voltage, current, capacity, power, energy, resistance. 12.6 V at 1 A is 12.6 W,
  // and one step of a second adds 12.6 / 3600 Wh.
  const double expected[7] = {7, 12.6, 1.0, 500, 12.6, 12.6 / 3600, 25.5};
  for (int i = 0; i < 7; ++i) {
    EXPECT_DOUBLE_EQ(values[static_cast<size_t>(i)].Value, expected[i]) << i;
    EXPECT_TRUE(values[static_cast<size_t>(i)].Valid);
  }
  // The panel carries the minus sign of the discharge state, whereas current and capacity in the
  // value array stay positive.
  EXPECT_EQ(live.FloatPanel.Text, "12.600 V\r\n-1.000 A\r\n-500 mAh");
  // Record index 1 is the second of the data set, so its energy covers two seconds.
  d.KonvertierenGeratedaten(false, true, rec, 1, 7, 1000, live, values);
  EXPECT_DOUBLE_EQ(values[5].Value, 2 * 12.6 / 3600);

  // Time: whole seconds, halves to the even neighbour.
  struct Case {
    int32_t step;
    uint32_t counter;
    double seconds;
  };
  // 500 ms x 5 is 2.5 s and becomes 2, 500 ms x 7 is 3.5 s and becomes 4; 250 ms x 3 is 0.75 s and
  // becomes 1.
  for (const Case c : {Case{1000, 7, 7}, Case{500, 5, 2}, Case{500, 7, 4}, Case{1500, 1, 2}, Case{250, 3, 1}}) {
    d.KonvertierenGeratedaten(false, true, rec, 0, c.counter, c.step, live, values);
    EXPECT_DOUBLE_EQ(values[0].Value, c.seconds) << c.step << " x " << c.counter;
  }
  // At 0.5 V and above the main voltage word counts.
  f.volt = 500;
  d.KonvertierenGeratedaten(false, true, Telegram(f), 0, 1, 1000, live, values);
  // voltLow still holds 12600, so taking the wrong word would give 12.6 here.
  EXPECT_DOUBLE_EQ(values[1].Value, 0.5);
}

TEST_F(CM2010Fixture, FourOutputsAreRecordedSplitNamedAndRedrawnAlike) {
  TQXReceiveHarness rec(41);
  // Two outputs take turns, so split state and counters must be kept per output; shared ones would
  // break the data sets apart. b5 rises by 1 per telegram, which moves the timer key by 1.
  for (int i = 0; i < 5; ++i) {
    CM10 a = At(1, 5, 1, 62 + i);
    a.volt = 12000 + i;
    a.charged = 100u * static_cast<uint32_t>(i);
    rec.Receive(Telegram(a));
    CM10 b = At(4, 2, 1, 62 + i);
    b.volt = 11000 - i;
    b.discharged = 50u * static_cast<uint32_t>(i);
    rec.Receive(Telegram(b));
  }
  rec.Receive(Telegram(At(1, 8)));  // ready: shown, not recorded
  // b7 of 10, 11, 12 moves the timer key by 61 each time, which a discharge state tolerates, so
  // the three records stay in one data set.
  for (int i = 0; i < 3; ++i) rec.Receive(Telegram(At(1, 6, 10 + i)));
  EXPECT_FALSE(rec.Receive(Telegram(At(1, 6)).substr(0, 20)));
  // Five charging and three discharging records; the ready telegram and the one cut to 20 bytes
  // add none.
  ASSERT_EQ(rec.Records(0).size(), 8u);
  ASSERT_EQ(rec.Records(3).size(), 5u);

  ASSERT_EQ(rec.DataSets(0).size(), 2u);
  EXPECT_EQ(rec.DataSets(0)[0].name, "CHA: Laden");
  EXPECT_EQ(rec.DataSets(0)[0].records.size(), 5u);
  EXPECT_EQ(rec.DataSets(0)[1].name, "DIS: Entladen");
  ASSERT_EQ(rec.DataSets(3).size(), 1u);
  EXPECT_EQ(rec.DataSets(3)[0].name, "ALV: Entladen");

  // Another output is drawn between two draws of the same data set, so anything carried over from
  // one redraw to the next would show up as a difference.
  const auto first = rec.Draw(rec.DataSets(0)[0]);
  rec.Draw(rec.DataSets(3)[0]);
  EXPECT_TRUE(SameRows(rec.Draw(rec.DataSets(0)[0]), first));
  ASSERT_EQ(first.size(), 5u);
  EXPECT_DOUBLE_EQ(first[4][3], 4.0);  // 400 hundredths of a mAh
  EXPECT_DOUBLE_EQ(first[4][0], 5.0);  // counter 5 of output 1
  // Third record of the second data set: 3 s at 18 W is 0.015 Wh. The sum has to begin anew with
  // the data set and not go on from the five charging records.
  EXPECT_NEAR(rec.Draw(rec.DataSets(0)[1])[2][5], 3 * 12.0 * 1.5 / 3600, 1e-12);
}

TEST_F(CM2010Fixture, CutShortOrGarbageTelegramsNeverCrash) {
  TQXChargeManager2010 driver;
  IQXTelegramDecoder& d = driver;
  // Start telegrams with fields at their largest values, so that the changed copies also begin
  // from the edges of the ranges.
  CM10 f = At(4, 0xF3);
  f.charged = 0xFFFFFF;
  f.ri = 0xFFFF;
  FuzzDriver(d, {Telegram(At(1, 5)), Telegram(f), Telegram(At(2, 7, 255, 255, 255))}, 4000, 4110);
}

TEST(CM2010Registration, FactoryAndDeviceFile) {
  RegisterReportingDevices();
  // The device types have to be registered before the factory is asked for code 41; the cast then
  // proves which class it built.
  ActiveSession().CreateDevice(41, DeviceTypeToName(41));
  ASSERT_NE(dynamic_cast<TQXChargeManager2010*>(ActiveSession().Device()), nullptr);
  EXPECT_EQ(ActiveSession().Device()->DatenelementeAnzahl(3), 7);
  ActiveSession().FreeDevice();

  const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(41) + ".ini";
  TMemIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(path)) << path;
  EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), 34);
  // The default -1 differs from the expected 0, so a missing key fails the test instead of passing
  // by chance.
  EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "ClusterErweiterung", -1), 0);
  for (int ch = 1; ch <= 4; ++ch) {
    const std::string sec = Format("Anzeige Einstellungen Kanal %.2d", {ch});
    // The numbering in the file leaves out the time: entry 1 is values[1], the voltage, and entry
    // 6 is values[6], the resistance. Seven elements including time therefore mean that entry 7
    // must be empty.
    EXPECT_EQ(ini.ReadString(sec, "Messgröße1", ""), "Spannung");
    EXPECT_EQ(ini.ReadString(sec, "Einheit5", ""), "Wh");
    EXPECT_EQ(ini.ReadString(sec, "Einheit6", ""), "mOhm");
    EXPECT_TRUE(ini.ReadString(sec, "Messgröße7", "").empty());
  }
  EXPECT_FALSE(ini.SectionExists("Anzeige Einstellungen Kanal 05"));
}
