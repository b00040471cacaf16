// The shared driver kit: field readers, stored records, data-set split, sums, pause smoother,
// live rows and option parameters.
#include "FieldReader.h"
#include "Integrators.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "RecordView.h"
#include "ShownNumbers.h"
#include "SysUtils.h"
#include "ToolboxOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <random>
#include <vector>

// Follows the driver kit from raw bytes to the displays: field readers, stored records, the split
// into data sets, sums, the pause smoother, live displays and option parameters. Sums and smoother
// work per record index, where index 0 starts a sum afresh and -1 stands for live data. Live
// displays take numbers at once and make their texts on a read through Gauge(), LCDText(), Cell()
// or FlushTexts; the plain members Gauges[] and LCDTexts[] show what is stored so far, which is
// how the tests see that nothing was made early.
TEST(FieldReader, ReadsInsideAndGivesZeroOutside) {
  // The literal is split because a hex escape takes every hex digit that follows; unsplit, "\x78"
  // would swallow the "0042". Four bytes and seven characters make the 11.
  const Bytes t("\x12\x34\x56\x78" "0042 zz", 11);
  TQXFieldReader f(t);
  EXPECT_EQ(f.WordBE(0), 0x1234);
  EXPECT_EQ(f.WordLE(0), 0x3412);
  EXPECT_EQ(f.DWordLE(0), 0x78563412u);
  EXPECT_EQ(f.Byte(FromOne(2)), 0x34);
  EXPECT_EQ(f.Decimal(4, 4), 42);
  EXPECT_EQ(f.Digit(7), 2);
  // A character that is no digit gives -1, so it can be told from a real 0.
  EXPECT_EQ(f.Digit(8), -1);

  // A field that reaches past the end reads as nothing.
  EXPECT_EQ(f.WordBE(10), 0);
  // Needs bytes 8 to 11 and the last index is 10: one missing byte makes the whole number 0.
  EXPECT_EQ(f.DWordLE(8), 0u);
  EXPECT_EQ(f.Byte(11), 0);
  EXPECT_EQ(f.Byte(-1), 0);
  // Byte(11) reads as 0, yet Is must not take a missing byte for a real 00h.
  EXPECT_FALSE(f.Is(11, 0));
  // Text is shortened to what is there, unlike the numbers, which give 0 when their field does not
  // fit.
  EXPECT_EQ(f.Text(9, 10), "zz");
  EXPECT_EQ(f.Text(20, 2), "");
  bool ok = true;
  EXPECT_EQ(f.Decimal(8, 3), 0);
  EXPECT_EQ(f.Decimal(9, 5, &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(f.Hex(9, 2, &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TQXFieldReader(Bytes("1aF")).Hex(0, 3, &ok), 0x1AF);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TQXFieldReader(Bytes(" -12 ")).Decimal(0, 5), -12);
}

TEST(RecordView, TrailerIsTheLastEightBytes) {
  const Bytes r = MakeStoredRecord("ABC", 0x08, 0x01020304);
  const TQXRecordView v(r);
  ASSERT_TRUE(v.HasTrailer());
  EXPECT_EQ(v.Telegram(), "ABC");
  EXPECT_EQ(v.Marker(), 8u);
  EXPECT_TRUE(v.ForcesNewDataSet());
  EXPECT_EQ(v.Counter(), 0x01020304u);
  // The marker may be nonzero without starting a data set: 8 forces one, 14000000h does not.
  EXPECT_FALSE(TQXRecordView(MakeStoredRecord("X", 0x14000000, 1)).ForcesNewDataSet());

  // Seven bytes, one short of a trailer, so the whole record counts as telegram and marker and
  // counter read as 0.
  const Bytes shortRecord("1234567");
  const TQXRecordView s(shortRecord);
  EXPECT_FALSE(s.HasTrailer());
  EXPECT_EQ(s.Marker(), 0u);
  EXPECT_EQ(s.Counter(), 0u);
  EXPECT_EQ(s.Telegram(), shortRecord);
}

TEST(CounterSplit, CounterStepMarkerAndOwnCondition) {
  struct Step {
    uint32_t counter, marker;
    bool own, expected;
  };
  // Allowance 1: a repeated counter or one step keeps the set; a gap, a step back, the marker or
  // the driver's own condition start one.
  const std::vector<Step> steps = {{1, 0, true, true},  {2, 0, false, false}, {2, 0, false, false},
                                   {3, 0, false, false}, {5, 0, false, true}, {4, 0, false, true},
                                   {5, 8, false, true},  {6, 0, false, false}, {7, 0, true, true}};
  // The allowance is the largest step that keeps the set. From 3 to 5 is a step of 2 and breaks; 5
  // to 4 breaks because it goes back; 4 to 5 would keep the set but carries marker 8.
  TQXCounterSplit split(1);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Bytes r = MakeStoredRecord("T", steps[i].marker, steps[i].counter);
    EXPECT_EQ(split.Judge(TQXRecordView(r), steps[i].own), steps[i].expected) << "step " << i;
    // The last counter follows every record, whether or not it starts a set; otherwise the record
    // after a gap would be measured against an old value.
    EXPECT_EQ(split.LastCounter, static_cast<int32_t>(steps[i].counter));
  }
  TQXCounterSplit wide(2);
  wide.LastCounter = 10;
  EXPECT_FALSE(wide.CounterBreaks(12));
  EXPECT_TRUE(wide.CounterBreaks(13));
  // No overflow at the top of the counter range.
  wide.LastCounter = INT32_MAX;
  // Last counter plus allowance would pass the signed 32-bit range here; an equal counter must
  // still keep the set.
  EXPECT_FALSE(wide.CounterBreaks(static_cast<uint32_t>(INT32_MAX)));
}

TEST(DataSetSum, RestartsAtTheFirstRecordSoRedrawsAgree) {
  TQXDataSetSum energy = EnergyIntegrator();
  auto draw = [&] {
    std::vector<double> out;
    // Watt seconds become watt hours: 360 / 3600 = 0.1 after the first record, and 360 + 720 +
    // 1080 + 1440 = 3600 gives 1.0 after the fourth. The second draw reuses the same object, so
    // only index 0 can have cleared it.
    for (int i = 0; i < 4; ++i) out.push_back(energy.Add(i, 360.0 * (i + 1)));
    return out;
  };
  const auto first = draw();
  const auto second = draw();
  EXPECT_EQ(first, second);
  EXPECT_DOUBLE_EQ(first[0], 0.1);
  EXPECT_DOUBLE_EQ(first[3], 1.0);
  TQXDataSetSum charge = ChargeIntegrator();
  EXPECT_DOUBLE_EQ(charge.Add(0, 3.6), 1.0);
  // The third argument is the time step: 1.8 A over 2 s is 3.6 As, another 1 mAh on top of the
  // first.
  EXPECT_DOUBLE_EQ(charge.Add(1, 1.8, 2.0), 2.0);
}

TEST(PauseSmoother, ReplacesLowCurrentAndFollowersUpToTheSetting) {
  ProgramSettings ps;
  ps.Checkbox_MesspausenAusblendung = true;
  ps.Messpausenersatz_Wert = 2;
  const TQXPauseSettings on = PauseSettingsFrom(ps);
  // current, voltage per record
  const std::vector<std::pair<double, double>> in = {{1.0, 1}, {2.0, 10}, {0.0, 11}, {2.1, 12},
                                                      {2.2, 13}, {2.3, 14}, {0.001, 15}, {2.4, 16}};
  auto run = [&](const TQXPauseSettings& s) {
    // A current below 0.002 counts as a pause, so both 0.0 and 0.001 trigger it; 2 is the number
    // of values per record.
    TQXPauseSmoother sm(0.002, 2);
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < in.size(); ++i) {
      double v[2] = {in[i].first, in[i].second};
      // Apply overwrites the array in place, so v holds the shown values afterwards. The current
      // is passed separately because it decides about the pause.
      sm.Apply(static_cast<int32_t>(i), v[0], v, s);
      out.push_back({v[0], v[1]});
    }
    return out;
  };
  const auto out = run(on);
  // Records before the first low current stay as they are.
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], in[1]);
  // The low record and the one after it take the values before the pause; then real values again.
  EXPECT_EQ(out[2], in[1]);
  EXPECT_EQ(out[3], in[1]);
  EXPECT_EQ(out[4], in[4]);
  EXPECT_EQ(out[5], in[5]);
  // A replacement count of 2 covers the low record itself and one follower, so records 6 and 7
  // both repeat record 5, and 2.4 is not shown.
  EXPECT_EQ(out[6], in[5]);
  EXPECT_EQ(out[7], in[5]);
  EXPECT_EQ(run(on), out);  // a second redraw gives the same values

  EXPECT_EQ(run(TQXPauseSettings{false, 2}), in);
  ps.Messpausenersatz_Wert = 99;
  // A setting above the range is limited: 99 becomes 10.
  EXPECT_EQ(PauseSettingsFrom(ps).ErsatzWert, 10);
}

