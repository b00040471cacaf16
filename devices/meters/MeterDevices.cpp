#include "MeterDevices.h"

#include "DriverDescriptor.h"

void RegisterMeterDevices() {}
