// Edits of a chart's shown points and value axes: time-range delete, clamp, peak filter, axis end
// values of several curves, the selection band and the dragging of its edges.
#include "platform/BandDragger.h"
#include "platform/ChartEditing.h"
#include "platform/QXChart.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A curve of n points every `step` seconds with Y = f(i).
template <class F>
int AddCurve(TQXChart& chart, int n, double step, F f, int axis = -1) {
  TQXSeriesSettings s;
  s.Title = "K" + std::to_string(chart.SeriesCount());
  s.VertAxis = axis;
  const int i = chart.AddSeries(s);
  std::vector<double> x, y;
  for (int k = 0; k < n; ++k) {
    x.push_back(k * step);
    y.push_back(f(k));
  }
  chart.AddPoints(i, x, y);
  return i;
}

std::vector<double> Ys(const TQXChart& chart, int series) {
  std::vector<double> out;
  for (const TQXPoint& p : chart.Points(series)) out.push_back(p.Y);
  return out;
}

TEST(ChartDeleteRange, RemovesTheRangeFromEveryCurveAndClosesTheGap) {
  TQXChart chart;
  AddCurve(chart, 61, 0.5, [](int k) { return k; });
  AddCurve(chart, 61, 0.5, [](int k) { return 100 + k; });
  AddCurve(chart, 25, 0.5, [](int k) { return 200 + k; });  // shorter: ends at 12 s
  ASSERT_TRUE(DeleteTimeRange(chart, 10, 20));
  const std::vector<TQXPoint> first = chart.Points(0);
  ASSERT_EQ(first.size(), 40u);
  for (size_t k = 0; k < first.size(); ++k) EXPECT_DOUBLE_EQ(first[k].X, 0.5 * static_cast<double>(k));
  EXPECT_DOUBLE_EQ(first.back().X, 19.5);
  // 9.5 s is kept, 20.5 s follows it (shifted 10.5 s to the left).
  EXPECT_EQ(first[19].Y, 19);
  EXPECT_EQ(first[20].Y, 41);
  EXPECT_EQ(Ys(chart, 1)[20], 141);
  // The short curve loses only the points it has in the range (indexes 20..24).
  EXPECT_EQ(chart.PointCount(2), 20u);
  EXPECT_EQ(Ys(chart, 2).back(), 219);
}

TEST(ChartDeleteRange, NeedsTwoPointsOnTheFirstCurve) {
  TQXChart chart;
  EXPECT_FALSE(DeleteTimeRange(chart, 0, 10));
  AddCurve(chart, 1, 0.5, [](int) { return 7; });
  AddCurve(chart, 5, 0.5, [](int k) { return k; });
  EXPECT_FALSE(DeleteTimeRange(chart, 0, 10));
  EXPECT_EQ(chart.PointCount(0), 1u);
  EXPECT_EQ(chart.PointCount(1), 5u);
}

TEST(ChartClamp, HoldsEveryPointBetweenTheLimits) {
  TQXChart chart;
  AddCurve(chart, 5, 1, [](int k) { return k * 10.0; });  // 0 10 20 30 40
  double mn = 0, mx = 0;
  ASSERT_TRUE(CurveYRange(chart, 0, mn, mx));
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 40);
  ClampCurve(chart, 0, 5, 25);
  EXPECT_EQ(Ys(chart, 0), (std::vector<double>{5, 10, 20, 25, 25}));
  // A maximum below the minimum leaves every point at the minimum.
  ClampCurve(chart, 0, 30, 12);
  EXPECT_EQ(Ys(chart, 0), (std::vector<double>{30, 30, 30, 30, 30}));
  EXPECT_FALSE(CurveYRange(TQXChart(), 0, mn, mx));
}

TEST(ChartPeakFilter, FindsPointsByHundredthsWithinHalfASecond) {
  std::vector<TQXPoint> pts;
  for (int k = 0; k < 21; ++k) pts.push_back({k * 0.5, 0});
  struct Case {
    double value;
    int index;
  } cases[] = {
      {5.0, 10}, {5.004, 10},  // truncated to hundredths
      {5.2, 10},              // downwards first ...
      {5.3, 10},              // ... through 0.30 s before looking up
      {4.99, 9},              // 4.99 down to 4.50
      {-0.3, 0},              // upwards when nothing lies below
      {10.5, 20},             // 10.50 down to 10.00
      {11.2, -1},             // nothing within 0.50 s
  };
  for (const Case& c : cases) EXPECT_EQ(FindPointNearTime(pts, c.value), c.index) << c.value;
}

