// Chart curve storage: points come back as the number columns keep them, a curve follows the value table's columns
// without a copy and leaves them on the first point of its own, and the drawing keeps peaks,
// stairs and lines that run far out of view.
#include "ChartSeries.h"
#include "HostServices.h"
#include "QXChart.h"
#include "QXChartDisplay.h"
#include "ValueTable.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Numbers the compact columns must give back exactly, or as the decimal they stand for.
const double kTricky[] = {0.1,  -0.0, 0.0,     1.0 / 3,  12345.678901, 2147483647.0, -2147483648.0, 1e300,
                          -4e-310, kNaN, kInf, -kInf, 11999.9, 4999, 26.5, 0.000001, 1234567.5};

class ChartSeries : public ::testing::Test {
 protected:
  void SetUp() override { SetHost(&host); }
  void TearDown() override { SetHost(nullptr); }
  TFakeHost host;
};

// A chart of one red curve on the left axis with fixed ranges 0..10, no legend and no title.
struct RedCurve {
  TQXChart chart;
  explicit RedCurve(const TQXSeriesSettings& s) {
    chart.resize(400, 300);
    TQXChartLook look = chart.Look();
    look.LegendVisible = false;
    look.TitleVisible = false;
    chart.SetLook(look);
    TQXAxisSettings a = chart.BottomAxis();
    a.AutomaticMinimum = a.AutomaticMaximum = false;
    a.Minimum = 0;
    a.Maximum = 10;
    a.GridVisible = false;
    chart.SetBottomAxis(a);
    TQXAxisSettings l = chart.LeftAxis();
    l.AutomaticMinimum = l.AutomaticMaximum = false;
    l.Minimum = 0;
    l.Maximum = 10;
    l.GridVisible = false;
    chart.SetLeftAxis(l);
    chart.AddSeries(s);
  }
  QImage Image() { return chart.ChartImage(400, 300).toImage(); }
  QPoint At(double x, double y) const {
    return QPoint(static_cast<int>(std::lround(chart.QcpBottomAxis()->coordToPixel(x))),
                  static_cast<int>(std::lround(chart.QcpAxis(-1)->coordToPixel(y))));
  }
};

bool Reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 130 && qBlue(c) < 130; }

// The curve's colour within two pixels of p.
bool RedNear(const QImage& img, QPoint p) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (img.valid(q) && Reddish(img.pixel(q))) return true;
    }
  return false;
}

TQXSeriesSettings Red() {
  TQXSeriesSettings s;
  s.Color = 0xFF0000;
  return s;
}
}  // namespace

TEST_F(ChartSeries, PointsComeBackAsKeptOnEveryStoragePath) {
  // Series 1: points of its own; series 0: a replay through the display adapter beside the value
  // table, so the curve follows the table's columns (series k shows table column k + 1).
  TQXChart chart;
  chart.AddSeries(Red());
  chart.AddSeries(Red());
  TQXValueTable table;
  table.SetColumnCount(2);
  TQXDisplayChart d(chart);
  d.SetTableColumns(&table.Model());
  std::vector<TQXPoint> want;
  double t = 0;
  for (const double v : kTricky) {
    want.push_back({TQXNumberColumn::Kept(t), TQXNumberColumn::Kept(v)});
    // what is kept differs from what came by a few units of the last place at most
    if (std::isfinite(v)) {
      EXPECT_DOUBLE_EQ(want.back().X, t);
      EXPECT_DOUBLE_EQ(want.back().Y, v);
    }
    chart.AddPoint(1, t, v);
    table.AppendRow(t, {v}, {true});
    d.AddPoint(0, t, v);
    t += 0.1;  // not exact in binary
  }
  d.EndPoints();
  for (int s = 0; s < 2; ++s) {
    const auto got = chart.Points(s);
    ASSERT_EQ(got.size(), want.size()) << "series " << s;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_TRUE(SameBits(got[i].X, want[i].X)) << "series " << s << " point " << i;
      EXPECT_TRUE(SameBits(got[i].Y, want[i].Y)) << "series " << s << " point " << i;
    }
  }
  // the curve keeps the table's value column instead of a copy of its own
  EXPECT_GT(table.Model().Column(1).use_count(), 2);
  // a series kept sorted by X puts a late point in its place
  TQXSeriesSettings sorted = Red();
  sorted.Order = TQXSeriesOrder::SortedByX;
  const int k = chart.AddSeries(sorted);
  for (double x : {1.0, 3.0, 2.0, 0.5, 3.0}) chart.AddPoint(k, x, x * 10);
  EXPECT_EQ(chart.Points(k), (std::vector<TQXPoint>{{0.5, 5}, {1, 10}, {2, 20}, {3, 30}, {3, 30}}));
}

