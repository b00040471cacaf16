#include "QXChartDisplay.h"

#include "ChartHelpers.h"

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

void TQXDisplayChart::AddPoint(int series, double x, double y) {
  if (series < 0) return;
  const auto s = static_cast<size_t>(series);
  if (s >= xs_.size()) {
    xs_.resize(s + 1);
    ys_.resize(s + 1);
  }
  xs_[s].push_back(x);
  ys_[s].push_back(y);
  // Bounded: a replay of a million records goes into the chart in slices.
  if (xs_[s].size() >= kSlice) {
    chart_.AddPoints(series, xs_[s], ys_[s]);
    xs_[s].clear();
    ys_[s].clear();
  }
}

void TQXDisplayChart::ReservePoints(int more) {
  for (int s = 0; s < chart_.SeriesCount(); ++s) chart_.ReservePoints(s, static_cast<size_t>(std::max(0, more)));
}

void TQXDisplayChart::EndPoints() {
  for (size_t s = 0; s < xs_.size(); ++s) {
    if (xs_[s].empty()) continue;
    chart_.AddPoints(static_cast<int>(s), xs_[s], ys_[s]);
    xs_[s].clear();
    ys_[s].clear();
  }
}

void TQXDisplayChart::Repaint() {
  EndPoints();
  // The flowing window holds until a refresh without it.
  chart_.SetBottomFlowSeconds(flowPending_);
  flowPending_ = 0;
  chart_.Repaint();
}
