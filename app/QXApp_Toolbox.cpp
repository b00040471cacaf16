// TQXApp: the device toolbox windows and the device menu's "Geräte Toolbox...".
#include "QXApp.h"

#include "DeviceUtils.h"
#include "ToolboxWindowFactory.h"
#include "ToolboxWindows.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

void TQXApp::CreateToolboxWindows() {
  toolboxFactory_ = std::make_unique<TQXToolboxWindowFactory>();
  toolboxFactory_->RegisterDataSetToolbox = [this](const std::string& cls, IDataSetToolbox* t) {
    RegisterDataSetToolbox(cls, t);
  };
  toolboxFactory_->GrafikNeuanzeige = [this] { GrafikNeuanzeige(); };
  toolboxes_ = std::make_unique<TQXToolboxWindows>(*toolboxFactory_, *serialAdapter_);
  toolboxes_->PortOffenMitAufzeichnung = [this] { receiver_->PortOffenMitAufzeichnungClick(true); };
  toolboxes_->SetTxIndicator = [this](int image) { receiver_->Status().SetTxImage(image); };
  toolboxes_->StartTxTimer = [this] { receiver_->TxTimer().SetEnabled(true); };
  toolboxes_->StopTimerDatenAnfordern = [this] { static_cast<IReceiveHooks&>(*this).StopTimerDatenAnfordern(); };
  toolboxes_->OpenProgram = [](const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
}

void TQXApp::Geraet_GeraeteToolboxCreate() {
  if (TQXDevice* dev = CurrentDevice()) toolboxes_->Geraet_GeraeteToolboxCreate(dev->DeviceType);
}

void TQXApp::Geraet_GeraeteToolboxClick() {
  if (TQXDevice* dev = CurrentDevice()) toolboxes_->Geraet_GeraeteToolboxClick(dev->DeviceType);
  UpdateStatus();
}

void TQXApp::GeraeteToolboxClose(uint8_t deviceType) { toolboxes_->GeraeteToolboxClose(deviceType); }
