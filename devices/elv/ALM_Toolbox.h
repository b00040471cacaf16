#pragma once
// The ALM toolbox window: settings (function, capacity, cells, battery type, current), the
// charger's display and lock, channel, start and stop, and the poll check box. The protocol is
// TQXAlmProtocol's; the window shows its state and passes the clicks on.
#include "ALM_Protocol.h"
#include "ToolboxFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm_ELV_ALM_Toolbox : public TQXToolboxFrame, public IAlmView {
  Q_OBJECT
 public:
  TForm_ELV_ALM_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol, uint8_t type);
  ~TForm_ELV_ALM_Toolbox() override;

  TQXAlmProtocol* Protocol() const { return alm_; }
  // The settings as the controls show them.
  alm::TSettings Settings() const;

  QComboBox* ALMFunktionen = nullptr;
  QSpinBox* Kapazitaet = nullptr;
  QSpinBox* Zellenzahl = nullptr;
  QComboBox* ALMTyp = nullptr;
  QComboBox* ALMStromVorwahl = nullptr;
  QSpinBox* ALMLadeStromEingabe = nullptr;
  QSpinBox* ALMEntladeStromEingabe = nullptr;
  QLabel* Ladestrom = nullptr;
  QLabel* Entladestrom = nullptr;
  QPushButton* FunktionSetzen = nullptr;
  QComboBox* ALMAnzeigeAuswahl = nullptr;
  QPushButton* ALMAnzeigeSetzen = nullptr;
  QRadioButton* ALM_entriegelt = nullptr;
  QRadioButton* ALM_verriegelt = nullptr;
  QPushButton* BetriebsmodusSetzen = nullptr;
  QPushButton* Kanal_UseK1 = nullptr;
  QPushButton* Kanal_UseK2 = nullptr;
  QPushButton* KanalStarten = nullptr;
  QPushButton* KanalStoppen = nullptr;
  QCheckBox* DatenAbholen = nullptr;

  void ALMStromVorwahlChange();
  void PollChanged(bool on) override;
  void SettingsRunning(bool running) override;

 protected:
  void FormShow() override;

 private:
  void UpdateSendButton();
  void UpdateSendButton(bool scriptRunning);
  void Send(const std::string& command);

  TQXAlmProtocol* alm_ = nullptr;
  uint8_t type_;
};
