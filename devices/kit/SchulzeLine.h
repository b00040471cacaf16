#pragma once
// The text lines of the Schulze chargers (next, next II, isl6, isl8, LipoCard): a channel digit,
// ":", the time in seconds, voltage and current in millivolts and milliamperes, the sign of the
// current, a mode letter, a temperature and cell voltages; the mode texts of the next chargers;
// and the per-channel sums the charger drivers keep.
#include "Integrators.h"
#include "PauseSmoother.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The fields of one line. A number field that does not convert reads as 0 and clears its flag.
struct TQXSchulzeLine {
  static constexpr int kMaxCells = 14;
  int Channel = 0;  // the digit in column 1, 1..9; 0 for any other character
  bool TimeOk = false;
  bool NumbersOk = false;  // time, voltage and current all converted
  int32_t Time = 0;
  double Volt = 0;
  double Ampere = 0;
  char Sign = '+';  // ":" in the line stands for "+"
  char Mode = '\0';
  int Celsius = 0;  // negative with a "-" before the first digit; " --" and fields without digits read as 0
  int CellCount = 0;
  std::array<double, kMaxCells> Cells{};  // V; cells the line does not carry are 0
};

// Columns 1 to 24 of a line, and cellCount cells of five digits every six columns from
// firstCellColumn (counted from 1).
TQXSchulzeLine ParseSchulzeLine(const Bytes& line, int cellCount = 0, int firstCellColumn = 0);

// Data-set name of a next charger's mode letter: "Unbekannter Modus : " and the letter when unknown.
std::string SchulzeNextModusName(char mode);
// Live mode text of a next charger: "UNBEKANNTER MODUS: " and the letter when unknown.
std::string SchulzeNextModusText(char mode);
// The character as a text of one character (empty for NUL).
std::string SchulzeCharText(char c);

// The word occurs in s, letter case ignored.
bool ContainsNoCase(const Bytes& s, const std::string& word);
// The line ends in CR LF with its last two bytes.
bool EndsInCrLf(const Bytes& line);
// CR LF at columns column and column + 1 (counted from 1).
bool CrLfAt(const Bytes& line, int column);

// Appends the chunk to rest and cuts it after each LF: each piece up to and including its LF is a
// telegram. What has no LF yet waits in rest, but never more than longestLine - 1 bytes: older
// bytes can never complete a line.
void FrameSchulzeLines(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams, size_t longestLine);

// What a charger driver keeps per channel on the fill path: measuring-pause replacement of
// current, voltage and power, and the charge and energy sums of the data set; and the charge sum
// of the live display.
struct TQXChargerChannel {
  TQXPauseSmoother Pause{0.001, 3};
  TQXDataSetSum Charge = ChargeIntegrator();
  TQXDataSetSum Energy = EnergyIntegrator();
  double LiveCharge = 0;  // mAh

  struct Filled {
    double Volt = 0, Ampere = 0, Power = 0;
    double Mah = 0, Wh = 0;
    bool Replaced = false;
  };
  // A record of the data set at recordIndex covering `seconds`: current, voltage and power after
  // the replacement, and the sums with it added (both restart at index 0).
  Filled Fill(const TQXPauseSettings& pause, int32_t recordIndex, double volt, double ampere, double seconds = 1.0);
  // The live path: restarts the display sum when asked, adds the charge of `seconds`; returns mAh.
  double AddLive(bool restart, double ampere, double seconds = 1.0);
};

// Framing of the isl6, 330d and isl8: a chunk (behind the waiting rest) of at most 28 characters
// (isl8: at most 26, or exactly 128 or 142) is one line; a longer one is cut after each LF, and
// for the isl8 a remainder of exactly 128 characters holding CR LF CR LF is one block. What has no
// LF yet waits in rest.
void FrameSchulzeIslLines(bool isl8, const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams);

// The text stands at column (counted from 1) of b; false where it would reach past the end.
bool TextAt(const Bytes& b, int column, const std::string& text);
