#pragma once
// A lasting fault in the status bar: a red label that keeps a place of its own beside the other
// panels. A long text is shortened in the middle (the reason at the start stays readable); the
// whole text is in the tooltip.
#include <QLabel>
#include <QString>

class QStatusBar;

class TQXStatusFaultLabel : public QLabel {
 public:
  explicit TQXStatusFaultLabel(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Shows `text` in the status bar's fault label named `objectName` (made on first use); an empty
// text hides it.
void ShowStatusFault(QStatusBar* bar, const QString& objectName, const QString& text);
