#include "LoggerDevices.h"

#include "DeviceUtils.h"
#include "Nmea.h"

#include <memory>

void RegisterLoggerDevices() {
  RegisterDeviceClass(kTypeNmea0183, [] { return std::make_unique<TQXGPS_NMEA>(); });
}
