// Schulze next (type codes 56, 57, 58, 102): line framing, checks, channels, data-set split and
// names, live and fill decoding, measuring pauses, redraw stability, bad lines, factory and INIs.
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "IniFile.h"
#include "ProgramSettings.h"
#include "ReportingDevices.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Schulze_Next.h"
#include "Session.h"

#include <cstdio>

namespace {

// One charger line before it is turned into text. The defaults make a valid line of output 1: time
// value 1, 12000 mV, 2000 mA and mode L, without cell voltages. A test changes just the fields it
// is about.
struct NextLine {
  char output = '1';
  int time = 1, mv = 12000, ma = 2000;
  char sign = ':';
  char mode = 'L';
  std::string temp = "025";
  int cells = 0;        // 0, 8 or 12
  bool shifted = false; // cells from column 26
  int cellMv = 4000;
};

// Builds the line with fixed widths, because the tests patch bytes by index. Counted from 0, the
// output is at 0, the time at 2 to 6, the voltage at 8 to 12, the current at 14 to 18, the sign at
// 19, the mode at 20 and the temperature at 21 to 23. The cells or CR LF follow.
Bytes Line(const NextLine& f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c:%05d:%05d:%05d%c%c", f.output, f.time, f.mv, f.ma, f.sign, f.mode);
  // Temperature text longer than three characters is cut, but shorter text is not padded. It would
  // shorten the line and move everything behind it, so tests pass exactly three characters, such
  // as " --".
  Bytes s = std::string(buf) + f.temp.substr(0, 3);
  if (f.shifted) s += ":";
  for (int i = 0; i < f.cells; ++i) {
    // Each cell reads 1 mV more than the one before, 4000, 4001 and so on up to 4011 for cell 12.
    // A swapped or skipped cell therefore shows up as a wrong value.
    std::snprintf(buf, sizeof buf, "%05d:", f.cellMv + i);
    s += buf;
  }
  return s + "\r\n";
}

NextLine Out(char output, int time, char mode = 'L', int cells = 0) {
  NextLine f;
  f.output = output;
  f.time = time;
  f.mode = mode;
  f.cells = cells;
  return f;
}

// The pause settings are global and outlive a test, so they are set to "off" and 1 both before and
// after each one. A test that turns the replacement on cannot change the results of the next.
struct SchulzeNextFixture : ReportingLogFixture {
  void SetUp() override {
    ReportingLogFixture::SetUp();
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  void TearDown() override {
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
    ReportingLogFixture::TearDown();
  }
  // Sets the type code by hand instead of going through the factory. The code decides how many
  // cell values the driver gives, so it has to be set before the first call.
  static std::unique_ptr<TQXSchulzeNext> Make(uint8_t type) {
    auto d = std::make_unique<TQXSchulzeNext>();
    d->DeviceType = type;
    return d;
  }
  // One record drawn on the fill path.
  static TQXValues Fill(TQXSchulzeNext& d, const Bytes& record, int32_t index, LiveDisplays& live) {
    // Starts from cleared values, so a Valid flag seen by the caller was set by this very call.
    // The counter comes out of the record itself, while the charge sums live in the driver and
    // carry on from call to call.
    TQXValues v{};
    d.KonvertierenGeratedaten(false, true, record, index, TQXRecordView(record).Counter(), 1000, live, v);
    return v;
  }
};

}  // namespace

// The sizes are 24 characters up to the temperature, 6 per cell and 2 for CR LF: 24 + 2 = 26, 24 +
// 48 + 2 = 74 and 24 + 72 + 2 = 98. The extra colon of the shifted layout makes 75 and 99. Later
// tests rely on these numbers.
TEST_F(SchulzeNextFixture, LineLayoutsHaveTheLengthsTheChargerSends) {
  EXPECT_EQ(Line(Out('2', 1)).size(), 26u);
  EXPECT_EQ(Line(Out('1', 1, 'L', 8)).size(), 74u);
  NextLine s = Out('1', 1, 'L', 8);
  s.shifted = true;
  EXPECT_EQ(Line(s).size(), 75u);
  EXPECT_EQ(Line(Out('1', 1, 'L', 12)).size(), 98u);
  s.cells = 12;
  EXPECT_EQ(Line(s).size(), 99u);
}

TEST_F(SchulzeNextFixture, DatenGueltigAcceptsTheFiveLengthsWithCrLfAndNoBalancerOrStar) {
  auto d = Make(57);
  NextLine s8 = Out('1', 3, 'L', 8), s12 = Out('1', 3, 'L', 12);
  s8.shifted = s12.shifted = true;
  for (const Bytes& good : {Line(Out('2', 3)), Line(Out('1', 3, 'L', 8)), Line(s8), Line(Out('1', 3, 'L', 12)), Line(s12)}) {
    EXPECT_TRUE(d->DatenGueltig(good)) << good;
    EXPECT_TRUE(d->IsLogData(good));
  }
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (Schulze Next)"));

  const Bytes g = Line(Out('2', 3));
  Bytes noCr = g;
  // Index 24 is the CR of a 26-byte line. Length and LF stay right, so the missing CR is the sole
  // reason for refusal.
  noCr[24] = ' ';
  Bytes balancer = Line(Out('1', 3, 'L', 8));
  // Eight characters replace eight, so the line keeps its 74 bytes and its CR LF and is refused
  // for the word alone. The mixed case shows that the search ignores upper and lower case.
  balancer.replace(30, 8, "BaLaNcEr");
  Bytes star = g;
  star[22] = '*';
  // The first two entries are one byte too short and one too long. The row of x has the right 26
  // bytes but no CR LF, and the empty line must be refused without reading past its end.
  for (const Bytes& bad : {g.substr(0, 25), g + "\n", Bytes(), noCr, balancer, star, Bytes(26, 'x')})
    EXPECT_FALSE(d->DatenGueltig(bad)) << StrToReadableAscii(bad);
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (Schulze Next)"));
  EXPECT_FALSE(d->IsLogData(g.substr(0, 25)));
  EXPECT_TRUE(sink->Contains("IsLogData --> KEINE Aufzeichnung (Schulze Next)"));
}

TEST_F(SchulzeNextFixture, ChannelsAndGraphicLines) {
  auto d = Make(56);
  struct Case {
    Bytes line;
    uint8_t channel;
  };
  // Measuring lines are filed by their first character, text lines by the A1 or A2 in them. With
  // both in one line, as in "xA2 Akku_dran (A1)", the result is channel index 1. Lines with
  // neither, and the empty line, fall back to index 0.
  const Case cases[] = {{Line(Out('1', 5)), 0},         {Line(Out('2', 5)), 1},    {"", 0},
                        {"Akku_dran (A2)\r\n", 1},      {"Akku_dran (A1)\r\n", 0}, {"xA1 Akku_dran\r\n", 0},
                        {"xA2 Akku_dran (A1)\r\n", 1},  {"Balancer\r\n", 0}};
  for (const auto& c : cases) EXPECT_EQ(d->GetDatenKanal(c.line), c.channel) << c.line;
  // Channel indexes count from 0, the log text counts from 1: output 2 has index 1 and is logged
  // as "Kanal 2".
  EXPECT_TRUE(sink->Contains("GetDatenKanal --> Kanal 2 (NextGen)"));
  EXPECT_EQ(d->GetMaxKanal(), 1);

  EXPECT_TRUE(d->IsGraphicData(Line(Out('2', 5))));
  EXPECT_FALSE(d->IsGraphicData("3:00005:12000"));
  // The time field ends at index 6, so index 7 should hold a colon. Here it holds the digit 1, and
  // the text is refused although it begins like a line of output 1.
  EXPECT_FALSE(d->IsGraphicData("1:000051"));
  EXPECT_FALSE(d->IsGraphicData("1:"));
}

// Seven values are common to both outputs: time, voltage, current, charge, power, energy and
// temperature. Output 1 adds its cells, giving 7 + 8 = 15 for types 56 and 57 and 7 + 12 = 19 for
// types 58 and 102. Channel index 2 lies past the last channel and yields 1.
TEST_F(SchulzeNextFixture, ValueCountsPerTypeCode) {
  EXPECT_EQ(Make(56)->DatenelementeAnzahl(0), 15);
  EXPECT_EQ(Make(57)->DatenelementeAnzahl(0), 15);
  EXPECT_EQ(Make(58)->DatenelementeAnzahl(0), 19);
  EXPECT_EQ(Make(102)->DatenelementeAnzahl(0), 19);
  EXPECT_EQ(Make(58)->DatenelementeAnzahl(1), 7);
  EXPECT_EQ(Make(58)->DatenelementeAnzahl(2), 1);
  EXPECT_TRUE(sink->Contains("DatenelementeAnzahl K1 : 19 (Schulze Next)"));
  EXPECT_TRUE(sink->Contains("DatenelementeAnzahl K2 : 7 (Schulze Next)"));
}

TEST_F(SchulzeNextFixture, FramingCutsAtLineFeedsAndKeepsTheHalfLine) {
  auto d = Make(56);
  const Bytes a = Line(Out('2', 7)), b = Line(Out('2', 8));
  Bytes rest;
  // The chunk holds one whole line and 13 bytes of the next. The rest buffer belongs to the caller
  // and must be handed in again, since the half line is completed from it two calls later.
  EXPECT_EQ(FrameChunkOf(*d, a + b.substr(0, 13), rest), std::vector<Bytes>{a});
  EXPECT_EQ(rest, b.substr(0, 13));
  EXPECT_TRUE(FrameChunkOf(*d, "", rest).empty());
  EXPECT_EQ(rest, b.substr(0, 13));
  EXPECT_EQ(FrameChunkOf(*d, b.substr(13), rest), std::vector<Bytes>{b});
  EXPECT_TRUE(rest.empty());
  EXPECT_TRUE(FrameChunkOf(*d, "", rest).empty());
  EXPECT_TRUE(sink->Contains("Data : "));

  // A stream without line feeds never holds more than the tail that could still become a line.
  Bytes junk(5000, 'x');
  EXPECT_TRUE(FrameChunkOf(*d, junk + b.substr(0, 20), rest).empty());
  // The longest line has 99 bytes including its LF, so at most 98 bytes without an LF can still
  // become one. Of the 5020 bytes fed in, the newest 98 stay: 78 junk bytes and the 20 bytes of
  // the real line.
  EXPECT_EQ(rest.size(), 98u);
  EXPECT_EQ(rest.substr(rest.size() - 20), b.substr(0, 20));
  const std::vector<Bytes> line = FrameChunkOf(*d, b.substr(20), rest);
  // The last 6 bytes bring the LF, which closes a piece of 98 + 6 = 104 bytes. That is none of the
  // five valid lengths, so framing hands it on and the validity check drops it.
  ASSERT_EQ(line.size(), 1u);
  EXPECT_FALSE(d->DatenGueltig(line[0]));  // the junk prefix makes it no valid line
}

TEST_F(SchulzeNextFixture, DataSetSplitByTimeValueCounterAndMarker) {
  struct Step {
    int time;
    uint32_t counter;
    uint32_t marker;
    bool first;
    bool expected;
  };
  // The rows form one sequence, since the driver compares each record with the one before it on
  // the same output. Moving or removing a row changes what the next is measured against: 107
  // starts a set because the row above left 103 behind.
  const Step steps[] = {
      {100, 10, 0, true, true},   // first
      {103, 11, 0, false, false}, // +3 keeps
      {107, 12, 0, false, true},  // +4 starts
      {50, 13, 0, false, false},  // backwards keeps
      {51, 15, 0, false, false},  // counter +2 keeps
      {52, 18, 0, false, true},   // counter +3 starts
      {53, 17, 0, false, true},   // counter backwards starts
      {1, 18, 0, false, true},    // time value 1 starts
      {2, 19, 8, false, true},    // marker bit starts
      {3, 20, 0, false, false},
  };
  auto d = Make(58);
  for (const auto& s : steps) {
    const Bytes r = MakeStoredRecord(Line(Out('2', s.time)), s.marker, s.counter);
    // A stored record is the 26-byte line plus 8 bytes that carry the marker and the counter. The
    // driver has to allow for them when it looks at the length.
    ASSERT_EQ(r.size(), 34u);
    EXPECT_EQ(d->DatensatzAenderung(r, s.first), s.expected) << s.time << " " << s.counter;
  }
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz Kanal 2 (NextGen)"));
  EXPECT_TRUE(sink->Contains("_Zeitwert : 3"));
  // The other channel keeps its own previous values.
  EXPECT_TRUE(d->DatensatzAenderung(MakeStoredRecord(Line(Out('1', 500, 'L', 8)), 0, 1), true));
  EXPECT_FALSE(d->DatensatzAenderung(MakeStoredRecord(Line(Out('1', 501, 'L', 8)), 0, 2), false));
  // Output 2 stood at time 3 and counter 20, so 4 and 21 carry on its set. Had output 1's counter
  // 2 been taken as the previous value, the step to 21 would have started a new one.
  EXPECT_FALSE(d->DatensatzAenderung(MakeStoredRecord(Line(Out('2', 4)), 0, 21), false));
}

TEST_F(SchulzeNextFixture, DataSetNames) {
  auto d = Make(56);
  // The modes i, o and x have no data-set name of their own and give "Unbekannter Modus" with the
  // letter. The umlauts are compared as they stand in the source, so the encoding of both sides
  // has to match.
  const std::pair<char, std::string> cases[] = {
      {'L', "Laden"},
      {'e', "Start Entladen"},
      {'R', "Entladung - Rückladung in Autoakku"},
      {'P', "LiXxx / PB Laden (CCCV)"},
      {'D', "Dauerladung"},
      {'i', "Unbekannter Modus : i"},
      {'o', "Unbekannter Modus : o"},
      {'x', "Unbekannter Modus : x"},
  };
  for (const auto& [mode, name] : cases) {
    std::string got;
    d->DatensatzName(MakeStoredRecord(Line(Out('1', 1, mode, 8)), 0, 1), got);
    EXPECT_EQ(got, name);
  }
  // The display text comes from a different lookup than the data-set name: 'i' has a text here but
  // counts as unknown above. The wording for unknown letters differs too, so the two must not be
  // merged carelessly.
  EXPECT_EQ(SchulzeNextModusText('i'), "Initialisierung I");
  EXPECT_EQ(SchulzeNextModusText('l'), "Hochfahren des Akkus");
  EXPECT_EQ(SchulzeNextModusText('T'), "Erhaltungsladung");
  EXPECT_EQ(SchulzeNextModusText('?'), "UNBEKANNTER MODUS: ?");
  std::string got;
  // "1:" ends before the mode at index 20. The name is still built, with nothing after the colon,
  // instead of reading beyond the text.
  d->DatensatzName("1:", got);
  EXPECT_EQ(got, "Unbekannter Modus : ");
  EXPECT_TRUE(sink->Contains("DatensatzName --> Laden (Schulze Next)"));
}

TEST_F(SchulzeNextFixture, LiveDisplayOfOutputOne) {
  auto d = Make(58);
  NextLine f = Out('1', 1, 'p', 12);
  f.mv = 16800;
  f.ma = 3600;
  f.sign = '-';
  LiveDisplays live;
  TQXValues none{};
  // The live path takes the bare line, not a stored record, and gets -1 as record index. Its
  // counter is passed separately because the line does not contain one.
  d->KonvertierenGeratedaten(true, false, Line(f), -1, 1, 1000, live, none);
  const TStringGrid& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 20);
  EXPECT_EQ(g.Cell(0, 0), "Zeit");
  EXPECT_EQ(g.Cell(1, 0), "1");
  EXPECT_EQ(g.Cell(1, 1), "16.800 V");
  EXPECT_EQ(g.Cell(1, 2), "3.600 A");
  EXPECT_EQ(g.Cell(1, 3), "LiXxx / PB Laden Anfang (CCCV)");
  // 3600 mA is chosen so that one line, counted as one second, adds exactly 3600 / 3600 = 1 mAh.
  // The power is 16.8 V times 3.6 A = 60.48 W.
  EXPECT_EQ(g.Cell(1, 4), "1 mAh");
  EXPECT_EQ(g.Cell(1, 5), "60.48 W");
  EXPECT_EQ(g.Cell(0, 7), "Temperature");
  EXPECT_EQ(g.Cell(1, 7), "25 °C");
  EXPECT_EQ(g.Cell(0, 8), "Zelle 1");
  EXPECT_EQ(g.Cell(1, 8), "4.000 V");
  EXPECT_EQ(g.Cell(1, 19), "4.011 V");
  EXPECT_DOUBLE_EQ(live.Gauge(1).Value, 16.8);
  EXPECT_DOUBLE_EQ(live.Gauge(2).Value, 3.6);
  EXPECT_DOUBLE_EQ(live.Gauge(3).Value, 1.0);
  EXPECT_EQ(live.LCDText(1).Text, "16.800 V");
  // The sign character of the line reaches the LCD text, while the gauges and the grid show the
  // plain amount.
  EXPECT_EQ(live.LCDText(3).Text, "-1 mAh");
  for (const auto& v : none) EXPECT_FALSE(v.Valid);

