/*
 * Shows the bound chart's curves as checkable rows and writes the user's changes back to the
 * chart. Each row stores its curve's series index under Qt::UserRole, so SeriesAt leads from a row
 * to its curve whatever the drawing order is. Changes of colour, check state and order go to the
 * chart first, then Refresh rebuilds the rows from it. Hovering alters the line width in the
 * chart's own settings, so it has to be undone before another chart is bound.
 */
#include "CurveList.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
QIcon ColorMark(uint32_t rgb) {
  QPixmap p(16, 16);
  p.fill(RgbColor(rgb));
  QPainter painter(&p);
  painter.setPen(Qt::black);
  // The one-pixel pen adds a pixel to the given size, so 15 puts the border on pixels 0 to 15.
  painter.drawRect(0, 0, 15, 15);
  return QIcon(p);
}
}  // namespace

TQXCurveList::TQXCurveList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);
  setEnabled(false);
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // Items report changes while Refresh is still building them, before their series index is
    // stored; acting on those would write half-built rows into the chart.
    if (filling_ || !chart_) return;
    const int i = SeriesAt(row(item));
    SetSeriesActive(i, item->checkState() == Qt::Checked);
  });
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit SeriesClicked(SeriesAt(row(item))); });
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit SeriesDoubleClicked(SeriesAt(row(item))); });
}

void TQXCurveList::Bind(TQXChart* chart) {
  // Has to run before chart_ changes, so that the widened curve gets its width back in the old
  // chart.
  EndHover();
  chart_ = chart;
  setEnabled(chart != nullptr);
  Refresh();
}

void TQXCurveList::Refresh() {
  filling_ = true;
  // Read before clear() empties the list. As a series index, not a row, it finds the same curve
  // again after a move; if the curve is gone, SelectSeries does nothing.
  const int keep = SelectedSeries();
  clear();
  if (chart_)
    for (int i : chart_->DrawOrder()) {
      const TQXSeriesSettings& s = chart_->Series(i);
      auto* item = new QListWidgetItem(ColorMark(s.Color), chart_->SeriesName(i), this);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(s.Active ? Qt::Checked : Qt::Unchecked);
      item->setData(Qt::UserRole, i);
    }
  SelectSeries(keep);
  filling_ = false;
}

void TQXCurveList::changeEvent(QEvent* e) {
  QListWidget::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) Refresh();
}

int TQXCurveList::SeriesAt(int r) const {
  const QListWidgetItem* it = item(r);
  return it ? it->data(Qt::UserRole).toInt() : -1;
}

int TQXCurveList::SelectedSeries() const { return SeriesAt(currentRow()); }

void TQXCurveList::SelectSeries(int series) {
  for (int r = 0; r < count(); ++r)
    if (SeriesAt(r) == series) {
      setCurrentRow(r);
      return;
    }
}

void TQXCurveList::MoveSelected(int by) {
  const int series = SelectedSeries();
  if (!chart_ || series < 0 || !chart_->MoveInDrawOrder(series, by)) return;
  Refresh();
  emit OrderChanged();
}

void TQXCurveList::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers().testFlag(Qt::ControlModifier) && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
    MoveSelected(e->key() == Qt::Key_Up ? -1 : 1);
    e->accept();
    return;
  }
  QListWidget::keyPressEvent(e);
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
  // Setting the state a curve already has ends here, without a signal or a rebuild.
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

void TQXCurveList::HoverSeries(int series) {
  if (!chart_ || series == hovered_) return;
  auto widen = [this](int i, int by) {
    if (i < 0 || i >= chart_->SeriesCount()) return;
    TQXSeriesSettings s = chart_->Series(i);
    s.LineWidth = std::max(1, s.LineWidth + by);
    chart_->SetSeries(i, s);
  };
  // hovered_ is the curve widened at present. Going from curve 2 to curve 4 takes curve 2 from
  // width 3 back to 2, then widens curve 4. With hover off hovered_ becomes -1, which widen skips.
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
    const int markLeft = r.left() + style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
    if (e->pos().x() >= markLeft && e->pos().x() < markLeft + iconSize().width() + 4) {
      // The index is taken before the dialog because SetSeriesColor rebuilds the rows, after which
      // item no longer exists.
      const int i = SeriesAt(row(item));
      const QColor c = QColorDialog::getColor(RgbColor(chart_->Series(i).Color), this);
      if (c.isValid()) SetSeriesColor(i, ToRgb(c));
      // The press does not reach the base class, even when the dialog was cancelled, so picking a
      // colour leaves the selection alone.
      return;
    }
  }
  QListWidget::mousePressEvent(e);
}

void TQXCurveList::mouseMoveEvent(QMouseEvent* e) {
  if (hover_) {
    QListWidgetItem* item = itemAt(e->pos());
    HoverSeries(item ? SeriesAt(row(item)) : -1);
  }
  QListWidget::mouseMoveEvent(e);
}

void TQXCurveList::leaveEvent(QEvent* e) {
  EndHover();
  QListWidget::leaveEvent(e);
}
