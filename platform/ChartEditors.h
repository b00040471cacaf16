#pragma once
// Editors of our own over the chart layer's settings: one curve, one axis, the title, and the
// chart editor that holds them on tabs. Each edits a copy; Apply writes it to the chart.
#include "QXChart.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TQXSeriesEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TQXSeriesEditor(QWidget* parent = nullptr);
  void SetSettings(const TQXSeriesSettings& s);
  TQXSeriesSettings Settings() const;

 private:
  void ShowColor();
  TQXSeriesSettings s_;
  QLineEdit* title_;
  QPushButton* color_;
  QSpinBox* width_;
  QCheckBox* active_;
  QCheckBox* stairs_;
  QCheckBox* allPoints_;
};

class TQXAxisEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TQXAxisEditor(QWidget* parent = nullptr);
  void SetSettings(const TQXAxisSettings& a);
  TQXAxisSettings Settings() const;

 private:
  TQXAxisSettings a_;
  QLineEdit* title_;
  QCheckBox* autoMax_;
  QCheckBox* autoMin_;
  QDoubleSpinBox* max_;
  QDoubleSpinBox* min_;
  QCheckBox* inverted_;
  QCheckBox* log_;
  QCheckBox* grid_;
  QCheckBox* otherSide_;
};

class TQXTitleEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TQXTitleEditor(TQXChart& chart, QWidget* parent = nullptr);
  void Apply();
  QLineEdit* Text() const { return text_; }
  QCheckBox* Visible() const { return visible_; }

 private:
  TQXChart& chart_;
  QLineEdit* text_;
  QCheckBox* visible_;
};

// Curves, axes and title of a chart; curves can be neither added nor removed here.
class TQXChartEditor : public QDialog {
  Q_OBJECT
 public:
  explicit TQXChartEditor(TQXChart& chart, QWidget* parent = nullptr);
  // Writes every edit to the chart (also run by OK).
  void Apply();
  QListWidget* SeriesList() const { return seriesList_; }
  TQXSeriesEditor* SeriesEditor() const { return seriesEditor_; }
  QListWidget* AxisList() const { return axisList_; }
  TQXAxisEditor* AxisEditor() const { return axisEditor_; }

 private:
  void PickSeries(int row);
  void PickAxis(int row);
  TQXChart& chart_;
  std::vector<TQXSeriesSettings> series_;
  std::vector<TQXAxisSettings> axes_;  // custom axes, then the bottom axis
  int seriesRow_ = -1, axisRow_ = -1;
  QListWidget* seriesList_;
  TQXSeriesEditor* seriesEditor_;
  QListWidget* axisList_;
  TQXAxisEditor* axisEditor_;
  TQXTitleEditor* title_;
};
