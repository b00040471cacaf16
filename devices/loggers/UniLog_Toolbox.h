/*
 * Declares the UniLog window: the base class calls the three protected overrides to exchange
 * values, while the private builders, run once by the constructor, create the controls and bind
 * them.
 */
#pragma once
// "UniLog Toolbox": the UniLog's settings page and calculation page over the shared SM logger
// window.
#include "SMLoggerForm_Toolbox.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class TForm_UniLog_Toolbox : public TQXSMLoggerForm {
  Q_OBJECT
 public:
  TForm_UniLog_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                       std::function<void()> grafikNeuanzeige = {});

  // The settings controls are null until BuildSettingsPage has run. Their Qt parent, the settings
  // page, owns and deletes them, so this class must not.
  QComboBox* ComboBoxSpeicherrate = nullptr;
  QRadioButton* RadioButtonBlatt = nullptr;
  QRadioButton* RadioButtonPole = nullptr;
  QSpinBox* SpinEditBlattzahl = nullptr;
  QSpinBox* SpinEditPolzahl = nullptr;
  QCheckBox* CheckBoxAutostart = nullptr;
  QSpinBox* SpinEditStartstrom = nullptr;
  QCheckBox* CheckBoxAutostart_s = nullptr;
  QSpinBox* SpinEditAutostartSekunden = nullptr;
  QCheckBox* CheckBoxRxStart = nullptr;
  QComboBox* ComboBoxRxImpuls = nullptr;
  QComboBox* ComboBoxStromsensor = nullptr;
  QComboBox* ComboBoxA1Modus = nullptr;
  QComboBox* ComboBoxA2Modus = nullptr;
  QComboBox* ComboBoxA3Modus = nullptr;
  QDoubleSpinBox* SpinEditGetriebe = nullptr;
  QCheckBox* CheckBoxLimiter = nullptr;
  QSpinBox* SpinEditLimiterWert = nullptr;

 protected:
  void SettingsToPage() override;
  void PageToSettings() override;
  bool ReadParams() override;

 private:
  void BuildSettingsPage();
  void ConnectSettingsPage();
  void BuildCalculationPage();
  QGroupBox* BuildInputsGroup(QWidget* page);
  // Kept from BuildInputsGroup because ReadParams disables these two boxes when the input's mode
  // cannot be converted.
  QCheckBox* checkA2_ = nullptr;
  QCheckBox* checkA3_ = nullptr;
};
