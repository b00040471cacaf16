#include "HidLoggerDevices.h"

#include "DeviceUtils.h"
#include "ELV_WTDL1.h"

#include <memory>

void RegisterHidLoggerDevices() {
  TQXDriverDescriptor wtdl1;
  wtdl1.Codes = {113, 176};
  wtdl1.ClassName = "TQXELV_WTDL1";
  wtdl1.Create = [] { return std::make_unique<TQXELV_WTDL1>(); };
  wtdl1.ToolboxClassName = "TForm_ELV_WTDL1_Toolbox";
  wtdl1.CreateToolboxProtocol = [] { return std::make_unique<TQXWTDL1Toolbox>(); };
  RegisterDriver(wtdl1);
}
