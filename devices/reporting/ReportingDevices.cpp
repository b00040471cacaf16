#include "ReportingDevices.h"

#include "DeviceUtils.h"
#include "PowerPeakI.h"
#include "PowerPeakI_OldKable.h"

#include <memory>

void RegisterReportingDevices() {
  RegisterDeviceClass(2, [] { return std::make_unique<TQXPowerPeakI>(); });
  RegisterDeviceClass(3, [] { return std::make_unique<TQXPowerPeakI_Old>(); });
}
