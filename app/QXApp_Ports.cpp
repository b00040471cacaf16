// TQXApp: the serial and USB HID ports, the receive queue and the receive path's status and
// receive view.
#include "QXApp.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "ProgramState.h"
#include "ReceiveView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>

// Device settings become port settings here, and the application object's calls are passed on to
// the ports, the receiver and the log views. A cluster goes from OnCluster straight to the
// receiver, while HID data passes through hidQueue_ and the output thread, which is given
// PostToMain for its jobs. UpdateStatus then shows the receiver's status together with the
// program's PortStatus. Settings and port name must be in the serial adapter before
// SetActive(true), which reads them only when it opens the port.
TPortSettings ToPortSettings(const TDevicePortSettings& s, const std::string& portName) {
  TPortSettings p;
  p.PortName = portName;
  p.BaudRate = s.BaudRate;
  p.DataBits = s.DataBits;
  // A number without an enumerator must not reach the cast: a Parity of 7 becomes 4, one of -1
  // becomes 0.
  p.Parity = static_cast<TParity>(std::clamp(s.Parity, 0, 4));
  p.StopBits = static_cast<TStopBits>(std::clamp(s.StopBits, 0, 2));
  p.FlowControl = s.FlowControl == TDeviceFlowControl::XonXoff  ? TFlowControl::XonXoff
                  : s.FlowControl == TDeviceFlowControl::RtsCts ? TFlowControl::RtsCts
                                                                 : TFlowControl::None;
  p.DTR = s.SetDTR;
  p.RTS = s.SetRTS;
  p.UseEventChar = s.UseEventChar;
  p.EventChar = s.EventChar;
  p.ClusterSize = s.ClusterSize;
  // The cap is applied while the value is still unsigned, so that a huge delay cannot turn
  // negative in the int: 4294967295 becomes 60000.
  p.ReadTimeoutMs = static_cast<int>(std::min<uint32_t>(s.RTOCharDelayTime, 60000));
  p.WriteTimeoutMs = static_cast<int>(std::min<uint32_t>(s.WTOCharDelayTime + s.WTOExtraDelayTime, 60000));
  return p;
}

void TSerialPortAdapter::SetActive(bool on) {
  if (!on) {
    port_.Close();
    return;
  }
  // An open port is left as it is, so changed Settings or another PortName_ take effect only after
  // it has been closed.
  if (port_.Active()) return;
  if (!port_.Open(ToPortSettings(Settings, PortName_)))
    SiSerialNG->LogError("SerialPort " + PortName_ + " kann nicht geöffnet werden: " + port_.LastError().Msg);
}

Bytes TSerialPortAdapter::ReadNextCluster(bool& error) {
  TRxDataCluster c;
  // Cleared first, so that with no cluster to read the caller gets empty data and no error left
  // from an earlier call.
  error = false;
  if (!port_.ReadNextCluster(c)) return {};
  error = c.Error;
  return c.Data;
}

void THidPortAdapter::SetActive(bool on) {
  if (!on) {
    port_.Close();
    return;
  }
  if (port_.Active()) return;
  std::string id = Identity;
  TQXDevice* dev = CurrentDevice();
  // An Identity set on the adapter wins over the device's HidName. With neither, the open counts
  // as failed without asking the port.
  if (id.empty() && dev) id = dev->HidName;
  // The device file's choice wins over the report descriptor (some loggers number their reports
  // without declaring it).
  const char* usb = "USB Schnittstelle";
  // A missing entry must differ from a stored false: false is passed on as a decision, nullopt as
  // none.
  port_.SetReportNumbering(dev && dev->DeviceIni.ValueExists(usb, "NumberedReports")
                               ? std::optional<bool>(dev->DeviceIni.ReadBool(usb, "NumberedReports", false))
                               : std::nullopt);
  // Kept before the open, so that LastError can name the device after a failure too.
  tried_ = id;
  if (id.empty() || !port_.OpenIdentity(id))
    SiCommon->LogError("USB HID Gerät " + id + " kann nicht geöffnet werden: " + port_.LastError());
}

TRxErrorMsg THidPortAdapter::LastError() const {
  TRxErrorMsg e;
  // The device as the last open named it (product and identity), when an open was tried.
  e.PortName = tried_.empty() || port_.DeviceText().empty() ? tried_ : port_.DeviceText();
  e.Msg = port_.LastError();
  e.Fault = port_.LastFault();
  return e;
}

void TQXApp::DeactivatePorts() {
  serial_.Close();
  hid_.Close();
}

int TQXApp::PortStatus() { return QXState().PortStatus; }