  // The next line adds its charge; a line with time value 1 at counter 1 starts it afresh.
  f.time = 2;
  d->KonvertierenGeratedaten(true, false, Line(f), -1, 2, 1000, live, none);
  EXPECT_DOUBLE_EQ(d->LiveCharge[0], 2.0);
  f.time = 1;
  // The counter is 9 here and the time value 1. The sum ends at 1.0, the share of this line alone,
  // and not at 3.0.
  d->KonvertierenGeratedaten(true, false, Line(f), -1, 9, 1000, live, none);
  EXPECT_DOUBLE_EQ(d->LiveCharge[0], 1.0);

  // While channel 2 is shown, output 1 only counts its charge.
  ActiveSession().State().ShownChannel = 1;
  LiveDisplays other;
  f.time = 2;
  d->KonvertierenGeratedaten(true, false, Line(f), -1, 10, 1000, other, none);
  // The charge has to keep running while the other channel is on display. Otherwise it would be
  // too low after switching back to output 1.
  EXPECT_DOUBLE_EQ(d->LiveCharge[0], 2.0);
  EXPECT_EQ(other.Revision, 0u);
  EXPECT_EQ(other.LiveDatenGrid.RowCount(), LiveDisplays().LiveDatenGrid.RowCount());
}

TEST_F(SchulzeNextFixture, LiveDisplayOfOutputTwoAndTemperatures) {
  auto d = Make(56);
  ActiveSession().State().ShownChannel = 1;
  NextLine f = Out('2', 9, 'E');
  f.mv = 7200;
  f.ma = 500;
  f.temp = " --";
  LiveDisplays live;
  TQXValues none{};
  d->KonvertierenGeratedaten(true, false, Line(f), -1, 1, 1000, live, none);
  const TStringGrid& g = live.LiveDatenGrid;
  // Output 2 has a row layout of its own: power in row 4, mode in row 5, temperature in row 6 and
  // no cells. The numbers also drop trailing zeros, "7.2 V" against "16.800 V" for output 1.
  ASSERT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.Cell(1, 1), "7.2 V");
  EXPECT_EQ(g.Cell(1, 2), "+0.5 A");
  EXPECT_EQ(g.Cell(1, 4), "3.6 W");
  EXPECT_EQ(g.Cell(1, 5), "Entladen (Kürzel: E)");
  EXPECT_EQ(g.Cell(0, 6), "Temperaturwert");
  EXPECT_EQ(g.Cell(1, 6), "0 °C");
  // Characters that are not digits are skipped, so "1x2" reads as 12 and "abc" as 0. A leading
  // minus counts, so "-05" gives -5.
  for (const auto& [text, celsius] : std::vector<std::pair<std::string, int>>{{"-05", -5}, {" 42", 42}, {"1x2", 12}, {"abc", 0}}) {
    f.temp = text;
    EXPECT_EQ(ParseSchulzeNextLine(Line(f)).Celsius, celsius) << text;
  }
}

