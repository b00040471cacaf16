#pragma once
// Where a driver hands what its toolbox shows: the window sets itself while it exists; without a
// window nothing is shown and the driver works as before.
#include "DeviceUtils.h"

template <class TSink>
class TQXSinkSlot {
 public:
  void SetSink(TSink* sink) { sink_ = sink; }
  TSink* Sink() const { return sink_; }

 protected:
  TSink* sink_ = nullptr;
};

// The window attaches itself to the current driver of that class, and detaches unless a newer
// window of the next device has taken the place already.
template <class TDriver, class TSink>
void AttachToolboxSink(TSink* window) {
  if (auto* d = dynamic_cast<TDriver*>(CurrentDevice())) d->SetSink(window);
}
template <class TDriver, class TSink>
void DetachToolboxSink(TSink* window) {
  if (auto* d = dynamic_cast<TDriver*>(CurrentDevice()); d && d->Sink() == window) d->SetSink(nullptr);
}
