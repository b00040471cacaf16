/*
 * Starts the Qt application, sets the interface language from Quorvix's settings and runs the
 * editor window until it ends.
 */
#include <QApplication>

#include "FsLanguage.h"
#include "TM_EditSimForm.h"
#include "platform/input/FieldInput.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Framesmith"));
  field_input::Install(&app);  // the wheel and typed text, in every window
  // This needs the application object for its folder, and it precedes the form because texts
  // translated during construction are looked up at that moment.
  fsui::UseLanguage(fsui::QuorvixLanguageTag(fsui::QuorvixSettingsPath(QCoreApplication::applicationDirPath())));
  fsui::TTM_EditSimForm form;
  form.show();
  return QApplication::exec();
}
