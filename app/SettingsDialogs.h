#pragma once
// The settings dialog and the logging settings dialog: one each for the whole run, made on first
// need as children of the attached window; they serve the window's settings group.
#include "GlobalSettings_Form.h"
#include "QXMainHooks.h"

#include <QPointer>

#include <functional>
#include <string>

class QWidget;
class TLoggingSettings;
struct ProgramSettings;

class TQXSettingsDialogs : public TWindowSettingsHooks {
 public:
  // What the settings dialog asks of the rest of the program (web server, redraw, main port,
  // browser) and who hears of its changes.
  struct THost {
    TGlobalSettings::THost Dialog;
    // "OK": the model changed (AutoSave interval, Settings.xml, the window's settings).
    std::function<void()> SettingsChanged;
    // "Objektverwaltung verwenden" switched.
    std::function<void(bool on)> ObjektVerwendungChanged;
  };

  TQXSettingsDialogs(ProgramSettings& settings, THost host);

  // The window the dialogs belong to and the folder of its logs; null: no dialogs are made.
  void Attach(QWidget* window, const std::string& logFolder);

  void CreateGlobalSettings();
  TGlobalSettings* GlobalSettingsDialog() const { return globalSettings_.data(); }
  // Opens the settings dialog on SettingsFile.
  void ShowGlobalSettings() override;
  void CreateLoggingSettings();
  // Opens the logging dialog on SettingsFile and the window's log folder.
  void ShowLoggingSettings() override;

 private:
  ProgramSettings& settings_;
  THost host_;
  QPointer<QWidget> window_;
  std::string logFolder_;
  QPointer<TGlobalSettings> globalSettings_;
  QPointer<TLoggingSettings> loggingSettings_;
};