TEST(PauseSmoother, LivePathChangesNothing) {
  TQXPauseSmoother sm(0.002, 1);
  const TQXPauseSettings on{true, 3};
  double v[1] = {5.0};
  // Gives the smoother a record to fall back on; without it the unchanged live value below would
  // prove little.
  sm.Apply(0, 5.0, v, on);
  double live[1] = {0.0};
  // Index -1 is the live path: even a current of 0 is left alone, and no pause is begun that could
  // reach into a later redraw.
  EXPECT_FALSE(sm.Apply(-1, 0.0, live, on));
  EXPECT_EQ(sm.PauseCount, TQXPauseSmoother::kNoPause);
  EXPECT_EQ(live[0], 0.0);
}

TEST(LiveGrid, SetsRowsOnlyWhenTheyDifferAndIgnoresExtraRows) {
  LiveDisplays live;
  {
    TQXLiveGrid g(live, 3);
    g.Row(0, "A", "1");
    g.Row(2, "C", "3");
    // With three rows only 0 to 2 exist; row 3 and row -1 are dropped without growing the grid.
    g.Row(3, "D", "4");
    g.Row(-1, "E", "5");
  }
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 3);
  EXPECT_EQ(live.LiveDatenGrid.ColCount(), 2);
  // Cells are addressed column first, then row: column 0 holds the label and column 1 the value.
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 2), "C");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 0), "1");
  const unsigned rev = live.Revision;
  { TQXLiveGrid g(live, 3); }
  // The revision rises even when no row was written, so a change of revision does not prove that a
  // cell differs.
  EXPECT_GT(live.Revision, rev);
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 2), "C");  // same count: the rows keep their cells
}

