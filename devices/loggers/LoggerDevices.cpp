#include "LoggerDevices.h"

#include "DeviceUtils.h"
#include "Nmea.h"

#include <memory>

void RegisterLoggerDevices() {
  TQXDriverDescriptor nmea;
  nmea.Codes = {kTypeNmea0183};
  nmea.ClassName = "TQXGPS_NMEA";
  nmea.Create = [] { return std::make_unique<TQXGPS_NMEA>(); };
  nmea.CanImport = true;
  RegisterDriver(nmea);
}
