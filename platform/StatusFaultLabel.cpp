#include "StatusFaultLabel.h"

#include <QPainter>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace {
// The share of the status bar the label may claim when the text is longer than the room.
constexpr double kMaxShare = 0.5;
}  // namespace

TQXStatusFaultLabel::TQXStatusFaultLabel(QWidget* parent) : QLabel(parent) {
  setStyleSheet("QLabel { color: #b00000; font-weight: bold; }");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize TQXStatusFaultLabel::minimumSizeHint() const {
  QSize s = QLabel::minimumSizeHint();
  const int full = fontMetrics().horizontalAdvance(text()) + 2 * margin() + 4;
  int room = full;
  if (const QWidget* bar = parentWidget()) room = std::min(full, static_cast<int>(bar->width() * kMaxShare));
  s.setWidth(std::max(room, fontMetrics().averageCharWidth() * 12));
  return s;
}

void TQXStatusFaultLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  p.setPen(palette().color(foregroundRole()));
  p.setFont(font());
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()));
}

void ShowStatusFault(QStatusBar* bar, const QString& objectName, const QString& text) {
  if (!bar) return;
  auto* label = bar->findChild<TQXStatusFaultLabel*>(objectName);
  if (!label) {
    label = new TQXStatusFaultLabel(bar);
    label->setObjectName(objectName);
    bar->insertPermanentWidget(0, label, 1);
  }
  label->setText(text);
  label->setToolTip(text);
  label->setVisible(!text.isEmpty());
  label->updateGeometry();
}
