#include "HexChargerDevices.h"

#include "DriverDescriptor.h"
#include "GraupnerUltraDuoP50.h"
#include "Hyperion_Lader.h"

void RegisterHexChargerDevices() {
  RegisterDriver(DriverOf<TQXGraupnerUltraDuoP50>({63, 144}, "TQXGraupnerUltraDuoP50"));
  RegisterDriver(DriverOf<TQXHyperion_Lader_12S>({76, 77, 123}, "TQXHyperion_Lader_12S"));
  RegisterDriver(DriverOf<TQXHyperion_Lader_14S>({97, 122, 166, 167}, "TQXHyperion_Lader_14S"));
}
