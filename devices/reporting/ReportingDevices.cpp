#include "ReportingDevices.h"

#include "ChargeManager_2010.h"
#include "ChargeManager_2020.h"
#include "DeviceUtils.h"
#include "PowerPeakI.h"
#include "PowerPeakI_OldKable.h"
#include "Testformat_Charger.h"

#include <memory>

void RegisterReportingDevices() {
  RegisterDeviceClass(2, [] { return std::make_unique<TQXPowerPeakI>(); });
  RegisterDeviceClass(3, [] { return std::make_unique<TQXPowerPeakI_Old>(); });
  RegisterDeviceClass(31, [] { return std::make_unique<TQXTestCharger>(); });
  RegisterDeviceClass(41, [] { return std::make_unique<TQXChargeManager2010>(); });
  RegisterDeviceClass(42, [] { return std::make_unique<TQXChargeManager2020>(); });
  RegisterDeviceClass(138, [] { return std::make_unique<TQXTestCharger>(); });
}
