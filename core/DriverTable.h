#pragma once
// The table of registered drivers as it stands, and one put back in its place (a test run starts
// every test on the table it began with, whatever an earlier test registered).
#include "DeviceUtils.h"

#include <cstdint>
#include <map>
#include <memory>

using TDriverTable = std::map<uint8_t, std::shared_ptr<const TQXDriverDescriptor>>;
TDriverTable DriverTable();
void SetDriverTable(TDriverTable table);
