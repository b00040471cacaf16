/*
 * Shows a chart's points in an editable table and writes accepted edits back to the chart.
 * FormShow asks PageChart for the current chart and binds the model to it, which copies the points
 * of all curves into the model. Reading cells uses this copy, while an edit changes the copy first
 * and then hands the whole curve to the chart, so the two agree without a reload. After an edit
 * the model's Edited callback logs the action and passes it on as DataChanged.
 */
#include "DatenTabelleEdit_Toolbox.h"

#include "platform/ChartEditing.h"
#include "HostServices.h"
#include "Log.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "platform/ToolboxPosition.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

TQXChartPointsModel::TQXChartPointsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset brackets the reload because the numbers of rows and columns may both change. Binding
// the same chart again reads its points afresh.
void TQXChartPointsModel::Bind(TQXChart* chart) {
  beginResetModel();
  chart_ = chart;
  Reload();
  endResetModel();
}

// The longest curve sets the row count. Two curves with 5 and 8 points give 8 rows and 3 columns,
// one for X and two for Y.
void TQXChartPointsModel::Reload() {
  points_.clear();
  rows_ = 0;
  if (!chart_) return;
  for (int c = 0; c < chart_->SeriesCount(); ++c) {
    points_.push_back(chart_->Points(c));
    rows_ = std::max(rows_, static_cast<int>(points_.back().size()));
  }
}

int TQXChartPointsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

// Without curves the X column is dropped as well, so the table is really empty.
int TQXChartPointsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || points_.empty() ? 0 : static_cast<int>(points_.size()) + 1;
}

QVariant TQXChartPointsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const size_t r = static_cast<size_t>(index.row());
  if (index.column() == 0) {
    // Curves may differ in length, so X comes from the first one that reaches this row. With 5 and
    // 8 points, row 6 takes X from the second curve and the first curve's Y cell stays empty.
    for (const auto& pts : points_)
      if (r < pts.size()) return pts[r].X;
    return {};
  }
  const auto& pts = points_[static_cast<size_t>(index.column() - 1)];
  return r < pts.size() ? QVariant(pts[r].Y) : QVariant();
}

QVariant TQXChartPointsModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Vertical) return section;
  if (section == 0) return QStringLiteral("X");
  // The columns come from the copied points but the names from the live chart, which may be gone
  // or have fewer series by now.
  if (!chart_ || section - 1 >= chart_->SeriesCount()) return {};
  return chart_->SeriesName(section - 1);
}

Qt::ItemFlags TQXChartPointsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // A cell without a point cannot be edited, so typing never adds points to a shorter curve.
  if (index.isValid() && data(index, Qt::EditRole).isValid()) f |= Qt::ItemIsEditable;
  return f;
}

bool TQXChartPointsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!chart_ || !index.isValid() || role != Qt::EditRole) return false;
  bool ok = false;
  const double v = value.toDouble(&ok);
  // Text that is no number, as well as infinity and NaN, is refused before the copy or the chart
  // is touched.
  if (!ok || !std::isfinite(v)) return false;
  const size_t r = static_cast<size_t>(index.row());
  // The X column moves the point of that index on every curve holding one.
  std::vector<int> curves;
  if (index.column() == 0)
    for (int c = 0; c < static_cast<int>(points_.size()); ++c) curves.push_back(c);
  else
    curves.push_back(index.column() - 1);
  bool changed = false;
  for (int c : curves) {
    auto& pts = points_[static_cast<size_t>(c)];
    // Skips curves too short for this row and those the chart no longer has. If none is left, the
    // edit is rejected and no signal is sent.
    if (r >= pts.size() || c >= chart_->SeriesCount()) continue;
    (index.column() == 0 ? pts[r].X : pts[r].Y) = v;
    ReplaceCurvePoints(*chart_, c, pts);
    changed = true;
  }
  if (!changed) return false;
  chart_->Repaint();
  // The whole row is reported, from X to the last curve, whichever cell was edited.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  if (Edited) Edited();
  return true;
}

TDatenTabelleEdit_Toolbox::TDatenTabelleEdit_Toolbox(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("TDatenTabelleEdit_Toolbox");
  setSizeGripEnabled(true);
  TrText(this, "TDatenTabelleEdit_Toolbox", QT_TRANSLATE_NOOP("TDatenTabelleEdit_Toolbox", "Datentabelle editieren"));
  Hint = TrText(new QLabel(this), "TDatenTabelleEdit_Toolbox",
                QT_TRANSLATE_NOOP("TDatenTabelleEdit_Toolbox",
                                  "Hinweis : Hier können sie die angezeigten Grafikdaten editieren - nicht die "
                                  "Ursprungswerte und Tabelle. "));
  Hint->setWordWrap(true);
  ChartGrid = new QTableView(this);
  ChartGrid->setObjectName("ChartGrid");
  Model = new TQXChartPointsModel(this);
  Model->Edited = [this] {
    SiUseractions->LogMessage("TDatenTabelleEdit_Toolbox.ChartGridEditingCell");
    if (DataChanged) DataChanged();
  };
  ChartGrid->setModel(Model);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Hint);
  layout->addWidget(ChartGrid, 1);
  resize(600, 450);
}

void TDatenTabelleEdit_Toolbox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TDatenTabelleEdit_Toolbox::hideEvent(QHideEvent* e) {
  SaveToolboxPosition(this);
  QDialog::hideEvent(e);
}

void TDatenTabelleEdit_Toolbox::FormShow() {
  TQXChart* chart = PageChart ? PageChart() : nullptr;
  if (!chart) {
    // The table is emptied before the message appears, so no points of an earlier chart stand
    // behind it.
    Model->Bind(nullptr);
    ShowMessage(S(tr("Bitte eine Grafik auswählen !")));
  } else {
    Model->Bind(chart);
  }
  LoadToolboxPosition(this);
}
