#pragma once
// A driver whose framing drops some chunks without starting the receive indicator timer.
class IQXRxIndicatorDevice {
 public:
  virtual ~IQXRxIndicatorDevice() = default;
  // False after a chunk that FrameChunk dropped in that way.
  virtual bool RxTimerAfterFrame() const = 0;
};
