// Chart curve storage: points come back as the number columns keep them, a curve follows the value table's columns
// without a copy and leaves them on the first point of its own, and the drawing keeps peaks,
// stairs and lines that run far out of view. The summary of an ascending curve gives what a
// point-by-point search gives, and every frame drawn from it shows the points of a plain
// per-point reduction.
#include "platform/ChartSeries.h"
#include "HostServices.h"
#include "platform/QXChart.h"
#include "platform/QXChartDisplay.h"
#include "platform/ValueTable.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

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

// A replay reserved exactly for its rows (an open), then live rows of the same data set: they
// land behind it in table and chart, also after a point of the chart's own.
TEST_F(ChartSeries, LiveRowsAfterAReplayReservedToItsSize) {
  TQXChart chart;
  for (int s = 0; s < 2; ++s) chart.AddSeries(Red());
  TQXValueTable table;
  table.SetColumnCount(3);
  TQXDisplayChart d(chart);
  d.SetTableColumns(&table.Model());
  const int n = 3000;
  auto value = [](int s, int i) { return (s + 1) * 10 + (i % 97) * 0.5; };
  auto rows = [&](int from, int to, bool reserve) {
    if (reserve) {
      d.ReservePoints(to - from);
      table.ReserveRows(to - from);
    }
    table.BeginUpdate();
    for (int i = from; i < to; ++i) {
      table.AppendRow(i * 0.5, {value(0, i), value(1, i)}, {true, true});
      for (int s = 0; s < 2; ++s) d.AddPoint(s, i * 0.5, value(s, i));
    }
    table.EndUpdate();
    d.EndPoints();
  };
  rows(0, n, true);
  ASSERT_EQ(table.Model().rowCount(), n);  // the views are told of the replay at once
  rows(n, n + 1, false);
  chart.AddPoint(0, (n + 1) * 0.5, 1000);  // a point the table does not have
  rows(n + 1, n + 3, false);
  EXPECT_EQ(table.Model().DataRowCount(), n + 3);
  EXPECT_EQ(table.Model().Value(1, n), value(0, n));
  EXPECT_EQ(table.Model().Time(n + 2), (n + 2) * 0.5);
  const auto p1 = chart.Points(1);
  ASSERT_EQ(p1.size(), static_cast<size_t>(n) + 3);
  EXPECT_EQ(p1[n], (TQXPoint{n * 0.5, value(1, n)}));
  EXPECT_EQ(p1[n + 2], (TQXPoint{(n + 2) * 0.5, value(1, n + 2)}));
  const auto p0 = chart.Points(0);
  ASSERT_EQ(p0.size(), static_cast<size_t>(n) + 4);
  EXPECT_EQ(p0[n + 1], (TQXPoint{(n + 1) * 0.5, 1000}));
  EXPECT_EQ(p0[n + 3], (TQXPoint{(n + 2) * 0.5, value(0, n + 2)}));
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

namespace {
// The first lowest and first highest finite Y of points [a, b), point by point.
TQXNumberColumn::Extremes PlainExtremes(const TQXSeriesStore& st, size_t a, size_t b) {
  TQXNumberColumn::Extremes e;
  for (size_t i = a; i < b; ++i) {
    const double v = st.Y(i);
    if (!std::isfinite(v)) {
      ++e.NonFinite;
      continue;
    }
    if (!e.Any || v < e.Lowest) {
      e.Lowest = v;
      e.LowestAt = i;
    }
    if (!e.Any || v > e.Highest) {
      e.Highest = v;
      e.HighestAt = i;
    }
    e.Any = true;
  }
  return e;
}
}  // namespace

TEST_F(ChartSeries, SummaryGivesThePointByPointExtremesOfEveryRun) {
  constexpr size_t B = TQXSeriesSummary::kBlock, F = TQXSeriesSummary::kFan;
  const size_t n = 2 * B * F * F + 3 * B + 17;  // two groups of the second level, blocks and a rest
  auto stairs = [](size_t i) { return ((i / 300) % 4) * 0.5 - 1.0 + (i % 1111 == 5 ? -0.0 : 0.0); };
  auto wide = [](size_t i) { return static_cast<double>((i * 7919) % 100003) * 0.125 - 5000; };
  auto holes = [](size_t i) {
    if ((i >= 60 && i < 70) || (i >= 2 * B && i < 3 * B) || i % 997 == 0) return kNaN;
    if (i == B * F + 3) return kInf;
    if (i == 5 * B * F - 1) return -kInf;
    return std::sin(i * 0.01) + 1.0 / 3.0;
  };
  auto flat = [](size_t) { return 2.5; };
  struct Case {
    const char* what;
    std::function<double(size_t)> y;
    enum { Own, Follow, InsertLate } how;
  };
  const Case cases[] = {
      {"16-bit decimals in stairs, zero and negative zero", stairs, Case::Own},
      {"32-bit decimals", wide, Case::Own},
      {"doubles with missing and infinite values", holes, Case::Own},
      {"every value equal", flat, Case::Own},
      {"a followed column", wide, Case::Follow},
      {"a point put in between later", holes, Case::InsertLate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQXSeriesStore st;
    if (c.how == Case::Follow) {
      auto x = std::make_shared<TQXNumberColumn>();
      auto y = std::make_shared<TQXNumberColumn>();
      x->Append(-5);
      y->Append(1e6);  // a row before the followed ones
      for (size_t i = 0; i < n; ++i) {
        x->Append(static_cast<double>(i));
        y->Append(c.y(i));
      }
      st.Follow(x, y, 1);
    }
    for (size_t i = 0; i < n; ++i) {
      if (c.how == Case::InsertLate && i == 1000) continue;
      st.Append(static_cast<double>(i), c.y(i));
    }
    if (c.how == Case::Follow) {
      ASSERT_TRUE(st.Following());
    }
    if (c.how == Case::InsertLate) st.InsertSorted(999.5, -7.25);
    ASSERT_TRUE(st.Ascending());
    const size_t m = st.Size();
    std::vector<size_t> borders = {0, 1, 59, 60, 70, B - 1, B, B + 1, 2 * B, 3 * B - 1, B * F - 1, B * F, B * F + 1, B * F + 3,
                                   B * F * F - 1, B * F * F, B * F * F + 1, 2 * B * F * F, m - B, m - 1, m};
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t a : borders)
      for (size_t b : borders)
        if (a < b) runs.emplace_back(a, b);
    uint32_t r = 12345;
    auto next = [&r, m] {
      r = r * 1103515245u + 12345u;
      return static_cast<size_t>(r >> 8) % (m + 1);
    };
    for (int k = 0; k < 300; ++k) {
      const size_t a = next(), b = next();
      if (a != b) runs.emplace_back(std::min(a, b), std::max(a, b));
    }
    for (const auto& [a, b] : runs) {
      const auto want = PlainExtremes(st, a, b);
      const auto got = st.YExtremes(a, b);
      ASSERT_EQ(got.Any, want.Any) << a << ".." << b;
      ASSERT_EQ(got.NonFinite, want.NonFinite) << a << ".." << b;
      if (want.Any) {
        ASSERT_EQ(got.LowestAt, want.LowestAt) << a << ".." << b;
        ASSERT_EQ(got.HighestAt, want.HighestAt) << a << ".." << b;
        ASSERT_TRUE(SameBits(got.Lowest, want.Lowest)) << a << ".." << b;
        ASSERT_TRUE(SameBits(got.Highest, want.Highest)) << a << ".." << b;
      }
      size_t gap = a;
      while (gap < b && std::isfinite(st.Y(gap))) ++gap;
      ASSERT_EQ(st.NextNonFiniteY(a, b), gap) << a << ".." << b;
    }
  }
}

namespace {
// What a frame shows, point by point as the drawing has always reduced it: the visible points and
// one beyond each side; where they crowd (more than two per pixel column), per run of points in one
// pixel column its first point, then its lowest and highest value (in the order they come) at the
// first point's key, then its last point; a point without a finite value is a gap and ends the run.
// Curves whose time steps back show every point in the order added.
QVector<QPointF> PlainFrame(const TQXChart& chart, int series) {
  const std::vector<TQXPoint> p = chart.Points(series);
  const QCPAxis* key = chart.QcpBottomAxis();
  const QCPAxis* value = chart.QcpAxis(chart.Series(series).VertAxis);
  const QPointF gap(kNaN, kNaN);
  QVector<QPointF> out;
  auto add = [&](double x, double y) {
    out.append(std::isfinite(x) && std::isfinite(y) ? QPointF(key->coordToPixel(x), value->coordToPixel(y)) : gap);
  };
  const size_t n = p.size();
  bool ascending = true;
  for (size_t i = 1; i < n; ++i) ascending = ascending && p[i].X >= p[i - 1].X;
  size_t i0 = 0, i1 = 0;
  if (ascending) {
    while (i0 < n && p[i0].X < key->range().lower) ++i0;
    if (i0 > 0) --i0;
    while (i1 < n && p[i1].X <= key->range().upper) ++i1;
    if (i1 < n) ++i1;
  } else {
    i1 = n;
  }
  const double pixels = std::fabs(key->coordToPixel(key->range().upper) - key->coordToPixel(key->range().lower));
  const bool crowded = ascending && !chart.Series(series).DrawAllPoints && (i1 - i0) > 2 * std::max(pixels, 1.0);
  if (!crowded) {
    for (size_t i = i0; i < i1; ++i) add(p[i].X, p[i].Y);
    return out;
  }
  size_t first = 0, low = 0, high = 0, last = 0, count = 0;
  long column = 0;
  auto flush = [&] {
    if (count == 0) return;
    add(p[first].X, p[first].Y);
    if (count > 1) {
      add(p[first].X, p[std::min(low, high)].Y);
      add(p[first].X, p[std::max(low, high)].Y);
      add(p[last].X, p[last].Y);
    }
    count = 0;
  };
  for (size_t i = i0; i < i1; ++i) {
    if (!std::isfinite(p[i].Y)) {
      flush();
      out.append(gap);
      continue;
    }
    const long c = static_cast<long>(std::floor(std::clamp(key->coordToPixel(p[i].X), -1e12, 1e12)));
    if (count > 0 && c == column) {
      ++count;
      last = i;
      if (p[i].Y < p[low].Y) low = i;
      if (p[i].Y > p[high].Y) high = i;
      continue;
    }
    flush();
    column = c;
    first = low = high = last = i;
    count = 1;
  }
  flush();
  return out;
}

// The frame the curve's drawing makes, against the plain reduction (pixels within a millionth).
void ExpectPlainFrame(TQXChart& chart, int series) {
  chart.LayOutWithoutDrawing();
  QVector<QPointF> got;
  static_cast<const TQXSeriesPlottable*>(chart.SeriesPlottable(series))->PixelPoints(got);
  const QVector<QPointF> want = PlainFrame(chart, series);
  ASSERT_EQ(got.size(), want.size());
  for (qsizetype i = 0; i < want.size(); ++i) {
    const bool gapWanted = std::isnan(want[i].x());
    ASSERT_EQ(std::isnan(got[i].x()), gapWanted) << "point " << i;
    if (gapWanted) continue;
    ASSERT_NEAR(got[i].x(), want[i].x(), 1e-6) << "point " << i;
    ASSERT_NEAR(got[i].y(), want[i].y(), 1e-6) << "point " << i;
  }
}
}  // namespace

TEST_F(ChartSeries, EveryFrameShowsThePixelColumnsOfAPlainReduction) {
  constexpr size_t B = TQXSeriesSummary::kBlock, F = TQXSeriesSummary::kFan;
  auto noisy = [](size_t i) { return std::round((std::sin(i * 0.002) * 4 + 5 + ((i * 37) % 11) * 0.01) * 1000) / 1000; };
  auto steps = [](size_t i) { return static_cast<double>((i / 500) % 3); };
  auto holes = [&](size_t i) {
    if ((i >= 3 * B - 2 && i < 5 * B + 1) || i % 1499 == 0 || (i / 4000) % 7 == 3) return kNaN;
    return std::sin(i * 0.001) * 3 + 5 + 1.0 / 3.0;
  };
  struct Case {
    const char* what;
    size_t n;
    std::function<double(size_t)> y;
    double lower, upper;  // of the time axis (x of point i is x(i)); upper 0: the whole curve
    bool reversed = false;
    bool stairs = false;
    bool allPoints = false;
    double perColumn = 0;  // when set: the time axis shows this many points per pixel column
    std::function<double(size_t)> x = [](size_t i) { return static_cast<double>(i); };
  };
  // Keys of uneven density: thinning out, jumping ahead, jittering; runs of every length.
  auto uneven = [](size_t i) {
    const double d = static_cast<double>(i);
    return d + 0.00002 * d * d + 15000.0 * static_cast<double>(i / 30000) + static_cast<double>((i * 7919) % 13) * 0.07;
  };
  const Case cases[] = {
      {"noisy decimals, the whole curve", 120000, noisy, 0, 0},
      {"steps: equal values across block borders", 120000, steps, 0, 0, false, true},
      {"gaps: missing values in runs, at block borders and in whole columns", 120000, holes, 0, 0},
      {"time axis reversed", 120000, noisy, 0, 0, true},
      {"zoomed in, borders cutting blocks", 120000, holes, 12345.6, 98765.4},
      {"zoomed in, reversed", 120000, steps, 33333.3, 33333.3 + 2000, true},
      {"one block per pixel column", 40000, noisy, 0, 0, false, false, false, static_cast<double>(B)},
      {"one group of blocks per pixel column", B * F * 420, noisy, 0, 0, false, false, false, static_cast<double>(B * F)},
      {"columns of one and a half blocks", 70000, holes, 0, 0, false, false, false, 1.5 * B},
      {"few points visible: every point", 120000, noisy, 50000.5, 50300},
      {"every point drawn on request", 20000, holes, 0, 0, false, false, true},
      {"keys of uneven density", 120000, noisy, 0, 0, false, false, false, 0, uneven},
      {"keys of uneven density, gaps, reversed", 120000, holes, 0, 0, true, false, false, 0, uneven},
      {"keys of uneven density, zoomed in", 120000, steps, 20000, 90000, false, false, false, 0, uneven},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQXSeriesSettings s = Red();
    s.Stairs = c.stairs;
    s.DrawAllPoints = c.allPoints;
    RedCurve rc(s);
    TQXChart& chart = rc.chart;
    chart.LayOutWithoutDrawing();
    TQXAxisSettings a = chart.BottomAxis();
    a.Inverted = c.reversed;
    a.Minimum = c.lower;
    a.Maximum = c.upper > 0 ? c.upper : c.x(c.n - 1);
    if (c.perColumn > 0) {
      a.Minimum = 0;
      a.Maximum = c.perColumn * chart.axisRect()->width();
    }
    chart.SetBottomAxis(a);
    TQXAxisSettings l = chart.LeftAxis();
    l.AutomaticMinimum = l.AutomaticMaximum = true;
    l.Inverted = c.reversed;
    chart.SetLeftAxis(l);
    for (size_t i = 0; i < c.n; ++i) chart.AddPoint(0, c.x(i), c.y(i));
    ExpectPlainFrame(chart, 0);
  }
}

TEST_F(ChartSeries, LiveAndFollowedCurvesShowThePlainReduction) {
  // Points arriving one by one after a frame: the last blocks fill while frames are drawn.
  RedCurve rc(Red());
  TQXChart& chart = rc.chart;
  TQXAxisSettings a = chart.BottomAxis();
  a.AutomaticMinimum = a.AutomaticMaximum = true;
  chart.SetBottomAxis(a);
  auto v = [](size_t i) { return std::round(std::cos(i * 0.003) * 2000 + (i % 13)) / 100; };
  size_t n = 0;
  for (const size_t until : {size_t{30001}, size_t{30030}, size_t{30080}, size_t{31000}}) {
    for (; n < until; ++n) chart.AddPoint(0, n * 0.25, v(n));
    SCOPED_TRACE(n);
    ExpectPlainFrame(chart, 0);
  }
  // A time step back: from then on every point in the order added.
  chart.AddPoint(0, 100, 50);
  ExpectPlainFrame(chart, 0);

  // Curves that follow the value table's columns, as a replay fills them.
  TQXChart followed;
  followed.resize(400, 300);
  followed.AddSeries(Red());
  followed.AddSeries(Red());
  TQXValueTable table;
  table.SetColumnCount(3);
  TQXDisplayChart d(followed);
  d.SetTableColumns(&table.Model());
  for (size_t i = 0; i < 50000; ++i) {
    const double t = i * 0.5;
    const double y2 = i % 4096 == 7 ? kNaN : v(i) * 2;
    table.AppendRow(t, {v(i), y2}, {true, true});
    d.AddPoint(0, t, v(i));
    d.AddPoint(1, t, y2);
  }
  d.EndPoints();
  EXPECT_GT(table.Model().Column(1).use_count(), 2);
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    ExpectPlainFrame(followed, s);
  }
}

