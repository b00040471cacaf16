// The chart layer: main chart curves and axes, save and restore, bad chart bytes, tools,
// helpers, the time axis and chart images.
#include "ChartContainer.h"
#include "platform/ChartHelpers.h"
#include "HostServices.h"
#include "platform/QXChart.h"
#include "platform/QXChartDisplay.h"
#include "platform/QXChartMain.h"
#include "platform/QXChartTickers.h"
#include "SysUtils.h"
#include "platform/TimeAxisTicker.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {
// Entry 0 stays at its defaults and entries 1 to 3 get a name and unit. Creating the series from
// this with a count of 4 gives three curves, so curve i belongs to entry i + 1. Keep that shift in
// mind wherever a test edits an entry and then checks a curve or axis.
TQXDataInfo FourValues() {
  TQXDataInfo info;
  info.WertVorgaben.resize(4);
  const char* const names[][2] = {{"Spannung", "V"}, {"Strom", "A"}, {"Temperatur", "°C"}};
  for (int k = 1; k <= 3; ++k) {
    info.WertVorgaben[k].Name = names[k - 1][0];
    info.WertVorgaben[k].Einheit = names[k - 1][1];
  }
  return info;
}

// Gives each series n points at x = 0, 1, 2 and so on. The y values swing by s + 1 around 2(s +
// 1), so series 0 stays between 1 and 3 and series 2 between 3 and 9. The curves are therefore
// distinct from each other, and the same n yields the same points again.
void FillCurves(TQXChart& c, int n) {
  for (int s = 0; s < c.SeriesCount(); ++s) {
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
      x.push_back(i);
      y.push_back((s + 1) * 2.0 + std::sin(i / 20.0 + s) * (s + 1));
    }
    c.AddPoints(s, x, y);
  }
}

// Each test gets a fresh fixture, with its own chart and fake host. The fixed size matters because
// axis ranges and positions depend on pixels.
class ChartLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    chart.resize(800, 480);
  }
  // The host is a member of the fixture, so its pointer has to be withdrawn before the fixture is
  // destroyed.
  void TearDown() override { SetHost(nullptr); }
  TFakeHost host;
  TQXChart chart;
};
}  // namespace

TEST_F(ChartLayer, OneCurveAndAxisPerValueWithTheDevicesNamesAndUnits) {
  const std::string none;
  SetDefaultChartLook(chart, nullptr, 0xFFFFE6);
  // The count of 4 includes the undescribed entry 0, hence three curves. The last argument selects
  // one axis per curve; passing true shares axes by group.
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  ASSERT_EQ(chart.SeriesCount(), 3);
  ASSERT_EQ(chart.AxisCount(), 3);
  const char* titles[] = {"Spannung  [V]", "Strom  [A]", "Temperatur  [°C]"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chart.Series(i).VertAxis, i);
    EXPECT_EQ(chart.Axis(i).Title, titles[i]);
    EXPECT_EQ(chart.Axis(i).LineColor, chart.Series(i).Color);
    EXPECT_EQ(chart.Axis(i).OtherSide, i == 1);  // values 1 and 3 left, 2 right
    EXPECT_FALSE(chart.Axis(i).GridVisible);
    EXPECT_EQ(chart.Axis(i).ValueFormat, "#,##0.###");
    EXPECT_EQ(chart.Axis(i).MaximumOffset, 5);
    EXPECT_EQ(chart.Series(i).Order, TQXSeriesOrder::ArrivalOrder);
  }
  EXPECT_EQ(chart.Series(0).Title, "Spannung");
  // the palette gives the curves their colours: first entries FF0000h and 0000FFh (Windows values)
  EXPECT_EQ(chart.Series(0).Color, 0x0000FFu);
  EXPECT_EQ(chart.Series(1).Color, 0xFF0000u);
  // the second left axis sits outside the first by its width plus 22 pixels, or its title's room
  // when that is wider
  EXPECT_EQ(chart.Axis(0).Position, 0);
  // Positions are counted separately for each side: the only right axis starts at 0 although a
  // left axis was placed before it.
  EXPECT_EQ(chart.Axis(1).Position, 0);
  const int w0 = std::max(chart.AxisLabelWidth(0), 14);
  // Negative positions lead away from the plot. With labels 30 pixels wide and a title of 10, the
  // axis sits at -(30 + max(22, 16)) = -52. A title of 40 needs 46 pixels and moves it to -76.
  // Labels narrower than 20 pixels count as 20.
  EXPECT_EQ(chart.Axis(2).Position, -(std::max(w0, 20) + std::max(22, chart.AxisTitleWidth(0) + 6)));
  EXPECT_FALSE(chart.Look().LegendVisible);
  EXPECT_FALSE(chart.Look().TitleVisible);
}

