/*
 * Paints a round lamp with an off-centre highlight; the setters store the new state and request a
 * repaint.
 */
#include "LedWidget.h"

#include <QPainter>
#include <QRadialGradient>

TQXLed::TQXLed(QWidget* parent, QColor color) : QWidget(parent), color_(color) {
  setMinimumSize(12, 12);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TQXLed::SetOn(bool on) {
  if (on == on_) return;
  on_ = on;
  update();
}

void TQXLed::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TQXLed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Two pixels off the shorter side leave room for the outline: a 16 by 16 widget gets a circle 14
  // wide, starting at 1, 1.
  const int d = qMin(width(), height()) - 2;
  const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  const QColor base = on_ ? color_ : QColor(70, 70, 70);
  QRadialGradient g(r.center() - QPointF(d / 5.0, d / 5.0), d / 1.5);
  g.setColorAt(0, base.lighter(170));
  g.setColorAt(1, base);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(g);
  p.drawEllipse(r);
}
