/*
 * Takes received bytes from the serial or USB HID port to the evaluation of telegrams, and opens
 * and closes the port around that. Serial clusters enter through OnRxCluster and go on directly or
 * by way of RxDataBuffer and its timer; HID chunks enter through HandleQueuedData. Both paths meet
 * in HandleDataString, where the device driver cuts the chunk into telegrams that
 * EvaluateTelegrams hands to Auswertung. PortStatus in the session state (0 closed, 1 open, 2 open
 * and recording) decides whether data is accepted, and the three port click handlers set it.
 * Evaluation and event processing can change the current device, so the code asks the session for
 * it again after such steps.
 */
#include "Receiver.h"

#include "RxIndicatorDevice.h"

#include "DatasetDisplay.h"
#include "DevicePortLogic.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "Framing.h"
#include "LogStream.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "ParseRing.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "StartupLogic.h"
#include "SysUtils.h"

#include <cstring>

TQXReceiver::TQXReceiver(TQXSession& session, ISerialPortNG& serial, IHidPortNG& hid, TReceiveRoles roles)
    : session_(session), serial_(serial), hid_(hid), roles_(roles) {
  rxTimer_ = Host().CreateTimer();
  txTimer_ = Host().CreateTimer();
  bufferTimer_ = Host().CreateTimer();
  rxTimer_->SetInterval(100);
  txTimer_->SetInterval(100);
  bufferTimer_->SetInterval(100);
  // Switches its own timer off, so each start of rxTimer_ returns the indicator to idle once.
  rxTimer_->SetOnTimer([this] {
    SetRx(imgRxIdle);
    rxTimer_->SetEnabled(false);
  });
  txTimer_->SetOnTimer([this] {
    status_.SetTxImage(imgTxIdle);
    txTimer_->SetEnabled(false);
  });
  bufferTimer_->SetOnTimer([this] { TimerRxDataBufferTimer(); });
  displayTimer_ = Host().CreateTimer();
  displayTimer_->SetInterval(50);
  displayTimer_->SetOnTimer([this] { ShowDeferredRecords(); });
  // DatenempfangAuswertung takes its telegram by value, so the caller's telegram stays as it was
  // whatever the evaluation does to its copy.
  Auswertung = [this](const Bytes& t, uint8_t mode) { return DatenempfangAuswertung(t, mode); };
  DatensatzUpdate = [this](int channel) {
    if (TQXLogMemoryStream* s = session_.Stream(channel)) LogStream_DatensatzUpdate(session_, *s);
  };
}

TQXReceiver::~TQXReceiver() = default;

const char* TQXReceiver::StatusText(int status) {
  switch (status) {
    case 1: return "geöffnet, keine Aufzeichnung";
    case 2: return "geöffnet, Aufzeichnung";
    default: return "geschlossen, keine Aufzeichnung";
  }
}

// Changes of the receive image go through here: setting status_ directly would leave rxIndicator_
// stale, and the blink in OnRxCluster picks its next image from it.
void TQXReceiver::SetRx(int image) {
  rxIndicator_ = image;
  status_.SetRxImage(image);
}

// Must run before PortStatus is changed, because the previous status is read from the session
// state. A null entry leaves out the debug line.
void TQXReceiver::LogStatusChange(const char* entering, const char* entry) {
  SiCommon->LogMessage("Portstatus Änderung");
  SiCommon->LogMessage(std::string("aktueller Status     : ") + entering);
  SiCommon->LogMessage(std::string("vorheriger Status    : ") + StatusText(session_.State().PortStatus));
  if (entry) SiMethode->LogDebug(entry);
}

