/*
 * Passes titles and points of a display call on to the chart, collecting the points per series
 * first. The first point of a series fixes how its points are stored, so ReservePoints has to come
 * before it. EndPoints hands over what is left and resets that choice for the next call; Repaint
 * runs it before drawing.
 */
#include "QXChartDisplay.h"

#include "ChartHelpers.h"
#include "HugePages.h"

#include <algorithm>

bool TQXDisplayChart::RestoreFromContainer(const TQXChartContainer& c) { return ContainerToChart(c, chart_); }

void TQXDisplayChart::SetSeriesTitle(int series, const std::string& title) {
  if (series < 0 || series >= chart_.SeriesCount()) return;
  TQXSeriesSettings s = chart_.Series(series);
  s.Title = title;
  chart_.SetSeries(series, s);
}

void TQXDisplayChart::SetAxisTitle(int axis, const std::string& title) {
  if (axis < 0 || axis >= chart_.AxisCount()) return;
  TQXAxisSettings a = chart_.Axis(axis);
  a.Title = title;
  chart_.SetAxis(axis, a);
}

TQXDisplayChart::Pending& TQXDisplayChart::PendingOf(int series) {
  const auto s = static_cast<size_t>(series);
  // Growing may move the entries, so a returned reference holds only until the next call. Series 3
  // coming first makes four entries; those without points are skipped in EndPoints.
  if (s >= pending_.size()) pending_.resize(s + 1);
  Pending& p = pending_[s];
  if (!p.decided) {
    p.decided = true;
    p.whole = chart_.PointCount(series) == 0;
    if (p.whole && reserve_ > 0) {
      p.points.reserve(static_cast<qsizetype>(reserve_));
      AdviseHugePages(p.points.constData(), reserve_ * sizeof(QCPGraphData));
    }
    else if (reserve_ > 0) chart_.ReservePoints(series, reserve_);
  }
  return p;
}

void TQXDisplayChart::AddPoint(int series, double x, double y) {
  if (series < 0) return;
  Pending& p = PendingOf(series);
  p.points.append(QCPGraphData(x, y));
  // Bounded: a series that has points takes a long replay in slices.
  if (!p.whole && p.points.size() >= kSlice) chart_.AddPoints(series, std::move(p.points));
}

void TQXDisplayChart::ReservePoints(int more) { reserve_ = static_cast<size_t>(std::max(0, more)); }

void TQXDisplayChart::EndPoints() {
  for (size_t s = 0; s < pending_.size(); ++s) {
    Pending& p = pending_[s];
    if (!p.points.isEmpty()) chart_.AddPoints(static_cast<int>(s), std::move(p.points));
    // A moved-from vector has no promised content, so a new one takes its place.
    p.points = QVector<QCPGraphData>();
    p.decided = false;
  }
  reserve_ = 0;
}

void TQXDisplayChart::Repaint() {
  EndPoints();
  // The flowing window holds until a refresh without it.
  chart_.SetBottomFlowSeconds(flowPending_);
  flowPending_ = 0;
  chart_.Repaint();
}
