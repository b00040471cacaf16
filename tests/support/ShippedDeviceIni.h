#pragma once
// The shipped device file of a type code: data/Geraete/<name>.ini, or the copy the build made
// under that name (device files kept in the tree under their code).
#include "DeviceUtils.h"

#include <filesystem>
#include <string>

inline std::string ShippedDeviceIni(uint8_t type) {
  const std::string name = DeviceTypeToName(type) + ".ini";
  const std::string tree = std::string(QX_SOURCE_DIR) + "/data/Geraete/" + name;
  if (std::filesystem::exists(tree)) return tree;
  return std::string(QX_BINARY_DIR) + "/app/Geraete/" + name;
}
