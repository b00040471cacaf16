#include "MeterWindows.h"

#include "ChargerType1_Toolbox.h"
#include "FeigaoPowerAnalyzer_Toolbox.h"
#include "GmVisCommander_Toolbox.h"
#include "Hyperion_Emeter_Toolbox.h"
#include "PegasusProfi02_Toolbox.h"
#include "Pulsar_Equal_Toolbox.h"
#include "Robbe_CDR5000_Toolbox.h"
#include "Schulze_LipoBal_Toolbox.h"
#include "Testformat_Logger_Toolbox.h"
#include "ToolboxWindowRegistry.h"

void RegisterMeterWindows() {
  RegisterToolboxWindow("TForm_CDR5000_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_CDR5000_Toolbox(c.Owner, *c.Session, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_FeigaoPowerAnalyzer_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_FeigaoPowerAnalyzer_ToolBox(c.Owner, *c.Session);
  });
  RegisterToolboxWindow("TForm_GMVISCommander_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_GMVISCommander_ToolBox(c.Owner, *c.Session);
  });
  RegisterToolboxWindow("TForm_Hyperion_Emeter_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_Hyperion_Emeter_Toolbox(c.Owner, *c.Session, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_LipoBal_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_LipoBal_Toolbox(c.Owner, *c.Session); });
  RegisterToolboxWindow("TForm_PegasusProfi02_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_PegasusProfi02_ToolBox(c.Owner, *c.Session);
  });
  RegisterToolboxWindow("TForm_SpectraII_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_SpectraII_Toolbox(c.Owner, *c.Session);
  });
  RegisterToolboxWindow("TForm_TestLogger_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_TestLogger_Toolbox(c.Owner, *c.Session, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_Pulsar_Equal_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_Pulsar_Equal_Toolbox(c.Owner, *c.Session);
  });
}