std::string PortOpenErrorText(const std::string& portName, const TRxErrorMsg& error, bool hid,
                              const std::string& programDir) {
  // The port name reported with the error wins; portName fills in when the error carries none.
  std::string text = IDS(71) + "\r\n\r\n" + IDS(200) + (error.PortName.empty() ? portName : error.PortName);
  switch (error.Fault) {
    case TPortFault::Busy: return text + "\r\n" + IDS(201);
    case TPortFault::NoPermission:
      // Only a USB HID device gets the udev instructions; a serial port without permission falls
      // through to the plain text below.
      if (hid) {
        const std::string rule = FindShippedFolders(programDir).UdevRule;
        return text + "\r\n" +
               ReplaceAll(TranslateText("TQXReceiver", "Keine Berechtigung für das USB-HID-Gerät. Die udev-Regel dafür "
                                                       "liegt in %1. Einmal als root einrichten:"),
                          "%1", rule) +
               "\r\n" + UdevRuleCommand(rule) + "\r\n" +
               TranslateText("TQXReceiver", "Danach das Gerät neu anstecken.");
      }
      return text + "\r\n" + IDS(202);
    case TPortFault::Missing: return text + "\r\n" + IDS(203);
    default: return error.Msg.empty() ? text : text + "\r\n" + IDS(204) + error.Msg;
  }
}

// Closes either kind of port. The HID branch returns early; the serial branch also stops the live
// query, tells the peer to stop sending, resets the indicators and frees the port selection.
void TQXReceiver::PortGeschlossenClick(bool senderIsMainWindow) {
  auto& st = session_.State();
  TQXDevice* dev = session_.Device();
  auto closedButtons = [&] {
    status_.SetPortButtons(TPortButton::Geschlossen);
    status_.SetStartStop(IDS(119), 34, 0);
  };
  // What the device held back of the data received is evaluated while the port still records.
  if (dev && st.PortStatus != 0) {
    // Has to come before PortStatus becomes 0. The evaluation can change the device, hence the
    // second look at the session.
    EvaluateHeld();
    dev = session_.Device();
  }
  if (dev && dev->PortKind == pkUsbHid) {
    status_.SetPortImage(imgPortClosed);
    // Set before the HID port is deactivated, so that chunks still arriving are dropped by
    // HandleQueuedData.
    st.PortStatus = 0;
    closedButtons();
    hid_.SetActive(false);
    DeviceClosed(*dev);
    return;
  }
  // The live query and the XOFF character below need the port, so both come before it is
  // deactivated.
  if (senderIsMainWindow && dev) dev->StopLiveabfrage();
  if (serial_.Active() && serial_.UsesXonXoff()) serial_.SendString(Bytes(1, serial_.XoffChar()));
  LogStatusChange(StatusText(0), nullptr);
  st.PortStatusVorher = st.PortStatus;
  st.PortStatus = 0;
  status_.SetPortImage(imgPortClosed);
  SetRx(imgRxIdle);
  status_.SetTxImage(imgTxIdle);
  serial_.ClearRxQueue();
  serial_.SetActive(false);
  SiMethode->LogDebug("QXMain - procedure TForm1.PortGeschlossenClick");
  closedButtons();
  if (roles_.PortChoice) roles_.PortChoice->EnableCombos(true);
  if (dev) DeviceClosed(*dev);
}

// Shared end of both closing paths. The transfer is cut before the driver cleans up, and the
// toolbox protocol hears of it last, if the device type has one.
void TQXReceiver::DeviceClosed(TQXDevice& dev) {
  dev.CutTransfer();
  dev.DeviceCleanupOnClose(serial_);
  if (IToolboxProtocol* p = ToolboxProtocol(dev.DeviceType)) p->PortClosed();
}

