#pragma once
// A small bar chart: one bar per value at x = 1..n, fixed value axis, axis titles, no legend.
#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class TQXBarChart : public QWidget {
  Q_OBJECT
 public:
  explicit TQXBarChart(QWidget* parent = nullptr);

  // Bars from the left; values outside the axis are drawn clipped to it.
  void SetValues(const std::vector<double>& values);
  const std::vector<double>& Values() const { return values_; }
  void Clear() { SetValues({}); }
  // Number of bar places on the bottom axis (1..slots); 0: as many as values.
  void SetSlots(int count);
  void SetRange(double min, double max);
  void SetTitles(const QString& bottom, const QString& left);
  void SetBarColor(const QColor& color);
  QSize sizeHint() const override { return {360, 220}; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<double> values_;
  int slots_ = 0;
  double min_ = 0;
  double max_ = 100;
  QString bottomTitle_;
  QString leftTitle_;
  QColor color_ = QColor(220, 30, 30);
};
