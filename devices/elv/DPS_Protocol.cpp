/*
 * Keeps what a DPS supply last reported and what the user wants set, and turns the two into timed
 * command sequences. Received frames enter through Decode_Status, which updates status_, informs
 * the view and switches the recording timer. The setters build a plan from status_ and inputs_ and
 * hand it to Run, which lets one sequence through at a time. Run leaves the steps and the action's
 * name behind, so that LineAt can tell how far a broken sequence came.
 */
#include "DPS_Protocol.h"

#include "DeviceIniValue.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

namespace {

const char* const kSection = "Parameter";
const char* const kKey = "Korrekturwert";
const char* const kCtx = "TQXDpsProtocol";
const char* const kKalibrierung = QX_TRANSLATE_NOOP("TQXDpsProtocol", "Kalibrierung");
const char* const kFrage = QX_TRANSLATE_NOOP(
    "TQXDpsProtocol",
    "Die Spannungskalibrierung sorgt dafür das die Einstellungen \r\nauch korrekt vom Gerät umgesetzt werden. "
    "\r\nWird keine Kalibrierung durchgeführt, kann die\r\nSpannung evtl. nur ungenau eingestellt werden!");
const char* const kRemote = QX_TRANSLATE_NOOP("TQXDpsProtocol", "Remotebedienung einschalten !");
const char* const kNullVolt = QX_TRANSLATE_NOOP(
    "TQXDpsProtocol", "Das Netzteil meldet 0 V: der Korrekturwert bleibt unverändert.");

// The row is the type code minus 80 (82 gives the DPS-8003), so the order must not change; row 0
// also serves unknown codes.
constexpr TQXDpsModel kModels[] = {{"DPS-2010", 21, 10000, 210}, {"DPS-4005", 40, 5000, 200}, {"DPS-8003", 80, 3000, 240}};

}  // namespace

const TQXDpsModel& DpsModel(uint8_t type) {
  return type >= 80 && type <= 82 ? kModels[type - 80] : kModels[0];
}

TQXDpsProtocol::TQXDpsProtocol(IQXReceiveContext& session, ICoreHost& host)
    : session_(session), filter_(host.CreateTimer()), script_([](const Bytes& command) {
        IToolboxPort* port = ToolboxPort();
        SiDevice->LogLazy(TSiLevel::Message, [&] { return "DPS WRITE : " + StrToHex(command); });
        if (!port || !port->Write(command)) return false;
        port->ShowSending();
        return true;
      }) {
  filter_->SetInterval(kFilterMs);
  filter_->SetOnTimer([this] { FilterTimer(); });
}

// Timer and script callbacks hold `this`, so both are stopped before the members go away.
TQXDpsProtocol::~TQXDpsProtocol() { StopTimers(); }

const TQXDpsModel& TQXDpsProtocol::Model() const {
  const TQXDevice* d = session_.Device();
  return DpsModel(d ? d->DeviceType : 80);
}

// Frames of another length are ignored and leave status, view and timer as they were.
void TQXDpsProtocol::Decode_Status(const Bytes& frame) {
  if (frame.size() != static_cast<size_t>(TQXDPSNetzteil::kStatus)) return;
  status_ = DecodeDpsStatus(frame);
  hasStatus_ = true;
  if (IDpsView* v = Sink()) v->StatusChanged(status_);
  if (status_.OutputOn()) {
    lastFrame_ = frame;
    // A running timer is left alone, so arriving frames do not touch its 500 ms beat.
    if (!filter_->Enabled()) filter_->SetEnabled(true);
  } else {
    filter_->SetEnabled(false);
  }
  // Only while all four inputs are zero: later reports must not overwrite what the user has
  // entered.
  if (inputs_.AllZero()) WerteUebernehmen();
}

void TQXDpsProtocol::FilterTimer() {
  IToolboxPort* port = ToolboxPort();
  // Leaving here keeps switchedOn_ set, so the mark goes into the next record that is made.
  if (!port || port->PortStatus() == 0 || lastFrame_.empty()) return;
  // The last status every 500 ms, also while the supply is silent: each record is one time step.
  Bytes t = lastFrame_;
  // The record is one byte longer than the received status: the extra byte marks the first record
  // after switching on and is 0 otherwise.
  t += static_cast<char>(switchedOn_ ? TQXDPSNetzteil::kSwitchedOn : 0);
  switchedOn_ = false;
  port->EvaluateReceived(t);
}

