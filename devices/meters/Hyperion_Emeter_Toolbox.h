#pragma once
// The Hyperion Emeter toolbox: the six options of the driver, kept in the data set shown.
#include "ToolboxFrame.h"

#include <functional>

class QCheckBox;
class QSpinBox;

class TForm_Hyperion_Emeter_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_Hyperion_Emeter_Toolbox(QWidget* owner, IQXReceiveContext& session, std::function<void()> grafikNeuanzeige);

  QSpinBox* Hyperion_EmeterN100W_Wert = nullptr;
  QSpinBox* Hyperion_EmeterStromoffset = nullptr;
  QSpinBox* Hyperion_EmeterDrehzahlTeiler = nullptr;
  QSpinBox* Hyperion_EmeterAnzahlMotoren = nullptr;
  QSpinBox* Hyperion_EmeterAnzahlZellen = nullptr;
  QCheckBox* CheckBoxStromInvertieren = nullptr;

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;
};
