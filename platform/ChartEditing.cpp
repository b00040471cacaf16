/*
 * Changes what a chart shows by copying points or axis settings out, altering the copy and handing
 * it back through the chart's own setters. Axis edits first map a curve to its axis, with -1
 * standing for the left axis, and test a new end against the opposite end as it currently applies.
 * Point edits finish in ReplaceCurvePoints, so it is the one place here where old points are
 * dropped. The selection band is a tool found by its tag, and its two X values can be read back as
 * an ordered range.
 */
#include "ChartEditing.h"

#include <algorithm>
#include <cmath>

// Splits the points into the two parallel arrays AddPoints takes, in unchanged order; an empty
// list leaves the curve cleared. The index is not checked here, so callers pass a valid one.
void ReplaceCurvePoints(TQXChart& chart, int series, const std::vector<TQXPoint>& pts) {
  std::vector<double> x, y;
  x.reserve(pts.size());
  y.reserve(pts.size());
  for (const TQXPoint& p : pts) {
    x.push_back(p.X);
    y.push_back(p.Y);
  }
  chart.ClearSeries(series);
  chart.AddPoints(series, x, y);
}

namespace {

bool ValidSeries(const TQXChart& chart, int series) { return series >= 0 && series < chart.SeriesCount(); }

}  // namespace

// ---- value axis of a curve

int CurveAxisIndex(const TQXChart& chart, int series) {
  if (!ValidSeries(chart, series)) return -1;
  const int k = chart.Series(series).VertAxis;
  // With two axes, a VertAxis of 2 or more gives -1 just as an unknown curve does, and callers
  // then work on the left axis.
  return k >= 0 && k < chart.AxisCount() ? k : -1;
}

TQXAxisSettings CurveAxis(const TQXChart& chart, int series) {
  const int k = CurveAxisIndex(chart, series);
  return k >= 0 ? chart.Axis(k) : chart.LeftAxis();
}

// Replaces the settings of the whole axis, so other curves drawn on the same axis change with this
// one.
void SetCurveAxis(TQXChart& chart, int series, const TQXAxisSettings& a) {
  const int k = CurveAxisIndex(chart, series);
  if (k >= 0) chart.SetAxis(k, a);
  else chart.SetLeftAxis(a);
}

double CurveAxisMaximum(const TQXChart& chart, int series) {
  const TQXAxisSettings a = CurveAxis(chart, series);
  return a.AutomaticMaximum ? chart.AxisRange(CurveAxisIndex(chart, series)).upper : a.Maximum;
}

double CurveAxisMinimum(const TQXChart& chart, int series) {
  const TQXAxisSettings a = CurveAxis(chart, series);
  return a.AutomaticMinimum ? chart.AxisRange(CurveAxisIndex(chart, series)).lower : a.Minimum;
}

bool SetCurveAxisMaximum(TQXChart& chart, int series, double value) {
  // The negated comparison also turns away NaN, for which every comparison is false. A value equal
  // to the current minimum passes.
  if (!ValidSeries(chart, series) || !(value >= CurveAxisMinimum(chart, series))) return false;
  TQXAxisSettings a = CurveAxis(chart, series);
  // The automatic flag has to go as well, or CurveAxisMaximum would keep reporting the drawn end
  // instead of this value.
  a.AutomaticMaximum = false;
  a.Maximum = value;
  SetCurveAxis(chart, series, a);
  return true;
}

bool SetCurveAxisMinimum(TQXChart& chart, int series, double value) {
  if (!ValidSeries(chart, series) || !(value <= CurveAxisMaximum(chart, series))) return false;
  TQXAxisSettings a = CurveAxis(chart, series);
  a.AutomaticMinimum = false;
  a.Minimum = value;
  SetCurveAxis(chart, series, a);
  return true;
}

// ---- end values of several curves

double EndValueAt(double start, double increment, bool ascending, int i) {
  // Computed from the start value, not from the previous curve: start 10 and increment 0.2 give
  // curve 3 the value 10.6 ascending or 9.4 descending.
  return ascending ? start + i * increment : start - i * increment;
}

