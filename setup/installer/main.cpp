// Installer: install, web update and uninstall of the application named in its AppInfo.

#include "InstallForm.h"
#include "LForm.h"
#include "Place.h"
#include "StartUp.h"
#include "platform/input/FieldInput.h"

#include <QApplication>
#include <QMessageBox>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace installer;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string self = OwnProgramPath();
  const TStartAction action = DecideStart(args, argc > 0 ? argv[0] : self);
  if (action == TStartAction::PlaceMode) return args.size() == 2 ? RunPlaceMode(args[1]) : 2;
  if (::geteuid() == 0) {
    std::fputs("Installer: the windows do not run as root; start it as the user.\n", stderr);
    return 1;
  }
  if (action == TStartAction::StartUninstall) return StartUninstallCopy(self) ? 0 : 1;

  QApplication app(argc, argv);
  field_input::Install(&app);  // the wheel and typed text, in every window
  UseQtGermanTexts(true); // the start questions are German
  if (action == TStartAction::AskQuestions) {
    if (QMessageBox::question(nullptr, "Installer", QCoreApplication::translate("TInstallForm", "Möchten Sie das Webupdate starten?")) !=
        QMessageBox::Yes) {
      if (QMessageBox::question(nullptr, "Installer",
                                QCoreApplication::translate("TInstallForm", "Möchten Sie die Deinstallation starten?")) ==
          QMessageBox::Yes)
        StartUninstallCopy(self);
      return 0;
    }
  }
  const bool copy = action == TStartAction::UninstallWindow;
  TLForm lang(QString::fromStdString(self), copy);
  lang.show();
  int rc = app.exec();
  // The copy removes itself; the Installer that started it goes only after a finished uninstall.
  if (copy && !args.empty()) {
    const bool done = lang.MainForm() && lang.MainForm()->UninstallDone();
    FinishUninstallCopy(args[0], self, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
                        done ? 10 : 0);
  }
  return rc;
}
