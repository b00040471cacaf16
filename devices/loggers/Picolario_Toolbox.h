#pragma once
// "Picolario Toolbox": the two read-out steps over the Qt-free read-out protocol, and the
// altitude settings kept in the data set shown.
#include "ToolboxFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class TQXPicolarioProtocol;

class TForm_Picolario_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_Picolario_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                          std::function<void()> grafikNeuanzeige);

  QPushButton* Picolario_AnzahlLogsLesen = nullptr;
  QLineEdit* FlugAnzahl = nullptr;
  QComboBox* AufzeichnungCombo = nullptr;
  QPushButton* Picolario_AufzeichnungLesen = nullptr;
  QLabel* TelegrammCountLabel = nullptr;
  QRadioButton* HoeheNormal = nullptr;
  QRadioButton* HoeheMinusErsterWert = nullptr;
  QRadioButton* HoeheUmXxVerringern = nullptr;
  QSpinBox* HoehenAbzug = nullptr;
  QComboBox* HoehenmassCombo = nullptr;
  QSlider* Track_Range = nullptr;
  QLabel* Label8 = nullptr;
  QPushButton* ButtonEinstellungen = nullptr;

  using TQXToolboxFrame::SchreibeInDatensatz;
  // Every data set the recording opens (index -1 writes none) takes the controls' values as they
  // stand, applied or not; the recording is marked changed.
  void SchreibeInDatensatz(int index) override;
  TStringList NewDataSetParams() const override;
  // "Einstellungen übernehmen": the four settings into the data set shown, also where they equal
  // the settings in force or the data set has none yet, and the data set drawn again with them.
  void UseSettings();

 protected:
  void FormShow() override;

 private:
  void ShowView();
  void Write(TQXChannelDataSetParams& target, bool toDataSet);
  TQXPicolarioProtocol* protocol_ = nullptr;
  std::function<void()> grafikNeuanzeige_;
};
