/*
 * Registers the maker of the TForm_UDP_Toolbox window, built from its context's owner, session and
 * device type.
 */
#include "HexChargerWindows.h"

#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "ToolboxWindowRegistry.h"

void RegisterHexChargerWindows() {
  RegisterToolboxWindow("TForm_UDP_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_UDP_Toolbox(c.Owner, *c.Session, c.DeviceType);
  });
}
