// Test charger (type codes 31 and 138): line checks, channels, recording decisions, data-set
// split and names, live and fill decoding, redraw stability, bad lines, factory and INI files.
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "IniFile.h"
#include "ReportingDevices.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"
#include "Testformat_Charger.h"

#include <cstdio>

namespace {

// Builds charger lines as text and takes TQXTestCharger through the stages a line passes: format
// check, channel lookup, recording decision, data-set split, naming, and decoding for the live
// displays or the curve values. A line starts as LineFields, usually from L, and TestformatLine
// turns it into text; where marker and counter matter, MakeStoredRecord wraps it. The driver keeps
// time and counter per channel between calls, so the split and redraw tests depend on the order in
// which lines are handed over. The last test checks the factory and the INI files on disk instead.
struct LineFields {
  char channel = '1';
  int time = 0, mv = 0, ma = 0, mah = 0;
  char tempSign = ' ';
  int temp = 0;
  char mode = '0';
};

// A 44-character line: columns as the format fixes them, blanks between, CR LF at the end.
Bytes TestformatLine(const LineFields& f) {
  char buf[64];
  // Offsets that follow from this format: channel 0, time 2-7, voltage 9-13, current 15-19,
  // capacity 21-26, temperature sign 28, temperature 29-32, mode 37, CR 42, LF 43. The widths are
  // minimums: a voltage of 100000 would make the line longer than 44 characters and shift
  // everything behind it, so callers must stay within the columns.
  std::snprintf(buf, sizeof buf, "%c %06d %05d %05d %06d %c%04d    %c    \r\n", f.channel, f.time, f.mv, f.ma, f.mah,
                f.tempSign, f.temp, f.mode);
  return Bytes(buf);
}

// The temperature keeps its defaults, a blank sign and 0; a test that needs another sets it on the
// result.
LineFields L(char channel, int time, char mode = '0', int mv = 12000, int ma = 2000, int mah = 100) {
  LineFields f;
  f.channel = channel;
  f.time = time;
  f.mode = mode;
  f.mv = mv;
  f.ma = ma;
  f.mah = mah;
  return f;
}

using TestChargerFixture = ReportingLogFixture;

}  // namespace

TEST_F(TestChargerFixture, DatenGueltigWantsExactly44CharactersEndingInCrLf) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  const Bytes good = TestformatLine(L('1', 5));
  ASSERT_EQ(good.size(), 44u);
  EXPECT_TRUE(d.DatenGueltig(good));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (Test Charger)"));

  Bytes noLf = good;
  noLf[43] = ' ';
  Bytes lfCr = good;
  lfCr[42] = '\n';
  lfCr[43] = '\r';
  // The bad lines have 43, 45 or no characters, or the right length with a wrong ending. The last
  // one is 42 + 2 characters long, so only the missing CR can give it away.
  for (const Bytes& bad : {good.substr(0, 43), good + "\n", Bytes(), noLf, lfCr, good.substr(0, 42) + "\n\n"})
    EXPECT_FALSE(d.DatenGueltig(bad)) << StrToReadableAscii(bad);
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (Test Charger)"));
}

TEST_F(TestChargerFixture, ChannelFromTheFirstColumn) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  EXPECT_EQ(d.GetMaxKanal(), 2);
  EXPECT_EQ(d.GetDatenKanal(TestformatLine(L('1', 1))), 0);
  EXPECT_EQ(d.GetDatenKanal(TestformatLine(L('2', 1))), 1);
  EXPECT_EQ(d.GetDatenKanal(TestformatLine(L('3', 1))), 2);
  // An unknown digit and an empty line both give 0, the same answer as channel 1, so a result of 0
  // does not prove that the line belongs to channel 1.
  EXPECT_EQ(d.GetDatenKanal(TestformatLine(L('4', 1))), 0);
  EXPECT_EQ(d.GetDatenKanal(Bytes()), 0);
  for (const char* k : {"Kanal 1", "Kanal 2", "Kanal 3"})
    EXPECT_TRUE(sink->Contains(std::string("GetDatenKanal --> ") + k + " (Test Charger)")) << k;
}