TEST_F(ChartLayer, ReducedAxesShareTheGroupsNamedAxis) {
  // Entries 2 and 3 are curves 1 and 2. Both join group 3 but entry 2 alone names the shared axis,
  // so curve 2 moves to axis 1 and its own axis 2 is hidden. Curve 0 has no group set and keeps
  // its axis.
  TQXDataInfo info = FourValues();
  info.WertVorgaben[2].OneAxisName = "Gemeinsam";
  info.WertVorgaben[2].OneAxisGroup = 3;
  info.WertVorgaben[3].OneAxisGroup = 3;
  CreateNewChartSeries(chart, 0, info, 4, true);
  EXPECT_EQ(chart.Series(0).VertAxis, 0);
  EXPECT_EQ(chart.Series(1).VertAxis, 1);
  EXPECT_EQ(chart.Series(2).VertAxis, 1);
  EXPECT_EQ(chart.Axis(1).Title, "Gemeinsam");
  EXPECT_EQ(chart.Axis(1).LineColor, 0x000000u);
  EXPECT_FALSE(chart.Axis(2).Visible);
  EXPECT_TRUE(chart.Axis(0).Visible);
  // the drawn curve really uses the shared axis
  EXPECT_EQ(chart.SeriesPlottable(2)->valueAxis(), chart.QcpAxis(1));
  // normal mode gives every curve its own axis back
  PlaceQXAxisReduceY(chart, info, false);
  // Going back needs no new series: the same chart is placed again, and the shared name and the
  // hidden axis 2 must both be undone.
  EXPECT_EQ(chart.Series(2).VertAxis, 2);
  EXPECT_TRUE(chart.Axis(2).Visible);
  EXPECT_EQ(chart.Axis(1).Title, "Strom  [A]");
}

TEST_F(ChartLayer, PointsKeepArrivalOrderAndAutoRangesFollowThem) {
  CreateNewChartSeries(chart, 0, FourValues(), 2, false);
  chart.AddPoint(0, 0, 1.0);
  chart.AddPoint(0, 10, 3.0);
  chart.AddPoint(0, 5, -2.0);  // time steps back
  chart.AddPoint(0, 12, 2.0);
  // The points come back as they were added, with x running 0, 10, 5, 12. Sorting them by time
  // would put the point at 5 second instead of third.
  const auto p = chart.Points(0);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[2], (TQXPoint{5, -2.0}));
  EXPECT_EQ(p[3], (TQXPoint{12, 2.0}));
  chart.Repaint(true);
  EXPECT_DOUBLE_EQ(chart.BottomRange().lower, 0);
  EXPECT_DOUBLE_EQ(chart.BottomRange().upper, 12);
  // The lower end is exactly the smallest value, but the upper end gets 5 pixels of room whose
  // size in axis units depends on the plot height. That is why the next check asks for more than
  // 3.0 and not for a fixed number.
  EXPECT_DOUBLE_EQ(chart.AxisRange(0).lower, -2.0);  // minimum offset 0, maximum offset 5 pixels
  EXPECT_GT(chart.AxisRange(0).upper, 3.0);
  // Clearing removes the points but keeps the series, so index 0 can take new points right away.
  chart.ClearAllSeries();
  EXPECT_EQ(chart.PointCount(0), 0u);
  chart.AddPoint(0, 1, 1);
  EXPECT_EQ(chart.Points(0).size(), 1u);
}

TEST_F(ChartLayer, ReservedRoomKeepsPointsAndOrder) {
  CreateNewChartSeries(chart, 0, FourValues(), 3, false);
  // series 0 empty when reserved, series 1 already holding points
  chart.AddPoints(1, {0, 1}, {5, 6});
  chart.ReservePoints(0, 50000);
  chart.ReservePoints(1, 50000);
  chart.ReservePoints(7, 10);  // no such series: ignored
  // The x values run on from part to part, from 2 up to 2 + 2000 + 999 = 3001, and also continue
  // the 0 and 1 already in series 1. Its final count is therefore 2 + 3000. The y values restart
  // in each part and end at 999 * 0.5 = 499.5.
  for (int part = 0; part < 3; ++part) {
    std::vector<double> x, y;
    for (int i = 0; i < 1000; ++i) {
      x.push_back(2 + part * 1000 + i);
      y.push_back(i * 0.5);
    }
    chart.AddPoints(0, x, y);
    chart.AddPoints(1, x, y);
  }
  ASSERT_EQ(chart.PointCount(0), 3000u);
  ASSERT_EQ(chart.PointCount(1), 3002u);
  const auto p0 = chart.Points(0), p1 = chart.Points(1);
  EXPECT_EQ(p0.front(), (TQXPoint{2, 0}));
  EXPECT_EQ(p0.back(), (TQXPoint{3001, 499.5}));
  EXPECT_EQ(p1[1], (TQXPoint{1, 6}));
  EXPECT_EQ(p1[2], (TQXPoint{2, 0}));
  // a step back in time after reserving still keeps arrival order
  chart.AddPoints(0, {1.5}, {-1});
  const auto back = chart.Points(0);
  ASSERT_EQ(back.size(), 3001u);
  EXPECT_EQ(back.back(), (TQXPoint{1.5, -1}));
  // a cleared series forgets the reserved room and starts again
  chart.ClearSeries(1);
  chart.AddPoints(1, {7}, {8});
  EXPECT_EQ(chart.Points(1), (std::vector<TQXPoint>{{7, 8}}));
}

