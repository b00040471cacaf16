#include "StatusFaultLabel.h"

#include <QPainter>
#include <QPalette>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace {
// The share of the status bar the label may claim beyond its reason when the text is longer.
constexpr double kMaxShare = 0.5;
// Characters of the detail that stay visible at least.
constexpr int kMinDetailChars = 12;
const QString kSeparator = QStringLiteral(": ");

double Luminance(const QColor& c) {
  const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor StatusFaultColour(const QPalette& palette) {
  const QColor back = palette.color(QPalette::Window);
  const bool dark = Luminance(back) < 0.18;
  // A deep red on light windows, a light red on dark ones; moved further from the window colour
  // in small steps until the contrast is readable.
  QColor c = dark ? QColor(255, 128, 128) : QColor(176, 0, 0);
  for (int i = 0; i < 40 && ContrastRatio(c, back) < kMinFaultContrast; ++i) {
    const int l = c.lightness();
    c = QColor::fromHsl(c.hslHue(), c.hslSaturation(), std::clamp(l + (dark ? 8 : -8), 0, 255));
  }
  if (ContrastRatio(c, back) < kMinFaultContrast) c = palette.color(QPalette::WindowText);
  return c;
}

TQXStatusFaultLabel::TQXStatusFaultLabel(QWidget* parent) : QLabel(parent) {
  QFont f = font();
  f.setBold(true);
  setFont(f);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TQXStatusFaultLabel::SetFault(const QString& reason, const QString& detail) {
  reason_ = reason;
  detail_ = detail;
  const QString whole = detail.isEmpty() ? reason : reason + kSeparator + detail;
  setText(whole);
  setToolTip(whole);
  updateGeometry();
  update();
}

QString TQXStatusFaultLabel::ShownText(int width) const {
  const QFontMetrics fm = fontMetrics();
  if (detail_.isEmpty()) return fm.elidedText(reason_, Qt::ElideRight, width);
  const QString head = reason_ + kSeparator;
  const int room = width - fm.horizontalAdvance(head);
  // Without room for the reason itself (a very narrow bar) the reason is cut last, at its end.
  if (room < fm.horizontalAdvance(QStringLiteral("…")) * 2) return fm.elidedText(head + detail_, Qt::ElideRight, width);
  return head + fm.elidedText(detail_, Qt::ElideMiddle, room);
}

QString TQXStatusFaultLabel::ShownText() const {
  return ShownText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()).width());
}

QSize TQXStatusFaultLabel::minimumSizeHint() const {
  QSize s = QLabel::minimumSizeHint();
  const QFontMetrics fm = fontMetrics();
  const int extra = 2 * margin() + 4;
  const int full = fm.horizontalAdvance(text()) + extra;
  // The reason and a little of the detail always; beyond that a share of the bar.
  const int least = fm.horizontalAdvance(detail_.isEmpty() ? reason_ : reason_ + kSeparator) +
                    (detail_.isEmpty() ? 0 : fm.averageCharWidth() * kMinDetailChars) + extra;
  int room = full;
  if (const QWidget* bar = parentWidget())
    room = std::min(full, std::max(least, static_cast<int>(bar->width() * kMaxShare)));
  s.setWidth(std::max(room, fm.averageCharWidth() * 12));
  return s;
}

void TQXStatusFaultLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  p.setPen(TextColour());
  p.setFont(font());
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, ShownText(r.width()));
}

void ShowStatusFault(QStatusBar* bar, const QString& objectName, const QString& reason, const QString& detail) {
  if (!bar) return;
  auto* label = bar->findChild<TQXStatusFaultLabel*>(objectName);
  if (!label) {
    if (reason.isEmpty()) return;
    label = new TQXStatusFaultLabel(bar);
    label->setObjectName(objectName);
    bar->insertPermanentWidget(0, label, 1);
  }
  label->SetFault(reason, detail);
  label->setVisible(!reason.isEmpty());
}
