// Program entry of Quorvix.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "QXMain.h"
#include "QXTranslator.h"
#include "QtHost.h"
#include "SplashScreen.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quorvix");
  TQtHost host;
  SetHost(&host);
  InstallQtMessageTranslator();
  RegisterCoreDevices();

  std::vector<std::string> args;
  const QStringList qargs = QCoreApplication::arguments();
  for (int i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toUtf8().toStdString());

  static TSplashMainWindowHooks hooks;
  TProgramStart start;
  start.Config = ProgramStartupConfig(args);
  start.CreateMainForm = [programDir = start.Config.ProgramDir, &args](const TStartupResult& r) -> QWidget* {
    TMainWindowConfig cfg;
    cfg.ProgramDir = programDir;
    cfg.UserRootPath = r.UserRootPath;
    cfg.Arguments = args;
    return new TForm1(cfg, &hooks);  // frees itself when closed
  };
  const int rc = RunProgram(std::move(start));
  SetHost(nullptr);
  return rc;
}
