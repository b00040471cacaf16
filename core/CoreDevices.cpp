#include "CsvImport.h"
#include "DeviceUtils.h"
#include "Telemask.h"

// Drivers that live in core register here; driver families of devices/ have their own calls.
void RegisterCoreDevices() {
  TQXDriverDescriptor telemask;
  telemask.Codes = {kTypeTelemask};
  telemask.ClassName = "TQXTelemask";
  telemask.Create = [] { return std::make_unique<TQXTelemask>(); };
  telemask.CanImport = true;
  RegisterDriver(telemask);

  TQXDriverDescriptor csv;
  csv.Codes = {kTypeCsvImport};
  csv.ClassName = "TQXCSV_Import";
  csv.Create = [] { return std::make_unique<TQXCSV_Import>(); };
  RegisterDriver(csv);

  // A Telemask device under its own name.
  TQXDriverDescriptor gsu;
  gsu.Codes = {173};
  gsu.ClassName = "TQXFLIGHTCOMMAND_GSU";
  gsu.Create = [] { return std::make_unique<TQXFLIGHTCOMMAND_GSU>(); };
  gsu.CanImport = true;
  RegisterDriver(gsu);
}
