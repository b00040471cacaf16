#pragma once
// The fixture's host, except that work for the main thread goes into the event loop (the USB
// drain thread hands its chunks over from a thread of its own) and a test may act while the
// program waits in a delay (a device answering what was asked before).
#include "ForwardingHost.h"

#include <QCoreApplication>

#include <functional>
#include <utility>

class TEventLoopHost : public TForwardingHost {
 public:
  using TForwardingHost::TForwardingHost;
  void PostToMain(std::function<void()> f) override { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); }
  void Delay(int ms) override {
    TForwardingHost::Delay(ms);
    if (whileDelayed && !inDelay_) {
      inDelay_ = true;
      whileDelayed();
      inDelay_ = false;
    }
  }
  std::function<void()> whileDelayed;

 private:
  bool inDelay_ = false;
};
