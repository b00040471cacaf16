#pragma once
// Calls from the receive path into windows and device toolboxes. Every hook has a default that
// does nothing, so each window fills only its own.
#include "Types.h"

#include <cstdint>
#include <string>

// Status bar images of the port, receive and send panels.
enum TIndicator : int {
  imgPortClosed = 110, imgPortOpen = 111, imgTxIdle = 112, imgRxIdle = 114, imgRxRecorded = 115,
  imgRxBuffered1 = 246, imgRxBuffered2 = 269, imgRxInvalid = 263, imgRxNotLogged = 264, imgRxError = 265,
};

// Port buttons: which of the three is down.
enum class TPortButton { Geschlossen, OffenKeineAufzeichnung, OffenMitAufzeichnung };

class IReceiveHooks {
 public:
  virtual ~IReceiveHooks() = default;
  // Status bar and buttons.
  virtual void SetPortIndicator(int image) {}
  virtual void SetRxIndicator(int image) {}
  virtual void SetTxIndicator(int image) {}
  virtual void SetPortButtons(TPortButton down) {}
  virtual void SetStartStopButton(const std::string& caption, int image, int tag) {}
  virtual void SetStatusText(const std::string& text) {}
  // Device and port dialog.
  virtual void CheckPortDeviceInCombo() {}
  virtual bool CheckPortDeviceInComboAgain() { return true; }
  virtual void EnableCombos(bool on) {}
  virtual bool UsbHidComboEmpty() { return false; }
  // Main window.
  virtual bool AutoGrafik() { return false; }
  virtual void SwitchView(int page) {}
  virtual void ResetMenuButtons() {}
  virtual void ProcessMessages() {}
  // The window's data request timer (the device steps themselves are the driver's).
  virtual void StopTimerDatenAnfordern() {}
  // The receive view ("Empfang Logging").
  virtual bool ReceiveViewVisible() { return false; }
  virtual bool ReceiveViewAscii() { return false; }
  virtual bool ReceiveViewHex() { return false; }
  virtual void AddReceiveViewLine(const std::string& line) {}
  // Per-type framings of the main window; true when the type was framed there.
  virtual bool FrameByDeviceType(uint8_t deviceType, Bytes& data, Bytes& rest) { return false; }

  // Telegram evaluation.
  virtual bool AutoSaveEnabled() { return false; }
  virtual void SetAutoSaveTimer(bool running) {}
  virtual void DataSetComboUpdate() {}
  virtual void RecordedForDevice(uint8_t deviceType, int channel) {}
  // Display refresh after a recorded telegram: allowed when the chart or table page is shown and
  // the window is not minimised.
  virtual bool DisplayRefreshAllowed() { return false; }
  virtual void ShowNewRecords(int channel) {}
  virtual void ShowNewestDataSet(int channel) {}
  // Saving changed channels.
  virtual void SaveShownChartToDataSet() {}
  // Saves a channel; false when the save failed or was cancelled.
  virtual bool SaveChannel(int channel) { return false; }
  // After FrameByDeviceType framed a chunk: whether the receive indicator timer is started.
  virtual bool RxTimerAfterOwnFraming() { return true; }
};
