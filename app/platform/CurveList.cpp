/*
 * Shows the series of a chart as a checkable list with colour marks and writes the user's colour
 * and visibility choices back to it. The chart holds the settings: an edit copies those of one
 * series, changes a field, hands the copy to SetSeries and lets Refresh build the rows anew. A row
 * number is the series index, so rows must stay in series order. Without a chart the list is empty
 * and disabled.
 */
#include "CurveList.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
QIcon ColorMark(uint32_t rgb) {
  QPixmap p(16, 16);
  p.fill(RgbColor(rgb));
  QPainter painter(&p);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 15, 15);
  return QIcon(p);
}
}  // namespace

TQXCurveList::TQXCurveList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);
  setEnabled(false);
  // Refresh raises itemChanged too, through setFlags and setCheckState; filling_ keeps those from
  // being taken for the user's clicks.
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (filling_ || !chart_) return;
    const int i = row(item);
    SetSeriesActive(i, item->checkState() == Qt::Checked);
  });
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit SeriesClicked(row(item)); });
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit SeriesDoubleClicked(row(item)); });
}

void TQXCurveList::Bind(TQXChart* chart) {
  // Comes before chart_ changes, so that the hover ends on the chart it began on.
  EndHover();
  chart_ = chart;
  setEnabled(chart != nullptr);
  Refresh();
}

void TQXCurveList::Refresh() {
  filling_ = true;
  // Read before clear(), which drops the current row. It is restored only if the new list still
  // has it: row 4 is not selected again among three series.
  const int keep = currentRow();
  clear();
  if (chart_)
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
      const TQXSeriesSettings& s = chart_->Series(i);
      auto* item = new QListWidgetItem(ColorMark(s.Color), QString::fromStdString(s.Title), this);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(s.Active ? Qt::Checked : Qt::Unchecked);
    }
  if (keep >= 0 && keep < count()) setCurrentRow(keep);
  filling_ = false;
}

void TQXCurveList::SetSeriesColor(int series, uint32_t rgb) {
  if (!chart_ || series < 0 || series >= chart_->SeriesCount()) return;
  TQXSeriesSettings s = chart_->Series(series);
  s.Color = rgb;
  chart_->SetSeries(series, s);
  Refresh();
  emit ColorChanged(series);
}

void TQXCurveList::SetSeriesActive(int series, bool on) {
  if (!chart_ || series < 0 || series >= chart_->SeriesCount()) return;
  TQXSeriesSettings s = chart_->Series(series);
  if (s.Active == on) return;
  s.Active = on;
  chart_->SetSeries(series, s);
  emit ActiveChanged(series, on);
  Refresh();
}

void TQXCurveList::SetHover(bool on) {
  if (!on) EndHover();
  hover_ = on;
}

// Moves the highlight by undoing the old series' extra pixel before widening the new one: a line
// of width 2 is drawn with 3 while hovered and returns to 2. Index -1 means no series, and widen
// skips it.
void TQXCurveList::HoverSeries(int series) {
  if (!chart_ || series == hovered_) return;
  auto widen = [this](int i, int by) {
    if (i < 0 || i >= chart_->SeriesCount()) return;
    TQXSeriesSettings s = chart_->Series(i);
    s.LineWidth = std::max(1, s.LineWidth + by);
    chart_->SetSeries(i, s);
  };
  widen(hovered_, -1);
  hovered_ = hover_ ? series : -1;
  widen(hovered_, +1);
  chart_->Repaint();
}

void TQXCurveList::mousePressEvent(QMouseEvent* e) {
  QListWidgetItem* item = itemAt(e->pos());
  if (e->button() != Qt::LeftButton) {
    // The context menu acts on the curve under the mouse.
    if (item) setCurrentItem(item);
    e->accept();
    return;
  }
  // The colour mark: a colour choice.
  if (item && chart_) {
    const QRect r = visualItemRect(item);
    // The mark's span is estimated from the style: with the row at 0, an indicator of 13 and icons
    // of 16 pixels, it runs from 17 up to but not including 37. A press there returns early and so
    // does not reach the base class's selection.
    const int markLeft = r.left() + style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
    if (e->pos().x() >= markLeft && e->pos().x() < markLeft + iconSize().width() + 4) {
      const int i = row(item);
      const QColor c = QColorDialog::getColor(RgbColor(chart_->Series(i).Color), this);
      // A cancelled dialog gives an invalid colour, which leaves the series as it was.
      if (c.isValid()) SetSeriesColor(i, ToRgb(c));
      return;
    }
  }
  QListWidget::mousePressEvent(e);
}

void TQXCurveList::mouseMoveEvent(QMouseEvent* e) {
  if (hover_) {
    QListWidgetItem* item = itemAt(e->pos());
    HoverSeries(item ? row(item) : -1);
  }
  QListWidget::mouseMoveEvent(e);
}

void TQXCurveList::leaveEvent(QEvent* e) {
  // No move event comes from outside the list, so the highlight would otherwise stay on the last
  // row.
  EndHover();
  QListWidget::leaveEvent(e);
}
