// TQXApp: wiring of the toolbox controller (the device toolbox windows and the device menu's
// "Geräte Toolbox...").
#include "QXApp.h"

#include "DeviceUtils.h"
#include "QXMain.h"
#include "ToolboxWindows.h"
#include "controllers/ToolboxController.h"

#include <QDesktopServices>
#include <QUrl>

void TQXApp::CreateToolboxWindows() {
  TQXToolboxController::THost host;
  // A toolbox is the sender: the device's live hooks do not run for its port changes.
  host.SetPortStatus = [this](int status) {
    if (status == 2) Receiver().PortOffenMitAufzeichnungClick(false);
    else if (status == 1) Receiver().PortOffenKeineAufzeichnungClick(false);
    else Receiver().PortGeschlossenClick(false);
    ports_->UpdateStatus();
  };
  host.PortChosen = [this] { return ports_->CheckPortDeviceInComboAgain(); };
  // The send indication shows at once: the send timer resets it within 100 ms.
  host.SetTxImage = [this](int image) {
    Receiver().Status().SetTxImage(image);
    ports_->UpdateStatus();
  };
  host.StartTxTimer = [this] { Receiver().TxTimer().SetEnabled(true); };
  host.SetRxImage = [this](int image) { Receiver().Status().SetRxImage(image); };
  host.EvaluateReceived = [this](const Bytes& telegram) { return Receiver().DatenempfangAuswertung(telegram, 0); };
  host.EvaluateHeld = [this] { Receiver().EvaluateHeld(); };
  // A read-out's data sets split and the newest shown, as after an import (the recording files
  // hold the window once it is attached).
  host.ShowNewestDataSet = [this] { Files().ShowNewestDataSets(); };
  host.Redraw = [this] { chartCtl_->GrafikNeuanzeige(); };
  host.RegisterDataSetToolbox = [this](const std::string& cls, IDataSetToolbox* t) {
    chartCtl_->RegisterDataSetToolbox(cls, t);
  };
  // The window's channel switch, once it is attached.
  host.ShowChannel = [this](int channel) {
    if (IDisplayWindowSteps* window = chartCtl_->Roles().Window) window->SwitchSettingsToKanal(channel);
  };
  host.LockPortEntries = [this](std::function<void()> abort) { ports_->LockPortEntries(std::move(abort)); };
  host.OpenProgram = [](const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
  host.StatusChanged = [this] { ports_->UpdateStatus(); };
  toolbox_ = std::make_unique<TQXToolboxController>(session_, SerialPort(), Serial(), HidPort(), std::move(host));
}

TQXToolboxWindows& TQXApp::Toolboxes() { return toolbox_->Windows(); }

