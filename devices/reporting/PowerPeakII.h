#pragma once
// Robbe PowerPeak II (type code 4): one 32-character text telegram of hexadecimal fields per
// chunk, one channel. Discharge data sets get a "-" in front of the current's unit.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

// Texts of the mode and status fields; empty for values without one.
std::string PowerPeakIIModusText(int mode);
std::string PowerPeakIIStatusText(int status);

class TQXPowerPeakII : public TQXDevice {
 public:
  TQXPowerPeakII();

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  uint8_t LastModus = 0;
  uint8_t LastStatus = 0;
  uint32_t LastZyklus = 0;
  TQXCounterSplit Split{1};  // LastCounter
  TQXPauseSmoother Pause{0.01, 3};  // current, voltage, power
  TQXDataSetSum EnergySum = EnergyIntegrator();
};
