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
  // Every data set the recording opens (and the one shown, index -1 writes none) takes the
  // controls' values as they stand, applied or not; the recording is marked changed.
  void SchreibeInDatensatz(int index) override;

 protected:
  void FormShow() override;

 private:
  void ShowView();
  TQXPicolarioProtocol* protocol_ = nullptr;
};
