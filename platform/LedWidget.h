#pragma once
// A round indicator lamp: lit in its colour, dark grey when off.
#include <QColor>
#include <QWidget>

class TQXLed : public QWidget {
  Q_OBJECT
 public:
  explicit TQXLed(QWidget* parent = nullptr, QColor color = QColor(0, 200, 0));

  bool IsOn() const { return on_; }
  void SetOn(bool on);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor color_;
  bool on_ = false;
};