void TQXApp::ApplyDevicePortSettings(const TDevicePortSettings& s) { serialAdapter_->Settings = s; }

void TQXApp::OnCluster(const TRxDataCluster& c) {
  // After DetachPortEvents, clusters that still arrive from an open port are dropped.
  if (!eventsAttached_) return;
  // Live displays and status bar follow on the window's refresh timer, not per cluster.
  receiver_->OnRxCluster(c.Data, c.Error);
}

void TQXApp::SetSerialPortName(const std::string& port) {
  serialAdapter_->PortName_ = port;
  // A device that already has a ComPort keeps it, even though the adapter now uses the new name.
  if (TQXDevice* dev = CurrentDevice(); dev && dev->ComPort.empty()) dev->ComPort = port;
}

void TQXApp::CreateUsbReceiveQueue(TForm1&) {
  if (output_) return;
  // The callbacks hold this, so the thread must be stopped before the receiver or the HID port
  // goes away.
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

void TQXApp::FreeUsbReceiveQueue() {
  // Stopped before it is destroyed; without a queue nothing happens, so the call may be repeated.
  if (output_) output_->Stop();
  output_.reset();
}

void TQXApp::DetachPortEvents() { eventsAttached_ = false; }

void TQXApp::StopReceiveTimers() {
  receiver_->RxTimer().SetEnabled(false);
  receiver_->TxTimer().SetEnabled(false);
  receiver_->BufferTimer().SetEnabled(false);
}

bool TQXApp::SaveChangedStreams(uint8_t deviceType, uint8_t channel) {
  return receiver_->SaveChangedStreams(deviceType, channel);
}

bool TQXApp::SaveChangedStreams(TQXDevice* device, int channelCount) {
  return receiver_->SaveChangedStreams(device ? device->DeviceType : 0, static_cast<uint8_t>(channelCount));
}

void TQXApp::CreateViewBuffers() {
  if (logViews_) logViews_->CreateViewBuffers();
}

void TQXApp::FreeViewBuffers() {
  if (logViews_) logViews_->FreeViewBuffers();
}

bool TQXApp::ReceiveViewAscii() { return logViews_ && logViews_->EmpfangsanzeigeASCII->isChecked(); }
bool TQXApp::ReceiveViewHex() { return logViews_ && logViews_->EmpfangsanzeigeHEX->isChecked(); }

void TQXApp::AddReceiveViewLine(const std::string& line) {
  if (logViews_) logViews_->AddReceiveViewLine(line);
}

// Handles waiting events for at most 20 ms. User input stays queued, so no click can start another
// action in the middle of the caller's work.
void TQXApp::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20); }

void TQXApp::UpdateStatus() {
  if (!status_) return;
  const TReceiveStatus& st = receiver_->Status();
  // PortStatus is kept outside the receiver's status and is therefore compared separately; a
  // change of either one gets through.
  if (st.Revision == statusSeen_ && QXState().PortStatus == portStatusSeen_) return;
  statusSeen_ = st.Revision;
  portStatusSeen_ = QXState().PortStatus;
  UpdateBigStartButton();
  const int rxImage = st.RxImage;
  // The macro only marks the texts for translation; tr() looks them up below.
  const char* port = QXState().PortStatus == 2   ? QT_TRANSLATE_NOOP("TQXApp", "Aufzeichnung")
                     : QXState().PortStatus == 1 ? QT_TRANSLATE_NOOP("TQXApp", "geöffnet")
                                                 : QT_TRANSLATE_NOOP("TQXApp", "geschlossen");
  const char* rx = rxImage == imgRxRecorded    ? QT_TRANSLATE_NOOP("TQXApp", "aufgezeichnet")
                   : rxImage == imgRxInvalid   ? QT_TRANSLATE_NOOP("TQXApp", "ungültig")
                   : rxImage == imgRxError     ? QT_TRANSLATE_NOOP("TQXApp", "Fehler")
                   : rxImage == imgRxNotLogged ? QT_TRANSLATE_NOOP("TQXApp", "nicht aufgezeichnet")
                                               : "";
  // Without a receive text the blanks after the port text are trimmed: PortStatus 1 gives "Port:
  // geöffnet" when untranslated.
  status_->setText(tr("Port: %1  %2").arg(tr(port), *rx ? tr(rx) : QString()).trimmed());
  // Only a changed message touches the status bar. Without a window messageShown_ stays as it was,
  // so the message still counts as not shown.
  if (st.Message != messageShown_ && form_) {
    messageShown_ = st.Message;
    if (messageShown_.empty()) form_->statusBar()->clearMessage();
    else form_->statusBar()->showMessage(QString::fromStdString(messageShown_));
  }
}
