#pragma once
// The device toolbox windows: the factory that builds them (owned by the main window), the
// windows of the current device, and the port the toolboxes command (published for the drivers
// while the controller lives).
#include "DeviceChangeRoles.h"
#include "QXMainHooks.h"
#include "Types.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IDataSetToolbox;
class QAction;
class IToolboxPort;
class ISerialPortNG;
class QWidget;
class THidPort;
class TQXToolboxWindowFactory;
class TQXSession;
class TQXToolboxWindows;
class TSerialPortNG;

// Serves the device change and the window their toolbox steps, and the state of "Geräte Toolbox...".
class TQXToolboxController : public IDeviceToolboxSteps, public IDeviceMenuStates, public TWindowToolboxHooks {
 public:
  // What the toolboxes ask of the rest of the program.
  struct THost {
    // The port handlers with the toolbox as sender: 0 closed, 1 open, 2 open with recording.
    std::function<void(int status)> SetPortStatus;
    // A device and a port are chosen in the device dialog.
    std::function<bool()> PortChosen;
    // Status bar indicators: the send image (reset by the send timer) and the receive image.
    std::function<void(int image)> SetTxImage;
    std::function<void()> StartTxTimer;
    std::function<void(int image)> SetRxImage;
    // A telegram the toolbox made, evaluated like a received one.
    std::function<bool(const Bytes& telegram)> EvaluateReceived;
    // What the device holds back that is whole, evaluated as received now (before its release).
    std::function<void()> EvaluateHeld;
    // End of a read-out: the newest data set is shown.
    std::function<void()> ShowNewestDataSet;
    // Redraw of the shown data set, and the toolboxes that read options back after it.
    std::function<void()> Redraw;
    std::function<void(const std::string& className, IDataSetToolbox* toolbox)> RegisterDataSetToolbox;
    // Shows a channel (0-based) in the window.
    std::function<void(int channel)> ShowChannel;
    // A read-out locks the main window's port entries (abort ends it when another port is
    // chosen); null frees them.
    std::function<void(std::function<void()> abort)> LockPortEntries;
    // Starts an outside program.
    std::function<void(const std::string& path)> OpenProgram;
    // The port status shown again after "Geräte Toolbox..." (its command may have sent).
    std::function<void()> StatusChanged;
  };

  // serial: the program's serial port (port and its receive-side view); hid: the USB HID port.
  TQXToolboxController(TQXSession& session, TSerialPortNG& serial, ISerialPortNG& serialView, THidPort& hid,
                       THost host);
  ~TQXToolboxController();

  // Owner of the windows (the main window; may be null in tests and until it exists).
  void SetOwner(QWidget* owner);
  TQXToolboxWindows& Windows() { return *windows_; }
  IToolboxPort& Port();

  // After a device change: the device's toolbox window, hidden.
  void Create(uint8_t deviceType);
  // "Geräte Toolbox...": the device's own command or its toolbox window shown.
  void Click(uint8_t deviceType);
  // Before a device change, before loading a recording of another device, at exit.
  void GeraeteToolboxClose(int deviceType) override;
  IDeviceToolboxSteps* DeviceToolbox() override { return this; }

  // The session's current device: its toolbox window made (hidden) after a device change, or
  // "Geräte Toolbox..." (the device's own command or its window shown; the status follows).
  void CreateDeviceToolbox() override;
  void Geraet_GeraeteToolboxClick() override;
  // "Geräte Toolbox..." of the device menu; enabled when the device has a toolbox it offers, with
  // the current device's reason as its tooltip.
  void AttachAction(QAction* action) { action_ = action; }
  QAction* Action() const { return action_.data(); }
  void SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) override;

 private:
  class TPort;
  TQXSession& session_;
  THost host_;
  QPointer<QAction> action_;
  std::unique_ptr<TPort> port_;
  // Freed before the port: the windows forget their registrations first.
  std::unique_ptr<TQXToolboxWindowFactory> factory_;
  std::unique_ptr<TQXToolboxWindows> windows_;
};
