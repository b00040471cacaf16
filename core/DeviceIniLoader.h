#pragma once
// Reads a device INI file (Telemask definitions included) into a device and its port settings.
#include "DevicePortSettings.h"
#include "DeviceRoot.h"
#include "IniFile.h"

#include <cstdint>
#include <string>

// A device that takes the CSV-import key of the device INI (element count of channel 1).
class ICsvImportIniTarget {
 public:
  virtual ~ICsvImportIniTarget() = default;
  virtual void SetCsvWerteAnzahl(uint8_t werteAnzahl) = 0;
};

// Section name of a channel's display settings (channel index 0..9 -> "... Kanal 01".."... Kanal 10").
std::string ChannelSectionName(int channelIndex);

// The names a device file gives its values, time base and shared axes stay as the file has them
// wherever they are stored (data sets, chart templates); shown and exported they pass the
// dictionary under this context. The build's translation step gathers them from the shipped
// device files.
inline constexpr const char* kDeviceFileContext = "DeviceFile";
// A stored name as shown in the active language: the whole name, else the name before " [unit]"
// or before " - " (a curve taken from another data set); a name the dictionary lacks (one the
// user made) stays as it is.
std::string DeviceFileText(const std::string& stored);

// Path of a device's INI file: <geraeteDir>/<device name>.ini, where "\" in the name separates
// folders ("Telemask\name"). Each part is looked up without regard to case when the exact name does
// not exist. A name that is empty, absolute or climbs out of the folder ("..") gives an empty path.
std::string GeraeteIniPath(const std::string& geraeteDir, const std::string& deviceName);

// A device name that may become a file name: a plain name, or one inside the "Telemask\" or
// "CSV Import\" folder (prefix compared without regard to case). Plain: not empty, not "." or
// "..", no separators, drive colons or control characters.
bool IsSafeDeviceName(const std::string& name);

// Loads the INI file at iniPath into the device: all settings of the file, the whole file as
// DeviceIni and the path as IniFileName; the port settings go into *portOut when given. A missing or
// unreadable file is reported in a message box and the log, leaves the device and *portOut unchanged
// and gives false. So is a Telemask definition with a number key whose text is no number
// (FindTelemaskNumberFault); the Telemask device is then marked DefinitionRefused and takes no
// telegram until a definition file loads.
bool LoadGeraeteIni(TQXDevice& device, const std::string& iniPath, TDevicePortSettings* portOut = nullptr);

// Applies the general keys of an INI image to the device and to the port settings. A Telemask
// definition with a number key that is no number is refused: the reason goes to the log, nothing
// changes, and the result is false.
bool LoadGeraeteMemIni(TQXDevice& device, const TMemIniFile& ini, TDevicePortSettings& port);

// Applies the Telemask keys (Telemask devices) or the CSV-import key (CSV-import device); refuses a
// Telemask definition as LoadGeraeteMemIni does (false, nothing changed).
bool LoadGeraeteMemIniExtraWerte(TQXDevice& device, const TMemIniFile& ini);

// Float key of a device INI: "," read as ".", missing, empty or blank text gives the default, anything
// else the tolerant number conversion.
// What a fixed-length record holds beyond ClusterSize ("ClusterErweiterung" of the port section).
int32_t DeviceIniClusterExtension(const TMemIniFile& ini);

double ReadIniFloatTolerant(const TMemIniFile& ini, const std::string& section, const std::string& key, double def);

// A number key of a Telemask definition whose text is no number.
struct TIniNumberFault {
  std::string Section;
  std::string Key;
  std::string Value;
};

// The first of the float keys that the Telemask reader takes (TimeScale in "Gerät"; OffsetWert<n>,
// OffsetSumme<n> and Faktor<n> of each value of each channel in use) whose text is no number.
bool FindTelemaskNumberFault(const TMemIniFile& ini, TIniNumberFault& fault);

// The message that refuses a definition for the fault, in the active language.
std::string TelemaskNumberFaultText(const TIniNumberFault& fault);
