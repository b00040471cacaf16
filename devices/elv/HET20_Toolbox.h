#pragma once
// The HET 20 toolbox: the option "Start der Aufzeichnung mit steigendem Strom", a field of the
// current driver, with its explanation, and "Ok", which hides the window.
#include "ToolboxFrame.h"

class QCheckBox;

class TForm_ELV_HET20_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  explicit TForm_ELV_HET20_Toolbox(QWidget* owner, IQXReceiveContext& session);

  QCheckBox* ELV_HET20_Startselect = nullptr;
  QPushButton* Button1 = nullptr;  // "Ok"
};
