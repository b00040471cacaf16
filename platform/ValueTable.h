#pragma once
// The value table: one row per displayed record, column 0 the time, one column per value.
// Numbers are kept per column in compact form; texts are made only for the cells a view shows.
#include "DatasetDisplay.h"
#include "NumberColumn.h"
#include "Types.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

class TQXValueTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TQXValueTableModel(QObject* parent = nullptr);

  // Columns including the time column; keeps the header texts of the remaining columns.
  void SetColCount(int n);
  int ColCount() const { return cols_; }
  void SetHeader(int col, const std::string& text);
  const std::string& Header(int col) const;
  // Time column format: the data set's date-time pattern and time base.
  void SetTimeFormat(const std::string& pattern, TDateTime base);
  // Columns that hold a GPS position: their cells have six decimals (FormatTablePosition).
  void SetPositionColumns(const std::vector<int>& columns);

  // Rows are added between BeginUpdate and EndUpdate; views learn of them at EndUpdate, at most
  // every kNotifyMs (rows added sooner follow together when that time is up). The first rows after
  // a Clear are told at once.
  static constexpr int kNotifyMs = 100;
  void BeginUpdate();
  void EndUpdate();
  // Tells the views of every row now.
  void NotifyRows();
  bool RowsPending() const { return DataRowCount() > shownRows_; }
  // One row: the time and values for columns 1.. (valid[k] false leaves cell k + 1 empty).
  void AppendRow(double time, const double* values, const bool* valid, int count);
  void AppendRow(double time, const std::vector<double>& values, const std::vector<bool>& valid);
  void Clear();
  // Room for more rows (a replay knows how many come).
  void ReserveRows(int more);
  int DataRowCount() const { return static_cast<int>(times_->Size()); }
  // Grid view of the table: row 0 the header, rows 1.. the records. Out of range gives "".
  std::string CellText(int col, int gridRow) const;
  // The table counts as empty when its first data cell is empty.
  bool IsEmpty() const { return CellText(0, 1).empty(); }
  double Time(int row) const { return times_->Value(static_cast<size_t>(row)); }
  bool Valid(int col, int row) const;
  double Value(int col, int row) const;
  // Column 0 (the time) or a value column, null out of range. The table only ever appends to a
  // column (Clear starts new ones), so a chart series may follow it.
  std::shared_ptr<const TQXNumberColumn> Column(int col) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  int cols_ = 0;
  std::vector<std::string> headers_;
  std::string pattern_;
  TDateTime base_ = 0;
  std::vector<int> positionCols_;
  std::shared_ptr<TQXNumberColumn> times_ = std::make_shared<TQXNumberColumn>();
  std::vector<std::shared_ptr<TQXNumberColumn>> values_;  // columns 1..
  int shownRows_ = 0;                    // rows the views know of
  int updateDepth_ = 0;
  QTimer* notifyTimer_ = nullptr;
  QElapsedTimer sinceNotify_;            // invalid: the next rows are told at once
};

class QTimer;

class TQXValueTable : public QTableView, public IDisplayTable {
  Q_OBJECT
 public:
  explicit TQXValueTable(QWidget* parent = nullptr);
  TQXValueTableModel& Model() { return model_; }
  // Column width for a text: the text's width plus 40 pixels.
  void SetColumnWidthForText(int col, const std::string& text);

  // What the display routine uses.
  void BeginUpdate() override { model_.BeginUpdate(); }
  void EndUpdate() override { model_.EndUpdate(); }
  bool ScrolledToEnd() const override;
  void ScrollToEnd() override;
  int ColumnCount() const override { return model_.ColCount(); }
  void SetColumnCount(int n) override { model_.SetColCount(n); }
  void SetHeader(int col, const std::string& header, const std::string& widthText) override;
  void SetTimeFormat(const std::string& pattern, TDateTime base) override { model_.SetTimeFormat(pattern, base); }
  void SetPositionColumns(const std::vector<int>& columns) override { model_.SetPositionColumns(columns); }
  void ReserveRows(int more) override { model_.ReserveRows(more); }
  void AppendRow(double time, const double* values, const bool* valid, int count) override {
    model_.AppendRow(time, values, valid, count);
  }
  void AppendRow(double time, const std::vector<double>& values, const std::vector<bool>& valid) {
    model_.AppendRow(time, values, valid);
  }

 protected:
  void changeEvent(QEvent* e) override;

 private:
  TQXValueTableModel model_;
  bool followEnd_ = false;  // scroll to the end once the pending rows are told
};

// Value cell text of the table ("%7.3f").
std::string FormatTableValue(double v);
// Cell text of a GPS position ("%3.6f", as the live rows show it).
std::string FormatTablePosition(double v);
// Time cell text of the table.
std::string FormatTableTime(const std::string& pattern, double t, TDateTime base);