// The live block as the drivers use it: gauges, big digits, grid rows in order and cell bars.
TEST(LiveBlock, FillsGaugesDigitsRowsAndBars) {
  struct Case {
    const char* name;
    bool gauges;
    int rows;
    std::vector<std::pair<std::string, std::string>> filled;
    std::vector<double> cells;
    std::vector<std::string> bars;  // labels of the bars shown
  };
  const std::vector<Case> cases = {
      {"charger", true, 3, {{"Zeit", "5"}, {"Spannung", "12.6 V"}, {"Strom", "+2 A"}}, {}, {}},
      {"fewer rows than the count keep the rest", true, 4, {{"Zeit", "6"}}, {}, {}},
      {"rows beyond the count are dropped", true, 1, {{"Zeit", "7"}, {"Spannung", "1 V"}}, {}, {}},
      {"no gauges", false, 2, {{"Latitude", "1"}, {"Longitude", "2"}}, {}, {}},
      {"cells above 0 get bars", true, 2, {{"A", "1"}}, {4.1, 0, 4.2, -1, 3.9}, {"1", "3", "5"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LiveDisplays live;
    // Old contents are put in first, so the checks can tell what a block leaves alone from what it
    // writes.
    live.LiveDatenGrid.SetColCount(2);
    live.LiveDatenGrid.SetRowCount(4);
    live.LiveDatenGrid.SetCell(1, 3, "kept");
    live.LipoZellanzeige.Values = {9};
    live.LipoZellanzeige.Labels = {"old"};
    const unsigned rev = live.Revision;
    {
      const std::array<std::string, 3> digits = {"12.600 V", "+2.000 A", "+300 mAh"};
      // The optional lets the case pick the constructor at run time and still use one variable;
      // the inner braces end the block before the displays are checked.
      std::optional<TQXLiveBlock> block;
      if (k.gauges) block.emplace(live, std::array<double, 4>{12.6, 2, 300, 25.2}, digits, k.rows);
      else block.emplace(live, digits, k.rows);
      for (const auto& [label, value] : k.filled) block->Row(label, value);
      if (!k.cells.empty()) block->CellBars(k.cells.data(), static_cast<int>(k.cells.size()));
    }
    EXPECT_GT(live.Revision, rev);
    EXPECT_EQ(live.LCDText(1).Text, "12.600 V");
    EXPECT_EQ(live.LCDText(3).Text, "+300 mAh");
    // The constructor without gauge values leaves the gauges at their initial 0.
    EXPECT_EQ(live.Gauge(1).Value, k.gauges ? 12.6 : 0.0);
    EXPECT_EQ(live.Gauge(4).Value, k.gauges ? 25.2 : 0.0);
    EXPECT_EQ(live.LiveDatenGrid.RowCount(), k.rows);
    // Both limits are needed: one case fills more rows than the grid has, another fewer.
    for (int r = 0; r < k.rows && r < static_cast<int>(k.filled.size()); ++r) {
      EXPECT_EQ(live.LiveDatenGrid.Cell(0, r), k.filled[static_cast<size_t>(r)].first);
      EXPECT_EQ(live.LiveDatenGrid.Cell(1, r), k.filled[static_cast<size_t>(r)].second);
    }
    if (k.rows == 4) {
      EXPECT_EQ(live.LiveDatenGrid.Cell(1, 3), "kept");
    }
    if (k.cells.empty()) {
      // A block that sets no cell bars must not clear the bars already there.
      EXPECT_EQ(live.LipoZellanzeige.Labels, std::vector<std::string>{"old"});
    } else {
      // A bar keeps the one-based position of its cell: of 4.1, 0, 4.2, -1, 3.9 the second and
      // fourth are left out, so the labels are 1, 3, 5 and not 1, 2, 3.
      EXPECT_EQ(live.LipoZellanzeige.Labels, k.bars);
      EXPECT_EQ(live.LipoZellanzeige.Values, (std::vector<double>{4.1, 4.2, 3.9}));
    }
  }
}

TEST(LiveBlock, ChargerTextsForDigitsAndFloatPanel) {
  // The sign goes in front of current and charge, not voltage, and the charge is rounded to whole
  // mAh: 300.6 becomes -301. The unsigned form below keeps one decimal.
  EXPECT_EQ(SignedChargerTexts(12.6, 1.5, 300.6, "-"),
            (std::array<std::string, 3>{qxtest::Shown("12.600 V"), qxtest::Shown("-1.500 A"), "-301 mAh"}));
  EXPECT_EQ(ChargerTexts(4.2, 0.25, 1234.5), (std::array<std::string, 3>{qxtest::Shown("4.200 V"), qxtest::Shown("0.250 A"), qxtest::Shown("1234.5 mAh")}));
  LiveDisplays live;
  // The calls chain on one block, and rows fill in call order: the first call takes rows 0 to 4,
  // the second rows 5 to 9, exactly the count of 10.
  TQXLiveBlock(live, {}, 10)
      .ChargerRows(42, 12.5, 1.25, 300.4, 15.625, "-")
      .ChargerInputRows(1.5, 11.5, 4.25, 0.5, ShortNumber(7, " mAh"));
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Zeit", "42"},           {"Spannung", qxtest::Shown("12.5 V")}, {"Strom", qxtest::Shown("-1.25 A")},           {"Ladung", "300 mAh"},
      {"Leistung", qxtest::Shown("15.625 W")}, {"Sekunden", qxtest::Shown("1.5")},    {"Eingangsspannung", qxtest::Shown("11.5 V")}, {"Spannung am Akku", qxtest::Shown("4.25 V")},
      {"Strom", qxtest::Shown("0.5 A")},       {"Ladung", "7 mAh"}};
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(live.LiveDatenGrid.Cell(0, r), rows[static_cast<size_t>(r)].first);
    EXPECT_EQ(live.LiveDatenGrid.Cell(1, r), rows[static_cast<size_t>(r)].second);
  }
  SetChargerFloatPanel(live, SignedChargerTexts(12.6, 1.5, 300, "+"));
  EXPECT_EQ(live.FloatPanel.Text, qxtest::Shown("12.600 V\r\n+1.500 A\r\n+300 mAh"));
}

