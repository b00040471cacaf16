// TQXApp: the settings dialog and the logging settings dialog.
#include "QXApp.h"

#include "GeraetPort_Form.h"
#include "GlobalSettings_Form.h"
#include "platform/LiveWidgets.h"
#include "Log.h"
#include "LoggingSettings_Form.h"
#include "ProgramSettings.h"
#include "QXMain.h"
#include "QXObjekte.h"
#include "controllers/ChartController.h"
#include "controllers/HelpController.h"
#include "controllers/PortController.h"
#include "controllers/WebController.h"

#include <QCoreApplication>

void TQXApp::CreateGlobalSettings() {
  if (globalSettings_ || !form_) return;
  TGlobalSettings::THost host;
  host.WebServerRunning = [this] { return web_->Running(); };
  host.StopWebServer = [this] { web_->Stop(); };
  host.StartWebServer = [this](const std::string& ip, int port) { StartWebServer(ip, port); };
  host.Redraw = [this] { chartCtl_->GrafikNeuanzeige(); };
  host.MainPortOpen = [this] { return ports_->SerialPort().Active(); };
  host.MainPortText = [this] { return ports_->MainPortText(); };
  host.OpenAddress = [this](const std::string& address) { help_->OpenWebAddress(address); };
  globalSettings_ = new TGlobalSettings(session_.Settings(), std::move(host), form_);
  connect(globalSettings_, &TGlobalSettings::SettingsChanged, form_, [this] {
    // The drivers read the measuring-pause options from the session's state.
    session_.Settings().SyncToState(session_.State());
    files_->SettingsChanged();
    form_->WriteSettingsNow();
    form_->ApplyProgramSettings(session_.Settings());
  });
  connect(globalSettings_, &TGlobalSettings::ObjektVerwendungChanged, form_, [this](bool on) {
    if (form_->Objekte) form_->Objekte->SetVerwendet(on);
  });
  globalSettings_->ProgramPath = QCoreApplication::applicationFilePath().toUtf8().toStdString();
}

TGlobalSettings* TQXApp::GlobalSettingsDialog() const { return globalSettings_.data(); }

void TQXApp::ShowGlobalSettings() {
  CreateGlobalSettings();
  if (!globalSettings_) return;
  globalSettings_->Ini = SettingsFile.get();
  globalSettings_->exec();
}

void TQXApp::CreateLoggingSettings() {
  if (loggingSettings_ || !form_) return;
  loggingSettings_ = new TLoggingSettings(form_);
}

void TQXApp::ShowLoggingSettings() {
  CreateLoggingSettings();
  if (!loggingSettings_ || !SettingsFile) return;
  loggingSettings_->LogFolder = form_->DebugDir();
  loggingSettings_->SettingsIni = SettingsFile.get();
  loggingSettings_->exec();
}
