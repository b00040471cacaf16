/*
 * Connects the toolbox windows with the program's ports and the main window. A toolbox command
 * reaches TPort, which turns it into a call on the serial or HID port, a value in the session
 * state or a host handler; a host handler that is unset is skipped. The controller makes the port
 * first, then the factory, then the windows that are built on it, and takes them down in the
 * opposite order. Device menu and device change enter through the controller, which passes them on
 * to the windows with the current device's type.
 */
#include "controllers/ToolboxController.h"

#include "platform/HidPort.h"
#include "platform/QtText.h"
#include "DeviceRoot.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveStatus.h"
#include "Session.h"
#include "platform/SerialPortNG.h"
#include "ToolboxPort.h"
#include "ToolboxWindowFactory.h"
#include "ToolboxWindows.h"

#include <QAction>
#include <QMenu>

namespace {
constexpr int kImgTxSending = 113;
}  // namespace

// The toolboxes' port: the program's serial port and HID port and the host's port handlers.
class TQXToolboxController::TPort : public IToolboxPort {
 public:
  // Keeps a reference to the host, so it must be given the controller's own member, which outlives
  // the port. The owner comes through a function because the main window is set only later.
  TPort(TQXSession& session, TSerialPortNG& serial, THidPort& hid, const THost& host, std::function<QWidget*()> owner)
      : session_(session), serial_(serial), hid_(hid), host_(host), owner_(std::move(owner)) {
    SetToolboxPort(this);
  }
  // Withdraws only its own registration: if another port has been published since, that one stays.
  ~TPort() override {
    if (ToolboxPort() == this) SetToolboxPort(nullptr);
  }
  // The HID toolboxes ask before writing a report: the HID device counts as their port.
  bool Active() const override { return serial_.Active() || hid_.Active(); }
  // The error code is cleared before sending, so that CommunicationError afterwards doesn't report
  // an older failure. With the serial port closed the code is cleared too and the result is false.
  bool Write(const Bytes& data) override {
    session_.State().PortFehlerCode = 0;
    return serial_.Active() && serial_.Write(data);
  }
  bool WriteReport(const Bytes& report) override { return hid_.Active() && hid_.Write(report) > 0; }
  bool CommunicationError(std::string& text) const override {
    text = session_.State().PortFehlerCode != 0 ? session_.State().PortFehlerText : std::string();
    return session_.State().PortFehlerCode != 0;
  }
  int PortStatus() const override { return session_.State().PortStatus; }
  bool PortChosen() const override { return host_.PortChosen && host_.PortChosen(); }
  // Only 1 and 2 pass unchanged; any other value, such as 3 or -1, reaches the host as 0 and so
  // means closed.
  void SetPortStatus(int status) override {
    if (host_.SetPortStatus) host_.SetPortStatus(status == 2 || status == 1 ? status : 0);
  }
  int ClusterSize() const override { return serial_.ClusterSize(); }
  void SetClusterSize(int bytes) override { serial_.SetClusterSize(bytes); }
  void SetDTR(bool on) override { serial_.SetDTR(on); }
  void SetRTS(bool on) override { serial_.SetRTS(on); }
  void SetEventChar(bool on, char c) override { serial_.SetEventChar(on, c); }
  // The settings are fetched before closing and reused with only the baud rate changed; the result
  // is that of the reopening.
  bool ChangeBaud(int baud) override {
    TPortSettings s = serial_.Settings();
    s.BaudRate = baud;
    serial_.Close();
    return serial_.Open(s);
  }
  void SetAnzeigeUnterdruecken(bool on) override { session_.State().AnzeigeUnterdruecken = on; }
  void DatensatzLetztenNeuAnzeigen() override {
    if (host_.ShowNewestDataSet) host_.ShowNewestDataSet();
  }
  void ShowSending() override {
    if (host_.SetTxImage) host_.SetTxImage(kImgTxSending);
    if (host_.StartTxTimer) host_.StartTxTimer();
  }
  void ShowAnswerReceived() override {
    if (host_.SetRxImage) host_.SetRxImage(imgRxRecorded);
  }
  void LockPortEntries(std::function<void()> abort) override {
    if (host_.LockPortEntries) host_.LockPortEntries(std::move(abort));
  }
  bool EvaluateReceived(const Bytes& telegram) override {
    return host_.EvaluateReceived && host_.EvaluateReceived(telegram);
  }
  void EvaluateHeld() override {
    if (host_.EvaluateHeld) host_.EvaluateHeld();
  }
  // The main window (the windows' owner) names its file menu "Datei".
  void EnableFileMenu(bool on) override {
    // findChild compares the object name, not the visible title, and searches below the owner at
    // every depth. Without an owner or such a menu nothing happens.
    QWidget* w = owner_ ? owner_() : nullptr;
    if (auto* menu = w ? w->findChild<QMenu*>(QStringLiteral("Datei")) : nullptr) menu->menuAction()->setEnabled(on);
  }

