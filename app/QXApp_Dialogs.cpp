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

// Ties the settings dialog to the web, chart, port and help controllers through functions that
// reach each controller only when called, so a controller may be created after the dialogs but
// this object has to outlive them.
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
  // The file side hears of the change even without a window; writing the settings and applying
  // them need the window.
  host.SettingsChanged = [this] {
    files_->SettingsChanged();
    if (!form_) return;
    form_->WriteSettingsNow();
    form_->ApplyProgramSettings(session_.Settings());
  };
  // Does nothing as long as there is no window or no object page.
  host.ObjektVerwendungChanged = [this](bool on) {
    if (form_ && form_->Objekte) form_->Objekte->SetVerwendet(on);
  };
  return std::make_unique<TQXSettingsDialogs>(session_.Settings(), std::move(host));
}
