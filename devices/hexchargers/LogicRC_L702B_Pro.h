#pragma once
// LogicRC L702B Pro and its rebrands (type codes 130, 136, 159, 172): two outputs in one telegram
// FF, 122 hex digits, CR. With both outputs busy the framing hands on one telegram per output
// (output 1 first), the other's status zeroed; output k is channel k.
#include "DeviceRoot.h"
#include "HexCharger.h"
#include "Integrators.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

class TQXLogicRCL702Pro : public TQXDevice {
 public:
  static constexpr int kLength = 124;

  TQXLogicRCL702Pro();

  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // The live texts; empty where the table has none.
  static std::string GetStatusStr(uint8_t status);
  static std::string GetOpModeStr(uint8_t status, uint8_t operation);

  TQXDataSetSum EnergySum[2];  // of the power values
  // Voltage, current, power, cells 1..7 of the last filled record of each channel.
  std::array<std::array<double, 10>, 2> PrevValues{};
  uint8_t LastStatus[2] = {};
  uint8_t LastCycle[2] = {};
  TQXCounterSplit Split[2];
};

// The measuring-pause counters of both channels, for the program's run.
struct TQXL702State {
  TQXPauseCounter Pause[2] = {TQXPauseCounter{TQXPauseCounter::kNoPause, true},
                              TQXPauseCounter{TQXPauseCounter::kNoPause, true}};
};
