#pragma once
// The curve list "Kurven": one row per curve of the bound chart with a check box and a colour
// mark, in the chart's drawing order; the mark opens a colour choice, a right click selects the
// row under the mouse, Ctrl+Up and Ctrl+Down move the selected curve in the drawing order, and
// with hover on the curve under the mouse is drawn one pixel wider.
#include "QXChart.h"

#include <QListWidget>
#include <QPointer>

class TQXCurveList : public QListWidget {
  Q_OBJECT
 public:
  explicit TQXCurveList(QWidget* parent = nullptr);
  // null: empty and disabled.
  void Bind(TQXChart* chart);
  TQXChart* Chart() const { return chart_; }
  // Rows again from the chart's curves (keeps the selection).
  void Refresh();
  // Series index of the selected row, -1 without one.
  int SelectedSeries() const;
  void SelectSeries(int series);
  // Series index shown in a row.
  int SeriesAt(int row) const;
  // Moves the selected curve `by` places in the drawing order (Ctrl+Up: -1, Ctrl+Down: +1).
  void MoveSelected(int by);
  // What the colour mark and the check box do (also for tests).
  void SetSeriesColor(int series, uint32_t rgb);
  void SetSeriesActive(int series, bool on);
  // Hover ("Kurven Hoovereffekt"): on or off; off restores the widened curve.
  void SetHover(bool on);
  void HoverSeries(int series);  // -1: none
  void EndHover() { HoverSeries(-1); }

 signals:
  void SeriesClicked(int series);
  void ColorChanged(int series);
  void ActiveChanged(int series, bool on);
  void SeriesDoubleClicked(int series);
  void OrderChanged();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // The curve names follow the language, as the chart's do.
  void changeEvent(QEvent* e) override;

 private:
  QPointer<TQXChart> chart_;
  bool hover_ = false;
  int hovered_ = -1;
  bool filling_ = false;
};
