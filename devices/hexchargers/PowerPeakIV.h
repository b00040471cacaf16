#pragma once
// Robbe PowerPeak IV (type code 106): two outputs in one telegram FF, 112 hex digits, CR; output 1
// with 12 cells, output 2 with 3, output 2 busy only while charging. The framing splits a telegram
// with both busy, and puts the output's own telegram counter ("%6d", a new count after 5000 ms of
// silence) in front; telegrams without a busy output are not handed on. Fields are read from the
// FF on, so a counter of any length is read.
#include "DeviceRoot.h"
#include "HexCharger.h"
#include "Integrators.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

class TQXPowerPeakIV : public TQXDevice {
 public:
  static constexpr int kLength = 114;  // FF to CR
  static constexpr int kWindowMs = 5000;

  TQXPowerPeakIV();

  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  static std::string GetStatusStr(uint8_t status);
  static std::string GetOpModeStr(uint8_t status, uint8_t operation);

  TQXOwnCounter TelegrammZaehlerK1, TelegrammZaehlerK2;
  TQXDataSetSum EnergySum[2];  // of the power values
  TQXLastVIP PrevValues[2];
  uint8_t LastStatusK1 = 0;
  int32_t LastCycleK1 = 0;
  TQXCounterSplit Split[2];
};

// The measuring-pause counter of the class, for the program's run.
struct TQXPowerPeakIVState {
  TQXPauseCounter Pause;
};
