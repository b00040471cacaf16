#pragma once
// "GLOG1 Toolbox": commands, measuring range and rate, device information, the calibration with
// its live preview and the memory statistics, over the Qt-free protocol (TQXGLOG1Toolbox).
#include "ToolboxFrame.h"

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class TQXGLOG1Toolbox;

class TForm_ELV_GLOG1_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_ELV_GLOG1_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TForm_ELV_GLOG1_Toolbox() override;

  QPushButton* ButtonOK = nullptr;
  QTabWidget* Pages_GLOG1 = nullptr;
  QWidget* Page_Tools = nullptr;
  QWidget* Page_Kalib = nullptr;
  QWidget* Page_Mem = nullptr;
  QPushButton* Get_Data = nullptr;
  QPushButton* Set_Clock = nullptr;
  QPushButton* Set_EmptyData = nullptr;
  std::array<QRadioButton*, 3> Bereich{};  // Bereich_2g, Bereich_4g, Bereich_8g
  QPushButton* Set_Range = nullptr;
  std::array<QRadioButton*, 4> Herz{};  // Herz_25, Herz_5, Herz_1, Herz_01
  QPushButton* Set_Periode = nullptr;
  QLabel* LabelFirmware = nullptr;
  QLabel* LabelTime = nullptr;
  QPushButton* Button1 = nullptr;
  QPlainTextEdit* Status = nullptr;
  QLineEdit* Calib_Edit = nullptr;
  QPushButton* SaveCalib = nullptr;
  QPushButton* ResetCalib = nullptr;
  std::array<QSlider*, 3> Offset{};  // OffsetX, OffsetY, OffsetZ
  std::array<QSlider*, 3> Fact{};    // FactX, FactY, FactZ
  QPlainTextEdit* MemStat = nullptr;
  QPushButton* Set_Fact_Defaults = nullptr;

 protected:
  void FormShow() override;

 private:
  void BuildToolsPage();
  void BuildCalibrationPage();
  void BuildMemoryPage();
  void ConnectControls();
  void ShowView();
  void TakeControls();
  TQXGLOG1Toolbox* protocol_ = nullptr;
  bool showing_ = false;
};
