// The DPS step plans: commands, step chunks, integer centivolts and the correction factor.
#include "DpsSteps.h"
#include "GlobalUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace dps;

namespace {

// Compares each plan as one hex string of all its writes in order, so a missing, extra or swapped
// command fails the test. Pauses do not show in that string and are checked through Script()
// instead. The rounding and clamping helpers are also tested alone, at the values where they
// change course.
std::string Hex(const std::vector<Bytes>& writes) {
  std::string s;
  for (const Bytes& w : writes) s += (s.empty() ? "" : " ") + StrToHex(w);
  return s;
}
// NormalMode() adds these two commands, so the chain in the pause test gives 1 + 2 + 1 + 1 = 5
// script entries.
const char* const kNormalMode = "EB90AA05 EB90AA02";

}  // namespace

// EB9055 steps up and EB90CC steps down, with the count in the last byte. The factor scales the
// difference, not the target.
TEST(DpsSteps, VoltageStepsComeInFFChunksFromIntegerCentivolts) {
  struct Case {
    int32_t shown, wanted;
    double factor;
    std::string steps;
  } cases[] = {
      {1200, 500, 1.0, "EB90CCFF EB90CCFF EB90CCBE"},  // 700 down: 2 × 255 + 190
      {11, 500, 1.0, "EB9055FF EB9055EA"},             // 489 up, not 488
      {500, 755, 1.0, "EB9055FF EB905500"},            // exactly 255: FFh and a 0 rest
      {500, 400, 1.2, "EB90CC78"},                     // 100 × 1.2 = 120
      {1000, 990, 0.7, "EB90CC07"},                    // 10 × 0.7 is 7, not 6
      {500, 400, 9.0, "EB90CCC8"},                     // factor clamped to 2.0
      {500, 400, std::numeric_limits<double>::quiet_NaN(), "EB90CC64"},  // no number: 1.0
  };
  for (const auto& c : cases) {
    const std::vector<Bytes> w = PlanVoltage(c.shown, c.wanted, c.factor).Writes();
    EXPECT_EQ(Hex(w), std::string(kNormalMode) + " EB90AA01 EB90AA06 " + c.steps + " EB90AA02")
        << c.shown << " -> " << c.wanted << " K " << c.factor;
  }
  // With no difference the plan lacks even the mode commands, so nothing is sent.
  EXPECT_TRUE(PlanVoltage(500, 500, 1.0).Empty());
}

TEST(DpsSteps, EveryCommandButTheOutputSwitchWaits300Ms) {
  TQXDpsPlan p;
  p.Aa(kOutput).NormalMode().Steps(true, 3).Wait(2000);
  const auto& s = p.Script();
  // Stops the test before the fixed indexes below could read past the end.
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].pauseMs, 0);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(s[i].pauseMs, kPauseMs) << i;
  EXPECT_TRUE(s[4].bytes.empty());
  EXPECT_EQ(s[4].pauseMs, 2000);
}

TEST(DpsSteps, LimitPlans) {
  // Voltage limit in whole volts, one step command.
  EXPECT_EQ(Hex(PlanVoltageLimit(2100, 12).Writes()),
            std::string(kNormalMode) + " EB90AA00 EB90CC09 EB90AA02 EB90AA05");
  // The present limit is in centivolts, the wanted one in whole volts: 12 - 5 = 7 up.
  EXPECT_EQ(Hex(PlanVoltageLimit(500, 12).Writes()), std::string(kNormalMode) + " EB90AA00 EB905507 EB90AA02 EB90AA05");
  EXPECT_TRUE(PlanVoltageLimit(1200, 12).Empty());
  // Current limit: down past zero (2.500 A: 250 + 50), then up to 1.005 A (100.5: halves to even).
  EXPECT_EQ(Hex(PlanCurrentLimit(2500, 1005).Writes()),
            std::string(kNormalMode) + " EB90AA04 EB90AA06 EB90CCFF EB90CC2D EB905564 EB90AA02 EB90AA05");
  // Even from 0 the plan goes 50 down (32h) first; 101.5 then rounds to 102 (66h).
  EXPECT_EQ(Hex(PlanCurrentLimit(0, 1015).Writes()),
            std::string(kNormalMode) + " EB90AA04 EB90AA06 EB90CC32 EB905566 EB90AA02 EB90AA05");
  // Power limit: 100 W at a 20.00 V limit is 5.00 A, 500 steps up.
  EXPECT_EQ(Hex(PlanPowerLimit(2000, 0, 100).Writes()),
            std::string(kNormalMode) + " EB90AA04 EB90AA06 EB90CC32 EB9055FF EB9055F5 EB90AA02 EB90AA05");
  // No division by a 0 V limit, nothing for 0 W.
  EXPECT_TRUE(PlanPowerLimit(0, 1000, 100).Empty());
  EXPECT_TRUE(PlanPowerLimit(2000, 1000, 0).Empty());
}

TEST(DpsSteps, CalibrationAndItsFactor) {
  // The last run is 7 × 255 + 215 = 2000 steps up, the value at which the factor is 1.0.
  const std::string body = std::string(kNormalMode) + " EB90AA00 EB90CC5A EB905515 " + kNormalMode +
                           " EB90AA01 EB90AA02 EB90CC5A EB90AA01 EB90AA06" +
                           " EB9055FF EB9055FF EB9055FF EB9055FF EB9055FF EB9055FF EB9055FF EB9055D7 EB90AA02";
  EXPECT_EQ(Hex(PlanCalibration(false).Writes()), body);
  EXPECT_EQ(Hex(PlanCalibration(true).Writes()), "EB90AA0C " + body);
  EXPECT_EQ(PlanCalibration(false).Script().back().pauseMs, kCalibrationWaitMs);
  EXPECT_DOUBLE_EQ(CalibrationFactor(2000), 1.0);
  // 2000 / 1600: a supply that rose too little gets more steps.
  EXPECT_DOUBLE_EQ(CalibrationFactor(1600), 1.25);
  // Zero or negative readings give 0.0 instead of a quotient.
  EXPECT_EQ(CalibrationFactor(0), 0.0);
  EXPECT_EQ(CalibrationFactor(-5), 0.0);
}

TEST(DpsSteps, RoundingAndClamping) {
  EXPECT_EQ(RoundHalfEven(1005, 10), 100);
  EXPECT_EQ(RoundHalfEven(1015, 10), 102);
  EXPECT_EQ(RoundHalfEven(1016, 10), 102);
  EXPECT_EQ(RoundHalfEven(5, 0), 0);
  EXPECT_EQ(ToHundredths(0.11), 11);
  // Rounded, not cut: truncation would give 499.
  EXPECT_EQ(ToHundredths(4.999999), 500);
  EXPECT_EQ(ToHundredths(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(ClampFactor(0.1), kFactorMin);
  EXPECT_EQ(ClampFactor(1.234), 1.234);
  // A factor that is not finite becomes neutral, not the nearest bound.
  EXPECT_EQ(ClampFactor(-std::numeric_limits<double>::infinity()), 1.0);
}