TEST_F(ChartLayer, SavedAndRestoredChartIsEqual) {
  SetDefaultChartLook(chart, nullptr, 0xFFFFE6);
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  FillCurves(chart, 50);
  chart.AddPoint(1, 3.5, 7);  // out of order: kept in arrival order
  // The settings are a local copy, so the changes reach the chart through SetSeries. The axis
  // below works the same way with SetAxis. The values are chosen to differ from what the chart was
  // created with, so that a field lost in saving shows up in the comparison.
  TQXSeriesSettings s = chart.Series(2);
  s.Color = 0x123456;
  s.LineWidth = 3;
  s.Active = false;
  s.Stairs = true;
  chart.SetSeries(2, s);
  TQXAxisSettings a = chart.Axis(1);
  a.AutomaticMaximum = false;
  a.Maximum = 12.5;
  a.Inverted = true;
  a.Logarithmic = true;
  a.TitleColor = 0xABCDEF;
  chart.SetAxis(1, a);
  chart.SetTitle("Ladung 1", true);
  TQXToolSettings marker;
  marker.Tag = 20000;
  marker.Kind = TQXToolKind::Annotation;
  marker.Name = "Bemerkung_20000";
  marker.Text = "Marker 1\r\n12:00:00\r\n01.02.2023";
  marker.Left = 100;
  marker.Top = 40;
  marker.CalloutVisible = true;
  marker.CalloutX = 300;
  marker.CalloutY = 200;
  chart.AddTool(marker);
  TQXToolSettings cursor;
  cursor.Tag = kToolTagCursor1;
  cursor.Kind = TQXToolKind::Cursor;
  cursor.X1 = 20;
  cursor.Y1 = 2;
  cursor.Series = 0;
  chart.AddTool(cursor);
  TQXToolSettings band;
  band.Tag = kToolTagColorBand;
  band.Kind = TQXToolKind::ColorBand;
  band.X1 = 10;
  band.X2 = 30;
  band.BrushColor = 0xFF8C8C;
  chart.AddTool(band);

  // Describe gets the same flag as SaveToBytes; otherwise a chart saved without data would be
  // compared with one that still lists its points.
  for (bool withData : {false, true}) {
    SCOPED_TRACE(withData);
    const Bytes bytes = chart.SaveToBytes(withData);
    TQXChart restored;
    ASSERT_TRUE(restored.LoadFromBytes(bytes));
    EXPECT_EQ(restored.Describe(withData), chart.Describe(withData));
    EXPECT_EQ(restored.Axis(1).Title, "Strom  [A]");
    EXPECT_EQ(restored.Look().Title, "Ladung 1");
    // FindTool returns a position, not the tag. The marker was added first and the colour band
    // third, so the results 0 and 2 also prove that the order of the tools is kept.
    EXPECT_EQ(restored.FindTool(20000), 0);
    EXPECT_EQ(restored.FindTool(kToolTagColorBand), 2);
    // Series 0 holds the 50 points of FillCurves; the extra out-of-order point went to series 1.
    EXPECT_EQ(restored.PointCount(0), withData ? 50u : 0u);
    // Equal settings alone would not show this: the restored plot object itself must be attached
    // to the restored axis.
    EXPECT_EQ(restored.SeriesPlottable(1)->valueAxis(), restored.QcpAxis(1));
  }
}

TEST_F(ChartLayer, ContainerCarriesTheChartAndForeignBytesMeanNoChart) {
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  FillCurves(chart, 10);
  TQXChartContainer c;
  ChartToContainer(c, chart, true, false);
  EXPECT_TRUE(c.HasChart());
  Bytes file;
  ContainerToStream(c, file);  // through the recording-file encoding
  EXPECT_FALSE(file.empty());
  TQXChart other;
  ASSERT_TRUE(ContainerToChart(c, other));
  EXPECT_EQ(other.Describe(true), chart.Describe(true));

  TQXChartContainer foreign;
  foreign.ChartStream = "TPF0\x0bTChartMainChart garbage";  // a chart saved by another program
  EXPECT_FALSE(foreign.HasChart());
  // The target still holds the chart loaded above, and the failed call empties it. LoadFromBytes
  // behaves differently: when it refuses bytes it leaves its chart as it was, which the next test
  // relies on.
  EXPECT_FALSE(ContainerToChart(foreign, other));
  EXPECT_EQ(other.SeriesCount(), 0);  // reset, no chart
}

