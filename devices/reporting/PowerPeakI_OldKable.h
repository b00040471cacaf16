#pragma once
// Robbe PowerPeak I with the older serial cable (type code 3): 42 bytes plus the mode digit;
// value 5 is the energy of the data set.
#include "PowerPeakI_Common.h"

class TQXPowerPeakI_Old : public TQXPowerPeakIBase {
 public:
  TQXPowerPeakI_Old();
  static const TQXPowerPeakILayout Layout;
  // Every chunk is logged; a 42-byte one gets the mode digit.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
};