void TQXDpsProtocol::ReadKorrekturwert() {
  const TQXDevice* d = session_.Device();
  factor_ = d ? ReadDeviceIniFactor(*d, kSection, kKey, 1.0, dps::kFactorMin, dps::kFactorMax) : 1.0;
  if (IDpsView* v = Sink()) v->FactorChanged(factor_);
}

// The clamped value is what gets used, stored and shown: 2.6 becomes 2.0. Without a device it
// applies in memory only.
void TQXDpsProtocol::WriteKorrekturwert(double factor) {
  factor_ = dps::ClampFactor(factor);
  if (TQXDevice* d = session_.Device()) WriteDeviceIniFloat(*d, kSection, kKey, factor_);
  SiDevice->LogMessage("Korrekturwert : " + FloatToStr(factor_));
  if (IDpsView* v = Sink()) v->FactorChanged(factor_);
}

void TQXDpsProtocol::FormShow() {
  ReadKorrekturwert();
  const TQXDpsModel& m = Model();
  // Inputs are only lowered, never raised. VoltCv is in centivolts, hence the 100: 40 V allows
  // 4000.
  inputs_.VoltLimitV = std::min(inputs_.VoltLimitV, m.VoltMax);
  inputs_.VoltCv = std::min(inputs_.VoltCv, m.VoltMax * 100);
  inputs_.AmpereLimitMa = std::min(inputs_.AmpereLimitMa, m.AmpereMaxMa);
  inputs_.WattLimitW = std::min(inputs_.WattLimitW, m.WattMax);
  if (IDpsView* v = Sink()) v->InputsChanged(inputs_);
  IToolboxPort* port = ToolboxPort();
  if (port && port->PortChosen() && port->PortStatus() != 2) port->SetPortStatus(2);
}

// An empty plan or a running sequence gives false before anything is changed, which is also how
// the setters report that nothing was started.
bool TQXDpsProtocol::Run(const dps::TQXDpsPlan& plan, const char* what, std::function<void()> after) {
  if (plan.Empty() || Busy()) return false;
  if (IDpsView* v = Sink()) v->Busy(true);
  running_ = TranslateText(kCtx, what);
  steps_ = plan.Script();
  script_.Start(plan.Script(), [this, after = std::move(after)](bool ok) {
    // The follow-up runs only after a complete sequence, and before the view is told that the
    // sequence is over.
    if (ok && after) after();
    // A write that failed on the way (the port closed before the click, or the send failed): how
    // far the sequence came is told.
    const std::string cut = ok ? "" : LineAt(script_.NextStep());
    // The view is asked for again because the window may have gone while the sequence ran.
    if (IDpsView* v = Sink()) v->Busy(false);
    if (!cut.empty()) TellUnsent(WriteFailedCause(), {cut});
  });
  return true;
}

std::string TQXDpsProtocol::CutLine() const { return script_.Running() ? LineAt(script_.NextStep()) : ""; }

// Counts commands only, as waits carry no bytes. From 5 V to 12 V at factor 1.0 there are 8
// commands; with next = 5 the text says 5 of 8.
std::string TQXDpsProtocol::LineAt(size_t next) const {
  size_t sent = 0, total = 0;
  for (size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].bytes.empty()) continue;
    ++total;
    if (i < next) ++sent;
  }
  const std::string& set = running_;
  if (sent == 0) return NotSentLine(set);
  if (sent >= total) return "";  // only the last wait was left
  return Substitute(TranslateText("TQXDpsProtocol", "\"%1\" wurde nach %2 von %3 Befehlen abgebrochen. Das Netzteil hat den neuen Wert "
                                        "nicht erreicht (eine Strombegrenzung kann bei 0 A stehen): bitte die Anzeige prüfen "
                                        "und neu setzen."),
                    {set, std::to_string(sent), std::to_string(total)});
}

