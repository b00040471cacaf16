#pragma once
// The descriptor of a driver class that has no toolbox window and imports nothing.
#include "DeviceUtils.h"

#include <memory>
#include <vector>

template <class T>
TQXDriverDescriptor DriverOf(std::vector<uint8_t> codes, const char* className) {
  TQXDriverDescriptor d;
  d.Codes = std::move(codes);
  d.ClassName = className;
  d.Create = [] { return std::make_unique<T>(); };
  return d;
}
