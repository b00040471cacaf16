/*
 * Ties each toolbox class name to a function that creates its window. The names must equal the
 * ClassName texts in RegisterLoggerDevices, which is the only link between the two.
 */
#include "LoggerWindows.h"

#include "Copter_QC_Toolbox.h"
#include "DPR_Toolbox.h"
#include "LipoWatch_Toolbox.h"
#include "Picolario_Toolbox.h"
#include "ToolboxWindowRegistry.h"
#include "UniLog_Toolbox.h"
#include "UniTest2_Toolbox.h"

void RegisterLoggerWindows() {
  // The session is dereferenced in each of these functions, so the context must carry one.
  RegisterToolboxWindow("TForm_UniLog_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_UniLog_Toolbox(c.Owner, *c.Session, c.Protocol, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_LipoWatch_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_LipoWatch_Toolbox(c.Owner, *c.Session, c.Protocol, c.GrafikNeuanzeige);
  });
  // No protocol is passed, since this toolbox's descriptor creates none.
  RegisterToolboxWindow("TForm_QCCopter_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_QCCopter_Toolbox(c.Owner, *c.Session); });
  for (const char* dpr : {"TForm_DPR_V1_Toolbox", "TForm_DPR_V2_Toolbox"})
    RegisterToolboxWindow(dpr, [](const TToolboxWindowContext& c) {
      // One class serves both names; the device type tells it which version it is for.
      return new TForm_DPR_Toolbox(c.Owner, *c.Session, c.Protocol, c.DeviceType, c.GrafikNeuanzeige);
    });
  RegisterToolboxWindow("TForm_Picolario_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_Picolario_Toolbox(c.Owner, *c.Session, c.Protocol, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_UniTest2_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_UniTest2_Toolbox(c.Owner, *c.Session, c.Protocol, c.GrafikNeuanzeige);
  });
}
