// PowerPeak III and Infinity 960SR: channel split, checks, data sets and names, decoding into
// the live displays and the values, measuring pauses, the main window's framing feeding the
// driver, the driver's own framing of type code 160, and bad bytes.
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "HostServices.h"
#include "Log.h"
#include "PowerPeakIII.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReportingDevices.h"
#include "Session.h"
#include "SysUtils.h"

#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Input for one simulated charger telegram, in raw integer units: 12600 in v1 decodes to 12.6 V,
// 2500 in i1 to 2.5 A and 255 in temp to 25.5 °C. The defaults leave output 1 in mode 1 and output
// 2 idle, so a test sets just the fields it is about.
struct PP3Fields {
  int m1 = 1, s1 = 0, cycle = 0, v1 = 0, i1 = 0, c1 = 0, temp = 0, vin = 0;
  int m2 = 0, s2 = 0, v2 = 0, i2 = 0, c2 = 0;
  std::vector<int> cells;  // mV, cell 1 first
  bool longForm = false;
};

// The charger's raw telegram (94 or 102 characters), positions as the charger counts them.
Bytes Raw(const PP3Fields& f) {
  // Filled with the digit '0', so a field that is not written below still reads as the number
  // zero.
  Bytes b(f.longForm ? 102 : 94, '0');
  b.front() = '\x0C';
  b.back() = '\x0D';
  // PutHex counts positions from 1, as the charger does: m1 at position 8 is index 7 of the raw
  // telegram, and index 13 once Framed has put six counter characters in front.
  PutHex(b, 4, 4, f.vin);
  PutHex(b, 8, 2, f.m1);
  PutHex(b, 10, 2, f.s1);
  PutHex(b, 12, 2, f.cycle);
  PutHex(b, 14, 4, f.v1);
  PutHex(b, 18, 4, f.i1);
  PutHex(b, 22, 4, f.c1);
  PutHex(b, 26, 4, f.temp);
  PutHex(b, 34, 2, f.m2);
  PutHex(b, 36, 2, f.s2);
  PutHex(b, 38, 4, f.v2);
  PutHex(b, 42, 4, f.i2);
  PutHex(b, 46, 4, f.c2);
  // Cells beyond the form's capacity are dropped. In the long form cell 11 starts at 50 + 40 = 90
  // and cell 12 ends at 97; the short form's ten cells end at 89, just before the field filled
  // below.
  for (size_t k = 0; k < f.cells.size() && k < (f.longForm ? 12u : 10u); ++k)
    PutHex(b, 50 + 4 * static_cast<int>(k), 4, f.cells[k]);
  if (!f.longForm) PutHex(b, 90, 4, 0xFFFF);  // the undecoded field must not read as cells
  return b;
}

// The telegram as the driver sees it: a counter right-aligned in six characters, then the raw
// text. That makes 6 + 94 = 100 or 6 + 102 = 108 characters, with the form feed at index 6.
Bytes Framed(const PP3Fields& f, int counter) { return Format("%6d", {counter}) + Raw(f); }

// Installs a fake host whose clock the tests move with Advance, which decides when the telegram
// counters start again. Pause replacement starts switched off; a test that needs it turns it on
// itself.
struct PP3Fixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  void TearDown() override {
    ReportingLogFixture::TearDown();
    SetHost(nullptr);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    // The session outlives a single test, so a device created in it is released here before the
    // next test starts.
    ActiveSession().FreeDevice();
  }
};

// Copies the first n numbers and ignores their Valid flags, so a test that cares about validity
// has to check it separately.
std::vector<double> Row(const TQXValues& v, int n) {
  std::vector<double> r;
  for (int i = 0; i < n; ++i) r.push_back(v[static_cast<size_t>(i)].Value);
  return r;
}

}  // namespace

