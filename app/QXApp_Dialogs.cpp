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

#include <QCoreApplication>

void TQXApp::LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) {
  if (form_ && &device == CurrentDevice()) {
    form_->LoadGeraeteIni();
    return;
  }
  IDevicePortHost::LoadGeraeteIni(device, iniPath);
}

void TQXApp::CreateGlobalSettings() {
  if (globalSettings_ || !form_) return;
  globalSettings_ = new TGlobalSettings(GlobalSettings(), form_);
  globalSettings_->Hooks = this;
  connect(globalSettings_, &TGlobalSettings::SettingsChanged, form_, [this] {
    files_->SettingsChanged();
    form_->WriteSettingsNow();
    form_->ApplyProgramSettings(GlobalSettings());
  });
  connect(globalSettings_, &TGlobalSettings::ObjektVerwendungChanged, form_, [this](bool on) {
    if (form_->Objekte) form_->Objekte->SetVerwendet(on);
  });
  globalSettings_->ProgramPath = QCoreApplication::applicationFilePath().toUtf8().toStdString();
  globalSettings_->MainPortText = [this] { return ports_->MainPortText(); };
  globalSettings_->OpenAddress = [this](const std::string& address) { OpenWebAddress(address); };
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
