#pragma once
// The ports and the receive path: the serial port and the USB HID port, the receive queue and its
// drain thread, TQXReceiver, the port status shown in the status bar, the receive view, the
// device and port dialog with device stepping, and the large start/stop button.
#include "DevicePortLogic.h"
#include "DevicePortSettings.h"
#include "platform/HidPort.h"
#include "PortAdapters.h"
#include "QXMainHooks.h"
#include "QxrFile.h"
#include "ReceiveHooks.h"
#include "Receiver.h"
#include "RecordingFiles.h"
#include "platform/SerialPortNG.h"
#include "Types.h"
#include "UsbQueue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class TQXSession;
class QLabel;
class QStatusBar;
class TGeraetPort_Form;
class TQXLogViews;

// Serves the receive path's receive view and port choice itself (the wiring gives the receiver
// the owners of its other roles, Receiver().Roles()), the window's port steps, the device
// dialog's and the recording files' device steps.
class TQXPortController : public QObject,
                          public IReceiveView,
                          public IPortChoice,
                          public TWindowPortHooks,
                          public IDevicePortSteps,
                          public IRecordingDeviceSteps {
  Q_OBJECT
 public:
  // The session's device, streams and port state are what the ports and the receiver work on.
  TQXPortController(TQXSession& session, std::shared_ptr<IHidBackend> hidBackend, QObject* parent = nullptr);
  ~TQXPortController() override;

  TQXReceiver& Receiver() { return *receiver_; }
  TSerialPortAdapter& Serial() { return *serialAdapter_; }
  THidPortAdapter& Hid() { return *hidAdapter_; }
  TSerialPortNG& SerialPort() { return serial_; }
  THidPort& HidPort() { return hid_; }
  TDataClass& HidQueue() { return hidQueue_; }
  // Every chunk the USB receive queue took has been handled on the main thread.
  bool UsbQueueHandled() const;

  // ---- ports
  void ApplyDevicePortSettings(const TDevicePortSettings& s) override { serialAdapter_->Settings = s; }
  // The serial port chosen; a device without a port of its own takes it.
  void SetSerialPortName(const std::string& port) override;
  void SetHidDevice(const std::string& identity) override { hidAdapter_->Identity = identity; }
  // The serial port's name and framing as a recording's header keeps them.
  TQXPortSettings PortSettings() const override;
  void CreateUsbReceiveQueue() override;
  void FreeUsbReceiveQueue() override;
  // From now on port events reach the receive path no more (at exit).
  void DetachPortEvents() override { eventsAttached_ = false; }
  void DeactivatePorts() override;
  void StopReceiveTimers() override;
  // The serial port open; closed at exit without the port handlers.
  bool SerialPortOpen() override { return serial_.Active(); }
  void CloseSerialPort() override { serial_.Close(); }
  // Offers to save a changed channel before it is emptied; false keeps it.
  bool SaveChangedStreams(TQXDevice* device, int channel) override;
  IDeviceChannelFiles* ChannelFiles() override { return receiver_.get(); }
  // Lets waiting events through (no user input) while a long job runs.
  void ProcessMessages() override;
  // 0 closed, 1 open, 2 recording.
  int PortStatus() const override;

  // ---- port commands; the status follows at once
  // Closes the port for the device dialog (another port chosen): the device's live hooks do not run.
  void ClosePort() override;
  // The window's own port steps: the receive path's handlers with the window as sender.
  void PortGeschlossenClick() override;
  void PortOffenMitAufzeichnungClick() override;
  // The port stayed open through a device change: the new device starts on it.
  void DeviceOnOpenPort() override;
  // The main window's port entries: opening with recording starts the device's live query, closing
  // stops it (the window is the sender).
  void ClosePortEntry();
  void OpenPortWithoutRecording();
  void OpenPortWithRecording();
  // The large start/stop button: its tag 0 opens the port with recording, 1 closes it, as the
  // port entries do.
  void AttachStartStopButton(QAction* button);
  QAction* StartStopButton() const { return startStop_.data(); }
  void StartStopClick();
  // Caption and tag from the receive path's status (also after a language switch).
  void UpdateStartStopButton();
  // The main window's port entries ("Port schließen", "Port öffnen, ..."); with the start/stop
  // button they are locked while a toolbox reads a logger out.
  void AttachPortEntries(std::vector<QAction*> entries);
  // Locks the entries and the start/stop button for a read-out (abort ends it); null frees them.
  void LockPortEntries(std::function<void()> abort);
  bool PortEntriesLocked() const { return entriesLocked_; }
  // A port was chosen: the opening entries are usable again, unless a read-out holds them.
  void EnablePortButtons() override;
  // Another port was chosen: the read-out that holds the entries ends first.
  void AbortReadOut() override;
  // Tick of the data request timer: the current device asks for data while the port is open.
  void RequestTick();

  // ---- port status: a label in the status bar and the receive path's status message
  void AttachStatusBar(QStatusBar* bar);
  // Shows the receiver's status when it changed (cheap; called on the window's refresh tick).
  // Received data lost on the way (the serial port's waiting list or the USB queue full) is told
  // as a lasting fault with the count, until the port is opened again.
  void UpdateStatus();

  // ---- receive view (the tools menu's views; may be absent)
  void SetLogViews(TQXLogViews* views);
  TQXLogViews* LogViews() const;
  void CreateViewBuffers() override;
  void FreeViewBuffers() override;
  void ClearReceiveView() override;
  bool ReceiveViewVisible() override;
  bool ReceiveViewAscii() override;
  bool ReceiveViewHex() override;
  void AddReceiveViewData(TDateTime time, bool hex, const Bytes& data) override;

  // ---- device and port dialog: made on first need by the factory (null or none: no dialog)
  std::function<TGeraetPort_Form*()> MakeDeviceDialog;
  void CreateDeviceDialog();
  TGeraetPort_Form* DeviceDialog() const { return devForm_.data(); }
  void ShowDeviceDialog();
  bool SetDevice(const std::string& name) override;
  // A recording's or an import's device made current through the dialog (the CSV import's INI by
  // its name); without a dialog the session makes it. False when that failed.
  bool MakeDeviceCurrent(const std::string& name) override;
  std::string DeviceComboBoxText() override;
  void FillCOMComboBox() override;
  bool AutoStartRecording() override;
  bool AutoOpenToolbox() override;
  void CheckPortDeviceInCombo() override;
  // Without the dialog a port named directly is enough.
  bool CheckPortDeviceInComboAgain() override;
  void EnableCombos(bool on) override;
  bool UsbHidComboEmpty() override;
  // The serial port the dialog shows (the one set when there is no dialog).
  std::string MainPortText() const;
  // "vorheriges Gerät", "nächstes Gerät".
  void PreviousDevice();
  void NextDevice();

 private:
  TQXSession& session_;
  TSerialPortNG serial_;
  TDataClass hidQueue_;
  THidPort hid_;
  std::unique_ptr<TSerialPortAdapter> serialAdapter_;
  std::unique_ptr<THidPortAdapter> hidAdapter_;
  std::unique_ptr<TQXReceiver> receiver_;
  std::unique_ptr<TOutputThread> output_;
  bool eventsAttached_ = true;
  QPointer<QStatusBar> statusBar_;
  QPointer<QLabel> status_;
  unsigned statusSeen_ = 0;
  int portStatusSeen_ = -1;
  std::string messageShown_;  // the receive path's status bar message last shown
  uint64_t serialLossShown_ = 0, hidLossShown_ = 0;
  void UpdateLosses();
  QPointer<QAction> startStop_;
  std::vector<QPointer<QAction>> portEntries_;  // close, open, open with recording
  bool entriesLocked_ = false;
  std::function<void()> readOutAbort_;
  QPointer<TQXLogViews> logViews_;
  QPointer<TGeraetPort_Form> devForm_;
};
