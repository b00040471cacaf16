/*
 * Stores the displayed records as one time column plus one number column per value, and turns
 * numbers into text only when a cell is asked for. Appended rows go into the columns at once, but
 * the views learn of them later and in batches, so the model keeps two row counts: the rows stored
 * and the rows told. Cell access and text work on the stored rows, while the Qt model interface
 * reports only the told ones. The columns are shared pointers that a chart may hold, so emptying
 * the table replaces them. The view scrolls to the end once rows that were still pending have been
 * told.
 */
#include "ValueTable.h"
#include "DeviceIniLoader.h"

#include "SysUtils.h"
#include "TimeAxisTicker.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

// Pads to seven characters: 1.5 gives two spaces and then "1.500".
std::string FormatTableValue(double v) { return Format("%7.3f", {v}); }

// Six decimals already make at least eight characters, so the width of 3 never pads: 48.1 gives
// "48.100000".
std::string FormatTablePosition(double v) { return Format("%3.6f", {v}); }

std::string FormatTableTime(const std::string& pattern, double t, TDateTime base) {
  return TQXTimeAxisTicker::LabelFor(pattern, t, base);
}

TQXValueTableModel::TQXValueTableModel(QObject* parent) : QAbstractTableModel(parent) {
  notifyTimer_ = new QTimer(this);
  notifyTimer_->setSingleShot(true);
  connect(notifyTimer_, &QTimer::timeout, this, [this] { NotifyRows(); });
}

void TQXValueTableModel::SetColCount(int n) {
  n = std::max(0, n);
  if (n == cols_) return;
  // Rows keep their values where columns remain; new columns of existing rows are empty.
  beginResetModel();
  cols_ = n;
  headers_.resize(static_cast<size_t>(n));
  values_.resize(static_cast<size_t>(std::max(0, n - 1)));
  // The resize leaves null pointers for added columns. Each gets a column padded to the number of
  // stored rows, because row r must be entry r in every column.
  for (auto& c : values_) {
    if (!c) c = std::make_shared<TQXNumberColumn>();
    c->PadTo(times_->Size());
  }
  endResetModel();
}

void TQXValueTableModel::SetHeader(int col, const std::string& text) {
  if (col < 0 || col >= cols_) return;
  headers_[static_cast<size_t>(col)] = text;
  emit headerDataChanged(Qt::Horizontal, col, col);
}

// The shared empty string lives as long as the program, so the returned reference is valid for an
// out-of-range column too.
const std::string& TQXValueTableModel::Header(int col) const {
  static const std::string empty;
  return col >= 0 && col < cols_ ? headers_[static_cast<size_t>(col)] : empty;
}

void TQXValueTableModel::SetTimeFormat(const std::string& pattern, TDateTime base) {
  pattern_ = pattern;
  base_ = base;
  // Only told rows may be named in the signal; pending ones get the new format when a view first
  // asks for their text.
  if (shownRows_ > 0) emit dataChanged(index(0, 0), index(shownRows_ - 1, 0));
}

void TQXValueTableModel::SetPositionColumns(const std::vector<int>& columns) {
  if (columns == positionCols_) return;
  positionCols_ = columns;
  if (shownRows_ > 0 && cols_ > 1) emit dataChanged(index(0, 1), index(shownRows_ - 1, cols_ - 1));
}

void TQXValueTableModel::BeginUpdate() { ++updateDepth_; }

// Closes one nesting level; only the outermost call tells the views. If rows were told at 0 ms and
// more arrive at 30 ms, the timer starts with 70 ms. A call at 50 ms finds it running and returns,
// and at 100 ms all rows stored by then are told together.
void TQXValueTableModel::EndUpdate() {
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ > 0 || !RowsPending() || notifyTimer_->isActive()) return;
  // A fast device's rows reach the views in batches: telling a view of each row costs more than
  // the row itself.
  const qint64 since = sinceNotify_.isValid() ? sinceNotify_.elapsed() : kNotifyMs;
  if (since >= kNotifyMs) NotifyRows();
  else notifyTimer_->start(static_cast<int>(kNotifyMs - since));
}

void TQXValueTableModel::NotifyRows() {
  notifyTimer_->stop();
  sinceNotify_.start();
  const int n = DataRowCount();
  // An insertion needs at least one new row: with n equal to shownRows_, the range below would end
  // before it begins.
  if (n <= shownRows_) return;
  beginInsertRows({}, shownRows_, n - 1);
  // rowCount reports shownRows_, so it has to change between the begin and end calls, where Qt
  // expects the model's size to change.
  shownRows_ = n;
  endInsertRows();
}

void TQXValueTableModel::AppendRow(double time, const double* values, const bool* valid, int count) {
  times_->Append(time);
  for (size_t k = 0; k < values_.size(); ++k) {
    // Every column gets an entry for every row, an invalid 0.0 where the caller gave no value.
    // Skipping one would shift that column's later values against the times.
    const bool ok = static_cast<int>(k) < count && valid && valid[k];
    values_[k]->Append(ok ? values[k] : 0.0, ok);
  }
  // A row added outside any update counts as a batch of its own. EndUpdate leaves the depth at 0
  // and applies the same time limit.
  if (updateDepth_ == 0) EndUpdate();
}

