/*
 * Reads and writes single numbers of a device's INI settings, which exist as an image in memory
 * and as a file. A read falls back to the image also when the file is there but fails to load; a
 * write changes the image first, then the file.
 */
#include "DeviceIniValue.h"

#include "DeviceRoot.h"
#include "IniFile.h"
#include "Log.h"

#include <cmath>
#include <filesystem>

namespace {

bool FileThere(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

double ReadDeviceIniFloat(const TQXDevice& device, const std::string& section, const std::string& key, double def) {
  if (FileThere(device.IniFileName)) {
    TMemIniFile file;
    if (file.LoadFromFile(device.IniFileName)) return file.ReadFloat(section, key, def);
  }
  return device.DeviceIni.ReadFloat(section, key, def);
}

bool WriteDeviceIniFloat(TQXDevice& device, const std::string& section, const std::string& key, double value) {
  device.DeviceIni.WriteFloat(section, key, value);
  if (device.IniFileName.empty()) return false;
  // Taken before the load and held until the return, so that load, change and save happen under
  // one lock.
  TFileUpdateLock lock(device.IniFileName);  // another program's keys stay
  TMemIniFile file;
  if (!FileThere(device.IniFileName)) {
    file.SetText(device.DeviceIni.GetText());  // a file that went missing gets the whole image
  } else if (!file.LoadFromFile(device.IniFileName)) {
    SiDevice->LogError("Geräte-INI nicht lesbar: " + device.IniFileName);
    return false;
  }
  file.WriteFloat(section, key, value);
  if (file.SaveToFile(device.IniFileName)) return true;
  SiDevice->LogError("Geräte-INI nicht geschrieben: " + device.IniFileName);
  return false;
}

double ReadDeviceIniFactor(const TQXDevice& device, const std::string& section, const std::string& key, double def,
                           double lo, double hi) {
  const double v = ReadDeviceIniFloat(device, section, key, def);
  // Tested first because NaN fails both comparisons below and would come back unclamped. The def
  // returned here is not clamped, whereas a def that stands in for a missing key is.
  if (!std::isfinite(v)) return def;
  return v < lo ? lo : v > hi ? hi : v;
}
