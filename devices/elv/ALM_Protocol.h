#pragma once
// The ALM toolbox without its window: the commands (SOH text EOT), the settings script, the poll
// every 2 s ("w" on the 700x; "k" on the 7010 and 9010, whose channel answer makes the framing
// ask for "w") and the 5 s time-out that closes the port. Commands go out only while the port
// records; the port is opened with recording on demand. No Qt here.
#include "ALM.h"
#include "AlmCodec.h"
#include "HostServices.h"
#include "TimedScript.h"
#include "ToolboxSink.h"

#include <memory>
#include <string>

// What the window shows of the protocol.
class IAlmView {
 public:
  virtual ~IAlmView() = default;
  // The poll was switched on or off (the check box follows).
  virtual void PollChanged(bool on) {}
  // The settings script started or ended ("Senden" is disabled while it runs).
  virtual void SettingsRunning(bool running) {}
};

class IQXReceiveContext;

class TQXAlmProtocol : public IALMToolbox, public TQXSinkSlot<IAlmView> {
 public:
  static constexpr int kPollMs = 2000;
  static constexpr int kTimeoutMs = 5000;
  // Works for the current device of the session.
  explicit TQXAlmProtocol(IQXReceiveContext& session, ICoreHost& host = Host());
  ~TQXAlmProtocol() override;

  // Opens the port with recording when it is not; false (and the error box) when that fails.
  bool CheckPortStatus();
  // SOH command EOT, after CheckPortStatus; false when nothing was written.
  bool WriteData(const std::string& command);

  // The framing's calls.
  void DatenAbfragen() override;
  void RestartTimeOut() override;

  // "Daten vom Lader abfragen und aufzeichnen": poll and time-out follow the box.
  void SetPolling(bool on);
  bool Polling() const { return poll_->Enabled(); }
  bool TimeoutRunning() const { return timeout_->Enabled(); }
  void PollTimer();
  void TimeoutTimer();

  // "Senden" of the settings: the script with its pauses; false when the port could not record.
  bool SendSettings(const alm::TSettings& settings);
  bool SettingsRunning() const { return script_.Running(); }
  // Stops timers and script (the window is released; hiding it stops nothing).
  void StopTimers();
  // The device is left: timers and script stop; settings not all sent are told.
  void Release() override;
  // The port closed: the polling ends (its time-out with it) and waits for the user's next start;
  // the settings script ends, and what of it did not go out is told.
  void PortClosed() override;
  // What of the running settings went out and what not ("" when none runs).
  std::string SettingsCutLine() const;

 private:
  IQXReceiveContext& session_;
  uint8_t Type() const;
  // The line of SettingsCutLine for the script's next step, running or not.
  std::string CutLine() const;

  std::unique_ptr<ITimer> poll_;
  std::unique_ptr<ITimer> timeout_;
  TQXTimedScript script_;
  std::vector<std::string> settingsCommands_;  // of the running script, one per step
};