TEST_F(ChartLayer, GarbageAndTruncatedChartBytesGiveNoChart) {
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  FillCurves(chart, 20);
  TQXToolSettings marker;
  marker.Tag = 20001;
  marker.Text = "x";
  chart.AddTool(marker);
  const Bytes good = chart.SaveToBytes(true);
  TQXChart target;
  // The target starts with one curve of its own, so that a refused load which had already changed
  // something would be noticed.
  CreateNewChartSeries(target, 0, FourValues(), 2, false);
  const TQXChartDescription before = target.Describe(true);
  // Every proper prefix is tried, from no bytes at all to one byte short of the full length, so
  // the data is cut inside each field as well as between fields.
  for (size_t n = 0; n < good.size(); ++n) {
    ASSERT_FALSE(target.LoadFromBytes(good.substr(0, n))) << n;
  }
  EXPECT_FALSE(target.LoadFromBytes(good + "x"));  // trailing bytes
  EXPECT_EQ(target.Describe(true), before);  // unchanged by every refusal

  // The fixed seed gives the same byte sequences on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    Bytes b = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    // The first seven bytes, the length of the "QXCHART" mark, are left alone so that the changes
    // hit what follows it. Up to four bytes change per round, as a position can be drawn twice or
    // a byte replaced by its own value.
    for (int f = 0; f < flips; ++f) b[7 + rng() % (b.size() - 7)] = static_cast<char>(rng());
    TQXChart c;
    c.LoadFromBytes(b);  // may be read or refused, never crash
  }
  for (int round = 0; round < 500; ++round) {
    Bytes b = "QXCHART";
    // The two bytes are added as single characters because a zero inside a plain string literal
    // would end the appended text there.
    b += '\x01';
    b += '\x00';
    const size_t len = rng() % 300;
    for (size_t i = 0; i < len; ++i) b += static_cast<char>(rng());
    EXPECT_FALSE(target.LoadFromBytes(b));
  }
  // huge counts must not allocate
  Bytes huge = good.substr(0, 9) + std::string("\x00\x00\x00\x00", 4);
  EXPECT_FALSE(target.LoadFromBytes(huge + std::string(40, '\xff')));
  EXPECT_FALSE(target.LoadFromBytes(""));
  // The explicit length of 9 keeps the final zero byte, which a string built from the literal
  // alone would lose.
  EXPECT_FALSE(target.LoadFromBytes(std::string("QXCHART\x03\x00", 9)));  // a later version
}

