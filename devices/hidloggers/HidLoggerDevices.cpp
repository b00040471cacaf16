/*
 * Ties each logger's device numbers to its driver class, its toolbox window's name and a factory
 * that makes the toolbox protocol for a session. All three are registered as read-out devices.
 */
#include "HidLoggerDevices.h"

#include "DeviceUtils.h"
#include "ELV_GLOG1.h"
#include "ELV_GLOG1_Protocol.h"
#include "ELV_WTDL1.h"
#include "ELV_WTDL1_Protocol.h"
#include "IISI_Cockpit.h"
#include "IISI_Cockpit_Protocol.h"
#include "ReceiveContext.h"

#include <memory>

void RegisterHidLoggerDevices() {
  // Both device numbers share one driver and one toolbox. ClassName must equal the name under
  // which RegisterHidLoggerWindows registers the window.
  RegisterDriver(DriverOf<TQXELV_WTDL1>(
      {113, 176}, "TQXELV_WTDL1",
      {.ClassName = "TForm_ELV_WTDL1_Toolbox", .Caption = "WTDL1 Toolbox", .CreateProtocol = [](IQXReceiveContext& s) {
         return std::make_unique<TQXWTDL1Toolbox>(s);
       }},
      {.ReadOut = true}));
  RegisterDriver(DriverOf<TQXELV_GLOG1>(
      {152}, "TQXELV_GLOG1",
      {.ClassName = "TForm_ELV_GLOG1_Toolbox", .Caption = "GLOG1 Toolbox", .CreateProtocol = [](IQXReceiveContext& s) {
         return std::make_unique<TQXGLOG1Toolbox>(s);
       }},
      {.ReadOut = true}));
  // IISI_Cockpit.cpp looks its toolbox up by this same number, 153.
  RegisterDriver(DriverOf<TQXIISI_Cockpit>(
      {153}, "TQXIISI_Cockpit",
      {.ClassName = "TForm_IISI_Cockpit_Toolbox",
       .Caption = "IISI Cockpit Toolbox",
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXIISICockpitToolbox>(s); }},
      {.ReadOut = true}));
}
