#pragma once
// The shipped device file of a type code: data/Geraete/<name>.ini, or the copy the build made
// under that name (device files kept in the tree under their code).
#include "DeviceUtils.h"
#include "Registry.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// `device`: the name in the device list (the file's name without ".ini").
inline std::string ShippedDeviceIni(const std::string& device) {
  const std::string name = device + ".ini";
  const std::string tree = std::string(QX_SOURCE_DIR) + "/data/Geraete/" + name;
  if (std::filesystem::exists(tree)) return tree;
  return std::string(QX_BINARY_DIR) + "/app/Geraete/" + name;
}

inline std::string ShippedDeviceIni(uint8_t type) { return ShippedDeviceIni(DeviceTypeToName(type)); }

// The registered drivers with a toolbox window whose device file ships, one per window class (a
// window added later is among them).
inline std::vector<const TQXDriverDescriptor*> ShippedToolboxDrivers() {
  std::vector<const TQXDriverDescriptor*> out;
  std::set<std::string> seen;
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (d->Toolbox.ClassName.empty() || d->Codes.empty() || !seen.insert(d->Toolbox.ClassName).second) continue;
    if (std::filesystem::exists(ShippedDeviceIni(d->Codes.front()))) out.push_back(d);
  }
  return out;
}

// Every registered model with a toolbox window whose device file ships (each model of a family:
// the Ultra Duo Plus 40, 45, 50 and 60, the C3 and the C4, ...), by type code.
inline std::vector<uint8_t> ShippedToolboxModels() {
  std::vector<uint8_t> out;
  std::set<uint8_t> seen;
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (d->Toolbox.ClassName.empty()) continue;
    for (const uint8_t code : d->Codes)
      if (std::filesystem::exists(ShippedDeviceIni(code)) && seen.insert(code).second) out.push_back(code);
  }
  return out;
}