TEST_F(TestChargerFixture, OnlyChargeAndDischargeLinesAreRecorded) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  const std::vector<std::pair<char, bool>> cases = {{'0', true}, {'1', true}, {'2', false}, {'9', false}, {'x', false}};
  for (const auto& [mode, expected] : cases) EXPECT_EQ(d.IsLogData(TestformatLine(L('1', 3, mode))), expected) << mode;
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden aufgezeichnet (Test Charger)"));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (Test Charger)"));

  // A line of the right shape whose number fields are no numbers is not recorded.
  Bytes garbled = TestformatLine(L('1', 3, '0'));
  // Offset 11 is the third of the five voltage digits. Length and line end stay intact, so the
  // format check still passes and the refusal has to come from reading the numbers.
  garbled[11] = 'X';  // inside the voltage field
  EXPECT_TRUE(d.DatenGueltig(garbled));
  EXPECT_FALSE(d.IsLogData(garbled));
}

// One driver gets a fixed sequence of records. Each verdict depends on the time and counter that
// the channel's previous record left behind, so inserting, removing or swapping a step changes
// what the following ones must expect.
TEST_F(TestChargerFixture, DatensatzAenderungByTimeValueMarkerAndCounter) {
  struct Step {
    char channel;
    int time;
    char mode;
    uint32_t counter, marker;
    bool first, expected;
    const char* what;
  };
  // The time step is measured from the last record, not from the highest time seen: after the step
  // back to 9, time 11 is 2 further on and splits. The counter may advance by 2 (6 to 8), while 3
  // (8 to 11) or a step back (11 to 10) splits. The marker 0x14000000 does not contain the bit
  // value 8 and so does not split. Channel 1 goes on from time 5 to 6 and counter 12 to 13 as if
  // the channel 2 record had not come between.
  const std::vector<Step> steps = {
      {'1', 10, '0', 1, 0, true, true, "first record"},
      {'1', 11, '0', 2, 0, false, false, "time +1, counter +1"},
      {'1', 11, '0', 3, 0, false, false, "time unchanged"},
      {'1', 9, '0', 4, 0, false, false, "a step back in time"},
      {'1', 11, '0', 5, 0, false, true, "time step of 2"},
      {'1', 0, '1', 6, 0, false, true, "time 0 while discharging"},
      {'1', 1, '0', 8, 0, false, false, "counter +2"},
      {'1', 2, '0', 11, 0, false, true, "counter +3"},
      {'1', 3, '0', 10, 0, false, true, "counter back"},
      {'1', 4, '0', 11, 8, false, true, "marker bit value 8"},
      {'1', 5, '0', 12, 0x14000000, false, false, "import marker"},
      {'2', 50, '0', 1, 0, false, true, "channel 2 starts behind channel 1"},
      {'1', 6, '0', 13, 0, false, false, "channel 1 untouched by channel 2"},
  };
  // Held as the concrete class because the checks below read its fields LastTimeValue and Split.
  TQXTestCharger d;
  for (const auto& s : steps) {
    const Bytes rec = MakeStoredRecord(TestformatLine(L(s.channel, s.time, s.mode)), s.marker, s.counter);
    EXPECT_EQ(d.DatensatzAenderung(rec, s.first), s.expected) << s.what;
  }
  EXPECT_EQ(d.LastTimeValue[0], 6);
  EXPECT_EQ(d.LastTimeValue[1], 50);
  EXPECT_EQ(d.Split[0].LastCounter, 13);
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz Kanal 1 (Test Charger)"));
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz Kanal 2 (Test Charger)"));

  // A bare line (no trailer) reads as counter 1; an unknown channel only answers the first flag.
  TQXTestCharger e;
  EXPECT_TRUE(e.DatensatzAenderung(TestformatLine(L('3', 4)), false));
  EXPECT_EQ(e.Split[2].LastCounter, 1);
  // Both bare lines read as counter 1, so a counter that stands still must not split; the time
  // step from 4 to 5 does not either.
  EXPECT_FALSE(e.DatensatzAenderung(TestformatLine(L('3', 5)), false));
  EXPECT_FALSE(e.DatensatzAenderung(TestformatLine(L('7', 0)), false));
  EXPECT_TRUE(e.DatensatzAenderung(TestformatLine(L('7', 0)), true));
}

