#pragma once
// The main chart as the display routine sees it.
#include "DatasetDisplay.h"
#include "QXChart.h"

#include <functional>
#include <vector>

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
  // Points are collected per series and added in one go (EndPoints, or before a repaint).
  void AddPoint(int series, double x, double y) override;
  void ReservePoints(int more) override;
  void EndPoints() override;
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
  // Points of a series whose graph is empty go into the graph's future storage (room for all
  // that come, handed over whole); to a series that has points they go in slices.
  struct Pending {
    QVector<QCPGraphData> points;
    bool decided = false;  // storage chosen for this display call
    bool whole = false;    // the graph was empty: hand over at the end
  };
  Pending& PendingOf(int series);
  TQXChart& chart_;
  double flowPending_ = 0;
  size_t reserve_ = 0;  // points per series this display call announced
  static constexpr qsizetype kSlice = 8192;
  std::vector<Pending> pending_;
};
