#include "ElvDevices.h"

#include "ALM.h"
#include "ALM_Protocol.h"
#include "DPSNetzteil.h"
#include "DPS_Protocol.h"
#include "DeviceUtils.h"
#include "DriverDescriptor.h"

#include <memory>

void RegisterElvDevices() {
  {
    TQXDriverDescriptor d = DriverOf<TQXDPSNetzteil>({80, 81, 82}, "TQXDPSNetzteil");
    d.ToolboxClassName = "TForm_DPS_Netzteile";
    d.CreateToolboxProtocol = [] { return std::make_unique<TQXDpsProtocol>(); };
    RegisterDriver(d);
  }
  {
    TQXDriverDescriptor d = DriverOf<TQXELV_ALMXXXX>({85, 86, 87}, "TQXELV_ALMXXXX");
    d.ToolboxClassName = "TForm_ELV_ALM_Toolbox";
    d.CreateToolboxProtocol = [] { return std::make_unique<TQXAlmProtocol>(); };
    RegisterDriver(d);
  }
}
