/*
 * Drives the charger dialogue with two timers and a timed script, all writing to the one toolbox
 * port. A poll tick sends the data query at once for type 85; otherwise it asks for the channel
 * first, and the framing then calls DatenAbfragen. RestartTimeOut holds off the time-out as
 * answers come in. Settings run through the script, whose next step is compared with
 * settingsCommands_ to tell what went out when it is cut short.
 */
#include "ALM_Protocol.h"

#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "ToolboxPort.h"

namespace {

const char* const kTimeout = QX_TRANSLATE_NOOP("TQXAlmProtocol", "Timeout detected !!");

}  // namespace

TQXAlmProtocol::TQXAlmProtocol(IQXReceiveContext& session, ICoreHost& host)
    : session_(session), poll_(host.CreateTimer()), timeout_(host.CreateTimer()), script_([](const Bytes& frame) {
        IToolboxPort* port = ToolboxPort();
        // Unlike WriteData, the script does not open the port on demand: a port that stops
        // recording midway ends the script instead of being reopened between two settings.
        if (!port || port->PortStatus() != 2) return false;
        SiDevice->LogLazy(TSiLevel::Message, [&] { return "WRITE : " + StrToReadableAscii(frame); });
        const bool ok = port->Write(frame);
        if (ok) port->ShowSending();
        return ok;
      }) {
  poll_->SetInterval(kPollMs);
  poll_->SetOnTimer([this] { PollTimer(); });
  timeout_->SetInterval(kTimeoutMs);
  timeout_->SetOnTimer([this] { TimeoutTimer(); });
}

TQXAlmProtocol::~TQXAlmProtocol() { StopTimers(); }

uint8_t TQXAlmProtocol::Type() const {
  const TQXDevice* d = session_.Device();
  return d ? d->DeviceType : 0;
}

bool TQXAlmProtocol::CheckPortStatus() { return ToolboxCheckPortStatus(); }

bool TQXAlmProtocol::WriteData(const std::string& command) {
  if (!CheckPortStatus()) return false;
  IToolboxPort* port = ToolboxPort();
  const Bytes frame = alm::Frame(command);
  SiDevice->LogLazy(TSiLevel::Message, [&] { return "WRITE : " + StrToReadableAscii(frame); });
  if (!port->Write(frame)) return false;
  port->ShowSending();
  return true;
}

void TQXAlmProtocol::DatenAbfragen() {
  if (CheckPortStatus()) {
    WriteData("w");
    return;
  }
  SetPolling(false);
}

void TQXAlmProtocol::RestartTimeOut() {
  if (!timeout_->Enabled()) return;  // runs only while polling
  timeout_->SetEnabled(false);
  timeout_->SetEnabled(true);
}

void TQXAlmProtocol::SetPolling(bool on) {
  // Returns only when both timers already match, so a state in which just one of them runs is
  // still put right.
  if (Polling() == on && TimeoutRunning() == on) return;
  poll_->SetEnabled(on);
  timeout_->SetEnabled(on);
  if (IAlmView* v = Sink()) v->PollChanged(on);
}

void TQXAlmProtocol::PollTimer() {
  if (!CheckPortStatus()) {
    // Ending the polling here keeps a port that cannot be opened from being tried again at each
    // tick.
    SetPolling(false);
    return;
  }
  if (Type() == 85) {
    WriteData("w");
    return;
  }
  SiDevice->LogMessage("Kanal erst abfragen ...");
  WriteData("k");
}

void TQXAlmProtocol::TimeoutTimer() {
  if (IToolboxPort* port = ToolboxPort()) port->SetPortStatus(0);
  // Polling is off before the message box appears, so neither timer fires while it is open.
  SetPolling(false);
  SiDevice->LogWarning("ALM: Timeout detected !!");
  ShowMessageBox(TMsgKind::Information, TranslateText("TQXAlmProtocol", kTimeout), "Quorvix", mbOK);
}

bool TQXAlmProtocol::SendSettings(const alm::TSettings& settings) {
  if (!CheckPortStatus()) return false;
  if (IAlmView* v = Sink()) v->SettingsRunning(true);
  // Built from the same settings as the script, one command per step, because CutLine compares
  // indices of the two.
  settingsCommands_ = alm::SettingsCommands(settings);
  script_.Start(alm::SettingsScript(settings), [this](bool ok) {
    // A write refused on the way (the port no longer records): what did not go out is told.
    const std::string cut = ok ? "" : CutLine();
    if (IAlmView* v = Sink()) v->SettingsRunning(false);
    TellUnsent(WriteFailedCause(), cut.empty() ? std::vector<std::string>{} : std::vector<std::string>{cut});
  });
  return true;
}

std::string TQXAlmProtocol::SettingsCutLine() const { return script_.Running() ? CutLine() : ""; }

std::string TQXAlmProtocol::CutLine() const {
  std::vector<std::string> sent, unsent;
  // NextStep splits the list: with FL, P100,6, TN, IC20 and a next step of 2, the first two count
  // as sent and the last two as unsent.
  for (size_t i = 0; i < settingsCommands_.size(); ++i) (i < script_.NextStep() ? sent : unsent).push_back(settingsCommands_[i]);
  const std::string senden = TranslateText("TQXAlmProtocol", "Senden");
  return sent.empty() ? NotSentLine(senden) + " (" + JoinNames(unsent) + ")" : PartlySentLine(senden, sent, unsent);
}

void TQXAlmProtocol::PortClosed() {
  SetPolling(false);
  // Must be read before the script is stopped, since SettingsCutLine is empty once nothing runs.
  const std::string cut = SettingsCutLine();
  if (cut.empty()) return;
  script_.Stop();
  if (IAlmView* v = Sink()) v->SettingsRunning(false);
  TellUnsent(PortClosedCause(), {cut});
}

void TQXAlmProtocol::Release() {
  // Taken before StopTimers for the same reason as in PortClosed.
  const std::string cut = SettingsCutLine();
  StopTimers();
  if (!cut.empty()) TellUnsent(DeviceLeftCause(), {cut});
}

void TQXAlmProtocol::StopTimers() {
  poll_->SetEnabled(false);
  timeout_->SetEnabled(false);
  script_.Stop();
}
