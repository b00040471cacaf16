/*
 * Supplies the factories that build the toolbox windows of the controlled chargers, looked up by
 * class name.
 */
#include "ControlledWindows.h"

#include "Akkumatik_Toolbox.h"
#include "Cellpro_Toolbox.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "HtronicAkkumasterC5_Toolbox.h"
#include "MultiProfiCAC1_Toolbox.h"
#include "ToolboxWindowRegistry.h"

// The names must equal the ClassName entries in RegisterControlledDevices. Each factory
// dereferences the session, so the context must carry one, while the protocol is handed on as a
// pointer. The new window is returned raw, with c.Owner passed to it as owner.
void RegisterControlledWindows() {
  RegisterToolboxWindow("TForm_Akkumatik_Toolbox", [](const TToolboxWindowContext& c) {
    // Held in a variable because the channel callback can only be set after construction. It is
    // passed on only if present, so an empty one never replaces what the remote holds.
    auto* w = new TForm_Akkumatik_Toolbox(c.Owner, *c.Session, c.Protocol);
    // Senden/START/STOP show the channel they act on.
    if (c.SwitchSettingsToKanal) w->SetShowChannel(c.SwitchSettingsToKanal);
    return w;
  });
  RegisterToolboxWindow("TForm_HtronicAkkumasterC3_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_HtronicAkkumasterC3_ToolBox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TForm_HtronicAkkumasterC4_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_HtronicAkkumasterC4_ToolBox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TForm_HtronicAkkumasterC5_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_HtronicAkkumasterC5_ToolBox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TMultiProfi_CAC1_Toolbox", [](const TToolboxWindowContext& c) {
    return new TMultiProfi_CAC1_Toolbox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TForm_CellProMulti4_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_CellProMulti4_Toolbox(c.Owner, *c.Session, c.Protocol);
  });
}