// The code from GetKanalInString is a bit set: 1 for output 1, 2 for output 2, 3 for both. Modes 1
// and 2 count as active on output 1, mode 1 on output 2. GetDatenKanal returns a zero-based index,
// and with code 3 it answers channel 2.
TEST_F(PP3Fixture, ChannelCodesAndValidity) {
  TQXPowerPeakIII d;
  struct Case {
    int m1, m2, code, kanal;
    bool log;
  };
  // Code 0 does not by itself mean unrecorded: M2 = 2 alone gives code 0 but is still log data on
  // channel index 0, whereas 0/0 and 6/3 are not recorded.
  for (const Case c : {Case{0, 0, 0, 0, false}, Case{1, 0, 1, 0, true}, Case{2, 0, 1, 0, true}, Case{5, 1, 2, 1, true},
                       Case{1, 1, 3, 1, true}, Case{2, 1, 3, 1, true}, Case{0, 2, 0, 0, true}, Case{6, 3, 0, 0, false}}) {
    PP3Fields f;
    f.m1 = c.m1;
    f.m2 = c.m2;
    EXPECT_EQ(d.GetKanalInString(Raw(f)), c.code) << c.m1 << "/" << c.m2;
    EXPECT_EQ(d.GetDatenKanal(Framed(f, 1)), c.kanal) << c.m1 << "/" << c.m2;
    EXPECT_EQ(d.IsLogData(Framed(f, 1)), c.log) << c.m1 << "/" << c.m2;
  }
  EXPECT_TRUE(sink->Contains("GetKanalInString : 3   (PP3)"));
  EXPECT_TRUE(sink->Contains("GetDatenKanal --> Kanal 2 (PP3)"));
  EXPECT_TRUE(sink->Contains("IsLogData --> KEINE Aufzeichnung (PP3)"));

  PP3Fields f;
  const Bytes s = Framed(f, 1);
  f.longForm = true;
  const Bytes l = Framed(f, 1);
  ASSERT_EQ(s.size(), 100u);
  ASSERT_EQ(l.size(), 108u);
  EXPECT_TRUE(d.DatenGueltig(s));
  EXPECT_TRUE(d.DatenGueltig(l));
  EXPECT_FALSE(d.DatenGueltig(Raw(f)));  // without counter
  EXPECT_FALSE(d.DatenGueltig(s.substr(0, 99)));
  // 101 characters ending in a carriage return: a correct end byte does not help when the length
  // matches neither form.
  EXPECT_FALSE(d.DatenGueltig(s + "\r"));
  Bytes bad = s;
  // Index 6 must hold the form feed directly behind the counter; the long telegram further down is
  // broken at its last character instead.
  bad[6] = '0';
  EXPECT_FALSE(d.DatenGueltig(bad));
  bad = l;
  bad[107] = '\n';
  EXPECT_FALSE(d.DatenGueltig(bad));
  EXPECT_FALSE(d.DatenGueltig(Bytes()));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (PP3)"));
  // 20 values are eight measurements plus twelve cells; channel 2 has just the eight. An index
  // outside the two channels, here 5, gets channel 1's count.
  EXPECT_EQ(d.DatenelementeAnzahl(0), 20);
  EXPECT_EQ(d.DatenelementeAnzahl(1), 8);
  EXPECT_EQ(d.DatenelementeAnzahl(5), 20);
  EXPECT_EQ(d.GetMaxKanal(), 1);
}

// One driver instance runs through the whole table, so each step is judged against the state left
// by the earlier ones and the order of the rows matters. n is the counter text inside the
// telegram, k the record number in the stored trailer.
TEST_F(PP3Fixture, DataSetSplitPerChannel) {
  TQXPowerPeakIII d;
  struct Step {
    int n, m1, cycle, m2;
    uint32_t k, marker;
    bool first, expected;
    const char* what;
  };
  // In each row expected to split for a named reason, that reason is meant to be the trigger:
  // "counter gap" keeps mode and cycle and moves k from 5 to 7. The last row jumps from text 1 to
  // 9 without a split, because k runs on from 8 to 9; a text of 1 splits, a jump in the text does
  // not.
  const std::vector<Step> steps = {
      {1, 1, 0, 0, 1, 0, true, true, "first"},
      {2, 1, 0, 0, 2, 0, false, false, "next"},
      {3, 2, 0, 0, 3, 0, false, true, "mode 1 -> 2"},
      {4, 2, 1, 0, 4, 0, false, true, "cycle changed"},
      {5, 2, 1, 0, 5, 8, false, true, "marker"},
      {6, 2, 1, 0, 7, 0, false, true, "counter gap"},
      {1, 2, 1, 0, 8, 0, false, true, "counter text 1 after a pause"},
      // channel 2 (M2 = 1): its own state, channel 1 untouched
      {1, 5, 0, 1, 1, 0, false, true, "channel 2: counter text 1"},
      {2, 5, 0, 1, 2, 0, false, false, "channel 2 next"},
      {3, 0, 9, 1, 3, 0, false, false, "channel 2 ignores mode 1 and cycle"},
      {9, 2, 1, 0, 9, 0, false, false, "channel 1 continues where it was"},
  };
  for (const auto& s : steps) {
    PP3Fields f;
    f.m1 = s.m1;
    f.cycle = s.cycle;
    f.m2 = s.m2;
    const Bytes rec = MakeStoredRecord(Framed(f, s.n), s.marker, s.k);
    EXPECT_EQ(d.DatensatzAenderung(rec, s.first), s.expected) << s.what;
  }
  // The three channel 2 records, one of them with cycle 9, left channel 1 at mode 2 and cycle 1.
  // Channel 2 remembers M2, not the M1 values 5 and 0 it was sent along with.
  EXPECT_EQ(d.K[0].LastModus, 2);
  EXPECT_EQ(d.K[0].LastZyklus, 1u);
  EXPECT_EQ(d.K[0].Split.LastCounter, 9);
  EXPECT_EQ(d.K[1].LastModus, 1);
  EXPECT_EQ(d.K[1].Split.LastCounter, 3);
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz Kanal 2 (PP3)"));
  // Cut-short and trailer-less records are judged without reading past the end.
  d.DatensatzAenderung(Bytes("  1", 3), false);
  d.DatensatzAenderung(Bytes(), false);
}

