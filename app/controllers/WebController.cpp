/*
 * Runs the HTTP server that shows the current device and takes commands from its page, and sends
 * live lines to a pass-through port. Commands arrive through the server's OnCommand, act through
 * the host's handlers and end with a newly written page. CreateWebServer has to come before
 * StartWebServer, which does nothing without a server.
 */
#include "controllers/WebController.h"

#include "HostServices.h"
#include "Log.h"
#include "ProgramSettings.h"
#include "platform/SerialPortNG.h"

TQXWebController::TQXWebController(const ProgramSettings& settings, THost host)
    : settings_(settings), host_(std::move(host)) {}

TQXWebController::~TQXWebController() = default;

// The device counts channels from 0, the page from 1: channel 0 is shown as 1, and so is a missing
// device.
TWebPageInfo TQXWebController::PageInfo() const {
  TWebPageInfo info;
  const TDeviceState dev = host_.Device ? host_.Device() : TDeviceState{};
  if (dev.Present) info.DeviceName = dev.Name;
  info.Channel = dev.Present ? dev.Channel + 1 : 1;
  info.Time = HostNow();
  info.RecordButtons = settings_.WebserverRecordOption;
  return info;
}

void TQXWebController::CreateWebServer(const std::string& userRootPath, TQXChart* chart) {
  // A later call keeps the existing server with its first root path and changes only the chart.
  if (!server_) {
    server_ = std::make_unique<TQX_HTTP_Server>(userRootPath, PageInfo());
    server_->OnCommand = [this](const TWebserverCommand& c) { Command(c); };
  }
  SetChart(chart);
}

void TQXWebController::SetChart(TQXChart* chart) {
  chart_ = chart;
  if (server_) server_->Chart = chart;
}

void TQXWebController::StartWebServer(const std::string& boundIp, int boundPort) {
  if (!server_) return;
  server_->BoundIP = boundIp;
  server_->BoundPort = boundPort;
  server_->Chart = chart_;
  server_->StartServer();
}

void TQXWebController::StopWebServer() {
  if (server_) server_->StopServer();
}

void TQXWebController::PageOffer() {
  if (WebServerRunning() && server_->PageUpdateDue(HostNow())) server_->UpdateWebPage(PageInfo());
}

void TQXWebController::UpdateWebPage() {
  if (WebServerRunning()) server_->UpdateWebPage(PageInfo());
}

void TQXWebController::Command(const TWebserverCommand& cmd) {
  SiCommon->LogMessage("QXMain - procedure TForm1.WMWebserverCommand : " + cmd.Command + " " +
                       std::to_string(cmd.Channel));
  const int port = host_.PortStatus ? host_.PortStatus() : 0;
  if (cmd.Command == "SetChannel") {
    // The page's number is 1-based: with 4 channels, 3 switches to index 2, while 0, 5 or the
    // channel already shown change nothing.
    const TDeviceState dev = host_.Device ? host_.Device() : TDeviceState{};
    // Switches as the channel list does: only after the first activation.
    if (dev.Present && cmd.Channel >= 1 && cmd.Channel <= dev.ChannelCount && cmd.Channel - 1 != dev.Channel &&
        host_.SwitchAllowed && host_.SwitchAllowed() && host_.SwitchToChannel)
      host_.SwitchToChannel(cmd.Channel - 1);
  } else if (cmd.Command == "STOP_RECORDING" && !settings_.WebserverRecordOption) {
    // The user may not stop the recording from the page; a request that sends STOP anyway changes
    // nothing. START stays allowed.
    SiCommon->LogWarning("Webserver : " + cmd.Command + " abgewiesen, die Seite darf die Aufzeichnung nicht stoppen");
  } else if (cmd.Command == "START_RECORDING") {
    // An open port that isn't recording (1) may still be started; without a status handler the
    // port counts as closed.
    if (port != 2 && host_.StartRecording) host_.StartRecording();
  } else if (cmd.Command == "STOP_RECORDING") {
    if (port != 0 && host_.StopRecording) host_.StopRecording();
  }
  // Runs after refused and unknown commands too, so the page shows the actual state again.
  UpdateWebPage();
}

bool TQXWebController::PassthroughOpen() const {
  TSerialPortNG* port = host_.PassthroughPort ? host_.PassthroughPort() : nullptr;
  return port && port->Active();
}

void TQXWebController::PassthroughSend(const std::string& line) {
  if (PassthroughOpen()) host_.PassthroughPort()->Write(line);
}