// Serves two cases: opening a closed port and stopping a recording on an open one. Coming from
// status 2, the held data is evaluated, the port stays active, and the XON and first-open steps
// are left out because oldStatus is not 0.
void TQXReceiver::PortOffenKeineAufzeichnungClick(bool senderIsMainWindow) {
  auto& st = session_.State();
  LogStatusChange(StatusText(1), "QXMain - procedure TForm1.PortOffenKeineAufzeichnungClick");
  // Kept because PortStatus is overwritten below, before the first-open steps ask where the port
  // came from.
  const int oldStatus = st.PortStatus;
  if (!PortChosen()) {
    SiCommon->LogError("es wurde kein Gerät oder Port gewählt");
    return;
  }
  // The recording stops: what the device held back is recorded first.
  if (oldStatus == 2) EvaluateHeld();
  if (!serial_.Active()) {
    serial_.SetActive(true);
    // Success is read back from Active(); LastError() then supplies the reason for the message.
    if (!serial_.Active()) {
      const std::string text = PortOpenErrorText(serial_.PortName(), serial_.LastError());
      ShowMessageBox(TMsgKind::Error, text, "Quorvix", mbOK);
      SiCommon->LogError("PortOffenKeineAufzeichnungClick -> " + text);
    }
  }
  if (serial_.Active()) {
    TQXDevice* dev = session_.Device();
    // On a fresh opening, leftovers in the port are thrown away. When a recording stops, waiting
    // clusters are kept and still come in.
    if (st.PortStatus == 0) ClearRxClusters();
    WakeDevice(dev);
    if (roles_.View) roles_.View->ProcessMessages();
    dev = session_.Device();  // a device change may have run meanwhile
    status_.SetPortImage(imgPortOpen);
    status_.SetMessage("");
    if (roles_.PortChoice) roles_.PortChoice->EnableCombos(false);
    ResetTelegramCounters();
    st.PortStatusVorher = st.PortStatus;
    st.PortStatus = 1;
    status_.SetPortButtons(TPortButton::OffenKeineAufzeichnung);
    status_.SetStartStop(IDS(119), 34, 0);
    if (oldStatus == 0) {
      // Counterpart of the XOFF sent on closing: the peer may send again.
      if (serial_.UsesXonXoff()) serial_.SendString(Bytes(1, serial_.XonChar()));
      if (dev) dev->DeviceFirstOpen(serial_);
    }
  }
  // Requests run only on an open port.
  if (serial_.Active()) DatenAnfordernStarten();
}

// A USB HID device goes straight to status 2 in its own branch. A serial port that is closed is
// first opened without recording, so it passes through 0, 1 and 2, and PortStatusVorher ends as 1.
void TQXReceiver::PortOffenMitAufzeichnungClick(bool senderIsMainWindow) {
  auto& st = session_.State();
  TQXDevice* dev = session_.Device();
  if (dev && dev->PortKind == pkUsbHid) {
    if (roles_.PortChoice && roles_.PortChoice->UsbHidComboEmpty()) {
      ShowMessage(TranslateText("TQXReceiver", "Bitte zum Gerät einen Port wählen !"));
      return;
    }
    hid_.SetActive(true);
    if (!hid_.Active()) {
      // The device could not be opened: report it and stay closed.
      SiCommon->LogError("PortOffenMitAufzeichnungClick -> USB HID Gerät kann nicht geöffnet werden!");
      ShowMessageBox(TMsgKind::Error,
                     PortOpenErrorText(session_.Device() ? session_.Device()->HidName : "", hid_.LastError(), true,
                                       session_.State().ProgramDir),
                     "Quorvix", mbOK);
      return;
    }
    status_.SetPortImage(imgPortOpen);
    st.PortStatus = 2;
    status_.SetPortButtons(TPortButton::OffenMitAufzeichnung);
    status_.SetStartStop(IDS(120), 35, 1);
    TellUnwritableUserFolder();
    return;
  }
  LogStatusChange(StatusText(2), "QXMain - procedure TForm1.PortOffenMitAufzeichnungClick");
  if (!PortChosen()) {
    SiCommon->LogError("es wurde kein Gerät oder Port gewählt");
    return;
  }
  if (!serial_.Active()) PortOffenKeineAufzeichnungClick(true);
  dev = session_.Device();  // opening runs the event loop: the device may have changed
  if (serial_.Active()) {
    status_.SetPortImage(imgPortOpen);
    RecordingStart = HostNow();
    st.PortStatusVorher = st.PortStatus;
    st.PortStatus = 2;
    status_.SetPortButtons(TPortButton::OffenMitAufzeichnung);
    status_.SetStartStop(IDS(120), 35, 1);
    // Runs for the main window as sender, not for a click on the bar buttons.
    if (senderIsMainWindow && dev) dev->StartLiveabfrage();
    // "Grafik beim Aufzeichnen automatisch anzeigen".
    if (session_.Settings().CheckBox_AutoGrafik && roles_.Window) {
      roles_.Window->SwitchView(0);
      roles_.Window->ResetMenuButtons();
    }
    TellUnwritableUserFolder();
  }
  if (serial_.Active()) DatenAnfordernStarten();
  if (TQXDevice* now = session_.Device()) now->RecordingStarted();
}

