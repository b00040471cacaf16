#pragma once
// The QC Copter toolbox: a terminal with the text the flight controller prints between frames.
#include "TerminalText.h"
#include "ToolboxFrame.h"

class QPlainTextEdit;

class TForm_QCCopter_Toolbox : public TQXToolboxFrame, public ITerminalTextSink {
  Q_OBJECT
 public:
  explicit TForm_QCCopter_Toolbox(QWidget* owner, IQXReceiveContext& session);
  ~TForm_QCCopter_Toolbox() override;

  QPlainTextEdit* QCTerminal = nullptr;
  void TerminalTextChanged(const std::string& text) override;
};
