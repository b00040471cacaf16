#pragma once
// "UniTest2 Toolbox": the test-stand options of the data set shown and the memory read-out over
// the Qt-free read-out protocol.
#include "ToolboxFrame.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TQXUniTest2Protocol;

class TForm_UniTest2_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_UniTest2_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                         std::function<void()> grafikNeuanzeige);

  QRadioButton* UniTest2Schubmessung = nullptr;
  QRadioButton* UniTest2Drehmomentmessung = nullptr;
  QSpinBox* UniTest2N100W_Wert = nullptr;
  QSpinBox* UniTest2Stromoffset = nullptr;
  QDoubleSpinBox* UniTest2DrehzahlFaktor = nullptr;
  QSpinBox* UniTest2AnzahlMotoren = nullptr;
  QSpinBox* UniTest2AnzahlZellen = nullptr;
  QCheckBox* CheckBoxStromInvertieren = nullptr;
  QPushButton* ButtonDatenspeicherAuslesen = nullptr;

 protected:
  void FormShow() override;

 private:
  void ShowView();
  TQXUniTest2Protocol* protocol_ = nullptr;
};
