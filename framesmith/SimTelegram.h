// The simulator's telegrams: one tick builds, for every channel that is in use
// and switched on, one line of made-up values in the definition's layout.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TelemaskDefinition.h"

namespace fs {

struct TSimLine {
  int Channel = 0;   // channel index 0..7
  std::string Text;  // the bytes sent for the channel, "Start" line included
};

class TSimTelegramBuilder {
 public:
  // All counters back to zero (start of the simulator).
  void Reset() { counters_.fill(0); }

  // One tick: returns the whole buffer to send (empty when nothing is due)
  // and the channels' lines for the log.
  std::string Tick(const TTelemaskDefinition& def, const std::array<bool, kChannels>& send,
                   std::vector<TSimLine>* lines = nullptr);

  long long Counter(int n) const { return counters_[n]; }
  void SetDecimalSeparator(char c) { sep_ = c; }

 private:
  std::array<long long, kChannels> counters_{};
  char sep_ = '.';
};

// The simulated value k (1-based) of channel index n at counter c.
double SimValue(int n, long long c, int k);
// "%6.3f": at least six characters, three decimals.
std::string FormatSimValue(double v, char sep = '.');
// stepMs * counter / 1000 in the shortest general form ("0", "1", "2.5").
std::string FormatSimTime(long long stepMs, long long counter, char sep = '.');

// Control characters by their names in angle brackets, for the log.
std::string ControlCharsToNames(const std::string& text);

}  // namespace fs
