/*
 * Shows the driver's terminal text in a read-only text field. The constructor builds the field,
 * fills it with the text the driver already holds and then binds the window as the driver's text
 * sink; later changes arrive through TerminalTextChanged.
 */
#include "Copter_QC_Toolbox.h"

#include "Copter_QC.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("QC Copter Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Position;
  return c;
}

}  // namespace

TForm_QCCopter_Toolbox::TForm_QCCopter_Toolbox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  QCTerminal = new QPlainTextEdit(this);
  QCTerminal->setObjectName(QStringLiteral("QCTerminal"));
  QCTerminal->setReadOnly(true);
  QCTerminal->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: lime; }"));
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::Monospace);
  QCTerminal->setFont(font);
  QCTerminal->setMinimumSize(328, 273);
  Body()->addWidget(QCTerminal, 1);
  // The field must exist by now, since TerminalTextChanged writes to it. Without a driver it stays
  // empty.
  if (auto* d = DeviceService<TQXQC_Copter>(Session())) TerminalTextChanged(d->Terminal.Text());
  BindDriver([this] { AttachToolboxSink<TQXQC_Copter, ITerminalTextSink>(Session(), this); });
}

TForm_QCCopter_Toolbox::~TForm_QCCopter_Toolbox() {
  // Ends the link before the window goes, so the driver keeps no sink that points to a destroyed
  // object.
  DetachToolboxSink<TQXQC_Copter, ITerminalTextSink>(Session(), this);
}

void TForm_QCCopter_Toolbox::TerminalTextChanged(const std::string& text) {
  // The whole text is replaced each time, so the view is scrolled to the end again afterwards.
  // Latin-1 maps each byte to one character.
  QCTerminal->setPlainText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
  QCTerminal->verticalScrollBar()->setValue(QCTerminal->verticalScrollBar()->maximum());
}
