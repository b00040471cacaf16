#pragma once
// Robbe PowerPeak I with the USB cable (type code 2): 51 bytes from the charger plus the mode digit.
#include "PowerPeakI_Common.h"

class TQXPowerPeakI : public TQXPowerPeakIBase {
 public:
  TQXPowerPeakI();
  static const TQXPowerPeakILayout Layout;
  // A 51-byte chunk outside the filter lock-out gets the mode digit; every chunk starts the lock.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  TQXFilterLock Filter;
};
