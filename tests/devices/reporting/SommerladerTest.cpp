// Sommer chargers (type codes 20 to 25): line checks, channels, recording decisions, data-set
// split and names, live and fill decoding, redraw stability, the main window's framing, bad
// lines, factory and INI files.
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "HostServices.h"
#include "IniFile.h"
#include "ProgramSettings.h"
#include "ReportingDevices.h"
#include "ReportingTestSupport.h"
#include "Session.h"
#include "Sommerlader.h"
#include "ReceiveHarness.h"

#include <cstdio>

namespace {

// The fields of one charger line before they are laid out. Unchanged, they give a valid line of
// output 1 that charges, is measuring and gets recorded: flags 10000, state 0, program 00, battery
// 03. Codes are kept as text so that tests can also write blanks, signs and letters.
struct SommerFields {
  std::string code = "01";
  int high = 0, low = 100;
  int vin = 12500;
  char gap = '3';
  char output = '1';
  std::string program = "00", battery = "03", cycle = "00";
  std::string flags = "10000";
  char state = '0';
  std::string kept = "17";
  char manualCharge = '0', manualDischarge = '0';
  char direction = '1';
  int mv = 11100, ma = 2500, mahCharge = 480, mahDischarge = 120;
  char whDigitsCharge = '2';
  std::string whCharge = "01234";
  char whDigitsDischarge = '3';
  std::string whDischarge = "00567";
};

// Columns count from 1 as in the line layout, hence the minus 1. Exactly as many characters are
// replaced as are written, so the line never changes its length.
void Put(Bytes& s, int column, const std::string& text) { s.replace(static_cast<size_t>(column - 1), text.size(), text); }
std::string N5(int v) {
  char b[16];
  // Five digits is the minimum width. A value above 99999 would come out wider and overwrite the
  // column behind its field.
  std::snprintf(b, sizeof b, "%05d", v);
  return b;
}

// A 119-character line: fields at their columns, blanks between, LF CR at the end.
Bytes SommerLine(const SommerFields& f) {
  // 117 columns and the two end characters make 119. The last field starts at column 113 and is
  // five wide, so it ends exactly at column 117.
  Bytes s(117, ' ');
  Put(s, 1, f.code);
  Put(s, 16, N5(f.high));
  Put(s, 22, N5(f.low));
  Put(s, 28, N5(f.vin));
  Put(s, 34, std::string(1, f.gap));
  Put(s, 38, std::string(1, f.output));
  Put(s, 40, f.program);
  Put(s, 43, f.battery);
  Put(s, 46, f.cycle);
  Put(s, 49, f.flags);
  Put(s, 55, std::string(1, f.state));
  Put(s, 56, f.kept);
  Put(s, 59, std::string(1, f.manualCharge));
  Put(s, 60, std::string(1, f.manualDischarge));
  Put(s, 65, std::string(1, f.direction));
  Put(s, 67, N5(f.mv));
  Put(s, 73, N5(f.ma));
  Put(s, 79, N5(f.mahCharge));
  Put(s, 85, N5(f.mahDischarge));
  Put(s, 103, std::string(1, f.whDigitsCharge));
  Put(s, 105, f.whCharge);
  Put(s, 111, std::string(1, f.whDigitsDischarge));
  Put(s, 113, f.whDischarge);
  return s + "\n\r";
}

SommerFields At(char output, int low, char direction = '1') {
  SommerFields f;
  f.output = output;
  f.low = low;
  f.direction = direction;
  return f;
}

// Installs a fake host and turns the pause replacement off before each test. Both are global, so
// TearDown undoes them.
struct SommerFixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  void TearDown() override {
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
    // The device is released while the host is still installed. Then the host pointer is cleared,
    // since it points into this fixture and would dangle once the test object is gone.
    ActiveSession().FreeDevice();
    SetHost(nullptr);
    ReportingLogFixture::TearDown();
  }
};

}  // namespace