// A name is the mode word followed by the status text in brackets. An unknown status, such as 9 in
// mode 1, leaves the mode word with its trailing space; a mode without a word gives an empty name.
TEST_F(PP3Fixture, DataSetNames) {
  TQXPowerPeakIII driver;
  IQXTelegramDecoder& d = driver;
  struct Case {
    int m1, s1, m2, s2;
    const char* name;
  };
  for (const Case c : {Case{1, 4, 0, 0, "Laden (cc-cv charge)"}, Case{1, 9, 0, 0, "Laden "},
                       Case{2, 1, 0, 0, "Entladen (Normal discharge)"}, Case{5, 0, 0, 0, ""},
                       Case{0, 0, 1, 3, "Laden (Reflex charge)"}, Case{1, 0, 2, 0, ""}}) {
    PP3Fields f;
    f.m1 = c.m1;
    f.s1 = c.s1;
    f.m2 = c.m2;
    f.s2 = c.s2;
    // Starts as "?" so that an expected empty name proves the driver wrote it, rather than left
    // the string alone.
    std::string name = "?";
    d.DatensatzName(Framed(f, 1), name);
    EXPECT_EQ(name, c.name);
  }
  // Statuses 5 and 6 of mode 6 share one text. Status 16 and mode 7 lie outside the known texts
  // and give an empty string.
  EXPECT_EQ(PowerPeakIIIStatusText(6, 5), "battery voltage too low");
  EXPECT_EQ(PowerPeakIIIStatusText(6, 6), "battery voltage too low");
  EXPECT_EQ(PowerPeakIIIStatusText(6, 16), "");
  EXPECT_EQ(PowerPeakIIIStatusText(3, 0), "");
  EXPECT_EQ(PowerPeakIIIModusText(7), "");
}

