#include "LoggerDevices.h"

#include "DPR_Logger.h"
#include "DPR_Protocol.h"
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
#include "Copter_QC.h"
#include "Picolario.h"
#include "Picolario_Protocol.h"
#include "SMLoggerEngine.h"
#include "SM_GPS_Logger.h"
#include "UniLog.h"
#include "UniLog2.h"
#include "UniTest1.h"
#include "WSTech_DataVario.h"
#include "UniTest2.h"
#include "UniTest2_Protocol.h"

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
  TQXDriverDescriptor dpr1;
  dpr1.Codes = {47, 48};
  dpr1.ClassName = "TQXDPR_V1";
  dpr1.Create = [] { return std::make_unique<TQXDPR_V1>(); };
  dpr1.ToolboxClassName = "TForm_DPR_V1_Toolbox";
  dpr1.CreateToolboxProtocol = [] { return std::make_unique<TQXDPRProtocol>(1); };
  RegisterDriver(dpr1);

  TQXDriverDescriptor dpr2;
  dpr2.Codes = {49, 50, 51};
  dpr2.ClassName = "TQXDPR_V2";
  dpr2.Create = [] { return std::make_unique<TQXDPR_V2>(); };
  dpr2.ToolboxClassName = "TForm_DPR_V2_Toolbox";
  dpr2.CreateToolboxProtocol = [] { return std::make_unique<TQXDPRProtocol>(2); };
  RegisterDriver(dpr2);

  TQXDriverDescriptor pico;
  pico.Codes = {19};
  pico.ClassName = "TQXPicolario";
  pico.Create = [] { return std::make_unique<TQXPicolario>(); };
  pico.ToolboxClassName = "TForm_Picolario_Toolbox";
  pico.CreateToolboxProtocol = [] { return std::make_unique<TQXPicolarioProtocol>(); };
  RegisterDriver(pico);

  TQXDriverDescriptor ut2;
  ut2.Codes = {11};
  ut2.ClassName = "TQXUniTestII";
  ut2.Create = [] { return std::make_unique<TQXUniTestII>(); };
  ut2.ToolboxClassName = "TForm_UniTest2_Toolbox";
  ut2.CreateToolboxProtocol = [] { return std::make_unique<TQXUniTest2Protocol>(); };
  RegisterDriver(ut2);
}
