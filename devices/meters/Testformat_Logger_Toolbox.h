#pragma once
// The test logger toolbox: the three calculation options, kept in the data set shown.
#include "ToolboxFrame.h"

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

class TForm_TestLogger_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_TestLogger_Toolbox(QWidget* owner, IQXReceiveContext& session, std::function<void()> grafikNeuanzeige);

  QDoubleSpinBox* TestLoggerStromoffset = nullptr;
  QSpinBox* TestLoggerAnzahlZellen = nullptr;
  QCheckBox* CheckBoxStromInvertieren = nullptr;
  QPushButton* ButtonUebernehmen = nullptr;

 protected:
  void FormShow() override;
};
