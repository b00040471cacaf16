// TQXApp: the HTTP server and the commands from its page.
#include "QXApp.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXMain.h"

TWebPageInfo TQXApp::WebPageInfo() {
  TWebPageInfo info;
  TQXDevice* dev = CurrentDevice();
  if (dev) info.DeviceName = dev->DeviceName;
  info.Channel = dev ? dev->CurrentChannel + 1 : 1;
  info.Time = HostNow();
  info.RecordButtons = GlobalSettings().WebserverRecordOption;
  return info;
}

void TQXApp::CreateWebServer(TForm1& form) {
  if (!web_) {
    web_ = std::make_unique<TQX_HTTP_Server>(form.UserRootPath(), WebPageInfo());
    web_->OnCommand = [this](const TWebserverCommand& c) { WMWebserverCommand(c); };
  }
  web_->Chart = form.MainChart;
}

void TQXApp::StartWebServer(const std::string& boundIp, int boundPort) {
  if (!web_) return;
  web_->BoundIP = boundIp;
  web_->BoundPort = boundPort;
  if (form_) web_->Chart = form_->MainChart;
  web_->StartServer();
}

void TQXApp::StopWebServer() {
  if (web_) web_->StopServer();
}

void TQXApp::WebPageOffer() {
  if (web_ && web_->Running() && web_->PageUpdateDue(HostNow())) web_->UpdateWebPage(WebPageInfo());
}

void TQXApp::UpdateWebPage() {
  if (web_ && web_->Running()) web_->UpdateWebPage(WebPageInfo());
}

void TQXApp::WMWebserverCommand(const TWebserverCommand& cmd) {
  SiCommon->LogMessage("QXMain - procedure TForm1.WMWebserverCommand : " + cmd.Command + " " +
                       std::to_string(cmd.Channel));
  TQXDevice* dev = CurrentDevice();
  if (cmd.Command == "SetChannel") {
    const int count = dev ? (dev->GetMaxKanal() & 0x7F) + 1 : 0;
    // Switches as the channel list does: only after the first activation.
    if (dev && cmd.Channel >= 1 && cmd.Channel <= count && cmd.Channel - 1 != dev->CurrentChannel &&
        QXState().InitialisierungBeendet) {
      if (form_) {
        form_->SwitchSettingsToKanal(cmd.Channel - 1);
        form_->RefreshLiveDisplays();
      }
    }
  } else if (cmd.Command == "STOP_RECORDING" && !GlobalSettings().WebserverRecordOption) {
    // The user may not stop the recording from the page; a request that sends STOP anyway changes
    // nothing. START stays allowed.
    SiCommon->LogWarning("Webserver : " + cmd.Command + " abgewiesen, die Seite darf die Aufzeichnung nicht stoppen");
  } else if (cmd.Command == "START_RECORDING") {
    if (QXState().PortStatus != 2) Receiver().PortOffenMitAufzeichnungClick(true);
  } else if (cmd.Command == "STOP_RECORDING") {
    if (QXState().PortStatus != 0) Receiver().PortGeschlossenClick(true);
  }
  if (web_ && web_->Running()) web_->UpdateWebPage(WebPageInfo());
}