TEST_F(ChartSeries, FollowedColumnsAreLeftOnTheFirstPointOfItsOwn) {
  auto x = std::make_shared<TQXNumberColumn>();
  auto y = std::make_shared<TQXNumberColumn>();
  auto row = [&](double t, double v, bool valid = true) {
    x->Append(t);
    y->Append(v, valid);
  };
  row(-1, 99);  // a row before the followed ones
  struct Case {
    const char* what;
    double x, y;
    bool valid;     // the owner's next row
    double px, py;  // the point added to the store
    bool follows;   // the store still follows after the point
  };
  const Case cases[] = {
      {"equal row", 3, 1.5, true, 3, 1.5, true},
      {"the decimal a scaled number stands for", 3, 3 * 0.1, true, 3, 0.3, true},
      {"other value", 4, 2.5, true, 4, 3.5, false},
      {"other time", 4, 2.5, true, 4.5, 2.5, false},
      {"negative zero against zero", 4, 0.0, true, 4, -0.0, false},
      {"row with an empty cell", 4, 0, false, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQXSeriesStore st;
    st.Follow(x, y, 1);
    // three rows both have, then the case's row
    for (int i = 0; i < 3; ++i) {
      row(i, i * 0.5);
      st.Append(i, i * 0.5);
    }
    ASSERT_TRUE(st.Following());
    row(c.x, c.y, c.valid);
    st.Append(c.px, c.py);
    EXPECT_EQ(st.Following(), c.follows);
    ASSERT_EQ(st.Size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(st.X(i), static_cast<double>(i));
      EXPECT_EQ(st.Y(i), i * 0.5);
    }
    EXPECT_EQ(st.X(3), c.px);
    EXPECT_EQ(st.Y(3), c.py);
    // the owner starting new columns or appending more changes nothing already in the store
    const auto oldX = x;
    x = std::make_shared<TQXNumberColumn>();
    y = std::make_shared<TQXNumberColumn>();
    oldX->Append(1e9);
    EXPECT_EQ(st.Size(), 4u);
    EXPECT_EQ(st.Y(2), 1.0);
    row(-1, 99);
  }
  // a point past the owner's last row cannot be followed either
  TQXSeriesStore st;
  st.Follow(x, y, 1);
  st.Append(0, 0);
  EXPECT_FALSE(st.Following());
  EXPECT_EQ(st.Size(), 1u);
}

TEST_F(ChartSeries, EditingThroughTheChartLeavesTheTableAndTheOtherCurves) {
  TQXChart chart;
  for (int s = 0; s < 3; ++s) chart.AddSeries(Red());
  TQXValueTable table;
  table.SetColumnCount(4);
  TQXDisplayChart d(chart);
  d.SetTableColumns(&table.Model());
  const int n = 5000;
  auto value = [](int s, int i) { return (s + 1) * 100 + i * 0.25; };
  auto replay = [&](int from, int to) {
    d.ReservePoints(to - from);
    table.BeginUpdate();
    for (int i = from; i < to; ++i) {
      table.AppendRow(i * 0.5, {value(0, i), value(1, i), value(2, i)}, {true, true, true});
      for (int s = 0; s < 3; ++s) d.AddPoint(s, i * 0.5, value(s, i));
    }
    table.EndUpdate();
    d.EndPoints();
  };
  replay(0, n);
  // a data manipulation: every value of curve 1 above 1200 is cut to 1200, points rewritten
  std::vector<double> xs, ys;
  for (const TQXPoint& p : chart.Points(1)) {
    xs.push_back(p.X);
    ys.push_back(std::min(p.Y, 1200.0));
  }
  chart.ClearSeries(1);
  chart.AddPoints(1, xs, ys);
  // the live display goes on
  replay(n, n + 10);
  ASSERT_EQ(chart.PointCount(1), static_cast<size_t>(n) + 10);
  EXPECT_EQ(chart.Points(1)[n - 1].Y, 1200.0);
  EXPECT_EQ(chart.Points(1)[n].Y, value(1, n));
  EXPECT_EQ(table.Model().Value(2, n - 1), value(1, n - 1));
  for (int s : {0, 2}) {
    const auto p = chart.Points(s);
    ASSERT_EQ(p.size(), static_cast<size_t>(n) + 10);
    EXPECT_EQ(p[n + 9], (TQXPoint{(n + 9) * 0.5, value(s, n + 9)}));
  }
  // a point out of time order keeps arrival order; clearing the table keeps the curves
  chart.AddPoint(0, 1.0, -5);
  table.Model().Clear();
  const auto p0 = chart.Points(0);
  ASSERT_EQ(p0.size(), static_cast<size_t>(n) + 11);
  EXPECT_EQ(p0.back(), (TQXPoint{1.0, -5}));
  EXPECT_EQ(p0[n + 9], (TQXPoint{(n + 9) * 0.5, value(0, n + 9)}));
  EXPECT_EQ(chart.Points(2)[7], (TQXPoint{3.5, value(2, 7)}));
  chart.ClearAllSeries();
  EXPECT_EQ(chart.PointCount(2), 0u);
  // cleared curves follow the table's new columns on the next replay
  replay(0, 3);
  EXPECT_EQ(chart.Points(2), (std::vector<TQXPoint>{{0, value(2, 0)}, {0.5, value(2, 1)}, {1, value(2, 2)}}));
}

TEST_F(ChartSeries, CrowdedCurveStillDrawsItsPeaks) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "time axis reversed" : "time axis normal");
    RedCurve c(Red());
    TQXAxisSettings a = c.chart.BottomAxis();
    a.Inverted = reversed;
    c.chart.SetBottomAxis(a);
    // 200000 points across 0..10 on about 350 pixels: flat at 1 with one spike up to 9, one dip
    // and a last point that drops to 0
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
      const double x = i * 10.0 / n;
      c.chart.AddPoint(0, x, i == 123457 ? 9.0 : i == 40000 ? 0.2 : i == n - 1 ? 0.0 : 1.0);
    }
    const QImage img = c.Image();
    EXPECT_TRUE(RedNear(img, c.At(123457 * 10.0 / n, 8.8)));
    EXPECT_TRUE(RedNear(img, c.At(40000 * 10.0 / n, 0.3)));
    EXPECT_TRUE(RedNear(img, c.At(7.0, 1.0)));
    EXPECT_TRUE(RedNear(img, c.At(10.0, 0.1)));
    EXPECT_FALSE(RedNear(img, c.At(7.0, 5.0)));
  }
}

