/*
 * Maps each toolbox window name to a factory for its Qt window. The names must match the ClassName
 * entries in RegisterHidLoggerDevices, and Session must be set because each factory dereferences
 * it.
 */
#include "HidLoggerWindows.h"

#include "ELV_GLOG1_Toolbox.h"
#include "ELV_WTDL1_Toolbox.h"
#include "IISI_Cockpit_Toolbox.h"
#include "ToolboxWindowRegistry.h"

void RegisterHidLoggerWindows() {
  RegisterToolboxWindow("TForm_ELV_WTDL1_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_WTDL1_Toolbox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TForm_ELV_GLOG1_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_GLOG1_Toolbox(c.Owner, *c.Session, c.Protocol);
  });
  RegisterToolboxWindow("TForm_IISI_Cockpit_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_IISI_Cockpit_Toolbox(c.Owner, *c.Session, c.Protocol);
  });
}
