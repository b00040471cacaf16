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
#include "Schulze_Next.h"
#include "Sommerlader.h"
#include "Testformat_Charger.h"
#include "e_Station_Common.h"

#include <memory>

namespace {

template <class T>
TQXDriverDescriptor Driver(std::vector<uint8_t> codes, const char* className) {
  TQXDriverDescriptor d;
  d.Codes = std::move(codes);
  d.ClassName = className;
  d.Create = [] { return std::make_unique<T>(); };
  return d;
}

}  // namespace

void RegisterReportingDevices() {
  RegisterDriver(Driver<TQXPowerPeakI>({2}, "TQXPowerPeakI"));
  RegisterDriver(Driver<TQXPowerPeakI_Old>({3}, "TQXPowerPeakI_Old"));
  RegisterDriver(Driver<TQXPowerPeakII>({4}, "TQXPowerPeakII"));
  RegisterDriver(Driver<TQXPowerPeakIII>({5, 160}, "TQXPowerPeakIII"));
  RegisterDriver(Driver<TQXPowerPeakMaxamp>({6}, "TQXPowerPeakMaxamp"));
  RegisterDriver(Driver<TQXPowerCube>({17}, "TQXPowerCube"));
  RegisterDriver(Driver<TQXSommerlader>({20, 21, 22, 23, 24, 25}, "TQXSommerlader"));
  RegisterDriver(Driver<TQXTestCharger>({31, 138}, "TQXTestCharger"));
  RegisterDriver(Driver<TQXLipoControl>({33, 36, 120}, "TQXLipoControl"));
  RegisterDriver(Driver<TQXeStation501DX>({37}, "TQXeStation501DX"));
  RegisterDriver(Driver<TQXeStation701>({38}, "TQXeStation701"));
  RegisterDriver(Driver<TQXeStationBC8>({39, 105, 112}, "TQXeStationBC8"));
  RegisterDriver(Driver<TQXeStation902>({40}, "TQXeStation902"));
  RegisterDriver(Driver<TQXChargeManager2010>({41}, "TQXChargeManager2010"));
  RegisterDriver(Driver<TQXChargeManager2020>({42}, "TQXChargeManager2020"));
  RegisterDriver(Driver<TQXSchulzeNext>({56, 57, 58, 102}, "TQXSchulzeNext"));
  RegisterDriver(Driver<TQXPowerPeak_E1>({96}, "TQXPowerPeak_E1"));
}
