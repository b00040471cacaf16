// TQXApp: the device and port dialog, the settings dialog and the logging settings dialog.
#include "QXApp.h"

#include "GeraetPort_Form.h"
#include "GlobalSettings_Form.h"
#include "LiveWidgets.h"
#include "Log.h"
#include "LoggingSettings_Form.h"
#include "ProgramSettings.h"
#include "QXMain.h"
#include "QXObjekte.h"

#include <QCoreApplication>

void TQXApp::CreateDeviceDialog() {
  if (devForm_ || !form_) return;
  devForm_ = new TGeraetPort_Form(form_->UserRootPath(), form_->GeraeteDir(), this, form_);
}

void TQXApp::Toolbar_GeraetePortAuswahlClick() {
  SiCommon->LogMessage("QXMain - procedure TForm1.Toolbar_GeraetePortAuswahlClick");
  CreateDeviceDialog();
  if (devForm_) devForm_->exec();
}

bool TQXApp::SetDevice(const std::string& name) {
  CreateDeviceDialog();
  if (!devForm_) return false;
  devForm_->SetDevice(name);
  return true;
}

std::string TQXApp::DeviceComboBoxText() { return devForm_ ? devForm_->DeviceComboBoxText() : std::string(); }

void TQXApp::FillCOMComboBox() {
  CreateDeviceDialog();
  if (devForm_) devForm_->FillCOMComboBox();
}

bool TQXApp::AutoStartRecording() { return devForm_ && devForm_->AutoStartChecked(); }
bool TQXApp::AutoOpenToolbox() { return devForm_ && devForm_->AutoOpenToolboxChecked(); }

void TQXApp::CheckPortDeviceInCombo() {
  if (devForm_) devForm_->CheckPortDeviceInCombo();
}

bool TQXApp::CheckPortDeviceInComboAgain() {
  // Without the dialog (tests, tools) a port named directly is enough.
  return devForm_ ? devForm_->CheckPortDeviceInComboAgain() : !serialAdapter_->PortName_.empty();
}

void TQXApp::EnableCombos(bool on) {
  if (devForm_) devForm_->EnableCombos(on);
}

bool TQXApp::UsbHidComboEmpty() { return devForm_ ? devForm_->UsbHidComboEmpty() : hidAdapter_->Identity.empty(); }

void TQXApp::LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) {
  if (form_ && &device == CurrentDevice()) {
    form_->LoadGeraeteIni();
    return;
  }
  IDevicePortHost::LoadGeraeteIni(device, iniPath);
}

namespace {

// The big digits and the floating panel take the fonts of the settings (the digits keep their size).
void ApplyDisplayFonts(TForm1& form, const ProgramSettings& m) {
  for (auto* lcd : form.LCDTexts)
    if (lcd) {
      QFont f = ToQFont(m.FontDialogBigLetters);
      f.setPointSize(lcd->font().pointSize() > 0 ? lcd->font().pointSize() : 30);
      lcd->setFont(f);
    }
  if (form.FloatPanel) form.FloatPanel->setFont(ToQFont(m.FontDialogFloatPanel));
}

}  // namespace

void TQXApp::CreateGlobalSettings() {
  if (globalSettings_ || !form_) return;
  globalSettings_ = new TGlobalSettings(GlobalSettings(), form_);
  globalSettings_->Hooks = this;
  connect(globalSettings_, &TGlobalSettings::SettingsChanged, form_, [this] {
    files_->ApplyAutoSaveSettings();
    ApplyDisplayFonts(*form_, GlobalSettings());
    if (form_->Objekte) form_->Objekte->ApplySettings(GlobalSettings());
  });
  connect(globalSettings_, &TGlobalSettings::ObjektVerwendungChanged, form_, [this](bool on) {
    if (form_->Objekte) form_->Objekte->SetVerwendet(on);
  });
  globalSettings_->ProgramPath = QCoreApplication::applicationFilePath().toUtf8().toStdString();
  globalSettings_->MainPortText = [this] {
    if (devForm_ && devForm_->COMComboBox) return devForm_->COMComboBox->currentText().toUtf8().toStdString();
    return serialAdapter_->PortName_;
  };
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
