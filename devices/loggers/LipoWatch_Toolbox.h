/*
 * Declares a window whose constructor makes the controls and whose overrides carry the settings
 * between them and the engine.
 */
#pragma once
// "LipoWatch Toolbox": the LipoWatch's settings page and its A1 conversion over the shared SM
// logger window.
#include "SMLoggerForm_Toolbox.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class TForm_LipoWatch_Toolbox : public TQXSMLoggerForm {
  Q_OBJECT
 public:
  TForm_LipoWatch_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                          std::function<void()> grafikNeuanzeige = {});

  // The controls are created in the constructor with a page as parent, so Qt deletes them with it.
  QComboBox* ComboBoxSpeicherrate = nullptr;
  QComboBox* ComboBoxMessModus = nullptr;
  QCheckBox* CheckBoxAutostartUAbsinken = nullptr;
  QCheckBox* CheckBoxAutostart_s = nullptr;
  QSpinBox* SpinEditAutostartSekunden = nullptr;
  QCheckBox* CheckBoxRxStart = nullptr;
  QComboBox* ComboBox_RxImpuls = nullptr;
  QComboBox* ComboBox_Abregelung = nullptr;
  QComboBox* ComboBox_Schwelle = nullptr;
  QComboBox* ComboBox_Zellentyp = nullptr;

 protected:
  void SettingsToPage() override;
  void PageToSettings() override;
  bool ReadParams() override;

 private:
  // Disables the two autostart boxes while Rx start is checked.
  void EnableAutostart();
};
