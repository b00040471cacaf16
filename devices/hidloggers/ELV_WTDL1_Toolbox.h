#pragma once
// "WTDL1 Toolbox": device information, the command list and its status lines over the Qt-free
// toolbox protocol (TQXWTDL1Toolbox).
#include "ToolboxFrame.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TQXWTDL1Toolbox;

class TForm_ELV_WTDL1_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_ELV_WTDL1_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TForm_ELV_WTDL1_Toolbox() override;

  QLabel* LabelFirmware = nullptr;
  QLabel* LabelPeriod = nullptr;
  QLabel* LabelTime = nullptr;
  QLabel* LabelAction = nullptr;
  QPlainTextEdit* WTDL1_Status = nullptr;
  QPushButton* Button1 = nullptr;
  QComboBox* CommandCombo = nullptr;
  QPushButton* SendButton = nullptr;

 private:
  void ShowView();
  TQXWTDL1Toolbox* protocol_ = nullptr;
};