TEST_F(PP3Fixture, LiveDisplayFollowsTheShownChannel) {
  TQXPowerPeakIII driver;
  IQXTelegramDecoder& d = driver;
  PP3Fields f;
  f.m1 = 1;
  f.s1 = 4;
  f.cycle = 3;
  f.v1 = 12600;
  f.i1 = 2500;
  f.c1 = 1234;
  f.temp = 255;
  f.vin = 13800;
  f.m2 = 0;
  f.v2 = 4000;
  f.i2 = 1000;
  f.c2 = 50;
  f.cells = {4200, 4200, 4200, 0, 4100};
  LiveDisplays live;
  TQXValues values{};
  // Live path: display flag on, fill flag off, record index -1. The time is the counter times the
  // interval, 5 * 1000 ms = 5.00 s, and the values array must come back untouched.
  d.KonvertierenGeratedaten(true, false, Framed(f, 5), -1, 5, 1000, live, values);
  const auto& g = live.LiveDatenGrid;
  // Eleven measurement and text rows, then twelve cell rows, which puts "Lipo Z12" in row 22.
  ASSERT_EQ(g.RowCount(), 23);
  EXPECT_EQ(g.Cell(0, 0), "Zeit");
  EXPECT_EQ(g.Cell(1, 0), "  5.00");
  EXPECT_EQ(g.Cell(1, 1), "12.60 V");
  EXPECT_EQ(g.Cell(1, 2), " 2.50 A");
  EXPECT_EQ(g.Cell(1, 3), "31.50 W");
  EXPECT_EQ(g.Cell(1, 5), "  1234 mAh");
  EXPECT_EQ(g.Cell(0, 6), "Zykluswert");
  EXPECT_EQ(g.Cell(1, 6), " 3");
  EXPECT_EQ(g.Cell(1, 7), "25.50 °C");
  EXPECT_EQ(g.Cell(1, 8), "13.80 V");
  EXPECT_EQ(g.Cell(1, 9), "Charge mode");
  EXPECT_EQ(g.Cell(1, 10), "(cc-cv charge)");
  EXPECT_EQ(g.Cell(0, 22), "Lipo Z12");
  EXPECT_EQ(live.LCDText(1).Text, "12.600 V");
  EXPECT_EQ(live.LCDText(3).Text, "1234 mAh");
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 12.6 * 2.5);
  // The fourth cell reads 0 and is left out of the chart, but the labels keep the real cell
  // numbers, so the bar after 3 is labelled 5.
  EXPECT_EQ(live.LipoZellanzeige.Values, (std::vector<double>{4.2, 4.2, 4.2, 4.1}));
  EXPECT_EQ(live.LipoZellanzeige.Labels, (std::vector<std::string>{"1", "2", "3", "5"}));
  for (const auto& v : values) EXPECT_FALSE(v.Valid);

  // Shown channel 2: ten rows from the channel 2 fields; the telegram belongs to channel 1, so
  // channel 2's texts stay empty; the cell chart is left alone.
  ActiveSession().State().ShownChannel = 1;
  // A marker value no telegram here would produce; finding it again shows that the channel 2
  // display did not write the cell chart.
  live.LipoZellanzeige.Values = {9};
  d.KonvertierenGeratedaten(true, false, Framed(f, 6), -1, 6, 1000, live, values);
  ASSERT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.Cell(1, 1), " 4.00 V");
  EXPECT_EQ(g.Cell(0, 6), "Temperatur");
  EXPECT_EQ(g.Cell(1, 8), "");
  EXPECT_EQ(live.LCDText(2).Text, "1.000 A");
  EXPECT_EQ(live.LipoZellanzeige.Values, std::vector<double>{9});
}

TEST_F(PP3Fixture, FillPathValuesPerChannelAndCellForms) {
  TQXPowerPeakIII d;
  PP3Fields f;
  f.m1 = 2;
  f.v1 = 11000;
  f.i1 = 2000;
  f.c1 = 300;
  f.temp = 300;
  f.vin = 12000;
  f.cells = {3700, 3710, 3720, 3730, 3740, 3750, 3760, 3770, 3780, 3790, 3800, 3810};
  LiveDisplays live;
  TQXValues v{};
  // Fill path: the time comes from the record number passed in, not from the counter text, so
  // record 4 at 500 ms stands at 2.0 s although its text says 1.
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(Framed(f, 1), 0, 4), 0, 4, 500, live, v);
  EXPECT_EQ(Row(v, 8), (std::vector<double>{2.0, 11.0, 2.0, 300, 22.0, 22.0 / 3600, 30.0, 12.0}));
  EXPECT_DOUBLE_EQ(v[8].Value, 3.7);
  EXPECT_DOUBLE_EQ(v[17].Value, 3.79);
  // Raw put 0xFFFF where cell 11 would begin, so a decoder that ignored the form would show 65.535
  // V here instead of 0. The two values still count as valid.
  EXPECT_EQ(v[18].Value, 0);  // short form: no cells 11 and 12
  EXPECT_EQ(v[19].Value, 0);
  EXPECT_TRUE(v[19].Valid);
  EXPECT_EQ(live.FloatPanel.Text, "11.000 V\r\n2.000 A\r\n300 mAh");
  EXPECT_EQ(live.LCDText(1).Text, "");

  f.longForm = true;
  TQXValues w{};
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(Framed(f, 1), 0, 5), 1, 5, 1000, live, w);
  EXPECT_DOUBLE_EQ(w[18].Value, 3.8);
  EXPECT_DOUBLE_EQ(w[19].Value, 3.81);
  // The energy is a running sum: index 0 started it with 22 W / 3600, and index 1 adds the same
  // again.
  EXPECT_DOUBLE_EQ(w[5].Value, 44.0 / 3600);

  // A channel 2 record: eight values, nothing behind them.
  PP3Fields g;
  g.m1 = 0;
  g.m2 = 1;
  g.v2 = 5000;
  g.i2 = 500;
  g.c2 = 77;
  TQXValues x{};
  // Index 0 starts a data set for channel 2 alone; its sum begins at 2.5 / 3600 while channel 1
  // keeps its 44 / 3600.
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(Framed(g, 1), 0, 2), 0, 2, 1000, live, x);
  EXPECT_EQ(Row(x, 6), (std::vector<double>{2, 5.0, 0.5, 77, 2.5, 2.5 / 3600}));
  EXPECT_FALSE(x[8].Valid);
  // Channel 1's energy was not touched by the channel 2 record.
  EXPECT_DOUBLE_EQ(d.K[0].EnergySum.Value(), 44.0 / 3600);
}

