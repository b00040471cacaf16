/*
 * Registers the factories of the ELV toolbox windows under string keys. No window is built here: a
 * lambda runs only when it is called with a context, and takes owner, session and, where the
 * window needs them, protocol and device type from it.
 */
#include "ElvWindows.h"

#include "ALC7000_Toolbox.h"
#include "ALC8500_Toolbox.h"
#include "ALM_Toolbox.h"
#include "DPS_Toolbox.h"
#include "HET20_Toolbox.h"
#include "ToolboxWindowRegistry.h"

void RegisterElvWindows() {
  RegisterToolboxWindow("TForm_ELV_HET20_Toolbox", [](const TToolboxWindowContext& c) {
    // Session is dereferenced, so the context must carry one.
    return new TForm_ELV_HET20_Toolbox(c.Owner, *c.Session);
  });
  RegisterToolboxWindow("TForm_ELV_ALC7000_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_ALC7000_Toolbox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TForm_ELV_ALC8500_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_ALC8500_Toolbox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TForm_ELV_ALM_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_ALM_Toolbox(c.Owner, *c.Session, c.Protocol, c.DeviceType);
  });
  RegisterToolboxWindow("TForm_DPS_Netzteile", [](const TToolboxWindowContext& c) {
    return new TForm_DPS_Netzteile(c.Owner, *c.Session, c.Protocol);
  });
}
