// TQXApp: wiring of the web and pass-through controller.
#include "QXApp.h"

#include "DeviceUtils.h"
#include "GlobalSettings_Form.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXMain.h"
#include "controllers/WebController.h"

// Gives the web controller the program settings and a set of callbacks for device, channel,
// recording and pass-through port. They capture this and look up the state at each call, so a
// device change needs no new wiring. The calls below go to web_, which must exist by then.
std::unique_ptr<TQXWebController> TQXApp::CreateWebController() {
  TQXWebController::THost host;
  host.Device = [this] {
    TQXWebController::TDeviceState s;
    if (TQXDevice* dev = session_.Device()) {
      s.Present = true;
      s.Name = dev->DeviceName;
      s.Channel = dev->CurrentChannel;
      // The top bit is masked off before one is added to the highest channel index: 0x83 gives 4
      // channels.
      s.ChannelCount = (dev->GetMaxKanal() & 0x7F) + 1;
    }
    return s;
  };
  host.SwitchAllowed = [this] { return session_.State().InitialisierungBeendet; };
  host.SwitchToChannel = [this](int channel) {
    if (!form_) return;
    form_->SwitchSettingsToKanal(channel);
    form_->RefreshLiveDisplays();
  };
  host.PortStatus = [this] { return session_.State().PortStatus; };
  host.StartRecording = [this] { Receiver().PortOffenMitAufzeichnungClick(true); };
  host.StopRecording = [this] { Receiver().PortGeschlossenClick(true); };
  host.PassthroughPort = [this]() -> TSerialPortNG* {
    // The port belongs to the dialog; without one the result is null.
    TGlobalSettings* dialog = settings_ ? settings_->GlobalSettingsDialog() : nullptr;
    return dialog ? &dialog->PassthroughPort : nullptr;
  };
  return std::make_unique<TQXWebController>(session_.Settings(), std::move(host));
}

void TQXApp::WebPageOffer() { web_->PageOffer(); }
bool TQXApp::PassthroughOpen() { return web_->PassthroughOpen(); }
void TQXApp::PassthroughSend(const std::string& line) { web_->PassthroughSend(line); }
