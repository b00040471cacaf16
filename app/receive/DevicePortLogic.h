#pragma once
// The device and port dialog without widgets: the device list from the device INI files, the
// device shown, the port lists, DevicePort.ini, and the one switch of the current device.
// The dialog (GeraetPort_Form) mirrors this state in its controls; the other steps of a device
// change go to their owners (TDevicePortRoles).
#include "DeviceChangeRoles.h"
#include "Types.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TQXDevice;
class TQXSession;

struct TSerialPortItem {
  std::string Name;  // system name, "/dev/ttyUSB0"
  std::string Description;
  std::string Manufacturer;
};

struct THidPortItem {
  std::string Product;      // may be empty
  std::string Description;  // shown when the device reports no product
  std::string Manufacturer;
  std::string Identity;     // stable identity of the HID layer
};

// One entry of the USB HID list.
struct THidEntry {
  std::string Text;
  std::string Product;
  std::string Identity;
};

// One row of the list of all device INI files ("Geräteauswahl einschränken").
struct TSelectRow {
  std::string Name;
  std::string Vendor;
  std::string Port;
  bool Used = false;
};

// Port entry texts.
std::string SerialPortEntry(const TSerialPortItem& p);
// The names the system gives serial ports, whether present or not, as the port enumeration names
// them: USB-serial adapters, USB modems (CDC ACM), built-in ports ("/dev/ttyUSB0" ..).
std::vector<std::string> FixedSerialPortNames();
std::string HidPortEntry(const THidPortItem& d);
// From a Windows device instance id: the part between the second and the third "&".
std::string ShortInstanceID(const std::string& instanceId);
// The vendor part of a device list entry (text after the first ";").
std::string TextAfterSemicolon(const std::string& text);
// The message shown when no device or no serial port is chosen.
std::string PortDeviceMissingText();
// Whether a file can be created in the folder; err: the errno when not.
bool FolderWritable(const std::string& folder, int* err = nullptr);
// Tests: the errno that creating a file in a folder fails with (0: the real try).
void SetFolderWriteProbeHook(std::function<int(const std::string& folder)> hook);
// The message when the user folder cannot be written: the reason and the folder.
std::string FolderNotWritableText(const std::string& folder, int err);

// Why a device INI file is not read, for the user; empty when it is read. Refused: a file above
// kMaxDeviceFileBytes or with a line above kMaxDeviceFileLine (the shipped ones are under 20 KB
// with lines of a few dozen characters), an empty file, one with control characters other than
// tab and line ends (binary), one without any section.
inline constexpr uintmax_t kMaxDeviceFileBytes = 1u << 20;
inline constexpr size_t kMaxDeviceFileLine = 4096;
std::string DeviceFileRefusal(const std::string& path);

// Path of relName (parts separated by "\" or "/") inside folder; each part that does not exist
// exactly is looked up without regard to case. Empty for a name that is empty, absolute or
// climbs out of the folder. Device INI files go through GeraeteIniPath, the loader's own rule.
std::string ResolvePathNoCase(const std::string& folder, const std::string& relName);

class TDevicePortLogic {
 public:
  // The session's current device is the one the logic changes.
  TDevicePortLogic(TQXSession& session, std::string userRootPath, std::string geraeteDir,
                   TDevicePortRoles roles = {});

  TDevicePortRoles& Roles() { return roles_; }
  const std::string& GeraeteDir() const { return geraeteDir_; }
  const std::string& UserRootPath() const { return userRootPath_; }
  std::string DevicePortIniPath() const;
  // Path of a device's INI file (may not exist; empty for an unusable name).
  std::string DeviceIniPath(const std::string& deviceName) const;

  // Port enumerators (the dialog fills them; never opened).
  std::function<std::vector<TSerialPortItem>()> EnumerateSerialPorts;
  std::function<std::vector<THidPortItem>()> EnumerateHidDevices;

  // INI file names of a device folder without ".ini": the folder's own files, then those of its
  // subfolder Telemask as "Telemask\name"; each group sorted by name.
  static TStringList ListINIFiles(const std::string& folder);

  // ---- state the dialog shows
  std::vector<std::string> DeviceEntries;  // "name;vendor"
  int DeviceIndex = -1;                    // -1: nothing selected
  std::string DeviceText() const;
  std::vector<std::string> ComEntries;
  std::string ComText;  // the serial port list is editable: a name typed stands as it is
  bool LinuxKompatibel = false;
  std::vector<THidEntry> HidEntries;
  std::string HidText;
  bool SerialEnabled = true;
  bool HidEnabled = false;
  bool HidDevice = false;  // the device shown talks USB HID: the serial port list shows no port
  bool NavigationEnabled = true;  // "<", ">" and the device list
  bool ToolboxCheckEnabled = false;
  // The device shown.
  std::string VendorText, NameText, LinkQuorvix, LinkVendor1, LinkVendor2;
  int Gruppe = -1;  // -1: nothing shown
  bool AutoStart = false;
  bool AutoOpenToolbox = false;
  std::string PicturePath;  // empty: no picture
  std::vector<TSelectRow> SelectRows;

