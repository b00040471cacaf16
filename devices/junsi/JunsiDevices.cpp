#include "JunsiDevices.h"

#include "DriverDescriptor.h"
#include "Junsi_CellLog_8S.h"
#include "Junsi_PowerLog_6S.h"
#include "Junsi_iCharger_DUO.h"

void RegisterJunsiDevices() {
  auto importing = [](TQXDriverDescriptor d) {
    d.CanImport = true;
    return d;
  };
  RegisterDriver(importing(DriverOf<TQXJunsi_iCharger_4010DUO>({177}, "TQXJunsi_iCharger_4010DUO")));
  RegisterDriver(importing(DriverOf<TQXJunsi_iCharger_406DUO>({178, 180}, "TQXJunsi_iCharger_406DUO")));
  RegisterDriver(importing(DriverOf<TQXJunsi_iCharger_308DUO>({179}, "TQXJunsi_iCharger_308DUO")));
  RegisterDriver(DriverOf<TQXJunsi_PowerLog_6S>({147}, "TQXJunsi_PowerLog_6S"));
  RegisterDriver(DriverOf<TQXJunsi_CellLog_8S>({100}, "TQXJunsi_CellLog_8S"));
}