void TQXValueTableModel::AppendRow(double time, const std::vector<double>& values, const std::vector<bool>& valid) {
  const size_t n = std::min(values.size(), valid.size());
  // A std::vector<bool> packs its bits and has no bool array to pass on, so the flags are copied.
  // Up to 64 values need no heap allocation per row.
  bool small[64];
  std::unique_ptr<bool[]> big;
  bool* ok = small;
  if (n > 64) {
    big.reset(new bool[n]);
    ok = big.get();
  }
  for (size_t k = 0; k < n; ++k) ok[k] = valid[k];
  AppendRow(time, values.data(), ok, static_cast<int>(n));
}

void TQXValueTableModel::ReserveRows(int more) {
  if (more <= 0) return;
  // The total is reserved, not the addition: 1000 stored rows and 500 more ask for 1500.
  const size_t rows = times_->Size() + static_cast<size_t>(more);
  times_->Reserve(rows);
  for (auto& c : values_) c->Reserve(rows);
}

void TQXValueTableModel::Clear() {
  beginResetModel();
  // New columns: chart series may still follow the old ones.
  times_ = std::make_shared<TQXNumberColumn>();
  for (auto& c : values_) c = std::make_shared<TQXNumberColumn>();
  shownRows_ = 0;
  notifyTimer_->stop();
  // With no valid start time, EndUpdate takes the full interval as elapsed and tells the next rows
  // without waiting.
  sinceNotify_.invalidate();
  endResetModel();
}

bool TQXValueTableModel::Valid(int col, int row) const {
  if (col < 1 || col >= cols_ || row < 0 || row >= DataRowCount()) return false;
  return values_[static_cast<size_t>(col - 1)]->Valid(static_cast<size_t>(row));
}

std::shared_ptr<const TQXNumberColumn> TQXValueTableModel::Column(int col) const {
  if (col == 0) return times_;
  if (col < 1 || col >= cols_) return nullptr;
  return values_[static_cast<size_t>(col - 1)];
}

// An empty or out-of-range cell gives 0, the same as a stored zero; Valid tells them apart. Table
// column 3 is values_[2], as the time column is kept separately.
double TQXValueTableModel::Value(int col, int row) const {
  if (col == 0 && row >= 0 && row < DataRowCount()) return Time(row);
  if (!Valid(col, row)) return 0;
  return values_[static_cast<size_t>(col - 1)]->Value(static_cast<size_t>(row));
}

std::string TQXValueTableModel::CellText(int col, int gridRow) const {
  if (col < 0 || col >= cols_) return {};
  // Shown and exported in the active language; the device file's name stays in headers_.
  if (gridRow == 0) return DeviceFileText(headers_[static_cast<size_t>(col)]);
  // The limit is the stored rows, so text can be read for rows the views have not been told of
  // yet.
  const int row = gridRow - 1;
  if (row < 0 || row >= DataRowCount()) return {};
  if (col == 0) return FormatTableTime(pattern_, Time(row), base_);
  if (!Valid(col, row)) return {};
  if (std::find(positionCols_.begin(), positionCols_.end(), col) != positionCols_.end())
    return FormatTablePosition(Value(col, row));
  return FormatTableValue(Value(col, row));
}

// The table is flat, so a valid parent has no children. The count must match what was announced
// through the insert and reset signals, hence shownRows_ and not the stored rows.
int TQXValueTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int TQXValueTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TQXValueTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Grid row 0 is the header, so model row 0 is grid row 1.
  if (role == Qt::DisplayRole) return QString::fromStdString(CellText(index.column(), index.row() + 1));
  if (role == Qt::TextAlignmentRole)
    return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TQXValueTableModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal) return QString::fromStdString(CellText(section, 0));
  return section + 1;
}

TQXValueTable::TQXValueTable(QWidget* parent) : QTableView(parent) {
  setModel(&model_);
  verticalHeader()->setDefaultSectionSize(21);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  setWordWrap(false);
  // Connected after setModel, so the view's own handling of the insertion comes first. The flag is
  // cleared before scrolling: one request to follow the end serves one insertion.
  connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (!followEnd_) return;
    followEnd_ = false;
    scrollToBottom();
  });
}

void TQXValueTable::SetColumnWidthForText(int col, const std::string& text) {
  setColumnWidth(col, fontMetrics().horizontalAdvance(QString::fromStdString(text)) + 40);
}

void TQXValueTable::changeEvent(QEvent* e) {
  // The headers follow the language.
  if (e->type() == QEvent::LanguageChange && model_.ColCount() > 0)
    emit model_.headerDataChanged(Qt::Horizontal, 0, model_.ColCount() - 1);
  QTableView::changeEvent(e);
}

void TQXValueTable::SetHeader(int col, const std::string& header, const std::string& widthText) {
  if (col < 0 || col >= model_.ColCount()) return;
  model_.SetHeader(col, header);
  // The width text is translated like the header itself, so the column fits what is shown.
  SetColumnWidthForText(col, DeviceFileText(widthText));
}

bool TQXValueTable::ScrolledToEnd() const {
  const QScrollBar* sb = verticalScrollBar();
  // When all rows fit, value and maximum are equal and the table counts as scrolled to its end.
  return sb->value() >= sb->maximum();
}

void TQXValueTable::ScrollToEnd() {
  scrollToBottom();
  // Rows the view does not know yet: it follows them when they are told.
  followEnd_ = model_.RowsPending();
}