TEST_F(TestChargerFixture, DatensatzNameByMode) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  // Mode 7 stands for the modes without a name: the mode character is appended to the text, so the
  // data-set name still tells which one it was.
  const std::vector<std::pair<char, std::string>> cases = {
      {'0', "Laden"}, {'1', "Entladen"}, {'2', "Pause"}, {'9', "Idle Mode"}, {'7', "UNBEKANNTER MODUS: 7"}};
  for (const auto& [mode, expected] : cases) {
    std::string name;
    d.DatensatzName(MakeStoredRecord(TestformatLine(L('2', 1, mode)), 0, 1), name);
    EXPECT_EQ(name, expected);
  }
  EXPECT_TRUE(sink->Contains("DatensatzName --> Entladen (Test Charger)"));
}

TEST_F(TestChargerFixture, LivePathFillsTheDisplaysOfTheShownChannelOnly) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  LineFields f = L('1', 123, '0', 12345, 2500, 1234);
  LiveDisplays live;
  TQXValues values{};
  // The first flag asks for the live displays, the second for the curve values. Only the displays
  // may change in this call.
  d.KonvertierenGeratedaten(true, false, TestformatLine(f), -1, 7, 1000, live, values);
  // Voltage and current come in thousandths: 12345 gives 12.345 V and 2500 gives 2.5 A. The power
  // is not in the line but calculated, 12.345 * 2.5 = 30.8625 W. The LCD keeps three decimals for
  // the current, the grid shows +2.5 A, and the charge has a sign on the LCD but none in the grid.
  EXPECT_EQ(live.LCDText(1).Text, "12.345 V");
  EXPECT_EQ(live.LCDText(2).Text, "+2.500 A");
  EXPECT_EQ(live.LCDText(3).Text, "+1234 mAh");
  EXPECT_DOUBLE_EQ(live.Gauge(1).Value, 12.345);
  EXPECT_DOUBLE_EQ(live.Gauge(2).Value, 2.5);
  EXPECT_DOUBLE_EQ(live.Gauge(3).Value, 1234);
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 12.345 * 2.5);
  const auto& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 6);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Zeit", "123"},        {"Spannung", "12.345 V"},    {"Strom", "+2.5 A"},
      {"Ladung", "1234 mAh"}, {"Leistung", "30.8625 W"}, {"Modus", "Laden (Kürzel: 0)"}};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(g.Cell(0, r), rows[static_cast<size_t>(r)].first);
    EXPECT_EQ(g.Cell(1, r), rows[static_cast<size_t>(r)].second);
  }
  // With the second flag off, no curve value may become valid and the float panel has to stay
  // empty.
  for (const auto& v : values) EXPECT_FALSE(v.Valid);
  EXPECT_EQ(live.FloatPanel.Text, "");

  // Pause: shown with its text and the sign "-".
  d.KonvertierenGeratedaten(true, false, TestformatLine(L('1', 124, '2', 12000, 0, 1234)), -1, 8, 1000, live, values);
  // The current is 0 here, so the minus cannot come from the number; it follows from the mode.
  EXPECT_EQ(live.LCDText(2).Text, "-0.000 A");
  EXPECT_EQ(live.LCDText(3).Text, "-1234 mAh");
  EXPECT_EQ(g.Cell(1, 5), "Pause (Kürzel: 2)");
  d.KonvertierenGeratedaten(true, false, TestformatLine(L('1', 124, 'Q')), -1, 8, 1000, live, values);
  EXPECT_EQ(g.Cell(1, 5), "UNBEKANNTER MODUS: Q (Kürzel: Q)");

  // Channel 3 while channel 1 is shown: nothing changes.
  const unsigned revision = live.Revision;
  // This line carries time 1, so a write to the displays would replace the 124 left by the last
  // channel 1 line.
  d.KonvertierenGeratedaten(true, false, TestformatLine(L('3', 1, '1', 5000, 100, 7)), -1, 9, 1000, live, values);
  EXPECT_EQ(live.Revision, revision);
  EXPECT_EQ(g.Cell(1, 0), "124");
  // ShownChannel counts from 0, so 2 selects lines that start with '3'. The same line as before
  // now gets through.
  ActiveSession().State().ShownChannel = 2;
  d.KonvertierenGeratedaten(true, false, TestformatLine(L('3', 1, '1', 5000, 100, 7)), -1, 9, 1000, live, values);
  EXPECT_EQ(g.Cell(1, 0), "1");
  EXPECT_EQ(live.LCDText(2).Text, "-0.100 A");
}

