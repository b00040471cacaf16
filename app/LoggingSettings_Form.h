#pragma once
// The logging settings dialog: where the diagnostic sessions write (pipe, TCP, log file), at which
// level, and which sessions write. Loads from and saves into SettingsIni; closing it applies the
// configuration at once.
#include "LogSinks.h"
#include "OmniXML_INI.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

class TLoggingSettings : public QDialog {
  Q_OBJECT
 public:
  explicit TLoggingSettings(QWidget* parent = nullptr);

  // Given by the opener before the dialog is shown.
  std::string LogFolder;               // where log files go (the user root's "Debug" folder)
  TOmniXML_INI* SettingsIni = nullptr;  // loaded from and saved into; the opener saves the file
  TLogStreamOptions StreamOptions;      // retry and queue limits of the pipe and TCP outputs

  void Einstellungen_Laden();
  void Einstellungen_Speichern();
  // Applies the keys of SettingsIni to the diagnostic sessions and their outputs.
  void LoggingAktivieren();
  // Applies the logging keys of Ini (PipeDefault: default of "Pipe Logging"/"Enabled"); returns the
  // connection string handed on. Without a window, for the start-up and tests.
  static std::string LoggingAktivieren(const TOmniXML_INI& Ini, const std::string& LogFolder, TDateTime Now,
                                       bool PipeDefault, const TLogStreamOptions& Stream = {});

  bool LoggingOn() const { return loggingOn_; }
  bool AdvancedShown() const { return expanded_; }

  // Controls.
  QToolButton* LoggingOnOff = nullptr;  // master switch
  QCheckBox* Logging_StartConsole = nullptr;
  QCheckBox* Logging_AksForConsole = nullptr;
  QCheckBox* Logging_File_LogToFile = nullptr;
  QLineEdit* Logging_File_FilePath = nullptr;
  QPushButton* Logging_ShowAdvancedOptions = nullptr;
  QPushButton* Logging_OkButton = nullptr;
  QGroupBox* NetworkGroup = nullptr;
  QCheckBox* Logging_LogToNetwork = nullptr;
  QRadioButton* Logging_TCPLocalHost = nullptr;
  QRadioButton* Logging_TCPHostnameIP = nullptr;
  QLineEdit* Logging_TCPHostnameIP_Input = nullptr;
  QSpinBox* Logging_TCPPort = nullptr;
  QGroupBox* AdvancedGroup = nullptr;
  QComboBox* Logging_LogLevel = nullptr;
  std::array<QCheckBox*, 8> Logging_Session{};  // Logging_Session_1 .. _8

  // Event handlers (the widgets call these; tests may too).
  void LoggingOnOffMouseDown();
  void Logging_ShowAdvancedOptionsClick();
  void Logging_StartConsoleClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void SetLoggingOn(bool on);
  void Collapse();
  void Expand();
  bool loggingOn_ = false;
  bool expanded_ = false;
};

// The session switches' keys in "Debug Sessions", in the order of the sessions.
extern const char* const kLoggingSessionKeys[8];
