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
  const auto k = static_cast<size_t>(series);
  if (k >= prepared_.size()) prepared_.resize(k + 1, false);
  if (!prepared_[k]) {
    prepared_[k] = true;
    // The routine appends the table row before the row's points.
    if (table_ && chart_.PointCount(series) == 0 && table_->DataRowCount() > 0) {
      auto values = table_->Column(series + 1);
      if (values) chart_.FollowColumns(series, table_->Column(0), std::move(values), static_cast<size_t>(table_->DataRowCount() - 1));
    }
    if (reserve_ > 0) chart_.ReservePoints(series, reserve_);
  }
  chart_.AddPoint(series, x, y);
}

void TQXDisplayChart::ReservePoints(int more) { reserve_ = static_cast<size_t>(std::max(0, more)); }

void TQXDisplayChart::EndPoints() {
  prepared_.assign(prepared_.size(), false);
  reserve_ = 0;
}

void TQXDisplayChart::Repaint() {
  EndPoints();
  // The flowing window holds until a refresh without it.
  chart_.SetBottomFlowSeconds(flowPending_);
  flowPending_ = 0;
  chart_.Repaint();
}
