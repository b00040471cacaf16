/*
 * Holds the choice lists of the device and port settings and derives the channel layout from the
 * count fields. MakeChannelLayout is the step that brings a definition into order: it limits the
 * counts, rebuilds the frame previews and takes over the number of shown states. It has to run
 * again after counts change or after ResetValuesAndStati, which empties the previews.
 */
#include "TelemaskDefinition.h"

#include <algorithm>

namespace fs {

// The program set's one web address (Quorvix names the same).
const char* const kDefaultQXLink = "https://quorvix.org";

// This list and those below are built on the first call and live until the program ends, so
// callers may keep the reference.
const std::vector<std::string>& BaudrateChoices() {
  static const std::vector<std::string> v{"110",   "300",   "600",   "1200",  "1800",
                                          "2400",  "4800",  "9600",  "19200", "38400",
                                          "57600", "76800", "115200"};
  return v;
}
const std::vector<std::string>& DatenbitsChoices() {
  static const std::vector<std::string> v{"7", "8", "9"};
  return v;
}
const std::vector<std::string>& StopbitsChoices() {
  static const std::vector<std::string> v{"1", "1,5", "2"};
  return v;
}
const std::vector<std::string>& ParitaetChoices() {
  static const std::vector<std::string> v{"None", "Odd", "Even", "Mask"};
  return v;
}
const std::vector<std::string>& FlusskontrolleChoices() {
  static const std::vector<std::string> v{"None", "Xon / Xoff", "Hardware"};
  return v;
}
const std::vector<std::string>& PruefsummeChoices() {
  static const std::vector<std::string> v{"keine", "Addieren", "XOR"};
  return v;
}
const std::vector<std::string>& PruefsummeFormatChoices() {
  static const std::vector<std::string> v{"ASCII", "HEX"};
  return v;
}

int TTelemaskDefinition::ChannelsInUse() const {
  return static_cast<int>(std::count_if(KanalCount.begin(), KanalCount.end(),
                                        [](int c) { return c > 0; }));
}

// Searches from the top, so gaps do not matter: counts of 3, 0, 2 and then zeros give 3 here but 2
// from ChannelsInUse.
int TTelemaskDefinition::HighestChannelInUse() const {
  for (int n = kChannels; n > 0; --n)
    if (KanalCount[static_cast<std::size_t>(n - 1)] > 0) return n;
  return 0;
}

void ResetValuesAndStati(TTelemaskDefinition& def) {
  // A fresh record is not blank: factor and offsets return to "1.0" and "0.0".
  for (auto& ch : def.Kanal) ch.fill(TValueRecord{});
  def.Stati.fill(std::string());
  def.FramePreview.fill(std::string());
}

// Index 0 with a count of 2 gives "$1;i;t;xxxxx;xxxxx;CHKSUM<CR><LF>"; the control characters are
// spelled out for display.
std::string FramePreviewText(int n, int count) {
  std::string s = "$" + std::to_string(n + 1) + ";i;t;";
  for (int i = 0; i < count; ++i) s += "xxxxx;";
  return s + "CHKSUM<CR><LF>";
}

int ClampCount(int count) { return std::clamp(count, 0, kMaxValues); }

bool MakeChannelLayout(TTelemaskDefinition& def) {
  for (int n = 0; n < kChannels; ++n) {
    def.KanalCount[n] = ClampCount(def.KanalCount[n]);
    def.FramePreview[n] = def.KanalCount[n] < 1 ? std::string() : FramePreviewText(n, def.KanalCount[n]);
  }
  // Only the upper limit is applied to the state count. A count below 1 is kept and reported by
  // the return value, but the channel counts and previews above are already updated by then.
  def.StatiCount = std::min(def.StatiCount, kMaxStati);
  if (def.StatiCount < 1) return false;
  def.ShownStati = def.StatiCount;
  return true;
}

}  // namespace fs
