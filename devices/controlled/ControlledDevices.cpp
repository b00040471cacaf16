#include "ControlledDevices.h"

#include "DriverDescriptor.h"

void RegisterControlledDevices() {}