TEST_F(SchulzeNextFixture, FillValuesChargeEnergyAndCells) {
  auto d = Make(58);
  LiveDisplays live;
  NextLine f = Out('1', 1, 'L', 12);
  f.mv = 10000;
  f.ma = 3600;
  f.temp = "031";
  // Both records must go through the same driver in this order, as charge and energy are sums over
  // the calls. After two seconds at 36 W the energy is 72 / 3600 = 0.02 Wh and the charge 2 mAh.
  const TQXValues v0 = Fill(*d, MakeStoredRecord(Line(f), 0, 1), 0, live);
  f.time = 2;
  const TQXValues v1 = Fill(*d, MakeStoredRecord(Line(f), 0, 2), 1, live);
  EXPECT_DOUBLE_EQ(v1[0].Value, 2);
  EXPECT_DOUBLE_EQ(v1[1].Value, 10.0);
  EXPECT_DOUBLE_EQ(v1[2].Value, 3.6);
  EXPECT_DOUBLE_EQ(v0[3].Value, 1.0);
  EXPECT_DOUBLE_EQ(v1[3].Value, 2.0);
  EXPECT_DOUBLE_EQ(v1[4].Value, 36.0);
  EXPECT_DOUBLE_EQ(v1[5].Value, 72.0 / 3600.0);
  EXPECT_DOUBLE_EQ(v1[6].Value, 31);
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(v1[static_cast<size_t>(7 + i)].Value, (4000 + i) / 1000.0);
  // Values 0 to 6 are the common ones and 7 to 18 the twelve cells, so index 19 is the first that
  // must stay unset.
  EXPECT_FALSE(v1[19].Valid);
  ASSERT_EQ(live.LipoZellanzeige.Values.size(), 12u);
  EXPECT_EQ(live.LipoZellanzeige.Labels[11], "12");

  // Type code 56 records only cells 1 to 8 of a 12-cell line.
  auto small = Make(56);
  LiveDisplays live56;
  const TQXValues s = Fill(*small, MakeStoredRecord(Line(f), 0, 2), 0, live56);
  EXPECT_TRUE(s[14].Valid);
  // Index 14 is 7 + 7, cell 8, with 4000 + 7 = 4007 mV. Cell 9 is present in the line but is not
  // passed on for this type.
  EXPECT_DOUBLE_EQ(s[14].Value, 4.007);
  EXPECT_FALSE(s[15].Valid);

  // Output 2: 7 values, the cell chart stays as it was.
  const TQXValues t = Fill(*d, MakeStoredRecord(Line(Out('2', 1)), 0, 1), 0, live);
  EXPECT_TRUE(t[6].Valid);
  EXPECT_FALSE(t[7].Valid);
  EXPECT_EQ(live.LipoZellanzeige.Values.size(), 12u);
}