TEST_F(ChartSeries, RowsHandedOnTogetherGiveWhatPointByPointGives) {
  // The display routine hands the chart whole rows, which it adds per series in blocks; the same
  // rows given point by point must leave the same curves, ranges and summaries.
  constexpr int kSeries = 3;
  struct Row {
    double t;
    double v[kSeries];
    bool valid[kSeries];
  };
  auto plain = [](size_t i) { return Row{i * 0.5, {std::round(std::sin(i * 0.01) * 1000) / 100, i * 0.25, 12.5}, {true, true, true}}; };
  const size_t kLong = 3 * 4096 + 333;  // several collected blocks and a rest, many summary buckets
  struct Case {
    const char* what;
    size_t rows;
    std::function<Row(size_t)> row;
    int tableColumns;     // the value table's columns (time included)
    int count;            // values handed per row
    size_t driverPointAt; // a point added on its own before this row (SIZE_MAX: none)
    bool pointsBefore = false;  // curve 1 holds points before the rows come
  };
  const Case cases[] = {
      {"no rows", 0, plain, 4, kSeries, SIZE_MAX},
      {"one row", 1, plain, 4, kSeries, SIZE_MAX},
      {"every value valid", kLong, plain, 4, kSeries, SIZE_MAX},
      {"gaps, missing and infinite values",
       kLong,
       [&](size_t i) {
         Row r = plain(i);
         r.valid[0] = !(i >= 100 && i < 300) && i % 4099 != 1;
         r.valid[1] = i % 7 != 3;
         if (i % 1000 == 999) r.v[2] = kNaN;
         if (i == 5000) r.v[2] = kInf;
         if (i == 6000) r.v[1] = -kInf;
         return r;
       },
       4, kSeries, SIZE_MAX},
      {"time steps back inside a block", kLong,
       [&](size_t i) {
         Row r = plain(i);
         if (i == 5000) r.t = 3;
         return r;
       },
       4, kSeries, SIZE_MAX},
      {"a driver's own point between rows", kLong, plain, 4, kSeries, 4100},
      {"a table with fewer columns than curves", 700, plain, 2, kSeries, SIZE_MAX},
      {"fewer values than curves", 700, plain, 4, 2, SIZE_MAX},
      {"a curve with points before the rows", 5000, plain, 4, kSeries, SIZE_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Side {
      RedCurve rc{Red()};
      TQXValueTable table;
      TQXDisplayChart d{rc.chart};
      Side(int columns, bool pointsBefore) {
        TQXAxisSettings a = rc.chart.BottomAxis();
        a.AutomaticMinimum = a.AutomaticMaximum = true;
        rc.chart.SetBottomAxis(a);
        TQXAxisSettings l = rc.chart.LeftAxis();
        l.AutomaticMinimum = l.AutomaticMaximum = true;
        rc.chart.SetLeftAxis(l);
        for (int k = 1; k < kSeries; ++k) rc.chart.AddSeries(Red());
        table.SetColumnCount(columns);
        if (pointsBefore) rc.chart.AddPoints(1, {-2, -1}, {7, 8});
        d.SetTableColumns(&table.Model());
        d.ReservePoints(1000);
      }
    };
    Side byPoint(c.tableColumns, c.pointsBefore), byRow(c.tableColumns, c.pointsBefore);
    for (size_t i = 0; i < c.rows; ++i) {
      const Row r = c.row(i);
      if (i == c.driverPointAt) {
        byPoint.d.AddPoint(1, r.t - 0.1, -3);
        byRow.d.AddPoint(1, r.t - 0.1, -3);
      }
      for (Side* s : {&byPoint, &byRow}) s->table.AppendRow(r.t, r.v, r.valid, kSeries);
      for (int k = 0; k < c.count; ++k)
        if (r.valid[k]) byPoint.d.AddPoint(k, r.t, r.v[k]);
      byRow.d.AddRow(r.t, r.v, r.valid, c.count);
    }
    byPoint.d.Repaint();
    byRow.d.Repaint();
    byPoint.rc.Image();  // laid out and drawn: the pixel columns below are those of a frame
    byRow.rc.Image();
    for (int k = 0; k < kSeries; ++k) {
      SCOPED_TRACE(k);
      const auto want = byPoint.rc.chart.Points(k), got = byRow.rc.chart.Points(k);
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(SameBits(got[i].X, want[i].X)) << i;
        ASSERT_TRUE(SameBits(got[i].Y, want[i].Y)) << i;
      }
      // the curve drawn (its pixel columns come from the summary) and the ranges fitted to it
      QVector<QPointF> wantPixels, gotPixels;
      static_cast<const TQXSeriesPlottable*>(byPoint.rc.chart.SeriesPlottable(k))->PixelPoints(wantPixels);
      static_cast<const TQXSeriesPlottable*>(byRow.rc.chart.SeriesPlottable(k))->PixelPoints(gotPixels);
      ASSERT_EQ(gotPixels.size(), wantPixels.size());
      for (qsizetype i = 0; i < wantPixels.size(); ++i) {
        ASSERT_TRUE(SameBits(gotPixels[i].x(), wantPixels[i].x())) << i;
        ASSERT_TRUE(SameBits(gotPixels[i].y(), wantPixels[i].y())) << i;
      }
    }
    EXPECT_EQ(byRow.rc.chart.QcpBottomAxis()->range(), byPoint.rc.chart.QcpBottomAxis()->range());
    EXPECT_EQ(byRow.rc.chart.QcpAxis(-1)->range(), byPoint.rc.chart.QcpAxis(-1)->range());
    // a curve whose values all went into the table keeps no copy of its own
    if (c.rows > 1 && c.tableColumns > 1) {
      EXPECT_EQ(byRow.table.Model().Column(1).use_count(), byPoint.table.Model().Column(1).use_count());
    }
  }
}