void TQXReceiver::DeviceOnOpenPort() {
  const int status = session_.State().PortStatus;
  TQXDevice* dev = session_.Device();
  // A USB HID device runs nothing of its own when its port opens.
  if (!dev || dev->PortKind == pkUsbHid || status == 0 || !serial_.Active()) return;
  SiCommon->LogMessage("Port bleibt offen für " + dev->DeviceName);
  WakeDevice(dev);
  dev->DeviceFirstOpen(serial_);
  DatenAnfordernStarten();
  // The live hooks stay with the main window's own port commands.
  if (status == 2) dev->RecordingStarted();
}

// A driver that returns true from WakeOnOpen has dealt with the lines itself, and they are not
// touched again. Otherwise the device's DTR and RTS settings apply, both off without a device.
void TQXReceiver::WakeDevice(TQXDevice* dev) {
  if (dev && dev->WakeOnOpen(serial_)) return;
  serial_.SetDTR(dev ? dev->SetDTR : false);
  serial_.SetRTS(dev ? dev->SetRTS : false);
}

bool TQXReceiver::PortChosen() {
  if (!roles_.PortChoice) return true;
  roles_.PortChoice->CheckPortDeviceInCombo();
  // The answer is that of this second check; the first call's outcome is not looked at.
  return roles_.PortChoice->CheckPortDeviceInComboAgain();
}

void TQXReceiver::KeepAutoSaveTimer() {
  if (roles_.Saves) roles_.Saves->SetAutoSaveTimer(roles_.Saves->AutoSaveEnabled());
}

void TQXReceiver::TellUnwritableUserFolder() {
  if (userFolderTold_ || UserRootPath.empty()) return;
  int err = 0;
  // A writable folder leaves the flag unset, so the check repeats at each recording start and a
  // folder that turns unwritable later is still reported.
  if (FolderWritable(UserRootPath, &err)) return;
  // Once per run: the recording goes on in memory, but AutoSave and the settings cannot be kept.
  userFolderTold_ = true;
  SiCommon->LogError("PortOffenMitAufzeichnungClick -> Benutzerordner nicht beschreibbar: " + UserRootPath + " (" +
                     std::strerror(err) + ")");
  ShowMessageBox(TMsgKind::Warning, FolderNotWritableText(UserRootPath, err), "Quorvix", mbOK);
}

void TQXReceiver::DatenAnfordernStarten() {
  if (TQXDevice* dev = session_.Device()) dev->DatenAnfordernStarten(serial_);
}

void TQXReceiver::ClearRxClusters() {
  // Empties the queue first, then reads and discards the clusters the port still counts as
  // waiting.
  serial_.ClearRxQueue();
  // Bounded: a port that keeps reporting clusters cannot hold the main thread forever.
  for (int guard = 0; serial_.ClustersWaiting() > 0 && guard < 100000; ++guard) {
    bool err = false;
    serial_.ReadNextCluster(err);
    SiSerialData->LogVerbose("----> Port: Cluster löschen <----");
  }
}

