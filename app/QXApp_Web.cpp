// TQXApp: wiring of the web and pass-through controller.
#include "QXApp.h"

#include "DeviceUtils.h"
#include "GlobalSettings_Form.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXMain.h"
#include "controllers/WebController.h"

std::unique_ptr<TQXWebController> TQXApp::CreateWebController() {
  TQXWebController::THost host;
  host.Device = [] {
    TQXWebController::TDeviceState s;
    if (TQXDevice* dev = CurrentDevice()) {
      s.Present = true;
      s.Name = dev->DeviceName;
      s.Channel = dev->CurrentChannel;
      s.ChannelCount = (dev->GetMaxKanal() & 0x7F) + 1;
    }
    return s;
  };
  host.SwitchAllowed = [] { return QXState().InitialisierungBeendet; };
  host.SwitchToChannel = [this](int channel) {
    if (!form_) return;
    form_->SwitchSettingsToKanal(channel);
    form_->RefreshLiveDisplays();
  };
  host.PortStatus = [] { return QXState().PortStatus; };
  host.StartRecording = [this] { Receiver().PortOffenMitAufzeichnungClick(true); };
  host.StopRecording = [this] { Receiver().PortGeschlossenClick(true); };
  host.PassthroughPort = [this] { return globalSettings_ ? &globalSettings_->PassthroughPort : nullptr; };
  return std::make_unique<TQXWebController>(GlobalSettings(), std::move(host));
}

void TQXApp::CreateWebServer(TForm1& form) { web_->Create(form.UserRootPath(), form.MainChart); }

void TQXApp::StartWebServer(const std::string& boundIp, int boundPort) {
  if (form_) web_->SetChart(form_->MainChart);
  web_->Start(boundIp, boundPort);
}

bool TQXApp::WebServerRunning() { return web_->Running(); }
void TQXApp::StopWebServer() { web_->Stop(); }
TQX_HTTP_Server* TQXApp::WebServer() const { return web_->Server(); }
TWebPageInfo TQXApp::WebPageInfo() { return web_->PageInfo(); }
void TQXApp::WMWebserverCommand(const TWebserverCommand& cmd) { web_->Command(cmd); }
void TQXApp::WebPageOffer() { web_->PageOffer(); }
void TQXApp::UpdateWebPage() { web_->UpdatePage(); }