TEST_F(SchulzeNextFixture, MeasuringPauseCounterIsSharedByBothOutputs) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  auto d = Make(57);
  LiveDisplays live;
  NextLine a = Out('1', 1, 'L', 8);
  a.mv = 12000;
  a.ma = 2000;
  // The first record is an ordinary one and leaves 12 V and 2 A behind as the values to hold.
  Fill(*d, MakeStoredRecord(Line(a), 0, 1), 0, live);

  // Output 2 idles (0 mA) on the live path: the next two output-1 records take held values.
  NextLine idle = Out('2', 5, 'L');
  idle.ma = 0;
  LiveDisplays shown;
  TQXValues none{};
  d->KonvertierenGeratedaten(true, false, Line(idle), -1, 5, 1000, shown, none);
  // Zero means a pause has just begun. The idle line of output 2 set it on the live path, yet it
  // acts on output 1's records on the fill path below.
  EXPECT_EQ(d->PauseCount, 0);

  NextLine b = a;
  // These records carry a normal current of 3 A and are no pause themselves. If they show 12 V and
  // 2 A, that comes from the shared counter alone.
  b.mv = 13000;
  b.ma = 3000;
  for (int i = 1; i <= 3; ++i) {
    b.time = 1 + i;
    const TQXValues v = Fill(*d, MakeStoredRecord(Line(b), 0, static_cast<uint32_t>(1 + i)), i, live);
    // With a replacement length of 2, the records for i = 1 and 2 are held and the third shows its
    // own values. Power is computed from the held pair, 12 x 2 = 24 W, and then from the real one,
    // 13 x 3 = 39 W.
    if (i <= 2) {
      EXPECT_DOUBLE_EQ(v[1].Value, 12.0) << i;
      EXPECT_DOUBLE_EQ(v[2].Value, 2.0) << i;
      EXPECT_DOUBLE_EQ(v[4].Value, 24.0) << i;
    } else {
      EXPECT_DOUBLE_EQ(v[1].Value, 13.0);
      EXPECT_DOUBLE_EQ(v[2].Value, 3.0);
      EXPECT_DOUBLE_EQ(v[4].Value, 39.0);
    }
  }
  // Switched off, nothing is replaced.
  GlobalSettings().Checkbox_MesspausenAusblendung = false;
  d->PauseCount = 0;
  EXPECT_DOUBLE_EQ(Fill(*d, MakeStoredRecord(Line(b), 0, 9), 4, live)[2].Value, 3.0);
}

