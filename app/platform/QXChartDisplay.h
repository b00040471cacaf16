#pragma once
// The main chart as the display routine sees it.
#include "DatasetDisplay.h"
#include "QXChart.h"

#include <functional>

class TQXDisplayChart : public IDisplayChart {
 public:
  explicit TQXDisplayChart(TQXChart& chart) : chart_(chart) {}
  // Window parts: the curve list, the flowing-axis button and the axis width check.
  std::function<void()> OnUpdateCurveList;
  std::function<bool(double&)> OnXAxisFlow;
  std::function<void()> OnCheckAxisWidth;

  void SetAutoRepaint(bool on) override { chart_.SetAutoRepaint(on); }
  bool RestoreFromContainer(const TQXChartContainer& c) override;
  void SetTitle(const std::string& title) override { chart_.SetTitle(title, true); }
  int SeriesCount() const override { return chart_.SeriesCount(); }
  void SetSeriesTitle(int series, const std::string& title) override;
  void SetAxisTitle(int axis, const std::string& title) override;
  void AddPoint(int series, double x, double y) override { chart_.AddPoint(series, x, y); }
  void UpdateCurveList() override {
    if (OnUpdateCurveList) OnUpdateCurveList();
  }
  bool XAxisFlow(double& seconds) override { return OnXAxisFlow && OnXAxisFlow(seconds); }
  void SetBottomMinToMaxMinus(double seconds) override { flowPending_ = seconds; }
  void CheckAxisWidth() override {
    if (OnCheckAxisWidth) OnCheckAxisWidth();
  }
  void Repaint() override;

 private:
  TQXChart& chart_;
  double flowPending_ = 0;
};