TEST_F(ChartLayer, NumbersOutsideTheirRangeGiveNoChart) {
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  FillCurves(chart, 5);
  TQXToolSettings marker;
  marker.Tag = 20001;
  marker.Series = 1;
  chart.AddTool(marker);
  // Each case edits a copy of this description and encodes it again. The bytes are then well
  // formed and the refusal can be put down to the one changed value.
  const TQXChartDescription good = chart.Describe(true);
  // The first case writes to Axes[1], so the test must stop here if there were fewer axes.
  ASSERT_GE(good.Axes.size(), 2u);
  const double inf = std::numeric_limits<double>::infinity();
  // Where an index is tested, the value lies just outside: with three axes, VertAxis 3 is the
  // first that does not exist. The case with 300 series resizes the point lists along with them,
  // so the two counts still match and their size is what gets refused.
  const struct {
    const char* what;
    std::function<void(TQXChartDescription&)> change;
  } cases[] = {
      {"axis position INT_MIN", [](auto& d) { d.Axes[1].Position = INT32_MIN; }},
      {"left axis position INT_MIN", [](auto& d) { d.LeftAxis.Position = INT32_MIN; }},
      {"axis position far out", [](auto& d) { d.Axes[0].Position = 40000; }},
      {"axis offset INT_MAX", [](auto& d) { d.BottomAxis.MaximumOffset = INT32_MAX; }},
      {"axis maximum infinite", [&](auto& d) { d.Axes[0].Maximum = inf; }},
      {"axis minimum NaN", [](auto& d) { d.LeftAxis.Minimum = std::nan(""); }},
      {"increment negative", [](auto& d) { d.BottomAxis.Increment = -1; }},
      {"line width negative", [](auto& d) { d.Axes[0].LineWidth = -1; }},
      {"title angle", [](auto& d) { d.Axes[0].TitleAngle = 100000; }},
      {"end position beyond 100", [](auto& d) { d.Axes[0].EndPosition = 1e300; }},
      {"number format too long", [](auto& d) { d.Axes[0].ValueFormat = std::string(10000, '#'); }},
      {"series on a missing axis", [](auto& d) { d.Series[0].VertAxis = static_cast<int32_t>(d.Axes.size()); }},
      {"series on axis -2", [](auto& d) { d.Series[0].VertAxis = -2; }},
      {"series pen INT_MAX", [](auto& d) { d.Series[0].LineWidth = INT32_MAX; }},
      {"zoom pen negative", [](auto& d) { d.Look.ZoomPenWidth = INT32_MIN; }},
      {"tool on a missing series", [](auto& d) { d.Tools[0].Series = 99; }},
      {"tool callout far out", [](auto& d) { d.Tools[0].CalloutX = INT32_MIN; }},
      {"tool position infinite", [&](auto& d) { d.Tools[0].X1 = -inf; }},
      {"point infinite", [&](auto& d) { d.Points[0][0].Y = inf; }},
      {"too many axes", [](auto& d) { d.Axes.resize(300); }},
      {"too many series", [](auto& d) { d.Series.resize(300); d.Points.resize(300); }},
  };
  TQXChart target;
  CreateNewChartSeries(target, 0, FourValues(), 2, false);
  const TQXChartDescription before = target.Describe(true);
  for (const auto& c : cases) {
    TQXChartDescription d = good;
    c.change(d);
    TQXChartContainer container;
    container.ChartStream = SaveChartDescription(d);
    // HasChart accepts these bytes although loading refuses them. A true result is thus no promise
    // that ContainerToChart will succeed; its own return value must be checked.
    EXPECT_TRUE(container.HasChart()) << c.what;
    EXPECT_FALSE(target.LoadFromBytes(container.ChartStream)) << c.what;
    EXPECT_EQ(target.Describe(true), before) << c.what;
    TQXChart fresh;
    EXPECT_FALSE(ContainerToChart(container, fresh)) << c.what;
    EXPECT_EQ(fresh.SeriesCount(), 0) << c.what;
  }
  // The untouched description still loads: the bounds cover what the chart itself writes.
  ASSERT_TRUE(target.LoadFromBytes(SaveChartDescription(good)));
}

TEST_F(ChartLayer, ChartTemplateCopiesOnlyMatchingCurvesAndTellsTheUser) {
  TQXChart templ;
  CreateNewChartSeries(templ, 0, FourValues(), 4, false);
  // The three template curves get the colours 010101h, 020202h and 030303h, so a colour found
  // later in the chart tells which curve it came from.
  for (int i = 0; i < 3; ++i) {
    TQXSeriesSettings s = templ.Series(i);
    s.Color = 0x010101 * (i + 1);
    s.LineWidth = 2;
    templ.SetSeries(i, s);
    TQXAxisSettings a = templ.Axis(i);
    a.AutomaticMinimum = false;
    a.Minimum = 5;
    a.AutomaticMaximum = false;
    a.Maximum = 1;  // below the minimum: the minimum takes the maximum
    templ.SetAxis(i, a);
  }
  TQXDataInfo six = FourValues();
  // Six values make five curves against the template's three. Curves 3 and 4 have no counterpart
  // and must keep their own settings.
  six.WertVorgaben.resize(6);
  CreateNewChartSeries(chart, 0, six, 6, false);
  // Taken before the template is applied, as the check below needs the colour that the chart gave
  // the curve itself.
  const uint32_t fifthColor = chart.Series(4).Color;
  EXPECT_TRUE(ApplyChartTemplate(templ, chart));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].caption, "Kurven Anzahl nicht gleich ...");
  EXPECT_NE(host.shown[0].text.find("Die Kurvenanzahl in der Grafik ist größer"), std::string::npos);
  EXPECT_EQ(chart.Series(2).Color, 0x030303u);
  EXPECT_EQ(chart.Series(4).Color, fifthColor);
  EXPECT_FALSE(chart.Axis(0).AutomaticMinimum);
  // The template asks for 5 to 1, so the minimum is lowered to 1.
  EXPECT_DOUBLE_EQ(chart.Axis(0).Minimum, 1);
  EXPECT_TRUE(chart.Axis(3).AutomaticMinimum);

  TQXChart empty;
  // The host collects its messages, so the first one has to go before a single new one can be
  // counted.
  host.shown.clear();
  ApplyChartTemplate(empty, chart);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(chart.Series(0).Color, 0x010101u);  // untouched
}