TEST_F(TestChargerFixture, FillPathValuesTemperatureAndEnergyPerDataSet) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  struct Case {
    char sign;
    double expected;
  };
  // Both cases run through one driver and expect the same energy, so the sum of the first must not
  // carry over into the second.
  for (const Case c : {Case{'-', -12.3}, Case{' ', 12.3}}) {
    LineFields f = L('2', 40, '1', 11000, 1500, 480);
    f.tempSign = c.sign;
    f.temp = 123;
    LiveDisplays live;
    TQXValues values{};
    d.KonvertierenGeratedaten(false, true, MakeStoredRecord(TestformatLine(f), 0, 3), 0, 3, 500, live, values);
    // Order of the curve values: time, voltage, current, capacity, power, energy, temperature. The
    // time is the 40 from the line, not counter 3 times 500 ms. The energy counts 16.5 W for one
    // full second, 16.5 / 3600 Wh, so the 500 ms do not enter there either. The temperature is in
    // tenths: 123 gives 12.3.
    const double expected[7] = {40, 11.0, 1.5, 480, 16.5, 16.5 / 3600, c.expected};
    for (int i = 0; i < 7; ++i) {
      EXPECT_DOUBLE_EQ(values[static_cast<size_t>(i)].Value, expected[i]) << i;
      EXPECT_TRUE(values[static_cast<size_t>(i)].Valid) << i;
    }
    EXPECT_FALSE(values[7].Valid);
    // Discharging appears as a minus in the panel text only; the curve value of the current stays
    // +1.5.
    EXPECT_EQ(live.FloatPanel.Text, "11.000 V\r\n-1.500 A\r\n-480 mAh");
    EXPECT_EQ(live.LCDText(1).Text, "");  // the fill path leaves the live displays alone
  }
}

TEST_F(TestChargerFixture, AGarbledLineIsNeitherShownNorDrawn) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  Bytes garbled = TestformatLine(L('1', 3, '0'));
  garbled[24] = '?';  // inside the capacity field
  LiveDisplays live;
  TQXValues values{};
  // Preset to true so that the driver has to clear the seven flags itself; returning early without
  // touching them would fail the test.
  for (auto& v : values) v.Valid = true;
  d.KonvertierenGeratedaten(true, true, MakeStoredRecord(garbled, 0, 1), 0, 1, 1000, live, values);
  EXPECT_EQ(live.Revision, 0u);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(values[static_cast<size_t>(i)].Valid) << i;
}

// Sends lines through the receive harness and draws the resulting data sets. Channels 1 and 3
// alternate with equal times but different modes, so state shared between channels would show up
// as extra splits or wrong values.
TEST_F(TestChargerFixture, ThreeChannelsAreRecordedSplitNamedAndRedrawnAlike) {
  TQXReceiveHarness rec(31);
  rec.Driver<TQXTestCharger>();  // the harness made the right driver
  int t = 0;
  for (int i = 0; i < 4; ++i, ++t) {  // channel 1 charging, channel 3 discharging
    rec.Receive(TestformatLine(L('1', t, '0', 12000 + 10 * i, 2000, 10 * i)));
    rec.Receive(TestformatLine(L('3', t, '1', 8000 - 10 * i, 1000, 5 * i)));
  }
  // Times 4 to 6 pass here without being stored. The next stored line has time 7 after 3, so the
  // time jumps as well as the counter.
  for (int i = 0; i < 3; ++i) rec.Receive(TestformatLine(L('1', t++, '2', 12100, 0, 40)));  // pause: not recorded
  for (int i = 0; i < 3; ++i, ++t) rec.Receive(TestformatLine(L('1', t, '1', 12000 - i, 3000, 2 * i)));
  // Cut to 40 characters, the line is refused and leaves no record: channel 1 keeps its 4 + 3 = 7.
  EXPECT_FALSE(rec.Receive(TestformatLine(L('1', t, '1')).substr(0, 40)));
  ASSERT_EQ(rec.Records(0).size(), 7u);
  ASSERT_EQ(rec.Records(2).size(), 4u);
  EXPECT_TRUE(rec.Records(1).empty());

  ASSERT_EQ(rec.DataSets(0).size(), 2u);
  EXPECT_EQ(rec.DataSets(0)[0].name, "Laden");
  EXPECT_EQ(rec.DataSets(0)[0].records.size(), 4u);
  EXPECT_EQ(rec.DataSets(0)[1].name, "Entladen");  // the counter moved on by 4 during the pause
  ASSERT_EQ(rec.DataSets(2).size(), 1u);
  EXPECT_EQ(rec.DataSets(2)[0].name, "Entladen");

  const auto first = rec.Draw(rec.DataSets(0)[0]);
  // Drawing the other two sets in between moves the driver's running state on; the first set must
  // still come out the same when it is drawn again.
  rec.Draw(rec.DataSets(0)[1]);
  rec.Draw(rec.DataSets(2)[0]);
  EXPECT_TRUE(SameRows(rec.Draw(rec.DataSets(0)[0]), first));
  ASSERT_EQ(first.size(), 4u);
  // Column 5 is the running energy: 48.06 V in total times 2 A, one second per record, is 96.12 /
  // 3600 = 0.0267 Wh. The discharge set starts again from zero, so its first row holds only 12.0 *
  // 3.0 / 3600 = 0.01 Wh.
  EXPECT_NEAR(first[3][5], (12.0 + 12.01 + 12.02 + 12.03) * 2.0 / 3600, 1e-12);
  EXPECT_NEAR(rec.Draw(rec.DataSets(0)[1])[0][5], 12.0 * 3.0 / 3600, 1e-12);
}

