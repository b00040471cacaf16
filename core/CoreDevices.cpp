#include "CsvImport.h"
#include "DeviceUtils.h"
#include "Telemask.h"

// Drivers that live in core register here; driver families of devices/ have their own calls.
void RegisterCoreDevices() {
  RegisterDriver(Importing(DriverOf<TQXTelemask>({kTypeTelemask}, "TQXTelemask")));
  RegisterDriver(DriverOf<TQXCSV_Import>({kTypeCsvImport}, "TQXCSV_Import"));
  // A Telemask device under its own name.
  RegisterDriver(Importing(DriverOf<TQXFLIGHTCOMMAND_GSU>({173}, "TQXFLIGHTCOMMAND_GSU")));
}