TEST_F(ChartLayer, AxisTitleColoursFollowTheCurves) {
  CreateNewChartSeries(chart, 0, FourValues(), 3, false);
  SetAxisTitleColor(chart, 0x000000);
  EXPECT_FALSE(IsAxisColorFromSeries(chart));
  TQXAxisSettings a = chart.Axis(0);
  a.TitleColor = chart.Series(0).Color;
  chart.SetAxis(0, a);
  // Axis 0 now matches its curve but axis 1 is still black. One axis that differs is enough for a
  // false result.
  EXPECT_FALSE(IsAxisColorFromSeries(chart));  // two curves, one matches
  SetAxisColorsFromSeries(chart);
  EXPECT_TRUE(IsAxisColorFromSeries(chart));
  EXPECT_EQ(chart.Axis(1).TitleColor, chart.Series(1).Color);
}

TEST_F(ChartLayer, ResetAndDefaultLook) {
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  // A default tool is enough here; without it the tool count after the reset would be 0 anyway.
  chart.AddTool(TQXToolSettings{});
  ResetChart(chart);
  EXPECT_EQ(chart.SeriesCount(), 0);
  EXPECT_EQ(chart.AxisCount(), 0);
  EXPECT_EQ(chart.ToolCount(), 0);
  EXPECT_EQ(chart.Look().Title, "TChart");
  const std::string title = "Titel";
  // Passing a title also makes it visible. With a null pointer, as in the first test, the title
  // stays hidden.
  SetDefaultChartLook(chart, &title, 0xFFFFE6);
  EXPECT_EQ(chart.Look().Palette.size(), 48u);
  EXPECT_EQ(chart.Look().BackWallColor, 0xFFFFE6u);
  EXPECT_FALSE(chart.Look().BackWallTransparent);
  EXPECT_EQ(chart.Look().ZoomPenColor, 0x0000FFu);
  EXPECT_EQ(chart.Look().ZoomPenWidth, 3);
  EXPECT_TRUE(chart.Look().TitleVisible);
  EXPECT_DOUBLE_EQ(chart.BottomAxis().Increment, 1.0);
}

TEST_F(ChartLayer, TimeAxisLabelsUseTheDevicesPattern) {
  const char dec = FormatSettings().DecimalSeparator;
  // 3725.5 seconds are 1 h, 2 min and 5.5 s; the pattern has no place for the half second and it
  // is dropped. The leading hour has no zero in front here, while the Z_ pattern below writes it
  // as 01.
  EXPECT_EQ(TQXTimeAxisTicker::LabelFor("R_%hh\"h\" %nn\"m\" %ss\"s\"", 3725.5, 0), " 1h 02m 05s ");
  EXPECT_EQ(TQXTimeAxisTicker::LabelFor("Z_%hh%:%nn%:%ss", 3725, 0),
            std::string(" 01") + FormatSettings().TimeSeparator + "02" + FormatSettings().TimeSeparator + "05 ");
  // The sum form writes the whole time in one unit with three decimals, so 12.5 seconds become 12
  // and 500 thousandths.
  EXPECT_EQ(TQXTimeAxisTicker::LabelFor("R_%ssum", 12.5, 0), std::string(" 12") + dec + "500 ");
  EXPECT_EQ(TQXTimeAxisTicker::LabelFor("R_%ss", NAN, 0), "");
  chart.SetTimePattern("R_%hh\"h\" %nn\"m\" %ss\"s\"", 0);
  CreateNewChartSeries(chart, 0, FourValues(), 2, false);
  chart.AddPoint(0, 0, 1);
  chart.AddPoint(0, 7200, 2);
  chart.Repaint(true);
  const auto labels = chart.QcpBottomAxis()->tickVectorLabels();
  ASSERT_FALSE(labels.isEmpty());
  EXPECT_TRUE(labels.contains(" 1h 00m 00s ")) << labels.join("|").toStdString();
}

