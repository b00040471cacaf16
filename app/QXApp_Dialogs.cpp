// TQXApp: wiring of the settings dialog and the logging settings dialog.
#include "QXApp.h"

#include "GlobalSettings_Form.h"
#include "ProgramSettings.h"
#include "QXMain.h"
#include "QXObjekte.h"
#include "SettingsDialogs.h"
#include "controllers/ChartController.h"
#include "controllers/HelpController.h"
#include "controllers/PortController.h"
#include "controllers/WebController.h"

// The dialogs' steps beside the window; the window's own (its settings written and applied, the
// object page switched) are given with it at Attach.
std::unique_ptr<TQXSettingsDialogs> TQXApp::CreateSettingsDialogs() {
  TQXSettingsDialogs::THost host;
  TGlobalSettings::THost& d = host.Dialog;
  d.WebServerRunning = [this] { return web_->WebServerRunning(); };
  d.StopWebServer = [this] { web_->StopWebServer(); };
  d.StartWebServer = [this](const std::string& ip, int port) { web_->StartWebServer(ip, port); };
  d.Redraw = [this] { chartCtl_->GrafikNeuanzeige(); };
  d.MainPortOpen = [this] { return ports_->SerialPort().Active(); };
  d.MainPortText = [this] { return ports_->MainPortText(); };
  d.OpenAddress = [this](const std::string& address) { help_->OpenWebAddress(address); };
  host.SettingsChanged = [this] {
    // The drivers read the measuring-pause options from the session's state.
    session_.Settings().SyncToState(session_.State());
    files_->SettingsChanged();
  };
  return std::make_unique<TQXSettingsDialogs>(session_.Settings(), std::move(host));
}

// The dialogs are children of the window; its settings file and fonts follow a change at once.
void TQXApp::AttachDialogs(TForm1* form) {
  if (!form) {
    settings_->Attach(nullptr, std::string());
    return;
  }
  QPointer<TForm1> window(form);
  TQXSettingsDialogs::TWindowSteps steps;
  steps.SettingsChanged = [this, window] {
    if (!window) return;
    window->WriteSettingsNow();
    window->ApplyProgramSettings(session_.Settings());
  };
  steps.ObjektVerwendungChanged = [window](bool on) {
    if (window && window->Objekte) window->Objekte->SetVerwendet(on);
  };
  settings_->Attach(form, form->DebugDir(), std::move(steps));
}