TQXEndValueResult ApplyEndValues(TQXChart& chart, const TQXEndValues& v) {
  if (v.Curves.empty()) return TQXEndValueResult::NoCurve;
  // Compares the start values only, whichever ends are to be set; the stepped values are tested
  // curve by curve below.
  if (v.Min > v.Max) return TQXEndValueResult::MinAboveMax;
  int i = 0;
  for (int series : v.Curves) {
    if (!ValidSeries(chart, series)) continue;
    const double mx = v.Incremental ? EndValueAt(v.Max, v.MaxIncrement, v.MaxAscending, i) : v.Max;
    const double mn = v.Incremental ? EndValueAt(v.Min, v.MinIncrement, v.MinAscending, i) : v.Min;
    // Only valid curves use up a step: with one unknown index between two valid ones, Max 10 and
    // increment 0.2, the valid curves get 10 and 10.2.
    ++i;
    // The maximum first, so that the minimum is checked against the new one.
    if (v.SetMax && mx > CurveAxisMinimum(chart, series)) SetCurveAxisMaximum(chart, series, mx);
    // On an axis from 0 to 10, a new range of 20 to 30 works because the maximum is already 30
    // here; against 10 the minimum 20 would be skipped.
    if (v.SetMin && mn < CurveAxisMaximum(chart, series)) SetCurveAxisMinimum(chart, series, mn);
  }
  return TQXEndValueResult::Applied;
}

// ---- points

bool DeleteTimeRange(TQXChart& chart, double from, double to) {
  if (chart.SeriesCount() == 0 || chart.PointCount(0) < 2) return false;
  if (from > to) std::swap(from, to);
  // A copy of its own, so the mask and the step stay valid after curve 0 itself has been rewritten
  // in the loop.
  const std::vector<TQXPoint> first = chart.Points(0);
  const double step = first[1].X - first[0].X;
  std::vector<bool> gone(first.size(), false);
  // The mask goes by index: another curve loses the points at the same positions whatever their
  // own X, and keeps those beyond the first curve's length.
  for (size_t i = 0; i < first.size(); ++i) gone[i] = first[i].X >= from && first[i].X <= to;
  chart.BeginUpdate();
  for (int c = 0; c < chart.SeriesCount(); ++c) {
    const std::vector<TQXPoint> pts = chart.Points(c);
    std::vector<TQXPoint> kept;
    kept.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
      if (i >= gone.size() || !gone[i]) kept.push_back(pts[i]);
    // Evenly numbered again, closing the gap.
    for (size_t k = 0; k < kept.size(); ++k) kept[k].X = static_cast<double>(k) * step;
    ReplaceCurvePoints(chart, c, kept);
  }
  chart.EndUpdate();
  return true;
}

