#include "DeviceUtils.h"

// Drivers that live in core register here; driver families of devices/ have their own calls.
void RegisterCoreDevices() {}