// A redraw begins at index 0 and must give the same rows as the first pass, energy included, so
// that index has to reset both the sum and the pause state.
TEST_F(PP3Fixture, MeasuringPausesAreReplacedAndRedrawsMatch) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 3;
  TQXPowerPeakIII driver;
  IQXTelegramDecoder& d = driver;
  // currents in mA; 0 and 1 are pauses
  const std::vector<int> currents = {1900, 2000, 2100, 0, 1, 2200, 2300, 2400, 2500};
  std::vector<Bytes> set;
  for (size_t i = 0; i < currents.size(); ++i) {
    PP3Fields f;
    f.m1 = 1;
    f.i1 = currents[i];
    // The voltage rises by 1 mV per record, which makes the source of a replacement visible:
    // 12.002 V can only come from index 2.
    f.v1 = 12000 + static_cast<int>(i);
    set.push_back(MakeStoredRecord(Framed(f, static_cast<int>(i) + 1), 0, static_cast<uint32_t>(i + 1)));
  }
  auto draw = [&] {
    std::vector<std::vector<double>> out;
    LiveDisplays live;
    for (size_t i = 0; i < set.size(); ++i) {
      TQXValues v{};
      d.KonvertierenGeratedaten(false, true, set[i], static_cast<int32_t>(i), static_cast<uint32_t>(i + 1), 1000, live, v);
      out.push_back(Row(v, 6));
    }
    return out;
  };
  const auto a = draw();
  EXPECT_DOUBLE_EQ(a[0][2], 1.9);
  EXPECT_DOUBLE_EQ(a[1][2], 2.0);
  EXPECT_DOUBLE_EQ(a[2][2], 2.1);
  // With a replacement count of 3, the count starts afresh at each low record. The last one is
  // index 4, so 4, 5 and 6 are replaced and index 7 shows its own 2.4 A. Power is computed from
  // the replaced voltage and current.
  for (int i : {3, 4, 5, 6}) {  // two low records and the two after the last one
    EXPECT_DOUBLE_EQ(a[static_cast<size_t>(i)][2], 2.1) << i;
    EXPECT_DOUBLE_EQ(a[static_cast<size_t>(i)][1], 12.002) << i;
    EXPECT_DOUBLE_EQ(a[static_cast<size_t>(i)][4], 12.002 * 2.1) << i;
  }
  EXPECT_DOUBLE_EQ(a[7][2], 2.4);
  // A live telegram with low current between two redraws changes nothing.
  LiveDisplays live;
  TQXValues none{};
  // The first 100 characters are the telegram without its stored trailer, which is the form the
  // live path receives.
  d.KonvertierenGeratedaten(true, false, set[3].substr(0, 100), -1, 99, 1000, live, none);
  EXPECT_EQ(draw(), a);
  // The low live current is shown as it is.
  EXPECT_EQ(live.LCDText(2).Text, "0.000 A");
}

namespace {

// The main window's framing for type code 5 in front of the driver: what it evaluates is
// checked, asked for its channel and decoded as the receive path does.
struct Evaluated {
  Bytes telegram;
  int channel;
};

}  // namespace

