#pragma once
// The DPS toolbox without its window: the status shown, the values to set, the step sequences
// (each command followed by 300 ms, on a timed script so received data keeps flowing), the
// calibration with its correction factor kept in the device INI ("Parameter"/"Korrekturwert"),
// and the 500 ms filter timer that records the last status every 500 ms while the output is on.
// No Qt here.
#include "DPSNetzteil.h"
#include "DpsSteps.h"
#include "HostServices.h"
#include "TimedScript.h"
#include "ToolboxSink.h"

#include <memory>
#include <string>

// The model limits of a type code (other codes: the DPS-2010's).
struct TQXDpsModel {
  const char* Name;
  int VoltMax;       // V
  int AmpereMaxMa;   // mA
  int WattMax;       // W
};
const TQXDpsModel& DpsModel(uint8_t type);

// The values the user sets.
struct TQXDpsInputs {
  int32_t VoltLimitV = 0;   // "U_Limit", whole volts
  int32_t AmpereLimitMa = 0;  // "I_Limit"
  int32_t WattLimitW = 0;   // "P_Limit", whole watts
  int32_t VoltCv = 0;       // "Spannung"
  bool AllZero() const { return !VoltLimitV && !AmpereLimitMa && !WattLimitW && !VoltCv; }
};

class IDpsView {
 public:
  virtual ~IDpsView() = default;
  virtual void StatusChanged(const TQXDpsStatus& status) {}
  // The inputs were set from the display (or lowered to the model's limits).
  virtual void InputsChanged(const TQXDpsInputs& inputs) {}
  // A sequence started or ended: the set buttons are disabled while one runs.
  virtual void Busy(bool running) {}
  virtual void FactorChanged(double factor) {}
};

class IQXReceiveContext;

class TQXDpsProtocol : public IDPSToolbox, public TQXSinkSlot<IDpsView> {
 public:
  static constexpr int kFilterMs = 500;
  // Works for the current device of the session.
  explicit TQXDpsProtocol(IQXReceiveContext& session, ICoreHost& host = Host());
  ~TQXDpsProtocol() override;

  void Decode_Status(const Bytes& frame) override;
  const TQXDpsStatus& Status() const { return status_; }
  bool HasStatus() const { return hasStatus_; }
  TQXDpsInputs& Inputs() { return inputs_; }
  const TQXDpsModel& Model() const;

  // The window is shown: factor from the device INI, inputs lowered to the model's limits, and
  // the port opened with recording when a port is chosen.
  void FormShow();
  double Korrekturwert() const { return factor_; }
  void ReadKorrekturwert();
  // Writes the factor (clamped) to the device INI.
  void WriteKorrekturwert(double factor);

  // The buttons; false when nothing was sent.
  bool SetSpannung();
  bool SetULimit();
  bool SetILimit();
  bool SetPLimit();
  void AusgangAnAus();
  // After the confirmation: the calibration; false when it did not start.
  bool Kalibrieren();
  void WerteUebernehmen();
  bool Busy() const { return script_.Running(); }

  void FilterTimer();
  bool FilterRunning() const { return filter_->Enabled(); }
  void StopTimers();
  // The device is left: the filter and a sequence stop; a sequence not through is told.
  void Release() override;
  // The port closed: a sequence running ends, and how far it came is told (the supply stands
  // between the old value and the new one, a current limit maybe at 0 A).
  void PortClosed() override;
  // How far the running sequence came ("" when none runs).
  std::string CutLine() const;

 private:
  IQXReceiveContext& session_;
  // Runs the plan of the action named `what` (its input's label).
  bool Run(const dps::TQXDpsPlan& plan, const char* what, std::function<void()> after = {});
  // CutLine for the script's next step, running or not.
  std::string LineAt(size_t next) const;

  std::unique_ptr<ITimer> filter_;
  TQXTimedScript script_;
  TQXDpsStatus status_;
  bool hasStatus_ = false;
  Bytes lastFrame_;        // last status while the output is on
  bool switchedOn_ = false;
  TQXDpsInputs inputs_;
  double factor_ = 1.0;
  // The running sequence: its action's name and its steps.
  std::string running_;
  std::vector<TQXScriptStep> steps_;
};
