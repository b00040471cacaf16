#pragma once
// The Akkumaster C5 toolbox window: the charger's state from the service-info answer, "Auslesen"
// and "Livemode einschalten". The requests are TQXAkkumasterC5Link's; the window stays when its
// device is left and is used again when the device comes back.
#include "HtronicAkkumasterC5_Protocol.h"
#include "ToolboxFrame.h"

class QLabel;
class QPushButton;

class TForm_HtronicAkkumasterC5_ToolBox : public TQXToolboxFrame, public IAkkumasterC5View {
  Q_OBJECT
 public:
  TForm_HtronicAkkumasterC5_ToolBox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TForm_HtronicAkkumasterC5_ToolBox() override;

  TQXAkkumasterC5Link* Link() const { return link_; }
  QLabel* C5_Status = nullptr;
  QLabel* C5_ProgName = nullptr;
  QLabel* C5_Akkutyp = nullptr;
  QLabel* C5_Spannung = nullptr;
  QLabel* C5_Kapazitaet = nullptr;
  QLabel* C5_Temperatur = nullptr;
  QLabel* C5_Ladestrom = nullptr;
  QLabel* C5_Entladestrom = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  void StatusChanged(const TQXC5Status& status) override;
  void CaptionChanged(const std::string& request) override;
  // "Auslesen" and "Livemode einschalten" only while the window's device is chosen.
  void BoundChanged(bool bound) override;

 private:
  TQXAkkumasterC5Link* link_ = nullptr;
};