TEST_F(SommerFixture, ValidityChecksLengthEndProgramCodeAndOutput) {
  TQXSommerlader driver;
  IQXTelegramDecoder& d = driver;
  const Bytes good = SommerLine(SommerFields());
  ASSERT_EQ(good.size(), 119u);
  EXPECT_TRUE(d.DatenGueltig(good));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (SommerLader)"));

  struct Case {
    const char* what;
    Bytes line;
    bool valid;
  };
  // Builds a line with a single field changed from the valid default, so a refusal can be put down
  // to that field alone.
  auto with = [](auto change) {
    SommerFields f;
    change(f);
    return SommerLine(f);
  };
  // The accepted and refused codes mark both ends of the ranges: 04 passes and 05 does not, 21
  // passes and 22 does not. A leading blank counts as a digit place, a plus sign does not. "CR LF"
  // has the right 119 bytes with the end characters swapped, and a stored record is too long
  // because of its added bytes.
  const std::vector<Case> cases = {
      {"blank and 3", with([](SommerFields& f) { f.code = " 3"; }), true},
      {"04", with([](SommerFields& f) { f.code = "04"; }), true},
      {"20", with([](SommerFields& f) { f.code = "20"; }), true},
      {"21", with([](SommerFields& f) { f.code = "21"; }), true},
      {"05", with([](SommerFields& f) { f.code = "05"; }), false},
      {"22", with([](SommerFields& f) { f.code = "22"; }), false},
      {"00", with([](SommerFields& f) { f.code = "00"; }), false},
      {"+3", with([](SommerFields& f) { f.code = "+3"; }), false},
      {"blanks", with([](SommerFields& f) { f.code = "  "; }), false},
      {"output 5", with([](SommerFields& f) { f.output = '5'; }), true},
      {"output 0", with([](SommerFields& f) { f.output = '0'; }), false},
      {"output 6", with([](SommerFields& f) { f.output = '6'; }), false},
      {"CR LF", good.substr(0, 117) + "\r\n", false},
      {"one short", good.substr(1), false},
      {"one long", good + "\r", false},
      {"as stored", MakeStoredRecord(good, 0, 1), false},
      {"empty", Bytes(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(d.DatenGueltig(c.line), c.valid) << c.what;
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (SommerLader)"));
}

TEST_F(SommerFixture, ChannelsFollowTheOutputDigit) {
  TQXSommerlader d;
  // GetMaxKanal gives the highest index, not a count: 1 means two outputs for types 20 and 25, and
  // 4 means five outputs for the others.
  for (uint8_t type : {uint8_t{20}, uint8_t{25}}) {
    d.DeviceType = type;
    EXPECT_EQ(d.GetMaxKanal(), 1) << int(type);
  }
  for (uint8_t type : {uint8_t{21}, uint8_t{22}, uint8_t{23}, uint8_t{24}}) {
    d.DeviceType = type;
    EXPECT_EQ(d.GetMaxKanal(), 4) << int(type);
  }
  EXPECT_EQ(d.DatenelementeAnzahl(0), 7);
  d.DeviceType = 20;
  // Digits 1 to 5 map to index 0 to 4. Anything else falls back to index 0, so this call does not
  // tell a bad line from output 1. The validity check has to do that.
  const std::vector<std::pair<char, int>> map = {{'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}, {'5', 4}, {'9', 0}, {'x', 0}};
  for (const auto& [o, ch] : map) {
    SommerFields f;
    f.output = o;
    EXPECT_EQ(d.GetDatenKanal(SommerLine(f)), ch) << o;
  }
  // An Abraxas line of output 3 is still valid and filed in channel index 2.
  EXPECT_TRUE(d.DatenGueltig(SommerLine(At('3', 100))));
  EXPECT_TRUE(sink->Contains("GetDatenKanal --> Kanal 3 (SommerLader)"));
  // An empty line also gives index 0 and must not be read at the output column.
  EXPECT_EQ(d.GetDatenKanal(Bytes()), 0);
}

TEST_F(SommerFixture, RecordingAndGraphicDecisions) {
  TQXSommerlader driver;
  IQXTelegramDecoder& d = driver;
  struct Case {
    const char* what;
    char direction;
    std::string program, flags;
    char state;
    bool log, graphic;
  };
  // The flags start at column 49, so "11000" sets columns 49 and 50. Recording is stricter than
  // drawing: column 50 blocks it while charging, column 51 while discharging. Programs 1 and 2
  // block it while charging if the flags are exactly 10000. A clear column 49 or a state other
  // than 0 stops both.
  const std::vector<Case> cases = {
      {"charging, measuring", '1', "00", "10000", '0', true, true},
      {"discharging, measuring", '0', "02", "10000", '0', true, true},
      {"charging in program 1 with flags 10000", '1', "01", "10000", '0', false, true},
      {"charging in program 2 with flags 10000", '1', "02", "10000", '0', false, true},
      {"program 2 with another flag", '1', "02", "10001", '0', true, true},
      {"column 50 while charging", '1', "00", "11000", '0', false, true},
      {"column 50 while discharging", '0', "00", "11000", '0', true, true},
      {"column 51 while discharging", '0', "00", "10100", '0', false, true},
      {"column 51 while charging", '1', "00", "10100", '0', true, true},
      {"column 49 clear", '1', "00", "00000", '0', false, false},
      {"state not 0", '1', "00", "10000", '1', false, false},
  };
  for (const auto& c : cases) {
    SommerFields f;
    f.direction = c.direction;
    f.program = c.program;
    f.flags = c.flags;
    f.state = c.state;
    const Bytes line = SommerLine(f);
    EXPECT_EQ(d.IsLogData(line), c.log) << c.what;
    EXPECT_EQ(d.IsGraphicData(line), c.graphic) << c.what;
    // The stored record is judged the same way for drawing.
    EXPECT_EQ(d.IsGraphicData(MakeStoredRecord(line, 0, 5)), c.graphic) << c.what;
  }
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden aufgezeichnet (SommerLader)"));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (SommerLader)"));
  EXPECT_TRUE(sink->Contains("IsGraphicData --> KEINE Grafikdaten (SommerLader)"));
  // Not a whole line: never recorded.
  const Bytes good = SommerLine(SommerFields());
  // One byte is missing at the end, so all fields are still there and in place. IsLogData checks
  // the whole line itself and does not rely on the caller having done so.
  EXPECT_FALSE(d.IsLogData(good.substr(0, 118)));
  SommerFields bad;
  bad.code = "05";
  EXPECT_FALSE(d.IsLogData(SommerLine(bad)));
  EXPECT_FALSE(d.IsGraphicData(SommerLine(bad)));
}

TEST_F(SommerFixture, DataSetSplitPerOutput) {
  TQXSommerlader driver;
  IQXTelegramDecoder& d = driver;
  // Wraps one line into a record and asks the driver. The driver remembers the last record of each
  // output, so the calls below depend on their order and each counter is compared with the
  // previous one of the same output.
  auto judge = [&](const SommerFields& f, uint32_t counter, bool first = false, uint32_t marker = 0) {
    return d.DatensatzAenderung(MakeStoredRecord(SommerLine(f), marker, counter), first);
  };
  EXPECT_TRUE(judge(At('2', 1000), 7, true));
  EXPECT_FALSE(judge(At('2', 1001), 8));
  EXPECT_TRUE(judge(At('2', 1002), 11));  // 11 > 8 + 2
  EXPECT_FALSE(judge(At('2', 1003), 13));  // a step of 2 keeps it
  // The counter falls from 13 to 12, which starts a new set although the time goes on by one
  // second.
  EXPECT_TRUE(judge(At('2', 1004), 12));   // below the previous counter
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz Kanal 2 (SommerLader)"));

  // Output 3 has its own previous values: output 2's records do not break it.
  EXPECT_TRUE(judge(At('3', 5000), 1, true));
  // Output 2 last had counter 12, so 13 continues its set. Compared with output 3's counter 1 it
  // would be a jump of 12 and would split it.
  EXPECT_FALSE(judge(At('2', 1005), 13));
  EXPECT_FALSE(judge(At('3', 5001), 2));

  // Gap digit 3: 130 s is more than 120 s, 120 s is not.
  EXPECT_FALSE(judge(At('3', 5121), 3));
  // The step from 5121 to 5251 is 130 s. The one before, from 5001 to 5121, was exactly 120 s and
  // kept the set, so the limit itself still belongs to it.
  EXPECT_TRUE(judge(At('3', 5251), 4));
  EXPECT_FALSE(judge(At('3', 5252), 5));

  // Direction change, state 1 -> 0, marker bit 8.
  EXPECT_TRUE(judge(At('3', 5253, '0'), 6));
  SommerFields s = At('3', 5254, '0');
  // Going from state 0 to 1 does not split. The split comes with the return to 0 in the next call,
  // so the record with state 1 has to be remembered.
  s.state = '1';
  EXPECT_FALSE(judge(s, 7));
  EXPECT_TRUE(judge(At('3', 5255, '0'), 8));
  EXPECT_TRUE(judge(At('3', 5256, '0'), 9, false, kMarkerNewDataSet));
  // The marker has other bits as well. Bit 0x01 alone must not start a data set.
  EXPECT_FALSE(judge(At('3', 5257, '0'), 10, false, 0x01));

  // A line without a valid output digit changes nothing.
  SommerFields none = At('x', 9999);
  // Counter 100 would be a large jump, but without a valid output there is nothing to compare
  // with. The call only returns the "first" flag it was given.
  EXPECT_FALSE(judge(none, 100));
  EXPECT_TRUE(judge(none, 100, true));
  // Output 3 goes on from counter 10 to 11. This works because the two lines without an output
  // stored neither their counter nor their time.
  EXPECT_FALSE(judge(At('3', 5258, '0'), 11));
}

TEST_F(SommerFixture, DataSetNames) {
  struct Case {
    const char* what;
    char direction, manualCharge, manualDischarge;
    std::string program, battery, cycle;
    std::string name;
  };
  // The direction picks the column for "manuell" or "auto": 59 when charging, 60 when discharging.
  // Any character tried other than 0 means manual, as the 5 shows. Program 00 is called "Laden"
  // even with the discharge direction; programs 1, 3, 4 and 5 add (L) or (E) instead. The cycle
  // number needs the exact text "04", so " 4" gets the program name but no cycle.
  const std::vector<Case> cases = {
      {"discharge NiMH", '0', '1', '0', "02", "01", "00", "auto Entladen - NiMH"},
      {"charge LiPo manual", '1', '5', '0', "00", "03", "00", "manuell Laden - LiPo"},
      {"discharge reads column 60", '0', '0', '1', "00", "00", "00", "manuell Laden - NiCd"},
      {"cycle charging", '1', '0', '0', "04", "02", "03", "auto Formieren (L) - LiIon (Zyklus: 03)"},
      {"cycle discharging", '0', '0', '0', "04", "04", "03", "auto Formieren (E) - Pb (Zyklus: 03)"},
      {"discharge/charge", '1', '0', '0', "01", "01", "00", "auto Entl. / Laden (L) - NiMH"},
      {"test", '0', '0', '0', "03", "01", "00", "auto Test (E) - NiMH"},
      {"capacity test", '1', '0', '0', "05", "00", "00", "auto Kap.-Test (L) - NiCd"},
      {"unknown program and type", '1', '0', '0', "09", "07", "00", "auto UNBEK. PROG - UNBEK. AKKUTYP - "},
      {"program 4 written differently", '1', '0', '0', " 4", "01", "03", "auto Formieren (L) - NiMH"},
  };
  TQXSommerlader driver;
  IQXTelegramDecoder& d = driver;
  for (const auto& c : cases) {
    SommerFields f;
    f.direction = c.direction;
    f.manualCharge = c.manualCharge;
    f.manualDischarge = c.manualDischarge;
    f.program = c.program;
    f.battery = c.battery;
    f.cycle = c.cycle;
    std::string name;
    // The name is taken from a stored record, not from the bare line, so the added bytes must not
    // disturb the columns.
    d.DatensatzName(MakeStoredRecord(SommerLine(f), 0, 1), name);
    EXPECT_EQ(name, c.name) << c.what;
  }
  EXPECT_TRUE(sink->Contains("DatensatzName --> auto Entladen - NiMH (SommerLader)"));
}

TEST_F(SommerFixture, EnergyField) {
  struct Case {
    char d;
    std::string digits;
    double wh;
  };
  // The first character says how many of the five digits stand before the decimal point: 2 makes
  // 01.234 and 3 makes 012.34. A 9 is limited to 5 and gives 1234, a letter gives 0. In "ab12 "
  // the unreadable places count as zero but keep their position, so it reads 00.120.
  const std::vector<Case> cases = {{'2', "01234", 1.234}, {'3', "01234", 12.34}, {'5', "01234", 1234},
                                   {'0', "01234", 0.01234}, {'9', "01234", 1234}, {'x', "01234", 0},
                                   {'2', "ab12 ", 0.12}};  // read tolerantly
  for (const auto& c : cases) {
    SommerFields f;
    f.whDigitsCharge = c.d;
    f.whCharge = c.digits;
    EXPECT_NEAR(ParseSommerLine(SommerLine(f)).Wh, c.wh, 1e-9) << c.d << c.digits;
  }
  // Discharging reads the second field.
  SommerFields f;
  f.direction = '0';
  // Here the digit 3 and "00567" from columns 111 and 113 apply: 005.67 Wh. The charge field still
  // holds 01234 and must not be used.
  EXPECT_NEAR(ParseSommerLine(SommerLine(f)).Wh, 5.67, 1e-9);
}

TEST_F(SommerFixture, LiveAndFillDecoding) {
  TQXSommerlader d;
  d.DeviceType = 22;
  LiveDisplays live;
  TQXValues values{};
  SommerFields f = At('2', 300);
  // The high part counts blocks of 43200 s. With the low part of 300 the time is 43200 + 300 =
  // 43500, the value expected in the grid and on the fill path.
  f.high = 1;

  // Output 2 is not the channel shown: the live displays stay untouched.
  d.KonvertierenGeratedaten(true, false, SommerLine(f), -1, 1, 1000, live, values);
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 0);
  EXPECT_EQ(live.LCDText(1).Text, "");

  // The same line is sent again after switching the shown channel to index 1, output 2. Nothing
  // else changes, so the displays must have depended on the channel.
  ActiveSession().State().ShownChannel = 1;
  d.KonvertierenGeratedaten(true, false, SommerLine(f), -1, 1, 1000, live, values);
  EXPECT_EQ(live.LCDText(1).Text, "11.100 V");
  EXPECT_EQ(live.LCDText(2).Text, "+2.500 A");
  EXPECT_EQ(live.LCDText(3).Text, "+480 mAh");
  EXPECT_DOUBLE_EQ(live.Gauge(1).Value, 11.1);
  EXPECT_DOUBLE_EQ(live.Gauge(2).Value, 2.5);
  EXPECT_DOUBLE_EQ(live.Gauge(3).Value, 480);
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 11.1 * 2.5);
  const auto& g = live.LiveDatenGrid;
  // The live grid has six rows and leaves out the energy, which the fill path does deliver as
  // value 5. The grid drops trailing zeros, while the LCD texts keep three decimals.
  ASSERT_EQ(g.RowCount(), 6);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Zeit", "43500"},      {"Spannung", "11.1 V"},   {"Strom", "+2.5 A"},
      {"Ladung", "480 mAh"}, {"Leistung", "27.75 W"}, {"SpannungIn", "12.5 V"}};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(g.Cell(0, r), rows[static_cast<size_t>(r)].first);
    EXPECT_EQ(g.Cell(1, r), rows[static_cast<size_t>(r)].second);
  }
  // The live path must not touch the values meant for the chart, nor the float panel, which
  // belongs to the fill path.
  for (const auto& v : values) EXPECT_FALSE(v.Valid);
  EXPECT_EQ(live.FloatPanel.Text, "");

  // Fill path, discharging: capacity and energy from the discharge fields, sign "-".
  f.direction = '0';
  LiveDisplays fill;
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(SommerLine(f), 0, 1), 0, 1, 1000, fill, values);
  // The order is time, voltage, current, charge, power, energy and input voltage. Because the
  // direction is now discharging, the charge is 120 instead of 480 and the energy 5.67 instead of
  // 1.234.
  const double expect[7] = {43500, 11.1, 2.5, 120, 11.1 * 2.5, 5.67, 12.5};
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(values[static_cast<size_t>(i)].Valid) << i;
    EXPECT_NEAR(values[static_cast<size_t>(i)].Value, expect[i], 1e-9) << i;
  }
  // The minus sign appears in the panel text only. The current and charge in the values stay
  // positive, so the curves do not turn negative when discharging.
  EXPECT_EQ(fill.FloatPanel.Text, "11.100 V\r\n-2.500 A\r\n-120 mAh");
  EXPECT_EQ(fill.LiveDatenGrid.RowCount(), 0);
}

