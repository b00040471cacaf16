/*
 * Enters the ELV drivers in the device registry, each with its type codes, class name and toolbox
 * description.
 */
#include "ElvDevices.h"

#include "ALC7000.h"
#include "ALC7000_Protocol.h"
#include "ALC8500.h"
#include "ALC8500_Protocol.h"
#include "ALM.h"
#include "ALM_Protocol.h"
#include "DPSNetzteil.h"
#include "DPS_Protocol.h"
#include "DeviceUtils.h"
#include "HET20.h"
#include "ReceiveContext.h"

#include <memory>

// Each CreateProtocol makes a fresh object owned by the caller.
void RegisterElvDevices() {
  RegisterDriver(DriverOf<TQXELV_ALC8500>(
      {45}, "TQXELV_ALC8500",
      {.ClassName = "TForm_ELV_ALC8500_Toolbox",
       .Caption = "ELV ALC 8500 Toolbox",
       .Timers = {"ALC8500_TimeOut", "ALC8500_DatenHolen"},
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXALC8500Protocol>(s); }},
      {.ReadOut = true}));
  // DpsModel picks its limits by these same three codes, so a new code needs a row there too;
  // otherwise it gets the DPS-2010's limits.
  RegisterDriver(DriverOf<TQXDPSNetzteil>(
      {80, 81, 82}, "TQXDPSNetzteil",
      {.ClassName = "TForm_DPS_Netzteile",
       .Caption = "DPS Netzteil Toolbox",
       .Timers = {"FilterTimer"},
       .WaitAfterStopMs = 250,
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXDpsProtocol>(s); }}));
  // One driver and one protocol class serve all three codes.
  RegisterDriver(DriverOf<TQXELV_ALMXXXX>(
      {85, 86, 87}, "TQXELV_ALMXXXX",
      {.ClassName = "TForm_ELV_ALM_Toolbox", .Caption = "ALM Toolbox", .CreateProtocol = [](IQXReceiveContext& s) {
         return std::make_unique<TQXAlmProtocol>(s);
       }}));
  // Registered without a CreateProtocol, unlike the other entries.
  RegisterDriver(DriverOf<TQXELV_HET20>({30}, "TQXELV_HET20",
                                        {.ClassName = "TForm_ELV_HET20_Toolbox", .Caption = "ELV HET 20 Toolbox"}));
  // The session goes unused here: the link object is built without it.
  RegisterDriver(DriverOf<TQXELV_ALC7000>(
      {88}, "TQXELV_ALC7000",
      {.ClassName = "TForm_ELV_ALC7000_Toolbox",
       .Caption = "ELV ALC 7000 Toolbox",
       .CreateProtocol = [](IQXReceiveContext&) { return std::make_unique<TQXALC7000Link>(); }}));
}
