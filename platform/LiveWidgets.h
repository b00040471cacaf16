#pragma once
// Widgets that show the live display models: analog gauges, big digits, the live value grid and
// the cell-voltage bars. Each observes its model and repaints on Refresh().
#include "LiveDisplays.h"

#include <QAbstractTableModel>
#include <QWidget>

class QCustomPlot;
class QCPBars;
class QTableView;

// Names and captions of the live displays in the active language: the drivers' texts (German,
// marked QX_TRANSLATE_NOOP("LiveDaten", ...)) and the device file's value names; values and
// unknown texts stay as they are.
QString LiveText(const std::string& s);

class TGaugeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TGaugeWidget(const TGaugeModel* model, QWidget* parent = nullptr);
  void Refresh() { update(); }
  QSize sizeHint() const override { return {220, 180}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const TGaugeModel* model_;
};

class TBigDigitWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TBigDigitWidget(const TBigDigitModel* model, QWidget* parent = nullptr);
  void Refresh() { update(); }
  QSize sizeHint() const override { return {300, 110}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const TBigDigitModel* model_;
};

// Table model over a string grid; cells are formatted only when the view asks for them.
class TStringGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TStringGridModel(const TStringGrid* grid, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // Resets the model when the grid changed since the last call.
  void Refresh();

 private:
  const TStringGrid* grid_;
  unsigned seen_ = ~0u;
  int rows_ = 0, cols_ = 0;
};

// The two title lines of the cell display for the bars' values ("%.3f" each); false without bars.
bool CellStatisticsTitle(const std::vector<double>& values, QString& line1, QString& line2);

class TCellBarsWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TCellBarsWidget(const TCellBarsModel* model, QWidget* parent = nullptr);
  void Refresh();
  QCustomPlot* Plot() const { return plot_; }
  // Fixed ends of the value axis and its labels: `decimals` places and the unit behind
  // (3.0 .. 4.3, one place, " V" at start).
  void SetAxis(double min, double max, int decimals, const QString& unit);
  QString AxisLabel(double value) const;
  // The title as shown: the statistics of the bars last drawn (two lines).
  QString TitleText() const;

 private:
  const TCellBarsModel* model_;
  QCustomPlot* plot_;
  QCPBars* bars_;
  double axisMin_ = 3.0, axisMax_ = 4.3;
  int decimals_ = 1;
  QString unit_ = " V";
  TCellBarsModel shown_;  // what the plot shows; an unchanged model is not plotted again
  bool plotted_ = false;
};
