#include "MeterDevices.h"

#include "DriverDescriptor.h"
#include "FeigaoPowerAnalyzer.h"
#include "GmVisCommander.h"
#include "Hyperion_Emeter.h"
#include "PegasusProfi02.h"
#include "Pulsar_Equal.h"
#include "Robbe_CDR5000.h"
#include "Schulze_LipoBal.h"
#include "ChargerType1.h"
#include "Testformat_Logger.h"

namespace {

template <class T>
TQXDriverDescriptor WithToolbox(std::vector<uint8_t> codes, const char* className, const char* toolbox) {
  TQXDriverDescriptor d = DriverOf<T>(std::move(codes), className);
  d.ToolboxClassName = toolbox;
  return d;
}

}  // namespace

void RegisterMeterDevices() {
  RegisterDriver(WithToolbox<TQXSpectraII>({1}, "TQXSpectraII", "TForm_SpectraII_Toolbox"));
  RegisterDriver(WithToolbox<TQXCDR5000>({7}, "TQXCDR5000", "TForm_CDR5000_Toolbox"));
  RegisterDriver(
      WithToolbox<TQXFeigaoPowerAnalyzer>({29}, "TQXFeigaoPowerAnalyzer", "TForm_FeigaoPowerAnalyzer_ToolBox"));
  RegisterDriver(WithToolbox<TQXGmVisCommander>({26}, "TQXGmVisCommander", "TForm_GMVISCommander_ToolBox"));
  RegisterDriver(WithToolbox<TQXHyperionEmeter>({35}, "TQXHyperionEmeter", "TForm_Hyperion_Emeter_Toolbox"));
  RegisterDriver(WithToolbox<TQXPegasusProfi02>({27}, "TQXPegasusProfi02", "TForm_PegasusProfi02_ToolBox"));
  RegisterDriver(WithToolbox<TQXSchulzeLipoBal>({64, 65, 66, 67}, "TQXSchulzeLipoBal", "TForm_LipoBal_Toolbox"));
  RegisterDriver(WithToolbox<TQXTestLogger>({32}, "TQXTestLogger", "TForm_TestLogger_Toolbox"));
  RegisterDriver(WithToolbox<TQXPulsar_Equal>({71}, "TQXPulsar_Equal", "TForm_Pulsar_Equal_Toolbox"));
}