// Telegrams come faster than anyone reads the displays: the gauges take every number at once,
// their captions are made when the displays are read.
TEST(LiveBlock, GaugeCaptionsAreMadeWhenRead) {
  LiveDisplays live;
  // Nothing is read between the three telegrams, yet the caption must show minimum 10 and maximum
  // 12.5 with 11 as the value: the extremes are kept with each write, not when the text is made.
  for (double volt : {10.0, 12.5, 11.0}) {
    TQXLiveBlock(live, {volt, 1, 100, volt}, SignedChargerTexts(volt, 1, 100, "+"), 5)
        .ChargerRows(1, volt, 1, 100, volt, "+");
  }
  EXPECT_EQ(live.Gauges[0].Caption2, "");  // nothing made yet
  EXPECT_EQ(live.Gauges[0].Value, 11);
  EXPECT_EQ(live.LCDText(1).Text, qxtest::Shown("11.000 V"));
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "11 V");
  EXPECT_NE(live.Gauge(1).Caption2.find(qxtest::Shown("(min : 10.000) (max : 12.500)")), std::string::npos);
  // The plain member is enough here, because the reads above have already made the caption of the
  // fourth gauge too.
  EXPECT_NE(live.Gauges[3].Caption2.find(qxtest::Shown("(max : 12.500)")), std::string::npos);

  // A direct write after the gauges keeps its caption; dropped captions are not made later.
  ShowChargerGauges(live, 13, 1, 1, 1);
  SetGaugeValue(live.Gauge(2), 7);
  live.FlushTexts();
  EXPECT_NE(live.Gauges[1].Caption2.find(qxtest::Shown("(max : 7.000)")), std::string::npos);
  EXPECT_NE(live.Gauges[0].Caption2.find(qxtest::Shown("(max : 13.000)")), std::string::npos);
  ShowChargerGauges(live, 14, 1, 1, 1);
  // Dropping discards only the waiting captions; the value 14 was stored at once and stays.
  live.DropTexts();
  live.FlushTexts();
  EXPECT_EQ(live.Gauges[0].Caption2.find(qxtest::Shown("14.000")), std::string::npos);
  EXPECT_EQ(live.Gauges[0].Value, 14);
}

