#pragma once
// What the receive path asks of the rest of the program, split by the object that owns each step:
// the port controller (receive view, device dialog's choice), the file controller (saves), the
// chart controller (the shown data set) and the attached window (pages, data-set list). The status
// bar and button states are no calls: the receiver writes them into its TReceiveStatus, which the
// window observes.
#include "ReceiveStatus.h"
#include "Types.h"

#include <concepts>
#include <cstdint>
#include <string>

// The receive view ("Empfang Logging") and the waiting events: the port controller.
class IReceiveView {
 public:
  virtual ~IReceiveView() = default;
  // Lets waiting events through while a long step runs.
  virtual void ProcessMessages() = 0;
  virtual bool ReceiveViewVisible() = 0;
  virtual bool ReceiveViewAscii() = 0;
  virtual bool ReceiveViewHex() = 0;
  // A received chunk as it came, with its time; the view makes its line ("[A]" readable ASCII or
  // "[H]" hex) when it shows it.
  virtual void AddReceiveViewData(TDateTime time, bool hex, const Bytes& data) = 0;
};

// The device and port choice of the device dialog: the port controller.
class IPortChoice {
 public:
  virtual ~IPortChoice() = default;
  virtual void CheckPortDeviceInCombo() = 0;
  // False when no device or no port is chosen (the opening stops).
  virtual bool CheckPortDeviceInComboAgain() = 0;
  virtual void EnableCombos(bool on) = 0;
  virtual bool UsbHidComboEmpty() = 0;
};

// Saving recorded channels, AutoSave and the save of a full channel: the file controller.
class IRecordingSaves {
 public:
  virtual ~IRecordingSaves() = default;
  virtual bool AutoSaveEnabled() = 0;
  virtual void SetAutoSaveTimer(bool running) = 0;
  // Saves a channel; false when the save failed or was cancelled.
  virtual bool SaveChannel(int channel) = 0;
};

// The chart of the shown data set: the chart controller.
class IReceiveChart {
 public:
  virtual ~IReceiveChart() = default;
  // The records a channel received since the last refresh, added to the shown data set.
  virtual void ShowNewRecords(int channel) = 0;
  // Stores the chart settings of the shown data set into its chart container.
  virtual void SaveShownChartToDataSet() = 0;
};

// The main window's pages and data-set list: the attached window.
class IReceiveWindow {
 public:
  virtual ~IReceiveWindow() = default;
  virtual void SwitchView(int page) = 0;
  virtual void ResetMenuButtons() = 0;
  // The data-set list of the current channel follows its stream.
  virtual void DatensatzStringListeUpdate() = 0;
  // Display refresh after a recorded telegram: allowed when the chart or table page is shown and
  // the window is not minimised.
  virtual bool DisplayRefreshAllowed() = 0;
  // A new data set of the channel began: it is shown when the settings ask so.
  virtual void ShowNewestDataSet(int channel) = 0;
};

// The owners the receiver calls; a role left null is not in this program (no window attached,
// tests of the receive path alone).
struct TReceiveRoles {
  IReceiveView* View = nullptr;
  IPortChoice* PortChoice = nullptr;
  IRecordingSaves* Saves = nullptr;
  IReceiveChart* Chart = nullptr;
  IReceiveWindow* Window = nullptr;

  TReceiveRoles() = default;
  // One object that takes every role (a test's stand-in).
  template <class T>
    requires std::derived_from<T, IReceiveView> && std::derived_from<T, IPortChoice> &&
             std::derived_from<T, IRecordingSaves> && std::derived_from<T, IReceiveChart> &&
             std::derived_from<T, IReceiveWindow>
  TReceiveRoles(T& all) : View(&all), PortChoice(&all), Saves(&all), Chart(&all), Window(&all) {}
};
