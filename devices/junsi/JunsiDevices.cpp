/*
 * Registers the Junsi device classes as drivers, each with its list of numbers and its class name.
 */
#include "JunsiDevices.h"

#include "DeviceUtils.h"
#include "Junsi_CellLog_8S.h"
#include "Junsi_PowerLog_6S.h"
#include "Junsi_iCharger_DUO.h"
#include "iChargerB.h"

void RegisterJunsiDevices() {
  // The devices that send their stored data as a bulk transfer.
  const TQXDriverConstants bulk{.ReadOut = true};
  // The three DUO drivers are also wrapped in Importing; the drivers after them are registered
  // without it.
  RegisterDriver(Importing(DriverOf<TQXJunsi_iCharger_4010DUO>({177}, "TQXJunsi_iCharger_4010DUO", {}, bulk)));
  RegisterDriver(Importing(DriverOf<TQXJunsi_iCharger_406DUO>({178, 180}, "TQXJunsi_iCharger_406DUO", {}, bulk)));
  RegisterDriver(Importing(DriverOf<TQXJunsi_iCharger_308DUO>({179}, "TQXJunsi_iCharger_308DUO", {}, bulk)));
  RegisterDriver(DriverOf<TQXJunsi_PowerLog_6S>({147}, "TQXJunsi_PowerLog_6S", {}, bulk));
  RegisterDriver(DriverOf<TQXJunsi_CellLog_8S>({100}, "TQXJunsi_CellLog_8S", {}, bulk));
  // Unlike its neighbours this driver is registered without the bulk constants, so ReadOut is not
  // switched on for it here.
  RegisterDriver(DriverOf<TQXiCharger106bPlus>({89, 154}, "TQXiCharger106bPlus"));
  RegisterDriver(DriverOf<TQXiCharger1010bPlus>({90, 140, 155}, "TQXiCharger1010bPlus", {}, bulk));
  RegisterDriver(DriverOf<TQXiCharger206b>({115, 146}, "TQXiCharger206b", {}, bulk));
  RegisterDriver(DriverOf<TQXiCharger208b>({99}, "TQXiCharger208b", {}, bulk));
}
