#include "ReportingDevices.h"

#include "ChargeManager_2010.h"
#include "ChargeManager_2020.h"
#include "DeviceUtils.h"
#include "LipoControl.h"
#include "PowerCube.h"
#include "PowerPeakI.h"
#include "PowerPeakI_OldKable.h"
#include "PowerPeakII.h"
#include "PowerPeakIII.h"
#include "PowerPeakMaxamp.h"
#include "Robbe_PowerPeak_E1.h"
#include "Sommerlader.h"
#include "Schulze_Next.h"
#include "Testformat_Charger.h"
#include "e_Station_Common.h"

#include <memory>

void RegisterReportingDevices() {
  RegisterDeviceClass(2, [] { return std::make_unique<TQXPowerPeakI>(); });
  RegisterDeviceClass(3, [] { return std::make_unique<TQXPowerPeakI_Old>(); });
  RegisterDeviceClass(4, [] { return std::make_unique<TQXPowerPeakII>(); });
  RegisterDeviceClass(5, [] { return std::make_unique<TQXPowerPeakIII>(); });
  RegisterDeviceClass(6, [] { return std::make_unique<TQXPowerPeakMaxamp>(); });
  RegisterDeviceClass(96, [] { return std::make_unique<TQXPowerPeak_E1>(); });
  RegisterDeviceClass(160, [] { return std::make_unique<TQXPowerPeakIII>(); });
  RegisterDeviceClass(17, [] { return std::make_unique<TQXPowerCube>(); });
  RegisterDeviceClass(31, [] { return std::make_unique<TQXTestCharger>(); });
  RegisterDeviceClass(41, [] { return std::make_unique<TQXChargeManager2010>(); });
  RegisterDeviceClass(42, [] { return std::make_unique<TQXChargeManager2020>(); });
  RegisterDeviceClass(37, [] { return std::make_unique<TQXeStation501DX>(); });
  RegisterDeviceClass(38, [] { return std::make_unique<TQXeStation701>(); });
  RegisterDeviceClass(39, [] { return std::make_unique<TQXeStationBC8>(); });
  RegisterDeviceClass(40, [] { return std::make_unique<TQXeStation902>(); });
  RegisterDeviceClass(105, [] { return std::make_unique<TQXeStationBC8>(); });
  RegisterDeviceClass(112, [] { return std::make_unique<TQXeStationBC8>(); });
  RegisterDeviceClass(56, [] { return std::make_unique<TQXSchulzeNext>(); });
  RegisterDeviceClass(57, [] { return std::make_unique<TQXSchulzeNext>(); });
  RegisterDeviceClass(58, [] { return std::make_unique<TQXSchulzeNext>(); });
  RegisterDeviceClass(102, [] { return std::make_unique<TQXSchulzeNext>(); });
  RegisterDeviceClass(138, [] { return std::make_unique<TQXTestCharger>(); });
  for (uint8_t type = 20; type <= 25; ++type)
    RegisterDeviceClass(type, [] { return std::make_unique<TQXSommerlader>(); });
  RegisterDeviceClass(33, [] { return std::make_unique<TQXLipoControl>(); });
  RegisterDeviceClass(36, [] { return std::make_unique<TQXLipoControl>(); });
  RegisterDeviceClass(120, [] { return std::make_unique<TQXLipoControl>(); });
}
