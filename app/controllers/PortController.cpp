/*
 * Joins a serial port and a USB HID port to one receiver and shows the outcome in the status bar.
 * Serial data reaches the receiver through Qt signals, while HID chunks wait in a queue that an
 * output thread empties towards the main thread. The receiver keeps a status, which UpdateStatus
 * compares with what it showed last before it redraws label, start/stop button and message. Port
 * commands go to the receiver; device questions go to a dialog made on first need, with plain
 * fallbacks while there is none.
 */
#include "PortController.h"

#include "DeviceUtils.h"
#include "Session.h"
#include "GeraetPort_Form.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "platform/QtText.h"
#include "QXTranslator.h"
#include "QxrFile.h"
#include "ReceiveView.h"
#include "platform/Retranslate.h"
#include "platform/StatusFaultLabel.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>

namespace {
// The texts keep the context they were translated under.
const char* const kPortControllerCtx = "TQXApp";
}  // namespace

// hid_ is built on hidQueue_, so hidQueue_ has to stay declared before hid_ in the class: members
// are constructed in declaration order, whatever this list says.
TQXPortController::TQXPortController(TQXSession& session, std::shared_ptr<IHidBackend> hidBackend, QObject* parent)
    : QObject(parent), session_(session), hid_(hidQueue_, std::move(hidBackend)) {
  // Both adapters must exist before the receiver, which is given references to them. Being
  // declared after them, receiver_ is also destroyed before them.
  serialAdapter_ = std::make_unique<TSerialPortAdapter>(serial_);
  hidAdapter_ = std::make_unique<THidPortAdapter>(hid_, session_);
  TReceiveRoles roles;
  roles.View = this;
  roles.PortChoice = this;
  receiver_ = std::make_unique<TQXReceiver>(session_, *serialAdapter_, *hidAdapter_, roles);
  // Live displays and status bar follow on the window's refresh timer, not per cluster.
  connect(&serial_, &TSerialPortNG::RxCluster, this, [this](const TRxDataCluster& c) {
    // DetachPortEvents clears this flag but leaves the connections in place, so clusters that
    // still arrive are dropped here.
    if (eventsAttached_) receiver_->OnRxCluster(c.Data, c.Error);
  });
  connect(&serial_, &TSerialPortNG::ProcessError, this, [this](const TRxErrorMsg& e) {
    if (!eventsAttached_) return;
    receiver_->OnRxError(e.Code, e.Msg, e.PortName, e.Fault);
    // An error is shown at once instead of waiting for the refresh timer.
    UpdateStatus();
  });
  connect(&serial_, &TSerialPortNG::WriteDone, this, [this](qint64 n) {
    if (eventsAttached_) receiver_->OnWriteDone(static_cast<int>(n));
  });
}

TQXPortController::~TQXPortController() {
  // The output thread ends first because its handler uses receiver_ and hid_, which must still be
  // alive while it can run.
  FreeUsbReceiveQueue();
  hid_.Close();
  serial_.Close();
}

// ---------------------------------------------------------------------------------------------
// Ports

void TQXPortController::SetSerialPortName(const std::string& port) {
  serialAdapter_->PortName_ = port;
  // A port already stored in the device is kept; without a device only the adapter learns the
  // name.
  if (TQXDevice* dev = session_.Device(); dev && dev->ComPort.empty()) dev->ComPort = port;
}

TQXPortSettings TQXPortController::PortSettings() const {
  TQXPortSettings p;
  const TSerialPortAdapter& s = *serialAdapter_;
  p.Name = s.PortName_;
  p.BaudRate = s.Settings.BaudRate;
  p.DataBits = s.Settings.DataBits;
  p.StopBits = s.Settings.StopBits;
  p.Parity = s.Settings.Parity;
  return p;
}

void TQXPortController::CreateUsbReceiveQueue() {
  // A second call keeps the running thread, and with it the counts UsbQueueHandled compares.
  if (output_) return;
  output_ = std::make_unique<TOutputThread>(
      hidQueue_,
      [this](const TOneData& chunk) {
        // An empty chunk: the HID device went away after the reports before it (unless the port
        // was opened again since).
        if (!chunk.Data.empty()) receiver_->HandleQueuedData(chunk.Data);
        else if (!hid_.Active()) receiver_->HidDeviceLost(hid_.DeviceText());
      },
      [](std::function<void()> job) { Host().PostToMain(std::move(job)); });
}