 private:
  TQXSession& session_;
  TSerialPortNG& serial_;
  THidPort& hid_;
  const THost& host_;
  std::function<QWidget*()> owner_;
};

TQXToolboxController::TQXToolboxController(TQXSession& session, TSerialPortNG& serial, ISerialPortNG& serialView,
                                           THidPort& hid, THost host)
    : session_(session), host_(std::move(host)) {
  // Passes the member host_, since the parameter has been moved from. The lambda looks at factory_
  // only when called, so the port can be made before the factory exists.
  port_ = std::make_unique<TPort>(session, serial, hid, host_,
                                  [this]() -> QWidget* { return factory_ ? factory_->Owner.data() : nullptr; });
  factory_ = std::make_unique<TQXToolboxWindowFactory>();
  factory_->RegisterDataSetToolbox = host_.RegisterDataSetToolbox;
  factory_->GrafikNeuanzeige = host_.Redraw;
  factory_->ShowChannel = host_.ShowChannel;
  windows_ = std::make_unique<TQXToolboxWindows>(session, *factory_, serialView);
  windows_->PortOffenMitAufzeichnung = [this] {
    if (host_.SetPortStatus) host_.SetPortStatus(2);
  };
  windows_->SetTxIndicator = host_.SetTxImage;
  windows_->StartTxTimer = host_.StartTxTimer;
  windows_->OpenProgram = host_.OpenProgram;
}

// The windows go before the factory they were built with; the port follows with the members, so it
// is still there while the windows are being destroyed.
TQXToolboxController::~TQXToolboxController() {
  windows_.reset();
  factory_.reset();
}

void TQXToolboxController::SetOwner(QWidget* owner) { factory_->Owner = owner; }

IToolboxPort& TQXToolboxController::Port() { return *port_; }

void TQXToolboxController::Create(uint8_t deviceType) { windows_->Geraet_GeraeteToolboxCreate(deviceType); }

void TQXToolboxController::Click(uint8_t deviceType) { windows_->Geraet_GeraeteToolboxClick(deviceType); }

// The held data must be evaluated before the window closes; with the port closed or open without
// recording this step is left out.
void TQXToolboxController::GeraeteToolboxClose(int deviceType) {
  // A read-out left while the port records keeps what reached the program.
  if (host_.EvaluateHeld && session_.State().PortStatus == 2) host_.EvaluateHeld();
  windows_->GeraeteToolboxClose(static_cast<uint8_t>(deviceType));
}

void TQXToolboxController::CreateDeviceToolbox() {
  if (TQXDevice* dev = session_.Device()) Create(dev->DeviceType);
}

void TQXToolboxController::Geraet_GeraeteToolboxClick() {
  if (TQXDevice* dev = session_.Device()) Click(dev->DeviceType);
  if (host_.StatusChanged) host_.StatusChanged();
}

// Only the toolbox state matters here; the other two are ignored. The action may already be
// deleted, which the QPointer shows as null. An empty reason clears the tooltip, and Qt then shows
// the action's text instead.
void TQXToolboxController::SetDeviceMenuStates(bool toolbox, bool, bool) {
  if (!action_) return;
  action_->setEnabled(toolbox);
  TQXDevice* dev = session_.Device();
  const std::string why = dev && dev->Constants.HasToolbox ? dev->Constants.ToolboxDisabledReason : std::string();
  action_->setToolTip(why.empty() ? QString() : Q(TranslateText("ToolboxReason", why)));
}
