// Main window: the device INI editor of the tools menu.
#include "QXMain.h"

#include "IniEditor.h"

#include "Log.h"

TIniEditorForm* TForm1::IniEditor() {
  if (!IniEditorForm) {
    IniEditorForm = new TIniEditorForm(session_, this);
    IniEditorForm->OnApplied = [this] { hooks_.Chart->GrafikNeuanzeige(); };
  }
  return IniEditorForm;
}

void TForm1::Tools_ShowMemINIClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_ShowMemINIClick");
  IniEditor()->exec();
}
