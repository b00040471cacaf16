/*
 * Calls the registration function of each driver family in a fixed sequence, the core devices
 * first, so that one call at program start sets up all of them.
 */
#include "AllDevices.h"

#include "ControlledDevices.h"
#include "DeviceUtils.h"
#include "ElvDevices.h"
#include "HexChargerDevices.h"
#include "HidLoggerDevices.h"
#include "JunsiDevices.h"
#include "LoggerDevices.h"
#include "MeterDevices.h"
#include "ReportingDevices.h"

void RegisterAllDevices() {
  RegisterCoreDevices();
  RegisterReportingDevices();
  RegisterLoggerDevices();
  RegisterHexChargerDevices();
  RegisterControlledDevices();
  RegisterMeterDevices();
  RegisterJunsiDevices();
  RegisterHidLoggerDevices();
  RegisterElvDevices();
}
