#pragma once
// Enter (Return or the keypad's Enter) in a field runs a handler and goes no further.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>

class TQXEnterKeyFilter : public QObject {
 public:
  TQXEnterKeyFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    onEnter_();
    return true;
  }

 private:
  std::function<void()> onEnter_;
};
