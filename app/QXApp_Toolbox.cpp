// TQXApp: the device toolbox windows and the device menu's "Geräte Toolbox...".
#include "QXApp.h"

#include "DeviceUtils.h"
#include "ProgramState.h"
#include "QXMain.h"
#include "ToolboxPort.h"
#include "ToolboxWindowFactory.h"
#include "ToolboxWindows.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

namespace {

constexpr int kImgTxSending = 113;

// The toolboxes' port: the program's serial port and the main window's port handlers.
class TAppToolboxPort : public IToolboxPort {
 public:
  TAppToolboxPort(TSerialPortNG& serial, THidPort& hid, std::function<TQXReceiver*()> receiver,
                  std::function<TForm1*()> form)
      : serial_(serial), hid_(hid), receiver_(std::move(receiver)), form_(std::move(form)) {
    SetToolboxPort(this);
  }
  ~TAppToolboxPort() override {
    if (ToolboxPort() == this) SetToolboxPort(nullptr);
  }
  // The HID toolboxes ask before writing a report: the HID device counts as their port.
  bool Active() const override { return serial_.Active() || hid_.Active(); }
  bool Write(const Bytes& data) override {
    QXState().PortFehlerCode = 0;
    return serial_.Active() && serial_.Write(data);
  }
  bool WriteReport(const Bytes& report) override {
    return hid_.Active() && hid_.Write(report) > 0;
  }
  bool CommunicationError(std::string& text) const override {
    text = QXState().PortFehlerCode != 0 ? QXState().PortFehlerText : std::string();
    return QXState().PortFehlerCode != 0;
  }
  int PortStatus() const override { return QXState().PortStatus; }
  bool PortChosen() const override { return portChosen && portChosen(); }
  void SetPortStatus(int status) override {
    TQXReceiver* rx = receiver_();
    if (!rx) return;
    if (status == 2) rx->PortOffenMitAufzeichnungClick(true);
    else if (status == 1) rx->PortOffenKeineAufzeichnungClick(true);
    else rx->PortGeschlossenClick(true);
  }
  int ClusterSize() const override { return serial_.ClusterSize(); }
  void SetClusterSize(int bytes) override { serial_.SetClusterSize(bytes); }
  void SetDTR(bool on) override { serial_.SetDTR(on); }
  void SetRTS(bool on) override { serial_.SetRTS(on); }
  void SetEventChar(bool on, char c) override { serial_.SetEventChar(on, c); }
  bool ChangeBaud(int baud) override {
    TPortSettings s = serial_.Settings();
    s.BaudRate = baud;
    serial_.Close();
    return serial_.Open(s);
  }
  void SetAnzeigeUnterdruecken(bool on) override { QXState().AnzeigeUnterdruecken = on; }
  void DatensatzLetztenNeuAnzeigen() override {
    if (TForm1* f = form_()) f->DatensatzLetztenNeuAnzeigen();
  }
  void ShowSending() override {
    if (TQXReceiver* rx = receiver_()) {
      rx->Status().SetTxImage(kImgTxSending);
      rx->TxTimer().SetEnabled(true);
    }
  }
  void ShowAnswerReceived() override {
    if (TQXReceiver* rx = receiver_()) rx->Status().SetRxImage(imgRxRecorded);
  }
  bool EvaluateReceived(const Bytes& telegram) override {
    TQXReceiver* rx = receiver_();
    return rx && rx->DatenempfangAuswertung(telegram, 0);
  }

 private:
  TSerialPortNG& serial_;
  THidPort& hid_;
  std::function<TQXReceiver*()> receiver_;
  std::function<TForm1*()> form_;

 public:
  std::function<bool()> portChosen;
};

}  // namespace

void TQXApp::CreateToolboxWindows() {
  static std::unique_ptr<TAppToolboxPort> port;
  port = std::make_unique<TAppToolboxPort>(SerialPort(), HidPort(), [this] { return &Receiver(); }, [this] { return form_.data(); });
  port->portChosen = [this] { return CheckPortDeviceInComboAgain(); };
  connect(this, &QObject::destroyed, [] { port.reset(); });
  toolboxFactory_ = std::make_unique<TQXToolboxWindowFactory>();
  toolboxFactory_->RegisterDataSetToolbox = [this](const std::string& cls, IDataSetToolbox* t) {
    RegisterDataSetToolbox(cls, t);
  };
  toolboxFactory_->GrafikNeuanzeige = [this] { GrafikNeuanzeige(); };
  toolboxes_ = std::make_unique<TQXToolboxWindows>(*toolboxFactory_, Serial());
  toolboxes_->PortOffenMitAufzeichnung = [this] { Receiver().PortOffenMitAufzeichnungClick(true); };
  toolboxes_->SetTxIndicator = [this](int image) { Receiver().Status().SetTxImage(image); };
  toolboxes_->StartTxTimer = [this] { Receiver().TxTimer().SetEnabled(true); };
  toolboxes_->OpenProgram = [](const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
}

void TQXApp::Geraet_GeraeteToolboxCreate() {
  if (TQXDevice* dev = CurrentDevice()) toolboxes_->Geraet_GeraeteToolboxCreate(dev->DeviceType);
}

void TQXApp::Geraet_GeraeteToolboxClick() {
  if (TQXDevice* dev = CurrentDevice()) toolboxes_->Geraet_GeraeteToolboxClick(dev->DeviceType);
  ports_->UpdateStatus();
}

void TQXApp::GeraeteToolboxClose(uint8_t deviceType) { toolboxes_->GeraeteToolboxClose(deviceType); }
