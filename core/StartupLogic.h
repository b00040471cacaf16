#pragma once
// The program start-up without windows: user root, settings check, logging configuration,
// clean-up, user folders and shipped defaults, device INI reset and the first-start decision.
// What needs a window (logging dialog, wizard) comes in as hooks; the window side then shows the
// splash and creates the forms (app/Startup).
//
// Keys held at start (F7 opens the logging dialog, F8 switches the outputs off) cannot be read on
// this system before a window exists; the fields stay for a caller that knows them, and "/debug"
// on the command line does what F7 does.
#include "OmniXML_INI.h"
#include "Types.h"

#include <functional>
#include <string>
#include <vector>

struct TStartupConfig {
  std::string ProgramDir;   // folder of the executable (portable use: Settings.xml beside it)
  std::string DefaultsDir;  // shipped defaults (Geraete, Templates Desktop, DesktopDefault.qxd, CleanUp.xml)
  std::string AppDataDir;   // the user's data folder ($XDG_DATA_HOME); the user root is AppDataDir + "/Quorvix"
  bool DebugSwitch = false;  // "/debug" (any case) on the command line (HasDebugSwitch of CommandLine)
  TDateTime StartTime = 0;  // local date and time at start; names the log file
  bool F7Held = false;
  bool F8Held = false;
};

struct TStartupHooks {
  // The logging dialog, shown modally on Ini with LogFolder; it saves its controls into Ini and
  // applies the logging configuration when it closes. Unset: the configuration of the settings
  // is applied instead.
  std::function<void(TOmniXML_INI& Ini, const std::string& LogFolder)> ShowLoggingDialog;
  // The first-start wizard, shown modally for the user root and its device folder.
  std::function<void(const std::string& UserRoot, const std::string& DeviceDir)> RunFirstStartWizard;
};

struct TStartupResult {
  std::string UserRootPath;  // without a trailing separator
  bool Portable = false;     // Settings.xml beside the program
  bool DebugSwitch = false;  // "/debug" given (or F7)
  bool LoggingDialogShown = false;
  std::string RootStatus, DebugStatus, SettingsCheckStatus;
  std::string BrokenSettingsFile;  // where an unreadable Settings.xml was moved to
  std::string LogConnections;      // connection string applied by the start-up
  bool CleanUpDue = false;
  bool CleanUpDone = false;
  int StaleSaveTempsRemoved = 0;  // temporary files of interrupted saves
  bool DeviceIniReset = false;
  bool WizardDue = false;
};

// Steps up to the first-start wizard, in their fixed order. Never throws.
TStartupResult RunStartupBody(const TStartupConfig& Config, const TStartupHooks& Hooks);

// Pieces of the body, for the window side and for tests.
std::string ChooseUserRoot(const std::string& ProgramDir, const std::string& AppDataDir, bool* Portable = nullptr);
// Where the programs find what ships with them. Every lookup of a shipped file goes through
// FindShippedFolders.
struct TShippedFolders {
  // Geraete, Templates Desktop, DesktopDefault.qxd, CleanUp.xml, Help, Bilder, Language, udev:
  // the program folder's "data" folder, the program folder itself when it holds "Geraete", else
  // <prefix>/share/quorvix for a program in <prefix>/bin; the program folder otherwise.
  std::string Data;
  // The Installer and the Updater: beside the program, or <prefix>/lib/quorvix.
  std::string Programs;
  // The system layout (<prefix>/bin): the program's folder belongs to the system's packages.
  bool System = false;
  // The udev rule for USB HID devices as installed: <prefix>/lib/udev/rules.d in the system
  // layout, else "udev" in the data folder.
  std::string UdevRule;
};
TShippedFolders FindShippedFolders(const std::string& ProgramDir);
// The one root command that puts the udev rule to work: installs it into /etc/udev/rules.d, or,
// when it already lies where udev reads rules, applies the rules to the present hidraw devices.
std::string UdevRuleCommand(const std::string& RuleFile);
// "Settings.xml" in Root is vetted: a file that does not parse is reported (message box) and
// moved aside to "Settings.xml.broken-<date>"; returns the check status text.
std::string CheckSettingsFile(const std::string& Root, TDateTime Now, std::string* MovedTo = nullptr);
// Log file name in LogFolder: year_month_day_hour_minute_second + " - Logging.lsi".
std::string LogFileName(const std::string& LogFolder, TDateTime Time);
// Connection string from the logging keys (pipe, tcp and file parts). PipeDefault is the default
// of "Pipe Logging"/"Enabled" (false at start-up, true in the logging dialog).
std::string BuildLoggingConnections(const TOmniXML_INI& Ini, const std::string& LogFolder, TDateTime Time,
                                    bool PipeDefault);
// Applies a connection string: its file part opens a log file sink (replacing the one applied
// before); pipe and TCP parts are recorded in Si().Connections only.
void ApplyLoggingConnections(const std::string& Connections);
// The first-start wizard is due: Settings.xml missing or without "Language", "Gerät" and "AutoSave".
bool FirstStartWizardDue(const std::string& Root);
// Whether the process runs under a debugger (a tracer is attached).
bool DebuggerAttached();

// The wizard's answers and how they are stored in Settings.xml and DevicePort.ini.
struct TWizardAnswers {
  int LanguageIndex = 0;   // 0 German, 1 English
  std::string DeviceText;  // "name  -  vendor" as the wizard's device list shows it; may be empty
  std::string PortText;    // the port list's text
  bool AutoSave = true;
  bool Backup = false;
  std::string LogFilePath;
};
// Settings.xml with the answers; the port for the device chosen in DevicePort.ini (made when
// there is none yet).
void WriteWizardAnswers(const std::string& UserRoot, const TWizardAnswers& Answers);
// Device list entries for the wizard: each INI name (as the device dialog's lister gives it,
// e.g. "Telemask\Logger.ini") without ".ini" + "  -  " + its vendor ("NO VENDOR" when none).
TStringList WizardDeviceEntries(const std::string& DeviceDir, const TStringList& IniNames);
