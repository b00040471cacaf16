/*
 * Bridges a charger's measuring pauses by overwriting a record's values with those of the previous
 * record. The settings are taken at record 0 and hold for the whole data set. PauseCount and the
 * last values carry over between calls, so records must come in index order.
 */
#include "PauseSmoother.h"

#include "ProgramSettings.h"

#include <algorithm>
#include <cmath>

TQXPauseSettings PauseSettingsFrom(const ProgramSettings& settings) {
  TQXPauseSettings s;
  s.Enabled = settings.Checkbox_MesspausenAusblendung;
  s.ErsatzWert = std::clamp(settings.Messpausenersatz_Wert, 1, 10);
  return s;
}

bool TQXPauseSmoother::Apply(int32_t recordIndex, double current, std::span<double> values,
                             const TQXPauseSettings& settings) {
  if (recordIndex < 0) return false;  // the live path keeps its own values and the state
  if (recordIndex == 0) {
    PauseCount = kNoPause;
    settings_ = settings;
    armed_ = true;
  }
  const bool low = !std::isfinite(current) || std::fabs(current) < threshold_;
  // Without the arming variant each low record restarts the count, so a long pause stays replaced
  // throughout: with a limit of 2, two low records and the one after them are replaced.
  if (!armedVariant_) {
    if (low) PauseCount = 0;
  } else if (low) {
    if (armed_) PauseCount = 0;
    armed_ = false;
  } else {
    armed_ = true;
  }
  const size_t n = std::min(values.size(), last_.size());
  bool replaced = false;
  if (recordIndex > 0 && settings_.Enabled && PauseCount < settings_.ErsatzWert) {
    ++PauseCount;
    std::copy_n(last_.begin(), n, values.begin());
    replaced = true;
  }
  // Stores the values after replacement, so a run of replacements repeats the values from before
  // the pause.
  std::copy_n(values.begin(), n, last_.begin());
  return replaced;
}

bool TQXPauseSmoother::ApplyCharger(int32_t recordIndex, double& current, double& voltage, double& power,
                                    const TQXPauseSettings& settings) {
  double v[3] = {current, voltage, power};
  const bool replaced = Apply(recordIndex, current, v, settings);
  current = v[0];
  voltage = v[1];
  power = v[2];
  return replaced;
}