void TQXDpsProtocol::PortClosed() {
  // Taken before Stop, since CutLine gives "" once the script no longer runs.
  const std::string cut = CutLine();
  if (!script_.Running()) return;
  script_.Stop();
  if (IDpsView* v = Sink()) v->Busy(false);
  TellUnsent(PortClosedCause(), cut.empty() ? std::vector<std::string>{} : std::vector<std::string>{cut});
}

void TQXDpsProtocol::Release() {
  const std::string cut = CutLine();
  StopTimers();
  if (!cut.empty()) TellUnsent(DeviceLeftCause(), {cut});
}

bool TQXDpsProtocol::SetSpannung() {
  return Run(dps::PlanVoltage(status_.VoltCv, inputs_.VoltCv, factor_), QX_TRANSLATE_NOOP("TQXDpsProtocol", "Spannung setzen"));
}

bool TQXDpsProtocol::SetULimit() {
  return Run(dps::PlanVoltageLimit(status_.VoltLimitCv, inputs_.VoltLimitV), QX_TRANSLATE_NOOP("TQXDpsProtocol", "U-Limit setzen"));
}

bool TQXDpsProtocol::SetILimit() {
  return Run(dps::PlanCurrentLimit(status_.AmpereLimitMa, inputs_.AmpereLimitMa), QX_TRANSLATE_NOOP("TQXDpsProtocol", "I-Limit setzen"));
}

bool TQXDpsProtocol::SetPLimit() {
  // The plan comes out empty in this case, so Run returns false and the window can explain why.
  if (status_.VoltLimitCv <= 0) SiDevice->LogWarning("P-Limit: Spannungslimit 0 V, nichts gesendet");
  return Run(dps::PlanPowerLimit(status_.VoltLimitCv, status_.AmpereLimitMa, inputs_.WattLimitW),
             QX_TRANSLATE_NOOP("TQXDpsProtocol", "P-Limit setzen"));
}

void TQXDpsProtocol::AusgangAnAus() {
  // One command serves both directions, so only the last status tells whether this click switches
  // on.
  if (!status_.OutputOn()) switchedOn_ = true;
  IToolboxPort* port = ToolboxPort();
  const Bytes c = dps::Command(0xAA, dps::kOutput);
  if (port && port->Write(c)) port->ShowSending();
}

// The sequence ends with a wait in which Decode_Status can bring in the new voltage; the follow-up
// then reads it from status_. A report of 19.60 V gives 2000 / 1960, about 1.020. A factor of 0
// means no usable report and keeps the old one.
bool TQXDpsProtocol::Kalibrieren() {
  if (Busy()) return false;
  if (ShowMessageBox(TMsgKind::Warning, TranslateText(kCtx, kFrage), TranslateText(kCtx, kKalibrierung),
                     mbOK | mbCancel) != mrOk)
    return false;
  if (!status_.Remote()) {
    ShowMessageBox(TMsgKind::Information, TranslateText(kCtx, kRemote));
    return false;
  }
  if (status_.OutputOn()) SiDevice->LogMessage("Ausgang wird abgeschaltet !");
  return Run(dps::PlanCalibration(status_.OutputOn()), QX_TRANSLATE_NOOP("TQXDpsProtocol", "Spannung Kalibrieren"), [this] {
    const double k = dps::CalibrationFactor(status_.VoltCv);
    if (k <= 0) {
      SiDevice->LogWarning("Kalibrierung: Netzteil meldet 0 V");
      ShowMessageBox(TMsgKind::Warning, TranslateText(kCtx, kNullVolt));
      return;
    }
    WriteKorrekturwert(k);
  });
}

void TQXDpsProtocol::WerteUebernehmen() {
  // Whole volts and watts, fractions cut off: 1250 centivolts become 12 V.
  inputs_.VoltLimitV = status_.VoltLimitCv / 100;
  inputs_.AmpereLimitMa = status_.AmpereLimitMa;
  inputs_.WattLimitW = status_.PowerLimitDw / 10;
  inputs_.VoltCv = status_.VoltCv;
  if (IDpsView* v = Sink()) v->InputsChanged(inputs_);
}

void TQXDpsProtocol::StopTimers() {
  filter_->SetEnabled(false);
  script_.Stop();
}
