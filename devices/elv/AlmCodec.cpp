/*
 * Translates between the settings dialog's choices and the charger's command texts, and sorts
 * received chunks by kind. SettingsCommands fixes the texts and their order; SettingsScript frames
 * them and adds the pauses. The functions keep no state.
 */
#include "AlmCodec.h"

namespace alm {

namespace {
constexpr char kSoh = 0x01;
constexpr char kEot = 0x04;

template <size_t N>
void AddItem(std::vector<std::string>& out, const char* const (&table)[N], int item) {
  // The sign is tested before the cast, since -1 (nothing selected) would otherwise become a huge
  // index. Such an item adds no command.
  if (item >= 0 && static_cast<size_t>(item) < N) out.push_back(table[item]);
}
}  // namespace

Bytes Frame(const std::string& command) { return kSoh + command + kEot; }

std::string Unframe(const Bytes& frame) {
  if (frame.size() < 2 || frame.front() != kSoh || frame.back() != kEot) return {};
  return frame.substr(1, frame.size() - 2);
}

TAnswer Classify(const Bytes& c) {
  // The length must be exactly two, whereas data answers need at least 19 characters, so a longer
  // chunk still counts as data.
  if (c.size() == 2 && (c[0] == '1' || c[0] == '2')) return TAnswer::Channel;
  if (c.size() >= kDataAnswerLength) {
    if (c[0] == ' ') return TAnswer::Voltage;
    if (c[0] == 'E' || c[0] == 'L') return TAnswer::Data;
  }
  return TAnswer::Other;
}

int ChannelOf(const Bytes& c) { return Classify(c) == TAnswer::Channel ? c[0] - '0' : 0; }

std::string CapacityCommand(int mAh, int cells) {
  if (mAh < 0) mAh = 0;
  if (mAh > kMaxCapacity) mAh = kMaxCapacity;
  // Integer division drops the units: 1005 mAh and 6 cells give "P100,6".
  return "P" + std::to_string(mAh / 10) + "," + std::to_string(cells);
}

std::vector<std::string> SettingsCommands(const TSettings& s) {
  static const char* const kFunctions[] = {"FL", "FE", "FA", "FT", "FW", "FF", "FZ"};
  static const char* const kTypes[] = {"TN", "TB", "TL"};
  static const char* const kPresets[] = {"IC20", "IC10", "IC5", "IC1"};
  std::vector<std::string> out;
  AddItem(out, kFunctions, s.Function);
  out.push_back(CapacityCommand(s.CapacityMah, s.Cells));
  AddItem(out, kTypes, s.BatteryType);
  // 4 and 5 lie beyond the preset table and are handled before it; other indices outside the table
  // add nothing.
  if (s.Current == 4) {
    if (s.SeparateCurrents) {
      out.push_back("IL" + std::to_string(s.ChargeMa));
      out.push_back("IE" + std::to_string(s.DischargeMa));
    } else {
      out.push_back("IM" + std::to_string(s.ChargeMa));
    }
  } else if (s.Current == 5) {
    out.push_back("IS");
  } else {
    AddItem(out, kPresets, s.Current);
  }
  return out;
}

std::vector<TQXScriptStep> SettingsScript(const TSettings& s) {
  std::vector<TQXScriptStep> steps;
  for (const std::string& c : SettingsCommands(s)) {
    // The pause after the previous command: 500 ms before the discharge current.
    if (!steps.empty()) steps.back().pauseMs = c.rfind("IE", 0) == 0 ? kCurrentPauseMs : kSettingsPauseMs;
    // The step starts with no pause and gets one only when another command follows, so the last
    // has none.
    steps.push_back({Frame(c), 0});
  }
  return steps;
}

}  // namespace alm
