#pragma once
// The steps of a device change and a port choice (TDevicePortLogic) outside the device dialog,
// each an interface of the object that owns it.
#include <cstdint>
#include <string>
#include <vector>

class TQXDevice;

// A device change and a port choice ask each step of the object that owns it (TDevicePortRoles).

// The window: its channel list, live displays, the device's INI image, status panel, Settings.xml.
class IDeviceWindowSteps {
 public:
  virtual ~IDeviceWindowSteps() = default;
  // Empties a channel (asking again to save it when it changed); false when the user kept it.
  virtual bool ClearDataStream_Kanal(int channel) = 0;
  // Analog gauges to 0 with the range 0..10, live grid values emptied.
  virtual void ResetLiveDisplays() = 0;
  // Loads the device INI file at iniPath into the device (and the port settings into the serial
  // port, and rewrites the channel headers).
  virtual void LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) = 0;
  // Channel list "Kanal 1" .. "Kanal n", entry 0 selected.
  virtual void FillKanalCombo(int channelCount) = 0;
  virtual void SwitchSettingsToKanal(int channel) = 0;
  virtual void SetStatusPanel(int panel, const std::string& text) = 0;
  // The device change is complete; entry: the device list entry now current ("name;vendor").
  virtual void DeviceChanged(const std::string& entry) = 0;
};

// Menu entries that follow the device's capabilities; each owner sets its own.
class IDeviceMenuStates {
 public:
  virtual ~IDeviceMenuStates() = default;
  virtual void SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) = 0;
};

// The device's toolbox window.
class IDeviceToolboxSteps {
 public:
  virtual ~IDeviceToolboxSteps() = default;
  // Leaving a device: its toolbox window closed.
  virtual void GeraeteToolboxClose(int deviceType) = 0;
  // The current device's toolbox window, hidden; shown ("Geräte Toolbox...").
  virtual void CreateDeviceToolbox() = 0;
  virtual void Geraet_GeraeteToolboxClick() = 0;
};

// What became of a channel offered for saving.
enum class TChannelAnswer : uint8_t {
  Unchanged,  // nothing to save: no question
  Saved,      // "Ja", and the save went through
  Dropped,    // "Nein"
  Kept,       // "Abbrechen", or the save failed: the channel must stay as it is
};

// The channels' recordings (the receive path).
class IDeviceChannelFiles {
 public:
  virtual ~IDeviceChannelFiles() = default;
  // Offers to save one channel when it changed (the question of TQXReceiver::SaveChangedStreams).
  virtual TChannelAnswer OfferChannel(uint8_t deviceType, uint8_t channel) = 0;
  // Saves a channel answered "Ja" once more, without a question (what was written into it after
  // the answer); false when the save failed.
  virtual bool SaveChannelAgain(int channel) = 0;
  // Telegram counter := 1 and the stream accepts records again.
  virtual void ResetChannel(int channel) = 0;
};

// The chart: its series built anew for the device shown.
class IDeviceChartSteps {
 public:
  virtual ~IDeviceChartSteps() = default;
  virtual void CreateNewChartSeries(int mode) = 0;
};

// The ports.
class IDevicePortSteps {
 public:
  virtual ~IDevicePortSteps() = default;
  virtual void DeactivatePorts() = 0;
  virtual void SetSerialPortName(const std::string& name) = 0;
  // Makes the HID device with this identity the USB HID port's device.
  virtual void SetHidDevice(const std::string& identity) = 0;
  // The opening port entries usable again (a running read-out keeps them locked).
  virtual void EnablePortButtons() = 0;
  // Ends a running logger read-out before its port is left.
  virtual void AbortReadOut() = 0;
  virtual int PortStatus() const = 0;
  // Opens the port with recording as the main window does (the device's live query starts).
  virtual void PortOffenMitAufzeichnungClick() = 0;
  // Closes the open port as "Port schliessen" does.
  virtual void ClosePort() = 0;
  // A device made current on the port that stayed open: it runs what an opening of the port runs
  // for it (its first-open steps, its requests).
  virtual void DeviceOnOpenPort() = 0;
};

// The web page: it names the device.
class IDeviceWebPage {
 public:
  virtual ~IDeviceWebPage() = default;
  // The device change is complete: the page (when served) is made anew, so that its next load
  // names the new device.
  virtual void DeviceShown() = 0;
};

// Who serves each step. A role left null is not in that program (tests of the logic alone): its
// steps are left out, the device INI is then loaded into the device only.
struct TDevicePortRoles {
  IDeviceWindowSteps* Window = nullptr;
  IDeviceToolboxSteps* Toolbox = nullptr;
  IDeviceChannelFiles* Files = nullptr;
  IDeviceChartSteps* Chart = nullptr;
  IDevicePortSteps* Ports = nullptr;
  std::vector<IDeviceMenuStates*> Menus;
  IDeviceWebPage* Web = nullptr;
};