TEST_F(SommerFixture, RedrawGivesTheSameValuesWithPauseReplacement) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  TQXReceiveHarness rec(23);
  auto& d = rec.Driver<TQXSommerlader>();
  // The third record has no current and starts the replacement. With a length of 2 it covers this
  // record and the next, and the fifth shows its own values again.
  const int currents[] = {2000, 2100, 0, 2300, 2400, 2500};
  int t = 10;
  for (int ma : currents) {
    SommerFields a = At('1', t);
    a.ma = ma;
    // The voltage follows the current, 11000 + 2100 = 13100 mV for the second record. A replaced
    // row can thus be traced to its source by either value.
    a.mv = 11000 + ma;
    ASSERT_TRUE(rec.Receive(SommerLine(a)));
    SommerFields b = At('4', t);
    b.ma = 500;
    ASSERT_TRUE(rec.Receive(SommerLine(b)));
    ++t;
  }
  // The lines of outputs 1 and 4 arrive in turns, yet each output has one unbroken data set.
  ASSERT_EQ(rec.DataSets(0).size(), 1u);
  ASSERT_EQ(rec.DataSets(3).size(), 1u);
  EXPECT_EQ(rec.DataSets(0)[0].name, "auto Laden - LiPo");
  const auto first = rec.Draw(rec.DataSets(0)[0]);
  // Another output's data set drawn in between must not change output 1's values.
  rec.Draw(rec.DataSets(3)[0]);
  // The second drawing must not start with the pause state or held values that output 4's set left
  // behind.
  const auto second = rec.Draw(rec.DataSets(0)[0]);
  EXPECT_TRUE(SameRows(first, second));
  ASSERT_EQ(first.size(), 6u);
  // The low current and the record after it take the previous values (two in a row).
  EXPECT_DOUBLE_EQ(first[2][2], 2.1);
  EXPECT_DOUBLE_EQ(first[3][2], 2.1);
  // Voltage and current are held together, both from the second record, and the power is computed
  // from that pair: 13.1 V x 2.1 A. Mixing 2.1 A with the record's own 13.3 V would give a wrong
  // power.
  EXPECT_DOUBLE_EQ(first[3][1], 13.1);
  EXPECT_DOUBLE_EQ(first[3][4], 13.1 * 2.1);
  EXPECT_DOUBLE_EQ(first[4][2], 2.4);
  EXPECT_DOUBLE_EQ(first[4][1], 13.4);
  EXPECT_DOUBLE_EQ(first[5][2], 2.5);
  // Live telegrams in between do not disturb the fill path either.
  LiveDisplays live;
  TQXValues none{};
  SommerFields low = At('1', 99);
  // No current on the live path begins a pause there. If that state leaked into the next drawing,
  // its first records would be replaced and the rows would differ.
  low.ma = 0;
  d.KonvertierenGeratedaten(true, false, SommerLine(low), -1, 50, 1000, live, none);
  EXPECT_TRUE(SameRows(first, rec.Draw(rec.DataSets(0)[0])));
}

