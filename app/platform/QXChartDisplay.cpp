#include "QXChartDisplay.h"

#include "ChartHelpers.h"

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

void TQXDisplayChart::Repaint() {
  // The flowing window holds until a refresh without it.
  chart_.SetBottomFlowSeconds(flowPending_);
  flowPending_ = 0;
  chart_.Repaint();
}
