#include <QApplication>

#include "TM_EditSimForm.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Framesmith"));
  fsui::TTM_EditSimForm form;
  form.show();
  return QApplication::exec();
}