TEST_F(TestChargerFixture, CutShortOrGarbageLinesNeverCrash) {
  TQXTestCharger driver;
  IQXTelegramDecoder& d = driver;
  LineFields f = L('2', 77, '1', 4000, 300, 12);
  f.tempSign = '-';
  f.temp = 55;
  // The starting lines cover all three channels, charging, discharging and idle mode, a negative
  // temperature and time 0, so the fuzzing sets out from different decoding paths.
  FuzzDriver(d, {TestformatLine(L('1', 5)), TestformatLine(f), TestformatLine(L('3', 0, '9'))}, 4000, 777);
}

TEST(TestChargerRegistration, FactoryAndDeviceFiles) {
  RegisterReportingDevices();
  // Both type codes must give the same class, but each has its own INI file, found by the device
  // name that belongs to the code.
  for (uint8_t type : {uint8_t{31}, uint8_t{138}}) {
    ActiveSession().CreateDevice(type, DeviceTypeToName(type));
    ASSERT_NE(dynamic_cast<TQXTestCharger*>(ActiveSession().Device()), nullptr) << int(type);
    // Seven values per record against six quantities in the INI file: the time is the first value
    // and has no entry there.
    EXPECT_EQ(ActiveSession().Device()->DatenelementeAnzahl(2), 7);
    EXPECT_FALSE(ActiveSession().Device()->Constants.HasToolbox);

    const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(type) + ".ini";
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path)) << path;
    // The block length in the serial settings has to match the line length of the driver;
    // otherwise the received blocks would not be the lines that DatenGueltig accepts.
    EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0) +
                  ini.ReadInteger("serielle Schnittstelle", "ClusterErweiterung", 0),
              TQXTestCharger::kLineLength);
    // 10 is LF, the last character of a line. The default -1 makes a missing key fail.
    EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "LineEndChar", -1), 10);
    for (int ch = 1; ch <= 3; ++ch) {
      const std::string sec = Format("Anzeige Einstellungen Kanal %.2d", {ch});
      const std::vector<std::pair<std::string, std::string>> expected = {
          {"Spannung", "V"}, {"Strom", "A"}, {"Ladung", "mAh"}, {"Leistung", "W"}, {"Energie", "Wh"},
          {"Temperatur", "°C"}};
      for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(ini.ReadString(sec, "Messgröße" + std::to_string(n), ""), expected[static_cast<size_t>(n - 1)].first);
        EXPECT_EQ(ini.ReadString(sec, "Einheit" + std::to_string(n), ""), expected[static_cast<size_t>(n - 1)].second);
      }
    }
    EXPECT_FALSE(ini.SectionExists("Anzeige Einstellungen Kanal 04"));
  }
  ActiveSession().FreeDevice();
}
