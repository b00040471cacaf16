#include "ElvDevices.h"

#include "ALC8500.h"
#include "ALC8500_Protocol.h"
#include "DeviceUtils.h"
#include "DriverDescriptor.h"

#include <memory>

void RegisterElvDevices() {
  TQXDriverDescriptor alc8500 = DriverOf<TQXELV_ALC8500>({45}, "TQXELV_ALC8500");
  alc8500.ToolboxClassName = "TForm_ELV_ALC8500_Toolbox";
  alc8500.CreateToolboxProtocol = [] { return std::make_unique<TQXALC8500Protocol>(); };
  RegisterDriver(alc8500);
}
