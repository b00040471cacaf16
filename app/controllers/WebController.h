#pragma once
// The HTTP server and the pass-through output: the server is made at the window's first
// activation and kept to the end; the page's commands switch the channel and start or stop the
// recording through the host. The pass-through output sends the live lines to the port that the
// settings dialog opened.
#include "DatasetDisplay.h"
#include "DeviceChangeRoles.h"
#include "QXMainHooks.h"
#include "WebServer.h"

#include <functional>
#include <memory>
#include <string>

struct ProgramSettings;
class TQXChart;
class TSerialPortNG;

// Serves the window's web group and the display routine's live outputs (IDisplayOutputs): the
// pass-through line and the page offer.
class TQXWebController : public TWindowWebHooks, public IDisplayOutputs, public IDeviceWebPage {
 public:
  // What the page shows of the current device.
  struct TDeviceState {
    bool Present = false;
    std::string Name;
    int Channel = 0;       // 0-based
    int ChannelCount = 0;  // channels the device offers
  };
  // What the controller asks of the rest of the program.
  struct THost {
    std::function<TDeviceState()> Device;
    // True once the window finished its first activation (channels switch only then).
    std::function<bool()> SwitchAllowed;
    // Shows channel (0-based) as the channel list does (the window's: AttachWindow).
    std::function<void(int channel)> SwitchToChannel;
    // 0 closed, 1 open, 2 open with recording.
    std::function<int()> PortStatus;
    std::function<void()> StartRecording;
    std::function<void()> StopRecording;
    // The pass-through port (owned by the settings dialog); may give null.
    std::function<TSerialPortNG*()> PassthroughPort;
  };

  // settings: read when a command or a page needs it (the record option).
  TQXWebController(const ProgramSettings& settings, THost host);
  ~TQXWebController() override;
  // The window's part of the host, given when a window is attached: its channel switch (unset:
  // the page's channel command changes nothing).
  void AttachWindow(std::function<void(int channel)> switchToChannel) { host_.SwitchToChannel = std::move(switchToChannel); }

  // Makes the server over userRootPath (once) and points it at chart.
  void CreateWebServer(const std::string& userRootPath, TQXChart* chart) override;
  void SetChart(TQXChart* chart);
  // Starts the server made before (nothing without one).
  void StartWebServer(const std::string& boundIp, int boundPort) override;
  void StopWebServer() override;
  bool WebServerRunning() override { return server_ && server_->Running(); }
  TQX_HTTP_Server* Server() const { return server_.get(); }

  TWebPageInfo PageInfo() const;
  // One command from the page; the page is regenerated afterwards.
  void Command(const TWebserverCommand& cmd);
  // The live display offers the page; it is written at most every PageUpdateInterval seconds.
  void PageOffer() override;
  // The page and its picture at once (data-set switch).
  void UpdateWebPage() override;
  // A device change: the page names the new device at its next load, not only once records
  // arrive or a command comes.
  void DeviceShown() override { UpdateWebPage(); }

  bool PassthroughOpen() const override;
  void PassthroughSend(const std::string& line) override;

 private:
  const ProgramSettings& settings_;
  THost host_;
  TQXChart* chart_ = nullptr;
  std::unique_ptr<TQX_HTTP_Server> server_;
};
