#pragma once
// A lasting fault in the status bar: a label in the fault colour that keeps a place of its own
// beside the other panels. It shows a reason and a detail (a file or a port) as
// "reason: detail"; when the room is short only the detail is shortened, in the middle, and the
// reason stays whole. The whole text is in the tooltip. The colour comes from the palette: a red
// that keeps readable contrast on the palette's window colour in light and dark looks.
#include <QColor>
#include <QLabel>
#include <QString>

class QPalette;
class QStatusBar;

// Contrast ratio of two colours (1 to 21), as the web content accessibility rules measure it.
double ContrastRatio(const QColor& a, const QColor& b);
// The fault colour for a palette: a red with at least kMinFaultContrast on its window colour.
QColor StatusFaultColour(const QPalette& palette);
inline constexpr double kMinFaultContrast = 4.5;

class TQXStatusFaultLabel : public QLabel {
 public:
  explicit TQXStatusFaultLabel(QWidget* parent = nullptr);
  void SetFault(const QString& reason, const QString& detail);
  const QString& Reason() const { return reason_; }
  const QString& Detail() const { return detail_; }
  // What the label paints in its present width.
  QString ShownText() const;
  QColor TextColour() const { return StatusFaultColour(palette()); }
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString ShownText(int width) const;
  QString reason_, detail_;
};

// Shows reason and detail in the status bar's fault label named `objectName` (made on first use);
// an empty reason hides it.
void ShowStatusFault(QStatusBar* bar, const QString& objectName, const QString& reason, const QString& detail = {});