TEST(ChartPeakFilter, ReplacesThePeakByTheLineBetweenItsEnds) {
  TQXChart chart;
  AddCurve(chart, 21, 0.5, [](int k) { return k == 10 ? 1.0 : k == 14 ? 4.0 : 50.0; });
  // Band from index 10 (5.0 s) to index 14 (7.0 s), the ends given in any order.
  ASSERT_TRUE(PeakFilter(chart, 0, 7.0, 5.0));
  const std::vector<double> y = Ys(chart, 0);
  EXPECT_DOUBLE_EQ(y[11], 1.75);
  EXPECT_DOUBLE_EQ(y[12], 2.5);
  EXPECT_DOUBLE_EQ(y[13], 3.25);
  EXPECT_EQ(y[10], 1);
  EXPECT_EQ(y[14], 4);
  EXPECT_EQ(y[9], 50);
  EXPECT_EQ(y[15], 50);
  // Neighbouring points: nothing between them.
  EXPECT_FALSE(PeakFilter(chart, 0, 5.0, 5.5));
  EXPECT_FALSE(PeakFilter(chart, 3, 5.0, 7.0));
}

TEST(ChartPeakFilter, AnEndWithoutANearPointTakesTheFirstPointAfterIt) {
  TQXChart chart;
  TQXSeriesSettings s;
  const int c = chart.AddSeries(s);
  // 0 .. 2.5 s, then a gap up to 20 s.
  for (int k = 0; k <= 5; ++k) chart.AddPoint(c, k * 0.5, 10);
  chart.AddPoint(c, 20, 0);
  chart.AddPoint(c, 21, 99);
  ASSERT_TRUE(PeakFilter(chart, c, 1.0, 10.0));
  // From index 2 (1.0 s, Y 10) to index 6 (20 s, Y 0): 7.5, 5, 2.5.
  EXPECT_EQ(Ys(chart, c), (std::vector<double>{10, 10, 10, 7.5, 5, 2.5, 0, 99}));
  // Beyond the last point the last point ends the line.
  ASSERT_TRUE(PeakFilter(chart, c, 0.0, 40.0));
  EXPECT_DOUBLE_EQ(Ys(chart, c)[6], 10 + 6 * (99.0 - 10) / 7);
}

// Three curves on axes of their own.
struct ThreeAxes {
  TQXChart chart;
  ThreeAxes() {
    chart.resize(600, 400);
    for (int i = 0; i < 3; ++i) {
      TQXAxisSettings a;
      a.Title = "A" + std::to_string(i);
      const int k = chart.AddAxis(a);
      AddCurve(chart, 10, 1, [](int n) { return 2.0 + n * 0.1; }, k);
    }
    chart.Repaint(true);
  }
};

TEST(ChartEndValues, IncrementalValuesStepFromCurveToCurve) {
  ThreeAxes t;
  TQXEndValues v;
  v.Curves = {0, 1, 2};
  v.Incremental = true;
  v.Max = 10;
  v.MaxIncrement = 0.2;
  v.MaxAscending = false;
  v.Min = 0;
  v.MinIncrement = 1;
  v.MinAscending = false;
  ASSERT_EQ(ApplyEndValues(t.chart, v), TQXEndValueResult::Applied);
  const double maxima[] = {10, 9.8, 9.6}, minima[] = {0, -1, -2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(t.chart.Axis(i).AutomaticMaximum);
    EXPECT_DOUBLE_EQ(t.chart.Axis(i).Maximum, maxima[i]);
    EXPECT_DOUBLE_EQ(t.chart.Axis(i).Minimum, minima[i]);
  }
}

TEST(ChartEndValues, AnEndThatWouldPassTheOtherEndIsSkippedInBothModes) {
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental);
    ThreeAxes t;
    TQXAxisSettings a = t.chart.Axis(2);
    a.AutomaticMinimum = false;
    a.Minimum = 6;
    t.chart.SetAxis(2, a);
    TQXEndValues v;
    v.Curves = {0, 2};
    v.Incremental = incremental;
    v.Max = 5;
    v.MaxIncrement = 0;
    v.SetMin = false;
    ASSERT_EQ(ApplyEndValues(t.chart, v), TQXEndValueResult::Applied);
    EXPECT_DOUBLE_EQ(t.chart.Axis(0).Maximum, 5);
    EXPECT_TRUE(t.chart.Axis(1).AutomaticMaximum);
    // 5 lies below the fixed minimum 6: that axis keeps its automatic maximum.
    EXPECT_TRUE(t.chart.Axis(2).AutomaticMaximum);
  }
}

TEST(ChartEndValues, RefusesWithoutCurvesOrWithTheMinimumAboveTheMaximum) {
  ThreeAxes t;
  TQXEndValues v;
  EXPECT_EQ(ApplyEndValues(t.chart, v), TQXEndValueResult::NoCurve);
  v.Curves = {1};
  v.Max = 1;
  v.Min = 2;
  EXPECT_EQ(ApplyEndValues(t.chart, v), TQXEndValueResult::MinAboveMax);
  EXPECT_TRUE(t.chart.Axis(1).AutomaticMaximum);
  EXPECT_TRUE(t.chart.Axis(1).AutomaticMinimum);
}

