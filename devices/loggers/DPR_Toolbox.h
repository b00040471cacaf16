#pragma once
// "DPR V1 Toolbox" / "DPR V2 Toolbox": the jobs, the logger settings and the calculation options
// over the Qt-free DPR protocol.
#include "ToolboxFrame.h"

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TQXDPRProtocol;

class TForm_DPR_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_DPR_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol, uint8_t type,
                    std::function<void()> grafikNeuanzeige);

  QTabWidget* PageControl1 = nullptr;
  QPushButton* Button1 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QPushButton* ButtonDatenspeicherAuslesen = nullptr;
  QProgressBar* Progress = nullptr;
  QLineEdit* DPR_AnzahlElemente = nullptr;
  QCheckBox* DPR_SpeicherLoeschen = nullptr;
  QPushButton* ButtonSpeicherLoeschen = nullptr;
  // "Übernehmen" of the calculation options (version 2: enabled only on their page).
  QPushButton* ButtonUebernehmen = nullptr;
  QLineEdit* DPR_LogZeit = nullptr;
  QSlider* DPR_Samples = nullptr;
  QLineEdit* DPR_SamplesShow = nullptr;
  // Current, voltage, temperature 1, temperature 2, higher resolution, speed (version 2).
  std::array<QCheckBox*, 6> Channels{};
  QRadioButton* DPR_TriggerDelayed = nullptr;
  QRadioButton* DPR_TriggerCurrent = nullptr;
  QLabel* Label7 = nullptr;
  QSlider* DPR_TriggerSet = nullptr;
  QLineEdit* DPR_TriggerShow = nullptr;
  QLabel* DPR_NextSettings = nullptr;
  QCheckBox* DPR_AlarmCurrent = nullptr;
  QSlider* DPR_AlarmISet = nullptr;
  QLineEdit* DPR_AlarmIShow = nullptr;
  QCheckBox* DPR_AlarmVoltage = nullptr;
  QSlider* DPR_AlarmUSet = nullptr;
  QLineEdit* DPR_AlarmUShow = nullptr;
  QCheckBox* DPR_AlarmTemp = nullptr;
  QSlider* DPR_AlarmTSet = nullptr;
  QLineEdit* DPR_AlarmTShow = nullptr;
  QSlider* DPR_ImpulseUPM = nullptr;
  QLineEdit* DPR_ImpulseShow = nullptr;
  QLabel* Label16 = nullptr;
  // "Einstellungen setzen" on the two settings pages.
  QPushButton* ButtonSettingsI = nullptr;
  QPushButton* ButtonSettings = nullptr;

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;

 private:
  void BuildDataPage();
  void BuildCalculationPage();
  void BuildSettingsPage();
  void BuildAlarmPage();
  void ConnectControls();
  void ShowView();
  void TakeControls();
  TQXDPRProtocol* protocol_ = nullptr;
  uint8_t type_;
  int version_;
  bool showing_ = false;
};
