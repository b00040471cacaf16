#include "LoggerDevices.h"

#include "DeviceUtils.h"
#include "LipoWatch.h"
#include "Nmea.h"
#include "SMLoggerEngine.h"
#include "UniLog.h"

#include <memory>

void RegisterLoggerDevices() {
  TQXDriverDescriptor nmea;
  nmea.Codes = {kTypeNmea0183};
  nmea.ClassName = "TQXGPS_NMEA";
  nmea.Create = [] { return std::make_unique<TQXGPS_NMEA>(); };
  nmea.CanImport = true;
  RegisterDriver(nmea);

  TQXDriverDescriptor unilog;
  unilog.Codes = {kTypeUniLog};
  unilog.ClassName = "TQXUniLog";
  unilog.Create = [] { return std::make_unique<TQXUniLog>(); };
  unilog.ToolboxClassName = "TForm_UniLog_Toolbox";
  unilog.CreateToolboxProtocol = [] { return std::make_unique<TQXSMLoggerEngine>(MakeUniLogPolicy()); };
  RegisterDriver(unilog);

  TQXDriverDescriptor lipo;
  lipo.Codes = {kTypeLipoWatch};
  lipo.ClassName = "TQXLipoWatch";
  lipo.Create = [] { return std::make_unique<TQXLipoWatch>(); };
  lipo.ToolboxClassName = "TForm_LipoWatch_Toolbox";
  lipo.CreateToolboxProtocol = [] { return std::make_unique<TQXSMLoggerEngine>(MakeLipoWatchPolicy()); };
  RegisterDriver(lipo);
}