TEST_F(SchulzeNextFixture, RecordedDataSetsAreNamedAndRedrawIdentically) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 3;
  TQXReceiveHarness rec(102);
  rec.Driver<TQXSchulzeNext>();  // the harness made the right driver
  for (int t = 1; t <= 6; ++t) {
    NextLine f = Out('1', t, 'L', 12);
    // The third record has no current and so triggers the replacement. The others differ by 10 mA
    // each, which makes it visible whose current was taken over.
    f.ma = t == 3 ? 0 : 1500 + 10 * t;
    ASSERT_TRUE(rec.Receive(Line(f)));
    ASSERT_TRUE(rec.Receive(Line(Out('2', t, 'E'))));
  }
  // The time value goes back to 1, which opens a second data set on output 1. Its name comes from
  // mode D.
  for (int t = 1; t <= 3; ++t) ASSERT_TRUE(rec.Receive(Line(Out('1', t, 'D', 12))));
  EXPECT_FALSE(rec.Receive("1: Balancer aktiv\r\n"));
  ASSERT_EQ(rec.DataSets(0).size(), 2u);
  EXPECT_EQ(rec.DataSets(0)[0].name, "Laden");
  EXPECT_EQ(rec.DataSets(0)[1].name, "Dauerladung");
  EXPECT_EQ(rec.DataSets(0)[0].records.size(), 6u);
  ASSERT_EQ(rec.DataSets(1).size(), 1u);
  EXPECT_EQ(rec.DataSets(1)[0].name, "Entladen");

  const auto first = rec.Draw(rec.DataSets(0)[0]);
  rec.Draw(rec.DataSets(0)[1]);
  // Drawing another set in between leaves foreign sums and held values in the driver. The rows
  // match only if drawing from the first record starts these afresh.
  const auto again = rec.Draw(rec.DataSets(0)[0]);
  EXPECT_TRUE(SameRows(first, again));
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first[0].size(), 19u);
  EXPECT_DOUBLE_EQ(first[2][2], first[1][2]);  // the pause record takes the previous current
}

