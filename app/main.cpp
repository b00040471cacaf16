// Program entry of Quorvix.
#include "AllDevices.h"
#include "CrashReport.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogSinks.h"
#include "LoggingSettings_Form.h"
#include "QXApp.h"
#include "QXMain.h"
#include "QXTranslator.h"
#include "platform/DesktopNumbers.h"
#include "platform/QtHost.h"
#include "platform/input/FieldInput.h"
#include "SplashScreen.h"
#include "Startup.h"
#include "ToolboxWindowFactory.h"

#include <QApplication>

int main(int argc, char** argv) {
  TQXApplication app(argc, argv);
  ApplyDesktopNumberFormat();
  QApplication::setApplicationName("Quorvix");
  field_input::Install(&app);  // the wheel and typed text, in every window
  TQtHost host;
  SetHost(&host);
  InstallQtMessageTranslator();
  RegisterAllDevices();
  RegisterToolboxWindows();

  std::vector<std::string> args;
  const QStringList qargs = QCoreApplication::arguments();
  for (int i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toUtf8().toStdString());

  // The start-up prepares the user root, runs the first-start wizard and shows the splash.
  TQXApp qxApp;
  // Languages, and the splash steps for the process's splash window.
  TWithSplash<TWindowSetupHooks> setup;
  TProgramStart start;
  start.Config = ProgramStartupConfig(args);
  start.CreateMainForm = [&, programDir = start.Config.ProgramDir](const TStartupResult& r) -> QWidget* {
    TMainWindowConfig cfg;
    cfg.ProgramDir = programDir;
    cfg.UserRootPath = r.UserRootPath;
    InstallCrashReports(r.UserRootPath + "/Debug");
    cfg.Arguments = args;
    // The start-up applied the file part itself; the pipe and TCP outputs come in here.
    if (!r.LoggingDialogShown && !r.LogConnections.empty())
      ApplyLoggingConnections(r.LogConnections, TLogSinkOptions{r.UserRootPath + "/Debug", {}});
    TMainWindowHookSet hooks = qxApp.WindowHooks();
    hooks.Setup = &setup;
    auto* form = new TForm1(qxApp.Session(), cfg, hooks);  // frees itself when closed
    qxApp.Attach(form);
    qxApp.WatchSystemEnd();
    return form;
  };
  start.CreateGeraetPort = [&] { qxApp.CreateDeviceDialog(); };
  start.CreateKurveSettings = [&] { qxApp.Chart().CreateKurveSettings(); };
  start.Hooks.ShowLoggingDialog = [](TOmniXML_INI& ini, const std::string& logFolder) {
    TLoggingSettings dialog;
    dialog.LogFolder = logFolder;
    dialog.SettingsIni = &ini;
    dialog.exec();  // closing saves into ini and applies the configuration
  };
  start.WizardSources.ListINIFiles = [](const std::string& folder) { return TDevicePortLogic::ListINIFiles(folder); };
  start.WizardSources.SerialPortEntries = [] {
    TStringList out;
    for (const auto& p : EnumerateSystemSerialPorts()) out.push_back(SerialPortEntry(p));
    return out;
  };
  const int rc = RunProgram(std::move(start));
  qxApp.Attach(nullptr);
  SetHost(nullptr);
  return rc;
}
