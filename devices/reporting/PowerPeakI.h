#pragma once
// Robbe PowerPeak I with the USB cable (type code 2): 51 bytes from the charger plus the mode digit.
#include "PowerPeakI_Common.h"

class TQXPowerPeakI : public TQXPowerPeakIBase {
 public:
  TQXPowerPeakI();
  static const TQXPowerPeakILayout Layout;
};