TEST_F(SchulzeNextFixture, LinesWithoutNumbersDrawNothing) {
  auto d = Make(56);
  Bytes bad = Line(Out('1', 4, 'L', 8));
  bad.replace(8, 5, "ab?de");
  // The voltage field now holds "ab?de", but the line still passes: the validity check does not
  // test for digits, so decoding has to cope with it.
  ASSERT_TRUE(d->DatenGueltig(bad));
  LiveDisplays live;
  TQXValues v{};
  // All flags start as true, so finding them false afterwards proves that the call cleared them
  // and did not merely leave them alone.
  for (auto& e : v) e.Valid = true;
  d->KonvertierenGeratedaten(true, true, bad, 1, 2, 1000, live, v);
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(v[static_cast<size_t>(i)].Valid);
  EXPECT_EQ(live.Revision, 0u);
}

TEST_F(SchulzeNextFixture, CutShortOrGarbageLinesNeverCrash) {
  auto d = Make(58);
  NextLine s = Out('1', 1, 'x', 12);
  s.shifted = true;
  FuzzDriver(*d, {Line(Out('1', 5, 'L', 8)), Line(s), Line(Out('2', 1, 'E')), Line(Out('1', 99999, 'D', 12))}, 4000,
             4242);
  // The fixed seed makes each run feed the same bytes, so a failure can be repeated. Chunks have 0
  // to 39 bytes and a line feed at least every fourth byte on average, which gives many very short
  // lines and many cuts.
  std::mt19937 rng(7);
  Bytes rest;
  for (int i = 0; i < 2000; ++i) {
    Bytes chunk(rng() % 40, '\0');
    for (auto& c : chunk) c = static_cast<char>(rng() % 4 == 0 ? '\n' : rng() & 0xFF);
    for (const Bytes& line : FrameChunkOf(*d, chunk, rest)) ASSERT_EQ(line.back(), '\n');
    ASSERT_LE(rest.size(), 98u);
  }
}

