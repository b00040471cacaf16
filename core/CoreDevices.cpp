#include "CsvImport.h"
#include "DeviceUtils.h"
#include "Telemask.h"

// Drivers that live in core register here; driver families of devices/ have their own calls.
void RegisterCoreDevices() {
  RegisterDeviceClass(kTypeTelemask, [] { return std::make_unique<TQXTelemask>(); });
  RegisterDeviceClass(kTypeCsvImport, [] { return std::make_unique<TQXCSV_Import>(); });
  RegisterDeviceClass(173, [] { return std::make_unique<TQXFLIGHTCOMMAND_GSU>(); });
}