  // ---- operations
  // Reads every device INI file into the list and the device shown anew, an open port kept in use.
  // Until the list is first read (FillDeviceComboBox, EnsureDeviceList, a step through it) it holds
  // at most the device set by SetDevice: the start reads only that one file.
  void FillDeviceComboBox();
  // Reads the list once, keeping the device shown as it was read.
  void EnsureDeviceList();
  bool DeviceListRead() const { return deviceListRead_; }
  void FillSelectBox();
  // Shows the named device from its INI file, with its stored port chosen; `keepOpenPort`: an open
  // port stays in use (the device it belongs to stays).
  void ReadDevice(const std::string& name, bool keepOpenPort = false);
  // Makes the named device current; false when the old device stays (save question refused). On a
  // port that stays open the new device starts as on a port just opened.
  bool ChangeDevice(const std::string& name);
  // Leaves the current device for another one (its channels asked, its toolbox released, its
  // channels emptied); false when the user kept it, which then stays as it was. True at once for
  // the same device or none.
  bool LeaveCurrentDevice(const std::string& newName);
  void SetDevice(const std::string& name);
  // The CSV import's device ("CSV Import\name"): the current device is left first; the list then
  // holds only its entry ("CSV Import;" and the vendor of its INI file) while it is current. True
  // when it became the current device; a device the user kept leaves list, port and recording as
  // they were.
  bool SetCsvImportDevice(const std::string& name);
  void DeviceComboBoxChange();
  // The user picked entry i of the device list.
  void SelectDevice(int i);
  void BackwardDeviceClick();
  void ForwardDeviceClick();
  // Reads the system's serial ports into the list; the port in ComText stays chosen when it is
  // listed or named by hand.
  void FillCOMComboBox();
  // FillCOMComboBox without reading the system's ports where the chosen port does not depend on
  // them (none, or one named by hand): the list is read when first needed (EnsureCOMList, a
  // stored detected port in SetDevice, FillCOMComboBox).
  void FillCOMComboBoxLater();
  void EnsureCOMList();
  bool COMListRead() const { return !comListDue_; }
  void USBHIDComboBoxDropDown();
  void SetPort(const std::string& entry);
  void SetUSBPort(const std::string& product, const std::string& identity);
  // Before another port is taken: the open port closed the normal way, the ports released.
  void LeavePortInUse();
  void WriteComPort();
  void WriteGeraetSettings();
  void WriteUsedInAllINIs();
  void EnableCombos(bool on);
  // True when the message was shown (no device or no serial port chosen): the dialog is then
  // shown modally unless it is showing.
  bool CheckPortDeviceInCombo();
  bool CheckPortDeviceInComboAgain() const;
  bool UsbHidComboEmpty() const { return HidText.empty(); }
  // "Schließen": stores everything and rebuilds the device list.
  void StoreOnClose();
  // After the dialog closed: auto start of recording and auto opening of the toolbox.
  void AfterClose();

  std::string ReadStoredPort(const std::string& vendor, const std::string& name) const;

 private:
  void ClearShownDevice();
  void RebuildHidList(bool filterByHidName);
  int FindEntryByName(const std::string& name, bool ignoreCase) const;
  void ReadDeviceList();
  // The list entry of one device ("name;vendor") from its own INI file, as the full list holds
  // it; empty when the list would not hold it by that exact name.
  std::string ListedEntryOf(const std::string& name);
  // False for a device file that is not read (noted for the message).
  bool Readable(const std::string& path);
  // Tells the files refused since the last message, each once per run, in one message.
  void TellRefusedFiles();

  TQXSession& session_;
  int PortStatus() const { return roles_.Ports ? roles_.Ports->PortStatus() : 0; }

  TDevicePortRoles roles_;
  std::string userRootPath_;
  std::string geraeteDir_;
  std::string portInUse_;
  std::string hidInUse_;  // identity of the USB HID device in use
  bool deviceListRead_ = false;
  bool comListDue_ = false;  // ComEntries holds at most the port named by hand
  const TQXDevice* deviceLeft_ = nullptr;  // left already for the change under way
  std::string shownDevice_;                 // the device ReadDevice read last
  std::set<std::string> refusedTold_;  // "path : reason" told already
  std::vector<std::string> refusedNew_;  // not told yet
};
