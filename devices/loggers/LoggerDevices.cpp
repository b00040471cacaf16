#include "LoggerDevices.h"

#include "DPR_Logger.h"
#include "DPR_Protocol.h"
#include "DeviceUtils.h"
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
  RegisterDriver(Importing(DriverOf<TQXGPS_NMEA>({kTypeNmea0183}, "TQXGPS_NMEA")));
  RegisterDriver(DriverOf<TQXUniLog>(
      {kTypeUniLog}, "TQXUniLog",
      {.ClassName = "TForm_UniLog_Toolbox", .Caption = "UniLog Toolbox", .Timers = {"UniLogAnswerTimer"},
       .StopLiveabfrage = true, .RedrawOrder = 2, .WritesNewDataSets = true,
       .CreateProtocol = [] { return std::make_unique<TQXSMLoggerEngine>(MakeUniLogPolicy()); }}));
  RegisterDriver(DriverOf<TQXLipoWatch>(
      {kTypeLipoWatch}, "TQXLipoWatch",
      {.ClassName = "TForm_LipoWatch_Toolbox", .Caption = "LipoWatch Toolbox", .Timers = {"LipoWatchAnswerTimer"},
       .StopLiveabfrage = true, .RedrawOrder = 3, .WritesNewDataSets = true,
       .CreateProtocol = [] { return std::make_unique<TQXSMLoggerEngine>(MakeLipoWatchPolicy()); }}));
  RegisterDriver(DriverOf<TQXUniTestI>({10}, "TQXUniTestI"));
  RegisterDriver(DriverOf<TQXInfoSwitch>({55}, "TQXInfoSwitch"));
  RegisterDriver(DriverOf<TQXMikroKopter>({60}, "TQXMikroKopter"));
  RegisterDriver(DriverOf<TQXMiniLogger>({61}, "TQXMiniLogger"));
  RegisterDriver(DriverOf<TQXQC_Copter>({121}, "TQXQC_Copter",
                                        {.ClassName = "TForm_QCCopter_Toolbox", .Caption = "QC Copter Toolbox"}));
  RegisterDriver(Importing(DriverOf<TQXMidiLogger>({28}, "TQXMidiLogger")));
  // Telemask devices read their own files.
  RegisterDriver(Importing(DriverOf<TQXELV_USB_WDE1>({91}, "TQXELV_USB_WDE1")));
  RegisterDriver(Importing(DriverOf<TQXSM_JLOG2>({165}, "TQXSM_JLOG2")));
  RegisterDriver(Importing(DriverOf<TQXSM_GPS_LOG>({142}, "TQXSM_GPS_LOG")));
  RegisterDriver(Importing(DriverOf<TQXSM_Unilog_2>({171}, "TQXSM_Unilog_2")));
  RegisterDriver(Importing(DriverOf<TQXMPX_Flightrecorder>({174}, "TQXMPX_Flightrecorder")));
  RegisterDriver(Importing(DriverOf<TQXWSTech_DataVario>({107, 108, 132}, "TQXWSTech_DataVario")));
  RegisterDriver(DriverOf<TQXDPR_V1>({47, 48}, "TQXDPR_V1",
                                     {.ClassName = "TForm_DPR_V1_Toolbox", .Caption = "DPR V1 Toolbox",
                                      .Timers = {"TimeoutTimer"}, .RedrawOrder = 5,
                                      .CreateProtocol = [] { return std::make_unique<TQXDPRProtocol>(1); }}));
  RegisterDriver(DriverOf<TQXDPR_V2>({49, 50, 51}, "TQXDPR_V2",
                                     {.ClassName = "TForm_DPR_V2_Toolbox", .Caption = "DPR V2 Toolbox",
                                      .Timers = {"TimeoutTimer"},
                                      .CreateProtocol = [] { return std::make_unique<TQXDPRProtocol>(2); }}));
  RegisterDriver(DriverOf<TQXPicolario>({19}, "TQXPicolario",
                                        {.ClassName = "TForm_Picolario_Toolbox", .Caption = "Picolario Toolbox",
                                         .Timers = {"TimeOutPicolario"}, .RedrawOrder = 7, .WritesNewDataSets = true,
                                         .CreateProtocol = [] { return std::make_unique<TQXPicolarioProtocol>(); }}));
  RegisterDriver(DriverOf<TQXUniTestII>({11}, "TQXUniTestII",
                                        {.ClassName = "TForm_UniTest2_Toolbox", .Caption = "UniTest2 Toolbox",
                                         .Timers = {"UT2AnswerTimer"}, .RedrawOrder = 1,
                                         .CreateProtocol = [] { return std::make_unique<TQXUniTest2Protocol>(); }}));
}
