#pragma once
// The ELV ALM chargers' commands and answers: a command is SOH (01h), its ASCII text and EOT
// (04h), without escapes or checksum; answers are the channel answer ("1" or "2" and one more
// character) and the 19-character data answer (mode " ", "E" or "L", then "vvvvv,iiiii,ccccc"
// and ETX). The settings script is the function, the capacity, the battery type and the current
// commands with 400 ms between them (500 ms between the manual charge and discharge current).
// No Qt here.
#include "TimedScript.h"
#include "Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace alm {

constexpr int kSettingsPauseMs = 400;
constexpr int kCurrentPauseMs = 500;
constexpr int kDataAnswerLength = 19;
// The charger holds the capacity in tens of mAh.
constexpr int kCapacityStep = 10;
constexpr int kMinCapacity = 10;
constexpr int kMaxCapacity = 59990;

// SOH text EOT.
Bytes Frame(const std::string& command);
// The command text inside a frame; empty when the bytes are no frame.
std::string Unframe(const Bytes& frame);

enum class TAnswer {
  Other,    // not used
  Channel,  // two characters, the first "1" or "2"
  Voltage,  // a data answer of the battery voltage measurement (" "): restarts the time-out only
  Data,     // a data answer while charging ("L") or discharging ("E")
};
// What a received chunk is.
TAnswer Classify(const Bytes& chunk);
// The active channel of a channel answer (1 or 2); 0 for any other chunk.
int ChannelOf(const Bytes& chunk);

// "P" capacity "," cells: the capacity in 10 mAh (the mAh clamped to 0..59990, truncated).
std::string CapacityCommand(int mAh, int cells);

// What the settings dialog chose; item indices as the lists show them (-1: none).
struct TSettings {
  int Function = 0;     // "FL" "FE" "FA" "FT" "FW" "FF" "FZ"
  int CapacityMah = 1000;
  int Cells = 6;
  int BatteryType = 0;  // "TN" "TB" "TL"
  int Current = 0;      // "IC20" "IC10" "IC5" "IC1", 4 manual, 5 "IS"
  int ChargeMa = 100;   // manual currents
  int DischargeMa = 100;
  bool SeparateCurrents = false;  // ALM 9010: "IL" n, 500 ms, "IE" m; else "IM" n
};
// The command texts of the settings, in the order sent (unknown items are left out).
std::vector<std::string> SettingsCommands(const TSettings& s);
// The settings as a timed script of frames.
std::vector<TQXScriptStep> SettingsScript(const TSettings& s);

}  // namespace alm
