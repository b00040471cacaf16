#pragma once
// The DPS toolbox window: the supply's output and limits with its flags, the values to set with
// their "Set" buttons, output on/off and the voltage calibration. The protocol is
// TQXDpsProtocol's; the window shows its state and passes the clicks on.
#include "DPS_Protocol.h"
#include "ToolboxFrame.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TForm_DPS_Netzteile : public TQXToolboxFrame, public IDpsView {
  Q_OBJECT
 public:
  TForm_DPS_Netzteile(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TForm_DPS_Netzteile() override;

  TQXDpsProtocol* Protocol() const { return dps_; }

  QLabel* U_Label = nullptr;
  QLabel* I_Label = nullptr;
  QLabel* P_Label = nullptr;
  QLabel* U_Limit_Text = nullptr;
  QLabel* I_Limit_Text = nullptr;
  QLabel* P_Limit_Text = nullptr;
  QCheckBox* RemoteControl = nullptr;
  QCheckBox* AusgangAktiv = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QSpinBox* U_Limit = nullptr;
  QDoubleSpinBox* I_Limit = nullptr;
  QSpinBox* P_Limit = nullptr;
  QDoubleSpinBox* Spannung = nullptr;
  QPushButton* Set_U_Limit = nullptr;
  QPushButton* Set_I_Limit = nullptr;
  QPushButton* Set_P_Limit = nullptr;
  QPushButton* Set_Spannung = nullptr;
  QPushButton* WerteUebernehmen = nullptr;
  QPushButton* Kalibrieren = nullptr;
  QPushButton* AusgangAnAus = nullptr;

  void StatusChanged(const TQXDpsStatus& status) override;
  void InputsChanged(const TQXDpsInputs& inputs) override;
  void Busy(bool running) override;
  void FactorChanged(double factor) override;

 protected:
  void FormShow() override;

 private:
  void TakeInputs();

  TQXDpsProtocol* dps_ = nullptr;
};