// Digits and grid rows given as numbers get their texts when read; whatever is written later wins
// over numbers still pending, and a reset of the displays drops them.
TEST(LiveBlock, DigitsAndRowsFromNumbersAreMadeWhenReadAndLaterWritesWin) {
  LiveDisplays live;
  TQXLiveBlock(live, {12, 2, 300, 24}, SignedChargerTexts(12, 2, 300, "-"), 5).ChargerRows(7, 12, 2, 300, 24, "-");
  EXPECT_EQ(live.LCDTexts[0].Text, "");  // nothing made before a read
  // The accessor makes the waiting text, while LCDTexts[0] above shows the stored one.
  EXPECT_EQ(live.LCDText(2).Text, qxtest::Shown("-2.000 A"));
  EXPECT_EQ(live.LiveDatenGrid.Row(2), (std::vector<std::string>{"Strom", "-2 A"}));

  // Later texts over pending numbers: big digits, a grid row, a single cell.
  TQXLiveBlock(live, SignedChargerTexts(13, 3, 400, "+"), 5).ChargerRows(8, 13, 3, 400, 39, "+");
  SetBigDigits(live, "a", "b", "c");
  // Replaces label and value of the waiting row 1; the other rows still get their texts from the
  // numbers of ChargerRows.
  TQXLiveGrid(live, 5).Row(1, "Modus", "Laden");
  live.LiveDatenGrid.SetCell(1, 3, "voll");
  EXPECT_EQ(live.LCDText(1).Text, "a");
  EXPECT_EQ(live.LCDText(3).Text, "c");
  const std::vector<std::string> values = {"8", "Laden", "+3 A", "voll", "39 W"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(live.LiveDatenGrid.Cell(1, r), values[static_cast<size_t>(r)]) << r;

  // Rows cut off and a reset of the displays leave nothing to be made later.
  TQXLiveBlock(live, ChargerTexts(14, 4, 500.5), 5).ChargerRows(9, 14, 4, 500, 56, "");
  // Shrinking to two rows discards the numbers waiting for rows 2 to 4, so they come back empty
  // after growing again, while row 1 still gets its "14 V".
  live.LiveDatenGrid.SetRowCount(2);
  live.LiveDatenGrid.SetRowCount(5);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 4), "");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "14 V");
  EXPECT_EQ(live.LCDText(3).Text, qxtest::Shown("500.5 mAh"));
  // Written straight into the store, so that dropping the numbers of the next block must bring
  // this text back into view.
  live.LCDTexts[0].Text = "0.000";
  TQXLiveBlock(live, ChargerTexts(15, 5, 600), 5);
  live.DropTexts();
  EXPECT_EQ(live.LCDText(1).Text, "0.000");
  EXPECT_EQ(live.LCDText(3).Text, qxtest::Shown("500.5 mAh"));
}