TEST_F(PP3Fixture, FramingFeedsTheDriver) {
  TQXReceiveHarness rx(5);
  auto* d = &rx.Driver<TQXPowerPeakIII>();
  // The program's counters live in the session, so they are cleared here; otherwise counts left by
  // an earlier test would break the expected "     1".
  ActiveSession().State().TelegrammZaehler = {0, 0, 0, 0};
  ActiveSession().State().TelegrammZeit = {0, 0, 0, 0};
  std::vector<Evaluated> out;
  // The init capture copies the real handler before the assignment replaces it; calling the member
  // from inside the wrapper would recurse. Telegrams that fail DatenGueltig are not collected, so
  // an empty list means that none passed the check.
  rx.rx.Auswertung = [&, real = rx.rx.Auswertung](const Bytes& t, uint8_t mode) {
    const bool result = real(t, mode);
    if (d->DatenGueltig(t)) out.push_back({t, d->GetDatenKanal(t)});
    return result;
  };
  auto feed = [&](const PP3Fields& f) { rx.Feed(Raw(f)); };

  PP3Fields both;
  both.m1 = 1;
  both.m2 = 1;
  both.i1 = 1500;
  both.i2 = 700;
  feed(both);
  // With both outputs active, one chunk becomes two telegrams, and in each the other output's mode
  // is overwritten with two NULs. That is how GetDatenKanal can tell the copies apart.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].channel, 0);
  EXPECT_EQ(out[0].telegram.substr(0, 6), "     1");
  EXPECT_EQ(out[0].telegram.substr(39, 2), Bytes(2, '\0'));  // mode 2 cleared
  EXPECT_EQ(out[1].channel, 1);
  EXPECT_EQ(out[1].telegram.substr(13, 2), Bytes(2, '\0'));  // mode 1 cleared
  // Each copy is decoded as its own channel.
  TQXValues v1{}, v2{};
  LiveDisplays live;
  d->KonvertierenGeratedaten(false, true, MakeStoredRecord(out[0].telegram, 0, 1), 0, 1, 1000, live, v1);
  d->KonvertierenGeratedaten(false, true, MakeStoredRecord(out[1].telegram, 0, 1), 0, 1, 1000, live, v2);
  EXPECT_DOUBLE_EQ(v1[2].Value, 1.5);
  EXPECT_TRUE(v1[19].Valid);
  EXPECT_DOUBLE_EQ(v2[2].Value, 0.7);
  EXPECT_FALSE(v2[8].Valid);

  // Output 1 finished, output 2 charging: one channel 2 telegram with channel 2's counter.
  out.clear();
  // A gap of 1000 ms is short enough for the counter to run on, so channel 2 goes from 1 to 2.
  host.Advance(1000);
  PP3Fields one = both;
  one.m1 = 5;
  feed(one);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].channel, 1);
  EXPECT_EQ(out[0].telegram.substr(0, 6), "     2");

  // Output 1 resumes after a 3 s pause: its counter starts again at 1, which starts a data set.
  out.clear();
  host.Advance(3000);
  feed(both);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].telegram.substr(0, 6), "     1");
  EXPECT_EQ(out[1].telegram.substr(0, 6), "     1");  // channel 2 paused for 3 s as well
  // The first call only sets the state. The second record has the next number, 2, with the same
  // mode and cycle, so the counter text 1 is what starts the data set.
  d->DatensatzAenderung(MakeStoredRecord(out[0].telegram, 0, 1), true);
  EXPECT_TRUE(d->DatensatzAenderung(MakeStoredRecord(out[0].telegram, 0, 2), false));

  // Nothing active, wrong lengths: nothing evaluated.
  out.clear();
  PP3Fields idle;
  idle.m1 = 0;
  feed(idle);
  rx.Feed(Raw(both).substr(0, 60));
  EXPECT_TRUE(out.empty());
}