bool TQXPortController::UsbQueueHandled() const {
  // Failed chunks count as handled, or one failure would keep this false for good. With 10 queued,
  // 9 delivered and 1 failed it is true; with 8 delivered and 1 failed a chunk is still on its
  // way. Without an output thread nothing is awaited and the answer is true.
  return !output_ || hidQueue_.Queued() == output_->Delivered() + output_->Failed();
}

void TQXPortController::FreeUsbReceiveQueue() {
  // Stopped explicitly before the object is destroyed; calling this without a queue thread does
  // nothing.
  if (output_) output_->Stop();
  output_.reset();
}

void TQXPortController::DeactivatePorts() {
  // Closes the ports directly, without the receiver's close handler that ClosePort runs.
  serial_.Close();
  hid_.Close();
}

void TQXPortController::ProcessMessages() {
  TProgramWait wait;
  // Handles events for at most 20 ms per call. Qt keeps the excluded user input for a later pass,
  // so a click cannot start another command in the middle of the job, yet is not lost.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

int TQXPortController::PortStatus() const { return session_.State().PortStatus; }

void TQXPortController::StopReceiveTimers() {
  receiver_->RxTimer().SetEnabled(false);
  receiver_->TxTimer().SetEnabled(false);
  receiver_->BufferTimer().SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Port commands and the large start/stop button

void TQXPortController::ClosePort() {
  // The argument is the only difference from ClosePortEntry, where true names the window as the
  // sender.
  receiver_->PortGeschlossenClick(false);
  UpdateStatus();
}

void TQXPortController::ClosePortEntry() {
  receiver_->PortGeschlossenClick(true);
  UpdateStatus();
}

// This and the next two forward to the receiver without UpdateStatus; the label catches up at the
// next UpdateStatus call.
void TQXPortController::PortGeschlossenClick() { receiver_->PortGeschlossenClick(true); }

void TQXPortController::PortOffenMitAufzeichnungClick() { receiver_->PortOffenMitAufzeichnungClick(true); }

void TQXPortController::DeviceOnOpenPort() { receiver_->DeviceOnOpenPort(); }

bool TQXPortController::SaveChangedStreams(TQXDevice* device, int channel) {
  // A null device is passed on as type 0. The channel is narrowed to eight bits, so it has to lie
  // within 0 to 255.
  return receiver_->SaveChangedStreams(device ? device->DeviceType : 0, static_cast<uint8_t>(channel));
}

void TQXPortController::OpenPortWithoutRecording() {
  receiver_->PortOffenKeineAufzeichnungClick(false);
  UpdateStatus();
}

void TQXPortController::OpenPortWithRecording() {
  receiver_->PortOffenMitAufzeichnungClick(true);
  UpdateStatus();
}

void TQXPortController::AttachStartStopButton(QAction* button) {
  // Stored before the null check, so passing null makes the other methods treat the button as
  // absent.
  startStop_ = button;
  if (!button) return;
  // Only a starting value; UpdateStartStopButton below replaces it with the receiver's tag.
  button->setData(0);
  connect(button, &QAction::triggered, this, [this] { StartStopClick(); });
  UpdateStartStopButton();
}

void TQXPortController::UpdateStartStopButton() {
  if (!startStop_) return;
  // The caption follows the tag (and the active language): 0 starts, 1 stops.
  const int tag = receiver_->Status().StartStop.Tag;
  // Text 120 belongs to tag 1; any other tag gets text 119.
  startStop_->setText(Q(IDS(tag == 1 ? 120 : 119)));
  // StartStopClick acts on this stored tag, so a click does what the caption promised when it was
  // last drawn.
  startStop_->setData(tag);
}

void TQXPortController::StartStopClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.BigStartButtonClick");
  // Without a button the tag is -1, which matches neither branch, so no port command runs.
  const int tag = startStop_ ? startStop_->data().toInt() : -1;
  if (tag == 0) receiver_->PortOffenMitAufzeichnungClick(true);
  else if (tag == 1) receiver_->PortGeschlossenClick(true);
  UpdateStatus();
}

void TQXPortController::AttachPortEntries(std::vector<QAction*> entries) {
  // Replaces the earlier list. The entries are held as QPointer, so an action deleted elsewhere
  // becomes null and is skipped by the loops below.
  portEntries_.clear();
  for (QAction* a : entries) portEntries_.emplace_back(a);
}

void TQXPortController::LockPortEntries(std::function<void()> abort) {
  // Read before the move in the next line, because a moved-from function no longer tells reliably
  // whether it held a target. A null abort gives false and thereby unlocks everything.
  entriesLocked_ = static_cast<bool>(abort);
  readOutAbort_ = std::move(abort);
  for (const QPointer<QAction>& a : portEntries_)
    if (a) a->setEnabled(!entriesLocked_);
  if (startStop_) startStop_->setEnabled(!entriesLocked_);
}

void TQXPortController::EnablePortButtons() {
  // A read-out keeps its lock even when a port is chosen; only LockPortEntries with null lifts it.
  if (entriesLocked_) return;
  for (const QPointer<QAction>& a : portEntries_)
    if (a) a->setEnabled(true);
}

void TQXPortController::AbortReadOut() {
  if (!entriesLocked_ || !readOutAbort_) return;
  SiUseractions->LogMessage("Port gewechselt: Auslesen wird abgebrochen");
  const std::function<void()> abort = readOutAbort_;  // the abort frees the entries (and this member)
  abort();
}

void TQXPortController::RequestTick() {
  // Only 1 (open) and 2 (recording) let the device ask for data; with 0 the tick passes without
  // effect.
  const int port = session_.State().PortStatus;
  if (TQXDevice* dev = session_.Device(); dev && (port == 1 || port == 2)) dev->DatenAnfordernTimer();
}

// ---------------------------------------------------------------------------------------------
// Port status

void TQXPortController::AttachStatusBar(QStatusBar* bar) {
  // The bar owns the label made below. Both are held as QPointer, so UpdateStatus turns into a
  // no-op once the bar has deleted the label.
  statusBar_ = bar;
  if (!bar) return;
  status_ = new QLabel(bar);
  status_->setObjectName("PortStatusLabel");
  bar->addPermanentWidget(status_);
  UpdateStatus();
  // Status text again in the new language after a switch.
  RetranslateOf(status_)->Add([this] {
    // No port status equals -1, so the next UpdateStatus cannot take its early return and redraws
    // the label even though nothing else changed.
    portStatusSeen_ = -1;
    serialLossShown_ = hidLossShown_ = ~uint64_t{0};  // the losses' texts in the new language as well
    UpdateStatus();
  });
}

void TQXPortController::UpdateLosses() {
  // A count that changed is shown (or, back at 0, taken away) with the port it was lost on.
  const auto show = [this](const char* name, uint64_t count, uint64_t& shown, const char* text, const std::string& port) {
    // Keeps the refresh tick cheap: with 512 shown and 512 counted nothing happens, at 600 the
    // fault is rewritten, and back at 0 an empty text is passed. Since shown starts at 0, a port
    // without losses never gets this far.
    if (count == shown) return;
    shown = count;
    // The count is grouped as the language of the text writes numbers ("1.240.393.082" in German).
    const QLocale numbers(Q(ProgramLanguageCode()));
    ShowStatusFault(statusBar_, name,
                    count ? QCoreApplication::translate("TQXApp", text).arg(numbers.toString(static_cast<qulonglong>(count)))
                          : QString(),
                    Q(port));
  };
  // QT_TRANSLATE_NOOP only marks the text for the translation tools; the lookup happens inside
  // show, in the language active at that moment.
  show("StatusReceiveLoss", serial_.DroppedBytes(), serialLossShown_,
       QT_TRANSLATE_NOOP("TQXApp", "Empfangsliste voll: %1 Bytes verworfen"), serial_.PortName());
  show("StatusUsbLoss", hidQueue_.Dropped(), hidLossShown_,
       QT_TRANSLATE_NOOP("TQXApp", "USB-Empfangsliste voll: %1 Berichte verworfen"), hid_.DeviceText());
}

void TQXPortController::UpdateStatus() {
  if (!status_) return;
  // Has to come before the early return below, because the loss counts live in the serial port and
  // the HID queue and can grow without a new Revision.
  UpdateLosses();
  const TReceiveStatus& st = receiver_->Status();
  // The port status is compared on its own because it belongs to the session, not to the
  // receiver's status. Both remembered values are updated together below.
  if (st.Revision == statusSeen_ && session_.State().PortStatus == portStatusSeen_) return;
  statusSeen_ = st.Revision;
  portStatusSeen_ = session_.State().PortStatus;
  UpdateStartStopButton();
  const int rxImage = st.RxImage;
  // Any status other than 2 or 1 reads as closed.
  const char* port = session_.State().PortStatus == 2   ? QT_TRANSLATE_NOOP("TQXApp", "Aufzeichnung")
                     : session_.State().PortStatus == 1 ? QT_TRANSLATE_NOOP("TQXApp", "geöffnet")
                                                        : QT_TRANSLATE_NOOP("TQXApp", "geschlossen");
  // An image not listed here gives an empty text, which adds nothing to the label.
  const char* rx = rxImage == imgRxRecorded    ? QT_TRANSLATE_NOOP("TQXApp", "aufgezeichnet")
                   : rxImage == imgRxInvalid   ? QT_TRANSLATE_NOOP("TQXApp", "ungültig")
                   : rxImage == imgRxError     ? QT_TRANSLATE_NOOP("TQXApp", "Fehler")
                   : rxImage == imgRxNotLogged ? QT_TRANSLATE_NOOP("TQXApp", "nicht aufgezeichnet")
                   : rxImage == imgRxBuffered1 || rxImage == imgRxBuffered2 ? QT_TRANSLATE_NOOP("TQXApp", "gepuffert")
                                                                            : "";
  QString rxText = *rx ? QCoreApplication::translate(kPortControllerCtx, rx) : QString();
  // The double buffer blinks: its two images alternate per buffered chunk.
  if (rxImage == imgRxBuffered1) rxText += QString::fromUtf8(" \u25CB");
  else if (rxImage == imgRxBuffered2) rxText += QString::fromUtf8(" \u25CF");
  // A toolbox sends (its image stays until the send timer resets it).
  if (st.TxImage != imgTxIdle) rxText += "  " + QCoreApplication::translate(kPortControllerCtx, QT_TRANSLATE_NOOP("TQXApp", "sendet"));
  // The trims remove the gaps left by empty parts: an open port that is sending with no receive
  // text has "  sendet" as rxText and shows "Port: geöffnet  sendet", and an idle closed port
  // shows just "Port: geschlossen". The two-argument arg fills both places in one pass, so a
  // percent sign in the first text cannot be taken for a placeholder.
  status_->setText(QCoreApplication::translate("TQXApp", "Port: %1  %2")
                       .arg(QCoreApplication::translate(kPortControllerCtx, port), rxText.trimmed())
                       .trimmed());
  // Compared by text, so an unchanged message is not shown again when only the Revision moved on.
  if (st.Message != messageShown_ && statusBar_) {
    messageShown_ = st.Message;
    if (messageShown_.empty()) statusBar_->clearMessage();
    else statusBar_->showMessage(QString::fromStdString(messageShown_));
  }
}

// ---------------------------------------------------------------------------------------------
// Receive view

void TQXPortController::SetLogViews(TQXLogViews* views) { logViews_ = views; }
TQXLogViews* TQXPortController::LogViews() const { return logViews_.data(); }

void TQXPortController::CreateViewBuffers() {
  // The views may be absent or already deleted (logViews_ is a QPointer); each method of this
  // group then does nothing or answers false.
  if (logViews_) logViews_->CreateViewBuffers();
}

void TQXPortController::FreeViewBuffers() {
  if (logViews_) logViews_->FreeViewBuffers();
}

void TQXPortController::ClearReceiveView() {
  if (logViews_) logViews_->EmpfangsanzeigeLoeschenClick();
}

bool TQXPortController::ReceiveViewVisible() { return logViews_ && logViews_->ReceiveViewVisible(); }
bool TQXPortController::ReceiveViewAscii() { return logViews_ && logViews_->EmpfangsanzeigeASCII->isChecked(); }
bool TQXPortController::ReceiveViewHex() { return logViews_ && logViews_->EmpfangsanzeigeHEX->isChecked(); }

void TQXPortController::AddReceiveViewData(TDateTime time, bool hex, const Bytes& data) {
  if (logViews_) logViews_->AddReceiveViewData(time, hex, data);
}

// ---------------------------------------------------------------------------------------------
// Device and port dialog

void TQXPortController::CreateDeviceDialog() {
  // Makes the dialog once for as long as it lives; if it has been deleted, the QPointer is null
  // and the next call makes a new one. Without a factory devForm_ stays null, so callers test it
  // again afterwards.
  if (devForm_ || !MakeDeviceDialog) return;
  devForm_ = MakeDeviceDialog();
}

void TQXPortController::ShowDeviceDialog() {
  SiCommon->LogMessage("QXMain - procedure TForm1.Toolbar_GeraetePortAuswahlClick");
  CreateDeviceDialog();
  if (devForm_) devForm_->exec();
}

bool TQXPortController::SetDevice(const std::string& name) {
  CreateDeviceDialog();
  if (!devForm_) return false;
  devForm_->SetDevice(name);
  // True means that a dialog was there to take the name, not that the name was found.
  return true;
}

bool TQXPortController::MakeDeviceCurrent(const std::string& name) {
  CreateDeviceDialog();
  if (!devForm_) return MakeSessionDevice(session_, name);
  // The CSV import reports its own success; for other devices the answer is whether the session
  // has a device afterwards.
  if (DeviceNameToType(name) == kTypeCsvImport) return devForm_->SetCsvImportDevice(name);
  devForm_->SetDevice(name);
  return session_.Device() != nullptr;
}

std::string TQXPortController::DeviceComboBoxText() {
  // Only asks a dialog that already exists; a mere query does not create one.
  return devForm_ ? devForm_->DeviceComboBoxText() : std::string();
}

void TQXPortController::FillCOMComboBox() {
  // Creates the dialog if needed, unlike the queries around it, since the list to be filled is
  // part of it.
  CreateDeviceDialog();
  if (devForm_) devForm_->FillCOMComboBox();
}

// Without a dialog there is no box to be ticked, so both options count as off.
bool TQXPortController::AutoStartRecording() { return devForm_ && devForm_->AutoStartChecked(); }
bool TQXPortController::AutoOpenToolbox() { return devForm_ && devForm_->AutoOpenToolboxChecked(); }

void TQXPortController::CheckPortDeviceInCombo() {
  if (devForm_) devForm_->CheckPortDeviceInCombo();
}

bool TQXPortController::CheckPortDeviceInComboAgain() {
  return devForm_ ? devForm_->CheckPortDeviceInComboAgain() : !serialAdapter_->PortName_.empty();
}

void TQXPortController::EnableCombos(bool on) {
  if (devForm_) devForm_->EnableCombos(on);
}

bool TQXPortController::UsbHidComboEmpty() {
  // Without the dialog the identity set through SetHidDevice decides.
  return devForm_ ? devForm_->UsbHidComboEmpty() : hidAdapter_->Identity.empty();
}

std::string TQXPortController::MainPortText() const {
  // The combo is tested separately, so a dialog without one falls back to the adapter's port name
  // as well.
  if (devForm_ && devForm_->COMComboBox) return devForm_->COMComboBox->currentText().toUtf8().toStdString();
  return serialAdapter_->PortName_;
}

void TQXPortController::PreviousDevice() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.GeraetRetourClick");
  // The dialog does the stepping, so it is made here even if it was never shown; without a factory
  // the click is only logged.
  CreateDeviceDialog();
  if (devForm_) devForm_->BackwardDeviceClick();
}

void TQXPortController::NextDevice() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.GeraetVorClick");
  CreateDeviceDialog();
  if (devForm_) devForm_->ForwardDeviceClick();
}
