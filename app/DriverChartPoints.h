#pragma once
// Points a driver adds of its own (ChartSeriesSink) go to the chart being drawn, for the life of
// the scope only: outside a display call they would land in whichever chart is drawn next.
#include "ChartSeriesSink.h"
#include "DatasetDisplay.h"

class TQXDriverChartPoints : public IQXChartSeriesSink {
 public:
  explicit TQXDriverChartPoints(IDisplayChart* chart) : chart_(chart), scope_(chart ? this : nullptr) {}
  void AddPoint(int series, double x, double y) override { chart_->AddPoint(series, x, y); }

 private:
  IDisplayChart* chart_;
  TQXChartSeriesSinkScope scope_;
};
