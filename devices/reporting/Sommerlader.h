#pragma once
// The Sommer chargers with several outputs (type codes 20 to 25): one fixed-column text line of
// 119 characters per output and measurement, ending in LF CR. The output digit selects the
// recording channel; the main window assembles the lines.
#include "DeviceRoot.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of one line; number fields that do not convert read as 0.
struct TQXSommerLine {
  int Output = 0;          // column 38, 1..5; 0 for any other character
  bool TimeOk = false;
  int64_t TimeValue = 0;   // H x 43200 + L seconds
  int GapDigit = -1;       // column 34, -1 when no digit
  int Program = -1;        // columns 40-41, -1 when no number
  int BatteryType = -1;    // columns 43-44
  char Direction = '\0';   // column 65: '1' charging, '0' discharging
  char State = '\0';       // column 55
  std::string Kept;        // columns 56-57
  double Volt = 0;         // battery voltage
  double Ampere = 0;
  double Mah = 0;          // charged or discharged capacity, by direction
  double VoltIn = 0;       // input voltage
  double Wh = 0;           // energy, by direction
  bool Charging() const { return Direction == '1'; }
};

TQXSommerLine ParseSommerLine(const Bytes& line);
// Program code of columns 1-2 is 1 to 4, 20 or 21 and columns 118-119 are LF CR.
bool SommerFrameOk(const Bytes& line);
// The energy field: d integer digits, a decimal comma and the other 5 - d digits.
double SommerEnergy(const Bytes& line, int digitsColumn, int fieldColumn);
std::string SommerDatensatzName(const Bytes& line);

class TQXSommerlader : public TQXDevice {
 public:
  static constexpr int kLineLength = 119;
  static constexpr int kOutputs = 5;
  static constexpr int kValues = 7;

  TQXSommerlader();

  uint8_t GetMaxKanal() override;
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  // Leading NUL bytes and one CR are cut; short chunks are joined until they make 119 bytes.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;


  // Per output: the previous record judged by DatensatzAenderung (a counter step of up to 2
  // keeps the data set).
  std::array<TQXCounterSplit, kOutputs> Split{TQXCounterSplit(2), TQXCounterSplit(2), TQXCounterSplit(2),
                                              TQXCounterSplit(2), TQXCounterSplit(2)};
  std::array<int64_t, kOutputs> LastTimeValue{};
  std::array<char, kOutputs> LastDirection{};
  std::array<char, kOutputs> LastState{};
  std::array<std::string, kOutputs> LastKept;
  // Fill path, per output: measuring-pause replacement of current, voltage and power.
  std::array<TQXPauseSmoother, kOutputs> Pause{TQXPauseSmoother(0.001, 3), TQXPauseSmoother(0.001, 3),
                                               TQXPauseSmoother(0.001, 3), TQXPauseSmoother(0.001, 3),
                                               TQXPauseSmoother(0.001, 3)};
};
