#pragma once
// "IISI Cockpit Toolbox": the fetch of the logger's memory and its status lines, over the Qt-free
// protocol (TQXIISICockpitToolbox).
#include "ToolboxFrame.h"

class QPlainTextEdit;
class QPushButton;
class TQXIISICockpitToolbox;

class TForm_IISI_Cockpit_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_IISI_Cockpit_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TForm_IISI_Cockpit_Toolbox() override;

  QPlainTextEdit* IISI_Status = nullptr;
  QPushButton* SendButton = nullptr;

 private:
  void ShowView();
  TQXIISICockpitToolbox* protocol_ = nullptr;
};
