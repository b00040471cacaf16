#pragma once
// Device type codes, display names, the factory of the current device and the forwarders.
#include "DeviceRoot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr uint8_t kMaxDeviceType = 180;
constexpr uint8_t kTypeTelemask = 54;
constexpr uint8_t kTypeCsvImport = 145;
constexpr uint8_t kTypeTestCharger = 31;

std::string DeviceTypeToName(uint8_t deviceType);
uint8_t DeviceNameToType(const std::string& name);
std::string TextBeforeSemicolon(const std::string& text);
// Name of the driver class that serves a code ("TQXDevice" where none does).
std::string DeviceClassNameOf(uint8_t deviceType);

// The part of a device toolbox without windows (commands, answers, options kept in data sets).
class IToolboxProtocol {
 public:
  virtual ~IToolboxProtocol() = default;
  // Its window is released (the device is left, a recording of another device is loaded, the
  // program ends): stops everything it runs for the device (polling, time-outs, scripts, a
  // read-out with its end step). Never run when the user only hides the window.
  virtual void Release() {}
  // The port was closed (by the user, or its device went away): what waits for an answer through
  // it ends now, and no time-out speaks for it later, also not after the port was opened again.
  virtual void PortClosed() {}
  // It transfers stored data into the recording (a memory read-out, from its start to its end):
  // the file commands that would empty or replace the channel wait for it. A session that holds
  // the display but transfers nothing (the logger's own recording started) does not count.
  virtual bool TransferRunning() const { return false; }
};

using DeviceCreator = std::function<std::unique_ptr<TQXDevice>()>;
class IQXReceiveContext;
class TQXSession;
// A toolbox's protocol object for the session whose device it works for.
using ToolboxProtocolCreator = std::function<std::unique_ptr<IToolboxProtocol>(IQXReceiveContext& session)>;

// A driver's toolbox window as the main window creates, shows and closes it.
struct TQXToolboxDescriptor {
  std::string ClassName;              // window class ("TForm_UniLog_Toolbox"); empty: no window
  std::string Caption;                // window caption
  std::vector<std::string> Timers;    // the window's timers stopped before it is closed
  bool StopLiveabfrage = false;       // its live polling stops first
  int WaitAfterStopMs = 0;            // responsive wait after stopping
  bool CloseWithoutPosition = false;  // released without its close routine (no position kept)
  bool Showable = true;               // "Geräte Toolbox..." shows it
  bool KeptOnClose = false;           // the window stays when its device is left
  std::string LogName;                // name in the Show and Close lines; empty: the class less "TForm_"/"T"
  std::string ShowSuffix = " Show";
  std::string CloseSuffix = ": Close";
  int RedrawOrder = 0;                // > 0: reads back from the data set after every redraw, in this order
  bool WritesNewDataSets = false;     // writes its settings into every data set the recording opens
  ToolboxProtocolCreator CreateProtocol;  // its protocol object, if any
};

// The name of the toolbox in the Show and Close log lines.
std::string ToolboxLogName(const TQXToolboxDescriptor& toolbox);

// Everything the program needs to know of one driver. Each driver family registers its
// descriptors with one explicit call at start-up (RegisterReportingDevices, ...).
struct TQXDriverDescriptor {
  std::vector<uint8_t> Codes;       // type codes the driver serves
  std::string ClassName;            // "TQXPowerCube"
  DeviceCreator Create;             // a new driver object
  TQXToolboxDescriptor Toolbox;     // its toolbox window; no class name without one
  TQXDriverConstants Constants;     // what the driver answers alike for every device it serves
};

// The descriptor of a driver class, with its toolbox window and its constants where it has them.
// A toolbox window implies the toolbox command.
template <class T>
TQXDriverDescriptor DriverOf(std::vector<uint8_t> codes, const char* className, TQXToolboxDescriptor toolbox = {},
                             TQXDriverConstants constants = {}) {
  TQXDriverDescriptor d;
  d.Codes = std::move(codes);
  d.ClassName = className;
  d.Create = [] { return std::make_unique<T>(); };
  d.Toolbox = std::move(toolbox);
  d.Constants = std::move(constants);
  if (!d.Toolbox.ClassName.empty()) d.Constants.HasToolbox = true;
  return d;
}

// The same descriptor for a driver that reads files of the device.
inline TQXDriverDescriptor Importing(TQXDriverDescriptor d) {
  d.Constants.CanImportGeraetedaten = true;
  return d;
}

// Registers (or replaces) the driver of every code of the descriptor.
void RegisterDriver(const TQXDriverDescriptor& descriptor);
// The descriptor of the driver serving a code; null for a code without a driver.
const TQXDriverDescriptor* DriverDescriptor(uint8_t deviceType);
// The toolbox window of a type code's driver; null without a driver or a window.
const TQXToolboxDescriptor* ToolboxDescriptor(uint8_t deviceType);
// The toolbox window a registered driver names by that class; null when none does.
const TQXToolboxDescriptor* ToolboxDescriptorOfClass(const std::string& className);
// Every registered driver once.
std::vector<const TQXDriverDescriptor*> RegisteredDrivers();
// Short form for a driver known only by its creator and constants (tests, fakes).
void RegisterDeviceClass(uint8_t deviceType, DeviceCreator creator, TQXDriverConstants constants = {});
bool IsDeviceClassRegistered(uint8_t deviceType);
// Registers the drivers that live in core (Telemask family, CSV import). Safe to call repeatedly.
void RegisterCoreDevices();

// A new device object of a type code (a plain TQXDevice without a driver or when the driver fails
// to start), named as the session names its current device.
std::unique_ptr<TQXDevice> NewDeviceObject(uint8_t deviceType, const std::string& name);

// A device whose validity depends on how the telegram arrived (3 = imported line).
class IModeValidatingDevice {
 public:
  virtual ~IModeValidatingDevice() = default;
  virtual bool DatenGueltigMode(const Bytes& telegram, int mode) = 0;
};

// The process-wide live display models of the main window.
LiveDisplays& MainLiveDisplays();

// Forwarders to a session's current device. Without a device the session gets a plain one (the
// base answers).
int32_t Device_DatenelementeAnzahl(TQXSession& session, int32_t channel);
int32_t Device_GetClusterSize(TQXSession& session);
void Device_DataLabels(TQXSession& session, TQXDataInfo& info, const Bytes& telegram, uint8_t flag);
void Device_KonvertierenGeratedaten(TQXSession& session, bool updateLive, bool replay, const Bytes& telegram,
                                    int32_t recordIndex, uint32_t counter, TQXValues& values);
void Device_KonvertierenNoGraphicDaten(TQXSession& session, const Bytes& telegram, int32_t counter);
bool Device_DatenGueltig(TQXSession& session, const Bytes& telegram, int mode);
bool Device_DatensatzAenderung(TQXSession& session, const Bytes& telegram, bool first);
void Device_DatensatzName(TQXSession& session, const Bytes& telegram, std::string& name);
uint8_t Device_GetDatenKanal(TQXSession& session, const Bytes& telegram);
bool Device_IsLogData(TQXSession& session, const Bytes& telegram);
bool Device_IsGraphicData(TQXSession& session, const Bytes& telegram);

