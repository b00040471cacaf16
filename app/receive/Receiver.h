#pragma once
// The main window's receive path without Qt: port states and their handlers, received clusters,
// the receive double buffer, framing dispatch and telegram evaluation.
#include "DeviceChangeRoles.h"
#include "HostServices.h"
#include "PortInterfaces.h"
#include "ReceiveHooks.h"
#include "Types.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class TQXDevice;
class TQXSession;

// "ComPort kann nicht geöffnet werden!" with the port's name and the reason (translated). A USB HID
// device without permission names the udev rule shipped in the program folder programDir and the
// root command that puts it to work.
std::string PortOpenErrorText(const std::string& portName, const TRxErrorMsg& error, bool hid = false,
                              const std::string& programDir = {});

// Serves the device change its channels' steps (the save question, the telegram counters).
class TQXReceiver : public IDeviceChannelFiles {
 public:
  // The session holds the device, the channel streams and the port state the receive path works on;
  // roles: the owners of the steps the receive path asks of the rest of the program.
  TQXReceiver(TQXSession& session, ISerialPortNG& serial, IHidPortNG& hid, TReceiveRoles roles);
  ~TQXReceiver();

  // Port handlers. senderIsMainWindow: the caller passes the main window as sender (toolboxes, the
  // web command, the life cycle); a click on the bar buttons does not.
  void PortGeschlossenClick(bool senderIsMainWindow);
  void PortOffenKeineAufzeichnungClick(bool senderIsMainWindow);
  void PortOffenMitAufzeichnungClick(bool senderIsMainWindow);
  void DatenAnfordernStarten();
  // A device made current on the serial port that stayed open (a device change): it runs what an
  // opening runs for it after the port is open (wake or DTR and RTS, first-open steps, requests)
  // and, while the port records, its recording start; not the live query of the window's commands.
  void DeviceOnOpenPort();
  void ClearRxClusters();

  // Messages from the port threads, delivered on the main thread.
  void OnRxCluster(const Bytes& text, bool error);            // WM_RXCLUSTER
  // WM_RXERROR; fault Missing: the serial layer found the device gone and closed the port.
  void OnRxError(int code, const std::string& msg, const std::string& port, TPortFault fault = TPortFault::None);
  void OnWriteDone(int writtenBytes);                          // WM_TXWRITEDONE
  void OnRxEventChar();
  void HandleQueuedData(const Bytes& chunk);                   // USB HID chunks from the drain thread
  // The USB HID device went away while recording: closed as a lost serial device is.
  void HidDeviceLost(const std::string& device);
  void TimerRxDataBufferTimer();

  // Frames a chunk joined to the rest buffer and evaluates each telegram.
  void HandleDataString(Bytes& data, Bytes& rest);
  // Evaluates what the device holds back that is whole (TQXDevice::HeldTelegrams), as received now.
  void EvaluateHeld();

  // Evaluates one telegram; mode 0 received, 3 imported. False when rejected, else IsLogData.
  bool DatenempfangAuswertung(Bytes telegram, uint8_t mode);
  // Offers to save changed channels (channel 0..9, or 10 for all). False: cancelled or failed.
  bool SaveChangedStreams(uint8_t deviceType, uint8_t channel);
  TChannelAnswer OfferChannel(uint8_t deviceType, uint8_t channel) override;
  bool SaveChannelAgain(int channel) override;
  // Sets the ten channels' telegram counters to 1.
  void ResetTelegramCounters();
  // One channel's telegram counter := 1, and the stream accepts records again.
  void ResetChannel(int channel) override;

  // Where framed telegrams go; DatenempfangAuswertung unless a test replaces it.
  std::function<bool(const Bytes&, uint8_t)> Auswertung;
  // The data-set update of a channel after a stored telegram.
  std::function<void(int channel)> DatensatzUpdate;
  std::string UserRootPath;
  int InstanceSlot = 1;  // names this run's AutoSave files (AutoSaveTempFile); 0: the run holds no slot

  bool ImportActive = false;  // an import button is down: telegrams are evaluated as imported
  std::deque<Bytes> RxDataBuffer;
  ITimer& RxTimer() { return *rxTimer_; }
  ITimer& TxTimer() { return *txTimer_; }
  ITimer& BufferTimer() { return *bufferTimer_; }
  int RxIndicator() const { return rxIndicator_; }
  // The owners of the receive path's steps; the wiring sets those made after the receiver.
  TReceiveRoles& Roles() { return roles_; }
  // The indicators and buttons the window shows; the window observes its Revision.
  TReceiveStatus& Status() { return status_; }
  const TReceiveStatus& Status() const { return status_; }
  TDateTime RecordingStart = 0;

 private:
  void LogStatusChange(const char* entering, const char* entry);
  // When recording starts: a user folder that cannot be written is told, once per run.
  void TellUnwritableUserFolder();
  bool userFolderTold_ = false;
  void DeviceLost(const std::string& port);
  void ClosedAfterLoss(const std::string& port);
  void SetRx(int image);
  // The device dialog's device and port are chosen (true without a dialog).
  bool PortChosen();
  // The telegrams of a chunk (or held back) evaluated in order.
  void EvaluateTelegrams(const std::vector<Bytes>& telegrams);
  // What a port's close ends for the device (serial or USB HID): a transfer cut, its own cleanup.
  void DeviceClosed(TQXDevice& dev);
  // What a port opening sets on the line for the device: its wake-up, else its DTR and RTS.
  void WakeDevice(TQXDevice* dev);
  // AutoSave runs while the settings ask for it.
  void KeepAutoSaveTimer();
  static const char* StatusText(int status);

  // Chart and table take in the new records of a channel: the newest data set when it changed.
  void ShowReceivedRecords(int channel);
  // The channels whose records wait for the display, shown now.
  void ShowDeferredRecords();

  TQXSession& session_;
  ISerialPortNG& serial_;
  IHidPortNG& hid_;
  TReceiveRoles roles_;
  std::unique_ptr<ITimer> rxTimer_, txTimer_, bufferTimer_;
  // Per channel: the next recorded record begins a data set (ResetChannel over kept records).
  std::array<bool, 10> newDataSetDue_{};
  int rxIndicator_ = imgRxIdle;  // last image set here (the buffer blink toggles on it)
  // While more clusters wait at the port, the display takes in their records once for all of
  // them (at most kDisplayBatch telegrams, at most a display timer's interval later), not once per
  // telegram: the display routine shows every record not yet shown.
  static constexpr int kDisplayBatch = 256;
  bool deferDisplay_ = false;
  int deferred_ = 0;
  uint32_t displayPending_ = 0;  // one bit per channel
  std::unique_ptr<ITimer> displayTimer_;
  TReceiveStatus status_;
};
