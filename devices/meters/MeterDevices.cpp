#include "MeterDevices.h"

#include "DeviceUtils.h"
#include "FeigaoPowerAnalyzer.h"
#include "GmVisCommander.h"
#include "Hyperion_Emeter.h"
#include "PegasusProfi02.h"
#include "Pulsar_Equal.h"
#include "Robbe_CDR5000.h"
#include "Schulze_LipoBal.h"
#include "ChargerType1.h"
#include "Testformat_Logger.h"

void RegisterMeterDevices() {
  RegisterDriver(DriverOf<TQXSpectraII>({1}, "TQXSpectraII",
                                        {.ClassName = "TForm_SpectraII_Toolbox", .Caption = "Spectra II Toolbox"}));
  RegisterDriver(DriverOf<TQXCDR5000>({7}, "TQXCDR5000",
                                      {.ClassName = "TForm_CDR5000_Toolbox", .Caption = "CDR 5000 Toolbox"}));
  RegisterDriver(DriverOf<TQXFeigaoPowerAnalyzer>(
      {29}, "TQXFeigaoPowerAnalyzer",
      {.ClassName = "TForm_FeigaoPowerAnalyzer_ToolBox", .Caption = "Power Analyzer Toolbox"}));
  RegisterDriver(DriverOf<TQXGmVisCommander>(
      {26}, "TQXGmVisCommander", {.ClassName = "TForm_GMVISCommander_ToolBox", .Caption = "GMVIS Commander Toolbox"}));
  RegisterDriver(DriverOf<TQXHyperionEmeter>(
      {35}, "TQXHyperionEmeter",
      {.ClassName = "TForm_Hyperion_Emeter_Toolbox", .Caption = "Hyperion_Emeter Toolbox", .RedrawOrder = 4}));
  RegisterDriver(DriverOf<TQXPegasusProfi02>(
      {27}, "TQXPegasusProfi02", {.ClassName = "TForm_PegasusProfi02_ToolBox", .Caption = "Pegasus Profi 02 Toolbox"}));
  RegisterDriver(DriverOf<TQXSchulzeLipoBal>(
      {64, 65, 66, 67}, "TQXSchulzeLipoBal",
      {.ClassName = "TForm_LipoBal_Toolbox", .Caption = "Lipo(Profi)Bal 8 / 14 - Toolbox"}));
  RegisterDriver(DriverOf<TQXTestLogger>(
      {32}, "TQXTestLogger",
      {.ClassName = "TForm_TestLogger_Toolbox", .Caption = "Testformat Logger Toolbox", .RedrawOrder = 6}));
  RegisterDriver(DriverOf<TQXPulsar_Equal>({71}, "TQXPulsar_Equal",
                                           {.ClassName = "TForm_Pulsar_Equal_Toolbox", .Caption = "Pulsar EQUAL Toolbox"}));
}
