#include "ElvDevices.h"

#include "DeviceUtils.h"

#include <memory>

void RegisterElvDevices() {
}
