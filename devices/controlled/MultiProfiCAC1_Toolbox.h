#pragma once
// The MultiProfi CAC1 toolbox window: both channels' parameters, their states and the
// temperatures. Requests, change flags and decoders are TQXMultiProfiCAC1Link's.
#include "MultiProfiCAC1_Protocol.h"
#include "ToolboxFrame.h"

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class TQXToolboxRefill;

class TMultiProfi_CAC1_Toolbox : public TQXToolboxFrame, public ICAC1View {
  Q_OBJECT
 public:
  TMultiProfi_CAC1_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TMultiProfi_CAC1_Toolbox() override;

  TQXMultiProfiCAC1Link* Link() const { return link_; }

  // The controls of channel 0 (K1...) and 1 (K2...).
  struct Channel {
    QComboBox* ZellenTyp = nullptr;
    QComboBox* Ladeart = nullptr;
    QSpinBox* Zyklus = nullptr;
    QSpinBox* Zeit = nullptr;
    QDoubleSpinBox* Entladestrom = nullptr;
    QDoubleSpinBox* Ladestrom = nullptr;
    QSpinBox* Zellenzahl = nullptr;
    QLineEdit* Status = nullptr;
  };
  std::array<Channel, 2> K;
  QLineEdit* AkkuTemp = nullptr;
  QLineEdit* KuehlerTemp = nullptr;
  QLineEdit* Eingangsspannung = nullptr;

  // The parameter values are refilled from the read-back only, never in the control the user is
  // editing; a change by the user refills only the mode lists and the enabled controls. A field
  // passes its value on once its edit is finished, not at every key. A control a tick wrote is
  // marked taken: with the focus still in it and no key since, the next read-back refills it.
  void ParamsRead() override;
  void ModesChanged() override;
  void TextsChanged() override;
  void Written(int channel, TQXCAC1Control control) override;

 protected:
  void FormShow() override;

 private:
  QWidget* BuildChannel(int channel);
  void FillModes(TQXToolboxRefill& refill, int channel);

  TQXMultiProfiCAC1Link* link_ = nullptr;
  bool filling_ = false;
};
