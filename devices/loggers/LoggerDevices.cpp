/*
 * Registers the logger and GPS drivers one by one, each with its type codes, its class name and,
 * where needed, a toolbox descriptor and driver constants. A descriptor names its window by text
 * alone, and RegisterLoggerWindows ties the same text to a window class, so this code needs no
 * window headers. Where a toolbox talks to the device, CreateProtocol builds the protocol object
 * for a session and hands its ownership to the caller.
 */
#include "LoggerDevices.h"

#include "Copter_QC.h"
#include "DPR_Logger.h"
#include "DPR_Protocol.h"
#include "DeviceUtils.h"
#include "ELV_USB_WDE1.h"
#include "InfoSwitch.h"
#include "LipoWatch.h"
#include "Messages.h"
#include "MidiLogger.h"
#include "MikroKopter.h"
#include "MiniLogger.h"
#include "Multiplex_FlightRecorder.h"
#include "Nmea.h"
#include "Picolario.h"
#include "Picolario_Protocol.h"
#include "ReceiveContext.h"
#include "SMLoggerEngine.h"
#include "SM_GPS_Logger.h"
#include "UniLog.h"
#include "UniLog2.h"
#include "UniTest1.h"
#include "UniTest2.h"
#include "UniTest2_Protocol.h"
#include "WSTech_DataVario.h"

#include <memory>
#include <string>

