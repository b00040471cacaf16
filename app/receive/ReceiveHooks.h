#pragma once
// Calls from the receive path into windows and device toolboxes. Every call has a default that
// does nothing, so each window fills only its own. The status bar and button states are no calls:
// the receiver writes them into its TReceiveStatus, which the window observes.
#include "ReceiveStatus.h"
#include "Types.h"

#include <cstdint>
#include <string>

// Display calls of the receive path: the main window's pages, the receive view ("Empfang
// Logging") and the refresh of chart, table and data-set list after a recorded telegram.
class IReceiveDisplay {
 public:
  virtual ~IReceiveDisplay() = default;
  virtual void SwitchView(int page) {}
  virtual void ResetMenuButtons() {}
  virtual void ProcessMessages() {}
  virtual bool ReceiveViewVisible() { return false; }
  virtual bool ReceiveViewAscii() { return false; }
  virtual bool ReceiveViewHex() { return false; }
  // A received chunk as it came, with its time; the view makes its line ("[A]" readable ASCII or
  // "[H]" hex) when it shows it.
  virtual void AddReceiveViewData(TDateTime time, bool hex, const Bytes& data) {}
  virtual void DataSetComboUpdate() {}
  // Display refresh after a recorded telegram: allowed when the chart or table page is shown and
  // the window is not minimised.
  virtual bool DisplayRefreshAllowed() { return false; }
  virtual void ShowNewRecords(int channel) {}
  virtual void ShowNewestDataSet(int channel) {}
  virtual void SaveShownChartToDataSet() {}
};

// The device and port choice of the device dialog.
class IPortChoice {
 public:
  virtual ~IPortChoice() = default;
  virtual void CheckPortDeviceInCombo() {}
  virtual bool CheckPortDeviceInComboAgain() { return true; }
  virtual void EnableCombos(bool on) {}
  virtual bool UsbHidComboEmpty() { return false; }
};

// Saving recorded channels: AutoSave and the save of a full channel.
class IRecordingSaves {
 public:
  virtual ~IRecordingSaves() = default;
  virtual bool AutoSaveEnabled() { return false; }
  virtual void SetAutoSaveTimer(bool running) {}
  // Saves a channel; false when the save failed or was cancelled.
  virtual bool SaveChannel(int channel) { return false; }
};

class IReceiveHooks : public IReceiveDisplay, public IPortChoice, public IRecordingSaves {
 public:
  // The window's data request timer (the device steps themselves are the driver's).
  virtual void StopTimerDatenAnfordern() {}
  virtual void RecordedForDevice(uint8_t deviceType, int channel) {}
};