// Entry for serial data. Devices with UseRxDoubleBuffer have their clusters collected until the
// buffer timer fires; for others the cluster is evaluated at once.
void TQXReceiver::OnRxCluster(const Bytes& text, bool error) {
  auto& st = session_.State();
  TQXDevice* dev = session_.Device();
  SiSerialData->LogDebug("Empfang von Daten - TForm1.WMRxClusterMessage");
  SiSerialData->LogLazy(TSiLevel::Debug, [&] { return "Anzahl empfangener Bytes: " + std::to_string(text.size()); });
  if (!dev) return;
  // Holds the display back until TimerRxDataBufferTimer reaches the last buffered chunk and clears
  // the flag.
  if (dev->UseRxDoubleBuffer) st.AnzeigeUnterdruecken = true;
  if (st.PortStatus != 1 && st.PortStatus != 2) {
    // Without this, half a telegram from before the closing would be joined to the first data
    // after the next opening.
    dev->RestBuffer.clear();
    return;
  }
  if (!error) {
    if (dev->UseRxDoubleBuffer) {
      // The timer is stopped and started again with each cluster, so buffered data moves on once
      // the clusters pause.
      bufferTimer_->SetEnabled(false);
      // The size is tested before this cluster is added: with five waiting, the sixth selects the
      // longer time. A single cluster of 551 bytes selects it at once, one of 550 does not.
      const bool big = text.size() > 550 || RxDataBuffer.size() >= 5;
      bufferTimer_->SetInterval(big ? dev->RxDoubleBfrTimeExt : dev->RxDoubleBufferTime);
      RxDataBuffer.push_back(text);
      rxTimer_->SetEnabled(false);
      // Alternates the two images: from idle it shows imgRxBuffered2, then imgRxBuffered1, then
      // imgRxBuffered2 again.
      SetRx(rxIndicator_ != imgRxBuffered2 ? imgRxBuffered2 : imgRxBuffered1);
      rxTimer_->SetEnabled(true);
      bufferTimer_->SetEnabled(true);
    } else {
      // A copy, because HandleDataString takes a reference it may change.
      Bytes data = text;
      deferDisplay_ = serial_.ClustersWaiting() > 0;
      HandleDataString(data, dev->RestBuffer);
      deferDisplay_ = false;
      // Asked again after the evaluation, since more clusters may have arrived meanwhile. If some
      // wait, the display is left for a later cluster or the display timer.
      if (displayPending_ && serial_.ClustersWaiting() == 0) ShowDeferredRecords();
    }
  } else {
    SiDevice->LogError("Rx-Cluster Fehler!");
    SetRx(imgRxError);
    rxTimer_->SetEnabled(true);
    // The faulty cluster leaves a gap, so the start of a telegram kept from before it can no
    // longer be completed.
    dev->RestBuffer.clear();
  }
}

void TQXReceiver::ShowReceivedRecords(int channel) {
  TQXDevice* dev = session_.Device();
  TQXLogMemoryStream* stream = session_.Stream(channel);
  if (!dev || !stream || session_.State().AnzeigeUnterdruecken || dev->CurrentChannel != channel || !roles_.Window ||
      !roles_.Window->DisplayRefreshAllowed())
    return;
  // The newest data set has index DataSetCount() - 1. With three data sets and index 1 shown, 2
  // differs from 1 and the window moves to the newest; with index 2 shown, the chart just adds the
  // new records.
  if (stream->DataSetCount() - 1 != stream->ShownDataSet) roles_.Window->ShowNewestDataSet(channel);
  else if (roles_.Chart) roles_.Chart->ShowNewRecords(channel);
}

void TQXReceiver::ShowDeferredRecords() {
  // The drivers keep the parses of a whole batch: its records are shown without a second parse.
  static_assert(kDisplayBatch <= static_cast<int>(kParsesKept));
  displayTimer_->SetEnabled(false);
  // Taken over and cleared before anything is shown, so that a channel marked during the display
  // is not lost but waits for the next round.
  const uint32_t pending = displayPending_;
  displayPending_ = 0;
  deferred_ = 0;
  // Bit c stands for channel c: a pending value of 5 (binary 101) shows channels 0 and 2.
  for (int c = 0; c < kChannelCount; ++c)
    if (pending & (1u << c)) ShowReceivedRecords(c);
}