// The numbers a driver hands on make the same texts its own formatting made: Format patterns of
// one number ("%d" takes it as an integer), FormatFloat patterns with a suffix, whole numbers.
TEST(LiveBlock, NumbersMakeTheTextsOfTheirPatterns) {
  // Pairs each way of building a number with the text it must give. A fixed count of decimals
  // rounds, 480.6 to "481 mAh"; a trimmed number loses padding and trailing zeros, "%6.3f" of 20
  // gives "20 °C"; an empty unit keeps its blank, "42 "; an empty pattern gives an empty text.
  const struct {
    TGridNumber number;
    std::string text;
  } cases[] = {
      {FormatNumber(12.3456, "%2.3f V"), Format("%2.3f V", {12.3456})},
      {FormatNumber(1234.6, "%5.0f mAh"), Format("%5.0f mAh", {1234.6})},
      {FormatNumber(-42, "%8d mAh"), Format("%8d mAh", {int64_t{-42}})},
      {FormatNumber(7, "%2d"), " 7"},
      {FormatNumber(3.5, "100%% %3.1f"), Format("100%% %3.1f", {3.5})},
      {FormatNumber(1.5, "Version %1.1f"), qxtest::Shown("Version 1.5")},
      {FormatNumber(2, ""), ""},
      {FixedNumber(4.2057, 3, " V"), FormatFloat("0.000", 4.2057) + " V"},
      {FixedNumber(480.6, 0, " mAh"), "481 mAh"},
      {FloatNumber(2.5, "0.000\" A\""), qxtest::Shown("2.500 A")},
      {FloatNumber(11.1, "0.00", " W"), qxtest::Shown("11.10 W")},
      {WholeNumber(25, " °C "), "25 °C "},
      {TGridNumber{.Value = 0.125}, FloatToStr(0.125)},
      {UnitNumber(3.14159, 2, "Nm"), qxtest::Shown("3.14 Nm")},
      {UnitNumber(42, 0, ""), "42 "},
      {TrimmedNumber(20, "%6.3f", "°C"), "20 °C"},
      {TrimmedNumber(-1.25, "%6.3f", "A"), qxtest::Shown("-1.25 A")},
      {HexBytes(std::string("\x16\x08\x7F", 3)), "16087F"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.number.Text(), c.text) << c.text;
}

// Gauges, digits and the float panel set from numbers show the newest ones when read; a text
// written later wins, and cell writes between two reads never pile up.
TEST(LiveBlock, SingleGaugesDigitsAndPanelFromNumbersAreMadeWhenRead) {
  LiveDisplays live;
  for (double v : {3.0, 9.0, 6.0}) {
    ShowGauge(live, 4, v);
    SetBigDigits(live, {FormatNumber(v, "%5.3f"), FixedNumber(v, 1, " A"), WholeNumber(v, " mAh")});
    SetChargerFloatPanel(live, ChargerTexts(v, 1, 2));
  }
  // A gauge number outside the range is ignored and must not disturb gauge 4, checked next.
  ShowGauge(live, 5, 1);  // no such gauge
  EXPECT_EQ(live.Gauges[3].Caption2, "");
  EXPECT_EQ(live.Gauges[3].Value, 6);
  EXPECT_NE(live.Gauge(4).Caption2.find(qxtest::Shown("(min : 3.000) (max : 9.000)")), std::string::npos);
  EXPECT_EQ(live.LCDText(1).Text, qxtest::Shown("6.000"));
  EXPECT_EQ(live.LCDText(2).Text, qxtest::Shown("6.0 A"));
  EXPECT_EQ(live.LCDText(3).Text, "6 mAh");
  EXPECT_EQ(live.FloatPanel.Text, qxtest::Shown("6.000 V\r\n1.000 A\r\n2 mAh"));
  SetChargerFloatPanel(live, ChargerTexts(7, 1, 2));
  // The text replaces the charger numbers still waiting for the panel; were they kept, the next
  // read would overwrite it.
  SetFloatPanel(live, -1, -1, "Text");
  EXPECT_EQ(live.FloatPanel.Text, "Text");
  // Lines of numbers and a fixed text after them; fewer lines later leave none of the earlier behind.
  SetFloatPanelLines(live,
                     {FloatNumber(8.25, "0.000", " V"), FloatNumber(98.8, "0.00", " %"),
                      TGridNumber{.Value = 3.5, .Prefix = "Leer ", .Suffix = " V", .Pattern = "0.000"}},
                     "Mode: Equal", 91);
  EXPECT_EQ(live.FloatPanel.Text, qxtest::Shown("8.250 V\r\n98.80 %\r\nLeer 3.500 V\r\nMode: Equal"));
  EXPECT_EQ(live.FloatPanel.Height, 91);
  SetFloatPanelLines(live, {FloatNumber(1, "0.0", " V")});
  EXPECT_EQ(live.FloatPanel.Text, qxtest::Shown("1.0 V"));
  SetFloatPanelLines(live, {}, "0.000 A");
  EXPECT_EQ(live.FloatPanel.Text, "0.000 A");
  // Calls that pass no height keep the earlier one, so 91 survives both shorter panels.
  EXPECT_EQ(live.FloatPanel.Height, 91);

  TStringGrid& g = live.LiveDatenGrid;
  // The last pass decides the result: 9999 is odd, so row 1 holds "text", and divisible by 3, so
  // "over" is written after the number of row 2.
  for (int i = 0; i < 10000; ++i) {
    TQXLiveGrid grid(live, 3);
    grid.Row(0, "a", FormatNumber(i, "%d"));
    grid.Row(1, "b", i % 2 ? std::string("text") : std::string());
    grid.Row(2, "c", FixedNumber(i, 0));
    if (i % 3 == 0) g.SetCell(1, 2, "over");
  }
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"a", "9999"}));
  EXPECT_EQ(g.Cell(1, 1), "text");
  EXPECT_EQ(g.Cell(1, 2), "over");  // written after the row of the last telegram
  g.SetCellNumber(1, 0, FormatNumber(1, "%d"));
  g.SetCell(1, 0, "written");
  g.SetCellNumber(1, 1, FormatNumber(2, "%d"));
  // A second number for the same cell replaces the waiting one, so only 3 is made into text.
  g.SetCellNumber(1, 1, FormatNumber(3, "%d"));
  EXPECT_EQ(g.Cell(1, 0), "written");
  EXPECT_EQ(g.Cell(1, 1), "3");
}

