#pragma once
// Where a driver hands what its toolbox shows: the window sets itself while it exists; without a
// window nothing is shown and the driver works as before.
#include "DeviceServices.h"

template <class TSink>
class TQXSinkSlot {
 public:
  void SetSink(TSink* sink) { sink_ = sink; }
  TSink* Sink() const { return sink_; }

 protected:
  TSink* sink_ = nullptr;
};

// The window attaches itself to its session's current driver of that class, and detaches unless
// a newer window of the next device has taken the place already.
template <class TDriver, class TSink>
void AttachToolboxSink(const IQXReceiveContext& session, TSink* window) {
  if (auto* d = DeviceService<TDriver>(session)) d->SetSink(window);
}
template <class TDriver, class TSink>
void DetachToolboxSink(const IQXReceiveContext& session, TSink* window) {
  if (auto* d = DeviceService<TDriver>(session); d && d->Sink() == window) d->SetSink(nullptr);
}