bool CurveYRange(const TQXChart& chart, int series, double& minY, double& maxY) {
  const std::vector<TQXPoint> pts = chart.Points(series);
  if (pts.empty()) return false;
  // Starting from a real point keeps a curve of -5 and -2 from reporting 0 as its maximum. Without
  // points both outputs stay untouched.
  minY = maxY = pts[0].Y;
  for (const TQXPoint& p : pts) {
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  return true;
}

void ClampCurve(TQXChart& chart, int series, double minY, double maxY) {
  if (!ValidSeries(chart, series)) return;
  std::vector<TQXPoint> pts = chart.Points(series);
  for (TQXPoint& p : pts) {
    if (p.Y > maxY) p.Y = maxY;
    if (p.Y < minY) p.Y = minY;
  }
  ReplaceCurvePoints(chart, series, pts);
}

// For 1.237 the search starts at 1.23, goes down to 0.73, then from 1.24 up to 1.73. Below wins
// even when above is closer: with points at 1.00 and 1.24 the result is the one at 1.00. Of
// several matching points the first is returned.
int FindPointNearTime(const std::vector<TQXPoint>& points, double value) {
  if (!std::isfinite(value)) return -1;
  // Hundredths of a second; a point matches a hundredth it lies on.
  const double s = std::trunc(value * 100);
  // The tolerance absorbs binary rounding, as 0.07 * 100 does not come out as exactly 7. A point
  // between hundredths, such as X = 1.235, never matches.
  auto at = [&](double hundredths) -> int {
    for (size_t i = 0; i < points.size(); ++i)
      if (std::fabs(points[i].X * 100 - hundredths) < 1e-6) return static_cast<int>(i);
    return -1;
  };
  if (const int i = at(s); i >= 0) return i;
  for (int k = 1; k <= 50; ++k)
    if (const int i = at(s - k); i >= 0) return i;
  for (int k = 1; k <= 50; ++k)
    if (const int i = at(s + k); i >= 0) return i;
  return -1;
}

bool PeakFilter(TQXChart& chart, int series, double from, double to) {
  if (!ValidSeries(chart, series)) return false;
  std::vector<TQXPoint> pts = chart.Points(series);
  if (pts.size() < 3) return false;
  const int last = static_cast<int>(pts.size()) - 1;
  int e = FindPointNearTime(pts, from);
  // Without a point near the start, the line begins at the first point of the curve.
  if (e < 0) e = 0;
  int l = FindPointNearTime(pts, to);
  if (l < 0) {
    // Nothing near the end: the first point after it, else the last point.
    const double end = std::trunc(to * 100) / 100;
    l = last;
    for (int i = 0; i <= last; ++i)
      if (pts[static_cast<size_t>(i)].X > end) {
        l = i;
        break;
      }
  }
  e = std::max(e, 0);
  l = std::min(l, last);
  if (l < e) std::swap(e, l);
  // Counts the points strictly between: e = 4 and l = 8 give 3. With Y 2 and 10 at the ends the
  // step is 2, and points 5 to 7 become 4, 6 and 8.
  const int n = l - e - 1;
  if (n < 1) return false;
  const double y0 = pts[static_cast<size_t>(e)].Y;
  // The line from point e to point l: the last replaced point lies one step before l.
  const double step = (pts[static_cast<size_t>(l)].Y - y0) / (l - e);
  for (int v = 1; v <= n; ++v) pts[static_cast<size_t>(e + v)].Y = y0 + v * step;
  ReplaceCurvePoints(chart, series, pts);
  return true;
}

// ---- selection band

int FindSelectionBand(const TQXChart& chart) {
  const int i = chart.FindTool(kToolTagColorBand);
  return i >= 0 && chart.Tool(i).Kind == TQXToolKind::ColorBand ? i : -1;
}

void SwitchSelectionBand(TQXChart& chart, bool on) {
  int i = FindSelectionBand(chart);
  if (!on) {
    if (i < 0) return;
    // X1 and X2 are kept, so SelectionBandRange still answers for a hidden band.
    TQXToolSettings t = chart.Tool(i);
    t.Active = false;
    chart.SetTool(i, t);
    return;
  }
  TQXToolSettings t;
  // An existing band keeps its name and the settings not assigned below, but its position is set
  // anew: a bottom range of 0 to 100 gives 25 and 75.
  if (i >= 0) t = chart.Tool(i);
  t.Tag = kToolTagColorBand;
  t.Kind = TQXToolKind::ColorBand;
  if (t.Name.empty()) t.Name = "ColorBand";
  t.Series = -1;
  t.PenVisible = true;
  t.BrushColor = kSelectionBandColor;
  t.Transparent = false;
  t.Active = true;
  const QCPRange r = chart.BottomRange();
  t.X1 = r.lower + r.size() / 4;
  t.X2 = r.lower + 3 * r.size() / 4;
  if (i >= 0) chart.SetTool(i, t);
  else chart.AddTool(t);
}

bool SelectionBandRange(const TQXChart& chart, double& from, double& to) {
  const int i = FindSelectionBand(chart);
  if (i < 0) return false;
  from = std::min(chart.Tool(i).X1, chart.Tool(i).X2);
  to = std::max(chart.Tool(i).X1, chart.Tool(i).X2);
  return true;
}
