#pragma once
// Measuring-pause replacement: chargers switch their current off for a moment to measure the
// battery. On the fill path, from a data set's second record on, a record whose current lies
// below the driver's threshold, and the records that follow it, take the values of the previous
// record until ErsatzWert replacements have been made in a row. The live path never changes it.
#include <cstdint>
#include <span>
#include <vector>

struct ProgramSettings;

// The two program settings the replacement depends on.
struct TQXPauseSettings {
  bool Enabled = false;   // "Messpausen (bei Strom = 0) ausblenden"
  int ErsatzWert = 1;     // replacements in a row, 1..10
};

// Taken from the settings model (values outside 1..10 are clamped).
TQXPauseSettings PauseSettingsFrom(const ProgramSettings& settings);

class TQXPauseSmoother {
 public:
  static constexpr uint16_t kNoPause = 65535;

  // threshold in A; valueCount values are replaced together (current, voltage, power, ...).
  // armed: a low current starts a pause only when a current at or above the threshold came
  // since the last one (the first record of a data set arms it), so a long pause is replaced
  // only ErsatzWert times and then shown as it is.
  TQXPauseSmoother(double threshold, int valueCount, bool armed = false)
      : threshold_(threshold), last_(static_cast<size_t>(valueCount)), armedVariant_(armed) {}

  // Fill path only (a negative record index changes nothing). At record index 0 the state restarts and the settings are taken for the
  // data set. Replaces values in place by the previous record's when due; true when replaced.
  // values.size() must be the count given at construction (extra values are left alone).
  bool Apply(int32_t recordIndex, double current, std::span<double> values, const TQXPauseSettings& settings);
  // The chargers' triple: current, voltage and power replaced together under the program's
  // settings (a smoother made for three values).
  bool ApplyCharger(int32_t recordIndex, double& current, double& voltage, double& power,
                    const TQXPauseSettings& settings);

  uint16_t PauseCount = kNoPause;

 private:
  double threshold_;
  std::vector<double> last_;
  bool armedVariant_ = false;
  bool armed_ = true;
  TQXPauseSettings settings_;
};
