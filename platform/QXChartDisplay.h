#pragma once
// The main chart as the display routine sees it.
#include "DatasetDisplay.h"
#include "QXChart.h"
#include "ValueTable.h"

#include <functional>
#include <vector>

class TQXDisplayChart : public IDisplayChart {
 public:
  explicit TQXDisplayChart(TQXChart& chart) : chart_(chart) {}
  // The value table the display routine fills alongside: an empty series follows its columns
  // and so keeps no copy of points the table already holds.
  void SetTableColumns(const TQXValueTableModel* table) { table_ = table; }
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
  TQXChart& chart_;
  const TQXValueTableModel* table_ = nullptr;
  double flowPending_ = 0;
  size_t reserve_ = 0;          // points per series this display call announced
  std::vector<bool> prepared_;  // series given room (or columns to follow) in this call
};

