#pragma once
// "Datentabelle editieren": the points a chart shows, one row per point index, the X value and
// one column per curve, edited cell by cell (never the recorded values).
#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

#include "platform/QXChart.h"

class QLabel;
class QTableView;

// The chart's points as a table: column 0 X (of the first curve holding the row), then each
// curve's Y. An edit writes the point through the chart's series calls.
class TQXChartPointsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TQXChartPointsModel(QObject* parent = nullptr);
  // null: empty.
  void Bind(TQXChart* chart);
  TQXChart* Chart() const { return chart_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // Run after every accepted edit.
  std::function<void()> Edited;

 private:
  void Reload();
  QPointer<TQXChart> chart_;
  std::vector<std::vector<TQXPoint>> points_;  // per curve
  int rows_ = 0;
};

class TDatenTabelleEdit_Toolbox : public QDialog {
  Q_OBJECT
 public:
  explicit TDatenTabelleEdit_Toolbox(QWidget* parent = nullptr);
  // The chart of the page shown (null: no chart page).
  std::function<TQXChart*()> PageChart;
  // A cell was edited: the chart data changed.
  std::function<void()> DataChanged;
  void FormShow();
  QTableView* ChartGrid = nullptr;
  TQXChartPointsModel* Model = nullptr;
  QLabel* Hint = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
};
