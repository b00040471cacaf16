#include "ElvDevices.h"

#include "ALC7000.h"
#include "ALC7000Link.h"
#include "DeviceUtils.h"
#include "DriverDescriptor.h"
#include "HET20.h"

#include <memory>

void RegisterElvDevices() {
  {
    TQXDriverDescriptor het20 = DriverOf<TQXELV_HET20>({30}, "TQXELV_HET20");
    het20.ToolboxClassName = "TForm_ELV_HET20_Toolbox";
    RegisterDriver(het20);
  }
  {
    TQXDriverDescriptor alc7000 = DriverOf<TQXELV_ALC7000>({88}, "TQXELV_ALC7000");
    alc7000.ToolboxClassName = "TForm_ELV_ALC7000_Toolbox";
    alc7000.CreateToolboxProtocol = [] { return std::make_unique<TQXALC7000Link>(); };
    RegisterDriver(alc7000);
  }
}
