#include "HidLoggerDevices.h"

#include "DeviceUtils.h"
#include "ELV_GLOG1.h"
#include "ELV_WTDL1.h"
#include "IISI_Cockpit.h"

#include <memory>

void RegisterHidLoggerDevices() {
  TQXDriverDescriptor wtdl1;
  wtdl1.Codes = {113, 176};
  wtdl1.ClassName = "TQXELV_WTDL1";
  wtdl1.Create = [] { return std::make_unique<TQXELV_WTDL1>(); };
  wtdl1.ToolboxClassName = "TForm_ELV_WTDL1_Toolbox";
  wtdl1.CreateToolboxProtocol = [] { return std::make_unique<TQXWTDL1Toolbox>(); };
  RegisterDriver(wtdl1);

  TQXDriverDescriptor glog1;
  glog1.Codes = {152};
  glog1.ClassName = "TQXELV_GLOG1";
  glog1.Create = [] { return std::make_unique<TQXELV_GLOG1>(); };
  glog1.ToolboxClassName = "TForm_ELV_GLOG1_Toolbox";
  glog1.CreateToolboxProtocol = [] { return std::make_unique<TQXGLOG1Toolbox>(); };
  RegisterDriver(glog1);

  TQXDriverDescriptor iisi;
  iisi.Codes = {153};
  iisi.ClassName = "TQXIISI_Cockpit";
  iisi.Create = [] { return std::make_unique<TQXIISI_Cockpit>(); };
  iisi.ToolboxClassName = "TForm_IISI_Cockpit_Toolbox";
  iisi.CreateToolboxProtocol = [] { return std::make_unique<TQXIISICockpitToolbox>(); };
  RegisterDriver(iisi);
}
