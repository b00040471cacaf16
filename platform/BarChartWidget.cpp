/*
 * Paints a bar chart with QPainter from a handful of stored settings. The setters store their
 * input and request a repaint, and paintEvent works out the whole layout again from the widget
 * size, the font and those settings. SetRange keeps the axis span above zero, because the bar
 * heights are divided by it.
 */
#include "BarChartWidget.h"
#include "DesktopNumbers.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

TQXBarChart::TQXBarChart(QWidget* parent) : QWidget(parent) { setMinimumSize(160, 120); }

void TQXBarChart::SetValues(const std::vector<double>& values) {
  values_ = values;
  update();
}

void TQXBarChart::SetSlots(int count) {
  slots_ = std::max(0, count);
  update();
}

void TQXBarChart::SetRange(double min, double max) {
  // The negated test also refuses NaN limits, besides equal or reversed ones; the old range then
  // stays.
  if (!(max > min)) return;
  min_ = min;
  max_ = max;
  update();
}

void TQXBarChart::SetTitles(const QString& bottom, const QString& left) {
  bottomTitle_ = bottom;
  leftTitle_ = left;
  update();
}

void TQXBarChart::SetBarColor(const QColor& color) {
  color_ = color;
  update();
}

void TQXBarChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  const QFontMetrics fm = p.fontMetrics();
  const int left = fm.height() + fm.horizontalAdvance(QStringLiteral("0000")) + 8;
  const int bottom = 2 * fm.height() + 8;
  const QRect plot(left, 8, std::max(10, width() - left - 10), std::max(10, height() - bottom - 8));
  // At least one place, so that the slot width below never divides by zero. With slots_ = 3 and
  // five values, only the first three bars are drawn.
  const int n = std::max<int>(slots_ > 0 ? slots_ : static_cast<int>(values_.size()), 1);

  // Value axis with five steps.
  p.setPen(palette().text().color());
  for (int i = 0; i <= 5; ++i) {
    const double v = min_ + (max_ - min_) * i / 5.0;
    const int y = plot.bottom() - static_cast<int>(std::lround(plot.height() * i / 5.0));
    p.drawLine(plot.left() - 4, y, plot.left(), y);
    const QString t = ShownNumber(v, 'g', 4);
    p.drawText(QRect(fm.height() + 2, y - fm.height() / 2, left - fm.height() - 8, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, t);
  }
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());

  const double slot = static_cast<double>(plot.width()) / n;
  for (int i = 0; i < n; ++i) {
    const double cx = plot.left() + slot * (i + 0.5);
    p.setPen(palette().text().color());
    p.drawText(QRectF(cx - slot / 2, plot.bottom() + 2, slot, fm.height()), Qt::AlignCenter, QString::number(i + 1));
    if (i >= static_cast<int>(values_.size())) continue;
    const double v = values_[static_cast<size_t>(i)];
    if (!std::isfinite(v)) continue;
    // On an axis of 0 to 100, a value of 25 fills 0.25 of the plot height and 150 is cut to 1. The
    // check above is needed because clamp would pass NaN on.
    const double f = std::clamp((v - min_) / (max_ - min_), 0.0, 1.0);
    const QRectF bar(cx - slot * 0.35, plot.bottom() - plot.height() * f, slot * 0.7, plot.height() * f);
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, color_);
    g.setColorAt(1, color_.lighter(160));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(bar);
  }

  p.setPen(palette().text().color());
  p.drawText(QRect(plot.left(), height() - fm.height() - 2, plot.width(), fm.height()), Qt::AlignCenter,
             bottomTitle_);
  p.save();
  // After the turn by -90 degrees the painter's x runs up the screen, so the title's rectangle
  // takes the plot height as its width.
  p.translate(fm.height() - 2, plot.center().y());
  p.rotate(-90);
  p.drawText(QRect(-plot.height() / 2, -fm.height(), plot.height(), fm.height() + 2), Qt::AlignCenter, leftTitle_);
  p.restore();
}
