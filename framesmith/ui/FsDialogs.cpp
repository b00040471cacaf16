/*
 * Implements the editor's message boxes and file choosers with Qt's modal dialogs, all owned by
 * the window passed in. Each call blocks until the user has answered. The answers are reduced to
 * the types of TFsDialogs, so callers need no Qt dialog constants, and both file choosers run
 * through one shared routine.
 */
#include "FsDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace fsui {

void TQtDialogs::Warning(const QString& text) {
  QMessageBox::warning(parent_, QStringLiteral("Framesmith"), text, QMessageBox::Ok);
}

void TQtDialogs::Information(const QString& text) {
  QMessageBox::information(parent_, QStringLiteral("Framesmith"), text, QMessageBox::Ok);
}

TFsDialogs::Answer TQtDialogs::AskYesNoCancel(const QString& text) {
  const auto r = QMessageBox::question(parent_, QStringLiteral("Framesmith"), text,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (r == QMessageBox::Yes) return Yes;
  if (r == QMessageBox::No) return No;
  // Any result other than the two buttons above counts as Cancel, closing the box included.
  return Cancel;
}

// No is the default button, so pressing Enter at once does not confirm.
bool TQtDialogs::AskYesNo(const QString& text) {
  return QMessageBox::question(parent_, QStringLiteral("Framesmith"), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

QString TQtDialogs::Choose(bool save, const QString& folder) {
  QFileDialog dlg(parent_, QString(), folder);
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet, while opening insists on an existing file.
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A name typed without an extension gets one: "device" becomes "device.ini".
  dlg.setDefaultSuffix(QStringLiteral("ini"));
  dlg.setNameFilter(QStringLiteral("INI File (*.ini *.INI)"));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

QString TQtDialogs::SaveFileName(const QString& folder) { return Choose(true, folder); }
QString TQtDialogs::OpenFileName(const QString& folder) { return Choose(false, folder); }

}  // namespace fsui