// Where the pattern's hours would wrap past a day, or its seconds are coarser than the step, the
// axis names the time as a duration down to the step's unit.
TEST_F(ChartLayer, TimeAxisLabelsBeyondThePatternsUnits) {
  const std::string hms = "R_%hh\"h\" %nn\"m\" %ss\"s\"";
  struct Case {
    std::string pattern;
    // The label depends on more than its own time. The step sets the smallest unit shown, and the
    // reach decides whether the pattern's hours would wrap. So 21600 seconds read "6h" on an axis
    // reaching 108000 (30 hours), and 90030 = 86400 + 3600 + 30 in steps of 30 reads "1d 01h 00m
    // 30s".
    double seconds, step, reach;
    std::string expected;
  } const cases[] = {
      {hms, 3600, 900, 3600, " 1h 00m 00s "},        // within a day: the pattern
      {hms, 86400, 21600, 108000, "1d 00h"},         // 30 hours: days and hours
      {hms, 108000, 21600, 108000, "1d 06h"},
      {hms, 21600, 21600, 108000, "6h"},
      {hms, 0, 21600, 108000, "0"},
      {hms, 172800, 172800, 864000, "2d"},           // 10 days in steps of two
      {hms, 90030, 30, 90060, "1d 01h 00m 30s"},     // zoomed into the second day
      {hms, 65.5, 0.5, 70, "1m 05.5s"},              // half seconds the pattern cannot show
      {hms, -5400, 1800, 7200, " -1h 30m 00s "},
      {"Z_%hh%:%nn%:%ss", 93600, 3600, 93600, "1d 02h"},
      {"R_%nn\"m\"", 7200, 600, 7200, "2h 00m"},    // minutes alone wrap at an hour
      {"R_%dd\"d\" %hh\"h\"", 86400 * 3, 86400, 864000, " 3d 00h "},  // days in the pattern
      {"R_%hsum", 108000, 21600, 108000, " 30.000 "},                        // sums never wrap
  };
  const char dec = FormatSettings().DecimalSeparator;
  for (const Case& c : cases) {
    std::string want = c.expected;
    // The expected texts are written with a point, which is replaced by the separator in use so
    // that the test holds under any setting.
    std::replace(want.begin(), want.end(), '.', dec);
    EXPECT_EQ(TQXTimeAxisTicker::AxisLabelFor(c.pattern, c.seconds, 0, c.step, c.reach), want)
        << c.pattern << " " << c.seconds << " step " << c.step;
  }
}

// Values that differ only in the arithmetic's noise are one value, labelled with its digits.
TEST_F(ChartLayer, ConstantValuesAndTheirLabels) {
  EXPECT_TRUE(ValuesConstant(49.99999999999982, 50.00000000000089));
  EXPECT_TRUE(ValuesConstant(0, 0));
  EXPECT_FALSE(ValuesConstant(4.100, 4.101));
  // A lower end above the upper end stands for a range that no value has entered.
  EXPECT_FALSE(ValuesConstant(1, 0));  // no values
  EXPECT_FALSE(ValuesConstant(0, NAN));
  EXPECT_EQ(FormatAxisSingleValue("#,##0.###", 50.00000000000089).toStdString(), "50");
  EXPECT_EQ(FormatAxisSingleValue("#,##0.###", 0).toStdString(), "0");
  const char dec = FormatSettings().DecimalSeparator;
  EXPECT_EQ(FormatAxisSingleValue("#,##0.###", 15.786).toStdString(), std::string("15") + dec + "786");
  // The format allows three decimals and would reduce this value to 0. A single value keeps the
  // digits it needs instead.
  EXPECT_EQ(FormatAxisSingleValue("#,##0.###", 0.0000123).toStdString(), std::string("0") + dec + "0000123");

  // A curve of one value gets a compact axis, a changing one a scale; a zoom keeps the value.
  CreateNewChartSeries(chart, 0, FourValues(), 3, false);
  for (int i = 0; i < 10; ++i) {
    // By arithmetic this is 0.05 * 1000 = 50 for every i, but the rounding of the subtraction
    // differs from point to point. The series thus holds slightly different numbers that must
    // count as one value, while series 1 really rises from 0 to 9.
    chart.AddPoint(0, i, (4.15 + 0.01 * i - (4.1 + 0.01 * i)) * 1000.0);
    chart.AddPoint(1, i, i);
  }
  chart.Repaint(true);
  EXPECT_TRUE(chart.AxisCompact(chart.Series(0).VertAxis));
  EXPECT_EQ(chart.QcpAxis(chart.Series(0).VertAxis)->tickVectorLabels(), QVector<QString>{"50"});
  EXPECT_FALSE(chart.AxisCompact(chart.Series(1).VertAxis));
  EXPECT_GE(chart.QcpAxis(chart.Series(1).VertAxis)->tickVectorLabels().size(), 2);
  // A fixed range is the user's: no compact axis.
  TQXAxisSettings a = chart.Axis(chart.Series(0).VertAxis);
  // Fixing one end is enough to end the compact form; the minimum stays automatic.
  a.AutomaticMaximum = false;
  a.Maximum = 100;
  chart.SetAxis(chart.Series(0).VertAxis, a);
  chart.Repaint(true);
  EXPECT_FALSE(chart.AxisCompact(chart.Series(0).VertAxis));
}

