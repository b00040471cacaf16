#pragma once
// The device and port dialog: a view over TDevicePortLogic. Every device change of the program
// goes through SetDevice or ChangeDevice here.
#include "DevicePortLogic.h"

#include <QComboBox>
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>

class IHidBackend;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

// A combo box that tells before its list opens (the list is rebuilt then).
class TDropDownComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  void showPopup() override;
};

// The system's serial ports (QSerialPortInfo).
std::vector<TSerialPortItem> EnumerateSystemSerialPorts();

// Only web addresses are opened from the link labels (the texts come from device INI files).
bool IsWebLink(const std::string& text);

// A device list entry "name;vendor" as shown: name and vendor apart, no placeholder vendor.
std::pair<QString, QString> SplitDeviceEntry(const QString& entry);
// Where the vendor column of the device list begins: behind the widest name (bold in `font`),
// at least at the middle of `width`.
int DeviceVendorColumn(const QStringList& entries, const QFont& font, int width);

class TGeraetPort_Form : public QDialog {
  Q_OBJECT
 public:
  // session: whose device the dialog changes; roles: the owners of the other steps of device and
  // port changes (a null role: nothing happens there).
  TGeraetPort_Form(TQXSession& session, const std::string& userRootPath, const std::string& geraeteDir,
                   TDevicePortRoles roles = {}, QWidget* parent = nullptr);
  ~TGeraetPort_Form() override;

  TDevicePortLogic& Logic() { return logic_; }
  // HID enumeration through this back end (default: hidapi).
  void SetHidBackend(std::shared_ptr<IHidBackend> backend);
  // Group text of a device ("Gruppe").
  static QString DeviceGroupText(int gruppe);
  // The same for a device of the list: a Telemask definition is named as one, whatever its group.
  static QString DeviceGroupText(int gruppe, const std::string& deviceName);

  // Operations the rest of the program calls.
  void FillDeviceComboBox();
  void FillSelectBox();
  void ReadDevice(const std::string& name);
  bool ChangeDevice(const std::string& name);
  bool SetCsvImportDevice(const std::string& name);
  void SetDevice(const std::string& name);
  void FillCOMComboBox();
  void USBHIDComboBoxDropDown();
  void WriteComPort();
  void WriteGeraetSettings();
  void WriteUsedInAllINIs();
  void EnableCombos(bool on);
  void CheckPortDeviceInCombo();
  bool CheckPortDeviceInComboAgain() const { return logic_.CheckPortDeviceInComboAgain(); }
  bool UsbHidComboEmpty() const { return logic_.UsbHidComboEmpty(); }
  std::string DeviceComboBoxText() const { return logic_.DeviceText(); }
  bool AutoStartChecked() const;
  bool AutoOpenToolboxChecked() const;

  // Event handlers (public so that the main window's buttons can use them).
  void BackwardDeviceClick();
  void ForwardDeviceClick();
  void Button_OKClick();
  void ShowURL(const QString& text);

  // Controls.
  QTabWidget* PageControl1 = nullptr;
  TDropDownComboBox* DeviceComboBox = nullptr;
  QPushButton* previewDevice = nullptr;
  QPushButton* nextDevice = nullptr;
  QLabel* GeraeteGrafik = nullptr;
  QLabel* VendorLabel = nullptr;
  QLabel* NameLabel = nullptr;
  QLabel* DeviceLabel = nullptr;
  QLabel* ShowQuorvixPage = nullptr;
  QLabel* ShowVendorPage1 = nullptr;
  QLabel* ShowVendorPage2 = nullptr;
  QCheckBox* CheckBoxAutoStart = nullptr;
  QCheckBox* CheckBoxOeffneToolbox = nullptr;
  QLabel* SerialLabel = nullptr;
  TDropDownComboBox* COMComboBox = nullptr;
  QCheckBox* LinuxCheckbox = nullptr;
  QLabel* UsbLabel = nullptr;
  TDropDownComboBox* USBHIDComboBox = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QPushButton* ButtonSelectAll = nullptr;
  QPushButton* ButtonUnselectAll = nullptr;
  QPushButton* Button_Ok = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void BuildWidgets();
  void BuildSettingsPage();
  void BuildDeviceChoice(QWidget& settings, QGridLayout& grid);
  void BuildPortChoice(QWidget& settings, QGridLayout& grid);
  void BuildSelectionPage();
  void BuildCloseButton(QVBoxLayout& top);
  void ConnectEvents();
  // Shows the logic's state in the controls.
  void Refresh();
  void RefreshPicture();
  void DeviceComboBoxChange(int index);
  void COMComboBoxChoice(const QString& text);
  void USBHIDComboBoxChoice(int index);
  void PageControl1Change(int page);
  void TakeChecksFromList();
  void FillListView();
  void StorePosition();

  TDevicePortLogic logic_;
  std::shared_ptr<IHidBackend> hidBackend_;
  int page_ = 0;
  bool refreshing_ = false;
  bool picturePending_ = false;  // the picture waits for the dialog to be shown
};
