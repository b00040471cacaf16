#pragma once
// "ELV ALC 8500 Toolbox": state, four channel pages, battery database, device parameters and data
// logger over the Qt-free protocol (ALC8500_Protocol.h).
#include "ALC8500_Protocol.h"
#include "ToolboxFrame.h"
#include "platform/UserEdits.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

class TForm_ELV_ALC8500_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_ELV_ALC8500_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TForm_ELV_ALC8500_Toolbox() override;

  struct TChannelPage {
    QGroupBox* Kenndaten = nullptr;
    QGroupBox* Settings = nullptr;
    QGroupBox* DBGroup = nullptr;
    QLabel* Status = nullptr;
    QComboBox* DBuse = nullptr;
    std::array<QRadioButton*, 6> Typ{};
    QComboBox* Funktion = nullptr;
    QSpinBox* Ladestrom = nullptr;
    QSpinBox* Entladestrom = nullptr;
    QSpinBox* Formierstrom = nullptr;
    QComboBox* PreLadestrom = nullptr;
    QComboBox* PreEntladestrom = nullptr;
    QComboBox* PreFormierstrom = nullptr;
    QSpinBox* Zellenzahl = nullptr;
    QLineEdit* Nennspannung = nullptr;
    QSpinBox* Kapazitaet = nullptr;
    QSpinBox* PauseLE = nullptr;
    QCheckBox* FaktorOnOff = nullptr;
    QSlider* Faktor = nullptr;
    QLabel* FaktorZahl = nullptr;
    QCheckBox* TempSensor = nullptr;  // channel 1
    QCheckBox* Aktivator = nullptr;   // channel 2
    QPushButton* Start = nullptr;
    QPushButton* Stop = nullptr;
    QPushButton* Mitschneiden = nullptr;
  };

  QTabWidget* PageControl1 = nullptr;
  // Status page.
  std::array<QLabel*, 4> StatusView{};
  std::array<std::array<QLabel*, 3>, 4> StatusValues{};  // Spannung, Strom, Kapazitaet
  QLabel* K1_Status_Temperatur = nullptr;
  QLabel* Label_GeraeteTyp = nullptr;
  QLabel* Label_Firmware = nullptr;
  QLabel* Label_SerienNr = nullptr;
  QLabel* Label_NetzteilTemp = nullptr;
  QLabel* Label_KuehlerTemp = nullptr;
  std::array<TChannelPage, 4> Channel;
  // Database page.
  QComboBox* DBCombo = nullptr;
  QLineEdit* DB_Name = nullptr;
  QSpinBox* DB_Zellenzahl = nullptr;
  QLineEdit* DB_Nennspannung = nullptr;
  QSpinBox* DB_Kapazitaet = nullptr;
  QSpinBox* DB_PauseLE = nullptr;
  QSpinBox* DB_LadeStrom = nullptr;
  QSpinBox* DB_EntladeStrom = nullptr;
  std::array<QRadioButton*, 6> DB_Typ{};
  QCheckBox* DB_Aktivator = nullptr;
  QCheckBox* DB_Ladeende_Faktor_OnOff = nullptr;
  QSlider* DB_Ladeende_Faktor = nullptr;
  QLabel* DB_Ladeende_Faktor_Zahl = nullptr;
  QPushButton* Button_ReadDB = nullptr;
  QPushButton* Button_WriteDB = nullptr;
  QPushButton* Button_UseSettingsForDB = nullptr;
  // Parameter page.
  std::array<QRadioButton*, 6> Param_Select{};  // by battery type
  QSlider* Param_ESS_Set = nullptr;
  QSlider* Param_LEEG_Set = nullptr;
  QSlider* Param_LS_Set = nullptr;
  QSlider* Param_ES_Set = nullptr;
  QLineEdit* Param_ESS_Value = nullptr;
  QLineEdit* Param_LEEG_Value = nullptr;
  QLineEdit* Param_LS_Value = nullptr;
  QLineEdit* Param_ES_Value = nullptr;
  QSpinBox* Param_ZF_Value = nullptr;
  QSpinBox* Param_ZZ_Value = nullptr;
  QSpinBox* Param_VP_Value = nullptr;
  QSpinBox* Param_LCDKontrast_Value = nullptr;
  QPushButton* Param_Read = nullptr;
  QPushButton* Param_Write = nullptr;
  QPushButton* Param_Defaults = nullptr;
  // Logger page.
  QGroupBox* Logger_DS_Group = nullptr;
  std::array<QRadioButton*, 10> Logger_Satz{};
  QPushButton* Logger_DatenLesen = nullptr;
  QPushButton* Logger_Abfragen = nullptr;
  std::array<QRadioButton*, 4> Logger_Kanal{};
  QPushButton* Logger_Loeschen = nullptr;

  // Shows the protocol's state (also called on its Changed).
  void ShowView();
  // The parameter page from the tables (Param_SelectClick).
  void Param_SelectClick();

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;

 private:
  QWidget* BuildStatus();
  QWidget* BuildChannel(int c);
  QGroupBox* BuildChannelBattery(int c, QWidget* page);
  QGroupBox* BuildChannelSettings(int c, QWidget* page);
  void ConnectChannel(int c);
  QWidget* BuildDatabase();
  QWidget* BuildParams();
  QWidget* BuildLogger();
  void TakeChannel(int c);
  void ChannelTypeChanged(int c);
  void ShowChannel(int c);
  void PresetChosen(int c, QComboBox* preset, QSpinBox* current);
  void StartClick(int c);
  void DBSelected(int index);
  // The parameter page from the tables; false when a control was left as the user has it.
  bool FillParamPage();
  void TakeParamPage();
  void SetFirmwareSettings();
  int CheckedType(const std::array<QRadioButton*, 6>& buttons) const;

  // The entry on the database page as the user changed it: the charger's entry with the items the
  // user changed since it was shown.
  TQXALC8500Battery EditedEntry(const TQXALC8500Battery& held) const;

  TQXALC8500Protocol* protocol_ = nullptr;
  // The controls of the database and parameter pages the user changed since they were filled.
  TQXUserEdits* dbEdits_ = nullptr;
  TQXUserEdits* paramEdits_ = nullptr;
  // What each channel page shows of the protocol's channel (or took from the user): a page is
  // written again only when the protocol's channel differs, and then through the kit's refill,
  // so an answer leaves a list the user has open or a field being typed as the user has it.
  std::array<TQXALC8500Channel, 4> pageShows_{};
  bool showing_ = false;
  bool paramUpdating_ = false;
  int paramsShown_ = 0;  // the protocol's ParamsRead the parameter page was filled for
};