void TQXReceiver::TimerRxDataBufferTimer() {
  SiSerialData->LogDebug("Weitergabe von Daten - TimerGrafikUpdateTimer");
  bufferTimer_->SetEnabled(false);
  auto& st = session_.State();
  // Each chunk stays at the front while it is evaluated and is removed afterwards.
  while (!RxDataBuffer.empty()) {
    // Only the last chunk is shown: with three waiting, the sizes 3 and 2 suppress the display and
    // 1 releases it.
    st.AnzeigeUnterdruecken = RxDataBuffer.size() > 1;
    // A copy, so the chunk outlives any change to the queue during its evaluation; for the same
    // reason the queue is tested again before the pop.
    Bytes chunk = RxDataBuffer.front();
    if (!chunk.empty()) {
      rxTimer_->SetEnabled(false);
      if (TQXDevice* dev = session_.Device()) HandleDataString(chunk, dev->RestBuffer);
    }
    if (!RxDataBuffer.empty()) RxDataBuffer.pop_front();
    if (RxDataBuffer.empty()) {
      // The backlog is gone, so the longer time chosen by OnRxCluster gives way to the normal one.
      if (TQXDevice* dev = session_.Device()) bufferTimer_->SetInterval(dev->RxDoubleBufferTime);
    }
    // Keeps the window responsive between chunks. Clusters delivered meanwhile join the end of the
    // queue, and this loop takes them too.
    if (roles_.View) roles_.View->ProcessMessages();
  }
}

void TQXReceiver::OnRxEventChar() {
  if (TQXDevice* dev = session_.Device(); dev && dev->UseLineEndChar) serial_.ReadRequest();
}

void TQXReceiver::OnRxError(int code, const std::string& msg, const std::string& port, TPortFault fault) {
  const std::string line = "SerialPort " + port + " Msg : " + msg + " (Code: " + std::to_string(code) + ")";
  if (code != 0) SiSerialNG->LogError(line);
  else SiSerialNG->LogMessage(line);
  session_.State().PortFehlerCode = code;
  session_.State().PortFehlerText = msg;
  // An overflow (data dropped by the port) is told with its count by the port controller.
  if (fault == TPortFault::Missing) DeviceLost(port);
}

void TQXReceiver::DeviceLost(const std::string& port) {
  auto& st = session_.State();
  // Set ahead of the check below, so the text is in place even when the port is already closed.
  st.PortFehlerText = IDS(206);
  TQXDevice* dev = session_.Device();
  // Closed already (by the user or an earlier report), or not the serial path: nothing to tell.
  if (st.PortStatus == 0 || (dev && dev->PortKind == pkUsbHid)) return;
  SiCommon->LogError("Gerät nicht mehr vorhanden, Port " + port + " geschlossen");
  // What arrived before the loss is evaluated and recorded before the port state closes.
  for (int guard = 0; serial_.ClustersWaiting() > 0 && guard < 100000; ++guard) {
    bool err = false;
    const Bytes cluster = serial_.ReadNextCluster(err);
    // Works only while PortStatus is 1 or 2; after closing, OnRxCluster would discard these
    // clusters.
    OnRxCluster(cluster, err);
  }
  // Drains the double buffer now instead of waiting for its timer, which would fire after the port
  // state has closed.
  if (!RxDataBuffer.empty()) TimerRxDataBufferTimer();
  ClosedAfterLoss(port);
}

void TQXReceiver::HidDeviceLost(const std::string& device) {
  TQXDevice* dev = session_.Device();
  // Closed already, or another device chosen since: nothing to tell.
  if (session_.State().PortStatus == 0 || !dev || dev->PortKind != pkUsbHid) return;
  session_.State().PortFehlerText = IDS(206);
  SiCommon->LogError("USB HID Gerät nicht mehr vorhanden, geschlossen: " + device);
  ClosedAfterLoss(device);
}

void TQXReceiver::ClosedAfterLoss(const std::string& port) {
  // Comes first, since closing evaluates held data and can add the last records to the channels
  // checked below.
  PortGeschlossenClick(false);
  // The records stay in their channels, marked as changed; the data sets take in the last ones
  // and AutoSave keeps running.
  bool unsaved = false;
  for (int c = 0; c < kChannelCount; ++c) {
    TQXLogMemoryStream* s = session_.Stream(c);
    // Channels that are absent, empty or unchanged need neither a data-set update nor AutoSave.
    if (!s || s->Daten.empty() || !s->Info.DataModified) continue;
    unsaved = true;
    if (s->Info.SplitPending && DatensatzUpdate) DatensatzUpdate(c);
  }
  if (unsaved) KeepAutoSaveTimer();
  status_.SetMessage(IDS(206) + " - " + IDS(200) + port);
  ShowMessageBox(TMsgKind::Error, IDS(205) + "\r\n\r\n" + IDS(200) + port, "Quorvix", mbOK);
}

