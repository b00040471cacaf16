#pragma once
// The GMVIS Commander toolbox: the current that flows and its direction (the device measures
// only the voltage).
#include "ToolboxFrame.h"

class QDoubleSpinBox;
class QRadioButton;

class TForm_GMVISCommander_ToolBox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  explicit TForm_GMVISCommander_ToolBox(QWidget* owner, IQXReceiveContext& session);

  QDoubleSpinBox* AmpSpinEdit = nullptr;
  QRadioButton* LadenRadio = nullptr;
  QRadioButton* EntladenRadio = nullptr;
};