TEST_F(ChartSeries, LineShapesAndLinesFromFarOutside) {
  struct Case {
    const char* what;
    bool stairs, inverted;
    std::vector<TQXPoint> points;
    TQXPoint on, off;  // a place the line passes, and one it must not
  };
  const Case cases[] = {
      {"plain", false, false, {{0, 2}, {10, 8}}, {5, 5}, {5, 2}},
      {"stairs hold the value", true, false, {{0, 2}, {10, 8}}, {5, 2}, {5, 5}},
      {"inverted stairs take the next value", false, true, {{0, 2}, {10, 8}}, {5, 8}, {5, 5}},
      {"far points on both sides", false, false, {{-1e9, -1e9}, {1e9, 1e9}}, {5, 5}, {5, 2}},
      {"out of time order", false, false, {{8, 2}, {2, 2}, {2, 8}}, {2, 5}, {5, 5}},
      {"a gap at a missing value", false, false, {{0, 5}, {2, 5}, {5, kNaN}, {8, 5}, {10, 5}}, {1, 5}, {5, 5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TQXSeriesSettings s = Red();
    s.Stairs = k.stairs;
    s.InvertedStairs = k.inverted;
    RedCurve c(s);
    for (const TQXPoint& p : k.points) c.chart.AddPoint(0, p.X, p.Y);
    const QImage img = c.Image();
    EXPECT_TRUE(RedNear(img, c.At(k.on.X, k.on.Y)));
    EXPECT_FALSE(RedNear(img, c.At(k.off.X, k.off.Y)));
  }
}
