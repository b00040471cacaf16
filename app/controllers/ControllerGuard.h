#pragma once
// What a controller hands to widgets that outlive it (the window's widgets go after the window's
// members): connections made with Context() and callbacks made with Guard() end with the guard.
#include <QObject>
#include <QPointer>

#include <functional>

class TControllerGuard {
 public:
  QObject* Context() { return &context_; }
  template <class F>
  std::function<void()> Guard(F f) {
    return [g = QPointer<QObject>(&context_), f = std::move(f)] {
      if (g) f();
    };
  }

 private:
  QObject context_;
};