// The constants for NMEA are set up first because the SM GPS logger further down starts from a
// copy of them.
void RegisterLoggerDevices() {
  // NMEA sentences: longitude, latitude, altitude and speed in the series 1, 0, 4 and 3; the track
  // runs over longitude, altitude and latitude, coloured by the speed; imported sentences keep the
  // line ends they have.
  const TQXDriverConstants nmea{.HasGPSData = true,
                                .GPSSeriesIndex = {1, 0, 4, 3},
                                .TrackPoint = {.X = 2, .Y = 5, .Z = 1, .Colour = 4},
                                .ImportLineEnd = ""};
  // The TrackPoint numbers are one higher than the series numbers: longitude is series 1 and X =
  // 2, altitude 4 and Y = 5, latitude 0 and Z = 1, speed 3 and Colour = 4. The DataVario's entry
  // keeps to the same rule, with longitude as series 7 and X = 8.
  RegisterDriver(Importing(DriverOf<TQXGPS_NMEA>({kTypeNmea0183}, "TQXGPS_NMEA", {}, nmea)));
  RegisterDriver(DriverOf<TQXUniLog>({kTypeUniLog}, "TQXUniLog",
                                     {.ClassName = "TForm_UniLog_Toolbox",
                                      .Caption = "UniLog Toolbox",
                                      .Timers = {"UniLogAnswerTimer"},
                                      .StopLiveabfrage = true,
                                      .RedrawOrder = 2,
                                      .WritesNewDataSets = true,
                                      .CreateProtocol = [](IQXReceiveContext& s) {
                                        // UniLog and LipoWatch share one engine class; the policy
                                        // passed in makes the difference.
                                        return std::make_unique<TQXSMLoggerEngine>(MakeUniLogPolicy(s));
                                      }},
                                     {.ReadOut = true}));
  // ClassName must match the text in RegisterLoggerWindows letter for letter, as nothing checks
  // the pair at compile time. The type code is the constant that the toolbox window passes to its
  // base class too.
  RegisterDriver(DriverOf<TQXLipoWatch>({kTypeLipoWatch}, "TQXLipoWatch",
                                        {.ClassName = "TForm_LipoWatch_Toolbox",
                                         .Caption = "LipoWatch Toolbox",
                                         .Timers = {"LipoWatchAnswerTimer"},
                                         .StopLiveabfrage = true,
                                         .RedrawOrder = 3,
                                         .WritesNewDataSets = true,
                                         .CreateProtocol = [](IQXReceiveContext& s) {
                                           // This policy holds the LipoWatch settings that the
                                           // toolbox window reads and changes through
                                           // Engine().Policy().
                                           return std::make_unique<TQXSMLoggerEngine>(MakeLipoWatchPolicy(s));
                                         }},
                                        {.ReadOut = true}));
  // No toolbox descriptor is given here, nor for the next three drivers.
  RegisterDriver(DriverOf<TQXUniTestI>({10}, "TQXUniTestI"));
  RegisterDriver(DriverOf<TQXInfoSwitch>({55}, "TQXInfoSwitch"));
  RegisterDriver(DriverOf<TQXMikroKopter>({60}, "TQXMikroKopter"));
  RegisterDriver(DriverOf<TQXMiniLogger>({61}, "TQXMiniLogger"));
  // Has a window but no CreateProtocol; accordingly its entry in RegisterLoggerWindows passes no
  // protocol on.
  RegisterDriver(DriverOf<TQXQC_Copter>({121}, "TQXQC_Copter",
                                        {.ClassName = "TForm_QCCopter_Toolbox", .Caption = "QC Copter Toolbox"}));
  RegisterDriver(Importing(DriverOf<TQXMidiLogger>({28}, "TQXMidiLogger")));
  // Telemask devices read their own files.
  RegisterDriver(Importing(DriverOf<TQXELV_USB_WDE1>({91}, "TQXELV_USB_WDE1")));
  RegisterDriver(Importing(DriverOf<TQXSM_JLOG2>({165}, "TQXSM_JLOG2")));
  // The SM GPS logger draws the NMEA receiver's track but does not clear it with the chart; an
  // imported line gets CR LF.
  TQXDriverConstants smGps = nmea;
  // Changes the copy alone; the series and track numbers stay those of the NMEA receiver.
  smGps.TrackPoint.ClearedWithChart = false;
  smGps.ImportLineEnd = "\r\n";
  RegisterDriver(Importing(DriverOf<TQXSM_GPS_LOG>({142}, "TQXSM_GPS_LOG", {}, smGps)));
  // The UniLog 2's toolbox command starts the logger's own program, a Windows program: its folder
  // is the "Path" of "Software\SM-Modellbau\SM UniLog 2 Tool" in the command's registry file.
#ifdef _WIN32
  const std::string uniLog2Tool;
#else
  // One string does two jobs: any text here makes ToolboxEnabled false and is also handed over as
  // the reason.
  const std::string uniLog2Tool = QX_TRANSLATE_NOOP(
      "ToolboxReason", "Das UniLog 2 Tool ist ein Windows-Programm und kann auf diesem System nicht gestartet werden.");
#endif
  // HasToolbox is set by hand because the descriptor is left empty: this toolbox is a program of
  // its own and has no window here.
  RegisterDriver(Importing(DriverOf<TQXSM_Unilog_2>(
      {171}, "TQXSM_Unilog_2", {},
      {.HasToolbox = true, .ToolboxEnabled = uniLog2Tool.empty(), .ToolboxDisabledReason = uniLog2Tool})));
  RegisterDriver(Importing(DriverOf<TQXMPX_Flightrecorder>(
      {174}, "TQXMPX_Flightrecorder", {}, {.HasGPSData = true, .GPSSeriesIndex = {17, 16, 18, 18}})));
  // Track: longitude, altitude, latitude; coloured by the speed.
  RegisterDriver(Importing(DriverOf<TQXWSTech_DataVario>({107, 108, 132}, "TQXWSTech_DataVario", {},
                                                         {.HasGPSData = true,
                                                          .GPSSeriesIndex = {7, 8, 9, 10},
                                                          .TrackPoint = {.X = 8, .Y = 10, .Z = 9, .Colour = 11}})));
  // V1 and V2 share the protocol class, told apart by its last argument, and also the window
  // class, which gets the device type instead.
  RegisterDriver(DriverOf<TQXDPR_V1>(
      {47, 48}, "TQXDPR_V1",
      {.ClassName = "TForm_DPR_V1_Toolbox",
       .Caption = "DPR V1 Toolbox",
       .Timers = {"TimeoutTimer"},
       .RedrawOrder = 5,
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXDPRProtocol>(s, 1); }},
      {.ReadOut = true}));
  // Takes the three codes 49 to 51; a code must stay with one of the two versions, because it also
  // decides between protocol argument 1 and 2.
  RegisterDriver(DriverOf<TQXDPR_V2>(
      {49, 50, 51}, "TQXDPR_V2",
      {.ClassName = "TForm_DPR_V2_Toolbox",
       .Caption = "DPR V2 Toolbox",
       .Timers = {"TimeoutTimer"},
       .RedrawOrder = 5,  // the V1's place: only one of them exists at a time
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXDPRProtocol>(s, 2); }},
      {.ReadOut = true}));
  RegisterDriver(DriverOf<TQXPicolario>(
      {19}, "TQXPicolario",
      {.ClassName = "TForm_Picolario_Toolbox",
       .Caption = "Picolario Toolbox",
       .Timers = {"TimeOutPicolario"},
       .RedrawOrder = 7,
       .WritesNewDataSets = true,
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXPicolarioProtocol>(s); }},
      {.ReadOut = true}));
  // RedrawOrder does not follow the order of these calls: this last one has 1, UniLog 2, LipoWatch
  // 3, the DPRs 5 and Picolario 7. A new toolbox must be given its place by hand.
  RegisterDriver(DriverOf<TQXUniTestII>(
      {11}, "TQXUniTestII",
      {.ClassName = "TForm_UniTest2_Toolbox",
       .Caption = "UniTest2 Toolbox",
       .Timers = {"UT2AnswerTimer"},
       .RedrawOrder = 1,
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXUniTest2Protocol>(s); }},
      {.ReadOut = true}));
}