TEST(ChartCurveAxis, EndsAreRefusedWhenTheRangeWouldTurnOver) {
  ThreeAxes t;
  // Maximum to 0 with the minimum at 0: the range 0..0.
  TQXAxisSettings a = t.chart.Axis(0);
  a.AutomaticMinimum = false;
  a.Minimum = 0;
  t.chart.SetAxis(0, a);
  EXPECT_TRUE(SetCurveAxisMaximum(t.chart, 0, 0));
  EXPECT_FALSE(t.chart.Axis(0).AutomaticMaximum);
  EXPECT_EQ(t.chart.Axis(0).Maximum, 0);
  EXPECT_EQ(t.chart.Axis(0).Minimum, 0);
  // Minimum to 0 with the maximum at -0.5: refused; at 0: taken.
  a = t.chart.Axis(1);
  a.AutomaticMaximum = false;
  a.Maximum = -0.5;
  t.chart.SetAxis(1, a);
  EXPECT_FALSE(SetCurveAxisMinimum(t.chart, 1, 0));
  EXPECT_TRUE(t.chart.Axis(1).AutomaticMinimum);
  a.Maximum = 0;
  t.chart.SetAxis(1, a);
  EXPECT_TRUE(SetCurveAxisMinimum(t.chart, 1, 0));
  // An automatic end counts with its drawn value (curve 2 reaches 2.9).
  EXPECT_FALSE(SetCurveAxisMaximum(t.chart, 2, 1));
  EXPECT_TRUE(SetCurveAxisMaximum(t.chart, 2, 3));
}

TEST(ChartSelectionBand, IsMadeOnceAndPlacedOverTheMiddleHalf) {
  TQXChart chart;
  chart.resize(600, 400);
  AddCurve(chart, 41, 0.5, [](int k) { return k; });  // 0 .. 20 s
  chart.Repaint(true);
  double from = 0, to = 0;
  EXPECT_FALSE(SelectionBandRange(chart, from, to));
  SwitchSelectionBand(chart, true);
  const int i = FindSelectionBand(chart);
  ASSERT_GE(i, 0);
  const QCPRange r = chart.BottomRange();
  EXPECT_DOUBLE_EQ(chart.Tool(i).X1, r.lower + r.size() / 4);
  EXPECT_DOUBLE_EQ(chart.Tool(i).X2, r.lower + 3 * r.size() / 4);
  EXPECT_EQ(chart.Tool(i).Tag, kToolTagColorBand);
  EXPECT_EQ(chart.Tool(i).BrushColor, kSelectionBandColor);
  EXPECT_TRUE(chart.Tool(i).PenVisible);
  EXPECT_TRUE(chart.Tool(i).Active);
  SwitchSelectionBand(chart, false);
  EXPECT_FALSE(chart.Tool(i).Active);
  EXPECT_TRUE(SelectionBandRange(chart, from, to));  // hidden, still there
  SwitchSelectionBand(chart, true);
  EXPECT_EQ(chart.ToolCount(), 1);
}

TEST(ChartSelectionBand, ItsEdgesAreDraggedWithoutZooming) {
  TQXChart chart;
  chart.resize(600, 400);
  chart.show();
  AddCurve(chart, 41, 0.5, [](int k) { return k; });
  chart.Repaint(true);
  SwitchSelectionBand(chart, true);
  TQXBandDragger* drag = TQXBandDragger::Of(&chart);
  EXPECT_EQ(TQXBandDragger::Of(&chart), drag);
  chart.replot(QCustomPlot::rpImmediateRefresh);
  const int i = FindSelectionBand(chart);
  const TQXToolSettings before = chart.Tool(i);
  const int edge = static_cast<int>(std::lround(chart.QcpBottomAxis()->coordToPixel(before.X1)));
  const int y = chart.axisRect()->center().y();
  QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(edge + 2, y));
  EXPECT_EQ(drag->DraggedEdge(), 1);
  QMouseEvent move(QEvent::MouseMove, QPointF(edge - 60, y), chart.mapToGlobal(QPointF(edge - 60, y)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&chart, &move);
  QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(edge - 60, y));
  EXPECT_EQ(drag->DraggedEdge(), 0);
  EXPECT_NEAR(chart.Tool(i).X1, chart.QcpBottomAxis()->pixelToCoord(edge - 60), 1e-9);
  EXPECT_LT(chart.Tool(i).X1, before.X1);
  EXPECT_EQ(chart.Tool(i).X2, before.X2);
  EXPECT_FALSE(chart.Zoomed());
  // Away from the edges the press is the chart's own.
  EXPECT_EQ(drag->EdgeAt(edge + 40), 0);
  // A hidden band has no edges to take.
  SwitchSelectionBand(chart, false);
  EXPECT_EQ(drag->EdgeAt(static_cast<int>(chart.QcpBottomAxis()->coordToPixel(chart.Tool(i).X2))), 0);
}

}  // namespace
