/*
 * Creates the two settings dialogs on first use and keeps them for later calls. Attach must supply
 * the parent window first; until then the Show methods do nothing. Changes in the global dialog
 * travel through its signals to the optional host callbacks.
 */
#include "SettingsDialogs.h"

#include "LoggingSettings_Form.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"

#include <QCoreApplication>

TQXSettingsDialogs::TQXSettingsDialogs(ProgramSettings& settings, THost host)
    : settings_(settings), host_(std::move(host)) {}

void TQXSettingsDialogs::Attach(QWidget* window, const std::string& logFolder) {
  window_ = window;
  logFolder_ = logFolder;
}

void TQXSettingsDialogs::CreateGlobalSettings() {
  if (globalSettings_ || !window_) return;
  globalSettings_ = new TGlobalSettings(settings_, host_.Dialog, window_);
  // The dialog is also the context object, so the connection ends with it.
  QObject::connect(globalSettings_, &TGlobalSettings::SettingsChanged, globalSettings_, [this] {
    if (host_.SettingsChanged) host_.SettingsChanged();
  });
  QObject::connect(globalSettings_, &TGlobalSettings::ObjektVerwendungChanged, globalSettings_, [this](bool on) {
    if (host_.ObjektVerwendungChanged) host_.ObjektVerwendungChanged(on);
  });
  globalSettings_->ProgramPath = QCoreApplication::applicationFilePath().toUtf8().toStdString();
}

void TQXSettingsDialogs::ShowGlobalSettings() {
  CreateGlobalSettings();
  if (!globalSettings_) return;
  // Set before each showing, since SettingsFile may hold another object by then.
  globalSettings_->Ini = SettingsFile.get();
  globalSettings_->exec();
}

void TQXSettingsDialogs::CreateLoggingSettings() {
  if (loggingSettings_ || !window_) return;
  loggingSettings_ = new TLoggingSettings(window_);
}

void TQXSettingsDialogs::ShowLoggingSettings() {
  CreateLoggingSettings();
  // Unlike the global dialog, this one is not shown without a settings file.
  if (!loggingSettings_ || !SettingsFile) return;
  loggingSettings_->LogFolder = logFolder_;
  loggingSettings_->SettingsIni = SettingsFile.get();
  loggingSettings_->exec();
}
