#pragma once
// Commands of the DPS power supplies and the step plans of their settings. Every command is the
// mark EBh 90h and two bytes; each but the output switch (AAh 0Ch) is followed by a 300 ms pause.
// Voltages are integer centivolts and currents integer milliamperes, so a plan never loses a
// step to a binary fraction (0.11 V to 5.00 V is 489 steps). No Qt here.
#include "TimedScript.h"
#include "Types.h"

#include <cstdint>
#include <vector>

namespace dps {

constexpr int kPauseMs = 300;
constexpr int kCalibrationWaitMs = 2000;
constexpr int kMaxChunk = 255;
// The correction factor is kept within these bounds; 1.0 when it is no finite number.
constexpr double kFactorMin = 0.5;
constexpr double kFactorMax = 2.0;

enum : uint8_t {
  kVoltageLimit = 0x00,  // AAh 00h: before voltage-limit steps
  kVoltage = 0x01,       // AAh 01h: before output-voltage steps
  kAfterSteps = 0x02,    // AAh 02h: after steps, second half of normal mode
  kCurrentLimit = 0x04,  // AAh 04h: before current-limit steps (power limit too)
  kNormal = 0x05,        // AAh 05h: first half of normal mode, after limit settings
  kFine = 0x06,          // AAh 06h: steps of 0.01 V or 0.01 A
  kOutput = 0x0C,        // AAh 0Ch: output on or off
};

// EBh 90h a b.
Bytes Command(uint8_t a, uint8_t b);
// The factor to use: non-finite gives 1.0, anything else is clamped to kFactorMin..kFactorMax.
double ClampFactor(double factor);
// num / den rounded to the nearest whole number, halves to the even one; 0 for den <= 0.
int64_t RoundHalfEven(int64_t num, int64_t den);
// A value in hundredths (volts to centivolts, amperes to centiamperes), rounded.
int32_t ToHundredths(double value);

// A plan of commands with their pauses, run by TQXTimedScript.
class TQXDpsPlan {
 public:
  // One command and its pause (none for the output switch).
  TQXDpsPlan& Aa(uint8_t code);
  // Normal mode: AAh 05h, AAh 02h.
  TQXDpsPlan& NormalMode();
  // count steps (CCh down, 55h up): count div 255 commands of FFh, then one of count mod 255.
  TQXDpsPlan& Steps(bool down, int64_t count);
  TQXDpsPlan& Wait(int ms);
  const std::vector<TQXScriptStep>& Script() const { return steps_; }
  // The bytes written, in order (for logs and tests).
  std::vector<Bytes> Writes() const;
  bool Empty() const { return steps_.empty(); }

 private:
  std::vector<TQXScriptStep> steps_;
};

// Output voltage from shownCv to wantedCv: normal mode, AAh 01h, AAh 06h, trunc(|d| × factor)
// fine steps, AAh 02h. Empty when both are equal.
TQXDpsPlan PlanVoltage(int32_t shownCv, int32_t wantedCv, double factor);
// Voltage limit to whole volts: normal mode, AAh 00h, one step command of trunc(|d|) volts,
// AAh 02h, AAh 05h. Empty when both are equal.
TQXDpsPlan PlanVoltageLimit(int32_t shownLimitCv, int32_t wantedVolts);
// Current limit: normal mode, AAh 04h, AAh 06h, down past zero (shown limit in 0.01 A plus 50),
// up to the wanted limit in 0.01 A, AAh 02h, AAh 05h.
TQXDpsPlan PlanCurrentLimit(int32_t shownLimitMa, int32_t wantedMa);
// Power limit as the current limit that gives it at the shown voltage limit. Empty when the
// voltage limit or that current is 0.
TQXDpsPlan PlanPowerLimit(int32_t shownLimitCv, int32_t shownCurrentLimitMa, int32_t wantedWatts);
// Calibration: output off when on, limit to 21 V, voltage down to 0 and 2000 fine steps up
// (20 V), then the 2000 ms wait for the supply to report.
TQXDpsPlan PlanCalibration(bool outputOn);
// The factor after a calibration: 20 V over the reported voltage; 0 when nothing was reported.
double CalibrationFactor(int32_t reportedCv);

}  // namespace dps