TEST_F(SommerFixture, FramingHandsOnWholeLines) {
  RegisterReportingDevices();
  for (uint8_t type = 20; type <= 25; ++type) {
    ActiveSession().CreateDevice(type, DeviceTypeToName(type));
    auto* d = dynamic_cast<TQXSommerlader*>(ActiveSession().Device());
    ASSERT_NE(d, nullptr) << int(type);
    EXPECT_EQ(d->DeviceType, type);
    EXPECT_FALSE(d->Constants.HasToolbox);

    // The INI's length check lets exactly the framed lines through.
    const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(type) + ".ini";
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path)) << path;
    const int cluster = ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0);
    const int extension = ini.ReadInteger("serielle Schnittstelle", "ClusterErweiterung", 0);
    EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), DeviceTypeToName(type));
    // GetMaxKanal is the highest index, so the number of INI sections is one more: two for types
    // 20 and 25, five for the others. The section after the last must be absent, which is checked
    // below.
    const int channels = d->GetMaxKanal() + 1;
    for (int ch = 1; ch <= channels; ++ch) {
      const std::string sec = Format("Anzeige Einstellungen Kanal %.2d", {ch});
      EXPECT_EQ(ini.ReadString(sec, "Messgröße1", ""), "Spannung") << path << sec;
      EXPECT_EQ(ini.ReadString(sec, "Messgröße6", ""), "Eingangsspannung") << path << sec;
      // The default "-" comes back if the key is missing. Value 6, the input voltage, must be the
      // last one, matching the driver's seven values counted from 0.
      EXPECT_EQ(ini.ReadString(sec, "Messgröße7", "-"), "-") << path << sec;
    }
    EXPECT_FALSE(ini.SectionExists(Format("Anzeige Einstellungen Kanal %.2d", {channels + 1}))) << path;

    TQXReceiveHarness rx(type);
    // From here on d means the driver inside the harness, the one that gets the fed bytes, and no
    // longer the device created at the top of the loop.
    d = &rx.Driver<TQXSommerlader>();
    std::vector<Bytes> out;
    // Wraps the receiver's evaluation to collect what it accepts. The old function is copied into
    // "real" before the assignment, so the wrapper calls that one and not itself.
    rx.rx.Auswertung = [&, real = rx.rx.Auswertung](const Bytes& t, uint8_t mode) {
      // The evaluation has to run first, because the indicator read afterwards is its result.
      // Telegrams marked as error or invalid are not collected.
      const bool result = real(t, mode);
      if (rx.rx.RxIndicator() != imgRxError && rx.rx.RxIndicator() != imgRxInvalid) {
        // A negative ClusterSize switches the length check off. Otherwise the line must be exactly
        // ClusterSize plus ClusterErweiterung bytes long.
        EXPECT_TRUE(cluster < 0 || static_cast<int>(t.size()) == cluster + extension);
        out.push_back(t);
      }
      return result;
    };
    auto frame = [&](Bytes chunk) { rx.Feed(chunk); };
    const Bytes a = SommerLine(At('1', 1));
    const Bytes b = SommerLine(At('2', 2));
    frame(a);
    frame(Bytes(3, '\0') + "\r" + b);  // leading NULs and one CR removed
    // One line arrives in three parts of 50, 40 and 29 bytes. Nothing may be handed on until the
    // last part brings the end characters.
    frame(b.substr(0, 50));
    frame(b.substr(50, 40));
    frame(b.substr(90));
    frame("\r" + a.substr(0, 60));  // a CR in front of a part
    frame(a.substr(60));
    // Six line ends' worth of parts add up to four lines: a, b, b and a. A part passed on too
    // early or a lost byte would change the number or the content.
    ASSERT_EQ(out.size(), 4u) << int(type);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(out[2], b);
    EXPECT_EQ(out[3], a);
    EXPECT_EQ(d->GetDatenKanal(out[1]), 1);
    // After the last whole line nothing may be left over, or it would be put in front of the next
    // telegram.
    EXPECT_TRUE(rx.Rest().empty());
  }
}

TEST_F(SommerFixture, CutShortAndGarbageLinesAreHarmless) {
  TQXSommerlader d;
  d.DeviceType = 22;
  // The sample lines reach different branches: output 5 discharging in program 04 with a digit
  // count of 9, which has to be limited, and output 3 with a blank in its code and a state other
  // than 0.
  SommerFields c = At('5', 7, '0');
  c.program = "04";
  c.whDigitsDischarge = '9';
  SommerFields e = At('3', 8);
  e.code = " 3";
  e.state = '1';
  FuzzDriver(d, {SommerLine(At('1', 5)), SommerLine(c), SommerLine(e)}, 4000, 4711);
  // The live path also shows a cut-short line without crashing and leaves the values alone.
  LiveDisplays live;
  TQXValues values{};
  const Bytes good = SommerLine(At('1', 5));
  // Cuts the line at every length from 0 to the full 119 bytes, so each field is missing once
  // completely and, if it is wider than one character, also in part.
  for (size_t n = 0; n <= good.size(); ++n) {
    d.KonvertierenGeratedaten(true, false, good.substr(0, n), -1, 1, 1000, live, values);
    for (const auto& v : values) EXPECT_FALSE(v.Valid);
  }
}
