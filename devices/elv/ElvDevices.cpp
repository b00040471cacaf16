#include "ElvDevices.h"

#include "ALC7000.h"
#include "ALC7000Link.h"
#include "ALC8500.h"
#include "ALC8500_Protocol.h"
#include "ALM.h"
#include "ALM_Protocol.h"
#include "DPSNetzteil.h"
#include "DPS_Protocol.h"
#include "DeviceUtils.h"
#include "DriverDescriptor.h"
#include "HET20.h"

#include <memory>

void RegisterElvDevices() {
  TQXDriverDescriptor alc8500 = DriverOf<TQXELV_ALC8500>({45}, "TQXELV_ALC8500");
  alc8500.ToolboxClassName = "TForm_ELV_ALC8500_Toolbox";
  alc8500.CreateToolboxProtocol = [] { return std::make_unique<TQXALC8500Protocol>(); };
  RegisterDriver(alc8500);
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
