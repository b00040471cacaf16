#pragma once
// Robbe PowerPeak B6EQ BID (type code 131): one output, telegram FF, 58 hex digits, CR, one chunk
// per telegram, with temperature, mode and program.
#include "DeviceRoot.h"
#include "HexCharger.h"
#include "Integrators.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

class TQXPowerPeak_B6EQ : public TQXDevice {
 public:
  static constexpr int kLength = 60;

  TQXPowerPeak_B6EQ();

  int32_t DatenelementeAnzahl(int32_t channel) override { return 14; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  // The live texts; empty where the table has none.
  static std::string GetStatusStr(uint8_t mode);
  static std::string GetProgramStr(uint8_t mode, uint8_t program);

  TQXDataSetSum EnergieSumme;  // of the power values
  TQXLastVIP Last;
  uint8_t LastStatus = 0;
  TQXCounterSplit Split;
};

// The measuring-pause counter of the class, for the program's run (not reset per data set).
struct TQXB6EQState {
  TQXPauseCounter Pause;
};
