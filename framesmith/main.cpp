#include <QApplication>

#include "FsLanguage.h"
#include "TM_EditSimForm.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Framesmith"));
  fsui::UseLanguage(fsui::QuorvixLanguageTag(fsui::QuorvixSettingsPath(QCoreApplication::applicationDirPath())));
  fsui::TTM_EditSimForm form;
  form.show();
  return QApplication::exec();
}
