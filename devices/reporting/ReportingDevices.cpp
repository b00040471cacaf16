/*
 * Ties type codes to driver classes: each row hands RegisterDriver the codes that one class
 * serves, together with the class name as text. No code appears in two rows, and a new row should
 * keep it that way.
 */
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

void RegisterReportingDevices() {
  RegisterDriver(DriverOf<TQXPowerPeakI>({2}, "TQXPowerPeakI"));
  RegisterDriver(DriverOf<TQXPowerPeakI_Old>({3}, "TQXPowerPeakI_Old"));
  RegisterDriver(DriverOf<TQXPowerPeakII>({4}, "TQXPowerPeakII"));
  // One class may serve several codes; here 5 and 160 both lead to the same driver.
  RegisterDriver(DriverOf<TQXPowerPeakIII>({5, 160}, "TQXPowerPeakIII"));
  RegisterDriver(DriverOf<TQXPowerPeakMaxamp>({6}, "TQXPowerPeakMaxamp"));
  // This row alone passes options, set by name. They are the fourth argument, so the empty braces
  // in front of them have to stay.
  RegisterDriver(DriverOf<TQXPowerCube>({17}, "TQXPowerCube", {}, {.HasToolbox = true, .ReadOut = true}));
  RegisterDriver(DriverOf<TQXSommerlader>({20, 21, 22, 23, 24, 25}, "TQXSommerlader"));
  RegisterDriver(DriverOf<TQXTestCharger>({31, 138}, "TQXTestCharger"));
  RegisterDriver(DriverOf<TQXLipoControl>({33, 36, 120}, "TQXLipoControl"));
  RegisterDriver(DriverOf<TQXeStation501DX>({37}, "TQXeStation501DX"));
  RegisterDriver(DriverOf<TQXeStation701>({38}, "TQXeStation701"));
  RegisterDriver(DriverOf<TQXeStationBC8>({39, 105, 112}, "TQXeStationBC8"));
  RegisterDriver(DriverOf<TQXeStation902>({40}, "TQXeStation902"));
  RegisterDriver(DriverOf<TQXChargeManager2010>({41}, "TQXChargeManager2010"));
  RegisterDriver(DriverOf<TQXChargeManager2020>({42}, "TQXChargeManager2020"));
  RegisterDriver(DriverOf<TQXSchulzeNext>({56, 57, 58, 102}, "TQXSchulzeNext"));
  RegisterDriver(DriverOf<TQXPowerPeak_E1>({96}, "TQXPowerPeak_E1"));
}
