#include "ReportingDevices.h"

#include "DeviceUtils.h"
#include "PowerPeakI.h"
#include "PowerPeakI_OldKable.h"
#include "PowerPeakII.h"
#include "PowerPeakIII.h"
#include "PowerPeakMaxamp.h"
#include "Robbe_PowerPeak_E1.h"

#include <memory>

void RegisterReportingDevices() {
  RegisterDeviceClass(2, [] { return std::make_unique<TQXPowerPeakI>(); });
  RegisterDeviceClass(3, [] { return std::make_unique<TQXPowerPeakI_Old>(); });
  RegisterDeviceClass(4, [] { return std::make_unique<TQXPowerPeakII>(); });
  RegisterDeviceClass(5, [] { return std::make_unique<TQXPowerPeakIII>(); });
  RegisterDeviceClass(6, [] { return std::make_unique<TQXPowerPeakMaxamp>(); });
  RegisterDeviceClass(96, [] { return std::make_unique<TQXPowerPeak_E1>(); });
  RegisterDeviceClass(160, [] { return std::make_unique<TQXPowerPeakIII>(); });
}