TEST(SchulzeNextRegistration, FactoryAndDeviceFiles) {
  // The factory must know the drivers before CreateDevice is called, otherwise the cast below has
  // no Schulze driver to find.
  RegisterReportingDevices();
  for (uint8_t type : {uint8_t{56}, uint8_t{57}, uint8_t{58}, uint8_t{102}}) {
    ActiveSession().CreateDevice(type, DeviceTypeToName(type));
    ASSERT_NE(dynamic_cast<TQXSchulzeNext*>(ActiveSession().Device()), nullptr) << int(type);
    EXPECT_FALSE(ActiveSession().Device()->Constants.HasToolbox);
    const int n = ActiveSession().Device()->DatenelementeAnzahl(0);

    const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(type) + ".ini";
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path)) << path;
    EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), DeviceTypeToName(type));
    // Variable-length lines: the length check must let all of them through.
    EXPECT_LT(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), 0);
    EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "LineEndChar", -1), 10);
    // The INI numbers its values from 0, so the last is n - 1. With n = 15 that is Messgröße14
    // named "Zelle 8", with n = 19 it is Messgröße18 named "Zelle 12". A driver count changed
    // without the INI fails here.
    EXPECT_EQ(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße" + std::to_string(n - 1), ""),
              "Zelle " + std::to_string(n - 7));
    EXPECT_FALSE(ini.ValueExists("Anzeige Einstellungen Kanal 01", "Messgröße" + std::to_string(n)));
    EXPECT_EQ(ini.ReadString("Anzeige Einstellungen Kanal 02", "Messgröße6", ""), "Temperatur");
    EXPECT_EQ(ini.ReadString("Anzeige Einstellungen Kanal 02", "Einheit6", ""), "°C");
    EXPECT_FALSE(ini.ValueExists("Anzeige Einstellungen Kanal 02", "Messgröße7"));
  }
  // The session is shared by the whole test program, so the last device is released here instead
  // of being left for the next test.
  ActiveSession().FreeDevice();
}
