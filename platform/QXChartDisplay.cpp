/*
 * Gathers the display routine's rows in blocks and hands them to the chart series by series, in
 * runs, so that points the value table already holds can be followed there instead of copied.
 * AddRow fills the block, which is passed on when it is full, when the number of series changes,
 * before a single point and when the points end. A table row must be appended before its points
 * arrive, since they are compared with the table's last row. Repaint ends the points before it
 * draws.
 */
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

// Acts once per series until EndPoints clears the flags, and must run before the series' first
// point, because a series that holds points cannot follow columns. Table column 0 is the time, so
// series 2 follows column 3.
void TQXDisplayChart::Prepare(int series, long long tableRow) {
  const auto k = static_cast<size_t>(series);
  if (k >= prepared_.size()) prepared_.resize(k + 1, false);
  if (prepared_[k]) return;
  prepared_[k] = true;
  if (table_ && tableRow >= 0 && chart_.PointCount(series) == 0) {
    auto values = table_->Column(series + 1);
    if (values) chart_.FollowColumns(series, table_->Column(0), std::move(values), static_cast<size_t>(tableRow));
  }
  if (reserve_ > 0) chart_.ReservePoints(series, reserve_);
}

void TQXDisplayChart::AddPoint(int series, double x, double y) {
  if (series < 0) return;
  AddCollectedRows();
  // The routine appends the table row before the row's points.
  Prepare(series, table_ ? table_->DataRowCount() - 1LL : -1);
  chart_.AddPoint(series, x, y);
}

void TQXDisplayChart::AddRow(double x, const double* ys, const bool* valid, int count) {
  count = std::min(count, chart_.SeriesCount());
  if (count <= 0) return;
  // Collected rows are passed on by the old rowSeries_, so they must go before it changes. It
  // starts at 0, so the first row sizes the buffers too.
  if (count != rowSeries_) {
    AddCollectedRows();
    rowSeries_ = count;
    const size_t cells = static_cast<size_t>(count) * kBlockRows;
    if (rowY_.size() < cells) {
      rowY_.resize(cells);
      rowKind_.resize(cells);
    }
    rowX_.resize(kBlockRows);
    rowTable_.resize(kBlockRows);
  }
  if (rows_ == 0) {
    rowColumns_.assign(static_cast<size_t>(count) + 1, nullptr);
    if (table_)
      for (int c = 0; c <= count; ++c) rowColumns_[static_cast<size_t>(c)] = table_->Column(c);
  }
  const size_t i = rows_++;
  const long long row = table_ ? table_->DataRowCount() - 1LL : -1;
  rowX_[i] = x;
  rowTable_[i] = row;
  // The routine appends the table row before the row's points: what that row holds is known now
  // at little cost (the row just appended), and is not read again when the points go in.
  auto holds = [row](const TQXNumberColumn* c, double v) {
    const auto r = static_cast<size_t>(row);
    return c && c->Size() == r + 1 && c->Valid(r) && c->Holds(r, v);
  };
  // The row >= 0 test comes first, as holds would turn -1 into a huge row number. A time that
  // differs makes the whole row plain points, even where values match.
  const bool xHeld = row >= 0 && holds(rowColumns_[0].get(), x);
  for (int k = 0; k < count; ++k) {
    // Series 2, collected row 5 lands at 2 * 4096 + 5 = 8197.
    const size_t at = static_cast<size_t>(k) * kBlockRows + i;
    rowY_[at] = ys[k];
    rowKind_[at] = !valid[k] ? kNoPoint
                   : xHeld && holds(rowColumns_[static_cast<size_t>(k) + 1].get(), ys[k]) ? kHeldPoint
                                                                                          : kPoint;
  }
  if (rows_ == kBlockRows) AddCollectedRows();
}

void TQXDisplayChart::AddCollectedRows() {
  const size_t n = rows_;
  if (n == 0) return;
  rows_ = 0;
  const TQXNumberColumn* time = rowColumns_.empty() ? nullptr : rowColumns_[0].get();
  for (int k = 0; k < rowSeries_; ++k) {
    const size_t base = static_cast<size_t>(k) * kBlockRows;
    const uint8_t* kind = rowKind_.data() + base;
    const TQXNumberColumn* values = static_cast<size_t>(k) + 1 < rowColumns_.size() ? rowColumns_[static_cast<size_t>(k) + 1].get() : nullptr;
    // Runs of points go in together; a row without a point leaves a gap in the series' rows.
    size_t i = 0;
    while (i < n) {
      while (i < n && kind[i] == kNoPoint) ++i;
      if (i == n) break;
      // A held run is passed on by its first table row alone, so its rows must be consecutive:
      // held points of rows 10, 11 and 13 go in as two runs.
      size_t end = i + 1;
      if (kind[i] == kHeldPoint) {
        while (end < n && kind[end] == kHeldPoint && rowTable_[end] == rowTable_[end - 1] + 1) ++end;
      } else {
        while (end < n && kind[end] == kPoint) ++end;
      }
      Prepare(k, rowTable_[i]);
      if (kind[i] == kHeldPoint)
        chart_.AddPointsOfRows(k, time, values, static_cast<size_t>(rowTable_[i]), rowX_.data() + i, rowY_.data() + base + i, end - i);
      else
        chart_.AddPoints(k, rowX_.data() + i, rowY_.data() + base + i, end - i);
      i = end;
    }
  }
  rowColumns_.clear();
}

void TQXDisplayChart::ReservePoints(int more) { reserve_ = static_cast<size_t>(std::max(0, more)); }

void TQXDisplayChart::EndPoints() {
  // Must come first: adding the rows still uses prepared_ and reserve_.
  AddCollectedRows();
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
