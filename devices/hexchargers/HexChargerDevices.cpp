/*
 * Ties the hex-telegram charger drivers to the numbers they serve: one call runs through the list
 * and hands RegisterDriver a descriptor that DriverOf builds from the driver class, its numbers
 * and its name. The two Ultra Duo Plus drivers also pass the same toolbox descriptor; the others
 * pass none.
 */
#include "HexChargerDevices.h"

#include "DeviceUtils.h"
#include "GraupnerUltraDuoP40.h"
#include "GraupnerUltraDuoP50.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "GraupnerUltraTrio.h"
#include "GraupnerUltramat.h"
#include "Hyperion_Lader.h"
#include "Hyperion_Lader_6S.h"
#include "LogicRC_L702B_Pro.h"
#include "PowerPeakIV.h"
#include "PowerPeak_B6EQ.h"

// The Ultra Duo Plus drivers share one toolbox window; its link lives for the program's run, and
// releasing the window ends the link's running operation.
namespace {
// ClassName is the string that RegisterHexChargerWindows registers its window under, so the two
// must change together. CreateProtocol ignores the context it is given and makes a new link on
// each call.
TQXToolboxDescriptor UdpToolbox() {
  return {.ClassName = "TForm_UDP_Toolbox", .Caption = "Graupner Ultra Duo Plus Toolbox",
          .LogName = "Form_UDP_Toolbox", .ShowSuffix = " geöffnet", .CloseSuffix = " Close",
          .CreateProtocol = [](IQXReceiveContext&) { return std::make_unique<TQXUdpWindowLink>(); }};
}
}  // namespace

// No number stands in two of these lists; keep it so when adding one, so that a number names a
// single driver.
void RegisterHexChargerDevices() {
  RegisterDriver(DriverOf<TQXGraupnerUltraDuoP50>({63, 144}, "TQXGraupnerUltraDuoP50", UdpToolbox()));
  RegisterDriver(DriverOf<TQXGraupnerUltraDuoP40>({92, 143}, "TQXGraupnerUltraDuoP40", UdpToolbox()));
  RegisterDriver(DriverOf<TQXHyperion_Lader_12S>({76, 77, 123}, "TQXHyperion_Lader_12S"));
  RegisterDriver(DriverOf<TQXHyperion_Lader_14S>({97, 122, 166, 167}, "TQXHyperion_Lader_14S"));
  RegisterDriver(DriverOf<TQXHyperion_Lader_28S>({168}, "TQXHyperion_Lader_28S"));
  RegisterDriver(DriverOf<TQXGraupnerUltraTrioP14>({116}, "TQXGraupnerUltraTrioP14"));
  RegisterDriver(DriverOf<TQXGraupnerUltraTrioP16>({164}, "TQXGraupnerUltraTrioP16"));
  RegisterDriver(DriverOf<TQXLogicRCL702Pro>({130, 136, 159, 172}, "TQXLogicRCL702Pro"));
  RegisterDriver(DriverOf<TQXPowerPeakIV>({106}, "TQXPowerPeakIV"));
  RegisterDriver(
      DriverOf<TQXHyperion_Lader_6S>({59, 73, 74, 75, 79, 137, 161, 162, 163}, "TQXHyperion_Lader_6S"));
  RegisterDriver(DriverOf<TQXGraupnerUltramat16>({62, 128, 149}, "TQXGraupnerUltramat16"));
  RegisterDriver(DriverOf<TQXGraupnerUltramat18>({129}, "TQXGraupnerUltramat18"));
  RegisterDriver(DriverOf<TQXPowerPeak_B6EQ>({131}, "TQXPowerPeak_B6EQ"));
}
