#include "LoggerDevices.h"

#include "DeviceUtils.h"
#include "DriverDescriptor.h"
#include "ELV_USB_WDE1.h"
#include "InfoSwitch.h"
#include "LipoWatch.h"
#include "MidiLogger.h"
#include "MikroKopter.h"
#include "Multiplex_FlightRecorder.h"
#include "MiniLogger.h"
#include "Nmea.h"
#include "QC_Copter.h"
#include "SMLoggerEngine.h"
#include "SM_GPS_Logger.h"
#include "UniLog.h"
#include "UniLog2.h"
#include "UniTest1.h"
#include "WSTech_DataVario.h"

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

  RegisterDriver(DriverOf<TQXUniTestI>({10}, "TQXUniTestI"));
  RegisterDriver(DriverOf<TQXInfoSwitch>({55}, "TQXInfoSwitch"));
  RegisterDriver(DriverOf<TQXMikroKopter>({60}, "TQXMikroKopter"));
  RegisterDriver(DriverOf<TQXMiniLogger>({61}, "TQXMiniLogger"));

  TQXDriverDescriptor qc = DriverOf<TQXQC_Copter>({121}, "TQXQC_Copter");
  qc.ToolboxClassName = "TForm_QCCopter_Toolbox";
  RegisterDriver(qc);

  TQXDriverDescriptor midi = DriverOf<TQXMidiLogger>({28}, "TQXMidiLogger");
  midi.CanImport = true;
  RegisterDriver(midi);

  // Telemask devices read their own files.
  for (auto d : {DriverOf<TQXELV_USB_WDE1>({91}, "TQXELV_USB_WDE1"), DriverOf<TQXSM_JLOG2>({165}, "TQXSM_JLOG2")}) {
    d.CanImport = true;
    RegisterDriver(d);
  }

  TQXDriverDescriptor smgps = DriverOf<TQXSM_GPS_LOG>({142}, "TQXSM_GPS_LOG");
  smgps.CanImport = true;
  RegisterDriver(smgps);

  for (auto d : {DriverOf<TQXSM_Unilog_2>({171}, "TQXSM_Unilog_2"), DriverOf<TQXMPX_Flightrecorder>({174}, "TQXMPX_Flightrecorder")}) {
    d.CanImport = true;
    RegisterDriver(d);
  }

  TQXDriverDescriptor vario = DriverOf<TQXWSTech_DataVario>({107, 108, 132}, "TQXWSTech_DataVario");
  vario.CanImport = true;
  RegisterDriver(vario);
}
