// The descriptors the driver families register: every code creates its driver under the class
// name of the descriptor and the import capability agrees with the driver.
#include "AllDevices.h"
#include "DeviceUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(DriverRegistry, EveryRegisteredCodeCreatesItsDriver) {
  RegisterAllDevices();
  int drivers = 0;
  for (int code = 1; code <= kMaxDeviceType; ++code) {
    const TQXDriverDescriptor* d = DriverDescriptor(static_cast<uint8_t>(code));
    if (!d) continue;
    ++drivers;
    EXPECT_FALSE(d->ClassName.empty()) << code;
    EXPECT_NE(std::find(d->Codes.begin(), d->Codes.end(), code), d->Codes.end()) << code;
    CreateDeviceObject(static_cast<uint8_t>(code), DeviceTypeToName(static_cast<uint8_t>(code)));
    TQXDevice* dev = CurrentDevice();
    EXPECT_EQ(dev->ClassName(), d->ClassName) << code;
    EXPECT_EQ(dev->CanImportGeraetedaten(), d->CanImport) << code;
  }
  EXPECT_GT(drivers, 0);
  FreeCurrentDevice();
}

// A driver that names a toolbox window offers the toolbox command.
TEST(DriverRegistry, ADriverWithAToolboxWindowOffersTheCommand) {
  RegisterAllDevices();
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (d->Toolbox.ClassName.empty()) continue;
    CreateDeviceObject(d->Codes.front(), DeviceTypeToName(d->Codes.front()));
    EXPECT_TRUE(CurrentDevice()->HasToolbox()) << d->ClassName;
  }
  FreeCurrentDevice();
}
