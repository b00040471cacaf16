#pragma once
// The main chart as the display routine sees it.
#include "DatasetDisplay.h"
#include "QXChart.h"
#include "ValueTable.h"

#include <cstdint>
#include <functional>
#include <memory>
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
  // Points of the display routine's rows are collected and added per series in blocks; a point
  // added one by one (a driver's own) first adds the rows collected before it.
  void AddPoint(int series, double x, double y) override;
  void AddRow(double x, const double* ys, const bool* valid, int count) override;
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
  // The series' first point in this display call, in table row tableRow (-1: none): the series
  // follows the table's columns from there when it is empty, or takes the room announced.
  void Prepare(int series, long long tableRow);
  // Adds the collected rows.
  void AddCollectedRows();
  static constexpr size_t kBlockRows = 4096;
  size_t reserve_ = 0;          // points per series this display call announced
  std::vector<bool> prepared_;  // series given room (or columns to follow) in this call
  // Rows collected: x, then y and what each is per series (series k at k * kBlockRows), and the
  // table row each went into.
  enum : uint8_t { kNoPoint, kPoint, kHeldPoint };  // kHeldPoint: the table's row holds it
  size_t rows_ = 0;
  int rowSeries_ = 0;
  std::vector<double> rowX_, rowY_;
  std::vector<uint8_t> rowKind_;
  std::vector<long long> rowTable_;
  // The table's columns while rows are collected: the time, then the value of each series.
  std::vector<std::shared_ptr<const TQXNumberColumn>> rowColumns_;
};