void TQXReceiver::OnWriteDone(int writtenBytes) {
  SiSerialNG->LogDebug("PortWriteDone - WrittenBytes : " + std::to_string(writtenBytes));
}

void TQXReceiver::HandleQueuedData(const Bytes& chunk) {
  TQXDevice* dev = session_.Device();
  if (!dev) return;
  // Reports still on their way when the port was closed are dropped, as a closed serial port
  // drops its clusters: a cut read-out does not take them up again.
  if (session_.State().PortStatus == 0) {
    dev->RestBuffer.clear();
    return;
  }
  Bytes data = chunk;
  HandleDataString(data, dev->RestBuffer);
}

// Collects the whole telegrams the driver still holds and evaluates them like received ones. It is
// called before a status change, while PortStatus still says how they are to be treated.
void TQXReceiver::EvaluateHeld() {
  TQXDevice* dev = session_.Device();
  if (!dev) return;
  std::vector<Bytes> telegrams;
  dev->HeldTelegrams(telegrams);
  if (telegrams.empty()) return;
  // Lives until the function returns, so the held telegrams share one time stamp as those of a
  // chunk do.
  const TClockReading clock;
  EvaluateTelegrams(telegrams);
}

// Needs a current device on entry; both callers check for one.
void TQXReceiver::EvaluateTelegrams(const std::vector<Bytes>& telegrams) {
  // In order, as imports while an import runs; each told to the driver right before.
  for (const Bytes& t : telegrams) {
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "AUSWERT : " + StrToReadableAscii(t); });
    session_.Device()->TelegramDue(t);
    // The result is ignored: a rejected telegram does not stop those after it.
    if (Auswertung) Auswertung(t, ImportActive ? 3 : 0);
    // The evaluation may have removed the device; the remaining telegrams are then dropped.
    if (!session_.Device()) return;
  }
}

// Meeting point of serial data, HID data and imported lines. What the driver cannot complete yet
// stays in rest and is joined to the next chunk.
void TQXReceiver::HandleDataString(Bytes& data, Bytes& rest) {
  SiMethode->LogDebug("QXMain - procedure TForm1.HandleDataString");
  const TClockReading clock;  // the telegrams of one chunk share one time stamp
  if (IReceiveView* view = roles_.View; view && view->ReceiveViewVisible()) {
    // The two views are independent: with both switched on, the chunk is added twice.
    if (view->ReceiveViewAscii()) view->AddReceiveViewData(HostNow(), false, data);
    if (view->ReceiveViewHex()) view->AddReceiveViewData(HostNow(), true, data);
  }
  SiSerialData->LogLazy(TSiLevel::Verbose, [&] { return "Rohdaten : " + StrToReadableAscii(data); });
  SiSerialData->LogLazy(TSiLevel::Verbose, [&] { return "HEX      : " + StrToHex(data); });
  TQXDevice* dev = session_.Device();
  if (!dev) return;
  // The driver frames the chunk; its telegrams are evaluated here, in order, as imports while an
  // import runs.
  std::vector<Bytes> telegrams;
  dev->FrameChunk(data, rest, serial_, telegrams);
  // Done before the evaluation: callers here pass the device's own RestBuffer, so rest must not be
  // touched once EvaluateTelegrams may have replaced that device.
  BoundRestBuffer(rest);
  EvaluateTelegrams(telegrams);
  if (!session_.Device()) return;
  const auto* indicator = dynamic_cast<const IQXRxIndicatorDevice*>(session_.Device());
  // Starts the countdown to the idle image. A driver that implements the indicator interface can
  // decline it; one that does not gets it by default.
  if (!indicator || indicator->RxTimerAfterFrame()) rxTimer_->SetEnabled(true);
}
