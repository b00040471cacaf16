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

// The dialogs are children of the window; its settings file and fonts follow a change at once.
void TQXApp::AttachDialogs(TForm1* form) {
  if (!form) {
    makeGlobalSettings_ = nullptr;
    makeLoggingSettings_ = nullptr;
    return;
  }
  QPointer<TForm1> window(form);
  makeGlobalSettings_ = [this, window]() -> TGlobalSettings* {
    if (!window) return nullptr;
    TGlobalSettings::THost host;
    host.WebServerRunning = [this] { return web_->Running(); };
    host.StopWebServer = [this] { web_->Stop(); };
    host.StartWebServer = [this](const std::string& ip, int port) { StartWebServer(ip, port); };
    host.Redraw = [this] { chartCtl_->GrafikNeuanzeige(); };
    host.MainPortOpen = [this] { return ports_->SerialPort().Active(); };
    host.MainPortText = [this] { return ports_->MainPortText(); };
    host.OpenAddress = [this](const std::string& address) { help_->OpenWebAddress(address); };
    auto* dialog = new TGlobalSettings(GlobalSettings(), std::move(host), window);
    connect(dialog, &TGlobalSettings::SettingsChanged, window, [this, window] {
      files_->SettingsChanged();
      window->WriteSettingsNow();
      window->ApplyProgramSettings(GlobalSettings());
    });
    connect(dialog, &TGlobalSettings::ObjektVerwendungChanged, window, [window](bool on) {
      if (window->Objekte) window->Objekte->SetVerwendet(on);
    });
    dialog->ProgramPath = QCoreApplication::applicationFilePath().toUtf8().toStdString();
    return dialog;
  };
  makeLoggingSettings_ = [window]() -> TLoggingSettings* {
    if (!window) return nullptr;
    auto* dialog = new TLoggingSettings(window);
    dialog->LogFolder = window->DebugDir();
    return dialog;
  };
}

void TQXApp::CreateGlobalSettings() {
  if (!globalSettings_ && makeGlobalSettings_) globalSettings_ = makeGlobalSettings_();
}

TGlobalSettings* TQXApp::GlobalSettingsDialog() const { return globalSettings_.data(); }

void TQXApp::ShowGlobalSettings() {
  CreateGlobalSettings();
  if (!globalSettings_) return;
  globalSettings_->Ini = SettingsFile.get();
  globalSettings_->exec();
}

void TQXApp::CreateLoggingSettings() {
  if (!loggingSettings_ && makeLoggingSettings_) loggingSettings_ = makeLoggingSettings_();
}

void TQXApp::ShowLoggingSettings() {
  CreateLoggingSettings();
  if (!loggingSettings_ || !SettingsFile) return;
  loggingSettings_->SettingsIni = SettingsFile.get();
  loggingSettings_->exec();
}