// Type code 160 does its own framing, but must produce the same copies and counters as the main
// window's framing does for type code 5.
TEST_F(PP3Fixture, Infinity960SRFramesItsOwnTelegrams) {
  RegisterReportingDevices();
  ActiveSession().CreateDevice(160, DeviceTypeToName(160));
  auto* d = dynamic_cast<TQXPowerPeakIII*>(ActiveSession().Device());
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->DeviceType, 160);
  // The framing of the receive path, then the check.
  std::vector<Bytes> evaluated;
  auto receive = [&](const Bytes& chunk) {
    Bytes rest;
    for (const Bytes& t : FrameChunkOf(*d, chunk, rest))
      if (d->DatenGueltig(t)) evaluated.push_back(t);
    // Nothing is held back between chunks, so a cut telegram cannot become the start of the next
    // one.
    EXPECT_TRUE(rest.empty());
  };
  PP3Fields both;
  both.m1 = 2;
  both.m2 = 1;
  both.longForm = true;
  receive(Raw(both));
  ASSERT_EQ(evaluated.size(), 2u);
  EXPECT_EQ(evaluated[0].substr(0, 6), "     1");
  EXPECT_EQ(d->GetDatenKanal(evaluated[0]), 0);
  EXPECT_EQ(d->GetDatenKanal(evaluated[1]), 1);
  host.Advance(1000);
  receive(Raw(both));
  ASSERT_EQ(evaluated.size(), 4u);
  EXPECT_EQ(evaluated[2].substr(0, 6), "     2");
  // After 2600 ms the next active telegram counts from 1 again. The idle and the cut telegram in
  // between add nothing to the evaluated list.
  host.Advance(2600);
  PP3Fields idle;
  idle.m1 = 0;
  receive(Raw(idle));
  receive(Raw(both).substr(0, 50));  // refused by the check
  EXPECT_EQ(evaluated.size(), 4u);
  receive(Raw(both));
  EXPECT_EQ(evaluated[4].substr(0, 6), "     1");

  // Type code 5 frames the same chunk with the program's telegram counters.
  TQXPowerPeakIII pp3;
  pp3.DeviceType = 5;
  Bytes rest;
  const std::vector<Bytes> t = FrameChunkOf(pp3, Raw(both), rest);
  ASSERT_EQ(t.size(), 2u);
  // Compared from index 6 on, because the two framings take their counters from different places;
  // the text behind the counter must be identical.
  EXPECT_EQ(t[0].substr(6), evaluated[4].substr(6));
  EXPECT_TRUE(rest.empty());
}

// Each method is called whatever DatenGueltig says, so each has to cope with bad input by itself.
// The fixed seed makes a failing round repeatable.
TEST_F(PP3Fixture, CutShortOrGarbageTelegramsNeverCrash) {
  Si().Enabled = false;
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  std::mt19937 rng(77);
  TQXPowerPeakIII d;
  d.DeviceType = 160;
  PP3Fields f;
  f.m1 = 1;
  f.m2 = 1;
  f.longForm = true;
  const Bytes good = Framed(f, 3);
  for (int round = 0; round < 4000; ++round) {
    Bytes t;
    if (round % 2 == 0) {
      // The length runs from 0 to 116; values from 108 up give the whole telegram, so intact input
      // is mixed in as well.
      t = good.substr(0, rng() % (good.size() + 9));
      if (!t.empty() && round % 4 == 0) t[rng() % t.size()] = static_cast<char>(rng() & 0xFF);
    } else {
      t.resize(rng() % 130);
      for (auto& c : t) c = static_cast<char>(rng() & 0xFF);
      // Puts the form feed where the check expects it, so that some random input resembles a real
      // telegram at that point.
      if (t.size() > 6 && round % 3 == 0) t[6] = '\x0C';
    }
    ActiveSession().State().ShownChannel = static_cast<int>(rng() % 2);
    LiveDisplays live;
    TQXValues values{};
    d.GetKanalInString(t);
    d.DatenGueltig(t);
    d.IsLogData(t);
    d.GetDatenKanal(t);
    d.DatensatzAenderung(t, false);
    std::string name;
    d.DatensatzName(t, name);
    // The index runs from -1 to 3, which mixes the live index, the start of a data set and later
    // records on the same driver state.
    d.KonvertierenGeratedaten(true, true, t, static_cast<int32_t>(round % 5) - 1, rng(), 1000, live, values);
    for (const auto& v : values) ASSERT_TRUE(std::isfinite(v.Value));
    Bytes rest;
    size_t framed = 0;
    for (const Bytes& tel : FrameChunkOf(d, t, rest)) framed += tel.size();
    // At most two copies of the chunk come out, each with a six-character counter in front: 2 *
    // 102 + 12 = 216 for a full long telegram.
    ASSERT_LE(framed + rest.size(), 2 * t.size() + 12);
  }
}
