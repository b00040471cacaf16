/*
 * Turns wanted settings into lists of commands and pauses; nothing is sent here. The supply is
 * moved by steps up or down, so the plans start from the value it shows. Voltages go by the
 * difference, while current and power limits first run down past zero and then count up.
 */
#include "DpsSteps.h"

#include <cmath>
#include <cstdlib>

namespace dps {

namespace {
constexpr uint8_t kDown = 0xCC;
constexpr uint8_t kUp = 0x55;
constexpr uint8_t kMode = 0xAA;
// Also the 2000 centivolts that CalibrationFactor divides, so both must keep the same meaning.
constexpr int32_t kCalibrationSteps = 2000;  // fine steps of the calibration: 20 V
}  // namespace

Bytes Command(uint8_t a, uint8_t b) {
  Bytes c("\xEB\x90", 2);
  c += static_cast<char>(a);
  c += static_cast<char>(b);
  return c;
}

double ClampFactor(double factor) {
  // Tested first because NaN fails both comparisons and would pass through unclamped.
  if (!std::isfinite(factor)) return 1.0;
  return factor < kFactorMin ? kFactorMin : factor > kFactorMax ? kFactorMax : factor;
}

// Works on the magnitude, so signs round alike: 25/10 gives 2, 35/10 gives 4, -35/10 gives -4.
int64_t RoundHalfEven(int64_t num, int64_t den) {
  if (den <= 0) return 0;
  const bool neg = num < 0;
  const int64_t n = neg ? -num : num;
  int64_t q = n / den;
  const int64_t twice = 2 * (n % den);
  if (twice > den || (twice == den && (q & 1))) ++q;
  return neg ? -q : q;
}

int32_t ToHundredths(double value) {
  if (!std::isfinite(value)) return 0;
  const double h = std::round(value * 100.0);
  // Bounded before the cast, since converting a double beyond int32_t is undefined.
  return h > 2e9 ? 2000000000 : h < -2e9 ? -2000000000 : static_cast<int32_t>(h);
}

TQXDpsPlan& TQXDpsPlan::Aa(uint8_t code) {
  steps_.push_back({Command(kMode, code), code == kOutput ? 0 : kPauseMs});
  return *this;
}

TQXDpsPlan& TQXDpsPlan::NormalMode() { return Aa(kNormal).Aa(kAfterSteps); }

// 700 steps become FFh, FFh and 190. The closing command is added even when its count is 0.
TQXDpsPlan& TQXDpsPlan::Steps(bool down, int64_t count) {
  if (count < 0) count = 0;
  const uint8_t code = down ? kDown : kUp;
  for (int64_t i = 0; i < count / kMaxChunk; ++i) steps_.push_back({Command(code, 0xFF), kPauseMs});
  steps_.push_back({Command(code, static_cast<uint8_t>(count % kMaxChunk)), kPauseMs});
  return *this;
}

TQXDpsPlan& TQXDpsPlan::Wait(int ms) {
  steps_.push_back({Bytes(), ms});
  return *this;
}

std::vector<Bytes> TQXDpsPlan::Writes() const {
  std::vector<Bytes> out;
  for (const auto& s : steps_)
    if (!s.bytes.empty()) out.push_back(s.bytes);
  return out;
}

TQXDpsPlan PlanVoltage(int32_t shownCv, int32_t wantedCv, double factor) {
  TQXDpsPlan p;
  // A positive difference means stepping down.
  const int64_t d = static_cast<int64_t>(shownCv) - wantedCv;
  if (d == 0) return p;
  // The product of a whole number and the factor: a hair above it keeps 7.0 from becoming 6.
  const int64_t n = static_cast<int64_t>(std::floor(std::llabs(d) * ClampFactor(factor) + 1e-9));
  p.NormalMode().Aa(kVoltage).Aa(kFine).Steps(d > 0, n).Aa(kAfterSteps);
  return p;
}

TQXDpsPlan PlanVoltageLimit(int32_t shownLimitCv, int32_t wantedVolts) {
  TQXDpsPlan p;
  const int64_t d = static_cast<int64_t>(shownLimitCv) - static_cast<int64_t>(wantedVolts) * 100;
  if (d == 0) return p;
  p.NormalMode().Aa(kVoltageLimit).Steps(d > 0, std::llabs(d) / 100).Aa(kAfterSteps).Aa(kNormal);
  return p;
}

// Never empty, even for equal values. From 2000 mA to 1500 mA: 250 steps down, then 150 up.
TQXDpsPlan PlanCurrentLimit(int32_t shownLimitMa, int32_t wantedMa) {
  TQXDpsPlan p;
  p.NormalMode().Aa(kCurrentLimit).Aa(kFine);
  p.Steps(true, RoundHalfEven(shownLimitMa < 0 ? 0 : shownLimitMa, 10) + 50);
  p.Steps(false, RoundHalfEven(wantedMa < 0 ? 0 : wantedMa, 10));
  p.Aa(kAfterSteps).Aa(kNormal);
  return p;
}

TQXDpsPlan PlanPowerLimit(int32_t shownLimitCv, int32_t shownCurrentLimitMa, int32_t wantedWatts) {
  TQXDpsPlan p;
  if (shownLimitCv <= 0 || wantedWatts <= 0) return p;
  // wantedWatts / (cv / 100) amperes, in 0.01 A: wantedWatts × 10000 / cv.
  const int64_t up = RoundHalfEven(static_cast<int64_t>(wantedWatts) * 10000, shownLimitCv);
  p.NormalMode().Aa(kCurrentLimit).Aa(kFine);
  p.Steps(true, RoundHalfEven(shownCurrentLimitMa < 0 ? 0 : shownCurrentLimitMa, 10) + 50);
  p.Steps(false, up);
  p.Aa(kAfterSteps).Aa(kNormal);
  return p;
}

TQXDpsPlan PlanCalibration(bool outputOn) {
  TQXDpsPlan p;
  // The command toggles, so it may be sent only when the output is on.
  if (outputOn) p.Aa(kOutput);
  // 90 whole volts down exceed the largest model's 80 V and so reach 0 from anywhere; 21 up
  // follow.
  p.NormalMode().Aa(kVoltageLimit).Steps(true, 0x5A).Steps(false, 0x15);
  p.NormalMode().Aa(kVoltage).Aa(kAfterSteps).Steps(true, 0x5A);
  // Seven commands of 255 and one of 215.
  p.Aa(kVoltage).Aa(kFine).Steps(false, kCalibrationSteps).Aa(kAfterSteps);
  p.Wait(kCalibrationWaitMs);
  return p;
}

double CalibrationFactor(int32_t reportedCv) {
  if (reportedCv <= 0) return 0;
  // 20 V (2000 centivolts) over what the supply reports.
  return static_cast<double>(kCalibrationSteps) / reportedCv;
}

}  // namespace dps