TEST_F(ChartLayer, DisplayAdapterAndFlowingAxis) {
  CreateNewChartSeries(chart, 0, FourValues(), 3, false);
  TQXDisplayChart d(chart);
  d.SetSeriesTitle(1, "I");
  d.SetAxisTitle(1, "I  [A]");
  d.SetAxisTitle(9, "none");  // out of range: ignored
  for (int i = 0; i <= 100; ++i) d.AddPoint(0, i, i);
  // The visible range ends at the last time, 100, and starts 30 before it, at 70. The setting
  // lasts for one Repaint, so a flowing display has to call this before each refresh.
  d.SetBottomMinToMaxMinus(30);
  d.Repaint();
  chart.replot(QCustomPlot::rpImmediateRefresh);
  EXPECT_DOUBLE_EQ(chart.BottomRange().lower, 70);
  d.Repaint();  // a refresh without the flowing axis shows everything again
  EXPECT_DOUBLE_EQ(chart.BottomRange().lower, 0);
  EXPECT_EQ(chart.Series(1).Title, "I");
  EXPECT_EQ(chart.Axis(1).Title, "I  [A]");
}

// A replay through the display adapter: empty and filled series take the replay's points, a step
// back in time keeps arrival order.
TEST_F(ChartLayer, DisplayAdapterFillsEmptyAndFilledSeries) {
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  ASSERT_GE(chart.SeriesCount(), 3);
  chart.AddPoints(1, {-2, -1}, {7, 8});
  TQXDisplayChart d(chart);
  const int n = 20000;  // more than a slice
  d.ReservePoints(n);
  for (int i = 0; i < n; ++i) {
    d.AddPoint(0, i, i * 0.5);
    d.AddPoint(1, i, -i);
    // Neighbouring pairs are swapped: x runs 1, 0, 3, 2 and so on. As n is even, each value from 0
    // to n - 1 still occurs once, so the count is the same as for an ordered series.
    d.AddPoint(2, i % 2 ? i - 1 : i + 1, 1);  // out of X order
  }
  // The points are counted after this call, which closes the replay. The second round below ends
  // with Repaint instead, and its points must be complete after that as well.
  d.EndPoints();
  ASSERT_EQ(chart.PointCount(0), static_cast<size_t>(n));
  // The two points that were there before the replay stay in front of the new ones.
  ASSERT_EQ(chart.PointCount(1), static_cast<size_t>(n) + 2);
  ASSERT_EQ(chart.PointCount(2), static_cast<size_t>(n));
  const auto p0 = chart.Points(0), p1 = chart.Points(1), p2 = chart.Points(2);
  EXPECT_EQ(p0.back(), (TQXPoint{n - 1.0, (n - 1) * 0.5}));
  EXPECT_EQ(p1[1], (TQXPoint{-1, 8}));
  EXPECT_EQ(p1.back(), (TQXPoint{n - 1.0, -(n - 1.0)}));
  EXPECT_EQ(p2[0], (TQXPoint{1, 1}));
  EXPECT_EQ(p2[1], (TQXPoint{0, 1}));
  // the next display call adds to what is there
  d.ReservePoints(2000);
  for (int i = 0; i < 2000; ++i) d.AddPoint(0, n + i, 0);
  d.Repaint();
  EXPECT_EQ(chart.PointCount(0), static_cast<size_t>(n) + 2000);
  EXPECT_EQ(chart.Points(0).back(), (TQXPoint{n + 1999.0, 0}));
}

TEST_F(ChartLayer, ChartImageRendersOffscreen) {
  SetDefaultChartLook(chart, nullptr, 0xFFFFE6);
  chart.SetTimePattern("R_%hh\"h\" %nn\"m\" %ss\"s\"", 0);
  CreateNewChartSeries(chart, 0, FourValues(), 4, false);
  // One point per second makes an hour of data, which suits the time pattern set above.
  FillCurves(chart, 3600);
  TQXToolSettings marker;
  marker.Tag = 20000;
  marker.Text = "Marker 1\r\nLadeende";
  marker.Left = 420;
  marker.Top = 60;
  marker.CalloutVisible = true;
  marker.CalloutX = 500;
  marker.CalloutY = 200;
  chart.AddTool(marker);
  PlaceQXAxis(chart, FourValues(), false);
  const QString file = "/tmp/qx_chart_layer_test.png";
  ASSERT_TRUE(chart.SavePng(file, 800, 480));
  QImage img(file);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(800, 480));
  // the curves draw in their colours somewhere in the plot
  bool red = false, blue = false;
  // Chart colours hold red in the lowest byte, so 0000FFh of the first curve is red on screen and
  // FF0000h of the second is blue. The thresholds leave room for pixels blended at the edges of a
  // line.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
      blue = blue || (c.blue() > 200 && c.red() < 60 && c.green() < 60);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  // An image can also be made without a file and at a size other than the chart's own.
  EXPECT_FALSE(chart.ChartImage(400, 240).isNull());
}
