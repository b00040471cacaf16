#pragma once
// Unit StartWizardForm: the first-start wizard. Five pages ask for the language, the serial
// port, the device, the folder for recordings and the AutoSave choices; "finish" writes them into
// Settings.xml and the chosen port into DevicePort.ini (WizardSave); cancelling writes nothing.
#include "Types.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// Where the wizard's lists come from (the device and port dialog's routines).
struct TWizardSources {
  // Device INI names in a device folder ("Akku.ini", "Telemask\Logger.ini").
  std::function<TStringList(const std::string& folder)> ListINIFiles;
  // Present serial ports as the device dialog's port list shows them.
  std::function<TStringList()> SerialPortEntries;
  // A folder chosen by the user; empty when cancelled.
  std::function<std::string(const std::string& start)> ChooseFolder;
};

class TStartWizard_Form : public QDialog {
  Q_OBJECT
 public:
  explicit TStartWizard_Form(TWizardSources sources = {}, QWidget* parent = nullptr);

  std::string WizardUserRoot;
  std::string WizardDeviceDir;

  void Button_NextClick();
  void Button_BackClick();
  void Button_CancelClick();
  void StartWiz_LanguageChange();
  void StartWiz_ComComboDropDown();
  void FillDeviceCombo();
  void LogFilePathButtonClick();
  void WizardSave();
  int PageIndex() const;

  QStackedWidget* Pages = nullptr;
  QLabel* Site = nullptr;
  QLabel* TypLabel = nullptr;
  QLabel* Wizard_Action = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Head_2 = nullptr;
  QLabel* Head_3 = nullptr;
  QLabel* Head_4 = nullptr;
  QLabel* Head_5 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Info1 = nullptr;
  QLabel* Info2 = nullptr;
  QLabel* Info3 = nullptr;
  QLabel* Info4 = nullptr;
  QLabel* Info5 = nullptr;
  QComboBox* StartWiz_Language = nullptr;
  QComboBox* StartWiz_ComCombo = nullptr;
  QCheckBox* StartWiz_CustomCom = nullptr;
  QComboBox* StartWiz_DeviceCombo = nullptr;
  QLineEdit* LogFilePath = nullptr;
  QPushButton* LogFilePathButton = nullptr;
  QCheckBox* StartWiz_AutoSave = nullptr;
  QCheckBox* StartWiz_Backup = nullptr;
  QPushButton* Button_Back = nullptr;
  QPushButton* Button_Next = nullptr;
  QPushButton* Button_Cancel = nullptr;

 private:
  QVBoxLayout& BuildFrame();
  void AddLanguagePage();
  void AddPortPage();
  void AddDevicePage();
  void AddFolderPage();
  void AddAutoSavePage();
  void BuildButtons(QVBoxLayout& right);
  void ConnectEvents();
  void ShowPage(int page);
  bool English() const;

  TWizardSources sources_;
};