namespace {

// Stands in for a data set: it keeps the last text per parameter name, counts the modified calls,
// and lets a test switch the data set off through a plain flag.
class FakeParams : public IQXDataSetParams {
 public:
  bool has = true;
  std::map<std::string, std::string> lines;
  int modified = 0;
  bool HasDataSet() const override { return has; }
  void WriteParam(const std::string& n, const std::string& v) override { lines[n] = v; }
  void SetDataModified() override { ++modified; }
};

}  // namespace

TEST(ToolboxOptions, ParameterTextsAndWritePattern) {
  // The separator is global. Set to a comma, it shows that option texts follow it, "2,5"; it goes
  // back to a point before the rest.
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(FormatOptionValue(TQXOptionValue(int32_t{-7})), "-7");
  EXPECT_EQ(FormatOptionValue(TQXOptionValue(true)), "-1");
  EXPECT_EQ(FormatOptionValue(TQXOptionValue(false)), "0");
  EXPECT_EQ(FormatOptionValue(TQXOptionValue(2.5)), "2,5");
  EXPECT_EQ(FormatOptionValue(TQXOptionValue(std::string("a b"))), "a b");
  FormatSettings().DecimalSeparator = '.';
  EXPECT_EQ(ParseOptionBool("-1"), true);
  EXPECT_EQ(ParseOptionBool("false"), false);
  // An unknown word gives no value rather than false, so a caller can tell it from a real "false".
  EXPECT_EQ(ParseOptionBool("ja"), std::nullopt);

  int32_t field = 3, control = 3;
  TQXToolboxOptions o;
  // An option is a name with two pairs of functions, read and write for the stored field, then the
  // same for the control. They capture the locals by reference, so the options must not be used
  // after this test ends.
  o.Add({"Zellen", [&] { return TQXOptionValue(field); }, [&](const TQXOptionValue& v) { field = std::get<int32_t>(v); },
         [&] { return TQXOptionValue(control); }, [&](const TQXOptionValue& v) { control = std::get<int32_t>(v); }});
  FakeParams p;
  EXPECT_FALSE(o.DatenChanged(&p));
  control = 5;
  p.has = false;
  // The control now differs from the field, but without a data set there is no change to report,
  // and the write below must leave field and count alone.
  EXPECT_FALSE(o.DatenChanged(&p));  // nothing to write into
  EXPECT_FALSE(o.SchreibeInDatensatz(&p));
  EXPECT_FALSE(o.DatenChanged(nullptr));
  p.has = true;
  EXPECT_TRUE(o.DatenChanged(&p));
  // Writing copies the control into the field, stores its text under the option's name and marks
  // the data set modified once.
  EXPECT_TRUE(o.SchreibeInDatensatz(&p));
  EXPECT_EQ(field, 5);
  EXPECT_EQ(p.lines["Zellen"], "5");
  EXPECT_EQ(p.modified, 1);
  // Field and control agree again, so a repeated write does nothing and reports false.
  EXPECT_FALSE(o.SchreibeInDatensatz(&p));
  field = 8;
  // The other direction: the field is copied into the control, as after loading a data set.
  o.LeseVomDatensatz();
  EXPECT_EQ(control, 8);
}
