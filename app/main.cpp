// Program entry of Quorvix.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "QXApp.h"
#include "QXMain.h"
#include "QXTranslator.h"
#include "QtHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// The user root: the program folder in portable use (Settings.xml beside the program), else
// "Quorvix" in the user's data folder.
QString UserRoot(const QString& programDir) {
  if (QFileInfo::exists(programDir + "/Settings.xml")) return programDir;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quorvix";
}

// Until the full start-up exists: the user folders and the default device files that are missing.
void PrepareUserRoot(const QString& programDir, const QString& root) {
  QDir().mkpath(root + "/Debug");
  QDir().mkpath(root + "/Geraete/Telemask");
  QDir().mkpath(root + "/Geraete/CSV Import");
  QDir().mkpath(root + "/Templates Desktop");
  QDir().mkpath(root + "/Templates Grafik");
  const QDir defaults(programDir + "/Geraete");
  for (const QFileInfo& f : defaults.entryInfoList(QDir::Files)) {
    const QString target = root + "/Geraete/" + f.fileName();
    if (!QFileInfo::exists(target)) QFile::copy(f.absoluteFilePath(), target);
  }
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quorvix");
  TQtHost host;
  SetHost(&host);
  InstallQtMessageTranslator();
  RegisterCoreDevices();

  TMainWindowConfig cfg;
  const QString programDir = QCoreApplication::applicationDirPath();
  cfg.ProgramDir = S(programDir);
  const QString root = UserRoot(programDir);
  PrepareUserRoot(programDir, root);
  cfg.UserRootPath = S(root);
  const QStringList args = QCoreApplication::arguments();
  for (int i = 1; i < args.size(); ++i) cfg.Arguments.push_back(S(args[i]));

  TQXApp qxApp;
  auto* form = new TForm1(cfg, &qxApp);  // frees itself when closed
  qxApp.Attach(form);
  form->show();
  const int rc = app.exec();
  qxApp.Attach(nullptr);
  SetHost(nullptr);
  return rc;
}
