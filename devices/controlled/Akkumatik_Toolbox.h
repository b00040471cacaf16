#pragma once
// The Akkumatik toolbox window: shows the remote-control model (Akkumatik_Protocol.h) and forwards
// the user's changes and clicks to it. Name questions and confirmations are asked here.
#include "Akkumatik_Protocol.h"
#include "ToolboxFrame.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

class TForm_Akkumatik_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  // remote: the protocol object the descriptor made (null: the window makes its own).
  TForm_Akkumatik_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* remote);
  ~TForm_Akkumatik_Toolbox() override;

  TQXAkkumatikRemote& Remote() { return *remote_; }
  // The main window's channel chooser follows "Senden", "START" and "STOP".
  void SetShowChannel(std::function<void(int)> show) { remote_->ShowChannel = std::move(show); }

  QComboBox* FB_SettingsComboBox = nullptr;
  QPushButton *FB_AddSettings = nullptr, *FB_RemoveSettings = nullptr, *FB_WriteAkkuSettings = nullptr,
              *FB_UpdateName = nullptr;
  QRadioButton *FB_Kanal1 = nullptr, *FB_Kanal2 = nullptr;
  QComboBox *FB_AkkuTyp = nullptr, *FB_Programm = nullptr, *FB_LadeArt = nullptr, *FB_ChargeStopMode = nullptr,
            *FB_Stromwahl = nullptr;
  QSpinBox *FB_Kapazitaet = nullptr, *FB_Zellenzahl = nullptr, *FB_Zyklenzahl = nullptr, *FB_LadeStrom = nullptr,
           *FB_EntladeStrom = nullptr, *FB_Menge = nullptr;
  QGroupBox *GroupBox_Charge = nullptr, *GroupBox_Discharge = nullptr, *GroupBox_Status = nullptr;
  QLabel* Label_FBStatus = nullptr;
  QPushButton *Button_Uebertragen = nullptr, *Button_START = nullptr, *Button_STOP = nullptr;

  // The setting buttons (the questions are asked here).
  void AddSettingsClick();
  void RemoveSettingsClick();
  void WriteAkkuSettingsClick();
  void UpdateNameClick();
  void SettingSelected(const QString& name);

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;

 private:
  void BuildSettingRows(QVBoxLayout* page);
  void BuildBatteryRows(QVBoxLayout* page);
  void BuildCommandRows(QVBoxLayout* page);
  void ConnectControls();
  void Refresh();
  void FillSettingList(const std::string& select);
  // The question about unsaved changes; Yes writes them. False: cancelled.
  bool AskSaveChanges(bool withCancel);
  void Tell(const std::string& text);

  std::unique_ptr<TQXAkkumatikRemote> own_;
  bool shown_ = false;
  TQXAkkumatikRemote* remote_ = nullptr;
  bool refreshing_ = false;
};
